/*
 * Holds the start-up and shutdown helpers: the program's identity, the command line, the lock and
 * the reset marker tied to the submit folder, file copying, and the tests for a usable display.
 * Files that others may be watching for are written under a hidden temporary name and renamed when
 * complete, so the final name never shows a half-written file. The lock registered with
 * setInstanceLock is kept in one file-wide pointer, which endProcessNow uses to release it, as
 * that exit runs no destructors.
 */
#include "ui/launch.h"

#include "convert/worker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>

namespace {

// Not owned: whoever registers a lock must keep it alive, or register null before destroying it.
QLockFile* instanceLock = nullptr;

// A copy written under a hidden temporary name beside its final name, then
// renamed to it; an existing target is never replaced.
bool copyFileWhole(const QString& source, const QString& target)
{
    // An early way out that saves a useless copy. A target that appears during the copying is
    // still caught by the rename.
    if (QFileInfo::exists(target))
        return false;
    const QFileInfo info(target);
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system. For /out/a.tif the template is /out/.a.tif.XXXXXX, whose X's are replaced to make
    // the name unique.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    // From here on each early return leaves nothing behind, because the temporary file deletes
    // itself when it goes out of scope.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        // read() gives -1 for an error and 0 at the end. A file of 150 KB arrives as 65536, 65536
        // and 22528 bytes, then 0.
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (temporary.write(buffer, got) != got)
            return false;
    }
    // Writes are buffered, so a full disk may show only here; it must be noticed before the file
    // gets its final name.
    if (!temporary.flush())
        return false;
    // Temporary files are created for their owner alone; the copy takes over the source's
    // permissions instead.
    temporary.setPermissions(in.permissions());
    // QFile::rename refuses an existing target; the temporary file then
    // removes itself.
    if (!temporary.rename(target))
        return false;
    // After the rename the object stands for the target itself, so automatic removal would delete
    // the finished file.
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace

// Call this before creating a QSettings without explicit names or asking QStandardPaths for
// application folders: both build their locations from these values.
void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varnelo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("5.0"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("varnelo.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnelo Color Palavex"));
}

CommandLine parseCommandLine(QCoreApplication& app, bool exitOnRequest)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Varnelo Color Palavex RGB. Version 5.0\n"
                       "Converts image files and colour lists from one ICC profile to another."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption workspace(QStringList{QStringLiteral("w"), QStringLiteral("workspace")},
                                       QStringLiteral("(int) The set of settings being used."),
                                       QStringLiteral("0"));
    const QCommandLineOption reset(QStringLiteral("reset"),
                                   QStringLiteral("Reset all settings and quit the program."));
    parser.addOption(workspace);
    parser.addOption(reset);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Submit file(s) to queue."),
                                 QString());
    // process() prints the help, the version or an error about an unknown option and ends the
    // program. parse() only records what it finds, so the caller always gets a result back.
    if (exitOnRequest)
        parser.process(app);
    else
        parser.parse(app.arguments());

    CommandLine line;
    // Stays text and is not checked to be a number. The arguments -w 2 a.tif b.tif give workspace
    // "2" and two files; without -w it is "0".
    line.workspace = parser.value(workspace);
    line.reset = parser.isSet(reset);
    line.files = parser.positionalArguments();
    return line;
}

QString instanceLockPath(const QString& workspace)
{
    const QString submit = submitFolderPath(workspace);
    if (submit.isEmpty())
        return QString();
    // The lock lies beside the submit folder, not in it, so it never turns up among the submitted
    // files: /data/in gives /data/.in.lock.
    const QFileInfo info(submit);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

bool copyRecursively(const QString& source, const QString& destinationFolder, bool replace)
{
    const QFileInfo info(source);
    // A file keeps its own name inside destinationFolder, whereas a folder's contents go straight
    // into it, without a level named after the source.
    if (info.isFile())
        return copyFileWhole(source, destinationFolder + QLatin1Char('/') + info.fileName());
    if (!info.isDir())
        return false;

    QDir target(destinationFolder);
    if (target.exists()) {
        if (!replace)
            return false;
        target.removeRecursively();
    }
    QDir().mkpath(destinationFolder);
    const QDir from(source);
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString sub = destinationFolder + QLatin1Char('/') + name;
        QDir().mkpath(sub);
        copyRecursively(from.filePath(name), sub, replace);
    }
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
        QFile::copy(from.filePath(name), destinationFolder + QLatin1Char('/') + name);
    return QFileInfo(destinationFolder).isDir();
}

QString resetMarkerName()
{
    return QStringLiteral("$$RESET$$.$$$");
}

QByteArray resetMarkerBytes()
{
    return QByteArrayLiteral("$$CPV$RESET");
}

bool writeResetMarker(const QString& submitFolder)
{
    // The temporary name starts with a dot, so a watcher that looks
    // meanwhile passes over it.
    const QString target = submitFolder + QLatin1Char('/') + resetMarkerName();
    QTemporaryFile temporary(submitFolder + QStringLiteral("/.") + resetMarkerName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    const QByteArray bytes = resetMarkerBytes();
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    // An older marker is replaced: rename refuses an existing target.
    QFile::remove(target);
    if (!temporary.rename(target))
        return false;
    temporary.setAutoRemove(false);
    return true;
}

void setInstanceLock(QLockFile* lock)
{
    instanceLock = lock;
}

void endProcessNow(QSettings* settings, int code)
{
    // _Exit runs no destructors or exit handlers and need not flush streams, so each of these is
    // done by hand. The settings are written before the lock is released, so that an instance
    // waiting for the lock finds them up to date.
    if (settings)
        settings->sync();
    if (instanceLock)
        instanceLock->unlock();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

bool displayAvailable()
{
    // An unset variable counts as empty. Only the environment is looked at, no connection is
    // tried; QT_QPA_PLATFORM=offscreen is enough for true.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool dialogsAllowed()
{
    // Any non-empty value turns dialogs off, even PALAVEX_NO_DIALOGS=0.
    return qEnvironmentVariableIsEmpty("PALAVEX_NO_DIALOGS") && displayAvailable();
}
