#pragma once

// The Default input page: the profiles assumed for RGB and Gray images that
// carry none. The dialog reaches its two selectors directly to enable or
// disable them.
//
// The CMYK and named-colour defaults have no control here (nor anywhere in
// the dialog): they keep whatever is stored.

#include "ui/options/abstracttab.h"

#include <QStringList>

class ICCProfileSelector;
class QGroupBox;

class DefaultInputTab : public AbstractTab {
    Q_OBJECT

public:
    // parent is the options dialog; keywords are the built-in colour spaces
    // the selectors may offer (each keeps those its space accepts); language
    // is the stored "language" index the selectors describe profiles in;
    // darkTheme picks the selectors' icons.
    DefaultInputTab(QWidget* parent, const QStringList& keywords, int language, bool darkTheme);

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;

    QGroupBox* group;
    ICCProfileSelector* rgb;
    ICCProfileSelector* gray;
};
