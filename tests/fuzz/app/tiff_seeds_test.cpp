// The seeds of the "tiff" fuzz target (tests/fuzz/corpus/tiff/), made by the
// TIFF converter's fixture generators: one small file per layout, codec and
// tag the converter or the library takes a path for, and the damaged
// directories of the converter's tests. libFuzzer sees coverage only in the
// project's code, so the seeds are what carries the search into the
// library's readers and codecs.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with
// PALAVEX_WRITE_FUZZ_SEEDS=1 it writes them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='TiffFuzzSeeds.*'
#include "formats/tiff/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "engine.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tifftest;

// Larger seeds slow every execution down and pass the target's -max_len.
constexpr qsizetype kLargestSeed = 4096;

// Asks for the serialised size with a null buffer first, then writes the profile into an array of
// that size. A failure leaves the result empty and is reported without stopping the caller.
QByteArray srgbProfile()
{
    cms::ProfileHandle* profile = cms::BuildSrgbProfile();
    uint32_t size = 0;
    QByteArray bytes;
    if (profile && cms::SerializeProfileToMemory(profile, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        // A failed second pass may leave the array partly filled, so it is emptied and the check
        // below reports it.
        if (!cms::SerializeProfileToMemory(profile, bytes.data(), &size))
            bytes.clear();
    }
    cms::CloseProfileHandle(profile);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

// The base page of the seeds: 6 rows at 2 per strip give three strips, so strip boundaries are
// crossed even in so small an image. Callers change the fields their seed is about.
TiffPage small()
{
    TiffPage page;
    page.width = 8;
    page.height = 6;
    page.rowsPerStrip = 2;
    return page;
}

// Collects pairs of file name and content in two ways: sound pages are written as real TIFF files
// and read back, while damaged ones are put together byte by byte, since a proper writer would not
// produce them.
std::vector<std::pair<std::string, QByteArray>> tiffSeeds()
{
    // The directory is deleted when this function returns. The seeds hold the bytes themselves, so
    // they outlive it.
    QTemporaryDir scratch;
    std::vector<std::pair<std::string, QByteArray>> seeds;
    // Writes the pages to a scratch file called after the seed and keeps its bytes. A failure is
    // reported under the seed's name and the remaining seeds are still built.
    auto add = [&](const char* name, const std::vector<TiffPage>& pages, bool big = false) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        std::string error;
        EXPECT_TRUE(writeTiff(path, pages, big, &error)) << name << ": " << error;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        seeds.emplace_back(name, file.readAll());
    };
    auto addBytes = [&](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };

    // This one variable is reused throughout. Its settings carry over to the next seed until
    // small() resets it, so check for a reset before moving or inserting a seed.
    TiffPage page = small();
    add("rgb8_strips.tif", {page});
    page.bits = 16;
    page.compression = COMPRESSION_LZW;
    page.predictor = PREDICTOR_HORIZONTAL;
    add("rgb16_lzw_predictor.tif", {page});
    // The reset drops the LZW settings. The floating-point predictor works on IEEE float samples,
    // so sample format and predictor must change together.
    page = small();
    page.bits = 32;
    page.sampleFormat = SAMPLEFORMAT_IEEEFP;
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    page.predictor = PREDICTOR_FLOATINGPOINT;
    add("float32_deflate_predictor.tif", {page});
    page = small();
    page.bits = 16;
    page.sampleFormat = SAMPLEFORMAT_IEEEFP;
    add("half_float.tif", {page});
    page = small();
    page.compression = COMPRESSION_PACKBITS;
    page.samples = 4;
    // One of the four samples is declared extra, which leaves three for colour.
    page.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    add("rgba_associated_packbits.tif", {page});
    // PackBits and the four samples stay from the seed above; the kind of alpha and the plane
    // layout change.
    page.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    page.planar = PLANARCONFIG_SEPARATE;
    add("rgba_planar.tif", {page});

    // The two gray polarities also differ in depth, so that two files cover 8 and 16 bits as well.
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
        page = small();
        page.samples = 1;
        page.photometric = photometric;
        page.bits = photometric == PHOTOMETRIC_MINISBLACK ? 8 : 16;
        add(photometric == PHOTOMETRIC_MINISBLACK ? "gray_min_is_black.tif"
                                                  : "gray16_min_is_white.tif",
            {page});
    }
    page = small();
    page.samples = 2;
    page.photometric = PHOTOMETRIC_MINISBLACK;
    page.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    page.planar = PLANARCONFIG_SEPARATE;
    add("gray_alpha_planar.tif", {page});

    page = small();
    page.samples = 1;
    page.photometric = PHOTOMETRIC_PALETTE;
    // TIFF stores a colour map as 256 reds, then the greens, then the blues, so the channel is the
    // outer loop. Multiplying by 257 spreads 8 bits over 16. For green (c = 1) and i = 100, 300 %
    // 256 = 44 gives 11308.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            page.colorMap.push_back(uint16_t(((i * (c + 2)) % 256) * 257));
    add("palette.tif", {page});

    for (uint16_t inks : {1, 2, 3, 4, 5}) {
        page = small();
        page.samples = inks;
        page.photometric = PHOTOMETRIC_SEPARATED;
        // CMYK stands for exactly four inks, so the other counts must be declared as a multi-ink
        // set.
        page.inkSet = inks == 4 ? INKSET_CMYK : INKSET_MULTIINK;
        page.numberOfInks = inks;
        const std::string name = "separated_" + std::to_string(inks) + "_inks.tif";
        add(name.c_str(), {page});
    }
    page = small();
    page.photometric = PHOTOMETRIC_YCBCR;
    add("ycbcr.tif", {page});
    page = small();
    page.photometric = PHOTOMETRIC_CIELAB;
    add("cielab.tif", {page});

    // 20 by 18 pixels in tiles of 16 need two by two tiles. The right ones hold 4 columns of image
    // and the lower ones 2 rows, the rest being padding. TIFF wants tile sides in multiples of 16.
    page = small();
    page.width = 20;
    page.height = 18;
    page.tileWidth = 16;
    page.tileLength = 16;
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    add("tiled_edge_tiles.tif", {page});

    std::vector<TiffPage> pages(3, small());
    // Page numbers count from zero, and the widths become 4, 5 and 6, so that pages mixed up with
    // one another can be told apart.
    for (int i = 0; i < 3; ++i) {
        pages[i].subfileType = FILETYPE_PAGE;
        pages[i].pageNumber = i;
        pages[i].pageCount = 3;
        pages[i].width = 4 + i;
    }
    // The middle page turns gray, so the colour layout changes from page to page and back.
    pages[1].samples = 1;
    pages[1].photometric = PHOTOMETRIC_MINISBLACK;
    add("three_pages.tif", pages);
    add("bigtiff.tif", {small()}, true);

    // libtiff's JPEG codec wants the rows of a strip in multiples of 8, which the 2 rows of
    // small() are not. 16 rows at 8 per strip make two strips.
    page = small();
    page.width = 16;
    page.height = 16;
    page.rowsPerStrip = 8;
    page.compression = COMPRESSION_JPEG;
    page.jpegQuality = 60;
    add("jpeg.tif", {page});
    page.compression = COMPRESSION_WEBP;
    add("webp.tif", {page});

    page = small();
    page.icc = srgbProfile();
    add("srgb_profile.tif", {page});
    page = small();
    // Chromaticities as x, y pairs for red, green and blue, followed by the white point: the sRGB
    // primaries and D65.
    page.primaries = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f};
    page.whitePoint = {0.3127f, 0.3290f};
    // A transfer table has two to the power of the bit depth entries, so 256 for 8 bits. This one
    // is a straight ramp from 0 to 255 * 257 = 65535.
    for (int i = 0; i < 256; ++i)
        page.transfer.push_back(uint16_t(i * 257));
    add("colorimetry_transfer.tif", {page});
    page.bits = 16;
    // At 16 bits the table would need 65536 entries, far beyond the seed limit, so this seed
    // carries just the primaries and the white point.
    page.transfer.clear();
    add("colorimetry16.tif", {page});

    page = small();
    page.texts = {{TIFFTAG_IMAGEDESCRIPTION, "a seed"}, {TIFFTAG_COPYRIGHT, "none"},
                  {TIFFTAG_SOFTWARE, "tests"},        {TIFFTAG_TARGETPRINTER, "press"}};
    // The length is given because the block contains zero bytes, at the first of which a plain
    // string would end.
    page.photoshop = QByteArray("8BIM\x04\x04\0\0\0\0\0\0", 12);
    page.xResolution = 300;
    page.yResolution = 300;
    // This orientation turns the picture by a quarter, so the 8 by 6 pixels are shown as 6 by 8.
    page.orientation = ORIENTATION_RIGHTTOP;
    add("metadata.tif", {page});

    // The damaged directories of the converter's tests.
    const QByteArray pixels(32, '\x41');
    // The 32 bytes of pixels are one for each pixel of an 8 by 4 image. The strip offset of 1 MiB
    // lies far past the end of this file.
    addBytes("strips_outside.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_STRIPOFFSETS, {1u << 20})})},
                     pixels));
    addBytes("zero_byte_counts.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_LZW}),
                                                rawLongs(TIFFTAG_STRIPBYTECOUNTS, {0})})},
                     pixels));
    // 65535 is the most a 16-bit entry can hold. A single row would then need 8 * 65535 samples,
    // against 32 bytes of data.
    addBytes("samples_65535.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_SAMPLESPERPIXEL, {65535}),
                                                rawShorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_RGB})})},
                     pixels));
    // One gray and 20 extra samples make 21, so the two entries agree with each other; it is the
    // amount of data that falls short.
    addBytes("extra_samples_20.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_SAMPLESPERPIXEL, {21}),
                                                rawShorts(TIFFTAG_EXTRASAMPLES,
                                                          std::vector<uint16_t>(20, 2))})},
                     pixels));
    addBytes("directory_loop.tif",
             rawTiff({rawGrayEntries(8, 4), rawGrayEntries(8, 4)}, pixels, true));
    // 65536 * 32768 is 2^31 pixels, one more than a signed 32-bit integer holds, declared for the
    // single tile that a 16 by 16 image needs.
    addBytes("tiles_2_31_pixels.tif",
             rawTiff({rawGrayEntriesWith(16, 16, {rawLongs(TIFFTAG_TILEWIDTH, {65536}),
                                                  rawLongs(TIFFTAG_TILELENGTH, {32768}),
                                                  rawLongs(TIFFTAG_TILEOFFSETS, {8}),
                                                  rawLongs(TIFFTAG_TILEBYTECOUNTS, {32})})},
                     pixels));
    addBytes("no_photometric.tif",
             rawTiff({rawGrayEntries(8, 4, {TIFFTAG_PHOTOMETRIC})}, pixels));
    addBytes("thunderscan.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION,
                                                          {COMPRESSION_THUNDERSCAN})})},
                     pixels));

    // Hostile files: sizes and counts that lie or whose product passes 32
    // bits, compressed strips cut short, a directory that links to itself,
    // profiles damaged, of the wrong space or declaring a huge size, and a
    // planar RGB file, which converts plane by plane into sRGB.
    addBytes("hostile_size_product_over_32_bits.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_IMAGEWIDTH, {65536}),
                                                rawLongs(TIFFTAG_IMAGELENGTH, {65537}),
                                                rawLongs(TIFFTAG_ROWSPERSTRIP, {65537})})},
                     pixels));
    // The count is 16 short of 4 GiB, so adding an offset of 16 or more to it wraps round in 32
    // bits.
    addBytes("hostile_strip_byte_count_4_gib.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_STRIPBYTECOUNTS, {0xFFFFFFF0u})})},
                     pixels));
    // Four rows at one per strip make four strips, but there are two offsets and six byte counts,
    // so neither array has the right length.
    addBytes("hostile_offsets_count_lies.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_ROWSPERSTRIP, {1}),
                                                rawLongs(TIFFTAG_STRIPOFFSETS, {8, 16}),
                                                rawLongs(TIFFTAG_STRIPBYTECOUNTS,
                                                         {8, 8, 8, 8, 8, 8})})},
                     pixels));
    // Eight bytes of compressed data and 24 of filler keep the total at the 32 bytes of the other
    // files.
    addBytes("hostile_deflate_cut.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION,
                                                          {COMPRESSION_ADOBE_DEFLATE})})},
                     QByteArray("\x78\x9c\x63\x60\x18\x05\xa3\x60", 8) + pixels.left(24)));
    // With all bits set, the first 9-bit code is 511, which an LZW table has not defined at that
    // point.
    addBytes("hostile_lzw_garbage.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_LZW})})},
                     QByteArray(32, '\xFF')));
    addBytes("hostile_directory_links_to_itself.tif",
             rawTiff({rawGrayEntries(8, 4)}, pixels, true));
    // Samples of 13 bits do not end on byte boundaries. A row takes 8 * 13 = 104 bits or 13 bytes,
    // so four rows need 52 of the 32 bytes present.
    addBytes("hostile_bits_per_sample_13.tif",
             rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_BITSPERSAMPLE, {13})})},
                     pixels));

    page = small();
    page.planar = PLANARCONFIG_SEPARATE;
    page.bits = 16;
    add("hostile_planar_rgb16_to_srgb.tif", {page});
    const QByteArray profile = srgbProfile();
    // 132 bytes are the 128-byte ICC header and the tag count, with no tag table behind them.
    QByteArray huge = profile.left(132);
    // An ICC profile opens with its own size, high byte first. This one claims 2^31 - 1 bytes.
    huge.replace(0, 4, QByteArray("\x7F\xFF\xFF\xFF", 4));
    QByteArray grayProfile;
    {
        cms::ProfileHandle* gray = createGrayProfile(2.2);
        uint32_t size = 0;
        if (gray && cms::SerializeProfileToMemory(gray, nullptr, &size)) {
            grayProfile.resize(qsizetype(size));
            cms::SerializeProfileToMemory(gray, grayProfile.data(), &size);
        }
        cms::CloseProfileHandle(gray);
        EXPECT_FALSE(grayProfile.isEmpty());
    }
    const std::pair<const char*, QByteArray> profiles[] = {
        {"hostile_icc_cut_in_half.tif", profile.left(profile.size() / 2)},
        {"hostile_icc_declares_2_gib.tif", huge},
        {"hostile_icc_gray_in_rgb.tif", grayProfile},
    };
    // Each profile goes into an otherwise sound RGB page, so the profile alone decides which path
    // is taken.
    for (const auto& [name, icc] : profiles) {
        page = small();
        page.icc = icc;
        add(name, {page});
    }
    return seeds;
}

TEST(TiffFuzzSeeds, AreSmallCommittedAndAlone)
{
    // PALAVEX_FUZZ_DIR must be a string literal, because it is joined to the folder name at
    // compile time.
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/tiff"), tiffSeeds(),
                            kLargestSeed);
}

}  // namespace
