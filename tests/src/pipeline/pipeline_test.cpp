/*
 * Checks pipelines, which are chains of stages run in floats or in 16-bit words: how they are
 * linked, evaluated, copied, joined and solved for an input. Ownership runs through most tests: a
 * linked stage belongs to its pipeline, even when the insert returned false over a channel
 * mismatch, until UnlinkStage hands it out. EvalFloat and Eval16 run a pipeline over padded
 * buffers, and KindCases lists the stage kinds that one test takes through build, copy, append and
 * unlink. Later tests plug in their own evaluators to see which data an optimised pipeline
 * receives and which inputs the solver probes. Those callbacks report through the file-level
 * FakeFrees and Probes, which a test sets up first.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace cms {
namespace {

using namespace test;

// A one-stage pipeline around `stage` (which it then owns).
PipelinePtr Wrap(EngineContext* context, PipelineStage* stage)
{
    // The pipeline takes its channel counts from the stage, so the insert has no mismatch to
    // report. The stage must not be null, since it is read before anything is checked.
    PipelinePtr p(NewPipeline(context, stage->InputChannels, stage->OutputChannels));
    // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, stage));
    return p;
}

// Input and output are widened to the most channels a pipeline can have, so any pipeline can be
// run on short literals. The -99 fill makes an output that was not written stand out, and the
// result is cut to the pipeline's own output count.
std::vector<float> EvalFloat(const ColorPipeline* p, std::vector<float> in)
{
    in.resize(PipelineChannelLimit);
    std::vector<float> out(PipelineChannelLimit, -99.0f);
    EvaluatePipelineFloat(in.data(), out.data(), p);
    out.resize(p->OutputChannels);
    return out;
}

// The 16-bit counterpart of EvalFloat, with 0xDEAD as the mark of an unwritten output.
std::vector<uint16_t> Eval16(const ColorPipeline* p, std::vector<uint16_t> in)
{
    in.resize(PipelineChannelLimit);
    std::vector<uint16_t> out(PipelineChannelLimit, 0xDEAD);
    EvaluatePipeline16(in.data(), out.data(), p);
    out.resize(p->OutputChannels);
    return out;
}

// ---------------------------------------------------------------------------
// Float <-> word conversions

TEST(PipelineConversions, FloatsToWordsAddsHalfAndSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The value is scaled by 65535, 0.5 is added and the fraction dropped: 0.5 gives 32767.5 + 0.5
    // = 32768, 1000.4 words give 1000.9 and so 1000, 1000.6 words give 1001.1 and so 1001.
    // Anything above the range becomes 65535; anything below it, and NaN, becomes 0.
    struct Case {
        float in;
        uint16_t out;
    } cases[] = {
        {0.0f, 0},          {-0.25f, 0},        {nan, 0},      {-inf, 0},
        {1.0f, 65535},      {1.5f, 65535},      {inf, 65535},  {0.5f, 32768},
        {0.4f / 65535.0f, 0}, {0.6f / 65535.0f, 1}, {1000.4f / 65535.0f, 1000},
        {1000.6f / 65535.0f, 1001},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a conversion that writes nothing fails.
        uint16_t w = 0xBEEF;
        FloatsToWords16(&c.in, &w, 1);
        EXPECT_EQ(w, c.out) << c.in;
    }
}

TEST(PipelineConversions, EveryWordSurvivesTheRoundTrip)
{
    std::vector<uint16_t> words(65536);
    for (uint32_t i = 0; i < 65536; ++i) words[i] = uint16_t(i);
    std::vector<float> floats(65536);
    Words16ToFloats(words.data(), floats.data(), 65536);
    EXPECT_EQ(floats[0], 0.0f);
    EXPECT_EQ(floats[65535], 1.0f);
    // Exact equality: a word becomes the float nearest to a plain division by 65535.
    EXPECT_EQ(floats[257], float(257) / 65535.0f);
    std::vector<uint16_t> back(65536);
    FloatsToWords16(floats.data(), back.data(), 65536);
    // Holds for each word because the float error of w / 65535, scaled back, is far below the half
    // word that would tip the rounding.
    EXPECT_EQ(back, words);
}

// ---------------------------------------------------------------------------
// Pipelines

TEST(Pipeline, ChannelCountsStayBelowSixteen)
{
    ScopedContext ctx;
    struct Case {
        uint32_t in, out;
        bool ok;
    } cases[] = {{16, 3, false}, {3, 16, false}, {15, 15, true}, {0, 0, true}, {3, 4, true}};
    for (const Case& c : cases) {
        PipelinePtr p(NewPipeline(ctx, c.in, c.out));
        EXPECT_EQ(p != nullptr, c.ok) << c.in << "->" << c.out;
        // A refused pipeline has nothing further to inspect.
        if (!p) continue;
        EXPECT_EQ(GetPipelineInputChannels(p.get()), c.in);
        EXPECT_EQ(GetPipelineOutputChannels(p.get()), c.out);
        EXPECT_EQ(GetPipelineContext(p.get()), ctx.context);
        // A new pipeline is its own evaluator data. The 16-bit evaluator receives this pointer, so
        // a copy must point to itself as well; the PipelineCopy tests depend on that.
        EXPECT_EQ(p->OptimizedData, p.get());
        EXPECT_EQ(p->SaveAs8Bit, 0u);
        EXPECT_EQ(CountStages(p.get()), 0u);
        EXPECT_EQ(GetFirstStage(p.get()), nullptr);
        EXPECT_EQ(GetLastStage(p.get()), nullptr);
    }
}

TEST(Pipeline, EmptyPipelineGivesEveryWordBack)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(p);
    EXPECT_TRUE(CheckPipelineChannels(p.get()));
    EXPECT_EQ(p->InputChannels, 3u);
    for (uint32_t v = 0; v < 65536; v += 1) {
        // The channels run upwards, downwards and in steps of 7 reduced to 16 bits, so they rarely
        // agree and a channel mix-up would show.
        const uint16_t in[3] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v * 7)};
        EXPECT_EQ(Eval16(p.get(), {in[0], in[1], in[2]}),
                  (std::vector<uint16_t>{in[0], in[1], in[2]}))
            << v;
        // Ends at the first failing word; otherwise one fault could print up to 65536 messages.
        if (HasFailure()) break;
    }
    // Without stages, floats pass through unclamped: -1 and 2 lie outside the unit range and still
    // come back.
    EXPECT_EQ(EvalFloat(p.get(), {0.25f, -1.0f, 2.0f}), (std::vector<float>{0.25f, -1.0f, 2.0f}));
}

TEST(Pipeline, InsertLinksAtHeadOrTailOnly)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    // Three stages of different types, so that the order of the chain can be read from the
    // signatures.
    PipelineStage* clip = NewClipNegativesStage(ctx, 3);
    PipelineStage* identity = NewIdentityStage(ctx, 3);
    PipelineStage* lab = NewLabToXyzStage(ctx);
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, clip));
    // Linked second but placed first, which gives identity, clip, Lab to XYZ.
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Head, identity));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, lab));
    const StageSignature order[] = {StageSignature::Identity, StageSignature::ClipNegatives,
                                    StageSignature::LabToXyz};
    EXPECT_TRUE(MatchStages(p.get(), 3, order, nullptr));
    EXPECT_EQ(GetFirstStage(p.get()), identity);
    EXPECT_EQ(GetNextStage(identity), clip);
    EXPECT_EQ(GetLastStage(p.get()), lab);

    // Held by a StagePtr throughout: these inserts refuse before linking, so the stage stays with
    // the caller. Had one of them linked it, it would be freed twice.
    StagePtr stray(NewIdentityStage(ctx, 3));
    // 2 is neither the head nor the tail position.
    EXPECT_FALSE(InsertStage(p.get(), 2, stray.get()));
    EXPECT_FALSE(InsertStage(p.get(), StagePosition::Tail, nullptr));
    EXPECT_FALSE(InsertStage(nullptr, StagePosition::Tail, stray.get()));
    EXPECT_EQ(CountStages(p.get()), 3u);
}

TEST(Pipeline, MismatchedInsertFailsButKeepsTheStageLinked)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewIdentityStage(ctx, 3)));
    // A raw pointer on purpose, because ownership passes to the pipeline although the insert
    // returns false.
    PipelineStage* four = NewIdentityStage(ctx, 4);
    // False does not mean here that the caller still owns the stage. Destroying it after this
    // result would leave a dangling link in the chain.
    EXPECT_FALSE(InsertStage(p.get(), StagePosition::Tail, four));
    EXPECT_EQ(CountStages(p.get()), 2u);
    EXPECT_EQ(GetLastStage(p.get()), four);
    EXPECT_EQ(p->OutputChannels, 4u);  // the counts follow the chain's ends
    // Destroying the pipeline frees the stage (the sanitizer build checks).
}

TEST(Pipeline, StagesInsideTheChainMayBeWide)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    // Every row of `widen` turns (1, 0, 0) into 0.5, and each row of `narrow` sums twenty of
    // those: 20 x 0.5 x 0.05 = 0.5, which is 32768 as a word. Twenty channels are too many for a
    // pipeline's ends but are allowed between its stages.
    const std::vector<double> widen(20 * 3, 0.5), narrow(3 * 20, 0.05);
    // The row count, which is the number of outputs, comes first: this stage takes 3 channels and
    // gives 20.
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewMatrixStage(ctx, 20, 3, widen.data(), nullptr)));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewMatrixStage(ctx, 3, 20, narrow.data(), nullptr)));
    EXPECT_EQ(p->InputChannels, 3u);
    EXPECT_EQ(p->OutputChannels, 3u);
    for (float v : EvalFloat(p.get(), {1.0f, 0.0f, 0.0f})) EXPECT_NEAR(v, 0.5f, 1e-6f);
    for (uint16_t v : Eval16(p.get(), {65535, 0, 0})) EXPECT_EQ(v, 32768);
}

TEST(Pipeline, UnlinkRemovesHeadOrTail)
{
    ScopedContext ctx;
    // One stage, removed without an out-pointer: destroyed, counts kept.
    {
        PipelinePtr p(NewPipeline(ctx, 3, 3));
        ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewClipNegativesStage(ctx, 3)));
        UnlinkStage(p.get(), StagePosition::Tail, nullptr);
        EXPECT_EQ(CountStages(p.get()), 0u);
        // With no stage left there are no ends to take counts from, so the old ones stay.
        EXPECT_EQ(p->InputChannels, 3u);
        EXPECT_EQ(p->OutputChannels, 3u);
        // `out` starts at a real object, so a null afterwards proves that UnlinkStage wrote to it.
        PipelineStage sentinel{};
        PipelineStage* out = &sentinel;
        UnlinkStage(p.get(), StagePosition::Head, &out);
        EXPECT_EQ(out, nullptr);  // nothing left
    }
    // Three stages 3 -> 1 -> 4 -> 2: the counts follow the remaining ends.
    const double m13[3] = {1, 1, 1}, m41[4] = {1, 2, 3, 4}, m24[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    // The digits in the array names are rows and then columns: m41 has four rows and one column,
    // so stage b takes 1 channel and gives 4.
    PipelinePtr p(NewPipeline(ctx, 3, 2));
    PipelineStage* a = NewMatrixStage(ctx, 1, 3, m13, nullptr);
    PipelineStage* b = NewMatrixStage(ctx, 4, 1, m41, nullptr);
    PipelineStage* c = NewMatrixStage(ctx, 2, 4, m24, nullptr);
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, a));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, b));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, c));

    PipelineStage* out = nullptr;
    // 7 names no position. `out` was null beforehand, so the count of 3 is what proves that
    // nothing was removed.
    UnlinkStage(p.get(), 7, &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CountStages(p.get()), 3u);

    UnlinkStage(p.get(), StagePosition::Head, &out);
    EXPECT_EQ(out, a);
    // A stage handed out must no longer refer to the chain it left.
    EXPECT_EQ(GetNextStage(a), nullptr);
    // Stage b now leads and takes one channel; the tail is unchanged, so the output count stays at
    // 2.
    EXPECT_EQ(p->InputChannels, 1u);
    EXPECT_EQ(p->OutputChannels, 2u);
    // Once handed out, the stage is the test's to destroy; the pipeline will not free it.
    DestroyStage(a);

    UnlinkStage(p.get(), StagePosition::Tail, &out);
    EXPECT_EQ(out, c);
    // Stage b is now both ends, so the outputs go from 2 to its 4.
    EXPECT_EQ(p->OutputChannels, 4u);
    EXPECT_EQ(GetFirstStage(p.get()), b);
    EXPECT_EQ(GetNextStage(b), nullptr);
    DestroyStage(c);
}

TEST(Pipeline, MatchStagesNeedsTheExactChain)
{
    ScopedContext ctx;
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(ctx, 3, nullptr)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewMatrixStage(ctx, 3, 3, m, nullptr)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(ctx, 3, nullptr)));

    using S = StageSignature;
    const S cmc[] = {S::CurveSet, S::Matrix, S::CurveSet};
    const S cmm[] = {S::CurveSet, S::Matrix, S::Matrix};
    PipelineStage *first = nullptr, *last = nullptr;
    // One slot per expected stage. A null slot says that this stage's address is not wanted.
    PipelineStage** const places[] = {&first, nullptr, &last};
    EXPECT_TRUE(MatchStages(p.get(), 3, cmc, places));
    EXPECT_EQ(first, GetFirstStage(p.get()));
    EXPECT_EQ(last, GetLastStage(p.get()));
    // Same length, but the last signature differs.
    EXPECT_FALSE(MatchStages(p.get(), 3, cmm, nullptr));
    // The first two stages do match; the count given must equal the length of the whole chain.
    EXPECT_FALSE(MatchStages(p.get(), 2, cmc, nullptr));
    EXPECT_FALSE(MatchStages(p.get(), 0, nullptr, nullptr));

    // A fourth stage: the first three still match, the pipeline does not.
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewClipNegativesStage(ctx, 3)));
    // Reset so that the null check below shows that a failed match fills in no slot.
    first = nullptr;
    EXPECT_FALSE(MatchStages(p.get(), 3, cmc, places));
    EXPECT_EQ(first, nullptr);

    PipelinePtr empty(NewPipeline(ctx, 3, 3));
    // An expectation of no stages is met by an empty pipeline, although the same call failed on
    // three stages above.
    EXPECT_TRUE(MatchStages(empty.get(), 0, nullptr, nullptr));
}

// ---------------------------------------------------------------------------
// Every stage kind

struct KindCase {
    const char* name;
    // A function of the context, so the table can be set up without one and each test builds fresh
    // stages.
    std::function<PipelineStage*(EngineContext*)> build;
    // `type` is what the stage is made of and `actsAs` is the meaning it announces; a Lab
    // conversion, for example, is a matrix by type.
    StageSignature type, actsAs;
    uint32_t inputs, outputs;
    std::vector<float> in, expected;
    // The greatest difference allowed per channel; 0 demands equality.
    float tolerance;
};

std::vector<KindCase> KindCases()
{
    using S = StageSignature;
    // 1.999969482421875 is 65535 / 32768, the top of the XYZ encoding. Dividing by it puts the D50
    // white on the 0..1 scale, where Y = 1 becomes about 0.500008.
    const float unitWhite[3] = {float(0.9642 / 1.999969482421875), float(1.0 / 1.999969482421875),
                                float(0.8249 / 1.999969482421875)};
    // A neutral a or b: (0 + 128) / 255, the same fraction as 0x8080 / 0xFFFF.
    const float half = 128.0f / 255.0f;
    // The Lab version stages scale by 257/256 and back: 0.5 becomes 0.501953125, and 1 becomes
    // 256/257. The float Lab stages map L by 100 and a, b by (a + 128) / 255, so -128 becomes 0
    // and 127 becomes 1.
    return {
        {"identity", [](EngineContext* c) { return NewIdentityStage(c, 3); }, S::Identity,
         S::Identity, 3, 3, {0.1f, 0.5f, 0.9f}, {0.1f, 0.5f, 0.9f}, 0.0f},
        {"curves",
         [](EngineContext* c) {
             // Each curve raises its input to its gamma: 0.5 squared is 0.25, 0.5 stays as it is,
             // and 0.25 to the power 0.5 is 0.5.
             ToneCurve* g[3] = {BuildGammaCurve(c, 2.0), BuildGammaCurve(c, 1.0),
                                BuildGammaCurve(c, 0.5)};
             PipelineStage* s = NewCurveSetStage(c, 3, g);
             DestroyToneCurveTriple(g);  // the stage holds copies
             return s;
         },
         S::CurveSet, S::CurveSet, 3, 3, {0.5f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.5f}, 1e-6f},
        {"identity curves", [](EngineContext* c) { return NewIdentityCurveSetStage(c, 4); },
         S::CurveSet, S::Identity, 4, 4, {0.0f, 0.3f, 0.7f, 1.0f}, {0.0f, 0.3f, 0.7f, 1.0f}, 1e-7f},
        {"matrix 2x3 with offset",
         [](EngineContext* c) {
             // The matrix is stored row by row and the offset is added last: 0.1 + 0.4 + 0.9 + 0.1
             // = 1.5 and 0.05 + 0 - 0.3 - 0.2 = -0.45. Both results leave the unit range and are
             // not clipped.
             const double m[6] = {1, 2, 3, 0.5, 0, -1}, o[2] = {0.1, -0.2};
             return NewMatrixStage(c, 2, 3, m, o);
         },
         S::Matrix, S::Matrix, 3, 2, {0.1f, 0.2f, 0.3f}, {1.5f, -0.45f}, 1e-6f},
        {"matrix 1x3",
         [](EngineContext* c) {
             // 0.25 x 0.2 + 0.5 x 0.4 + 0.25 x 0.8 = 0.45.
             const double m[3] = {0.25, 0.5, 0.25};
             return NewMatrixStage(c, 1, 3, m, nullptr);
         },
         S::Matrix, S::Matrix, 3, 1, {0.2f, 0.4f, 0.8f}, {0.45f}, 1e-6f},
        {"clip negatives", [](EngineContext* c) { return NewClipNegativesStage(c, 3); },
         S::ClipNegatives, S::ClipNegatives, 3, 3, {-0.2f, 1.3f, 0.5f}, {0.0f, 1.3f, 0.5f}, 0.0f},
        {"Lab to XYZ", NewLabToXyzStage, S::LabToXyz, S::LabToXyz, 3, 3, {1.0f, half, half},
         {unitWhite[0], unitWhite[1], unitWhite[2]}, 1e-6f},
        {"XYZ to Lab", NewXyzToLabStage, S::XyzToLab, S::XyzToLab, 3, 3,
         {unitWhite[0], unitWhite[1], unitWhite[2]}, {1.0f, half, half}, 1e-6f},
        // Lab 50, 20, -30 is XYZ 0.21774, 0.18419, 0.30657 (D50).
        {"Lab to XYZ mid", NewLabToXyzStage, S::LabToXyz, S::LabToXyz, 3, 3,
         {0.5f, 148.0f / 255.0f, 98.0f / 255.0f},
         {float(0.21774 / 1.999969482421875), float(0.18419 / 1.999969482421875),
          float(0.30657 / 1.999969482421875)},
         3e-5f},
        {"Lab v2 to v4", NewLabV2ToV4Stage, S::Matrix, S::LabV2ToV4, 3, 3, {0.5f, 0.5f, 0.5f},
         {0.501953125f, 0.501953125f, 0.501953125f}, 0.0f},
        {"Lab v4 to v2", NewLabV4ToV2Stage, S::Matrix, S::LabV4ToV2, 3, 3,
         {0.501953125f, 0.0f, 1.0f}, {0.5f, 0.0f, 256.0f / 257.0f}, 1e-7f},
        {"float Lab to unit", NewFloatLabToUnitStage, S::Matrix, S::FloatLabToUnit, 3, 3,
         {50.0f, -128.0f, 127.0f}, {0.5f, 0.0f, 1.0f}, 1e-7f},
        {"unit to float Lab", NewUnitToFloatLabStage, S::Matrix, S::UnitToFloatLab, 3, 3,
         {0.5f, 0.0f, 1.0f}, {50.0f, -128.0f, 127.0f}, 1e-5f},
        {"float XYZ to unit", NewFloatXyzToUnitStage, S::Matrix, S::FloatXyzToUnit, 3, 3,
         {0.9642f, 1.0f, 0.8249f}, {unitWhite[0], unitWhite[1], unitWhite[2]}, 1e-7f},
        {"unit to float XYZ", NewUnitToFloatXyzStage, S::Matrix, S::UnitToFloatXyz, 3, 3,
         {unitWhite[0], unitWhite[1], unitWhite[2]}, {0.9642f, 1.0f, 0.8249f}, 1e-6f},
    };
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance,
                const std::string& what)
{
    // The fatal check keeps the loop from reading past the shorter vector. It ends this helper
    // alone, not the test that called it.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " #" << i;
}

TEST(PipelineStages, EveryKindBuildsCopiesAppendsAndEvaluates)
{
    ScopedContext ctx;
    std::mt19937 rng(7);
    for (const KindCase& k : KindCases()) {
        SCOPED_TRACE(k.name);
        // Raw pointers for the stage and its copy, because Wrap passes each one on to a pipeline.
        PipelineStage* stage = k.build(ctx);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(Text(uint32_t(GetStageType(stage))), Text(uint32_t(k.type)));
        EXPECT_EQ(Text(uint32_t(stage->ActsAs)), Text(uint32_t(k.actsAs)));
        EXPECT_EQ(GetStageInputChannels(stage), k.inputs);
        EXPECT_EQ(GetStageOutputChannels(stage), k.outputs);

        // A copy is independent of its source.
        PipelineStage* copy = CopyStage(stage);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Type, stage->Type);
        EXPECT_EQ(copy->ActsAs, stage->ActsAs);
        EXPECT_EQ(GetNextStage(copy), nullptr);
        // Some kinds carry no data, and then both pointers would be null and equal.
        if (stage->Data) {
            EXPECT_NE(GetStageData(copy), GetStageData(stage));
        }

        PipelinePtr p = Wrap(ctx, stage);
        ExpectNear(EvalFloat(p.get(), k.in), k.expected, k.tolerance, "stage");
        PipelinePtr pc = Wrap(ctx, copy);
        // A copy of the whole pipeline, taken while the source still exists; with the source gone,
        // a pointer still shared with it would surface in the evaluations below.
        PipelinePtr whole(CopyPipeline(p.get()));
        p.reset();  // the copies must not lean on the source
        ExpectNear(EvalFloat(pc.get(), k.in), k.expected, k.tolerance, "stage copy");
        ExpectNear(EvalFloat(whole.get(), k.in), k.expected, k.tolerance, "pipeline copy");

        // Appended twice: the second stage sees the first one's outputs.
        PipelinePtr twice(NewPipeline(ctx, 0, 0));
        // A pipeline of 0 inputs and 0 outputs accepts any first chain and takes over its channel
        // counts.
        ASSERT_TRUE(AppendPipeline(twice.get(), whole.get()));
        EXPECT_EQ(twice->InputChannels, k.inputs);
        EXPECT_EQ(CountStages(whole.get()), 1u);
        // A kind can follow itself just when it gives as many channels as it takes; the 2x3 and
        // 1x3 matrices cannot.
        if (k.inputs == k.outputs) {
            ASSERT_TRUE(AppendPipeline(twice.get(), whole.get()));
            // The expected result comes from running the single pipeline twice, feeding its output
            // back in.
            const std::vector<float> once = EvalFloat(whole.get(), k.in);
            ExpectNear(EvalFloat(twice.get(), k.in), EvalFloat(whole.get(), once), 1e-6f,
                       "appended");
        }

        // 16 bits: the float evaluation of the words, rounded back.
        for (int n = 0; n < 64; ++n) {
            std::vector<uint16_t> words(k.inputs);
            std::vector<float> unit(k.inputs);
            for (uint32_t i = 0; i < k.inputs; ++i) words[i] = uint16_t(rng());
            Words16ToFloats(words.data(), unit.data(), k.inputs);
            const std::vector<float> f = EvalFloat(whole.get(), unit);
            std::vector<uint16_t> want(k.outputs);
            FloatsToWords16(f.data(), want.data(), k.outputs);
            // Exact equality with a float evaluation placed between the two conversions: the
            // 16-bit path may not round anywhere in between.
            EXPECT_EQ(Eval16(whole.get(), words), want);
        }

        // Unlinked again, the stage is the caller's.
        PipelineStage* out = nullptr;
        // Removes the first appended stage; a second one, if present, stays behind and is freed
        // with the pipeline.
        UnlinkStage(twice.get(), StagePosition::Head, &out);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Type, k.type);
        DestroyStage(out);
    }
}

TEST(PipelineStages, LabVersionMatricesInSixteenBits)
{
    ScopedContext ctx;
    // The matrix scales all three channels alike by 257/256. 0x8000 is 32768 and becomes 32896,
    // which is 0x8080; 0xFF00 is 65280 and becomes 65535.
    PipelinePtr up = Wrap(ctx, NewLabV2ToV4Stage(ctx));
    PipelinePtr down = Wrap(ctx, NewLabV4ToV2Stage(ctx));
    // v2 encodes a = 0 as 0x8000, v4 as 0x8080; L = 100 is 0xFF00 and 0xFFFF.
    EXPECT_EQ(Eval16(up.get(), {0x8000, 0xFF00, 0}), (std::vector<uint16_t>{0x8080, 0xFFFF, 0}));
    EXPECT_EQ(Eval16(down.get(), {0x8080, 0xFFFF, 0}), (std::vector<uint16_t>{0x8000, 0xFF00, 0}));
}

TEST(PipelineStages, LabAndXyzStagesInvertEachOther)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewLabToXyzStage(ctx)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewXyzToLabStage(ctx)));
    // 0.05 stands for L = 5, on the straight part of the Lab curve below L = 8; the larger values
    // use the cube root part, so both branches are inverted.
    for (float l : {0.0f, 0.05f, 0.5f, 1.0f})
        for (float a : {0.1f, 0.5f, 0.9f}) {
            const std::vector<float> in = {l, a, 1.0f - a};
            ExpectNear(EvalFloat(p.get(), in), in, 2e-6f, "round trip");
        }
}

TEST(PipelineStages, ConstructorsRefuseImpossibleShapes)
{
    ScopedContext ctx;
    // Large enough for the 129 x 3 case. The 65536 x 65536 case has far more entries than this
    // array and must be refused before any are read; its entry count wraps to 0 in 32 bits.
    const std::vector<double> m(129 * 3, 1.0);
    struct Case {
        const char* name;
        PipelineStage* stage;
    } cases[] = {
        {"matrix of 0 rows", NewMatrixStage(ctx, 0, 3, m.data(), nullptr)},
        {"matrix of 0 columns", NewMatrixStage(ctx, 3, 0, m.data(), nullptr)},
        {"matrix of 2^32 entries", NewMatrixStage(ctx, 65536, 65536, m.data(), nullptr)},
        {"matrix of 129 rows", NewMatrixStage(ctx, 129, 3, m.data(), nullptr)},
        {"curve set of 0", NewCurveSetStage(ctx, 0, nullptr)},
        {"curve set of 129", NewCurveSetStage(ctx, 129, nullptr)},
        {"identity of 200", NewIdentityStage(ctx, 200)},
        {"generic of 0 inputs", NewStage(ctx, StageSignature::Identity, 0, 3, EvaluateIdentity,
                                         nullptr, nullptr, nullptr)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stage, nullptr) << c.name;
        DestroyStage(c.stage);
    }
    // The limit itself is still allowed.
    StagePtr widest(NewIdentityStage(ctx, MaxStageChannels));
    EXPECT_NE(widest, nullptr);
}

TEST(PipelineStages, CurveSetHandsOutItsCurves)
{
    ScopedContext ctx;
    // Without curves given, the set is filled with linear ones.
    StagePtr s(NewCurveSetStage(ctx, 2, nullptr));
    // The array belongs to the stage and goes with it, so nothing is destroyed here.
    ToneCurve** curves = GetCurveSetCurves(s.get());
    ASSERT_NE(curves, nullptr);
    EXPECT_TRUE(IsCurveLinear(curves[0]));
    EXPECT_TRUE(IsCurveLinear(curves[1]));
    // For a stage of another kind the answer is null, not its data taken for curves.
    StagePtr clip(NewClipNegativesStage(ctx, 2));
    EXPECT_EQ(GetCurveSetCurves(clip.get()), nullptr);
}

TEST(PipelineStages, EveryFailedAllocationIsCleanedUp)
{
    BudgetContext ctx;
    // Built before the walks begin and destroyed after the last one, because the builder below
    // refers to them each time it runs.
    ToneCurve* g[3] = {BuildGammaCurve(ctx, 2.2), BuildGammaCurve(ctx, 1.8),
                       BuildGammaCurve(ctx, 1.0)};
    const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, o[3] = {1, 2, 3};
    struct Case {
        const char* name;
        std::function<PipelineStage*()> build;
    } cases[] = {
        {"curves", [&] { return NewCurveSetStage(ctx, 3, g); }},
        {"identity curves", [&] { return NewIdentityCurveSetStage(ctx, 3); }},
        {"matrix", [&] { return NewMatrixStage(ctx, 3, 3, m, o); }},
        {"lab unit", [&] { return NewFloatLabToUnitStage(ctx); }},
        {"identity", [&] { return NewIdentityStage(ctx, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(WalkStageAllocationFailures(c.build), 1);

        // Copies of the stage, alone and inside a pipeline.
        StagePtr source(c.build());
        ASSERT_TRUE(source);
        WalkStageAllocationFailures([&] { return CopyStage(source.get()); });
        PipelinePtr p(NewPipeline(ctx, 3, 3));
        ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, source.release()));
        // Two stages, so that a failure while copying the second one leaves a finished first copy
        // to be freed.
        ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, c.build()));
        // The callback answers whether the operation succeeded. CopyPipeline has to give either
        // null or the complete chain of two, nothing in between.
        WalkAllocationFailures([&] {
            ColorPipeline* q = CopyPipeline(p.get());
            if (!q) return false;
            EXPECT_EQ(CountStages(q), 2u);
            DestroyPipeline(q);
            return true;
        });
        WalkAllocationFailures([&] {
            // The new pipeline may itself fail to be allocated. When the append fails halfway, the
            // PipelinePtr frees the stages joined so far, while the source is unchanged and can be
            // used in the next run.
            PipelinePtr q(NewPipeline(ctx, 3, 3));
            if (!q) return false;
            return AppendPipeline(q.get(), p.get());
        });
    }
    DestroyToneCurveTriple(g);
}

// ---------------------------------------------------------------------------
// Copying, joining and the optimisation hook

// An "optimised" evaluator whose data is a record of its own kind.
struct FakeOptimized {
    // Marks the record, so the evaluator can tell whether the data it received is its own.
    uint32_t Magic;
    uint16_t Value;
};
constexpr uint32_t FakeMagic = 0x0F7A3E11;
std::atomic<int> FakeFrees{0};

// Ignores the input and gives the record's Value on three channels, so a result shows at once
// whether this evaluator or the stages ran.
void FakeEvaluate16(const uint16_t[], uint16_t out[], const void* data)
{
    const auto* d = static_cast<const FakeOptimized*>(data);
    // Data of another kind would show here as a wrong magic.
    out[0] = out[1] = out[2] = d->Magic == FakeMagic ? d->Value : 0xBAD0;
}
// Counts the calls and gives the memory back to the context it came from. The counter is global,
// so a test zeroes it first and then expects exact totals.
void FakeFree(EngineContext* context, void* data)
{
    ++FakeFrees;
    ContextFree(context, data);
}
// The record holds no pointers, so duplicating its bytes makes a full copy with its own lifetime.
void* FakeCopy(EngineContext* context, const void* data)
{
    return ContextDupMemory(context, data, sizeof(FakeOptimized));
}
// Stands for a copy routine that runs out of memory.
void* FakeCopyFails(EngineContext*, const void*)
{
    return nullptr;
}

// Evaluates the pipeline it is handed, doubled: valid only with the pipeline
// as its data.
void DoublingEvaluate16(const uint16_t in[], uint16_t out[], const void* data)
{
    // Runs the chain of the pipeline in `data`, then halves each output, dropping the fraction.
    // Over HalvingPipeline, 4000 becomes 2000 in the matrix and 1000 here, which tells this
    // evaluator's result from that of the plain stages.
    EvaluateStages16(in, out, data);
    const auto* p = static_cast<const ColorPipeline*>(data);
    for (uint32_t i = 0; i < p->OutputChannels; ++i) out[i] = uint16_t(out[i] / 2);
}

PipelinePtr HalvingPipeline(EngineContext* context)
{
    // 0.5 on the diagonal halves each channel on its own.
    const double m[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    PipelinePtr p(NewPipeline(context, 3, 3));
    EXPECT_TRUE(
        InsertStage(p.get(), StagePosition::Tail, NewMatrixStage(context, 3, 3, m, nullptr)));
    return p;
}

TEST(PipelineCopy, OptimizedDataWithoutCopyRoutineFallsBackToTheStages)
{
    ScopedContext ctx;
    PipelinePtr p = HalvingPipeline(ctx);
    // Allocated from the context because FakeFree returns it there.
    auto* data = static_cast<FakeOptimized*>(ContextAlloc(ctx, sizeof(FakeOptimized)));
    *data = {FakeMagic, 1234};
    FakeFrees = 0;
    // From here the pipeline owns the record and calls FakeFree when it is destroyed. The null at
    // the end means that the record cannot be duplicated.
    SetPipelineOptimization(p.get(), FakeEvaluate16, data, FakeFree, nullptr);
    p->SaveAs8Bit = 1;
    EXPECT_EQ(Eval16(p.get(), {1000, 2000, 3000}), (std::vector<uint16_t>{1234, 1234, 1234}));

    PipelinePtr copy(CopyPipeline(p.get()));
    ASSERT_TRUE(copy);
    // Unable to duplicate the record, the copy goes back to evaluating its stages with itself as
    // data and has no free routine. Sharing the record would let both pipelines free it.
    EXPECT_EQ(copy->OptimizedData, copy.get());
    EXPECT_EQ(copy->FreeOptimizedData, nullptr);
    EXPECT_EQ(copy->SaveAs8Bit, 1u);
    // The source goes first and frees its record; the copy must still evaluate afterwards.
    p.reset();
    EXPECT_EQ(FakeFrees.load(), 1);
    // Halved by the matrix, not 1234: the fake evaluator was not carried over.
    EXPECT_EQ(Eval16(copy.get(), {1000, 2000, 3000}), (std::vector<uint16_t>{500, 1000, 1500}));
    copy.reset();
    // Still 1, since the copy had no record to free.
    EXPECT_EQ(FakeFrees.load(), 1);
}

TEST(PipelineCopy, OptimizedDataWithCopyRoutineIsCopied)
{
    ScopedContext ctx;
    PipelinePtr p = HalvingPipeline(ctx);
    auto* data = static_cast<FakeOptimized*>(ContextAlloc(ctx, sizeof(FakeOptimized)));
    *data = {FakeMagic, 777};
    FakeFrees = 0;
    SetPipelineOptimization(p.get(), FakeEvaluate16, data, FakeFree, FakeCopy);
    PipelinePtr copy(CopyPipeline(p.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->OptimizedData, data);
    // The source's record is freed here, so the 777 below has to come from the copy's own record.
    p.reset();
    EXPECT_EQ(Eval16(copy.get(), {0, 0, 0}), (std::vector<uint16_t>{777, 777, 777}));
    copy.reset();
    // One call for each pipeline's record.
    EXPECT_EQ(FakeFrees.load(), 2);

    // A copy routine that fails fails the copy.
    PipelinePtr q = HalvingPipeline(ctx);
    // The variable can be reused: the record it pointed to was freed along with the first
    // pipeline.
    data = static_cast<FakeOptimized*>(ContextAlloc(ctx, sizeof(FakeOptimized)));
    *data = {FakeMagic, 1};
    SetPipelineOptimization(q.get(), FakeEvaluate16, data, FakeFree, FakeCopyFails);
    // Unlike a missing copy routine, a failing one does not fall back to the stages: the result is
    // null.
    EXPECT_EQ(CopyPipeline(q.get()), nullptr);
}

TEST(PipelineCopy, EvaluatorOverThePipelineItselfFollowsTheCopy)
{
    ScopedContext ctx;
    PipelinePtr p = HalvingPipeline(ctx);
    // The data is the pipeline itself, so no free routine may be given; it would free the pipeline
    // during its own destruction.
    SetPipelineOptimization(p.get(), DoublingEvaluate16, p.get(), nullptr, nullptr);
    EXPECT_EQ(Eval16(p.get(), {4000, 8000, 0}), (std::vector<uint16_t>{1000, 2000, 0}));
    PipelinePtr copy(CopyPipeline(p.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Evaluate16, DoublingEvaluate16);
    // This evaluator reads its pipeline through the data pointer. Copied unchanged, the pointer
    // would refer to the source, which is destroyed two lines below.
    EXPECT_EQ(copy->OptimizedData, copy.get());
    p.reset();
    EXPECT_EQ(Eval16(copy.get(), {4000, 8000, 0}), (std::vector<uint16_t>{1000, 2000, 0}));
    EXPECT_EQ(CopyPipeline(nullptr), nullptr);
}

TEST(PipelineAppend, JoinsCopiesAndChecksTheChain)
{
    ScopedContext ctx;
    PipelinePtr a = HalvingPipeline(ctx);
    PipelinePtr b = HalvingPipeline(ctx);
    ASSERT_TRUE(AppendPipeline(a.get(), b.get()));
    EXPECT_EQ(CountStages(a.get()), 2u);
    EXPECT_EQ(CountStages(b.get()), 1u);
    // The appended stage is a copy; the same stage in two chains would be freed twice.
    EXPECT_NE(GetLastStage(a.get()), GetFirstStage(b.get()));
    // Two halvings leave a quarter: 0.8 becomes 0.2.
    ExpectNear(EvalFloat(a.get(), {0.8f, 0.4f, 1.0f}), {0.2f, 0.1f, 0.25f}, 1e-7f, "quarter");

    // Onto itself: the stages present at the start are appended once.
    ASSERT_TRUE(AppendPipeline(a.get(), a.get()));
    // From two stages to four. Following the list while it grows would never reach an end.
    EXPECT_EQ(CountStages(a.get()), 4u);

    // Both empty: the counts are taken over.
    PipelinePtr e1(NewPipeline(ctx, 1, 1)), e2(NewPipeline(ctx, 4, 2));
    EXPECT_TRUE(AppendPipeline(e1.get(), e2.get()));
    // The target had 1 and 1 before; with no stages on either side, the source's counts replace
    // them.
    EXPECT_EQ(e1->InputChannels, 4u);
    EXPECT_EQ(e1->OutputChannels, 2u);

    // A chain that does not fit: false, the stage stays appended.
    PipelinePtr four(NewPipeline(ctx, 4, 4));
    ASSERT_TRUE(InsertStage(four.get(), StagePosition::Tail, NewIdentityStage(ctx, 4)));
    // Three channels leave b's matrix and four are wanted by the appended identity. As with a
    // mismatched insert, the result is false but the chain has grown.
    EXPECT_FALSE(AppendPipeline(b.get(), four.get()));
    EXPECT_EQ(CountStages(b.get()), 2u);
}

// ---------------------------------------------------------------------------
// Reverse evaluation

TEST(PipelineSolve, RefusesOtherShapes)
{
    ScopedContext ctx;
    // m23 fills three rows of two columns, giving a pipeline of 2 inputs; m43 fills four rows of
    // three, giving 4 outputs. The solver handles neither: the pipelines it solves here have 3 or
    // 4 inputs and 3 outputs.
    const double m23[6] = {1, 0, 0, 1, 0, 0}, m43[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    PipelinePtr twoIn(NewPipeline(ctx, 2, 3));
    ASSERT_TRUE(InsertStage(twoIn.get(), StagePosition::Tail,
                            NewMatrixStage(ctx, 3, 2, m23, nullptr)));
    PipelinePtr fourOut(NewPipeline(ctx, 3, 4));
    ASSERT_TRUE(InsertStage(fourOut.get(), StagePosition::Tail,
                            NewMatrixStage(ctx, 4, 3, m43, nullptr)));
    const float target[4] = {0.2f, 0.4f, 0.6f, 0.0f};
    // Preset so that the last check can tell an untouched result from a written one.
    float result[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(SolvePipelineInput(target, result, nullptr, twoIn.get()));
    EXPECT_FALSE(SolvePipelineInput(target, result, nullptr, fourOut.get()));
    EXPECT_EQ(result[0], -1.0f);
}

TEST(PipelineSolve, InvertsIdentityAndNonlinearPipelines)
{
    ScopedContext ctx;
    const float target[3] = {0.2f, 0.4f, 0.6f};
    float result[3] = {};
    PipelinePtr identity(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(identity.get(), StagePosition::Tail, NewIdentityStage(ctx, 3)));
    // A null hint leaves the start point to the solver.
    EXPECT_TRUE(SolvePipelineInput(target, result, nullptr, identity.get()));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(result[i], target[i], 1e-6f);

    // Gamma curves and a mixing matrix: the solution maps onto the target.
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ToneCurve* g[3] = {BuildGammaCurve(ctx, 2.2), BuildGammaCurve(ctx, 1.8),
                       BuildGammaCurve(ctx, 2.4)};
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(ctx, 3, g)));
    DestroyToneCurveTriple(g);
    // Each row sums to 1, so outputs stay in 0..1 for inputs in that range, and the large diagonal
    // keeps the matrix invertible.
    const double m[9] = {0.6, 0.3, 0.1, 0.2, 0.7, 0.1, 0.05, 0.15, 0.8};
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewMatrixStage(ctx, 3, 3, m, nullptr)));
    // A target the pipeline reaches, from a hint some way off.
    const std::vector<float> reachable = EvalFloat(p.get(), {0.3f, 0.6f, 0.8f});
    const float hint[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(SolvePipelineInput(reachable.data(), result, hint, p.get()));
    // The inputs get more room than the outputs checked below, since a small output error can
    // belong to a larger input error where a curve is flat.
    EXPECT_NEAR(result[0], 0.3f, 1e-3f);
    EXPECT_NEAR(result[1], 0.6f, 1e-3f);
    EXPECT_NEAR(result[2], 0.8f, 1e-3f);
    const std::vector<float> f = EvalFloat(p.get(), {result[0], result[1], result[2]});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], reachable[i], 1e-5f);
}

TEST(PipelineSolve, FourthInputIsHeldAtTheTarget)
{
    ScopedContext ctx;
    // out = (c, m, y) - k/2 for each channel.
    const double m[12] = {1, 0, 0, -0.5, 0, 1, 0, -0.5, 0, 0, 1, -0.5};
    PipelinePtr p(NewPipeline(ctx, 4, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewMatrixStage(ctx, 3, 4, m, nullptr)));
    // The fourth value is not an output to reach but the k to hold. With k = 0.4 each output is
    // its input less 0.2, so 0.1, 0.2 and 0.3 need inputs of 0.3, 0.4 and 0.5.
    const float target[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float result[4] = {};
    EXPECT_TRUE(SolvePipelineInput(target, result, nullptr, p.get()));
    // Exactly equal, because the value is passed through and takes no part in the search.
    EXPECT_EQ(result[3], 0.4f);
    EXPECT_NEAR(result[0], 0.3f, 1e-5f);
    EXPECT_NEAR(result[1], 0.4f, 1e-5f);
    EXPECT_NEAR(result[2], 0.5f, 1e-5f);
}

// Records every input the solver evaluates.
thread_local std::vector<std::vector<float>>* Probes = nullptr;
// An evaluator receives no cargo, so the log is reached through the Probes pointer. While that is
// null the function is a plain identity.
void RecordingIdentity(const float in[], float out[], const PipelineStage* stage)
{
    if (Probes) Probes->emplace_back(in, in + stage->InputChannels);
    EvaluateIdentity(in, out, stage);
}

TEST(PipelineSolve, JacobianStepsDownFromTheUpperEnd)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewStage(ctx, StageSignature::Identity, 3, 3, RecordingIdentity,
                                     nullptr, nullptr, nullptr)));
    std::vector<std::vector<float>> probes;
    // Points at a local vector, so it is set back to null right after the solve, before a failing
    // ASSERT could leave it dangling.
    Probes = &probes;
    // The first channel starts at the very top of the range, where a step upwards would leave it.
    const float hint[3] = {1.0f, 0.5f, 0.2f};
    const float target[3] = {0.9f, 0.5f, 0.2f};
    float result[3] = {};
    EXPECT_TRUE(SolvePipelineInput(target, result, hint, p.get()));
    Probes = nullptr;
    ASSERT_GE(probes.size(), 4u);
    // The start point is evaluated first, then one probe per channel moves that channel by 0.001
    // and leaves the others alone. The first channel steps down to 0.999, the other two step up.
    EXPECT_EQ(probes[0], (std::vector<float>{1.0f, 0.5f, 0.2f}));
    EXPECT_EQ(probes[1], (std::vector<float>{0.999f, 0.5f, 0.2f}));
    // Written as a sum so that it carries the same float rounding as the solver's own step.
    EXPECT_EQ(probes[2], (std::vector<float>{1.0f, 0.5f + 0.001f, 0.2f}));
    EXPECT_EQ(probes[3], (std::vector<float>{1.0f, 0.5f, 0.2f + 0.001f}));
    // The signed step makes one Newton step land on the target.
    EXPECT_NEAR(result[0], 0.9f, 1e-5f);
    EXPECT_NEAR(result[1], 0.5f, 1e-6f);
}

// The outputs do not depend on the input, so every difference quotient is 0 and the Jacobian is a
// zero matrix, which has no inverse.
void Constant(const float[], float out[], const PipelineStage*)
{
    out[0] = 0.1f;
    out[1] = 0.2f;
    out[2] = 0.3f;
}

TEST(PipelineSolve, SingularJacobianFails)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewStage(ctx, StageSignature::Identity, 3, 3, Constant, nullptr,
                                     nullptr, nullptr)));
    const float target[3] = {0.5f, 0.5f, 0.5f};
    // -1 differs from the start point, which shows that the failing solver did write to the
    // result.
    float result[3] = {-1, -1, -1};
    EXPECT_FALSE(SolvePipelineInput(target, result, nullptr, p.get()));
    EXPECT_EQ(result[0], 0.3f);  // the start point was copied before the failure
}

// 0.5 + 0.5 x the cube root of (2x - 1) on each channel: Newton's full step
// lands twice as far on the other side of 0.5, where the error is larger.
void CubeRootAboutHalf(const float in[], float out[], const PipelineStage*)
{
    // std::cbrt takes negative numbers, so both sides of 0.5 work. From 0.7, a distance of 0.2,
    // the full step lands near 0.1, a distance of 0.4; half that step lands near 0.4, a distance
    // of 0.1.
    for (int i = 0; i < 3; ++i) out[i] = 0.5f + 0.5f * std::cbrt(2.0f * in[i] - 1.0f);
}

TEST(PipelineSolve, HalvedStepsGoOnWhereAFullStepOvershoots)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewStage(ctx, StageSignature::Identity, 3, 3, CubeRootAboutHalf,
                                     nullptr, nullptr, nullptr)));
    const float target[3] = {0.5f, 0.5f, 0.5f};
    // Starts on both sides of 0.5, at distances of 0.4, 0.35 and 0.2.
    const float hint[3] = {0.9f, 0.15f, 0.7f};
    // The plain search stops at its start; so does one without halvings.
    float plain[3] = {}, none[3] = {};
    // True although the target is not reached: the result is the best point found, here the hint
    // itself, because the first step made the error larger. A caller who needs accuracy has to
    // evaluate the result.
    EXPECT_TRUE(SolvePipelineInput(target, plain, hint, p.get()));
    // The last two arguments are the most halvings allowed and a place for the plain stopping
    // point, which may be null.
    EXPECT_TRUE(SolvePipelineInputHalving(target, none, hint, p.get(), 0, nullptr));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain[i], hint[i]) << i;
        EXPECT_EQ(none[i], hint[i]) << i;
    }
    // A halved step lands half as far on the other side: closer each time.
    // Where the plain search stopped is handed back beside the answer.
    float halved[3] = {}, unhalved[3] = {};
    // With halving, the distance from 0.5 itself halves on each step and changes side: 0.7 goes to
    // about 0.4, then 0.55, then 0.475.
    EXPECT_TRUE(SolvePipelineInputHalving(target, halved, hint, p.get(), 4, unhalved));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(halved[i], 0.5f, 1e-3f) << i;
        EXPECT_EQ(unhalved[i], plain[i]) << i;
    }

    // Where the plain search finds the target, the stopping point handed
    // back is its answer, and the answer is no farther off.
    const float reachable[3] = {0.5f + 0.5f * std::cbrt(0.2f), 0.5f, 0.5f};
    // Already the solution up to rounding: 2 x 0.6 - 1 = 0.2 on the first channel, and 0.5 maps
    // onto itself on the others.
    const float near[3] = {0.6f, 0.5f, 0.5f};
    float once[3] = {}, again[3] = {}, stopped[3] = {};
    EXPECT_TRUE(SolvePipelineInput(reachable, once, near, p.get()));
    EXPECT_TRUE(SolvePipelineInputHalving(reachable, again, near, p.get(), 4, stopped));
    // Measures the error in the outputs, as the straight distance between what the pipeline gives
    // for x and the target.
    const auto distance = [&](const float x[3]) {
        const std::vector<float> f = EvalFloat(p.get(), {x[0], x[1], x[2]});
        return std::hypot(f[0] - reachable[0], f[1] - reachable[1], f[2] - reachable[2]);
    };
    EXPECT_LT(distance(once), 1e-5f);
    // Halving may refine the answer further but must not make it worse, hence less or equal.
    EXPECT_LE(distance(again), distance(once));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stopped[i], once[i]) << i;
}

// ---------------------------------------------------------------------------
// Concurrency

TEST(PipelineConcurrency, ManyThreadsEvaluateOnePipelineAlike)
{
    ScopedContext ctx;
    PipelinePtr p(NewPipeline(ctx, 3, 3));
    ToneCurve* g[3] = {BuildGammaCurve(ctx, 2.2), BuildGammaCurve(ctx, 1.0),
                       BuildGammaCurve(ctx, 0.45)};
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(ctx, 3, g)));
    DestroyToneCurveTriple(g);
    const double m[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewFloatXyzToUnitStage(ctx)));
    // Placed at the head although it is inserted third, so the chain runs matrix, curves, scaling
    // to unit XYZ, XYZ to Lab, grid, clip. It thus mixes stages that carry data with stages that
    // may not.
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Head, NewMatrixStage(ctx, 3, 3, m, nullptr)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewXyzToLabStage(ctx)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewIdentityClutStage(ctx, 3)));
    ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewClipNegativesStage(ctx, 3)));

    constexpr size_t N = 4096;
    std::vector<uint16_t> in16(N * 3);
    std::vector<float> inF(N * 3);
    std::mt19937 rng(11);
    for (size_t i = 0; i < in16.size(); ++i) {
        in16[i] = uint16_t(rng());
        // Floats from 0 to 1 in steps of 0.00001, both ends included.
        inF[i] = float(rng() % 100001) / 100000.0f;
    }
    // Reads the shared inputs and the one pipeline, and writes to nothing but the two vectors it
    // is given, so it can run on several threads at once.
    auto run = [&](std::vector<uint16_t>& out16, std::vector<float>& outF) {
        out16.assign(N * 3, 0);
        outF.assign(N * 3, 0.0f);
        for (size_t i = 0; i < N; ++i) {
            EvaluatePipeline16(&in16[i * 3], &out16[i * 3], p.get());
            EvaluatePipelineFloat(&inF[i * 3], &outF[i * 3], p.get());
        }
    };
    std::vector<uint16_t> want16;
    std::vector<float> wantF;
    // The reference is computed on this thread before any other starts.
    run(want16, wantF);

    constexpr int Threads = 8;
    // Sized before the threads start: each one fills its own element, and the outer vectors do not
    // move while they run.
    std::vector<std::vector<uint16_t>> got16(Threads);
    std::vector<std::vector<float>> gotF(Threads);
    std::vector<std::thread> workers;
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    for (int t = 0; t < Threads; ++t) workers.emplace_back([&, t] { run(got16[t], gotF[t]); });
    // Joined before the comparison, so no result is read while it is still being written.
    for (std::thread& w : workers) w.join();
    for (int t = 0; t < Threads; ++t) {
        // Compared exactly: equal inputs through equal code give equal bits, so a difference would
        // point to state shared between evaluations.
        EXPECT_EQ(got16[t], want16) << t;
        EXPECT_EQ(gotF[t], wantF) << t;
    }
}

}  // namespace
}  // namespace cms
