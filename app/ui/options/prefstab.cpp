/*
 * Builds the Preferences page and moves its values between the controls and QSettings. The
 * constructor creates every control, loadSettings() must run before saveSettings() means anything,
 * and both use the same keys. Most values pass straight through; the language does not, because
 * its combo box cannot show every value that may be stored. For it, loadSettings() remembers the
 * stored number, the combo box reports a user's pick, and saveSettings() weighs the two.
 */
#include "ui/options/prefstab.h"

#include "settings/settings.h"
#include "ui/apphost.h"
#include "ui/languages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The literals are only marked for translation here, and the lookup happens through tr() in the
// constructor, once the page is built. The context given to QT_TRANSLATE_NOOP must stay
// "PrefsTab", since that is the context in which the class's tr() searches; with another one the
// texts would appear untranslated.
struct AccuracyText {
    int id;
    const char* button;
    const char* lead;
    const char* rest;
};

// The fastest first; the ids are the values of "favor_speed".
const AccuracyText kAccuracy[] = {
    {2, QT_TRANSLATE_NOOP("PrefsTab", "Extra fast."), QT_TRANSLATE_NOOP("PrefsTab", "Aggresively optimized"),
     QT_TRANSLATE_NOOP("PrefsTab", "color transforms, set for best throughput.")},
    {1, QT_TRANSLATE_NOOP("PrefsTab", "Favor fast processing."), QT_TRANSLATE_NOOP("PrefsTab", "Optimized"),
     QT_TRANSLATE_NOOP("PrefsTab", "color transforms, set for better throughput.")},
    {0, QT_TRANSLATE_NOOP("PrefsTab", "Favor accuracy."), QT_TRANSLATE_NOOP("PrefsTab", "Accurate"),
     QT_TRANSLATE_NOOP("PrefsTab", "color transforms, set for better accuracy.")},
};

// Builds rich text with only the lead in bold: "Stay on top", a space and "always visible." give
// "<b>Stay on top</b> always visible." The parts are joined without escaping, so markup characters
// in a translation act as markup.
QString boldLead(const QString& lead, const QString& separator, const QString& rest)
{
    return QStringLiteral("<b>") + lead + QStringLiteral("</b>") + separator + rest;
}

}  // namespace

