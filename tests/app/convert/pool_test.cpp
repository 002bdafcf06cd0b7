// Batches of stand-in jobs on Qt's global thread pool, paused in the middle:
// a paused batch does not move, and ends with the right totals once resumed.

#include "convert/jobmodel.h"
#include "settings/settings.h"
#include "support.h"
#include "convert/queue.h"
#include "convert/worker.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using apptest::writeFile;

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(32, 'p');
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(36, 'j');
constexpr int kReportsPerJob = 5;  // 0, 25, 50, 75, 100

// The stand-in converter reports progress once per ticket the test hands out,
// so the test decides how far the batch gets before the pause.
struct Pacing {
    QSemaphore tickets;
    std::atomic<int> reports{0};
    // Set right after processing is put on hold, and just before it resumes.
    std::atomic<bool> paused{false};
    std::atomic<bool> resuming{false};
    // Reports begun while paused, and those of them that returned before the
    // resume: the hold gate lets none through.
    std::atomic<int> begunWhilePaused{0};
    std::atomic<int> passedWhilePaused{0};

    void reset()
    {
        tickets.acquire(tickets.available());
        reports = 0;
        paused = false;
        resuming = false;
        begunWhilePaused = 0;
        passedWhilePaused = 0;
    }
} pacing;

bool pacedConverter(QSettings*, TransformJobState* job)
{
    for (int step = 0; step < kReportsPerJob; ++step) {
        if (!pacing.tickets.tryAcquire(1, 30000))
            return job->markFailed(JobError::Custom, QStringLiteral("no ticket"));
        const bool paused = pacing.paused.load();
        if (paused)
            ++pacing.begunWhilePaused;
        job->setProgress(step * 100 / (kReportsPerJob - 1));
        if (paused && !pacing.resuming.load())
            ++pacing.passedWhilePaused;
        ++pacing.reports;
    }
    return true;
}

bool corruptJpegConverter(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    return handleUnhandledFile(job, JobError::FileCorrupted, source, settings, QStringLiteral("jpeg/unhandled"),
                               source, destination);
}

class JobPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        pacing.reset();
        resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
    }
    void TearDown() override
    {
        // Whatever failed, no task stays blocked on a ticket.
        pacing.resuming = true;
        pacing.tickets.release(1000);
    }

    // Adds count paced jobs and hands each to the global pool, as the main
    // window does.
    std::vector<std::shared_ptr<TransformJobState>> submit(int count)
    {
        std::vector<std::shared_ptr<TransformJobState>> jobs;
        for (int i = 0; i < count; ++i) {
            const QString source = dir.filePath(QStringLiteral("in/%1.png").arg(i));
            writeFile(source, kPng);
            jobs.push_back(model.addJob(source, dir.filePath(QStringLiteral("out/%1.png").arg(i)), false));
            (void)queueJob(QThreadPool::globalInstance(), jobs.back(), settings.get());
        }
        return jobs;
    }

    // The view's timer: totals while waiting for done().
    bool waitWithTotals(const std::function<bool()>& done)
    {
        return apptest::waitUntil([&] {
            model.computeProgress();
            return done();
        });
    }

    // Progress signals: all of the whole batch, never going back, never
    // complete (completion is done()).
    void expectSteadyProgress(const QSignalSpy& spy, int total)
    {
        int last = -1;
        for (const QList<QVariant>& args : spy) {
            const int n = args.at(0).toInt();
            EXPECT_EQ(args.at(1).toInt(), total);
            EXPECT_GE(n, last);
            EXPECT_LT(n, total);
            last = n;
        }
    }

    QTemporaryDir dir;
    apptest::TempSettings settings;
    TransformJobStateModel model;
    apptest::ScopedConverter png{FileFormat::Png, pacedConverter};
    apptest::WorkerStateGuard guard;
};

