// The TIFF converter where a straight reading of its design fails: planes
// counted per side, tiled and planar sources under the row codecs, the
// Predictor on the kind of sample it fits, colorimetry without a
// TransferFunction, and directories whose fields would spill over the pixel
// format word.
#include "formats/tiff/harness.h"

#include "color/profiles.h"
#include "convert/worker.h"

#include <algorithm>
#include <cmath>

namespace tifftest {
namespace {

using namespace cms;
using TiffMends = TiffConvertTest;

// The same picture read back from two outputs, planar or not: equal once
// both are contiguous.
TEST_F(TiffMends, PlanarGrayAndAlphaToRgbWritesEveryPlane)
{
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        TiffPage chunky;
        chunky.width = 37;
        chunky.height = 21;
        chunky.bits = 16;
        chunky.samples = 2;
        chunky.photometric = PHOTOMETRIC_MINISBLACK;
        chunky.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        chunky.rowsPerStrip = 4;
        if (tiled) {
            chunky.tileWidth = 16;
            chunky.tileLength = 16;
        }
        TiffPage planar = chunky;
        planar.planar = PLANARCONFIG_SEPARATE;

        auto job = convert({chunky}, QStringLiteral("chunky"));
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        job = convert({planar}, QStringLiteral("planar"));
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage expected = output(QStringLiteral("chunky"))[0];
        const TiffImage out = output(QStringLiteral("planar"))[0];
        EXPECT_EQ(out.planar, PLANARCONFIG_SEPARATE);
        EXPECT_EQ(out.samples, 4);
        EXPECT_EQ(out.extraSamples, std::vector<uint16_t>{EXTRASAMPLE_UNASSALPHA});
        EXPECT_EQ(out.pixels, expected.pixels);
        // The alpha plane is the source's.
        const std::vector<int> in = samplesOf(patternPixels(chunky), 16);
        const std::vector<int> rgba = samplesOf(out.pixels, 16);
        ASSERT_EQ(rgba.size(), in.size() * 2);
        for (size_t p = 0; p < in.size() / 2; ++p)
            ASSERT_EQ(rgba[4 * p + 3], in[2 * p + 1]) << p;
    }
}

// JPEG and WebP take neither planes nor scan lines of a tiled image: tiled
// sources keep their tiles, planar ones are written contiguous.
TEST_F(TiffMends, RowCodecsTakeTiledAndPlanarSources)
{
    const struct {
        const char* what;
        int compression;
        bool tiled;
        uint16_t planar;
    } cases[] = {
        {"JPEG, tiles", 7, true, PLANARCONFIG_CONTIG},
        {"JPEG, planar tiles", 7, true, PLANARCONFIG_SEPARATE},
        {"JPEG, planar strips", 7, false, PLANARCONFIG_SEPARATE},
        {"WebP, tiles", 50001, true, PLANARCONFIG_CONTIG},
        {"WebP, planar strips", 50001, false, PLANARCONFIG_SEPARATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("tiff/compression", c.compression);
        TiffPage page;
        page.width = 40;
        page.height = 35;
        page.planar = c.planar;
        page.rowsPerStrip = 5;
        if (c.tiled) {
            page.tileWidth = 16;
            page.tileLength = 32;
        }
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage out = output()[0];
        EXPECT_EQ(out.compression, c.compression);
        EXPECT_EQ(out.tiled, c.tiled);
        EXPECT_EQ(out.planar, PLANARCONFIG_CONTIG);
        if (!c.tiled) {
            EXPECT_EQ(out.rowsPerStrip, 8u);
        }
        // At the top quality the codecs barely move a sample (WebP not at all).
        const std::vector<uint8_t> in = patternPixels(page);
        ASSERT_EQ(out.pixels.size(), in.size());
        int largest = 0;
        for (size_t i = 0; i < in.size(); ++i)
            largest = std::max(largest, std::abs(int(in[i]) - int(out.pixels[i])));
        EXPECT_LE(largest, c.compression == 7 ? 6 : 0);
    }
}

// The floating-point predictor is for floats, horizontal differencing for
// integers: each goes with the source's compression only to the samples it
// fits.
TEST_F(TiffMends, PredictorFollowsTheOutputSamples)
{
    const struct {
        const char* what;
        uint16_t bits, format, predictor;
        int outbps;
        bool kept;
    } cases[] = {
        {"float predictor to 8 bits", 32, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT, 8, false},
        {"float predictor to 16 bits", 32, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT, 16,
         false},
        {"float predictor kept", 32, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT, -2, true},
        {"differencing to floats", 16, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL, 32, false},
        {"differencing to 8 bits", 16, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("tiff/outbps", c.outbps);
        TiffPage page;
        page.bits = c.bits;
        page.sampleFormat = c.format;
        page.compression = COMPRESSION_ADOBE_DEFLATE;
        page.predictor = c.predictor;
        page.rowsPerStrip = 4;
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage out = output()[0];
        EXPECT_EQ(out.compression, COMPRESSION_ADOBE_DEFLATE);
        EXPECT_EQ(out.hasPredictor, c.kept);
        if (c.kept) {
            EXPECT_EQ(out.predictor, c.predictor);
        }
        if (c.outbps == 8) {
            // sRGB to sRGB: only the depth changes, floats through 16 bits.
            const std::vector<uint8_t> in = patternPixels(page);
            std::vector<int> words = samplesOf(in, 16);
            if (c.format == SAMPLEFORMAT_IEEEFP) {
                words.clear();
                for (float v : floatsOf(in))
                    words.push_back(int(double(v) * 65535.0 + 0.5));
            }
            std::vector<uint8_t> expected;
            for (int v : words)
                expected.push_back(uint8_t((uint32_t(v) * 65281u + 0x800000u) >> 24));
            EXPECT_EQ(out.pixels, expected);
        }
    }
}

// RGB described by PrimaryChromaticities and WhitePoint: the tones come from
// the whole TransferFunction, or without one from the gamma 2.2 its absence
// stands for, at every depth.
TEST_F(TiffMends, ColorimetryKeepsItsTones)
{
    const std::vector<float> primaries = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f};
    const std::vector<float> d65 = {0.3127f, 0.3290f};
    for (uint16_t bits : {8, 16}) {
        for (bool linear : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, "
                                            << (linear ? "linear TransferFunction" : "no table"));
            TiffPage page;
            page.bits = bits;
            page.width = 64;
            page.height = 4;
            page.primaries = primaries;
            page.whitePoint = d65;
            const uint32_t entries = 1u << bits;
            if (linear) {
                for (uint32_t i = 0; i < entries; ++i)
                    page.transfer.push_back(uint16_t(std::lround(i * 65535.0 / (entries - 1))));
            }
            auto job = convert({page});
            ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
            const TiffImage out = output()[0];

            // What the same description gives through a profile built here.
            ToneCurve* curve = BuildGammaCurve(nullptr, linear ? 1.0 : 2.2);
            const ToneCurve* const curves[3] = {curve, curve, curve};
            const XyYColor white{d65[0], d65[1], 1.0};
            const Primaries rgb{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
            apptest::ProfilePtr described(BuildRgbProfile(&white, &rgb, curves));
            DestroyToneCurve(curve);
            apptest::ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
            const uint32_t format = bits == 8 ? apptest::kRgb8 : apptest::kRgb16;
            apptest::TransformPtr reference(NewTwoProfileTransform(
                described.get(), format, srgb.get(), format, RenderingIntent::RelativeColorimetric,
                TransformFlag::BlackPointCompensation | TransformFlag::NoOptimization));
            ASSERT_NE(reference, nullptr);
            const std::vector<uint8_t> in = patternPixels(page);
            std::vector<uint8_t> expected(in.size());
            ApplyTransform(reference.get(), in.data(), expected.data(),
                           uint32_t(in.size() / (3 * bits / 8)));

            const std::vector<int> got = samplesOf(out.pixels, bits);
            const std::vector<int> want = samplesOf(expected, bits);
            const std::vector<int> source = samplesOf(in, bits);
            ASSERT_EQ(got.size(), want.size());
            const int top = bits == 8 ? 255 : 65535;
            int largest = 0, fromSource = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                largest = std::max(largest, std::abs(got[i] - want[i]));
                fromSource = std::max(fromSource, std::abs(got[i] - source[i]));
            }
            EXPECT_LE(largest, top / 255) << "against the profile built here";
            // Gamma 2.2 is close to sRGB's own curve: the tones stay; a
            // linear source brightens its mid tones.
            if (linear)
                EXPECT_GT(fromSource, top / 8);
            else
                EXPECT_LT(fromSource, top / 20);
        }
    }
}

// Floats index no table: a 32-bit RGB source with colorimetry converts
// with the gamma 2.2 curves at once, asking the library for no table.
TEST_F(TiffMends, FloatColorimetryNeedsNoTable)
{
    TiffPage page;
    page.bits = 32;
    page.sampleFormat = SAMPLEFORMAT_IEEEFP;
    page.primaries = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f};
    page.whitePoint = {0.3127f, 0.3290f};
    auto job = convert({page});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    const std::vector<float> in = floatsOf(patternPixels(page));
    const std::vector<float> out = floatsOf(output()[0].pixels);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 0.05) << i;
}

