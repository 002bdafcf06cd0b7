/*
 * Checks that the reset marker is acted on only in the running workspace's submit folder, and that
 * acting on it ends the process with the result already on disk. The first test calls processJob
 * in this process with a recording converter, so an honoured marker merely raises a counter. The
 * second starts the test program again with --reset-marker-child, which leads to
 * runResetMarkerChild: it keeps one pool task busy, queues the marker and is expected to end with
 * code 0. Parent and child share only the arguments, the settings file and the folders, so the
 * parent judges by exit code and files.
 */
#include "convert/jobmodel.h"
#include "settings/settings.h"
#include "support.h"
#include "convert/queue.h"
#include "convert/worker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using apptest::readFile;
using apptest::writeFile;

// The same bytes go into each source, so the folder alone decides whether the marker is honoured.
const QByteArray kMarker("$$CPV$RESET");
const QString kMarkerName = QStringLiteral("$$RESET$$.$$$");

std::atomic<int> markerCalls{0};

// Stands in for the reset so that a marker honoured by mistake fails the test
// instead of ending the test program.
bool recordingMarker(QSettings*, TransformJobState*)
{
    ++markerCalls;
    return false;
}

// The marker is honoured only in the running workspace's submit folder;
// anywhere else (dropped, in a hot folder, another workspace's folder) it is
// an ordinary file of no recognised type.
TEST(ResetMarker, HonouredOnlyInTheWorkspacesSubmitFolder)
{
    apptest::ScopedConverter marker(FileFormat::Control, recordingMarker);
    apptest::TempSettings settings(QStringLiteral("ws"));
    resetToDefaults(settings.get(), QStringLiteral("/icc"));
    QTemporaryDir elsewhere;
    TransformJobStateModel model;

    // Only the first row expects a call. The last one turns the general copy key on, so there the
    // marker must be copied like an ordinary file instead of failing.
    const struct {
        const char* name;
        QString folder;
        bool unhandled;
        bool honoured;
    } cases[] = {
        {"own submit folder", submitFolderPath(QStringLiteral("ws")), false, true},
        {"another workspace's folder", submitFolderPath(QStringLiteral("7")), false, false},
        {"a dropped folder", elsewhere.filePath(QStringLiteral("dropped")), false, false},
        {"a hot folder, copying unhandled files", elsewhere.filePath(QStringLiteral("hot")), true, false},
    };
    // An empty path would put the source directly under the file system root and the rows would no
    // longer tell folders apart.
    ASSERT_FALSE(submitFolderPath(QStringLiteral("ws")).isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        markerCalls = 0;
        settings.get()->setValue(QStringLiteral("unhandled"), c.unhandled);
        const QString source = c.folder + QLatin1Char('/') + kMarkerName;
        const QString destination = elsewhere.filePath(QStringLiteral("out/%1/").arg(QString::fromLatin1(c.name)) +
                                                       kMarkerName);
        writeFile(source, kMarker);
        auto job = model.addJob(source, destination, true);
        processJob(job, settings.get());

        EXPECT_EQ(markerCalls, c.honoured ? 1 : 0);
        // Acting on the marker turns this key false, as the child test shows. With the recording
        // converter in its place the key must stay true in all rows.
        EXPECT_TRUE(settingBool(settings.get(), QStringLiteral("settings_exist")));
        if (c.honoured) {
            EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Control));
        } else if (c.unhandled) {
            EXPECT_EQ(job->status(), JobStatus::Done);
            EXPECT_EQ(readFile(destination), kMarker);
        } else {
            EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Unhandled));
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), "Unrecognized file format");
            EXPECT_TRUE(QFileInfo::exists(source));
        }
        // The submit folders are not under the temporary folder, so its clean-up would leave the
        // marker lying there.
        QFile::remove(source);
    }
}

