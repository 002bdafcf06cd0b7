// Every optimised evaluator against the float evaluation of the pipeline it
// replaced, over pipelines built from stages and from the profile readers:
// within one 8-bit step where a grid or an 8-bit path is involved, within a
// few 16-bit units where only tables are.
#include "test_support.h"
#include "transform/transform_support.h"
#include "transform/optimize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;


constexpr uint32_t OneByteStep = 257;

PipelineStage* GammaCurves(uint32_t channels, double gamma)
{
    std::vector<ToneCurve*> curves(channels);
    for (ToneCurve*& c : curves) c = BuildGammaCurve(nullptr, gamma);
    PipelineStage* stage = NewCurveSetStage(nullptr, channels, curves.data());
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    return stage;
}

PipelinePtr Stages(std::vector<PipelineStage*> stages)
{
    PipelinePtr p(
        NewPipeline(nullptr, stages.front()->InputChannels, stages.back()->OutputChannels));
    for (PipelineStage* s : stages) EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, s));
    return p;
}

// The pieces joined in order: pipelines are appended, stages linked.
struct Piece {
    ColorPipeline* Pipeline = nullptr;
    PipelineStage* Stage = nullptr;
    Piece(ColorPipeline* p) : Pipeline(p) {}
    Piece(PipelineStage* s) : Stage(s) {}
};

PipelinePtr Joined(std::vector<Piece> pieces)
{
    PipelinePtr p(NewPipeline(nullptr, 0, 0));
    for (Piece& piece : pieces) {
        if (piece.Pipeline) {
            EXPECT_TRUE(AppendPipeline(p.get(), piece.Pipeline));
            DestroyPipeline(piece.Pipeline);
        } else {
            EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, piece.Stage));
        }
    }
    return p;
}

// A wide-gamut RGB profile whose curves have the sRGB linear toe.
ProfilePtr WideRgbProfile()
{
    const double srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    ToneCurve* curve = BuildParametricCurve(nullptr, 4, srgbCurve);
    const ToneCurve* curves[3] = {curve, curve, curve};
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries wide = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    ProfilePtr profile(BuildRgbProfile(&d65, &wide, curves));
    DestroyToneCurve(curve);
    return profile;
}

ProfilePtr GrayProfile(double gamma)
{
    ToneCurve* curve = BuildGammaCurve(nullptr, gamma);
    ProfilePtr profile(BuildGrayProfile(D50WhitePointXyY(), curve));
    DestroyToneCurve(curve);
    return profile;
}

PipelinePtr CurvesOnly()
{
    return Stages({GammaCurves(3, 2.2), GammaCurves(3, 1.0 / 1.6)});
}

PipelinePtr IdentityCurves()
{
    return Stages({GammaCurves(3, 2.2), GammaCurves(3, 1.0 / 2.2)});
}

PipelinePtr GrayCurves()
{
    return Stages({GammaCurves(1, 1.8), GammaCurves(1, 1.0 / 1.5)});
}

PipelinePtr GrayProfiles()
{
    ProfilePtr in = GrayProfile(2.2);
    ProfilePtr out = GrayProfile(1.8);
    return Joined({ReadInputPipeline(in.get(), 1), ReadOutputPipeline(out.get(), 1)});
}

PipelinePtr MatrixShaperPair()
{
    ProfilePtr in(BuildSrgbProfile());
    ProfilePtr out = WideRgbProfile();
    return Joined({ReadInputPipeline(in.get(), 1), ReadOutputPipeline(out.get(), 1)});
}

// A Lab-to-Lab abstract adjustment that takes some saturation away: sRGB
// colours stay inside the output gamut, so no clipping edge runs through
// the resampled grid.
PipelineStage* LabAdjustment()
{
    PipelineStage* grid = NewClutStage16(nullptr, 17, 3, 3, nullptr);
    SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void*) {
            float lab[3], adjusted[3];
            Words16ToFloats(in, lab, 3);
            adjusted[0] = lab[0];
            adjusted[1] = 0.5f + (lab[1] - 0.5f) * 0.85f;
            adjusted[2] = 0.5f + (lab[2] - 0.5f) * 0.85f;
            FloatsToWords16(adjusted, out, 3);
            return 1;
        },
        nullptr, 0);
    return grid;
}

