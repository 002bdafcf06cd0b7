// The seeds of the "transform" fuzz target (tests/fuzz/corpus/transform/),
// made from the "profile" target's seeds: every profile joined to an RGB and
// a CMYK output (device links, abstract and named-colour profiles alone),
// with format words of the profiles' spaces, and a few runs that take the
// target's other roads: the program's plug-ins, the purity intents, planar
// and float buffers, extra samples, padded lines, several workers, a TIFF
// colour map, signed Lab, a dithered output, any words, the failing pass.
//
// The test checks that every seed is what the generator makes, small, and
// alone in its folder. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes them
// into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/engine_tests --gtest_filter='TransformFuzzSeeds.*'
#include "transform_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cms {
namespace {

namespace fs = std::filesystem;
namespace in = fuzz::transforminput;

using SeedBytes = std::vector<uint8_t>;

// The target's -max_len.
constexpr size_t LargestSeed = 16384;

// Colour-space signatures: 'RGB ', 'CMYK', 'Lab '.
constexpr ColorSpaceCode RgbSpace = 0x52474220u;
constexpr ColorSpaceCode CmykSpace = 0x434D594Bu;
constexpr ColorSpaceCode LabSpace = 0x4C616220u;

SeedBytes ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return SeedBytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

fs::path ProfileSeeds()
{
    return fs::path(PALAVEX_FUZZ_DIR) / "corpus" / "profile";
}

struct Facts {
    ColorSpaceCode Space;
    ColorSpaceCode Pcs;
    ProfileClass Class;
};

Facts FactsOf(const SeedBytes& bytes)
{
    ProfileHandle* profile = OpenProfileFromMemory(bytes.data(), uint32_t(bytes.size()));
    EXPECT_NE(profile, nullptr);
    Facts facts{};
    if (profile) {
        facts = {GetProfileColorSpace(profile), GetProfilePcs(profile),
                 GetProfileDeviceClass(profile)};
        CloseProfileHandle(profile);
    }
    return facts;
}

// A field of a buffer of the space: a row of the target's table when one
// has the space, else the word itself.
void FieldOf(ColorSpaceCode space, uint8_t sample, uint8_t modifiers, uint8_t field[5])
{
    const uint32_t code = ColorSpaceToPixelType(space);
    if (in::TableField(code, sample, modifiers, field)) return;
    const uint32_t word = PixelFormat::ColorSpace(code) |
                          PixelFormat::Channels(ColorSpaceChannels(space)) | in::Samples[sample];
    field[0] = 0;
    for (int i = 0; i < 4; ++i) field[1 + i] = uint8_t(word >> (24 - 8 * i));
}

SeedBytes Pattern(size_t size)
{
    SeedBytes pattern(size);
    uint32_t state = 12345;
    for (uint8_t& b : pattern) {
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 16);
    }
    return pattern;
}

