#include "convert/jobmodel.h"
#include "support.h"

#include <QFile>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(JobErrorMessage, FileNamingCodesQuoteTheTextOthersDropIt)
{
    const struct {
        int code;
        const char* text;
        const char* message;
    } cases[] = {
        {JobError::CannotCreateFile, "/out/x.png", "Couldn't create file '/out/x.png'"},
        {JobError::CannotCopySource, "/out/y.tif", "Couldn't copy source image to '/out/y.tif'"},
        {JobError::CannotAllocate, "", "Couldn't allocate needed resources ''"},
        {JobError::UnrecognizedFormat, "/in/x.bin", "Unrecognized file format"},
        {JobError::CannotOpenFile, "/in/x.bin", "Couldn't open file"},
        {JobError::SameSourceAndDestination, "", "Source and destination cannot be the same"},
        {JobError::UnsupportedOutputSpace, "x", "Format does not support output color space"},
        {JobError::Custom, "a converter's own words", "a converter's own words"},
        {17, "no message of its own", "no message of its own"},
        {-1, "nor this", "nor this"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jobErrorMessage(c.code, QString::fromUtf8(c.text)), QString::fromUtf8(c.message)) << c.code;
}

TEST(TransformJobState, MarkFailedRecordsTheMessageAndReturnsFalse)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/x.png"), QStringLiteral("/out/x.png"), false);
    EXPECT_FALSE(job->markFailed(JobError::CannotCreateFile, QStringLiteral("/out/x.png")));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->progress(), 100);
    EXPECT_EQ(job->message(), "Couldn't create file '/out/x.png'");
}

TEST(TransformJobState, ProgressIsClampedAndMakesTheJobRunning)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/x.png"), QStringLiteral("/out/x.png"), false);
    EXPECT_EQ(job->status(), JobStatus::Queued);
    const struct {
        int reported;
        int stored;
    } cases[] = {{-5, 0}, {250, 100}, {40, 40}, {0, 0}, {100, 100}};
    for (const auto& c : cases) {
        job->setProgress(c.reported);
        EXPECT_EQ(job->progress(), c.stored) << c.reported;
        EXPECT_EQ(job->status(), JobStatus::Running);
    }
}

// Jobs from hot folders and the submit folder delete their source once done;
// dropped files stay.
TEST(TransformJobState, MarkDoneErasesTheSourceOnlyWhenAsked)
{
    QTemporaryDir dir;
    TransformJobStateModel model;
    for (bool erase : {false, true}) {
        const QString source = dir.filePath(erase ? QStringLiteral("hot.png") : QStringLiteral("dropped.png"));
        apptest::writeFile(source, "bytes");
        auto job = model.addJob(source, dir.filePath(QStringLiteral("out.png")), erase);
        job->markFailed(JobError::FileCorrupted, source);  // an earlier message goes
        job->markDone();
        EXPECT_EQ(job->status(), JobStatus::Done);
        EXPECT_EQ(job->progress(), 100);
        EXPECT_EQ(job->message(), QString());
        EXPECT_EQ(QFile::exists(source), !erase) << source.toStdString();
    }
}

struct ModelSpies {
    explicit ModelSpies(TransformJobStateModel* model)
        : progress(model, &TransformJobStateModel::progress),
          start(model, &TransformJobStateModel::start),
          done(model, &TransformJobStateModel::done)
    {
    }
    QSignalSpy progress;
    QSignalSpy start;
    QSignalSpy done;
};

TEST(TransformJobStateModel, FirstJobOfABatchStartsIt)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    EXPECT_EQ(spies.start.count(), 1);
    model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);
    EXPECT_EQ(spies.start.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

// Done amount and total in percent points: a Running job counts what it has
// done, a Queued one nothing. (40 of 200 here: the job at 40 % has done 40.)
TEST(TransformJobStateModel, TotalsOfARunningAndAQueuedJob)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    auto running = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);
    running->setProgress(40);

    model.computeProgress();
    ASSERT_EQ(spies.progress.count(), 1);
    EXPECT_EQ(spies.progress.at(0).at(0).toInt(), 40);
    EXPECT_EQ(spies.progress.at(0).at(1).toInt(), 200);
    EXPECT_EQ(spies.done.count(), 0);

    // Nothing moved since: nothing is emitted.
    model.computeProgress();
    EXPECT_EQ(spies.progress.count(), 1);
    EXPECT_EQ(spies.done.count(), 0);
}

