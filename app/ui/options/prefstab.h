#pragma once

// The Preferences page. It holds no controls yet, and loads and saves
// nothing; the dialog asks it whether each format's own policy for files it
// cannot convert applies.

#include "ui/options/abstracttab.h"

class HintedCheckBox;

class PrefsTab : public AbstractTab {
    Q_OBJECT

public:
    using AbstractTab::AbstractTab;

    void loadSettings(QSettings*) override {}
    void saveSettings(QSettings*) override {}
    // The per-format policies apply unless "Always copy unhandled files" is
    // checked.
    bool perFormatUnhandled() override;

    // Null while the page has no such box.
    HintedCheckBox* alwaysCopy = nullptr;
};
