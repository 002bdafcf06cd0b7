/*
 * Exercises the four lookup-table tag types by turning pipelines into tag bytes and back, and by
 * feeding the reader bytes laid out by hand. The stage builders make curves, matrices and grids
 * from fixed formulas, so a test can predict each stored value, and Build chains them into an
 * owned pipeline. LutTag and AbTag produce tag bytes directly, including damaged ones that no
 * writer would emit. Most round trips end in ExpectSameLutEvaluation, which compares two pipelines
 * by their output on shared sample points rather than by structure. The later tests carry the same
 * checks through whole profiles, a context that runs out of memory, and profile files on disk.
 */
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

// The first two names are the older types with a fixed order of matrix, tables, grid and tables:
// Mft1 stores a byte per table value, Mft2 two. The other two locate their parts through offsets
// in the header.
constexpr uint32_t Mft1 = TypeSig::Lut8;
constexpr uint32_t Mft2 = TypeSig::Lut16;
constexpr uint32_t MAB = TypeSig::LutAtoB;
constexpr uint32_t MBA = TypeSig::LutBtoA;

using S = StageSignature;

// Inputs spread over the unit cube: every combination of a few levels for
// few inputs, pseudo-random points otherwise.
std::vector<std::vector<float>> SampleInputs(uint32_t inputs)
{
    std::vector<std::vector<float>> points;
    static const float levels[] = {0.0f, 0.1f, 0.33f, 0.5f, 0.77f, 1.0f};
    // Six levels per input give 216 points for three inputs and 1296 for four; a fifth input would
    // already need 7776, so wider pipelines take 500 points instead.
    if (inputs <= 4) {
        size_t total = 1;
        for (uint32_t i = 0; i < inputs; ++i) total *= 6;
        for (size_t k = 0; k < total; ++k) {
            std::vector<float> p(inputs);
            // The digits of k in base 6 pick the levels, first input fastest. With two inputs, k =
            // 8 gives digits 2 and 1, hence the point (0.33, 0.1).
            size_t r = k;
            for (uint32_t i = 0; i < inputs; ++i, r /= 6) p[i] = levels[r % 6];
            points.push_back(p);
        }
    } else {
        // The seed is fixed, so repeated runs of one build test the same points and a failure can
        // be reproduced.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int k = 0; k < 500; ++k) {
            std::vector<float> p(inputs);
            for (float& v : p) v = unit(rng);
            points.push_back(p);
        }
    }
    return points;
}