std::vector<std::pair<std::string, SeedBytes>> TransformSeeds()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(ProfileSeeds()))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    const SeedBytes rgb = ReadFile(ProfileSeeds() / "rgb_v4_linked_trc.icc");
    const SeedBytes cmyk = ReadFile(ProfileSeeds() / "output_v4_cmyk.icc");
    const SeedBytes lab = ReadFile(ProfileSeeds() / "lab_v2_identity.icc");
    const SeedBytes pixels = Pattern(96);
    // 8-bit samples, 16-bit ones, floats (indices of the sample table).
    constexpr uint8_t Byte = 0, Word = 1, Float = 4;

    std::vector<std::pair<std::string, SeedBytes>> seeds;
    auto add = [&](const std::string& name, in::Header header, const SeedBytes& first,
                   const SeedBytes& second) {
        if (header.Pixels == 0) header.Pixels = 64;
        seeds.emplace_back(name, in::Encode(header, first, second, pixels));
    };

    // Every profile seed, to RGB and to CMYK, or alone.
    for (const fs::path& file : files) {
        const SeedBytes profile = ReadFile(file);
        const Facts facts = FactsOf(profile);
        const std::string stem = file.stem().string();
        in::Header header;
        if (facts.Class == ProfileClass::NamedColor) {
            // Colour indices in, the device values out.
            header.Input[0] = 0;
            header.Input[3] = 0;
            header.Input[4] = uint8_t(PixelFormat::Channels(1) | PixelFormat::Bytes(2));
            FieldOf(facts.Space, Word, 0, header.Output);
            add(stem + "_alone", header, profile, {});
            continue;
        }
        FieldOf(facts.Space, Word, 0, header.Input);
        if (facts.Class == ProfileClass::Link || facts.Class == ProfileClass::Abstract) {
            FieldOf(facts.Pcs, Word, 0, header.Output);
            add(stem + "_alone", header, profile, {});
            continue;
        }
        FieldOf(RgbSpace, Byte, 0, header.Output);
        add(stem + "_to_rgb", header, profile, rgb);
        FieldOf(CmykSpace, Word, 0, header.Output);
        header.Intent = 1;  // the CMYK output holds the colorimetric table only
        add(stem + "_to_cmyk", header, profile, cmyk);
    }

    // The other roads.
    in::Header h;
    h.Options = in::option::Plugins;
    h.Intent = 1;
    FieldOf(RgbSpace, Byte, 0, h.Input);
    FieldOf(CmykSpace, Word, 0, h.Output);
    add("plugins_rgb_to_cmyk", h, rgb, cmyk);

    h = {};
    h.Options = in::option::Plugins;
    h.Intent = 5;  // the second purity intent (21)
    FieldOf(CmykSpace, Byte, 0, h.Input);
    FieldOf(CmykSpace, Byte, 0, h.Output);
    h.Pixels = 16;
    add("purity_cmyk_to_cmyk", h, cmyk, cmyk);

    h = {};
    FieldOf(RgbSpace, Float, in::Planar, h.Input);
    FieldOf(LabSpace, Word, in::Planar, h.Output);
    h.Options = 3 << 4 | 2 << 6;  // four lines, eight bytes of padding
    add("planar_float_rgb_to_lab", h, rgb, lab);

    h = {};
    h.Options = in::option::Plugins | 1 << 4 | 3 << 6;  // two lines, thirteen bytes
    h.Flags = TransformFlag::CopyExtraChannels;
    FieldOf(RgbSpace, Word, 1 << 6 | 8, h.Input);  // alpha first
    FieldOf(RgbSpace, Byte, 1 << 6 | 2, h.Output);  // alpha last, reversed
    add("extras_copied_in_padded_lines", h, rgb, rgb);

    h = {};
    h.Options = in::option::Plugins | in::option::ManyWorkers;
    FieldOf(CmykSpace, Word, 0, h.Input);
    FieldOf(RgbSpace, Word, 4, h.Output);  // inverted
    add("many_workers_cmyk_to_rgb", h, cmyk, rgb);

    h = {};
    h.Options = in::option::Plugins | in::option::Palette;
    h.Input[0] = 1;  // the TIFF palette word
    FieldOf(RgbSpace, Word, 0, h.Output);
    add("tiff_palette_to_rgb", h, rgb, rgb);

    h = {};
    h.Options = in::option::Plugins;
    FieldOf(LabSpace, Byte, 32, h.Input);  // signed a* and b*
    FieldOf(RgbSpace, Byte, 0, h.Output);
    add("signed_lab_to_rgb", h, lab, rgb);

    h = {};
    h.Options = in::option::Plugins;
    FieldOf(RgbSpace, Word, 0, h.Input);
    FieldOf(RgbSpace, 7, 0, h.Output);  // dithered 8-bit
    add("dithered_output", h, rgb, rgb);

    h = {};
    h.Input[0] = 0;
    h.Input[1] = 0x00;
    h.Input[2] = 0x04;
    h.Input[3] = 0x7F;
    h.Input[4] = 0xFA;  // RGB, 15 channels, 7 extras: more samples than a pixel holds
    FieldOf(RgbSpace, Word, 0, h.Output);
    add("word_of_too_many_samples", h, rgb, rgb);

    h = {};
    h.Options = in::option::Plugins | in::option::FailingPass;
    h.FailAt = 37;
    h.Intent = 1;
    FieldOf(RgbSpace, Word, 0, h.Input);
    FieldOf(CmykSpace, Byte, 0, h.Output);
    add("failing_pass", h, rgb, cmyk);
    return seeds;
}

TEST(TransformFuzzSeeds, AreMadeFromTheProfileSeedsSmallAndAlone)
{
    const fs::path folder = fs::path(PALAVEX_FUZZ_DIR) / "corpus" / "transform";
    const bool write = std::getenv("PALAVEX_WRITE_FUZZ_SEEDS") != nullptr;
    if (write) fs::create_directories(folder);
    std::set<std::string> names;
    for (const auto& [name, bytes] : TransformSeeds()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two seeds of one name";
        EXPECT_LE(bytes.size(), LargestSeed);
        const fs::path path = folder / name;
        if (write) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            ASSERT_TRUE(out.good());
        }
        EXPECT_EQ(ReadFile(path), bytes) << "not committed or out of date: run the generator";
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        EXPECT_TRUE(names.count(entry.path().filename().string()))
            << entry.path() << " is no generated seed";
}

}  // namespace
}  // namespace cms
