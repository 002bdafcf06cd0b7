/*
 * These helpers give tests real files and settings on disk, swap process-wide worker state for the
 * length of a scope, and rerun a test in a child process. A test writes through the QSettings from
 * get() and checks through asStored(), which opens a copy of the same file. The scoped classes
 * work by destructor, so the order in which a test declares them decides the order in which state
 * is put back. Most failures are reported through gtest, so the helpers belong inside a running
 * test.
 */
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace apptest {

// An ASSERT here returns from this function only: the failure is recorded, but the calling test
// goes on with its next line.
void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    // write() may only have filled QFile's buffer, so a full disk can first show at this flush.
    // close() ignores errors from its own flush.
    ASSERT_TRUE(file.flush());
    file.close();
    ASSERT_EQ(file.error(), QFileDevice::NoError);
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// dir_ is declared before the other members, so the folder exists when the path is built. It is
// also destroyed after settings_, which can then still write its last changes.
TempSettings::TempSettings(const QString& workspace)
    : fileName_(dir_.filePath(QStringLiteral("settings.ini"))), workspace_(workspace)
{
    settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    if (!workspace.isEmpty())
        settings_->beginGroup(workspace);
}

std::unique_ptr<QSettings> TempSettings::asStored()
{
    // Without the sync, values still held in memory would be absent from the copy.
    settings_->sync();
    EXPECT_EQ(settings_->status(), QSettings::NoError);
    // QFile::copy refuses to overwrite, so each call needs its own name: stored-1.ini, then
    // stored-2.ini. The copies lie in dir_ and vanish with it.
    const QString copy = dir_.filePath(QStringLiteral("stored-%1.ini").arg(++copies_));
    EXPECT_TRUE(QFile::copy(fileName_, copy));
    auto stored = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    if (!workspace_.isEmpty())
        stored->beginGroup(workspace_);
    return stored;
}

void PauseTarget::setPauseAndError()
{
    setQueueOnHold(true);
    if (afterHold)
        afterHold();
    // Counted last: a test that sees the count rise knows that the hold is set and afterHold has
    // returned.
    ++calls;
}

ScopedConverter::ScopedConverter(FileFormat format, ConverterFunction converter)
    : format_(format), previous_(registerConverter(format, converter))
{
}

ScopedConverter::~ScopedConverter()
{
    registerConverter(format_, previous_);
}

WorkerStateGuard::~WorkerStateGuard()
{
    // The gate opens first, because waiting for workers that are still on hold might never end.
    // The target is cleared only once the pool is idle, so a PauseTarget must be declared before
    // the guard to outlive it.
    setQueueOnHold(false);
    QThreadPool::globalInstance()->waitForDone();
    setPauseAndErrorTarget(nullptr);
}

ChildRun runCurrentTestInChild(const std::vector<std::pair<QString, QString>>& environment,
                               const std::function<void()>& beforeStart, int timeoutMs)
{
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    child.setProcessEnvironment(variables);
    // The modifier runs between fork and exec, where only async-signal-safe calls are allowed.
    if (beforeStart)
        child.setChildProcessModifier(beforeStart);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    ChildRun run;
    // A timeout, a failed start and a crash all leave finished false and give exit code -1. A
    // child whose test fails still counts as finished, so callers must look at exitCode too.
    run.finished = child.waitForFinished(timeoutMs) && child.exitStatus() == QProcess::NormalExit;
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        // Waiting again after the kill lets the child end before its remaining output is read.
        child.waitForFinished();
    }
    run.exitCode = run.finished ? child.exitCode() : -1;
    run.output = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    return run;
}

void checkFuzzSeeds(const QString& folder, const FuzzSeeds& seeds, qsizetype largest)
{
    const bool write = qEnvironmentVariableIsSet("PALAVEX_WRITE_FUZZ_SEEDS");
    if (write) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // Serves both directions: insert() reports a repeated name, and the last loop looks up each
    // file found on disk, so a file left from a dropped seed is noticed.
    std::set<std::string> names;
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two seeds of one name";
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_LE(bytes.size(), largest);
        QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
        }
        EXPECT_TRUE(file.exists()) << "not committed: run the generator (see the test's head)";
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(names.count(name.toStdString())) << name.toStdString() << " is no generated seed";
}

}  // namespace apptest