TEST(TransformJobStateModel, BatchOfDoneJobsEndsAndStopsCounting)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    auto a = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    auto b = model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);
    a->markDone();
    b->markDone();

    model.computeProgress();
    EXPECT_EQ(spies.progress.count(), 0);
    EXPECT_EQ(spies.done.count(), 1);
    EXPECT_TRUE(a->archived());
    EXPECT_TRUE(b->archived());

    // The next batch starts afresh and the archived jobs count for nothing.
    auto c = model.addJob(QStringLiteral("/in/3.png"), QStringLiteral("/out/3.png"), false);
    EXPECT_EQ(spies.start.count(), 2);
    c->setProgress(30);
    model.computeProgress();
    ASSERT_EQ(spies.progress.count(), 1);
    EXPECT_EQ(spies.progress.at(0).at(0).toInt(), 30);
    EXPECT_EQ(spies.progress.at(0).at(1).toInt(), 100);
}

// A converter reports 100 % at its last row and then still finishes and
// closes its output, which may yet fail: the batch ends only with the job.
TEST(TransformJobStateModel, JobAtFullProgressKeepsItsBatchGoingUntilItEnds)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    auto job = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    job->setProgress(100);

    model.computeProgress();
    EXPECT_EQ(spies.done.count(), 0);
    EXPECT_FALSE(job->archived());
    ASSERT_EQ(spies.progress.count(), 1);
    EXPECT_EQ(spies.progress.at(0).at(0).toInt(), 100);
    EXPECT_EQ(spies.progress.at(0).at(1).toInt(), 100);
    // Still the same batch: a job added now does not start another.
    model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);
    EXPECT_EQ(spies.start.count(), 1);

    job->markFailed(JobError::CannotWriteFile, QStringLiteral("/out/1.png"));
    model.computeProgress();
    EXPECT_EQ(spies.done.count(), 0);
    ASSERT_EQ(spies.progress.count(), 2);
    EXPECT_EQ(spies.progress.at(1).at(0).toInt(), 0);
    EXPECT_EQ(spies.progress.at(1).at(1).toInt(), 100);
}

TEST(TransformJobStateModel, BatchWhoseJobsAllFailedEndsWithoutArchiving)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    auto a = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    auto b = model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);
    a->markFailed(JobError::FileCorrupted, QString());
    b->markFailed(JobError::CannotOpenFile, QString());

    model.computeProgress();
    EXPECT_EQ(spies.progress.count(), 0);
    EXPECT_EQ(spies.done.count(), 1);
    EXPECT_FALSE(a->archived());
    EXPECT_FALSE(b->archived());
    // The model is idle again: the next job starts a batch.
    model.addJob(QStringLiteral("/in/3.png"), QStringLiteral("/out/3.png"), false);
    EXPECT_EQ(spies.start.count(), 2);
}

