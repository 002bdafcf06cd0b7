/*
 * Tests the gamut check from the inside out: first the sampler that judges one Lab colour, then
 * the one-stage pipeline that answers for device values, and last a full transform that replaces
 * failing pixels with an alarm. The sampler part uses hand-built transforms whose curves move L*
 * by known amounts, so the expected numbers can be worked out on paper. The later parts use an
 * sRGB and a press profile and compare zero against nonzero, or the alarm against an unchecked
 * transform. Zero means inside the gamut throughout.
 */
#include "transform/estimates.h"
#include "transform/press_support.h"

#include <cstring>

namespace cms {
namespace {

using namespace test;

// Three 16-bit channels with no colour space named, so one layout serves both as the source values
// and as the made-up gamut device.
constexpr uint32_t Device3x16 = PixelFormat::Channels(3) | PixelFormat::Bytes(2);

// ---------------------------------------------------------------------------
// The sampler's decision, on made-up round trips

// A transform around a pipeline of the given stages, kept exactly as built.
TransformPtr AroundStages(std::vector<PipelineStage*> stages, uint32_t input, uint32_t output)
{
    // Nothing here releases the pipeline or its stages: the stages are handed to the pipeline and
    // the pipeline to the transform. A stage passed in must therefore not be used for a second
    // call.
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    for (PipelineStage* stage : stages) EXPECT_TRUE(InsertStage(pipeline, StagePosition::Tail, stage));
    // Optimization could merge or resample the stages, and the test would no longer measure the
    // exact curves it was given.
    uint32_t flags = TransformFlag::NoOptimization | TransformFlag::NoPixelCache;
    return TransformPtr(AssembleTransform(nullptr, pipeline, 0, &input, &output, &flags));
}

// Curves on unit Lab: `lightness` on L*, identities on a* and b*.
PipelineStage* LightnessCurve(ToneCurve* lightness)
{
    // Both curves are released when this function returns, so the returned stage may not refer to
    // them afterwards.
    CurvePtr owned(lightness);
    CurvePtr identity(BuildGammaCurve(nullptr, 1.0));
    const ToneCurve* curves[3] = {owned.get(), identity.get(), identity.get()};
    return NewCurveSetStage(nullptr, 3, curves);
}

// Identity up to `unit`, flat beyond it. With 0.5, L* 40 passes unchanged and 80 lands at 50; a
// second pass leaves 50 where it is, which is how a real clip differs from a drift.
ToneCurve* ClipAbove(double unit)
{
    std::vector<uint16_t> table(4096);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(std::lround(std::min(double(i) / 4095.0, unit) * 65535.0));
    return BuildCurveFromTable16(nullptr, uint32_t(table.size()), table.data());
}

// In unit Lab 0.1 is 10 L*, so two trips take 30 to 40 and then to 50 instead of settling as a
// clip does.
ToneCurve* ShiftBy(double unit)
{
    const double params[4] = {1.0, 1.0, 0.0, unit};  // Y = X + unit
    return BuildParametricCurve(nullptr, 6, params);
}

// The diagonal leaves a* and b* as they are; a factor of 1 makes the stage a plain pass-through.
PipelineStage* ScaleLightness(double factor)
{
    const double m[9] = {factor, 0, 0, 0, 1, 0, 0, 0, 1};
    return NewMatrixStage(nullptr, 3, 3, m, nullptr);
}

// For a colour that holds still on a second trip, the expected value is the distance of the first
// trip less the threshold, rounded. 80 clips to 50: 30 - 5 = 25. 57.7 moves by 7.7, and 2.7 rounds
// to 3. 53 moves by 3, under the threshold, and gives 0. The far case turns 60 into 600,000 before
// it clips to 50, an excess too large for 16 bits.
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
        // Each case needs a trip stage of its own, because this call puts it into a pipeline.
        TransformPtr forward = AroundStages({c.Trip}, LabDouble, Device3x16);
        TransformPtr back = AroundStages({NewIdentityStage(nullptr, 3)}, Device3x16, LabDouble);
        ASSERT_TRUE(in && forward && back);
        // The cargo is given bare pointers, so the three transforms must stay alive until the
        // sampler returns. `forward` and `back` together form one trip through the gamut profile.
        GamutCheckCargo cargo{in.get(), forward.get(), back.get(), 5.0};
        const LabColor lab = {c.L, 0.0, 0.0};
        uint16_t node[3];
        // The node is 16-bit encoded Lab: L* 0..100 spans 0..65535, and a zero a* or b* becomes
        // 0x8080, not 0.
        LabToEncodedV4(node, &lab);
        // Start from a value no case expects, so a sampler that returns without writing can't pass
        // the cases that expect 0.
        uint16_t out[1] = {0x1234};
        EXPECT_EQ(GamutCheckSampler(node, out, &cargo), 1);
        EXPECT_EQ(out[0], c.Expected);
    }
}

