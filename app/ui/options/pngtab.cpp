/*
 * Sets up the PNG page almost wholly through the DepthTab constructor, which receives the texts,
 * the depth choices and a settings key for each box. The body only fills the base's choice box
 * with the interlace options. The class overrides neither loading nor saving, so those pairs of
 * box and key are what tie its controls to the settings.
 */
#include "ui/options/pngtab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

PNGTab::PNGTab(QWidget* parent)
    : DepthTab(parent, QStringLiteral(":/formats/png.png"), tr("about PNG"), tr("about PNG file format"),
               formatHelpText(QStringLiteral("<b>") + tr("PNG") + QStringLiteral("</b>") + QStringLiteral(" ") +
                                  tr("Portable Network Graphics."),
                              tr("PNG was made to replace GIF with a free, lossless format. It holds "
                                 "palette, grayscale and RGB images, with or without transparency, but "
                                 "neither CMYK nor L*a*b. It is an ISO/IEC standard since 2004.")),
               tr("On unhandled PNG variant"), PixelDepthBox::Reduce8 | PixelDepthBox::Promote16,
               tr("Interlace"),
               QStringLiteral("<b>") + tr("interlaced PNG") + QStringLiteral("</b>") + QStringLiteral(" ") +
                   tr("is a useful feature when you want PNG images that can be viewed online. 7 copies of "
                      "the image are stored at different resolutions."),
               {{Box::Unhandled, QStringLiteral("png/unhandled")},
                {Box::Depth, QStringLiteral("png/outbps")},
                {Box::Choice, QStringLiteral("png/interlace")}})
{
    RadioBox* interlaceBox = choiceBox;
    // As in the other radio boxes, the id is the stored value, so renumbering a button would
    // change what existing settings mean.
    interlaceBox->addRadioButton(tr("Keep original interlace"), -2,
                                 tr("Original interlace is preserved."), parent);
    interlaceBox->addRadioButton(tr("Force to not interlace"), 0,
                                 tr("Force to store non-interlaced images."), parent);
}
