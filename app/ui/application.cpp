/*
 * Starts and ends the program around one QApplication object. The constructor opens the
 * workspace's settings, writes the factory defaults if needed, sets style and translations, then
 * builds the main window and the tray icon; doneSplash() later shows, hides or minimises the
 * window. Each step leans on earlier ones: settings come before theme and language, translators
 * before any window text. The destructor and the tray's quit both go through stopWork(), which
 * drains the thread pool before anything else is taken down.
 */
#include "ui/application.h"

#include "convert/hold.h"
#include "convert/startup.h"
#include "convert/worker.h"
#include "platform/colorfolder.h"
#include "platform/identity.h"
#include "platform/theme.h"
#include "settings/settings.h"
#include "ui/appwindow.h"
#include "ui/dialogs.h"
#include "ui/launch.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QSplashScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

QString userManualPath(const QString& applicationDir)
{
    const QString beside = applicationDir + QStringLiteral("/manual.pdf");
    const QString installed =
        QDir::cleanPath(applicationDir + QStringLiteral("/../share/doc/palavex/manual.pdf"));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed;
    return beside;
}

bool loadQtTranslation(QTranslator* qt, const QTranslator& ui, const QString& folder)
{
    // A translator that loaded nothing has an empty file path; returning here keeps Qt's standard
    // texts in the source language, like the untranslated interface around them.
    if (ui.filePath().isEmpty() || ui.language().isEmpty())
        return false;
    // "qtbase_pt_BR.qm", else "qtbase_pt.qm": the locale's languages in turn.
    return qt->load(QLocale(ui.language()), QStringLiteral("qtbase"), QStringLiteral("_"), folder);
}