// Two different objects serve as parents here. The boxes and buttons are children of this page,
// while the options dialog is handed to the individual options as the one to ask for hints.
PrefsTab::PrefsTab(QWidget* parent, AppHost* app) : AbstractTab(parent)
{
    const QString space = QStringLiteral(" ");
    const QString colon = QStringLiteral(": ");

    privacy = new RadioBox(tr("Privacy"),
                           boldLead(tr("Privacy option"), space,
                                    tr("allows to strip metadata from your images. Use with caution, keep the "
                                       "originals!")),
                           this);
    // The ids are the values of "remove_info": 0 keeps the metadata and 1 strips it.
    privacy->addRadioButton(tr("Copy metadata."), 0, tr("Copy the metadata to destination."), parent);
    privacy->addRadioButton(tr("Strip metadata."), 1, tr("Strip every single metadata from files."), parent);

    accuracy = new RadioBox(tr("Accuracy"),
                            boldLead(tr("Favor processing speed"), space,
                                     tr("versus accuracy. Use fast processing unless any quality issue.")),
                            this);
    for (const AccuracyText& text : kAccuracy)
        accuracy->addRadioButton(tr(text.button), text.id, boldLead(tr(text.lead), space, tr(text.rest)), parent);
    // In the box's layout, not in its button group.
    clipNegatives = accuracy->addCheckBox(tr("Clip negative numbers to zero on floating point transforms."),
                                          tr("Prevent negative numbers."), parent);

    languageGroup = new QGroupBox(tr("Language"), this);
    languageLabel = new QLabel(tr("Translation"), languageGroup);
    // Items must be added in the order of kLanguages with none left out, because the item's index
    // is what is saved as "language".
    languageCombo = new QComboBox(languageGroup);
    // Each language by its own name, whatever the interface's language.
    for (const LanguageRow& row : kLanguages)
        languageCombo->addItem(QIcon(QString::fromLatin1(row.flag)), QString::fromUtf8(row.name));
    languageLabel->setBuddy(languageCombo);
    auto* languageRow = new QHBoxLayout(languageGroup);
    languageRow->addWidget(languageLabel, 1, Qt::AlignRight);
    languageRow->addWidget(languageCombo, 5, Qt::AlignLeft);
    // QComboBox emits activated only for a choice made by the user, even when the same item is
    // picked again, and not for setCurrentIndex(). Loading therefore leaves the flag alone, and
    // picking the English/US item already shown still counts as a pick.
    connect(languageCombo, &QComboBox::activated, this, [this] { languagePicked = true; });

    optionsGroup = new QGroupBox(tr("Options"), this);
    // These four boxes are constructed with the dialog as parent, but adding them to the layout
    // below makes them children of optionsGroup.
    alwaysCopy = new HintedCheckBox(
        tr("Always copy unhandled files"),
        boldLead(tr("Always copy unhandled files"), colon,
                 tr("With this setting you can force all unknown file types to be copied into destination "
                    "folder. Check it for using color palavex in conjunction of hot folders.")),
        parent);
    darkTheme = new HintedCheckBox(tr("Use always dark theme."), tr("Use dark theme despite OS setting."), parent);
    stayOnTop = new HintedCheckBox(tr("Make the processing window stay always on top."),
                                   boldLead(tr("Stay on top"), space, tr("always visible.")), parent);
    startOnTray = new HintedCheckBox(tr("Start in background mode on tray."),
                                     boldLead(tr("Start on tray"), space, tr("works in background for hot-folders.")),
                                     parent);
    auto* options = new QVBoxLayout(optionsGroup);
    for (HintedCheckBox* box : {alwaysCopy, darkTheme, stayOnTop, startOnTray})
        options->addWidget(box);

    resetButton = new QPushButton(tr("Reset to defaults"), this);
    updatesButton = new QPushButton(tr("Check for updates"), this);
    manualButton = new QPushButton(tr("Manual"), this);
    aboutButton = new QPushButton(tr("About ..."), this);
    // The row has no parent yet; addLayout() at the end hands it to the page's layout, which then
    // owns it.
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {resetButton, updatesButton, manualButton, aboutButton})
        buttonRow->addWidget(button);
    // The application asks, not the dialog: accepted, the event loops end
    // while the dialog is open, and it closes without saving.
    connect(resetButton, &QPushButton::clicked, this, [app] { app->askResetDefaults(); });
    // The dialog is known here only as a QWidget, so its slots are connected by name. The names
    // are resolved at run time: after renaming a slot in the dialog this still compiles, but the
    // button does nothing.
    connect(updatesButton, SIGNAL(clicked()), parent, SLOT(checkForUpdates()));
    connect(manualButton, SIGNAL(clicked()), parent, SLOT(userManual()));
    connect(aboutButton, SIGNAL(clicked()), parent, SLOT(about()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(privacy);
    layout->addWidget(accuracy);
    layout->addWidget(languageGroup);
    layout->addWidget(optionsGroup);
    layout->addLayout(buttonRow);

    // Object names let findChild() and style sheets reach a control, so each should follow its
    // member when that is renamed.
    privacy->setObjectName(QStringLiteral("privacy"));
    accuracy->setObjectName(QStringLiteral("accuracy"));
    languageCombo->setObjectName(QStringLiteral("languageCombo"));
    alwaysCopy->setObjectName(QStringLiteral("alwaysCopy"));
    darkTheme->setObjectName(QStringLiteral("darkTheme"));
    stayOnTop->setObjectName(QStringLiteral("stayOnTop"));
    startOnTray->setObjectName(QStringLiteral("startOnTray"));
    clipNegatives->setObjectName(QStringLiteral("clipNegatives"));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    updatesButton->setObjectName(QStringLiteral("updatesButton"));
    manualButton->setObjectName(QStringLiteral("manualButton"));
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
}

// Also starts a new round of tracking the language: the flag is cleared, so only picks made after
// this call count when saving.
void PrefsTab::loadSettings(QSettings* settings)
{
    privacy->loadSettings(settings, QStringLiteral("remove_info"));
    accuracy->loadSettings(settings, QStringLiteral("favor_speed"));
    storedLanguage = settingInt(settings, QStringLiteral("language"));
    languagePicked = false;
    // An index outside the table is shown as the first item, while storedLanguage keeps the real
    // number. With 12 stored, the combo box shows item 0 and storedLanguage stays 12, ready for
    // saveSettings().
    languageCombo->setCurrentIndex(isLanguageIndex(storedLanguage) ? storedLanguage : 0);
    loadCheckBox(alwaysCopy, settings, QStringLiteral("unhandled"));
    // The key's name does not suggest the dark theme, but stored choices depend on it, and
    // saveSettings() must use the same one.
    loadCheckBox(darkTheme, settings, QStringLiteral("gui/decorated"));
    loadCheckBox(stayOnTop, settings, QStringLiteral("gui/topmost"));
    loadCheckBox(startOnTray, settings, QStringLiteral("gui/startminimized"));
    loadCheckBox(clipNegatives, settings, QStringLiteral("clip_negatives"));
}

void PrefsTab::saveSettings(QSettings* settings)
{
    privacy->saveSettings(settings, QStringLiteral("remove_info"));
    accuracy->saveSettings(settings, QStringLiteral("favor_speed"));
    // The application indexes its table of translations with this value.
    // A value the combo has no item for (12 is English there, or one edited
    // by hand) stays as it was until the user picks a language; a negative
    // one is never written back, English/US is, as shown.
    int language = languageCombo->currentIndex();
    // The combo box gives -1 when it has no current item, which must not reach the settings as an
    // index.
    if (!isLanguageIndex(language))
        language = 0;
    // All three conditions are needed to put back a value that could not be shown. Loaded as 12
    // and left alone, the language is written as 12; if the user picks English/US, languagePicked
    // is set and 0 is written; if another item is current, its index wins. A stored -3 fails the
    // last test and becomes 0.
    if (!languagePicked && language == 0 && storedLanguage >= kLanguageCount)
        language = storedLanguage;
    settings->setValue(QStringLiteral("language"), language);
    saveCheckBox(alwaysCopy, settings, QStringLiteral("unhandled"));
    saveCheckBox(darkTheme, settings, QStringLiteral("gui/decorated"));
    saveCheckBox(stayOnTop, settings, QStringLiteral("gui/topmost"));
    saveCheckBox(startOnTray, settings, QStringLiteral("gui/startminimized"));
    saveCheckBox(clipNegatives, settings, QStringLiteral("clip_negatives"));
}

// Reads the check box itself and not the stored setting, so a change on the page counts at once,
// before anything is saved.
bool PrefsTab::perFormatUnhandled()
{
    return !alwaysCopy->isChecked();
}
