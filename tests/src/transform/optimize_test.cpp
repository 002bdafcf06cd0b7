// The pipeline optimiser: simplification, the order in which routines are
// tried, what each stock routine installs or declines, white correction and
// grid patching, and the optimised data records themselves.
#include "test_support.h"
#include "transform/transform_support.h"
#include "transform/optimize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;


// A pipeline holding the stages in order (it owns them from then on).
PipelinePtr Chain(EngineContext* context, std::vector<PipelineStage*> stages)
{
    // The channel counts come from the first and last stage, so the list must hold at least one
    // stage; front() and back() on an empty vector are undefined.
    PipelinePtr p(
        NewPipeline(context, stages.front()->InputChannels, stages.back()->OutputChannels));
    // Each stage belongs to the pipeline from here on. A refused insert is recorded as a test
    // failure but does not stop the loop.
    for (PipelineStage* s : stages) EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, s));
    return p;
}

// The set gets the same gamma on each channel. The curves handed to the stage are temporaries
// destroyed before the return, so the stage must hold its own copies.
PipelineStage* GammaCurves(EngineContext* context, uint32_t channels, double gamma)
{
    std::vector<ToneCurve*> curves(channels);
    for (ToneCurve*& c : curves) c = BuildGammaCurve(context, gamma);
    PipelineStage* stage = NewCurveSetStage(context, channels, curves.data());
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    return stage;
}

// Takes the nine coefficients row by row. An empty offset becomes a null pointer, which matters
// because an offset changes what the joiner and the matrix-shaper compiler will accept.
PipelineStage* Matrix3(EngineContext* context, std::vector<double> m,
                       std::vector<double> offset = {})
{
    return NewMatrixStage(context, 3, 3, m.data(), offset.empty() ? nullptr : offset.data());
}

// Each row sums to 1 (0.6 + 0.3 + 0.1, 0.2 + 0.7 + 0.1, 0.05 + 0.15 + 0.8), so equal channels stay
// equal: greys stay grey and white stays at full scale, while other colours are mixed.
const std::vector<double> Skew = {0.6, 0.3, 0.1, 0.2, 0.7, 0.1, 0.05, 0.15, 0.8};

// A grid stage filled by `f` (node coordinates and values as 0..1).
PipelineStage* SampledGrid(EngineContext* context, uint32_t points, uint32_t inputs,
                           uint32_t outputs, std::function<void(const float*, float*)> f)
{
    // The grid is created without a table and gets its node values from the sampling call below.
    PipelineStage* grid = NewClutStage16(context, points, inputs, outputs, nullptr);
    // The sampler takes a plain function pointer, so its lambda cannot capture. The function and
    // the channel counts travel through the untyped cargo pointer instead; they are locals of this
    // call, which is enough because sampling ends before the return.
    struct Cargo {
        std::function<void(const float*, float*)>* F;
        uint32_t Inputs, Outputs;
    } cargo{&f, inputs, outputs};
    SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void* c) {
            auto* k = static_cast<Cargo*>(c);
            // Sixteen slots bound the inputs and outputs a test grid may have. Zero filling means
            // that an output `f` does not set is stored as 0.
            float x[16] = {}, y[16] = {};
            Words16ToFloats(in, x, k->Inputs);
            (*k->F)(x, y);
            FloatsToWords16(y, out, k->Outputs);
            return 1;
        },
        &cargo, 0);
    return grid;
}

// Walks the linked stage list, so a test can compare the whole shape of a pipeline, order and
// length included, in one assertion.
std::vector<StageSignature> Types(const ColorPipeline* p)
{
    std::vector<StageSignature> types;
    for (const PipelineStage* s = p->FirstStage; s; s = s->Next) types.push_back(s->Type);
    return types;
}

// Both buffers are widened to PipelineChannelLimit, so the evaluator has full-sized arrays
// whatever the channel count. Outputs start as 0xDEAD, so a channel the evaluator leaves unwritten
// shows up as a wrong value instead of a plausible 0.
std::vector<uint16_t> Eval16(const ColorPipeline* p, std::vector<uint16_t> in)
{
    in.resize(PipelineChannelLimit);
    std::vector<uint16_t> out(PipelineChannelLimit, 0xDEAD);
    EvaluatePipeline16(in.data(), out.data(), p);
    out.resize(p->OutputChannels);
    return out;
}

// The float twin of Eval16: inputs are padded with zeros, and outputs start at -99, outside the
// 0..1 range, to expose a channel that was not written.
std::vector<float> EvalFloat(const ColorPipeline* p, std::vector<float> in)
{
    in.resize(PipelineChannelLimit);
    std::vector<float> out(PipelineChannelLimit, -99.0f);
    EvaluatePipelineFloat(in.data(), out.data(), p);
    out.resize(p->OutputChannels);
    return out;
}

// What one optimiser run reported: its return value, and the formats and flags, which start as the
// caller's request and may be changed by the run.
struct Outcome {
    bool Result;
    uint32_t InputFormat, OutputFormat, Flags;
};

// A printer whose grey axis clips to `paper`, linked to sRGB (relative
// colorimetric).
PipelinePtr ClippingPrinterToSrgb(const LabColor& paper)
{
    // Both profiles are owned by this function and released when it returns, so the linked
    // pipeline must not depend on them afterwards.
    ProfilePtr printer = ClippingPrinterProfile(paper);
    ProfilePtr srgb(BuildSrgbProfile());
    ProfileHandle* profiles[2] = {printer.get(), srgb.get()};
    const uint32_t intents[2] = {1, 1};
    uint32_t compensation[2] = {0, 0};
    const double states[2] = {1.0, 1.0};
    return PipelinePtr(
        LinkProfileChain(nullptr, 2, intents, profiles, compensation, states, 0));
}

// RunPipelineOptimizations on `p`, which then holds whatever pipeline the
// optimiser left.
Outcome Optimise(PipelinePtr& p, uint32_t inputFormat, uint32_t outputFormat, uint32_t flags = 0,
                 uint32_t intent = 1, EngineContext* context = nullptr)
{
    Outcome o{false, inputFormat, outputFormat, flags};
    // The optimiser may put a different pipeline behind the pointer. Ownership is therefore given
    // up first, and whatever `raw` points to afterwards is taken back; keeping `p` as owner during
    // the call could free the wrong object.
    ColorPipeline* raw = p.release();
    o.Result =
        RunPipelineOptimizations(context, &raw, intent, &o.InputFormat, &o.OutputFormat, &o.Flags);
    p.reset(raw);
    return o;
}

// ---------------------------------------------------------------------------
// Simplification

TEST(PipelineSimplification, LabRoundTripCancelsToPassThrough)
{
    PipelinePtr p = Chain(nullptr, {NewLabToXyzStage(nullptr), NewXyzToLabStage(nullptr)});
    const Outcome o = Optimise(p, Lab16, Lab16);
    EXPECT_TRUE(o.Result);
    // The two conversions undo each other, so simplification empties the list, and an empty
    // pipeline is given the evaluator that copies its input.
    EXPECT_EQ(p->FirstStage, nullptr);
    EXPECT_EQ(p->Evaluate16, PassThroughEvaluator);
    // The values have to come back exactly; a computed round trip through XYZ could be off by a
    // unit.
    EXPECT_EQ(Eval16(p.get(), {1, 30000, 65535}), (std::vector<uint16_t>{1, 30000, 65535}));
}

TEST(PipelineSimplification, ConversionPairsCancelOnlyInTheirOrder)
{
    using Maker = PipelineStage* (*)(EngineContext*);
    // The Lab/XYZ and Lab version pairs cancel in both orders. The float pairs cancel only when
    // the stage going to unit range comes first; the opposite order must keep both stages.
    struct Case {
        const char* name;
        Maker first, second;
        bool cancels;
    } cases[] = {
        {"x2l l2x", NewLabToXyzStage, NewXyzToLabStage, true},
        {"l2x x2l", NewXyzToLabStage, NewLabToXyzStage, true},
        {"4 2, 2 4", NewLabV4ToV2Stage, NewLabV2ToV4Stage, true},
        {"2 4, 4 2", NewLabV2ToV4Stage, NewLabV4ToV2Stage, true},
        {"d2l l2d", NewFloatLabToUnitStage, NewUnitToFloatLabStage, true},
        {"l2d d2l", NewUnitToFloatLabStage, NewFloatLabToUnitStage, false},
        {"d2x x2d", NewFloatXyzToUnitStage, NewUnitToFloatXyzStage, true},
        {"x2d d2x", NewUnitToFloatXyzStage, NewFloatXyzToUnitStage, false},
    };
    for (const Case& c : cases) {
        PipelinePtr p = Chain(nullptr, {c.first(nullptr), c.second(nullptr)});
        // The simplifier edits the list through the head pointer and returns whether it removed
        // something, so for a single pair the return value and the remaining stage count must
        // agree.
        EXPECT_EQ(SimplifyPipeline(&p->FirstStage), c.cancels) << c.name;
        EXPECT_EQ(CountStages(p.get()), c.cancels ? 0u : 2u) << c.name;
    }
}

