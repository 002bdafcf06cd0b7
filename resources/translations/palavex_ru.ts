<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>О коррекции</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Необязательная цепочка абстрактных профилей</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Цепочка коррекции</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>из абстрактных профилей.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Абстрактные профили позволяют применять к изображениям особые эффекты, например придать серии изображений единый стиль.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>цепочка коррекции из абстрактных профилей.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Коррекция</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Можно задать до 4 разных абстрактных профилей для особых коррекций, например под условия просмотра. Порядок важен.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Нет встроенного профиля</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Неизвестный формат файла.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Неподдерживаемый вариант</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Список файлов</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Перетащите растровые изображения в этот список, чтобы преобразовать их цвета в папку назначения.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Добавить изображения...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Добавить отслеживаемую папку</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Удалить выбранное</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Открыть содержащую папку</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Отслеживаемая папка</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>файл передан в отслеживаемую папку и удалён</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Что предполагать для изображений без профиля</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Профили по умолчанию</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Это профили по умолчанию для RGB, оттенков серого и CMYK, а также для именованных цветов в списках.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>RGB-пространство по умолчанию</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Пространство серого по умолчанию</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Изменить папку назначения</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Открыть папку назначения</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Закрепить папку назначения</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Папка назначения: перетащите сюда папку, чтобы назначить её. Нажмите, чтобы открыть её.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Перетащите сюда папку, чтобы сделать её папкой назначения.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Выберите папку назначения</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Ваш выбор</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Папка профилей: выберите здесь основное хранилище ваших ICC-профилей.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Пустой слот</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Профиль не выбран</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Выберите папку профилей</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Пересжать</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>(сжатие)</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальное</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Без потерь</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Маленький файл</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Большой файл</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>Качество изображения оценивается, и сжатие подбирается под него.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Изображения перекодируются с качеством</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>о JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>о формате файлов JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Стандарт</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>определяет, как сжимаются изображения; файлы с ними следуют формату JFIF или Exif. Сжатие происходит с потерями: при каждом повторном сжатии изображения часть качества теряется.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>При неподдерживаемом варианте JPEG</translation>
    </message>
