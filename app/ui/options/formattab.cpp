/*
 * Holds the common frame of the format pages and the complete behaviour of those with a depth box
 * and one other choice. FormatTab creates the help and unhandled boxes but does not place them,
 * since the page's own boxes do not exist yet; the derived constructor creates those and then
 * calls layOut. In DepthTab one list of box and key pairs drives both loading and saving.
 */
#include "ui/options/formattab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

FormatTab::FormatTab(QWidget* parent, const QString& picture, const QString& helpTitle,
                     const QString& helpTooltip, const QString& helpText, const QString& unhandledTitle)
    : AbstractTab(parent),
      helpBox(new HelpBox(QPixmap(picture), helpTitle, this)),
      unhandledBox(new UnhandledBox(unhandledTitle, this))
{
    helpBox->setText(helpText, helpTooltip);
}

void FormatTab::layOut(const QList<QWidget*>& row)
{
    auto* boxes = new QHBoxLayout;
    for (QWidget* box : row)
        boxes->addWidget(box);
    // Installs the page's layout, and a widget can have only one, so a page calls this once.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(unhandledBox);
    // This also hands the row's boxes to the page, including a depth box that was created with the
    // dialog as its parent.
    layout->addLayout(boxes);
}

void FormatTab::setUnhandledEnabled(bool enabled)
{
    unhandledBox->setActive(enabled);
}

DepthTab::DepthTab(QWidget* parent, const QString& picture, const QString& helpTitle,
                   const QString& helpTooltip, const QString& helpText, const QString& unhandledTitle,
                   int depthChoices, const QString& choiceTitle, const QString& choiceTooltip,
                   const Keys& keys)
    : FormatTab(parent, picture, helpTitle, helpTooltip, helpText, unhandledTitle),
      depthBox(new PixelDepthBox(parent, depthChoices)),
      choiceBox(new RadioBox(choiceTitle, choiceTooltip, this)),
      keys(keys)
{
    layOut({depthBox, choiceBox});
}

RadioBox* DepthTab::boxFor(Box box) const
{
    switch (box) {
    case Box::Depth:
        return depthBox;
    case Box::Choice:
        return choiceBox;
    case Box::Unhandled:
        break;
    }
    return unhandledBox;
}

void DepthTab::loadSettings(QSettings* settings)
{
    // Follows the order of the list, so the OpenEXR page loads its unhandled policy before the
    // depth and the compression.
    for (const auto& [box, key] : keys)
        boxFor(box)->loadSettings(settings, key);
}

void DepthTab::saveSettings(QSettings* settings)
{
    for (const auto& [box, key] : keys)
        boxFor(box)->saveSettings(settings, key);
}

void DepthTab::updateSummary(QSettings*)
{
    helpBox->setChoices(depthBox->summary() + QStringLiteral(" ") + choiceBox->summary());
}
