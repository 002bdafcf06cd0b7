<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>Informazioni sulla regolazione</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Catena opzionale di profili astratti</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Catena di regolazione</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>di profili astratti.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>I profili astratti permettono di applicare effetti personalizzati, ad esempio dare un aspetto particolare a una serie di immagini.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>catena di regolazione di profili astratti.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Regolazione</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Puoi impostare fino a 4 profili astratti diversi per regolazioni particolari, come le condizioni di visualizzazione. L&apos;ordine conta.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Nessun profilo incorporato</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Formato di file sconosciuto.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Variante non supportata</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Elenco file</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Trascina in questo elenco file di immagini raster per convertirne i colori nella cartella di destinazione.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Aggiungi immagini...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Aggiungi cartella attiva</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Rimuovi selezionati</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Apri cartella superiore</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Cartella attiva</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>file inviato alla cartella attiva e cancellato</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Cosa presumere per le immagini senza profilo</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Profili predefiniti</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Questi sono i profili predefiniti per RGB, scala di grigi e CMYK, e anche per i colori con nome degli elenchi.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Spazio RGB predefinito</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Spazio grigio predefinito</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Cambia cartella di destinazione</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Sfoglia cartella di destinazione</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Blocca destinazione</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Cartella di destinazione: trascina qui una cartella per impostarla come destinazione. Fai clic per aprirla.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Trascina qui una cartella per impostarla come destinazione.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Seleziona la cartella di destinazione</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Le tue scelte</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Cartella dei profili: seleziona qui l&apos;archivio principale dei tuoi profili ICC.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Posizione libera</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Nessun profilo selezionato</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Seleziona la cartella dei profili</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Ricomprimi</translation>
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
        <translation>Compressione</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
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
        <translation>Massima</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Senza perdita</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>File piccolo</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>File grande</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>La qualità dell&apos;immagine viene stimata e la compressione si adegua.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Stai ricodificando le immagini con qualità</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>Informazioni su JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>Informazioni sul formato di file JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Lo standard</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>definisce come si comprimono le immagini; i file che le contengono seguono il formato JFIF o Exif. La compressione è con perdita: ogni volta che un&apos;immagine viene ricompressa, si perde un po&apos; di qualità.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>In caso di variante JPEG non supportata</translation>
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
        <translation>Informazioni su OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>Informazioni sul formato di file OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR è nato per gli effetti visivi cinematografici ed è stato aperto a tutti nel 2000. Conserva immagini ad alta gamma dinamica come numeri in virgola mobile. Questo programma legge e scrive valori in virgola mobile a 16 e 32 bit, tile, mipmap e ripmap, profili ICC incorporati e alcuni formati diversi da RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>In caso di variante OpenEXR non supportata</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>Compressione OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>è il codec (algoritmo) usato dal formato OpenEXR per ridurre la dimensione dei file. Questo programma supporta diverse compressioni OpenEXR.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantieni compressione originale</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>La compressione originale viene mantenuta.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forza senza compressione</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forza il salvataggio di immagini non compresse.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Forza RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Forza la compressione RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Forza ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Forza la compressione ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Forza ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Forza la compressione ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Forza PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Forza la compressione PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Forza PIXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Forza la compressione PIXR24 (con perdita).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Forza B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Forza la compressione B44 (con perdita).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Forza B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Forza la compressione B44A (con perdita).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Forza DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Forza la compressione DWAA (con perdita).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Forza DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Forza la compressione DWAB (con perdita).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automatico</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>Intento automatico</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>esegue la mappatura del gamut sulle immagini con profili incorporati adatti. Se i profili non sono adatti, usa l&apos;intento colorimetrico relativo con compensazione del punto nero. È l&apos;impostazione consigliata per l&apos;uso generale.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Percettivo</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>Intento percettivo</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>usa sempre l&apos;intento percettivo definito dall&apos;ICC. Questa impostazione sfrutta al massimo il gamut di output, ma può spostare alcuni colori.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Percettivo intelligente</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>Intento percettivo intelligente</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>esegue la mappatura del gamut sui file con profili incorporati adatti. Altrimenti usa il normale intento percettivo. Questa impostazione sfrutta al massimo il gamut di output, ma può spostare alcuni colori.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Colorimetrico relativo</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>Intento colorimetrico relativo</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>riproduce i colori in modo colorimetrico. Questa impostazione massimizza la coerenza cromatica, riproducendo esattamente ogni singolo colore, ma così non sfrutta tutto il gamut né tutta la gamma dinamica disponibili. Verifica che sia davvero ciò che vuoi: probabilmente preferisci colorimetrico relativo + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Colorimetrico relativo con compensazione del punto nero</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>Intento colorimetrico relativo con BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>usa sempre l&apos;intento colorimetrico relativo nei profili incorporato e di output, applicando l&apos;algoritmo di compensazione del punto nero di Adobe. Questa impostazione mantiene una certa coerenza cromatica e massimizza la gamma dinamica, ma può non sfruttare tutto il gamut disponibile.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Colorimetrico assoluto ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>usa il nuovo intento colorimetrico assoluto V4, che presume l&apos;osservatore completamente adattato alle condizioni di visualizzazione di destinazione. Ad esempio, un supporto di carta gialla visto sotto una luce blu apparirebbe giallo, perché si presume che l&apos;osservatore sia adattato alla luce blu.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Colorimetrico assoluto non adattato (legacy)</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>usa il vecchio intento colorimetrico assoluto V2, che presume l&apos;osservatore non adattato alle condizioni di visualizzazione di destinazione. Ad esempio, un supporto di carta gialla visto sotto una luce blu apparirebbe verde, perché si presume che l&apos;osservatore non sia adattato.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>Intento saturazione</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>il cui significato esatto dipende dal produttore del profilo.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Intento di rendering</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>L&apos;intento di rendering</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>è la strategia per gestire i colori che non si possono convertire direttamente perché non rientrano nel gamut dello spazio colore di destinazione.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Spazio colore di destinazione</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Profilo di destinazione</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>è lo spazio colore in cui converti le immagini. Se hai un profilo ICC per esso, puoi convertire le immagini in qualsiasi spazio colore, nei limiti del formato. Nota ad esempio che PNG non gestisce Lab né CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Spazio di destinazione</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>Il profilo selezionato potrebbe avere un significato speciale per questo programma!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Incorporamento</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Incorpora solo il profilo di output. Non convertire.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Seleziona per incorporare il profilo di output senza alcuna conversione; viene controllato solo lo spazio colore.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>Non associare questo profilo alle immagini di output (ATTENZIONE!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Seleziona per non incorporare il profilo, ma pensaci bene prima di farlo!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Riduci il profilo incorporato alla classe di input, scartando le tabelle di output</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Seleziona per ridurre la dimensione del profilo incorporato.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Input predefinito</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Regolazione</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>Questo è un profilo device link</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>Impossibile incorporare un device link</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Sembra lo sRGB standard</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Sembra l&apos;AdobeRGB1998 standard</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>Nessun profilo ICC necessario</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>Dimensione del profilo ICC:</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Imposta prima il profilo di output.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>Impossibile leggere il profilo di output selezionato.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>Il profilo selezionato è un device link.</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>(spazio standard).</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>spazio colore CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>scala di grigi.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>ATTENZIONE: tutte le informazioni sul colore andranno perse.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>spazio colore CIE L*a*b. Se ti serve davvero questo formato, valuta di usare 16 bit per pixel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>spazio colore RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>spazio colore sconosciuto (e probabilmente errato).</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>Il profilo scelto per l&apos;output opera in</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Stai</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>evitando di incorporare</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>incorporando</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>questo profilo</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, che tra l&apos;altro è piuttosto grande</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>Informazioni su PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>Informazioni sul formato di file PDF</translation>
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
        <translation>Un file PDF contiene un documento a impaginazione fissa: testo, font, grafica vettoriale e immagini appaiono allo stesso modo qualunque siano l&apos;applicazione, l&apos;hardware e il sistema operativo che lo aprono.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>In caso di variante PDF non supportata</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>Compressione PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>è il codec (algoritmo) usato dal formato PDF per ridurre la dimensione dei file. Questo programma supporta diverse compressioni PDF.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>password per i PDF cifrati.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linearizza.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Ottimizza il PDF per il web.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Pulisci.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Elimina le risorse inutilizzate.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Mantieni originale</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>mantieni la compressione</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Ricomprimi senza perdita</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode, ASCII85Decode, ASCIIHexDecode e FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Ricomprimi con perdita</translation>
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
        <translation>Informazioni su PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>Informazioni sul formato di file PNG</translation>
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
        <translation>PNG è nato per sostituire GIF con un formato libero e senza perdita. Contiene immagini a palette, in scala di grigi e RGB, con o senza trasparenza, ma né CMYK né L*a*b. È uno standard ISO/IEC dal 2004.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>In caso di variante PNG non supportata</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Interlacciamento</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>Il PNG interlacciato</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>è utile quando le immagini PNG devono essere visualizzate online. Vengono salvate 7 copie dell&apos;immagine a risoluzioni diverse.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Mantieni interlacciamento originale</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>L&apos;interlacciamento originale viene mantenuto.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Forza senza interlacciamento</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Forza il salvataggio di immagini non interlacciate.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>In esecuzione in background</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>riavvio necessario.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Per modificare le impostazioni, l&apos;applicazione deve essere riavviata.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>L&apos;elenco dei file da convertire verrà svuotato.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Vuoi davvero procedere?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Se annulli, la modifica avrà effetto al prossimo avvio del programma.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Tutte le impostazioni torneranno ai valori di fabbrica, comprese cartelle e profili ICC.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>Anche l&apos;elenco dei file da convertire verrà svuotato.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Area suggerimenti</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>qui trovi alcuni consigli. Quando conoscerai bene il programma, potrai ridimensionare o nascondere questa guida spostando il divisore centrale.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Suggerimenti</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Profondità di bit</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>è il numero di bit per componente. Più bit danno più precisione, ma anche file più grandi.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Mantieni profondità originale</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>Non modificare i bit per pixel.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Riduci a 8 bit</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Forza l&apos;output a 8 bit per pixel</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, più compatibile e meno preciso.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Porta a 16 bit</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Forza l&apos;output a 16 bit per pixel</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, più preciso e meno compatibile.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Salva in virgola mobile a 16 bit (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>Usa la virgola mobile a 16 bit.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Porta a virgola mobile a 32 bit</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Porta a virgola mobile</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>ATTENZIONE: è scarsamente supportato dalle applicazioni. Da evitare, a meno che tu non sappia cosa stai facendo.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Extra veloce.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Ottimizzazione aggressiva</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>delle trasformazioni di colore, per il massimo rendimento.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Privilegia la velocità.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Ottimizzazione</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>delle trasformazioni di colore, per un rendimento migliore.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Privilegia la precisione.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Precisione</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>delle trasformazioni di colore, per una precisione migliore.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>L&apos;opzione privacy</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>permette di rimuovere i metadati dalle immagini. Usala con cautela e conserva gli originali!</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Copia i metadati.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Copia i metadati nella destinazione.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Rimuovi i metadati.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Rimuovi tutti i metadati dai file.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisione</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Privilegia la velocità di elaborazione</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>rispetto alla precisione. Usa l&apos;elaborazione veloce salvo problemi di qualità.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Azzera i numeri negativi nelle trasformazioni in virgola mobile.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Evita i numeri negativi.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Traduzione</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Copia sempre i file non gestiti</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Con questa impostazione tutti i tipi di file sconosciuti vengono copiati nella cartella di destinazione. Selezionala per usare color palavex insieme alle cartelle attive.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Usa sempre il tema scuro.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Usa il tema scuro indipendentemente dall&apos;impostazione del sistema.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Mantieni la finestra di elaborazione sempre in primo piano.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Sempre in primo piano</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>sempre visibile.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Avvia in background nell&apos;area di notifica.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Avvia nell&apos;area di notifica</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>lavora in background per le cartelle attive.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Controlla aggiornamenti</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Informazioni...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Apri la finestra di configurazione.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>Non disturbare</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Riduci a icona la finestra e ripristinala al termine di tutto il lavoro.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>Non convertito: %1 è in fase di scrittura da %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Imposta prima una cartella di destinazione: i file incollati vengono convertiti lì.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Seleziona le immagini da convertire</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>File immagine</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tutti i file</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Seleziona la cartella attiva</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Pausa/riprendi</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Usa questo pulsante per riprendere l&apos;elaborazione.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Usa questo pulsante per mettere in pausa l&apos;elaborazione.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Il programma resterà in esecuzione nell&apos;area di notifica. Per ripristinare la finestra, fai clic sull&apos;icona.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Trascina una cartella nell&apos;intestazione per impostarla come cartella di destinazione</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Trascina file di immagini raster nell&apos;elenco qui sopra per convertirne i colori nella cartella di destinazione.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Trascina cartelle nell&apos;elenco qui sopra per convertire tutti i file contenuti, mantenendo la struttura delle cartelle.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Posiziona il cursore su un elemento per ottenere aiuto.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Fai clic destro su un elemento per altre opzioni.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>Puoi aggiungere CARTELLE ATTIVE dal menu del clic destro.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Puoi ridimensionare e comprimere questa guida trascinando il divisore centrale.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Mettendo in pausa l&apos;elaborazione puoi trascinare un gruppo di file e poi rimuovere quelli indesiderati.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Fai clic su Opzioni per impostare le preferenze.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>Informazioni su TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>Informazioni sul formato di file TIFF</translation>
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
        <translation>TIFF è nato a metà degli anni &apos;80 come formato comune per le immagini degli scanner da scrivania e dei programmi di impaginazione. La specifica attuale, revisione 6.0, risale al 1992. Conserva immagini raster senza perdita, in molte profondità e spazi colore, ed è quindi il formato preferito per le immagini da modificare o stampare.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>In caso di variante TIFF non supportata</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>Compressione TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>è il codec (algoritmo) usato dal formato TIFF per ridurre la dimensione dei file. Questo programma supporta diverse compressioni TIFF senza perdita.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Mantieni compressione originale</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>La compressione originale viene mantenuta.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forza senza compressione</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forza il salvataggio di immagini non compresse.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Forza PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Forza la compressione PackBits. PackBits comprime e decomprime velocemente, ma comprime poco. Purtroppo, poche applicazioni la supportano.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Forza LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Forza la compressione LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Forza Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Forza la compressione ZIP Deflate, meno standard ma più efficace.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Forza JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Forza JPEG, una compressione con perdita. Usa le impostazioni della scheda JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Forza WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Forza WebP, piuttosto raro ma molto efficace.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>Impossibile allocare le risorse necessarie</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>Impossibile salvare il profilo predefinito</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>Impossibile accedere al profilo ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>Impossibile leggere il profilo ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>Impossibile incorporare il profilo ICC</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Formato di file non riconosciuto</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Variante di formato non supportata</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>Il file è danneggiato</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>Impossibile creare il file</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>Impossibile leggere dal file</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>Impossibile scrivere nel file</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>Impossibile posizionarsi nel file</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>Impossibile creare la trasformazione del colore</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>Origine e destinazione non possono coincidere</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>Impossibile copiare l&apos;immagine di origine in</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Password richiesta</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>Il formato non supporta lo spazio colore di output</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Errore sconosciuto</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Le varianti di formato</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>non supportate da questo programma sono rare, ma possibili. Cosa fare quando si incontra una variante sconosciuta? Questa impostazione riguarda solo questo formato, ma può essere sostituita globalmente per le cartelle attive.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Segnala errore e continua.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>registra un errore nell&apos;elenco e prosegue con le operazioni restanti. Il file NON verrà elaborato.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Interrompi, metti in pausa tutti i file.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Interrompi e avvisa</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>mette tutto in attesa (in pausa) quando nell&apos;elenco di conversione si trova una variante non supportata.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Copia l&apos;originale.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Copia l&apos;originale</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>copia il file originale, invariato, nella destinazione.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>Informazioni su WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>Informazioni sul formato di file WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP, il formato di immagini per il web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Il formato</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>comprime le immagini con o senza perdita e supporta animazione e trasparenza. I suoi file sono più piccoli dei file JPEG, PNG e GIF della stessa immagine, e i browser web li visualizzano.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>In caso di variante WebP non supportata</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Informazioni su Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Informazioni su Qt</translation>
    </message>
</context>
</TS>