TEST(PipelineSimplification, EveryKindOfIdentityGoes)
{
    // One gamma set stands among three stages that change nothing: a plain identity, a set of
    // identity curves and an identity grid. Only the gamma set may remain.
    PipelinePtr p =
        Chain(nullptr, {NewIdentityStage(nullptr, 3), GammaCurves(nullptr, 3, 2.2),
                        NewIdentityCurveSetStage(nullptr, 3), NewIdentityClutStage(nullptr, 3)});
    EXPECT_TRUE(SimplifyPipeline(&p->FirstStage));
    ASSERT_EQ(Types(p.get()), (std::vector<StageSignature>{StageSignature::CurveSet}));
    // The identity curves were a curve set as well, so the type alone does not settle which one
    // survived; the role it acts as does.
    EXPECT_EQ(p->FirstStage->ActsAs, StageSignature::CurveSet);
    // A second call finds nothing to remove and says so, which is what lets a caller use the
    // result as a sign of change.
    EXPECT_FALSE(SimplifyPipeline(&p->FirstStage));
}

// A pair that appears only once its neighbours are gone is found on a later
// repetition.
TEST(PipelineSimplification, RepeatsUntilNothingChanges)
{
    // Traced from the inside out: dropping the identity makes V4-to-V2 and V2-to-V4 neighbours,
    // dropping those makes the two Lab/XYZ conversions neighbours, and dropping these leaves
    // nothing.
    PipelinePtr p = Chain(nullptr, {NewLabToXyzStage(nullptr), NewLabV4ToV2Stage(nullptr),
                                    NewIdentityStage(nullptr, 3), NewLabV2ToV4Stage(nullptr),
                                    NewXyzToLabStage(nullptr)});
    EXPECT_TRUE(SimplifyPipeline(&p->FirstStage));
    EXPECT_EQ(p->FirstStage, nullptr);
}

TEST(MatrixJoining, InverseMatricesDisappear)
{
    Matrix3x3 m, inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.v[i].n[j] = Skew[size_t(i * 3 + j)];
    // Asserted rather than expected, because the code below reads `inverse`, which is
    // uninitialised if the inversion fails.
    ASSERT_TRUE(InvertMatrix(&m, &inverse));
    std::vector<double> flat(9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) flat[size_t(i * 3 + j)] = inverse.v[i].n[j];
    PipelinePtr p = Chain(nullptr, {Matrix3(nullptr, Skew), Matrix3(nullptr, flat)});
    // A matrix times its computed inverse is the identity only up to rounding, so the join has to
    // accept a near-identity product as nothing to do; otherwise one stage would stay.
    EXPECT_TRUE(JoinAdjacentMatrices(&p->FirstStage));
    EXPECT_EQ(p->FirstStage, nullptr);
}

TEST(MatrixJoining, JoinedMatrixComputesTheSameColours)
{
    const std::vector<double> second = {1.2, -0.1, 0.0, 0.0, 0.9, 0.3, 0.2, 0.0, 1.1};
    PipelinePtr p =
        Chain(nullptr, {Matrix3(nullptr, Skew), Matrix3(nullptr, second), Matrix3(nullptr, Skew)});
    // Joining rewrites the list in place, so the unjoined chain has to be copied beforehand to
    // serve as the reference.
    PipelinePtr reference(CopyPipeline(p.get()));
    EXPECT_TRUE(JoinAdjacentMatrices(&p->FirstStage));
    // Three matrices need two joins: the product of the first pair is itself joined with the
    // third.
    ASSERT_EQ(CountStages(p.get()), 1u);
    for (const std::vector<float>& in :
         {std::vector<float>{0.1f, 0.5f, 0.9f}, {1.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.7f}}) {
        const std::vector<float> want = EvalFloat(reference.get(), in);
        const std::vector<float> got = EvalFloat(p.get(), in);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 1e-6);
    }
}

TEST(MatrixJoining, OffsetOrOtherShapeEndsTheWalkKeepingEarlierJoins)
{
    // The first two matrices join, then the walk meets the offset and stops. Four stages become
    // three, and the last matrix is not examined. The result is false although the list changed,
    // so false does not mean untouched.
    PipelinePtr p =
        Chain(nullptr, {Matrix3(nullptr, Skew), Matrix3(nullptr, Skew),
                        Matrix3(nullptr, Skew, {0.1, 0.0, 0.0}), Matrix3(nullptr, Skew)});
    EXPECT_FALSE(JoinAdjacentMatrices(&p->FirstStage));
    EXPECT_EQ(CountStages(p.get()), 3u);

    const double row[3] = {0.2, 0.3, 0.5};
    // One row of three makes a stage with three inputs and one output. The two square matrices
    // ahead of it are still joined, giving two stages, before the other shape ends the walk.
    PipelinePtr q = Chain(nullptr, {Matrix3(nullptr, Skew), Matrix3(nullptr, Skew),
                                    NewMatrixStage(nullptr, 1, 3, row, nullptr)});
    EXPECT_FALSE(JoinAdjacentMatrices(&q->FirstStage));
    EXPECT_EQ(CountStages(q.get()), 2u);
}

// ---------------------------------------------------------------------------
// The run

TEST(PipelineOptimizer, NoOptimizationOnlySimplifies)
{
    // The identity shows that simplification still happens under NoOptimization, the gamma set
    // that no curve table is installed. The result is false, since it reports an optimisation and
    // not the simplification.
    PipelinePtr p = Chain(nullptr, {NewIdentityStage(nullptr, 3), GammaCurves(nullptr, 3, 2.2)});
    const Outcome o = Optimise(p, Rgb16, Rgb16, TransformFlag::NoOptimization);
    EXPECT_FALSE(o.Result);
    EXPECT_EQ(Types(p.get()), (std::vector<StageSignature>{StageSignature::CurveSet}));
    EXPECT_EQ(p->Evaluate16, EvaluateStages16);
    EXPECT_EQ(o.Flags, TransformFlag::NoOptimization);

    // Simplified to nothing, the pipeline passes values through even so.
    PipelinePtr empty =
        Chain(nullptr, {NewLabToXyzStage(nullptr), NewXyzToLabStage(nullptr)});
    EXPECT_TRUE(Optimise(empty, Lab16, Lab16, TransformFlag::NoOptimization).Result);
    EXPECT_EQ(empty->Evaluate16, PassThroughEvaluator);
}

TEST(PipelineOptimizer, NamedColourPipelineIsLeftAloneUnlessResamplingIsForced)
{
    NamedColorList* list = NewNamedColorList(nullptr, 2, 0, "", "");
    const uint16_t red[3] = {30000, 50000, 40000};
    const uint16_t blue[3] = {20000, 30000, 10000};
    ASSERT_TRUE(AddNamedColor(list, "red", red, nullptr));
    ASSERT_TRUE(AddNamedColor(list, "blue", blue, nullptr));
    // The stage outlives the list it was made from, which is released on the next line.
    PipelineStage* named = NewNamedColorStage(list, true);
    DestroyNamedColorList(list);

    // The trailing identity is a marker: it would disappear if the simplifier ran, so a count of
    // two proves that even simplification is skipped for a named-colour pipeline.
    PipelinePtr p = Chain(nullptr, {named, NewIdentityStage(nullptr, 3)});
    const uint32_t index16 = Format(PixelSpace::Gray, 1, 2);
    EXPECT_FALSE(Optimise(p, index16, Lab16).Result);
    EXPECT_EQ(CountStages(p.get()), 2u);
    EXPECT_EQ(p->Evaluate16, EvaluateStages16);

    // The same pipeline is used again, which works because the first run left it whole. With
    // resampling forced, the named stage and the identity are both replaced by a single grid.
    EXPECT_TRUE(Optimise(p, index16, Lab16, TransformFlag::ForceResampling).Result);
    EXPECT_EQ(Types(p.get()), (std::vector<StageSignature>{StageSignature::Clut}));
}

