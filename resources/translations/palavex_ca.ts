<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ca_ES" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>Quant a l&apos;ajust</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Cadena opcional de perfils abstractes</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Cadena d&apos;ajust</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>de perfils abstractes.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Els perfils abstractes permeten aplicar efectes personalitzats a les imatges, com ara donar un aspecte determinat a una sèrie d&apos;imatges.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>cadena d&apos;ajust de perfils abstractes.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajust</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Podeu definir fins a 4 perfils abstractes diferents per a ajustos especials, com ara les condicions de visualització. L&apos;ordre és important.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel·la</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Sense perfil incrustat</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Format de fitxer desconegut.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Variant no admesa</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Llista de fitxers</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Arrossegueu fitxers d&apos;imatge de mapa de bits a aquesta llista per convertir-ne els colors a la carpeta de destinació.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Selecciona-ho tot</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Buida la llista</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Afegeix imatges...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Afegeix una carpeta activa</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Elimina la selecció</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Enganxa</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Obre la carpeta contenidora</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Carpeta activa</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>fitxer enviat a la carpeta activa i esborrat</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Què cal suposar de les imatges sense perfil</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Perfils per defecte</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Aquests són els perfils per defecte per a RGB, grisos i CMYK. També per als colors amb nom de les llistes.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Espai RGB per defecte</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Espai de grisos per defecte</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Canvia la carpeta de destinació</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Explora la carpeta de destinació</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Bloca la destinació</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Carpeta de destinació: deixeu anar aquí una carpeta per fer-la la destinació. Premeu per anar-hi.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Deixeu anar aquí una carpeta per fer-la la destinació.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Seleccioneu la carpeta de destinació</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Les vostres opcions</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Carpeta de perfils: seleccioneu aquí el dipòsit principal dels vostres perfils ICC.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Posició no utilitzada</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Cap perfil seleccionat</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Seleccioneu el directori de perfils</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Recomprimeix</translation>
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
        <translation>(compressió)</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualitat</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mitjana</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Màxima</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Sense pèrdua</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Fitxer petit</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Fitxer gran</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>S&apos;estima la qualitat de la imatge i es comprimeix en conseqüència.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Les imatges es recodifiquen amb la qualitat</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>quant a JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>quant al format de fitxer JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>L&apos;estàndard</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>defineix com es comprimeixen les imatges; els fitxers que les contenen segueixen el format de fitxer JFIF o Exif. La compressió és amb pèrdua: cada vegada que una imatge es torna a comprimir, es perd una mica de qualitat.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>Davant d&apos;una variant JPEG no admesa</translation>
    </message>
</context>
<context>
    <name>OkButton</name>
    <message>
        <source>Ok</source>
        <translation>D&apos;acord</translation>
    </message>
