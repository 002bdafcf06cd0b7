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
    // The dark-theme decision: white button pictures on dark, black ones
    // otherwise.
    virtual bool useDarkTheme() const = 0;
    // Whether the desktop shows a notification area (GNOME without an
    // extension, bare X11 and Xvfb show none).
    virtual bool isSystemTrayAvailable() const = 0;
    // The tray icon's balloon.
    virtual void showTrayMessage(const QString& text) = 0;
};
