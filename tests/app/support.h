#pragma once

// What the program's tests share: temporary settings files, files with given
// bytes, the stand-in for the main window's pause slot, and scoped changes to
// the process-wide worker state that every test must leave as it found it.

#include "convert/worker.h"

#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace apptest {

// Writes bytes to path, creating its folder; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A settings file in its own temporary folder, opened in a workspace group.
class TempSettings {
public:
    explicit TempSettings(const QString& workspace = QStringLiteral("ws"));
    QSettings* get() { return settings_.get(); }
    QString fileName() const { return fileName_; }
    QString workspace() const { return workspace_; }
    // The settings as another process reads them: the file is flushed and
    // copied to a new name, so nothing cached in this process is seen and
    // every scalar comes back as the text the file holds.
    std::unique_ptr<QSettings> asStored();

private:
    QTemporaryDir dir_;
    QString fileName_;
    QString workspace_;
    std::unique_ptr<QSettings> settings_;
    int copies_ = 0;
};

// Stands in for the main window: its slot puts processing on hold, as the
// window's does, and counts the calls.
class PauseTarget : public QObject {
    Q_OBJECT

public:
    std::atomic<int> calls{0};
    // Called on the target's thread right after the hold is set.
    void (*afterHold)() = nullptr;

public slots:
    void setPauseAndError();
};

// Registers a converter for one file type and restores the previous one.
class ScopedConverter {
public:
    ScopedConverter(FileFormat format, ConverterFunction converter);
    ~ScopedConverter();
    ScopedConverter(const ScopedConverter&) = delete;
    ScopedConverter& operator=(const ScopedConverter&) = delete;

private:
    FileFormat format_;
    ConverterFunction previous_;
};

// Leaves the hold gate open and the pause target cleared when it goes.
class WorkerStateGuard {
public:
    WorkerStateGuard() = default;
    ~WorkerStateGuard();
    WorkerStateGuard(const WorkerStateGuard&) = delete;
    WorkerStateGuard& operator=(const WorkerStateGuard&) = delete;
};

// Runs events until done() is true or timeoutMs passed; returns done().
template <typename Done>
bool waitUntil(Done done, int timeoutMs = 30000);

// The test program restarted as a child process for the reset marker test.
int runResetMarkerChild(int argc, char** argv);

// The running test run again, alone, in a child process of the test program:
// for what a test must watch from outside (a file-size limit, the peak
// memory of a process). The child has the parent's environment and the
// given variables, by which it knows its part; beforeStart, when given, runs
// in the child before the program does (resource limits, signals).
struct ChildRun {
    bool finished = false;  // exited (no crash, not killed) within the time allowed
    int exitCode = -1;
    QByteArray output;  // its standard output
    QByteArray errors;  // its standard error
};
ChildRun runCurrentTestInChild(const std::vector<std::pair<QString, QString>>& environment,
                               const std::function<void()>& beforeStart = {},
                               int timeoutMs = 120000);

}  // namespace apptest

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template <typename Done>
bool apptest::waitUntil(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
