#include "convert/jobmodel.h"
#include "settings/settings.h"
#include "support.h"
#include "convert/queue.h"
#include "convert/worker.h"
#include "convert/detect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace {

using apptest::readFile;
using apptest::writeFile;

// A valid signature followed by filler: enough to be detected as JPEG, with no image behind it.
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(36, 'j');
// The length is spelled out because the first byte is zero. Without it the literal would be taken
// for an empty string.
const QByteArray kUnknown = QByteArray("\x00\x01\x02\x03", 4) + QByteArray(36, '\x05');

// What the recording stand-in converter saw.
struct Seen {
    // Atomic because the converter can run on a pool thread. The plain fields below are read by
    // one test only, after processJob has returned.
    std::atomic<int> calls{0};
    QSettings* settings = nullptr;
    QString group;
    QString fileName;
    int pngOutbps = 0;
    JobStatus status = JobStatus::Blank;
    bool destinationFolderExists = false;
} seen;

// Claims success without writing a file or reporting progress, so the status it records is the one
// processJob left before the call.
bool recordingConverter(QSettings* settings, TransformJobState* job)
{
    seen.settings = settings;
    seen.group = settings->group();
    seen.fileName = settings->fileName();
    seen.pngOutbps = settingInt(settings, QStringLiteral("png/outbps"));
    seen.status = job->status();
    seen.destinationFolderExists = QFileInfo(job->destination()).absoluteDir().exists();
    // Raised last, so whoever sees the new count also finds the fields above filled in.
    ++seen.calls;
    return true;
}

bool throwingConverter(QSettings*, TransformJobState*)
{
    throw std::runtime_error("decoder gave up");
}

bool throwingOddConverter(QSettings*, TransformJobState*)
{
    // An int is no std::exception: a handler for that type alone would miss it, and there is no
    // text to take over as the job's message.
    throw 42;
}

// A converter whose file turns out to be corrupt: it settles the failure
// through the policy, as every converter does.
bool corruptJpegConverter(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    // True means the source was copied in place of a conversion, and processJob then marks the job
    // Done. False means the job has already been marked Failed with its message.
    return handleUnhandledFile(job, JobError::FileCorrupted, source, settings, QStringLiteral("jpeg/unhandled"),
                               source, destination);
}

// A second name for the same file in another folder: no path comparison can
// tell that writing it would empty the source.
void makeHardLink(const QString& target, const QString& link)
{
    // Creating a hard link does not create the folder it goes into.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(target).toStdString(),
                                      QFile::encodeName(link).toStdString(), error);
    ASSERT_FALSE(error) << error.message();
}

class Worker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the count and the settings pointer are cleared. The other fields can still hold
        // values from an earlier test, so they mean something only once the count has gone up.
        seen.calls = 0;
        seen.settings = nullptr;
        resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    std::shared_ptr<TransformJobState> addJob(const QString& source, const QString& destination,
                                              bool eraseSource = false)
    {
        return model.addJob(source, destination, eraseSource);
    }

    QTemporaryDir dir;
    apptest::TempSettings settings;
    TransformJobStateModel model;
    // Last, so it goes first: no task outlives the objects above.
    apptest::WorkerStateGuard guard;
};

TEST_F(Worker, UnreadableSourceFailsWithoutPolicy)
{
    // With copying switched on, an ordinary unrecognised file would be copied. An unreadable one
    // must fail before the policy is asked, without even creating the output folder.
    settings.get()->setValue(QStringLiteral("unhandled"), true);
    auto job = addJob(path(QStringLiteral("missing.png")), path(QStringLiteral("out/missing.png")));
    processJob(job, settings.get());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), "Couldn't open file");
    EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Unreadable));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