TEST(PipelineOptimizer, ForcedResamplingOfAnEmptyPipelineBuildsATwoPointGrid)
{
    // There are no stages to sample, so the grid has to reproduce its input. Two nodes per axis, 0
    // and 65535, are enough for that because interpolation between them is linear, and 1234 comes
    // back unchanged.
    PipelinePtr p(NewPipeline(nullptr, 3, 3));
    EXPECT_TRUE(Optimise(p, Rgb16, Rgb16, TransformFlag::ForceResampling).Result);
    ASSERT_EQ(Types(p.get()), (std::vector<StageSignature>{StageSignature::Clut}));
    EXPECT_EQ(GetClutData(p->FirstStage)->Params->GridPoints[0], 2u);
    EXPECT_EQ(p->Evaluate16, EvalGrid16);
    EXPECT_EQ(Eval16(p.get(), {0, 1234, 65535}), (std::vector<uint16_t>{0, 1234, 65535}));
}

TEST(PipelineOptimizer, ForcedResamplingSkipsTheOtherOptimisations)
{
    // A lone gamma set would otherwise be turned into curve tables. Forcing resampling goes
    // straight to the grid, which has 33 points per axis for three channels with no other flags
    // given.
    PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2)});
    const Outcome o = Optimise(p, Rgb16, Rgb16, TransformFlag::ForceResampling);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(p->Evaluate16, EvalGrid16);
    EXPECT_EQ(GetClutData(p->FirstStage)->Params->GridPoints[0], 33u);
}

// Routines of the plug-ins record their calls here.
std::vector<std::string> PluginCalls;
// Holds the stage count of the latest declining call. It is not reset between tests, unlike
// PluginCalls, which each test using it clears first.
uint32_t StagesSeen = 0;

// Returning false makes the run go on to the next routine. The count is taken during the call to
// show what state the pipeline is in when plug-ins see it.
bool DecliningRoutine(ColorPipeline** p, uint32_t, uint32_t*, uint32_t*, uint32_t*)
{
    PluginCalls.push_back("declining");
    StagesSeen = CountStages(*p);
    return false;
}

// Claims success without touching the pipeline, so whatever evaluator is found afterwards shows
// whether another routine ran.
bool AcceptingRoutine(ColorPipeline**, uint32_t, uint32_t*, uint32_t*, uint32_t*)
{
    PluginCalls.push_back("accepting");
    return true;
}

TEST(PipelineOptimizer, PluginRoutinesRunNewestFirstBeforeTheStockOnes)
{
    // The chain is registered from `older` to `newer`, and the routine registered last is called
    // first, hence the expected order of declining, then accepting.
    OptimizationPlugin older{Header(PluginType::Optimization), AcceptingRoutine};
    OptimizationPlugin newer{Header(PluginType::Optimization), DecliningRoutine};
    older.Base.Next = &newer.Base;
    ScopedContext context(&older.Base);
    PluginCalls.clear();

    // The stages are allocated in the plug-in context, so the pipeline is declared after that
    // context and is destroyed before it.
    PipelinePtr p = Chain(context, {NewIdentityStage(context, 3), GammaCurves(context, 3, 2.2)});
    EXPECT_TRUE(Optimise(p, Rgb16, Rgb16, 0, 1, context).Result);
    EXPECT_EQ(PluginCalls, (std::vector<std::string>{"declining", "accepting"}));
    EXPECT_EQ(StagesSeen, 1u) << "plug-ins see the simplified pipeline";
    EXPECT_EQ(p->Evaluate16, EvaluateStages16) << "no stock routine ran";
}

TEST(PipelineOptimizer, StockRoutinesFollowDecliningPlugins)
{
    OptimizationPlugin plugin{Header(PluginType::Optimization), DecliningRoutine};
    ScopedContext context(&plugin.Base);
    PluginCalls.clear();
    PipelinePtr p = Chain(context, {GammaCurves(context, 3, 2.2)});
    EXPECT_TRUE(Optimise(p, Rgb16, Rgb16, 0, 1, context).Result);
    EXPECT_EQ(PluginCalls, (std::vector<std::string>{"declining"}));
    // The plug-in's refusal hands the pipeline on, and for curves alone with 16-bit formats the
    // stock result is the 16-bit table evaluator.
    EXPECT_EQ(p->Evaluate16, EvalCurveTables16);
}

// ---------------------------------------------------------------------------
// Which routine takes which pipeline

TEST(PipelineOptimizer, MatrixShaperPipelinesByFormat)
{
    // One curves-matrix-curves pipeline under four requests. The compiled matrix-shaper needs
    // 8-bit input, and it marks the output format as optimised only when the output is 8-bit too.
    // With 16-bit input the same pipeline becomes a grid, with curves in front if the flags keep
    // them.
    struct Case {
        const char* name;
        uint32_t input, output, flags;
        PipelineEvaluator16 evaluator;
        bool optimizedBit;
    } cases[] = {
        {"8-bit to 8-bit", Rgb8, Rgb8, 0, EvalMatrixShaper8, true},
        {"8-bit to 16-bit", Rgb8, Rgb16, 0, EvalMatrixShaper8, false},
        {"16-bit, input curves kept", Rgb16, Rgb16, TransformFlag::KeepInputCurves,
         EvalPrelinearisedGrid16, false},
        {"16-bit", Rgb16, Rgb16, 0, EvalGrid16, false},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case, because a successful run changes the pipeline.
        PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
                                        GammaCurves(nullptr, 3, 1.0 / 2.2)});
        const Outcome o = Optimise(p, c.input, c.output, c.flags);
        EXPECT_TRUE(o.Result) << c.name;
        EXPECT_EQ(p->Evaluate16, c.evaluator) << c.name;
        EXPECT_EQ((o.OutputFormat & PixelFormat::Optimized) != 0, c.optimizedBit) << c.name;
        // The input format is left as requested in all four cases; only the output format may gain
        // the optimised bit.
        EXPECT_EQ(o.InputFormat, c.input) << c.name;
        // The matrix-shaper turns off the pixel cache and keeps a curve set, matrix, curve set
        // list beside its compiled data, so the stages still describe the transform.
        if (c.evaluator == EvalMatrixShaper8) {
            EXPECT_TRUE(o.Flags & TransformFlag::NoPixelCache) << c.name;
            EXPECT_EQ(Types(p.get()),
                      (std::vector<StageSignature>{StageSignature::CurveSet, StageSignature::Matrix,
                                                   StageSignature::CurveSet}))
                << c.name;
        }
    }
}

TEST(PipelineOptimizer, MatrixShaperShapes)
{
    struct Case {
        const char* name;
        std::vector<PipelineStage*> stages;
        PipelineEvaluator16 evaluator;
    };
    // An offset on the second matrix can be folded into one product; on the first it is not taken
    // by the matrix-shaper, and the prelinearised grid gets the pipeline. In the last case 1.00001
    // is close enough to 1 for the matrix to count as identity, which leaves gammas 2.2 and 1.8 to
    // merge into one table set.
    Case cases[] = {
        // The offset stops the matrices' join, the compiler multiplies them.
        {"two matrices, offset on the second",
         {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
          Matrix3(nullptr, Skew, {0.01, 0.02, 0.0}), GammaCurves(nullptr, 3, 1.0 / 2.2)},
         EvalMatrixShaper8},
        {"offset on the first of two matrices",
         {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew, {0.01, 0.02, 0.0}),
          Matrix3(nullptr, Skew), GammaCurves(nullptr, 3, 1.0 / 2.2)},
         EvalPrelinearisedGrid8},
        {"identity matrix",
         {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, {1, 0, 0, 0, 1, 0, 0, 0, 1.00001}),
          GammaCurves(nullptr, 3, 1.8)},
         EvalCurveTables8},
    };
    for (Case& c : cases) {
        // The stages were allocated when the table was built and are taken over here, so each case
        // can be used only once.
        PipelinePtr p = Chain(nullptr, c.stages);
        EXPECT_TRUE(Optimise(p, Rgb8, Rgb8).Result) << c.name;
        EXPECT_EQ(p->Evaluate16, c.evaluator) << c.name;
    }
}

