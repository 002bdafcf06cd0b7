// The grid paths at their edges: what each path declines and how a decline
// leaves the transform, the flags and markers of a taken one, the clamps of
// the float workers, the last node of every axis, the grid sizes, the white
// of absolute colorimetric transforms, and buffers that only the stock road
// can read.
#include "grid_support.h"

#include "threaded.h"

#include <functional>

namespace cms {
namespace {

using namespace test;

using G = GridSpace;

constexpr uint32_t PaletteRgb8 = Format(PixelSpace::Rgb, 1, 1);
constexpr uint32_t XyzFloat = Format(PixelSpace::Xyz, 3, 4, true);
constexpr uint32_t NonByte = TransformFlag::NonByteInput;

PipelinePtr TablesPipeline(EngineContext* c)
{
    return ChainPipeline(c, GridTables);
}

// The factory's arguments around a pipeline; Take() offers them to a path.
struct Offer {
    ColorPipeline* Pipeline;
    uint32_t Input, Output, Flags;
    TransformWorker Worker = nullptr;
    void* Data = nullptr;
    PluginDataFree FreeData = nullptr;

    bool Take(TransformWorkerFactory path)
    {
        return path(&Worker, &Data, &FreeData, &Pipeline, &Input, &Output, &Flags);
    }
};

// ---------------------------------------------------------------------------
// Declines

struct DeclineCase {
    const char* Name;
    TransformWorkerFactory Path;
    std::function<PipelinePtr(EngineContext*)> Pipeline;
    uint32_t Input;
    uint32_t Output;
    uint32_t Flags;
};

PipelinePtr ToPressPipeline(EngineContext* c)
{
    return ChainPipeline(c, {GridSpace::Srgb, GridSpace::Press});
}

const DeclineCase DeclineCases[] = {
    // 8-bit RGB to RGB
    {"8-bit: float input", TryBytePrelinearisedClut, TablesPipeline, RgbFloat, Rgb8, 0},
    {"8-bit: 16-bit output", TryBytePrelinearisedClut, TablesPipeline, Rgb8, Rgb16, 0},
    {"8-bit: CMY input", TryBytePrelinearisedClut, TablesPipeline, Format(PixelSpace::Cmy, 3, 1),
     Format(PixelSpace::Cmy, 3, 1), 0},
    {"8-bit: RGB to CMY", TryBytePrelinearisedClut, TablesPipeline, Rgb8,
     Format(PixelSpace::Cmy, 3, 1), 0},
    {"8-bit: palette input", TryBytePrelinearisedClut, TablesPipeline, PaletteRgb8, Rgb8, 0},
    {"8-bit: output of four samples", TryBytePrelinearisedClut, TablesPipeline, Rgb8,
     Format(PixelSpace::Rgb, 4, 1), 0},
    {"8-bit: input curves kept", TryBytePrelinearisedClut, TablesPipeline, Rgb8, Rgb8,
     TransformFlag::KeepInputCurves},
    // 16-bit RGB input
    {"16-bit: 8-bit input", TryWordRgbClut, TablesPipeline, Rgb8, Rgb16, 0},
    {"16-bit: half floats", TryWordRgbClut, TablesPipeline, RgbHalf, RgbHalf, 0},
    {"16-bit: 15-bit samples", TryWordRgbClut, TablesPipeline, Rgb15, Rgb15, 0},
    {"16-bit: swapped bytes", TryWordRgbClut, TablesPipeline, Rgb16 | PixelFormat::SwapBytes,
     Rgb16, 0},
    {"16-bit: Lab input", TryWordRgbClut, TablesPipeline, Lab16, Rgb16, 0},
    {"16-bit: palette input", TryWordRgbClut, TablesPipeline, Format(PixelSpace::Rgb, 1, 2),
     Rgb16, 0},
    {"16-bit: output curves kept", TryWordRgbClut, TablesPipeline, Rgb16, Rgb16,
     TransformFlag::KeepOutputCurves},
    {"16-bit: a matrix-shaper", TryWordRgbClut,
     [](EngineContext* c) { return ChainPipeline(c, {G::Srgb, G::AdobeLike}); }, Rgb16, Rgb16,
     0},
    {"16-bit: two curve sets", TryWordRgbClut,
     [](EngineContext* c) {
         PipelinePtr p(NewPipeline(c, 3, 3));
         for (int i = 0; i < 2; ++i)
             EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                                     NewCurveSetStage(c, 3, nullptr)));
         return p;
     },
     Rgb16, Rgb16, 0},
    // 8-bit RGB or CMYK, CMYK on one side
    {"8-bit grid: RGB to RGB", TryByteCmykClut, TablesPipeline, Rgb8, Rgb8, 0},
    {"8-bit grid: 16-bit CMYK output", TryByteCmykClut, TablesPipeline, Rgb8, Cmyk16, 0},
    {"8-bit grid: Lab input", TryByteCmykClut, TablesPipeline, Format(PixelSpace::Lab, 3, 1),
     Cmyk8, 0},
    {"8-bit grid: CMYK word with three samples", TryByteCmykClut, TablesPipeline, Rgb8,
     Format(PixelSpace::Cmyk, 3, 1), 0},
    {"8-bit grid: dithered output", TryByteCmykClut, ToPressPipeline, Rgb8,
     Cmyk8 | PixelFormat::Dithered, 0},
    {"8-bit grid: input curves kept", TryByteCmykClut, ToPressPipeline, Rgb8, Cmyk8,
     TransformFlag::KeepInputCurves},
    {"8-bit grid: 15-bit CMYK output", TryByteCmykClut, ToPressPipeline, Rgb8,
     Cmyk16 | PixelFormat::FifteenBit, 0},
    // Float RGB and CMYK input
    {"float RGB: 16-bit input", TryFloatRgbClut, TablesPipeline, Rgb16, RgbFloat, 0},
    {"float RGB: half floats", TryFloatRgbClut, TablesPipeline, RgbHalf, RgbFloat, 0},
    {"float RGB: doubles out", TryFloatRgbClut, TablesPipeline, RgbFloat, RgbDouble, 0},
    {"float RGB: XYZ numbers out", TryFloatRgbClut, TablesPipeline, RgbFloat, XyzFloat, 0},
    {"float RGB: CMYK word with three samples", TryFloatRgbClut, TablesPipeline, RgbFloat,
     Format(PixelSpace::Cmyk, 3, 4, true), 0},
    {"float RGB: CMYK input", TryFloatRgbClut, TablesPipeline, CmykFloat, RgbFloat, 0},
    {"float RGB: palette input", TryFloatRgbClut, TablesPipeline,
     Format(PixelSpace::Rgb, 1, 4, true), RgbFloat, 0},
    {"float RGB: input curves kept", TryFloatRgbClut, TablesPipeline, RgbFloat, RgbFloat,
     TransformFlag::KeepInputCurves},
    {"float CMYK: RGB input", TryFloatCmykClut, TablesPipeline, RgbFloat, RgbFloat, 0},
    {"float CMYK: pipeline of three inputs", TryFloatCmykClut, TablesPipeline, CmykFloat,
     RgbFloat, 0},
    // Float Lab input
    {"float Lab: RGB input", TryFloatLabClut, TablesPipeline, RgbFloat, RgbFloat, 0},
    {"float Lab: doubles in", TryFloatLabClut, TablesPipeline, LabDouble, RgbFloat, 0},
    {"float Lab: output curves kept", TryFloatLabClut, TablesPipeline, LabFloat, RgbFloat,
     TransformFlag::KeepOutputCurves},
};

