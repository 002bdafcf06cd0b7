// The PNG converter run as a job: processJob with its settings in a
// temporary file, sources written and outputs read with libpng itself.
#include "colorsupport.h"
#include "convertertest.h"
#include "formats/png/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "convert/jobmodel.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace apptest;
using namespace cms;
using namespace pngtest;

namespace {

constexpr uint32_t kRgb16Png = pngFormat(PixelSpace::Rgb, 3, 0, 2);

const std::string kVarnelo = "Varnelo ICC profile";

// 8-bit RGB pixels through a transform made outside the program's policy,
// into 16-bit RGB (most significant byte first), under the automatic
// intent. The profiles are closed.
std::vector<uint8_t> transformedTo16(ProfileHandle* input, ProfileHandle* output,
                                     const std::vector<uint8_t>& pixels)
{
    ProfilePtr in(input), out(output);
    TransformPtr transform(NewTwoProfileTransform(input, kRgb8, output, kRgb16Png,
                                                  kAutomaticIntent, kAutomaticFlags));
    EXPECT_NE(transform, nullptr);
    if (!transform)
        return {};
    std::vector<uint8_t> result(pixels.size() * 2);
    ApplyTransform(transform.get(), pixels.data(), result.data(), uint32_t(pixels.size() / 3));
    return result;
}

// The largest difference of two arrays of 16-bit samples, most significant
// byte first.
int largestDifference16(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2)
        largest = std::max(largest, std::abs((a[i] << 8 | a[i + 1]) - (b[i] << 8 | b[i + 1])));
    return largest;
}

int sample16(const std::vector<uint8_t>& pixels, size_t index)
{
    return pixels[2 * index] << 8 | pixels[2 * index + 1];
}

// A device link from RGB to RGB that inverts every channel.
ProfileHandle* buildInvertingLink()
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Link);
    SetProfileColorSpace(profile, SpaceSig::Rgb);
    SetProfilePcs(profile, SpaceSig::Rgb);
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    PipelineStage* grid = NewClutStage16(nullptr, 2, 3, 3, nullptr);
    const uint32_t tail = StagePosition::Tail;
    const bool ok = InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, 3)) &&
                    InsertStage(pipeline, tail, grid) &&
                    InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, 3)) &&
                    SampleClut16(
                        grid,
                        [](const uint16_t in[], uint16_t out[], void*) {
                            for (int i = 0; i < 3; ++i)
                                out[i] = uint16_t(65535 - in[i]);
                            return 1;
                        },
                        nullptr, 0) &&
                    StoreTag(profile, TagSig::AToB0, pipeline);
    DestroyPipeline(pipeline);
    EXPECT_TRUE(ok);
    return profile;
}

class PngConvert : public ConverterTest {
protected:
    PngConvert() : ConverterTest(QStringLiteral(".png"), QStringLiteral("image")) {}

    QByteArray outputFile(const QString& name = QStringLiteral("image"))
    {
        return readFile(outputPath(name));
    }
    Decoded output(const QString& name = QStringLiteral("image"))
    {
        return decodePng(outputFile(name));
    }
};

TEST_F(PngConvert, TheConverterServesPngJobs)
{
    EXPECT_NE(converterFor(FileFormat::Png), nullptr);
    auto job = convert(makePng(Recipe()));
    EXPECT_EQ(job->formatId(), int(FileFormat::Png));
    EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_EQ(job->progress(), 100);
}

// With the factory defaults an untagged 8-bit RGB source goes to "*srgb"
// without a colour change: every sample stays. The output has the source's
// size and layout and embeds the output profile.
TEST_F(PngConvert, UntaggedRgbToSrgbKeepsThePixels)
{
    const QByteArray source = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 61, 37));
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const Decoded in = decodePng(source);
    const Decoded out = output();
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.width, 61u);
    EXPECT_EQ(out.height, 37u);
    EXPECT_EQ(out.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(out.bitDepth, 8);
    EXPECT_FALSE(out.interlaced);
    EXPECT_EQ(out.pixels, in.pixels);
    EXPECT_TRUE(out.hasProfile);
    EXPECT_EQ(out.profileName, kVarnelo);
    EXPECT_EQ(withoutBuildTime(toBytes(out.profile)), embedded(QStringLiteral("*srgb")));
    expectOutputFolder({QStringLiteral("image.png")});
}

