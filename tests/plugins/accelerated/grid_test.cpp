// The grid paths against the engine's own road, and their workers against
// the engine's own interpolation of the very grid they walk.
#include "grid_support.h"
#include "transform/format.h"

#include <functional>
#include <limits>

namespace cms {
namespace {

using namespace test;

using G = GridSpace;
constexpr uint32_t Rgba16 = Rgb16 | PixelFormat::Extra(1);
constexpr uint32_t RgbaFloat = RgbFloat | PixelFormat::Extra(1);
constexpr uint32_t BgrFloat = RgbFloat | PixelFormat::Reverse;
constexpr uint32_t InvertedCmyk8 = Cmyk8 | PixelFormat::Inverted;
constexpr uint32_t CmykPlanar8 = Cmyk8 | PixelFormat::Planar;


// ---------------------------------------------------------------------------
// Against the stock road

struct AgreementCase {
    const char* Name;
    std::vector<G> Chain;
    uint32_t Input;
    uint32_t Output;
    uint32_t Flags;
    TransformWorker Worker;  // StockRoad: no path may take the transform
    double Tolerance;        // in the output's own units
};
constexpr TransformWorker StockRoad = nullptr;

// Input samples of a format: every 8-bit value pattern of BytePixels, random
// 16-bit words, or floats over the format's range (ink percentages, Lab
// numbers, 0..1).
std::vector<uint8_t> InputBuffer(uint32_t format, size_t pixels)
{
    const size_t samples = FormatChannels(format) + FormatExtra(format);
    std::vector<uint8_t> bytes(pixels * PixelBytes(format));
    if (FormatBytes(format) == 1) return BytePixels(samples, pixels);
    if (FormatBytes(format) == 2) {
        const std::vector<uint16_t> words = RandomWords(pixels * samples);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    std::vector<float> values;
    switch (FormatColorSpace(format)) {
    case PixelSpace::Cmyk: values = RandomFloats(samples, pixels, 0.0f, 100.0f); break;
    case PixelSpace::Lab:
        values = RandomFloats(samples, pixels, 0.0f, 1.0f);
        for (size_t i = 0; i < pixels; ++i) {
            values[i * samples] *= 100.0f;
            for (size_t c = 1; c < 3; ++c)
                values[i * samples + c] = values[i * samples + c] * 256.0f - 128.0f;
        }
        break;
    default: values = RandomFloats(samples, pixels, 0.0f, 1.0f); break;
    }
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Every sample of a buffer as a double.
std::vector<double> Samples(uint32_t format, const std::vector<uint8_t>& bytes)
{
    const size_t size = FormatSampleSize(format);
    std::vector<double> values(bytes.size() / size);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t* at = bytes.data() + i * size;
        if (size == 1) {
            values[i] = *at;
        } else if (size == 2) {
            uint16_t w;
            std::memcpy(&w, at, 2);
            values[i] = w;
        } else {
            float f;
            std::memcpy(&f, at, 4);
            values[i] = f;
        }
    }
    return values;
}

std::vector<uint8_t> Convert(Transform* t, const std::vector<uint8_t>& input, size_t pixels,
                             uint32_t outputFormat)
{
    std::vector<uint8_t> output(pixels * PixelBytes(outputFormat), 0x5A);
    ApplyTransform(t, input.data(), output.data(), uint32_t(pixels));
    return output;
}

// Where a chunky format keeps its first extra sample, in bytes from the
// pixel's start.
size_t ExtraOffset(uint32_t format)
{
    uint32_t channels = 0, extra = 0;
    size_t offsets[MaxLayoutSamples], increments[MaxLayoutSamples];
    ComputeComponentLayout(format, 0, &channels, &extra, offsets, increments);
    return offsets[channels];
}

// The 16-bit twin of a float format (the same layout), and how its words
// read in the float format's units: ink percentages, L* 0..100 and a, b as
// the version-4 encoding gives them, 0..1 for the rest.
uint32_t WordTwin(uint32_t format)
{
    return (format & ~(PixelFormat::Float | PixelFormat::Bytes(7))) | PixelFormat::Bytes(2);
}

double WordInUnits(uint32_t format, size_t sample, uint16_t word)
{
    const size_t channel = sample % (FormatChannels(format) + FormatExtra(format));
    switch (FormatColorSpace(format)) {
    case PixelSpace::Cmyk: return word * 100.0 / 65535.0;
    case PixelSpace::Lab: return channel == 0 ? word * 100.0 / 65535.0 : word / 257.0 - 128.0;
    default: return word / 65535.0;
    }
}

uint16_t UnitsInWord(uint32_t format, size_t sample, double value)
{
    const size_t channel = sample % (FormatChannels(format) + FormatExtra(format));
    double word = value * 65535.0;
    switch (FormatColorSpace(format)) {
    case PixelSpace::Cmyk: word = value * 655.35; break;
    case PixelSpace::Lab: word = channel == 0 ? value * 655.35 : (value + 128.0) * 257.0; break;
    default: break;
    }
    return uint16_t(std::clamp(std::lround(word), 0L, 65535L));
}

struct Errors {
    double Worst = 0;
    double Mean = 0;
};

Errors Compare(const std::vector<double>& got, const std::vector<double>& want)
{
    Errors e;
    for (size_t i = 0; i < got.size(); ++i) {
        const double d = std::fabs(got[i] - want[i]);
        e.Worst = std::max(e.Worst, d);
        e.Mean += d / double(got.size());
    }
    return e;
}

// How far the engine's own optimised 16-bit road for the same chain (a
// 16-bit grid of its own choosing) lands from the exact float results:
// the yardstick of what resampling this chain costs.
Errors WordRoadErrors(EngineContext* stock, const AgreementCase& c,
                      const std::vector<uint8_t>& input, size_t pixels,
                      const std::vector<double>& exact)
{
    TransformPtr t =
        ChainTransform(stock, c.Chain, WordTwin(c.Input), WordTwin(c.Output), c.Flags);
    EXPECT_TRUE(t);
    if (!t) return {};
    const std::vector<double> values = Samples(c.Input, input);
    std::vector<uint16_t> in(values.size());
    for (size_t i = 0; i < values.size(); ++i) in[i] = UnitsInWord(c.Input, i, values[i]);
    std::vector<uint16_t> out(exact.size());
    ApplyTransform(t.get(), in.data(), out.data(), uint32_t(pixels));
    std::vector<double> got(out.size());
    for (size_t i = 0; i < out.size(); ++i) got[i] = WordInUnits(c.Output, i, out[i]);
    return Compare(got, exact);
}

TEST(GridPaths, EachPathAgreesWithTheStockRoad)
{
    // 8-bit: the optimiser builds the same prelinearised grid for the chain;
    // one 8-bit step. 16-bit: the optimiser resamples the same grid and
    // interpolates it in the same fixed point: nothing may differ.
    const TransformWorker ByteGrid = ByteGridWorker();
    const AgreementCase integerCases[] = {
        {"8-bit RGB through tables", GridTables, Rgb8, Rgb8, 0, BytePrelinearisedClutWorker, 1},
        {"8-bit RGBA, alpha copied", GridTables, Rgba8, Rgba8, Copy, BytePrelinearisedClutWorker, 1},
        {"8-bit BGRA to RGBA, alpha copied", GridTables, Bgra8, Rgba8, Copy,
         BytePrelinearisedClutWorker, 1},
        {"8-bit planar", GridTables, RgbPlanar8, RgbPlanar8, 0, BytePrelinearisedClutWorker, 1},
        // 8-bit RGB or CMYK in, RGB or CMYK out: the optimiser's own plain
        // grid, interpolated in its fixed point (the SSE2 kernel in 15 bits:
        // one step), stored inverted or not.
        {"8-bit RGB to CMYK", {G::Srgb, G::Press}, Rgb8, Cmyk8, 0, ByteGrid, 1},
        {"8-bit RGB to inverted CMYK", {G::Srgb, G::Press}, Rgb8, InvertedCmyk8, 0,
         ByteGrid, 1},
        {"8-bit CMYK to RGB", {G::Press, G::Srgb}, Cmyk8, Rgb8, 0, ByteGrid, 1},
        {"8-bit inverted CMYK to BGRA, alpha left", {G::Press, G::AdobeLike}, InvertedCmyk8,
         Bgra8, 0, ByteGrid, 1},
        {"8-bit planar CMYK to CMYK", {G::Press, G::Press}, CmykPlanar8, CmykPlanar8, 0,
         ByteGrid, 1},
        {"8-bit inverted CMYK to inverted CMYK", {G::Press, G::Press}, InvertedCmyk8,
         InvertedCmyk8, 0, ByteGrid, 1},
        {"8-bit RGBA to KCMY, alpha dropped", {G::Srgb, G::LabAdjustment, G::Press}, Rgba8,
         Cmyk8 | PixelFormat::ExtraFirst, 0, ByteGrid, 1},
        {"8-bit RGB from a printer clipping to white, to CMYK", {G::ClippingPrinter, G::Press},
         Rgb8, Cmyk8, 0, ByteGrid, 1},
        {"8-bit inverted RGB to RGB", GridTables, Rgb8 | PixelFormat::Inverted, Rgb8, 0, StockRoad,
         0},
        {"16-bit RGB through tables", GridTables, Rgb16, Rgb16, 0, WordRgbClutWorker, 0},
        {"16-bit RGBA, alpha copied", GridTables, Rgba16, Rgba16, Copy, WordRgbClutWorker, 0},
        {"16-bit RGB to Lab", {G::Srgb, G::LabAdjustment, G::Lab}, Rgb16, Lab16, 0,
         WordRgbClutWorker, 0},
        {"16-bit RGB to CMYK", {G::Srgb, G::Press}, Rgb16, Cmyk16, 0, WordRgbClutWorker, 0},
        // A printer whose grey axis clips to its paper: its neutral
        // response cannot be inverted, so the 8-bit grid goes the stock
        // road; the other grids are not prelinearised.
        {"8-bit RGB from a printer clipping to white", {G::ClippingPrinter, G::Srgb}, Rgb8, Rgb8,
         0, StockRoad, 0},
        {"8-bit RGB from a printer clipping to cream paper", {G::ClippingCreamPrinter, G::Srgb},
         Rgb8, Rgb8, 0, StockRoad, 0},
        {"16-bit RGB from a printer clipping to white", {G::ClippingPrinter, G::AdobeLike}, Rgb16,
         Rgb16, 0, WordRgbClutWorker, 0},
    };
    // Float: the stock road evaluates every stage in float, exactly; the
    // paths' grids must follow the chain about as closely as the engine's
    // own 16-bit grid for it does: on average within a quarter more error,
    // and at worst within twice its largest (the grids differ in size and
    // spacing for CMYK and Lab input).
    const AgreementCase floatCases[] = {
        {"float RGB through tables", GridTables, RgbFloat, RgbFloat, 0, FloatRgbClutWorker, 0},
        {"float RGBA to BGR", GridTables, RgbaFloat, BgrFloat, 0, FloatRgbClutWorker, 0},
        {"float RGB to CMYK", {G::Srgb, G::Press}, RgbFloat, CmykFloat, 0, FloatRgbClutWorker, 0},
        {"float RGB to Lab", {G::Srgb, G::LabAdjustment, G::Lab}, RgbFloat, LabFloat, 0,
         FloatRgbClutWorker, 0},
        {"float CMYK to RGB", {G::Press, G::Srgb}, CmykFloat, RgbFloat, 0, FloatCmykClutWorker, 0},
        {"float CMYK to CMYK", {G::Press, G::Press}, CmykFloat, CmykFloat, 0,
         FloatCmykClutWorker, 0},
        {"float Lab to RGB", {G::Lab, G::AdobeLike}, LabFloat, RgbFloat, 0, FloatLabClutWorker, 0},
        {"float Lab to CMYK", {G::Lab, G::Press}, LabFloat, CmykFloat, 0, FloatLabClutWorker, 0},
        {"float RGB from a printer clipping to cream paper", {G::ClippingCreamPrinter, G::Srgb},
         RgbFloat, RgbFloat, 0, FloatRgbClutWorker, 0},
    };
    AcceleratedContext fast;
    ScopedContext stock;
    const size_t pixels = 5000;
    auto check = [&](const AgreementCase& c, bool isFloat) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, c.Input, c.Output, c.Flags);
        TransformPtr reference = ChainTransform(stock, c.Chain, c.Input, c.Output, c.Flags);
        ASSERT_TRUE(t && reference);
        if (c.Worker == StockRoad)
            EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
        else
            EXPECT_EQ(t->Worker, c.Worker);
        const std::vector<uint8_t> input = InputBuffer(c.Input, pixels);
        const std::vector<uint8_t> converted = Convert(t.get(), input, pixels, c.Output);
        const std::vector<double> got = Samples(c.Output, converted);
        const std::vector<double> want =
            Samples(c.Output, Convert(reference.get(), input, pixels, c.Output));
        const Errors errors = Compare(got, want);
        if (isFloat) {
            const Errors yardstick = WordRoadErrors(stock, c, input, pixels, want);
            EXPECT_LE(errors.Mean, 1.25 * yardstick.Mean);
            EXPECT_LE(errors.Worst, 2 * yardstick.Worst);
        } else {
            EXPECT_LE(errors.Worst, c.Tolerance);
        }
        if (c.Flags & Copy) {
            const size_t size = FormatSampleSize(c.Input);
            const size_t in = ExtraOffset(c.Input);
            const size_t out = ExtraOffset(c.Output);
            for (size_t i = 0; i < pixels; ++i)
                ASSERT_EQ(std::memcmp(&converted[i * PixelBytes(c.Output) + out],
                                      &input[i * PixelBytes(c.Input) + in], size),
                          0)
                    << i;
        }
    };
    for (const AgreementCase& c : integerCases) check(c, false);
    for (const AgreementCase& c : floatCases) check(c, true);
}

// ---------------------------------------------------------------------------
// Against the engine's own interpolation of the same grid

// Float inputs over the format's range and a little beyond, with the ends,
// values a hair inside them, and NaN.
std::vector<float> WideFloats(size_t channels, size_t pixels, float scale)
{
    std::vector<float> values = RandomFloats(channels, pixels, -0.1f * scale, 1.1f * scale, 21);
    const float specials[] = {0.0f, scale, std::nextafter(scale, 0.0f), std::nanf(""),
                              std::nextafter(0.0f, 1.0f), 0.5f * scale};
    for (size_t i = 0; i < values.size(); i += 7) values[i] = specials[(i / 7) % 6];
    return values;
}

template <typename T>
std::vector<T> ApplyTo(Transform* t, const std::vector<T>& input, size_t pixels, size_t outputs)
{
    std::vector<T> output(pixels * outputs);
    ApplyTransform(t, input.data(), output.data(), uint32_t(pixels));
    return output;
}

TEST(GridPaths, ByteWorkerGivesTheOptimisersEvaluatorBytes)
{
    AcceleratedContext fast;
    TransformPtr t = ChainTransform(fast, GridTables, Rgb8, Rgb8);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, BytePrelinearisedClutWorker);
    const auto* data = static_cast<const PrelinearisedGrid8*>(QueryTransformPluginData(t.get()));
    const size_t pixels = 40000;
    const std::vector<uint8_t> input = BytePixels(3, pixels);
    const std::vector<uint8_t> output = ApplyTo(t.get(), input, pixels, 3);
    for (size_t i = 0; i < pixels; ++i) {
        const uint16_t in[3] = {ByteToWord(input[3 * i]), ByteToWord(input[3 * i + 1]),
                                ByteToWord(input[3 * i + 2])};
        uint16_t out[3];
        EvalPrelinearisedGrid8(in, out, data);
        for (int c = 0; c < 3; ++c) ASSERT_EQ(output[3 * i + c], WordToByte(out[c])) << i;
    }
}

