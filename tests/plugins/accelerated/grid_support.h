// Profiles, chains and buffers the grid paths' tests share.
#pragma once

#include "support.h"
#include "transform/optimize.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace cms::test {

// An abstract Lab profile that takes 15 % of the chroma away through a
// 17-point grid: an RGB chain through it is a chain of tables, which no
// curve or matrix-shaper path takes.
inline ProfilePtr LabAdjustmentProfile()
{
    PipelineStage* grid = NewClutStage16(nullptr, 17, 3, 3, nullptr);
    EXPECT_TRUE(SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void*) {
            float lab[3];
            Words16ToFloats(in, lab, 3);
            lab[1] = 0.5f + (lab[1] - 0.5f) * 0.85f;
            lab[2] = 0.5f + (lab[2] - 0.5f) * 0.85f;
            FloatsToWords16(lab, out, 3);
            return 1;
        },
        nullptr, 0));
    PipelinePtr table(NewPipeline(nullptr, 3, 3));
    EXPECT_TRUE(InsertStage(table.get(), StagePosition::Tail, grid));
    ProfilePtr profile(NewProfileHandle(nullptr));
    SetProfileVersionNumber(profile.get(), 4.4);
    SetProfileDeviceClass(profile.get(), ProfileClass::Abstract);
    SetProfileColorSpace(profile.get(), SpaceSig::Lab);
    SetProfilePcs(profile.get(), SpaceSig::Lab);
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::AToB0, table.get()));
    return profile;
}

// A crude printer for checkouts without the corpus: inks multiply the
// light of three primaries, which give unit Lab roughly; and back, the grey
// component partly replaced by black. Grids both ways.
inline int PressToLabNode(const uint16_t in[], uint16_t out[], void*)
{
    float ink[4];
    Words16ToFloats(in, ink, 4);
    const float paper = 1.0f - 0.85f * ink[3];
    const float r = (1.0f - 0.9f * ink[0]) * paper;
    const float g = (1.0f - 0.9f * ink[1]) * paper;
    const float b = (1.0f - 0.9f * ink[2]) * paper;
    const float lab[3] = {std::cbrt(0.3f * r + 0.6f * g + 0.1f * b), 0.5f + 0.4f * (r - g),
                          0.5f + 0.4f * (g - b)};
    FloatsToWords16(lab, out, 3);
    return 1;
}

inline int LabToPressNode(const uint16_t in[], uint16_t out[], void*)
{
    float lab[3];
    Words16ToFloats(in, lab, 3);
    const float y = lab[0] * lab[0] * lab[0];
    const float g = y - 0.3f * (lab[1] - 0.5f) / 0.4f + 0.1f * (lab[2] - 0.5f) / 0.4f;
    const float r = g + (lab[1] - 0.5f) / 0.4f;
    const float b = g - (lab[2] - 0.5f) / 0.4f;
    float ink[4] = {1.0f - r, 1.0f - g, 1.0f - b, 0.0f};
    for (float& v : ink) v = std::clamp(v, 0.0f, 1.0f);
    ink[3] = 0.6f * std::min({ink[0], ink[1], ink[2]});
    for (int c = 0; c < 3; ++c) ink[c] = std::clamp(ink[c] - ink[3], 0.0f, 1.0f);
    FloatsToWords16(ink, out, 4);
    return 1;
}

inline PipelinePtr GridTable(uint32_t points, uint32_t inputs, uint32_t outputs,
                             GridSampler16 sampler)
{
    PipelineStage* grid = NewClutStage16(nullptr, points, inputs, outputs, nullptr);
    EXPECT_TRUE(SampleClut16(grid, sampler, nullptr, 0));
    PipelinePtr table(NewPipeline(nullptr, inputs, outputs));
    EXPECT_TRUE(InsertStage(table.get(), StagePosition::Tail, grid));
    return table;
}