// Every layout a PNG file stores is read as the table of the converter
// says and written in the matching gray or RGB layout: with "only_embed"
// the pixels are only repacked, so the output holds the source's samples as
// libpng widens them (1, 2 and 4 bits to 8, a palette to RGB, tRNS to alpha
// except in gray images).
TEST_F(PngConvert, EveryLayoutIsReadAndWrittenInItsOwnSpace)
{
    set("only_embed", true);
    Recipe transparentPalette = recipeOf(PNG_COLOR_TYPE_PALETTE, 8);
    transparentPalette.paletteAlpha = {0, 64, 128, 255, 10};
    Recipe transparentPalette2 = recipeOf(PNG_COLOR_TYPE_PALETTE, 2, 13, 9, true);
    transparentPalette2.paletteAlpha = {0, 200};
    Recipe transparentGray = recipeOf(PNG_COLOR_TYPE_GRAY, 8);
    transparentGray.transparentGray = 37;
    Recipe transparentGray16 = recipeOf(PNG_COLOR_TYPE_GRAY, 16);
    transparentGray16.transparentGray = 4000;
    Recipe transparentRgb = recipeOf(PNG_COLOR_TYPE_RGB, 8);
    transparentRgb.transparentRgb = std::array<uint16_t, 3>{37, 138, 239};
    Recipe transparentRgb16 = recipeOf(PNG_COLOR_TYPE_RGB, 16, 7, 5, true);
    transparentRgb16.transparentRgb = std::array<uint16_t, 3>{1, 2, 3};
    const struct {
        const char* name;
        Recipe recipe;
        int colorType;  // of the output
        int bitDepth;
    } cases[] = {
        {"gray 1", recipeOf(PNG_COLOR_TYPE_GRAY, 1), PNG_COLOR_TYPE_GRAY, 8},
        {"gray 2", recipeOf(PNG_COLOR_TYPE_GRAY, 2), PNG_COLOR_TYPE_GRAY, 8},
        {"gray 4", recipeOf(PNG_COLOR_TYPE_GRAY, 4), PNG_COLOR_TYPE_GRAY, 8},
        {"gray 8", recipeOf(PNG_COLOR_TYPE_GRAY, 8), PNG_COLOR_TYPE_GRAY, 8},
        {"gray 16", recipeOf(PNG_COLOR_TYPE_GRAY, 16), PNG_COLOR_TYPE_GRAY, 16},
        {"gray 1 Adam7", recipeOf(PNG_COLOR_TYPE_GRAY, 1, 11, 7, true), PNG_COLOR_TYPE_GRAY, 8},
        {"gray + alpha 8", recipeOf(PNG_COLOR_TYPE_GRAY_ALPHA, 8), PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"gray + alpha 16", recipeOf(PNG_COLOR_TYPE_GRAY_ALPHA, 16), PNG_COLOR_TYPE_GRAY_ALPHA,
         16},
        {"RGB 8", recipeOf(PNG_COLOR_TYPE_RGB, 8), PNG_COLOR_TYPE_RGB, 8},
        {"RGB 16", recipeOf(PNG_COLOR_TYPE_RGB, 16), PNG_COLOR_TYPE_RGB, 16},
        {"RGB 16 Adam7", recipeOf(PNG_COLOR_TYPE_RGB, 16, 9, 10, true), PNG_COLOR_TYPE_RGB, 16},
        {"RGBA 8", recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 8), PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA 16", recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 16), PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"RGBA 8 Adam7", recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 8, 20, 3, true),
         PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"palette 8", recipeOf(PNG_COLOR_TYPE_PALETTE, 8), PNG_COLOR_TYPE_RGB, 8},
        {"palette 4", recipeOf(PNG_COLOR_TYPE_PALETTE, 4), PNG_COLOR_TYPE_RGB, 8},
        {"palette 1 Adam7", recipeOf(PNG_COLOR_TYPE_PALETTE, 1, 5, 5, true), PNG_COLOR_TYPE_RGB,
         8},
        {"palette with tRNS", transparentPalette, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"palette 2 with tRNS, Adam7", transparentPalette2, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"gray with tRNS", transparentGray, PNG_COLOR_TYPE_GRAY, 8},
        {"gray 16 with tRNS", transparentGray16, PNG_COLOR_TYPE_GRAY, 16},
        {"RGB with tRNS", transparentRgb, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGB 16 with tRNS, Adam7", transparentRgb16, PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool gray = c.colorType == PNG_COLOR_TYPE_GRAY ||
                          c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
        set("icc/output_prf", gray ? QStringLiteral("*gray22") : QStringLiteral("*srgb"));
        const QByteArray source = makePng(c.recipe);
        const QString name = QString::fromLatin1(c.name);
        auto job = convert(source, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded expected = decodePng(source, true);
        const Decoded out = output(name);
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.colorType, c.colorType);
        EXPECT_EQ(out.bitDepth, c.bitDepth);
        EXPECT_EQ(out.interlaced, c.recipe.interlaced);
        EXPECT_FALSE(out.hasTransparency);
        EXPECT_EQ(out.width, c.recipe.width);
        EXPECT_EQ(out.height, c.recipe.height);
        EXPECT_EQ(out.pixels, expected.pixels);
    }
}

