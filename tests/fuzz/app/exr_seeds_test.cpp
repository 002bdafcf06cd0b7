// The seeds of the "exr" fuzz target (tests/fuzz/corpus/exr/), made by the
// OpenEXR converter's fixture generators: one small file per channel set,
// part type, level mode, compression and colour description the converter
// takes a path for, and the hostile ones it must refuse: a data window
// that lies about its size, a chunk offset outside the file, a chunk cut
// short, an "iccProfile" that declares 2 GiB. libFuzzer sees coverage only
// in the project's code, so the seeds are what carries the search into the
// library's readers.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='ExrFuzzSeeds.*'
#include "formats/exr/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "colorsupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace exrtest;

// Larger seeds slow every execution down and pass the target's -max_len.
constexpr qsizetype kLargestSeed = 8192;

PartSpec small(std::vector<ChannelSpec> channels)
{
    PartSpec part;
    part.width = 8;
    part.height = 6;
    part.channels = std::move(channels);
    return part;
}

QByteArray file(const std::vector<PartSpec>& parts)
{
    std::string error;
    const std::vector<uint8_t> bytes = writeExr(parts, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return toBytes(bytes);
}

std::vector<std::pair<std::string, QByteArray>> exrSeeds()
{
    apptest::ensureColorEngine();
    std::vector<std::pair<std::string, QByteArray>> seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };

    // Channel sets, converted or copied.
    PartSpec rgbaHalf = rgbaPart(Imf::HALF, 8, 6);
    add("rgba_half.exr", file({rgbaHalf}));
    add("rgb_float.exr", file({small(channelsOf({"R", "G", "B"}, Imf::FLOAT))}));
    add("y_half.exr", file({small(channelsOf({"Y"}, Imf::HALF))}));
    add("y_float_alpha.exr", file({small({{"A", Imf::HALF}, {"Y", Imf::FLOAT}})}));
    add("y_ry_by_full.exr", file({small(channelsOf({"Y", "RY", "BY"}, Imf::HALF))}));
    add("y_ry_by_subsampled.exr",
        file({small({{"Y", Imf::HALF}, {"RY", Imf::HALF, 2, 2}, {"BY", Imf::HALF, 2, 2}})}));
    add("layered.exr", file({small(channelsOf({"diffuse.B", "diffuse.G", "diffuse.R"},
                                              Imf::HALF))}));
    add("rgb_uint_z.exr", file({small({{"B", Imf::HALF},
                                        {"G", Imf::HALF},
                                        {"R", Imf::HALF},
                                        {"Z", Imf::UINT}})}));

    // Data windows and line orders.
    PartSpec moved = rgbaHalf;
    moved.minX = -5;
    moved.minY = 2;
    moved.lineOrder = Imf::DECREASING_Y;
    add("negative_min_x_decreasing.exr", file({moved}));
    PartSpec untyped = rgbaHalf;
    untyped.untyped = true;
    add("untyped.exr", file({untyped}));

    // Tiles on one level, a mipmap, a ripmap, with partial edge tiles.
    const struct {
        const char* name;
        Imf::LevelMode mode;
    } tiles[] = {{"tiled_one_level.exr", Imf::ONE_LEVEL},
                 {"tiled_mipmap.exr", Imf::MIPMAP_LEVELS},
                 {"tiled_ripmap.exr", Imf::RIPMAP_LEVELS}};
    for (const auto& t : tiles) {
        PartSpec part = rgbaPart(Imf::FLOAT, 11, 7);
        part.type = Imf::TILEDIMAGE;
        part.tileWidth = 4;
        part.tileHeight = 4;
        part.levelMode = t.mode;
        add(t.name, file({part}));
    }

    // Several parts: converted, deep and layered.
    PartSpec deep = small(channelsOf({"Z"}, Imf::FLOAT));
    deep.type = Imf::DEEPSCANLINE;
    deep.compression = Imf::ZIPS_COMPRESSION;
    deep.chromaticities = rgbaHalf.chromaticities;
    PartSpec layered = small(channelsOf({"left.R", "left.G", "left.B"}, Imf::HALF));
    layered.chromaticities = rgbaHalf.chromaticities;
    add("multipart_deep_layered.exr", file({rgbaHalf, deep, layered}));

    // Colour descriptions: an embedded profile, which replaces nothing but
    // itself, and one of the wrong space.
    PartSpec gray = small(channelsOf({"Y"}, Imf::HALF));
    gray.iccProfile = toVector(apptest::serialised(openProfile(QStringLiteral("*gray22"))));
    add("icc_profile_gray.exr", file({gray}));
    PartSpec wrongSpace = rgbaHalf;
    wrongSpace.iccProfile = gray.iccProfile;
    add("icc_profile_wrong_space.exr", file({wrongSpace}));

    // Every compression.
    const char* const compressions[] = {"none", "rle",  "zips", "zip",  "piz",
                                        "pxr24", "b44", "b44a", "dwaa", "dwab"};
    for (int c = 0; c < Imf::NUM_COMPRESSION_METHODS; ++c) {
        PartSpec part = rgbaHalf;
        part.compression = Imf::Compression(c);
        const std::string name = std::string("compression_") + compressions[c] + ".exr";
        seeds.emplace_back(name, file({part}));
    }

    // Hostile files.
    PartSpec plain = rgbaHalf;
    plain.compression = Imf::NO_COMPRESSION;
    const std::vector<uint8_t> whole = toVector(file({plain}));
    add("cut_inside_chunk.exr", toBytes(whole).left(qsizetype(whole.size()) - 20));
    std::vector<uint8_t> outside = whole;
    putUint64(outside, headerEnd(outside), uint64_t(1) << 40);
    add("chunk_offset_outside.exr", toBytes(outside));
    std::vector<uint8_t> lying = whole;
    const AttributePlace window = findAttribute(lying, "dataWindow");
    EXPECT_TRUE(window.found);
    putInt32(lying, window.sizeOffset + 4 + 8, (1 << 30) - 1);
    putInt32(lying, window.sizeOffset + 4 + 12, (1 << 30) - 1);
    add("data_window_2p30.exr", toBytes(lying));
    std::vector<uint8_t> smaller = whole;
    putInt32(smaller, window.sizeOffset + 4 + 12, 2);
    add("data_window_smaller_than_chunks.exr", toBytes(smaller));
    std::vector<uint8_t> declared = toVector(file({gray}));
    const AttributePlace profile = findAttribute(declared, "iccProfile");
    EXPECT_TRUE(profile.found);
    putInt32(declared, profile.sizeOffset, 0x7FFFFFFF);
    add("icc_profile_2gib.exr", toBytes(declared));
    return seeds;
}

TEST(ExrFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/exr"), exrSeeds(),
                            kLargestSeed);
}

}  // namespace
