#pragma once

// What happens before any window exists: the program's names, the command
// line, the hand-off of files and of a reset request to the instance that
// runs the workspace, the lock that says whether one runs, and the one way
// the process ends at once. Qt Core only: help, version, reset and the
// hand-off need no display.

#include <QString>
#include <QStringList>

class QCoreApplication;
class QLockFile;
class QSettings;

// Organisation "Varnelo", version "5.0", the organisation domain and the
// application name "Varnelo Color Palavex", on the running application.
void setApplicationIdentity();

struct CommandLine {
    QString workspace;   // empty by default
    bool reset = false;
    QStringList files;   // as typed
};

// Parses the application's arguments. With exitOnRequest, help, version and
// an unrecognised option are answered by Qt, which ends the process; without
// it (a restart parses the same line again) they are ignored.
CommandLine parseCommandLine(QCoreApplication& app, bool exitOnRequest);

// The file of the lock held by the instance that runs workspace: beside the
// submit folder, never inside it, under a hidden name no submit folder can
// have. Empty when the submit folder is.
QString instanceLockPath(const QString& workspace);

// Copies a file, or a folder tree, into destinationFolder. A file arrives
// whole: it is written under a hidden temporary name and renamed, and an
// existing file of its name is never replaced. A folder follows the copy
// rules of a tree (replace removes an existing copy first); the existing
// destinationFolder itself is never a place for a folder, so handing a
// folder to the submit folder fails.
bool copyRecursively(const QString& source, const QString& destinationFolder, bool replace);

// The reset marker's name and bytes.
QString resetMarkerName();
QByteArray resetMarkerBytes();
// Writes the reset marker into submitFolder under a hidden temporary name
// and renames it over any older marker, so a watcher only ever sees it
// whole. False when it could not be written.
bool writeResetMarker(const QString& submitFolder);

// The lock released by endProcessNow; null clears it.
void setInstanceLock(QLockFile* lock);
// Ends the process at once with code: the settings are flushed to their
// store (they cache writes), the instance lock is released, the standard
// streams are flushed; no destructor runs, so pool tasks that still work
// are never pulled out from under.
[[noreturn]] void endProcessNow(QSettings* settings, int code);

// A display to build windows on, and whether the environment allows dialogs
// (PALAVEX_NO_DIALOGS, which the tests set, forbids them).
bool displayAvailable();
bool dialogsAllowed();
