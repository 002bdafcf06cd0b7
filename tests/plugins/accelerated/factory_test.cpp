// The factory's declines: a declined transform is left exactly as it came,
// and the engine then makes it the usual way.
#include "support.h"

#include <functional>

namespace cms {
namespace {

using namespace test;


// Offers hand-built pipelines, pixel formats and flags straight to AcceleratedTransformFactory or
// to its single paths, then checks whole transforms made through the engine. The direct calls pass
// each argument by address, so a test keeps the original values beside the copies and compares
// them afterwards. A decline leaves the pipeline with the test, while a taken offer leaves data
// and a pipeline that the test must free. The engine-level tests build the same transform in an
// accelerated and a stock context and compare the pixels, with the plug-in data or the worker
// showing which road was used.
PipelinePtr LinkPair(EngineContext* context, Space from, Space to)
{
    ProfilePtr a = MakeProfile(from);
    ProfilePtr b = MakeProfile(to);
    // The chain is given raw pointers, so both profiles have to stay alive until Link has
    // returned.
    Chain chain({a.get(), b.get()}, 0);
    return chain.Link(context);
}

// Curves, a matrix of `rows` x `columns`, its transpose-shaped partner and
// curves again: the matrix-shaper shape by stage types alone. The last
// curves are a gamma of `lastGamma`.
PipelinePtr MatrixShaperLike(EngineContext* context, uint32_t channels, uint32_t middle,
                             double scale, double lastGamma = 2.2)
{
    PipelinePtr p(NewPipeline(context, channels, channels));
    CurvePtr gamma(BuildGammaCurve(context, 2.2));
    CurvePtr last(BuildGammaCurve(context, lastGamma));
    // These arrays hold three pointers, so `channels` can be at most 3.
    const ToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
    const ToneCurve* lastCurves[3] = {last.get(), last.get(), last.get()};
    // Equal entries make the product of the two matrices easy to predict: each of its entries is
    // scale / channels, and each row sums to `scale`. With 1 channel, 3 middle rows and scale 0.5,
    // grey becomes 3 x 0.5 x 1/3 = 0.5 of itself. With scale 1.0 a neutral colour passes the
    // matrices unchanged.
    std::vector<double> first(size_t(middle) * channels, scale / channels);
    std::vector<double> second(size_t(channels) * middle, 1.0 / middle);
    // Stages run in the order they are added at the tail. EXPECT is used because googletest's
    // ASSERT macros return without a value, which does not compile in a function that returns a
    // pipeline.
    EXPECT_TRUE(
        InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(context, channels, curves)));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewMatrixStage(context, middle, channels, first.data(), nullptr)));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewMatrixStage(context, channels, middle, second.data(), nullptr)));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewCurveSetStage(context, channels, lastCurves)));
    return p;
}

// One offer that must be refused. The pipeline is stored as a function because the table is built
// before a context exists, and each run needs a fresh pipeline. Input, Output and Flags serve both
// as the arguments and as the values expected back.
struct FactoryDeclineCase {
    const char* Name;
    std::function<PipelinePtr(EngineContext*)> Pipeline;
    uint32_t Input;
    uint32_t Output;
    uint32_t Flags;
};

PipelinePtr SrgbToAdobe(EngineContext* c)
{
    return LinkPair(c, Space::Srgb, Space::AdobeLike);
}