// "png/outbps" 16 widens 8-bit samples as v x 257 (alpha too), stored most
// significant byte first; 8 narrows 16-bit samples by the engine's rule;
// -2 and any other value keep the source's depth.
TEST_F(PngConvert, OutputDepth)
{
    const Recipe rgb8 = recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 8, 33, 17);
    const Recipe rgb16 = recipeOf(PNG_COLOR_TYPE_RGB, 16, 33, 17);
    const struct {
        const char* name;
        Recipe recipe;
        int setting;
        int bitDepth;
    } cases[] = {
        {"8 to 16", rgb8, 16, 16},
        {"16 to 8", rgb16, 8, 8},
        {"8 kept", rgb8, -2, 8},
        {"16 kept", rgb16, -2, 16},
        {"16 kept with a depth PNG cannot hold", rgb16, 32, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("png/outbps", c.setting);
        const QString name = QString::fromLatin1(c.name);
        const QByteArray source = makePng(c.recipe);
        auto job = convert(source, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded in = decodePng(source);
        const Decoded out = output(name);
        ASSERT_TRUE(out.ok) << out.error;
        ASSERT_EQ(out.bitDepth, c.bitDepth);
        ASSERT_EQ(out.colorType, c.recipe.colorType);
        const size_t samples = in.pixels.size() / size_t(in.bytesPerSample);
        ASSERT_EQ(out.pixels.size(), samples * size_t(out.bytesPerSample));
        int wrong = 0;
        for (size_t i = 0; i < samples; ++i) {
            const int source = in.bytesPerSample == 2 ? sample16(in.pixels, i) : in.pixels[i];
            const int written = out.bytesPerSample == 2 ? sample16(out.pixels, i) : out.pixels[i];
            int expected = source;
            if (in.bytesPerSample == 1 && out.bytesPerSample == 2)
                expected = source * 257;
            if (in.bytesPerSample == 2 && out.bytesPerSample == 1)
                expected = int((uint32_t(source) * 65281u + 0x800000u) >> 24);
            wrong += written != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// An Adam7 source comes out with every row whole and right. Written
// without interlacing, its seven passes must first meet in the rows (read
// into one reused row, the rows that the last pass does not touch would keep
// another row's pixels); kept interlaced, the file is Adam7 again.
TEST_F(PngConvert, InterlacedSourceWithAndWithoutInterlacing)
{
    const struct {
        const char* name;
        Recipe recipe;
        const char* output;
        bool onlyEmbed;  // gray: pixels only repacked
    } sources[] = {
        {"gray 16 x 16", recipeOf(PNG_COLOR_TYPE_GRAY, 8, 16, 16, true), "*gray22", true},
        {"RGB 45 x 29", recipeOf(PNG_COLOR_TYPE_RGB, 8, 45, 29, true), "*srgb", false},
        {"RGBA 16-bit 9 x 14", recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 16, 9, 14, true), "*srgb",
         false},
        {"RGB 1 x 1", recipeOf(PNG_COLOR_TYPE_RGB, 8, 1, 1, true), "*srgb", false},
        {"RGB 3 x 2", recipeOf(PNG_COLOR_TYPE_RGB, 8, 3, 2, true), "*srgb", false},
    };
    for (const auto& s : sources) {
        for (int interlace : {0, -2, 1}) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(s.name)).arg(interlace);
            SCOPED_TRACE(name.toStdString());
            set("png/interlace", interlace);
            set("only_embed", s.onlyEmbed);
            set("icc/output_prf", QString::fromLatin1(s.output));
            const QByteArray source = makePng(s.recipe);
            auto job = convert(source, name);
            ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
            const Decoded in = decodePng(source);
            const Decoded out = output(name);
            ASSERT_TRUE(out.ok) << out.error;
            EXPECT_EQ(out.interlaced, interlace != 0);
            ASSERT_EQ(out.pixels.size(), in.pixels.size());
            const size_t rowBytes = in.pixels.size() / in.height;
            int wrongRows = 0;
            for (size_t row = 0; row < in.height; ++row)
                wrongRows += !std::equal(in.pixels.begin() + long(row * rowBytes),
                                         in.pixels.begin() + long((row + 1) * rowBytes),
                                         out.pixels.begin() + long(row * rowBytes));
            EXPECT_EQ(wrongRows, 0);
        }
    }
}

// Under a real colour change an Adam7 source gives the pixels its plain
// twin gives, whether the output is interlaced (pass by pass) or not (the
// whole image first).
TEST_F(PngConvert, InterlacingDoesNotChangeTheConvertedPixels)
{
    set("icc/output_prf", QStringLiteral("*prophoto"));
    set("png/outbps", 16);
    const QByteArray plain = makePng(recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 8, 37, 29));
    const QByteArray adam7 = makePng(recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 8, 37, 29, true));
    ASSERT_EQ(decodePng(plain).pixels, decodePng(adam7).pixels);
    ASSERT_EQ(convert(plain, QStringLiteral("plain"))->status(), JobStatus::Done);
    const Decoded expected = output(QStringLiteral("plain"));
    ASSERT_TRUE(expected.ok) << expected.error;
    for (int interlace : {-2, 0}) {
        SCOPED_TRACE(interlace);
        set("png/interlace", interlace);
        auto job = convert(adam7, QStringLiteral("adam7"));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded out = output(QStringLiteral("adam7"));
        EXPECT_EQ(out.interlaced, interlace != 0);
        EXPECT_EQ(out.pixels, expected.pixels);
    }
}

