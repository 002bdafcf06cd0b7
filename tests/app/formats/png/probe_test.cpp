// The job list's look at PNG files.
#include "colorsupport.h"
#include "formats/png/fixtures.h"
#include "support.h"

#include "formats/png/convert.h"
#include "color/standardspace.h"

#include "engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace pngtest;

namespace {

// Each case pairs a recipe with the pixel format, profile kind and description the probe must
// report. Between them the recipes carry an ICC profile, an sRGB intent, a gamma or no colour
// information, at depths from 2 to 16 bits.
TEST(PngProbe, FormatSizeAndProfile)
{
    ensureColorEngine();
    QTemporaryDir dir;
    Recipe iccArgb = recipeOf(PNG_COLOR_TYPE_RGB, 8);
    iccArgb.profile = profileBytes(QStringLiteral("*argb"));
    Recipe iccGray = recipeOf(PNG_COLOR_TYPE_GRAY_ALPHA, 16);
    iccGray.profile = profileBytes(QStringLiteral("*gray18"));
    Recipe srgb = recipeOf(PNG_COLOR_TYPE_PALETTE, 4);
    srgb.srgbIntent = PNG_sRGB_INTENT_SATURATION;
    srgb.paletteAlpha = {0, 128};
    Recipe gamma = recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 16, 16, 12, true);
    gamma.gamma = 0.45455;
    // The two transparency cases expect different formats: the palette's alpha entries add an
    // extra channel to the RGB, while a single transparent gray level adds none, so this 2-bit
    // file is expected as one plain 8-bit gray channel.
    Recipe grayTransparent = recipeOf(PNG_COLOR_TYPE_GRAY, 2);
    grayTransparent.transparentGray = 1;
    const struct {
        const char* name;
        Recipe recipe;
        uint format;
        int kind;
        QString description;  // empty: any non-empty text
    } cases[] = {
        {"iCCP of a standard space", iccArgb, pngFormat(PixelSpace::Rgb, 3, 0, 1),
         ProfileKind::Standard, QStringLiteral("AdobeRGB1998-like color space")},
        {"iCCP gray", iccGray, pngFormat(PixelSpace::Gray, 1, 1, 2), ProfileKind::IccV4,
         QStringLiteral("Gray color space (gamma 1.8)")},
        {"sRGB chunk, palette with tRNS", srgb, pngFormat(PixelSpace::Rgb, 3, 1, 1),
         ProfileKind::Standard, QString()},
        {"gAMA, Adam7", gamma, pngFormat(PixelSpace::Rgb, 3, 1, 2), ProfileKind::IccV4,
         QString()},
        {"no colour chunk, gray 2-bit with tRNS", grayTransparent,
         pngFormat(PixelSpace::Gray, 1, 0, 1), ProfileKind::None, QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        writeFile(file, makePng(c.recipe));
        uint format = 0;
        quint64 width = 0, height = 0;
        // The old text shows whether the probe overwrites its outputs: details must come back
        // empty in each case, and so must the description when there is no profile.
        QString description = QStringLiteral("old"), details = QStringLiteral("old"), formatName;
        int kind = -1;
        // A failed probe ends the whole test here, since the comparisons below would only read the
        // starting values.
        ASSERT_TRUE(probePng(file, &format, &width, &height, &description, &kind, &details,
                             &formatName));
        // For the 16-bit cases the expected format includes SwapBytes, because PNG stores samples
        // high byte first.
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(width, c.recipe.width);
        EXPECT_EQ(height, c.recipe.height);
        EXPECT_EQ(kind, c.kind);
        if (c.kind == ProfileKind::None || !c.description.isEmpty()) {
            EXPECT_EQ(description, c.description);
        } else {
            EXPECT_FALSE(description.isEmpty());
        }
        EXPECT_EQ(details, QString());
        EXPECT_EQ(formatName, QStringLiteral("PNG"));
    }
}

// The format name is set once the file opens, even when the probe then
// gives up.
TEST(PngProbe, RefusedFiles)
{
    QTemporaryDir dir;
    const QByteArray whole = makePng(Recipe());
    // The signature takes 8 bytes and the header chunk's length and type 8 more, so a cut at 20
    // keeps the width but loses the height. The second case swaps the carriage return and line
    // feed in the signature and leaves the rest of the file intact.
    const struct {
        const char* name;
        QByteArray bytes;  // none: the file does not exist
        QString formatName;
    } cases[] = {
        {"cut inside the header", whole.left(20), QStringLiteral("PNG")},
        {"no PNG signature", QByteArray("\x89PNG\n\r\x1A\n") + whole.mid(8),
         QStringLiteral("PNG")},
        {"missing", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // Writing an empty array would create an empty file that can be opened, so the missing
        // case writes nothing and its format name must stay empty.
        if (!c.bytes.isEmpty())
            writeFile(file, c.bytes);
        uint format = 0;
        quint64 width = 0, height = 0;
        QString description, details, formatName;
        int kind = 0;
        EXPECT_FALSE(probePng(file, &format, &width, &height, &description, &kind, &details,
                              &formatName));
        EXPECT_EQ(formatName, c.formatName);
    }
}

}  // namespace
