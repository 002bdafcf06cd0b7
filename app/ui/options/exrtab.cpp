/*
 * Describes the OpenEXR page to DepthTab, which builds the boxes and does the loading, saving and
 * summary from the list of keys it is given. What remains here is filling the choice box, which
 * the base leaves without buttons. The buttons come from a table, whose order decides where each
 * one stands and whose ids decide what it means.
 */
#include "ui/options/exrtab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <iterator>

OpenEXRTab::OpenEXRTab(QWidget* parent)
    : DepthTab(parent, QStringLiteral(":/formats/exr.png"), tr("about OpenEXR"), tr("about OpenEXR file format"),
               formatHelpText(tr("Industrial Light & Magic") + QStringLiteral(" ") + QStringLiteral("<b>") +
                                  QStringLiteral("OpenEXR.") + QStringLiteral("</b>"),
                              tr("OpenEXR was made for the visual effects of motion pictures and opened to "
                                 "everyone in 2000. It keeps high dynamic range images as floating-point "
                                 "numbers. This program reads and writes 16 and 32 bit floats, tiles, "
                                 "mipmaps and ripmaps, embedded ICC profiles and some formats other than "
                                 "RGB.")),
               tr("On unhandled OpenEXR variant"), PixelDepthBox::Half16 | PixelDepthBox::Float32,
               tr("Compression"),
               QStringLiteral("<b>") + tr("OpenEXR Compression") + QStringLiteral("</b>") + QStringLiteral(" ") +
                   tr("is the codec (algorithm) used by the OpenEXR file format to reduce file size. This "
                      "program supports several compressions on OpenEXR."),
               {{Box::Unhandled, QStringLiteral("exr/unhandled")},
                {Box::Depth, QStringLiteral("exr/outbps")},
                {Box::Choice, QStringLiteral("exr/compression")}})
{
    // The ids are the OpenEXR compression codes; the lossy ones form the
    // second column.
    struct Button {
        const char* text;
        int id;
        const char* tooltip;
    };
    // The table is built once and holds untranslated text. QT_TR_NOOP only marks the strings for
    // the translation tools, and tr in the loop looks them up each time a page is created; calling
    // tr here would fix the language of the first page.
    static const Button kButtons[] = {
        {QT_TR_NOOP("Keep original compression"), -2, QT_TR_NOOP("Original compression is preserved.")},
        {QT_TR_NOOP("Force to uncompressed"), 0, QT_TR_NOOP("Force to store uncompressed images.")},
        {QT_TR_NOOP("Force to RLE"), 1, QT_TR_NOOP("Force to RLE compression.")},
        {QT_TR_NOOP("Force to ZIPS"), 2, QT_TR_NOOP("Force to ZIPS compression.")},
        {QT_TR_NOOP("Force to ZIP"), 3, QT_TR_NOOP("Force to ZIP compression.")},
        {QT_TR_NOOP("Force to PIZ"), 4, QT_TR_NOOP("Force to PIZ compression.")},
        {QT_TR_NOOP("Force to PIXR24"), 5, QT_TR_NOOP("Force to PIXR24 compression (lossy).")},
        {QT_TR_NOOP("Force to B44"), 6, QT_TR_NOOP("Force to B44 compression. (lossy).")},
        {QT_TR_NOOP("Force to B44A"), 7, QT_TR_NOOP("Force to B44A compression. (lossy).")},
        {QT_TR_NOOP("Force to DWAA"), 8, QT_TR_NOOP("Force to DWAA compression. (lossy).")},
        {QT_TR_NOOP("Force to DWAB"), 9, QT_TR_NOOP("Force to DWAB compression. (lossy).")},
    };
    // Six buttons fill a column, so the position in the table matters: entry 5 (PIZ) gives 0 and
    // 5, the end of the first column, and entry 6 (PIXR24) gives 1 and 0, the top of the second. A
    // lossless entry added to the first six would push PIZ in among the lossy ones.
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        choiceBox->addRadioButton(tr(kButtons[i].text), kButtons[i].id, tr(kButtons[i].tooltip),
                                  parent, i / 6, i % 6);
}