// A source that is no regular file (a named pipe, also behind a link) fails
// at once: opening it to read its type would wait for a writer for ever, and
// the copy policy never copies one.
TEST_F(Worker, SourcesThatAreNoRegularFilesFailWithoutBlocking)
{
    settings.get()->setValue(QStringLiteral("unhandled"), true);
    const QString fifo = path(QStringLiteral("in/pipe.jpg"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = path(QStringLiteral("in/link.jpg"));
    ASSERT_TRUE(QFile::link(fifo, link));
    // The last source is the folder itself, which can't be read as a file either and must end with
    // the same message as the pipe and the link to it.
    for (const QString& source : {fifo, link, path(QStringLiteral("in"))}) {
        SCOPED_TRACE(source.toStdString());
        auto job = addJob(source, path(QStringLiteral("out/") + QFileInfo(source).fileName()));
        // On the pool, so that a blocking open fails the test instead of
        // hanging it.
        queueJob(QThreadPool::globalInstance(), job, settings.get());
        ASSERT_TRUE(apptest::waitUntil([&] { return job->status() == JobStatus::Failed; }, 10000))
            << int(job->status());
        EXPECT_EQ(job->message(), "Couldn't open file");
        EXPECT_FALSE(QFileInfo::exists(job->destination()));
    }
    // These calls run on the test's own thread. Had opening the pipe or the link blocked a pool
    // task, the assertion in the loop would have ended the test before reaching them.
    EXPECT_EQ(detectFileType(fifo), FileFormat::Unreadable);
    EXPECT_EQ(openFile(link, false), nullptr);
}

// Files of no recognised type obey the general key alone, as a bool or as the
// int a dialog writes; the per-format keys do not apply to them.
TEST_F(Worker, UnrecognisedFileFollowsTheGeneralKey)
{
    // The two hot folder rows ask for the source to be erased. That must happen after a copy but
    // not after a failure.
    const struct {
        const char* name;
        QVariant unhandled;
        bool erase;
        bool copied;
    } cases[] = {
        {"not set", false, false, false},
        {"set as bool", true, false, true},
        {"set as int", 1, false, true},
        {"set, hot folder", true, true, true},
        {"not set, hot folder", 0, true, false},
    };
    // A format's own key is set throughout to show that it has no say here: the rows with the
    // general key off must still fail.
    settings.get()->setValue(QStringLiteral("jpeg/unhandled"), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.get()->setValue(QStringLiteral("unhandled"), c.unhandled);
        const QString source = path(QStringLiteral("in/%1.dat").arg(QString::fromLatin1(c.name)));
        const QString destination = path(QStringLiteral("out/sub/%1.dat").arg(QString::fromLatin1(c.name)));
        writeFile(source, kUnknown);
        auto job = addJob(source, destination, c.erase);
        processJob(job, settings.get());

        EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Unhandled));
        if (c.copied) {
            EXPECT_EQ(job->status(), JobStatus::Done);
            EXPECT_EQ(readFile(destination), kUnknown);
            // For "set, hot folder" erase is true, so the source must be gone. For "set as bool"
            // it is false, so source and copy both remain.
            EXPECT_EQ(QFileInfo::exists(source), !c.erase);
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), "Unrecognized file format");
            EXPECT_FALSE(QFileInfo::exists(destination));
            EXPECT_TRUE(QFileInfo::exists(source));
        }
    }
}

// Copying an unhandled file removes its destination first: a destination that
// is the source itself, by name or through a linked folder, must fail
// instead, and the file must survive.
TEST_F(Worker, UnrecognisedFileOntoItselfSurvives)
{
    settings.get()->setValue(QStringLiteral("unhandled"), true);
    const QString source = path(QStringLiteral("in/data.dat"));
    writeFile(source, kUnknown);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("in")), path(QStringLiteral("linked"))));
    const QString hardLink = path(QStringLiteral("out/data.dat"));
    makeHardLink(source, hardLink);

    // The same file reached in three ways: by its own path, through a linked folder and through a
    // hard link. Comparing path strings would catch only the first.
    for (const QString& destination : {source, path(QStringLiteral("linked/data.dat")), hardLink}) {
        SCOPED_TRACE(destination.toStdString());
        // Erasing adds a second way to lose the file, since removing the source after a supposed
        // copy would remove the only data there is.
        for (bool erase : {false, true}) {
            auto job = addJob(source, destination, erase);
            processJob(job, settings.get());
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), "Source and destination cannot be the same");
            // Compares the content, because a file emptied by the copy would still exist.
            EXPECT_EQ(readFile(source), kUnknown);
        }
    }
}

