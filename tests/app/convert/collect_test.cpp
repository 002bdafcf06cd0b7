/*
 * Checks which files collectFiles() gathers from a folder tree and which relative name it gives
 * each. Both tests build a tree of files and links in a temporary folder, then call collect(),
 * which turns the two parallel lists into sorted pairs. The sorting makes the expectations
 * independent of the order in which a folder is listed.
 */
#include "convert/collect.h"

#include "support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

Pairs collect(const QString& folder, const QString& prefix)
{
    QStringList absolute;
    QStringList relative;
    // The prefix becomes the first part of each relative name: with "a", the file x.jpg in the
    // folder is reported as a/x.jpg.
    collectFiles(absolute, relative, prefix, QDir(folder));
    EXPECT_EQ(absolute.size(), relative.size());
    Pairs pairs;
    // Stops at the shorter list, so a length mismatch fails the check above without an index out
    // of range.
    for (qsizetype i = 0; i < absolute.size() && i < relative.size(); ++i)
        pairs.emplace_back(absolute[i], relative[i]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// A tree with what the walk must leave out: hidden files and folders, a
// pipe (opening it would block), a broken link, and a link back up the tree.
TEST(CollectFiles, WalksRegularVisibleFilesOnceWithTheirPlaceInTheTree)
{
    QTemporaryDir dir;
    const QString a = QDir::cleanPath(dir.path()) + QStringLiteral("/a");
    for (const char* name : {"x.jpg", "sub/y.png", "sub/deeper/z.tif", ".hidden.jpg", ".hiddendir/w.jpg"})
        apptest::writeFile(a + QLatin1Char('/') + QString::fromUtf8(name), "x");
    // The pipe and the broken link both have a .jpg name, so it is what they are that excludes
    // them, not their extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(a + QStringLiteral("/pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(a + QStringLiteral("/gone"), a + QStringLiteral("/broken.jpg")));
    ASSERT_TRUE(QFile::link(a, a + QStringLiteral("/sub/loop")));
    // A link to a file counts as a file of its own: x.jpg is expected under both names. Visiting
    // once applies to folders.
    ASSERT_TRUE(QFile::link(a + QStringLiteral("/x.jpg"), a + QStringLiteral("/sub/x-link.jpg")));

    const Pairs expected = {
        {a + QStringLiteral("/sub/deeper/z.tif"), QStringLiteral("a/sub/deeper/z.tif")},
        {a + QStringLiteral("/sub/x-link.jpg"), QStringLiteral("a/sub/x-link.jpg")},
        {a + QStringLiteral("/sub/y.png"), QStringLiteral("a/sub/y.png")},
        {a + QStringLiteral("/x.jpg"), QStringLiteral("a/x.jpg")},
    };
    EXPECT_EQ(collect(a, QStringLiteral("a")), expected);
}

// Two links to one folder: its files come once, under the name met first.
TEST(CollectFiles, AFolderReachedTwiceIsWalkedOnce)
{
    QTemporaryDir dir;
    const QString a = QDir::cleanPath(dir.path()) + QStringLiteral("/a");
    apptest::writeFile(a + QStringLiteral("/sub/y.png"), "x");
    ASSERT_TRUE(QFile::link(a + QStringLiteral("/sub"), a + QStringLiteral("/again")));
    const Pairs pairs = collect(a, QStringLiteral("a"));
    ASSERT_EQ(pairs.size(), 1u);
    // Either name is accepted, because the listing order decides whether "sub" or "again" is
    // entered first.
    EXPECT_TRUE(pairs[0].second == QStringLiteral("a/sub/y.png") || pairs[0].second == QStringLiteral("a/again/y.png"))
        << pairs[0].second.toStdString();
    // A folder that does not exist yields two empty lists.
    EXPECT_TRUE(collect(a + QStringLiteral("/missing"), QStringLiteral("missing")).empty());
}

}  // namespace