TEST(GridEdges, DeclinesLeavePipelineFormatsAndFlagsAsTheyWere)
{
    ScopedContext context;
    for (const DeclineCase& c : DeclineCases) {
        SCOPED_TRACE(c.Name);
        PipelinePtr pipeline = c.Pipeline(context);
        ASSERT_TRUE(pipeline);
        const std::string stages = StageNames(pipeline.get());
        const uint32_t flags = c.Flags | NonByte;
        Offer offer{pipeline.get(), c.Input, c.Output, flags};
        EXPECT_FALSE(offer.Take(c.Path));
        EXPECT_EQ(offer.Pipeline, pipeline.get());
        EXPECT_EQ(StageNames(pipeline.get()), stages);
        EXPECT_EQ(offer.Input, c.Input);
        EXPECT_EQ(offer.Output, c.Output);
        EXPECT_EQ(offer.Flags, flags);
        EXPECT_EQ(offer.Worker, nullptr);
        EXPECT_EQ(offer.Data, nullptr);
    }
}

// Running out of memory at any point of a path is a silent decline that
// leaves nothing behind and the offer as it came.
TEST(GridEdges, EveryAllocationFailureIsACleanDecline)
{
    struct Case {
        const char* Name;
        TransformWorkerFactory Path;
        std::vector<G> Chain;
        uint32_t Input, Output;
    };
    const Case cases[] = {
        {"8-bit", TryBytePrelinearisedClut, GridTables, Rgb8, Rgb8},
        {"16-bit", TryWordRgbClut, GridTables, Rgb16, Rgb16},
        {"8-bit CMYK to RGB", TryByteCmykClut, {G::Press, G::Srgb}, Cmyk8, Rgb8},
        {"8-bit RGB to inverted CMYK", TryByteCmykClut, {G::Srgb, G::Press}, Rgb8,
         Cmyk8 | PixelFormat::Inverted},
        {"float RGB to CMYK", TryFloatRgbClut, {G::Srgb, G::Press}, RgbFloat, CmykFloat},
        {"float CMYK", TryFloatCmykClut, {G::Press, G::Srgb}, CmykFloat, RgbFloat},
        {"float Lab to Lab", TryFloatLabClut, {G::Lab, G::LabAdjustment, G::Lab}, LabFloat,
         LabFloat},
    };
    // Small grids keep the walk short.
    const uint32_t flags = TransformFlag::GridPoints(9) | NonByte;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BudgetContext context;
        int failures = 0;
        for (int budget = 0; budget < 1000; ++budget) {
            PipelinePtr pipeline = ChainPipeline(context, c.Chain);
            ASSERT_TRUE(pipeline);
            const std::string stages = StageNames(pipeline.get());
            const int before = LimitedMemory::LiveBlocks.load();
            LimitedMemory::AllocationsLeft = budget;
            Offer offer{pipeline.get(), c.Input, c.Output, flags};
            const bool taken = offer.Take(c.Path);
            LimitedMemory::AllocationsLeft = -1;
            if (taken) {
                // The path destroyed the old pipeline and left its own.
                offer.FreeData(context, offer.Data);
                (void)pipeline.release();
                DestroyPipeline(offer.Pipeline);
                break;
            }
            ++failures;
            ASSERT_EQ(LimitedMemory::LiveBlocks.load(), before) << "budget " << budget;
            ASSERT_EQ(offer.Pipeline, pipeline.get());
            ASSERT_EQ(StageNames(pipeline.get()), stages);
            ASSERT_EQ(offer.Flags, flags);
            ASSERT_EQ(offer.Input, c.Input);
            ASSERT_EQ(offer.Output, c.Output);
        }
        EXPECT_GT(failures, 2);
    }
}

