<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>À propos de l&apos;ajustement</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Chaîne facultative de profils abstraits</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Chaîne d&apos;ajustement</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>de profils abstraits.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Les profils abstraits permettent d&apos;appliquer des effets personnalisés, par exemple donner un style particulier à une série d&apos;images.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>chaîne d&apos;ajustement de profils abstraits.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajustement</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Vous pouvez définir jusqu&apos;à 4 profils abstraits pour des ajustements particuliers, comme les conditions d&apos;observation. L&apos;ordre compte.</translation>
    </message>
</context>
<context>
    <name>CancelButton</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ContextedListView</name>
    <message>
        <source>No embedded profile</source>
        <translation>Aucun profil incorporé</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Format de fichier inconnu.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Variante non prise en charge</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Liste des fichiers</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Glissez-déposez des fichiers d&apos;images matricielles dans cette liste pour convertir leurs couleurs dans le dossier de destination.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Ajouter des images...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Ajouter un dossier actif</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Retirer la sélection</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Dossier actif</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>fichier soumis au dossier actif puis effacé</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>Hypothèse pour les images sans profil</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Profils par défaut</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Ce sont les profils par défaut pour RGB, niveaux de gris et CMYK, ainsi que pour les couleurs nommées des listes.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Espace RGB par défaut</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Espace gris par défaut</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Changer le dossier de destination</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Parcourir le dossier de destination</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Verrouiller la destination</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Dossier de destination : déposez ici un dossier pour en faire la destination. Cliquez pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Déposez ici un dossier pour en faire la destination.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Sélectionner le dossier de destination</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Vos choix</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Dossier des profils : sélectionnez ici le dossier principal de vos profils ICC.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Emplacement libre</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Aucun profil sélectionné</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Sélectionner le dossier des profils</translation>
    </message>