// Both pipelines map every sample alike: 16-bit results within `tolerance16`
// and float results within `toleranceFloat`.
void ExpectSameLutEvaluation(const ColorPipeline* a, const ColorPipeline* b, int tolerance16 = 0,
                          float toleranceFloat = 0.0f)
{
    // A failed ASSERT leaves this helper but not the test that called it, so a caller carries on
    // after a mismatch in channel counts.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->InputChannels, b->InputChannels);
    ASSERT_EQ(a->OutputChannels, b->OutputChannels);
    // Counts across the whole sample set: after five reports the output loop is no longer entered,
    // which keeps one broken pipeline from flooding the log.
    int failures = 0;
    for (const auto& p : SampleInputs(a->InputChannels)) {
        // The buffers hold 16 channels, so the pipelines compared here must not have more inputs
        // or outputs than that.
        uint16_t in16[16] = {}, outA[16] = {}, outB[16] = {};
        float outFa[16] = {}, outFb[16] = {};
        // The point is quantized once and both pipelines get the same words, so rounding of the
        // input cannot show up as a difference between them.
        FloatsToWords16(p.data(), in16, a->InputChannels);
        EvaluatePipeline16(in16, outA, a);
        EvaluatePipeline16(in16, outB, b);
        EvaluatePipelineFloat(p.data(), outFa, a);
        EvaluatePipelineFloat(p.data(), outFb, b);
        for (uint32_t o = 0; o < a->OutputChannels && failures < 5; ++o) {
            // The float test is written as a negated "less or equal" so that a NaN counts as a
            // failure; a plain "greater than" would be false for NaN and let it pass.
            if (std::abs(int(outA[o]) - int(outB[o])) > tolerance16 ||
                !(std::fabs(outFa[o] - outFb[o]) <= toleranceFloat)) {
                ADD_FAILURE() << "output " << o << " at input " << p[0] << ",...: " << outA[o]
                              << " vs " << outB[o] << ", " << outFa[o] << " vs " << outFb[o];
                ++failures;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Stage builders

// With `eightBit`, every value is a byte widened by 257, so that 8-bit types
// hold the stage exactly.
PipelineStage* TableCurves(EngineContext* context, uint32_t channels, uint32_t entries,
                           uint32_t seed, bool eightBit = false)
{
    std::vector<ToneCurve*> curves;
    for (uint32_t c = 0; c < channels; ++c) {
        std::vector<uint16_t> t(entries);
        // Monotone but not straight, different per channel.
        for (uint32_t i = 0; i < entries; ++i) {
            // Needs at least two entries, since one would divide by zero. The exponent cycles
            // through 1.0, 1.3, 1.6 and 1.9 with channel plus seed: seed 1 gives channel 0 the
            // exponent 1.3 and channel 3 the exponent 1.0. The ends are exactly 0 and 65535
            // whatever the exponent.
            const double x = double(i) / double(entries - 1);
            t[i] = uint16_t(std::lround(65535.0 * std::pow(x, 1.0 + 0.3 * ((c + seed) % 4))));
            // Keeps the high byte and repeats it: 0x1234 becomes 0x1212, and 65535 stays 65535, so
            // the table still reaches full scale.
            if (eightBit) t[i] = uint16_t((t[i] >> 8) * 257);
        }
        curves.push_back(BuildCurveFromTable16(context, entries, t.data()));
    }
    PipelineStage* stage = NewCurveSetStage(context, channels, curves.data());
    // The source curves go away as soon as the stage exists, so the caller owns just the returned
    // stage. This relies on the stage not pointing at the curves it was built from.
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    return stage;
}

PipelineStage* GammaCurves(EngineContext* context, uint32_t channels, double gamma)
{
    // With gamma 2.0, three channels get 2.0, 2.125 and 2.25, so swapped channels would be
    // noticed. The step is exact in s15Fixed16, but the base must be exact too: 1.75 is, while 2.2
    // is not and is passed here just once, for a pipeline whose writing is refused.
    std::vector<ToneCurve*> curves;
        // Gammas that s15Fixed16 holds exactly, so formulas round-trip unchanged.
    for (uint32_t c = 0; c < channels; ++c)
        curves.push_back(BuildGammaCurve(context, gamma + 0.125 * c));
    PipelineStage* stage = NewCurveSetStage(context, channels, curves.data());
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    return stage;
}

// A grid whose value k is a fixed scramble of k.
PipelineStage* Grid16(EngineContext* context, std::vector<uint32_t> points, uint32_t outputs,
                      bool eightBit = false)
{
    // Values are laid out node by node with the outputs of a node together, so 9 x 9 x 9 points
    // and 3 outputs make 2187 values.
    uint64_t n = outputs;
    for (uint32_t p : points) n *= p;
    std::vector<uint16_t> values(n);
    for (size_t k = 0; k < n; ++k) {
        // Keeps bits 11 to 26 of the product. Value 1 comes out as 50927, or 0xC6EF, and as 0xC6C6
        // when limited to bytes. Neighbouring nodes differ widely, so a value read from the wrong
        // place stands out.
        values[k] = uint16_t((k * 2654435761u) >> 11);
        if (eightBit) values[k] = uint16_t((values[k] >> 8) * 257);
    }
    return NewClutStage16PerInput(context, points.data(), uint32_t(points.size()), outputs,
                                  values.data());
}

PipelineStage* Matrix(EngineContext* context, uint32_t rows, uint32_t columns, bool withOffset)
{
    std::vector<double> m(size_t(rows) * columns), offset(rows);
    // Rows are outputs and columns inputs, so a matrix from three inputs to one output is
    // Matrix(c, 1, 3, ...). The elements repeat 0.25, 0.375, 0.5, 0.625, 0.75 and the offsets run
    // 0.0625, 0.125 and so on. These are exact in s15Fixed16, so a round trip can be compared
    // without tolerance.
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.25 + 0.125 * double(i % 5);
    for (uint32_t i = 0; i < rows; ++i) offset[i] = 0.0625 * (i + 1);
    return NewMatrixStage(context, rows, columns, m.data(), withOffset ? offset.data() : nullptr);
}

PipelinePtr Build(EngineContext* context, uint32_t inputs, uint32_t outputs,
                  std::vector<PipelineStage*> stages)
{
    PipelinePtr p(NewPipeline(context, inputs, outputs));
    // Stages are appended in list order and belong to the pipeline from then on; nothing here
    // frees them. A stage that cannot be inserted fails the test without stopping it.
    for (PipelineStage* s : stages) EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, s));
    return p;
}

// ---------------------------------------------------------------------------
// Hand-made 'mft1' / 'mft2' tags

struct LutSpec {
    uint32_t Type;
    // The brace lists in the tests follow this field order: {Mft2, 4, 3, 3, false, 16, 2, 0} means
    // 4 inputs, 3 outputs, 3 grid points per input, a matrix other than the identity, 16 input
    // entries, 2 output entries and a whole body. With 0 grid points no grid is written.
    uint32_t Inputs, Outputs, GridPoints;
    bool IdentityMatrix;
    uint32_t InputEntries, OutputEntries;  // 'mft2' only
    // 0: the whole body; 1: the header only; 2: the header and the input
    // tables (as in a forged tag whose grid is missing).
    int Cut;
};

std::vector<uint8_t> LutTag(const LutSpec& s)
{
    const bool eight = s.Type == Mft1;
    BodyBuilder t(s.Type);
    // These four bytes follow the 8-byte type base and end at byte 11, which puts the matrix at
    // bytes 12 to 47. An Mft2 body then has its two entry counts at 48 and 50 and its tables from
    // 52, while Mft1 tables start at 48.
    t.U8(s.Inputs).U8(s.Outputs).U8(s.GridPoints).U8(0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double other[9] = {0.5, 0.25, 0, 0, 1, 0, 0.125, 0, 0.75};
    for (double v : s.IdentityMatrix ? identity : other) t.Fixed(DoubleToS15Fixed16(v));
    // Mft1 has no field for the entry counts, so its tables have 256 entries and the counts in the
    // spec are ignored.
    const uint32_t inEntries = eight ? 256 : s.InputEntries;
    const uint32_t outEntries = eight ? 256 : s.OutputEntries;
    if (!eight) t.U16(inEntries).U16(outEntries);
    // Leaving here skips the loops below as well as their bytes, which is what lets a test declare
    // 15 inputs of 255 grid points without the values being counted or written.
    if (s.Cut == 1) return t.bytes;
    auto table = [&](uint32_t channels, uint32_t entries) {
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < entries; ++i) {
                // The tables are identity ramps, so the curves around the grid leave its values
                // recognisable after evaluation. With 0 entries the loop writes nothing, which is
                // how a side without curves looks in the tag.
                const uint16_t v = QuantizeGridNode(i, entries);
                eight ? t.U8(v >> 8) : t.U16(v);
            }
    };
    table(s.Inputs, inEntries);
    if (s.Cut == 2) return t.bytes;
    uint64_t values = s.Outputs;
    // Three inputs of 5 points with 3 outputs give 3 x 125 = 375 values. With 0 grid points the
    // loop is not entered and would leave the output count behind, so the next statement sets the
    // total to 0.
    for (uint32_t i = 0; i < s.Inputs && s.GridPoints; ++i) values *= s.GridPoints;
    if (s.GridPoints == 0) values = 0;
    for (uint64_t k = 0; k < values; ++k) {
        // The same formula as in Grid16, so a test can work out what value k of the grid must be.
        // Mft1 keeps just the high byte.
        const uint16_t v = uint16_t((k * 2654435761u) >> 11);
        eight ? t.U8(v >> 8) : t.U16(v);
    }
    table(s.Outputs, outEntries);
    return t.bytes;
}

// ---------------------------------------------------------------------------
// Reading 'mft1' and 'mft2'

TEST(LutRead, ShapesFollowTheMatrixAndTheTables)
{
    ScopedContext context;
    struct Case {
        LutSpec spec;
        std::vector<std::string> stages;
    };
    // The strings are stage signatures in evaluation order: "cvst" is a curve set, "clut" a grid
    // and "matf" a matrix. The Mft1 specs give 0 entries yet expect curve sets, because 8-bit
    // tables have 256 entries regardless.
    const std::vector<Case> cases = {
        // The identity matrix is no stage; another comes first with 3 inputs only.
        {{Mft2, 3, 3, 5, true, 256, 256, 0}, {"cvst", "clut", "cvst"}},
        {{Mft2, 3, 3, 5, false, 256, 256, 0}, {"matf", "cvst", "clut", "cvst"}},
        {{Mft2, 4, 3, 3, false, 16, 2, 0}, {"cvst", "clut", "cvst"}},
        // A side with 0 entries has no curves.
        {{Mft2, 3, 1, 4, true, 0, 2, 0}, {"clut", "cvst"}},
        {{Mft2, 3, 1, 4, true, 0, 0, 0}, {"clut"}},
        // No grid points: two curve sets.
        {{Mft1, 3, 3, 0, true, 0, 0, 0}, {"cvst", "cvst"}},
        {{Mft1, 1, 4, 9, true, 0, 0, 0}, {"cvst", "clut", "cvst"}},
    };
    for (const Case& c : cases) {
        PipelinePtr p(ReadTag(context, LutTag(c.spec)));
        ASSERT_NE(p, nullptr) << Text(c.spec.Type) << " " << c.spec.Inputs;
        EXPECT_EQ(StageTypes(p.get()), c.stages) << Text(c.spec.Type) << " " << c.spec.Inputs;
        EXPECT_EQ(p->InputChannels, c.spec.Inputs);
        EXPECT_EQ(p->OutputChannels, c.spec.Outputs);
    }
}

// Checks the grid twice: first value by value in storage order, then by evaluating its corners,
// which shows that the stage also indexes the values in that order.
TEST(LutRead, GridNodesAndTablesLandWhereTheyBelong)
{
    ScopedContext context;
    for (uint32_t type : {Mft1, Mft2}) {
        const LutSpec spec{type, 3, 2, 2, true, 2, 2, 0};
        PipelinePtr p(ReadTag(context, LutTag(spec)));
        ASSERT_NE(p, nullptr);
        // The identity matrix makes no stage, so the first stage is the input curves and the
        // second the grid. Three inputs of 2 points and 2 outputs give 8 x 2 = 16 values.
        const ClutData* grid = GetClutData(p->FirstStage->Next);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->EntryCount, 16u);
        for (uint32_t k = 0; k < 16; ++k) {
            // Here k has 32 bits and the product wraps, whereas LutTag multiplies in 64 bits. The
            // results agree because the bits kept, 11 to 26, lie below the point of wrapping.
            const uint16_t v = uint16_t((k * 2654435761u) >> 11);
            // 8-bit values are widened by 257.
            const uint16_t expected = type == Mft1 ? uint16_t((v >> 8) * 257) : v;
            EXPECT_EQ(grid->Table.Words[k], expected) << Text(type) << " value " << k;
        }
        // Identity tables around the grid: each corner evaluates to its node,
        // the last input varying fastest.
        for (uint32_t node = 0; node < 8; ++node) {
            // The three bits of the node number choose the corner, the first input taking the
            // highest bit. Node 5 is 101 in binary, so the inputs are 65535, 0, 65535 and the
            // expected outputs are words 10 and 11.
            const uint16_t in[3] = {uint16_t(node & 4 ? 0xFFFF : 0), uint16_t(node & 2 ? 0xFFFF : 0),
                                    uint16_t(node & 1 ? 0xFFFF : 0)};
            uint16_t out[2];
            EvaluatePipeline16(in, out, p.get());
            for (uint32_t o = 0; o < 2; ++o)
                EXPECT_NEAR(out[o], grid->Table.Words[2 * node + o], 1) << Text(type) << " " << node;
        }
    }
}

// The input and output tables differ on purpose, so swapping them would fail. Output entry 201
// holds 201 / 2 = 100 as a byte and must read back as 100 * 257 = 25700.
TEST(LutRead, EightBitTablesWidenBy257)
{
    ScopedContext context;
    BodyBuilder t(Mft1);
    // One input, one output and no grid points: the tag consists of the header, the matrix and two
    // tables, and reads as two curve stages.
    t.U8(1).U8(1).U8(0).U8(0);
    for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) t.Fixed(DoubleToS15Fixed16(v));
    for (int i = 0; i < 256; ++i) t.U8(255 - i);  // input: inverted
    for (int i = 0; i < 256; ++i) t.U8(i / 2);    // output: halved
    PipelinePtr p(ReadTag(context, t.bytes));
    ASSERT_NE(p, nullptr);
    ToneCurve** in = GetCurveSetCurves(p->FirstStage);
    ToneCurve** out = GetCurveSetCurves(p->FirstStage->Next);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(in[0]->TableEntries, 256u);
    EXPECT_EQ(in[0]->Table[0], 0xFFFF);
    EXPECT_EQ(in[0]->Table[255], 0);
    EXPECT_EQ(out[0]->Table[201], 100 * 257);
}

