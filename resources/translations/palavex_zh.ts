<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>关于调整</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>可选的抽象配置文件链</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>调整链</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>由抽象配置文件组成。</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>抽象配置文件可用于实现自定义图像效果，例如为一系列图像赋予特定的风格。</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>抽象配置文件的调整链。</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>最多可设置 4 个不同的抽象配置文件，用于观察条件等特殊调整。顺序很重要。</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>无嵌入的配置文件</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>未知的文件格式。</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>不支持的变体</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>将栅格图像文件拖放到此列表，即可将其色彩转换后存入目标文件夹。</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>清空列表</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>添加图像...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>添加监视文件夹</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>移除所选项</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>打开所在文件夹</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>监视文件夹</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>文件已提交到监视文件夹并已删除</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>未标记图像的默认假设</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>默认配置文件</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>这些是 RGB、灰度和 CMYK 的默认配置文件，也适用于列表中的命名颜色。</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>默认 RGB 空间</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>默认灰度空间</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>更改目标文件夹</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>浏览目标文件夹</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>锁定目标</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>目标文件夹：将文件夹拖放到此处即可设为目标。单击可打开该文件夹。</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>将文件夹拖放到此处即可设为目标文件夹。</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>选择目标文件夹</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>您的选择</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>配置文件文件夹：在此选择存放 ICC 配置文件的主目录。</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>未使用的槽位</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>未选择配置文件</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>选择配置文件目录</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>重新压缩</translation>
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
        <translation>压缩</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>无损</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>小文件</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>大文件</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>将估算图像质量并据此进行压缩。</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>将重新编码图像，质量为</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>关于 JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>关于 JPEG 文件格式</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG 联合图像专家组。</translation>
    </message>
    <message>
        <source>The</source>
        <translation>压缩标准</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>规定了图像的压缩方式；承载图像的文件遵循 JFIF 或 Exif 文件格式。这种压缩是有损的：图像每重新压缩一次，都会损失部分质量。</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>遇到不支持的 JPEG 变体时</translation>
    </message>