// ---------------------------------------------------------------------------
// The pipeline

TEST(GamutCheckPipeline, PcsPositionOutsideTheChainIsReportedBeforeAnyProfileIsRead)
{
    // Declared first and so destroyed last, after the collector and the profile that use it.
    ScopedContext context;
    ReportCollector reports(context);
    ProfilePtr srgb = SrgbIn(context);
    // Exactly one profile: reading a second one would leave the arrays.
    std::vector<ProfileHandle*> chain = {srgb.get()};
    std::vector<uint32_t> compensation = {0}, intents = {1};
    std::vector<double> states = {1.0};
    // 0 and 256 break the fixed range; 2 lies within 1..255 but past the single profile, and is
    // refused with the same message.
    for (uint32_t position : {0u, 2u, 256u}) {
        SCOPED_TRACE(position);
        // Drop the previous round's report, or a position that reported nothing would still show
        // the old code.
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

// The grid stage of a gamut-check pipeline.
const InterpolationParams* GridOf(const ColorPipeline* pipeline)
{
    const PipelineStage* stage = GetFirstStage(pipeline);
    // Anything but exactly one CLUT stage gives null, which callers assert on before they read the
    // grid. The result points into the pipeline, so it must not outlive it.
    if (!stage || GetNextStage(stage) || stage->Type != StageSignature::Clut) return nullptr;
    return GetClutData(stage)->Params;
}

// `input` must hold one value per input channel of the pipeline, three or four here, since the
// evaluator gets a bare pointer and no length.
uint16_t CheckAt(const ColorPipeline* pipeline, std::vector<uint16_t> input)
{
    uint16_t out[1] = {0};
    EvaluatePipeline16(input.data(), out, pipeline);
    return out[0];
}

// The chain's first profile sets the input channels, not the gamut profile. Pairing RGB with CMYK
// both ways turns a mix-up of the two into a wrong channel count.
TEST(GamutCheckPipeline, TakesTheChainsInputValuesWhateverTheGamutProfilesSpace)
{
    ProfilePtr srgb = SrgbIn(nullptr);
    ProfilePtr press = PressProfile();
    ASSERT_TRUE(srgb && press);
    const uint32_t compensation[2] = {0, 0};
    const uint32_t intents[2] = {1, 1};
    const double states[2] = {1.0, 1.0};

    // RGB in, checked against the CMYK press: sRGB's primaries lie far
    // outside any press, its greys inside.
    {
        ProfileHandle* chain[2] = {srgb.get(), press.get()};
        PipelinePtr check(BuildGamutCheckPipeline(nullptr, 2, chain, compensation, intents, states,
                                                  1, press.get()));
        ASSERT_TRUE(check);
        EXPECT_EQ(GetPipelineInputChannels(check.get()), 3u);
        EXPECT_EQ(GetPipelineOutputChannels(check.get()), 1u);
        const InterpolationParams* grid = GridOf(check.get());
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->Inputs, 3u);
        // 49 nodes on three axes make 117,649 in all.
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(grid->GridPoints[i], 49u);
        // A primary is a corner of the cube and falls exactly on a grid node, so no interpolation
        // blurs the answer.
        EXPECT_NE(CheckAt(check.get(), {0, 0, 0xFFFF}), 0);       // blue
        EXPECT_NE(CheckAt(check.get(), {0, 0xFFFF, 0}), 0);       // green
        // 0x8000 falls at 24.0004 of the 48 steps, practically on node 24, so neighbouring nodes
        // hardly weigh in.
        EXPECT_EQ(CheckAt(check.get(), {0x8000, 0x8000, 0x8000}), 0);
        EXPECT_EQ(CheckAt(check.get(), {0xC000, 0xA000, 0x9000}), 0);
    }
    // CMYK in, checked against the display: solid cyan is beyond sRGB,
    // paper and light greys are not.
    {
        ProfileHandle* chain[2] = {press.get(), srgb.get()};
        PipelinePtr check(BuildGamutCheckPipeline(nullptr, 2, chain, compensation, intents, states,
                                                  1, srgb.get()));
        ASSERT_TRUE(check);
        EXPECT_EQ(GetPipelineInputChannels(check.get()), 4u);
        const InterpolationParams* grid = GridOf(check.get());
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->Inputs, 4u);
        // A fourth axis calls for a coarser grid: 23^4 is 279,841 nodes, while 49^4 would be
        // 5,764,801.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(grid->GridPoints[i], 23u);
        EXPECT_NE(CheckAt(check.get(), {0xFFFF, 0, 0, 0}), 0);
        EXPECT_EQ(CheckAt(check.get(), {0, 0, 0, 0}), 0);
        // 0x2000 falls at 2.75 of the 22 steps, between nodes, so an exact 0 depends on the
        // surrounding nodes as well.
        EXPECT_EQ(CheckAt(check.get(), {0x2000, 0x1800, 0x1800, 0}), 0);
    }
}