// The specs are refused for their header values or for a body shorter than the header asks for.
// The first kind includes channel counts of 0, 16 and 17, a single grid point and a single table
// entry, neither of which spans an interval to interpolate over.
TEST(LutRead, MalformedHeadersAndShortBodiesFail)
{
    ScopedContext context;
    struct Case {
        const char* what;
        // The spec's own Cut ends the body at the boundary of a part, while the cut below trims
        // bytes from whatever was built. The grid of 255^15 values uses the former; its size does
        // not fit in 64 bits, so a plain product could not be trusted to detect the shortage.
        LutSpec spec;
        size_t cut;  // bytes removed from the end
    };
    const std::vector<Case> cases = {
        {"no inputs", {Mft2, 0, 3, 2, true, 2, 2, 0}, 0},
        {"17 outputs", {Mft2, 3, 17, 2, true, 2, 2, 0}, 0},
        {"one grid point", {Mft1, 3, 3, 1, true, 0, 0, 0}, 0},
        {"one input entry", {Mft2, 3, 3, 2, true, 1, 2, 0}, 0},
        {"32768 output entries", {Mft2, 1, 1, 0, true, 2, 32768, 1}, 0},
        {"16 channels (legal header, no pipeline holds it)", {Mft1, 16, 1, 0, true, 0, 0, 0}, 0},
        {"16 channels, 16-bit", {Mft2, 3, 16, 2, true, 2, 2, 0}, 0},
        {"last byte missing", {Mft2, 3, 3, 3, true, 4, 4, 0}, 1},
        {"8-bit grid cut", {Mft1, 3, 3, 3, true, 0, 0, 0}, 300},
        {"grid of 255^15 values", {Mft1, 15, 1, 255, true, 0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> tag = LutTag(c.spec);
        tag.resize(tag.size() - c.cut);
        PipelinePtr p(ReadTag(context, tag));
        EXPECT_EQ(p, nullptr) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Declared sizes never drive allocations

TEST(LutSizeGuard, SmallTagsDeclaringHugeTablesFailWithoutLargeAllocations)
{
    // Declared before the context so that it is destroyed after it: the context obtains its memory
    // through this plugin until its own destructor has run.
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    struct Case {
        const char* what;
        uint32_t tag;
        std::vector<uint8_t> body;
    };
    // Each grid below would take 380 to 500 MB as a 16-bit table: less than
    // the allocation cap, and a grid size the grid stages accept.
    BodyBuilder hugeAbGrid(MAB);  // 'mAB ' whose grid claims 255^3 x 15 16-bit values
    // Type base, channel counts, padding and five offsets fill 32 bytes, so the grid offset of 32
    // points right behind them; the four zero offsets mark absent parts.
    hugeAbGrid.U8(3).U8(15).U16(0).U32(0).U32(0).U32(0).U32(32).U32(0);
    // The grid header is 16 bytes of point counts, the precision and three padding bytes, followed
    // here by just 64 bytes of data. The claim is 255^3 x 15 = 248,720,625 values, about 497 MB at
    // two bytes apiece.
    hugeAbGrid.U8(255).U8(255).U8(255).Zeros(13).U8(2).Zeros(3).Zeros(64);
    BodyBuilder hugeBaGrid(MBA);  // 'mBA ' whose grid claims 60^4 x 15 8-bit values
    hugeBaGrid.U8(4).U8(15).U16(0).U32(0).U32(0).U32(0).U32(32).U32(0);
    // Declares 60^4 x 15 = 194,400,000 one-byte values, which would take about 389 MB once widened
    // to 16 bits.
    hugeBaGrid.U8(60).U8(60).U8(60).U8(60).Zeros(12).U8(1).Zeros(3).Zeros(64);
    const std::vector<Case> cases = {
        {"mft2 grid", TagSig::AToB0, LutTag({Mft2, 3, 15, 255, true, 2, 2, 2})},
        {"mft1 grid", TagSig::AToB0, LutTag({Mft1, 3, 15, 255, true, 0, 0, 2})},
        {"mAB grid", TagSig::AToB0, hugeAbGrid.bytes},
        {"mBA grid", TagSig::BToA0, hugeBaGrid.bytes},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = OneTagProfile(c.tag, c.body, Version4);
        // Proves that the input really is small. The 768 covers the three 256-byte input tables of
        // the Mft1 case, the largest body in the list.
        ASSERT_LT(bytes.size(), 1000u + 768u) << c.what;
        ProfilePtr p = OpenProfileBytes(context, bytes);
        ASSERT_NE(p, nullptr) << c.what;
        // Reset after opening, so the figure checked below covers the load of the tag alone. The
        // load has to fail before it reserves space for the declared grid.
        LimitedMemory::Largest = 0;
        EXPECT_EQ(LoadTag(p.get(), c.tag), nullptr) << c.what;
        EXPECT_LT(LimitedMemory::Largest.load(), 64u * 1024) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Writing 'mft1' and 'mft2'

TEST(LutWrite, OneCurveSetBecomesTheInputTablesOfAnMft2)
{
    ScopedContext context;
    PipelinePtr lut = Build(context, 3, 3, {TableCurves(context, 3, 16, 0)});
    const std::vector<uint8_t> tag = WriteTag(context, Mft2, lut.get(), 0, Version2);
    ASSERT_FALSE(tag.empty());
    // Bytes 8, 9 and 10 hold the inputs, the outputs and the grid points per input.
    EXPECT_EQ(tag[8], 3);
    EXPECT_EQ(tag[9], 3);
    EXPECT_EQ(tag[10], 0) << "no grid points";
    EXPECT_EQ(Get16(tag, 48), 16) << "input entries";
    EXPECT_EQ(Get16(tag, 50), 2) << "output entries";
    const ToneCurve* const* curves = GetCurveSetCurves(lut->FirstStage);
    // Tables follow one another channel by channel, two bytes per entry: entry 0 of channel 1 is
    // at 52 + 2 * 16 = 84.
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(Get16(tag, 52 + 2 * (16 * c + i)), curves[c]->Table[i]);
    // The output tables are the pairs 0, 65535, and nothing follows them.
    const size_t outputs = 52 + 2 * 3 * 16;
    // The input tables end at 52 + 96 = 148, and three output tables of two 16-bit entries add 12,
    // for 160 bytes in total.
    ASSERT_EQ(tag.size(), outputs + 3 * 4);
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(Get16(tag, outputs + 4 * c), 0);
        EXPECT_EQ(Get16(tag, outputs + 4 * c + 2), 0xFFFF);
    }
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StageTypes(back.get()), (std::vector<std::string>{"cvst", "cvst"}));
    // No tolerance is needed, because the added output tables run straight from 0 to 65535 and so
    // change nothing.
    ExpectSameLutEvaluation(lut.get(), back.get());
}

// Stage lists are not compared here, because a part the pipeline lacks can come back as an
// identity table, as the test above shows for the output side. Evaluation must stay the same all
// the same.
TEST(LutWrite, RoundTripsKeepTheEvaluation)
{
    ScopedContext context;
    struct Case {
        const char* what;
        uint32_t type;
        // A function rather than a pipeline, so that a case's stages are built when its turn comes
        // and freed before the next.
        std::function<PipelinePtr()> make;
    };
    EngineContext* c = context;
    const std::vector<Case> cases = {
        {"mft2 matrix, curves, grid, curves", Mft2,
         [c] {
             return Build(c, 3, 3, {Matrix(c, 3, 3, false), TableCurves(c, 3, 256, 1),
                                    Grid16(c, {9, 9, 9}, 3), TableCurves(c, 3, 1024, 2)});
         }},
        {"mft2 CMYK to Lab", Mft2,
         [c] {
             return Build(c, 4, 3, {TableCurves(c, 4, 256, 0), Grid16(c, {5, 5, 5, 5}, 3),
                                    TableCurves(c, 3, 4096, 3)});
         }},
        {"mft2 grid only", Mft2, [c] { return Build(c, 2, 5, {Grid16(c, {7, 7}, 5)}); }},
        {"mft2 empty pipeline", Mft2, [c] { return Build(c, 3, 3, {}); }},
        {"mft1 curves, grid, curves", Mft1,
         [c] {
             // Curves and grid are limited to widened bytes and the curves have 256 entries, which
             // is what an Mft1 stores; finer values would lose precision in the write and hide
             // real faults behind a larger tolerance.
             return Build(c, 3, 4, {TableCurves(c, 3, 256, 0, true),
                                    Grid16(c, {17, 17, 17}, 4, true),
                                    TableCurves(c, 4, 256, 1, true)});
         }},
        {"mft1 matrix and identity curves", Mft1,
         [c] {
             return Build(c, 3, 3, {Matrix(c, 3, 3, false), NewIdentityCurveSetStage(c, 3),
                                    Grid16(c, {3, 3, 3}, 3, true)});
         }},
    };
    for (const Case& k : cases) {
        PipelinePtr lut = k.make();
        ASSERT_NE(lut, nullptr) << k.what;
        const std::vector<uint8_t> tag = WriteTag(context, k.type, lut.get());
        ASSERT_FALSE(tag.empty()) << k.what;
        PipelinePtr back(ReadTag(context, tag));
        ASSERT_NE(back, nullptr) << k.what;
        // Float results may differ where the original had no 16-bit table,
        // and 8-bit tables of 256 entries interpolate a step differently.
        SCOPED_TRACE(k.what);
        // Allows one 16-bit step for Mft1 and none for Mft2; the float limit of 1/65535 is the
        // same single step on the unit scale.
        ExpectSameLutEvaluation(lut.get(), back.get(), k.type == Mft1 ? 1 : 0, 1.0f / 65535.0f);
        // What was read writes the same bytes again.
        EXPECT_EQ(WriteTag(context, k.type, back.get()), tag) << k.what;
    }
}

// A refusal has three parts, and callers may depend on each: no bytes, the exact message and the
// error code.
TEST(LutWrite, PipelinesTheTypeCannotHoldAreRefusedWithTheirMessage)
{
    ScopedContext context;
    EngineContext* c = context;
    ReportCollector reports(context);
    struct Case {
        const char* what;
        uint32_t type;
        std::function<PipelinePtr()> make;
        ErrorCode code;
        const char* message;
    };
    // Several refusals follow from the header. One byte holds the grid points of all inputs, which
    // rules out 3 x 5 points as well as 256 points per input. The formula curves fail as 8-bit
    // because their tables have 4096 entries rather than 256.
    const std::vector<Case> cases = {
        {"empty 8-bit", Mft1, [c] { return Build(c, 3, 3, {}); }, ErrorCode::Unsupported,
         "empty LUT8 is not supported"},
        {"two grids", Mft1,
         [c] { return Build(c, 3, 3, {Grid16(c, {2, 2, 2}, 3), Grid16(c, {2, 2, 2}, 3)}); },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT8"},
        {"curves after the output curves", Mft2,
         [c] {
             return Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Grid16(c, {2, 2, 2}, 3),
                                    GammaCurves(c, 3, 1.0), GammaCurves(c, 3, 1.0)});
         },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT16"},
        {"matrix not first", Mft2,
         [c] { return Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Matrix(c, 3, 3, false)}); },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT16"},
        // The type has no offset field: dropping it would change the colours.
        {"matrix with offset, 16-bit", Mft2,
         [c] { return Build(c, 3, 3, {Matrix(c, 3, 3, true), Grid16(c, {2, 2, 2}, 3)}); },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT16"},
        {"matrix with offset, 8-bit", Mft1,
         [c] { return Build(c, 3, 3, {Matrix(c, 3, 3, true), Grid16(c, {2, 2, 2}, 3)}); },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT8"},
        {"3x1 matrix", Mft2,
         [c] { return Build(c, 3, 1, {Matrix(c, 1, 3, false)}); }, ErrorCode::Unsupported,
         "LUT is not suitable to be saved as LUT16"},
        {"uneven grid", Mft2, [c] { return Build(c, 2, 3, {Grid16(c, {3, 5}, 3)}); },
         ErrorCode::Unsupported,
         "LUT with different samples per dimension not suitable to be saved as LUT16"},
        {"formula curves in 8 bits", Mft1,
         [c] { return Build(c, 3, 3, {GammaCurves(c, 3, 2.2), Grid16(c, {2, 2, 2}, 3)}); },
         ErrorCode::OutOfRange, "LUT8 needs 256 entries on prelinearization"},
        {"float grid", Mft2,
         [c] { return Build(c, 1, 1, {NewClutStageFloat(c, 5, 1, 1, nullptr)}); },
         ErrorCode::Incompatible, "Cannot save floating point data, CLUT are 8 or 16 bit only"},
        {"grid of 256 points", Mft2, [c] { return Build(c, 1, 1, {Grid16(c, {256}, 1)}); },
         ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT16"},
    };
    for (const Case& k : cases) {
        PipelinePtr lut = k.make();
        ASSERT_NE(lut, nullptr) << k.what;
        // Cleared per case, so that a write which fails silently cannot pass on the message left
        // by the case before it.
        reports.clear();
        EXPECT_TRUE(WriteTag(context, k.type, lut.get()).empty()) << k.what;
        EXPECT_EQ(reports.last(), k.message) << k.what;
        EXPECT_EQ(reports.lastCode(), k.code) << k.what;
    }
    // A zero offset is no offset.
    const double zeros[3] = {0, 0, 0};
    // Built with an offset array of zeros, which must not trigger the refusal tested above:
    // leaving out a zero offset changes no result.
    const double m[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    PipelinePtr zero = Build(c, 3, 3, {NewMatrixStage(c, 3, 3, m, zeros), GammaCurves(c, 3, 1.0)});
    EXPECT_FALSE(WriteTag(context, Mft2, zero.get()).empty());
}

// One entry count in the header serves a whole side, so curves of different sizes have to be
// brought to a common size before writing.
TEST(LutWrite, MixedEntryCountsAreResampledToOneCount)
{
    ScopedContext context;
    EngineContext* c = context;
    // Tables of 256 and 1024 entries and a formula curve in one set.
    PipelineStage* small = TableCurves(c, 1, 256, 0);
    PipelineStage* large = TableCurves(c, 1, 1024, 1);
    ToneCurve* gamma = BuildGammaCurve(c, 2.2);
    ASSERT_EQ(gamma->TableEntries, 4096u);
    // The first two pointers are borrowed from the stages, so the mixed set must be built before
    // the stages and the gamma curve are destroyed below.
    ToneCurve* curves[3] = {GetCurveSetCurves(small)[0], GetCurveSetCurves(large)[0], gamma};
    PipelineStage* mixed = NewCurveSetStage(c, 3, curves);
    DestroyToneCurve(gamma);
    DestroyStage(small);
    DestroyStage(large);
    PipelinePtr lut = Build(c, 3, 3, {mixed, Grid16(c, {5, 5, 5}, 3)});
    // Taken from the pipeline, whose curves outlive the ones destroyed above, and kept for
    // comparison with what is read back.
    const ToneCurve* const* original = GetCurveSetCurves(lut->FirstStage);

    const std::vector<uint8_t> tag = WriteTag(context, Mft2, lut.get(), 0, Version2);
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(Get16(tag, 48), 4096) << "the largest count of the set";
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    const ToneCurve* const* read = GetCurveSetCurves(back->FirstStage);
    ASSERT_NE(read, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i]->TableEntries, 4096u);
        // Each table holds its curve at the new nodes.
        for (uint32_t j = 0; j < 4096; j += 7) {
            // Steps of 7 visit both ends of the table, since 4095 = 7 x 585. The curves are
            // compared at nodes of the new table, where the result should not depend on
            // interpolation between its entries.
            const uint16_t x = QuantizeGridNode(j, 4096);
            EXPECT_NEAR(EvaluateCurve16(read[i], x), EvaluateCurve16(original[i], x), 1)
                << "curve " << i << " node " << j;
        }
    }
    // The curves agree within a step; the steep grid magnifies that a
    // little, and the float path of the original formula is not tabulated.
    ExpectSameLutEvaluation(lut.get(), back.get(), 6, 2e-4f);
}

// ---------------------------------------------------------------------------
// 'mAB ' and 'mBA '

struct AbOffsets {
    // Offsets count from the first byte of the tag, and 0 means that the part is absent. The
    // fields are in header order, so a brace list such as {0, 32, 0, 0, 0} places just a matrix.
    uint32_t B, Matrix, M, Grid, A;
};
AbOffsets Offsets(const std::vector<uint8_t>& tag)
{
    // The type base takes 8 bytes, the channel counts two and padding two, so the five offsets
    // fill bytes 12 to 31 and the earliest place for a part is 32.
    return {Get32(tag, 12), Get32(tag, 16), Get32(tag, 20), Get32(tag, 24), Get32(tag, 28)};
}

// The exponents are 1.75, 1.875 and 2.0, which s15Fixed16 holds exactly, so the curves can be
// compared after the round trip without tolerance.
TEST(LutAtoB, OneCurveSetIsWrittenAsTheBCurvesOnly)
{
    ScopedContext context;
    PipelinePtr lut = Build(context, 3, 3, {GammaCurves(context, 3, 1.75)});
    const std::vector<uint8_t> tag = WriteTag(context, MAB, lut.get());
    ASSERT_FALSE(tag.empty());
    const AbOffsets o = Offsets(tag);
    EXPECT_EQ(o.B, 32u);
    EXPECT_EQ(o.Matrix, 0u);
    EXPECT_EQ(o.M, 0u);
    EXPECT_EQ(o.Grid, 0u);
    EXPECT_EQ(o.A, 0u);
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StageTypes(back.get()), (std::vector<std::string>{"cvst"}));
    ExpectSameLutEvaluation(lut.get(), back.get());
}

// With every part present, the order of the parts in the tag equals the order of evaluation: A
// curves, grid, M curves, matrix, B curves.
TEST(LutAtoB, AllFivePartsAreWrittenAGridMMatrixB)
{
    ScopedContext context;
    EngineContext* c = context;
    PipelinePtr lut =
        Build(c, 3, 3,
              {TableCurves(c, 3, 64, 0), Grid16(c, {5, 5, 5}, 3), GammaCurves(c, 3, 2.0),
               Matrix(c, 3, 3, true), TableCurves(c, 3, 32, 2)});
    const std::vector<uint8_t> tag = WriteTag(context, MAB, lut.get());
    ASSERT_FALSE(tag.empty());
    const AbOffsets o = Offsets(tag);
    EXPECT_EQ(o.A, 32u);
    EXPECT_LT(o.A, o.Grid);
    EXPECT_LT(o.Grid, o.M);
    EXPECT_LT(o.M, o.Matrix);
    EXPECT_LT(o.Matrix, o.B);
    for (uint32_t offset : {o.A, o.Grid, o.M, o.Matrix, o.B}) EXPECT_EQ(offset % 4, 0u);
    // Each part is where its offset says, counted from the tag start.
    EXPECT_EQ(Get32(tag, o.A), Curv);
    // The M curves were built from gamma formulas and are stored as such, whereas the table curves
    // of A and B are stored as sampled entries.
    EXPECT_EQ(Get32(tag, o.M), Para);
    EXPECT_EQ(Get32(tag, o.B), Curv);
    EXPECT_EQ(tag[o.Grid], 5);
    EXPECT_EQ(tag[o.Grid + 16], 2) << "precision";
    // Three steps from the first stage lead past the A curves, the grid and the M curves to the
    // matrix.
    const auto* data = static_cast<const MatrixStageData*>(lut->FirstStage->Next->Next->Next->Data);
    EXPECT_EQ(int32_t(Get32(tag, o.Matrix)), DoubleToS15Fixed16(data->Matrix[0]));
    // The offsets follow the nine elements of 4 bytes, hence 36 bytes after the start of the
    // matrix.
    EXPECT_EQ(int32_t(Get32(tag, o.Matrix + 36)), DoubleToS15Fixed16(data->Offset[0]));
    // The same tag laid elsewhere in a stream carries the same offsets.
    EXPECT_EQ(WriteTag(context, MAB, lut.get(), 20), tag);

    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StageTypes(back.get()),
              (std::vector<std::string>{"cvst", "clut", "cvst", "matf", "cvst"}));
    ExpectSameLutEvaluation(lut.get(), back.get());
    EXPECT_EQ(WriteTag(context, MAB, back.get()), tag);

    // The A-to-B order is not a B-to-A shape.
    ReportCollector reports(context);
    // The other type evaluates B, matrix, M, grid, A, so this pipeline matches none of its shapes
    // and must be refused rather than reordered.
    EXPECT_TRUE(WriteTag(context, MBA, lut.get()).empty());
    EXPECT_EQ(reports.last(), "LUT is not suitable to be saved as LutBToA");
    EXPECT_EQ(reports.lastCode(), ErrorCode::Incompatible);
}

TEST(LutAtoB, ANineCubedGridTakes4396Bytes)
{
    ScopedContext context;
    EngineContext* c = context;
    PipelinePtr lut = Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Grid16(c, {9, 9, 9}, 3),
                                      GammaCurves(c, 3, 1.0)});
    const std::vector<uint8_t> tag = WriteTag(context, MAB, lut.get());
    ASSERT_FALSE(tag.empty());
    const AbOffsets o = Offsets(tag);
    // Without M curves and matrix the B curves come right after the grid, so the distance between
    // the two offsets is the full size of the grid: 20 + 4374 + 2 = 4396.
    EXPECT_EQ(o.B - o.Grid, 4396u);
    // Of which 20 header bytes: the points of the three inputs, zeros for the
    // unused dimensions, the precision and three padding bytes...
    const std::vector<uint8_t> header(tag.begin() + o.Grid, tag.begin() + o.Grid + 20);
    std::vector<uint8_t> expectedHeader(20, 0);
    expectedHeader[0] = expectedHeader[1] = expectedHeader[2] = 9;
    expectedHeader[16] = 2;
    EXPECT_EQ(header, expectedHeader);
    // ...9^3 x 3 values of 2 bytes, the first two right after the header and
    // the last ending 4374 bytes after it...
    const ClutData* grid = GetClutData(lut->FirstStage->Next);
    ASSERT_EQ(grid->EntryCount, 2187u);
    EXPECT_EQ(Get16(tag, o.Grid + 20), grid->Table.Words[0]);
    EXPECT_EQ(Get16(tag, o.Grid + 22), grid->Table.Words[1]);
    EXPECT_EQ(Get16(tag, o.Grid + 20 + 4372), grid->Table.Words[2186]);
    // ...and 2 bytes of zero padding before the next part.
    EXPECT_EQ(Get16(tag, o.Grid + 20 + 4374), 0);
}

// Covers the four shapes accepted here for 'mBA ', from B curves alone to all five parts, and
// checks offsets, layout, stages, evaluation and a second write for each.
TEST(LutBtoA, ShapesAreWrittenBMatrixMGridA)
{
    ScopedContext context;
    EngineContext* c = context;
    struct Case {
        const char* what;
        std::function<PipelinePtr()> make;
        std::vector<std::string> nonZero;  // parts present, header order B, matrix, M, grid, A
    };
    const std::vector<Case> cases = {
        {"B", [c] { return Build(c, 3, 3, {GammaCurves(c, 3, 2.25)}); }, {"B"}},
        {"B, matrix, M",
         [c] {
             return Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Matrix(c, 3, 3, true),
                                    TableCurves(c, 3, 100, 0)});
         },
         {"B", "matrix", "M"}},
        {"B, grid, A",
         [c] {
             // This type stores a point count per input, so 3 x 4 x 5 points are accepted where
             // the single count of an Mft2 forces a refusal.
             return Build(c, 3, 4, {GammaCurves(c, 3, 1.0), Grid16(c, {3, 4, 5}, 4),
                                    TableCurves(c, 4, 256, 1)});
         },
         {"B", "grid", "A"}},
        {"all five",
         [c] {
             return Build(c, 3, 2, {GammaCurves(c, 3, 1.0), Matrix(c, 3, 3, true),
                                    GammaCurves(c, 3, 0.75), Grid16(c, {6, 6, 6}, 2),
                                    TableCurves(c, 2, 50, 1)});
         },
         {"B", "matrix", "M", "grid", "A"}},
    };
    for (const Case& k : cases) {
        PipelinePtr lut = k.make();
        const std::vector<uint8_t> tag = WriteTag(context, MBA, lut.get());
        ASSERT_FALSE(tag.empty()) << k.what;
        const AbOffsets o = Offsets(tag);
        std::vector<std::string> present;
        const std::pair<const char*, uint32_t> parts[] = {
            {"B", o.B}, {"matrix", o.Matrix}, {"M", o.M}, {"grid", o.Grid}, {"A", o.A}};
        for (const auto& [name, offset] : parts)
            if (offset) present.push_back(name);
        EXPECT_EQ(present, k.nonZero) << k.what;
        // The parts are laid out A, grid, M, matrix, B.
        std::vector<uint32_t> layout;
        // The order in the tag is the same as for 'mAB ', even though this type evaluates B first.
        // Position in the tag therefore says nothing about the order of evaluation; the type does.
        for (uint32_t offset : {o.A, o.Grid, o.M, o.Matrix, o.B})
            if (offset) layout.push_back(offset);
        EXPECT_TRUE(std::is_sorted(layout.begin(), layout.end())) << k.what;
        PipelinePtr back(ReadTag(context, tag));
        ASSERT_NE(back, nullptr) << k.what;
        EXPECT_EQ(StageTypes(back.get()), StageTypes(lut.get())) << k.what;
        ExpectSameLutEvaluation(lut.get(), back.get());
        EXPECT_EQ(WriteTag(context, MBA, back.get()), tag) << k.what;
    }
}

