// The link time of the black-preserving intents, press to press with
// different black generation: the grid of 17 points per ink (83,521 nodes)
// is filled once per link, each node one evaluation of the plain link, and
// for the black plane, where K moves, a Lab conversion and a Newton search
// on the printer's table. The plain relative colorimetric link of the same
// chain is the yardstick.
#include "engine.h"

#include "press_profile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace cms;

struct Presses {
    ProfileHandle* Light = press::OpenPressProfile(
        press::BuildPressProfileBytes(nullptr, {press::BlackGeneration::Light, 300.0, 33}));
    ProfileHandle* Heavy = press::OpenPressProfile(
        press::BuildPressProfileBytes(nullptr, {press::BlackGeneration::Heavy, 260.0, 33}));
};

// Built once: every separation node of a press is a search.
const Presses& SharedPresses()
{
    static const Presses presses;
    return presses;
}

void BM_LinkPressToPress(benchmark::State& state)
{
    const Presses& presses = SharedPresses();
    if (!presses.Light || !presses.Heavy) {
        state.SkipWithError("the press profiles could not be built");
        return;
    }
    const uint32_t intent = uint32_t(state.range(0));
    ProfileHandle* profiles[2] = {presses.Light, presses.Heavy};
    const double states[2] = {1.0, 1.0};
    const uint32_t intents[2] = {intent, intent};
    for (auto _ : state) {
        uint32_t compensation[2] = {0, 0};
        ColorPipeline* link =
            LinkProfileChain(nullptr, 2, intents, profiles, compensation, states, 0);
        if (!link) {
            state.SkipWithError("the chain did not link");
            return;
        }
        benchmark::DoNotOptimize(link);
        DestroyPipeline(link);
    }
}
BENCHMARK(BM_LinkPressToPress)
    ->ArgName("intent")
    ->Arg(RenderingIntent::RelativeColorimetric)
    ->Arg(RenderingIntent::PerceptualPreservingBlackInk)
    ->Arg(RenderingIntent::PerceptualPreservingBlackPlane)
    ->Unit(benchmark::kMillisecond);

}  // namespace
