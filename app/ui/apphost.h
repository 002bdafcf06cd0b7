#pragma once

// The application object as the windows and widgets see it. The dialogs and
// controls reach the application only through this, never through a global,
// so a test builds them with a fake.

class QSettings;
class QString;

class AppHost {
public:
    virtual ~AppHost() = default;
    // The one settings object of the process, in the workspace's group.
    virtual QSettings* settings() const = 0;
    // Whether the windows draw themselves dark: the white forms of the
    // button pictures go with it.
    virtual bool useDarkTheme() const = 0;
    // Asks the user to restart; accepted, the event loop ends with 666 (every
    // nested loop of the GUI thread ends with it).
    virtual void restart() = 0;
    // Asks the user to return every setting to its factory default;
    // accepted, the defaults are written at the next start, which follows
    // as for restart().
    virtual void askResetDefaults() = 0;
    // The main window applies "gui/topmost" at once.
    virtual void setTopMostState() = 0;
    // Opens the user manual with the desktop's handler.
    virtual void userManual() = 0;
    // Whether the desktop shows a notification area (GNOME without an
    // extension, bare X11 and Xvfb show none).
    virtual bool isSystemTrayAvailable() const = 0;
    // The tray icon's balloon.
    virtual void showTrayMessage(const QString& text) = 0;
};