// ---------------------------------------------------------------------------
// What a taken transform carries

TEST(GridEdges, OnlyTheWordPathMarksFormatsAndKeepsTheNonByteBit)
{
    struct Case {
        TransformWorkerFactory Path;
        std::vector<G> Chain;
        uint32_t Input, Output;
        TransformWorker Worker;
        const char* Stages;
    };
    const Case cases[] = {
        {TryBytePrelinearisedClut, GridTables, Rgb8, Rgb8, BytePrelinearisedClutWorker,
         "[cvst][clut]"},
        {TryWordRgbClut, GridTables, Rgb16, Rgb16, WordRgbClutWorker, "[clut]"},
        {TryFloatRgbClut, GridTables, RgbFloat, RgbFloat, FloatRgbClutWorker, "[clut]"},
        {TryFloatCmykClut, {G::Press, G::Srgb}, CmykFloat, RgbFloat, FloatCmykClutWorker,
         "[clut]"},
        {TryFloatLabClut, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat, FloatLabClutWorker,
         "[clut]"},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stages + std::to_string(c.Input));
        for (uint32_t flags : {0u, NonByte}) {
            Offer offer{ChainPipeline(context, c.Chain).release(), c.Input, c.Output, flags};
            ASSERT_TRUE(offer.Take(c.Path));
            PipelinePtr kept(offer.Pipeline);
            EXPECT_EQ(offer.Worker, c.Worker);
            EXPECT_EQ(StageNames(kept.get()), c.Stages);
            const bool word = c.Path == TryWordRgbClut;
            const uint32_t marker = word ? PixelFormat::AcceleratedMarker : 0;
            EXPECT_EQ(offer.Input, c.Input | marker);
            EXPECT_EQ(offer.Output, c.Output | marker);
            EXPECT_EQ(offer.Flags, word ? flags | NonByte : flags & ~NonByte);
            offer.FreeData(context, offer.Data);
        }
    }
}

TEST(GridEdges, GridPointsOfEachPath)
{
    struct Case {
        const char* Name;
        TransformWorkerFactory Path;
        std::vector<G> Chain;
        uint32_t Input, Output, Flags;
        uint32_t Points;
    };
    const Case cases[] = {
        {"8-bit RGB", TryBytePrelinearisedClut, GridTables, Rgb8, Rgb8, 0, 33},
        {"16-bit RGB, dense", TryWordRgbClut, GridTables, Rgb16, Rgb16, TransformFlag::DenseGrid, 49},
        {"float RGB", TryFloatRgbClut, GridTables, RgbFloat, RgbFloat, 0, 33},
        // CMYK input takes the counts of an RGB space, not those of CMYK.
        {"float CMYK", TryFloatCmykClut, {G::Press, G::Srgb}, CmykFloat, RgbFloat, 0, 33},
        {"float CMYK, dense", TryFloatCmykClut, {G::Press, G::Srgb}, CmykFloat, RgbFloat,
         TransformFlag::DenseGrid, 49},
        {"float Lab", TryFloatLabClut, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat, 0, 51},
        {"float Lab, dense", TryFloatLabClut, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat,
         TransformFlag::DenseGrid, 66},
        {"float Lab, sparse", TryFloatLabClut, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat,
         TransformFlag::SparseGrid, 33},
        {"float Lab, 20 asked for", TryFloatLabClut, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat,
         TransformFlag::GridPoints(20) | TransformFlag::DenseGrid, 20},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Offer offer{ChainPipeline(context, c.Chain).release(), c.Input, c.Output, c.Flags};
        ASSERT_TRUE(offer.Take(c.Path));
        PipelinePtr kept(offer.Pipeline);
        const InterpolationParams* grid = GetClutData(GetLastStage(kept.get()))->Params;
        for (uint32_t k = 0; k < grid->Inputs; ++k) EXPECT_EQ(grid->GridPoints[k], c.Points) << k;
        offer.FreeData(context, offer.Data);
    }
}

