// The TIFF converter run as a job: processJob with its settings in a
// temporary file, sources written and outputs read with the TIFF library.
// An untagged RGB source converted to the default output "*srgb" is copied
// sample for sample (the policy's smart step), so layouts are checked by
// exact equality; other conversions against transforms made here.
#include "formats/tiff/harness.h"

#include "convert/worker.h"

namespace tifftest {
namespace {

using TiffConvert = TiffConvertTest;

TEST_F(TiffConvert, TheConverterServesTiffJobs)
{
    EXPECT_NE(converterFor(FileFormat::Tiff), nullptr);
    TiffPage page;
    auto job = convert({page});
    EXPECT_EQ(job->formatId(), int(FileFormat::Tiff));
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    EXPECT_EQ(job->progress(), 100);
    const std::vector<TiffImage> pages = output();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].pixels, patternPixels(page));
    EXPECT_EQ(pages[0].icc, embedded());
    EXPECT_FALSE(pages[0].bigTiff);
}

TiffPage rgbPage(uint16_t bits, uint16_t format = SAMPLEFORMAT_UINT)
{
    TiffPage page;
    page.width = 40;
    page.height = 23;
    page.bits = bits;
    page.sampleFormat = format;
    return page;
}

// Each layout is read and written back as it was: depth, samples, planes,
// strips or tiles, compression and predictor.
TEST_F(TiffConvert, LayoutsAreKept)
{
    struct Case {
        const char* what;
        TiffPage page;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        Case c{what, rgbPage(8)};
        change(c.page);
        cases.push_back(c);
    };
    add("8-bit strips of 5 rows", [](TiffPage& p) { p.rowsPerStrip = 5; });
    add("16-bit LZW, predictor 2", [](TiffPage& p) {
        p.bits = 16;
        p.compression = COMPRESSION_LZW;
        p.predictor = PREDICTOR_HORIZONTAL;
        p.rowsPerStrip = 4;
    });
    add("8-bit Deflate, predictor 2", [](TiffPage& p) {
        p.compression = COMPRESSION_ADOBE_DEFLATE;
        p.predictor = PREDICTOR_HORIZONTAL;
    });
    add("32-bit float Deflate, predictor 3", [](TiffPage& p) {
        p.bits = 32;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
        p.compression = COMPRESSION_ADOBE_DEFLATE;
        p.predictor = PREDICTOR_FLOATINGPOINT;
        p.rowsPerStrip = 7;
    });
    add("16-bit half float", [](TiffPage& p) {
        p.bits = 16;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
    });
    add("PackBits", [](TiffPage& p) { p.compression = COMPRESSION_PACKBITS; });
    add("RGBA, unassociated", [](TiffPage& p) {
        p.samples = 4;
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    });
    add("16-bit RGBA, associated", [](TiffPage& p) {
        p.bits = 16;
        p.samples = 4;
        p.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
        // Opaque: premultiplied colour comes back exactly only there.
        std::vector<uint16_t> words(size_t(p.width) * p.height * 4);
        const std::vector<int> pattern = samplesOf(patternPixels(p), 16);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = i % 4 == 3 ? 65535 : uint16_t(pattern[i]);
        p.pixels = bytesOf(words);
    });
    add("planar", [](TiffPage& p) {
        p.planar = PLANARCONFIG_SEPARATE;
        p.rowsPerStrip = 3;
    });
    add("planar 16-bit RGBA, LZW", [](TiffPage& p) {
        p.bits = 16;
        p.samples = 4;
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        p.planar = PLANARCONFIG_SEPARATE;
        p.compression = COMPRESSION_LZW;
        p.rowsPerStrip = 6;
    });
    add("tiled with edge tiles", [](TiffPage& p) {
        p.tileWidth = 16;
        p.tileLength = 16;
    });
    add("planar tiles, 16-bit, Deflate", [](TiffPage& p) {
        p.bits = 16;
        p.planar = PLANARCONFIG_SEPARATE;
        p.tileWidth = 32;
        p.tileLength = 16;
        p.compression = COMPRESSION_ADOBE_DEFLATE;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = convert({c.page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const std::vector<TiffImage> pages = output();
        ASSERT_EQ(pages.size(), 1u);
        const TiffImage& out = pages[0];
        EXPECT_EQ(out.pixels, c.page.pixels.empty() ? patternPixels(c.page) : c.page.pixels);
        EXPECT_EQ(out.bits, c.page.bits);
        EXPECT_EQ(out.sampleFormat, c.page.sampleFormat);
        EXPECT_EQ(out.samples, c.page.samples);
        EXPECT_EQ(out.extraSamples, c.page.extraSamples);
        EXPECT_EQ(out.planar, c.page.planar);
        EXPECT_EQ(out.compression, c.page.compression);
        EXPECT_EQ(out.predictor, c.page.predictor);
        EXPECT_EQ(out.tiled, c.page.tileWidth != 0);
        EXPECT_EQ(out.tileWidth, c.page.tileWidth);
        EXPECT_EQ(out.tileLength, c.page.tileLength);
        if (!out.tiled) {
            EXPECT_EQ(out.rowsPerStrip, c.page.rowsPerStrip ? c.page.rowsPerStrip : c.page.height);
        }
    }
}

}  // namespace
}  // namespace tifftest