// The input profile comes from the file's colour chunks: iCCP first, then
// sRGB, then gAMA with or without cHRM; without them the default profile of
// the pixels' colour space applies. Each source is converted to a space in
// which the profile it should be read with shows: to the same space its
// pixels stay as they are (give or take the rounding of two slightly
// different curves), where another profile would move them.
TEST_F(PngConvert, ColourChunksGiveTheInputProfile)
{
    // Untagged RGB is read as Adobe-like RGB here, so that sRGB shows.
    set("icc/rgb_prf", QStringLiteral("*argb"));
    const std::array<double, 8> adobeOnD65 = {0.3127, 0.3290, 0.64, 0.33,
                                              0.21,   0.71,   0.15, 0.06};

    Recipe iccArgb = recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9);
    iccArgb.profile = profileBytes(QStringLiteral("*argb"));
    Recipe iccGray = recipeOf(PNG_COLOR_TYPE_GRAY, 8, 31, 9);
    iccGray.profile = profileBytes(QStringLiteral("*gray18"));
    Recipe srgbRgb = recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9);
    srgbRgb.srgbIntent = PNG_sRGB_INTENT_PERCEPTUAL;
    Recipe chrm = recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9);
    chrm.gamma = 1.0 / 2.2;
    chrm.chromaticities = adobeOnD65;
    Recipe grayGamma = recipeOf(PNG_COLOR_TYPE_GRAY, 8, 31, 9);
    grayGamma.gamma = 1.0 / 1.8;
    grayGamma.chromaticities = adobeOnD65;  // no part in a gray image
    Recipe chrmWithoutGamma = recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9);
    chrmWithoutGamma.chromaticities = adobeOnD65;

    const struct {
        const char* name;
        Recipe recipe;
        const char* output;
        bool kept;  // the pixels stay, within 1
    } cases[] = {
        {"iCCP Adobe-like to the same", iccArgb, "*argb", true},
        {"iCCP gray 1.8 to gray 1.8", iccGray, "*gray18", true},
        {"sRGB chunk to sRGB", srgbRgb, "*srgb", true},
        {"cHRM and gAMA to Adobe-like", chrm, "*argb", true},
        {"gAMA 1/1.8 in gray to gray 1.8", grayGamma, "*gray18", true},
        {"cHRM without gAMA: the default", chrmWithoutGamma, "*argb", true},
        {"untagged gray is gray 2.2", recipeOf(PNG_COLOR_TYPE_GRAY, 8, 31, 9), "*gray18", false},
        {"untagged RGB is the default", recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9), "*srgb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("icc/output_prf", QString::fromLatin1(c.output));
        const QString name = QString::fromLatin1(c.name);
        const QByteArray source = makePng(c.recipe);
        auto job = convert(source, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const int difference = largestDifference(output(name).pixels, decodePng(source).pixels);
        if (c.kept)
            EXPECT_LE(difference, 1);
        else
            EXPECT_GT(difference, 3);
    }
}

// libpng drops an iCCP chunk whose colour space does not fit the image: a
// gray profile in an RGB file leaves the default RGB profile.
TEST_F(PngConvert, ProfileOfTheWrongSpaceIsDropped)
{
    const QByteArray untagged = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 31, 9));
    const QByteArray tagged = toBytes(pngfiles::insertChunk(
        toVector(untagged),
        pngfiles::makeChunk("iCCP", pngfiles::iccpData("gray", profileBytes(QStringLiteral("*gray18")))),
        "IDAT"));
    ASSERT_EQ(chunkTypes(tagged)[1], "iCCP");
    set("icc/output_prf", QStringLiteral("*argb"));
    ASSERT_EQ(convert(untagged, QStringLiteral("untagged"))->status(), JobStatus::Done);
    auto job = convert(tagged, QStringLiteral("tagged"));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_EQ(output(QStringLiteral("tagged")).pixels, output(QStringLiteral("untagged")).pixels);
}

