// The program's entry: the command line is answered in a core application
// first (help, version, reset and the hand-off need no display), the
// workspace's instance lock decides between handing over and running, and
// the application object is built again for as long as its event loop asks
// for a restart.

#include "convert/worker.h"
#include "settings/screen.h"
#include "ui/application.h"
#include "ui/launch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>
#include <memory>

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// A warning box without parent, where a display allows one.
void warn(int& argc, char** argv, const QString& title, const QString& text)
{
    if (!dialogsAllowed())
        return;
    QApplication app(argc, argv);
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    {
        QCoreApplication core(argc, argv);
        setApplicationIdentity();
        line = parseCommandLine(core, true);
    }
    // Names for the settings and data locations used before the first
    // application object.
    setApplicationIdentity();

    // Before anything reads the settings: an entry Qt would decode into a
    // multi-gigabyte reservation goes, and the user is told which.
    for (const QString& path : userSettingsFiles()) {
        QStringList removed;
        if (!screenSettingsFile(path, &removed))
            say(QStringLiteral("Cannot check the settings file %1").arg(path));
        for (const QString& key : removed)
            say(QStringLiteral("Settings: removed \"%1\" from %2: its value could not be read safely.").arg(key, path));
    }

    const QString submit = submitFolderPath(line.workspace);
    std::unique_ptr<QLockFile> lock;
    bool owner = true;
    if (!submit.isEmpty()) {
        QDir().mkpath(submit);
        lock = std::make_unique<QLockFile>(instanceLockPath(line.workspace));
        // Never stale by age: only an owner whose process is gone loses it.
        lock->setStaleLockTime(0);
        owner = lock->tryLock(0);
        if (owner) {
            setInstanceLock(lock.get());
            // A reset marker from before this process held the workspace was
            // meant for an instance that is gone: never applied. One written
            // from now on is meant for this one.
            QFile::remove(submit + QLatin1Char('/') + resetMarkerName());
        }
        else if (lock->error() != QLockFile::LockFailedError) {
            say(QStringLiteral("Cannot create the instance lock %1").arg(instanceLockPath(line.workspace)));
            return 1;
        }

        if (line.reset) {
            if (owner) {
                // Nobody runs the workspace: the reset is made here and the
                // next start writes the factory defaults.
                QSettings settings;
                settings.beginGroup(line.workspace);
                settings.setValue(QStringLiteral("settings_exist"), false);
                endProcessNow(&settings, settings.status() == QSettings::NoError ? 0 : 1);
            }
            if (!writeResetMarker(submit)) {
                say(QStringLiteral("Submit failed: ** FAILED: --reset"));
                endProcessNow(nullptr, 1);
            }
            endProcessNow(nullptr, 0);
        }

        if (!line.files.isEmpty()) {
            for (const QString& file : line.files) {
                if (copyRecursively(file, submit, false))
                    continue;
                say(QStringLiteral("Submit failed: ** FAILED: ") + file);
                warn(argc, argv, QStringLiteral("Submit failed"), QStringLiteral("** FAILED: ") + file);
            }
            if (!owner)
                endProcessNow(nullptr, 0);
            if (!displayAvailable()) {
                say(QStringLiteral("No display: the files wait in %1 for the next start of workspace '%2'.")
                        .arg(submit, line.workspace));
                endProcessNow(nullptr, 0);
            }
        } else if (!owner) {
            // A second instance would watch the same folders and write the
            // same outputs.
            const QString text = QStringLiteral("Varnelo Color Palavex already runs workspace '%1'.")
                                     .arg(line.workspace);
            say(text);
            warn(argc, argv, QStringLiteral("Varnelo Color Palavex"), text);
            endProcessNow(nullptr, 0);
        }
    }

    int result = 0;
    do {
        int qtArgc = argc;
        Palavex app(qtArgc, argv);
        result = app.exec();
    } while (result == kRestartExitCode);

    setInstanceLock(nullptr);
    lock.reset();
    return result;
}
