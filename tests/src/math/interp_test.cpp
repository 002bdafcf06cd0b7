/*
 * Checks the interpolation kernels reached through NewInterpolationParams and
 * NewInterpolationParamsPerInput, along with two quantization helpers, using GoogleTest. A Grid
 * gives the shape of a table, FlagsFor turns it into creation flags, and Params owns the record
 * whose Routine is called with that same record as its last argument. Results are judged in two
 * ways: Reference evaluates the table in double precision and the kernel must stay within a
 * tolerance, while WordBook redoes the 16-bit arithmetic and demands equality. Other tests cover
 * the choice of kernel, refusals, plug-ins and the edges of tables and inputs. Contexts are
 * declared before the records made from them, so the records are destroyed first.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace cms {
namespace {

using test::ReportCollector;
using test::ScopedContext;

// ---------------------------------------------------------------------------
// An independent reference in double precision: multilinear over the leading
// inputs and, when asked, tetrahedral (Kuhn simplices) over the last three.
// Nodes are laid out row-major with the last input fastest.

struct Grid {
    // Node count per input, in input order; the product of these is the number of nodes.
    std::vector<uint32_t> points;
    // Values stored side by side at one node, so a table index is node number * outputs + output.
    uint32_t outputs;
    bool tetrahedral;  // last three inputs tetrahedral (3 or more inputs)

    // The size_t start value makes the running product size_t as well; an empty list would give 1.
    size_t NodeCount() const
    {
        return std::accumulate(points.begin(), points.end(), size_t(1), std::multiplies<>());
    }
    size_t Size() const { return NodeCount() * outputs; }
    // Builds the index axis by axis. With points {9, 5, 7} and node {1, 2, 3} it goes 1, then 1 *
    // 5 + 2 = 7, then 7 * 7 + 3 = 52. The result counts nodes, so callers still multiply it by
    // outputs.
    size_t NodeIndex(const std::vector<uint32_t>& node) const
    {
        size_t index = 0;
        for (size_t k = 0; k < points.size(); ++k) index = index * points[k] + node[k];
        return index;
    }
};

// The cell and fraction of a position (in node units) on an axis of n nodes.
void Split(double pos, uint32_t n, uint32_t* cell, double* fraction)
{
    // A single node has no cell. Without this exit the unsigned n - 2 below would wrap round to a
    // huge cell number.
    if (n <= 1) {
        *cell = 0;
        *fraction = 0;
        return;
    }
    double c = std::floor(pos);
    // The far end belongs to the last cell with fraction 1: on 5 nodes, position 4 gives cell 3
    // and fraction 1. So cell + 1 is a valid node whenever n is at least 2.
    if (c >= n - 1) c = n - 2;
    *cell = uint32_t(c);
    *fraction = pos - c;
}

// Walks from the lower to the upper corner of the cell along one axis at a time, largest fraction
// first, and so reads four nodes instead of eight. Fractions 0.2, 0.7, 0.5 give the order 1, 2, 0,
// and the value is the lower corner plus each step's difference times that axis's fraction. The
// caller must have filled in the leading entries of node.
double TetrahedralRef(const Grid& g, const std::vector<double>& table,
                      std::vector<uint32_t>& node, const std::vector<double>& pos, uint32_t o)
{
    const size_t first = g.points.size() - 3;
    uint32_t cell[3];
    double fraction[3];
    for (int a = 0; a < 3; ++a) Split(pos[first + a], g.points[first + a], &cell[a], &fraction[a]);
    int order[3] = {0, 1, 2};
    // Ties may go in either order without changing the value: equal fractions make neighbouring
    // steps, and their two differences add up to the same total.
    std::stable_sort(order, order + 3, [&](int a, int b) { return fraction[a] > fraction[b]; });
    // The last three entries are overwritten on every call, so what the previous corner left in
    // them does no harm.
    for (int a = 0; a < 3; ++a) node[first + a] = cell[a];
    double previous = table[g.NodeIndex(node) * g.outputs + o];
    double value = previous;
    for (int step = 0; step < 3; ++step) {
        const int a = order[step];
        // On a one-node axis the index stays put, next equals previous, and the step adds nothing.
        if (g.points[first + a] > 1) ++node[first + a];
        const double next = table[g.NodeIndex(node) * g.outputs + o];
        value += (next - previous) * fraction[a];
        previous = next;
    }
    return value;
}

// Recurses over the linear axes, fixing the lower and then the upper node of each, and blends the
// two results on the way back. The vector node is scratch space shared by all levels: a level sets
// its own entry before descending, and deeper levels touch only later entries.
double ReferenceAt(const Grid& g, const std::vector<double>& table, std::vector<uint32_t>& node,
                   const std::vector<double>& pos, uint32_t o, size_t axis)
{
    // With the tetrahedral step the recursion stops three axes early and TetrahedralRef deals with
    // the rest, so such a grid needs at least three inputs.
    const size_t linearAxes = g.tetrahedral ? g.points.size() - 3 : g.points.size();
    if (axis == linearAxes) {
        if (g.tetrahedral) return TetrahedralRef(g, table, node, pos, o);
        return table[g.NodeIndex(node) * g.outputs + o];
    }
    uint32_t cell;
    double fraction;
    Split(pos[axis], g.points[axis], &cell, &fraction);
    node[axis] = cell;
    const double lo = ReferenceAt(g, table, node, pos, o, axis + 1);
    // There is no node cell + 1 on such an axis; going on would index past its end.
    if (g.points[axis] <= 1) return lo;
    node[axis] = cell + 1;
    const double hi = ReferenceAt(g, table, node, pos, o, axis + 1);
    return lo + (hi - lo) * fraction;
}

// Takes inputs already scaled to 0..1 and turns them into node units: 0.5 on an axis of 9 nodes
// becomes position 4. Inputs outside 0..1 must be clamped by the caller, since Split does not
// limit the fraction.
double Reference(const Grid& g, const std::vector<double>& table, const std::vector<double>& unit,
                 uint32_t o)
{
    std::vector<double> pos(g.points.size());
    for (size_t k = 0; k < pos.size(); ++k) pos[k] = unit[k] * (g.points[k] - 1);
    std::vector<uint32_t> node(g.points.size());
    return ReferenceAt(g, table, node, pos, o, 0);
}

// Float inputs as the kernels read them.
double ClampedUnit(float v)
{
    // NaN needs its own test because every comparison with it is false; it would otherwise fall
    // through and be returned. The value 1e-9f itself is not below the limit and is kept.
    if (std::isnan(v) || v < 1e-9f) return 0.0;
    return v > 1.0f ? 1.0 : double(v);
}

// Three inputs are tetrahedral unless the Trilinear flag is set, so that flag is needed only for a
// three-input grid marked multilinear.
uint32_t FlagsFor(const Grid& g, bool isFloat)
{
    uint32_t flags = isFloat ? InterpolationFlags::FloatTable : 0;
    if (g.points.size() == 3 && !g.tetrahedral) flags |= InterpolationFlags::Trilinear;
    return flags;
}

// Owns one record and destroys it at the end of the scope, also when a failed ASSERT returns
// early. Copying is deleted because two owners would destroy the same record twice.
struct Params {
    InterpolationParams* p;
    explicit Params(InterpolationParams* params) : p(params) {}
    ~Params() { DestroyInterpolationParams(p); }
    Params(const Params&) = delete;
    Params& operator=(const Params&) = delete;
};

// Names the grid in failure traces, for example "grid 9 5 7 -> 3 tetrahedral".
std::string Describe(const Grid& g)
{
    std::string s = "grid";
    for (uint32_t n : g.points) s += " " + std::to_string(n);
    s += " -> " + std::to_string(g.outputs) + (g.tetrahedral ? " tetrahedral" : " multilinear");
    return s;
}

// Every shape the built-in kernels serve: one input (one and several
// outputs), two, three both ways, and the recursive family up to fifteen.
std::vector<Grid> KernelGrids()
{
    // Grids of four or more inputs are all marked tetrahedral, since their kernels end in the
    // tetrahedral step. Unequal sizes within a grid make a swapped axis or stride show up. The
    // last grid has 2^15 nodes of two outputs, 65536 values.
    return {
        {{2}, 1, false},
        {{7}, 1, false},
        {{4096}, 1, false},
        {{65530}, 1, false},
        {{9}, 3, false},
        {{5, 9}, 1, false},
        {{6, 4}, 3, false},
        {{9, 5, 7}, 3, false},
        {{9, 5, 7}, 3, true},
        {{2, 2, 2}, 1, true},
        {{17, 17, 17}, 4, true},
        {{3, 5, 4, 6}, 2, true},
        {{2, 3, 4, 5, 3}, 3, true},
        {{3, 2, 3, 2, 3, 2}, 1, true},
        {{2, 3, 2, 3, 2, 3, 2}, 2, true},
        {{2, 2, 2, 2, 2, 2, 2, 3}, 1, true},
        {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 2, true},
    };
}

// Inputs that probe the ends and the clamping, mixed into the random ones.
constexpr uint16_t SpecialWords[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
// 0.99999994f and 0.49999997f are the floats just below 1 and 0.5, where rounding a position may
// move it onto the next node. 1e-10f and 1e-9f lie on either side of the limit in ClampedUnit.
const float SpecialFloats[] = {0.0f,   1.0f,  0.99999994f, 0.5f, 1e-10f, -1.0f,
                               1.5f,   std::numeric_limits<float>::quiet_NaN(),
                               1e-9f,  0.49999997f};

// ---------------------------------------------------------------------------
// Conversion of doubles to 16-bit samples and of grid nodes to coordinates

TEST(GridQuantization, SaturateToWordRoundsToAStepThenTruncates)
{
    struct Case {
        double in;
        uint16_t out;
    };
    // The value is first rounded to the nearest 1/65536 and then cut. 100.99999 is 0.00001 short
    // of 101, more than half a step (about 0.0000076), so it stays below and gives 100. 101 -
    // 1/262144 is only a quarter of a step short, so it becomes 101.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-1e30, 0},
        {-0.5, 0},
        {0.0, 0},
        {2.5, 2},
        {100.99999, 100},
        {101.0 - 1.0 / 262144, 101},  // within half a 1/65536 step of 101
        {65534.99, 65534},
        {65535.0, 65535},
        {1e30, 65535},
        {std::numeric_limits<double>::infinity(), 65535},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturateToWord(c.in), c.out) << c.in;
}

TEST(GridQuantization, NodesSpanTheWholeRange)
{
    // Node i of n sits at i * 65535 / (n - 1), rounded: 65535 / 16 = 4095.94 gives 4096.
    EXPECT_EQ(QuantizeGridNode(1, 17), 4096);
    EXPECT_EQ(QuantizeGridNode(0, 17), 0);
    EXPECT_EQ(QuantizeGridNode(16, 17), 65535);
    EXPECT_EQ(QuantizeGridNode(0, 2), 0);
    EXPECT_EQ(QuantizeGridNode(1, 2), 65535);
    // The exact value is 32767.5, so this pins down that a half goes up.
    EXPECT_EQ(QuantizeGridNode(1, 3), 32768);
    // A grid of fewer than two nodes has only node 0.
    EXPECT_EQ(QuantizeGridNode(0, 1), 0);
    // For a count of 0 the usual divisor n - 1 makes no sense, yet the answer must still be 0.
    EXPECT_EQ(QuantizeGridNode(0, 0), 0);
}

// ---------------------------------------------------------------------------
// Construction and choice of kernel

TEST(Interpolation, RecordDescribesTheGrid)
{
    ScopedContext ctx;
    // Three different sizes, and an output count unlike any of them, so that values stored in the
    // wrong place cannot pass.
    const uint32_t points[3] = {3, 5, 7};
    Params params(NewInterpolationParamsPerInput(ctx, points, 3, 4, nullptr, 0));
    const InterpolationParams* p = params.p;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Context, ctx.context);
    EXPECT_EQ(p->Inputs, 3u);
    EXPECT_EQ(p->Outputs, 4u);
    // Domain holds the highest node index of an input, one less than its node count, in input
    // order.
    EXPECT_EQ(p->Domain[0], 2u);
    EXPECT_EQ(p->Domain[1], 4u);
    EXPECT_EQ(p->Domain[2], 6u);
    // The last input varies fastest.
    EXPECT_EQ(p->Strides[0], 4u);
    // Strides count table entries and run the other way from Domain, starting at the last input: 4
    // outputs, then 4 * 7 = 28, then 28 * 5 = 140.
    EXPECT_EQ(p->Strides[1], 4u * 7);
    EXPECT_EQ(p->Strides[2], 4u * 7 * 5);
}

// One row of the selection table. The expected kernel is kept as void* so that 16-bit and float
// routines, which differ in type, can share a column and be compared with Routine.Any.
struct Choice {
    uint32_t inputs, outputs, flags;
    void* expected;
};

TEST(Interpolation, KernelFollowsInputsOutputsAndFlags)
{
    constexpr uint32_t F = InterpolationFlags::FloatTable;
    constexpr uint32_t T = InterpolationFlags::Trilinear;
    // The rows with 127 and 128 outputs mark a limit: three inputs still get a kernel at 128,
    // while four inputs are served at 127 and refused at 128 in the next test. From four inputs
    // on, the kernel arrays are indexed by the input count itself.
    const Choice cases[] = {
        {1, 1, 0, (void*)InterpolateLinear16},
        {1, 1, F, (void*)InterpolateLinearFloat},
        {1, 3, 0, (void*)InterpolateLinearN16},
        {1, 3, F, (void*)InterpolateLinearNFloat},
        {2, 3, 0, (void*)InterpolateBilinear16},
        {2, 3, F, (void*)InterpolateBilinearFloat},
        {3, 3, 0, (void*)InterpolateTetrahedral16},
        {3, 3, F, (void*)InterpolateTetrahedralFloat},
        {3, 3, T, (void*)InterpolateTrilinear16},
        {3, 3, T | F, (void*)InterpolateTrilinearFloat},
        {3, 128, 0, (void*)InterpolateTetrahedral16},
        {4, 127, 0, (void*)InterpolateNInputs16[4]},
        {7, 3, F, (void*)InterpolateNInputsFloat[7]},
        {15, 1, 0, (void*)InterpolateNInputs16[15]},
        {15, 1, F, (void*)InterpolateNInputsFloat[15]},
    };
    ScopedContext ctx;
    for (const Choice& c : cases) {
        // The 2 is the node count used for every input. No table is needed, because only the
        // chosen routine is looked at and it is never run.
        Params params(NewInterpolationParams(ctx, 2, c.inputs, c.outputs, nullptr, c.flags));
        ASSERT_NE(params.p, nullptr) << c.inputs << "->" << c.outputs;
        EXPECT_EQ(params.p->Routine.Any, c.expected) << c.inputs << "->" << c.outputs;
    }
}

// A shape for which creation must return null, with the error code and the exact text to be
// reported.
struct Refusal {
    uint32_t inputs, outputs;
    ErrorCode code;
    const char* message;
};

TEST(Interpolation, ShapesWithoutKernelAreRefused)
{
    // Too many inputs has its own code and a message naming the limit; the other bad shapes, zero
    // counts included, share the Unsupported one.
    const Refusal cases[] = {
        {16, 1, ErrorCode::OutOfRange, "Too many input channels (16 channels, max=15)"},
        {4, 128, ErrorCode::Unsupported, "Unsupported interpolation (4->128 channels)"},
        {15, 200, ErrorCode::Unsupported, "Unsupported interpolation (15->200 channels)"},
        {0, 1, ErrorCode::Unsupported, "Unsupported interpolation (0->1 channels)"},
        {1, 0, ErrorCode::Unsupported, "Unsupported interpolation (1->0 channels)"},
    };
    ScopedContext ctx;
    for (const Refusal& c : cases) {
        // Made anew for each shape, so a message from the previous shape cannot satisfy the checks
        // below.
        ReportCollector reports(ctx);
        EXPECT_EQ(NewInterpolationParams(ctx, 2, c.inputs, c.outputs, nullptr, 0), nullptr);
        EXPECT_EQ(reports.last(), c.message);
        EXPECT_EQ(reports.lastCode(), c.code);
    }
}

// Stands in as a recognisable routine; the test compares only its address and does not run it.
void PluginKernel16(const uint16_t[], uint16_t output[], const InterpolationParams* p)
{
    for (uint32_t o = 0; o < p->Outputs; ++o) output[o] = 1234;
}

// Accepts just the 16-bit 3->3 shape. For anything else it returns the routine still zeroed, which
// is how a factory declines and leaves the choice to the built-in kernels.
InterpolationRoutine OnlyThreeToThree(uint32_t inputs, uint32_t outputs, uint32_t flags)
{
    InterpolationRoutine r{};
    if (inputs == 3 && outputs == 3 && !(flags & InterpolationFlags::FloatTable))
        r.Lerp16 = PluginKernel16;
    return r;
}

TEST(Interpolation, PluginFactoryIsAskedFirstAndMayDecline)
{
    // Declared before the context that receives it, so it is still alive when that context is
    // destroyed.
    InterpolationPlugin plugin{};
    plugin.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::Interpolation), nullptr};
    plugin.Factory = OnlyThreeToThree;
    ScopedContext ctx(&plugin.Base);
    ASSERT_NE(ctx.context, nullptr);

    Params taken(NewInterpolationParams(ctx, 2, 3, 3, nullptr, 0));
    ASSERT_NE(taken.p, nullptr);
    EXPECT_EQ(taken.p->Routine.Any, (void*)PluginKernel16);

    // One output instead of three makes the factory decline, and the built-in tetrahedral kernel
    // must fill the gap.
    Params declined(NewInterpolationParams(ctx, 2, 3, 1, nullptr, 0));
    ASSERT_NE(declined.p, nullptr);
    EXPECT_EQ(declined.p->Routine.Any, (void*)InterpolateTetrahedral16);

    // Other contexts keep the built-in kernels.
    ScopedContext plain;
    Params other(NewInterpolationParams(plain, 2, 3, 3, nullptr, 0));
    EXPECT_EQ(other.p->Routine.Any, (void*)InterpolateTetrahedral16);

    // Unregistering puts the built-in choice back.
    UnregisterContextPlugins(ctx);
    // A new record is made because the check is about the choice at creation time, after the
    // plug-in has gone.
    Params after(NewInterpolationParams(ctx, 2, 3, 3, nullptr, 0));
    EXPECT_EQ(after.p->Routine.Any, (void*)InterpolateTetrahedral16);
}

// ---------------------------------------------------------------------------
// Kernels against the reference

// Nodes are reproduced exactly where their coordinates are exact: in 16 bits
// when the domain divides 65535 (node i sits at i * 65535 / Domain), in float
// when the domain is a power of two.
TEST(InterpolationKernels, GridNodesAreReproducedExactly)
{
    // Each count less one divides 65535: 1, 3, 5, 15 and 255. Adding a size such as 17 would break
    // the test, as 65535 / 16 is not whole.
    const std::vector<Grid> wordGrids = {
        {{2}, 1, false},       {{256}, 1, false},    {{4}, 2, false},
        {{6, 4}, 2, false},    {{4, 6, 16}, 3, false}, {{4, 6, 16}, 3, true},
        {{2, 4, 6, 4}, 2, true}, {{4, 2, 4, 2, 4}, 1, true},
    };
    // Here each count less one is a power of two (1, 2, 4, 8, 256), so i / d has no rounding error
    // in float.
    const std::vector<Grid> floatGrids = {
        {{2}, 1, false},       {{257}, 1, false},    {{5}, 2, false},
        {{3, 9}, 2, false},    {{5, 3, 9}, 3, false}, {{5, 3, 9}, 3, true},
        {{2, 5, 3, 5}, 2, true}, {{3, 2, 5, 2, 3}, 1, true},
    };
    std::mt19937 rng(11);
    ScopedContext ctx;
    for (bool isFloat : {false, true}) {
        // Both choices are lvalues of one type, so the loop runs over the chosen vector itself and
        // copies nothing.
        for (const Grid& g : isFloat ? floatGrids : wordGrids) {
            SCOPED_TRACE(Describe(g) + (isFloat ? " float" : " 16-bit"));
            const size_t n = g.Size();
            std::vector<uint16_t> words(n);
            std::vector<float> floats(n);
            for (size_t i = 0; i < n; ++i) {
                // The cast keeps the low 16 bits. The floats are whole millionths from 0 to 1,
                // both ends included.
                words[i] = uint16_t(rng());
                floats[i] = float(rng() % 1000001) / 1e6f;
            }
            const void* table = isFloat ? (const void*)floats.data() : (const void*)words.data();
            Params params(NewInterpolationParamsPerInput(ctx, g.points.data(),
                                                         uint32_t(g.points.size()), g.outputs,
                                                         table, FlagsFor(g, isFloat)));
            ASSERT_NE(params.p, nullptr);
            const size_t inputs = g.points.size();
            for (size_t node = 0; node < g.NodeCount(); ++node) {
                std::vector<uint16_t> in16(inputs);
                std::vector<float> inF(inputs);
                size_t rem = node;
                // Takes the node number apart from the last input backwards, the reverse of
                // Grid::NodeIndex. On {6, 4}, node 13 gives 13 % 4 = 1 and then 3 % 6 = 3, so the
                // node is {3, 1}.
                for (size_t k = inputs; k-- > 0;) {
                    const uint32_t i = uint32_t(rem % g.points[k]);
                    rem /= g.points[k];
                    const uint32_t d = g.points[k] - 1;
                    // Dividing first is exact only thanks to the choice of word grids: with 16
                    // nodes the step is 4369, and node 15 lands on 65535.
                    in16[k] = uint16_t(i * (65535 / d));
                    inF[k] = float(i) / float(d);
                }
                std::vector<uint16_t> out16(g.outputs);
                std::vector<float> outF(g.outputs);
                if (isFloat)
                    params.p->Routine.LerpFloat(inF.data(), outF.data(), params.p);
                else
                    params.p->Routine.Lerp16(in16.data(), out16.data(), params.p);
                // Compared for equality, with no tolerance; an ASSERT ends the whole test at the
                // first wrong node.
                for (uint32_t o = 0; o < g.outputs; ++o) {
                    if (isFloat)
                        ASSERT_EQ(outF[o], floats[node * g.outputs + o]) << "node " << node;
                    else
                        ASSERT_EQ(out16[o], words[node * g.outputs + o]) << "node " << node;
                }
            }
        }
    }
}

// A smooth table of the kind colour transforms have: every output a
// different monotonic mix of the inputs, spanning 0..1.
double SmoothValue(const Grid& g, size_t node, uint32_t o)
{
    // Input k has weight k + 1 and exponent 1 + 0.3k. On {5, 9}, the last node of the first input
    // and node 0 of the second give (1 * 1 + 2 * 0) / 3 = 1/3 for output 0. Every axis needs two
    // nodes or more, or x becomes 0 / 0.
    double mix = 0, weights = 0;
    for (size_t k = g.points.size(); k-- > 0;) {
        const double x = double(node % g.points[k]) / (g.points[k] - 1);
        node /= g.points[k];
        mix += (k + 1) * std::pow(x, 1.0 + 0.3 * k);
        weights += k + 1;
    }
    double v = mix / weights;
    // Odd outputs run downwards, so negative differences are exercised too.
    if (o % 2) v = 1 - v;
    return std::pow(v, 1.0 + 0.5 * o);
}

// Blends that round to a whole unit, one after the other.
int RoundingSteps(const Grid& g)
{
    // Gives 1 for one input, 2 for two, 3 for trilinear, 1 for tetrahedral, 2 for four inputs and
    // 13 for fifteen. WordTolerance charges half a unit for each.
    const int n = int(g.points.size());
    if (n == 3) return g.tetrahedral ? 1 : 3;
    if (n >= 4) return n - 2;  // the tetrahedral step, then one blend per further input
    return n;
}

// The 16-bit kernels work in 16.16 fixed point: a position is within half a
// 1/65536 step of a cell of the true one, the tetrahedral step treats a rest
// of 65535/65536 as a whole cell, and every blend rounds to a whole unit. So
// a kernel may differ from the exact value by half a unit per blend plus a
// part of the steepest step along each input: 0.5/65536 of it (1.5/65536 on
// tetrahedral inputs). That is within one unit for one input and for fine
// smooth grids, and more for three trilinear blends or long input chains.
double WordTolerance(const Grid& g, const std::vector<uint16_t>& table)
{
    const size_t inputs = g.points.size();
    std::vector<double> steepest(inputs, 0.0);
    std::vector<size_t> stride(inputs, g.outputs);
    // Fills in from the last input to the first: {6, 4} with 3 outputs gives strides 12 and 3.
    // With a single input the loop does not run.
    for (size_t k = inputs - 1; k-- > 0;) stride[k] = stride[k + 1] * g.points[k + 1];
    for (size_t node = 0; node < g.NodeCount(); ++node) {
        for (size_t k = 0; k < inputs; ++k) {
            // The quotient modulo the node count is this node's index along input k. On the last
            // node there is no upper neighbour, and reading at + stride[k] would hit another row
            // or leave the table.
            if ((node * g.outputs / stride[k]) % g.points[k] + 1 >= g.points[k]) continue;
            for (uint32_t o = 0; o < g.outputs; ++o) {
                const size_t at = node * g.outputs + o;
                steepest[k] = std::max(steepest[k],
                                       std::fabs(double(table[at + stride[k]]) - table[at]));
            }
        }
    }
    double tolerance = 0.5 * RoundingSteps(g);
    for (size_t k = 0; k < inputs; ++k) {
        // Written as k + 3 >= inputs to select the last three inputs without an unsigned
        // subtraction.
        const bool tetrahedralInput = g.tetrahedral && k + 3 >= inputs;
        // With one input the steepest possible step, 65535, brings the total to just under 0.5 +
        // 0.5 = 1. A tetrahedral input with such a step adds almost 1.5 by itself.
        tolerance += (tetrahedralInput ? 1.5 : 0.5) * steepest[k] / 65536.0;
    }
    return tolerance;
}

// The reference visits every corner of a cell, 2^inputs of them: fewer
// trials for many inputs keep the sanitizer build quick.
int TrialsFor(size_t inputs)
{
    // Halves the count for each input beyond five: 1500 for six, 750 for seven, 375 for eight.
    // Fifteen inputs would get 3000 >> 10 = 2, so the floor of 100 applies.
    return inputs <= 5 ? 3000 : std::max(100, 3000 >> (inputs - 5));
}

// Random and smooth tables (exactly sized, so AddressSanitizer sees any
// stray read), random inputs mixed with the ends.
TEST(InterpolationKernels, WordKernelsStayWithinTheirRoundingOfTheReference)
{
    // A fixed seed gives the same tables and inputs on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    ScopedContext ctx;
    for (bool smooth : {false, true}) {
        for (const Grid& g : KernelGrids()) {
            SCOPED_TRACE(Describe(g) + (smooth ? " smooth" : " random"));
            std::vector<uint16_t> table(g.Size());
            for (size_t node = 0; node < g.NodeCount(); ++node)
                for (uint32_t o = 0; o < g.outputs; ++o)
                    table[node * g.outputs + o] =
                        smooth ? uint16_t(std::lround(SmoothValue(g, node, o) * 65535))
                               : uint16_t(rng());
            // The reference works on the stored 16-bit values, so the rounding done while filling
            // a smooth table does not count as kernel error.
            const std::vector<double> exact(table.begin(), table.end());
            Params params(NewInterpolationParamsPerInput(ctx, g.points.data(),
                                                         uint32_t(g.points.size()), g.outputs,
                                                         table.data(), FlagsFor(g, false)));
            ASSERT_NE(params.p, nullptr);
            const size_t inputs = g.points.size();
            const double tolerance = WordTolerance(g, table);
            // Guards the tolerance itself: if WordTolerance grew too generous, the comparison
            // below would lose its meaning for plain curves.
            if (inputs == 1) {
                EXPECT_LE(tolerance, 1.0);
            }
            // Keeps the largest error over all trials and outputs, so a grid reports once instead
            // of once per trial.
            double worst = 0;
            for (int trial = 0; trial < TrialsFor(inputs); ++trial) {
                std::vector<uint16_t> in(inputs);
                std::vector<double> unit(inputs);
                for (size_t k = 0; k < inputs; ++k) {
                    // About one input in four takes a special value, drawn separately for each
                    // input, so ends and ordinary positions meet in one call.
                    in[k] = (rng() % 4 == 0) ? SpecialWords[rng() % std::size(SpecialWords)]
                                             : uint16_t(rng());
                    // Full scale is 65535, not 65536, so 0xFFFF is exactly 1.0 and lands on the
                    // last node.
                    unit[k] = in[k] / 65535.0;
                }
                std::vector<uint16_t> out(g.outputs);
                params.p->Routine.Lerp16(in.data(), out.data(), params.p);
                for (uint32_t o = 0; o < g.outputs; ++o)
                    worst = std::max(worst, std::fabs(out[o] - Reference(g, exact, unit, o)));
            }
            EXPECT_LE(worst, tolerance);
        }
    }
}

TEST(InterpolationKernels, FloatKernelsStayWithinOneMillionthOfTheReference)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    ScopedContext ctx;
    for (const Grid& g : KernelGrids()) {
        SCOPED_TRACE(Describe(g));
        // The position is worked out in single precision: its error grows
        // with the number of cells, so long tables get smooth contents.
        const bool smooth = g.points.size() == 1 && g.points[0] > 64;
        // The square-root ramp is steepest between its first two entries, about 0.016 on the
        // 4096-node table, so a small position error moves the output only a little. Random
        // entries could differ by nearly 1 and would magnify it.
        std::vector<float> table(g.Size());
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = smooth ? float(std::sqrt(double(i) / double(table.size() - 1)))
                              : uniform(rng);
        const std::vector<double> exact(table.begin(), table.end());
        Params params(NewInterpolationParamsPerInput(ctx, g.points.data(),
                                                     uint32_t(g.points.size()), g.outputs,
                                                     table.data(), FlagsFor(g, true)));
        ASSERT_NE(params.p, nullptr);
        const size_t inputs = g.points.size();
        double worst = 0;
        for (int trial = 0; trial < TrialsFor(inputs); ++trial) {
            std::vector<float> in(inputs);
            std::vector<double> unit(inputs);
            for (size_t k = 0; k < inputs; ++k) {
                in[k] = (rng() % 4 == 0) ? SpecialFloats[rng() % std::size(SpecialFloats)]
                                         : uniform(rng);
                // The kernel gets the raw value and the reference the clamped one, so this
                // comparison tests the kernel's own clamping as well.
                unit[k] = ClampedUnit(in[k]);
            }
            std::vector<float> out(g.outputs);
            params.p->Routine.LerpFloat(in.data(), out.data(), params.p);
            for (uint32_t o = 0; o < g.outputs; ++o)
                worst = std::max(worst, std::fabs(out[o] - Reference(g, exact, unit, o)));
        }
        // An absolute limit, which suits tables whose contents lie in 0..1.
        EXPECT_LE(worst, 1e-6);
    }
}

// ---------------------------------------------------------------------------
// The 16-bit roundings, to the bit

// The fixed-point arithmetic of the 16-bit kernels written out plainly, for
// grids of `n` points on every input and one output: the position of an
// input, the step orders of the tetrahedron and the two roundings.
struct WordBook {
    // Nodes on every input; the strides passed to Place are powers of it.
    uint32_t n;
    // Only a reference, so the table must outlive the book.
    const std::vector<uint16_t>& table;

    // Where one input falls along its axis, with offsets already multiplied by the stride, so the
    // offsets of several axes can simply be added.
    struct Position {
        int64_t base;  // offset of the lower node
        int64_t step;  // to the upper node (0 at 0xFFFF)
        int64_t rest;  // 0..0xFFFF
    };

    // Rescales v * (n - 1) from units of 1/65535 to 1/65536 by adding a rounded 65535th of it.
    // With n = 5 and v = 0x8000, f is 131072, the correction is 2 and fx is 131074: node 2, rest
    // 2.
    Position Place(uint16_t v, int64_t stride) const
    {
        const int64_t f = int64_t(v) * (n - 1);
        const int64_t fx = f + (f + 0x7FFF) / 0xFFFF;
        // At 0xFFFF the sum is exactly (n - 1) << 16, so base is already the last node with rest
        // 0. A step of 0 keeps the upper neighbour inside the table.
        return {(fx >> 16) * stride, v == 0xFFFF ? 0 : stride, fx & 0xFFFF};
    }

    // Adding 0x8000 before the shift rounds to the nearest unit, and the floor of the shift sends
    // halves upwards in either direction. With rest 0x8000, going from 0 to 3 gives 2, and going
    // from 3 to 0 gives 3 - 1 = 2.
    static int64_t Lerp(int64_t rest, int64_t lo, int64_t hi)
    {
        return uint16_t(lo + (((hi - lo) * rest + 0x8000) >> 16));
    }

    // The differences along the path that takes the axes in `order`.
    void Coefficients(int64_t base, const Position p[3], const int order[3], int64_t c[3]) const
    {
        int64_t at = base;
        int64_t previous = table[size_t(at)];
        for (int k = 0; k < 3; ++k) {
            at += p[order[k]].step;
            // Stored under the axis rather than the step number, so callers can pair c[a] with
            // p[a].rest whatever the order was.
            c[order[k]] = int64_t(table[size_t(at)]) - previous;
            previous = table[size_t(at)];
        }
    }

    // Returns the axes from largest rest to smallest. The arrays are static, so the returned
    // pointer stays valid after the call.
    static const int* WordOrder(int64_t rx, int64_t ry, int64_t rz)
    {
        static const int xyz[3] = {0, 1, 2}, zxy[3] = {2, 0, 1}, xzy[3] = {0, 2, 1},
                         yxz[3] = {1, 0, 2}, yzx[3] = {1, 2, 0}, zyx[3] = {2, 1, 0};
        if (rx >= ry) return ry >= rz ? xyz : rz >= rx ? zxy : xzy;
        return rx >= rz ? yxz : ry >= rz ? yzx : zyx;
    }

    // Used by FourInputs, on word rests in spite of its name. It differs from WordOrder only when
    // rx equals rz and both exceed ry: rests 5, 3, 5 give xzy here and zxy there. The weighted sum
    // is the same, as the two equal rests are neighbours on the path.
    static const int* FloatOrder(int64_t rx, int64_t ry, int64_t rz)
    {
        static const int xyz[3] = {0, 1, 2}, xzy[3] = {0, 2, 1}, zxy[3] = {2, 0, 1},
                         yxz[3] = {1, 0, 2}, yzx[3] = {1, 2, 0}, zyx[3] = {2, 1, 0};
        if (rx >= ry && ry >= rz) return xyz;
        if (rx >= rz && rz >= ry) return xzy;
        if (rz >= rx && rx >= ry) return zxy;
        if (ry >= rx && rx >= rz) return yxz;
        if (ry >= rz && rz >= rx) return yzx;
        return zyx;
    }

    // Each blend is cut to 16 bits before the next.
    uint16_t Bilinear(const uint16_t in[2]) const
    {
        // The last input varies fastest, so the second has stride 1 and the first has stride n.
        const Position x = Place(in[0], n), y = Place(in[1], 1);
        auto at = [&](int64_t dx, int64_t dy) { return int64_t(table[size_t(x.base + dx + y.base + dy)]); };
        // First along x at both y nodes, then along y. Each blend rounds, so swapping the axes
        // could change the last bit.
        const int64_t x0 = Lerp(x.rest, at(0, 0), at(x.step, 0));
        const int64_t x1 = Lerp(x.rest, at(0, y.step), at(x.step, y.step));
        return uint16_t(Lerp(y.rest, x0, x1));
    }

    uint16_t Trilinear(const uint16_t in[3]) const
    {
        const Position x = Place(in[0], n * n), y = Place(in[1], n), z = Place(in[2], 1);
        auto at = [&](int64_t dx, int64_t dy, int64_t dz) {
            return int64_t(table[size_t(x.base + dx + y.base + dy + z.base + dz)]);
        };
        // One result for each of the two z planes, made from two blends along x and one along y;
        // the z blend joins them at the end.
        int64_t alongY[2];
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the lower plane. At full-scale z the step is 0, so both sides read the
            // same plane.
            const int64_t dz = side * z.step;
            const int64_t x0 = Lerp(x.rest, at(0, 0, dz), at(x.step, 0, dz));
            const int64_t x1 = Lerp(x.rest, at(0, y.step, dz), at(x.step, y.step, dz));
            alongY[side] = Lerp(y.rest, x0, x1);
        }
        return uint16_t(Lerp(z.rest, alongY[0], alongY[1]));
    }

    uint16_t Tetrahedral(const uint16_t in[3]) const
    {
        const Position p[3] = {Place(in[0], n * n), Place(in[1], n), Place(in[2], 1)};
        const int64_t base = p[0].base + p[1].base + p[2].base;
        int64_t c[3];
        Coefficients(base, p, WordOrder(p[0].rest, p[1].rest, p[2].rest), c);
        // The constant is half of 65536 plus 1, added before the two shifts in the return, which
        // together divide by 65535 with rounding.
        const int64_t r = c[0] * p[0].rest + c[1] * p[1].rest + c[2] * p[2].rest + 0x8001;
        // A rest of 65535 counts as a whole cell. A difference of 1000 gives r = 65535000 + 32769
        // = 65567769; adding r >> 16, which is 1000, and shifting yields 1000, the full
        // difference.
        return uint16_t(table[size_t(base)] + ((r + (r >> 16)) >> 16));
    }

    uint16_t FourInputs(const uint16_t in[4]) const
    {
        const Position k = Place(in[0], int64_t(n) * n * n);
        const Position p[3] = {Place(in[1], n * n), Place(in[2], n), Place(in[3], 1)};
        // The last three inputs have the same rests in both planes of the first input, so one
        // order serves both.
        const int* order = FloatOrder(p[0].rest, p[1].rest, p[2].rest);
        int64_t plane[2];
        for (int side = 0; side < 2; ++side) {
            // The planes are k.step apart, which is 0 at full scale, so the second plane never
            // starts beyond the table.
            const int64_t base = k.base + side * k.step + p[0].base + p[1].base + p[2].base;
            int64_t c[3];
            Coefficients(base, p, order, c);
            const int64_t r = c[0] * p[0].rest + c[1] * p[1].rest + c[2] * p[2].rest;
            // This rounding is written differently from the one in Tetrahedral: a real division by
            // 65535, which truncates towards zero where a shift floors. For r = -65535 the
            // quotient is 0, while r >> 16 in Tetrahedral is -1. Both end at -1 here, but the
            // forms must not be swapped.
            plane[side] = uint16_t(table[size_t(base)] + ((r + (r + 0x7FFF) / 0xFFFF + 0x8000) >> 16));
        }
        // The planes were already cut to 16 bits, so this blend rounds a second time.
        return uint16_t(Lerp(k.rest, plane[0], plane[1]));
    }
};

// Every step order, negative and positive sums, cells inside and at the
// ends: the kernels give exactly what the fixed-point rules give, not just
// something within a unit of the true value.
TEST(InterpolationKernels, WordKernelsRoundExactlyAsTheirRulesSay)
{
    std::mt19937 rng(11);
    const uint16_t special[] = {0, 1, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    // One draw in three is a special word, since ties between rests and full-scale inputs would be
    // rare among plain random values.
    auto word = [&] { return rng() % 3 == 0 ? special[rng() % std::size(special)] : uint16_t(rng()); };
    ScopedContext ctx;
    // The trace prints these as numbers, so "kernel 2" in a failure means Tetrahedral.
    enum Kernel { Bilinear, Trilinear, Tetrahedral, FourInputs };
    for (Kernel kernel : {Bilinear, Trilinear, Tetrahedral, FourInputs}) {
        const uint32_t inputs = kernel == Bilinear ? 2 : kernel == FourInputs ? 4 : 3;
        const uint32_t flags = kernel == Trilinear ? InterpolationFlags::Trilinear : 0;
        for (uint32_t n : {2u, 3u, 5u}) {
            SCOPED_TRACE("kernel " + std::to_string(int(kernel)) + ", " + std::to_string(n) +
                         " points");
            size_t nodes = 1;
            for (uint32_t k = 0; k < inputs; ++k) nodes *= n;
            std::vector<uint16_t> table(nodes);
            for (uint16_t& v : table) v = uint16_t(rng());
            // The book and the kernel read the same table, which is filled before either is used.
            const WordBook book{n, table};
            Params params(NewInterpolationParams(ctx, n, inputs, 1, table.data(), flags));
            ASSERT_NE(params.p, nullptr);
            // Random points, then every value of one input with the others
            // held: the roundings part only where a sum lands next to a
            // multiple of 65536, which random points rarely hit.
            int mismatches = 0;
            const int random = 5000;
            // All four words are set even for kernels with fewer inputs. Those inputs come first,
            // so the surplus words show up only in the failure text.
            uint16_t in[4] = {};
            // Two inputs make 5000 + 2 * 65536 = 136072 trials. Stopping after five mismatches
            // keeps a broken kernel from flooding the log.
            for (int trial = 0; trial < random + int(inputs) * 65536 && mismatches < 5; ++trial) {
                if (trial < random) {
                    for (uint16_t& v : in) v = word();
                } else if ((trial - random) % 65536 == 0) {
                    for (uint16_t& v : in) v = word();
                } else {
                    // The quotient says which input is being swept. It starts at a drawn value and
                    // the uint16_t wraps from 0xFFFF to 0, so one fresh start and 65535 increments
                    // cover all 65536 values.
                    ++in[(trial - random) / 65536];
                }
                uint16_t out = 0;
                params.p->Routine.Lerp16(in, &out, params.p);
                const uint16_t expected = kernel == Bilinear    ? book.Bilinear(in)
                                          : kernel == Trilinear   ? book.Trilinear(in)
                                          : kernel == Tetrahedral ? book.Tetrahedral(in)
                                                                  : book.FourInputs(in);
                if (out != expected) {
                    // Does not end the test, so the loop can gather a few more mismatches.
                    ADD_FAILURE() << "at " << in[0] << ", " << in[1] << ", " << in[2] << ", "
                                  << in[3] << ": " << out << ", not " << expected;
                    ++mismatches;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Edge cases of the kernels

TEST(InterpolationKernels, TwoEntryRampHitsMiddleAndEndExactly)
{
    ScopedContext ctx;
    const uint16_t ramp[2] = {0, 65535};
    Params params(NewInterpolationParams(ctx, 2, 1, 1, ramp, 0));
    uint16_t out = 0;
    // By WordBook's rules 32768 has rest 32769 on two nodes. The blend is (65535 * 32769 + 32768)
    // >> 16 = 32768, so the middle of the ramp maps to itself.
    const uint16_t mid = 32768, top = 65535;
    params.p->Routine.Lerp16(&mid, &out, params.p);
    EXPECT_EQ(out, 32768);
    params.p->Routine.Lerp16(&top, &out, params.p);
    EXPECT_EQ(out, 65535);
}

TEST(InterpolationKernels, SingleEntryTableGivesThatEntryEverywhere)
{
    ScopedContext ctx;
    // The arrays hold exactly one node, so any use of an upper neighbour would read past them.
    const uint16_t word[1] = {4242};
    const float single[1] = {0.25f};
    const uint16_t words3[3] = {1, 2, 3};
    const float floats3[3] = {0.1f, 0.2f, 0.3f};
    // Four records reach the four one-input kernels: one output or several, in words or floats.
    Params p16(NewInterpolationParams(ctx, 1, 1, 1, word, 0));
    Params pF(NewInterpolationParams(ctx, 1, 1, 1, single, InterpolationFlags::FloatTable));
    Params pN16(NewInterpolationParams(ctx, 1, 1, 3, words3, 0));
    Params pNF(NewInterpolationParams(ctx, 1, 1, 3, floats3, InterpolationFlags::FloatTable));
    for (uint16_t in : SpecialWords) {
        uint16_t out = 0, outN[3] = {};
        p16.p->Routine.Lerp16(&in, &out, p16.p);
        EXPECT_EQ(out, 4242) << in;
        pN16.p->Routine.Lerp16(&in, outN, pN16.p);
        EXPECT_EQ(outN[2], 3) << in;
    }
    // The list includes NaN, which must not leak into the result even though the table has no
    // slope.
    for (float in : SpecialFloats) {
        float out = 0, outN[3] = {};
        pF.p->Routine.LerpFloat(&in, &out, pF.p);
        EXPECT_EQ(out, 0.25f) << in;
        pNF.p->Routine.LerpFloat(&in, outN, pNF.p);
        EXPECT_EQ(outN[1], 0.2f) << in;
    }
}

// An axis of one node has no upper neighbour in any kernel.
TEST(InterpolationKernels, OneNodeAxesReadOnlyThatNode)
{
    ScopedContext ctx;
    for (bool isFloat : {false, true}) {
        for (uint32_t inputs : {2u, 3u, 4u, 6u}) {
            // The Trilinear flag is also passed with two, four and six inputs, where a record must
            // still be made and give the same value.
            for (uint32_t extraFlags : {0u, InterpolationFlags::Trilinear}) {
                // One node per input makes a single node whatever the number of inputs, so one
                // entry is the whole table.
                const std::vector<uint16_t> words = {777};
                const std::vector<float> floats = {0.75f};
                Params params(NewInterpolationParams(
                    ctx, 1, inputs, 1,
                    isFloat ? (const void*)floats.data() : (const void*)words.data(),
                    (isFloat ? InterpolationFlags::FloatTable : 0) | extraFlags));
                ASSERT_NE(params.p, nullptr);
                // Values away from both ends, so a kernel that blended with a neighbour would have
                // a fraction to apply.
                const std::vector<uint16_t> in16(inputs, 0x1234);
                const std::vector<float> inF(inputs, 0.3f);
                uint16_t out16 = 0;
                float outF = 0;
                if (isFloat) {
                    params.p->Routine.LerpFloat(inF.data(), &outF, params.p);
                    EXPECT_EQ(outF, 0.75f) << inputs;
                } else {
                    params.p->Routine.Lerp16(in16.data(), &out16, params.p);
                    EXPECT_EQ(out16, 777) << inputs;
                }
            }
        }
    }
}

TEST(InterpolationKernels, FloatInputsAreClampedToTheUnitRange)
{
    struct Case {
        float input, equivalent;
    };
    // Each odd input is paired with the plain value it must act like. 1e-10f is positive but below
    // the 1e-9 limit, hence 0.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {1.5f, 1.0f},
        {1e-10f, 0.0f},
        {-3.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    ScopedContext ctx;
    for (const Grid& g : KernelGrids()) {
        SCOPED_TRACE(Describe(g));
        std::vector<float> table(g.Size());
        for (float& v : table) v = uniform(rng);
        Params params(NewInterpolationParamsPerInput(ctx, g.points.data(),
                                                     uint32_t(g.points.size()), g.outputs,
                                                     table.data(), FlagsFor(g, true)));
        for (const Case& c : cases) {
            // Places the odd value on one input at a time, because the inputs of a kernel may be
            // handled by different code: linear blends first, the tetrahedral step last.
            for (size_t k = 0; k < g.points.size(); ++k) {
                std::vector<float> in(g.points.size(), 0.3f), same(g.points.size(), 0.3f);
                in[k] = c.input;
                same[k] = c.equivalent;
                std::vector<float> a(g.outputs), b(g.outputs);
                params.p->Routine.LerpFloat(in.data(), a.data(), params.p);
                params.p->Routine.LerpFloat(same.data(), b.data(), params.p);
                // Both results come from the same kernel and table, so they can be compared
                // exactly, without the reference.
                EXPECT_EQ(a, b) << "input " << k << " = " << c.input;
            }
        }
    }
}

TEST(InterpolationKernels, AllOnesGiveTheLastNodeExactly)
{
    std::mt19937 rng(9);
    ScopedContext ctx;
    for (const Grid& g : KernelGrids()) {
        SCOPED_TRACE(Describe(g));
        std::vector<uint16_t> words(g.Size());
        std::vector<float> floats(g.Size());
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] = uint16_t(rng());
            // Thousandths from 0 to 0.999; the contents matter only in that neighbouring nodes
            // usually differ.
            floats[i] = float(rng() % 1000) / 1000.0f;
        }
        Params p16(NewInterpolationParamsPerInput(ctx, g.points.data(), uint32_t(g.points.size()),
                                                  g.outputs, words.data(), FlagsFor(g, false)));
        Params pF(NewInterpolationParamsPerInput(ctx, g.points.data(), uint32_t(g.points.size()),
                                                 g.outputs, floats.data(), FlagsFor(g, true)));
        // Full scale in both formats: every input sits on its last node, where nothing lies above
        // it to blend with.
        const std::vector<uint16_t> in16(g.points.size(), 0xFFFF);
        const std::vector<float> inF(g.points.size(), 1.0f);
        std::vector<uint16_t> out16(g.outputs);
        std::vector<float> outF(g.outputs);
        p16.p->Routine.Lerp16(in16.data(), out16.data(), p16.p);
        pF.p->Routine.LerpFloat(inF.data(), outF.data(), pF.p);
        // Index of the first output of the last node: {6, 4} with 3 outputs has 72 entries, so it
        // is 69.
        const size_t last = g.Size() - g.outputs;
        for (uint32_t o = 0; o < g.outputs; ++o) {
            EXPECT_EQ(out16[o], words[last + o]);
            EXPECT_EQ(outF[o], floats[last + o]);
        }
    }
}

// The bilinear kernel and the first input of the recursive family round the
// position to 1/65536: just below 1 it lands on the last node, which must
// then be both neighbours. The tables are exactly sized.
TEST(InterpolationKernels, InputJustBelowOneStaysInsideTheTable)
{
    // This is 1 - 2^-24. On 17 nodes the position is 16 - 2^-20, which to the nearest 1/65536 is
    // 16, the last node.
    const float justBelow = 0.99999994f;
    ScopedContext ctx;
    // Three inputs are left out because the rounding of the first position belongs to the other
    // kernels.
    for (uint32_t inputs : {2u, 4u, 5u}) {
        for (uint32_t points : {2u, 3u, 17u}) {
            SCOPED_TRACE("inputs " + std::to_string(inputs) + " points " + std::to_string(points));
            size_t nodes = 1;
            for (uint32_t k = 0; k < inputs; ++k) nodes *= points;
            std::vector<float> table(nodes * 2);
            // Repeats only after 97 entries, so reading a neighbouring node would give a visibly
            // different value.
            for (size_t i = 0; i < table.size(); ++i) table[i] = float(i % 97) / 97.0f;
            Params params(
                NewInterpolationParams(ctx, points, inputs, 2, table.data(),
                                       InterpolationFlags::FloatTable));
            ASSERT_NE(params.p, nullptr);
            const std::vector<float> in(inputs, justBelow);
            float out[2] = {};
            params.p->Routine.LerpFloat(in.data(), out, params.p);
            // Near rather than equal, since the inputs are a little short of 1 and may leave a
            // tiny share of the neighbours.
            EXPECT_NEAR(out[0], table[table.size() - 2], 1e-6);
            EXPECT_NEAR(out[1], table[table.size() - 1], 1e-6);
        }
    }
}

// The bilinear and the four-and-more-input float kernels round the position
// of their first input to 1/65536 before taking its cell: a position just
// below a node lands on that node, with a rest slightly below 0.
TEST(InterpolationKernels, FloatPositionJustBelowANodeLandsOnIt)
{
    ScopedContext ctx;
    const float input = 0.5f - std::ldexp(1.0f, -21);  // 2 x input = 1 - 2^-20
    for (uint32_t inputs : {2u, 4u, 5u}) {
        SCOPED_TRACE(std::to_string(inputs) + " inputs");
        size_t stride = 1;
        // Ends as the number of nodes below one step of the first input: 3, 27 or 81 for two, four
        // or five inputs.
        for (uint32_t k = 1; k < inputs; ++k) stride *= 3;
        // 0, 1, 0 along the first input, whatever the others.
        std::vector<float> table(3 * stride);
        for (size_t i = 0; i < table.size(); ++i) table[i] = i / stride == 1 ? 1.0f : 0.0f;
        Params params(NewInterpolationParams(ctx, 3, inputs, 1, table.data(),
                                             InterpolationFlags::FloatTable));
        ASSERT_NE(params.p, nullptr);
        // The other inputs rest on node 0, and the table does not vary along them, so only the
        // first input shapes the result.
        std::vector<float> in(inputs, 0.0f);
        // In 1/65536 steps the position is 65536 - 1/16, which rounds to node 1 with a rest of
        // -2^-20. The blend is then 1 + (0 - 1) * -2^-20, slightly above the table's highest
        // entry.
        in[0] = input;
        float out = 0.0f;
        params.p->Routine.LerpFloat(in.data(), &out, params.p);
        // The plain floor would give 1 - 2^-20, from the cell below.
        EXPECT_EQ(out, 1.0f + std::ldexp(1.0f, -20));
    }
}

// 65535 x 65529 does not fit in 32 signed bits; nor does a full-range
// difference times the rest.
TEST(InterpolationKernels, LongCurveTableNeedsNoMoreThanItsEntries)
{
    ScopedContext ctx;
    // The product of the largest input and the domain is 4294443015, above 2^31 - 1 although below
    // 2^32.
    const uint32_t n = 65530;
    std::vector<uint16_t> table(n);
    // A falling ramp from 65529 to 0, so every difference between neighbours is -1.
    for (uint32_t i = 0; i < n; ++i) table[i] = uint16_t(n - 1 - i);
    Params params(NewInterpolationParams(ctx, n, 1, 1, table.data(), 0));
    // The two ends, their neighbours and the middle; the last value must stop at the final entry
    // and read nothing beyond it.
    for (uint32_t v : {0u, 1u, 32768u, 65534u, 65535u}) {
        const uint16_t in = uint16_t(v);
        uint16_t out = 0;
        params.p->Routine.Lerp16(&in, &out, params.p);
        // The expected value is worked out in double, so the check itself cannot overflow; v =
        // 65535 gives exactly 0.
        EXPECT_NEAR(out, (n - 1) - v * double(n - 1) / 65535.0, 1.0) << v;
    }
}

}  // namespace
}  // namespace cms
