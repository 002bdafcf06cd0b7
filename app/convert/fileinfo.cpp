/*
 * Turns a probe's answer into the tooltip of a file. fileInfoHtml picks the probe by format, runs
 * it once and adds the pieces in a fixed order, with profileLine, pixelFormatText and
 * formatByteSize wording one piece each. A value the probe leaves at zero drops its piece instead
 * of showing a zero.
 */
#include "convert/fileinfo.h"

#include "color/standardspace.h"
#include "engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

// The lookup uses the same context as the QT_TRANSLATE_NOOP marks at the callers; a text marked
// under another context would come back untranslated.
QString viewText(const char* text)
{
    return QCoreApplication::translate("ContextedListView", text);
}

// The line of the embedded profile: a mini icon by kind, then its
// description. An unknown kind shows nothing.
QString profileLine(int kind, const QString& description)
{
    const QString escaped = description.toHtmlEscaped();
    switch (kind) {
    case ProfileKind::None:
        return viewText(QT_TRANSLATE_NOOP("ContextedListView", "No embedded profile")) +
               QStringLiteral("<br />");
    case ProfileKind::IccV2:
        return QStringLiteral("<img src=':/mini_icc2.png'> ") + escaped + QStringLiteral("<br />");
    case ProfileKind::IccV4:
        return QStringLiteral("<img src=':/mini_icc4.png'>  ") + escaped + QStringLiteral("<br />");
    case ProfileKind::Standard:
        return QStringLiteral("<img src=':/mini_smart.png'> ") + escaped + QStringLiteral("<br />");
    // The line break is left out too, so the tooltip has no empty line here.
    default:
        return QString();
    }
}

}  // namespace

QString fileInfoHtml(const QString& path, int formatId)
{
    if (formatId == static_cast<int>(FileFormat::Unhandled))
        return viewText(QT_TRANSLATE_NOOP("ContextedListView", "Unknown file format."));
    const QString unsupported = viewText(QT_TRANSLATE_NOOP("ContextedListView", "Unsupported variant"));
    const ProbeFunction probe = probeFor(static_cast<FileFormat>(formatId));
    if (!probe)
        return unsupported;

    // These starting values stand for "not known": a probe that succeeds without setting one of
    // them leaves out the matching part below, or reports no embedded profile.
    uint pixelFormat = 0;
    quint64 width = 0;
    quint64 height = 0;
    QString description;
    int kind = ProfileKind::None;
    QString details;
    QString formatName;
    if (!probe(path, &pixelFormat, &width, &height, &description, &kind, &details, &formatName))
        return unsupported;

    // The pre style keeps runs of spaces and stops the viewer from wrapping, so only the br tags
    // break lines.
    QString html = QStringLiteral("<p style='white-space:pre'><b>") + formatName.toHtmlEscaped() +
                   QStringLiteral("</b><br />");
    html += profileLine(kind, description);
    if (pixelFormat != 0)
        html += pixelFormatText(pixelFormat) + QStringLiteral("<br />");
    if (width != 0 && height != 0)
        html += QStringLiteral("%1x%2 px. ").arg(width).arg(height);
    // The size comes from the file system, not from the probe, and is shown even when the pixel
    // size is unknown.
    html += QStringLiteral("%1 ").arg(formatByteSize(double(QFileInfo(path).size())));
    if (pixelFormat != 0 && width != 0 && height != 0) {
        // In double: the product overflows an int at 25,000 pixels square
        // in 16-bit RGBA, and 64 bits for sizes no file holds. A word of
        // doubles gives no bytes; its samples take 8.
        const double samples = double(cms::FormatChannels(pixelFormat) + cms::FormatExtra(pixelFormat));
        // Extra channels count as samples: 16-bit RGB with one alpha at 1000x1000 gives 4 * 2 *
        // 1,000,000 = 8,000,000 bytes, shown as "7.6 Mb".
        const double uncompressed = samples * double(cms::FormatSampleSize(pixelFormat)) *
                                    double(width) * double(height);
        html += QStringLiteral("[%1 uncompressed]").arg(formatByteSize(uncompressed));
    }
    html += QStringLiteral("<br />");
    if (!details.isEmpty())
        html += details.toHtmlEscaped();
    html += QStringLiteral("</p>");
    return html;
}

QString pixelFormatText(uint pixelFormat)
{
    QString text;
    if (cms::IsFloatFormat(pixelFormat))
        text = QStringLiteral("floating point ");
    switch (cms::FormatColorSpace(pixelFormat)) {
    case cms::PixelSpace::Gray:
        text += QStringLiteral("Gray");
        break;
    case cms::PixelSpace::Rgb:
        text += QStringLiteral("RGB");
        break;
    case cms::PixelSpace::Cmyk:
        text += QStringLiteral("CMYK");
        break;
    case cms::PixelSpace::Xyz:
        text += QStringLiteral("XYZ");
        break;
    case cms::PixelSpace::Lab:
        text += QStringLiteral("Lab");
        break;
    default:
        // Assigned, not appended, so an unknown space also loses the "floating point " set above;
        // the alpha suffix and the bit count can still follow.
        text = QStringLiteral("???");
        break;
    }
    if (cms::FormatExtra(pixelFormat) != 0)
        text += QStringLiteral(" + Alpha");
    // Zero bytes means the word does not give the sample size, so the bit count is left out
    // instead of reading "0 bits".
    const uint bytes = cms::FormatBytes(pixelFormat);
    if (bytes == 0)
        return text;
    return QStringLiteral("%1 bits %2").arg(bytes * 8).arg(text);
}

QString formatByteSize(double bytes)
{
    constexpr double kKb = 1024.0;
    constexpr double kMb = 1024.0 * 1024.0;
    constexpr double kGb = 1024.0 * 1024.0 * 1024.0;
    // Tested from the largest unit down, so the first hit is the right one: 1536 bytes fail the
    // first two tests and give "1.5 Kb".
    if (bytes > kGb)
        return QStringLiteral("%1 Gb").arg(QString::number(bytes / kGb, 'f', 1));
    if (bytes > kMb)
        return QStringLiteral("%1 Mb").arg(QString::number(bytes / kMb, 'f', 1));
    if (bytes > kKb)
        return QStringLiteral("%1 Kb").arg(QString::number(bytes / kKb, 'f', 1));
    return QStringLiteral("%1 bytes").arg(QString::number(bytes, 'g', QLocale::FloatingPointShortest));
}