</context>
<context>
    <name>OkButton</name>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>OpenEXRTab</name>
    <message>
        <source>about OpenEXR</source>
        <translation>об OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>о формате файлов OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR создан для визуальных эффектов в кино и открыт для всех в 2000 году. Он хранит изображения с расширенным динамическим диапазоном в виде чисел с плавающей запятой. Программа читает и записывает 16- и 32-битные числа с плавающей запятой, тайлы, mipmap и ripmap, встроенные ICC-профили и некоторые форматы, отличные от RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>При неподдерживаемом варианте OpenEXR</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>Сжатие OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>— это кодек (алгоритм), которым формат OpenEXR уменьшает размер файлов. Программа поддерживает для OpenEXR несколько видов сжатия.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Сохранить исходное сжатие</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Исходное сжатие сохраняется.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Принудительно без сжатия</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Принудительно сохранять изображения без сжатия.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Принудительно RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Принудительное сжатие RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Принудительно ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Принудительное сжатие ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Принудительно ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Принудительное сжатие ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Принудительно PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Принудительное сжатие PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Принудительно PXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Принудительное сжатие PXR24 (с потерями).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Принудительно B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Принудительное сжатие B44 (с потерями).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Принудительно B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Принудительное сжатие B44A (с потерями).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Принудительно DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Принудительное сжатие DWAA (с потерями).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Принудительно DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Принудительное сжатие DWAB (с потерями).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>Автоматический метод</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>выполняет преобразование цветового охвата для изображений с подходящими встроенными профилями. Если профили не подходят, используется относительный колориметрический метод с компенсацией точки чёрного. Рекомендуется для общего применения.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Перцепционный</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>Перцепционный метод</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>всегда использует перцепционный метод в соответствии с ICC. Максимально использует выходной охват, но может смещать некоторые цвета.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Умный перцепционный</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>Умный перцепционный метод</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>выполняет преобразование цветового охвата для файлов с подходящими встроенными профилями, иначе использует обычный перцепционный метод. Максимально использует выходной охват, но может смещать некоторые цвета.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Относительный колориметрический</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>Относительный колориметрический метод</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>воспроизводит цвета колориметрически. Даёт максимальное постоянство цвета, воспроизводя каждый цвет в точности. Но при этом используется не весь доступный охват и не весь динамический диапазон. Убедитесь, что вам нужно именно это: скорее всего, вы предпочтёте относительный колориметрический + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Относительный колориметрический с компенсацией точки чёрного</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>Относительный колориметрический метод с BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>всегда использует относительный колориметрический метод во встроенном и выходном профилях с алгоритмом компенсации точки чёрного Adobe. Сохраняет определённое постоянство цвета и максимально использует динамический диапазон, но может использовать не весь доступный охват.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Абсолютный колориметрический ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>использует новый абсолютный колориметрический метод V4, который предполагает, что наблюдатель полностью адаптирован к целевым условиям просмотра. Например, жёлтая бумага под синим светом будет выглядеть жёлтой, так как наблюдатель считается адаптированным к синему свету.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Устаревший неадаптированный абсолютный колориметрический</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>использует старый абсолютный колориметрический метод V2, который предполагает, что наблюдатель не адаптирован к целевым условиям просмотра. Например, жёлтая бумага под синим светом будет выглядеть зелёной, так как наблюдатель считается неадаптированным.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>Метод насыщенности</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>— его точный смысл определяет производитель профиля.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Метод цветопередачи</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>Метод цветопередачи (rendering intent)</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>— это способ обработки цветов, которые нельзя преобразовать напрямую, так как они выходят за пределы охвата целевого цветового пространства.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Целевое цветовое пространство</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Целевой профиль</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>это цветовое пространство, в которое вы преобразуете изображения. Имея для него ICC-профиль, можно преобразовывать изображения в любое пространство с учётом ограничений формата. Например, PNG не поддерживает Lab и CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Целевое пространство</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>Выбранный профиль может иметь особое значение для этой программы!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Встраивание</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Только встроить выходной профиль, без преобразования.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Встроить выходной профиль вслепую, без преобразования; проверяется только цветовое пространство.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>Не помечать выходные изображения этим профилем (ОСТОРОЖНО!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Профиль не будет встроен, но подумайте дважды!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Урезать встроенный профиль до класса ввода, отбросив выходные таблицы</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Уменьшает размер встроенного профиля.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Ввод по умолчанию</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Коррекция</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>Это профиль связи устройств (device link)</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>Нельзя встроить профиль связи устройств</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Похоже на стандартный sRGB</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Похоже на стандартный AdobeRGB1998</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>ICC-профиль не нужен</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>Размер ICC-профиля:</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Сначала задайте выходной профиль.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>Не удаётся прочитать выбранный выходной профиль.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>Выбранный профиль — профиль связи устройств (device link).</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>(стандартное пространство).</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>цветовом пространстве CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>пространстве оттенков серого.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>ВНИМАНИЕ: вся информация о цвете будет потеряна.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>цветовом пространстве CIE L*a*b. Если вам действительно нужен этот формат, используйте 16 бит на пиксель.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>цветовом пространстве RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>неизвестном (и, вероятно, ошибочном) цветовом пространстве.</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>Выбранный выходной профиль работает в</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Вы</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>не встраиваете</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>встраиваете</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>этот профиль</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, который, кстати, довольно большой</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>о PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>о формате файлов PDF</translation>
    </message>
    <message>
        <source>Portable Document Format</source>
        <translation>Portable Document Format</translation>
    </message>
    <message>
        <source>PDF.</source>
        <translation>PDF.</translation>
    </message>
    <message>
        <source>A PDF file holds a document of fixed layout: its text, fonts, vector graphics and images are shown the same way whatever the application, the hardware and the operating system that open it.</source>
        <translation>Файл PDF содержит документ с фиксированной вёрсткой: текст, шрифты, векторная графика и изображения выглядят одинаково в любом приложении, на любом оборудовании и в любой операционной системе.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>При неподдерживаемом варианте PDF</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>Сжатие PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>— это кодек (алгоритм), которым формат PDF уменьшает размер файлов. Программа поддерживает для PDF несколько видов сжатия.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>Пароль для зашифрованных PDF.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Линеаризовать.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Упростить PDF для веба.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Очистить.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Удалить неиспользуемые ресурсы.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Сохранить исходное</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>сохранить сжатие</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Пересжать без потерь</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>LZWDecode, ASCII85Decode, ASCIIHexDecode и FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Пересжать с потерями</translation>
    </message>
    <message>
        <source>DCTDecode (JPEG)</source>
        <translation>DCTDecode (JPEG)</translation>
    </message>
</context>
<context>
    <name>PNGTab</name>
    <message>
        <source>about PNG</source>
        <translation>о PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>о формате файлов PNG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>Portable Network Graphics.</source>
        <translation>Portable Network Graphics.</translation>
    </message>
    <message>
        <source>PNG was made to replace GIF with a free, lossless format. It holds palette, grayscale and RGB images, with or without transparency, but neither CMYK nor L*a*b. It is an ISO/IEC standard since 2004.</source>
        <translation>PNG создан на замену GIF как свободный формат без потерь. Он хранит палитровые, полутоновые и RGB-изображения, с прозрачностью или без, но не CMYK и не L*a*b. С 2004 года это стандарт ISO/IEC.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>При неподдерживаемом варианте PNG</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Чересстрочность</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>Чересстрочный PNG</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>полезен, если изображения PNG нужно просматривать в сети. Хранится 7 копий изображения в разных разрешениях.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Сохранить исходную чересстрочность</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>Исходная чересстрочность сохраняется.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Принудительно без чересстрочности</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Принудительно сохранять изображения без чересстрочности.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>Работает в фоне</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>требует перезапуска.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Чтобы изменить настройки, нужно перезапустить приложение.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>Список файлов для преобразования будет очищен.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Вы уверены?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Если нажать «Отмена», изменение вступит в силу при следующем запуске программы.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Все настройки, включая папки и ICC-профили, будут сброшены к заводским.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>Список файлов для преобразования также будет очищен.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Область подсказок</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>здесь вы найдёте подсказки. Освоившись с программой, можно изменить размер этой справки или скрыть её, перемещая средний разделитель.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Подсказки</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Глубина цвета</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>— это число бит на компонент. Чем больше бит, тем выше точность, но и больше размер файлов.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Сохранить исходную глубину</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>Не менять число бит на пиксель.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Уменьшить до 8 бит</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Вывод в 8 бит на пиксель</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, что совместимее, но менее точно.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Повысить до 16 бит</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Вывод в 16 бит на пиксель</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, что точнее, но менее совместимо.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Сохранить как 16 бит с плавающей запятой (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>16-битные числа с плавающей запятой.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Повысить до 32 бит с плавающей запятой</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Повысить до плавающей запятой</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>ВНИМАНИЕ: большинство приложений это почти не поддерживают. Не используйте, если не уверены.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Очень быстро.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Агрессивно оптимизированные</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>цветовые преобразования для максимальной производительности.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Приоритет скорости.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Оптимизированные</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>цветовые преобразования для более высокой производительности.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Приоритет точности.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Точные</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>цветовые преобразования для более высокой точности.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Конфиденциальность</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>Параметр конфиденциальности</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>позволяет удалять метаданные из изображений. Используйте осторожно, сохраняйте оригиналы!</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Копировать метаданные.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Копировать метаданные в результат.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Удалить метаданные.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Удалять из файлов все метаданные.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Точность</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Приоритет скорости обработки</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>над точностью. Используйте быструю обработку, если нет проблем с качеством.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Обрезать отрицательные числа до нуля при преобразованиях с плавающей запятой.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Исключить отрицательные числа.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Всегда копировать неподдерживаемые файлы</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>С этим параметром все файлы неизвестных типов копируются в папку назначения. Включите его при работе color palavex с отслеживаемыми папками.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Всегда использовать тёмную тему.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Тёмная тема независимо от настроек ОС.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Окно обработки всегда поверх других окон.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Поверх всех окон</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>— окно всегда на виду.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Запускать в фоне в системном лотке.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Запуск в лотке</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>— работа в фоне для отслеживаемых папок.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Сбросить настройки</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>О программе...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Открыть окно настройки.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>Не беспокоить</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Свернуть окно и восстановить его, когда вся работа будет завершена.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>Не преобразован: %1 записывается из %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Сначала задайте папку назначения: вставленные файлы преобразуются в неё.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Выберите изображение для преобразования</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Файлы изображений</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Выберите отслеживаемую папку</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Пауза/продолжить</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Нажмите, чтобы продолжить обработку.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Нажмите, чтобы приостановить обработку.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Программа продолжит работу в системном лотке. Чтобы восстановить окно, щёлкните по значку.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Перетащите папку в заголовок, чтобы сделать её папкой назначения</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Перетащите растровые изображения в список выше, чтобы преобразовать их цвета в папку назначения.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Перетащите папки в список выше, чтобы преобразовать все файлы в них с сохранением структуры.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Наведите курсор на любой элемент, чтобы получить справку.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Щёлкните правой кнопкой по любому элементу, чтобы увидеть дополнительные действия.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>ОТСЛЕЖИВАЕМЫЕ ПАПКИ можно добавить через контекстное меню.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Эту справку можно изменить в размере или свернуть, перетаскивая средний разделитель.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Приостановив обработку, можно перетащить сразу много файлов и затем удалить ненужные.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Нажмите «Параметры», чтобы задать настройки.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>о TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>о формате файлов TIFF</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>Tagged Image File Format.</source>
        <translation>Tagged Image File Format.</translation>
    </message>
    <message>
        <source>TIFF was created in the mid-1980s as a common format for the images of desktop scanners and publishing programs. Its current specification, revision 6.0, dates from 1992. It keeps raster images without loss, in many depths and colour spaces, which makes it the format of choice for images that will be edited or printed.</source>
        <translation>TIFF создан в середине 1980-х как общий формат для изображений настольных сканеров и издательских программ. Текущая спецификация, редакция 6.0, вышла в 1992 году. Он хранит растровые изображения без потерь, с разной глубиной цвета и в разных цветовых пространствах, поэтому это основной формат для изображений, которые будут редактироваться или печататься.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>При неподдерживаемом варианте TIFF</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>Сжатие TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>— это кодек (алгоритм), которым формат TIFF уменьшает размер файлов. Программа поддерживает для TIFF несколько видов сжатия без потерь.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Сохранить исходное сжатие</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Исходное сжатие сохраняется.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Принудительно без сжатия</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Принудительно сохранять изображения без сжатия.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Принудительно PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Принудительное сжатие PackBits. PackBits быстро сжимает и распаковывает, но степень сжатия низкая. Увы, его поддерживают немногие приложения.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Принудительно LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Принудительное сжатие LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Принудительно Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Принудительно ZIP Deflate: менее стандартно, но сжимает сильнее.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Принудительно JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Принудительно JPEG — сжатие с потерями. Используются настройки вкладки JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Принудительно WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Принудительно WebP: довольно редкий, но сильно сжимает.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>Не удалось выделить необходимые ресурсы</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>Не удалось сохранить предустановленный профиль</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>Нет доступа к ICC-профилю</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>Не удалось прочитать ICC-профиль</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>Не удалось встроить ICC-профиль</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Нераспознанный формат файла</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Неподдерживаемый вариант формата</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>Файл повреждён</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>Не удалось создать файл</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>Не удалось прочитать файл</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>Не удалось записать в файл</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>Не удалось выполнить позиционирование в файле</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>Не удалось создать цветовое преобразование</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>Источник и назначение не могут совпадать</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>Не удалось скопировать исходное изображение в</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Требуется пароль</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>Формат не поддерживает выходное цветовое пространство</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Варианты формата</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>без поддержки в программе редки, но возможны. Что делать при обнаружении неизвестного варианта? Этот параметр относится только к данному формату, но для отслеживаемых папок его можно переопределить глобально.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Отметить как ошибку и продолжить.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>— в список записывается ошибка, и обработка остальных заданий продолжается. Файл НЕ обрабатывается.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Остановить, приостановив все файлы.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Остановить и сообщить</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>— всё приостанавливается, если в списке преобразования найден неподдерживаемый вариант.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Копировать оригинал.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Копировать оригинал</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>— исходный файл без изменений копируется в папку назначения.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>о WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>о формате файлов WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP — формат изображений для веба.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>сжимает изображения с потерями или без, поддерживает анимацию и прозрачность. Его файлы меньше файлов JPEG, PNG и GIF с тем же изображением, и веб-браузеры их отображают.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>При неподдерживаемом варианте WebP</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>О Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>О Qt</translation>
    </message>
</context>
</TS>
