// Fuzz target "fileinfo": the input is a file the user dropped on the job
// list, described by its tooltip. It is written to a scratch file and
// fileInfoHtml is asked for it as a file of every type: the types with a
// probe run it on the bytes, the others answer at once. A hostile file gives
// "Unsupported variant" or a description whose only markup is the
// tooltip's own (what the file says is escaped), never a crash, hang or
// unbounded memory. Each probe that registers is fuzzed from then on.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "convert/fileinfo.h"

#include <QString>
#include <QStringList>

namespace {

using cms::fuzz::Outcome;

// The tooltip's own tags; anything else that looks like markup came from
// the file unescaped.
const QStringList kOwnTags = {
    QStringLiteral("<p style='white-space:pre'>"), QStringLiteral("</p>"),
    QStringLiteral("<b>"),  QStringLiteral("</b>"),  QStringLiteral("<br />"),
    QStringLiteral("<img src=':/mini_icc2.png'>"), QStringLiteral("<img src=':/mini_icc4.png'>"),
    QStringLiteral("<img src=':/mini_smart.png'>"),
};

Outcome RunFileInfo(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    appfuzz::ScratchJob scratch(data, size, QStringLiteral("dropped"));
    const QString path = scratch.source();
    const QString unsupported = QStringLiteral("Unsupported variant");

    FUZZ_CHECK(fileInfoHtml(path, int(FileFormat::Unhandled)) == QStringLiteral("Unknown file format."),
               "type 0 is not unknown");
    bool described = false;
    for (int formatId = int(FileFormat::Unreadable); formatId <= int(FileFormat::Control) + 1; ++formatId) {
        if (formatId == int(FileFormat::Unhandled))
            continue;
        const QString html = fileInfoHtml(path, formatId);
        if (!probeFor(FileFormat(formatId))) {
            FUZZ_CHECK(html == unsupported, "type %d without a probe gave a description", formatId);
            continue;
        }
        if (html == unsupported)
            continue;
        described = true;
        FUZZ_CHECK(html.startsWith(kOwnTags.at(0)) && html.endsWith(QStringLiteral("</p>")),
                   "type %d: a description out of its frame", formatId);
        QString rest = html;
        for (const QString& tag : kOwnTags)
            rest.remove(tag);
        FUZZ_CHECK(!rest.contains(QLatin1Char('<')) && !rest.contains(QLatin1Char('>')),
                   "type %d: markup from the file in the description: %s", formatId,
                   qPrintable(html.left(400)));
        FUZZ_CHECK(html.contains(QStringLiteral(" bytes ")) || html.contains(QStringLiteral(" Kb ")),
                   "type %d: the file's size is missing", formatId);
    }
    return described ? Outcome::Accepted : Outcome::Rejected;
}

}  // namespace

PALAVEX_FUZZ_TARGET("fileinfo", RunFileInfo);
