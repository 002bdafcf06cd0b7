#include "ui/options/pngtab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

PNGTab::PNGTab(QWidget* parent)
    : AbstractTab(parent),
      helpBox(new HelpBox(QPixmap(QStringLiteral(":/formats/png.png")), tr("about PNG"), this)),
      unhandledBox(new UnhandledBox(tr("On unhandled PNG variant"), this)),
      depthBox(new PixelDepthBox(parent, PixelDepthBox::Reduce8 | PixelDepthBox::Promote16)),
      interlaceBox(new RadioBox(
          tr("Interlace"),
          QStringLiteral("<b>") + tr("interlaced PNG") + QStringLiteral("</b>") + QStringLiteral(" ") +
              tr("is a useful feature when you want PNG images that can be viewed online. 7 copies of "
                 "the image are stored at different resolutions."),
          this))
{
    helpBox->setText(
        formatHelpText(QStringLiteral("<b>") + tr("PNG") + QStringLiteral("</b>") + QStringLiteral(" ") +
                           tr("Portable Network Graphics."),
                       tr("PNG was made to replace GIF with a free, lossless format. It holds palette, "
                          "grayscale and RGB images, with or without transparency, but neither CMYK "
                          "nor L*a*b. It is an ISO/IEC standard since 2004.")),
        tr("about PNG file format"));

    interlaceBox->addRadioButton(tr("Keep original interlace"), -2,
                                 tr("Original interlace is preserved."), parent);
    interlaceBox->addRadioButton(tr("Force to not interlace"), 0,
                                 tr("Force to store non-interlaced images."), parent);

    auto* row = new QHBoxLayout;
    row->addWidget(depthBox);
    row->addWidget(interlaceBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(unhandledBox);
    layout->addLayout(row);
}

void PNGTab::loadSettings(QSettings* settings)
{
    unhandledBox->loadSettings(settings, QStringLiteral("png/unhandled"));
    depthBox->loadSettings(settings, QStringLiteral("png/outbps"));
    interlaceBox->loadSettings(settings, QStringLiteral("png/interlace"));
}

void PNGTab::saveSettings(QSettings* settings)
{
    unhandledBox->saveSettings(settings, QStringLiteral("png/unhandled"));
    depthBox->saveSettings(settings, QStringLiteral("png/outbps"));
    interlaceBox->saveSettings(settings, QStringLiteral("png/interlace"));
}

void PNGTab::updateSummary(QSettings*)
{
    helpBox->setChoices(depthBox->summary() + QStringLiteral(" ") + interlaceBox->summary());
}

void PNGTab::setUnhandledEnabled(bool enabled)
{
    unhandledBox->setActive(enabled);
}
