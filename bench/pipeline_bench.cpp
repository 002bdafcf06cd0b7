// Pipeline evaluation through the default evaluators: a curves + matrix +
// curves chain (the shape of a matrix-shaper conversion) and a 17^3 grid.
#include "internal.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace cms;

// Times the 16-bit and float evaluators on 1024 seeded random pixels. ShaperPipeline and
// GridPipeline each return a heap fixture whose three-channel pipeline they have filled from the
// tail; Run16 or RunFloat evaluates it pixel by pixel and then deletes it, so a fixture serves one
// run. Words and floats hold the same values, which keeps the two evaluators comparable. Members
// are initialised in declaration order, so the context must stay declared before the pipeline that
// uses it.
struct Fixture {
    EngineContext* context = CreateEngineContext(nullptr, nullptr);
    ColorPipeline* pipeline = NewPipeline(context, 3, 3);
    std::vector<uint16_t> words = std::vector<uint16_t>(3 * 1024);
    std::vector<float> floats = std::vector<float>(3 * 1024);

    Fixture()
    {
        std::mt19937 rng(1);
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] = uint16_t(rng());
            floats[i] = float(words[i]) / 65535.0f;
        }
    }
    ~Fixture()
    {
        DestroyPipeline(pipeline);
        DestroyEngineContext(context);
    }

    void AddCurves(double gamma)
    {
        // Three separate curves, not one pointer repeated, because the triple is destroyed as a
        // whole below.
        ToneCurve* curves[3] = {BuildGammaCurve(context, gamma), BuildGammaCurve(context, gamma),
                                BuildGammaCurve(context, gamma)};
        InsertStage(pipeline, StagePosition::Tail, NewCurveSetStage(context, 3, curves));
        DestroyToneCurveTriple(curves);
    }
};

Fixture* ShaperPipeline()
{
    auto* f = new Fixture;
    // Linear sRGB to D50 XYZ by rows. An input of (1, 1, 1) gives the row sums 0.9643, 1.0000 and
    // 0.8251, the D50 white.
    const double m[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    f->AddCurves(2.2);
    InsertStage(f->pipeline, StagePosition::Tail, NewMatrixStage(f->context, 3, 3, m, nullptr));
    f->AddCurves(1.0 / 2.2);
    return f;
}

Fixture* GridPipeline(bool floatTable)
{
    auto* f = new Fixture;
    // The stage starts with no table given. Its sample type must match the sampler that fills it
    // below.
    PipelineStage* grid = floatTable ? NewClutStageFloat(f->context, 17, 3, 3, nullptr)
                                     : NewClutStage16(f->context, 17, 3, 3, nullptr);
    if (floatTable) {
        SampleClutFloat(
            grid,
            [](const float in[], float out[], void*) {
                out[0] = in[1];
                out[1] = in[2] * in[0];
                out[2] = 1.0f - in[0];
                return 1;
            },
            nullptr, 0);
    } else {
        SampleClut16(
            grid,
            [](const uint16_t in[], uint16_t out[], void*) {
                out[0] = in[1];
                // Widened first because 65535 * 65535 = 4,294,836,225 fits in 32 unsigned bits but
                // not in int. The shift divides by 65,536, so two full-scale inputs give 65,534.
                out[1] = uint16_t((uint32_t(in[2]) * in[0]) >> 16);
                out[2] = uint16_t(65535 - in[0]);
                return 1;
            },
            nullptr, 0);
    }
    InsertStage(f->pipeline, StagePosition::Tail, grid);
    return f;
}

void Run16(benchmark::State& state, Fixture* f)
{
    uint16_t out[3];
    for (auto _ : state) {
        for (size_t i = 0; i < f->words.size(); i += 3) {
            EvaluatePipeline16(&f->words[i], out, f->pipeline);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f->words.size() / 3));
    // The runner owns the fixture it is given, so callers build a new one for each call.
    delete f;
}

void RunFloat(benchmark::State& state, Fixture* f)
{
    float out[3];
    for (auto _ : state) {
        for (size_t i = 0; i < f->floats.size(); i += 3) {
            EvaluatePipelineFloat(&f->floats[i], out, f->pipeline);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f->floats.size() / 3));
    delete f;
}

void BM_ShaperPipeline16(benchmark::State& state)
{
    // The fixture is built before the timed loop starts, so its cost is not measured.
    Run16(state, ShaperPipeline());
}
void BM_ShaperPipelineFloat(benchmark::State& state)
{
    RunFloat(state, ShaperPipeline());
}
void BM_GridStage16(benchmark::State& state)
{
    Run16(state, GridPipeline(false));
}
void BM_GridStageFloat(benchmark::State& state)
{
    RunFloat(state, GridPipeline(true));
}

BENCHMARK(BM_ShaperPipeline16);
BENCHMARK(BM_ShaperPipelineFloat);
BENCHMARK(BM_GridStage16);
BENCHMARK(BM_GridStageFloat);

}  // namespace
