#pragma once

// The Adjustment page: a chain of up to four abstract profiles that every
// conversion applies in order, slot 1 first. A slot left at "*bypass" is
// unused.

#include "ui/options/abstracttab.h"

#include <QStringList>

#include <array>

class HelpBox;
class ICCProfileSelector;
class QGroupBox;

class AbstractProfilesTab : public AbstractTab {
    Q_OBJECT

public:
    // As DefaultInputTab's; keywords is the one-item list "*bypass".
    AbstractProfilesTab(QWidget* parent, const QStringList& keywords, int language, bool darkTheme);

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    // The help text alone: the slots are their own summary.
    void updateSummary(QSettings* settings) override;

    HelpBox* helpBox;
    QGroupBox* group;
    // Slot 1 first. Not named slots: that is a word of Qt's.
    std::array<ICCProfileSelector*, 4> chain;
};