// ---------------------------------------------------------------------------
// The float workers' clamps and the ends of the axes

template <typename T>
std::vector<T> ApplyTo(Transform* t, const std::vector<T>& input, size_t outputs)
{
    const size_t pixels = input.size() / FormatChannels(QueryTransformInputFormat(t));
    std::vector<T> output(pixels * outputs);
    ApplyTransform(t, input.data(), output.data(), uint32_t(pixels));
    return output;
}

TEST(GridEdges, FloatRgbInputsAreClampedToTheUnitCube)
{
    AcceleratedContext fast;
    TransformPtr t = ChainTransform(fast, GridTables, RgbFloat, RgbFloat);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, FloatRgbClutWorker);
    const float nan = std::nanf("");
    // Each pair of pixels must come out alike.
    const std::vector<float> input = {1.2f,   -0.5f, nan,    1.0f, 0.0f, 0.0f,
                                      5e-10f, 7.0f,  -1e30f, 0.0f, 1.0f, 0.0f};
    const std::vector<float> out = ApplyTo(t.get(), input, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(out[c], out[3 + c]) << c;
        EXPECT_EQ(out[6 + c], out[9 + c]) << c;
    }
}

TEST(GridEdges, FloatLabChromaIsClampedAndNanIsTheLowEnd)
{
    AcceleratedContext fast;
    TransformPtr t = ChainTransform(fast, {G::Lab, G::AdobeLike}, LabFloat, RgbFloat);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, FloatLabClutWorker);
    const float nan = std::nanf("");
    // Each pair of pixels must come out alike.
    const std::vector<float> input = {50, 200, 10,   50, 128, 10,    //
                                      50, nan, 10,   50, -128, 10,   //
                                      50, 10,  -300, 50, 10,   -128,  //
                                      nan, 0,  0,    0,  0,    0};
    const std::vector<float> out = ApplyTo(t.get(), input, 3);
    for (int pair = 0; pair < 4; ++pair)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[6 * pair + c], out[6 * pair + 3 + c]) << pair << " " << c;
    EXPECT_NE(out[0], out[6]);
}

// Inputs a hair below full scale round onto the last node of a 33-point
// axis: they must give the last node's values (and read nothing past the
// grid, which the sanitizer builds watch).
TEST(GridEdges, JustBelowFullScaleLandsOnTheLastNode)
{
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Input, Output, Flags;
        float Full;
        std::vector<size_t> Channels;  // the samples set to full scale
    };
    const Case cases[] = {
        {"CMYK, all inks", {G::Press, G::Srgb}, CmykFloat, RgbFloat, 0, 100.0f, {0, 1, 2, 3}},
        {"CMYK, cyan", {G::Press, G::Srgb}, CmykFloat, RgbFloat, 0, 100.0f, {0}},
        {"CMYK, black", {G::Press, G::Srgb}, CmykFloat, RgbFloat, 0, 100.0f, {3}},
        {"Lab, L*", {G::Lab, G::AdobeLike}, LabFloat, RgbFloat, 0, 100.0f, {0}},
        {"Lab on a dense grid, L*", {G::Lab, G::AdobeLike}, LabFloat, RgbFloat,
         TransformFlag::DenseGrid, 100.0f, {0}},
        {"RGB on a 49-point grid", GridTables, RgbFloat, RgbFloat, TransformFlag::DenseGrid, 1.0f,
         {0, 1, 2}},
    };
    AcceleratedContext fast;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, c.Input, c.Output, c.Flags);
        ASSERT_TRUE(t);
        ASSERT_NE(QueryTransformPluginData(t.get()), nullptr);
        const size_t inputs = FormatChannels(c.Input);
        std::vector<float> atFull(inputs, 10.0f), below(inputs, 10.0f);
        for (size_t k : c.Channels) {
            atFull[k] = c.Full;
            below[k] = std::nextafter(c.Full, 0.0f);
        }
        std::vector<float> input = atFull;
        input.insert(input.end(), below.begin(), below.end());
        const std::vector<float> out = ApplyTo(t.get(), input, 3);
        for (int o = 0; o < 3; ++o) EXPECT_NEAR(out[3 + o], out[o], 1e-5) << o;
    }
}