TEST(LutAtoB, CurvesAreWrittenAsCurvOrParaByTheirShape)
{
    ScopedContext context;
    EngineContext* c = context;
    const float samples[] = {0.0f, 0.2f, 0.7f, 1.0f};
    const double params[10] = {2.2};
    // The last slot stays null until the table curve is built below, and must be filled before the
    // array is passed on.
    ToneCurve* curves[4] = {
        BuildGammaCurve(c, 2.2),                     // one formula segment: para
        BuildCurveFromTableFloat(c, 4, samples),     // sampled middle: curv
        BuildParametricCurve(c, -1, params),         // inverted formula: curv
        nullptr,
    };
    const uint16_t table[3] = {0, 30000, 65535};
    curves[3] = BuildCurveFromTable16(c, 3, table);  // table only: curv
    PipelineStage* stage = NewCurveSetStage(c, 4, curves);
    for (ToneCurve* k : curves) DestroyToneCurve(k);
    PipelinePtr lut = Build(c, 4, 4, {stage});
    const std::vector<uint8_t> tag = WriteTag(context, MAB, lut.get());
    ASSERT_FALSE(tag.empty());
    // Walk the curve set: each curve is a type base, a body and padding.
    static const uint32_t paraCounts[] = {1, 3, 4, 5, 7};
    std::vector<std::string> types;
    // With B curves alone, the set begins at the B offset and should reach exactly to the end of
    // the tag, which the final check confirms.
    size_t at = Offsets(tag).B;
    for (int i = 0; i < 4; ++i) {
        const uint32_t type = Get32(tag, at);
        types.push_back(Text(type));
        // A sampled curve has a 4-byte count and 2 bytes per entry; a formula has a 2-byte
        // function type, 2 further bytes and 4 bytes per parameter. The remainder by 5 keeps the
        // index inside the array when the bytes are not what the walk expects.
        const size_t body = type == Curv ? 4 + 2 * size_t(Get32(tag, at + 8))
                                         : 4 + 4 * size_t(paraCounts[Get16(tag, at + 8) % 5]);
        // Rounds up to a multiple of 4, as curves start on 4-byte boundaries. A sampled curve of
        // three entries takes 8 + 10 = 18 bytes, so the walk moves on by 20.
        at += (8 + body + 3) / 4 * 4;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"para", "curv", "curv", "curv"}));
    EXPECT_EQ(at, tag.size());
}

