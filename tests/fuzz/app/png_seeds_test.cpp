// The seeds of the "png" fuzz target (tests/fuzz/corpus/png/), made by the
// PNG converter's fixture generators (tools/pngfiles): one small file per
// layout, colour chunk, carried-over chunk and damage that the converter or
// libpng takes a path for. libFuzzer sees coverage only in the project's
// code, so the seeds are what carries the search into libpng's readers.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='PngFuzzSeeds.*'
#include "formats/png/fixtures.h"
#include "support.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace pngtest;

// Larger seeds slow every execution down and pass the target's -max_len.
constexpr qsizetype kLargestSeed = 4096;

Recipe small(int colorType, int bitDepth, bool interlaced = false)
{
    return recipeOf(colorType, bitDepth, 13, 9, interlaced);
}

std::vector<std::pair<std::string, QByteArray>> pngSeeds()
{
    std::vector<std::pair<std::string, QByteArray>> seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };

    // Every colour type and depth, some interlaced.
    const struct {
        const char* name;
        int colorType, bitDepth;
        bool interlaced;
    } layouts[] = {
        {"gray1.png", PNG_COLOR_TYPE_GRAY, 1, false},
        {"gray2_adam7.png", PNG_COLOR_TYPE_GRAY, 2, true},
        {"gray4.png", PNG_COLOR_TYPE_GRAY, 4, false},
        {"gray8.png", PNG_COLOR_TYPE_GRAY, 8, false},
        {"gray16_adam7.png", PNG_COLOR_TYPE_GRAY, 16, true},
        {"gray_alpha8.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"gray_alpha16.png", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
        {"rgb8.png", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgb8_adam7.png", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgb16.png", PNG_COLOR_TYPE_RGB, 16, false},
        {"rgba8_adam7.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"rgba16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
        {"palette1_adam7.png", PNG_COLOR_TYPE_PALETTE, 1, true},
        {"palette4.png", PNG_COLOR_TYPE_PALETTE, 4, false},
        {"palette8.png", PNG_COLOR_TYPE_PALETTE, 8, false},
    };
    for (const auto& l : layouts)
        add(l.name, makePng(small(l.colorType, l.bitDepth, l.interlaced)));
    add("one_pixel_adam7.png", makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 1, 1, true)));

    // Transparency.
    Recipe recipe = small(PNG_COLOR_TYPE_PALETTE, 4);
    recipe.paletteAlpha = {0, 128, 255};
    add("palette_trns.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_GRAY, 8);
    recipe.transparentGray = 7;
    add("gray_trns.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_RGB, 16);
    recipe.transparentRgb = std::array<uint16_t, 3>{1, 2, 3};
    add("rgb16_trns.png", makePng(recipe));

    // Colour chunks.
    recipe = small(PNG_COLOR_TYPE_GRAY, 8);
    recipe.profile = profileBytes(QStringLiteral("*gray22"));
    add("gray_iccp.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_RGB, 8);
    recipe.srgbIntent = PNG_sRGB_INTENT_PERCEPTUAL;
    add("rgb_srgb.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_GRAY_ALPHA, 8);
    recipe.srgbIntent = PNG_sRGB_INTENT_RELATIVE;
    add("gray_srgb.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_RGB, 8);
    recipe.gamma = 0.45455;
    add("rgb_gama.png", makePng(recipe));
    recipe.chromaticities = std::array<double, 8>{0.3127, 0.3290, 0.64, 0.33,
                                                  0.21,   0.71,   0.15, 0.06};
    add("rgb_chrm_gama.png", makePng(recipe));
    recipe.colorType = PNG_COLOR_TYPE_GRAY;
    recipe.gamma = 1.0 / 1.8;
    add("gray_chrm_gama.png", makePng(recipe));
    // A gray profile in an RGB file, which libpng drops.
    add("rgb_gray_iccp.png",
        toBytes(pngfiles::insertChunk(
            toVector(makePng(small(PNG_COLOR_TYPE_RGB, 8))),
            pngfiles::makeChunk("iCCP", pngfiles::iccpData("gray", profileBytes(QStringLiteral("*gray22")))), "IDAT")));

    // The chunks the converter carries over, and those after the image data.
    recipe = small(PNG_COLOR_TYPE_RGB, 8);
    recipe.resolution = pngfiles::Resolution{3780, 3780, PNG_RESOLUTION_METER};
    recipe.scale = pngfiles::Scale{PNG_SCALE_METER, "0.5", "0.25"};
    recipe.time = pngfiles::Time{2024, 2, 29, 12, 0, 0};
    recipe.texts = {{PNG_TEXT_COMPRESSION_NONE, "Title", "plain", "", ""},
                    {PNG_TEXT_COMPRESSION_zTXt, "Comment", std::string(200, 'z'), "", ""},
                    {PNG_ITXT_COMPRESSION_NONE, "Author", "Zo\xC3\xAB", "fr", "Auteur"},
                    {PNG_ITXT_COMPRESSION_zTXt, "Description", "d\xC3\xA9j\xC3\xA0", "fr", ""}};
    add("carried_chunks.png", makePng(recipe));
    recipe = small(PNG_COLOR_TYPE_RGB, 8);
    recipe.endTexts = {{PNG_TEXT_COMPRESSION_NONE, "Software", "after", "", ""}};
    recipe.endTime = pngfiles::Time{2020, 1, 2, 3, 4, 5};
    add("chunks_after_image.png", makePng(recipe));

    // Damage: cut inside IDAT, a bad IDAT CRC, no IEND, a header larger than
    // its image data, a signature of the wrong tail.
    const QByteArray whole = makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 24, 16));
    const std::vector<pngfiles::Chunk> layout = pngfiles::chunks(toVector(whole));
    qsizetype idat = -1, idatLength = 0;
    for (const pngfiles::Chunk& c : layout) {
        if (c.type == "IDAT" && idat < 0) {
            idat = qsizetype(c.offset);
            idatLength = qsizetype(c.length);
        }
    }
    EXPECT_GE(idat, 0);
    add("cut_inside_idat.png", whole.left(idat + 8 + idatLength / 2));
    QByteArray badCrc = whole;
    badCrc[idat + 8 + idatLength] = char(badCrc[idat + 8 + idatLength] ^ 0x5A);
    add("bad_idat_crc.png", badCrc);
    add("no_iend.png", whole.left(whole.size() - 12));
    add("declared_larger.png",
        toBytes(pngfiles::withDeclaredSize(toVector(whole), 1000, 1000)));
    add("signature_tail.png", QByteArray("\x89PNG\r\n\x1B\n") + whole.mid(8));

    // Hostile files: sizes that lie or whose product passes 32 bits, a
    // deflate stream cut inside a whole chunk, a chunk length beyond the
    // file, profiles damaged, of the wrong space or declaring a huge size,
    // and an Adam7 file that declares more than it holds.
    add("hostile_size_product_over_32_bits.png",
        toBytes(pngfiles::withDeclaredSize(toVector(whole), 65536, 65537)));
    add("hostile_width_at_the_limit.png",
        toBytes(pngfiles::withDeclaredSize(toVector(whole), 0x7FFFFFFFu, 1)));
    add("hostile_adam7_declared_larger.png",
        toBytes(pngfiles::withDeclaredSize(
            toVector(makePng(recipeOf(PNG_COLOR_TYPE_RGB, 8, 24, 16, true))), 4000, 3000)));
    {
        const QByteArray data = whole.mid(idat + 8, idatLength);
        add("hostile_deflate_cut_in_whole_chunk.png",
            whole.left(idat) +
                toBytes(pngfiles::makeChunk("IDAT", toVector(data.left(data.size() / 3)))) +
                whole.mid(idat + 12 + idatLength));
    }
    {
        // A text chunk whose length field claims two gigabytes.
        QByteArray lying = toBytes(pngfiles::insertChunk(
            toVector(whole), pngfiles::makeChunk("tEXt", toVector(QByteArray("Title\0x", 7))),
            "IDAT"));
        const qsizetype text = lying.indexOf("tEXt");
        lying.replace(text - 4, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
        add("hostile_chunk_length_beyond_file.png", lying);
    }
    const std::vector<uint8_t> srgb = profileBytes(QStringLiteral("*srgb"));
    const std::vector<uint8_t> halfProfile(srgb.begin(), srgb.begin() + srgb.size() / 2);
    std::vector<uint8_t> hugeProfile(srgb.begin(), srgb.begin() + 132);
    hugeProfile[0] = 0x7F;  // the header declares almost two gigabytes
    hugeProfile[1] = hugeProfile[2] = hugeProfile[3] = 0xFF;
    const struct {
        const char* name;
        int colorType;
        const std::vector<uint8_t>& profile;
    } profiles[] = {
        {"hostile_iccp_cut_in_half.png", PNG_COLOR_TYPE_RGB, halfProfile},
        {"hostile_iccp_declares_2_gib.png", PNG_COLOR_TYPE_RGB, hugeProfile},
        {"hostile_iccp_rgb_in_gray.png", PNG_COLOR_TYPE_GRAY, srgb},
    };
    for (const auto& p : profiles)
        add(p.name, toBytes(pngfiles::insertChunk(
                        toVector(makePng(small(p.colorType, 8))),
                        pngfiles::makeChunk("iCCP", pngfiles::iccpData("hostile", p.profile)),
                        "IDAT")));
    return seeds;
}

TEST(PngFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/png"), pngSeeds(),
                            kLargestSeed);
}

}  // namespace