// sRGB to XYZ, XYZ to Lab, the version-2 Lab identity abstract (which the
// simplifier removes with its encoding changes), the adjustment, back to XYZ
// and out to the wide profile.
PipelinePtr LabChain()
{
    ProfilePtr in(BuildSrgbProfile());
    ProfilePtr lab(BuildLabV2ProfileInContext(nullptr, nullptr));
    ProfilePtr out = WideRgbProfile();
    return Joined({ReadInputPipeline(in.get(), 1), NewXyzToLabStage(nullptr),
                   ReadDeviceLinkPipeline(lab.get(), 1), LabAdjustment(), NewLabToXyzStage(nullptr),
                   ReadOutputPipeline(out.get(), 1)});
}

PipelinePtr InkLimiter()
{
    ProfilePtr link(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    return Joined({ReadDeviceLinkPipeline(link.get(), 0)});
}

// The ink limiter between per-ink curves, which resampling keeps.
PipelinePtr CurvedInkLimiter()
{
    ProfilePtr link(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    return Joined(
        {GammaCurves(4, 1.8), ReadDeviceLinkPipeline(link.get(), 0), GammaCurves(4, 1.0 / 1.8)});
}

// Curves that run off to infinity at black, matrix entries far beyond the
// 32-bit fixed-point range: every output saturates or cancels exactly, so
// the fixed-point form must agree to the step.
PipelinePtr HostileMatrixShaper()
{
    const double m[9] = {1e6, -1e6, 0, 0, 1e6, -1e6, 1e6, 1e6, 1e6};
    return Stages(
        {GammaCurves(3, -2.0), NewMatrixStage(nullptr, 3, 3, m, nullptr), GammaCurves(3, 8.0)});
}

// Inputs spread over every channel: all bytes or words for one channel, a
// lattice with its near-end neighbours (and, for words, odd values between
// grid nodes) for more.
std::vector<std::vector<uint16_t>> Samples(uint32_t channels, bool bytes)
{
    std::vector<uint16_t> levels;
    if (channels == 1) {
        for (uint32_t v = 0; v < (bytes ? 256u : 65536u); ++v)
            levels.push_back(uint16_t(bytes ? v * 257 : v));
    } else if (bytes) {
        const uint32_t step = channels == 3 ? 5 : 23;
        for (uint32_t v = 0; v < 256; v += step) levels.push_back(uint16_t(v * 257));
        for (uint32_t v : {1u, 2u, 3u, 254u, 255u}) levels.push_back(uint16_t(v * 257));
    } else {
        const uint32_t steps = channels == 3 ? 40 : 12;
        for (uint32_t k = 0; k <= steps; ++k) levels.push_back(uint16_t(k * 65535 / steps));
        for (uint16_t v : {1, 100, 999, 33333, 65534}) levels.push_back(v);
    }
    std::vector<std::vector<uint16_t>> samples(1);
    for (uint32_t c = 0; c < channels; ++c) {
        std::vector<std::vector<uint16_t>> next;
        for (const auto& s : samples)
            for (uint16_t v : levels) {
                next.push_back(s);
                next.back().push_back(v);
            }
        samples = std::move(next);
    }
    return samples;
}

struct AgreementCase {
    const char* Name;
    std::function<PipelinePtr()> Build;
    uint32_t InputFormat;
    uint32_t OutputFormat;
    uint32_t Flags;
    PipelineEvaluator16 Evaluator;
    uint32_t Tolerance;  // 16-bit units
};

void PrintTo(const AgreementCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OptimizedAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(OptimizedAgreement, OptimisedEvaluatorFollowsTheFloatPipeline)
{
    const AgreementCase& c = GetParam();
    PipelinePtr optimised = c.Build();
    ASSERT_TRUE(optimised);
    PipelinePtr reference(CopyPipeline(optimised.get()));
    ASSERT_TRUE(reference);

    ColorPipeline* raw = optimised.release();
    uint32_t in = c.InputFormat, out = c.OutputFormat, flags = c.Flags;
    EXPECT_TRUE(RunPipelineOptimizations(nullptr, &raw, 1, &in, &out, &flags));
    optimised.reset(raw);
    ASSERT_EQ(optimised->Evaluate16, c.Evaluator);
    ASSERT_EQ(optimised->InputChannels, reference->InputChannels);
    ASSERT_EQ(optimised->OutputChannels, reference->OutputChannels);

    const uint32_t outputs = reference->OutputChannels;
    uint32_t worst = 0;
    std::vector<uint16_t> worstInput;
    for (const std::vector<uint16_t>& sample :
         Samples(reference->InputChannels, IsByteFormat(c.InputFormat))) {
        float values[PipelineChannelLimit] = {};
        float results[PipelineChannelLimit] = {};
        uint16_t words[PipelineChannelLimit] = {};
        uint16_t got[PipelineChannelLimit] = {};
        for (size_t i = 0; i < sample.size(); ++i) {
            words[i] = sample[i];
            values[i] = float(sample[i]) / 65535.0f;
        }
        EvaluatePipelineFloat(values, results, reference.get());
        EvaluatePipeline16(words, got, optimised.get());
        for (uint32_t o = 0; o < outputs; ++o) {
            const uint16_t want = SaturateToWord(double(results[o]) * 65535.0 + 0.5);
            const auto error = uint32_t(std::abs(int(got[o]) - int(want)));
            if (error > worst) {
                worst = error;
                worstInput = sample;
            }
        }
    }
    std::string at;
    for (uint16_t v : worstInput) at += std::to_string(v) + " ";
    EXPECT_LE(worst, c.Tolerance) << "worst at " << at;
}

INSTANTIATE_TEST_SUITE_P(
    Pipelines, OptimizedAgreement,
    testing::Values(
        AgreementCase{"CurvesOnly16", CurvesOnly, Rgb16, Rgb16, 0, EvalCurveTables16, 3},
        AgreementCase{"CurvesOnly8", CurvesOnly, Rgb8, Rgb8, 0, EvalCurveTables8, 3},
        AgreementCase{"IdentityCurves", IdentityCurves, Rgb16, Rgb16, 0, PassThroughEvaluator, 3},
        AgreementCase{"GrayCurves16", GrayCurves, Gray16, Gray16, 0, EvalCurveTables16, 3},
        AgreementCase{"GrayCurves8", GrayCurves, Gray8, Gray8, 0, EvalCurveTables8, 3},
        AgreementCase{"GrayProfiles", GrayProfiles, Gray16, Gray16, 0, EvalGrid16, OneByteStep},
        AgreementCase{"MatrixShaperPair", MatrixShaperPair, Rgb8, Rgb8, 0, EvalMatrixShaper8,
                      OneByteStep},
        AgreementCase{"LabChain8", LabChain, Rgb8, Rgb8, 0, EvalPrelinearisedGrid8, OneByteStep},
        AgreementCase{"LabChain16", LabChain, Rgb16, Rgb16, 0, EvalGrid16, OneByteStep},
        AgreementCase{"LabChainKeptCurves", LabChain, Rgb16, Rgb16, TransformFlag::KeepInputCurves,
                      EvalPrelinearisedGrid16, OneByteStep},
        AgreementCase{"InkLimiter16", InkLimiter, Cmyk16, Cmyk16, 0, EvalGrid16, 3},
        AgreementCase{"InkLimiter8", InkLimiter, Cmyk8, Cmyk8, 0, EvalGrid16, 3},
        AgreementCase{"InkLimiterKeptCurves", CurvedInkLimiter, Cmyk16, Cmyk16,
                      TransformFlag::KeepInputCurves | TransformFlag::KeepOutputCurves,
                      EvalPrelinearisedGrid16, OneByteStep},
        AgreementCase{"HostileMatrixShaper", HostileMatrixShaper, Rgb8, Rgb8, 0, EvalMatrixShaper8,
                      OneByteStep}),
    [](const testing::TestParamInfo<AgreementCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cms
