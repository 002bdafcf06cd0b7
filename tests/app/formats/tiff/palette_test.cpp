// Palette images: the colour map handed to the transform by
// attachTiffPalette, and whole conversions of 8-bit indices.
#include "formats/tiff/harness.h"

#include "color/profiles.h"
#include "color/setup.h"
#include "convert/worker.h"
#include "formats/tiff/palette.h"
#include "tiff/formatter.h"

#include <QFile>

#include <cstring>

namespace tifftest {
namespace {

using namespace cms;
using TiffPaletteConvert = TiffConvertTest;

// 256 entries per channel from a rule, red, green, blue one after another.
template <typename Rule>
std::vector<uint16_t> colorMap(Rule rule)
{
    std::vector<uint16_t> map(3 * 256);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            map[c * 256 + i] = rule(c, i);
    return map;
}

TiffPage palettePage(const std::vector<uint16_t>& map)
{
    TiffPage page;
    page.width = 32;
    page.height = 8;
    page.samples = 1;
    page.photometric = PHOTOMETRIC_PALETTE;
    page.colorMap = map;
    page.pixels.resize(size_t(page.width) * page.height);
    for (size_t i = 0; i < page.pixels.size(); ++i)
        page.pixels[i] = uint8_t(i * 7);
    return page;
}

// 8-bit colours, from a map written the TIFF way (v x 257) or, as some
// writers do, as plain bytes: both come back exactly in an 8-bit sRGB
// output, in each context.
TEST_F(TiffPaletteConvert, EightBitColoursComeBackExactly)
{
    auto colour = [](int c, int i) { return uint16_t((i * (c + 3) + 40 * c) % 256); };
    for (bool scaled : {true, false}) {
        for (int speed : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << (scaled ? "v x 257" : "bytes") << ", favor_speed "
                                            << speed);
            set("favor_speed", speed);
            const TiffPage page = palettePage(
                colorMap([&](int c, int i) { return uint16_t(colour(c, i) * (scaled ? 257 : 1)); }));
            auto job = convert({page});
            ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
            const TiffImage out = output()[0];
            EXPECT_EQ(out.photometric, PHOTOMETRIC_RGB);
            EXPECT_EQ(out.samples, 3);
            EXPECT_EQ(out.bits, 8);
            ASSERT_EQ(out.pixels.size(), page.pixels.size() * 3);
            for (size_t p = 0; p < page.pixels.size(); ++p)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out.pixels[3 * p + c], colour(c, page.pixels[p])) << p << " " << c;
        }
    }
}

// A 16-bit map keeps its precision in 16-bit and float outputs.
TEST_F(TiffPaletteConvert, SixteenBitMapsKeepTheirPrecision)
{
    auto colour = [](int c, int i) { return uint16_t(i * 251 + c * 1009 + 3); };
    const TiffPage page = palettePage(colorMap(colour));
    for (int outbps : {16, 32}) {
        SCOPED_TRACE(outbps);
        set("tiff/outbps", outbps);
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage out = output()[0];
        for (size_t p = 0; p < page.pixels.size(); ++p)
            for (int c = 0; c < 3; ++c) {
                const uint16_t want = colour(c, page.pixels[p]);
                if (outbps == 16) {
                    uint16_t got;
                    std::memcpy(&got, out.pixels.data() + 2 * (3 * p + c), 2);
                    ASSERT_EQ(got, want) << p;
                } else {
                    float got;
                    std::memcpy(&got, out.pixels.data() + 4 * (3 * p + c), 4);
                    ASSERT_NEAR(got, want / 65535.0f, 1e-6f) << p;
                }
            }
    }
}

class TiffPaletteAttach : public TiffConvertTest {
protected:
    // A transform that reads palette indices, in the normal context.
    apptest::TransformPtr paletteTransform()
    {
        apptest::ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
        return apptest::TransformPtr(NewTwoProfileTransformInContext(
            normalEngineContext(), srgb.get(), kTiffPaletteFormat, srgb.get(), apptest::kRgb16,
            RenderingIntent::Perceptual, 0));
    }

    // The file's first directory, open for reading.
    TIFF* open(const TiffPage& page)
    {
        std::string error;
        const QString file = path(QStringLiteral("attach.tif"));
        EXPECT_TRUE(writeTiff(file, {page}, false, &error)) << error;
        return TIFFOpen(QFile::encodeName(file).constData(), "rm");
    }
};

TEST_F(TiffPaletteAttach, NarrowMapsAreWidenedWideOnesKept)
{
    const struct {
        const char* what;
        std::vector<uint16_t> map;
        uint16_t red7, blue255;
    } cases[] = {
        {"all below 256", colorMap([](int c, int i) { return uint16_t(c == 2 ? 255 - i : i); }),
         7 * 257, 0},
        {"one entry of 256", colorMap([](int c, int i) {
             return uint16_t(c == 1 && i == 9 ? 256 : c == 2 ? 255 - i : i);
         }),
         7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::TransformPtr transform = paletteTransform();
        ASSERT_NE(transform, nullptr);
        TIFF* tiff = open(palettePage(c.map));
        ASSERT_NE(tiff, nullptr);
        EXPECT_TRUE(attachTiffPalette(tiff, transform.get()));
        TIFFClose(tiff);
        const auto* palette =
            static_cast<const TiffPalette*>(QueryTransformPluginData(transform.get()));
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->Red[7], c.red7);
        EXPECT_EQ(palette->Blue[255], c.blue255);
    }
}

// Without a ColorMap (the library turns 8-bit palette directories without
// one into gray, so any directory stands in here) the indices are a ramp.
TEST_F(TiffPaletteAttach, WithoutAMapIndicesAreARamp)
{
    apptest::TransformPtr transform = paletteTransform();
    ASSERT_NE(transform, nullptr);
    TiffPage gray;
    gray.samples = 1;
    gray.photometric = PHOTOMETRIC_MINISBLACK;
    TIFF* tiff = open(gray);
    ASSERT_NE(tiff, nullptr);
    EXPECT_TRUE(attachTiffPalette(tiff, transform.get()));
    TIFFClose(tiff);
    const auto* palette =
        static_cast<const TiffPalette*>(QueryTransformPluginData(transform.get()));
    ASSERT_NE(palette, nullptr);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(palette->Red[i], i * 257);
        EXPECT_EQ(palette->Blue[i], i * 257);
    }
}

// Plug-in data that a transform plug-in left is never overwritten: the
// palette is refused and the converter fails with code 14.
TEST_F(TiffPaletteAttach, APluginsDataIsNotReplaced)
{
    apptest::TransformPtr transform = paletteTransform();
    ASSERT_NE(transform, nullptr);
    static int owned = 0;
    static int freed = 0;
    SetTransformPluginData(transform.get(), &owned, [](EngineContext*, void*) { ++freed; });
    TIFF* tiff = open(palettePage(colorMap([](int, int i) { return uint16_t(i); })));
    ASSERT_NE(tiff, nullptr);
    EXPECT_FALSE(attachTiffPalette(tiff, transform.get()));
    TIFFClose(tiff);
    EXPECT_EQ(QueryTransformPluginData(transform.get()), &owned);
    transform.reset();
    EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace tifftest
