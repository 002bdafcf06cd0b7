// The link time of the purity intents: every CMYK-to-CMYK job under them
// links once, and the link fills a 17-point 4-D grid (83,521 nodes, each
// two-ink node a Newton search on a pair table) after building four ink
// curves and six 33 x 33 pair tables. Measured from the profiles to the
// finished transform, press to press with different black generation, in
// a context that holds only the purity plug-in and in the program's normal
// context (with the threaded plug-in), against the plain relative
// colorimetric link of the same chain as the yardstick.
#include "color/setup.h"
#include "purity/purity.h"

#include "press_profile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace cms;

constexpr uint32_t kCmyk16 =
    PixelFormat::ColorSpace(PixelSpace::Cmyk) | PixelFormat::Channels(4) | PixelFormat::Bytes(2);
constexpr uint32_t kInkLimit = 300;

struct Presses {
    ProfileHandle* Light = press::OpenPressProfile(press::BuildPressProfileBytes(
        nullptr, {press::BlackGeneration::Light, double(kInkLimit), 33}));
    ProfileHandle* Heavy = press::OpenPressProfile(press::BuildPressProfileBytes(
        nullptr, {press::BlackGeneration::Heavy, double(kInkLimit), 33}));
    ProfileHandle* Limiter = BuildInkLimitingLink(SpaceSig::Cmyk, 260.0);
};

const Presses& SharedPresses()
{
    static const Presses presses;
    return presses;
}

EngineContext* PurityOnlyContext()
{
    static EngineContext* context = CreateEngineContext(purityIntentsPlugin(), nullptr);
    return context;
}

EngineContext* ProgramContext()
{
    static const bool started = initColorEngine();
    return started ? normalEngineContext() : nullptr;
}

// The link of [light press, heavy press (, ink limiter)] under `intent`,
// with the program's flags for an accurate job (no optimisation).
void LinkPressToPress(benchmark::State& state, EngineContext* context, uint32_t intent,
                      bool limiter)
{
    const Presses& presses = SharedPresses();
    ProfileHandle* chain[3] = {presses.Light, presses.Heavy, presses.Limiter};
    if (!context || !presses.Light || !presses.Heavy) {
        state.SkipWithError("no context or no press profiles");
        return;
    }
    const uint32_t flags = TransformFlag::CopyExtraChannels | TransformFlag::NoOptimization;
    for (auto _ : state) {
        Transform* transform = NewTransformFromProfiles(context, chain, limiter ? 3 : 2, kCmyk16,
                                                        kCmyk16, intent, flags);
        if (!transform) {
            state.SkipWithError("the chain was not linked");
            return;
        }
        benchmark::DoNotOptimize(transform);
        FreeTransform(transform);
    }
}

void BM_PurityLink(benchmark::State& state)
{
    LinkPressToPress(state, PurityOnlyContext(), 21, false);
}

void BM_PurityLinkWithInkLimiter(benchmark::State& state)
{
    LinkPressToPress(state, PurityOnlyContext(), 21, true);
}

void BM_PurityLinkProgramContext(benchmark::State& state)
{
    LinkPressToPress(state, ProgramContext(), 21, false);
}

void BM_RelativeColorimetricLink(benchmark::State& state)
{
    LinkPressToPress(state, PurityOnlyContext(), RenderingIntent::RelativeColorimetric, false);
}

BENCHMARK(BM_PurityLink)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurityLinkWithInkLimiter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurityLinkProgramContext)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RelativeColorimetricLink)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
