// 16-bit evaluation of pipelines before and after the optimiser: the stage
// chain (the default evaluator) against the evaluator the optimiser
// installs, for curves only, an 8-bit matrix-shaper pair, an RGB chain
// through a Lab adjustment, a CMYK ink limiter and a hostile matrix-shaper.
#include "transform/optimize.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cms;

// Compares evaluating a pipeline stage by stage with the evaluator the optimiser installs for it.
// Each row of Cases gives a builder, pixel formats and flags, and Registered turns it into a
// /stages and an /optimised benchmark, both run by Evaluate. That function builds a fresh
// pipeline, optimises it if asked, feeds it random pixels and destroys it. The formats go to the
// optimiser, and the input format also shapes the test words, but the evaluation itself takes and
// gives 16-bit words even in the 8-bit cases.
constexpr uint32_t Format(uint32_t space, uint32_t channels, uint32_t bytes)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) |
           PixelFormat::Bytes(bytes);
}

PipelineStage* GammaCurves(uint32_t channels, double gamma)
{
    std::vector<ToneCurve*> curves(channels);
    for (ToneCurve*& c : curves) c = BuildGammaCurve(nullptr, gamma);
    PipelineStage* stage = NewCurveSetStage(nullptr, channels, curves.data());
    // The curves are only needed to make the stage; the caller is left with the stage alone.
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    return stage;
}

// Pipelines are appended, stages linked, in order.
struct Piece {
    ColorPipeline* Pipeline = nullptr;
    PipelineStage* Stage = nullptr;
    // Neither constructor is explicit, so a braced list can mix pipelines and stages, as in
    // LabChain.
    Piece(ColorPipeline* p) : Pipeline(p) {}
    Piece(PipelineStage* s) : Stage(s) {}
};

// Takes over its pieces: a pipeline is appended and then destroyed, a stage is linked in itself.
// Callers must not use or destroy either afterwards.
ColorPipeline* Joined(std::vector<Piece> pieces)
{
    ColorPipeline* p = NewPipeline(nullptr, 0, 0);
    for (Piece& piece : pieces) {
        if (piece.Pipeline) {
            AppendPipeline(p, piece.Pipeline);
            DestroyPipeline(piece.Pipeline);
        } else {
            InsertStage(p, StagePosition::Tail, piece.Stage);
        }
    }
    return p;
}

ProfileHandle* WideRgbProfile()
{
    // The sRGB curve: exponent 2.4 above 0.04045, and a straight line of slope 1 / 12.92 below it.
    const double srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    ToneCurve* curve = BuildParametricCurve(nullptr, 4, srgbCurve);
    const ToneCurve* curves[3] = {curve, curve, curve};
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    // Red and blue are those of sRGB; only green moves, from (0.30, 0.60) to (0.21, 0.71).
    const Primaries wide = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    ProfileHandle* profile = BuildRgbProfile(&d65, &wide, curves);
    DestroyToneCurve(curve);
    return profile;
}

ColorPipeline* CurvesOnly()
{
    // The exponents combine to 2.2 / 1.6 = 1.375, so the chain doesn't cancel to an identity.
    return Joined({GammaCurves(3, 2.2), GammaCurves(3, 1.0 / 1.6)});
}

ColorPipeline* MatrixShaperPair()
{
    ProfileHandle* in = BuildSrgbProfile();
    ProfileHandle* out = WideRgbProfile();
    ColorPipeline* p = Joined({ReadInputPipeline(in, 1), ReadOutputPipeline(out, 1)});
    CloseProfileHandle(in);
    CloseProfileHandle(out);
    return p;
}

PipelineStage* LabAdjustment()
{
    PipelineStage* grid = NewClutStage16(nullptr, 17, 3, 3, nullptr);
    SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void*) {
            float lab[3];
            Words16ToFloats(in, lab, 3);
            // Pulls the second and third channels 15 % towards the middle: 0.9 becomes 0.5 + 0.4 *
            // 0.85 = 0.84, while 0.5 stays put. The first channel passes through.
            lab[1] = 0.5f + (lab[1] - 0.5f) * 0.85f;
            lab[2] = 0.5f + (lab[2] - 0.5f) * 0.85f;
            FloatsToWords16(lab, out, 3);
            return 1;
        },
        nullptr, 0);
    return grid;
}

ColorPipeline* LabChain()
{
    ProfileHandle* in = BuildSrgbProfile();
    ProfileHandle* out = WideRgbProfile();
    // The profile pipelines meet in XYZ but the grid works on Lab, hence a conversion on either
    // side of it.
    ColorPipeline* p = Joined({ReadInputPipeline(in, 1), NewXyzToLabStage(nullptr), LabAdjustment(),
                               NewLabToXyzStage(nullptr), ReadOutputPipeline(out, 1)});
    CloseProfileHandle(in);
    CloseProfileHandle(out);
    return p;
}

