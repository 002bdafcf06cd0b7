<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>Über die Anpassung</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Optionale Kette abstrakter Profile</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Anpassungskette</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>aus abstrakten Profilen.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Mit abstrakten Profilen lassen sich eigene Bildeffekte erzielen, etwa um einer Bildserie einen bestimmten Look zu geben.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>Anpassungskette aus abstrakten Profilen.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Anpassung</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Sie können bis zu 4 verschiedene abstrakte Profile für besondere Anpassungen wie Betrachtungsbedingungen festlegen. Die Reihenfolge ist wichtig.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Kein eingebettetes Profil</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Unbekanntes Dateiformat.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Nicht unterstützte Variante</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Ziehen Sie Rastergrafikdateien in diese Liste, um sie farblich umgerechnet in den Zielordner zu bringen.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Bild(er) hinzufügen...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Hotfolder hinzufügen</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Auswahl entfernen</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Hotfolder</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>Datei an den Hotfolder übergeben und gelöscht</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Annahme für Bilder ohne eingebettetes Profil</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Standardprofile</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Dies sind die Standardprofile für RGB, Graustufen und CMYK, auch für Listen benannter Farben.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Standard-RGB-Farbraum</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Standard-Graustufen-Farbraum</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Zielordner ändern</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Zielordner durchsuchen</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Ziel sperren</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Zielordner: Legen Sie hier einen Ordner ab, um ihn als Ziel festzulegen. Klicken Sie, um ihn zu öffnen.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Legen Sie hier einen Ordner ab, um ihn als Ziel festzulegen.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Zielordner auswählen</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Ihre Auswahl</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Profilordner: Wählen Sie hier den Hauptablageort Ihrer ICC-Profile.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Nicht belegt</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Kein Profil ausgewählt</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Profilordner auswählen</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Neu komprimieren</translation>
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
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximal</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Kleine Datei</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Große Datei</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>Die Bildqualität wird geschätzt und entsprechend komprimiert.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Sie kodieren Bilder neu mit der Qualität</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>Über JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>Über das Dateiformat JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Der Standard</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>legt fest, wie Bilder komprimiert werden; die Dateien, die sie enthalten, folgen dem Dateiformat JFIF oder Exif. Die Komprimierung ist verlustbehaftet: Bei jeder erneuten Komprimierung eines Bildes geht etwas Qualität verloren.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>Bei nicht unterstützter JPEG-Variante</translation>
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
        <translation>Über OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>Über das Dateiformat OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR wurde für die visuellen Effekte von Kinofilmen entwickelt und im Jahr 2000 für alle freigegeben. Es speichert Bilder mit hohem Dynamikumfang als Gleitkommazahlen. Dieses Programm liest und schreibt Gleitkommazahlen mit 16 und 32 Bit, Kacheln, Mipmaps und Ripmaps, eingebettete ICC-Profile und einige Formate außer RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>Bei nicht unterstützter OpenEXR-Variante</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>OpenEXR-Komprimierung</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>ist der Codec (Algorithmus), mit dem das Dateiformat OpenEXR die Dateigröße verringert. Dieses Programm unterstützt bei OpenEXR mehrere Komprimierungen.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Ursprüngliche Komprimierung beibehalten</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Die ursprüngliche Komprimierung bleibt erhalten.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Unkomprimiert erzwingen</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Bilder unkomprimiert speichern.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>RLE erzwingen</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>RLE-Komprimierung erzwingen.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>ZIPS erzwingen</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>ZIPS-Komprimierung erzwingen.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>ZIP erzwingen</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>ZIP-Komprimierung erzwingen.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>PIZ erzwingen</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>PIZ-Komprimierung erzwingen.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>PIXR24 erzwingen</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>PIXR24-Komprimierung erzwingen (verlustbehaftet).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>B44 erzwingen</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>B44-Komprimierung erzwingen (verlustbehaftet).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>B44A erzwingen</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>B44A-Komprimierung erzwingen (verlustbehaftet).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>DWAA erzwingen</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>DWAA-Komprimierung erzwingen (verlustbehaftet).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>DWAB erzwingen</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>DWAB-Komprimierung erzwingen (verlustbehaftet).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>Automatische Renderpriorität</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>passt bei Bildern mit geeigneten eingebetteten Profilen den Farbumfang an (Gamut Mapping). Sind die Profile nicht geeignet, wird relativ farbmetrisch mit Tiefenkompensierung umgerechnet. Dies ist die empfohlene Einstellung für den allgemeinen Gebrauch.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perzeptiv</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>Perzeptive Renderpriorität</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>verwendet immer die perzeptive Renderpriorität, wie sie das ICC festlegt. Diese Einstellung nutzt den Farbumfang der Ausgabe voll aus, kann aber einige Farben verschieben.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Intelligent perzeptiv</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>Intelligente perzeptive Renderpriorität</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>passt bei Dateien mit geeigneten eingebetteten Profilen den Farbumfang an. Andernfalls wird die normale perzeptive Renderpriorität verwendet. Diese Einstellung nutzt den Farbumfang der Ausgabe voll aus, kann aber einige Farben verschieben.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Relativ farbmetrisch</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>Relativ farbmetrische Renderpriorität</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>gibt Farben farbmetrisch wieder. Diese Einstellung maximiert die Farbtreue und gibt jede einzelne Farbe exakt wieder. Dadurch werden aber weder der ganze verfügbare Farbumfang noch der ganze Dynamikumfang genutzt. Prüfen Sie, ob Sie das wirklich wollen; wahrscheinlich ist Ihnen relativ farbmetrisch mit Tiefenkompensierung lieber.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Relativ farbmetrisch mit Tiefenkompensierung</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>Relativ farbmetrische Renderpriorität mit Tiefenkompensierung (BPC)</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>verwendet in den eingebetteten und den Ausgabeprofilen immer die relativ farbmetrische Renderpriorität und wendet Adobes Algorithmus zur Tiefenkompensierung an. Diese Einstellung erhält weitgehend die Farbtreue und maximiert den Dynamikumfang, nutzt aber möglicherweise nicht den ganzen verfügbaren Farbumfang.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>ICC absolut farbmetrisch</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>verwendet die neue absolut farbmetrische Renderpriorität von V4, die annimmt, dass der Betrachter vollständig an die Betrachtungsbedingungen des Ziels angepasst ist. Gelbes Papier unter blauem Licht erscheint zum Beispiel gelb, da angenommen wird, dass der Betrachter an das blaue Licht angepasst ist.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Absolut farbmetrisch ohne Adaption (alt)</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>verwendet die alte absolut farbmetrische Renderpriorität von V2, die annimmt, dass der Betrachter nicht an die Betrachtungsbedingungen des Ziels angepasst ist. Gelbes Papier unter blauem Licht erscheint zum Beispiel grün, da angenommen wird, dass der Betrachter nicht angepasst ist.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>Renderpriorität Sättigung</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>– die genaue Bedeutung legt der Hersteller des Profils fest.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Renderpriorität</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>Die Renderpriorität</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>ist die Strategie für den Umgang mit Farben, die nicht direkt umgerechnet werden können, weil sie außerhalb des Farbumfangs des Zielfarbraums liegen.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Zielfarbraum</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Zielprofil</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>der Farbraum, in den Sie Ihre Bilder umrechnen. Solange Sie ein ICC-Profil dafür haben, können Sie Bilder in jeden beliebigen Farbraum umrechnen, im Rahmen der Grenzen des jeweiligen Formats. Beachten Sie zum Beispiel, dass PNG weder Lab noch CMYK speichern kann.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Zielfarbraum</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>Das gewählte Profil kann für dieses Programm eine besondere Bedeutung haben!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Einbettung</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Nur das Ausgabeprofil einbetten. Nicht umrechnen.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Aktivieren Sie dies, um das Ausgabeprofil ungeprüft ohne Umrechnung einzubetten; nur der Farbraum wird geprüft.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>Ausgabebilder überhaupt nicht mit diesem Profil kennzeichnen (VORSICHT!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Aktivieren Sie dies, um das Einbetten des Profils zu vermeiden, aber überlegen Sie es sich zweimal!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Das eingebettete Profil auf die Eingabeklasse kürzen und die Ausgabetabellen verwerfen</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Aktivieren Sie dies, um das eingebettete Profil zu verkleinern.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Anpassung</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>Dies ist ein Device-Link-Profil</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>Device-Link-Profile lassen sich nicht einbetten</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Sieht aus wie das Standard-sRGB</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Sieht aus wie das Standard-AdobeRGB1998</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>Kein ICC-Profil nötig</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>Größe des ICC-Profils:</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Sie müssen zuerst das Ausgabeprofil festlegen.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>Das gewählte Ausgabeprofil kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>Das gewählte Profil ist ein Device-Link-Profil.</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>Standardfarbraum.</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>CMYK-Farbraum.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>Graustufen-Farbraum.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>WARNUNG: Alle Farbinformationen gehen verloren.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>CIE-L*a*b-Farbraum. Wenn Sie dieses Format wirklich brauchen, verwenden Sie besser 16 Bit pro Pixel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>RGB-Farbraum.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>unbekannten (und wahrscheinlich falschen) Farbraum.</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>Das für die Ausgabe gewählte Profil arbeitet im</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Sie</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>vermeiden die Einbettung</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>nutzen die Einbettung</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>dieses Profils</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, das übrigens ziemlich groß ist</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>Über PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>Über das Dateiformat PDF</translation>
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
        <translation>Eine PDF-Datei enthält ein Dokument mit festem Layout: Text, Schriften, Vektorgrafiken und Bilder werden gleich dargestellt, unabhängig von Anwendung, Hardware und Betriebssystem, mit denen sie geöffnet wird.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>Bei nicht unterstützter PDF-Variante</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>PDF-Komprimierung</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>ist der Codec (Algorithmus), mit dem das Dateiformat PDF die Dateigröße verringert. Dieses Programm unterstützt bei PDF mehrere Komprimierungen.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>Passwort für verschlüsselte PDF-Dateien.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linearisieren.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>PDF für das Web vereinfachen.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Bereinigen.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Nicht verwendete Ressourcen entfernen.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Original beibehalten</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>Komprimierung beibehalten</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Verlustfrei neu komprimieren</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode, ASCII85Decode, ASCIIHexDecode und FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Verlustbehaftet neu komprimieren</translation>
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
        <translation>Über PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>Über das Dateiformat PNG</translation>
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
        <translation>PNG wurde als freies, verlustfreies Format geschaffen, um GIF abzulösen. Es speichert Paletten-, Graustufen- und RGB-Bilder, mit oder ohne Transparenz, aber weder CMYK noch L*a*b. Seit 2004 ist es eine ISO/IEC-Norm.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>Bei nicht unterstützter PNG-Variante</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Zeilensprung</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>PNG mit Zeilensprung</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>ist nützlich, wenn PNG-Bilder online angezeigt werden sollen. Es werden 7 Kopien des Bildes in verschiedenen Auflösungen gespeichert.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Ursprünglichen Zeilensprung beibehalten</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>Der ursprüngliche Zeilensprung bleibt erhalten.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Ohne Zeilensprung erzwingen</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Bilder ohne Zeilensprung speichern.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>Läuft im Hintergrund</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>Neustart erforderlich.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Um die Einstellungen zu ändern, muss die Anwendung neu gestartet werden.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>Die Liste der umzurechnenden Dateien wird geleert.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Möchten Sie das wirklich?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Wenn Sie abbrechen, wird die Änderung beim nächsten Start dieses Programms wirksam.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Alle Einstellungen werden auf die Werkseinstellungen zurückgesetzt, auch Ordner und ICC-Profile.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>Die Liste der umzurechnenden Dateien wird ebenfalls geleert.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Hinweisbereich</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>hier finden Sie einige Hinweise. Wenn Sie das Programm beherrschen, können Sie diese Hilfe durch Verschieben des mittleren Teilers verkleinern oder ausblenden.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Hinweise</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Farbtiefe</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>ist die Anzahl der Bits pro Kanal. Mehr Bits bringen mehr Genauigkeit, aber auch größere Dateien.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Ursprüngliche Farbtiefe beibehalten</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>Die Bits pro Pixel nicht ändern.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Auf 8 Bit reduzieren</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Ausgabe mit 8 Bit pro Pixel erzwingen</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, was kompatibler, aber weniger genau ist.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Auf 16 Bit erweitern</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Ausgabe mit 16 Bit pro Pixel erzwingen</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, was genauer, aber weniger kompatibel ist.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Als 16-Bit-Gleitkomma (Half) speichern</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>16-Bit-Gleitkomma verwenden.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Auf 32-Bit-Gleitkomma erweitern</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Auf Gleitkomma erweitern</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>– WARNUNG: Das wird von den meisten Programmen nicht unterstützt. Nicht verwenden, außer Sie wissen genau, was Sie tun.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Extra schnell.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Aggressiv optimierte</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>Farbumrechnungen, auf höchsten Durchsatz eingestellt.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Schnelle Verarbeitung bevorzugen.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Optimierte</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>Farbumrechnungen, auf höheren Durchsatz eingestellt.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Genauigkeit bevorzugen.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Genaue</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>Farbumrechnungen, auf höhere Genauigkeit eingestellt.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>Datenschutzoption</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>ermöglicht es, Metadaten aus Ihren Bildern zu entfernen. Mit Vorsicht verwenden und die Originale aufbewahren!</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Metadaten kopieren.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Die Metadaten in das Ziel kopieren.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Metadaten entfernen.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Sämtliche Metadaten aus den Dateien entfernen.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Verarbeitungsgeschwindigkeit</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>gegenüber Genauigkeit bevorzugen. Verwenden Sie die schnelle Verarbeitung, solange keine Qualitätsprobleme auftreten.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Negative Zahlen bei Gleitkomma-Umrechnungen auf null setzen.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Negative Zahlen verhindern.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Übersetzung</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Nicht unterstützte Dateien immer kopieren</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Mit dieser Einstellung werden alle unbekannten Dateitypen in den Zielordner kopiert. Aktivieren Sie dies, wenn Sie dieses Programm zusammen mit Hotfoldern verwenden.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Immer das dunkle Design verwenden.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Dunkles Design unabhängig von der Systemeinstellung verwenden.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Verarbeitungsfenster immer im Vordergrund halten.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>– stets sichtbar.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Im Hintergrund im Infobereich starten.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Im Infobereich starten</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>– arbeitet für Hotfolder im Hintergrund.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Auf Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Über ...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Zum Einstellungsdialog wechseln.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Fenster minimieren und wiederherstellen, sobald alle Arbeit erledigt ist.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>Nicht umgerechnet: %1 wird bereits aus %2 geschrieben</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Legen Sie zuerst einen Zielordner fest: Eingefügte Dateien werden dorthin umgerechnet.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Umzurechnendes Bild auswählen</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Bilddateien</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Hotfolder auswählen</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Anhalten/Fortsetzen</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Mit dieser Schaltfläche setzen Sie die Verarbeitung fort.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Mit dieser Schaltfläche halten Sie die Verarbeitung an.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Dieses Programm läuft im Infobereich der Kontrollleiste weiter. Klicken Sie auf das Symbol, um das Fenster wiederherzustellen.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Ziehen Sie einen Ordner in die Kopfzeile, um ihn als Zielordner festzulegen</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Ziehen Sie Rastergrafikdateien in die Liste oben, um sie farblich umgerechnet in den Zielordner zu bringen.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Legen Sie Ordner in der Liste oben ab, um alle enthaltenen Dateien umzurechnen; die Ordnerstruktur bleibt erhalten.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Halten Sie den Mauszeiger über ein Element, um Hilfe dazu zu erhalten.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Ein Rechtsklick auf ein Element zeigt weitere Optionen.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>HOTFOLDER können Sie über das Kontextmenü (Rechtsklick) hinzufügen.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Durch Ziehen des mittleren Teilers können Sie diese Hilfe vergrößern, verkleinern und ausblenden.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Wenn Sie die Verarbeitung anhalten, können Sie viele Dateien ablegen und dann die unerwünschten entfernen.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Klicken Sie auf Optionen, um Ihre Einstellungen festzulegen.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>Über TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>Über das Dateiformat TIFF</translation>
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
        <translation>TIFF entstand Mitte der 1980er Jahre als gemeinsames Format für die Bilder von Desktop-Scannern und Satzprogrammen. Die aktuelle Spezifikation, Revision 6.0, stammt von 1992. TIFF speichert Rasterbilder verlustfrei, in vielen Farbtiefen und Farbräumen, und ist deshalb das Format der Wahl für Bilder, die bearbeitet oder gedruckt werden.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>Bei nicht unterstützter TIFF-Variante</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>TIFF-Komprimierung</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>ist der Codec (Algorithmus), mit dem das Dateiformat TIFF die Dateigröße verringert. Dieses Programm unterstützt bei TIFF mehrere verlustfreie Komprimierungen.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Ursprüngliche Komprimierung beibehalten</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>Die ursprüngliche Komprimierung bleibt erhalten.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Unkomprimiert erzwingen</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Bilder unkomprimiert speichern.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>PackBits erzwingen</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>PackBits-Komprimierung erzwingen. PackBits komprimiert und dekomprimiert schnell, verkleinert aber nur wenig. Leider unterstützen es nur wenige Programme.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>LZW erzwingen</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>LZW-Komprimierung erzwingen.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Deflate erzwingen</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>ZIP-Deflate erzwingen; weniger verbreitet, komprimiert aber stärker.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>JPEG erzwingen</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>JPEG erzwingen, eine verlustbehaftete Komprimierung. Verwendet die Einstellungen der Registerkarte JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>WebP erzwingen</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>WebP erzwingen; recht selten, komprimiert aber sehr stark.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>Benötigte Ressourcen konnten nicht belegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>Integriertes Profil konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>Auf das ICC-Profil konnte nicht zugegriffen werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>ICC-Profil konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>ICC-Profil konnte nicht eingebettet werden</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Unbekanntes Dateiformat</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Nicht unterstützte Formatvariante</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>Datei ist beschädigt</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>Datei konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>Aus der Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>In die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>In der Datei konnte nicht positioniert werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>Farbumrechnung konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>Quelle und Ziel dürfen nicht identisch sein</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>Quellbild konnte nicht kopiert werden nach</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>Das Format unterstützt den Ausgabefarbraum nicht</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Formatvarianten</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>ohne Unterstützung durch dieses Programm sind selten, aber möglich. Was soll also geschehen, wenn eine unbekannte Variante gefunden wird? Diese Einstellung gilt nur für dieses Format, kann aber für den Betrieb mit Hotfoldern global übersteuert werden.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Als Fehler markieren und fortfahren.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>vermerkt einen Fehler in der Liste und fährt mit den übrigen Aufträgen fort. Die Datei wird NICHT verarbeitet.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Anhalten, alle Dateien pausieren.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Anhalten und melden</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>hält alles an (Pause), wenn in der Umrechnungsliste eine nicht unterstützte Variante gefunden wird.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Original kopieren.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Original kopieren</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>kopiert die unveränderte Originaldatei in das Ziel.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>Über WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>Über das Dateiformat WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>Bildformat WebP für das Web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Das Format</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>komprimiert Bilder verlustfrei oder verlustbehaftet und unterstützt Animation und Transparenz. Seine Dateien sind kleiner als JPEG-, PNG- und GIF-Dateien desselben Bildes, und Webbrowser zeigen sie an.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>Bei nicht unterstützter WebP-Variante</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Über Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
</context>
</TS>
