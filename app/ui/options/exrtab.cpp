#include "ui/options/exrtab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

OpenEXRTab::OpenEXRTab(QWidget* parent)
    : AbstractTab(parent),
      helpBox(new HelpBox(QPixmap(QStringLiteral(":/formats/exr.png")), tr("about OpenEXR"), this)),
      unhandledBox(new UnhandledBox(tr("On unhandled OpenEXR variant"), this)),
      depthBox(new PixelDepthBox(parent, PixelDepthBox::Half16 | PixelDepthBox::Float32)),
      compressionBox(new RadioBox(
          tr("Compression"),
          QStringLiteral("<b>") + tr("OpenEXR Compression") + QStringLiteral("</b>") +
              QStringLiteral(" ") +
              tr("is the codec (algorithm) used by the OpenEXR file format to reduce file size. This "
                 "program supports several compressions on OpenEXR."),
          this))
{
    helpBox->setText(
        formatHelpText(tr("Industrial Light & Magic") + QStringLiteral(" ") + QStringLiteral("<b>") +
                           QStringLiteral("OpenEXR.") + QStringLiteral("</b>"),
                       tr("OpenEXR was made for the visual effects of motion pictures and opened to "
                          "everyone in 2000. It keeps high dynamic range images as floating-point "
                          "numbers. This program reads and writes 16 and 32 bit floats, tiles, "
                          "mipmaps and ripmaps, embedded ICC profiles and some formats other than "
                          "RGB.")),
        tr("about OpenEXR file format"));

    // The ids are the OpenEXR compression codes; the lossy ones form the
    // second column.
    struct Button {
        const char* text;
        int id;
        const char* tooltip;
    };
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
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        compressionBox->addRadioButton(tr(kButtons[i].text), kButtons[i].id, tr(kButtons[i].tooltip),
                                       parent, i / 6, i % 6);

    auto* row = new QHBoxLayout;
    row->addWidget(depthBox);
    row->addWidget(compressionBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(unhandledBox);
    layout->addLayout(row);
}

void OpenEXRTab::loadSettings(QSettings* settings)
{
    unhandledBox->loadSettings(settings, QStringLiteral("exr/unhandled"));
    depthBox->loadSettings(settings, QStringLiteral("exr/outbps"));
    compressionBox->loadSettings(settings, QStringLiteral("exr/compression"));
}

void OpenEXRTab::saveSettings(QSettings* settings)
{
    unhandledBox->saveSettings(settings, QStringLiteral("exr/unhandled"));
    depthBox->saveSettings(settings, QStringLiteral("exr/outbps"));
    compressionBox->saveSettings(settings, QStringLiteral("exr/compression"));
}

void OpenEXRTab::updateSummary(QSettings*)
{
    helpBox->setChoices(depthBox->summary() + QStringLiteral(" ") + compressionBox->summary());
}

void OpenEXRTab::setUnhandledEnabled(bool enabled)
{
    unhandledBox->setActive(enabled);
}
