#include "platform/gtkbookmarks.h"

#include "support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const FolderBookmark& bookmark, std::ostream* out)
{
    *out << '"' << bookmark.path.toStdString() << "\" [" << bookmark.label.toStdString() << ']';
}
bool operator==(const FolderBookmark& a, const FolderBookmark& b)
{
    return a.path == b.path && a.label == b.label;
}

namespace {

// Folders with names a bookmarks file must percent-encode, and one file.
struct Folders {
    QTemporaryDir dir;
    QString root = QDir::cleanPath(dir.path());
    QString plain = root + QStringLiteral("/plain");
    QString blanks = root + QStringLiteral("/with blanks");
    QString accented = root + QStringLiteral("/Fotos é 100%");
    QString raw = root + QStringLiteral("/café");
    QString file = root + QStringLiteral("/a file");
    Folders()
    {
        for (const QString& folder : {plain, blanks, accented, raw})
            QDir().mkpath(folder);
        apptest::writeFile(file, "x");
    }
    QByteArray uri(const QString& path) const { return QUrl::fromLocalFile(path).toEncoded(); }
};

// The lines of the fixture file, each with what it must give. It is also the
// seed of the bookmarks fuzz target.
TEST(GtkBookmarks, KeepsExistingLocalFoldersAndSkipsEveryOtherLine)
{
    Folders f;
    const QByteArray text =
        f.uri(f.plain) + "\n" +                                        // no label
        f.uri(f.blanks) + " My   photos  here\n" +                     // label with blanks
        f.uri(f.accented) + " Fotos\r\n" +                             // CRLF, percent-encoded name
        f.uri(f.root + QStringLiteral("/missing")) + " Gone\n" +       // no such folder
        f.uri(f.file) + " A file\n" +                                  // not a folder
        "sftp://example.org/home/u Server\n"                           // not a file URI
        "trash:/// Trash\n"
        "file://otherhost" + f.uri(f.plain).mid(7) + " Other host\n" + // another host
        "file://localhost" + f.uri(f.root).mid(7) + " Local host\n" +  // the local host
        "file:relative/path Relative\n"
        "\n"
        "   \n"
        "file:///%zz Bad escape\n" +
        f.uri(f.plain) + "%00 NUL\n" +
        f.uri(f.plain) + " Twice\n" +                                  // seen already
        f.uri(f.plain) + "/../with%20blanks/ Dots\n" +                 // seen already, once cleaned
        "file://" + f.raw.toUtf8() + " Raw\n" +                       // unencoded, not a URI
        f.uri(f.root) + " Bad \xff\xfe label\n" +                      // not UTF-8
        f.uri(f.root) + " R\xc3\xa9pertoire";                          // last line, no newline

    const QList<FolderBookmark> expected = {
        {f.plain, QString()},
        {f.blanks, QStringLiteral("My   photos  here")},
        {f.accented, QStringLiteral("Fotos")},
        {f.root, QStringLiteral("Local host")},
    };
    EXPECT_EQ(parseGtkBookmarks(text), expected);

    // Alone, the last line gives its UTF-8 label.
    const QByteArray last = f.uri(f.root) + " R\xc3\xa9pertoire";
    EXPECT_EQ(parseGtkBookmarks(last), QList<FolderBookmark>({{f.root, QStringLiteral("Répertoire")}}));
}

TEST(GtkBookmarks, IgnoresTextPastTheLimit)
{
    Folders f;
    const QByteArray line = f.uri(f.plain) + " Plain\n";
    QByteArray text = line;
    text += QByteArray(maxBookmarksFileSize - text.size() - 3, '#') + "\n";
    text += f.uri(f.blanks) + " cut at the limit\n";
    ASSERT_GT(text.size(), maxBookmarksFileSize);
    EXPECT_EQ(parseGtkBookmarks(text), QList<FolderBookmark>({{f.plain, QStringLiteral("Plain")}}));
}

TEST(GtkBookmarks, FileIsUnderTheConfigurationHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(gtkBookmarksFile(), QStringLiteral("/tmp/cfg/gtk-3.0/bookmarks"));
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(gtkBookmarksFile(), QDir::homePath() + QStringLiteral("/.config/gtk-3.0/bookmarks"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(gtkBookmarksFile(), QDir::homePath() + QStringLiteral("/.config/gtk-3.0/bookmarks"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(GtkBookmarks, ReadsAFileAndNothingWhenThereIsNone)
{
    Folders f;
    const QString file = f.root + QStringLiteral("/gtk-3.0/bookmarks");
    EXPECT_TRUE(readGtkBookmarks(file).isEmpty());
    EXPECT_TRUE(readGtkBookmarks(f.plain).isEmpty());  // a folder is no file
    apptest::writeFile(file, f.uri(f.blanks) + " B\n" + f.uri(f.plain) + "\n");
    EXPECT_EQ(readGtkBookmarks(file),
              QList<FolderBookmark>({{f.blanks, QStringLiteral("B")}, {f.plain, QString()}}));
}

}  // namespace
