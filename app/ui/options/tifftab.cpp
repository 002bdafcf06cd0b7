#include "ui/options/tifftab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

TIFFTab::TIFFTab(QWidget* parent)
    : AbstractTab(parent),
      helpBox(new HelpBox(QPixmap(QStringLiteral(":/formats/tiff.png")), tr("about TIFF"), this)),
      unhandledBox(new UnhandledBox(tr("On unhandled TIFF variant"), this)),
      depthBox(new PixelDepthBox(parent, PixelDepthBox::Reduce8 | PixelDepthBox::Promote16 |
                                             PixelDepthBox::Float32)),
      compressionBox(new RadioBox(
          tr("Compression"),
          QStringLiteral("<b>") + tr("TIFF Compression") + QStringLiteral("</b>") + QStringLiteral(" ") +
              tr("is the codec (algorithm) used by the TIFF file format to reduce file size. This "
                 "program supports several loseless compressions on TIFF."),
          this))
{
    helpBox->setText(
        formatHelpText(QStringLiteral("<b>") + tr("TIFF") + QStringLiteral("</b>") + QStringLiteral(" ") +
                           tr("Tagged Image File Format."),
                       tr("TIFF was created in the mid-1980s as a common format for the images of "
                          "desktop scanners and publishing programs. Its current specification, "
                          "revision 6.0, dates from 1992. It keeps raster images without loss, in "
                          "many depths and colour spaces, which makes it the format of choice for "
                          "images that will be edited or printed.")),
        tr("about TIFF file format"));

    // The ids are the TIFF compression codes.
    compressionBox->addRadioButton(tr("Keep original compression"), -2,
                                   tr("Original compression is preserved."), parent);
    compressionBox->addRadioButton(tr("Force to uncompressed"), 1,
                                   tr("Force to store uncompressed images."), parent);
    compressionBox->addRadioButton(
        tr("Force to PackBits"), 32773,
        tr("Force to packbits compression. Packbits is fast to compress and decompress, but the amount "
           "of compression is low. Alas, few apps do support it."),
        parent);
    compressionBox->addRadioButton(tr("Force to LZW"), 5, tr("Force to LZW compression."), parent);
    compressionBox->addRadioButton(tr("Force to Deflate"), 8,
                                   tr("Force to ZIP deflate, which is less standard but compresses more."),
                                   parent);
    compressionBox->addRadioButton(
        tr("Force to JPEG"), 7, tr("Force to JPEG, which is a lossy compression. Uses JPEG tab settings"),
        parent);
    compressionBox->addRadioButton(tr("Force to WebP"), 50001,
                                   tr("Force to WebP, which is pretty rare but compresses a lot."), parent);

    auto* row = new QHBoxLayout;
    row->addWidget(depthBox);
    row->addWidget(compressionBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(unhandledBox);
    layout->addLayout(row);
}

void TIFFTab::loadSettings(QSettings* settings)
{
    depthBox->loadSettings(settings, QStringLiteral("tiff/outbps"));
    compressionBox->loadSettings(settings, QStringLiteral("tiff/compression"));
    unhandledBox->loadSettings(settings, QStringLiteral("tiff/unhandled"));
}

void TIFFTab::saveSettings(QSettings* settings)
{
    depthBox->saveSettings(settings, QStringLiteral("tiff/outbps"));
    compressionBox->saveSettings(settings, QStringLiteral("tiff/compression"));
    unhandledBox->saveSettings(settings, QStringLiteral("tiff/unhandled"));
}

void TIFFTab::updateSummary(QSettings*)
{
    helpBox->setChoices(depthBox->summary() + QStringLiteral(" ") + compressionBox->summary());
}

void TIFFTab::setUnhandledEnabled(bool enabled)
{
    unhandledBox->setActive(enabled);
}