TEST_F(Worker, PolicyOfTheFormatKeyAndTheGeneralOverride)
{
    // The first four rows leave the decision to the format's key, where the unknown value 7 acts
    // like MarkAsError. In the last two the general key wins: the file is copied and nothing is
    // paused, even under PauseAll.
    const struct {
        int policy;
        bool unhandled;
        bool copied;
        int pauses;
    } cases[] = {
        {UnhandledPolicy::MarkAsError, false, false, 0},
        {UnhandledPolicy::PauseAll, false, false, 1},
        {UnhandledPolicy::CopyOriginal, false, true, 0},
        {7, false, false, 0},
        {UnhandledPolicy::MarkAsError, true, true, 0},
        {UnhandledPolicy::PauseAll, true, true, 0},
    };
    apptest::PauseTarget target;
    setPauseAndErrorTarget(&target);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << ", unhandled " << c.unhandled);
        target.calls = 0;
        // The PauseAll row leaves the queue on hold, which would spoil the queueOnHold check of
        // the row after it.
        setQueueOnHold(false);
        settings.get()->setValue(QStringLiteral("jpeg/unhandled"), c.policy);
        settings.get()->setValue(QStringLiteral("unhandled"), c.unhandled);
        // Both values go into the name, so no row can find a file that another one left.
        const QString source = path(QStringLiteral("in/%1-%2.jpg").arg(c.policy).arg(c.unhandled));
        const QString destination = path(QStringLiteral("out/%1-%2.jpg").arg(c.policy).arg(c.unhandled));
        writeFile(source, kJpeg);
        auto job = addJob(source, destination);

        const bool result = handleUnhandledFile(job.get(), JobError::FileCorrupted, source, settings.get(),
                                                QStringLiteral("jpeg/unhandled"), source, destination);
        // The pause reaches the window later, on its own thread.
        EXPECT_EQ(target.calls, 0);
        // Delivers the pause request posted to this thread. The count is therefore 0 before this
        // call and, in the second row, 1 after it.
        QCoreApplication::processEvents();
        EXPECT_EQ(target.calls, c.pauses);
        EXPECT_EQ(queueOnHold.load(), c.pauses > 0);

        EXPECT_EQ(result, c.copied);
        if (c.copied) {
            EXPECT_EQ(readFile(destination), kJpeg);
            EXPECT_EQ(job->status(), JobStatus::Queued);  // processJob marks it done
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), "File is corrupted");
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

TEST_F(Worker, PolicyCopyNeverOverwritesTheSource)
{
    settings.get()->setValue(QStringLiteral("jpeg/unhandled"), UnhandledPolicy::CopyOriginal);
    const QString source = path(QStringLiteral("in/photo.jpg"));
    writeFile(source, kJpeg);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("in")), path(QStringLiteral("linked"))));
    const QString hardLink = path(QStringLiteral("out/photo.jpg"));
    makeHardLink(source, hardLink);
    for (const QString& destination : {source, path(QStringLiteral("linked/photo.jpg")), hardLink}) {
        SCOPED_TRACE(destination.toStdString());
        auto job = addJob(source, destination);
        // Called without processJob, so the refusal must come from the policy's copy itself and
        // not from a check made earlier in the job's course.
        EXPECT_FALSE(handleUnhandledFile(job.get(), JobError::FileCorrupted, source, settings.get(),
                                         QStringLiteral("jpeg/unhandled"), source, destination));
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), "Source and destination cannot be the same");
        EXPECT_EQ(readFile(source), kJpeg);
    }
}

TEST_F(Worker, PolicyCopyReplacesAnOlderOutput)
{
    settings.get()->setValue(QStringLiteral("unhandled"), true);
    const QString source = path(QStringLiteral("in/photo.jpg"));
    const QString destination = path(QStringLiteral("out/photo.jpg"));
    writeFile(source, kJpeg);
    // The older file must neither stop the copy nor leave any of its bytes behind, hence the
    // comparison of the whole content below.
    writeFile(destination, "a half-written output of an earlier try");
    auto job = addJob(source, destination);
    EXPECT_TRUE(handleUnhandledFile(job.get(), JobError::FileCorrupted, source, settings.get(),
                                    QStringLiteral("jpeg/unhandled"), source, destination));
    EXPECT_EQ(readFile(destination), kJpeg);
}