// Up to the last two rows the pipeline is the same and a format or flag causes the decline. In the
// last two the formats are plain and the pipeline's scale of 0.5 is the cause: the same 1 x 3
// shape with scale 1.0 is taken in 8 bits further down.
const FactoryDeclineCase FactoryDeclineCases[] = {
    {"no acceleration", SrgbToAdobe, Rgb8, Rgb8, TransformFlag::NoAcceleration},
    {"gamut check", SrgbToAdobe, Rgb8, Rgb8, TransformFlag::GamutCheck},
    {"inverted input", SrgbToAdobe, Rgb8 | PixelFormat::Inverted, Rgb8, 0},
    {"inverted output", SrgbToAdobe, Rgb8, Rgb8 | PixelFormat::Inverted, 0},
    {"premultiplied input", SrgbToAdobe, Rgba8 | PixelFormat::Premultiplied, Rgba8, 0},
    {"premultiplied output, alpha copied", SrgbToAdobe, Rgba8,
     Rgba8 | PixelFormat::Premultiplied, Copy},
    {"alpha copied from RGBA to RGB", SrgbToAdobe, Rgba8, Rgb8, Copy},
    {"two extra channels", SrgbToAdobe, Rgb8 | PixelFormat::Extra(2),
     Rgb8 | PixelFormat::Extra(2), 0},
    {"two extra channels copied", SrgbToAdobe, Rgb8 | PixelFormat::Extra(2),
     Rgb8 | PixelFormat::Extra(2), Copy},
    {"signed Lab", SrgbToAdobe, Rgb8 | PixelFormat::SignedLab, Rgb8, 0},
    {"Lab version 2 code", SrgbToAdobe, Rgb8, Format(PixelSpace::LabV2, 3, 1), 0},
    {"format channels differ from the pipeline's", SrgbToAdobe, Format(PixelSpace::Any, 4, 1),
     Rgb8, 0},
    {"15-bit with swapped bytes", SrgbToAdobe, Rgb15 | PixelFormat::SwapBytes,
     Rgb15 | PixelFormat::SwapBytes, 0},
    {"float ink percentages", SrgbToAdobe, Format(PixelSpace::Cmy, 3, 4, true),
     Format(PixelSpace::Cmy, 3, 4, true), 0},
    {"float XYZ numbers", SrgbToAdobe, Format(PixelSpace::Xyz, 3, 4, true), RgbFloat, 0},
    {"float samples with swapped bytes", SrgbToAdobe, RgbFloat | PixelFormat::SwapBytes,
     RgbFloat | PixelFormat::SwapBytes, 0},
    {"float output with swapped bytes", SrgbToAdobe, RgbFloat, RgbFloat | PixelFormat::SwapBytes,
     0},
    {"dithered output", SrgbToAdobe, Rgb8, Rgb8 | PixelFormat::Dithered, 0},
    {"integer planes extra-first without extras", SrgbToAdobe,
     Rgb8 | PixelFormat::Planar | PixelFormat::ExtraFirst, Rgb8, 0},
    {"reversed float Lab output", SrgbToAdobe, RgbFloat, LabFloat | PixelFormat::Reverse, 0},
    {"extra-first float Lab input", SrgbToAdobe,
     LabFloat | PixelFormat::Extra(1) | PixelFormat::ExtraFirst,
     RgbFloat | PixelFormat::Extra(1), 0},
    {"gray matrix that scales", [](EngineContext* c) { return MatrixShaperLike(c, 1, 3, 0.5); },
     Gray8, Gray8, 0},
    {"gray matrix that scales, float",
     [](EngineContext* c) { return MatrixShaperLike(c, 1, 3, 0.5); },
     Format(PixelSpace::Gray, 1, 4, true), Format(PixelSpace::Gray, 1, 4, true), 0},
};

TEST(AcceleratedFactory, DeclinesLeaveEverythingAsItWas)
{
    ScopedContext context;
    for (const FactoryDeclineCase& c : FactoryDeclineCases) {
        SCOPED_TRACE(c.Name);
        PipelinePtr pipeline = c.Pipeline(context);
        ASSERT_TRUE(pipeline);
        // A second, non-owning pointer, because the factory may replace the one it is given.
        // `pipeline` keeps ownership, which is right only while the offer is declined.
        ColorPipeline* p = pipeline.get();
        // Recorded before the call: comparing pointers alone would miss a stage added or removed
        // inside the same pipeline.
        const std::string stages = StageNames(p);
        TransformWorker worker = nullptr;
        void* data = nullptr;
        PluginDataFree freeData = nullptr;
        // Copies, since the factory can write through their addresses; the row stays untouched as
        // the expectation.
        uint32_t in = c.Input, out = c.Output, flags = c.Flags;
        EXPECT_FALSE(AcceleratedTransformFactory(&worker, &data, &freeData, &p, &in, &out, &flags));
        EXPECT_EQ(p, pipeline.get());
        EXPECT_EQ(StageNames(p), stages);
        EXPECT_EQ(in, c.Input);
        EXPECT_EQ(out, c.Output);
        EXPECT_EQ(flags, c.Flags);
        EXPECT_EQ(worker, nullptr);
        EXPECT_EQ(data, nullptr);
    }
}

// Shapes and formats the curve and matrix-shaper paths refuse; the grid
// paths after them take the same transforms, resampled.
struct RefusedShapeCase {
    const char* Name;
    std::function<PipelinePtr(EngineContext*)> Pipeline;
    uint32_t Input;
    uint32_t Output;
    // Paths called directly, one at a time, each of which has to return false for this row.
    std::vector<TransformWorkerFactory> Refusing;
    // The worker the whole factory must then choose, which identifies the path that took the
    // offer.
    TransformWorker GridWorker;
};