Palavex::Palavex(int& argc, char** argv) : QApplication(argc, argv)
{
    setOverrideCursor(Qt::WaitCursor);
    setApplicationIdentity();
    setDesktopFileName(desktopFileId());
    parseCommandLine(&workspace_, &submitFolder_);

    setQuitOnLastWindowClosed(true);
    setWindowIcon(QIcon(QStringLiteral(":/icon/palavex64rgb.png")));

    // Built without names, QSettings takes the organisation and application names in force at that
    // moment, so it has to come after setApplicationIdentity().
    settings_ = new QSettings(this);
    settings_->beginGroup(workspace_);
    // The flag reads false on a workspace's first start, after a reset that was cut short, and
    // after askResetDefaults() cleared it; in each case the defaults are written before anything
    // below reads a setting.
    if (!settingBool(settings_, QStringLiteral("settings_exist")))
        resetToDefaults();

    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QString sheet;
    if (useDarkTheme()) {
        QFile file(QStringLiteral(":/style_sheet.qss"));
        if (file.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(file.readAll());
    }
    setStyleSheet(sheet);

    splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/logo_rgb.png")),
                               Qt::SplashScreen | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    splash->setFont(QFont(QStringLiteral("Arial"), 12));
    splash->showMessage(QStringLiteral("Version 5.0 \n\nColour conversion of whole folders, made by Varnelo."),
                        Qt::AlignHCenter | Qt::AlignBottom, Qt::white);
    splash->show();

    // The colour engine, the TIFF set-up and the OpenEXR attribute, in that
    // order; the conversion tools start them the same way.
    if (!startConversionSupport())
        qWarning("The colour engine could not be set up: files will fail to convert.");

    // Both translators are installed before the window and the tray menu are built, because tr()
    // looks a text up when it is called. The object is needed even without a catalogue: language 0
    // gives an empty resource, nothing is loaded, and loadQtTranslation() then returns false.
    uiTranslation = new QTranslator(this);
    const QString translation = translationResource(settingInt(settings_, QStringLiteral("language")));
    if (!translation.isEmpty() && uiTranslation->load(translation))
        installTranslator(uiTranslation);
    qtTranslation = new QTranslator(this);
    if (loadQtTranslation(qtTranslation, *uiTranslation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTranslation);

    mainWindow_ = createMainWindow(this);
    mainWindow_->widget()->setWindowTitle(QStringLiteral("Varnelo Color Palavex ") + workspace_);

    // The timer fires only from an event loop, so a start-up that takes longer than 1500 ms delays
    // doneSplash() rather than being interrupted by it.
    QTimer::singleShot(1500, this, &Palavex::doneSplash);

    trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icon/palavex64rgb.png")), this);
    trayIcon->setToolTip(QStringLiteral("Color palavex RGB"));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &Palavex::iconActivated);
    preferencesAction = new QAction(tr("Preferences") + QStringLiteral("..."), this);
    AppWindow* window = mainWindow_;
    connect(preferencesAction, &QAction::triggered, this, [window] { window->options(); });
    quitAction = new QAction(tr("Quit"), this);
    connect(quitAction, &QAction::triggered, this, &Palavex::quit_from_tray);
    // setContextMenu() does not take ownership, so the window's widget is made the parent and
    // deletes the menu.
    trayMenu = new QMenu(mainWindow_->widget());
    trayMenu->addAction(preferencesAction);
    trayMenu->addSeparator();
    trayMenu->addAction(quitAction);
    trayIcon->setContextMenu(trayMenu);
    trayIcon->setVisible(true);

    if (!submitFolder_.isEmpty()) {
        QDir().mkpath(submitFolder_);
        // Files handed over while no window watched are taken now (main
        // removed any reset marker older than this instance's lock).
        mainWindow_->watchFolder(submitFolder_, true);
        mainWindow_->folderChanged(submitFolder_);
    }
    restoreOverrideCursor();
}

Palavex::~Palavex()
{
    setOverrideCursor(Qt::WaitCursor);
    // The pool is drained first because running conversions need the colour engine. The window is
    // deleted while settings_ is still alive, since DestFolderSelector writes its state as it is
    // destroyed; settings_, a child of this object, goes later.
    stopWork();
    // Also unregisters the engine's global plug-ins.
    stopConversionSupport();
    delete splash;
    splash = nullptr;
    delete mainWindow_;
    mainWindow_ = nullptr;
    delete trayIcon;
    trayIcon = nullptr;
    restoreOverrideCursor();
}

void Palavex::stopWork()
{
    // The window is saved before the gate opens, so "hold" is stored as the user left it. Waiting
    // jobs are cancelled before that too; the other way round, paused tasks would go on to
    // convert.
    if (mainWindow_) {
        mainWindow_->saveSettings();
        mainWindow_->stopIntake();
    }
    // In memory only: the saved "hold" brings the pause back at the next
    // start. Tasks paused at the gate now see their cancelled jobs and end.
    setQueueOnHold(false);
    // Has no time limit: conversions under way are finished first. With the gate still closed,
    // paused tasks would keep this wait from ending.
    QThreadPool::globalInstance()->waitForDone();
}

void Palavex::parseCommandLine(QString* workspace, QString* submitFolder)
{
    const CommandLine line = ::parseCommandLine(*this, false);
    *workspace = line.workspace;
    *submitFolder = submitFolderPath(line.workspace);
    if (!submitFolder->isEmpty())
        QDir().mkpath(*submitFolder);
}

bool Palavex::useDarkTheme() const
{
    if (settingBool(settings_, QStringLiteral("gui/decorated")))
        return true;
    return systemUsesDarkTheme(palette());
}

bool Palavex::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Palavex::showTrayMessage(const QString& text)
{
    // Without a notification area the window is the only way back: quitting
    // on its close stays on.
    if (!trayAvailable() || !QSystemTrayIcon::supportsMessages())
        return;
    // From now on closing the last window leaves the process running, with the tray menu as the
    // way to quit.
    setQuitOnLastWindowClosed(false);
    trayIcon->showMessage(tr("Running in background"), text, QSystemTrayIcon::Information, 10000);
}

void Palavex::setTopMostState()
{
    if (mainWindow_)
        mainWindow_->setTopMostState();
}

void Palavex::restart()
{
    const QString html = QStringLiteral("<h3>") + QStringLiteral("Varnelo color palavex") + QStringLiteral(" ")
                         + tr("restart needed.") + QStringLiteral("</h3>") + QStringLiteral("<p>")
                         + tr("To change the settings, the application needs to be restarted.")
                         + QStringLiteral("</p>") + QStringLiteral("<p>")
                         + tr("The conversion file list will be set to empty.") + QStringLiteral("</p>")
                         + QStringLiteral("<p>") + QStringLiteral("<b>") + tr("Are you sure you want this?")
                         + QStringLiteral("</b>") + QStringLiteral("</p>") + QStringLiteral("<p>")
                         + tr("If you answer cancel, the change will take effect next time you run this program.")
                         + QStringLiteral("</p>");
    DecoratedMessageBox box(html, this, nullptr);
    // exec() returns 1, QDialog::Accepted, for OK; Cancel or closing the box gives 0 and changes
    // nothing.
    if (box.exec() == 1)
        exit(kRestartExitCode);
}

void Palavex::askResetDefaults()
{
    const QString html =
        QStringLiteral("<h3>") + QStringLiteral("Varnelo color palavex") + QStringLiteral(" ")
        + tr("restart needed.") + QStringLiteral("</h3>") + QStringLiteral("<p>")
        + tr("All settings will revert to factory defaults, including folders and ICC profiles.")
        + QStringLiteral("</p>") + QStringLiteral("<p>") + tr("The conversion file list will also be set to empty.")
        + QStringLiteral("</p>") + QStringLiteral("<p>") + QStringLiteral("<b>")
        + tr("Are you sure you want this?") + QStringLiteral("</b>") + QStringLiteral("</p>");
    DecoratedMessageBox box(html, this, nullptr);
    if (box.exec() == 1) {
        // Only the flag is cleared; the values stay until the next constructor finds it false and
        // calls resetToDefaults(). Defaults written right here could be overwritten by stopWork(),
        // which saves the window's settings on the way out.
        settings_->setValue(QStringLiteral("settings_exist"), false);
        exit(kRestartExitCode);
    }
}

void Palavex::resetToDefaults()
{
    ::resetToDefaults(settings_, systemColorDirectory());
}

void Palavex::doneSplash()
{
    QWidget* window = mainWindow_->widget();
    if (settingBool(settings_, QStringLiteral("gui/startminimized"))) {
        if (trayAvailable()) {
            window->hide();
            // With the window hidden, closing a dialog opened from the tray could count as closing
            // the last window and end the program, so that is turned off.
            setQuitOnLastWindowClosed(false);
        } else {
            // Nowhere to come back from but the task list.
            window->showMinimized();
        }
    } else {
        window->show();
    }
    if (splash) {
        // finish() waits for the window to be shown; a hidden one never is.
        if (window->isVisible())
            splash->finish(window);
        else
            splash->close();
        delete splash;
        splash = nullptr;
    }
}

void Palavex::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        preferencesAction->trigger();
        break;
    // A single click brings the window back: show() ends the hidden state, showNormal() the
    // minimised one.
    case QSystemTrayIcon::Trigger:
        mainWindow_->widget()->show();
        mainWindow_->widget()->showNormal();
        break;
    default:
        break;
    }
}

void Palavex::quit_from_tray()
{
    setOverrideCursor(Qt::WaitCursor);
    stopWork();
    endProcessNow(settings_, 0);
}

void Palavex::userManual()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(userManualPath(applicationDirPath())));
}
