#pragma once

// The Default input page: the profiles assumed for RGB and Gray images that
// carry none. It holds no controls yet, and loads and saves nothing; the
// dialog reaches its two selectors directly to enable or disable them.

#include "ui/options/abstracttab.h"

class ICCProfileSelector;

class DefaultInputTab : public AbstractTab {
    Q_OBJECT

public:
    using AbstractTab::AbstractTab;

    void loadSettings(QSettings*) override {}
    void saveSettings(QSettings*) override {}

    // Null while the page has no selectors.
    ICCProfileSelector* rgb = nullptr;
    ICCProfileSelector* gray = nullptr;
};