TEST_F(JobPool, BatchPausedAndResumedEndsWithEveryJobDone)
{
    QSignalSpy start(&model, &TransformJobStateModel::start);
    QSignalSpy progress(&model, &TransformJobStateModel::progress);
    QSignalSpy done(&model, &TransformJobStateModel::done);
    constexpr int kJobs = 12;
    // Not a whole number of jobs: some job is half-way through at the pause.
    constexpr int kBeforePause = 22;
    const auto jobs = submit(kJobs);
    EXPECT_EQ(start.count(), 1);

    pacing.tickets.release(kBeforePause);
    ASSERT_TRUE(waitWithTotals([] { return pacing.reports.load() == kBeforePause; }));
    model.computeProgress();
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(done.count(), 0);

    setQueueOnHold(true);
    pacing.paused = true;
    pacing.tickets.release(kJobs * kReportsPerJob - kBeforePause);
    // Running tasks stop at their next report; the others before their
    // converter.
    ASSERT_TRUE(waitWithTotals([] { return pacing.begunWhilePaused.load() > 0; }));
    EXPECT_EQ(pacing.reports.load(), kBeforePause);

    pacing.resuming = true;
    setQueueOnHold(false);
    ASSERT_TRUE(waitWithTotals([] { return pacing.reports.load() == kJobs * kReportsPerJob; }));
    QThreadPool::globalInstance()->waitForDone();
    model.computeProgress();

    EXPECT_EQ(pacing.passedWhilePaused.load(), 0);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), JobStatus::Done);
        EXPECT_EQ(job->progress(), 100);
        EXPECT_TRUE(job->archived());
    }
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(done.count(), 1);
    expectSteadyProgress(progress, kJobs * 100);
}

// A corrupt JPEG under "jpeg/unhandled" 1 fails its job and pauses all
// processing through the main window; the other tasks stop at their next
// progress report and finish once resumed.
TEST_F(JobPool, PauseAllPolicyHoldsTheOtherTasks)
{
    apptest::ScopedConverter jpeg(FileFormat::Jpeg, corruptJpegConverter);
    settings.get()->setValue(QStringLiteral("jpeg/unhandled"), UnhandledPolicy::PauseAll);
    apptest::PauseTarget window;
    window.afterHold = [] { pacing.paused = true; };
    setPauseAndErrorTarget(&window);
    QSignalSpy progress(&model, &TransformJobStateModel::progress);
    QSignalSpy done(&model, &TransformJobStateModel::done);

    constexpr int kJobs = 6;
    constexpr int kBeforeFailure = 8;  // some job is half-way through
    const auto jobs = submit(kJobs);
    pacing.tickets.release(kBeforeFailure);
    ASSERT_TRUE(waitWithTotals([] { return pacing.reports.load() == kBeforeFailure; }));

    // Its own pool: the paced tasks may hold every thread of the global one.
    const QString source = dir.filePath(QStringLiteral("in/corrupt.jpg"));
    writeFile(source, kJpeg);
    auto corrupt = model.addJob(source, dir.filePath(QStringLiteral("out/corrupt.jpg")), false);
    QThreadPool own;
    (void)queueJob(&own, corrupt, settings.get());
    ASSERT_TRUE(waitWithTotals([&] { return window.calls.load() == 1; }));
    own.waitForDone();
    EXPECT_EQ(corrupt->status(), JobStatus::Failed);
    EXPECT_EQ(corrupt->message(), "File is corrupted");
    EXPECT_TRUE(queueOnHold.load());

    pacing.tickets.release(kJobs * kReportsPerJob - kBeforeFailure);
    ASSERT_TRUE(waitWithTotals([] { return pacing.begunWhilePaused.load() > 0; }));
    EXPECT_EQ(pacing.reports.load(), kBeforeFailure);
    EXPECT_EQ(done.count(), 0);

    pacing.resuming = true;
    setQueueOnHold(false);
    ASSERT_TRUE(waitWithTotals([] { return pacing.reports.load() == kJobs * kReportsPerJob; }));
    QThreadPool::globalInstance()->waitForDone();
    model.computeProgress();

    EXPECT_EQ(pacing.passedWhilePaused.load(), 0);
    EXPECT_EQ(window.calls.load(), 1);
    for (const auto& job : jobs)
        EXPECT_EQ(job->status(), JobStatus::Done);
    EXPECT_EQ(corrupt->status(), JobStatus::Failed);
    EXPECT_EQ(done.count(), 1);
    // Once failed, the corrupt job counts for nothing in the totals.
    ASSERT_GE(progress.count(), 1);
    EXPECT_EQ(progress.last().at(1).toInt(), kJobs * 100);
}

}  // namespace