TEST_F(Worker, FailedCopyNamesTheDestination)
{
    settings.get()->setValue(QStringLiteral("unhandled"), true);
    const QString source = path(QStringLiteral("in/photo.jpg"));
    writeFile(source, kJpeg);
    // A plain file stands where the destination's folder would have to be, so neither the folder
    // nor the copy can be made.
    writeFile(path(QStringLiteral("plainfile")), "not a folder");
    const QString destination = path(QStringLiteral("plainfile/photo.jpg"));
    auto job = addJob(source, destination);
    EXPECT_FALSE(handleUnhandledFile(job.get(), JobError::FileCorrupted, source, settings.get(),
                                     QStringLiteral("jpeg/unhandled"), source, destination));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    // The failed copy replaces the error passed in: the job names the destination instead of
    // saying that the file is corrupted.
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't copy source image to '%1'").arg(destination));
}

// The task reads its own settings object on the same store and group, and
// sees what the GUI thread wrote even before it reached the file.
TEST_F(Worker, ConverterGetsItsOwnSettingsAndAReadyFolder)
{
    apptest::ScopedConverter png(FileFormat::Png, recordingConverter);
    settings.get()->setValue(QStringLiteral("png/outbps"), 16);
    const QString source = path(QStringLiteral("in/a.png"));
    // None of the folders out, deep and er exists yet. A converter may count on finding them, so
    // they must be made before it is called.
    const QString destination = path(QStringLiteral("out/deep/er/a.png"));
    writeFile(source, apptest::kPngSignatureOnly);
    auto job = addJob(source, destination);
    processJob(job, settings.get());

    ASSERT_EQ(seen.calls, 1);
    // Compares the objects' addresses: the task must not use the caller's QSettings, although file
    // name and group have to agree.
    EXPECT_NE(seen.settings, settings.get());
    EXPECT_EQ(seen.fileName, settings.get()->fileName());
    EXPECT_EQ(seen.group, settings.workspace());
    EXPECT_EQ(seen.pngOutbps, 16);
    EXPECT_EQ(seen.status, JobStatus::Queued);  // only the first progress report makes it Running
    EXPECT_TRUE(seen.destinationFolderExists);
    EXPECT_EQ(job->status(), JobStatus::Done);
    EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Png));
}

TEST_F(Worker, ConverterThatThrowsFailsItsJob)
{
    const struct {
        ConverterFunction converter;
        const char* message;  // null: any text
    } cases[] = {
        {throwingConverter, "decoder gave up"},
        {throwingOddConverter, nullptr},
    };
    for (const auto& c : cases) {
        // Scoped to one round, so each case runs with its own throwing converter.
        apptest::ScopedConverter png(FileFormat::Png, c.converter);
        const QString source = path(QStringLiteral("in/a.png"));
        writeFile(source, apptest::kPngSignatureOnly);
        auto job = addJob(source, path(QStringLiteral("out/a.png")));
        processJob(job, settings.get());
        // Getting here at all shows that the exception did not leave processJob.
        EXPECT_EQ(job->status(), JobStatus::Failed);
        if (c.message)
            EXPECT_EQ(job->message(), QString::fromLatin1(c.message));
        else
            EXPECT_FALSE(job->message().isEmpty());
    }
}

// A converter's failure is settled by its policy; a copied source makes the
// job Done like a conversion, and erases a hot folder's source.
TEST_F(Worker, ConverterFailureObeysItsFormatsPolicy)
{
    apptest::ScopedConverter jpeg(FileFormat::Jpeg, corruptJpegConverter);
    for (int policy : {UnhandledPolicy::MarkAsError, UnhandledPolicy::CopyOriginal}) {
        SCOPED_TRACE(policy);
        settings.get()->setValue(QStringLiteral("jpeg/unhandled"), policy);
        const QString source = path(QStringLiteral("hot/%1.jpg").arg(policy));
        const QString destination = path(QStringLiteral("out/%1.jpg").arg(policy));
        writeFile(source, kJpeg);
        // Queued like a hot folder file, with erasing on, so the two policies differ in what
        // becomes of the source: gone after the copy, kept after the failure.
        auto job = addJob(source, destination, true);
        processJob(job, settings.get());
        if (policy == UnhandledPolicy::CopyOriginal) {
            EXPECT_EQ(job->status(), JobStatus::Done);
            EXPECT_EQ(readFile(destination), kJpeg);
            EXPECT_FALSE(QFileInfo::exists(source));
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), "File is corrupted");
            EXPECT_TRUE(QFileInfo::exists(source));  // a failed hot-folder file stays for the next try
        }
    }
}

