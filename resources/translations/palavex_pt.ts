<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>AbstractProfilesTab</name>
    <message>
        <source>About adjustment</source>
        <translation>Sobre o ajuste</translation>
    </message>
    <message>
        <source>Optional chain of abstract profiles</source>
        <translation>Cadeia opcional de perfis abstratos</translation>
    </message>
    <message>
        <source>Adjustment chain</source>
        <translation>Cadeia de ajuste</translation>
    </message>
    <message>
        <source>of abstract profiles.</source>
        <translation>de perfis abstratos.</translation>
    </message>
    <message>
        <source>Abstract profiles allow you to perform custom image effects, such as applying a particular look to a series of images.</source>
        <translation>Os perfis abstratos permitem aplicar efeitos de imagem personalizados, como dar um visual específico a uma série de imagens.</translation>
    </message>
    <message>
        <source>adjustment chain of abstract profiles.</source>
        <translation>cadeia de ajuste de perfis abstratos.</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>You can set up to 4 different abstract profiles for special adjustments like viewing conditions. Order matters.</source>
        <translation>Você pode definir até 4 perfis abstratos diferentes para ajustes especiais, como as condições de visualização. A ordem importa.</translation>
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
        <translation>Sem perfil incorporado</translation>
    </message>
    <message>
        <source>Unknown file format.</source>
        <translation>Formato de arquivo desconhecido.</translation>
    </message>
    <message>
        <source>Unsupported variant</source>
        <translation>Variante não suportada</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Lista de arquivos</translation>
    </message>
    <message>
        <source>Drag and Drop raster graphics files to this list to get them color-translated into the destination folder.</source>
        <translation>Arraste e solte arquivos de imagem bitmap nesta lista para convertê-los e gravá-los na pasta de destino.</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Limpar a lista</translation>
    </message>
    <message>
        <source>Add image(s)...</source>
        <translation>Adicionar imagens...</translation>
    </message>
    <message>
        <source>Add hot-folder</source>
        <translation>Adicionar pasta monitorada</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Remover selecionados</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Abrir a pasta do arquivo</translation>
    </message>
    <message>
        <source>Hot folder</source>
        <translation>Pasta monitorada</translation>
    </message>
    <message>
        <source>file submitted to hot folder and erased</source>
        <translation>arquivo enviado para a pasta monitorada e apagado</translation>
    </message>
</context>
<context>
    <name>DefaultInputTab</name>
    <message>
        <source>What to assume on untagged images</source>
        <translation>O que supor nas imagens sem perfil</translation>
    </message>
    <message>
        <source>Default profiles</source>
        <translation>Perfis padrão</translation>
    </message>
    <message>
        <source>Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well.</source>
        <translation>Estes são os perfis padrão para RGB, escala de cinza e CMYK, e também para as listas de cores nomeadas.</translation>
    </message>
    <message>
        <source>Default RGB space</source>
        <translation>Espaço RGB padrão</translation>
    </message>
    <message>
        <source>Default Gray space</source>
        <translation>Espaço de cinza padrão</translation>
    </message>
</context>
<context>
    <name>DestFolderSelector</name>
    <message>
        <source>Change destination folder</source>
        <translation>Alterar a pasta de destino</translation>
    </message>
    <message>
        <source>Browse destination folder</source>
        <translation>Procurar a pasta de destino</translation>
    </message>
    <message>
        <source>Lock destination</source>
        <translation>Bloquear o destino</translation>
    </message>
    <message>
        <source>Destination folder: Drop a folder here to set it as destination. Push to go there.</source>
        <translation>Pasta de destino: solte aqui uma pasta para defini-la como destino. Clique para ir até ela.</translation>
    </message>
    <message>
        <source>Drop a folder here to set it as the destination.</source>
        <translation>Solte aqui uma pasta para defini-la como destino.</translation>
    </message>
    <message>
        <source>Select the destination folder</source>
        <translation>Selecione a pasta de destino</translation>
    </message>
</context>
<context>
    <name>HelpBox</name>
    <message>
        <source>Your choices</source>
        <translation>Suas escolhas</translation>
    </message>
</context>
<context>
    <name>ICCProfileSelector</name>
    <message>
        <source>Profiles folder: Select here the main repository for your ICC profiles.</source>
        <translation>Pasta de perfis: selecione aqui o repositório principal dos seus perfis ICC.</translation>
    </message>
    <message>
        <source>Unused slot</source>
        <translation>Posição livre</translation>
    </message>
    <message>
        <source>No profile selected</source>
        <translation>Nenhum perfil selecionado</translation>
    </message>
    <message>
        <source>Select profile directory</source>
        <translation>Selecionar a pasta de perfis</translation>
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
        <translation>Compressão</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Média</translation>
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
        <translation>Sem perdas</translation>
    </message>
    <message>
        <source>Small file</source>
        <translation>Arquivo pequeno</translation>
    </message>
    <message>
        <source>Large file</source>
        <translation>Arquivo grande</translation>
    </message>
    <message>
        <source>You are guessing the image quality and compressing accordingly.</source>
        <translation>A qualidade da imagem está sendo estimada e a compressão é feita de acordo.</translation>
    </message>
    <message>
        <source>You are reencoding images with quality</source>
        <translation>As imagens estão sendo recodificadas com qualidade</translation>
    </message>
