// The output road on its own: a temporary file beside the destination,
// renamed over it only by a successful commit.
#include "support.h"

#include "convert/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace apptest;

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Every name in the folder but the ones given.
    QStringList others(const QStringList& expected = {}) const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : expected)
            names.removeAll(name);
        return names;
    }
    static bool write(OutputFile& file, const char* text)
    {
        const size_t size = std::strlen(text);
        return std::fwrite(text, 1, size, file.stream()) == size;
    }

    QTemporaryDir dir;
};

TEST_F(OutputFileTest, TheDestinationAppearsOnlyAtTheCommit)
{
    const QString destination = path(QStringLiteral("photo.jpg"));
    OutputFile file(destination);
    ASSERT_TRUE(file.create());
    const QString temporary = QFileInfo(file.temporaryPath()).fileName();
    EXPECT_TRUE(temporary.startsWith(QLatin1String(".photo.jpg.")));
    EXPECT_TRUE(isTemporaryOutputName(temporary));
    EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), QFileInfo(destination).absolutePath());
    ASSERT_TRUE(write(file, "new bytes"));
    EXPECT_EQ(others(), QStringList{temporary});

    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(destination), QByteArray("new bytes"));
    EXPECT_EQ(others(), QStringList{QStringLiteral("photo.jpg")});
}

// A job that fails, or a conversion abandoned without a commit, leaves the
// older file of that name byte for byte and no temporary file.
TEST_F(OutputFileTest, WithoutACommitTheOlderFileStays)
{
    const QString destination = path(QStringLiteral("photo.jpg"));
    writeFile(destination, "last week's conversion");
    {
        OutputFile discarded(destination);
        ASSERT_TRUE(discarded.create());
        ASSERT_TRUE(write(discarded, "half"));
        discarded.discard();
        EXPECT_EQ(discarded.stream(), nullptr);
    }
    {
        OutputFile abandoned(destination);
        ASSERT_TRUE(abandoned.create());
        ASSERT_TRUE(write(abandoned, "half"));
    }
    EXPECT_EQ(readFile(destination), QByteArray("last week's conversion"));
    EXPECT_EQ(others(), QStringList{QStringLiteral("photo.jpg")});
}

// The new file has the permissions any newly created file gets, whatever
// the file it replaces had.
TEST_F(OutputFileTest, TheNewFileGetsTheModeOfANewFile)
{
    const QString destination = path(QStringLiteral("photo.jpg"));
    writeFile(destination, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(destination).constData(), 0600), 0);
    const mode_t previous = ::umask(022);
    OutputFile file(destination);
    const bool created = file.create();
    ::umask(previous);
    ASSERT_TRUE(created);
    ASSERT_TRUE(write(file, "new"));
    ASSERT_TRUE(file.commit());
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(destination).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// A destination name that is a symbolic link is replaced by the new file:
// the file the link points to, outside the output folder, is never written.
TEST_F(OutputFileTest, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious.jpg"));
    writeFile(target, "not ours");
    const QString destination = path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(QFile::link(target, destination));

    OutputFile file(destination);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(write(file, "converted"));
    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(readFile(destination), QByteArray("converted"));
    EXPECT_EQ(readFile(target), QByteArray("not ours"));
}

// Libraries that write a file by name get the temporary path; the commit
// then renames what they wrote and closed.
TEST_F(OutputFileTest, ALibraryMayWriteTheTemporaryFileByName)
{
    const QString destination = path(QStringLiteral("list.txt"));
    OutputFile file(destination);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.closeStream());
    {
        QFile byName(file.temporaryPath());
        ASSERT_TRUE(byName.open(QIODevice::WriteOnly));
        ASSERT_EQ(byName.write("by name"), 7);
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(destination), QByteArray("by name"));
    EXPECT_EQ(others(), QStringList{QStringLiteral("list.txt")});
}

// Two writers of one name each get a temporary file of their own; each
// commit puts a whole file in place and the last one wins.
TEST_F(OutputFileTest, TwoWritersOfOneNameEachLeaveAWholeFile)
{
    const QString destination = path(QStringLiteral("photo.jpg"));
    OutputFile first(destination);
    OutputFile second(destination);
    ASSERT_TRUE(first.create());
    ASSERT_TRUE(second.create());
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    ASSERT_TRUE(write(first, "first writer, longer text"));
    ASSERT_TRUE(write(second, "second"));
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(readFile(destination), QByteArray("second"));
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(readFile(destination), QByteArray("first writer, longer text"));
    EXPECT_EQ(others(), QStringList{QStringLiteral("photo.jpg")});
}

TEST_F(OutputFileTest, FailuresLeaveNothingBehind)
{
    // No folder to create the file in.
    OutputFile nowhere(path(QStringLiteral("missing/photo.jpg")));
    EXPECT_FALSE(nowhere.create());
    EXPECT_FALSE(nowhere.commit());

    // A folder of the destination's name cannot be replaced by a file: the
    // commit fails, the folder and what it holds stay.
    const QString destination = path(QStringLiteral("photo.jpg"));
    writeFile(destination + QStringLiteral("/inside"), "kept");
    OutputFile file(destination);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(write(file, "converted"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readFile(destination + QStringLiteral("/inside")), QByteArray("kept"));
    EXPECT_EQ(others(), QStringList{QStringLiteral("photo.jpg")});
}

// The longest name a folder can hold still gets a temporary file: the
// temporary name is shortened, never refused.
TEST_F(OutputFileTest, TheLongestNameStillGetsATemporaryFile)
{
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QString destination = path(name);
    OutputFile file(destination);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(write(file, "long"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(destination), QByteArray("long"));
}

TEST(OutputFileNames, OnlyHiddenPartFilesAreTemporary)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".photo.jpg.Ab12Cd.part", true},
        {".x.part", true},
        {"photo.jpg.part", false},  // a user's own file, not hidden
        {".photo.jpg", false},
        {"photo.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryOutputName(QLatin1String(c.name)), c.temporary) << c.name;
}

TEST_F(OutputFileTest, CopiesOnlyRegularFilesAndKeepsTheOlderOneOnFailure)
{
    const QString source = path(QStringLiteral("source.bin"));
    QByteArray bytes(300000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    writeFile(source, bytes);
    const QString destination = path(QStringLiteral("copy.bin"));
    writeFile(destination, "older");
    ASSERT_TRUE(copyThroughOutputFile(source, destination));
    EXPECT_EQ(readFile(destination), bytes);

    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(destination, "older");
    EXPECT_FALSE(copyThroughOutputFile(fifo, destination));
    EXPECT_FALSE(copyThroughOutputFile(path(QStringLiteral("missing")), destination));
    EXPECT_EQ(readFile(destination), QByteArray("older"));
    EXPECT_EQ(others({QStringLiteral("source.bin"), QStringLiteral("copy.bin"),
                      QStringLiteral("pipe")}),
              QStringList());
}

}  // namespace
