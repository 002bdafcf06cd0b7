#include "ui/options/qualitytab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QVBoxLayout>

QualityTab::QualityTab(QWidget* parent, bool webp, const Keys& keys)
    : AbstractTab(parent), qualityBox(new JPEGCompressionBox(this, webp)), keys(keys)
{
    if (parent)
        connect(qualityBox, SIGNAL(valueChanged()), parent, SLOT(hint()));
}

void QualityTab::finishLayout(HelpBox* help, UnhandledBox* unhandled)
{
    helpBox = help;
    unhandledBox = unhandled;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(unhandledBox);
    layout->addWidget(qualityBox);
}

void QualityTab::loadSettings(QSettings* settings)
{
    qualityBox->loadSettings(settings, keys.recompress, keys.quality);
    unhandledBox->loadSettings(settings, keys.unhandled);
}

void QualityTab::saveSettings(QSettings* settings)
{
    qualityBox->saveSettings(settings, keys.recompress, keys.quality);
    unhandledBox->saveSettings(settings, keys.unhandled);
}

void QualityTab::updateSummary(QSettings*)
{
    helpBox->setChoices(qualityBox->summary());
}

void QualityTab::setUnhandledEnabled(bool enabled)
{
    unhandledBox->setActive(enabled);
}
