/*
 * Turns clipboard and drop data into lists of local paths. An entry point fetches the bytes of a
 * format, the body is cut to the size limit and split into lines, and each line must pass the URI
 * or plain-text checks before it is kept. The list holds the order while a set beside it filters
 * duplicates. Both live for one call, so nothing carries over between drops or pastes.
 */
#include "intake.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The body cut at the limit, back to the last whole line: a line cut short
// could name another file than it does.
QByteArrayView bounded(QByteArrayView body)
{
    if (body.size() <= maxIntakeDataSize)
        return body;
    body = body.first(maxIntakeDataSize);
    const qsizetype lastEnd = body.lastIndexOf('\n');
    return lastEnd < 0 ? QByteArrayView() : body.first(lastEnd);
}

// Calls take(line) for each line, without its CR LF or LF.
template <typename Take>
void forEachLine(QByteArrayView body, Take take)
{
    qsizetype start = 0;
    // A line end at the very end adds no empty last line: "a\nb\n" gives "a" and "b". Without it,
    // end becomes the body's size and start passes it, which ends the loop.
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        QByteArrayView line = body.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        take(line);
    }
}

QByteArrayView trimmed(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (begin < end && blank(line[begin]))
        ++begin;
    while (end > begin && blank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

// Appends path unless empty or seen.
void keep(QStringList& paths, QSet<QString>& seen, const QString& path)
{
    if (path.isEmpty() || seen.contains(path))
        return;
    seen.insert(path);
    paths.append(path);
}

QStringList uriLines(QByteArrayView body, bool skipFirstLine)
{
    QStringList paths;
    QSet<QString> seen;
    bool first = true;
    forEachLine(bounded(body), [&](QByteArrayView line) {
        // The exchange clears the flag on the first line whether or not that line is skipped, so
        // at most one line is dropped here.
        if (std::exchange(first, false) && skipFirstLine)
            return;
        line = trimmed(line);
        if (line.isEmpty() || line.startsWith('#'))
            return;
        keep(paths, seen, localPathOfUri(line));
    });
    return paths;
}

QByteArray formatData(const QMimeData* data, const char* format)
{
    const QString name = QString::fromLatin1(format);
    return data && data->hasFormat(name) ? data->data(name) : QByteArray();
}

}  // namespace

QString localPathOfUri(QByteArrayView uri)
{
    // URIs on the wire are ASCII with percent-encoding; a line with blanks or
    // other bytes is no URI this reader takes.
    for (char c : uri)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            return QString();
    // Strict mode rejects a malformed URI instead of repairing it into a path the source did not
    // name.
    const QUrl url(QString::fromLatin1(uri.data(), uri.size()), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment())
        return QString();
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return QString();
    const QString path = url.path(QUrl::FullyDecoded);
    // An encoded NUL, "%00", passes the ASCII test above and shows only after decoding, so it is
    // looked for here.
    if (path.isEmpty() || path.contains(QChar(0)) || !path.startsWith(QLatin1Char('/')))
        return QString();
    // Cleaning gives "/a/../b" and "/b" the same spelling, which the duplicate test in keep relies
    // on.
    return QDir::cleanPath(path);
}

QStringList pathsFromUriList(QByteArrayView body)
{
    return uriLines(body, false);
}

QStringList pathsFromGnomeCopiedFiles(QByteArrayView body)
{
    // uriLines bounds the body again, which changes nothing once it is within the limit.
    body = bounded(body);
    qsizetype end = body.indexOf('\n');
    QByteArrayView first = trimmed(end < 0 ? body : body.first(end));
    if (first != QByteArrayView("copy") && first != QByteArrayView("cut"))
        return {};
    return uriLines(body, true);
}

QStringList pathsFromPlainText(QByteArrayView body)
{
    QStringList paths;
    QSet<QString> seen;
    forEachLine(bounded(body), [&](QByteArrayView line) {
        line = trimmed(line);
        if (line.isEmpty())
            return;
        QString path;
        if (line.startsWith("file:")) {
            path = localPathOfUri(line);
        } else if (line.startsWith('/')) {
            // Each line gets a fresh, stateless decoder, so a sequence broken off at the line's
            // end counts as an error and cannot affect the next line.
            QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            const QString text = decode(line);
            if (decode.hasError() || text.contains(QChar(0)))
                return;
            path = QDir::cleanPath(text);
        }
        if (!path.isEmpty() && QFileInfo::exists(path))
            keep(paths, seen, path);
    });
    return paths;
}

QStringList droppedPaths(const QMimeData* data)
{
    return pathsFromUriList(formatData(data, uriListMimeType));
}

QStringList pastedPaths(const QMimeData* data)
{
    // The presence of a format decides, not what it yields: a URI list with only remote addresses
    // gives an empty result, and the plain text is not tried.
    if (data && data->hasFormat(QString::fromLatin1(uriListMimeType)))
        return droppedPaths(data);
    if (data && data->hasFormat(QString::fromLatin1(gnomeCopiedFilesMimeType)))
        return pathsFromGnomeCopiedFiles(formatData(data, gnomeCopiedFilesMimeType));
    return pathsFromPlainText(formatData(data, plainTextMimeType));
}