// A gray image with an sRGB chunk is read with a gray profile of the sRGB
// tone curve: every gray becomes the sRGB neutral of the same value (the
// engine's RGB sRGB profile could not describe gray pixels).
TEST_F(PngConvert, GrayWithAnSrgbChunkHasTheSrgbToneCurve)
{
    Recipe ramp = recipeOf(PNG_COLOR_TYPE_GRAY, 8, 256, 1);
    ramp.pixels.resize(256);
    for (int i = 0; i < 256; ++i)
        ramp.pixels[size_t(i)] = uint8_t(i);
    ramp.srgbIntent = PNG_sRGB_INTENT_RELATIVE;
    auto job = convert(makePng(ramp));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const Decoded out = output();
    ASSERT_EQ(out.colorType, PNG_COLOR_TYPE_RGB);
    std::vector<uint8_t> neutral;
    for (int i = 0; i < 256; ++i)
        neutral.insert(neutral.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    EXPECT_LE(largestDifference(out.pixels, neutral), 1);
}

// A gAMA of 0.45455 and no other colour chunk: gamma 2.2 and the Rec. 709
// primaries on a D50 white. Into linear sRGB at 16 bits the neutrals follow
// the power 2.2 (the sRGB curve, the default, would not); the primaries are
// those of a profile built from that description.
TEST_F(PngConvert, GammaAloneIsRec709OnD50)
{
    set("icc/output_prf", QStringLiteral("*srgblin"));
    set("png/outbps", 16);
    Recipe source = recipeOf(PNG_COLOR_TYPE_RGB, 8, 256, 2);
    source.pixels.clear();
    for (int i = 0; i < 256; ++i)  // row 0: neutrals
        source.pixels.insert(source.pixels.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    for (int i = 0; i < 256; ++i)  // row 1: colours
        source.pixels.insert(source.pixels.end(),
                             {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) % 256)});
    source.gamma = 0.45455;
    auto job = convert(makePng(source));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const Decoded out = output();
    ASSERT_TRUE(out.ok) << out.error;

    int farFromPower = 0;
    int farFromSrgb = 0;
    for (int i = 0; i < 256; ++i) {
        const double power = std::pow(i / 255.0, 1.0 / 0.45455) * 65535.0;
        const double v = i / 255.0;
        const double srgb =
            (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4)) * 65535.0;
        for (int channel = 0; channel < 3; ++channel) {
            const int written = sample16(out.pixels, size_t(i) * 3 + size_t(channel));
            farFromPower += std::abs(written - power) > 40;
            farFromSrgb += std::abs(written - srgb) > 40;
        }
    }
    EXPECT_EQ(farFromPower, 0);
    EXPECT_GT(farFromSrgb, 0);

    ToneCurve* curve = BuildGammaCurve(nullptr, 1.0 / 0.45455);
    const ToneCurve* const curves[3] = {curve, curve, curve};
    const Primaries rec709 = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    ProfileHandle* described = BuildRgbProfile(D50WhitePointXyY(), &rec709, curves);
    DestroyToneCurve(curve);
    const std::vector<uint8_t> colours(source.pixels.begin() + 768, source.pixels.end());
    const std::vector<uint8_t> expected =
        transformedTo16(described, openProfile(QStringLiteral("*srgblin")), colours);
    const std::vector<uint8_t> written(out.pixels.begin() + 1536, out.pixels.end());
    EXPECT_LE(largestDifference16(written, expected), 2);
}

