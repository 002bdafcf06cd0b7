// The grid paths' tables: the straightened ends of the 8-bit path's
// response, the responses it refuses (stuck at or clipping to an end), and
// the sigmoid axis of the float Lab grid with its lookup.
#include "grid_support.h"

#include <functional>
#include <limits>
#include <string>

namespace cms {
namespace {

using namespace test;

TEST(GridTables, ResponseEndsAreStraightenedTowardsTheNaturalEnds)
{
    // 4096 entries: the first 82 and the last 83 are replaced.
    std::vector<uint16_t> flat(4096, 20000);
    LimitTableEndSlopes(flat.data(), 4096);
    EXPECT_EQ(flat[0], 0);
    EXPECT_EQ(flat[41], 10000);   // halfway up the line from 0 to 20000
    EXPECT_EQ(flat[81], 19756);   // 20000 x 81 / 82 = 19756.1
    EXPECT_EQ(flat[82], 20000);   // untouched from here
    EXPECT_EQ(flat[4012], 20000);
    EXPECT_EQ(flat[4013], 20000);  // where the end line starts
    EXPECT_EQ(flat[4054], 42768);  // 20000 + 45535 x 41 / 82 = 42767.5, rounded up
    EXPECT_EQ(flat[4095], 65535);

    // A descending response runs from 65535 down to 0.
    std::vector<uint16_t> falling(4096);
    for (uint32_t i = 0; i < 4096; ++i) falling[i] = uint16_t(65535 - 16 * i);
    const std::vector<uint16_t> before = falling;
    LimitTableEndSlopes(falling.data(), 4096);
    // The head already is the line from 65535 to entry 82.
    EXPECT_TRUE(std::equal(falling.begin(), falling.begin() + 4013, before.begin()));
    EXPECT_EQ(falling[4054], 664);  // 1327 - 1327 x 41 / 82 = 663.5, rounded up
    EXPECT_EQ(falling[4095], 0);

    // Tables too short for a 2% end are left alone.
    std::vector<uint16_t> shortTable(10, 500);
    LimitTableEndSlopes(shortTable.data(), 10);
    EXPECT_EQ(shortTable, std::vector<uint16_t>(10, 500));
}

// A pipeline of three equal table curves of 4096 entries, entry i = f(i / 4095).
template <typename Shape>
PipelinePtr TableCurves(EngineContext* context, Shape f)
{
    std::vector<uint16_t> table(4096);
    for (uint32_t i = 0; i < 4096; ++i) table[i] = uint16_t(std::lround(f(i / 4095.0) * 65535));
    CurvePtr curve(BuildCurveFromTable16(context, 4096, table.data()));
    const ToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    PipelinePtr p(NewPipeline(context, 3, 3));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(context, 3, curves)));
    return p;
}

// Curves that stay at 0 up to `zeros` of the way and then climb straight to
// 65535 (or climb from 0 and stay at 65535 from 1 - `poles` on).
PipelinePtr ClippedCurves(EngineContext* context, double zeros, double poles)
{
    return TableCurves(context, [&](double x) {
        return std::clamp((x - zeros) / (1.0 - zeros - poles), 0.0, 1.0);
    });
}

// The pipeline with an identity matrix after it: its last stage is no
// curve set, so only its neutral response can be judged.
PipelinePtr BehindAMatrix(EngineContext* context, PipelinePtr pipeline)
{
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_TRUE(InsertStage(pipeline.get(), StagePosition::Tail,
                            NewMatrixStage(context, 3, 3, identity, nullptr)));
    return pipeline;
}

// Offers the pipeline to the 8-bit path on 8-bit RGB; whether it was taken.
// A taken pipeline is the path's new one (its data freed here); a declined
// one must be left exactly as it was.
bool OfferToBytePath(EngineContext* context, PipelinePtr& pipeline)
{
    ColorPipeline* p = pipeline.get();
    const std::string stages = StageNames(p);
    TransformWorker worker = nullptr;
    void* data = nullptr;
    PluginDataFree freeData = nullptr;
    uint32_t in = Rgb8, out = Rgb8, flags = 0;
    const bool taken = TryBytePrelinearisedClut(&worker, &data, &freeData, &p, &in, &out, &flags);
    if (taken) {
        (void)pipeline.release();
        pipeline.reset(p);
        freeData(context, data);
    } else {
        EXPECT_EQ(p, pipeline.get());
        EXPECT_EQ(StageNames(p), stages);
    }
    return taken;
}

