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

ProfileHandle* asVersion2(ProfileHandle* profile)
{
    SetProfileVersionNumber(profile, 2.1);
    return profile;
}

}  // namespace

TEST(JpegProbe, FormatSizeProfileAndQuality)
{
    ensureColorEngine();
    QTemporaryDir dir;
    const uint32_t rgb8 = kRgb8;
    const uint32_t gray8 = PixelFormat::ColorSpace(PixelSpace::Gray) | PixelFormat::Channels(1) |
                           PixelFormat::Bytes(1);
    const QByteArray srgb = serialised(openProfile(QStringLiteral("*srgb")));
    const QByteArray prophoto = serialised(openProfile(QStringLiteral("*prophoto")));
    const QByteArray apple2 = serialised(asVersion2(openProfile(QStringLiteral("*applergb"))));
    const struct {
        const char* name;
        J_COLOR_SPACE given, stored;
        int quality;
        QByteArray profile;
        uint format;
        int kind;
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
        recipe.width = 33;
        recipe.height = 17;
        recipe.given = c.given;
        recipe.stored = c.stored;
        recipe.quality = c.quality;
        if (!c.profile.isEmpty())
            recipe.markers = iccMarkers(c.profile);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        writeFile(file, makeJpeg(recipe));
        uint format = 0;
        quint64 width = 0, height = 0;
        QString description = QStringLiteral("old"), details, formatName;
        int kind = -1;
        ASSERT_TRUE(probeJpeg(file, &format, &width, &height, &description, &kind, &details,
                              &formatName));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(width, 33u);
        EXPECT_EQ(height, 17u);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(details, QStringLiteral("Q %1").arg(c.quality));
        EXPECT_EQ(formatName, QStringLiteral("JPEG"));
    }
}

// The format name is set once the file opens, even when the probe then
// gives up.
TEST(JpegProbe, RefusedFiles)
{
    QTemporaryDir dir;
    JpegRecipe cmyk;
    cmyk.given = cmyk.stored = JCS_CMYK;
    cmyk.jfif = false;
    const QByteArray rgb = makeJpeg(JpegRecipe());
    const struct {
        const char* name;
        QByteArray bytes;  // none: the file does not exist
        QString formatName;
    } cases[] = {
        {"CMYK", makeJpeg(cmyk), QStringLiteral("JPEG")},
        {"truncated header", rgb.left(100), QStringLiteral("JPEG")},
        {"missing", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty())
            writeFile(file, c.bytes);
        uint format = 0;
        quint64 width = 0, height = 0;
        QString description, details, formatName;
        int kind = 0;
        EXPECT_FALSE(probeJpeg(file, &format, &width, &height, &description, &kind, &details,
                               &formatName));
        EXPECT_EQ(formatName, c.formatName);
    }
}
