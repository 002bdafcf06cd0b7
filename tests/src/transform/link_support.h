// Profiles and chains the linking tests share.
#pragma once

#include "test_support.h"
#include "transform/link.h"

#include <cmath>
#include <string>
#include <vector>

namespace cms::test {

constexpr XyYColor D65 = {0.3127, 0.3290, 1.0};
constexpr Primaries SrgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
constexpr Primaries WidePrimaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
// The sRGB curve as parametric type 4: gamma, a, b, c, d.
constexpr double SrgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};

// An RGB matrix-shaper display profile (version 4.4, XYZ PCS) in a context.
inline ProfilePtr RgbProfile(EngineContext* context, const XyYColor& white,
                             const Primaries& primaries, const ToneCurve* curve)
{
    const ToneCurve* curves[3] = {curve, curve, curve};
    return ProfilePtr(BuildRgbProfileInContext(context, &white, &primaries, curves));
}

// sRGB built in a context.
inline ProfilePtr SrgbIn(EngineContext* context)
{
    CurvePtr curve(BuildParametricCurve(context, 4, SrgbCurve));
    return RgbProfile(context, D65, SrgbPrimaries, curve.get());
}

inline void StoreWhite(ProfileHandle* profile, const XyzColor& white)
{
    ASSERT_TRUE(StoreTag(profile, TagSig::MediaWhitePoint, &white));
}

inline void StoreAdaptation(ProfileHandle* profile, const Matrix3x3& m)
{
    double values[9];
    for (int i = 0; i < 9; ++i) values[i] = m.v[i / 3].n[i % 3];
    ASSERT_TRUE(StoreTag(profile, TagSig::ChromaticAdaptation, values));
}

// The Bradford adaptation from a white to D50.
inline Matrix3x3 AdaptationToD50(const XyzColor& white)
{
    Matrix3x3 m;
    EXPECT_TRUE(ChromaticAdaptationMatrix(&m, nullptr, &white, D50WhitePointXyz()));
    return m;
}

inline XyzColor WhiteOf(const XyYColor& chromaticity)
{
    XyzColor white;
    XyYToXyz(&white, &chromaticity);
    return white;
}

// One chain and everything LinkProfileChain takes with it; every profile
// gets the same intent, flag and adaptation state unless a test changes
// them.
struct Chain {
    std::vector<ProfileHandle*> profiles;
    std::vector<uint32_t> intents;
    std::vector<uint32_t> compensation;
    std::vector<double> states;

    Chain(std::vector<ProfileHandle*> list, uint32_t intent, uint32_t bpc = 0,
          double state = 1.0)
        : profiles(std::move(list)),
          intents(profiles.size(), intent),
          compensation(profiles.size(), bpc),
          states(profiles.size(), state)
    {
    }

    PipelinePtr Link(EngineContext* context, uint32_t flags = 0)
    {
        return PipelinePtr(LinkProfileChain(context, uint32_t(profiles.size()), intents.data(),
                                            profiles.data(), compensation.data(), states.data(),
                                            flags));
    }
};

inline std::vector<StageSignature> ActsAsList(const ColorPipeline* pipeline)
{
    std::vector<StageSignature> list;
    for (PipelineStage* s = GetFirstStage(pipeline); s; s = GetNextStage(s))
        list.push_back(s->ActsAs);
    return list;
}

// The stages' ActsAs letters, for readable comparisons.
inline std::string StageNames(const std::vector<StageSignature>& list)
{
    std::string names;
    for (StageSignature s : list) names += "[" + Text(uint32_t(s)) + "]";
    return names;
}

inline std::string StageNames(const ColorPipeline* pipeline)
{
    return StageNames(ActsAsList(pipeline));
}

inline std::vector<float> EvaluateFloat(const ColorPipeline* pipeline, std::vector<float> in)
{
    std::vector<float> out(GetPipelineOutputChannels(pipeline));
    EvaluatePipelineFloat(in.data(), out.data(), pipeline);
    return out;
}

// Unit Lab (the pipelines' 0..1 encoding) as L*, a*, b*.
inline LabColor FromUnitLab(const std::vector<float>& unit)
{
    return {unit[0] * 100.0, unit[1] * 255.0 - 128.0, unit[2] * 255.0 - 128.0};
}

// A named-colour profile of three RGB colours with version-2 Lab values.
inline ProfilePtr NamedColorProfile(EngineContext* context)
{
    ProfilePtr profile(NewProfileHandle(context));
    SetProfileVersionNumber(profile.get(), 2.1);
    SetProfileDeviceClass(profile.get(), ProfileClass::NamedColor);
    SetProfileColorSpace(profile.get(), SpaceSig::Rgb);
    SetProfilePcs(profile.get(), SpaceSig::Lab);
    Owned<NamedColorList> list(NewNamedColorList(context, 3, 3, "", ""));
    const uint16_t pcs[3][3] = {{0x4000, 0x8000, 0x8000}, {0xC000, 0x9000, 0x7000},
                                {0x2000, 0x6000, 0xA000}};
    const uint16_t device[3][3] = {{0x1000, 0x2000, 0x3000}, {0xFFFF, 0, 0x8000},
                                   {0, 0x4000, 0xFFFF}};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AddNamedColor(list.get(), ("colour " + std::to_string(i)).c_str(), pcs[i],
                                  device[i]));
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::NamedColor2, list.get()));
    return profile;
}

}  // namespace cms::test
