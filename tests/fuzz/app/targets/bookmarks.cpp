// Fuzz target "bookmarks": the input is the text of a GTK bookmarks file, the
// one file the desktop program reads besides the ones it converts. It is
// parsed from memory and read from a file. Bad lines must be skipped, and
// only existing local folders come out, each once, as clean absolute paths.
#include "fuzz_support.h"
#include "platform/gtkbookmarks.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace cms::fuzz {
namespace {

Outcome Bookmarks(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<FolderBookmark> bookmarks = parseGtkBookmarks(text);

    FUZZ_CHECK(bookmarks.size() <= text.count('\n') + 1, "%lld bookmarks from %lld lines",
               static_cast<long long>(bookmarks.size()), static_cast<long long>(text.count('\n') + 1));
    QSet<QString> seen;
    for (const FolderBookmark& bookmark : bookmarks) {
        const QByteArray path = bookmark.path.toUtf8();
        FUZZ_CHECK(QDir::isAbsolutePath(bookmark.path), "relative path %s", path.constData());
        FUZZ_CHECK(!bookmark.path.contains(QChar(0)), "a path with a NUL");
        FUZZ_CHECK(QDir::cleanPath(bookmark.path) == bookmark.path, "path %s not clean", path.constData());
        FUZZ_CHECK(QFileInfo(bookmark.path).isDir(), "%s is no folder", path.constData());
        FUZZ_CHECK(!seen.contains(bookmark.path), "%s comes out twice", path.constData());
        FUZZ_CHECK(!bookmark.label.contains(QChar(u'\n')), "a label over two lines");
        FUZZ_CHECK(bookmark.label.size() <= qsizetype(size), "a label longer than the file");
        seen.insert(bookmark.path);
    }

    // The file reader gives what the parser gives.
    const std::string file = ScratchPath("bookmarks");
    if (WriteScratchFile(file, data, size)) {
        const QList<FolderBookmark> read = readGtkBookmarks(QString::fromStdString(file));
        bool same = read.size() == bookmarks.size();
        for (qsizetype i = 0; same && i < read.size(); ++i)
            same = read[i].path == bookmarks[i].path && read[i].label == bookmarks[i].label;
        FUZZ_CHECK(same, "the file gives other bookmarks than its text");
    }
    return bookmarks.isEmpty() ? Outcome::Rejected : Outcome::Accepted;
}

}  // namespace
PALAVEX_FUZZ_TARGET("bookmarks", Bookmarks);
}  // namespace cms::fuzz