</context>
<context>
    <name>JPEGTab</name>
    <message>
        <source>about JPEG</source>
        <translation>sobre JPEG</translation>
    </message>
    <message>
        <source>about JPEG file format</source>
        <translation>sobre o formato de arquivo JPEG</translation>
    </message>
    <message>
        <source>JPEG Joint Photographic Experts Group.</source>
        <translation>JPEG Joint Photographic Experts Group.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>O padrão</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>standard defines how images are compressed; the files that carry them follow the JFIF or the Exif file format. The compression is lossy: every time an image is compressed again, some quality is lost.</source>
        <translation>define como as imagens são comprimidas; os arquivos que as contêm seguem o formato de arquivo JFIF ou Exif. A compressão é com perdas: cada vez que uma imagem é comprimida de novo, perde-se um pouco de qualidade.</translation>
    </message>
    <message>
        <source>On unhandled JPEG variant</source>
        <translation>Diante de variante JPEG não suportada</translation>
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
        <translation>sobre OpenEXR</translation>
    </message>
    <message>
        <source>about OpenEXR file format</source>
        <translation>sobre o formato de arquivo OpenEXR</translation>
    </message>
    <message>
        <source>Industrial Light &amp; Magic</source>
        <translation>Industrial Light &amp; Magic</translation>
    </message>
    <message>
        <source>OpenEXR was made for the visual effects of motion pictures and opened to everyone in 2000. It keeps high dynamic range images as floating-point numbers. This program reads and writes 16 and 32 bit floats, tiles, mipmaps and ripmaps, embedded ICC profiles and some formats other than RGB.</source>
        <translation>O OpenEXR foi criado para os efeitos visuais do cinema e aberto a todos em 2000. Ele guarda imagens de alto alcance dinâmico como números de ponto flutuante. Este programa lê e grava valores de ponto flutuante de 16 e 32 bits, blocos (tiles), mipmaps e ripmaps, perfis ICC incorporados e alguns formatos além de RGB.</translation>
    </message>
    <message>
        <source>On unhandled OpenEXR variant</source>
        <translation>Diante de variante OpenEXR não suportada</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
    <message>
        <source>OpenEXR Compression</source>
        <translation>A compressão OpenEXR</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the OpenEXR file format to reduce file size. This program supports several compressions on OpenEXR.</source>
        <translation>é o codec (algoritmo) usado pelo formato de arquivo OpenEXR para reduzir o tamanho do arquivo. Este programa suporta várias compressões em OpenEXR.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Manter a compressão original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>A compressão original é preservada.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forçar sem compressão</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forçar a gravação de imagens sem compressão.</translation>
    </message>
    <message>
        <source>Force to RLE</source>
        <translation>Forçar RLE</translation>
    </message>
    <message>
        <source>Force to RLE compression.</source>
        <translation>Forçar a compressão RLE.</translation>
    </message>
    <message>
        <source>Force to ZIPS</source>
        <translation>Forçar ZIPS</translation>
    </message>
    <message>
        <source>Force to ZIPS compression.</source>
        <translation>Forçar a compressão ZIPS.</translation>
    </message>
    <message>
        <source>Force to ZIP</source>
        <translation>Forçar ZIP</translation>
    </message>
    <message>
        <source>Force to ZIP compression.</source>
        <translation>Forçar a compressão ZIP.</translation>
    </message>
    <message>
        <source>Force to PIZ</source>
        <translation>Forçar PIZ</translation>
    </message>
    <message>
        <source>Force to PIZ compression.</source>
        <translation>Forçar a compressão PIZ.</translation>
    </message>
    <message>
        <source>Force to PIXR24</source>
        <translation>Forçar PIXR24</translation>
    </message>
    <message>
        <source>Force to PIXR24 compression (lossy).</source>
        <translation>Forçar a compressão PIXR24 (com perdas).</translation>
    </message>
    <message>
        <source>Force to B44</source>
        <translation>Forçar B44</translation>
    </message>
    <message>
        <source>Force to B44 compression. (lossy).</source>
        <translation>Forçar a compressão B44 (com perdas).</translation>
    </message>
    <message>
        <source>Force to B44A</source>
        <translation>Forçar B44A</translation>
    </message>
    <message>
        <source>Force to B44A compression. (lossy).</source>
        <translation>Forçar a compressão B44A (com perdas).</translation>
    </message>
    <message>
        <source>Force to DWAA</source>
        <translation>Forçar DWAA</translation>
    </message>
    <message>
        <source>Force to DWAA compression. (lossy).</source>
        <translation>Forçar a compressão DWAA (com perdas).</translation>
    </message>
    <message>
        <source>Force to DWAB</source>
        <translation>Forçar DWAB</translation>
    </message>
    <message>
        <source>Force to DWAB compression. (lossy).</source>
        <translation>Forçar a compressão DWAB (com perdas).</translation>
    </message>
