/*
 * Sets up the TIFF page: the DepthTab constructor receives the texts, the depth choices and the
 * key of each box, and the body adds the compression buttons to the base's choice box. Loading and
 * saving are left to the base classes, which find the values through those keys.
 */
#include "ui/options/tifftab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

// The depth choices include Float32, which the PNG page leaves out: TIFF can hold floating point
// samples and PNG cannot.
TIFFTab::TIFFTab(QWidget* parent)
    : DepthTab(parent, QStringLiteral(":/formats/tiff.png"), tr("about TIFF"), tr("about TIFF file format"),
               formatHelpText(QStringLiteral("<b>") + tr("TIFF") + QStringLiteral("</b>") + QStringLiteral(" ") +
                                  tr("Tagged Image File Format."),
                              tr("TIFF was created in the mid-1980s as a common format for the images of "
                                 "desktop scanners and publishing programs. Its current specification, "
                                 "revision 6.0, dates from 1992. It keeps raster images without loss, in "
                                 "many depths and colour spaces, which makes it the format of choice for "
                                 "images that will be edited or printed.")),
               tr("On unhandled TIFF variant"),
               PixelDepthBox::Reduce8 | PixelDepthBox::Promote16 | PixelDepthBox::Float32, tr("Compression"),
               QStringLiteral("<b>") + tr("TIFF Compression") + QStringLiteral("</b>") + QStringLiteral(" ") +
                   tr("is the codec (algorithm) used by the TIFF file format to reduce file size. This "
                      "program supports several loseless compressions on TIFF."),
               {{Box::Depth, QStringLiteral("tiff/outbps")},
                {Box::Choice, QStringLiteral("tiff/compression")},
                {Box::Unhandled, QStringLiteral("tiff/unhandled")}})
{
    // The ids are the TIFF compression codes.
    RadioBox* compressionBox = choiceBox;
    // The exception among the ids: -2 is no compression code but means that the source's own
    // compression is kept, as it does for interlacing on the PNG page. Being negative, it cannot
    // collide with a real code.
    compressionBox->addRadioButton(tr("Keep original compression"), -2,
                                   tr("Original compression is preserved."), parent);
    compressionBox->addRadioButton(tr("Force to uncompressed"), 1,
                                   tr("Force to store uncompressed images."), parent);
    // This code and the one for WebP are above 32767, so an id must not be narrowed to a signed
    // 16-bit type on its way to the settings or the writer.
    compressionBox->addRadioButton(
        tr("Force to PackBits"), 32773,
        tr("Force to packbits compression. Packbits is fast to compress and decompress, but the amount "
           "of compression is low. Alas, few apps do support it."),
        parent);
    compressionBox->addRadioButton(tr("Force to LZW"), 5, tr("Force to LZW compression."), parent);
    // Deflate has two codes in TIFF; 8 is the Adobe one, and 32946 is the older one.
    compressionBox->addRadioButton(tr("Force to Deflate"), 8,
                                   tr("Force to ZIP deflate, which is less standard but compresses more."),
                                   parent);
    // 7 is the newer JPEG-in-TIFF scheme, not the old code 6 of TIFF 6.0.
    compressionBox->addRadioButton(
        tr("Force to JPEG"), 7, tr("Force to JPEG, which is a lossy compression. Uses JPEG tab settings"),
        parent);
    compressionBox->addRadioButton(tr("Force to WebP"), 50001,
                                   tr("Force to WebP, which is pretty rare but compresses a lot."), parent);
}
