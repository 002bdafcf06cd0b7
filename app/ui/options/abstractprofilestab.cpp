/*
 * Builds a column of four profile selectors for abstract profiles in Lab and ties each one to its
 * own pair of setting keys. The page holds no copy of the choices: loading and saving walk the
 * same array and hand each selector the store with the keys of its slot. Both directions take
 * their keys from the same two helpers, so what one session saves the next one finds.
 */
#include "ui/options/abstractprofilestab.h"

#include "color/profileentry.h"
#include "ui/profileselector.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The folder and profile keys of slot i (0 to 3).
QString folderKey(size_t i)
{
    // Stored names count from 1 while the array counts from 0: i = 0 gives icc/abstract_dir1 and i
    // = 3 gives icc/abstract_dir4. Another offset would lose the chains already stored.
    return QStringLiteral("icc/abstract_dir%1").arg(i + 1);
}

QString profileKey(size_t i)
{
    return QStringLiteral("icc/abstract_prf%1").arg(i + 1);
}

}  // namespace

AbstractProfilesTab::AbstractProfilesTab(QWidget* parent, const QStringList& keywords, int language,
                                         bool darkTheme)
    : AbstractTab(parent),
      helpBox(new HelpBox(tr("About adjustment"), this)),
      group(new QGroupBox(tr("Optional chain of abstract profiles"), this))
{
    helpBox->setText(QStringLiteral("<h3>") + QStringLiteral("<b>") + tr("Adjustment chain") +
                         QStringLiteral("</b>") + QStringLiteral(" ") + tr("of abstract profiles.") +
                         QStringLiteral("</h3>") + QStringLiteral("<p>") +
                         tr("Abstract profiles allow you to perform custom image effects, such as applying a "
                            "particular look to a series of images.") +
                         QStringLiteral("</p>"),
                     tr("adjustment chain of abstract profiles."));
    group->setToolTip(QStringLiteral("<b>") + tr("Adjustment") + QStringLiteral("</b>") + QStringLiteral(": ") +
                      tr("You can set up to 4 different abstract profiles for special adjustments like viewing "
                         "conditions. Order matters."));
    auto* slotColumn = new QVBoxLayout(group);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i] = new ICCProfileSelector(int(ProfileSelectorKind::AbstractProfiles), ColorSpaceBit::Lab,
                                          QString(), keywords, darkTheme, group);
        // Before the first scan, which the dialog's loading performs.
        chain[i]->setLanguage(language);
        chain[i]->setObjectName(QStringLiteral("abstractSlot%1").arg(i + 1));
        // Added in array order, so the profile that is applied first stands at the top.
        slotColumn->addWidget(chain[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpBox);
    layout->addWidget(group);
}

void AbstractProfilesTab::loadSettings(QSettings* settings)
{
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->loadSettings(settings, folderKey(i), profileKey(i));
}

void AbstractProfilesTab::saveSettings(QSettings* settings)
{
    // Every slot is written under its own number, used or not. A bypassed slot in the middle is
    // therefore not closed up, and the later ones keep their places.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->saveSettings(settings, folderKey(i), profileKey(i));
}

void AbstractProfilesTab::updateSummary(QSettings*)
{
    helpBox->showText();
}