</context>
<context>
    <name>OptsDialog</name>
    <message>
        <source>Automatic</source>
        <translation>Automática</translation>
    </message>
    <message>
        <source>Automatic intent</source>
        <translation>A intenção automática</translation>
    </message>
    <message>
        <source>will do gamut mapping on images that have suitable profiles embedded. if profiles are not suitable, it will use relative colorimetric intent plus black point compensation. This is the recommended setting for general use.</source>
        <translation>faz o mapeamento de gama nas imagens que têm perfis adequados incorporados. Se os perfis não forem adequados, usa a intenção colorimétrica relativa mais a compensação de ponto preto. É a configuração recomendada para uso geral.</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perceptual</translation>
    </message>
    <message>
        <source>Perceptual intent</source>
        <translation>A intenção perceptual</translation>
    </message>
    <message>
        <source>will always use the perceptual intent as defined by the ICC. This setting maximizes output gamut, but may move some colors.</source>
        <translation>usa sempre a intenção perceptual tal como definida pelo ICC. Esta configuração maximiza a gama de saída, mas pode deslocar algumas cores.</translation>
    </message>
    <message>
        <source>Smart perceptual</source>
        <translation>Perceptual inteligente</translation>
    </message>
    <message>
        <source>Smart perceptual intent</source>
        <translation>A intenção perceptual inteligente</translation>
    </message>
    <message>
        <source>will do gamut mapping on files that have suitable embedded profiles. Otherwise, it will use the normal perceptual intent. This setting maximizes output gamut, but it may move some colors.</source>
        <translation>faz o mapeamento de gama nos arquivos que têm perfis incorporados adequados. Caso contrário, usa a intenção perceptual normal. Esta configuração maximiza a gama de saída, mas pode deslocar algumas cores.</translation>
    </message>
    <message>
        <source>Relative colorimetric</source>
        <translation>Colorimétrica relativa</translation>
    </message>
    <message>
        <source>Relative colorimetric intent</source>
        <translation>A intenção colorimétrica relativa</translation>
    </message>
    <message>
        <source>reproduces colorimetrically. This setting maximizes color consistency, reproducing exactly every single color. But this means that it won&apos;t use all available gamut nor all available dynamic range. Double check this is what you really want, chances are you prefer rel.col + BPC instead.</source>
        <translation>reproduz colorimetricamente. Esta configuração maximiza a consistência das cores, reproduzindo exatamente cada cor. Mas isso significa que não usará toda a gama nem todo o alcance dinâmico disponíveis. Verifique se é isso mesmo que deseja: provavelmente você prefere colorimétrica relativa + BPC.</translation>
    </message>
    <message>
        <source>Relative colorimetric plus black point compensation</source>
        <translation>Colorimétrica relativa mais compensação de ponto preto</translation>
    </message>
    <message>
        <source>Relative colorimetric intent plus BPC</source>
        <translation>A intenção colorimétrica relativa mais BPC</translation>
    </message>
    <message>
        <source>always uses the relative colorimetric intent in the embedded and output profiles, applying Adobe&apos;s black point compensation algorithm. this setting keeps some color consistency and maximizes dynamic range, but may not use all available gamut.</source>
        <translation>usa sempre a intenção colorimétrica relativa nos perfis incorporado e de saída, aplicando o algoritmo de compensação de ponto preto da Adobe. Esta configuração mantém alguma consistência das cores e maximiza o alcance dinâmico, mas pode não usar toda a gama disponível.</translation>
    </message>
    <message>
        <source>ICC Absolute colorimetric</source>
        <translation>Colorimétrica absoluta ICC</translation>
    </message>
    <message>
        <source>uses the new V4 absolute colorimetric intent, which assumes the observer is fully adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear yellow, as the observer is assumed to be adapted to the blue light.</source>
        <translation>usa a nova intenção colorimétrica absoluta V4, que supõe que o observador está totalmente adaptado às condições de visualização de destino. Por exemplo, um papel amarelo visto sob luz azul pareceria amarelo, pois se supõe que o observador está adaptado à luz azul.</translation>
    </message>
    <message>
        <source>Legacy unadapted absolute colorimetric</source>
        <translation>Colorimétrica absoluta antiga, sem adaptação</translation>
    </message>
    <message>
        <source>uses the old V2 absolute colorimetric intent, which assumes the observer is not adapted to the destination viewing conditions. For example a target media of yellow paper seen under a blue light would appear green, as the observer is assumed to be unadapted.</source>
        <translation>usa a antiga intenção colorimétrica absoluta V2, que supõe que o observador não está adaptado às condições de visualização de destino. Por exemplo, um papel amarelo visto sob luz azul pareceria verde, pois se supõe que o observador não está adaptado.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Saturation intent</source>
        <translation>A intenção de saturação</translation>
    </message>
    <message>
        <source>exact meaning is up to the profile vendor.</source>
        <translation>tem um significado exato que depende do fabricante do perfil.</translation>
    </message>
    <message>
        <source>Rendering intent</source>
        <translation>Intenção de renderização</translation>
    </message>
    <message>
        <source>The rendering intent</source>
        <translation>A intenção de renderização</translation>
    </message>
    <message>
        <source>is the strategy for dealing with colors that cannot be directly converted because they don&apos;t fall in the gamut of destination color space.</source>
        <translation>é a estratégia para tratar as cores que não podem ser convertidas diretamente porque ficam fora da gama do espaço de cores de destino.</translation>
    </message>
    <message>
        <source>Destination color space</source>
        <translation>Espaço de cores de destino</translation>
    </message>
    <message>
        <source>Destination profile</source>
        <translation>Perfil de destino</translation>
    </message>
    <message>
        <source>this is the colorspace you are converting your images. As long  as you have an ICC profile for it, you can convert images to whatever colorspace, according the limitations the format may have. Note for example that PNG cannot deal with Lab or CMYK.</source>
        <translation>este é o espaço de cores para o qual você converte as imagens. Desde que tenha um perfil ICC para ele, você pode converter imagens para qualquer espaço de cores, dentro das limitações do formato. Por exemplo, o PNG não suporta Lab nem CMYK.</translation>
    </message>
    <message>
        <source>Destination space</source>
        <translation>Espaço de destino</translation>
    </message>
    <message>
        <source>The profile you have selected may have a special meaning for this program!</source>
        <translation>O perfil selecionado pode ter um significado especial para este programa!</translation>
    </message>
    <message>
        <source>Embedding</source>
        <translation>Incorporação</translation>
    </message>
    <message>
        <source>Embed output profile only. Don&apos;t convert.</source>
        <translation>Apenas incorporar o perfil de saída. Não converter.</translation>
    </message>
    <message>
        <source>Check this to blindly embed the output profile with no conversion, only colorspace is checked.</source>
        <translation>Marque para incorporar o perfil de saída sem conversão; apenas o espaço de cores é verificado.</translation>
    </message>
    <message>
        <source>Don&apos;t tag output images with this profile at all  (CAUTION!)</source>
        <translation>Não atribuir este perfil às imagens de saída (CUIDADO!)</translation>
    </message>
    <message>
        <source>Check this to avoid embedding the profile, but think twice before doing it!</source>
        <translation>Marque para não incorporar o perfil, mas pense duas vezes antes de fazê-lo!</translation>
    </message>
    <message>
        <source>Trim the embedded profile into input class, discarding output tables</source>
        <translation>Reduzir o perfil incorporado à classe de entrada, descartando as tabelas de saída</translation>
    </message>
    <message>
        <source>Check this to reduce embedded profile size.</source>
        <translation>Marque para reduzir o tamanho do perfil incorporado.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Default input</source>
        <translation>Entrada padrão</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>This is a device link profile</source>
        <translation>Este é um perfil de vínculo de dispositivo</translation>
    </message>
    <message>
        <source>Cannot embed devicelink</source>
        <translation>Não é possível incorporar um perfil de vínculo de dispositivo</translation>
    </message>
    <message>
        <source>Looks like the standard sRGB</source>
        <translation>Parece o sRGB padrão</translation>
    </message>
    <message>
        <source>Looks like the standard AdobeRGB1998</source>
        <translation>Parece o AdobeRGB1998 padrão</translation>
    </message>
    <message>
        <source>No ICC profile needed</source>
        <translation>Nenhum perfil ICC necessário</translation>
    </message>
    <message>
        <source>ICC profile size is</source>
        <translation>O tamanho do perfil ICC é</translation>
    </message>
    <message>
        <source>You need to set the output profile first.</source>
        <translation>Primeiro defina o perfil de saída.</translation>
    </message>
    <message>
        <source>The selected output profile cannot be read.</source>
        <translation>Não é possível ler o perfil de saída selecionado.</translation>
    </message>
    <message>
        <source>The profile you have selected is a device link.</source>
        <translation>O perfil selecionado é um perfil de vínculo de dispositivo.</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>standard space.</source>
        <translation>padrão.</translation>
    </message>
    <message>
        <source>AdobeRGB1998</source>
        <translation>AdobeRGB1998</translation>
    </message>
    <message>
        <source>CMYK color space.</source>
        <translation>de cores CMYK.</translation>
    </message>
    <message>
        <source>gray color space.</source>
        <translation>de cinza.</translation>
    </message>
    <message>
        <source>WARNING: All color information will be lost.</source>
        <translation>AVISO: todas as informações de cor serão perdidas.</translation>
    </message>
    <message>
        <source>CIE L*a*b color space. If you really need this format please consider using 16 bits per pixel.</source>
        <translation>de cores CIE L*a*b. Se você realmente precisa deste formato, considere usar 16 bits por pixel.</translation>
    </message>
    <message>
        <source>RGB color space.</source>
        <translation>de cores RGB.</translation>
    </message>
    <message>
        <source>unknown (and probably wrong) color space.</source>
        <translation>de cores desconhecido (e provavelmente errado).</translation>
    </message>
    <message>
        <source>The profile you have selected for output is operating in the</source>
        <translation>O perfil selecionado para a saída opera no espaço</translation>
    </message>
    <message>
        <source>You are</source>
        <translation>Você está</translation>
    </message>
    <message>
        <source>avoiding</source>
        <translation>evitando incorporar</translation>
    </message>
    <message>
        <source>embedding</source>
        <translation>incorporando</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>este perfil</translation>
    </message>
    <message>
        <source>, which incidentally, is quite big</source>
        <translation>, que, aliás, é bastante grande</translation>
    </message>