// The chunks carried over: pHYs, sCAL and tIME always, the texts (tEXt, zTXt
// and iTXt, each as it was) unless "remove_info"; the output profile unless
// "dont_embed". Colour chunks and the source's layout chunks never; nothing
// that follows the source's image data either (the output's header is
// written before the rows are read).
TEST_F(PngConvert, ChunksCarriedOver)
{
    Recipe recipe = recipeOf(PNG_COLOR_TYPE_PALETTE, 8);
    recipe.paletteAlpha = {255, 0};
    recipe.gamma = 0.45455;
    recipe.chromaticities = std::array<double, 8>{0.3127, 0.3290, 0.64, 0.33,
                                                  0.30,   0.60,   0.15, 0.06};
    recipe.resolution = pngfiles::Resolution{3780, 2835, PNG_RESOLUTION_METER};
    recipe.scale = pngfiles::Scale{PNG_SCALE_METER, "0.25", "0.125"};
    recipe.time = pngfiles::Time{2024, 2, 29, 23, 59, 58};
    const std::vector<Text> texts = {
        {PNG_TEXT_COMPRESSION_NONE, "Title", "A plain text", "", ""},
        {PNG_TEXT_COMPRESSION_zTXt, "Comment", std::string(300, 'z'), "", ""},
        {PNG_ITXT_COMPRESSION_NONE, "Author", "Zo\xC3\xAB", "fr", "Auteur"},
        {PNG_ITXT_COMPRESSION_zTXt, "Description", "D\xC3\xA9j\xC3\xA0 vu", "fr", "Titre"},
    };
    recipe.texts = texts;
    recipe.endTexts = {{PNG_TEXT_COMPRESSION_NONE, "Software", "after the image", "", ""}};
    const QByteArray source = makePng(recipe);
    ASSERT_EQ(decodePng(source).endTexts.size(), 1u);

    const struct {
        const char* name;
        bool removeInfo, dontEmbed;
    } cases[] = {
        {"defaults", false, false},
        {"metadata removed", true, false},
        {"no embedding", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("remove_info", c.removeInfo);
        set("dont_embed", c.dontEmbed);
        const QString name = QString::fromLatin1(c.name);
        auto job = convert(source, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded out = output(name);
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.resolution, recipe.resolution);
        EXPECT_EQ(out.scale, recipe.scale);
        EXPECT_EQ(out.time, recipe.time);
        EXPECT_EQ(out.texts, c.removeInfo ? std::vector<Text>() : texts);
        EXPECT_TRUE(out.endTexts.empty());
        EXPECT_EQ(out.hasProfile, !c.dontEmbed);
        EXPECT_FALSE(out.hasGamma);
        EXPECT_FALSE(out.hasChromaticities);
        EXPECT_FALSE(out.hasSrgb);
        EXPECT_FALSE(out.hasTransparency);

        std::vector<std::string> expected = {"IHDR"};
        if (!c.dontEmbed)
            expected.push_back("iCCP");
        for (const char* type : {"sCAL", "pHYs", "tIME"})
            expected.push_back(type);
        if (!c.removeInfo) {
            for (const char* type : {"tEXt", "zTXt", "iTXt", "iTXt"})
                expected.push_back(type);
        }
        std::vector<std::string> types = chunkTypes(outputFile(name));
        types.erase(std::remove(types.begin(), types.end(), "IDAT"), types.end());
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.back(), "IEND");
        types.pop_back();
        std::sort(expected.begin() + 1, expected.end());
        std::sort(types.begin() + 1, types.end());
        EXPECT_EQ(types, expected);
    }
}

// Texts beyond libpng's limits (a text that decompresses to more than the
// largest chunk, more texts than a file may keep) are skipped: the job is
// done with the others.
TEST_F(PngConvert, TextsBeyondTheLimitsAreSkipped)
{
    Recipe recipe;
    recipe.texts.push_back({PNG_TEXT_COMPRESSION_zTXt, "Huge", std::string(9000000, 'a'), "", ""});
    for (int i = 0; i < 100; ++i)
        recipe.texts.push_back(
            {PNG_TEXT_COMPRESSION_NONE, "Note", std::to_string(i), "", ""});
    auto job = convert(makePng(recipe));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const Decoded out = output();
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_FALSE(out.texts.empty());
    EXPECT_LT(out.texts.size(), 64u);
    for (size_t i = 0; i < out.texts.size(); ++i) {
        EXPECT_EQ(out.texts[i].key, "Note");
        EXPECT_EQ(out.texts[i].text, std::to_string(i));
    }
}

// A time that follows the image data is not carried over either.
TEST_F(PngConvert, TimeAfterTheImageDataIsNotCarriedOver)
{
    Recipe recipe;
    recipe.endTime = pngfiles::Time{2020, 1, 2, 3, 4, 5};
    const QByteArray source = makePng(recipe);
    ASSERT_EQ(decodePng(source).time, recipe.endTime);
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_FALSE(output().time.has_value());
}

// libpng checks an iCCP profile against the image it is written into: the
// output profile is embedded whole in gray and in RGB outputs, named
// "Varnelo ICC profile".
TEST_F(PngConvert, TheOutputProfileIsEmbeddedInGrayAndRgbOutputs)
{
    const struct {
        const char* output;
        int colorType;
    } cases[] = {
        {"*gray22", PNG_COLOR_TYPE_GRAY},
        {"*gray10", PNG_COLOR_TYPE_GRAY},
        {"*prophoto", PNG_COLOR_TYPE_RGB},
        {"*argb", PNG_COLOR_TYPE_RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        set("icc/output_prf", QString::fromLatin1(c.output));
        const QString name = QString::fromLatin1(c.output + 1);
        auto job = convert(makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8)), name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded out = output(name);
        EXPECT_EQ(out.colorType, c.colorType);
        EXPECT_EQ(out.profileName, kVarnelo);
        EXPECT_EQ(withoutBuildTime(toBytes(out.profile)),
                  embedded(QString::fromLatin1(c.output)));
    }
}