TEST(PipelineOptimizer, IdentityCurvesBecomePassThrough)
{
    // The exponents multiply to 2.2 x 1 / 2.2 = 1, so the merged curves are linear within rounding
    // and need no tables.
    PipelinePtr p =
        Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), GammaCurves(nullptr, 3, 1.0 / 2.2)});
    const Outcome o = Optimise(p, Rgb16, Rgb16);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(p->Evaluate16, PassThroughEvaluator);
    EXPECT_TRUE(o.Flags & TransformFlag::NoPixelCache);
    // Curves that merge to identity leave one identity stage behind, whereas a conversion pair
    // removed by the simplifier leaves an empty list.
    ASSERT_EQ(Types(p.get()), (std::vector<StageSignature>{StageSignature::Identity}));
    EXPECT_EQ(Eval16(p.get(), {7, 40000, 65535}), (std::vector<uint16_t>{7, 40000, 65535}));
}

TEST(PipelineOptimizer, FloatFormatsKeepTheStages)
{
    PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
                                    GammaCurves(nullptr, 3, 1.0 / 2.2)});
    // With floating-point formats no stock routine takes the pipeline, so it keeps its three
    // stages and the evaluator that walks them.
    EXPECT_FALSE(Optimise(p, RgbFloat, RgbFloat).Result);
    EXPECT_EQ(CountStages(p.get()), 3u);
    EXPECT_EQ(p->Evaluate16, EvaluateStages16);
}

// Each stock routine called on a pipeline it does not take.
TEST(StockOptimizations, DeclineLeavesPipelineAndFormatsAlone)
{
    // Each case pairs a routine with a pipeline or format it must refuse. Pipelines come from
    // builder functions so that each case starts with fresh stages.
    struct Case {
        const char* name;
        OptimizationRoutine routine;
        std::function<PipelinePtr()> build;
        uint32_t input, output, flags;
    };
    const auto shaper = [] {
        return Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
                               GammaCurves(nullptr, 3, 1.0 / 2.2)});
    };
    // The last curve sticks at 0 over its first half.
    const auto stuckOutput = [] {
        // Entries 0 to 127 keep the vector's zero, and entry 128 is computed as 0 as well. From
        // there the table climbs by 516 a step to 127 x 516 = 65532, which still fits 16 bits.
        std::vector<uint16_t> table(256);
        for (size_t i = 128; i < 256; ++i) table[i] = uint16_t((i - 128) * 516);
        ToneCurve* stuck = BuildCurveFromTable16(nullptr, 256, table.data());
        const ToneCurve* curves[3] = {stuck, stuck, stuck};
        PipelineStage* last = NewCurveSetStage(nullptr, 3, curves);
        DestroyToneCurve(stuck);
        return Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew), last});
    };
    // Curves that rise to 90 % and stay there from 85 % of the axis on,
    // behind a matrix (so that no output curve is stuck).
    const auto flatHighlights = [] {
        // The ramp reaches its ceiling where i / 4095 is 0.85, at entry 3481, and stays near 58982
        // (90 % of 65535) to the end. It is flat without touching full scale, so a test for values
        // stuck at 0 or 65535 alone would miss it.
        std::vector<uint16_t> table(4096);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = SaturateToWord(std::min(i / 4095.0 / 0.85, 1.0) * 0.9 * 65535.0 + 0.5);
        ToneCurve* flat = BuildCurveFromTable16(nullptr, 4096, table.data());
        const ToneCurve* curves[3] = {flat, flat, flat};
        PipelineStage* first = NewCurveSetStage(nullptr, 3, curves);
        DestroyToneCurve(flat);
        return Chain(nullptr, {first, Matrix3(nullptr, Skew)});
    };
    const Case cases[] = {
        {"merge: a matrix", MergeCurveStages, shaper, Rgb16, Rgb16, 0},
        {"merge: float", MergeCurveStages,
         [] { return Chain(nullptr, {GammaCurves(nullptr, 3, 2)}); }, RgbFloat, Rgb16, 0},
        {"matrix-shaper: 16-bit input", CompileMatrixShaper, shaper, Rgb16, Rgb8, 0},
        {"matrix-shaper: gray output", CompileMatrixShaper, shaper, Rgb8, Gray16, 0},
        {"prelinearisation: 16-bit input", ResampleWithPrelinearisation, shaper, Rgb16, Rgb16, 0},
        {"prelinearisation: planar", ResampleWithPrelinearisation, shaper,
         Rgb8 | PixelFormat::Planar, Rgb8, 0},
        {"prelinearisation: Lab output", ResampleWithPrelinearisation, shaper, Rgb8, Lab16, 0},
        {"prelinearisation: stuck output curves", ResampleWithPrelinearisation, stuckOutput, Rgb8,
         Rgb8, 0},
        {"prelinearisation: a grey axis clipping to cream paper", ResampleWithPrelinearisation,
         [] { return ClippingPrinterToSrgb(CreamPaper); }, Rgb8, Rgb8, 0},
        {"prelinearisation: a response flat from 85 % on", ResampleWithPrelinearisation,
         flatHighlights, Rgb8, Rgb8, 0},
        {"grid: no colour space", ResampleToGrid, shaper, PixelFormat::Channels(3) | 2, Rgb16, 0},
        {"grid: float", ResampleToGrid, shaper, Rgb16, RgbFloat, 0},
    };
    for (const Case& c : cases) {
        PipelinePtr p = c.build();
        // Stage addresses are recorded, not types, so a stage replaced by an equivalent one also
        // counts as a change.
        const std::vector<PipelineStage*> before = [&] {
            std::vector<PipelineStage*> s;
            for (PipelineStage* t = p->FirstStage; t; t = t->Next) s.push_back(t);
            return s;
        }();
        // Ownership stays with `p` here, unlike in Optimise: a routine that declines must leave
        // the pointer as it was, and the comparison after the call checks exactly that.
        ColorPipeline* raw = p.get();
        uint32_t in = c.input, out = c.output, flags = c.flags;
        EXPECT_FALSE(c.routine(&raw, 0, &in, &out, &flags)) << c.name;
        EXPECT_EQ(raw, p.get()) << c.name;
        std::vector<PipelineStage*> after;
        for (PipelineStage* t = p->FirstStage; t; t = t->Next) after.push_back(t);
        EXPECT_EQ(after, before) << c.name;
        // A declined pipeline must still run through its stages; an evaluator installed before the
        // refusal would be paired with data that does not belong to it.
        EXPECT_EQ(p->Evaluate16, EvaluateStages16) << c.name;
        EXPECT_EQ(in, c.input) << c.name;
        EXPECT_EQ(out, c.output) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
}

// A printer whose grey axis clips to cream paper from 82 % up, to sRGB: its
// neutral response is flat over the highlights while colours off the grey
// axis still change there. Prelinearised through that response, a red of
// 0.9 was read as one of 1.0; the plain grid follows the colours.
TEST(StockOptimizations, AClippingGreyAxisIsResampledWithoutPrelinearisation)
{
    // The test above shows that the prelinearising routine declines this pipeline. Here the whole
    // run is made, to show what takes over and how closely it follows the colours.
    PipelinePtr p = ClippingPrinterToSrgb(CreamPaper);
    ASSERT_TRUE(p);
    // The float evaluation of this copy is the reference, so it is taken before the optimiser
    // replaces the stages.
    PipelinePtr exact(CopyPipeline(p.get()));
    const Outcome o = Optimise(p, Rgb8, Rgb8);
    EXPECT_TRUE(o.Result);
    EXPECT_EQ(p->Evaluate16, EvalGrid16);
    // Highlights off the grey axis, in the display's gamut.
    int worst = 0;
    // Red runs from 215 / 255 = 0.84 to 250 / 255 = 0.98, above the 82 % where the grey axis
    // clips, while green and blue stay near 40, 50 and 60 %. That gives 8 x 9 = 72 colours, all
    // well off the grey axis.
    for (int r = 215; r <= 250; r += 5)
        for (int g : {102, 128, 153})
            for (int b : {102, 128, 153}) {
                const uint16_t in[3] = {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
                const float unit[3] = {r / 255.0f, g / 255.0f, b / 255.0f};
                uint16_t got[3];
                float want[3];
                EvaluatePipeline16(in, got, p.get());
                EvaluatePipelineFloat(unit, want, exact.get());
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(got[c]) - int(SaturateToWord(
                                                                       want[c] * 65535.0 + 0.5))));
            }
    // The bound is two 8-bit steps, 514 in 16-bit units, for the worst channel of the worst
    // colour.
    EXPECT_LE(worst, 2 * 257);
}

