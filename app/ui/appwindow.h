#pragma once

// What the application object asks of its main window, and the one place
// that builds it. The application never names the window's class, so the
// window and the application are built and tested apart.

#include <QString>

class AppHost;
class QWidget;

class AppWindow {
public:
    virtual ~AppWindow() = default;
    // The window itself; deleting the AppWindow deletes it.
    virtual QWidget* widget() = 0;
    // Watches folder for files to convert; submit marks the submit folder.
    virtual void watchFolder(const QString& folder, bool submit) = 0;
    // Looks at a watched folder once, as a change in it does.
    virtual void folderChanged(const QString& folder) = 0;
    // Writes the window's own settings (geometry, hold, hot folders).
    virtual void saveSettings() = 0;
    // Stops taking files (watcher and its timers) and cancels every job that
    // has not started, so the pool can be waited for.
    virtual void stopIntake() = 0;
    // The options dialog.
    virtual void options() = 0;
    // Applies "gui/topmost".
    virtual void setTopMostState() = 0;
};

// Builds the program's main window for host.
AppWindow* createMainWindow(AppHost* host);
