<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>Acerca del ajuste</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Cadena opcional de perfiles abstractos</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Cadena de ajuste</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>de perfiles abstractos.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Los perfiles abstractos permiten aplicar efectos de imagen personalizados, como dar un aspecto concreto a una serie de imágenes.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>cadena de ajuste de perfiles abstractos.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Puede definir hasta 4 perfiles abstractos distintos para ajustes especiales, como las condiciones de visualización. El orden importa.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Sin perfil incrustado</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Formato de archivo desconocido.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Variante no admitida</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Lista de archivos</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Arrastre y suelte archivos de imagen de mapa de bits en esta lista para convertirlos y guardarlos en la carpeta de destino.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Añadir imágenes...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Añadir carpeta activa</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Quitar la selección</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Carpeta activa</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>archivo enviado a la carpeta activa y borrado</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Qué suponer en las imágenes sin perfil</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Perfiles predeterminados</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Estos son los perfiles predeterminados para RGB, escala de grises y CMYK, y también para las listas de colores con nombre.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Espacio RGB predeterminado</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Espacio de grises predeterminado</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Cambiar la carpeta de destino</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Explorar la carpeta de destino</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Bloquear el destino</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Carpeta de destino: suelte aquí una carpeta para fijarla como destino. Púlsela para ir a ella.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Suelte aquí una carpeta para fijarla como destino.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Seleccione la carpeta de destino</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Sus opciones</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Carpeta de perfiles: seleccione aquí el repositorio principal de sus perfiles ICC.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Posición libre</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Ningún perfil seleccionado</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Seleccionar la carpeta de perfiles</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Recomprimir</translation>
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
        <translation>Compresión</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Sin pérdida</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Archivo pequeño</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Archivo grande</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>Está estimando la calidad de la imagen y comprimiendo en consecuencia.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Está recodificando las imágenes con calidad</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>acerca de JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>acerca del formato de archivo JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>La norma</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>define cómo se comprimen las imágenes; los archivos que las contienen siguen el formato de archivo JFIF o Exif. La compresión es con pérdida: cada vez que una imagen se vuelve a comprimir, se pierde algo de calidad.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>Ante una variante JPEG no admitida</translation>
    </message>
