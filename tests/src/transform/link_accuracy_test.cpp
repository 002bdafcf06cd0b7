// Linked pipelines against colorimetry computed here in double precision
// from the profiles' own tags, and real profiles linked through Lab and back.
#include "transform/link_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

using Rgb = std::array<double, 3>;

// A matrix-shaper profile as its tags say: colorant columns and one
// parametric curve (type 1, a plain power, or type 4, the sRGB shape).
struct Shaper {
    double m[3][3];
    int32_t curveType;
    double p[10];

    explicit Shaper(ProfileHandle* profile)
    {
        const uint32_t colorants[3] = {TagSig::RedColorant, TagSig::GreenColorant,
                                       TagSig::BlueColorant};
        for (int c = 0; c < 3; ++c) {
            const auto* xyz = static_cast<const XyzColor*>(LoadTag(profile, colorants[c]));
            EXPECT_TRUE(xyz);
            m[0][c] = xyz ? xyz->X : 0;
            m[1][c] = xyz ? xyz->Y : 0;
            m[2][c] = xyz ? xyz->Z : 0;
        }
        const auto* curve = static_cast<const ToneCurve*>(LoadTag(profile, TagSig::RedTrc));
        EXPECT_TRUE(curve && curve->SegmentCount == 1);
        curveType = curve ? curve->Segments[0].Type : 0;
        std::copy_n(curve ? curve->Segments[0].Params : p, 10, p);
        EXPECT_TRUE(curveType == 1 || curveType == 4);
    }

    double Linear(double v) const
    {
        if (curveType == 1) return std::pow(v, p[0]);
        return v >= p[4] ? std::pow(p[1] * v + p[2], p[0]) : p[3] * v;
    }
    // Rounding can leave a colour on a shared primary a hair below zero;
    // the curves start at zero.
    double Encoded(double y) const
    {
        y = std::max(y, 0.0);
        if (curveType == 1) return std::pow(y, 1.0 / p[0]);
        return y >= p[3] * p[4] ? (std::pow(y, 1.0 / p[0]) - p[2]) / p[1] : y / p[3];
    }

    XyzColor ToXyz(const Rgb& rgb) const
    {
        const Rgb lin = {Linear(rgb[0]), Linear(rgb[1]), Linear(rgb[2])};
        double out[3];
        for (int r = 0; r < 3; ++r) out[r] = m[r][0] * lin[0] + m[r][1] * lin[1] + m[r][2] * lin[2];
        return {out[0], out[1], out[2]};
    }

    Rgb FromXyz(const XyzColor& xyz) const
    {
        Matrix3x3 a, inverse;
        for (int r = 0; r < 3; ++r) SetVector3(&a.v[r], m[r][0], m[r][1], m[r][2]);
        EXPECT_TRUE(InvertMatrix(&a, &inverse));
        Vector3 in, lin;
        SetVector3(&in, xyz.X, xyz.Y, xyz.Z);
        MatrixTimesVector(&lin, &inverse, &in);
        return {Encoded(lin.n[0]), Encoded(lin.n[1]), Encoded(lin.n[2])};
    }
};

