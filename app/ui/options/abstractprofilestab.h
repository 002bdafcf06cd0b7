#pragma once

// The Adjustment page: the chain of abstract profiles applied to every
// conversion. It holds no controls yet, and loads and saves nothing.

#include "ui/options/abstracttab.h"

class AbstractProfilesTab : public AbstractTab {
    Q_OBJECT

public:
    using AbstractTab::AbstractTab;

    void loadSettings(QSettings*) override {}
    void saveSettings(QSettings*) override {}
};
