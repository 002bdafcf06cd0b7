#pragma once

// What every format page of the options dialog has: a help box with the
// format's picture and a few words about it, over the box of what to do with
// a file of the format that cannot be converted, over the page's own boxes
// in a row. And the page with a depth box and one other choice (TIFF, PNG,
// OpenEXR).

#include "ui/options/abstracttab.h"

#include <QList>
#include <QPair>
#include <QString>

class HelpBox;
class PixelDepthBox;
class RadioBox;
class UnhandledBox;

class FormatTab : public AbstractTab {
    Q_OBJECT

public:
    void setUnhandledEnabled(bool enabled) override;

protected:
    // parent is the options dialog, which the controls ask for hints.
    // picture is a resource path; text is the help box's HTML.
    FormatTab(QWidget* parent, const QString& picture, const QString& helpTitle,
              const QString& helpTooltip, const QString& helpText, const QString& unhandledTitle);
    // Lays out the help box, the unhandled box and, under them, row.
    void layOut(const QList<QWidget*>& row);

    HelpBox* helpBox;
    UnhandledBox* unhandledBox;
};

class DepthTab : public FormatTab {
    Q_OBJECT

public:
    enum class Box { Depth, Choice, Unhandled };
    // Which box reads and writes each key, in the page's order.
    using Keys = QList<QPair<Box, QString>>;

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    // The depth's summary, then the other choice's.
    void updateSummary(QSettings* settings) override;

protected:
    // depthChoices are PixelDepthBox's; the subclass adds the buttons of the
    // choice box.
    DepthTab(QWidget* parent, const QString& picture, const QString& helpTitle,
             const QString& helpTooltip, const QString& helpText, const QString& unhandledTitle,
             int depthChoices, const QString& choiceTitle, const QString& choiceTooltip,
             const Keys& keys);

    PixelDepthBox* depthBox;
    RadioBox* choiceBox;

private:
    RadioBox* boxFor(Box box) const;
    Keys keys;
};
