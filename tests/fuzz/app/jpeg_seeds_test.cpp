// The seeds of the "jpeg" fuzz target (tests/fuzz/corpus/jpeg/), made by the
// JPEG converter's fixture generators: one small file per feature of the
// format that the converter or the library takes a path for. libFuzzer sees
// coverage only in the project's code, so the seeds are what carries the
// search into the library's decoders.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with
// PALAVEX_WRITE_FUZZ_SEEDS=1 it writes them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='JpegFuzzSeeds.*'
#include "formats/jpeg/fixtures.h"
#include "support.h"

#include "engine.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace jpegtest;

// Larger seeds slow every execution down and pass the target's -max_len (4 KiB).
constexpr qsizetype kLargestSeed = 4096;

QByteArray serialised(cms::ProfileHandle* profile)
{
    uint32_t size = 0;
    QByteArray bytes;
    if (profile && cms::SerializeProfileToMemory(profile, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        if (!cms::SerializeProfileToMemory(profile, bytes.data(), &size))
            bytes.clear();
    }
    cms::CloseProfileHandle(profile);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

QByteArray grayProfile()
{
    cms::ToneCurve* gamma = cms::BuildGammaCurve(nullptr, 2.2);
    QByteArray bytes = serialised(cms::BuildGrayProfile(cms::D50WhitePointXyY(), gamma));
    cms::DestroyToneCurve(gamma);
    return bytes;
}

JpegRecipe small()
{
    JpegRecipe recipe;
    recipe.width = 32;
    recipe.height = 24;
    recipe.quality = 75;
    return recipe;
}

qsizetype markerAt(const QByteArray& jpeg, int code)
{
    const qsizetype at = jpeg.indexOf(QByteArray{"\xFF"} + char(code));
    EXPECT_GE(at, 0) << "no marker " << code;
    return at;
}

std::vector<std::pair<std::string, QByteArray>> jpegSeeds()
{
    std::vector<std::pair<std::string, QByteArray>> seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };

    JpegRecipe recipe = small();
    recipe.densityUnit = 2;
    recipe.xDensity = 118;
    recipe.yDensity = 59;
    add("baseline.jpg", makeJpeg(recipe));

    recipe = small();
    recipe.width = 33;
    recipe.height = 17;
    recipe.quality = 50;
    recipe.subsample = true;
    add("subsampled_odd_size.jpg", makeJpeg(recipe));

    recipe = small();
    recipe.width = 1;
    recipe.height = 1;
    recipe.pixels = {200, 100, 50};
    add("one_pixel.jpg", makeJpeg(recipe));

    recipe = small();
    recipe.quality = 98;
    add("quality_98.jpg", makeJpeg(recipe));

    recipe = small();
    recipe.onlySecondTable = true;
    add("no_luminance_table.jpg", makeJpeg(recipe));

    const struct {
        const char* name;
        bool progressive, arithmetic;
        int restartRows;
    } codings[] = {
        {"progressive.jpg", true, false, 0},
        {"arithmetic.jpg", false, true, 0},
        {"progressive_arithmetic.jpg", true, true, 0},
        {"restart_markers.jpg", false, false, 1},
        {"restart_markers_progressive.jpg", true, false, 1},
    };
    for (const auto& c : codings) {
        recipe = small();
        recipe.progressive = c.progressive;
        recipe.arithmetic = c.arithmetic;
        recipe.restartRows = c.restartRows;
        recipe.subsample = c.progressive;
        add(c.name, makeJpeg(recipe));
    }

    recipe = small();
    recipe.given = JCS_GRAYSCALE;
    recipe.stored = JCS_GRAYSCALE;
    add("gray.jpg", makeJpeg(recipe));
    recipe.markers = iccMarkers(grayProfile());
    add("gray_icc.jpg", makeJpeg(recipe));

    // The converter refuses CMYK and YCCK sources; the probe reads them.
    recipe = small();
    recipe.given = JCS_CMYK;
    recipe.stored = JCS_CMYK;
    add("cmyk.jpg", makeJpeg(recipe));
    recipe.stored = JCS_YCCK;
    recipe.subsample = true;
    add("ycck.jpg", makeJpeg(recipe));

    const QByteArray srgb = serialised(cms::BuildSrgbProfile());
    recipe = small();
    recipe.markers = iccMarkers(srgb);
    add("srgb_icc.jpg", makeJpeg(recipe));
    recipe.markers = iccMarkers(srgb, 200);
    add("srgb_icc_chunks.jpg", makeJpeg(recipe));
    // A profile of another colour space than the pixels' is set aside.
    recipe.markers = iccMarkers(serialised(cms::BuildLabV4Profile(nullptr)));
    add("lab_icc_on_rgb.jpg", makeJpeg(recipe));

    recipe = small();
    recipe.jfif = false;
    ExifResolution exif;
    exif.x = {300, 1};
    exif.y = {300, 1};
    exif.unit = 2;
    recipe.markers = {{JPEG_APP0 + 1, exifBlock(exif)}};
    add("exif_little_endian.jpg", makeJpeg(recipe));
    exif.littleEndian = false;
    exif.x = {72000, 1000};
    exif.unit = 3;
    recipe.markers = {{JPEG_APP0 + 1, exifBlock(exif)},
                      {JPEG_APP0 + 13, QByteArray("Photoshop 3.0\0", 14) + QByteArray(24, 'p')}};
    add("exif_big_endian_other_markers.jpg", makeJpeg(recipe));

    // Stored Lab, as the converter writes it: refused as a source.
    recipe = small();
    recipe.given = JCS_RGB;
    recipe.stored = JCS_RGB;
    recipe.markers = {{JPEG_APP0 + 1, QByteArray("G3FAX\0\x07\xCA\x00\xC8", 10)}};
    add("g3fax_lab.jpg", makeJpeg(recipe));

    // Frames that are not baseline or extended 8-bit: lossless, 12-bit.
    add("lossless_frame.jpg", withFrameHeader(makeJpeg(small()), 0xC3, 8));
    add("twelve_bit_frame.jpg", withFrameHeader(makeJpeg(small()), 0xC1, 12));

    // Damage: cut inside the scan, inside the frame header, and before the
    // scan starts.
    const QByteArray whole = makeJpeg(small());
    const qsizetype scan = markerAt(whole, 0xDA);
    add("truncated_scan.jpg", whole.left((scan + whole.size()) / 2));
    add("truncated_frame_header.jpg", whole.left(markerAt(whole, 0xC0) + 8));
    add("truncated_before_scan.jpg", whole.left(scan));
    recipe = small();
    recipe.progressive = true;
    const QByteArray progressive = makeJpeg(recipe);
    add("truncated_progressive.jpg", progressive.left(progressive.size() / 2));
    return seeds;
}

TEST(JpegFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/jpeg"), jpegSeeds(),
                            kLargestSeed);
}

}  // namespace