// The refusals are tested first because the final call to the factory uses up the pipeline.
TEST(AcceleratedFactory, ShapesTheShaperPathsRefuseGoToTheGridPaths)
{
    // In the first row a neutral 0.5 becomes about 0.218 after the first curves, keeps that value
    // through the matrices and returns to 0.5 at the end. With 2.2 at both ends an input of 0.1
    // would give 0.1 to the power 4.84, about 0.000014, which is less than one 16-bit step.
    const RefusedShapeCase cases[] = {
        // Gamma 2.2 undone at the end: a response the 8-bit grid can invert
        // (twice 2.2 would stay within a few units of black over a tenth of
        // the axis, which it refuses as the optimiser does).
        {"matrices of 3 x 4 and 4 x 3",
         [](EngineContext* c) { return MatrixShaperLike(c, 3, 4, 1.0, 1.0 / 2.2); }, Rgb8, Rgb8,
         {TryByteCurves, TryByteMatrixShaperSse2, TryByteMatrixShaper},
         BytePrelinearisedClutWorker},
        {"float Lab numbers", SrgbToAdobe, RgbFloat, LabFloat,
         {TryFloatCurves, TryFloatMatrixShaper}, FloatRgbClutWorker},
    };
    ScopedContext context;
    for (const RefusedShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PipelinePtr pipeline = c.Pipeline(context);
        ASSERT_TRUE(pipeline);
        const std::string stages = StageNames(pipeline.get());
        // All the paths share one pipeline, so its stages are checked after each call, before the
        // next path sees it.
        for (TransformWorkerFactory path : c.Refusing) {
            ColorPipeline* p = pipeline.get();
            TransformWorker worker = nullptr;
            void* data = nullptr;
            PluginDataFree freeData = nullptr;
            uint32_t in = c.Input, out = c.Output, flags = 0;
            EXPECT_FALSE(path(&worker, &data, &freeData, &p, &in, &out, &flags));
            EXPECT_EQ(p, pipeline.get());
            EXPECT_EQ(StageNames(p), stages);
            EXPECT_EQ(worker, nullptr);
        }
        // Ownership is given up here because a path that takes the offer destroys the old pipeline
        // and leaves its own in `p`. Keeping it in `pipeline` would free it twice.
        ColorPipeline* p = pipeline.release();
        TransformWorker worker = nullptr;
        void* data = nullptr;
        PluginDataFree freeData = nullptr;
        uint32_t in = c.Input, out = c.Output, flags = 0;
        // ASSERT, because the data and the function that frees it exist only when the offer was
        // taken.
        ASSERT_TRUE(AcceleratedTransformFactory(&worker, &data, &freeData, &p, &in, &out, &flags));
        EXPECT_EQ(worker, c.GridWorker);
        // Resampling folds the matrices into the grid, so no matrix stage may remain.
        EXPECT_EQ(StageNames(p).find("[matf]"), std::string::npos) << StageNames(p);
        freeData(context, data);
        DestroyPipeline(p);
    }
}

// The same pipelines with plain formats are taken: the declines above are
// owed to the formats and flags, not to the pipelines.
TEST(AcceleratedFactory, TakesTheSamePipelinesWithPlainFormats)
{
    ScopedContext context;
    const std::pair<PipelinePtr, uint32_t> taken[] = {
        {SrgbToAdobe(context), Rgb8},
        {MatrixShaperLike(context, 3, 3, 1.0), Rgb8},
        {MatrixShaperLike(context, 1, 3, 1.0), Gray8},
    };
    for (const auto& [pipeline, format] : taken) {
        // The factory consumes what it takes, and the array is const and keeps its own pipelines,
        // so each offer is made with a copy.
        ColorPipeline* p = CopyPipeline(pipeline.get());
        TransformWorker worker = nullptr;
        void* data = nullptr;
        PluginDataFree freeData = nullptr;
        // The bit is set on purpose, so that the check below can see the factory clear it for
        // these 8-bit formats.
        uint32_t in = format, out = format, flags = TransformFlag::NonByteInput;
        ASSERT_TRUE(AcceleratedTransformFactory(&worker, &data, &freeData, &p, &in, &out, &flags));
        EXPECT_NE(worker, nullptr);
        EXPECT_TRUE(flags & TransformFlag::NoPixelCache);
        EXPECT_FALSE(flags & TransformFlag::NonByteInput);
        freeData(context, data);
        DestroyPipeline(p);
    }
}