TEST(GridPaths, WordWorkerGivesTheGridsOwnKernelValues)
{
    AcceleratedContext fast;
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Output;
    };
    const Case cases[] = {
        {"to RGB", GridTables, Rgb16},
        {"to CMYK", {G::Srgb, G::Press}, Cmyk16},
        {"to gray", {G::Srgb, G::LabAdjustment, G::Lab}, Lab16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, Rgb16, c.Output);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->Worker, WordRgbClutWorker);
        const size_t pixels = 20000, outputs = FormatChannels(c.Output);
        std::vector<uint16_t> input = RandomWords(pixels * 3);
        for (size_t i = 0; i < 8; ++i)
            for (size_t k = 0; k < 3; ++k) input[3 * i + k] = (i >> k) & 1 ? 0xFFFF : 0;
        const std::vector<uint16_t> output = ApplyTo(t.get(), input, pixels, outputs);
        for (size_t i = 0; i < pixels; ++i) {
            uint16_t want[MaxRunChannels];
            EvaluatePipeline16(&input[3 * i], want, t->Pipeline);
            for (size_t o = 0; o < outputs; ++o) ASSERT_EQ(output[i * outputs + o], want[o]) << i;
        }
    }
}

TEST(GridPaths, ByteGridWorkerGivesTheGridsOwnKernelValues)
{
    NoSse2Scope portable;
    AcceleratedContext fast;
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Input, Output;
    };
    const Case cases[] = {
        {"RGB to CMYK", {G::Srgb, G::Press}, Rgb8, Cmyk8},
        {"CMYK to RGB", {G::Press, G::Srgb}, Cmyk8, Rgb8},
        {"inverted CMYK to inverted CMYK", {G::Press, G::Press}, InvertedCmyk8, InvertedCmyk8},
        {"inverted CMYK to Lab", {G::Press, G::Lab}, InvertedCmyk8, Format(PixelSpace::Lab, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, c.Input, c.Output);
        if (FormatColorSpace(c.Output) == PixelSpace::Lab) {
            // Lab out is no byte grid path's: the stock road keeps it.
            ASSERT_TRUE(t);
            EXPECT_EQ(QueryTransformPluginData(t.get()), nullptr);
            continue;
        }
        ASSERT_TRUE(t);
        ASSERT_EQ(t->Worker, ByteCmykClutWorker);
        const size_t inputs = FormatChannels(c.Input), outputs = FormatChannels(c.Output);
        const size_t pixels = 40000;
        const std::vector<uint8_t> input = RandomBytes(pixels * inputs, 5);
        const std::vector<uint8_t> output = ApplyTo(t.get(), input, pixels, outputs);
        const bool invertIn = c.Input & PixelFormat::Inverted;
        const bool invertOut = c.Output & PixelFormat::Inverted;
        for (size_t i = 0; i < pixels; ++i) {
            uint16_t in[4], want[MaxRunChannels];
            for (size_t k = 0; k < inputs; ++k) {
                const uint8_t b = input[i * inputs + k];
                in[k] = ByteToWord(invertIn ? 255 - b : b);
            }
            EvaluatePipeline16(in, want, t->Pipeline);
            for (size_t o = 0; o < outputs; ++o) {
                const uint8_t b = WordToByte(want[o]);
                ASSERT_EQ(output[i * outputs + o], invertOut ? 255 - b : b) << i;
            }
        }
    }
}

