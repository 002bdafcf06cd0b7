/*
 * Exercises the checks that tell whether a file in a hot folder can be taken: a name filter, a
 * comparable look at a file's state, a probe that asks for a write lease, and a folder listing
 * whose entries must agree with the filter and the looks. The tests run on real files, links and
 * pipes in temporary directories of their own. The lease test first finds out whether the file
 * system grants leases and skips itself where it doesn't.
 */
#include "platform/readiness.h"

#include "support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Readiness, IntakeNamesLeaveOutHiddenAndTemporaryNames)
{
    // Endings are compared whole: photo.jpg.part is refused while photo.jpg.partial is taken. A
    // tilde counts against a name only at its end and a dot only at its start, and the empty name
    // is refused.
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"photo.jpg", true},       {"photo", true},           {"photo.jpg.partial", true},
        {"~photo.jpg", true},      {".photo.jpg", false},     {".hand-off-1234", false},
        {"photo.jpg.part", false}, {"photo.crdownload", false}, {"photo.jpg~", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isIntakeName(QString::fromUtf8(c.name)), c.taken);
    }
}

TEST(Readiness, ALookChangesWithEveryWriteAndReplacement)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    apptest::writeFile(path, "abc");
    const FileLook first = lookAtFile(path);
    EXPECT_TRUE(first.regular);
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(lookAtFile(path), first);

    // Same size, new content: the times move (set apart explicitly, since a
    // coarse clock could give the same time twice).
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("xyz");
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_NE(lookAtFile(path), first);

    // Another file renamed over the name.
    const FileLook before = lookAtFile(path);
    const QString other = dir.filePath(QStringLiteral(".other"));
    apptest::writeFile(other, "xyz");
    // The new file holds the same three bytes as the old one, so neither size nor content gives
    // the replacement away; the look has to.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_NE(lookAtFile(path), before);

    EXPECT_FALSE(lookAtFile(dir.filePath(QStringLiteral("missing"))).regular);
    EXPECT_FALSE(lookAtFile(dir.path()).regular);
}

// The lease is refused while any process, this one included, has the file
// open, and granted once every descriptor is closed. A pipe is no file for
// it, and asking never blocks on one.
TEST(Readiness, WriteLeaseIsRefusedWhileTheFileIsOpenAnywhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    apptest::writeFile(path, "abc");
    const LeaseAnswer closed = tryWriteLease(path);
    if (closed == LeaseAnswer::Unavailable)
        GTEST_SKIP() << "this file system grants no leases: the looks decide alone";
    EXPECT_EQ(closed, LeaseAnswer::Granted);

    {
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::Append));
        EXPECT_EQ(tryWriteLease(path), LeaseAnswer::Busy);
    }
    EXPECT_EQ(tryWriteLease(path), LeaseAnswer::Granted);

    // Another process writing it.
    QProcess child;
    // The shell gets the path as $0, opens it for appending on descriptor 3 without writing, and
    // prints a word so the test knows the open has happened. Its read then keeps it alive.
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$0\"; echo open; read line"), path});
    ASSERT_TRUE(child.waitForReadyRead(10000));
    EXPECT_EQ(tryWriteLease(path), LeaseAnswer::Busy);
    // End of input ends the shell's read; waiting for its exit makes sure descriptor 3 is closed
    // before the lease is asked for again.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(tryWriteLease(path), LeaseAnswer::Granted);
    // The file was only read.
    EXPECT_EQ(apptest::readFile(path), QByteArray("abc"));

    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(tryWriteLease(fifo), LeaseAnswer::Unavailable);
    EXPECT_EQ(tryWriteLease(dir.filePath(QStringLiteral("missing"))), LeaseAnswer::Unavailable);
}

TEST(Readiness, ListingHoldsTheRegularFilesWithIntakeNamesAtTheTop)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char* name : {"a.jpg", "b.png", ".hidden.jpg", "c.jpg.part", "d~", "sub/e.jpg"})
        apptest::writeFile(d.filePath(QString::fromUtf8(name)), "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("a.jpg")), d.filePath(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("gone")), d.filePath(QStringLiteral("broken.jpg"))));

    const FolderListing listing = listHotFolder(dir.path());
    QStringList names = listing.keys();
    names.sort();
    // pipe.jpg has a fitting name but is no regular file, broken.jpg points at nothing and e.jpg
    // lies a folder down. link.jpg counts because the look follows it to a.jpg.
    EXPECT_EQ(names, QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("link.jpg")}));
    EXPECT_EQ(listing.value(QStringLiteral("a.jpg")), lookAtFile(d.filePath(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(listHotFolder(d.filePath(QStringLiteral("missing"))).isEmpty());
}

}  // namespace
