<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>調整について</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>抽象プロファイルのチェーン (オプション)</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>調整チェーン</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>は抽象プロファイルで構成されます。</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>抽象プロファイルを使用すると、一連の画像に特定の風合いを適用するなど、独自の画像効果を加えることができます。</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>抽象プロファイルによる調整チェーン。</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>観察条件などの特別な調整用に、最大 4 つの抽象プロファイルを設定できます。順序が結果に影響します。</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>埋め込みプロファイルなし</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>不明なファイル形式です。</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>未対応のバリエーション</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>ファイルリスト</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>ラスター画像ファイルをこのリストにドラッグ＆ドロップすると、色変換されて保存先フォルダーに保存されます。</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>リストをクリア</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>画像を追加...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>ホットフォルダーを追加</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>選択項目を削除</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>保存場所のフォルダーを開く</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>ホットフォルダー</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>ファイルはホットフォルダーに送信され、削除されました</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>タグのない画像に適用する設定</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>デフォルトのプロファイル</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>RGB、グレー、CMYK のデフォルトのプロファイルです。リスト内の特色にも適用されます。</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>デフォルトの RGB スペース</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>デフォルトのグレースペース</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>保存先フォルダーを変更</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>保存先フォルダーを参照</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>保存先をロック</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>保存先フォルダー：ここにフォルダーをドロップすると保存先に設定されます。クリックするとそのフォルダーを開きます。</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>ここにフォルダーをドロップすると保存先に設定されます。</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>保存先フォルダーを選択</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>選択内容</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>プロファイルフォルダー：ICC プロファイルを保管するメインのフォルダーをここで選択します。</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>未使用のスロット</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>プロファイルが選択されていません</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>プロファイルのフォルダーを選択</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>再圧縮</translation>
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
        <translation>圧縮</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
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
        <translation>可逆</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>小さいファイル</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>大きいファイル</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>画像の画質を推定し、それに応じて圧縮します。</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>画像を再エンコードします。画質：</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>JPEG について</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>JPEG ファイル形式について</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group。</translation>
    </message>
    <message>
        <source>The</source>
        <translation>圧縮規格</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>は画像の圧縮方法を定めたもので、画像を格納するファイルは JFIF または Exif ファイル形式に従います。この圧縮は非可逆で、画像を再圧縮するたびに画質の一部が失われます。</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>未対応の JPEG バリエーションの場合</translation>
    </message>