// Directories whose counts do not fit the pixel format word, or their
// Photometric, or whose palette is not one byte per pixel, are refused.
TEST_F(TiffMends, FieldsThatWouldSpillAreRefused)
{
    auto rawPage = [](uint16_t photometric, uint16_t samples, uint16_t bits,
                      std::vector<uint16_t> extras) {
        const uint32_t width = 4, height = 2;
        const uint32_t bytes = width * height * samples * (bits / 8);
        std::vector<RawEntry> entries = {
            rawLongs(TIFFTAG_IMAGEWIDTH, {width}),
            rawLongs(TIFFTAG_IMAGELENGTH, {height}),
            rawShorts(TIFFTAG_BITSPERSAMPLE, std::vector<uint16_t>(samples, bits)),
            rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_NONE}),
            rawShorts(TIFFTAG_PHOTOMETRIC, {photometric}),
            rawLongs(TIFFTAG_STRIPOFFSETS, {8}),
            rawShorts(TIFFTAG_SAMPLESPERPIXEL, {samples}),
            rawLongs(TIFFTAG_ROWSPERSTRIP, {height}),
            rawLongs(TIFFTAG_STRIPBYTECOUNTS, {bytes}),
        };
        if (photometric == PHOTOMETRIC_PALETTE) {
            std::vector<uint16_t> map(3u << bits, 0x8000);
            entries.push_back(rawShorts(TIFFTAG_COLORMAP, map));
        }
        if (!extras.empty())
            entries.push_back(rawShorts(TIFFTAG_EXTRASAMPLES, extras));
        return rawTiff({entries}, QByteArray(int(bytes), '\x40'));
    };
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"20 extra samples", rawPage(PHOTOMETRIC_RGB, 23, 8, std::vector<uint16_t>(20, 0))},
        {"8 extra samples", rawPage(PHOTOMETRIC_RGB, 11, 8, std::vector<uint16_t>(8, 0))},
        {"16 inks", rawPage(PHOTOMETRIC_SEPARATED, 16, 8, {})},
        {"RGB of 5 channels", rawPage(PHOTOMETRIC_RGB, 5, 8, {})},
        {"gray of 3 channels", rawPage(PHOTOMETRIC_MINISBLACK, 3, 8, {})},
        {"palette of 16-bit indices", rawPage(PHOTOMETRIC_PALETTE, 1, 16, {})},
        {"palette with alpha", rawPage(PHOTOMETRIC_PALETTE, 2, 8, {EXTRASAMPLE_UNASSALPHA})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = convertBytes(c.file, QStringLiteral("spill"));
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), jobErrorMessage(JobError::UnsupportedVariant,
                                                  sourcePath(QStringLiteral("spill"))));
    }
    // The largest counts that fit: 15 inks, 7 extra samples.
    for (const QByteArray& fits : {rawPage(PHOTOMETRIC_RGB, 10, 8, std::vector<uint16_t>(7, 0)),
                                   rawPage(PHOTOMETRIC_MINISBLACK, 8, 16,
                                           std::vector<uint16_t>(7, 2))}) {
        auto job = convertBytes(fits, QStringLiteral("fits"));
        EXPECT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    }
}

}  // namespace
}  // namespace tifftest
