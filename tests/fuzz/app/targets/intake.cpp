// Fuzz target "intake": the input is what a drop or a paste carries. Its
// first byte picks the form (text/uri-list, the GNOME clipboard form,
// text/plain, a drop's data, a paste's data without a URI list), the rest is
// the body. Only absolute local paths may come out: clean, without NUL, each
// once, at most one a line; plain text only names files that exist; a paste
// without a URI list reads the GNOME form before the text.
#include "fuzz_support.h"

#include "platform/intake.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

namespace cms::fuzz {
namespace {

Outcome Intake(const uint8_t* data, size_t size)
{
    if (size == 0)
        return Outcome::Rejected;
    const int form = data[0] % 5;
    const QByteArrayView body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray bytes = body.toByteArray();

    QStringList paths;
    switch (form) {
    case 0:
        paths = pathsFromUriList(body);
        break;
    case 1:
        paths = pathsFromGnomeCopiedFiles(body);
        break;
    case 2:
        paths = pathsFromPlainText(body);
        break;
    case 3: {
        QMimeData drop;
        drop.setData(QString::fromLatin1(uriListMimeType), bytes);
        // Qt keeps a URI list set in the process as URLs and encodes them
        // again when asked (comments go, blanks come back encoded): the
        // rules below hold for what it gives.
        paths = droppedPaths(&drop);
        break;
    }
    default: {
        // No URI list: the GNOME form when it names anything, else the text.
        QMimeData paste;
        paste.setData(QString::fromLatin1(gnomeCopiedFilesMimeType), bytes);
        paste.setData(QString::fromLatin1(plainTextMimeType), bytes);
        paths = pastedPaths(&paste);
        FUZZ_CHECK(paths == pathsFromGnomeCopiedFiles(body), "a paste skipped its GNOME form");
        break;
    }
    }

    const qsizetype lines = body.count('\n') + 1;
    FUZZ_CHECK(paths.size() <= lines, "%lld paths from %lld lines", static_cast<long long>(paths.size()),
               static_cast<long long>(lines));
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QByteArray shown = path.toUtf8();
        FUZZ_CHECK(path.startsWith(QLatin1Char('/')), "not absolute: %s", shown.constData());
        FUZZ_CHECK(!path.contains(QChar(0)), "a path with a NUL");
        FUZZ_CHECK(QDir::cleanPath(path) == path, "not clean: %s", shown.constData());
        FUZZ_CHECK(!seen.contains(path), "%s comes out twice", shown.constData());
        FUZZ_CHECK(form != 2 || QFileInfo::exists(path), "plain text names a missing %s", shown.constData());
        seen.insert(path);
    }
    return paths.isEmpty() ? Outcome::Rejected : Outcome::Accepted;
}

}  // namespace
PALAVEX_FUZZ_TARGET("intake", Intake);
}  // namespace cms::fuzz
