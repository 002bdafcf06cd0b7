// The job list's look at WebP files.
#include "colorsupport.h"
#include "formats/webp/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "color/standardspace.h"
#include "formats/webp/convert.h"

#include "engine.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace webptest;

namespace {

// Expected of files without alpha, and kRgba of those with it. The CMYK profile case expects kRgb
// too: the format follows the pixels, not the profile.
constexpr uint kRgb = 0x40019;
constexpr uint kRgba = 0x40099;

// Starting values the probe should replace: "unset" and -1 tell a field set to empty or None from
// one never written. formatName starts empty instead, as a missing file must leave it so.
struct Probed {
    bool ok = false;
    uint format = 0;
    quint64 width = 0;
    quint64 height = 0;
    QString description = QStringLiteral("unset");
    int kind = -1;
    QString details = QStringLiteral("unset");
    QString formatName;
};

Probed probe(const QString& file)
{
    Probed p;
    p.ok = probeWebp(file, &p.format, &p.width, &p.height, &p.description, &p.kind, &p.details,
                     &p.formatName);
    return p;
}

TEST(WebpProbe, KindSizeProfileAndMetadata)
{
    ensureColorEngine();
    QTemporaryDir dir;
    const QByteArray srgb = serialised(openProfile(QStringLiteral("*srgb")));
    const QByteArray swop = serialised(openResourceProfile(QLatin1String(kSwopResource)));
    const ProfilePtr swopProfile(openResourceProfile(QLatin1String(kSwopResource)));
    const QString swopDescription = descriptionOf(swopProfile.get());
    // An empty description would equal `none`, and the CMYK case could then pass without a
    // description being reported.
    ASSERT_FALSE(swopDescription.isEmpty());
    // The length is given because of the zero bytes: a 6-byte Exif prefix, a big-endian TIFF
    // header pointing to offset 8, and a directory of no entries.
    const QByteArray exif("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
    const QByteArray xmp("<x:xmpmeta/>");
    const Image rgb = gradient(120, 90, false);
    const Image rgba = gradient(120, 90, true);
    // Shared by the profile and metadata cases, so they differ from the first case only in the
    // added chunk.
    const QByteArray lossless = encodeStill(rgb, kLossless);
    const QString none;
    // Some rows settle what wins. Animations report the 256x200 canvas, not a frame's size. 300
    // bytes that are no profile still leave the file accepted, with kind None. With both EXIF and
    // XMP present, the details name EXIF alone.
    const struct {
        const char* name;
        QByteArray bytes;
        uint format;
        quint64 width, height;
        QString formatName;
        int kind;
        QString description;
        QString details;
    } cases[] = {
        {"lossless", lossless, kRgb, 120, 90, QStringLiteral("WebP - loseless"),
         ProfileKind::None, none, none},
        {"lossless with alpha", encodeStill(rgba, kLossless), kRgba, 120, 90,
         QStringLiteral("WebP - loseless"), ProfileKind::None, none, none},
        {"lossy at quality 100: no estimate shown", encodeStill(rgb, 100), kRgb, 120, 90,
         QStringLiteral("WebP - lossy"), ProfileKind::None, none, none},
        {"animation", makeAnimation(threeFrames()), kRgb, 256, 200,
         QStringLiteral("WebP animation"), ProfileKind::None, none, none},
        {"animation with alpha", makeAnimation(threeFrames(true)), kRgba, 256, 200,
         QStringLiteral("WebP animation"), ProfileKind::None, none, none},
        {"sRGB profile", withChunks(lossless, {srgb, {}, {}}), kRgb, 120, 90,
         QStringLiteral("WebP - loseless"), ProfileKind::Standard,
         QStringLiteral("sRGB-like color space"), none},
        {"CMYK profile", withChunks(lossless, {swop, {}, {}}), kRgb, 120, 90,
         QStringLiteral("WebP - loseless"), ProfileKind::IccV2, swopDescription, none},  // stored as version 2.1
        {"unreadable profile", withChunks(lossless, {QByteArray(300, 'p'), {}, {}}), kRgb, 120,
         90, QStringLiteral("WebP - loseless"), ProfileKind::None, none, none},
        {"XMP", withChunks(lossless, {{}, {}, xmp}), kRgb, 120, 90,
         QStringLiteral("WebP - loseless"), ProfileKind::None, none,
         QStringLiteral("Has XMP metadata. ")},
        {"EXIF and XMP", withChunks(lossless, {{}, exif, xmp}), kRgb, 120, 90,
         QStringLiteral("WebP - loseless"), ProfileKind::None, none,
         QStringLiteral("Has EXIF metadata. ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so it must not contain a slash.
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".webp"));
        writeFile(file, c.bytes);
        const Probed p = probe(file);
        // A refused file ends the whole test here, and later cases do not run; the checks below
        // let the loop go on.
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.formatName, c.formatName);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.description, c.description);
        EXPECT_EQ(p.details, c.details);
    }
}

// A lossy file below quality 100 shows its estimated quality in its name:
// about 75 for a file written at 75.
TEST(WebpProbe, LossyFileShowsItsEstimatedQuality)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lossy.webp"));
    writeFile(file, encodeStill(gradient(256, 192, false), 75));
    const Probed p = probe(file);
    ASSERT_TRUE(p.ok);
    // The pattern is anchored at both ends, so extra text around the estimate fails the match, and
    // the brackets are escaped to be taken literally.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^WebP - lossy \\[Estimated quality (\\d+)\\]$"))
            .match(p.formatName);
    // Stops before the capture is read: without a match it would be empty, turn into 0 and give a
    // misleading second failure.
    ASSERT_TRUE(match.hasMatch()) << p.formatName.toStdString();
    // The quality is estimated from the file, not stored in it, so 71 to 79 is accepted.
    EXPECT_NEAR(match.captured(1).toInt(), 75, 4);
}

// The format name is set once the file opens, even when the probe then
// gives up.
TEST(WebpProbe, RefusedFiles)
{
    QTemporaryDir dir;
    // Small and opaque, so it is a plain lossy file whose first 20 bytes are exactly the RIFF and
    // chunk headers, with no image data after them.
    const QByteArray lossy = encodeStill(gradient(32, 24, false), 75);
    const struct {
        const char* name;
        QByteArray bytes;  // none: the file does not exist
        QString formatName;
    } cases[] = {
        {"a WAVE file", waveFile(), QStringLiteral("WebP")},
        {"header only", lossy.left(20), QStringLiteral("WebP")},
        {"missing", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // Writing an empty array would create an empty file, which is a different case from a
        // missing one.
        if (!c.bytes.isEmpty())
            writeFile(file, c.bytes);
        const Probed p = probe(file);
        EXPECT_FALSE(p.ok);
        // The first two rows expect "WebP" although the probe fails; the missing file expects the
        // empty name that Probed starts with.
        EXPECT_EQ(p.formatName, c.formatName);
    }
}

}  // namespace