// Every allocation of each stock routine fails in turn: each failure
// declines with the pipeline as it was and nothing leaked.
TEST(StockOptimizations, AllocationFailuresDeclineCleanly)
{
    BudgetContext context;
    // The resampling cases ask for 5 points per axis, 125 nodes, which keeps each attempt short;
    // the routine is run again for each allocation budget.
    struct Case {
        const char* name;
        OptimizationRoutine routine;
        uint32_t input, output, flags;
    } cases[] = {
        {"merge", MergeCurveStages, Rgb16, Rgb16, 0},
        {"matrix-shaper", CompileMatrixShaper, Rgb8, Rgb8, 0},
        {"prelinearisation 8", ResampleWithPrelinearisation, Rgb8, Rgb8,
         TransformFlag::GridPoints(5)},
        {"prelinearisation 16", ResampleWithPrelinearisation, Rgb16, Rgb16,
         TransformFlag::KeepInputCurves | TransformFlag::GridPoints(5)},
        {"grid with kept curves", ResampleToGrid, Rgb16, Rgb16,
         TransformFlag::KeepInputCurves | TransformFlag::KeepOutputCurves |
             TransformFlag::GridPoints(5)},
    };
    for (const Case& c : cases) {
        const bool curvesOnly = c.routine == MergeCurveStages;
        bool succeeded = false;
        // A budget of n lets n allocations succeed and fails the next, so counting up from 0 makes
        // each allocation in turn the first to fail. The loop ends at the first success; the cap
        // of 2000 only stops a routine that keeps declining, which the check after the loop then
        // reports.
        for (int budget = 0; budget < 2000 && !succeeded; ++budget) {
            // Built afresh while allocations are unlimited, so that only the routine's own
            // allocations can fail.
            PipelinePtr p =
                curvesOnly ? Chain(context, {GammaCurves(context, 3, 2.2)})
                           : Chain(context, {GammaCurves(context, 3, 2.2), Matrix3(context, Skew),
                                             GammaCurves(context, 3, 1.0 / 2.2)});
            std::vector<PipelineStage*> before;
            for (PipelineStage* t = p->FirstStage; t; t = t->Next) before.push_back(t);
            // Counted after the pipeline is built, so its own blocks are part of the baseline. A
            // higher count after a decline means a leak, a lower one that something of the
            // pipeline was freed.
            const int live = LimitedMemory::LiveBlocks.load();
            ColorPipeline* raw = p.release();
            uint32_t in = c.input, out = c.output, flags = c.flags;
            // The limit must surround the routine call alone; -1 lifts it again before the checks
            // and the next pipeline need memory.
            LimitedMemory::AllocationsLeft = budget;
            succeeded = c.routine(&raw, 0, &in, &out, &flags);
            LimitedMemory::AllocationsLeft = -1;
            p.reset(raw);
            // A success has changed the stages and the allocations on purpose, so the comparisons
            // below apply only to declined attempts.
            if (succeeded) break;
            std::vector<PipelineStage*> after;
            for (PipelineStage* t = p->FirstStage; t; t = t->Next) after.push_back(t);
            EXPECT_EQ(after, before) << c.name << " budget " << budget;
            EXPECT_EQ(LimitedMemory::LiveBlocks.load(), live) << c.name << " budget " << budget;
            // Flags and output format must be written only once nothing can fail any more; a
            // failure after an early write would leave the caller with settings for an
            // optimisation that was not made.
            EXPECT_EQ(flags, c.flags) << c.name;
            EXPECT_EQ(out, c.output) << c.name;
        }
        EXPECT_TRUE(succeeded) << c.name;
    }
}

TEST(ResampleToGrid, KeptCurvesSurroundTheGrid)
{
    PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
                                    GammaCurves(nullptr, 3, 1.0 / 2.2)});
    const Outcome o =
        Optimise(p, Rgb16, Lab16, TransformFlag::KeepInputCurves | TransformFlag::KeepOutputCurves);
    EXPECT_TRUE(o.Result);
    // Only the matrix between the curves was resampled: the outer sets stay as stages of their
    // own, with the grid in the middle.
    EXPECT_EQ(Types(p.get()),
              (std::vector<StageSignature>{StageSignature::CurveSet, StageSignature::Clut,
                                           StageSignature::CurveSet}));
    EXPECT_EQ(p->Evaluate16, EvalPrelinearisedGrid16);
    // With no copy routine, a copied pipeline does not receive the optimised data;
    // OnlySelfContainedDataTravels checks what the copy does instead.
    EXPECT_EQ(p->CopyOptimizedData, nullptr);
}

// ---------------------------------------------------------------------------
// White

TEST(WhiteCorrection, AbsoluteColorimetricKeepsTheSampledWhite)
{
    // White comes out as 0.98 x 65535, about 64224. Intent 1 has it corrected to 65535; intent 3
    // must keep it, and the bound of 65000 below makes sure the dimmed value was really there.
    const std::vector<double> dim = {0.98, 0, 0, 0, 0.98, 0, 0, 0, 0.98};
    for (uint32_t intent : {1u, 3u}) {
        PipelinePtr p = Chain(nullptr, {Matrix3(nullptr, dim)});
        PipelinePtr reference(CopyPipeline(p.get()));
        const Outcome o = Optimise(p, Rgb16, Rgb16, TransformFlag::ForceResampling, intent);
        ASSERT_TRUE(o.Result);
        const std::vector<uint16_t> white = Eval16(p.get(), {65535, 65535, 65535});
        if (intent == 3) {
            // The optimiser itself adds the flag for intent 3, since the caller passed only
            // ForceResampling.
            EXPECT_TRUE(o.Flags & TransformFlag::NoWhiteFix);
            EXPECT_EQ(white, Eval16(reference.get(), {65535, 65535, 65535}));
            EXPECT_LT(white[0], 65000);
        } else {
            EXPECT_FALSE(o.Flags & TransformFlag::NoWhiteFix);
            EXPECT_EQ(white, (std::vector<uint16_t>{65535, 65535, 65535}));
        }
    }
}

// Grid nodes, in table order, as a copy.
std::vector<uint16_t> Nodes(const PipelineStage* grid)
{
    // Reads the 16-bit words of the table, so the grid must be a 16-bit one. EntryCount covers all
    // output words, not nodes: a 9-point grid with three inputs and outputs has 9 x 9 x 9 x 3 =
    // 2187. A copy is needed because patching happens in place.
    const ClutData* d = GetClutData(grid);
    return std::vector<uint16_t>(d->Table.Words, d->Table.Words + d->EntryCount);
}

TEST(WhiteCorrection, PatchesOnlyAWhiteThatIsNearlyRight)
{
    struct Case {
        const char* name;
        float scale;  // the grid computes 1 - scale + scale x input
        bool patched;
    } cases[] = {
        {"near white", 0.97f, true},
        {"inverted", -1.0f, false},
        {"already white", 1.0f, false},
    };
    for (const Case& c : cases) {
        const float s = c.scale;
        PipelinePtr p =
            Chain(nullptr, {SampledGrid(nullptr, 9, 3, 3, [s](const float* x, float* y) {
                      // A scale of 0 or more multiplies the input, so 0.97 sends white to 0.97. A
                      // negative scale gives 1 - x, which sends white to 0, too far from the
                      // wanted white to be a sampling error.
                      for (int i = 0; i < 3; ++i) y[i] = s >= 0 ? s * x[i] : 1 - x[i];
                  })});
        const std::vector<uint16_t> before = Nodes(p->FirstStage);
        // The call succeeds in all three cases, including those where nothing is changed, so true
        // does not mean that a node was written.
        EXPECT_TRUE(CorrectWhiteNode(p.get(), SpaceSig::Rgb, SpaceSig::Rgb)) << c.name;
        const std::vector<uint16_t> after = Nodes(p->FirstStage);
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
        // Three changed words are the three outputs of a single node.
        EXPECT_EQ(changed, c.patched ? 3u : 0u) << c.name;
        if (c.patched) {
            EXPECT_EQ(Eval16(p.get(), {65535, 65535, 65535}),
                      (std::vector<uint16_t>{65535, 65535, 65535}));
        }
    }
}

