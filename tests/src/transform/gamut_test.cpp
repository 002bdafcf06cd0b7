#include "transform/estimates.h"
#include "transform/transform_support.h"

#include <cstring>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t Device3x16 = PixelFormat::Channels(3) | PixelFormat::Bytes(2);

// ---------------------------------------------------------------------------
// The sampler's decision, on made-up round trips

// A transform around a pipeline of the given stages, kept exactly as built.
TransformPtr AroundStages(std::vector<PipelineStage*> stages, uint32_t input, uint32_t output)
{
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    for (PipelineStage* stage : stages) EXPECT_TRUE(InsertStage(pipeline, StagePosition::Tail, stage));
    uint32_t flags = TransformFlag::NoOptimization | TransformFlag::NoPixelCache;
    return TransformPtr(AssembleTransform(nullptr, pipeline, 0, &input, &output, &flags));
}

// Curves on unit Lab: `lightness` on L*, identities on a* and b*.
PipelineStage* LightnessCurve(ToneCurve* lightness)
{
    CurvePtr owned(lightness);
    CurvePtr identity(BuildGammaCurve(nullptr, 1.0));
    const ToneCurve* curves[3] = {owned.get(), identity.get(), identity.get()};
    return NewCurveSetStage(nullptr, 3, curves);
}

ToneCurve* ClipAbove(double unit)
{
    std::vector<uint16_t> table(4096);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(std::lround(std::min(double(i) / 4095.0, unit) * 65535.0));
    return BuildCurveFromTable16(nullptr, uint32_t(table.size()), table.data());
}

ToneCurve* ShiftBy(double unit)
{
    const double params[4] = {1.0, 1.0, 0.0, unit};  // Y = X + unit
    return BuildParametricCurve(nullptr, 6, params);
}

PipelineStage* ScaleLightness(double factor)
{
    const double m[9] = {factor, 0, 0, 0, 1, 0, 0, 0, 1};
    return NewMatrixStage(nullptr, 3, 3, m, nullptr);
}

TEST(GamutCheckSampler, ClippedColoursCountHowFarTheyMovedAndStableShiftsCountAsInside)
{
    struct Case {
        const char* Name;
        double Scale;          // applied to L* on the way into Lab
        PipelineStage* Trip;   // what the gamut profile does to L* (unit Lab)
        double L;              // the node's L*
        uint16_t Expected;
    };
    // Threshold 5: within 5 of where it was, a colour is inside.
    const Case cases[] = {
        {"untouched", 1.0, LightnessCurve(ClipAbove(0.5)), 40.0, 0},
        {"clipped a little", 1.0, LightnessCurve(ClipAbove(0.5)), 53.0, 0},
        {"clipped", 1.0, LightnessCurve(ClipAbove(0.5)), 80.0, 25},
        {"clipped 7.7", 1.0, LightnessCurve(ClipAbove(0.5)), 57.7, 3},
        // Every trip moves it by 10: the profile is only inaccurate.
        {"shifted", 1.0, LightnessCurve(ShiftBy(0.1)), 30.0, 0},
        // Millions of delta E from where it lands: saturated, not wrapped.
        {"far out", 1e4, LightnessCurve(ClipAbove(0.5)), 60.0, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr in = AroundStages({ScaleLightness(c.Scale)}, Device3x16, LabDouble);
        TransformPtr forward = AroundStages({c.Trip}, LabDouble, Device3x16);
        TransformPtr back = AroundStages({NewIdentityStage(nullptr, 3)}, Device3x16, LabDouble);
        ASSERT_TRUE(in && forward && back);
        GamutCheckCargo cargo{in.get(), forward.get(), back.get(), 5.0};
        const LabColor lab = {c.L, 0.0, 0.0};
        uint16_t node[3];
        LabToEncodedV4(node, &lab);
        uint16_t out[1] = {0x1234};
        EXPECT_EQ(GamutCheckSampler(node, out, &cargo), 1);
        EXPECT_EQ(out[0], c.Expected);
    }
}

// ---------------------------------------------------------------------------
// The pipeline

TEST(GamutCheckPipeline, PcsPositionOutsideTheChainIsReportedBeforeAnyProfileIsRead)
{
    ScopedContext context;
    ReportCollector reports(context);
    ProfilePtr srgb = SrgbIn(context);
    // Exactly one profile: reading a second one would leave the arrays.
    std::vector<ProfileHandle*> chain = {srgb.get()};
    std::vector<uint32_t> compensation = {0}, intents = {1};
    std::vector<double> states = {1.0};
    for (uint32_t position : {0u, 2u, 256u}) {
        SCOPED_TRACE(position);
        reports.clear();
        PipelinePtr check(BuildGamutCheckPipeline(context, 1, chain.data(), compensation.data(),
                                                  intents.data(), states.data(), position,
                                                  srgb.get()));
        EXPECT_FALSE(check);
        EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
        EXPECT_EQ(reports.last(), "Wrong position of PCS. 1..255 expected, " +
                                      std::to_string(position) + " found.");
    }
}

}  // namespace
}  // namespace cms
