#include "gtkbookmarks.h"

#include "intake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace {

// The local folder a line's URI names, empty when it names none.
QString localFolder(QByteArrayView uri)
{
    const QString path = localPathOfUri(uri);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

QString gtkBookmarksFile()
{
    QString configHome = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/gtk-3.0/bookmarks"));
}

QList<FolderBookmark> parseGtkBookmarks(QByteArrayView text)
{
    if (text.size() > maxBookmarksFileSize) {
        // A line cut at the limit could name another folder than it does.
        text = text.first(maxBookmarksFileSize);
        const qsizetype lastEnd = text.lastIndexOf('\n');
        text = lastEnd < 0 ? QByteArrayView() : text.first(lastEnd);
    }

    QList<FolderBookmark> bookmarks;
    QSet<QString> seen;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;

        QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = decode(line);
        if (decode.hasError())
            continue;

        const qsizetype blank = line.indexOf(' ');
        const QString path = localFolder(blank < 0 ? line : line.first(blank));
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        // The line is ASCII up to the blank, so the label starts at the same
        // index in the decoded text.
        bookmarks.append({path, blank < 0 ? QString() : decoded.mid(blank + 1)});
    }
    return bookmarks;
}

QList<FolderBookmark> readGtkBookmarks(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return parseGtkBookmarks(in.read(maxBookmarksFileSize + 1));
}