</context>
<context>
    <name>OkButton</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OpenEXRTab</name>
    <message>
        <source>about OpenEXR</source>
        <translation>OpenEXR について</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>OpenEXR ファイル形式について</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR は映画の視覚効果のために作られ、2000 年に一般公開されました。ハイダイナミックレンジ画像を浮動小数点数で保持します。本プログラムは 16 ビットと 32 ビットの浮動小数点、タイル、ミップマップとリップマップ、埋め込み ICC プロファイル、および RGB 以外の一部の形式の読み書きに対応しています。</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>未対応の OpenEXR バリエーションの場合</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>OpenEXR 圧縮</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>は、OpenEXR ファイル形式がファイルサイズを小さくするために使用するコーデック (アルゴリズム) です。本プログラムは OpenEXR の複数の圧縮方式に対応しています。</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>元の圧縮を維持</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>元の圧縮方式を維持します。</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>非圧縮に強制</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>画像を強制的に非圧縮で保存します。</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>RLE に強制</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>強制的に RLE 圧縮を使用します。</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>ZIPS に強制</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>強制的に ZIPS 圧縮を使用します。</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>ZIP に強制</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>強制的に ZIP 圧縮を使用します。</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>PIZ に強制</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>強制的に PIZ 圧縮を使用します。</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>PIXR24 に強制</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>強制的に PIXR24 圧縮 (非可逆) を使用します。</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>B44 に強制</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>強制的に B44 圧縮 (非可逆) を使用します。</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>B44A に強制</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>強制的に B44A 圧縮 (非可逆) を使用します。</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>DWAA に強制</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>強制的に DWAA 圧縮 (非可逆) を使用します。</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>DWAB に強制</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>強制的に DWAB 圧縮 (非可逆) を使用します。</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>自動インテント</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>は、適切なプロファイルが埋め込まれた画像に対して色域マッピングを行います。プロファイルが適切でない場合は、「相対的な色域を維持」と黒点の補正を使用します。一般的な用途に推奨される設定です。</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>知覚的</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>知覚的インテント</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>は、常に ICC が定義する知覚的インテントを使用します。出力の色域を最大限に活用しますが、一部の色が変化する場合があります。</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>スマート知覚的</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>スマート知覚的インテント</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>は、適切なプロファイルが埋め込まれたファイルに対して色域マッピングを行います。それ以外の場合は通常の知覚的インテントを使用します。出力の色域を最大限に活用しますが、一部の色が変化する場合があります。</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>相対的な色域を維持</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>相対的な色域を維持</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>は、測色的に再現します。色の一貫性を最大限に保ち、すべての色を正確に再現します。ただし、利用可能な色域やダイナミックレンジをすべて使うわけではありません。本当にこの設定が必要か再確認してください。多くの場合は「相対的な色域を維持 + BPC」の方が適しています。</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>相対的な色域を維持 + 黒点の補正</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>相対的な色域を維持 + BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>は、埋め込みプロファイルと出力プロファイルで常に「相対的な色域を維持」を使用し、Adobe の黒点の補正アルゴリズムを適用します。ある程度の色の一貫性を保ちつつダイナミックレンジを最大化しますが、利用可能な色域をすべて使うとは限りません。</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>ICC 絶対的な色域を維持</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>は、新しい V4 の「絶対的な色域を維持」を使用します。観察者が出力先の観察条件に完全に順応していると仮定します。たとえば、青い光の下で見る黄色い紙の媒体は、観察者が青い光に順応していると仮定されるため、黄色に見えます。</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>絶対的な色域を維持 (従来型、順応なし)</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>は、古い V2 の「絶対的な色域を維持」を使用します。観察者が出力先の観察条件に順応していないと仮定します。たとえば、青い光の下で見る黄色い紙の媒体は、観察者が順応していないと仮定されるため、緑色に見えます。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>彩度インテント</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>は、正確な意味がプロファイルのベンダーによって異なります。</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>レンダリングインテント</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>レンダリングインテント</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>とは、変換先カラースペースの色域外にあるため直接変換できない色を扱う方法です。</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>変換先カラースペース</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>変換先プロファイル</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>画像の変換先となるカラースペースです。ICC プロファイルがあれば、形式ごとの制限の範囲内で、どのカラースペースにも画像を変換できます。たとえば、PNG は Lab や CMYK を扱えません。</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>変換先スペース</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>選択したプロファイルは、本プログラムで特別な意味を持つ場合があります。</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>埋め込み</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>出力プロファイルの埋め込みのみ。変換しない。</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>変換せずに出力プロファイルをそのまま埋め込むにはオンにします。カラースペースのみ確認されます。</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>出力画像にこのプロファイルのタグを一切付けない (注意！)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>プロファイルを埋め込まない場合はオンにします。ただし、実行する前によく検討してください。</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>埋め込みプロファイルを入力クラスに縮小し、出力テーブルを破棄</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>埋め込みプロファイルのサイズを小さくするにはオンにします。</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>デフォルトの入力</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>これはデバイスリンクプロファイルです</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>デバイスリンクは埋め込めません</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>標準の sRGB のようです</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>標準の AdobeRGB1998 のようです</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>ICC プロファイルは不要です</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>ICC プロファイルのサイズ：</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>先に出力プロファイルを設定してください。</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>選択した出力プロファイルを読み込めません。</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>選択したプロファイルはデバイスリンクです。</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>標準スペースです。</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>CMYK カラースペースです。</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>グレーのカラースペースです。</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>警告：すべての色情報が失われます。</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>CIE L*a*b カラースペースです。この形式がどうしても必要な場合は、16 ビット/ピクセルの使用を検討してください。</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>RGB カラースペースです。</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>不明な (おそらく誤った) カラースペースです。</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>出力用に選択したプロファイルが扱うのは</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>このプロファイルを</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>埋め込まない</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>埋め込む</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>設定です</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>。なお、このプロファイルはかなり大きなサイズです</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>PDF について</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>PDF ファイル形式について</translation>
    </message>
    <message>
        <source>Portable Document Format</source>
        <translation>Portable Document Format</translation>
    </message>
    <message>
        <source>PDF.</source>
        <translation>PDF。</translation>
    </message>
    <message>
        <source>A PDF file holds a document of fixed layout: its text, fonts, vector graphics and images are shown the same way whatever the application, the hardware and the operating system that open it.</source>
        <translation>PDF ファイルはレイアウトが固定された文書を保持します。開くアプリケーション、ハードウェア、オペレーティングシステムに関係なく、テキスト、フォント、ベクターグラフィック、画像が同じように表示されます。</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>未対応の PDF バリエーションの場合</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>PDF 圧縮</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>は、PDF ファイル形式がファイルサイズを小さくするために使用するコーデック (アルゴリズム) です。本プログラムは PDF の複数の圧縮方式に対応しています。</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>暗号化された PDF のパスワード。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>リニアライズ。</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>PDF を Web 向けに最適化します。</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>クリーンアップ。</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>未使用のリソースを削除します。</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>元のまま</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>圧縮方式を維持します</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>可逆で再圧縮</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode、ASCII85Decode、ASCIIHexDecode、FlateDecode。</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>非可逆で再圧縮</translation>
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
        <translation>PNG について</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>PNG ファイル形式について</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>Portable Network Graphics.</source>
        <translation>Portable Network Graphics。</translation>
    </message>
    <message>
        <source>PNG was made to replace GIF with a free, lossless format. It holds palette, grayscale and RGB images, with or without transparency, but neither CMYK nor L*a*b. It is an ISO/IEC standard since 2004.</source>
        <translation>PNG は、GIF に代わる自由な可逆形式として作られました。パレット、グレースケール、RGB の画像を透明度の有無にかかわらず保持できますが、CMYK と L*a*b には対応していません。2004 年から ISO/IEC 規格です。</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>未対応の PNG バリエーションの場合</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>インターレース PNG</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>は、オンラインで表示する PNG 画像に便利な機能です。画像の 7 つのコピーが異なる解像度で保存されます。</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>元のインターレースを維持</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>元のインターレースを維持します。</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>インターレースなしに強制</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>画像を強制的にインターレースなしで保存します。</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>バックグラウンドで実行中</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>再起動が必要です。</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>設定を変更するには、アプリケーションを再起動する必要があります。</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>変換ファイルリストは空になります。</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>よろしいですか？</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>キャンセルを選択した場合、変更は次回本プログラムを起動したときに反映されます。</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>フォルダーや ICC プロファイルを含むすべての設定が工場出荷時の状態に戻ります。</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>変換ファイルリストも空になります。</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>ヒント領域</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>ここにヒントが表示されます。操作に慣れたら、中央の分割バーを動かしてこのヘルプのサイズを変更したり、非表示にしたりできます。</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>ヒント</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>ビット深度</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>とは、コンポーネントあたりのビット数です。ビット数が多いほど精度は上がりますが、ファイルサイズも大きくなります。</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>元のビット深度を維持</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>ピクセルあたりのビット数を変更しません。</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>8 ビットに削減</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>出力を 8 ビット/ピクセルに強制</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>します。互換性は高くなりますが、精度は下がります。</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>16 ビットに拡張</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>出力を 16 ビット/ピクセルに強制</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>します。精度は上がりますが、互換性は低くなります。</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>16 ビット浮動小数点 (半精度) で保存</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>16 ビット浮動小数点を使用します。</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>32 ビット浮動小数点に拡張</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>浮動小数点に拡張</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>警告：ほとんどのアプリで対応していません。内容を理解している場合以外は使用しないでください。</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>超高速。</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>積極的に最適化された</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>カラー変換で、スループットを最大にします。</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>処理速度を優先。</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>最適化された</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>カラー変換で、スループットを高めます。</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>精度を優先。</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>高精度な</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>カラー変換で、精度を高めます。</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>プライバシー</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>プライバシーオプション</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>では、画像からメタデータを削除できます。慎重に使用し、元のファイルは保管しておいてください。</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>メタデータをコピー。</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>メタデータを保存先にコピーします。</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>メタデータを削除。</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>ファイルからすべてのメタデータを削除します。</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>処理速度優先</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>か精度優先かを選択します。画質に問題がない限り、高速処理を使用してください。</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>浮動小数点の変換で負の数をゼロにクリップします。</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>負の数を防止。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>翻訳</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>未対応のファイルを常にコピー</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>この設定をオンにすると、不明な種類のファイルをすべて保存先フォルダーにコピーします。color palavex をホットフォルダーと組み合わせて使う場合はオンにしてください。</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>常にダークテーマを使用。</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>OS の設定にかかわらずダークテーマを使用します。</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>処理ウィンドウを常に最前面に表示。</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>最前面に表示</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>すると、常に見える状態になります。</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>バックグラウンドモードでトレイに起動。</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>トレイで起動</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>すると、ホットフォルダーのためにバックグラウンドで動作します。</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>マニュアル</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>バージョン情報...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>設定ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>邪魔しない</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>ウィンドウを最小化し、すべての作業が完了したら元に戻します。</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>変換されませんでした：%1 には %2 からの書き込みが進行中です</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>先に保存先フォルダーを設定してください。貼り付けたファイルはそこに変換されます。</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>変換する画像を選択</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>画像ファイル</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>ホットフォルダーを選択</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>一時停止/再開</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>処理を再開するには、このボタンを使用します。</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>処理を一時停止するには、このボタンを使用します。</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>本プログラムはシステムトレイで実行を続けます。ウィンドウを元に戻すには、アイコンをクリックしてください。</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>上部のヘッダーにフォルダーをドラッグ＆ドロップすると、保存先フォルダーに設定されます</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>ラスター画像ファイルを上のリストにドラッグ＆ドロップすると、色変換されて保存先フォルダーに保存されます。</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>上のリストにフォルダーをドロップすると、フォルダー構成を保ったまま、含まれるすべてのファイルを変換します。</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>項目にカーソルを合わせると、その項目のヘルプが表示されます。</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>項目を右クリックすると、その他のオプションが表示されます。</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>右クリックメニューからホットフォルダーを追加できます。</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>中央の分割バーをドラッグすると、このヘルプのサイズ変更や折りたたみができます。</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>処理を一時停止すると、まとめてファイルをドロップしてから不要なものを削除できます。</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>[オプション] をクリックして環境設定を行います。</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>TIFF について</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>TIFF ファイル形式について</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>Tagged Image File Format.</source>
        <translation>Tagged Image File Format。</translation>
    </message>
    <message>
        <source>TIFF was created in the mid-1980s as a common format for the images of desktop scanners and publishing programs. Its current specification, revision 6.0, dates from 1992. It keeps raster images without loss, in many depths and colour spaces, which makes it the format of choice for images that will be edited or printed.</source>
        <translation>TIFF は 1980 年代半ばに、デスクトップスキャナーや DTP ソフトウェアの画像の共通形式として作られました。現行の仕様であるリビジョン 6.0 は 1992 年のものです。さまざまなビット深度やカラースペースのラスター画像を劣化なく保持できるため、編集や印刷を行う画像に最適な形式です。</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>未対応の TIFF バリエーションの場合</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>TIFF 圧縮</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>は、TIFF ファイル形式がファイルサイズを小さくするために使用するコーデック (アルゴリズム) です。本プログラムは TIFF の複数の可逆圧縮方式に対応しています。</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>元の圧縮を維持</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>元の圧縮方式を維持します。</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>非圧縮に強制</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>画像を強制的に非圧縮で保存します。</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>PackBits に強制</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>強制的に PackBits 圧縮を使用します。PackBits は圧縮・展開が高速ですが、圧縮率は低めです。残念ながら、対応しているアプリはあまりありません。</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>LZW に強制</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>強制的に LZW 圧縮を使用します。</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Deflate に強制</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>強制的に ZIP (Deflate) 圧縮を使用します。標準性は劣りますが、圧縮率は高くなります。</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>JPEG に強制</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>強制的に非可逆圧縮の JPEG を使用します。JPEG タブの設定が使われます</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>WebP に強制</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>強制的に WebP を使用します。あまり一般的ではありませんが、圧縮率は非常に高くなります。</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>必要なリソースを確保できませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>組み込みプロファイルを保存できませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>ICC プロファイルにアクセスできませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>ICC プロファイルを読み込めませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>ICC プロファイルを埋め込めませんでした</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>認識できないファイル形式です</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>未対応の形式のバリエーションです</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>ファイルが破損しています</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>ファイルを開けませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>ファイルを作成できませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>ファイルから読み込めませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>ファイルに書き込めませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>ファイル内をシークできませんでした</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>カラー変換を作成できませんでした</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>変換元と保存先を同じにすることはできません</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>元の画像をコピーできませんでした。コピー先：</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>パスワードが必要です</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>この形式は出力カラースペースに対応していません</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>形式のバリエーション</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>のうち、本プログラムが対応していないものは少数ですが、存在します。では、不明なバリエーションが見つかった場合はどうしますか？ この設定はこの形式にのみ適用されますが、ホットフォルダーの処理では全体の設定で上書きできます。</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>エラーとして記録して続行。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>すると、リストにエラーを記録して残りのジョブを続行します。このファイルは処理されません。</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>停止し、すべてのファイルを一時停止。</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>停止して通知</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>すると、変換リストで未対応のバリエーションが見つかった時点で、すべてを保留 (一時停止) にします。</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>元のファイルをコピー。</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>元のファイルをコピー</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>すると、変更されていない元のファイルを保存先にコピーします。</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>WebP について</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>WebP ファイル形式について</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP：Web 向けの画像形式。</translation>
    </message>
    <message>
        <source>The</source>
        <translation>画像形式</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>は画像を非可逆または可逆で圧縮し、アニメーションと透明度を扱えます。同じ画像の JPEG、PNG、GIF ファイルよりもファイルサイズが小さく、Web ブラウザーで表示できます。</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>未対応の WebP バリエーションの場合</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Varnelo Palavex について</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Qt について</translation>
    </message>
</context>
</TS>