</context>
<context>
    <name>PDFTab</name>
    <message>
        <source>about PDF</source>
        <translation>sobre PDF</translation>
    </message>
    <message>
        <source>about PDF file format</source>
        <translation>sobre o formato de arquivo PDF</translation>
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
        <translation>Um arquivo PDF contém um documento de layout fixo: seu texto, fontes, gráficos vetoriais e imagens são exibidos da mesma forma, quaisquer que sejam o aplicativo, o hardware e o sistema operacional que o abram.</translation>
    </message>
    <message>
        <source>On unhandled PDF variant</source>
        <translation>Diante de variante PDF não suportada</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
    <message>
        <source>PDF Compression</source>
        <translation>A compressão PDF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the PDF file format to reduce file size. This program supports several compressions on PDF.</source>
        <translation>é o codec (algoritmo) usado pelo formato de arquivo PDF para reduzir o tamanho do arquivo. Este programa suporta várias compressões em PDF.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>password for encrypted PDF.</source>
        <translation>senha para PDF criptografado.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Linearize.</source>
        <translation>Linearizar.</translation>
    </message>
    <message>
        <source>Simplify PDF for the web.</source>
        <translation>Simplificar o PDF para a web.</translation>
    </message>
    <message>
        <source>Clean.</source>
        <translation>Limpar.</translation>
    </message>
    <message>
        <source>Get rid of unused resources.</source>
        <translation>Eliminar os recursos não utilizados.</translation>
    </message>
    <message>
        <source>Preserve original</source>
        <translation>Preservar o original</translation>
    </message>
    <message>
        <source>preserve compression</source>
        <translation>preservar a compressão</translation>
    </message>
    <message>
        <source>Recompress loseless</source>
        <translation>Recomprimir sem perdas</translation>
    </message>
    <message>
        <source>FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.</source>
        <translation>FLZWDecode, ASCII85Decode, ASCIIHexDecode e FlateDecode.</translation>
    </message>
    <message>
        <source>Recompress lossy</source>
        <translation>Recomprimir com perdas</translation>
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
        <translation>sobre PNG</translation>
    </message>
    <message>
        <source>about PNG file format</source>
        <translation>sobre o formato de arquivo PNG</translation>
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
        <translation>O PNG foi criado para substituir o GIF por um formato livre e sem perdas. Ele suporta imagens com paleta, em escala de cinza e RGB, com ou sem transparência, mas não CMYK nem L*a*b. É um padrão ISO/IEC desde 2004.</translation>
    </message>
    <message>
        <source>On unhandled PNG variant</source>
        <translation>Diante de variante PNG não suportada</translation>
    </message>
    <message>
        <source>Interlace</source>
        <translation>Entrelaçamento</translation>
    </message>
    <message>
        <source>interlaced PNG</source>
        <translation>O PNG entrelaçado</translation>
    </message>
    <message>
        <source>is a useful feature when you want PNG images that can be viewed online. 7 copies of the image are stored at different resolutions.</source>
        <translation>é um recurso útil quando se quer imagens PNG que possam ser vistas online. São guardadas 7 cópias da imagem em resoluções diferentes.</translation>
    </message>
    <message>
        <source>Keep original interlace</source>
        <translation>Manter o entrelaçamento original</translation>
    </message>
    <message>
        <source>Original interlace is preserved.</source>
        <translation>O entrelaçamento original é preservado.</translation>
    </message>
    <message>
        <source>Force to not interlace</source>
        <translation>Forçar sem entrelaçamento</translation>
    </message>
    <message>
        <source>Force to store non-interlaced images.</source>
        <translation>Forçar a gravação de imagens não entrelaçadas.</translation>
    </message>
