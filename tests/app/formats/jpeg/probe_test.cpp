// The job list's look at JPEG files.
#include "colorsupport.h"
#include "formats/jpeg/fixtures.h"
#include "support.h"

#include "formats/jpeg/convert.h"
#include "color/profiles.h"
#include "color/standardspace.h"

#include "engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace jpegtest;

namespace {

// Edits the profile in place and returns the same pointer, so the call fits between openProfile
// and serialised in one expression; no copy is made.
ProfileHandle* asVersion2(ProfileHandle* profile)
{
    SetProfileVersionNumber(profile, 2.1);
    return profile;
}

// What probeJpeg tells of a file. The description starts as a text of its
// own, so that a probe that leaves it shows.
struct Probed {
    bool ok = false;
    uint format = 0;
    quint64 width = 0;
    quint64 height = 0;
    QString description = QStringLiteral("old");
    int kind = -1;
    QString details;
    QString formatName;
};

Probed probe(const QString& file)
{
    Probed p;
    // Hands out the address of each result field, so whatever the probe leaves alone keeps its
    // start value from Probed. RefusedFiles relies on this for the format name of a missing file.
    p.ok = probeJpeg(file, &p.format, &p.width, &p.height, &p.description, &p.kind, &p.details,
                     &p.formatName);
    return p;
}

}  // namespace

TEST(JpegProbe, FormatSizeProfileAndQuality)
{
    // Runs before the profiles below are opened; the other two tests name no profile and do
    // without it.
    ensureColorEngine();
    QTemporaryDir dir;
    const uint32_t rgb8 = kRgb8;
    const uint32_t gray8 = PixelFormat::ColorSpace(PixelSpace::Gray) | PixelFormat::Channels(1) |
                           PixelFormat::Bytes(1);
    const QByteArray srgb = serialised(openProfile(QStringLiteral("*srgb")));
    const QByteArray prophoto = serialised(openProfile(QStringLiteral("*prophoto")));
    // The version is changed before serialising, so the bytes embedded in the file already carry
    // it and the case can expect IccV2.
    const QByteArray apple2 = serialised(asVersion2(openProfile(QStringLiteral("*applergb"))));
    const struct {
        const char* name;
        // The colour cases store YCbCr yet expect rgb8: the probe reports the RGB layout, not the
        // stored colour space.
        J_COLOR_SPACE given, stored;
        int quality;
        QByteArray profile;
        uint format;
        int kind;
        // Empty in the last two cases. As Probed starts with "old", a match shows that the probe
        // cleared the text itself, also when the embedded profile is 500 bytes of 'p'.
        QString description;
    } cases[] = {
        {"standard space", JCS_RGB, JCS_YCbCr, 90, srgb, rgb8, ProfileKind::Standard,
         QStringLiteral("sRGB-like color space")},
        {"version 4", JCS_RGB, JCS_YCbCr, 80, prophoto, rgb8, ProfileKind::IccV4,
         QStringLiteral("ProPhotoRGB-like")},
        {"version 2", JCS_RGB, JCS_YCbCr, 70, apple2, rgb8, ProfileKind::IccV2,
         QStringLiteral("AppleRGB-like color space")},
        {"no profile", JCS_GRAYSCALE, JCS_GRAYSCALE, 75, QByteArray(), gray8, ProfileKind::None,
         QString()},
        {"unreadable profile", JCS_GRAYSCALE, JCS_GRAYSCALE, 60, QByteArray(500, 'p'), gray8,
         ProfileKind::None, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        // The sides differ, so swapped width and height would show. Neither is a multiple of 8, so
        // a size rounded up to whole blocks, 40 x 24, would fail too.
        recipe.width = 33;
        recipe.height = 17;
        recipe.given = c.given;
        recipe.stored = c.stored;
        recipe.quality = c.quality;
        if (!c.profile.isEmpty())
            recipe.markers = iccMarkers(c.profile);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        writeFile(file, makeJpeg(recipe));
        const Probed p = probe(file);
        // Stops here on failure, as the other fields could then hold mere start values.
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.width, 33u);
        EXPECT_EQ(p.height, 17u);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.description, c.description);
        // Each case has its own quality, so a fixed text could not pass: the first expects "Q 90",
        // the last "Q 60".
        EXPECT_EQ(p.details, QStringLiteral("Q %1").arg(c.quality));
        EXPECT_EQ(p.formatName, QStringLiteral("JPEG"));
    }
}

// The format name is set once the file opens, even when the probe then
// gives up.
TEST(JpegProbe, RefusedFiles)
{
    QTemporaryDir dir;
    JpegRecipe cmyk;
    cmyk.given = cmyk.stored = JCS_CMYK;
    // JFIF covers gray and YCbCr only, so the CMYK file goes without its marker.
    cmyk.jfif = false;
    const QByteArray rgb = makeJpeg(JpegRecipe());
    const struct {
        const char* name;
        QByteArray bytes;  // none: the file does not exist
        QString formatName;
    } cases[] = {
        {"CMYK", makeJpeg(cmyk), QStringLiteral("JPEG")},
        {"larger than the program takes", arithmeticBomb(), QStringLiteral("JPEG")},
        {"truncated header", rgb.left(100), QStringLiteral("JPEG")},
        {"missing", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // Empty bytes write no file, so the probe gets a path that does not exist and the format
        // name must stay empty.
        if (!c.bytes.isEmpty())
            writeFile(file, c.bytes);
        const Probed p = probe(file);
        // Not an ASSERT, so the format name is still checked when the probe wrongly succeeds.
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.formatName, c.formatName);
    }
}

// The job list's tooltip probes whatever the user dropped: the probe reads
// the header only, so files that would make the decoder take gigabytes or
// pass over the image a thousand times tell their declared size at once.
TEST(JpegProbe, BombsAreReadOnlyToTheirHeader)
{
    QTemporaryDir dir;
    JpegRecipe manyScans;
    // Small on purpose: the cost of this file lies in its 1000 scans, while the other case has its
    // cost in 20000 x 20000 pixels.
    manyScans.width = manyScans.height = 128;
    manyScans.scans = scanScript(1000);
    const struct {
        const char* name;
        QByteArray bytes;
        // Both images are square, so one number serves as the expected width and height.
        quint64 side;
    } cases[] = {
        {"DC scan only, 20000 x 20000", dcOnlyBomb(), 20000},
        {"a thousand scans", makeJpeg(manyScans), 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        writeFile(file, c.bytes);
        const Probed p = probe(file);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.format, kRgb8);
        EXPECT_EQ(p.width, c.side);
        EXPECT_EQ(p.height, c.side);
    }
}