// ---------------------------------------------------------------------------
// Transforms with a gamut check

TEST(GamutCheckTransform, OutOfGamutPixelsGetTheAlarm)
{
    ProfilePtr srgb = SrgbIn(nullptr);
    ProfilePtr press = PressProfile();
    ASSERT_TRUE(srgb && press);
    // Source and destination are both sRGB, so the press enters only through the gamut check.
    ProfileHandle* chain[2] = {srgb.get(), srgb.get()};
    const uint32_t compensation[2] = {0, 0};
    const uint32_t intents[2] = {1, 1};
    const double states[2] = {1.0, 1.0};

    // Blue and green are beyond the press; a grey and a skin tone print.
    const uint16_t pixels[4][3] = {
        {0, 0, 0xFFFF}, {0, 0xFFFF, 0}, {0x8000, 0x8000, 0x8000}, {0xE000, 0xB000, 0x9800}};
    const bool outside[4] = {true, true, false, false};

    // 16-bit: the context's alarm codes.
    TransformPtr checked(NewTransformFromChain(nullptr, 2, chain, compensation, intents, states,
                                               press.get(), 1, Rgb16, Rgb16,
                                               TransformFlag::GamutCheck));
    // The same chain without gamut profile or flag gives the reference: pixels inside the gamut
    // must match it exactly, so the check may not disturb colours it accepts.
    TransformPtr plain(NewTransformFromChain(nullptr, 2, chain, compensation, intents, states,
                                             nullptr, 0, Rgb16, Rgb16, 0));
    ASSERT_TRUE(checked && plain);
    EXPECT_TRUE(QueryTransformFlags(checked.get()) & TransformFlag::GamutCheck);
    uint16_t alarmed[4][3], reference[4][3];
    // One call covers both kinds of pixel, so an alarm that leaked into the following pixel would
    // show at the third.
    ApplyTransform(checked.get(), pixels, alarmed, 4);
    ApplyTransform(plain.get(), pixels, reference, 4);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(alarmed[p][c], outside[p] ? 0x7F00 : reference[p][c]) << c;
    }

    // Floating point: -1 in every channel.
    float floats[4][3], floatAlarmed[4][3], floatReference[4][3];
    // The same colours on a 0..1 scale, so `outside` holds for them too.
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c) floats[p][c] = float(pixels[p][c] / 65535.0);
    TransformPtr checkedFloat(NewTransformFromChain(nullptr, 2, chain, compensation, intents,
                                                    states, press.get(), 1, RgbFloat, RgbFloat,
                                                    TransformFlag::GamutCheck));
    TransformPtr plainFloat(NewTransformFromChain(nullptr, 2, chain, compensation, intents, states,
                                                  nullptr, 0, RgbFloat, RgbFloat, 0));
    ASSERT_TRUE(checkedFloat && plainFloat);
    ApplyTransform(checkedFloat.get(), floats, floatAlarmed, 4);
    ApplyTransform(plainFloat.get(), floats, floatReference, 4);
    // -1 lies outside the 0..1 range of the inputs, so it stands apart from an ordinary colour
    // value.
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(floatAlarmed[p][c], outside[p] ? -1.0f : floatReference[p][c]) << c;
    }
}

}  // namespace
}  // namespace cms
