#pragma once

// The bases of every dialog and window of the program: the decorated
// dialog (title, icon, stay-on-top setting), the HTML confirmation box and
// the dialog with a help pane and the Ok/Cancel/load/save protocol.

#include <QDialog>
#include <QString>

class AppHost;
class QSettings;
class QSplitter;
class QTextBrowser;

class DecoratedDialog : public QDialog {
    Q_OBJECT

public:
    DecoratedDialog(AppHost* app, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

public slots:
    // Applies "gui/topmost": stays on top or not. Changing the window flags
    // hides a window, so a visible dialog is shown again; flags that already
    // match are left alone.
    void setTopMostState();

protected:
    AppHost* app;
    QSettings* settings;
};

class DecoratedMessageBox : public DecoratedDialog {
    Q_OBJECT

public:
    // A warning picture beside the HTML text, OK and Cancel below; exec()
    // returns 1 for OK.
    DecoratedMessageBox(const QString& html, AppHost* app, QWidget* parent = nullptr);
};

class PalavexDialog : public DecoratedDialog {
    Q_OBJECT

public:
    // Unless noHelpPane, the dialog owns a vertical splitter holding the help
    // pane; the subclass puts the splitter into its layout and its own
    // content into the splitter above the pane.
    PalavexDialog(AppHost* app, bool noHelpPane, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = {});

    // Shows a run of "<li>" items under the heading "Hints" in the help pane.
    void showHints(const QString& items);
    // The help pane's HTML for a run of items.
    static QString hintsHtml(const QString& items);

protected slots:
    // Buttons and check boxes connect to these by name (SLOT(hint())), so an
    // override must be declared a slot too.
    virtual void hint();
    // Saves the settings, then accepts.
    virtual void Ok();
    virtual void Cancel();

protected:
    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;

    QTextBrowser* helpPane = nullptr;  // null without a help pane
    QSplitter* splitter = nullptr;     // likewise
};