// A declined transform is made by the engine as in a context without the
// plug-in: the same bytes, no plug-in data.
TEST(AcceleratedFactory, DeclinedTransformsTakeTheStockRoad)
{
    struct Case {
        const char* Name;
        uint32_t Input, Output, Flags;
    };
    const Case cases[] = {
        {"no acceleration", Rgb8, Rgb8, TransformFlag::NoAcceleration},
        {"inverted input", Rgb8 | PixelFormat::Inverted, Rgb8, 0},
        {"premultiplied alpha", Rgba8 | PixelFormat::Premultiplied,
         Rgba8 | PixelFormat::Premultiplied, Copy},
        {"two extra channels copied", Rgb8 | PixelFormat::Extra(2), Rgb8 | PixelFormat::Extra(2),
         Copy},
    };
    AcceleratedContext fast;
    ScopedContext stock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = MakeTransform(fast, Space::Srgb, c.Input, Space::AdobeLike, c.Output,
                                       c.Flags);
        TransformPtr reference =
            MakeTransform(stock, Space::Srgb, c.Input, Space::AdobeLike, c.Output, c.Flags);
        ASSERT_TRUE(t && reference);
        // Matching pixels alone would not prove the decline; missing plug-in data shows that no
        // accelerated path holds the transform.
        EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
        const size_t pixels = 2000;
        const std::vector<uint8_t> input = RandomBytes(pixels * PixelBytes(c.Input));
        // No tolerance is allowed, because both contexts should run the same stock code.
        EXPECT_EQ(Apply(t.get(), input, pixels, PixelBytes(c.Output)),
                  Apply(reference.get(), input, pixels, PixelBytes(c.Output)));
    }
}

TEST(AcceleratedFactory, PipelinesNoPathTakesGoToTheOptimiser)
{
    AcceleratedContext fast;
    ScopedContext stock;
    // A CMYK device link: a grid. In 16 bits no path takes CMYK input; in
    // 8 bits the byte grid path does, with the optimiser's own grid.
    ProfilePtr link(BuildInkLimitingLink(SpaceSig::Cmyk, 250));
    ASSERT_TRUE(link);
    for (uint32_t format : {Cmyk16, Cmyk8}) {
        SCOPED_TRACE(format);
        // A device link holds both ends of the conversion, so there is no second profile.
        TransformPtr t(
            NewTwoProfileTransformInContext(fast, link.get(), format, nullptr, format, 0, 0));
        TransformPtr reference(
            NewTwoProfileTransformInContext(stock, link.get(), format, nullptr, format, 0, 0));
        ASSERT_TRUE(t && reference);
        if (format == Cmyk8)
            EXPECT_EQ(t->Worker, ByteGridWorker());
        else
            EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
        // 3000 pixels are 24000 bytes for Cmyk16 and 12000 for Cmyk8. The 16-bit results are
        // compared byte by byte too, which is enough because their tolerance is zero.
        const size_t bytes = 3000 * PixelBytes(format);
        const std::vector<uint8_t> input = RandomBytes(bytes);
        // One 8-bit step: the SSE2 kernel interpolates in 15 bits.
        EXPECT_LE(MaxDifference(Apply(t.get(), input, 3000, PixelBytes(format)),
                                Apply(reference.get(), input, 3000, PixelBytes(format))),
                  format == Cmyk8 ? 1.0 : 0.0);
    }

    // A gray matrix that scales: declined, made from the same pipeline.
    std::vector<uint8_t> gray(256);
    // A ramp through all 256 levels, so the comparison covers every possible 8-bit grey.
    for (int i = 0; i < 256; ++i) gray[i] = uint8_t(i);
    std::vector<uint8_t> results[2];
    int k = 0;
    for (EngineContext* context : {fast.context, stock.context}) {
        uint32_t in = Gray8, out = Gray8, flags = 0;
        // AssembleTransform takes over the released pipeline, so each context builds one of its
        // own. This route is used because the pipeline is made by hand and has no profiles behind
        // it.
        TransformPtr made(AssembleTransform(
            context, MatrixShaperLike(context, 1, 3, 0.5).release(), 0, &in, &out, &flags));
        ASSERT_TRUE(made);
        EXPECT_EQ(QueryTransformPluginData(made.get()), nullptr);
        results[k++] = Apply(made.get(), gray, 256, 1);
    }
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace cms