TEST(GridEdges, WordFullScaleIsTheLastNodeExactly)
{
    AcceleratedContext fast;
    TransformPtr t = ChainTransform(fast, {G::Srgb, G::Press}, Rgb16, Cmyk16);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, WordRgbClutWorker);
    const InterpolationParams* grid =
        static_cast<const GridReference*>(QueryTransformPluginData(t.get()))->Params;
    const auto* table = static_cast<const uint16_t*>(grid->Table);
    const size_t last = size_t(grid->Domain[0]) * grid->Strides[2] +
                        size_t(grid->Domain[1]) * grid->Strides[1] +
                        size_t(grid->Domain[2]) * grid->Strides[0];
    const std::vector<uint16_t> out =
        ApplyTo(t.get(), std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0}, 4);
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(out[o], table[last + o]) << o;
        EXPECT_EQ(out[4 + o], table[o]) << o;
    }
}

// Float CMYK and Lab outputs are stored as the formats keep them: ink
// percentages, and L* 0..100 with a, b in -128..127.
TEST(GridEdges, FloatOutputsAreScaledToTheirFormats)
{
    AcceleratedContext fast;
    const std::vector<float> input = RandomFloats(3, 4000, 0.0f, 1.0f);
    TransformPtr cmyk = ChainTransform(fast, {G::Srgb, G::Press}, RgbFloat, CmykFloat);
    TransformPtr toLab = ChainTransform(fast, {G::Srgb, G::LabAdjustment, G::Lab}, RgbFloat,
                                        LabFloat);
    ASSERT_TRUE(cmyk && toLab);
    ASSERT_EQ(cmyk->Worker, FloatRgbClutWorker);
    ASSERT_EQ(toLab->Worker, FloatRgbClutWorker);

    const std::vector<float> inks = ApplyTo(cmyk.get(), input, 4);
    float most = 0;
    for (float v : inks) {
        ASSERT_GE(v, -1e-3f);
        ASSERT_LE(v, 100.0f + 1e-3f);
        most = std::max(most, v);
    }
    EXPECT_GT(most, 50.0f);  // percentages, not fractions

    const std::vector<float> values = ApplyTo(toLab.get(), input, 3);
    float lightest = 0, widest = 0;
    for (size_t i = 0; i < values.size(); i += 3) {
        ASSERT_GE(values[i], -1e-3f);
        ASSERT_LE(values[i], 100.0f + 1e-3f);
        for (int k = 1; k < 3; ++k) {
            ASSERT_GE(values[i + k], -128.0f - 1e-3f);
            ASSERT_LE(values[i + k], 127.0f + 1e-3f);
            widest = std::max(widest, std::fabs(values[i + k]));
        }
        lightest = std::max(lightest, values[i]);
    }
    EXPECT_GT(lightest, 99.0f);
    EXPECT_GT(widest, 50.0f);
}

// ---------------------------------------------------------------------------
// Transforms the grid paths leave to the stock road

TEST(GridEdges, ByteRgbToCmykIsTheByteGridPathsAlone)
{
    AcceleratedContext fast;
    ScopedContext stock;
    TransformPtr t = ChainTransform(fast, {G::Srgb, G::Press}, Rgb8, Cmyk8);
    TransformPtr reference = ChainTransform(stock, {G::Srgb, G::Press}, Rgb8, Cmyk8);
    ASSERT_TRUE(t && reference);
    EXPECT_EQ(t->Worker, ByteGridWorker());
    const std::vector<uint8_t> input = BytePixels(3, 5000);
    const std::vector<uint8_t> got = ApplyTo(t.get(), input, 4);
    const std::vector<uint8_t> want = ApplyTo(reference.get(), input, 4);
    EXPECT_LE(MaxDifference(got, want), 1.0);

    PipelinePtr pipeline = ChainPipeline(stock, {G::Srgb, G::Press});
    for (TransformWorkerFactory path : {TryBytePrelinearisedClut, TryWordRgbClut}) {
        Offer offer{pipeline.get(), Rgb8, Cmyk8, 0};
        EXPECT_FALSE(offer.Take(path));
    }
}

// Reversed and extra-first float Lab buffers hold unit values in the stock
// formatters, not Lab numbers: a fast worker must give what they give.
TEST(GridEdges, FloatLabOutOfStorageOrderAgreesWithTheStockRoad)
{
    AcceleratedContext fast;
    ScopedContext stock;
    constexpr uint32_t Reversed = LabFloat | PixelFormat::Reverse;
    constexpr uint32_t AlphaFirst = LabFloat | PixelFormat::Extra(1) | PixelFormat::ExtraFirst;
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Input, Output;
    };
    const Case cases[] = {
        {"reversed Lab output", {G::Srgb, G::LabAdjustment, G::Lab}, RgbFloat, Reversed},
        {"reversed Lab input", {G::Lab, G::AdobeLike}, Reversed, RgbFloat},
        {"extra-first Lab input", {G::Lab, G::AdobeLike}, AlphaFirst,
         RgbFloat | PixelFormat::Extra(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, c.Input, c.Output);
        TransformPtr reference = ChainTransform(stock, c.Chain, c.Input, c.Output);
        ASSERT_TRUE(t && reference);
        const size_t in = FormatChannels(c.Input) + FormatExtra(c.Input);
        const size_t out = FormatChannels(c.Output) + FormatExtra(c.Output);
        const size_t pixels = 2000;
        // Unit values: what these layouts hold.
        const std::vector<float> input = RandomFloats(in, pixels, 0.0f, 1.0f);
        std::vector<float> got(pixels * out), want(pixels * out);
        ApplyTransform(t.get(), input.data(), got.data(), uint32_t(pixels));
        ApplyTransform(reference.get(), input.data(), want.data(), uint32_t(pixels));
        EXPECT_LE(MaxDifference(got, want), 1e-3);
    }
}