// The first curves take white to an inner node; that node is the one patched.
TEST(WhiteCorrection, FollowsTheFirstCurvesToTheirNode)
{
    // A two-entry table is a straight line from 0 to 43690. White at 65535 therefore enters the
    // grid at 43690 = 2 x 21845, exactly on node 2 of an axis whose nodes lie 21845 apart.
    const uint16_t toTwoThirds[2] = {0, 43690};  // node 2 of a 4-point grid
    ToneCurve* curve = BuildCurveFromTable16(nullptr, 2, toTwoThirds);
    const ToneCurve* curves[3] = {curve, curve, curve};
    PipelineStage* first = NewCurveSetStage(nullptr, 3, curves);
    DestroyToneCurve(curve);
    PipelinePtr p = Chain(nullptr, {first,
                                    SampledGrid(nullptr, 4, 3, 3,
                                                [](const float* x, float* y) {
                                                    for (int i = 0; i < 3; ++i) y[i] = 0.9f * x[i];
                                                }),
                                    GammaCurves(nullptr, 3, 2.2)});
    const std::vector<uint16_t> before = Nodes(p->FirstStage->Next);
    EXPECT_TRUE(CorrectWhiteNode(p.get(), SpaceSig::Rgb, SpaceSig::Rgb));
    const std::vector<uint16_t> after = Nodes(p->FirstStage->Next);
    // The first input varies slowest, so node (2, 2, 2) has index (2 x 4 + 2) x 4 + 2 = 42, and
    // with three outputs per node its words start at 126. Words outside 126 to 128 must stay as
    // they were.
    const size_t node222 = ((2 * 4 + 2) * 4 + 2) * 3;
    for (size_t i = 0; i < before.size(); ++i)
        if (i < node222 || i >= node222 + 3) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    // White has to be right at the end of the whole pipeline, so the patched node value must be
    // one that the last curves carry to full scale.
    EXPECT_EQ(Eval16(p.get(), {65535, 65535, 65535}), (std::vector<uint16_t>{65535, 65535, 65535}));
}

TEST(WhiteCorrection, RefusesWhatItCannotPatch)
{
    const std::vector<double> dim = {0.9, 0, 0, 0, 0.9, 0, 0, 0, 0.9};
    // Curves and a matrix hold no grid, so there is no node to patch, although their white is
    // clearly short of full scale.
    PipelinePtr shaper = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, dim)});
    EXPECT_FALSE(CorrectWhiteNode(shaper.get(), SpaceSig::Rgb, SpaceSig::Rgb));
    PipelinePtr grid = Chain(nullptr, {SampledGrid(nullptr, 3, 3, 3, [](const float* x, float* y) {
                                 for (int i = 0; i < 3; ++i) y[i] = 0.5f * x[i];
                             })});
    // The grid has three inputs, so a four-channel entry space cannot describe its white; below,
    // an exit space without a known white is refused too.
    EXPECT_FALSE(CorrectWhiteNode(grid.get(), SpaceSig::Cmyk, SpaceSig::Rgb));
    EXPECT_FALSE(CorrectWhiteNode(grid.get(), SpaceSig::Rgb, FourCC("zzzz")));
}

TEST(PatchLut, WritesTheNodeAtAWhitePoint)
{
    // The third coordinate is 0 while the others are full scale, so on a 5-point grid the node is
    // (4) for one input, (4, 4, 0) for three and (4, 4, 0, 4) for four. Swapped axes or strides
    // would put the value elsewhere.
    for (uint32_t inputs : {1u, 3u, 4u}) {
        StagePtr grid(NewClutStage16(nullptr, 5, inputs, 2, nullptr));
        const uint16_t at[4] = {65535, 65535, 0, 65535};
        const uint16_t value[2] = {111, 222};
        EXPECT_TRUE(PatchLUT(grid.get(), at, value, 2, inputs)) << inputs;
        uint16_t out[2] = {};
        // Interpolating exactly on a node gives back that node's values, so reading at the patched
        // point checks the index arithmetic against the interpolator's own.
        GetClutData(grid.get())->Params->Routine.Lerp16(at, out, GetClutData(grid.get())->Params);
        EXPECT_EQ(out[0], 111) << inputs;
        EXPECT_EQ(out[1], 222) << inputs;
        size_t written = 0;
        for (uint16_t v : Nodes(grid.get())) written += v != 0;
        // The new grid starts at zero, so counting non-zero words shows that the two outputs of
        // one node were written and nothing else.
        EXPECT_EQ(written, 2u) << inputs;
    }
}

TEST(PatchLut, RefusesOtherStagesShapesAndPointsBetweenNodes)
{
    ReportCollector reports(nullptr);
    const uint16_t at[3] = {65535, 65535, 65535};
    const uint16_t value[3] = {1, 2, 3};

    // Two inputs is not among the supported shapes. This refusal and the one for a stage that is
    // no grid are reported as errors.
    StagePtr flat(NewClutStage16(nullptr, 5, 2, 3, nullptr));
    EXPECT_FALSE(PatchLUT(flat.get(), at, value, 3, 2));
    EXPECT_EQ(reports.last(), "(internal) 2 Channels are not supported on PatchLUT");
    EXPECT_EQ(reports.lastCode(), ErrorCode::Internal);

    StagePtr curves(GammaCurves(nullptr, 3, 1.0));
    EXPECT_FALSE(PatchLUT(curves.get(), at, value, 3, 3));
    EXPECT_EQ(reports.last(), "(internal) Attempt to PatchLUT on non-lut stage");

    // Cleared so that the last check can show that a point between nodes is refused without a
    // report: that is a normal outcome, not misuse.
    reports.clear();
    StagePtr grid(NewClutStage16(nullptr, 4, 3, 3, nullptr));  // nodes at multiples of 21845
    // 32768 / 21845 is about 1.5, halfway between nodes 1 and 2, so no single node stands for this
    // point and the table must stay all zero.
    const uint16_t between[3] = {65535, 32768, 65535};
    EXPECT_FALSE(PatchLUT(grid.get(), between, value, 3, 3));
    for (uint16_t v : Nodes(grid.get())) EXPECT_EQ(v, 0);
    EXPECT_TRUE(reports.empty());
}

// ---------------------------------------------------------------------------
// The records

// Three maximal products of one row overflow even 64 bits, and NaN or
// unbounded curve values meet the fixed-point conversion.
TEST(MatrixShaper8, HostileEntriesSaturateAndEvaluateCleanly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // This pipeline only receives the compiled data. The curves, matrix and offset under test are
    // passed to NewMatrixShaper8 directly, without going through the optimiser.
    PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 1.0)});
    ToneCurve* explode = BuildGammaCurve(nullptr, -2.0);  // unbounded at 0
    ToneCurve* identity = BuildGammaCurve(nullptr, 1.0);
    const ToneCurve* first[3] = {explode, explode, explode};
    const ToneCurve* last[3] = {identity, identity, identity};
    Matrix3x3 m;
    // Row 0 and the offset mix values too large in both directions with NaN; row 2 holds ordinary
    // entries, to show that the conversion is still right beside them.
    SetVector3(&m.v[0], 1e12, -1e12, nan);
    SetVector3(&m.v[1], 1e12, 1e12, 1e12);
    SetVector3(&m.v[2], 0.5, 0.25, -0.25);
    Vector3 offset;
    SetVector3(&offset, nan, 1e12, -1e12);
    uint32_t output = Rgb8;
    ASSERT_TRUE(NewMatrixShaper8(p.get(), first, &m, &offset, last, &output));
    EXPECT_TRUE(output & PixelFormat::Optimized);
    const auto* block = static_cast<const MatrixShaper8*>(p->OptimizedData);
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    // Fixed point here has 14 fraction bits, so 1.0 is 16384. The exponent -2 gives infinity at 0,
    // stored as the largest int32, and 1 at full scale, stored as 16384.
    EXPECT_EQ(block->InputShaper[0][0], Max);
    EXPECT_EQ(block->InputShaper[1][255], 16384);
    EXPECT_EQ(block->Matrix[0][0], Max);
    EXPECT_EQ(block->Matrix[0][1], Min);
    // NaN becomes 0, in the matrix and in the offset alike, while out-of-range values stop at the
    // int32 limits. Converting either one to an integer directly would be undefined.
    EXPECT_EQ(block->Matrix[0][2], 0);
    // An ordinary entry keeps its value: 0.5 x 16384 = 8192.
    EXPECT_EQ(block->Matrix[2][0], 8192);
    EXPECT_EQ(block->Offset[0], 0);
    EXPECT_EQ(block->Offset[1], Max);
    EXPECT_EQ(block->Offset[2], Min);

    // Row 1 sums three near-2^62 products at black.
    for (uint32_t v = 0; v < 256; ++v) {
        const uint16_t in[3] = {uint16_t(v * 257), uint16_t(v * 257), uint16_t(v * 257)};
        uint16_t out[3];
        EvalMatrixShaper8(in, out, block);
        // Row 1 has only positive entries and a positive offset, so its true result lies far above
        // white for every byte. A sum that wrapped around would turn negative and come out dark
        // instead.
        EXPECT_EQ(out[1], 65535) << v;
    }
    DestroyToneCurve(explode);
    DestroyToneCurve(identity);
}