</context>
<context>
    <name>OpenEXRTab</name>
    <message>
        <source>about OpenEXR</source>
        <translation>quant a OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>quant al format de fitxer OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR es va crear per als efectes visuals del cinema i es va obrir a tothom l&apos;any 2000. Desa imatges d&apos;alt rang dinàmic com a nombres de coma flotant. Aquest programa llegeix i escriu nombres de coma flotant de 16 i 32 bits, mosaics, mipmaps i ripmaps, perfils ICC incrustats i alguns formats diferents de RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>Davant d&apos;una variant OpenEXR no admesa</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressió</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>La compressió OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>és el còdec (algorisme) que fa servir el format de fitxer OpenEXR per reduir la mida dels fitxers. Aquest programa admet diverses compressions en OpenEXR.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantén la compressió original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Es conserva la compressió original.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Força sense compressió</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Força a desar les imatges sense comprimir.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Força RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Força la compressió RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Força ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Força la compressió ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Força ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Força la compressió ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Força PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Força la compressió PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Força PXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Força la compressió PXR24 (amb pèrdua).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Força B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Força la compressió B44 (amb pèrdua).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Força B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Força la compressió B44A (amb pèrdua).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Força DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Força la compressió DWAA (amb pèrdua).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Força DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Força la compressió DWAB (amb pèrdua).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automàtic</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>L&apos;intent automàtic</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>fa un mapatge de gamma a les imatges que tenen incrustats perfils adequats. Si els perfils no són adequats, fa servir l&apos;intent colorimètric relatiu amb compensació del punt negre. És el paràmetre recomanat per a l&apos;ús general.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perceptiu</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>L&apos;intent perceptiu</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>sempre fa servir l&apos;intent perceptiu tal com el defineix l&apos;ICC. Aquest paràmetre maximitza la gamma de sortida, però pot desplaçar alguns colors.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Perceptiu intel·ligent</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>L&apos;intent perceptiu intel·ligent</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>fa un mapatge de gamma als fitxers que tenen perfils incrustats adequats. Altrament, fa servir l&apos;intent perceptiu normal. Aquest paràmetre maximitza la gamma de sortida, però pot desplaçar alguns colors.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Colorimètric relatiu</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>L&apos;intent colorimètric relatiu</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>reprodueix colorimètricament. Aquest paràmetre maximitza la coherència del color i reprodueix exactament cada color. Però això vol dir que no aprofitarà tota la gamma ni tot el rang dinàmic disponibles. Comproveu que és el que realment voleu: probablement preferireu colorimètric relatiu + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Colorimètric relatiu amb compensació del punt negre</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>L&apos;intent colorimètric relatiu amb BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>sempre fa servir l&apos;intent colorimètric relatiu als perfils incrustat i de sortida, amb l&apos;algorisme de compensació del punt negre d&apos;Adobe. Aquest paràmetre manté una certa coherència del color i maximitza el rang dinàmic, però pot no aprofitar tota la gamma disponible.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Colorimètric absolut ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>fa servir el nou intent colorimètric absolut V4, que suposa que l&apos;observador està plenament adaptat a les condicions de visualització de destinació. Per exemple, un paper groc vist sota una llum blava semblaria groc, perquè se suposa que l&apos;observador està adaptat a la llum blava.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Colorimètric absolut no adaptat (antic)</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>fa servir l&apos;antic intent colorimètric absolut V2, que suposa que l&apos;observador no està adaptat a les condicions de visualització de destinació. Per exemple, un paper groc vist sota una llum blava semblaria verd, perquè se suposa que l&apos;observador no està adaptat.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturació</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>L&apos;intent de saturació</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>té un significat exacte que depèn del fabricant del perfil.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Intent de reproducció</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>L&apos;intent de reproducció</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>és l&apos;estratègia per tractar els colors que no es poden convertir directament perquè queden fora de la gamma de l&apos;espai de color de destinació.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Espai de color de destinació</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Perfil de destinació</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>és l&apos;espai de color al qual convertiu les imatges. Si en teniu un perfil ICC, podeu convertir les imatges a qualsevol espai de color, dins les limitacions del format. Per exemple, PNG no admet Lab ni CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Espai de destinació</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>El perfil que heu seleccionat pot tenir un significat especial per a aquest programa!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Incrustació</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Només incrusta el perfil de sortida, sense convertir.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Marqueu-ho per incrustar el perfil de sortida a cegues, sense cap conversió; només es comprova l&apos;espai de color.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>No etiquetis les imatges de sortida amb aquest perfil (ATENCIÓ!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Marqueu-ho per no incrustar el perfil, però penseu-vos-ho dues vegades!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Redueix el perfil incrustat a la classe d&apos;entrada i descarta les taules de sortida</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Marqueu-ho per reduir la mida del perfil incrustat.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortida</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Entrada per defecte</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajust</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferències</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opcions</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>És un perfil d&apos;enllaç de dispositiu (device link)</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>No es pot incrustar un perfil d&apos;enllaç de dispositiu</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Sembla l&apos;sRGB estàndard</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Sembla l&apos;AdobeRGB1998 estàndard</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>No cal cap perfil ICC</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>La mida del perfil ICC és</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Primer heu de definir el perfil de sortida.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>No es pot llegir el perfil de sortida seleccionat.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>El perfil que heu seleccionat és un perfil d&apos;enllaç de dispositiu (device link).</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>(espai estàndard).</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>l&apos;espai de color CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>l&apos;espai de color de grisos.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>ATENCIÓ: es perdrà tota la informació de color.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>l&apos;espai de color CIE L*a*b. Si realment necessiteu aquest format, considereu fer servir 16 bits per píxel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>l&apos;espai de color RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>un espai de color desconegut (i probablement erroni).</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>El perfil que heu seleccionat per a la sortida treballa en</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Esteu</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>evitant incrustar</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>incrustant</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>aquest perfil</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, que, per cert, és força gran</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>quant a PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>quant al format de fitxer PDF</translation>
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
        <translation>Un fitxer PDF conté un document de maquetació fixa: el text, els tipus de lletra, els gràfics vectorials i les imatges es mostren igual sigui quina sigui l&apos;aplicació, el maquinari o el sistema operatiu que l&apos;obri.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>Davant d&apos;una variant PDF no admesa</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressió</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>La compressió PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>és el còdec (algorisme) que fa servir el format de fitxer PDF per reduir la mida dels fitxers. Aquest programa admet diverses compressions en PDF.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contrasenya</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>Contrasenya per als PDF xifrats.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opcions</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linealitza.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Simplifica el PDF per al web.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Neteja.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Elimina els recursos no utilitzats.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Conserva l&apos;original</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>conserva la compressió</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Recomprimeix sense pèrdua</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>LZWDecode, ASCII85Decode, ASCIIHexDecode i FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Recomprimeix amb pèrdua</translation>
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
        <translation>quant a PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>quant al format de fitxer PNG</translation>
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
        <translation>PNG es va crear per substituir GIF amb un format lliure i sense pèrdua. Admet imatges amb paleta, en escala de grisos i RGB, amb transparència o sense, però ni CMYK ni L*a*b. És un estàndard ISO/IEC des del 2004.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>Davant d&apos;una variant PNG no admesa</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Entrellaçat</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>El PNG entrellaçat</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>és útil quan voleu imatges PNG que es puguin veure en línia. Es desen 7 còpies de la imatge a resolucions diferents.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Mantén l&apos;entrellaçat original</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>Es conserva l&apos;entrellaçat original.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Força sense entrellaçat</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Força a desar les imatges sense entrellaçar.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Preferències</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Surt</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>S&apos;executa en segon pla</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>s&apos;ha de reiniciar.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Per canviar els paràmetres, cal reiniciar l&apos;aplicació.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>La llista de fitxers de conversió es buidarà.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Segur que voleu fer-ho?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Si responeu Cancel·la, el canvi s&apos;aplicarà la propera vegada que executeu aquest programa.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Tots els paràmetres tornaran als valors de fàbrica, incloses les carpetes i els perfils ICC.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>La llista de fitxers de conversió també es buidarà.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Àrea de consells</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>aquí trobareu algunes pistes. Quan ja domineu el programa, podeu redimensionar o amagar aquesta ajuda movent el separador central.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Consells</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Contrasenya</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>La profunditat de bits</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>és el nombre de bits per component. Com més bits, més precisió, però també fitxers més grans.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Mantén la profunditat original</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>No canvia els bits per píxel.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Redueix a 8 bits</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Força la sortida a 8 bits per píxel</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, més compatible i menys precisa.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Augmenta a 16 bits</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Força la sortida a 16 bits per píxel</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, més precisa i menys compatible.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Desa en coma flotant de 16 bits (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>Fa servir coma flotant de 16 bits.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Augmenta a coma flotant de 32 bits</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Augmenta a coma flotant</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>ATENCIÓ: poques aplicacions ho admeten. No ho feu servir si no sabeu què feu.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Extraràpid.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Optimització agressiva</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>de les transformacions de color, per obtenir el màxim rendiment.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Prioritza la velocitat.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Optimització</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>de les transformacions de color, per obtenir més rendiment.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Prioritza la precisió.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Precisió</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>de les transformacions de color, per obtenir més exactitud.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privadesa</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>L&apos;opció de privadesa</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>permet eliminar les metadades de les imatges. Feu-la servir amb compte i conserveu els originals!</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Copia les metadades.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Copia les metadades a la destinació.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Elimina les metadades.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Elimina totes les metadades dels fitxers.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisió</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Prioritza la velocitat de processament</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>per sobre de la precisió. Feu servir el processament ràpid tret que hi hagi problemes de qualitat.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Retalla a zero els nombres negatius a les transformacions de coma flotant.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Evita els nombres negatius.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Traducció</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opcions</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Copia sempre els fitxers no admesos</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Amb aquest paràmetre podeu fer que tots els tipus de fitxer desconeguts es copiïn a la carpeta de destinació. Activeu-lo per fer servir color palavex amb carpetes actives.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Fes servir sempre el tema fosc.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Tema fosc encara que el sistema operatiu digui el contrari.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Mantén la finestra de processament sempre al davant.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Sempre al davant</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>manté la finestra sempre visible.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Inicia en segon pla a la safata.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Inicia a la safata</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>i treballa en segon pla per a les carpetes actives.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Restableix els valors per defecte</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Cerca actualitzacions</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Quant a...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Opcions</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Vés al diàleg de configuració.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>No molestis</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Minimitza la finestra i restaura-la quan s&apos;hagi acabat tota la feina.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>No convertit: s&apos;està escrivint %1 des de %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Primer definiu una carpeta de destinació: els fitxers enganxats s&apos;hi converteixen.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Seleccioneu la imatge que voleu convertir</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Fitxers d&apos;imatge</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tots els fitxers</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Seleccioneu la carpeta activa</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Pausa/reprèn</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Feu servir aquest botó per reprendre el processament.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Feu servir aquest botó per posar en pausa el processament.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Aquest programa continuarà executant-se a la safata del sistema. Per restaurar la finestra, feu clic a la icona.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Arrossegueu una carpeta a la capçalera per fer-la la carpeta de destinació</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Arrossegueu fitxers d&apos;imatge de mapa de bits a la llista de dalt per convertir-ne els colors a la carpeta de destinació.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Deixeu anar carpetes a la llista de dalt per convertir tots els fitxers que contenen, mantenint l&apos;estructura de l&apos;arbre.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Poseu el cursor sobre qualsevol element per obtenir-ne ajuda.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Feu clic amb el botó dret a qualsevol element per veure&apos;n més opcions.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>Podeu afegir CARPETES ACTIVES des del menú del botó dret.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Podeu redimensionar i plegar aquesta ajuda arrossegant el separador central.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Si poseu el procés en pausa, podreu deixar anar un munt de fitxers i després treure els que no vulgueu.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Feu clic a Opcions per definir les preferències.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>quant a TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>quant al format de fitxer TIFF</translation>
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
        <translation>TIFF es va crear a mitjan anys vuitanta com a format comú per a les imatges dels escàners d&apos;escriptori i dels programes d&apos;autoedició. La seva especificació actual, la revisió 6.0, és del 1992. Desa imatges de mapa de bits sense pèrdua, en moltes profunditats i espais de color, cosa que en fa el format preferit per a les imatges que s&apos;han d&apos;editar o imprimir.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>Davant d&apos;una variant TIFF no admesa</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressió</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>La compressió TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>és el còdec (algorisme) que fa servir el format de fitxer TIFF per reduir la mida dels fitxers. Aquest programa admet diverses compressions sense pèrdua en TIFF.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantén la compressió original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Es conserva la compressió original.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Força sense compressió</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Força a desar les imatges sense comprimir.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Força PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Força la compressió PackBits. PackBits comprimeix i descomprimeix ràpidament, però comprimeix poc. I, per desgràcia, poques aplicacions l&apos;admeten.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Força LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Força la compressió LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Força Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Força ZIP Deflate, que és menys estàndard però comprimeix més.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Força JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Força JPEG, que és una compressió amb pèrdua. Fa servir els paràmetres de la pestanya JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Força WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Força WebP, que és força rar però comprimeix molt.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>No s&apos;han pogut assignar els recursos necessaris</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>No s&apos;ha pogut desar el perfil integrat</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>No s&apos;ha pogut accedir al perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>No s&apos;ha pogut llegir el perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>No s&apos;ha pogut incrustar el perfil ICC</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Format de fitxer no reconegut</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Variant de format no admesa</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>El fitxer està malmès</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>No s&apos;ha pogut obrir el fitxer</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>No s&apos;ha pogut crear el fitxer</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>No s&apos;ha pogut llegir del fitxer</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>No s&apos;ha pogut escriure al fitxer</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>No s&apos;ha pogut desplaçar dins del fitxer</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>No s&apos;ha pogut crear la transformació de color</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>L&apos;origen i la destinació no poden ser el mateix</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>No s&apos;ha pogut copiar la imatge d&apos;origen a</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Cal una contrasenya</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>El format no admet l&apos;espai de color de sortida</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconegut</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Les variants de format</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>que aquest programa no admet són poques, però n&apos;hi pot haver. Què s&apos;ha de fer, doncs, quan es troba una variant desconeguda? Aquest paràmetre només afecta aquest format, però es pot substituir globalment per a les carpetes actives.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Marca com a error i continua.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>registra un error a la llista i continua amb les feines restants. El fitxer NO es processarà.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Atura i posa tots els fitxers en pausa.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Atura i avisa</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>ho posa tot en espera (en pausa) quan es troba una variant no admesa a la llista de conversió.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Copia l&apos;original.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Copia l&apos;original</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>copia el fitxer original, sense canvis, a la destinació.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>quant a WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>quant al format de fitxer WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP, format d&apos;imatge per al web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>El format</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>comprimeix imatges amb pèrdua o sense, i admet animació i transparència. Els seus fitxers són més petits que els JPEG, PNG i GIF de la mateixa imatge, i els navegadors web els mostren.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>Davant d&apos;una variant WebP no admesa</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Quant a Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Quant a Qt</translation>
    </message>
</context>
</TS>