</context>
<context>
    <name>OkButton</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OpenEXRTab</name>
    <message>
        <source>about OpenEXR</source>
        <translation>acerca de OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>acerca del formato de archivo OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR se creó para los efectos visuales del cine y se abrió a todos en 2000. Guarda imágenes de alto rango dinámico como números de coma flotante. Este programa lee y escribe flotantes de 16 y 32 bits, mosaicos (tiles), mipmaps y ripmaps, perfiles ICC incrustados y algunos formatos distintos de RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>Ante una variante OpenEXR no admitida</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>La compresión OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>es el códec (algoritmo) que usa el formato de archivo OpenEXR para reducir el tamaño del archivo. Este programa admite varias compresiones en OpenEXR.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantener la compresión original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Se conserva la compresión original.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forzar sin compresión</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forzar a guardar las imágenes sin comprimir.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Forzar RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Forzar la compresión RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Forzar ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Forzar la compresión ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Forzar ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Forzar la compresión ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Forzar PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Forzar la compresión PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Forzar PIXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Forzar la compresión PIXR24 (con pérdida).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Forzar B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Forzar la compresión B44 (con pérdida).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Forzar B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Forzar la compresión B44A (con pérdida).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Forzar DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Forzar la compresión DWAA (con pérdida).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Forzar DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Forzar la compresión DWAB (con pérdida).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>El intento automático</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>realiza un mapeo de gama en las imágenes que tienen incrustados perfiles adecuados. Si los perfiles no son adecuados, usa el intento colorimétrico relativo más la compensación del punto negro. Es el ajuste recomendado para uso general.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perceptual</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>El intento perceptual</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>usa siempre el intento perceptual tal como lo define el ICC. Este ajuste maximiza la gama de salida, pero puede desplazar algunos colores.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Perceptual inteligente</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>El intento perceptual inteligente</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>realiza un mapeo de gama en los archivos que tienen perfiles incrustados adecuados. En caso contrario, usa el intento perceptual normal. Este ajuste maximiza la gama de salida, pero puede desplazar algunos colores.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Colorimétrico relativo</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>El intento colorimétrico relativo</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>reproduce colorimétricamente. Este ajuste maximiza la coherencia del color y reproduce exactamente cada color. Pero eso significa que no usará toda la gama ni todo el rango dinámico disponibles. Compruebe que es realmente lo que quiere: probablemente prefiera colorimétrico relativo + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Colorimétrico relativo más compensación del punto negro</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>El intento colorimétrico relativo más BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>usa siempre el intento colorimétrico relativo en los perfiles incrustado y de salida, aplicando el algoritmo de compensación del punto negro de Adobe. Este ajuste mantiene cierta coherencia del color y maximiza el rango dinámico, pero puede no usar toda la gama disponible.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Colorimétrico absoluto ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>usa el nuevo intento colorimétrico absoluto V4, que supone que el observador está totalmente adaptado a las condiciones de visualización de destino. Por ejemplo, un papel amarillo visto bajo una luz azul se vería amarillo, porque se supone que el observador está adaptado a la luz azul.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Colorimétrico absoluto heredado sin adaptación</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>usa el antiguo intento colorimétrico absoluto V2, que supone que el observador no está adaptado a las condiciones de visualización de destino. Por ejemplo, un papel amarillo visto bajo una luz azul se vería verde, porque se supone que el observador no está adaptado.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>El intento de saturación</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>tiene un significado exacto que depende del fabricante del perfil.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Intento de representación</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>El intento de representación</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>es la estrategia para tratar los colores que no pueden convertirse directamente porque quedan fuera de la gama del espacio de color de destino.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Espacio de color de destino</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Perfil de destino</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>este es el espacio de color al que convierte sus imágenes. Siempre que tenga un perfil ICC para él, puede convertir las imágenes a cualquier espacio de color, dentro de las limitaciones del formato. Por ejemplo, PNG no admite Lab ni CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Espacio de destino</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>¡El perfil seleccionado puede tener un significado especial para este programa!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Incrustación</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Solo incrustar el perfil de salida. No convertir.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Marque esta opción para incrustar el perfil de salida sin conversión; solo se comprueba el espacio de color.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>No etiquetar las imágenes de salida con este perfil (¡ATENCIÓN!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Marque esta opción para no incrustar el perfil, ¡pero piénselo dos veces antes!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Reducir el perfil incrustado a la clase de entrada, descartando las tablas de salida</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Marque esta opción para reducir el tamaño del perfil incrustado.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Entrada predeterminada</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>Es un perfil de enlace de dispositivo</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>No se puede incrustar un perfil de enlace de dispositivo</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Parece el sRGB estándar</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Parece el AdobeRGB1998 estándar</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>No se necesita perfil ICC</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>El tamaño del perfil ICC es</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Primero debe definir el perfil de salida.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>No se puede leer el perfil de salida seleccionado.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>El perfil seleccionado es un perfil de enlace de dispositivo.</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>estándar.</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>de color CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>de grises.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>ADVERTENCIA: se perderá toda la información de color.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>de color CIE L*a*b. Si realmente necesita este formato, considere usar 16 bits por píxel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>de color RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>de color desconocido (y probablemente erróneo).</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>El perfil de salida seleccionado opera en el espacio</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Está</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>evitando incrustar</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>incrustando</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>este perfil</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, que, por cierto, es bastante grande</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>acerca de PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>acerca del formato de archivo PDF</translation>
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
        <translation>Un archivo PDF contiene un documento de diseño fijo: su texto, fuentes, gráficos vectoriales e imágenes se muestran igual sean cuales sean la aplicación, el hardware y el sistema operativo que lo abran.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>Ante una variante PDF no admitida</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>La compresión PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>es el códec (algoritmo) que usa el formato de archivo PDF para reducir el tamaño del archivo. Este programa admite varias compresiones en PDF.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>contraseña para PDF cifrados.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linealizar.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Simplificar el PDF para la web.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Limpiar.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Eliminar los recursos no utilizados.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Conservar el original</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>conservar la compresión</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Recomprimir sin pérdida</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode, ASCII85Decode, ASCIIHexDecode y FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Recomprimir con pérdida</translation>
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
        <translation>acerca de PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>acerca del formato de archivo PNG</translation>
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
        <translation>PNG se creó para sustituir a GIF con un formato libre y sin pérdida. Admite imágenes con paleta, en escala de grises y RGB, con o sin transparencia, pero no CMYK ni L*a*b. Es una norma ISO/IEC desde 2004.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>Ante una variante PNG no admitida</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>El PNG entrelazado</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>es una función útil cuando se quieren imágenes PNG que puedan verse en línea. Se guardan 7 copias de la imagen a distintas resoluciones.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Mantener el entrelazado original</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>Se conserva el entrelazado original.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Forzar sin entrelazado</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Forzar a guardar imágenes no entrelazadas.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>Ejecutándose en segundo plano</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>es necesario reiniciar.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Para cambiar la configuración, es necesario reiniciar la aplicación.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>La lista de archivos que convertir se vaciará.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>¿Está seguro de que quiere hacerlo?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Si responde Cancelar, el cambio se aplicará la próxima vez que ejecute este programa.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Todos los ajustes volverán a los valores de fábrica, incluidas las carpetas y los perfiles ICC.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>La lista de archivos que convertir también se vaciará.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Zona de ayuda</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>aquí verá algunas pistas. Cuando ya domine el programa, puede cambiar el tamaño de esta ayuda u ocultarla moviendo el separador central.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Consejos</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Profundidad de bits</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>es el número de bits por componente. Con más bits se obtiene más precisión, pero también archivos más grandes.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Mantener la profundidad original</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>No cambiar los bits por píxel.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Reducir a 8 bits</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Forzar la salida a 8 bits por píxel</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, que es más compatible y menos precisa.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Ampliar a 16 bits</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Forzar la salida a 16 bits por píxel</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, que es más precisa y menos compatible.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Guardar en coma flotante de 16 bits (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>Usar coma flotante de 16 bits.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Ampliar a coma flotante de 32 bits</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Ampliar a coma flotante</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>ADVERTENCIA: muy pocas aplicaciones lo admiten. No lo use salvo que sepa lo que hace.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Extrarrápido.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Modo muy optimizado</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>de las transformaciones de color, ajustado para el máximo rendimiento.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Priorizar la velocidad.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Modo optimizado</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>de las transformaciones de color, ajustado para un mayor rendimiento.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Priorizar la precisión.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Modo preciso</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>de las transformaciones de color, ajustado para una mayor precisión.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>La opción de privacidad</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>permite eliminar los metadatos de sus imágenes. Úsela con precaución y conserve los originales.</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Copiar los metadatos.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Copiar los metadatos al destino.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Eliminar los metadatos.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Eliminar todos los metadatos de los archivos.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisión</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Priorizar la velocidad de proceso</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>frente a la precisión. Use el proceso rápido salvo que haya problemas de calidad.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Recortar a cero los números negativos en las transformaciones de coma flotante.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Evitar números negativos.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Traducción</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Copiar siempre los archivos no admitidos</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Con este ajuste puede forzar que todos los tipos de archivo desconocidos se copien en la carpeta de destino. Márquelo para usar Palavex junto con carpetas activas.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Usar siempre el tema oscuro.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Usar el tema oscuro sea cual sea el ajuste del sistema.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Mantener la ventana de proceso siempre en primer plano.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Siempre encima</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>y siempre visible.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Iniciar en segundo plano en la bandeja del sistema.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Iniciar en la bandeja</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>para trabajar en segundo plano con carpetas activas.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Acerca de...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Ir al cuadro de diálogo de configuración.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>No molestar</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Minimizar la ventana y restaurarla cuando se haya terminado todo el trabajo.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>No convertido: %1 se está escribiendo desde %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Defina primero una carpeta de destino: los archivos pegados se convierten en ella.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Seleccione las imágenes que convertir</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Archivos de imagen</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Seleccionar la carpeta activa</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Pausar/reanudar</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Use este botón para reanudar el proceso.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Use este botón para pausar el proceso.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Este programa seguirá ejecutándose en la bandeja del sistema. Para restaurar la ventana, haga clic en el icono.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Arrastre y suelte una carpeta en el encabezado para fijarla como carpeta de destino</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Arrastre y suelte archivos de imagen de mapa de bits en la lista de arriba para convertirlos y guardarlos en la carpeta de destino.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Suelte carpetas en la lista de arriba para convertir todos los archivos que contienen, conservando la estructura del árbol.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Sitúe el cursor sobre cualquier elemento para obtener ayuda.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Haga clic con el botón derecho en cualquier elemento para ver más opciones.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>Puede añadir CARPETAS ACTIVAS desde el menú contextual.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Puede cambiar el tamaño de esta ayuda o contraerla arrastrando el separador central.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Pausar el proceso le permite soltar un grupo de archivos y luego quitar los que no desee.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Haga clic en Opciones para definir sus preferencias.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>acerca de TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>acerca del formato de archivo TIFF</translation>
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
        <translation>TIFF se creó a mediados de los años ochenta como formato común para las imágenes de los escáneres de escritorio y los programas de autoedición. Su especificación actual, la revisión 6.0, data de 1992. Guarda imágenes de mapa de bits sin pérdida, en muchas profundidades y espacios de color, lo que lo convierte en el formato preferido para las imágenes que se van a editar o imprimir.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>Ante una variante TIFF no admitida</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>La compresión TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>es el códec (algoritmo) que usa el formato de archivo TIFF para reducir el tamaño del archivo. Este programa admite varias compresiones sin pérdida en TIFF.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantener la compresión original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Se conserva la compresión original.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forzar sin compresión</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forzar a guardar las imágenes sin comprimir.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Forzar PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Forzar la compresión PackBits. PackBits comprime y descomprime rápido, pero comprime poco. Por desgracia, pocas aplicaciones lo admiten.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Forzar LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Forzar la compresión LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Forzar Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Forzar ZIP Deflate, menos estándar pero que comprime más.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Forzar JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Forzar JPEG, que es una compresión con pérdida. Usa los ajustes de la pestaña JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Forzar WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Forzar WebP, bastante poco común pero que comprime mucho.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>No se pudieron asignar los recursos necesarios</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>No se pudo guardar el perfil integrado</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>No se pudo acceder al perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>No se pudo leer el perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>No se pudo incrustar el perfil ICC</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Formato de archivo no reconocido</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Variante de formato no admitida</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>El archivo está dañado</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>No se pudo abrir el archivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>No se pudo crear el archivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>No se pudo leer del archivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>No se pudo escribir en el archivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>No se pudo posicionar en el archivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>No se pudo crear la transformación de color</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>El origen y el destino no pueden ser iguales</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>No se pudo copiar la imagen de origen en</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Se necesita una contraseña</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>El formato no admite el espacio de color de salida</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Las variantes de formato</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>no admitidas por este programa son pocas, pero posibles. ¿Qué hacer cuando se encuentra una variante desconocida? Este ajuste se refiere solo a este formato, pero puede anularse globalmente para el funcionamiento con carpetas activas.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Marcar como error y continuar.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>registra un error en la lista y continúa con los trabajos restantes. El archivo NO se procesará.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Detener y poner en pausa todos los archivos.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Detener y avisar</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>pone todo en espera (en pausa) cuando se encuentra una variante no admitida en la lista de conversión.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Copiar el original.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Copiar el original</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>copia el archivo original, sin cambios, en el destino.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>acerca de WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>acerca del formato de archivo WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP, formato de imagen para la web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>El formato</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>comprime imágenes con o sin pérdida y admite animación y transparencia. Sus archivos son más pequeños que los JPEG, PNG y GIF de la misma imagen, y los navegadores web los muestran.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>Ante una variante WebP no admitida</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Acerca de Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Acerca de Qt</translation>
    </message>
</context>
</TS>