// One file is never queued twice at once. Paths compare exactly: on this
// platform case matters and '\' is part of a file name, not a separator.
TEST(TransformJobStateModel, FindActiveJobMatchesExactPathsOfActiveJobs)
{
    const struct {
        const char* source;
        JobStatus status;
        bool found;
    } cases[] = {
        {"/a/b.jpg", JobStatus::Queued, true},
        {"/a/b.jpg", JobStatus::Running, true},
        {"/a/b.jpg", JobStatus::Done, false},
        {"/a/b.jpg", JobStatus::Failed, false},
        {"/a/b.jpg", JobStatus::Cancelled, false},
        {"/A/b.jpg", JobStatus::Queued, false},
        {"\\a\\b.jpg", JobStatus::Queued, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TransformJobStateModel model;
        model.addJob(QStringLiteral("/other.jpg"), QStringLiteral("/out/other.jpg"), false);
        // The same rule finds the job that writes a destination.
        auto job = model.addJob(QString::fromLatin1(c.source), QString::fromLatin1(c.source), false);
        job->setStatus(c.status);
        EXPECT_EQ(model.findActiveJob(QStringLiteral("/a/b.jpg")), c.found ? job.get() : nullptr);
        EXPECT_EQ(model.findActiveJobWriting(QStringLiteral("/a/b.jpg")), c.found ? job.get() : nullptr);
    }
}

TEST(TransformJobStateModel, DataGivesTheRecordForTheDisplayRoleOnly)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).value<TransformJobState*>(), job.get());
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

TEST(TransformJobStateModel, InsertedRowsAreBlankAndCountForNothing)
{
    TransformJobStateModel model;
    ModelSpies spies(&model);
    auto job = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    ASSERT_TRUE(model.insertRows(0, 2));
    ASSERT_EQ(model.rowCount(), 3);
    for (int row : {0, 1}) {
        auto* blank = model.data(model.index(row)).value<TransformJobState*>();
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->status(), JobStatus::Blank);
        EXPECT_EQ(blank->owner(), nullptr);
        EXPECT_TRUE(blank->source().isEmpty());
        EXPECT_TRUE(blank->destination().isEmpty());
        EXPECT_EQ(blank->progress(), 0);
        EXPECT_EQ(blank->formatId(), 0);
        EXPECT_FALSE(blank->eraseSource());
    }
    EXPECT_EQ(model.data(model.index(2)).value<TransformJobState*>(), job.get());
    EXPECT_EQ(job->owner(), &model);

    job->setProgress(50);
    model.computeProgress();
    ASSERT_EQ(spies.progress.count(), 1);
    EXPECT_EQ(spies.progress.at(0).at(1).toInt(), 100);
}

// The view cancels a row before removing it; a task that picks the job up
// later finds it Cancelled. The record goes once neither holds it.
TEST(TransformJobStateModel, RemovedRowStaysReadableToTheTaskThatHoldsIt)
{
    TransformJobStateModel model;
    auto held = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    std::weak_ptr<TransformJobState> heldWatch = held;
    std::weak_ptr<TransformJobState> unheldWatch =
        model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false);

    for (int row : {0, 1})
        model.data(model.index(row)).value<TransformJobState*>()->markCancelled();
    ASSERT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(model.rowCount(), 0);

    EXPECT_TRUE(unheldWatch.expired());
    ASSERT_FALSE(heldWatch.expired());
    EXPECT_EQ(held->status(), JobStatus::Cancelled);
    EXPECT_EQ(held->source(), "/in/1.png");
    held.reset();
    EXPECT_TRUE(heldWatch.expired());
}

// A task may finish its job after the list is gone (the program shutting
// down): the job still has a changed flag to raise.
TEST(TransformJobStateModel, JobOutlivesItsModel)
{
    std::shared_ptr<TransformJobState> job;
    {
        TransformJobStateModel model;
        job = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    }
    job->setProgress(10);
    job->markFailed(JobError::FileCorrupted, QString());
    EXPECT_EQ(job->status(), JobStatus::Failed);
}

// The sources of the rows, top to bottom, with "*" before a hot-folder row.
QStringList rowsOf(const TransformJobStateModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const TransformJobState* job = model.data(model.index(row)).value<TransformJobState*>();
        rows.append((job->status() == JobStatus::HotFolder ? QStringLiteral("*") : QString()) + job->source());
    }
    return rows;
}