// The reset marker ends the process: the child flushes "settings_exist" =
// false to the settings file and ends with 0 at once, while another pool task
// is still busy, without running the exit handlers and static destructors
// that would tear down what that task uses.
TEST(ResetMarker, ChildProcessLeavesSettingsExistFalseOnDisk)
{
    apptest::TempSettings settings(QStringLiteral("3"));
    resetToDefaults(settings.get(), QStringLiteral("/icc"));
    // The child opens the same file from another process, so the defaults must be on disk before
    // it starts.
    settings.get()->sync();
    ASSERT_EQ(settings.get()->status(), QSettings::NoError);

    const QString submit = submitFolderPath(QStringLiteral("3"));
    const QString marker = submit + QLatin1Char('/') + kMarkerName;
    writeFile(marker, kMarker);
    QTemporaryDir work;
    const QString busy = work.filePath(QStringLiteral("busy.png"));
    writeFile(busy, apptest::kPngSignatureOnly);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Six arguments plus the program name give the argc of 7 that the child insists on, and their
    // order must match its argv[1] to argv[6].
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--reset-marker-child"), settings.fileName(), settings.workspace(), marker, busy,
                 work.filePath(QStringLiteral("out"))});
    ASSERT_TRUE(child.waitForStarted());
    // Longer than the 30 seconds the child waits for its busy task, so a task that never starts
    // shows up as exit code 5 and not as a timeout here.
    const bool finished = child.waitForFinished(60000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(finished) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // The child's own failures are 4 for a wrong argument count, 5 for a busy task that did not
    // start and 6 for a marker that was not honoured.
    EXPECT_EQ(child.exitCode(), 0);

    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("out/exit-handlers-ran"))));
    std::unique_ptr<QSettings> stored = settings.asStored();
    EXPECT_TRUE(stored->contains(QStringLiteral("settings_exist")));
    EXPECT_FALSE(settingBool(stored.get(), QStringLiteral("settings_exist")));
    EXPECT_EQ(settingInt(stored.get(), QStringLiteral("jpeg/quality")), 12);
}

// Global because a std::atexit handler takes no arguments.
QString exitHandlerTrace;

void traceExitHandlers()
{
    // The file's existence is the whole message. Its folder is there by then, since processJob
    // makes the destination folder of the busy job before calling the converter.
    QFile trace(exitHandlerTrace);
    (void)trace.open(QIODevice::WriteOnly);
}

QSemaphore busyStarted;
// Nothing releases this one, so the busy task stays in its converter until the process ends.
QSemaphore busyNeverReleased;

bool busyConverter(QSettings*, TransformJobState* job)
{
    job->setProgress(0);
    busyStarted.release();
    busyNeverReleased.acquire();
    return true;
}

}  // namespace

// argv: --reset-marker-child settings-file workspace marker busy-file out-folder
int apptest::runResetMarkerChild(int argc, char** argv)
{
    if (argc != 7)
        return 4;
    QSettings settings(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    const QString workspace = QString::fromLocal8Bit(argv[3]);
    if (!workspace.isEmpty())
        settings.beginGroup(workspace);
    const QString marker = QString::fromLocal8Bit(argv[4]);
    const QString busy = QString::fromLocal8Bit(argv[5]);
    const QString out = QString::fromLocal8Bit(argv[6]);

    exitHandlerTrace = out + QStringLiteral("/exit-handlers-ran");
    std::atexit(traceExitHandlers);
    registerConverter(FileFormat::Png, busyConverter);
    TransformJobStateModel model;
    auto busyJob = model.addJob(busy, out + QStringLiteral("/busy.png"), false);
    (void)queueJob(QThreadPool::globalInstance(), busyJob, &settings);
    // The marker may be queued only once the other task is inside its converter, or the reset
    // would not meet a running task.
    if (!busyStarted.tryAcquire(1, 30000))
        std::_Exit(5);

    auto markerJob = model.addJob(marker, out + QLatin1Char('/') + kMarkerName, true);
    // When the marker is honoured this wait does not return, because the process ends inside the
    // marker's task.
    queueJob(QThreadPool::globalInstance(), markerJob, &settings).waitForFinished();
    // The marker was not honoured.
    std::_Exit(6);
}