</context>
<context>
    <name>Palavex</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Running in background</source>
        <translation>Em execução em segundo plano</translation>
    </message>
    <message>
        <source>restart needed.</source>
        <translation>é preciso reiniciar.</translation>
    </message>
    <message>
        <source>To change the settings, the application needs to be restarted.</source>
        <translation>Para alterar as configurações, é preciso reiniciar o programa.</translation>
    </message>
    <message>
        <source>The conversion file list will be set to empty.</source>
        <translation>A lista de arquivos a converter será esvaziada.</translation>
    </message>
    <message>
        <source>Are you sure you want this?</source>
        <translation>Deseja mesmo continuar?</translation>
    </message>
    <message>
        <source>If you answer cancel, the change will take effect next time you run this program.</source>
        <translation>Se responder Cancelar, a alteração terá efeito na próxima vez que executar este programa.</translation>
    </message>
    <message>
        <source>All settings will revert to factory defaults, including folders and ICC profiles.</source>
        <translation>Todas as configurações voltarão aos padrões de fábrica, incluindo pastas e perfis ICC.</translation>
    </message>
    <message>
        <source>The conversion file list will also be set to empty.</source>
        <translation>A lista de arquivos a converter também será esvaziada.</translation>
    </message>
</context>
<context>
    <name>PalavexDialog</name>
    <message>
        <source>Tip area</source>
        <translation>Área de dicas</translation>
    </message>
    <message>
        <source>see some clues here. When you have already mastered the program, you can resize or hide this help by moving the mid splitter.</source>
        <translation>veja aqui algumas pistas. Quando já dominar o programa, você pode redimensionar ou ocultar esta ajuda movendo o divisor central.</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Dicas</translation>
    </message>
</context>
<context>
    <name>PasswordBox</name>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