ColorPipeline* InkLimiter()
{
    ProfileHandle* link = BuildInkLimitingLink(SpaceSig::Cmyk, 250.0);
    ColorPipeline* p = ReadDeviceLinkPipeline(link, 0);
    CloseProfileHandle(link);
    return p;
}

ColorPipeline* HostileMatrixShaper()
{
    // Drives values far outside 0..1 between stages: mathematically, exponent -2 turns 0.1 into
    // 100, and the matrix then multiplies by a million before the last curves raise to the power
    // 8.
    const double m[9] = {1e6, -1e6, 0, 0, 1e6, -1e6, 1e6, 1e6, 1e6};
    return Joined(
        {GammaCurves(3, -2.0), NewMatrixStage(nullptr, 3, 3, m, nullptr), GammaCurves(3, 8.0)});
}

struct Case {
    const char* Name;
    // A function rather than a finished pipeline, because Evaluate destroys what it gets and the
    // library may call it several times per benchmark.
    ColorPipeline* (*Build)();
    uint32_t InputFormat, OutputFormat, Flags;
};

const Case Cases[] = {
    {"CurvesOnly16", CurvesOnly, Format(PixelSpace::Rgb, 3, 2), Format(PixelSpace::Rgb, 3, 2), 0},
    {"CurvesOnly8", CurvesOnly, Format(PixelSpace::Rgb, 3, 1), Format(PixelSpace::Rgb, 3, 1), 0},
    {"MatrixShaperPair8", MatrixShaperPair, Format(PixelSpace::Rgb, 3, 1),
     Format(PixelSpace::Rgb, 3, 1), 0},
    {"LabChain8", LabChain, Format(PixelSpace::Rgb, 3, 1), Format(PixelSpace::Rgb, 3, 1), 0},
    {"LabChain16", LabChain, Format(PixelSpace::Rgb, 3, 2), Format(PixelSpace::Rgb, 3, 2), 0},
    {"LabChainKeptCurves16", LabChain, Format(PixelSpace::Rgb, 3, 2), Format(PixelSpace::Rgb, 3, 2),
     TransformFlag::KeepInputCurves},
    {"InkLimiter16", InkLimiter, Format(PixelSpace::Cmyk, 4, 2), Format(PixelSpace::Cmyk, 4, 2), 0},
    {"HostileMatrixShaper8", HostileMatrixShaper, Format(PixelSpace::Rgb, 3, 1),
     Format(PixelSpace::Rgb, 3, 1), 0},
};

constexpr size_t Pixels = 4096;

// Evaluates 4096 random pixels (bytes x 257 for 8-bit input) per iteration,
// through the stages or through the optimised evaluator.
void Evaluate(benchmark::State& state, const Case& c, bool optimised)
{
    ColorPipeline* pipeline = c.Build();
    if (optimised) {
        // Copies, because the optimiser takes these by address and the case is const.
        uint32_t in = c.InputFormat, out = c.OutputFormat, flags = c.Flags;
        // Without an optimised evaluator the case is skipped, so stage timings can't appear under
        // the /optimised name.
        if (!RunPipelineOptimizations(nullptr, &pipeline, 1, &in, &out, &flags)) {
            state.SkipWithError("not optimised");
            DestroyPipeline(pipeline);
            return;
        }
    }
    // Read after optimising, which is given the address of the pipeline pointer. It is also the
    // step between pixels: 3 words for RGB, 4 for CMYK.
    const uint32_t inputs = pipeline->InputChannels;
    std::vector<uint16_t> words(Pixels * inputs);
    std::mt19937 rng(1);
    // Multiplying by 257 repeats the byte in both halves, so 0xAB becomes 0xABAB and 255 becomes
    // exactly 65,535.
    for (uint16_t& w : words)
        w = IsByteFormat(c.InputFormat) ? uint16_t((rng() & 0xFF) * 257) : uint16_t(rng());
    uint16_t result[PipelineChannelLimit];
    for (auto _ : state) {
        for (size_t i = 0; i < words.size(); i += inputs) {
            EvaluatePipeline16(&words[i], result, pipeline);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Pixels));
    DestroyPipeline(pipeline);
}

// The initialiser is run for its side effect, registering the benchmarks during static
// initialisation. The lambdas may hold c by reference because Cases has static storage and
// outlives them.
[[maybe_unused]] const bool Registered = [] {
    for (const Case& c : Cases) {
        benchmark::RegisterBenchmark((std::string("BM_Optimiser/") + c.Name + "/stages").c_str(),
                                     [&c](benchmark::State& s) { Evaluate(s, c, false); });
        benchmark::RegisterBenchmark((std::string("BM_Optimiser/") + c.Name + "/optimised").c_str(),
                                     [&c](benchmark::State& s) { Evaluate(s, c, true); });
    }
    return true;
}();

}  // namespace