// Hot-folder rows are replaced through the row signals, wherever the old
// ones were: the model stays consistent to its views (the tester fails the
// test on any broken promise), and indexes held on other rows follow their
// jobs.
TEST(TransformJobStateModel, ReplacingHotFolderRowsKeepsOtherRowsAndTheirIndexes)
{
    TransformJobStateModel model;
    model.replaceHotFolderRows({QStringLiteral("/hot/a"), QStringLiteral("/hot/b")});
    EXPECT_EQ(rowsOf(model), QStringList({"*/hot/b", "*/hot/a"}));
    TransformJobState* first = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false).get();
    // A hot-folder row among the jobs, as rows inserted before could leave.
    ASSERT_TRUE(model.insertRows(3, 1));
    TransformJobState* stray = model.data(model.index(3)).value<TransformJobState*>();
    stray->setStatus(JobStatus::HotFolder);
    stray->setSource(QStringLiteral("/hot/stray"));
    TransformJobState* second = model.addJob(QStringLiteral("/in/2.png"), QStringLiteral("/out/2.png"), false).get();
    ASSERT_EQ(rowsOf(model), QStringList({"*/hot/b", "*/hot/a", "/in/1.png", "*/hot/stray", "/in/2.png"}));
    const QPersistentModelIndex firstIndex(model.index(2));
    const QPersistentModelIndex secondIndex(model.index(4));
    const QPersistentModelIndex hotIndex(model.index(0));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.replaceHotFolderRows({QStringLiteral("/hot/a"), QStringLiteral("/hot/c"), QStringLiteral("/hot/d")});
    EXPECT_EQ(rowsOf(model), QStringList({"*/hot/d", "*/hot/c", "*/hot/a", "/in/1.png", "/in/2.png"}));
    EXPECT_EQ(removed.size(), 2);  // the stray row, then the two at the top
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(firstIndex.row(), 3);
    EXPECT_EQ(firstIndex.data().value<TransformJobState*>(), first);
    EXPECT_EQ(secondIndex.row(), 4);
    EXPECT_EQ(secondIndex.data().value<TransformJobState*>(), second);
    EXPECT_FALSE(hotIndex.isValid());

    // The new rows are hot-folder rows and nothing else: no owner, no
    // destination, no progress.
    const TransformJobState* hot = model.data(model.index(0)).value<TransformJobState*>();
    EXPECT_EQ(hot->owner(), nullptr);
    EXPECT_EQ(hot->destination(), QString());
    EXPECT_EQ(hot->progress(), 0);
    EXPECT_FALSE(hot->eraseSource());

    model.replaceHotFolderRows({});
    EXPECT_EQ(rowsOf(model), QStringList({"/in/1.png", "/in/2.png"}));
    EXPECT_EQ(firstIndex.row(), 0);
    EXPECT_EQ(secondIndex.row(), 1);
}

// The view cancels a row before it removes it: the job counts as finished
// at once, and the list's totals are due again.
TEST(TransformJobState, CancelledAtFullProgress)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/1.png"), QStringLiteral("/out/1.png"), false);
    QSignalSpy progress(&model, &TransformJobStateModel::progress);
    job->setProgress(40);
    model.computeProgress();
    ASSERT_EQ(progress.size(), 1);
    job->markCancelled();
    EXPECT_EQ(job->status(), JobStatus::Cancelled);
    EXPECT_EQ(job->progress(), 100);
    QSignalSpy done(&model, &TransformJobStateModel::done);
    model.computeProgress();  // the changed flag was raised
    EXPECT_EQ(done.size(), 1);
}

// A task that passed its cancel check just before the row went keeps
// converting: its progress and its end leave the job Cancelled, and a source
// the job would erase stays.
TEST(TransformJobState, CancelledIsFinal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("1.png"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TransformJobStateModel model;
    auto job = model.addJob(source, dir.filePath(QStringLiteral("out.png")), true);
    job->markCancelled();
    job->setProgress(30);
    EXPECT_EQ(job->status(), JobStatus::Cancelled);
    EXPECT_EQ(job->progress(), 100);
    job->markDone();
    EXPECT_EQ(job->status(), JobStatus::Cancelled);
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_FALSE(job->markFailed(JobError::CannotWriteFile, source));
    EXPECT_EQ(job->status(), JobStatus::Cancelled);
    EXPECT_EQ(job->message(), QString());
}

}  // namespace