</context>
<context>
    <name>JPEGCompressionBox</name>
    <message>
        <source>Recompress</source>
        <translation>Recompresser</translation>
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
        <translation>Compression</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximale</translation>
    </message>
    <message>
        <source>Loseless</source>
        <translation>Sans perte</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Petit fichier</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Gros fichier</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>La qualité de l&apos;image est estimée et la compression s&apos;y adapte.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>Vous réencodez les images en qualité</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>À propos de JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>À propos du format de fichier JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>La norme</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>définit la compression des images ; les fichiers qui les contiennent suivent le format JFIF ou Exif. La compression est avec perte : chaque nouvelle compression d&apos;une image lui fait perdre un peu de qualité.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>En cas de variante JPEG non prise en charge</translation>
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
        <translation>À propos d&apos;OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>À propos du format de fichier OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>OpenEXR a été créé pour les effets visuels du cinéma et ouvert à tous en 2000. Il stocke des images à grande plage dynamique sous forme de nombres à virgule flottante. Ce programme lit et écrit les flottants 16 et 32 bits, les tuiles, les mipmaps et ripmaps, les profils ICC incorporés et certains formats autres que RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>En cas de variante OpenEXR non prise en charge</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>Compression OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>est le codec (algorithme) utilisé par le format OpenEXR pour réduire la taille des fichiers. Ce programme prend en charge plusieurs compressions OpenEXR.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Conserver la compression d&apos;origine</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>La compression d&apos;origine est conservée.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forcer sans compression</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Force l&apos;enregistrement d&apos;images non compressées.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Forcer RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Force la compression RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Forcer ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Force la compression ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Forcer ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Force la compression ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Forcer PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Force la compression PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Forcer PIXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Force la compression PIXR24 (avec perte).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Forcer B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Force la compression B44 (avec perte).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Forcer B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Force la compression B44A (avec perte).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Forcer DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Force la compression DWAA (avec perte).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Forcer DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Force la compression DWAB (avec perte).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>Mode automatique</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>effectue un mappage de gamut sur les images dont les profils incorporés s&apos;y prêtent. Sinon, il utilise la colorimétrie relative avec compensation du point noir. C&apos;est le réglage recommandé pour un usage général.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perceptif</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>Mode perceptif</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>utilise toujours le mode de rendu perceptif défini par l&apos;ICC. Ce réglage exploite au maximum le gamut de sortie, mais peut déplacer certaines couleurs.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Perceptif intelligent</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>Mode perceptif intelligent</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>effectue un mappage de gamut sur les fichiers dont les profils incorporés s&apos;y prêtent. Sinon, il utilise le mode perceptif normal. Ce réglage exploite au maximum le gamut de sortie, mais peut déplacer certaines couleurs.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Colorimétrie relative</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>Mode colorimétrie relative</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>reproduit les couleurs de façon colorimétrique. Ce réglage maximise la fidélité des couleurs en reproduisant exactement chacune d&apos;elles, mais n&apos;exploite donc ni tout le gamut ni toute la plage dynamique disponibles. Vérifiez que c&apos;est bien ce que vous voulez : vous préférerez sans doute la colorimétrie relative + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Colorimétrie relative avec compensation du point noir</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>Mode colorimétrie relative avec BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>utilise toujours la colorimétrie relative dans les profils incorporé et de sortie, avec l&apos;algorithme de compensation du point noir d&apos;Adobe. Ce réglage préserve une certaine fidélité des couleurs et maximise la plage dynamique, mais peut ne pas exploiter tout le gamut disponible.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Colorimétrie absolue ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>utilise le nouveau mode colorimétrie absolue V4, qui suppose l&apos;observateur entièrement adapté aux conditions d&apos;observation de destination. Par exemple, un support en papier jaune vu sous une lumière bleue paraîtra jaune, car l&apos;observateur est supposé adapté à la lumière bleue.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Colorimétrie absolue non adaptée (ancienne)</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>utilise l&apos;ancien mode colorimétrie absolue V2, qui suppose l&apos;observateur non adapté aux conditions d&apos;observation de destination. Par exemple, un support en papier jaune vu sous une lumière bleue paraîtra vert, car l&apos;observateur est supposé non adapté.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>Mode saturation</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>dont l&apos;effet exact dépend du fabricant du profil.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Mode de rendu</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>Le mode de rendu</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>est la stratégie appliquée aux couleurs qui ne peuvent pas être converties directement parce qu&apos;elles sont hors du gamut de l&apos;espace colorimétrique de destination.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Espace colorimétrique de destination</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Profil de destination</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>c&apos;est l&apos;espace colorimétrique vers lequel vous convertissez vos images. Si vous disposez de son profil ICC, vous pouvez convertir les images vers n&apos;importe quel espace colorimétrique, dans les limites du format. Notez par exemple que PNG ne gère ni Lab ni CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Espace de destination</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>Le profil sélectionné peut avoir une signification particulière pour ce programme !</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Incorporation</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Incorporer seulement le profil de sortie, sans convertir.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Cochez pour incorporer le profil de sortie tel quel, sans conversion ; seul l&apos;espace colorimétrique est vérifié.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>Ne pas associer ce profil aux images de sortie (ATTENTION !)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Cochez pour ne pas incorporer le profil, mais réfléchissez-y à deux fois !</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Réduire le profil incorporé à la classe d&apos;entrée, sans les tables de sortie</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Cochez pour réduire la taille du profil incorporé.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Entrée par défaut</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajustement</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>C&apos;est un profil de liaison de périphériques (device link)</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>Impossible d&apos;incorporer un profil de liaison</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Semble être le sRGB standard</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Semble être l&apos;AdobeRGB1998 standard</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>Aucun profil ICC nécessaire</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>Taille du profil ICC :</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Définissez d&apos;abord le profil de sortie.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>Le profil de sortie sélectionné est illisible.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>Le profil sélectionné est un profil de liaison de périphériques.</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>(espace standard).</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>espace colorimétrique CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>niveaux de gris.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>ATTENTION : toutes les informations de couleur seront perdues.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>espace colorimétrique CIE L*a*b. Si vous avez vraiment besoin de ce format, envisagez d&apos;utiliser 16 bits par pixel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>espace colorimétrique RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>espace colorimétrique inconnu (et probablement erroné).</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>Le profil choisi pour la sortie travaille en</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Vous</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>n&apos;incorporez pas</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>incorporez</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>ce profil</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, qui est d&apos;ailleurs assez volumineux</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>À propos de PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>À propos du format de fichier PDF</translation>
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
        <translation>Un fichier PDF contient un document à mise en page fixe : ses textes, polices, graphiques vectoriels et images s&apos;affichent de la même façon quels que soient l&apos;application, le matériel et le système d&apos;exploitation qui l&apos;ouvrent.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>En cas de variante PDF non prise en charge</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>Compression PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>est le codec (algorithme) utilisé par le format PDF pour réduire la taille des fichiers. Ce programme prend en charge plusieurs compressions PDF.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>mot de passe des PDF chiffrés.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linéariser.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Optimiser le PDF pour le Web.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Nettoyer.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Supprimer les ressources inutilisées.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Conserver l&apos;original</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>conserver la compression</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Recompresser sans perte</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode, ASCII85Decode, ASCIIHexDecode et FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Recompresser avec perte</translation>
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
        <translation>À propos de PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>À propos du format de fichier PNG</translation>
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
        <translation>PNG a été créé pour remplacer GIF par un format libre et sans perte. Il contient des images en palette, en niveaux de gris et RGB, avec ou sans transparence, mais ni CMYK ni L*a*b. C&apos;est une norme ISO/IEC depuis 2004.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>En cas de variante PNG non prise en charge</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Entrelacement</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>Le PNG entrelacé</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>est utile pour des images PNG destinées à être vues en ligne. 7 copies de l&apos;image sont stockées à différentes résolutions.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Conserver l&apos;entrelacement d&apos;origine</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>L&apos;entrelacement d&apos;origine est conservé.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Forcer sans entrelacement</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Force l&apos;enregistrement d&apos;images non entrelacées.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>Exécution en arrière-plan</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>redémarrage nécessaire.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Pour modifier les réglages, l&apos;application doit redémarrer.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>La liste des fichiers à convertir sera vidée.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Voulez-vous vraiment continuer ?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Si vous annulez, la modification prendra effet au prochain lancement du programme.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Tous les réglages, dossiers et profils ICC compris, reviendront aux valeurs d&apos;usine.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>La liste des fichiers à convertir sera également vidée.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Zone d&apos;aide</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>quelques conseils s&apos;affichent ici. Quand vous maîtriserez le programme, vous pourrez redimensionner ou masquer cette aide en déplaçant le séparateur central.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Conseils</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Profondeur de bits</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>est le nombre de bits par composante. Plus de bits donnent plus de précision, mais aussi des fichiers plus gros.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Conserver la profondeur d&apos;origine</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>Ne pas modifier le nombre de bits par pixel.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Réduire à 8 bits</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Forcer la sortie à 8 bits par pixel</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, plus compatible mais moins précis.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Passer à 16 bits</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Forcer la sortie à 16 bits par pixel</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, plus précis mais moins compatible.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Enregistrer en virgule flottante 16 bits (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>Utiliser la virgule flottante 16 bits.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Passer en virgule flottante 32 bits</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Passer en virgule flottante</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>ATTENTION : c&apos;est très peu pris en charge par les applications. À éviter, sauf si vous savez ce que vous faites.</translation>
    </message>
</context>
<context>
    <name>PrefsTab</name>
    <message>
        <source>Extra fast.</source>
        <translation>Très rapide.</translation>
    </message>
    <message>
        <source>Aggresively optimized</source>
        <translation>Optimisation agressive</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>des transformations de couleurs, pour le meilleur débit.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Privilégier la rapidité.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Optimisation</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>des transformations de couleurs, pour un meilleur débit.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Privilégier la précision.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Précision</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>des transformations de couleurs, pour une meilleure précision.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Confidentialité</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>L&apos;option de confidentialité</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>permet de supprimer les métadonnées de vos images. À utiliser avec prudence : conservez les originaux !</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Copier les métadonnées.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Copier les métadonnées vers la destination.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Supprimer les métadonnées.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Supprimer toutes les métadonnées des fichiers.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Précision</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Privilégier la vitesse de traitement</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>plutôt que la précision. Utilisez le traitement rapide sauf en cas de problème de qualité.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Ramener à zéro les nombres négatifs des transformations en virgule flottante.</translation>
    </message>
    <message>
        <source>Prevent negative numbers.</source>
        <translation>Empêcher les nombres négatifs.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Traduction</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Toujours copier les fichiers non pris en charge</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Ce réglage force la copie de tous les types de fichiers inconnus dans le dossier de destination. Cochez-le pour utiliser color palavex avec des dossiers actifs.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Toujours utiliser le thème sombre.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Utiliser le thème sombre quel que soit le réglage du système.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Garder la fenêtre de traitement toujours au premier plan.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Au premier plan</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>toujours visible.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Démarrer en arrière-plan dans la zone de notification.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Démarrer dans la zone de notification</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>fonctionne en arrière-plan pour les dossiers actifs.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>À propos...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Ouvrir la boîte de dialogue de configuration.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Réduire la fenêtre et la restaurer quand tout le travail est terminé.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>Non converti : %1 est en cours d&apos;écriture depuis %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Définissez d&apos;abord un dossier de destination : les fichiers collés y sont convertis.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Sélectionner les images à convertir</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Fichiers image</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Sélectionner le dossier actif</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Pause/reprise</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Utilisez ce bouton pour reprendre le traitement.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Utilisez ce bouton pour suspendre le traitement.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Ce programme continuera de s&apos;exécuter dans la zone de notification. Pour restaurer la fenêtre, cliquez sur l&apos;icône.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Glissez-déposez un dossier dans l&apos;en-tête pour en faire le dossier de destination</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Glissez-déposez des fichiers d&apos;images matricielles dans la liste ci-dessus pour convertir leurs couleurs dans le dossier de destination.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Déposez des dossiers dans la liste ci-dessus pour convertir tous les fichiers qu&apos;ils contiennent, en conservant l&apos;arborescence.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Placez le curseur sur un élément pour obtenir de l&apos;aide.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Cliquez avec le bouton droit sur un élément pour plus d&apos;options.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>Vous pouvez ajouter des DOSSIERS ACTIFS depuis le menu contextuel.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Vous pouvez redimensionner et replier cette aide en faisant glisser le séparateur central.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Suspendre le traitement permet de déposer un lot de fichiers puis de retirer ceux dont vous ne voulez pas.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Cliquez sur Options pour définir vos préférences.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>À propos de TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>À propos du format de fichier TIFF</translation>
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
        <translation>TIFF a été créé au milieu des années 1980 comme format commun pour les images des scanners de bureau et des logiciels de PAO. Sa spécification actuelle, la révision 6.0, date de 1992. Il stocke les images matricielles sans perte, dans de nombreuses profondeurs et espaces colorimétriques, ce qui en fait le format de choix pour les images destinées à être retouchées ou imprimées.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>En cas de variante TIFF non prise en charge</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>Compression TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>est le codec (algorithme) utilisé par le format TIFF pour réduire la taille des fichiers. Ce programme prend en charge plusieurs compressions TIFF sans perte.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Conserver la compression d&apos;origine</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>La compression d&apos;origine est conservée.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forcer sans compression</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Force l&apos;enregistrement d&apos;images non compressées.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Forcer PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Force la compression PackBits. PackBits compresse et décompresse vite, mais le taux de compression est faible. Hélas, peu d&apos;applications la prennent en charge.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Forcer LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Force la compression LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Forcer Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Force la compression ZIP Deflate, moins standard mais plus efficace.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Forcer JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Force la compression JPEG, qui est avec perte. Utilise les réglages de l&apos;onglet JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Forcer WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Force la compression WebP, assez rare mais très efficace.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>Impossible d&apos;allouer les ressources nécessaires</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>Impossible d&apos;enregistrer le profil prédéfini</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>Impossible d&apos;accéder au profil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>Impossible de lire le profil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>Impossible d&apos;incorporer le profil ICC</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Format de fichier non reconnu</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Variante de format non prise en charge</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>Le fichier est corrompu</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>Impossible de créer le fichier</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>Impossible de lire le fichier</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>Impossible d&apos;écrire dans le fichier</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>Impossible de se positionner dans le fichier</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>Impossible de créer la transformation de couleurs</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>La source et la destination ne peuvent pas être identiques</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>Impossible de copier l&apos;image source vers</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Mot de passe requis</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>Le format ne prend pas en charge l&apos;espace colorimétrique de sortie</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>Les variantes de format</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>non prises en charge par ce programme sont rares, mais possibles. Que faire alors quand une variante inconnue est rencontrée ? Ce réglage ne concerne que ce format, mais peut être remplacé globalement pour le fonctionnement en dossier actif.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Signaler une erreur et continuer.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>consigne une erreur dans la liste et poursuit avec les tâches restantes. Le fichier ne sera PAS traité.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Arrêter, mettre tous les fichiers en pause.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Arrêter et avertir</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>met tout en attente (pause) quand une variante non prise en charge est trouvée dans la liste de conversion.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Copier l&apos;original.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Copier l&apos;original</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>copie le fichier original, inchangé, dans la destination.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>À propos de WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>À propos du format de fichier WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP, le format d&apos;image pour le Web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>Le format</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>compresse les images avec ou sans perte, et prend en charge l&apos;animation et la transparence. Ses fichiers sont plus petits que les fichiers JPEG, PNG et GIF de la même image, et les navigateurs web les affichent.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>En cas de variante WebP non prise en charge</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>À propos de Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>À propos de Qt</translation>
    </message>
</context>
</TS>