// An output profile that libpng refuses to embed fails the job as one that
// cannot be embedded, with no output.
TEST_F(PngConvert, ProfileThatLibpngRefusesToEmbed)
{
    ProfileHandle* odd = openProfile(QStringLiteral("*argb"));
    SetProfileIntent(odd, 9);  // no ICC rendering intent
    saveProfile(odd, path(QStringLiteral("icc/odd.icc")));
    set("icc/output_prf", QStringLiteral("odd.icc"));
    auto job = convert(makePng(Recipe()));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't embed ICC profile '%1'")
                                  .arg(sourcePath(QStringLiteral("image"))));
    expectOutputFolder({});

    set("dont_embed", true);
    EXPECT_EQ(convert(makePng(Recipe()))->status(), JobStatus::Done);
}

// A device link as the output profile converts the pixels itself, and
// there is nothing to embed: no iCCP chunk, and the job is done.
TEST_F(PngConvert, DeviceLinkOutput)
{
    saveProfile(buildInvertingLink(), path(QStringLiteral("icc/invert.icc")));
    set("icc/output_prf", QStringLiteral("invert.icc"));
    const QByteArray source = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 23, 11));
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const Decoded out = output();
    EXPECT_FALSE(out.hasProfile);
    std::vector<uint8_t> inverted = decodePng(source).pixels;
    for (uint8_t& v : inverted)
        v = uint8_t(255 - v);
    EXPECT_LE(largestDifference(out.pixels, inverted), 1);
}

// Sources and settings the converter cannot convert fail by the policy
// with the code of the failure, and leave no output behind.
TEST_F(PngConvert, FailuresAndTheirMessages)
{
    const QByteArray whole = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 64, 64));
    const std::vector<pngfiles::Chunk> layout = pngfiles::chunks(toVector(whole));
    const auto idat = std::find_if(layout.begin(), layout.end(),
                                   [](const pngfiles::Chunk& c) { return c.type == "IDAT"; });
    ASSERT_NE(idat, layout.end());
    const qsizetype idatData = qsizetype(idat->offset + 8);
    QByteArray badCrc = whole;
    badCrc[idatData + qsizetype(idat->length) + 2] ^= 0x55;
    const QByteArray huge =
        toBytes(pngfiles::withDeclaredSize(toVector(whole), 100000, 100000));
    // An Adam7 source whose whole image would take more than 1 GiB, to be
    // written without interlacing: 20000 x 8000 pixels of 16-bit RGBA.
    const QByteArray hugeInterlaced = toBytes(pngfiles::withDeclaredSize(
        toVector(makePng(recipeOf(PNG_COLOR_TYPE_RGB_ALPHA, 16, 16, 16, true))), 20000, 8000));

    const QString corrupted = QStringLiteral("File is corrupted");
    const QString unsupportedSpace = QStringLiteral("Format does not support output color space");
    const QString noResources = QStringLiteral("Couldn't allocate needed resources ''");
    const QString unsupported = QStringLiteral("Unsupported format variant '%1'");
    const struct {
        const char* name;
        QByteArray source;
        const char* output;
        int interlace;
        QString message;
    } cases[] = {
        {"CMYK output", whole, "*swop", -2, unsupportedSpace},
        {"Lab output", whole, "*lab", -2, unsupportedSpace},
        {"cut inside IDAT", whole.left(idatData + qsizetype(idat->length) / 2), "*srgb", -2,
         corrupted},
        {"cut before IDAT", whole.left(idatData - 8), "*srgb", -2, corrupted},
        {"IEND missing", whole.left(whole.size() - 12), "*srgb", -2, corrupted},
        {"bad IDAT CRC", badCrc, "*srgb", -2, corrupted},
        {"100000 x 100000", huge, "*srgb", -2, unsupported},
        {"Adam7 over 1 GiB, interlaced", hugeInterlaced, "*srgb", -2, corrupted},
        {"Adam7 over 1 GiB, not interlaced", hugeInterlaced, "*srgb", 0, noResources},
        {"no PNG signature", QByteArray("\x89PNG\n\r\x1A\n") + whole.mid(8), "*srgb", -2,
         QStringLiteral("Couldn't open file")},
        {"signature's last bytes wrong", QByteArray("\x89PNG\r\n\x1B\n") + whole.mid(8),
         "*srgb", -2, corrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("icc/output_prf", QString::fromLatin1(c.output));
        set("png/interlace", c.interlace);
        const QString name = QString::fromLatin1(c.name);
        auto job = convert(c.source, name);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), c.message.contains(QLatin1String("%1"))
                                      ? c.message.arg(sourcePath(name))
                                      : c.message);
        EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
    }
    expectOutputFolder({});
}