TEST(LutAtoB, GridPrecisionFollowsTheEightBitFlag)
{
    ScopedContext context;
    EngineContext* c = context;
    PipelinePtr lut = Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Grid16(c, {4, 4, 4}, 3),
                                      GammaCurves(c, 3, 1.0)});
    // The flag decides the precision of the written grid; the stored 16-bit values stay as they
    // are, which lets the loop below compare against them.
    lut->SaveAs8Bit = 1;
    const std::vector<uint8_t> tag = WriteTag(context, MAB, lut.get());
    ASSERT_FALSE(tag.empty());
    const AbOffsets o = Offsets(tag);
    EXPECT_EQ(tag[o.Grid + 16], 1);
    // One byte for each of the 4^3 x 3 = 192 values plus the 20-byte header makes 212, already a
    // multiple of 4, so no padding follows.
    EXPECT_EQ(o.B - o.Grid, 20u + 192u);
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    const ClutData* original = GetClutData(lut->FirstStage->Next);
    const ClutData* read = GetClutData(back->FirstStage->Next);
    ASSERT_NE(read, nullptr);
    for (uint32_t i = 0; i < original->EntryCount; ++i) {
        const uint16_t v = original->Table.Words[i];
        // The expression divides by 257 with rounding to nearest, then widens again. The value
        // 4863 is 18.92 times 257 and becomes 19 * 257, where taking the high byte would give 18.
        // The sum stays within 32 bits even for 65535, which yields 255.
        EXPECT_EQ(read->Table.Words[i], ((v * 65281u + 0x800000u) >> 24) * 257u) << i;
    }
}