inline ProfilePtr SyntheticPressProfile()
{
    ProfilePtr profile(NewProfileHandle(nullptr));
    SetProfileVersionNumber(profile.get(), 4.4);
    SetProfileDeviceClass(profile.get(), ProfileClass::Output);
    SetProfileColorSpace(profile.get(), SpaceSig::Cmyk);
    SetProfilePcs(profile.get(), SpaceSig::Lab);
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::AToB0, GridTable(9, 4, 3, PressToLabNode).get()));
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::BToA0, GridTable(17, 3, 4, LabToPressNode).get()));
    return profile;
}

// A CMYK printer: the shared corpus's (lut16 tables both ways), or the
// synthetic one where the corpus is absent.
inline ProfilePtr PressProfile()
{
    const std::vector<uint8_t> bytes =
        ReadFile(CorpusDir() + "/icc/real/Coated_FOGRA39_CMYK.icc");
    if (bytes.empty()) return SyntheticPressProfile();
    return OpenProfileMemory(bytes);
}

// The profiles of the grid tests' chains.
enum class GridSpace {
    Srgb,
    AdobeLike,
    LabAdjustment,
    Lab,
    Press,
    ClippingPrinter,       // an RGB printer whose grey axis clips to white paper
    ClippingCreamPrinter,  // the same on cream paper
};

// The grids the tests build, one of each kind.
inline const std::vector<GridSpace> GridTables = {GridSpace::Srgb, GridSpace::LabAdjustment,
                                                  GridSpace::AdobeLike};

inline ProfilePtr MakeGridProfile(GridSpace space)
{
    switch (space) {
    case GridSpace::Srgb: return MakeProfile(Space::Srgb);
    case GridSpace::AdobeLike: return MakeProfile(Space::AdobeLike);
    case GridSpace::LabAdjustment: return LabAdjustmentProfile();
    case GridSpace::Lab: return ProfilePtr(BuildLabV4Profile(nullptr));
    case GridSpace::Press: return PressProfile();
    case GridSpace::ClippingPrinter: return ClippingPrinterProfile(WhitePaper);
    case GridSpace::ClippingCreamPrinter: return ClippingPrinterProfile(CreamPaper);
    }
    return nullptr;
}

// A transform through the chain of spaces, in the context.
inline TransformPtr ChainTransform(EngineContext* context, const std::vector<GridSpace>& chain,
                                   uint32_t inputFormat, uint32_t outputFormat,
                                   uint32_t flags = 0, uint32_t intent = 0)
{
    std::vector<ProfilePtr> owned;
    std::vector<ProfileHandle*> profiles;
    for (GridSpace space : chain) {
        owned.push_back(MakeGridProfile(space));
        if (!owned.back()) return nullptr;
        profiles.push_back(owned.back().get());
    }
    return TransformPtr(NewTransformFromProfiles(context, profiles.data(),
                                                 uint32_t(profiles.size()), inputFormat,
                                                 outputFormat, intent, flags));
}

// The chain's pipeline, linked in the context.
inline PipelinePtr ChainPipeline(EngineContext* context, const std::vector<GridSpace>& chain)
{
    std::vector<ProfilePtr> owned;
    std::vector<ProfileHandle*> profiles;
    for (GridSpace space : chain) {
        owned.push_back(MakeGridProfile(space));
        profiles.push_back(owned.back().get());
    }
    Chain linked(profiles, 0);
    return linked.Link(context);
}

// Random samples of `channels` values each: `pixels` pixels, every value
// drawn from lo..hi, after the corners of the cube (lo and hi on each
// channel).
inline std::vector<float> RandomFloats(size_t channels, size_t pixels, float lo, float hi,
                                       uint32_t seed = 9)
{
    std::vector<float> values(channels * pixels);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> draw(lo, hi);
    for (float& v : values) v = draw(random);
    const size_t corners = size_t(1) << channels;
    for (size_t i = 0; i < corners && i < pixels; ++i)
        for (size_t c = 0; c < channels; ++c)
            values[i * channels + c] = (i >> c) & 1 ? hi : lo;
    return values;
}

inline std::vector<uint16_t> RandomWords(size_t count, uint32_t seed = 13)
{
    std::vector<uint16_t> words(count);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (uint16_t& w : words) w = uint16_t(word(random));
    return words;
}

}  // namespace cms::test