// Until its converter lands, a known type is settled like an unknown one.
TEST_F(Worker, TypeWithoutAConverterIsSettledAsUnrecognised)
{
    // A null function stands for a type that has no converter.
    apptest::ScopedConverter none(FileFormat::Jpeg, nullptr);
    const QString source = path(QStringLiteral("in/photo.jpg"));
    writeFile(source, kJpeg);
    auto job = addJob(source, path(QStringLiteral("out/photo.jpg")));
    processJob(job, settings.get());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), "Unrecognized file format");
    // The message is that of an unknown type, yet the detected format stays on the job. A file of
    // unknown type would carry Unhandled here.
    EXPECT_EQ(job->formatId(), static_cast<int>(FileFormat::Jpeg));
}

TEST_F(Worker, SameSourceAndDestinationFailsEvenWhileOnHold)
{
    apptest::ScopedConverter png(FileFormat::Png, recordingConverter);
    const QString source = path(QStringLiteral("in/a.png"));
    writeFile(source, apptest::kPngSignatureOnly);
    auto job = addJob(source, source);
    // On hold before the job is queued, so the task can finish only if it compares the paths ahead
    // of the gate.
    setQueueOnHold(true);
    QFuture<void> task = queueJob(QThreadPool::globalInstance(), job, settings.get());
    const bool finished = apptest::waitUntil([&] { return task.isFinished(); }, 10000);
    // Lifted before anything is checked. If the task did stop at the gate, the wait on the next
    // line would otherwise never return.
    setQueueOnHold(false);
    task.waitForFinished();
    EXPECT_TRUE(finished) << "the task waited at the hold gate";
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), "Source and destination cannot be the same");
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(readFile(source), apptest::kPngSignatureOnly);
}