// These refusals report Incompatible throughout, whereas the older types mostly report
// Unsupported. A grid on its own is among them although it is a valid pipeline: the accepted
// shapes with a grid have curve sets on both sides.
TEST(LutAtoB, WritesThatWouldChangeTheColoursFail)
{
    ScopedContext context;
    EngineContext* c = context;
    ReportCollector reports(context);
    struct Case {
        const char* what;
        uint32_t type;
        std::function<PipelinePtr()> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"float grid", MAB,
         [c] {
             return Build(c, 3, 3, {GammaCurves(c, 3, 1.0), NewClutStageFloat(c, 3, 3, 3, nullptr),
                                    GammaCurves(c, 3, 1.0)});
         },
         "Cannot save floating point data, CLUT are 8 or 16 bit only"},
        {"3 to 1 matrix", MAB,
         [c] {
             return Build(c, 3, 1, {GammaCurves(c, 3, 1.0), Matrix(c, 1, 3, false),
                                    GammaCurves(c, 1, 1.0)});
         },
         "LUT is not suitable to be saved as LutAToB"},
        {"1 to 3 matrix", MBA,
         [c] {
             return Build(c, 1, 3, {GammaCurves(c, 1, 1.0), Matrix(c, 3, 1, false),
                                    GammaCurves(c, 3, 1.0)});
         },
         "LUT is not suitable to be saved as LutBToA"},
        {"grid without curves", MAB, [c] { return Build(c, 3, 3, {Grid16(c, {2, 2, 2}, 3)}); },
         "LUT is not suitable to be saved as LutAToB"},
        {"empty", MBA, [c] { return Build(c, 3, 3, {}); },
         "LUT is not suitable to be saved as LutBToA"},
    };
    for (const Case& k : cases) {
        PipelinePtr lut = k.make();
        ASSERT_NE(lut, nullptr) << k.what;
        reports.clear();
        EXPECT_TRUE(WriteTag(context, k.type, lut.get()).empty()) << k.what;
        EXPECT_EQ(reports.last(), k.message) << k.what;
        EXPECT_EQ(reports.lastCode(), ErrorCode::Incompatible) << k.what;
    }
}

// An 'mAB '/'mBA ' header with the given offsets (B, matrix, M, grid, A)
// followed by `rest`.
std::vector<uint8_t> AbTag(uint32_t type, uint32_t in, uint32_t out, AbOffsets o,
                           const std::vector<uint8_t>& rest)
{
    // The header ends at byte 32, so an offset of 32 means the first byte of `rest`. Offsets are
    // written as given, without any check, because several tests need ones that point nowhere
    // useful.
    BodyBuilder t(type);
    t.U8(in).U8(out).U16(0).U32(o.B).U32(o.Matrix).U32(o.M).U32(o.Grid).U32(o.A);
    return t.Append(rest).bytes;
}