// The SSE2 kernel of the byte grid path interpolates a 15-bit copy of the
// grid with 14-bit fractions: never more than one step from the portable
// kernel, on every layout it serves.
TEST(GridPaths, ByteGridSse2KernelIsWithinOneStepOfThePortableOne)
{
    if (!ProcessorHasSse2()) GTEST_SKIP() << "no SSE2";
    AcceleratedContext fast;
    struct Case {
        const char* Name;
        std::vector<G> Chain;
        uint32_t Input, Output;
    };
    const Case cases[] = {
        {"RGB to CMYK", {G::Srgb, G::Press}, Rgb8, Cmyk8},
        {"CMYK to RGB", {G::Press, G::Srgb}, Cmyk8, Rgb8},
        {"CMYK to CMYK", {G::Press, G::Press}, Cmyk8, Cmyk8},
        {"inverted CMYK to inverted CMYK", {G::Press, G::Press}, InvertedCmyk8, InvertedCmyk8},
        {"RGBA to inverted CMYK, alpha dropped", {G::Srgb, G::Press}, Rgba8, InvertedCmyk8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr simd = ChainTransform(fast, c.Chain, c.Input, c.Output);
        TransformPtr portable;
        {
            NoSse2Scope scope;
            portable = ChainTransform(fast, c.Chain, c.Input, c.Output);
        }
        ASSERT_TRUE(simd && portable);
        ASSERT_EQ(simd->Worker, ByteCmykClutSse2Worker);
        ASSERT_EQ(portable->Worker, ByteCmykClutWorker);
        const size_t pixels = 60000;
        std::vector<uint8_t> input = RandomBytes(pixels * PixelBytes(c.Input), 3);
        // The ends of every axis, where the last node has no upper one.
        for (size_t i = 0; i < 16; ++i)
            for (size_t k = 0; k < PixelBytes(c.Input); ++k)
                input[i * PixelBytes(c.Input) + k] = (i >> (k % 4)) & 1 ? 255 : 0;
        const std::vector<uint8_t> a = Convert(simd.get(), input, pixels, c.Output);
        const std::vector<uint8_t> b = Convert(portable.get(), input, pixels, c.Output);
        EXPECT_LE(MaxDifference(a, b), 1.0);
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        // Off by a step only where the exact value lies next to a rounding
        // edge: a few in a hundred at most.
        EXPECT_LT(differing, a.size() / 20);
    }
}

// What the float workers make of their inputs before the grid: ink and L*
// percentages and 0..1 clamped (NaN as 0), a and b clamped to -128..128
// (NaN as -128) and bent through the axis table.
struct FloatWorkerCase {
    const char* Name;
    std::vector<G> Chain;
    uint32_t Input;
    uint32_t Output;
    TransformWorker Worker;
    float Scale;  // of the input values
};

TEST(GridPaths, FloatWorkersGiveTheEnginesInterpolationOfTheirGrid)
{
    const FloatWorkerCase cases[] = {
        {"RGB to RGB", GridTables, RgbFloat, RgbFloat, FloatRgbClutWorker, 1.0f},
        {"RGB to CMYK", {G::Srgb, G::Press}, RgbFloat, CmykFloat, FloatRgbClutWorker, 1.0f},
        {"CMYK to RGB", {G::Press, G::Srgb}, CmykFloat, RgbFloat, FloatCmykClutWorker, 100.0f},
        {"Lab to CMYK", {G::Lab, G::Press}, LabFloat, CmykFloat, FloatLabClutWorker, 100.0f},
    };
    AcceleratedContext fast;
    for (const FloatWorkerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = ChainTransform(fast, c.Chain, c.Input, c.Output);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->Worker, c.Worker);
        const size_t inputs = FormatChannels(c.Input), outputs = FormatChannels(c.Output);
        const size_t pixels = 20000;
        std::vector<float> input = WideFloats(inputs, pixels, c.Scale);
        const bool lab = FormatColorSpace(c.Input) == PixelSpace::Lab;
        if (lab)
            for (size_t i = 0; i < pixels; ++i)
                for (size_t k = 1; k < 3; ++k)
                    input[i * 3 + k] = input[i * 3 + k] * 2.56f - 128.0f;
        const std::vector<float> output = ApplyTo(t.get(), input, pixels, outputs);
        const auto* labData = static_cast<const LabGridData*>(QueryTransformPluginData(t.get()));
        // The engine places the inputs after the first by the plain floor,
        // the CMYK and Lab workers by rounding to 1/65536 first: the two
        // differ within 2^-17 of a node, by 2^-16 of a cell at most (a cell
        // spans at most the output's full scale). The RGB worker places them
        // as the engine does: not a bit may differ.
        const double scale = FormatColorSpace(c.Output) == PixelSpace::Cmyk ? 100 : 1;
        const double tolerance = c.Worker == FloatRgbClutWorker ? 0 : scale / 65536;
        for (size_t i = 0; i < pixels; ++i) {
            float in[4], want[MaxRunChannels];
            for (size_t k = 0; k < inputs; ++k) {
                const float v = input[i * inputs + k];
                if (lab && k > 0) {
                    const float ab = std::isnan(v) ? -128.0f : std::clamp(v, -128.0f, 128.0f);
                    in[k] = LookupTable1024((ab + 128.0f) / 255.0f, labData->AxisTable);
                } else {
                    // The engine's kernels clamp 0..1 (and NaN to 0) themselves.
                    in[k] = v / c.Scale;
                }
            }
            EvaluatePipelineFloat(in, want, t->Pipeline);
            for (size_t o = 0; o < outputs; ++o)
                ASSERT_NEAR(output[i * outputs + o], want[o], tolerance) << i;
        }
    }
}

}  // namespace
}  // namespace cms
