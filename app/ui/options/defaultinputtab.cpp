/*
 * Offers one selector for untagged RGB images and one for untagged Gray images, both choosing
 * among device profiles. The constructor creates and lays out the selectors, and from then on they
 * hold the choices. Loading and saving pass each of them the store and its two keys, the folder
 * first and the profile second. The page has no choices line, so it keeps the empty updateSummary
 * it inherits.
 */
#include "ui/options/defaultinputtab.h"

#include "color/profileentry.h"
#include "ui/profileselector.h"

#include <QGroupBox>
#include <QSettings>
#include <QVBoxLayout>

DefaultInputTab::DefaultInputTab(QWidget* parent, const QStringList& keywords, int language, bool darkTheme)
    : AbstractTab(parent), group(new QGroupBox(tr("What to assume on untagged images"), this))
{
    group->setToolTip(QStringLiteral("<b>") + tr("Default profiles") + QStringLiteral("</b>") +
                      QStringLiteral(": ") +
                      tr("Those are the default profiles for RGB, Gray and CMYK. Named colors for lists as well."));
    rgb = new ICCProfileSelector(int(ProfileSelectorKind::DeviceProfiles), ColorSpaceBit::Rgb,
                                 tr("Default RGB space") + QStringLiteral(":"), keywords, darkTheme, group);
    gray = new ICCProfileSelector(int(ProfileSelectorKind::DeviceProfiles), ColorSpaceBit::Gray,
                                  tr("Default Gray space") + QStringLiteral(":"), keywords, darkTheme, group);
    // Before the first scan, which the dialog's loading performs.
    rgb->setLanguage(language);
    // Each selector has its own language, so a selector added to this page needs this call too.
    gray->setLanguage(language);

    auto* selectors = new QVBoxLayout(group);
    selectors->addWidget(rgb);
    selectors->addWidget(gray);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    rgb->setObjectName(QStringLiteral("defaultRgb"));
    gray->setObjectName(QStringLiteral("defaultGray"));
}

void DefaultInputTab::loadSettings(QSettings* settings)
{
    rgb->loadSettings(settings, QStringLiteral("icc/rgb_dir"), QStringLiteral("icc/rgb_prf"));
    gray->loadSettings(settings, QStringLiteral("icc/gray_dir"), QStringLiteral("icc/gray_prf"));
}

void DefaultInputTab::saveSettings(QSettings* settings)
{
    // These keys are spelled out here and in loadSettings; a name changed in one place only would
    // make the choice appear forgotten at the next load.
    rgb->saveSettings(settings, QStringLiteral("icc/rgb_dir"), QStringLiteral("icc/rgb_prf"));
    gray->saveSettings(settings, QStringLiteral("icc/gray_dir"), QStringLiteral("icc/gray_prf"));
}
