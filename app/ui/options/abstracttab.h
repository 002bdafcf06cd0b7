#pragma once

// A page of the options dialog: it fills its controls from the settings
// store, writes them back, and shows the line of the user's current choices.
// The dialog asks every page the same things, in the same order, whatever
// the page holds.

#include <QWidget>

class QSettings;

class AbstractTab : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void loadSettings(QSettings* settings) = 0;
    // Disabled pages and controls are saved like the others.
    virtual void saveSettings(QSettings* settings) = 0;
    // Refreshes the page's choices line; pages read their controls, not the
    // store.
    virtual void updateSummary(QSettings* settings);
    // Enables or disables the page's box of what to do with a file it
    // cannot convert.
    virtual void setUnhandledEnabled(bool enabled);
    // Whether each format's own policy for such files applies; only the
    // preferences page decides it.
    virtual bool perFormatUnhandled();
};