</context>
<context>
    <name>PixelDepthBox</name>
    <message>
        <source>Pixel depth</source>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>is the number of bits per component. On more bits you get more accuracy, but also bigger file sizes.</source>
        <translation>é o número de bits por componente. Com mais bits se obtém mais precisão, mas também arquivos maiores.</translation>
    </message>
    <message>
        <source>Keep original depth</source>
        <translation>Manter a profundidade original</translation>
    </message>
    <message>
        <source>Don&apos;t change the bits per pixel.</source>
        <translation>Não alterar os bits por pixel.</translation>
    </message>
    <message>
        <source>Reduce to 8 bits</source>
        <translation>Reduzir para 8 bits</translation>
    </message>
    <message>
        <source>Force output to 8 bits per pixel</source>
        <translation>Forçar a saída para 8 bits por pixel</translation>
    </message>
    <message>
        <source>, which is more compatible and less accurate.</source>
        <translation>, o que é mais compatível e menos preciso.</translation>
    </message>
    <message>
        <source>Promote to 16 bits</source>
        <translation>Promover para 16 bits</translation>
    </message>
    <message>
        <source>Force output to 16 bits per pixel</source>
        <translation>Forçar a saída para 16 bits por pixel</translation>
    </message>
    <message>
        <source>, which is more accurate and less compatible.</source>
        <translation>, o que é mais preciso e menos compatível.</translation>
    </message>
    <message>
        <source>Save as 16 bit floating point (half)</source>
        <translation>Salvar em ponto flutuante de 16 bits (half)</translation>
    </message>
    <message>
        <source>Use 16 bits floating point.</source>
        <translation>Usar ponto flutuante de 16 bits.</translation>
    </message>
    <message>
        <source>Promote to 32 bit floating point</source>
        <translation>Promover para ponto flutuante de 32 bits</translation>
    </message>
    <message>
        <source>Promote to floating point</source>
        <translation>Promover para ponto flutuante</translation>
    </message>
    <message>
        <source>WARNING, this is is largely unsupported by apps. Won&apos;t, unless you know what are you doing.</source>
        <translation>AVISO: pouquíssimos aplicativos suportam isso. Não use, a menos que saiba o que está fazendo.</translation>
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
        <translation>Modo muito otimizado</translation>
    </message>
    <message>
        <source>color transforms, set for best throughput.</source>
        <translation>das transformações de cor, ajustado para o máximo desempenho.</translation>
    </message>
    <message>
        <source>Favor fast processing.</source>
        <translation>Priorizar a velocidade.</translation>
    </message>
    <message>
        <source>Optimized</source>
        <translation>Modo otimizado</translation>
    </message>
    <message>
        <source>color transforms, set for better throughput.</source>
        <translation>das transformações de cor, ajustado para um desempenho maior.</translation>
    </message>
    <message>
        <source>Favor accuracy.</source>
        <translation>Priorizar a precisão.</translation>
    </message>
    <message>
        <source>Accurate</source>
        <translation>Modo preciso</translation>
    </message>
    <message>
        <source>color transforms, set for better accuracy.</source>
        <translation>das transformações de cor, ajustado para uma precisão maior.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidade</translation>
    </message>
    <message>
        <source>Privacy option</source>
        <translation>A opção de privacidade</translation>
    </message>
    <message>
        <source>allows to strip metadata from your images. Use with caution, keep the originals!</source>
        <translation>permite remover os metadados das suas imagens. Use com cuidado e guarde os originais!</translation>
    </message>
    <message>
        <source>Copy metadata.</source>
        <translation>Copiar os metadados.</translation>
    </message>
    <message>
        <source>Copy the metadata to destination.</source>
        <translation>Copiar os metadados para o destino.</translation>
    </message>
    <message>
        <source>Strip metadata.</source>
        <translation>Remover os metadados.</translation>
    </message>
    <message>
        <source>Strip every single metadata from files.</source>
        <translation>Remover todos os metadados dos arquivos.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisão</translation>
    </message>
    <message>
        <source>Favor processing speed</source>
        <translation>Priorizar a velocidade de processamento</translation>
    </message>
    <message>
        <source>versus accuracy. Use fast processing unless any quality issue.</source>
        <translation>em relação à precisão. Use o processamento rápido, a menos que haja problemas de qualidade.</translation>
    </message>
    <message>
        <source>Clip negative numbers to zero on floating point transforms.</source>
        <translation>Limitar a zero os números negativos nas transformações de ponto flutuante.</translation>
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
        <translation>Tradução</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Always copy unhandled files</source>
        <translation>Sempre copiar arquivos não suportados</translation>
    </message>
    <message>
        <source>With this setting you can force all unknown file types to be copied into destination folder. Check it for using color palavex in conjunction of hot folders.</source>
        <translation>Com esta configuração, você pode forçar a cópia de todos os tipos de arquivo desconhecidos para a pasta de destino. Marque-a para usar o Palavex com pastas monitoradas.</translation>
    </message>
    <message>
        <source>Use always dark theme.</source>
        <translation>Sempre usar o tema escuro.</translation>
    </message>
    <message>
        <source>Use dark theme despite OS setting.</source>
        <translation>Usar o tema escuro independentemente da configuração do sistema.</translation>
    </message>
    <message>
        <source>Make the processing window stay always on top.</source>
        <translation>Manter a janela de processamento sempre em primeiro plano.</translation>
    </message>
    <message>
        <source>Stay on top</source>
        <translation>Sempre em primeiro plano</translation>
    </message>
    <message>
        <source>always visible.</source>
        <translation>e sempre visível.</translation>
    </message>
    <message>
        <source>Start in background mode on tray.</source>
        <translation>Iniciar em segundo plano na bandeja do sistema.</translation>
    </message>
    <message>
        <source>Start on tray</source>
        <translation>Iniciar na bandeja</translation>
    </message>
    <message>
        <source>works in background for hot-folders.</source>
        <translation>para trabalhar em segundo plano com pastas monitoradas.</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Restaurar os padrões</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Sobre...</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Go to configuration dialog.</source>
        <translation>Ir para a caixa de diálogo de configuração.</translation>
    </message>
    <message>
        <source>Don&apos;t disturb</source>
        <translation>Não perturbar</translation>
    </message>
    <message>
        <source>Minimize and restore the window when all work has been completed.</source>
        <translation>Minimizar a janela e restaurá-la quando todo o trabalho for concluído.</translation>
    </message>
    <message>
        <source>Not converted: %1 is being written from %2</source>
        <translation>Não convertido: %1 está sendo gravado a partir de %2</translation>
    </message>
    <message>
        <source>Set a destination folder first: pasted files are converted into it.</source>
        <translation>Defina primeiro uma pasta de destino: os arquivos colados são convertidos nela.</translation>
    </message>
    <message>
        <source>Select image to translate</source>
        <translation>Selecione as imagens a converter</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Arquivos de imagem</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos os arquivos</translation>
    </message>
    <message>
        <source>Select hot folder</source>
        <translation>Selecionar a pasta monitorada</translation>
    </message>
    <message>
        <source>Pause/resume</source>
        <translation>Pausar/retomar</translation>
    </message>
    <message>
        <source>Use this button to resume the processing.</source>
        <translation>Use este botão para retomar o processamento.</translation>
    </message>
    <message>
        <source>Use this button to pause the processing.</source>
        <translation>Use este botão para pausar o processamento.</translation>
    </message>
    <message>
        <source>This program will keep running in the system tray. To restore the window, click on the icon.</source>
        <translation>Este programa continuará em execução na bandeja do sistema. Para restaurar a janela, clique no ícone.</translation>
    </message>
    <message>
        <source>Drag and drop a folder in the header to set it as the destination folder</source>
        <translation>Arraste e solte uma pasta no cabeçalho para defini-la como pasta de destino</translation>
    </message>
    <message>
        <source>Drag and drop raster graphics files into the list above to get them color-translated to the destination folder.</source>
        <translation>Arraste e solte arquivos de imagem bitmap na lista acima para convertê-los e gravá-los na pasta de destino.</translation>
    </message>
    <message>
        <source>Drop folders into the list above to translate all contained files, but keeping the tree structure.</source>
        <translation>Solte pastas na lista acima para converter todos os arquivos que elas contêm, mantendo a estrutura de pastas.</translation>
    </message>
    <message>
        <source>Place the cursor over anything to get help on it.</source>
        <translation>Coloque o cursor sobre qualquer elemento para obter ajuda sobre ele.</translation>
    </message>
    <message>
        <source>Right-click anything for additional options.</source>
        <translation>Clique com o botão direito em qualquer elemento para ver mais opções.</translation>
    </message>
    <message>
        <source>You can add HOT FOLDERS from the right-click menu.</source>
        <translation>Você pode adicionar PASTAS MONITORADAS pelo menu do botão direito.</translation>
    </message>
    <message>
        <source>You can resize and collapse this help by dragging the middle splitter.</source>
        <translation>Você pode redimensionar e recolher esta ajuda arrastando o divisor central.</translation>
    </message>
    <message>
        <source>Pausing the process will allow you to drop a bunch of files and then remove the undesired ones.</source>
        <translation>Pausar o processamento permite soltar vários arquivos e depois remover os indesejados.</translation>
    </message>
    <message>
        <source>Click options to set your preferences.</source>
        <translation>Clique em Opções para definir suas preferências.</translation>
    </message>