TEST(LutAtoB, MalformedPartsFailTheRead)
{
    ScopedContext context;
    // The 48 data bytes are what a 2 x 2 x 2 grid of 3 outputs needs at two bytes per value, so
    // the precision is the one thing wrong with this part.
    const std::vector<uint8_t> gridPrecision3 =
        BodyBuilder().U8(2).U8(2).U8(2).Zeros(13).U8(3).Zeros(3).Zeros(48).bytes;
    // The fifth count is 1 although the tag has three inputs; the rest of the grid is complete and
    // well formed.
    const std::vector<uint8_t> unusedGridByteOne =
        BodyBuilder().U8(2).U8(2).U8(2).U8(0).U8(1).Zeros(11).U8(2).Zeros(3).Zeros(48).bytes;
    const std::vector<uint8_t> xyzCurve = BodyBuilder(FourCC("XYZ ")).Zeros(12).bytes;
    // Nine elements and three offsets of 4 bytes fill exactly 48 bytes, so a matrix placed at 32
    // just fits in a tag of 80.
    const std::vector<uint8_t> matrix = BodyBuilder().Zeros(48).bytes;
    // The offsets are chosen at the edges of an 80-byte tag. An offset of 80 is the first byte
    // outside; a matrix at 36 has 44 of its 48 bytes; a grid at 64 has 16 of its 20 header bytes.
    // The offset 0xFFFFFFF0 would wrap around in 32 bits when a part size is added, so a check
    // that adds carelessly would accept it.
    ExpectTagsRefused(context, {
        {"precision 3", AbTag(MAB, 3, 3, {0, 0, 0, 32, 0}, gridPrecision3),
         "Unknown precision of '3'"},
        {"grid byte 1 in an unused dimension", AbTag(MAB, 3, 3, {0, 0, 0, 32, 0}, unusedGridByteOne),
         nullptr},
        {"curve of another type", AbTag(MBA, 3, 3, {32, 0, 0, 0, 0}, xyzCurve),
         "Unknown curve type 'XYZ '"},
        {"curve of signature 0", AbTag(MBA, 3, 3, {32, 0, 0, 0, 0}, BodyBuilder().Zeros(20).bytes),
         "Unknown curve type ''"},
        {"B offset at the tag end", AbTag(MAB, 3, 3, {32 + 48, 0, 0, 0, 0}, matrix), nullptr},
        {"A offset far outside", AbTag(MAB, 3, 3, {0, 0, 0, 0, 0xFFFFFFF0u}, matrix), nullptr},
        {"matrix running past the end", AbTag(MBA, 3, 3, {0, 36, 0, 0, 0}, matrix), nullptr},
        {"grid header past the end", AbTag(MAB, 3, 3, {0, 0, 0, 64, 0}, matrix), nullptr},
        {"no inputs", AbTag(MAB, 0, 3, {0, 32, 0, 0, 0}, matrix), nullptr},
        {"16 outputs", AbTag(MAB, 3, 16, {0, 32, 0, 0, 0}, matrix), nullptr},
        // The parts must chain, and from the header's inputs to its outputs.
        {"a 3x3 matrix in a 1-channel tag", AbTag(MAB, 1, 1, {0, 32, 0, 0, 0}, matrix), nullptr},
        {"stages that do not chain", AbTag(MBA, 3, 3, {0, 32, 32, 0, 0}, matrix), nullptr},
    });
    // The matrix part alone is a valid 3-channel tag.
    PipelinePtr ok(ReadTag(context, AbTag(MAB, 3, 3, {0, 32, 0, 0, 0}, matrix)));
    // The control case: the same header and bytes load when the offset is right, so the refusals
    // above come from what each case changed.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(StageTypes(ok.get()), (std::vector<std::string>{"matf"}));
}

// A round trip cannot tell a matrix from its transpose when reader and
// writer agree, so these tags are laid out by hand: nine values row by row
// (row = output), then, in 'mAB '/'mBA ', one offset per row. Element (r, c)
// is (3r + c + 1) / 16, so each value shows where it was read from; the
// writer must put it back there.
TEST(LutMatrix, ElementsAreReadRowByRowWithTheOffsetsAfter)
{
    ScopedContext context;
    // The elements run from 1/16 to 9/16, exact in both double and s15Fixed16, so they can be
    // compared with plain equality.
    auto element = [](uint32_t r, uint32_t c) { return double(3 * r + c + 1) / 16.0; };
    const double offsets[3] = {-0.5, 0.25, 2.0};
    BodyBuilder matrix;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) matrix.Fixed(DoubleToS15Fixed16(element(r, c)));
    // Copied before the offsets are appended: the older types hold the nine elements alone, while
    // `matrix` grows to the 48 bytes of the newer ones.
    const std::vector<uint8_t> nine = matrix.bytes;
    for (double o : offsets) matrix.Fixed(DoubleToS15Fixed16(o));
    // The 'mft1'/'mft2' matrix lies at bytes 12..47.
    auto lutWithMatrix = [&](uint32_t type) {
        // The matrix chosen by the spec does not matter, as the copy below overwrites it. The rest
        // of the body stays valid, so the read tests nothing else.
        std::vector<uint8_t> tag = LutTag({type, 3, 3, 2, false, 2, 2, 0});
        std::copy(nine.begin(), nine.end(), tag.begin() + 12);
        return tag;
    };
    struct Case {
        uint32_t type;
        std::vector<uint8_t> tag;
        bool withOffset;
    };
    const std::vector<Case> cases = {
        {Mft1, lutWithMatrix(Mft1), false},
        {Mft2, lutWithMatrix(Mft2), false},
        {MAB, AbTag(MAB, 3, 3, {0, 32, 0, 0, 0}, matrix.bytes), true},
        {MBA, AbTag(MBA, 3, 3, {0, 32, 0, 0, 0}, matrix.bytes), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Text(k.type));
        PipelinePtr p(ReadTag(context, k.tag));
        ASSERT_NE(p, nullptr);
        const PipelineStage* stage = p->FirstStage;
        ASSERT_EQ(stage->Type, S::Matrix);
        ASSERT_EQ(stage->InputChannels, 3u);
        ASSERT_EQ(stage->OutputChannels, 3u);
        const auto* data = static_cast<const MatrixStageData*>(stage->Data);
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(data->Matrix[3 * r + c], element(r, c)) << "row " << r << " column " << c;
        // The older types have no offset field, so their stage must carry a null offset; the loop
        // below tests withOffset first and does not touch the pointer for them.
        ASSERT_EQ(data->Offset != nullptr, k.withOffset);
        for (uint32_t r = 0; k.withOffset && r < 3; ++r) EXPECT_EQ(data->Offset[r], offsets[r]);
        // The first input alone brings out the first column.
        const float in[3] = {1.0f, 0.0f, 0.0f};
        // The expected outputs before offsets are 1/16, 4/16 and 7/16. A transposed matrix would
        // give 1/16, 2/16 and 3/16 instead.
        float out[3] = {};
        stage->Evaluate(in, out, stage);
        for (uint32_t r = 0; r < 3; ++r)
            EXPECT_FLOAT_EQ(out[r], float(element(r, 0) + (k.withOffset ? offsets[r] : 0.0)))
                << "row " << r;

        // Written again, the matrix bytes are the ones laid out above. The
        // version-4 types hold a lone matrix only between two curve sets.
        std::vector<uint8_t> written;
        size_t at = 12;
        if (k.withOffset) {
            // The stage is copied because the original still belongs to p, and the new pipeline
            // takes ownership of what is inserted.
            PipelinePtr shaped = Build(context, 3, 3,
                                       {GammaCurves(context, 3, 1.0), CopyStage(stage),
                                        GammaCurves(context, 3, 1.0)});
            written = WriteTag(context, k.type, shaped.get());
            // A refused write gives an empty vector, whose header must not be read. The position
            // then stays at 12 and the size check below reports the failure.
            if (!written.empty()) at = Offsets(written).Matrix;
        } else {
            written = WriteTag(context, k.type, p.get());
        }
        const std::vector<uint8_t>& expected = k.withOffset ? matrix.bytes : nine;
        // Must stop the test when it fails, since the iterators below would otherwise reach beyond
        // the written bytes.
        ASSERT_GE(written.size(), at + expected.size());
        EXPECT_EQ(std::vector<uint8_t>(written.begin() + long(at),
                                       written.begin() + long(at + expected.size())),
                  expected);
    }
}

