#include "convert/hotfolder.h"

#include "support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Outcome = HotFolderQueue::Outcome;

// A hot folder and a queue over it whose submissions the test answers and
// records. Short intervals; the poll runs only when the test calls it.
struct Fixture {
    QTemporaryDir dir;
    QString folder = QDir::cleanPath(dir.path());
    QStringList submitted;           // every path handed over, in order
    QList<qint64> sizesAtSubmission;
    std::function<Outcome(const QString&)> answer = [](const QString&) { return Outcome::Taken; };
    HotFolderQueue queue;

    explicit Fixture(HotFolderQueue::Intervals intervals = {50, 24, 20, 3600000})
        : queue(
              [this](const QString& path) {
                  submitted.append(path);
                  sizesAtSubmission.append(QFileInfo(path).size());
                  return answer(path);
              },
              [this] { return QStringList{folder}; }, intervals)
    {
    }
    QString path(const char* name) const { return folder + QLatin1Char('/') + QString::fromUtf8(name); }
};

TEST(HotFolderQueue, AnUnchangedFileIsTakenAtALaterLookAndOnlyOnce)
{
    Fixture f;
    apptest::writeFile(f.path("a.jpg"), "abc");
    // Nothing is opened for writing: a file the program may not write is
    // taken all the same.
    ASSERT_TRUE(QFile::setPermissions(f.path("a.jpg"), QFileDevice::ReadOwner));
    apptest::writeFile(f.path(".hidden.jpg"), "abc");
    apptest::writeFile(f.path("b.jpg.part"), "abc");
    f.queue.folderChanged(f.folder);
    // One look is no proof of stability.
    EXPECT_TRUE(f.submitted.isEmpty());
    EXPECT_EQ(f.queue.candidates(), 1);
    ASSERT_TRUE(apptest::waitUntil([&] { return !f.submitted.isEmpty(); }, 10000));
    EXPECT_EQ(f.submitted, QStringList{f.path("a.jpg")});
    EXPECT_EQ(f.queue.candidates(), 0);
}

// Another process keeps the file open and writes it in bursts, with pauses
// longer than the stability time: the lease keeps it from being taken until
// the writer has closed it.
TEST(HotFolderQueue, AFileAnotherProcessWritesIsTakenOnlyAfterItIsClosed)
{
    // Looks for 5 s, well past the writer's 1.2 s.
    Fixture f({200, 24, 20, 3600000});
    const QString path = f.path("growing.jpg");
    apptest::writeFile(path, "");
    if (tryWriteLease(path) == LeaseAnswer::Unavailable)
        GTEST_SKIP() << "this file system grants no leases";
    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3>>\"$0\"; for i in 1 2 3 4 5 6 7 8; do printf x >&3; sleep 0.15; done"),
                  path});
    ASSERT_TRUE(writer.waitForStarted(10000));
    f.queue.folderChanged(f.folder);
    ASSERT_TRUE(apptest::waitUntil([&] { return !f.submitted.isEmpty(); }, 20000));
    EXPECT_EQ(f.sizesAtSubmission.value(0), 8);
    writer.waitForFinished(10000);
}

// A file that stays busy is looked at 1 + retries times, then left until the
// folder changes again; the next change gives it its looks back.
TEST(HotFolderQueue, ABusyFileIsLeftAfterItsLooksAndTakenAtTheNextChange)
{
    Fixture f({30, 3, 10, 3600000});
    const QString path = f.path("held.jpg");
    apptest::writeFile(path, "abc");
    if (tryWriteLease(path) == LeaseAnswer::Unavailable)
        GTEST_SKIP() << "this file system grants no leases";
    {
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::Append));
        f.queue.folderChanged(f.folder);
        ASSERT_TRUE(apptest::waitUntil([&] { return f.queue.candidates() == 0; }, 10000));
        EXPECT_TRUE(f.submitted.isEmpty());
    }
    apptest::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(f.submitted.isEmpty()) << "looked at again without a change";
    f.queue.folderChanged(f.folder);
    ASSERT_TRUE(apptest::waitUntil([&] { return !f.submitted.isEmpty(); }, 10000));
    EXPECT_EQ(f.submitted, QStringList{path});
}

// While the file's destination is being written it waits, however long
// that takes, without using up its looks; a file with nowhere to go is left.
TEST(HotFolderQueue, WaitCostsNoLookAndLeaveDropsTheFile)
{
    Fixture f({20, 2, 0, 3600000});
    apptest::writeFile(f.path("a.jpg"), "abc");
    int waits = 0;
    f.answer = [&](const QString&) { return ++waits <= 6 ? Outcome::Wait : Outcome::Taken; };
    f.queue.folderChanged(f.folder);
    ASSERT_TRUE(apptest::waitUntil([&] { return f.queue.candidates() == 0; }, 10000));
    EXPECT_EQ(f.submitted.size(), 7);

    f.submitted.clear();
    f.answer = [](const QString&) { return Outcome::Leave; };
    f.queue.folderChanged(f.folder);
    ASSERT_TRUE(apptest::waitUntil([&] { return f.queue.candidates() == 0; }, 10000));
    apptest::waitUntil([] { return false; }, 150);
    EXPECT_EQ(f.submitted.size(), 1);
}

// The poll sees what the watcher does not report (a write into a file, a
// change on another machine). The first listing is a baseline, not a change.
TEST(HotFolderQueue, ThePollRunsTheChangeRoutineWhenTheListingDiffers)
{
    Fixture f;
    apptest::writeFile(f.path("old.jpg"), "abc");
    f.queue.takeBaseline(f.folder);
    f.queue.poll();
    apptest::waitUntil([] { return false; }, 150);
    EXPECT_TRUE(f.submitted.isEmpty());

    apptest::writeFile(f.path("new.jpg"), "abc");
    f.queue.poll();
    ASSERT_TRUE(apptest::waitUntil([&] { return f.submitted.size() == 2; }, 10000));
    f.submitted.sort();
    EXPECT_EQ(f.submitted, QStringList({f.path("new.jpg"), f.path("old.jpg")}));

    // A folder the poll meets for the first time is a baseline too.
    QTemporaryDir other;
    apptest::writeFile(other.filePath(QStringLiteral("c.jpg")), "abc");
    f.folder = QDir::cleanPath(other.path());
    f.submitted.clear();
    f.queue.poll();
    apptest::waitUntil([] { return false; }, 150);
    EXPECT_TRUE(f.submitted.isEmpty());
}

// A folder that is no longer watched (its row removed) gives nothing more,
// even a file that was waiting.
TEST(HotFolderQueue, FilesOfAFolderNoLongerWatchedAreNotTaken)
{
    Fixture f;
    apptest::writeFile(f.path("a.jpg"), "abc");
    f.queue.folderChanged(f.folder);
    EXPECT_EQ(f.queue.candidates(), 1);
    f.folder = QStringLiteral("/elsewhere");
    ASSERT_TRUE(apptest::waitUntil([&] { return f.queue.candidates() == 0; }, 10000));
    EXPECT_TRUE(f.submitted.isEmpty());
}

TEST(HotFolderQueue, NothingIsTakenAfterStop)
{
    Fixture f;
    apptest::writeFile(f.path("a.jpg"), "abc");
    f.queue.folderChanged(f.folder);
    f.queue.stop();
    EXPECT_EQ(f.queue.candidates(), 0);
    f.queue.folderChanged(f.folder);
    f.queue.poll();
    apptest::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(f.submitted.isEmpty());
}

}  // namespace
