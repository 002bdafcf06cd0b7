#pragma once

// The Preferences page: metadata, speed against accuracy with the clipping
// of negative numbers, the interface language, window behaviour, the global
// "Always copy unhandled files" switch, and the buttons for the factory
// reset, the update check, the manual and the about box.
//
// The language and the dark theme take effect at the next start (the
// dialog's "Ok" asks for a restart when either changed).

#include "ui/options/abstracttab.h"

class AppHost;
class HintedCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class RadioBox;

class PrefsTab : public AbstractTab {
    Q_OBJECT

public:
    // parent is the options dialog: it receives the hint requests of every
    // control and the clicks of "Check for updates", "Manual" and
    // "About ..." (its slots checkForUpdates(), userManual() and about()).
    // "Reset to defaults" goes to app: accepted, the reset ends the event
    // loops while the dialog is open, and the dialog saves nothing.
    PrefsTab(QWidget* parent, AppHost* app);

    // "remove_info", "favor_speed", "language" (ints), "unhandled",
    // "gui/decorated", "gui/topmost", "gui/startminimized", "clip_negatives"
    // (bools), in this order.
    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    // The per-format policies apply unless "Always copy unhandled files" is
    // checked.
    bool perFormatUnhandled() override;

    RadioBox* privacy;
    RadioBox* accuracy;
    QGroupBox* languageGroup;
    QLabel* languageLabel;
    QComboBox* languageCombo;
    QGroupBox* optionsGroup;
    HintedCheckBox* alwaysCopy;
    HintedCheckBox* darkTheme;
    HintedCheckBox* stayOnTop;
    HintedCheckBox* startOnTray;
    HintedCheckBox* clipNegatives;
    QPushButton* resetButton;
    QPushButton* updatesButton;
    QPushButton* manualButton;
    QPushButton* aboutButton;

private:
    // The "language" value as loaded, and whether the user picked an item
    // since: a value the combo has no item for is shown as English/US and,
    // unless the user picks a language, written back as it was (a negative
    // one as English/US).
    int storedLanguage = 0;
    bool languagePicked = false;
};
