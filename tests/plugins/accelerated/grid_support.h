// Profiles, chains and buffers the grid paths' tests share.
#pragma once

#include "support.h"
#include "transform/optimize.h"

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

// A CMYK printer profile of the shared corpus (lut16 tables both ways).
inline ProfilePtr PressProfile()
{
    const std::string path = CorpusDir() + "/icc/real/Coated_FOGRA39_CMYK.icc";
    const std::vector<uint8_t> bytes = ReadFile(path);
    EXPECT_FALSE(bytes.empty()) << path;
    return OpenProfileMemory(bytes);
}

// The profiles of the grid tests' chains.
enum class GridSpace { Srgb, AdobeLike, LabAdjustment, Lab, Press };

inline ProfilePtr MakeGridProfile(GridSpace space)
{
    switch (space) {
    case GridSpace::Srgb: return MakeProfile(Space::Srgb);
    case GridSpace::AdobeLike: return MakeProfile(Space::AdobeLike);
    case GridSpace::LabAdjustment: return LabAdjustmentProfile();
    case GridSpace::Lab: return ProfilePtr(BuildLabV4Profile(nullptr));
    case GridSpace::Press: return PressProfile();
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
