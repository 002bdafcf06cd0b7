/*
 * Joins one quality box and the inherited unhandled box to the three keys a derived page supplies,
 * for loading and saving alike.
 */
#include "ui/options/qualitytab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"


QualityTab::QualityTab(QWidget* parent, const QString& picture, const QString& helpTitle,
                       const QString& helpTooltip, const QString& helpText,
                       const QString& unhandledTitle, bool webp, const Keys& keys)
    : FormatTab(parent, picture, helpTitle, helpTooltip, helpText, unhandledTitle),
      qualityBox(new JPEGCompressionBox(this, webp)),
      keys(keys)
{
    // Connecting to a null receiver would only produce a warning, so a page without a dialog skips
    // it.
    if (parent)
        connect(qualityBox, SIGNAL(valueChanged()), parent, SLOT(hint()));
    layOut({qualityBox});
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
    // The summary comes from the box's present state, so unsaved changes show too and the settings
    // are not needed.
    helpBox->setChoices(qualityBox->summary());
}