</context>
<context>
    <name>TIFFTab</name>
    <message>
        <source>about TIFF</source>
        <translation>sobre TIFF</translation>
    </message>
    <message>
        <source>about TIFF file format</source>
        <translation>sobre o formato de arquivo TIFF</translation>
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
        <translation>O TIFF foi criado em meados dos anos 1980 como formato comum para as imagens de scanners de mesa e programas de editoração. Sua especificação atual, a revisão 6.0, é de 1992. Ele guarda imagens bitmap sem perdas, em muitas profundidades e espaços de cores, o que o torna o formato preferido para imagens que serão editadas ou impressas.</translation>
    </message>
    <message>
        <source>On unhandled TIFF variant</source>
        <translation>Diante de variante TIFF não suportada</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
    <message>
        <source>TIFF Compression</source>
        <translation>A compressão TIFF</translation>
    </message>
    <message>
        <source>is the codec (algorithm) used by the TIFF file format to reduce file size. This program supports several loseless compressions on TIFF.</source>
        <translation>é o codec (algoritmo) usado pelo formato de arquivo TIFF para reduzir o tamanho do arquivo. Este programa suporta várias compressões sem perdas em TIFF.</translation>
    </message>
    <message>
        <source>Keep original compression</source>
        <translation>Manter a compressão original</translation>
    </message>
    <message>
        <source>Original compression is preserved.</source>
        <translation>A compressão original é preservada.</translation>
    </message>
    <message>
        <source>Force to uncompressed</source>
        <translation>Forçar sem compressão</translation>
    </message>
    <message>
        <source>Force to store uncompressed images.</source>
        <translation>Forçar a gravação de imagens sem compressão.</translation>
    </message>
    <message>
        <source>Force to PackBits</source>
        <translation>Forçar PackBits</translation>
    </message>
    <message>
        <source>Force to packbits compression. Packbits is fast to compress and decompress, but the amount of compression is low. Alas, few apps do support it.</source>
        <translation>Forçar a compressão PackBits. O PackBits comprime e descomprime rápido, mas comprime pouco. Infelizmente, poucos aplicativos o suportam.</translation>
    </message>
    <message>
        <source>Force to LZW</source>
        <translation>Forçar LZW</translation>
    </message>
    <message>
        <source>Force to LZW compression.</source>
        <translation>Forçar a compressão LZW.</translation>
    </message>
    <message>
        <source>Force to Deflate</source>
        <translation>Forçar Deflate</translation>
    </message>
    <message>
        <source>Force to ZIP deflate, which is less standard but compresses more.</source>
        <translation>Forçar ZIP Deflate, menos padrão, mas que comprime mais.</translation>
    </message>
    <message>
        <source>Force to JPEG</source>
        <translation>Forçar JPEG</translation>
    </message>
    <message>
        <source>Force to JPEG, which is a lossy compression. Uses JPEG tab settings</source>
        <translation>Forçar JPEG, que é uma compressão com perdas. Usa as configurações da aba JPEG</translation>
    </message>
    <message>
        <source>Force to WebP</source>
        <translation>Forçar WebP</translation>
    </message>
    <message>
        <source>Force to WebP, which is pretty rare but compresses a lot.</source>
        <translation>Forçar WebP, bastante raro, mas que comprime muito.</translation>
    </message>