// Premultiplied unpackers hand over un-premultiplied 16-bit values that are
// not byte x 257; the byte is the nearest one, not the low byte.
TEST(MatrixShaper8, TakesTheNearestByteOfEachInput)
{
    PipelinePtr p = Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), Matrix3(nullptr, Skew),
                                    GammaCurves(nullptr, 3, 1.0 / 2.2)});
    ASSERT_TRUE(Optimise(p, Rgb8, Rgb8).Result);
    ASSERT_EQ(p->Evaluate16, EvalMatrixShaper8);
    // None of these words is a multiple of 257. For 32768 the nearest byte is 128 while its low
    // byte is 0; for 1000 they are 4 and 232, so taking the wrong one is plain to see.
    for (uint32_t word : {32768u, 1000u, 65400u, 128u}) {
        // Rounds word / 257 to the nearest integer without dividing: 1000 x 65281 + 0x800000 =
        // 73669608, and shifted right by 24 that is 4. The largest word still fits 32 bits.
        const uint32_t byte = (word * 65281u + 0x800000u) >> 24;
        EXPECT_EQ(
            Eval16(p.get(), {uint16_t(word), uint16_t(word), uint16_t(word)}),
            Eval16(p.get(), {uint16_t(byte * 257), uint16_t(byte * 257), uint16_t(byte * 257)}))
            << word;
    }
}

// On a 2-point grid each product of the tetrahedral rest nears 2^32.
TEST(PrelinearisedGrid8, TwoPointGridInterpolatesEveryByte)
{
    StagePtr grid(NewIdentityClutStage(nullptr, 3));
    // No curves are given, so the record reads the grid at the input bytes themselves, and the
    // identity grid must return its input.
    PrelinearisedGrid8* data =
        NewPrelinearisedGrid8(nullptr, GetClutData(grid.get())->Params, nullptr);
    ASSERT_NE(data, nullptr);
    // Steps of 3 and 5 both divide 255, so red and green include both ends of the axis, where the
    // cell lookup must not run past the last node.
    for (uint32_t r = 0; r < 256; r += 3)
        for (uint32_t g = 0; g < 256; g += 5)
            for (uint32_t b : {0u, 1u, 128u, 254u, 255u}) {
                const uint16_t in[3] = {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
                uint16_t out[3];
                EvalPrelinearisedGrid8(in, out, data);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(out[i], in[i], 1) << r << " " << g << " " << b;
            }
    // This record is released as a single context block, whereas the 16-bit one has a free
    // function of its own.
    FreeContextBlock(nullptr, data);
}

TEST(PrelinearisedGrid16, RefusesCountsThatDoNotFitTheGrid)
{
    StagePtr grid(NewClutStage16(nullptr, 3, 3, 4, nullptr));
    const InterpolationParams* params = GetClutData(grid.get())->Params;
    // The grid has three inputs and four outputs. One output too few and one input too few are
    // each refused with null, since the evaluator would otherwise disagree with the table's
    // layout.
    EXPECT_EQ(NewPrelinearisedGrid16(nullptr, params, 3, nullptr, 3, nullptr), nullptr);
    EXPECT_EQ(NewPrelinearisedGrid16(nullptr, params, 2, nullptr, 4, nullptr), nullptr);
    PrelinearisedGrid16* fits = NewPrelinearisedGrid16(nullptr, params, 3, nullptr, 4, nullptr);
    ASSERT_NE(fits, nullptr);
    // Without curves each channel gets a plain copying routine, so the evaluator can call one for
    // every channel and need not test for null.
    EXPECT_EQ(fits->InputCurveRoutines[0], CopyOneSample);
    FreePrelinearisedGrid16(nullptr, fits);
}

// Optimised data that points into the source's stages is not copied: the
// copy evaluates its own stages and outlives the source.
TEST(OptimizedCopies, OnlySelfContainedDataTravels)
{
    // `travels` says whether a copied pipeline keeps the optimised evaluator. Only the
    // matrix-shaper does; the three grid forms refer to data inside the source's stages.
    struct Case {
        const char* name;
        uint32_t input, flags;
        PipelineEvaluator16 evaluator;
        bool travels;
    } cases[] = {
        {"matrix-shaper", Rgb8, 0, EvalMatrixShaper8, true},
        {"prelinearised 8", Rgb8, TransformFlag::GridPoints(9), EvalPrelinearisedGrid8, false},
        {"prelinearised 16", Rgb16, TransformFlag::KeepInputCurves, EvalPrelinearisedGrid16, false},
        {"grid", Rgb16, 0, EvalGrid16, false},
    };
    for (const Case& c : cases) {
        // An offset on the first matrix keeps the matrix-shaper compiler away.
        const bool shaper = c.evaluator == EvalMatrixShaper8;
        PipelinePtr p = Chain(
            nullptr, {GammaCurves(nullptr, 3, 2.2),
                      shaper ? Matrix3(nullptr, Skew) : Matrix3(nullptr, Skew, {0.0, 0.02, 0.0}),
                      Matrix3(nullptr, Skew), GammaCurves(nullptr, 3, 1.0 / 2.2)});
        ASSERT_TRUE(Optimise(p, c.input, Rgb16, c.flags).Result) << c.name;
        ASSERT_EQ(p->Evaluate16, c.evaluator) << c.name;
        std::vector<std::vector<uint16_t>> expected;
        const std::vector<std::vector<uint16_t>> inputs = {{0, 0, 0},
                                                           {65535, 65535, 65535},
                                                           {257 * 10, 257 * 200, 257 * 77},
                                                           {514, 257 * 234, 257 * 117}};
        // Expected values are taken while the source still exists, since it is destroyed before
        // the copy is used.
        for (const auto& in : inputs) expected.push_back(Eval16(p.get(), in));
        PipelinePtr copy(CopyPipeline(p.get()));
        // Destroying the source first is the point of the test: data still pointing into its
        // stages would now refer to freed memory.
        p.reset();
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(copy->Evaluate16 == c.evaluator, c.travels) << c.name;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::vector<uint16_t> got = Eval16(copy.get(), inputs[i]);
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_NEAR(got[k], expected[i][k], c.travels ? 0 : 2) << c.name;
        }
    }
}

TEST(CurveTables, CopiesEvaluateAfterTheSourceIsGone)
{
    for (uint32_t format : {Rgb8, Rgb16}) {
        // The exponents combine to 2.2 x 1.2 = 2.64, far from linear, so the merged curves are
        // kept as tables and not replaced by a pass-through.
        PipelinePtr p =
            Chain(nullptr, {GammaCurves(nullptr, 3, 2.2), GammaCurves(nullptr, 3, 1.2)});
        ASSERT_TRUE(Optimise(p, format, Rgb16).Result);
        const PipelineEvaluator16 evaluator = format == Rgb8 ? EvalCurveTables8 : EvalCurveTables16;
        ASSERT_EQ(p->Evaluate16, evaluator);
        // All three are multiples of 257, so the 8-bit evaluator sees the exact bytes 3, 100 and
        // 255.
        const std::vector<uint16_t> in = {257 * 3, 257 * 100, 65535};
        const std::vector<uint16_t> want = Eval16(p.get(), in);
        PipelinePtr copy(CopyPipeline(p.get()));
        p.reset();
        EXPECT_EQ(copy->Evaluate16, evaluator);
        EXPECT_EQ(Eval16(copy.get(), in), want);
    }
}

// ---------------------------------------------------------------------------
// Helpers