// The 8-bit path inverts a neutral response only where the engine's
// optimiser would (monotonic, not stuck at 0 or 65535 over a twentieth of
// the axis, behind no output curve stuck so), and not where it clips: flat
// beside the straightened ends, however far from 0 and 65535. A clip the
// straightened ends take away is kept.
TEST(GridTables, BytePathRefusesResponsesThatStickToOrClipAtAnEnd)
{
    struct Case {
        const char* Name;
        std::function<PipelinePtr(EngineContext*)> Pipeline;
        bool Taken;
    };
    const auto clipped = [](double zeros, double poles) {
        return [=](EngineContext* c) { return ClippedCurves(c, zeros, poles); };
    };
    const Case cases[] = {
        {"a plain ramp", clipped(0.0, 0.0), true},
        {"black over 1 %", clipped(0.01, 0.0), true},
        {"white over 1 %", clipped(0.0, 0.01), true},
        {"black over 4 %", clipped(0.04, 0.0), false},
        {"white over 4 %", clipped(0.0, 0.04), false},
        {"black over 12 %", clipped(0.12, 0.0), false},
        {"white over 12 %", clipped(0.0, 0.12), false},
        {"white over 12 % behind a matrix",
         [](EngineContext* c) { return BehindAMatrix(c, ClippedCurves(c, 0.0, 0.12)); }, false},
        {"black over 30 %", clipped(0.30, 0.0), false},
        {"white over 30 %", clipped(0.0, 0.30), false},
        {"flat at 90 % from 85 % on, behind a matrix",
         [](EngineContext* c) {
             return BehindAMatrix(
                 c, TableCurves(c, [](double x) { return std::min(x / 0.85, 1.0) * 0.9; }));
         },
         false},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PipelinePtr pipeline = c.Pipeline(context);
        EXPECT_EQ(OfferToBytePath(context, pipeline), c.Taken);
    }
}

// A response that falls and rises again along the neutral axis has no
// inverse to sample the grid through: the 8-bit path refuses it, as the
// engine's optimiser does.
TEST(GridTables, BytePathRefusesResponsesThatTurnBack)
{
    ScopedContext context;
    // Down from white to black at mid-grey, then up to white again.
    PipelinePtr pipeline = TableCurves(context, [](double x) { return std::fabs(2.0 * x - 1.0); });
    EXPECT_FALSE(OfferToBytePath(context, pipeline));
}

TEST(GridTables, LookupInterpolatesBetweenTheEntriesAndHoldsTheEnds)
{
    float ramp[AxisTableEntries];
    for (uint32_t i = 0; i < AxisTableEntries; ++i) ramp[i] = float(i) * 2.0f;
    EXPECT_EQ(LookupTable1024(0.5f, ramp), 1023.0f);  // between entries 511 and 512
    EXPECT_FLOAT_EQ(LookupTable1024(100.0f / 1023.0f, ramp), 200.0f);
    EXPECT_EQ(LookupTable1024(1.0f, ramp), 2046.0f);
    EXPECT_EQ(LookupTable1024(7.0f, ramp), 2046.0f);
    EXPECT_EQ(LookupTable1024(0.0f, ramp), 0.0f);
    EXPECT_EQ(LookupTable1024(-3.0f, ramp), 0.0f);
    EXPECT_EQ(LookupTable1024(std::nanf(""), ramp), 0.0f);
    // Just below 1: between the last two entries, never past them.
    const float below = LookupTable1024(std::nextafter(1.0f, 0.0f), ramp);
    EXPECT_GT(below, 2044.0f);
    EXPECT_LE(below, 2046.0f);
}

TEST(GridTables, LabAxisIsASigmoidThatItsInverseUndoes)
{
    ScopedContext context;
    float axis[AxisTableEntries] = {};
    float inverse[AxisTableEntries] = {};
    FillAxisTable1024(context, 109, 2.5, axis);
    FillAxisTable1024(context, -109, 2.5, inverse);
    EXPECT_EQ(axis[0], 0.0f);
    EXPECT_EQ(axis[AxisTableEntries - 1], 1.0f);
    EXPECT_NEAR(axis[511] + axis[512], 1.0f, 1e-6);  // symmetric about the neutral middle
    for (uint32_t i = 1; i < AxisTableEntries; ++i) ASSERT_GT(axis[i], axis[i - 1]) << i;
    // Steeper than the identity near neutral (more grid nodes there), flatter
    // at the ends.
    EXPECT_GT((axis[512] - axis[511]) * 1023.0f, 1.2f);
    EXPECT_LT((axis[1] - axis[0]) * 1023.0f, 0.8f);
    for (int k = 0; k <= 100; ++k) {
        const float x = float(k) / 100.0f;
        EXPECT_NEAR(LookupTable1024(LookupTable1024(x, axis), inverse), x, 2e-4) << x;
    }

    // A curve that cannot be built leaves the table as it was.
    float untouched[AxisTableEntries];
    std::fill(std::begin(untouched), std::end(untouched), 0.25f);
    FillAxisTable1024(context, 12345, 2.5, untouched);
    for (float v : untouched) ASSERT_EQ(v, 0.25f);
}

}  // namespace
}  // namespace cms