// A colour-spinning profile whose grey axis folds back (the corpus's
// Upper_Left) must not be prelinearised through that axis: the 8-bit
// transform stays within a step of the stock road.
TEST(GridEdges, ByteTransformOfAFoldedGreyAxisAgreesWithTheStockRoad)
{
    const std::vector<uint8_t> bytes = ReadFile(CorpusDir() + "/icc/real/Upper_Left.icc");
    if (bytes.empty()) GTEST_SKIP() << "no profile corpus";
    ProfilePtr profile = OpenProfileMemory(bytes);
    ASSERT_TRUE(profile);
    AcceleratedContext fast;
    ScopedContext stock;
    // Relative colorimetric: the grey axis sticks at one level over its
    // darker third and turns back near white.
    TransformPtr t(NewTwoProfileTransformInContext(fast, profile.get(), Rgb8, profile.get(), Rgb8,
                                                   1, 0));
    TransformPtr reference(NewTwoProfileTransformInContext(stock, profile.get(), Rgb8,
                                                           profile.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t && reference);
    const std::vector<uint8_t> input = BytePixels(3, 6000);
    EXPECT_LE(MaxDifference(ApplyTo(t.get(), input, 3), ApplyTo(reference.get(), input, 3)), 1.0);
}

// A photograph's pixels, roughly: muted colours about a grey level, a
// third of them in the highlights, where a printer's grey axis clips.
std::vector<uint8_t> PhotoLikePixels(size_t pixels)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> level(0.0, 1.0);
    std::normal_distribution<double> tint(0.0, 0.08);
    std::vector<uint8_t> bytes(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        const double grey = level(random) < 0.35 ? 0.75 + 0.25 * level(random) : level(random);
        for (size_t c = 0; c < 3; ++c)
            bytes[3 * i + c] =
                uint8_t(std::lround(std::clamp(grey + tint(random), 0.0, 1.0) * 255.0));
    }
    return bytes;
}

// CIE 1976 colour differences of 8-bit sRGB pixels from the exact colours
// (sRGB as doubles, held to the display's range).
std::vector<double> DeltaEs(const std::vector<uint8_t>& pixels, const std::vector<double>& exact)
{
    ProfilePtr srgb = MakeProfile(Space::Srgb);
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    TransformPtr fromBytes(NewTwoProfileTransform(srgb.get(), Rgb8, lab.get(), LabDouble, 1,
                                                  TransformFlag::NoOptimization));
    TransformPtr fromDoubles(NewTwoProfileTransform(srgb.get(), RgbDouble, lab.get(), LabDouble,
                                                    1, TransformFlag::NoOptimization));
    EXPECT_TRUE(fromBytes && fromDoubles);
    std::vector<double> held(exact);
    for (double& v : held) v = std::clamp(v, 0.0, 1.0);
    const size_t count = pixels.size() / 3;
    std::vector<LabColor> got(count), want(count);
    ApplyTransform(fromBytes.get(), pixels.data(), got.data(), uint32_t(count));
    ApplyTransform(fromDoubles.get(), held.data(), want.data(), uint32_t(count));
    std::vector<double> errors(count);
    for (size_t i = 0; i < count; ++i) errors[i] = LabDeltaE(&got[i], &want[i]);
    return errors;
}