TEST_F(Worker, JobThatIsNotQueuedIsLeftAlone)
{
    apptest::ScopedConverter png(FileFormat::Png, recordingConverter);
    const QString source = path(QStringLiteral("in/a.png"));
    writeFile(source, apptest::kPngSignatureOnly);
    for (JobStatus status : {JobStatus::Cancelled, JobStatus::Running, JobStatus::Done, JobStatus::Failed,
                             JobStatus::HotFolder, JobStatus::Blank}) {
        auto job = addJob(source, path(QStringLiteral("out/a.png")));
        job->setStatus(status);
        processJob(job, settings.get());
        EXPECT_EQ(job->status(), status);
        // Still 0, so the type was not even detected: the status is looked at before the file.
        EXPECT_EQ(job->formatId(), 0);
    }
    EXPECT_EQ(seen.calls, 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

// The view cancels and removes a row whose task waits at the hold gate; on
// resume the task touches nothing.
TEST_F(Worker, JobRemovedWhileHeldDoesNothingOnResume)
{
    apptest::ScopedConverter png(FileFormat::Png, recordingConverter);
    const QString source = path(QStringLiteral("in/a.png"));
    writeFile(source, apptest::kPngSignatureOnly);
    auto job = addJob(source, path(QStringLiteral("out/sub/a.png")));
    // A plain pointer, because the shared one is moved into the queue below. After that only the
    // model and the task keep the job alive, and once the row is removed only the task does.
    TransformJobState* row = job.get();

    setQueueOnHold(true);
    QFuture<void> task = queueJob(QThreadPool::globalInstance(), std::move(job), settings.get());
    // Detection is done before the gate.
    ASSERT_TRUE(apptest::waitUntil([&] { return row->formatId() == static_cast<int>(FileFormat::Png); }));
    // The task has passed detection and is held at the gate, so the cancellation can take effect
    // only if the status is looked at again after the gate.
    row->markCancelled();
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(row->status(), JobStatus::Cancelled);  // still readable: the task holds it

    // From here on row must not be used: the task can drop the last reference to the job as soon
    // as it runs on.
    setQueueOnHold(false);
    task.waitForFinished();
    EXPECT_EQ(seen.calls, 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
    EXPECT_TRUE(QFileInfo::exists(source));
}

// A progress report waits at the gate before it makes the job Running.
TEST_F(Worker, ProgressReportWaitsWhileOnHold)
{
    auto job = addJob(path(QStringLiteral("in/a.png")), path(QStringLiteral("out/a.png")));
    setQueueOnHold(true);
    // The lambda holds its own reference to the job, and the async policy guarantees a separate
    // thread, so the test itself does not block in setProgress.
    std::future<void> task = std::async(std::launch::async, [job] { job->setProgress(30); });
    // A timeout is the wanted outcome: the report has not returned.
    EXPECT_EQ(task.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(job->status(), JobStatus::Queued);
    EXPECT_EQ(job->progress(), 0);
    // Must come before the wait, which would otherwise never end.
    setQueueOnHold(false);
    task.wait();
    EXPECT_EQ(job->status(), JobStatus::Running);
    EXPECT_EQ(job->progress(), 30);
}

// A resume that is at once followed by a new pause must not let the woken
// tasks run on.
TEST_F(Worker, ResumeFollowedAtOnceByAPauseKeepsTasksWaiting)
{
    setQueueOnHold(true);
    std::future<void> task = std::async(std::launch::async, [] { waitWhileOnHold(); });
    for (int round = 0; round < 20; ++round) {
        // Gives the task time to reach the gate, or to go back to waiting after the previous
        // round's wake-up.
        QThread::msleep(5);
        // Held over the resume, the notification and the new pause. A woken task needs this mutex
        // before it can go on, and by the time it gets it the flag is true again. A gate that did
        // not look at the flag once more after waking would let the task through.
        std::lock_guard lock(queueHoldMutex);
        queueOnHold.store(false);
        queueHoldCondition.notify_all();
        queueOnHold.store(true);
    }
    EXPECT_EQ(task.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // The real resume, which lets the task end. Without it the test would hang, as a future from
    // std::async waits for its task even when it is destroyed.
    setQueueOnHold(false);
    task.wait();
}

TEST(OpenFile, WritesAndReadsBackNamesOutsideAscii)
{
    QTemporaryDir dir;
    // Mixes a letter from Latin-1 with a Euro sign and Chinese characters, which Latin-1 lacks, so
    // a name squeezed through that encoding would not survive.
    const QString path = dir.filePath(QStringLiteral("Bild \u00e4\u20ac\u5199\u771f.bin"));
    // Three escaped bytes and the eight of " payload" make 11. The count is needed because the
    // data starts with a zero byte.
    const QByteArray bytes("\x00\x01\xFF payload", 11);

    FILE* out = openFile(path, true);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out),
              static_cast<size_t>(bytes.size()));
    // Closing flushes the buffered bytes, so it has to succeed before the file is read back by
    // name.
    ASSERT_EQ(std::fclose(out), 0);
    EXPECT_EQ(readFile(path), bytes);

    FILE* in = openFile(path, false);
    ASSERT_NE(in, nullptr);
    // Larger than the 11 bytes written, then cut to what fread returned, so surplus bytes in the
    // file would show up in the comparison.
    QByteArray back(64, '\0');
    back.resize(static_cast<qsizetype>(std::fread(back.data(), 1, static_cast<size_t>(back.size()), in)));
    std::fclose(in);
    EXPECT_EQ(back, bytes);

    EXPECT_EQ(openFile(dir.filePath(QStringLiteral("missing.bin")), false), nullptr);
    // Opening for writing does not create missing folders. The caller gets null, just as for a
    // missing file opened for reading.
    EXPECT_EQ(openFile(dir.filePath(QStringLiteral("no/such/folder.bin")), true), nullptr);
}

}  // namespace