// ---------------------------------------------------------------------------
// Profiles, stores and failures

TEST(LutProfile, StoredPipelinesAreSavedWithTheTypeOfTheVersion)
{
    ScopedContext context;
    EngineContext* c = context;
    struct Case {
        uint32_t version;
        bool eightBit;
        uint32_t tag;
        uint32_t type;
    };
    // The version picks between the older and newer families. Within the older one the 8-bit flag
    // picks the type; within the newer one the tag does, giving 'mAB ' for AToB2 but 'mBA ' for
    // "gamt". The flag set in that last row does not affect the choice.
    const std::vector<Case> cases = {
        {Version2, false, TagSig::AToB0, Mft2},
        {Version2, true, TagSig::BToA1, Mft1},
        {Version4, false, TagSig::AToB2, MAB},
        {Version4, true, FourCC("gamt"), MBA},
    };
    for (const Case& k : cases) {
        PipelinePtr lut =
            Build(c, 3, 3, {TableCurves(c, 3, 256, 0, k.eightBit), Grid16(c, {5, 5, 5}, 3, k.eightBit),
                            TableCurves(c, 3, 256, 1, k.eightBit)});
        lut->SaveAs8Bit = k.eightBit;
        ProfilePtr p(NewProfileHandle(c));
        SetProfileVersionNumber(p.get(), k.version == Version4 ? 4.4 : 2.1);
        // The test keeps its own pipeline after storing it, because the result loaded from the
        // saved bytes is compared with it at the end.
        ASSERT_TRUE(StoreTag(p.get(), k.tag, lut.get()));
        const std::vector<uint8_t> bytes = SaveProfileBytes(p.get());
        ASSERT_FALSE(bytes.empty());
        ProfilePtr q = OpenProfileBytes(c, bytes);
        ASSERT_NE(q, nullptr);
        // The pipeline stays with q and is not wrapped in an owning pointer, unlike the result of
        // ReadTag. It must not be used once q is gone.
        const auto* back = static_cast<const ColorPipeline*>(LoadTag(q.get(), k.tag));
        ASSERT_NE(back, nullptr) << Text(k.type);
        EXPECT_EQ(StoredTagType(q.get(), k.tag), k.type);
        ExpectSameLutEvaluation(lut.get(), back);
    }
}

TEST(LutProfile, NothingLeaksWhenMemoryRunsOut)
{
    BudgetContext context;
    EngineContext* c = context;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tags;
    {
        // Built inside a block so that the pipelines are freed before the failures are provoked;
        // just the tag bytes remain for the loop below.
        PipelinePtr lut = Build(c, 3, 3, {Matrix(c, 3, 3, false), TableCurves(c, 3, 256, 0),
                                          Grid16(c, {3, 3, 3}, 3), TableCurves(c, 3, 64, 1)});
        tags.push_back({Mft2, WriteTag(c, Mft2, lut.get())});
        // Laid out by hand because an Mft1 write of the pipeline above would be refused: its last
        // curve set has 64 entries, not 256.
        tags.push_back({Mft1, LutTag({Mft1, 3, 3, 3, false, 0, 0, 0})});
        PipelinePtr ab = Build(c, 3, 3, {GammaCurves(c, 3, 1.0), Grid16(c, {3, 3, 3}, 3),
                                         TableCurves(c, 3, 8, 0), Matrix(c, 3, 3, true),
                                         GammaCurves(c, 3, 2.0)});
        tags.push_back({MAB, WriteTag(c, MAB, ab.get())});
    }
    for (const auto& entry : tags) {
        // Named as plain variables because a lambda in C++17 cannot capture structured bindings.
        const uint32_t type = entry.first;
        const auto& tag = entry.second;
        ASSERT_FALSE(tag.empty()) << Text(type);
        // Runs a read and a write as one operation that returns true when both succeed. The
        // pipeline is destroyed on the failing path of the write too; otherwise the test itself
        // would leave memory behind and look like a leak in the engine. The count returned must be
        // above zero, so a walk that tested nothing fails.
        EXPECT_GT(WalkAllocationFailures([&] {
                      ColorPipeline* p = ReadTag(c, tag);
                      if (!p) return false;
                      const bool written = !WriteTag(c, type, p).empty();
                      DestroyPipeline(p);
                      return written;
                  }),
                  0)
            << Text(type);
    }
}

// ---------------------------------------------------------------------------
// The profile corpus

bool IsLutType(uint32_t type)
{
    return type == Mft1 || type == Mft2 || type == MAB || type == MBA;
}

TEST(LutCorpus, EveryLutTagLoadsSavesAndReloadsToTheSameEvaluation)
{
    const auto files = CorpusFiles("real");
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    // Counts the tags actually compared, so that a corpus without usable lookup tables fails at
    // the end instead of passing with nothing tested.
    int checked = 0;
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file);
        ProfilePtr p = OpenProfileMemory(bytes);
        if (!p) continue;  // classes the engine does not handle
        std::vector<uint32_t> luts;
        for (uint32_t i = 0; i < p->TagCount; ++i) {
            const TagDirectoryEntry& e = p->Tags[i];
            // Entries with signature 0 are passed over, as are those too short for the 8-byte type
            // base, whose first four bytes are read next.
            if (e.Signature == 0 || e.Size < 8) continue;
            const uint32_t type = Get32(bytes, e.Offset);
            // A lookup-table type may sit under a tag whose rule does not accept it. Such tags are
            // left out, because the load below is required to succeed.
            if (!IsLutType(type) || !RuleAcceptsType(FindTagRule(nullptr, e.Signature), type))
                continue;
            ASSERT_NE(LoadTag(p.get(), e.Signature), nullptr) << file << " " << Text(e.Signature);
            luts.push_back(e.Signature);
        }
        if (luts.empty()) continue;
        // Saved after the loads above, so the pipelines in p have already been read when the new
        // bytes are produced.
        const std::vector<uint8_t> saved = SaveProfileBytes(p.get());
        ASSERT_FALSE(saved.empty()) << file;
        ProfilePtr q = OpenProfileMemory(saved);
        ASSERT_NE(q, nullptr) << file;
        for (uint32_t tag : luts) {
            SCOPED_TRACE(file + " " + Text(tag));
            // Both pipelines come from profiles that are still open, p with the file's bytes and q
            // with the saved ones; the same signature is looked up in each.
            const auto* before = static_cast<const ColorPipeline*>(LoadTag(p.get(), tag));
            const auto* after = static_cast<const ColorPipeline*>(LoadTag(q.get(), tag));
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(StageTypes(after), StageTypes(before));
            ExpectSameLutEvaluation(before, after);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Refusal is an acceptable outcome at three points: opening the profile, reading the tag and
// writing it again. What is not accepted is a tag that was written but cannot be read, or that
// evaluates differently afterwards.
TEST(LutCorpus, HostileProfilesFailOrLoadCleanly)
{
    const auto files = CorpusFiles("edge");
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file);
        ProfilePtr p = OpenProfileMemory(bytes);
        if (!p) continue;
        for (uint32_t i = 0; i < p->TagCount; ++i) {
            const TagDirectoryEntry& e = p->Tags[i];
            // The sum is formed in 64 bits: an offset of 0xFFFFFFFE plus 4 would wrap to 2 in 32
            // bits and pass the comparison.
            if (e.Signature == 0 || e.Size < 8 || uint64_t(e.Offset) + 4 > bytes.size()) continue;
            const uint32_t type = Get32(bytes, e.Offset);
            // Unlike the test above, no tag rule is consulted, so tables stored under unsuitable
            // tags are tried as well.
            if (!IsLutType(type)) continue;
            // Read straight through the type, whatever tag carries it.
            std::vector<uint8_t> tag(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Size);
            PipelinePtr lut(ReadTag(nullptr, tag));
            if (!lut) continue;
            // What loads must write and read back alike, or be refused.
            const std::vector<uint8_t> again = WriteTag(nullptr, type, lut.get());
            if (again.empty()) continue;
            PipelinePtr back(ReadTag(nullptr, again));
            // The writer accepted this pipeline, so the reader has to accept the writer's own
            // output, however odd the original tag was.
            ASSERT_NE(back, nullptr) << file;
            ExpectSameLutEvaluation(lut.get(), back.get());
        }
    }
}

}  // namespace
}  // namespace cms
