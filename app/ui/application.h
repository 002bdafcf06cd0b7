#pragma once

// The application object: the start-up in its binding order, the tray icon
// and its menu, the two confirmations that end in a restart, and the
// shut-down that waits for the pool before the colour engine goes.

#include "ui/apphost.h"

#include <QApplication>
#include <QString>
#include <QSystemTrayIcon>

class AppWindow;
class QAction;
class QMenu;
class QSettings;
class QSplashScreen;
class QTranslator;

// The exit code of the event loop that asks main for a new application.
inline constexpr int kRestartExitCode = 666;

// The user manual: "manual.pdf" beside the executable (the build tree), else
// share/doc/palavex/manual.pdf under the prefix the executable is installed
// in. The first that exists; the one beside the executable when neither does.
QString userManualPath(const QString& applicationDir);

class Palavex : public QApplication, public AppHost {
    Q_OBJECT

public:
    // argc must outlive the object (QApplication keeps a reference).
    Palavex(int& argc, char** argv);
    ~Palavex() override;

    QSettings* settings() const override { return settings_; }
    AppWindow* mainWindow() const { return mainWindow_; }
    QString workspace() const { return workspace_; }
    QString submitFolder() const { return submitFolder_; }
    QSystemTrayIcon* tray() const { return trayIcon; }

    // Reads the workspace and the submit folder (created when missing) from
    // the command line. The hand-off and the reset were done by main, once
    // per process; here they are never repeated.
    void parseCommandLine(QString* workspace, QString* submitFolder);
    // "gui/decorated", else the desktop's dark preference.
    bool useDarkTheme() const;
    // The balloon of the notification area, where there is one.
    void showTrayMessage(const QString& text);
    // Whether the desktop has a notification area.
    bool trayAvailable() const;
    bool isSystemTrayAvailable() const override { return trayAvailable(); }

public slots:
    void setTopMostState();
    void restart();
    void askResetDefaults() override;
    void resetToDefaults();
    void doneSplash();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void quit_from_tray();
    void userManual();

private:
    // Saves the window, stops its intake, cancels jobs not started, opens the
    // hold gate in memory and waits for the pool: nothing runs afterwards.
    void stopWork();

    QTranslator* uiTranslation = nullptr;
    QSettings* settings_ = nullptr;
    AppWindow* mainWindow_ = nullptr;
    QSplashScreen* splash = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QAction* preferencesAction = nullptr;
    QAction* quitAction = nullptr;
    QString workspace_;
    QString submitFolder_;
};