// An RGB printer whose grey axis clips to its paper from 82 % up, to sRGB
// in 8 bits: the neutral response is flat over the highlights while colours
// off the grey axis still change there, so no prelinearised grid may read
// them. The speed context gives the stock road's pixels, and on white
// paper these stay within a few delta E of the exact colours (a grid
// prelinearised through the clip put one pixel in eight more than 5 off).
TEST(GridEdges, ByteTransformOfAClippingGreyAxisAgreesWithTheStockRoad)
{
    struct Case {
        const char* Name;
        LabColor Paper;
        double WorstFromExact;  // 0: not checked
    };
    const Case cases[] = {{"white paper", WhitePaper, 3.0}, {"cream paper", CreamPaper, 0.0}};
    AcceleratedContext fast;
    ScopedContext stock;
    ProfilePtr srgb = MakeProfile(Space::Srgb);
    const size_t pixels = 40000;
    const std::vector<uint8_t> input = PhotoLikePixels(pixels);
    std::vector<double> unit(input.begin(), input.end());
    for (double& v : unit) v /= 255.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProfilePtr printer = ClippingPrinterProfile(c.Paper);
        for (uint32_t intent : {0u, 1u}) {
            SCOPED_TRACE(intent);
            TransformPtr t(NewTwoProfileTransformInContext(fast, printer.get(), Rgb8, srgb.get(),
                                                           Rgb8, intent, 0));
            TransformPtr reference(NewTwoProfileTransformInContext(
                stock, printer.get(), Rgb8, srgb.get(), Rgb8, intent, 0));
            TransformPtr exact(NewTwoProfileTransformInContext(stock, printer.get(), RgbDouble,
                                                               srgb.get(), RgbDouble, intent,
                                                               TransformFlag::NoOptimization));
            ASSERT_TRUE(t && reference && exact);
            const std::vector<uint8_t> got = ApplyTo(t.get(), input, 3);
            const std::vector<uint8_t> want = ApplyTo(reference.get(), input, 3);
            EXPECT_LE(MaxDifference(got, want), 2.0);
            const std::vector<double> colours = ApplyTo(exact.get(), unit, 3);
            const std::vector<double> errors = DeltaEs(got, colours);
            const std::vector<double> stockErrors = DeltaEs(want, colours);
            EXPECT_LE(*std::max_element(errors.begin(), errors.end()),
                      *std::max_element(stockErrors.begin(), stockErrors.end()) + 1.0);
            if (c.WorstFromExact > 0) {
                EXPECT_LE(*std::max_element(errors.begin(), errors.end()), c.WorstFromExact);
            }
        }
    }
}

// The 16-bit grid path leaves matrix-shapers alone: they have a path of
// their own, without the grid, unmarked.
TEST(GridEdges, WordMatrixShaperIsNotTheGridPaths)
{
    AcceleratedContext fast;
    TransformPtr t = ChainTransform(fast, {G::Srgb, G::AdobeLike}, Rgb16, Rgb16);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Worker,
              ProcessorHasSse2() ? WordMatrixShaperSse2Worker : WordMatrixShaperWorker);
    EXPECT_EQ(QueryTransformInputFormat(t.get()), Rgb16);
    ScopedContext stock;
    PipelinePtr pipeline = ChainPipeline(stock, {G::Srgb, G::AdobeLike});
    Offer offer{pipeline.get(), Rgb16, Rgb16, 0};
    EXPECT_FALSE(offer.Take(TryWordRgbClut));
}

// Buffers that only formatter plug-ins of the program can read or write. A
// palette buffer: one 8-bit index per pixel of an RGB image, unpacked into
// its three colours; the grid paths must not read the index as three
// samples. Signed Lab: a and b stored as signed numbers, which no fast
// worker writes.
constexpr uint32_t SignedLab16 = Lab16 | PixelFormat::SignedLab;
constexpr uint8_t Palette[4][3] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 60}, {20, 150, 240}};

uint8_t* UnpackPalette(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    const uint8_t* colour = Palette[*buffer & 3];
    for (int c = 0; c < 3; ++c) values[c] = uint16_t(colour[c] * 257);
    return buffer + 1;
}

uint8_t* PackSignedLab16(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    const int16_t samples[3] = {int16_t(values[0] >> 1), int16_t(int(values[1]) - 0x8080),
                                int16_t(int(values[2]) - 0x8080)};
    std::memcpy(buffer, samples, sizeof samples);
    return buffer + sizeof samples;
}

FormatterRoutine ProgramFormats(uint32_t format, uint32_t direction, uint32_t precision)
{
    FormatterRoutine routine{};
    if (precision != Formatter16) return routine;
    if (format == PaletteRgb8 && direction == FormatterInput) routine.Word = UnpackPalette;
    if (format == SignedLab16 && direction == FormatterOutput) routine.Word = PackSignedLab16;
    return routine;
}

TEST(GridEdges, PaletteAndSignedLabBuffersTakeTheStockRoad)
{
    FormatterPlugin formats = {Header(PluginType::Formatter), ProgramFormats};
    AcceleratedContext fast;
    ASSERT_TRUE(RegisterContextPlugins(fast, &formats.Base));
    ScopedContext stock(&formats.Base);

    {
        SCOPED_TRACE("palette");
        TransformPtr t = ChainTransform(fast, GridTables, PaletteRgb8, Rgb8);
        TransformPtr colours = ChainTransform(stock, GridTables, Rgb8, Rgb8);
        ASSERT_TRUE(t && colours);
        EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
        const std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0};
        std::vector<uint8_t> expanded;
        for (uint8_t i : indices) expanded.insert(expanded.end(), Palette[i], Palette[i] + 3);
        std::vector<uint8_t> got(indices.size() * 3);
        ApplyTransform(t.get(), indices.data(), got.data(), uint32_t(indices.size()));
        EXPECT_EQ(got, ApplyTo(colours.get(), expanded, 3));
    }
    {
        SCOPED_TRACE("signed Lab");
        const std::vector<G> chain = {G::Srgb, G::LabAdjustment, G::Lab};
        TransformPtr t = ChainTransform(fast, chain, Rgb16, SignedLab16);
        TransformPtr reference = ChainTransform(stock, chain, Rgb16, SignedLab16);
        ASSERT_TRUE(t && reference);
        EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
        const std::vector<uint16_t> input = RandomWords(3 * 3000);
        EXPECT_EQ(ApplyTo(t.get(), input, 3), ApplyTo(reference.get(), input, 3));
        // The same chain to unsigned Lab is the word path's.
        TransformPtr plain = ChainTransform(fast, chain, Rgb16, Lab16);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->Worker, WordRgbClutWorker);
    }
}