// CIE L*a*b* against D50, written out here rather than taken from the
// engine.
LabColor ReferenceLab(const XyzColor& xyz)
{
    auto f = [](double t) {
        const double e = 216.0 / 24389.0;
        return t > e ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(xyz.X / D50X), fy = f(xyz.Y / D50Y), fz = f(xyz.Z / D50Z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

std::vector<Rgb> RgbGrid(int steps)
{
    std::vector<Rgb> grid;
    for (int r = 0; r < steps; ++r)
        for (int g = 0; g < steps; ++g)
            for (int b = 0; b < steps; ++b)
                grid.push_back({r / double(steps - 1), g / double(steps - 1),
                                b / double(steps - 1)});
    return grid;
}

std::vector<float> ToFloats(const Rgb& v)
{
    return {float(v[0]), float(v[1]), float(v[2])};
}

TEST(LinkAccuracy, SrgbToLabMatchesTheColorimetryOfItsTags)
{
    ScopedContext context;
    ProfilePtr srgb = SrgbIn(context);
    ProfilePtr lab(BuildLabV4ProfileInContext(context, nullptr));
    const Shaper shaper(srgb.get());
    for (uint32_t intent : {0u, 1u, 3u}) {
        PipelinePtr link = Chain({srgb.get(), lab.get()}, intent).Link(context);
        ASSERT_TRUE(link) << intent;
        double worst = 0;
        for (const Rgb& rgb : RgbGrid(9)) {
            // The float inputs are what the pipeline sees.
            const std::vector<float> in = ToFloats(rgb);
            const LabColor want = ReferenceLab(shaper.ToXyz({in[0], in[1], in[2]}));
            const LabColor got = FromUnitLab(EvaluateFloat(link.get(), in));
            worst = std::max(worst, LabDeltaE(&got, &want));
        }
        // Single precision on L* 0..100 and a*, b* spans of 255.
        EXPECT_LT(worst, 1e-3) << "intent " << intent;
    }
}

TEST(LinkAccuracy, RgbToRgbMatchesTheColorimetryOfBothProfiles)
{
    // sRGB into a wide-gamut gamma-2.2 space, and sRGB into itself. sRGB's
    // colours lie inside both gamuts.
    ScopedContext context;
    ProfilePtr srgb = SrgbIn(context);
    CurvePtr gamma(BuildGammaCurve(context, 2.2));
    ProfilePtr wide = RgbProfile(context, D65, WidePrimaries, gamma.get());
    ProfilePtr same = SrgbIn(context);
    const Shaper from(srgb.get());
    for (ProfileHandle* target : {wide.get(), same.get()}) {
        const Shaper to(target);
        PipelinePtr link = Chain({srgb.get(), target}, 1).Link(context);
        ASSERT_TRUE(link);
        for (const Rgb& rgb : RgbGrid(9)) {
            const std::vector<float> in = ToFloats(rgb);
            const Rgb want = to.FromXyz(from.ToXyz({in[0], in[1], in[2]}));
            const std::vector<float> got = EvaluateFloat(link.get(), in);
            for (int c = 0; c < 3; ++c) {
                // The output curve is an inverted table of 4096 entries: a
                // thousandth where a power curve rises steeply out of
                // black, a small fraction of that elsewhere.
                const double tolerance = want[c] < 0.05 ? 2e-3 : 1e-4;
                EXPECT_NEAR(got[c], want[c], tolerance)
                    << rgb[0] << " " << rgb[1] << " " << rgb[2] << " channel " << c;
            }
        }
    }
}

TEST(LinkAccuracy, SixteenBitEvaluationRoundsTheFloatResult)
{
    // The 16-bit path of the same linked pipeline: within one code of the
    // float result.
    ScopedContext context;
    ProfilePtr srgb = SrgbIn(context);
    ProfilePtr lab(BuildLabV4ProfileInContext(context, nullptr));
    PipelinePtr link = Chain({srgb.get(), lab.get()}, 0).Link(context);
    ASSERT_TRUE(link);
    for (const Rgb& rgb : RgbGrid(5)) {
        const uint16_t in[3] = {uint16_t(rgb[0] * 65535), uint16_t(rgb[1] * 65535),
                                uint16_t(rgb[2] * 65535)};
        uint16_t out[3];
        EvaluatePipeline16(in, out, link.get());
        const std::vector<float> f =
            EvaluateFloat(link.get(), {in[0] / 65535.0f, in[1] / 65535.0f, in[2] / 65535.0f});
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], f[c] * 65535.0, 1.0);
    }
}

// ---------------------------------------------------------------------------
// Real profiles: device -> Lab -> device under every intent they serve

// Device values spread over the cube of the profile's channels.
std::vector<std::vector<float>> DeviceSamples(uint32_t channels)
{
    const int steps = channels == 1 ? 17 : channels == 3 ? 6 : 4;
    std::vector<std::vector<float>> samples;
    std::vector<int> index(channels, 0);
    while (true) {
        std::vector<float> v(channels);
        for (uint32_t c = 0; c < channels; ++c) v[c] = float(index[c]) / float(steps - 1);
        samples.push_back(v);
        uint32_t c = 0;
        while (c < channels && ++index[c] == steps) index[c++] = 0;
        if (c == channels) break;
    }
    return samples;
}

TEST(LinkCorpus, RealProfilesGoThroughLabAndBack)
{
    const std::vector<std::string> files = CorpusFiles("real");
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    int linked = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(std::filesystem::path(file).filename().string());
        ProfilePtr profile(OpenProfileFromFile(file.c_str(), "r"));
        // Version-5 profiles use classes and tag types of another format.
        if (!profile || GetProfileVersionWord(profile.get()) >= 0x05000000u) continue;
        const uint32_t channels = ColorSpaceChannels(GetProfileColorSpace(profile.get()));
        for (uint32_t intent = 0; intent <= 3; ++intent) {
            if (!CanUseIntent(profile.get(), intent, IntentDirection::Input)) continue;
            SCOPED_TRACE("intent " + std::to_string(intent));
            // Compensation on both sides: in perceptual and saturation the
            // version-4 Lab profile turns it on for its own step only,
            // which would move a nonzero black one way and not back.
            const uint32_t compensate = 1;
            PipelinePtr toLab =
                Chain({profile.get(), lab.get()}, intent, compensate).Link(nullptr);
            ASSERT_TRUE(toLab);
            ASSERT_EQ(GetPipelineInputChannels(toLab.get()), channels);
            ASSERT_EQ(GetPipelineOutputChannels(toLab.get()), 3u);
            ++linked;
            if (!CanUseIntent(profile.get(), intent, IntentDirection::Output)) {
                // An input-only profile: its colours still reach Lab.
                for (const std::vector<float>& device : DeviceSamples(channels))
                    for (float v : EvaluateFloat(toLab.get(), device))
                        EXPECT_TRUE(std::isfinite(v));
                continue;
            }
            PipelinePtr fromLab =
                Chain({lab.get(), profile.get()}, intent, compensate).Link(nullptr);
            ASSERT_TRUE(fromLab);
            ASSERT_EQ(GetPipelineOutputChannels(fromLab.get()), channels);

            // A colour the device makes comes back as the same colour (the
            // device values may differ: CMYK has many ways to make a
            // colour). Colours the connection space cannot carry are left
            // out. Matrix-shaper models invert exactly; tables invert only
            // as well as their maker made them, with gamut mapping on top.
            bool shaperOnly = !HasTag(profile.get(), DeviceToPcsFloatTags[intent]) &&
                              !HasTag(profile.get(), PcsToDeviceFloatTags[intent]);
            for (uint32_t table = 0; table < 3; ++table)
                shaperOnly = shaperOnly && !HasTag(profile.get(), DeviceToPcs16Tags[table]) &&
                             !HasTag(profile.get(), PcsToDevice16Tags[table]);
            std::vector<double> errors;
            for (const std::vector<float>& device : DeviceSamples(channels)) {
                const std::vector<float> unitLab = EvaluateFloat(toLab.get(), device);
                const LabColor first = FromUnitLab(unitLab);
                if (!(first.L >= 0 && first.L <= 100 && std::fabs(first.a) <= 127 &&
                      std::fabs(first.b) <= 127))
                    continue;
                std::vector<float> back = EvaluateFloat(fromLab.get(), unitLab);
                for (float& v : back) v = std::clamp(v, 0.0f, 1.0f);
                const LabColor second = FromUnitLab(EvaluateFloat(toLab.get(), back));
                errors.push_back(LabDeltaE(&first, &second));
            }
            ASSERT_FALSE(errors.empty());
            std::sort(errors.begin(), errors.end());
            const double median = errors[errors.size() / 2];
            const double worst = errors.back();
            if (shaperOnly) {
                EXPECT_LT(worst, 0.1);
            } else {
                EXPECT_LT(median, 5.0) << "worst " << worst;
            }
        }
    }
    EXPECT_GT(linked, int(files.size()));
}

}  // namespace
}  // namespace cms