</context>
<context>
    <name>TransformJobState</name>
    <message>
        <source>Couldn&apos;t allocate needed resources</source>
        <translation>Não foi possível alocar os recursos necessários</translation>
    </message>
    <message>
        <source>Couldn&apos;t save builtin profile</source>
        <translation>Não foi possível salvar o perfil integrado</translation>
    </message>
    <message>
        <source>Couldn&apos;t access ICC profile</source>
        <translation>Não foi possível acessar o perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t read ICC profile</source>
        <translation>Não foi possível ler o perfil ICC</translation>
    </message>
    <message>
        <source>Couldn&apos;t embed ICC profile</source>
        <translation>Não foi possível incorporar o perfil ICC</translation>
    </message>
    <message>
        <source>Unrecognized file format</source>
        <translation>Formato de arquivo não reconhecido</translation>
    </message>
    <message>
        <source>Unsupported format variant</source>
        <translation>Variante de formato não suportada</translation>
    </message>
    <message>
        <source>File is corrupted</source>
        <translation>O arquivo está corrompido</translation>
    </message>
    <message>
        <source>Couldn&apos;t open file</source>
        <translation>Não foi possível abrir o arquivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t create file</source>
        <translation>Não foi possível criar o arquivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t read from file</source>
        <translation>Não foi possível ler do arquivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to file</source>
        <translation>Não foi possível gravar no arquivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t seek on the file</source>
        <translation>Não foi possível posicionar no arquivo</translation>
    </message>
    <message>
        <source>Couldn&apos;t create color transform</source>
        <translation>Não foi possível criar a transformação de cor</translation>
    </message>
    <message>
        <source>Source and destination cannot be the same</source>
        <translation>Origem e destino não podem ser iguais</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy source image to</source>
        <translation>Não foi possível copiar a imagem de origem para</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Senha necessária</translation>
    </message>
    <message>
        <source>Format does not support output color space</source>
        <translation>O formato não suporta o espaço de cores de saída</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
</context>
<context>
    <name>UnhandledBox</name>
    <message>
        <source>format variants</source>
        <translation>As variantes de formato</translation>
    </message>
    <message>
        <source>not supported by this program are few, but possible. So, what to do when an unknown variant is found? This setting refers only to this specific format, but can be globally overriden for hot-folder operation.</source>
        <translation>não suportadas por este programa são poucas, mas possíveis. O que fazer quando uma variante desconhecida é encontrada? Esta configuração vale apenas para este formato, mas pode ser substituída globalmente na operação com pastas monitoradas.</translation>
    </message>
    <message>
        <source>Mark as error and continue.</source>
        <translation>Marcar como erro e continuar.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>will log an error in the list and continue with remaining jobs. The file will NOT be processed.</source>
        <translation>registra um erro na lista e continua com os trabalhos restantes. O arquivo NÃO será processado.</translation>
    </message>
    <message>
        <source>Stop, put all files on pause.</source>
        <translation>Parar, pausar todos os arquivos.</translation>
    </message>
    <message>
        <source>Stop and notify</source>
        <translation>Parar e avisar</translation>
    </message>
    <message>
        <source>will put everything on hold (paused) when an unhandled variant were found in the translation list.</source>
        <translation>coloca tudo em espera (pausado) quando uma variante não suportada é encontrada na lista de conversão.</translation>
    </message>
    <message>
        <source>Copy original.</source>
        <translation>Copiar o original.</translation>
    </message>
    <message>
        <source>Copy the original</source>
        <translation>Copiar o original</translation>
    </message>
    <message>
        <source>will copy the original, unchanged file into the destination.</source>
        <translation>copia o arquivo original, sem alterações, para o destino.</translation>
    </message>
</context>
<context>
    <name>WebPTab</name>
    <message>
        <source>about WebP</source>
        <translation>sobre WebP</translation>
    </message>
    <message>
        <source>about WebP file format</source>
        <translation>sobre o formato de arquivo WebP</translation>
    </message>
    <message>
        <source>WebP image format for the Web.</source>
        <translation>WebP, formato de imagem para a web.</translation>
    </message>
    <message>
        <source>The</source>
        <translation>O formato</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>format compresses images with or without loss, and carries animation and transparency. Its files are smaller than JPEG, PNG and GIF files of the same image, and web browsers show them.</source>
        <translation>comprime imagens com ou sem perdas e suporta animação e transparência. Seus arquivos são menores que arquivos JPEG, PNG e GIF da mesma imagem, e os navegadores da web os exibem.</translation>
    </message>
    <message>
        <source>On unhandled WebP variant</source>
        <translation>Diante de variante WebP não suportada</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Varnelo Palavex</source>
        <translation>Sobre o Varnelo Palavex</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Sobre o Qt</translation>
    </message>
</context>
</TS>
