// Loading CGATS documents whose headers name many properties: every header
// line looks its name up among the known properties and the table's header.
#include "cgats/document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A header-only document of `count` distinct properties, each given a value.
std::string DistinctProperties(int64_t count)
{
    std::string text = "CGATS.17\n";
    for (int64_t i = 0; i < count; ++i)
        text += "P" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text;
}

// `count` KEYWORD lines, then as many list properties of one subkey each.
std::string KeywordsAndPairs(int64_t count)
{
    std::string text = "CGATS.17\n";
    for (int64_t i = 0; i < count; ++i) text += "KEYWORD K" + std::to_string(i) + "\n";
    for (int64_t i = 0; i < count; ++i)
        text += "WEIGHTING_FUNCTION \"S" + std::to_string(i) + ", 1\"\n";
    return text;
}

void LoadEach(benchmark::State& state, const std::string& text)
{
    cms::EngineContext* ctx = cms::CreateEngineContext(nullptr, nullptr);
    for (auto _ : state) {
        cms::CgatsHandle* h = cms::LoadCgatsMemory(ctx, text.data(), uint32_t(text.size()));
        if (!h) {
            state.SkipWithError("the document did not load");
            break;
        }
        benchmark::DoNotOptimize(h);
        cms::FreeCgatsHandle(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    cms::DestroyEngineContext(ctx);
}

void BM_CgatsLoadDistinctProperties(benchmark::State& state)
{
    LoadEach(state, DistinctProperties(state.range(0)));
}
BENCHMARK(BM_CgatsLoadDistinctProperties)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CgatsLoadKeywordsAndPairs(benchmark::State& state)
{
    LoadEach(state, KeywordsAndPairs(state.range(0)));
}
BENCHMARK(BM_CgatsLoadKeywordsAndPairs)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