TEST_F(PngConvert, MissingProfiles)
{
    set("icc/output_prf", QStringLiteral("missing.icc"));
    auto job = convert(makePng(Recipe()), QStringLiteral("output"));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    // The name the settings give, which is empty for a file that is not
    // there.
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't read ICC profile ''"));

    set("icc/output_prf", QStringLiteral("*srgb"));
    set("icc/rgb_prf", QStringLiteral("missing.icc"));
    job = convert(makePng(Recipe()), QStringLiteral("input"));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't read ICC profile 'input'"));
    expectOutputFolder({});
}

// A damaged source under each "png/unhandled" policy: failed; failed with
// all work put on hold; copied unchanged.
TEST_F(PngConvert, DamagedSourceUnderEachPolicy)
{
    const QByteArray whole = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 64, 64));
    expectEachPolicy(whole.left(whole.size() / 2), "png/unhandled",
                     QStringLiteral("File is corrupted"));
}

TEST_F(PngConvert, OutputThatCannotBeCreated)
{
    writeFile(path(QStringLiteral("out")), "a file where the folder should be");
    auto job = convert(makePng(Recipe()));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(),
              QStringLiteral("Couldn't create file '%1'").arg(outputPath(QStringLiteral("image"))));
}

// A source that fails part-way, after the output was begun, leaves an older
// file of the destination's name byte for byte and no temporary file.
TEST_F(PngConvert, FailedSourceLeavesTheOlderDestinationAsItWas)
{
    const QByteArray whole = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 300, 200));
    const QByteArray older = makePng(Recipe()) + QByteArray("last week");
    writeFile(outputPath(QStringLiteral("image")), older);
    auto job = convert(whole.left(whole.size() * 3 / 4));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_GT(job->progress(), 0);
    EXPECT_EQ(outputFile(), older);
    expectOutputFolder({QStringLiteral("image.png")});
}

// A write that fails part-way (the file-size limit of a child process)
// fails the job with "Couldn't write to file" and the destination, not as
// a damaged source, and leaves the older destination as it was.
TEST_F(PngConvert, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    // Noise does not compress: the output is far above the limit. Adam7, so
    // that the output is written pass by pass (interlaced) and from the whole
    // image (not interlaced).
    Recipe noise = recipeOf(PNG_COLOR_TYPE_RGB, 8, 256, 256, true);
    noise.pixels = apptest::noise(256 * 256 * 3);
    writeFile(sourcePath(QStringLiteral("noise")), makePng(noise));
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(QStringLiteral("noise")), older);

    for (int interlace : {0, -2}) {
        SCOPED_TRACE(interlace);
        set("png/interlace", interlace);
        const ChildRun child = convertInChild(QStringLiteral("noise"), fileSizeLimit(60000));
        ASSERT_TRUE(child.finished) << child.errors.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
        const QString expected = QStringLiteral("status %1 message [Couldn't write to file '%2']")
                                     .arg(int(JobStatus::Failed))
                                     .arg(outputPath(QStringLiteral("noise")));
        EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected))
            << child.output.toStdString();
        EXPECT_EQ(outputFile(QStringLiteral("noise")), older);
        expectOutputFolder({QStringLiteral("noise.png")});
    }
}

}  // namespace

namespace {

// A text chunk whose length field claims almost two gigabytes, in a file of
// a few hundred bytes: libpng took and cleared a buffer of that size before
// its read failed at the file's end (seconds, and gigabytes of memory). The
// file is refused as corrupted before libpng reads a chunk.
TEST_F(PngConvert, ChunkLongerThanTheFileTakesNoMemory)
{
    if (convertAsChild())
        return;
    std::vector<uint8_t> file = pngfiles::insertChunk(
        toVector(makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 8, 8))),
        pngfiles::makeChunk("tEXt", toVector(QByteArray("Title\0x", 7))), "IDAT");
    const QByteArray text = toBytes(file);
    const qsizetype length = text.indexOf("tEXt") - 4;
    const QString name = QStringLiteral("lying chunk");
    writeFile(sourcePath(name),
              text.left(length) + QByteArray("\x7F\xFF\xFF\xF0", 4) + text.mid(length + 4));
    const ChildRun child = convertInChild(name);
    ASSERT_TRUE(child.finished) << child.errors.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [File is corrupted]")
                                 .arg(int(JobStatus::Failed));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    const QRegularExpression peakGrowth(QStringLiteral("peak growth (\\d+) kB"));
    const QRegularExpressionMatch growth = peakGrowth.match(QString::fromUtf8(child.output));
    ASSERT_TRUE(growth.hasMatch()) << child.output.toStdString();
    EXPECT_LT(growth.captured(1).toLongLong(), 256 * 1024);
    EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
}

}  // namespace