// ---------------------------------------------------------------------------
// Absolute colorimetric and the white node

// Under absolute colorimetric the engine offers NoWhiteFix with the
// transform: the input's paper white must come out as the output shows
// that paper (as the exact road does), not be pulled to the output's white
// as it is under relative colorimetric.
TEST(GridEdges, AbsoluteIntentKeepsThePaperWhite)
{
    ProfilePtr paper = MakeProfile(Space::Srgb);
    const XyzColor cream = {0.86, 0.88, 0.62};  // a yellowish paper, darker than D50
    StoreWhite(paper.get(), cream);
    ProfilePtr tables = LabAdjustmentProfile();
    ProfilePtr adobe = MakeProfile(Space::AdobeLike);
    ProfileHandle* chain[3] = {paper.get(), tables.get(), adobe.get()};
    AcceleratedContext fast;
    ScopedContext stock;
    const std::vector<uint16_t> white = {0xFFFF, 0xFFFF, 0xFFFF};

    TransformPtr relative(NewTransformFromProfiles(fast, chain, 3, Rgb16, Rgb16, 1, 0));
    TransformPtr absolute(NewTransformFromProfiles(fast, chain, 3, Rgb16, Rgb16, 3, 0));
    TransformPtr exact(NewTransformFromProfiles(stock, chain, 3, Rgb16, Rgb16, 3,
                                                TransformFlag::NoOptimization));
    ASSERT_TRUE(relative && absolute && exact);
    ASSERT_EQ(relative->Worker, WordRgbClutWorker);
    ASSERT_EQ(absolute->Worker, WordRgbClutWorker);
    EXPECT_TRUE(QueryTransformFlags(absolute.get()) & TransformFlag::NoWhiteFix);

    EXPECT_EQ(ApplyTo(relative.get(), white, 3), white);
    const std::vector<uint16_t> got = ApplyTo(absolute.get(), white, 3);
    const std::vector<uint16_t> want = ApplyTo(exact.get(), white, 3);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 16) << c;
    // The cream paper: its blue well down, far enough from white that a
    // white fix would have patched it.
    EXPECT_LT(got[2], 0xF000);
}

// ---------------------------------------------------------------------------
// Slices on several threads

TEST(GridEdges, ThreadedSlicesGiveTheSingleThreadedResult)
{
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Input, Output;
    };
    const Case cases[] = {
        {"8-bit", GridTables, Rgb8, Rgb8},
        {"16-bit, marked formats", {G::Srgb, G::Press}, Rgb16, Cmyk16},
        {"float CMYK", {G::Press, G::Srgb}, CmykFloat, RgbFloat},
    };
    AcceleratedContext single;
    AcceleratedContext threaded;
    ASSERT_TRUE(RegisterContextPlugins(threaded, &ConfigureThreadedTransformsPlugin(4, 0)->Base));
    ConfigureThreadedTransformsPlugin(-1, 0);
    const uint32_t width = 256, lines = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr one = ChainTransform(single, c.Chain, c.Input, c.Output);
        TransformPtr many = ChainTransform(threaded, c.Chain, c.Input, c.Output);
        ASSERT_TRUE(one && many);
        ASSERT_NE(QueryTransformPluginData(many.get()), nullptr);
        const std::vector<uint8_t> input = RandomBytes(size_t(width) * lines * PixelBytes(c.Input));
        std::vector<uint8_t> a(size_t(width) * lines * PixelBytes(c.Output));
        std::vector<uint8_t> b(a.size(), 1);
        // Random bytes as floats: clamped like any other value.
        const auto lineIn = uint32_t(width * PixelBytes(c.Input));
        const auto lineOut = uint32_t(width * PixelBytes(c.Output));
        ApplyTransformStrided(one.get(), input.data(), a.data(), width, lines, lineIn, lineOut, 0,
                              0);
        ApplyTransformStrided(many.get(), input.data(), b.data(), width, lines, lineIn, lineOut,
                              0, 0);
        EXPECT_EQ(a, b);
    }
}

}  // namespace
}  // namespace cms
