/*
 * Checks the grid stages and the node arithmetic beneath them: counting and visiting nodes,
 * building a stage from a table, evaluating it, rewriting it through a sampler and copying it.
 * Nodes are numbered with the last input running fastest, and a node's outputs lie side by side in
 * the table, so expected coordinates, table indexes and sampler logs depend on that order. Tests
 * read a stage's record through GetClutData to compare stored entries with what went in or what a
 * sampler produced. SampleLog carries state into the two logging samplers and must have its
 * channel counts set before a sampling call.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace cms {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Node counts and coordinates

TEST(GridNodes, CountsAreProductsWithinLimits)
{
    // An expected 0 means the grid is refused, as for a single point on one input or a product
    // past the limit. An empty list is not refused: the product of no factors is 1, so it has one
    // node. 17 x 17 x 17 gives 4913 and 11^8 gives 214358881, under the limit of 286331153.
    struct Case {
        std::vector<uint32_t> points;
        uint32_t nodes;
    } cases[] = {
        {{17, 17, 17}, 4913},
        {{33, 1}, 0},
        {{}, 1},
        {{2}, 2},
        {{9, 5, 3}, 135},
        {std::vector<uint32_t>(15, 4), 0},        // 2^30 nodes: above 0x11111111
        {std::vector<uint32_t>(8, 11), 214358881},  // below it
        {{65536, 65536, 2}, 0},                   // past 32 bits
        {{2, 0, 2}, 0},
    };
    // The empty case hands over a vector whose data() may be null, so the count has to be looked
    // at before the points are read.
    for (const Case& c : cases)
        EXPECT_EQ(CountGridNodes(c.points.data(), uint32_t(c.points.size())), c.nodes)
            << c.points.size() << " inputs";
}

TEST(GridNodes, QuantizedCoordinatesSpanTheWordRange)
{
    // The value is i x 65535 / (n - 1), rounded to nearest with halves going up. For 1 of 17 that
    // is 4095.94, so 4096; for 1 of 3 it is 32767.5, so 32768; for 1 of 256 it is exactly 257. The
    // first node gives 0 and the last gives 65535.
    struct Case {
        uint32_t i, n;
        uint16_t value;
    } cases[] = {{1, 17, 4096}, {0, 17, 0}, {16, 17, 65535}, {0, 2, 0}, {1, 2, 65535},
                 {1, 3, 32768}, {0, 33, 0},  {32, 33, 65535}, {1, 256, 257}};
    for (const Case& c : cases) EXPECT_EQ(QuantizeGridNode(c.i, c.n), c.value) << c.i << "/" << c.n;
}

TEST(GridNodes, VisitWalksEveryNodeInIndexOrder)
{
    // State handed to the sampler through its cargo pointer. `inputs` must equal the number of
    // inputs visited, because it sets how many words are copied; a stopAt of -1 matches no size,
    // so the walk runs to its end.
    struct Visit {
        std::vector<std::vector<uint16_t>> coords;
        uint32_t inputs = 0;
        int stopAt = -1;
        bool sawOutput = false;
    };
    // Without captures the lambda can convert to a plain function pointer, which is why its state
    // travels in cargo.
    auto sampler = [](const uint16_t in[], uint16_t out[], void* cargo) -> int {
        auto* v = static_cast<Visit*>(cargo);
        v->coords.emplace_back(in, in + v->inputs);
        // A visit has no table behind it, so a non-null output pointer would be an error; the flag
        // is checked after the walk.
        if (out) v->sawOutput = true;
        // The size is compared after the append, so stopAt counts calls from 1 and the stopping
        // call is itself recorded.
        return int(v->coords.size()) != v->stopAt;
    };
    const uint32_t points[2] = {3, 2};
    Visit v;
    v.inputs = 2;
    EXPECT_TRUE(VisitGridNodes16(2, points, sampler, &v));
    // Three points sit at 0, 32768 and 65535, two points at 0 and 65535. The second coordinate
    // changes on each call, the first on every other one.
    const std::vector<std::vector<uint16_t>> want = {{0, 0},     {0, 65535},     {32768, 0},
                                                     {32768, 65535}, {65535, 0}, {65535, 65535}};
    EXPECT_EQ(v.coords, want);
    EXPECT_FALSE(v.sawOutput);

    // No inputs still means one node: the sampler runs once with no coordinates, and the null
    // points are not needed.
    Visit none;
    EXPECT_TRUE(VisitGridNodes16(0, nullptr, sampler, &none));
    EXPECT_EQ(none.coords.size(), 1u);

    // Stopping on the fourth of six nodes turns the result false, and the count of 4 shows that
    // the walk made no further call.
    Visit stopped;
    stopped.inputs = 2;
    stopped.stopAt = 4;
    EXPECT_FALSE(VisitGridNodes16(2, points, sampler, &stopped));
    EXPECT_EQ(stopped.coords.size(), 4u);

    // Sixteen inputs of two points are just 65536 nodes, far below the node limit, so this refusal
    // comes from the number of inputs.
    const uint32_t sixteen[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const uint32_t flat[2] = {3, 1};
    // One log serves both refusals; it stays empty because each is decided before the sampler is
    // first called.
    Visit refused;
    EXPECT_FALSE(VisitGridNodes16(16, sixteen, sampler, &refused));
    EXPECT_FALSE(VisitGridNodes16(2, flat, sampler, &refused));
    EXPECT_TRUE(refused.coords.empty());
}

// ---------------------------------------------------------------------------
// Construction

TEST(ClutStage, RefusesGridsItCannotHold)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    EXPECT_EQ(NewClutStage16(ctx, 17, 16, 3, nullptr), nullptr);
    EXPECT_EQ(reports.last(), "Too many input channels (16 channels, max=15)");
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
    EXPECT_EQ(NewClutStageFloat(ctx, 2, 40, 3, nullptr), nullptr);
    EXPECT_EQ(reports.last(), "Too many input channels (40 channels, max=15)");
    // Emptied here so that the check at the end of the test covers the refusals below alone: they
    // must not be reported as an excess of inputs.
    reports.clear();

    // Both outer inputs are valid; one input with a single point, which leaves no interval to
    // interpolate over, is enough to refuse the grid.
    const uint32_t perInput[3] = {9, 1, 9};
    struct Case {
        const char* name;
        PipelineStage* stage;
    } cases[] = {
        {"one point", NewClutStage16(ctx, 1, 3, 3, nullptr)},
        {"one point on one input", NewClutStage16PerInput(ctx, perInput, 3, 3, nullptr)},
        {"no outputs", NewClutStageFloat(ctx, 9, 3, 0, nullptr)},
        {"no inputs", NewClutStage16(ctx, 9, 0, 3, nullptr)},
        {"129 outputs", NewClutStage16(ctx, 2, 3, 129, nullptr)},
        {"no grid points", NewClutStage16PerInput(ctx, nullptr, 3, 3, nullptr)},
        // No kernel of four or more inputs keeps 128 outputs apart.
        {"4 inputs, 128 outputs", NewClutStage16(ctx, 2, 4, 128, nullptr)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stage, nullptr) << c.name;
        // In the expected case this is handed null; a stage built by mistake is freed here instead
        // of leaking.
        DestroyStage(c.stage);
    }
    EXPECT_FALSE(reports.contains("Too many input channels"));
}

TEST(ClutStage, LargeGridOfSixteenOutputsIsRefusedNotUnderAllocated)
{
    ScopedContext ctx;
    // 270 000 000 nodes is an allowed grid, but x 16 outputs passes 32 bits
    // (and wrapped, would ask for a table of a mere 25 million entries).
    const uint32_t points[8] = {15, 18, 10, 10, 10, 10, 10, 10};
    // Confirms the premise of the test: 15 x 18 x 10^6 is below the node limit of 286331153, so
    // node counting lets the grid pass. The entries are what overflow: 4320000000 against 2^32 =
    // 4294967296.
    ASSERT_EQ(CountGridNodes(points, 8), 270000000u);
    EXPECT_EQ(NewClutStage16PerInput(ctx, points, 8, 16, nullptr), nullptr);
    EXPECT_EQ(NewClutStageFloatPerInput(ctx, points, 8, 16, nullptr), nullptr);
    // Within 32 bits but above the allocation limit: refused as well.
    const uint32_t big[3] = {256, 256, 256};
    // 256^3 nodes x 9 outputs are 150994944 entries, about 604 million bytes as floats.
    EXPECT_EQ(NewClutStageFloatPerInput(ctx, big, 3, 9, nullptr), nullptr);
}

TEST(ClutStage, RecordDescribesItsGrid)
{
    ScopedContext ctx;
    // Three different sizes, so that a record with its inputs swapped would not match.
    const uint32_t points[3] = {3, 4, 5};
    std::vector<float> table(3 * 4 * 5 * 2);
    // Each entry holds its own index, which float represents exactly, so the comparison with the
    // stored table can demand equality and would show a single misplaced entry.
    for (size_t i = 0; i < table.size(); ++i) table[i] = float(i);
    StagePtr s(NewClutStageFloatPerInput(ctx, points, 3, 2, table.data()));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Type, StageSignature::Clut);
    EXPECT_EQ(s->ActsAs, StageSignature::Clut);
    EXPECT_EQ(s->InputChannels, 3u);
    EXPECT_EQ(s->OutputChannels, 2u);
    EXPECT_EQ(s->Evaluate, EvaluateClutFloat);
    const ClutData* d = GetClutData(s.get());
    ASSERT_NE(d, nullptr);
    // Entries, not nodes: 3 x 4 x 5 nodes x 2 outputs.
    EXPECT_EQ(d->EntryCount, 120u);
    EXPECT_EQ(d->HasFloatValues, 1u);
    EXPECT_NE(d->Table.Floats, table.data());  // a copy
    EXPECT_EQ(std::vector<float>(d->Table.Floats, d->Table.Floats + 120), table);
    // The interpolation parameters must refer to the stage's own table. A pointer to the caller's
    // array would dangle once that array is gone.
    EXPECT_EQ(d->Params->Table, d->Table.Any);
    EXPECT_EQ(d->Params->GridPoints[2], 5u);

    // With no table given, the 5 x 5 nodes x 3 outputs start as 75 zero words.
    StagePtr zero(NewClutStage16(ctx, 5, 2, 3, nullptr));
    ASSERT_TRUE(zero);
    const ClutData* z = GetClutData(zero.get());
    EXPECT_EQ(z->EntryCount, 75u);
    EXPECT_EQ(z->HasFloatValues, 0u);
    for (uint32_t i = 0; i < z->EntryCount; ++i) EXPECT_EQ(z->Table.Words[i], 0) << i;
}

// Node (x0, .., xk-1) of the last-fastest order, from nested coordinates.
size_t NodeIndex(const std::vector<uint32_t>& x, const std::vector<uint32_t>& points)
{
    // Each step shifts the index so far by the size of the next input and adds its coordinate. For
    // x = {1, 2} on {5, 3}: 0 x 5 + 1 = 1, then 1 x 3 + 2 = 5.
    size_t index = 0;
    for (size_t t = 0; t < x.size(); ++t) index = index * points[t] + x[t];
    return index;
}

TEST(ClutStage, EvaluatesToItsNodeValuesInBothForms)
{
    ScopedContext ctx;
    // One grid per shape, with distinct values at every node: evaluated at a
    // node's coordinates the stage gives that node's values.
    const std::vector<std::vector<uint32_t>> shapes = {
        {7}, {5, 3}, {3, 4, 5}, {3, 2, 3, 2}, {2, 3, 2, 2, 3}};
    // The fixed seed repeats the same tables on every run, so a failing node can be found again.
    std::mt19937 rng(3);
    for (const auto& points : shapes) {
        const uint32_t inputs = uint32_t(points.size()), outputs = 3;
        const uint32_t nodes = CountGridNodes(points.data(), inputs);
        std::vector<uint16_t> words(size_t(nodes) * outputs);
        std::vector<float> floats(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] = uint16_t(rng());
            // Both tables carry the same values, once as words and once scaled to 0..1, so the two
            // forms face the same expectations.
            floats[i] = float(words[i]) / 65535.0f;
        }
        StagePtr s16(NewClutStage16PerInput(ctx, points.data(), inputs, outputs, words.data()));
        StagePtr sf(NewClutStageFloatPerInput(ctx, points.data(), inputs, outputs, floats.data()));
        ASSERT_TRUE(s16 && sf) << inputs;
        for (uint32_t n = 0; n < nodes; ++n) {
            std::vector<uint32_t> x(inputs);
            uint32_t rem = n;
            // Takes the node number apart into coordinates, the reverse of NodeIndex, starting at
            // the fastest input. Node 5 of {5, 3} gives 5 % 3 = 2 for the last input and 5 / 3 = 1
            // for the first. Testing before the decrement keeps the unsigned counter from wrapping
            // at 0.
            for (uint32_t t = inputs; t-- > 0;) {
                x[t] = rem % points[t];
                rem /= points[t];
            }
            ASSERT_EQ(NodeIndex(x, points), n);
            float in[16] = {};
            // Node x of n points lies at x / (n - 1) on the unit range. Each shape above has at
            // least two points per input, so the divisor is not 0.
            for (uint32_t t = 0; t < inputs; ++t) in[t] = float(x[t]) / float(points[t] - 1);
            float out16[3] = {}, outF[3] = {};
            // Stages take and give floats whatever their table holds, so the 16-bit result is
            // scaled by 65535 before it is compared with a word.
            s16->Evaluate(in, out16, s16.get());
            sf->Evaluate(in, outF, sf.get());
            for (uint32_t o = 0; o < outputs; ++o) {
                // The 16-bit kernels place a coordinate within a few
                // 1/65536 of a cell of the node, never more.
                EXPECT_NEAR(out16[o] * 65535.0f, float(words[n * outputs + o]), 2.5f)
                    << inputs << " inputs, node " << n;
                EXPECT_NEAR(outF[o], floats[n * outputs + o], 2e-6f)
                    << inputs << " inputs, node " << n;
            }
        }
    }
}

TEST(ClutStage, IdentityGridGivesEveryInputBack)
{
    ScopedContext ctx;
    StagePtr s(NewIdentityClutStage(ctx, 3));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Type, StageSignature::Clut);
    // The stage remains a grid by type but announces that it acts as an identity; the two fields
    // differ on purpose and both must be set.
    EXPECT_EQ(s->ActsAs, StageSignature::Identity);
    ColorPipeline* p = NewPipeline(ctx, 3, 3);
    // release() gives up the StagePtr's claim: from here the pipeline owns the stage, and
    // DestroyPipeline frees it.
    ASSERT_TRUE(InsertStage(p, StagePosition::Tail, s.release()));
    uint32_t worst = 0;
    // 65535 = 51 x 1285, so each channel takes 52 values including both ends of the range, 140608
    // colours in all.
    for (uint32_t r = 0; r < 65536; r += 1285)
        for (uint32_t g = 0; g < 65536; g += 1285)
            for (uint32_t b = 0; b < 65536; b += 1285) {
                const uint16_t in[3] = {uint16_t(r), uint16_t(g), uint16_t(b)};
                uint16_t out[3];
                EvaluatePipeline16(in, out, p);
                // The words are subtracted as int because the difference may be negative. The
                // largest one is kept and judged once after the loops.
                for (int i = 0; i < 3; ++i)
                    worst = std::max<uint32_t>(worst, uint32_t(std::abs(int(out[i]) - int(in[i]))));
                const float inF[3] = {r / 65535.0f, g / 65535.0f, b / 65535.0f};
                float outF[3];
                EvaluatePipelineFloat(inF, outF, p);
                for (int i = 0; i < 3; ++i) ASSERT_NEAR(outF[i], inF[i], 1.0f / 65535.0f);
            }
    EXPECT_LE(worst, 1u);
    DestroyPipeline(p);

    // Other widths, up to the most inputs a grid has.
    for (uint32_t n : {1u, 2u, 4u, 7u, 15u}) {
        StagePtr id(NewIdentityClutStage(ctx, n));
        ASSERT_TRUE(id) << n;
        std::vector<float> in(n), out(n);
        // The inputs get different values strictly inside 0..1, for n = 2 these are 0.25 and 0.5,
        // so exchanged channels would show.
        for (uint32_t i = 0; i < n; ++i) in[i] = float(i + 1) / float(n + 2);
        id->Evaluate(in.data(), out.data(), id.get());
        for (uint32_t i = 0; i < n; ++i) EXPECT_NEAR(out[i], in[i], 2.0f / 65535.0f) << n;
    }
    EXPECT_EQ(NewIdentityClutStage(ctx, 16), nullptr);
}

// ---------------------------------------------------------------------------
// Sampling

struct SampleLog {
    // Words are logged as floats too, which hold every 16-bit value exactly; one log type
    // therefore serves both samplers.
    std::vector<std::vector<float>> coords;
    std::vector<std::vector<float>> values;
    // Set both before sampling: the samplers copy this many values from their arguments and would
    // log empty vectors with 0.
    uint32_t inputs = 0, outputs = 0;
    int stopAt = -1;  // the call (1-based) that returns 0
};

// The old contents of the node go into the log before they are changed, so `values` shows what the
// table held and the table shows whether the change was stored.
int LogAndBump16(const uint16_t in[], uint16_t out[], void* cargo)
{
    auto* log = static_cast<SampleLog*>(cargo);
    log->coords.emplace_back(in, in + log->inputs);
    log->values.emplace_back(out, out + log->outputs);
    // The amount depends on the output, 100 for the first and 101 for the second, so that swapped
    // outputs would be noticed.
    for (uint32_t o = 0; o < log->outputs; ++o) out[o] = uint16_t(out[o] + 100 + o);
    return int(log->coords.size()) != log->stopAt;
}

// Works like LogAndBump16, but adds the same 1.0 to each output.
int LogAndBumpFloat(const float in[], float out[], void* cargo)
{
    auto* log = static_cast<SampleLog*>(cargo);
    log->coords.emplace_back(in, in + log->inputs);
    log->values.emplace_back(out, out + log->outputs);
    for (uint32_t o = 0; o < log->outputs; ++o) out[o] += 1.0f;
    return int(log->coords.size()) != log->stopAt;
}

TEST(ClutSampling, InspectOnlyReadsEveryNodeInOrder)
{
    ScopedContext ctx;
    const uint32_t points[2] = {3, 2};
    // With two outputs per node, node n holds 2n + 1 and 2n + 2; node 3, for example, holds 7 and
    // 8.
    const std::vector<uint16_t> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    StagePtr s(NewClutStage16PerInput(ctx, points, 2, 2, table.data()));
    ASSERT_TRUE(s);
    SampleLog log;
    log.inputs = 2;
    log.outputs = 2;
    // Other flag bits are ignored.
    EXPECT_TRUE(SampleClut16(s.get(), LogAndBump16, &log, SamplerFlag::InspectOnly | 0x7));
    const std::vector<std::vector<float>> coords = {{0, 0},     {0, 65535},     {32768, 0},
                                                    {32768, 65535}, {65535, 0}, {65535, 65535}};
    EXPECT_EQ(log.coords, coords);
    ASSERT_EQ(log.values.size(), 6u);
    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(log.values[n], (std::vector<float>{float(2 * n + 1), float(2 * n + 2)}));
    // LogAndBump16 did change its output buffer on each call, so an untouched table shows that the
    // flag discards those changes.
    const ClutData* d = GetClutData(s.get());
    EXPECT_EQ(std::vector<uint16_t>(d->Table.Words, d->Table.Words + 12), table);

    // Without the flag the sampler's values are stored.
    SampleLog write;
    // A new log, since the old one already counts six calls. The table is still the original one
    // here, which the expected values below rely on.
    write.inputs = 2;
    write.outputs = 2;
    EXPECT_TRUE(SampleClut16(s.get(), LogAndBump16, &write, 0));
    // Entry 4 held 5 and becomes 105; entry 5 held 6 and becomes 107.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(d->Table.Words[i], table[i] + 100 + i % 2) << i;
}

TEST(ClutSampling, StoppingSamplerKeepsTheNodesBeforeIt)
{
    ScopedContext ctx;
    StagePtr s(NewClutStage16(ctx, 3, 2, 1, nullptr));
    ASSERT_TRUE(s);
    SampleLog log;
    log.inputs = 2;
    log.outputs = 1;
    log.stopAt = 5;
    EXPECT_FALSE(SampleClut16(s.get(), LogAndBump16, &log, 0));
    EXPECT_EQ(log.coords.size(), 5u);
    const ClutData* d = GetClutData(s.get());
    // The fifth call had already put 100 into its buffer when it returned 0, yet entry 4 stays 0:
    // a node is stored after its sampler call succeeds. Entries 0 to 3 keep their new value and
    // are not rolled back.
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(d->Table.Words[i], i < 4 ? 100 : 0) << i;
}

TEST(ClutSampling, FloatCoordinatesAreTheWordPositions)
{
    ScopedContext ctx;
    StagePtr two(NewClutStageFloat(ctx, 2, 1, 1, nullptr));
    StagePtr seventeen(NewClutStageFloat(ctx, 17, 1, 1, nullptr));
    SampleLog a, b;
    a.inputs = b.inputs = 1;
    a.outputs = b.outputs = 1;
    EXPECT_TRUE(SampleClutFloat(two.get(), LogAndBumpFloat, &a, 0));
    EXPECT_TRUE(SampleClutFloat(seventeen.get(), LogAndBumpFloat, &b, 0));
    EXPECT_EQ(a.coords, (std::vector<std::vector<float>>{{0.0f}, {1.0f}}));
    ASSERT_EQ(b.coords.size(), 17u);
    // Float coordinates are the rounded word positions divided by 65535. Node 1 of 17 is therefore
    // 4096 / 65535, about 0.062501, and not exactly 1/16.
    EXPECT_EQ(b.coords[1][0], float(4096.0 / 65535.0));
    EXPECT_EQ(b.coords[16][0], 1.0f);
    const ClutData* d = GetClutData(seventeen.get());
    // The tables started at zero, so one bump of 1.0 leaves 1.0 everywhere.
    for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(d->Table.Floats[i], 1.0f);
}

TEST(ClutSampling, RefusesWhatIsNotAGridOfItsKind)
{
    ScopedContext ctx;
    StagePtr words(NewClutStage16(ctx, 3, 3, 3, nullptr));
    StagePtr floats(NewClutStageFloat(ctx, 3, 3, 3, nullptr));
    StagePtr curves(NewCurveSetStage(ctx, 3, nullptr));
    SampleLog log;
    log.inputs = log.outputs = 3;
    // Each sampler accepts a grid of its own entry type. The other type, a stage that is no grid
    // and a null stage are turned away, and the empty log shows that this happens before the first
    // call.
    EXPECT_FALSE(SampleClut16(floats.get(), LogAndBump16, &log, 0));
    EXPECT_FALSE(SampleClutFloat(words.get(), LogAndBumpFloat, &log, 0));
    EXPECT_FALSE(SampleClut16(curves.get(), LogAndBump16, &log, 0));
    EXPECT_FALSE(SampleClut16(nullptr, LogAndBump16, &log, 0));
    EXPECT_TRUE(log.coords.empty());
}

TEST(ClutSampling, SampledFunctionIsInterpolatedBetweenNodes)
{
    ScopedContext ctx;
    // A linear map is reproduced exactly by the kernels, up to rounding.
    StagePtr s(NewClutStage16(ctx, 17, 3, 2, nullptr));
    ASSERT_TRUE(s);
    auto linear = [](const uint16_t in[], uint16_t out[], void*) -> int {
        // The sum can reach 196605, more than a word holds, so it is formed in 32 bits; a third of
        // it is at most 65535 and fits again.
        out[0] = uint16_t((uint32_t(in[0]) + in[1] + in[2]) / 3);
        out[1] = uint16_t(65535 - in[2]);
        return 1;
    };
    ASSERT_TRUE(SampleClut16(s.get(), linear, nullptr, 0));
    std::mt19937 rng(5);
    for (int n = 0; n < 2000; ++n) {
        const uint16_t in16[3] = {uint16_t(rng()), uint16_t(rng()), uint16_t(rng())};
        float in[3], out[2];
        Words16ToFloats(in16, in, 3);
        s->Evaluate(in, out, s.get());
        uint16_t want[2];
        // The sampling function is called directly for the expected value, so the comparison
        // measures interpolation between nodes. Two words of room cover the truncated division and
        // the rounding.
        linear(in16, want, nullptr);
        EXPECT_NEAR(out[0] * 65535.0f, want[0], 2.0f);
        EXPECT_NEAR(out[1] * 65535.0f, want[1], 2.0f);
    }
}

// ---------------------------------------------------------------------------
// Copies

TEST(ClutCopy, CopyOwnsItsTableAndInterpolation)
{
    ScopedContext ctx;
    for (bool isFloat : {false, true}) {
        SCOPED_TRACE(isFloat ? "float" : "16-bit");
        std::vector<uint16_t> words(4 * 4 * 3);
        std::vector<float> floats(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            // The last of the 48 entries is 47000, so no product passes 16 bits and all entries
            // differ.
            words[i] = uint16_t(i * 1000);
            floats[i] = float(i) / 64.0f;
        }
        StagePtr source(isFloat ? NewClutStageFloat(ctx, 4, 2, 3, floats.data())
                                : NewClutStage16(ctx, 4, 2, 3, words.data()));
        ASSERT_TRUE(source);
        StagePtr copy(CopyStage(source.get()));
        ASSERT_TRUE(copy);
        const ClutData* c = GetClutData(copy.get());
        const ClutData* o = GetClutData(source.get());
        // Copying the parameters byte for byte would leave them pointing at the source's table;
        // they have to be redirected to the new one.
        EXPECT_NE(c->Table.Any, o->Table.Any);
        EXPECT_NE(c->Params, o->Params);
        EXPECT_EQ(c->Params->Table, c->Table.Any);
        EXPECT_EQ(c->EntryCount, o->EntryCount);
        EXPECT_EQ(c->HasFloatValues, o->HasFloatValues);

        // On four points these fall at 0.9 and 2.4 cells, between nodes, so the result depends on
        // the copied interpolation parameters and not on a single table entry.
        const float in[2] = {0.3f, 0.8f};
        float before[3], after[3];
        source->Evaluate(in, before, source.get());
        source.reset();  // the copy reads only its own table
        copy->Evaluate(in, after, copy.get());
        // Equal tables and equal parameters run through the same arithmetic, so the results must
        // match exactly.
        EXPECT_EQ(std::vector<float>(before, before + 3), std::vector<float>(after, after + 3));
    }
}

TEST(ClutCopy, EveryFailedAllocationIsCleanedUp)
{
    BudgetContext ctx;
    const uint32_t points[3] = {5, 3, 4};
    // Builders instead of finished stages, so that the allocations happen inside the walk and not
    // while this list is set up.
    struct Case {
        const char* name;
        std::function<PipelineStage*()> build;
    } cases[] = {
        {"16-bit", [&] { return NewClutStage16PerInput(ctx, points, 3, 2, nullptr); }},
        {"float", [&] { return NewClutStageFloat(ctx, 9, 2, 4, nullptr); }},
        {"identity", [&] { return NewIdentityClutStage(ctx, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(WalkStageAllocationFailures(c.build), 3);
        // A build after the walk must still succeed; its result is then the source whose copying
        // is walked in the same way.
        StagePtr source(c.build());
        ASSERT_TRUE(source);
        WalkStageAllocationFailures([&] { return CopyStage(source.get()); });
    }
}

}  // namespace
}  // namespace cms