TEST(CurveEnds, EndSlopesBecomeStraightLinesToTheNaturalEnds)
{
    for (bool descending : {false, true}) {
        // A response whose ends are flat: stuck at 3000 and at 60000.
        std::vector<uint16_t> table(4096);
        for (size_t i = 0; i < table.size(); ++i) {
            // The unclamped line runs from -3000 to 67000. Clamping holds it at 3000 up to entry
            // 351 and at 60000 from entry 3686, so both flat parts reach well past the
            // straightened ends.
            const double v = std::clamp(double(i) / 4095.0 * 70000.0 - 3000.0, 3000.0, 60000.0);
            table[descending ? 4095 - i : i] = uint16_t(v);
        }
        CurvePtr curve(BuildCurveFromTable16(nullptr, 4096, table.data()));
        LimitCurveEndSlopes(curve.get());
        const uint16_t* t = curve->Table;
        EXPECT_EQ(t[0], descending ? 65535 : 0);
        EXPECT_EQ(t[4095], descending ? 0 : 65535);
        // The straightened ends cover 2 % of the table, 4096 x 0.02 = 81.92, so entries 82 to 4013
        // (4095 - 82) must be left exactly as they were.
        for (size_t i = 82; i <= 4013; ++i) ASSERT_EQ(t[i], table[i]) << i;
        // Straight: equal steps (within rounding) from each end to entry 82 and 4013.
        for (size_t i = 1; i < 82; ++i) {
            // Ascending, the low end climbs from 0 to 3000 in 82 steps of about 36.6, and the high
            // end from 60000 to 65535 in steps of 67.5. Rounding to whole words moves a step by up
            // to 1.
            EXPECT_NEAR(double(t[i]) - double(t[i - 1]), (double(t[82]) - double(t[0])) / 82.0,
                        1.0);
            const size_t j = 4013 + i;
            EXPECT_NEAR(double(t[j]) - double(t[j - 1]), (double(t[4095]) - double(t[4013])) / 82.0,
                        1.0);
        }
    }
    // A ten-entry table is left alone, flat start included.
    const uint16_t shortTable[10] = {5, 5, 5, 5, 5, 6, 7, 8, 9, 9};
    CurvePtr small(BuildCurveFromTable16(nullptr, 10, shortTable));
    LimitCurveEndSlopes(small.get());
    EXPECT_EQ(std::vector<uint16_t>(small->Table, small->Table + 10),
              std::vector<uint16_t>(shortTable, shortTable + 10));
}

TEST(CurveEnds, DegenerateMeansStuckAtAnEndOverATwentiethOfTheTable)
{
    // A twentieth of 4096 is 204.8, so 204 entries stuck at an end still pass and 205 do not.
    // Zeros and poles (entries at 65535) are tried one at a time over a filler of 30000 that
    // counts as neither.
    struct Case {
        const char* name;
        uint32_t zeros, poles;
        bool degenerate;
    } cases[] = {
        {"one of each", 1, 1, false}, {"204 zeros", 204, 1, false},    {"205 zeros", 205, 1, true},
        {"205 poles", 1, 205, true},  {"no ends at all", 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> table(4096, 30000);
        for (uint32_t i = 0; i < c.zeros; ++i) table[i] = 0;
        for (uint32_t i = 0; i < c.poles; ++i) table[4095 - i] = 65535;
        CurvePtr curve(BuildCurveFromTable16(nullptr, 4096, table.data()));
        EXPECT_EQ(IsCurveDegenerate(curve.get()), c.degenerate) << c.name;
    }
}

// A response of 4096 entries, entry i = f(i / 4095) of full scale, with
// its ends straightened as the prelinearising paths straighten them.
std::vector<uint16_t> StraightenedResponse(const std::function<double(double)>& f)
{
    std::vector<uint16_t> table(4096);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = SaturateToWord(std::clamp(f(double(i) / 4095.0), 0.0, 1.0) * 65535.0 + 0.5);
    // The table goes through a real curve because the straightening works on curves; the result is
    // copied out before the curve is released.
    CurvePtr curve(BuildCurveFromTable16(nullptr, 4096, table.data()));
    LimitCurveEndSlopes(curve.get());
    return std::vector<uint16_t>(curve->Table, curve->Table + 4096);
}

// Entries 82..4013 are what the straightening keeps; the shapes below put
// `count` entries at its upper edge (4013) flat, or creeping up to full
// scale within 4 of it, over a ramp of 16 a step.
std::vector<uint16_t> FlatAtTheTop(uint32_t count)
{
    std::vector<uint16_t> table(4096);
    // For a count of 17 the ramp stops at entry 4014 - 17 = 3997 with 3997 x 16 = 63952, so kept
    // entries 3997 to 4013 are equal. That is well below full scale, so only flatness can give
    // them away.
    for (uint32_t i = 0; i < 4096; ++i) table[i] = uint16_t(std::min(i, 4014 - count) * 16);
    return table;
}

std::vector<uint16_t> CreepingUpToFullScale(uint32_t count)
{
    std::vector<uint16_t> table(4096, 0xFFFF);
    const uint32_t start = 4014 - count;
    for (uint32_t i = 0; i < start; ++i) table[i] = uint16_t(std::max(0, 65531 - 16 * int(start - i)));
    // For a count of 17 this rises from 65531 at entry 3997 to 65535 at entry 4013. The values are
    // not all equal, so they are caught by closeness to full scale and not as a flat run.
    for (uint32_t i = start; i <= 4013; ++i)
        table[i] = uint16_t(65531 + std::lround(4.0 * (i - start) / double(count - 1)));
    return table;
}

TEST(CurveEnds, ClippedMeansFlatOrAtAnEndBesideTheStraightenedEnds)
{
    struct Case {
        const char* Name;
        std::vector<uint16_t> Table;
        bool Clipped;
    };
    // Black over 1 % ends at entry 40, inside the straightened part, and leaves no trace. Over 3 %
    // it reaches entry 122, so 41 kept entries are stuck. The limit is 16 kept entries: 17 count
    // as clipped, flat or near an end. The 65529 case lies 6 short of full scale, so only its
    // flatness counts.
    const Case cases[] = {
        {"a plain ramp", StraightenedResponse([](double x) { return x; }), false},
        {"a gamma of 2.2", StraightenedResponse([](double x) { return std::pow(x, 2.2); }), false},
        {"a gamma of 1 / 2.2",
         StraightenedResponse([](double x) { return std::pow(x, 1.0 / 2.2); }), false},
        // Clips the straightening takes away entirely.
        {"black over the first 1 %",
         StraightenedResponse([](double x) { return (x - 0.01) / 0.99; }), false},
        {"white over the last 2 %", StraightenedResponse([](double x) { return x / 0.98; }),
         false},
        {"black over the first 3 %",
         StraightenedResponse([](double x) { return (x - 0.03) / 0.97; }), true},
        {"white over the last 5 %", StraightenedResponse([](double x) { return x / 0.95; }),
         true},
        // A paper white short of full scale: neither end is reached.
        {"flat at 65529 from 82 %",
         StraightenedResponse([](double x) { return std::min(x / 0.82, 1.0) * 65529 / 65535; }),
         true},
        {"flat at a cream paper from 85 %",
         StraightenedResponse([](double x) { return std::min(x / 0.85, 1.0) * 0.9; }), true},
        {"flat over 16 kept entries", FlatAtTheTop(16), false},
        {"flat over 17 kept entries", FlatAtTheTop(17), true},
        {"within 4 of full scale over 16 kept entries", CreepingUpToFullScale(16), false},
        {"within 4 of full scale over 17 kept entries", CreepingUpToFullScale(17), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same shape at the other end, ascending and descending.
        const std::vector<uint16_t> descending(c.Table.rbegin(), c.Table.rend());
        // Reversing and then complementing gives a rising curve with the shape moved to black: a
        // top flat at 63952 becomes a bottom flat at 1583. Together with the plain reversal this
        // tests both ends and both directions, and all three must get the same verdict.
        std::vector<uint16_t> fromBlack(descending);
        for (uint16_t& v : fromBlack) v = uint16_t(0xFFFF - v);
        const std::vector<uint16_t>* const tables[] = {&c.Table, &descending, &fromBlack};
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(IsResponseClipped(tables[k]->data(), 4096), c.Clipped) << "form " << k;
    }
}

TEST(CurveEnds, CurveSetLinearity)
{
    StagePtr identity(NewIdentityCurveSetStage(nullptr, 3));
    EXPECT_TRUE(IsCurveSetLinear(identity.get()));
    StagePtr gamma(GammaCurves(nullptr, 3, 2.2));
    EXPECT_FALSE(IsCurveSetLinear(gamma.get()));
    // A curve-set stage without data has no curves to look at; the answer must be false, not a
    // read through a null pointer.
    StagePtr bare(NewStage(nullptr, StageSignature::CurveSet, 3, 3, EvaluateIdentity, nullptr,
                           nullptr, nullptr));
    EXPECT_FALSE(IsCurveSetLinear(bare.get()));
}

}  // namespace
}  // namespace cms
