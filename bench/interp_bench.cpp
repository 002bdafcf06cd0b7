// Interpolation kernels and curve evaluation: the inner loops of every
// transform.
#include "internal.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times direct calls of the interpolation kernels and of curve evaluation, 1024 per iteration, and
// the building of a gamma curve. The two kernel benchmarks share this fixture, which fills a grid
// of three inputs and three outputs with seeded noise, held as 16-bit words and as the same values
// in floats, and passes on whichever table the flags ask for. They then call the kernel through
// params->Routine, so the member used must match the flags: Lerp16 for 0, LerpFloat for
// FloatTable. The curve benchmarks build and destroy their own curves.
struct Cube {
    cms::EngineContext* context = cms::CreateEngineContext(nullptr, nullptr);
    std::vector<uint16_t> words;
    std::vector<float> floats;
    cms::InterpolationParams* params = nullptr;

    Cube(uint32_t points, uint32_t flags)
    {
        // Three outputs for each of points^3 nodes: 17 points make 4913 nodes and 14,739 values.
        const size_t n = size_t(points) * points * points * 3;
        std::mt19937 rng(1);
        words.resize(n);
        floats.resize(n);
        for (size_t i = 0; i < n; ++i) {
            words[i] = uint16_t(rng());
            floats[i] = float(words[i]) / 65535.0f;
        }
        // The element type is lost in this pointer, so the table chosen has to agree with the
        // flags passed beside it.
        const void* table = (flags & cms::InterpolationFlags::FloatTable)
                                ? static_cast<const void*>(floats.data())
                                : static_cast<const void*>(words.data());
        params = cms::NewInterpolationParams(context, points, 3, 3, table, flags);
    }
    ~Cube()
    {
        // The parameters were made with this context, so they go first.
        cms::DestroyInterpolationParams(params);
        cms::DestroyEngineContext(context);
    }
};

void BM_Tetrahedral16(benchmark::State& state)
{
    Cube cube(uint32_t(state.range(0)), 0);
    std::vector<uint16_t> inputs(3 * 1024);
    std::mt19937 rng(2);
    for (uint16_t& v : inputs) v = uint16_t(rng());
    uint16_t out[3];
    for (auto _ : state) {
        for (size_t i = 0; i < inputs.size(); i += 3) {
            cube.params->Routine.Lerp16(&inputs[i], out, cube.params);
            benchmark::DoNotOptimize(out);
        }
    }
    // Stepping through 3072 values three at a time makes 1024 calls per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_Tetrahedral16)->Arg(17)->Arg(33);

void BM_TetrahedralFloat(benchmark::State& state)
{
    Cube cube(uint32_t(state.range(0)), cms::InterpolationFlags::FloatTable);
    std::vector<float> inputs(3 * 1024);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (float& v : inputs) v = uniform(rng);
    float out[3];
    for (auto _ : state) {
        for (size_t i = 0; i < inputs.size(); i += 3) {
            cube.params->Routine.LerpFloat(&inputs[i], out, cube.params);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_TetrahedralFloat)->Arg(17)->Arg(33);

void BM_EvaluateCurve16(benchmark::State& state)
{
    cms::ToneCurve* curve = cms::BuildGammaCurve(nullptr, 2.2);
    uint16_t v = 0;
    for (auto _ : state) {
        // The offsets reach 1023 * 61 = 62,403, so one pass spans nearly the whole 16-bit range;
        // sums past 65,535 wrap to the start.
        for (uint32_t i = 0; i < 1024; ++i)
            benchmark::DoNotOptimize(cms::EvaluateCurve16(curve, uint16_t(v + i * 61)));
        // Moves the arguments between those of the last pass, so successive iterations don't
        // repeat them.
        v += 7;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    cms::DestroyToneCurve(curve);
}
BENCHMARK(BM_EvaluateCurve16);

// Formula curves evaluate their segment; table curves go through the table.
void BM_EvaluateCurveFloat(benchmark::State& state)
{
    cms::ToneCurve* curve = nullptr;
    if (state.range(0) == 0) {
        curve = cms::BuildGammaCurve(nullptr, 2.2);
    } else {
        std::vector<float> samples(256);
        // A straight ramp whose last sample is 255 / 255 = 1.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i) / 255.0f;
        curve = cms::BuildCurveFromTableFloat(nullptr, uint32_t(samples.size()), samples.data());
    }
    for (auto _ : state) {
        for (uint32_t i = 0; i < 1024; ++i)
            benchmark::DoNotOptimize(cms::EvaluateCurveFloat(curve, float(i) / 1023.0f));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    cms::DestroyToneCurve(curve);
}
BENCHMARK(BM_EvaluateCurveFloat)->Arg(0)->Arg(1);

void BM_BuildGammaCurve(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and destroying are both timed, so the result is the cost of the pair.
        cms::ToneCurve* curve = cms::BuildGammaCurve(nullptr, 2.2);
        benchmark::DoNotOptimize(curve);
        cms::DestroyToneCurve(curve);
    }
}
BENCHMARK(BM_BuildGammaCurve);

}  // namespace