</context>
<context>
    <name>OkButton</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OpenEXRTab</name>
    <message>
        <source>about OpenEXR</source>
        <translation>关于 OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>关于 OpenEXR 文件格式</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR 为电影视觉特效而设计，并于 2000 年向所有人开放。它以浮点数保存高动态范围图像。本程序可读写 16 位和 32 位浮点数、图块、mipmap 和 ripmap、嵌入的 ICC 配置文件以及部分非 RGB 格式。</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>遇到不支持的 OpenEXR 变体时</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>OpenEXR 压缩</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>是 OpenEXR 文件格式用于减小文件大小的编解码器（算法）。本程序支持 OpenEXR 的多种压缩方式。</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>保留原始压缩</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>保留原始压缩方式。</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>强制不压缩</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>强制以不压缩方式存储图像。</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>强制 RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>强制使用 RLE 压缩。</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>强制 ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>强制使用 ZIPS 压缩。</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>强制 ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>强制使用 ZIP 压缩。</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>强制 PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>强制使用 PIZ 压缩。</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>强制 PIXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>强制使用 PIXR24 压缩（有损）。</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>强制 B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>强制使用 B44 压缩（有损）。</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>强制 B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>强制使用 B44A 压缩（有损）。</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>强制 DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>强制使用 DWAA 压缩（有损）。</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>强制 DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>强制使用 DWAB 压缩（有损）。</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>自动意图</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>将对嵌入了合适配置文件的图像进行色域映射。如果配置文件不合适，则使用相对比色意图加黑场补偿。这是一般用途的推荐设置。</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>可感知</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>可感知意图</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>始终使用 ICC 定义的可感知意图。此设置可最大限度地利用输出色域，但可能会使某些颜色发生偏移。</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>智能可感知</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>智能可感知意图</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>将对嵌入了合适配置文件的文件进行色域映射，否则使用常规的可感知意图。此设置可最大限度地利用输出色域，但可能会使某些颜色发生偏移。</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>相对比色</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>相对比色意图</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>按比色方式再现。此设置可最大限度地保持颜色一致，精确再现每一种颜色。但这也意味着它不会利用全部可用色域和动态范围。请再次确认这正是您所需要的，您很可能更适合使用相对比色 + BPC。</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>相对比色加黑场补偿</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>相对比色意图加 BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>始终在嵌入的配置文件和输出配置文件中使用相对比色意图，并应用 Adobe 的黑场补偿算法。此设置可保持一定的颜色一致性并最大化动态范围，但可能无法利用全部可用色域。</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>ICC 绝对比色</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>使用新的 V4 绝对比色意图，假定观察者已完全适应目标观察条件。例如，在蓝光下观看的黄色纸张介质会呈现黄色，因为假定观察者已适应蓝光。</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>旧版未适应的绝对比色</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>使用旧的 V2 绝对比色意图，假定观察者未适应目标观察条件。例如，在蓝光下观看的黄色纸张介质会呈现绿色，因为假定观察者未发生适应。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>饱和度意图</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>其确切含义由配置文件供应商决定。</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>渲染意图</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>渲染意图</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>是处理无法直接转换的颜色（因其不在目标色彩空间的色域内）的策略。</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>目标色彩空间</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>目标配置文件</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>这是图像要转换到的色彩空间。只要有对应的 ICC 配置文件，就可以将图像转换到任意色彩空间，但需受格式本身的限制。例如，PNG 无法处理 Lab 或 CMYK。</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>目标空间</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>您选择的配置文件对本程序可能有特殊含义！</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>嵌入</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>仅嵌入输出配置文件，不转换。</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>勾选此项将直接嵌入输出配置文件而不做转换，仅检查色彩空间。</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>完全不为输出图像标记此配置文件（注意！）</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>勾选此项可避免嵌入配置文件，但请三思而后行！</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>将嵌入的配置文件精简为输入类，舍弃输出表</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>勾选此项可减小嵌入配置文件的大小。</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>默认输入</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>这是设备链接配置文件</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>无法嵌入设备链接配置文件</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>看起来是标准 sRGB</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>看起来是标准 AdobeRGB1998</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>无需 ICC 配置文件</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>ICC 配置文件大小为</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>您需要先设置输出配置文件。</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>无法读取所选的输出配置文件。</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>您选择的配置文件是设备链接配置文件。</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>标准空间。</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>CMYK 色彩空间。</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>灰度色彩空间。</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>警告：所有颜色信息都将丢失。</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>CIE L*a*b 色彩空间。如果确实需要此格式，请考虑使用每像素 16 位。</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>RGB 色彩空间。</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>未知（很可能有误）的色彩空间。</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>您为输出选择的配置文件工作于</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>您正在</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>避免嵌入</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>嵌入</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>此配置文件</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>，顺便一提，该配置文件相当大</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>关于 PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>关于 PDF 文件格式</translation>
    </message>
    <message>
        <source>Portable Document Format</source>
        <translation>便携式文档格式</translation>
    </message>
    <message>
        <source>PDF.</source>
        <translation>PDF。</translation>
    </message>
    <message>
        <source>A PDF file holds a document of fixed layout: its text, fonts, vector graphics and images are shown the same way whatever the application, the hardware and the operating system that open it.</source>
        <translation>PDF 文件保存版式固定的文档：无论用哪个应用程序、硬件和操作系统打开，其文本、字体、矢量图形和图像都以相同方式显示。</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>遇到不支持的 PDF 变体时</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>PDF 压缩</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>是 PDF 文件格式用于减小文件大小的编解码器（算法）。本程序支持 PDF 的多种压缩方式。</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>加密 PDF 的密码。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>线性化。</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>针对 Web 优化 PDF。</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>清理。</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>删除未使用的资源。</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>保留原始</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>保留压缩方式</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>无损重新压缩</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode、ASCII85Decode、ASCIIHexDecode 和 FlateDecode。</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>有损重新压缩</translation>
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
        <translation>关于 PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>关于 PNG 文件格式</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>Portable Network Graphics.</source>
        <translation>便携式网络图形。</translation>
    </message>
    <message>
        <source>PNG was made to replace GIF with a free, lossless format. It holds palette, grayscale and RGB images, with or without transparency, but neither CMYK nor L*a*b. It is an ISO/IEC standard since 2004.</source>
        <translation>PNG 旨在以一种免费的无损格式取代 GIF。它可保存调色板、灰度和 RGB 图像，可带或不带透明度，但不支持 CMYK 和 L*a*b。自 2004 年起成为 ISO/IEC 标准。</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>遇到不支持的 PNG 变体时</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>隔行扫描</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>隔行扫描 PNG</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>在需要可在线浏览的 PNG 图像时非常有用。图像会以不同分辨率存储 7 份副本。</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>保留原始隔行方式</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>保留原始隔行方式。</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>强制不隔行</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>强制存储非隔行图像。</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>正在后台运行</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>需要重新启动。</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>要更改设置，需要重新启动应用程序。</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>转换文件列表将被清空。</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>确定要这样做吗？</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>如果选择“取消”，更改将在下次运行本程序时生效。</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>所有设置都将恢复为出厂默认值，包括文件夹和 ICC 配置文件。</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>转换文件列表也将被清空。</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>提示区域</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>可在此查看提示。熟悉本程序后，可拖动中间的分隔条来调整或隐藏此帮助。</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>位深度</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>是每个分量的位数。位数越多精度越高，但文件也越大。</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>保留原始位深度</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>不更改每像素位数。</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>降至 8 位</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>强制输出为每像素 8 位</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>，兼容性更好，但精度较低。</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>提升至 16 位</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>强制输出为每像素 16 位</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>，精度更高，但兼容性较差。</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>保存为 16 位浮点（半精度）</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>使用 16 位浮点。</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>提升至 32 位浮点</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>提升至浮点</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>警告：大多数应用程序基本不支持此格式。除非您清楚自己在做什么，否则请勿使用。</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>极速。</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>激进优化的</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>色彩转换，追求最高吞吐量。</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>优先处理速度。</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>优化的</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>色彩转换，追求更高吞吐量。</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>优先准确度。</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>精确的</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>色彩转换，追求更高准确度。</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>隐私</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>隐私选项</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>可去除图像中的元数据。请谨慎使用，并保留原始文件！</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>复制元数据。</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>将元数据复制到目标文件。</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>去除元数据。</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>去除文件中的全部元数据。</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>准确度</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>处理速度优先</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>还是准确度优先。除非出现质量问题，否则请使用快速处理。</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>在浮点转换中将负数截断为零。</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>防止出现负数。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>翻译</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>始终复制无法处理的文件</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>启用此设置后，所有未知类型的文件都将被复制到目标文件夹。将 color palavex 与监视文件夹配合使用时请勾选此项。</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>始终使用深色主题。</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>无论操作系统如何设置，都使用深色主题。</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>使处理窗口始终置顶。</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>置顶</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>始终可见。</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>启动时以后台模式驻留托盘。</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>启动到托盘</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>在后台为监视文件夹工作。</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手册</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>关于...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>打开配置对话框。</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>请勿打扰</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>最小化窗口，所有工作完成后再恢复。</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>未转换：正在从 %2 写入 %1</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>请先设置目标文件夹：粘贴的文件将转换到其中。</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>选择要转换的图像</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>图像文件</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>选择监视文件夹</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>暂停/继续</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>使用此按钮继续处理。</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>使用此按钮暂停处理。</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>本程序将继续在系统托盘中运行。要恢复窗口，请单击图标。</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>将文件夹拖放到顶部的标题区域，即可设为目标文件夹</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>将栅格图像文件拖放到上方列表，即可将其色彩转换后存入目标文件夹。</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>将文件夹拖放到上方列表，即可转换其中的所有文件，并保留目录结构。</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>将光标悬停在任意项上即可获得相关帮助。</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>右键单击任意项可查看更多选项。</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>可通过右键菜单添加监视文件夹。</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>拖动中间的分隔条可调整或折叠此帮助。</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>暂停处理后，可以先拖入一批文件，再移除不需要的文件。</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>单击“选项”设置您的首选项。</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>关于 TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>关于 TIFF 文件格式</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>Tagged Image File Format.</source>
        <translation>标签图像文件格式。</translation>
    </message>
    <message>
        <source>TIFF was created in the mid-1980s as a common format for the images of desktop scanners and publishing programs. Its current specification, revision 6.0, dates from 1992. It keeps raster images without loss, in many depths and colour spaces, which makes it the format of choice for images that will be edited or printed.</source>
        <translation>TIFF 诞生于 1980 年代中期，是桌面扫描仪和排版软件图像的通用格式。其现行规范 6.0 版发布于 1992 年。它可以多种位深度和色彩空间无损保存栅格图像，因此是需要编辑或打印的图像的首选格式。</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>遇到不支持的 TIFF 变体时</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>TIFF 压缩</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>是 TIFF 文件格式用于减小文件大小的编解码器（算法）。本程序支持 TIFF 的多种无损压缩方式。</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>保留原始压缩</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>保留原始压缩方式。</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>强制不压缩</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>强制以不压缩方式存储图像。</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>强制 PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>强制使用 PackBits 压缩。PackBits 压缩和解压速度快，但压缩率低。遗憾的是，很少有应用程序支持它。</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>强制 LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>强制使用 LZW 压缩。</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>强制 Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>强制使用 ZIP Deflate 压缩，其标准化程度较低，但压缩率更高。</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>强制 JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>强制使用 JPEG，这是一种有损压缩。使用 JPEG 选项卡中的设置</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>强制 WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>强制使用 WebP，这种方式相当少见，但压缩率很高。</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>无法分配所需资源</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>无法保存内置配置文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>无法访问 ICC 配置文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>无法读取 ICC 配置文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>无法嵌入 ICC 配置文件</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>无法识别的文件格式</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>不支持的格式变体</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>文件已损坏</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>无法创建文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>无法读取文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>无法在文件中定位</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>无法创建色彩转换</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>源和目标不能相同</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>无法将源图像复制到</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>需要密码</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>格式不支持输出色彩空间</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>格式变体</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>中，本程序不支持的为数不多，但仍有可能遇到。那么，遇到未知变体时该怎么办？此设置仅针对该特定格式，但可在监视文件夹操作中被全局覆盖。</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>标记为错误并继续。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>将在列表中记录错误并继续处理其余作业。该文件将不会被处理。</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>停止，暂停所有文件。</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>停止并通知</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>在转换列表中发现不支持的变体时，将暂停所有作业。</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>复制原始文件。</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>复制原始文件</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>将原始文件原样复制到目标位置。</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>关于 WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>关于 WebP 文件格式</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP：面向 Web 的图像格式。</translation>
    </message>
    <message>
        <source>The</source>
        <translation>图像格式</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>可有损或无损地压缩图像，并支持动画和透明度。对于同一图像，其文件比 JPEG、PNG 和 GIF 文件更小，且 Web 浏览器均可显示。</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>遇到不支持的 WebP 变体时</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>关于 Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>关于 Qt</translation>
    </message>
</context>
</TS>
