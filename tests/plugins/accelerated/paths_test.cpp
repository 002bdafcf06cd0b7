// The curve and matrix-shaper paths against the engine's own road: the same
// transform made in a context without the plug-in (or, for 15-bit buffers,
// which only the plug-in formats, with TransformFlag::NoAcceleration).
#include "support.h"

#include <optional>

namespace cms {
namespace {

using namespace test;

// Makes the same transform twice, once in a context with the plug-in and once on a reference road,
// applies both to the same samples and bounds the largest difference. The tests check the chosen
// Worker as well, so that a close result from some other path cannot pass for the intended one.
// Tables of PathCase drive the 8-bit and float comparisons, and the 15-bit and 16-bit tests carry
// their own cases. Where a NoSse2Scope is used, it must be in place before the transform is made.
// Some tests go below the transform and run an SSE2 kernel and its portable form on the tables of
// one transform.
constexpr uint32_t Rgba8Copy = Rgba8;
constexpr uint32_t Argb8 = Rgb8 | PixelFormat::Extra(1) | PixelFormat::ExtraFirst;
constexpr uint32_t Bgr8 = Rgb8 | PixelFormat::Reverse;
constexpr uint32_t Bgr15 = Rgb15 | PixelFormat::Reverse;
constexpr uint32_t Rgba15 = Rgb15 | PixelFormat::Extra(1);
constexpr uint32_t GrayFloat = Format(PixelSpace::Gray, 1, 4, true);

// One conversion with the worker expected with and without SSE2. The two differ just for the
// matrix-shaper rows; the curve and copy rows name the same worker twice.
struct PathCase {
    const char* Name;
    Space From;
    Space To;
    uint32_t Input;
    uint32_t Output;
    uint32_t Flags;
    TransformWorker WithSse2;
    TransformWorker WithoutSse2;
};

// ---------------------------------------------------------------------------
// 8-bit

const PathCase BytePathCases[] = {
    {"sRGB to AdobeLike, RGB", Space::Srgb, Space::AdobeLike, Rgb8, Rgb8, 0,
     ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"AdobeLike to sRGB (clipping), RGB", Space::AdobeLike, Space::Srgb, Rgb8, Rgb8, 0,
     ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"sRGB to AdobeLike, RGBA with alpha", Space::Srgb, Space::AdobeLike, Rgba8Copy, Rgba8Copy,
     Copy, ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"sRGB to AdobeLike, BGRA to RGBA with alpha", Space::Srgb, Space::AdobeLike, Bgra8,
     Rgba8Copy, Copy, ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"sRGB to AdobeLike, ARGB to BGR", Space::Srgb, Space::AdobeLike, Argb8, Bgr8, 0,
     ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"sRGB to AdobeLike, planar", Space::Srgb, Space::AdobeLike, RgbPlanar8, RgbPlanar8, 0,
     ByteMatrixShaperSse2Worker, ByteMatrixShaperWorker},
    {"sRGB to sRGB", Space::Srgb, Space::Srgb, Rgb8, Rgb8, 0, ByteCopy3Worker, ByteCopy3Worker},
    {"sRGB to sRGB primaries with gamma 2.2", Space::Srgb, Space::SrgbGamma22, Rgb8, Rgb8, 0,
     ByteCurve3Worker, ByteCurve3Worker},
    {"gray 2.2 to gray 1.8", Space::Gray22, Space::Gray18, Gray8, Gray8, 0, ByteCurve1Worker,
     ByteCurve1Worker},
    {"gray 2.2 to gray 2.2", Space::Gray22, Space::Gray22, Gray8, Gray8, 0, ByteCopy1Worker,
     ByteCopy1Worker},
};

// Each row runs twice with a fresh accelerated context, while one stock context serves for the
// references throughout.
TEST(AcceleratedPaths, ByteTransformsAgreeWithTheStockRoadWithinOneStep)
{
    ASSERT_TRUE(ProcessorHasSse2()) << "the SSE2 branch needs an SSE2 processor";
    ScopedContext stock;
    for (const PathCase& c : BytePathCases)
        for (bool sse2 : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (sse2 ? ", SSE2" : ", no SSE2"));
            // Declared ahead of the context and the transform, so it is destroyed after them: SSE2
            // stays off while the transform is made and while it is applied.
            std::optional<NoSse2Scope> noSse2;
            if (!sse2) noSse2.emplace();
            AcceleratedContext fast;
            TransformPtr t = MakeTransform(fast, c.From, c.Input, c.To, c.Output, c.Flags);
            TransformPtr reference = MakeTransform(stock, c.From, c.Input, c.To, c.Output, c.Flags);
            ASSERT_TRUE(t && reference);
            EXPECT_EQ(t->Worker, sse2 ? c.WithSse2 : c.WithoutSse2);
            // The plug-in's data must be there even for the copy workers, which shows that the
            // plug-in took the transform.
            EXPECT_NE(QueryTransformPluginData(t.get()), nullptr);

            const size_t pixels = 6000;
            const std::vector<uint8_t> input = BytePixels(PixelBytes(c.Input), pixels);
            // The output size comes from the output format because it can differ from the input:
            // ARGB to BGR reads 4 bytes a pixel and writes 3.
            const std::vector<uint8_t> got = Apply(t.get(), input, pixels, PixelBytes(c.Output));
            const std::vector<uint8_t> want =
                Apply(reference.get(), input, pixels, PixelBytes(c.Output));
            EXPECT_LE(MaxDifference(got, want), 1.0);
        }
}

// Alpha is byte 3 in both BGRA and RGBA, so one index serves both sides while the colours around
// it change places. The Copy flag is what asks for the extra sample to be carried over.
TEST(AcceleratedPaths, AlphaIsCopiedUnchangedBetweenLayouts)
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, Bgra8, Space::AdobeLike, Rgba8, Copy);
    ASSERT_TRUE(t);
    const size_t pixels = 1000;
    const std::vector<uint8_t> input = RandomBytes(pixels * 4);
    const std::vector<uint8_t> output = Apply(t.get(), input, pixels, 4);
    for (size_t i = 0; i < pixels; ++i) ASSERT_EQ(output[4 * i + 3], input[4 * i + 3]) << i;
}

// Compares with the input itself and not with a reference, so not even a rounding difference of
// one step is allowed.
TEST(AcceleratedPaths, IdenticalProfilesPassBytesThroughUnchanged)
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, Rgb8, Space::Srgb, Rgb8);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, ByteCopy3Worker);
    const std::vector<uint8_t> input = RandomBytes(3 * 4096);
    EXPECT_EQ(Apply(t.get(), input, 4096, 3), input);
}

// Lines of a strided call are walked from their own starts; the bytes
// between lines are left alone.
TEST(AcceleratedPaths, StridedLinesConvertLikeSeparateCalls)
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, Rgb8, Space::AdobeLike, Rgb8);
    ASSERT_TRUE(t);
    // A line holds 37 x 3 = 111 bytes, which leaves 17 unused bytes per input line and 9 per
    // output line. The strides differ so that using one in place of the other would shift the
    // later lines.
    const uint32_t width = 37, lines = 5, strideIn = 128, strideOut = 120;
    const std::vector<uint8_t> input = RandomBytes(strideIn * lines);
    // The fill value makes a write past the end of a line visible in the gap.
    std::vector<uint8_t> output(strideOut * lines, 0xAB);
    ApplyTransformStrided(t.get(), input.data(), output.data(), width, lines, strideIn, strideOut,
                          0, 0);
    for (uint32_t line = 0; line < lines; ++line) {
        std::vector<uint8_t> row(width * 3);
        ApplyTransform(t.get(), input.data() + line * strideIn, row.data(), width);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), output.begin() + line * strideOut)) << line;
        // Covers bytes 111 to 119 of each line, the last line included, since the buffer holds
        // five full strides.
        for (uint32_t i = width * 3; i < strideOut; ++i)
            ASSERT_EQ(output[line * strideOut + i], 0xAB);
    }
}

// ---------------------------------------------------------------------------
// Float

// Samples 0..1 on a cube of 11 steps and random ones; the extreme darks, on
// which a 1/32768 table cannot follow a 1/2.2 power, start at 1/255.
std::vector<float> UnitFloats(size_t channels, size_t pixels)
{
    // The cube supplies 11 x 11 x 11 = 1331 pixels if there is room, and random values fill the
    // rest: 1669 of them for 3000 pixels. The fixed seed gives the same samples on every run.
    std::vector<float> values(channels * pixels);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(1.0f / 255, 1.0f);
    size_t i = 0;
    for (int r = 0; r <= 10; ++r)
        for (int g = 0; g <= 10; ++g)
            for (int b = 0; b <= 10 && i < pixels; ++b, ++i) {
                // Channels must not exceed 3, the length of this array. With a single channel just
                // r is stored, so each of the eleven levels repeats 121 times.
                const float v[3] = {r / 10.0f, g / 10.0f, b / 10.0f};
                for (size_t c = 0; c < channels; ++c) values[i * channels + c] = v[c];
            }
    for (; i < pixels; ++i)
        for (size_t c = 0; c < channels; ++c) values[i * channels + c] = unit(random);
    return values;
}

// Only the first row moves between different primaries and needs a matrix, so it alone has
// separate SSE2 and portable workers.
const PathCase FloatPathCases[] = {
    {"sRGB to AdobeLike", Space::Srgb, Space::AdobeLike, RgbFloat, RgbFloat, 0,
     FloatMatrixShaperSse2Worker, FloatMatrixShaperWorker},
    {"sRGB to sRGB", Space::Srgb, Space::Srgb, RgbFloat, RgbFloat, 0, FloatCopy3Worker,
     FloatCopy3Worker},
    {"sRGB to sRGB primaries with gamma 2.2", Space::Srgb, Space::SrgbGamma22, RgbFloat,
     RgbFloat, 0, FloatCurve3Worker, FloatCurve3Worker},
    {"gray 2.2 to gray 1.8", Space::Gray22, Space::Gray18, GrayFloat, GrayFloat, 0,
     FloatCurve1Worker, FloatCurve1Worker},
    {"gray 2.2 to gray 2.2", Space::Gray22, Space::Gray22, GrayFloat, GrayFloat, 0,
     FloatCopy1Worker, FloatCopy1Worker},
};

// The portable half still runs on a processor without SSE2; just the SSE2 half is passed over.
TEST(AcceleratedPaths, FloatTransformsAgreeWithTheStockRoadWithin1e3)
{
    ScopedContext stock;
    AcceleratedContext fast;
    for (const bool sse2 : {true, false}) {
        // The context already exists when SSE2 is turned off here, and the expected worker still
        // changes, so the choice has to be made with the transform and not when the context is
        // created.
        std::optional<NoSse2Scope> without;
        if (!sse2) without.emplace();
        if (sse2 && !ProcessorHasSse2()) continue;
        for (const PathCase& c : FloatPathCases) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(sse2 ? "SSE2" : "portable");
            TransformPtr t = MakeTransform(fast, c.From, c.Input, c.To, c.Output);
            TransformPtr reference = MakeTransform(stock, c.From, c.Input, c.To, c.Output);
            ASSERT_TRUE(t && reference);
            EXPECT_EQ(t->Worker, sse2 ? c.WithSse2 : c.WithoutSse2);
            const size_t channels = FormatChannels(c.Input);
            const size_t pixels = 3000;
            const std::vector<float> input = UnitFloats(channels, pixels);
            const std::vector<float> got = Apply(t.get(), input, pixels, channels);
            EXPECT_LE(MaxDifference(got, Apply(reference.get(), input, pixels, channels)),
                      1e-3);
            // Copy rows must return the input bit patterns' values exactly, not merely within the
            // tolerance. Looking at WithSse2 is enough because these rows name the same worker in
            // both columns.
            if (c.WithSse2 == FloatCopy3Worker || c.WithSse2 == FloatCopy1Worker) {
                EXPECT_EQ(got, input);
            }
        }
    }
}

// The SSE2 float matrix-shaper's tables of 4096 steps, the output ones over
// the square root, follow even the darkest values that the 1/32768 tables
// of the portable worker cannot: within 1e-4 of the exact road from 0 up.
TEST(AcceleratedPaths, FloatMatrixShaperSse2HoldsTheDarks)
{
    // Covers the range that UnitFloats leaves out, the values between 0 and 1/255.
    if (!ProcessorHasSse2()) GTEST_SKIP() << "no SSE2";
    ScopedContext stock;
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, RgbFloat, Space::AdobeLike, RgbFloat);
    TransformPtr reference = MakeTransform(stock, Space::Srgb, RgbFloat, Space::AdobeLike,
                                           RgbFloat);
    ASSERT_TRUE(t && reference);
    ASSERT_EQ(t->Worker, FloatMatrixShaperSse2Worker);
    std::vector<float> input;
    for (int i = 0; i < 3000; ++i) {
        // The ramp runs from 0 to just under 0.02; at i = 1500 the pixel is 0.01, 0.005, 0.0025.
        // The first channel stays below 1/255 for i up to 588, and the unequal channels give the
        // matrix colours that are not gray.
        const float v = float(i) / 3000.0f * 0.02f;
        input.insert(input.end(), {v, v * 0.5f, v * 0.25f});
    }
    EXPECT_LE(MaxDifference(Apply(t.get(), input, 3000, 3), Apply(reference.get(), input, 3000, 3)),
              1e-4);
}

// The SSE2 kernels over ShaperTables do the portable kernels' operations in
// the same order: the same results to the bit, NaN and the values outside
// 0..1 included (the float rule: NaN reads the first entry, the others pass).
TEST(AcceleratedPaths, MatrixShaperSse2KernelsGiveThePortableResults)
{
    if (!ProcessorHasSse2()) GTEST_SKIP() << "no SSE2";
    AcceleratedContext fast;
    // Groups of four pixels and three left over.
    const size_t pixels = 5003;
    // Describes a chunky three-channel buffer whose samples take the given number of bytes: for
    // floats the channels start at 0, 4 and 8 with a step of 12. The extra pointers keep their
    // initial values, as in any run without an extra sample.
    const auto run = [](void* in, void* out, size_t sample) {
        PixelRun r{};
        for (uint32_t c = 0; c < 3; ++c) {
            r.In[c] = static_cast<const uint8_t*>(in) + c * sample;
            r.Out[c] = static_cast<uint8_t*>(out) + c * sample;
        }
        r.InStep = r.OutStep = 3 * sample;
        r.Count = pixels;
        return r;
    };
    {
        // This direction clips, as the 8-bit table notes, so the kernels also meet matrix results
        // outside 0..1.
        TransformPtr t = MakeTransform(fast, Space::AdobeLike, RgbFloat, Space::Srgb, RgbFloat);
        ASSERT_TRUE(t);
        // The cast below is valid just for a worker that keeps ShaperTables, so the worker has to
        // be settled first.
        ASSERT_EQ(t->Worker, FloatMatrixShaperSse2Worker);
        const auto* data = static_cast<const ShaperTables*>(QueryTransformPluginData(t.get()));
        std::vector<float> input(pixels * 3);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> wide(-0.2f, 1.2f);
        for (float& v : input) v = wide(random);
        const float specials[] = {std::nanf(""), 0.0f, 1.0f, 1e-10f, -0.0f,
                                  std::nextafter(1.0f, 0.0f), 1e-9f, 2.0f};
        // A stride of 5 samples spreads the eight values over all three channels and all four
        // positions in a group of four pixels: they land in pixels 0, 1, 3, 5, 6, 8, 10 and 11.
        for (size_t i = 0; i < std::size(specials); ++i) input[5 * i] = specials[i];
        std::vector<float> a(input.size()), b(input.size());
        // Both kernels are called directly with the same tables and input, so the choice of worker
        // plays no part in the result.
        FloatMatrixShaperSse2Run(data, run(input.data(), a.data(), 4));
        FloatShaperTablesRun(data, run(input.data(), b.data(), 4));
        // Bytes are compared because == on floats would reject two equal NaN results and accept
        // 0.0 against -0.0.
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    }
    {
        TransformPtr t = MakeTransform(fast, Space::AdobeLike, Rgb16, Space::Srgb, Rgb16);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->Worker, WordMatrixShaperSse2Worker);
        const auto* data = static_cast<const ShaperTables*>(QueryTransformPluginData(t.get()));
        std::vector<uint16_t> input(pixels * 3);
        std::mt19937 random(4);
        // Keeps the low 16 bits of the generator's output, so the whole range of a sample can
        // occur.
        for (uint16_t& v : input) v = uint16_t(random());
        // White and black in the first two pixels make sure that both ends of the tables are read.
        input[0] = input[1] = input[2] = 0xFFFF;
        input[3] = input[4] = input[5] = 0;
        std::vector<uint16_t> a(input.size()), b(input.size());
        WordMatrixShaperSse2Run(data, run(input.data(), a.data(), 2));
        WordMatrixShaperRun(data, run(input.data(), b.data(), 2));
        EXPECT_EQ(a, b);
    }
}

// Four gray pixels, one for each rule: above the range, below it, NaN, and an ordinary value. The
// expected result for NaN is read from the transform's own table, since the first entry is what
// the rule names; a NaN passed through would fail, as it equals nothing.
TEST(AcceleratedPaths, FloatCurvesPassOutOfRangeValuesAndMapNanToTheFirstEntry)
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Gray22, GrayFloat, Space::Gray18, GrayFloat);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Worker, FloatCurve1Worker);
    const auto* tables = static_cast<const FloatCurveData*>(QueryTransformPluginData(t.get()));
    const std::vector<float> input = {1.25f, -0.1f, std::nanf(""), 0.5f};
    const std::vector<float> output = Apply(t.get(), input, input.size(), 1);
    EXPECT_EQ(output[0], 1.25f);
    EXPECT_EQ(output[1], -0.1f);
    EXPECT_EQ(output[2], tables->Tables[0][0]);
    // 0.5 in gamma 2.2 is 0.5^(2.2/1.8) in gamma 1.8.
    EXPECT_NEAR(output[3], std::pow(0.5, 2.2 / 1.8), 1e-4);
}

// ---------------------------------------------------------------------------
// 15-bit

std::vector<uint16_t> FifteenBitPixels(size_t samples, size_t pixels)
{
    // Needs at least three samples a pixel, because the corner loop writes channels 0 to 2 of the
    // first eight pixels. Bit c of the pixel number sets channel c: pixel 5 gets 0x8000, 0,
    // 0x8000. A fourth sample keeps its random value.
    std::vector<uint16_t> values(samples * pixels);
    std::mt19937 random(3);
    // Both bounds are included, as full scale in this format is 0x8000 and not 0x7FFF.
    std::uniform_int_distribution<int> sample(0, 0x8000);
    for (uint16_t& v : values) v = uint16_t(sample(random));
    // The corners of the cube too.
    for (size_t i = 0; i < 8 && i < pixels; ++i)
        for (size_t c = 0; c < 3; ++c) values[i * samples + c] = (i >> c) & 1 ? 0x8000 : 0;
    return values;
}

// The reference is the stock road without optimisation: the optimiser's
// 16-bit grid is itself hundreds of units off near black for this pair. The
// output shaper is indexed in steps of 1/32768 of linear light, so where the
// 1/2.2 power is steep (the darkest tones) the path is only as good as one
// 8-bit step; from an output of 1/8 up, half an index step moves the result
// by less than 3 units.
TEST(AcceleratedPaths, FifteenBitMatrixShaperAgreesWithTheStockRoad)
{
    struct Case {
        const char* Name;
        uint32_t Input, Output, Flags;
    };
    const Case cases[] = {
        {"RGB", Rgb15, Rgb15, 0},
        {"BGR to RGB", Bgr15, Rgb15, 0},
        {"RGBA with alpha", Rgba15, Rgba15, Copy},
    };
    AcceleratedContext fast;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t = MakeTransform(fast, Space::Srgb, c.Input, Space::AdobeLike, c.Output,
                                       c.Flags);
        // Made in the same accelerated context, which supplies the 15-bit formats; the extra flag
        // is the one difference from the transform under test.
        TransformPtr reference =
            MakeTransform(fast, Space::Srgb, c.Input, Space::AdobeLike, c.Output,
                          c.Flags | TransformFlag::NoOptimization);
        ASSERT_TRUE(t && reference);
        EXPECT_EQ(t->Worker, FifteenBitMatrixShaperWorker);
        // Without plug-in data the reference runs on the engine's road, so the path is not being
        // compared with itself.
        EXPECT_EQ(reference->PluginData, nullptr);
        const size_t samples = FormatChannels(c.Input) + FormatExtra(c.Input);
        const size_t pixels = 4000;
        const std::vector<uint16_t> input = FifteenBitPixels(samples, pixels);
        const std::vector<uint16_t> got = Apply(t.get(), input, pixels, samples);
        const std::vector<uint16_t> want = Apply(reference.get(), input, pixels, samples);
        double worst = 0, worstAboveEighth = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const double d = std::fabs(double(got[i]) - double(want[i]));
            worst = std::max(worst, d);
            // 0x1000 is one eighth of 0x8000. There the linear light is 0.125^2.2, about 0.0103,
            // and the 1/2.2 power has a slope of about 5.5, so half an index step becomes about
            // 2.8 units. The reference value decides which samples count, not the result under
            // test.
            if (want[i] >= 0x1000) worstAboveEighth = std::max(worstAboveEighth, d);
        }
        // One 8-bit step is 32768 / 255, about 128.5 units.
        EXPECT_LE(worst, 32768.0 / 255);
        EXPECT_LE(worstAboveEighth, 6.0);
        // The index 4 holds because the row with Copy has four samples on both sides.
        if (c.Flags & Copy) {
            for (size_t i = 0; i < pixels; ++i) ASSERT_EQ(got[i * 4 + 3], input[i * 4 + 3]);
        }
    }
}

// White must reach entry 0x8000 of each output shaper and come out as full scale. The second pixel
// holds three samples above 0x8000, which must give the same result as the first and not read past
// that entry.
TEST(AcceleratedPaths, FifteenBitFullScaleGoesThroughTheLastShaperEntries)
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, Rgb15, Space::AdobeLike, Rgb15);
    ASSERT_TRUE(t);
    const auto* data =
        static_cast<const FifteenBitMatrixShaperData*>(QueryTransformPluginData(t.get()));
    // Samples above 0x8000 lie outside the format and read as 0x8000.
    const std::vector<uint16_t> input = {0x8000, 0x8000, 0x8000, 0xFFFF, 0x9000, 0x8001};
    const std::vector<uint16_t> output = Apply(t.get(), input, 2, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(output[c], data->OutputShaper[c][0x8000]);
        EXPECT_EQ(output[c], 0x8000);
        EXPECT_EQ(output[3 + c], output[c]);
    }
}

// ---------------------------------------------------------------------------
// 16-bit

// Against the exact road (every stage in float, rounded once): the curves
// through tables of 4096 steps hold within a few units, the output curves
// too near black, where a gamma below one rises steepest.
TEST(AcceleratedPaths, WordMatrixShaperAgreesWithTheExactRoadWithinAFewUnits)
{
    constexpr uint32_t Rgba16 = Rgb16 | PixelFormat::Extra(1);
    constexpr uint32_t Bgr16 = Rgb16 | PixelFormat::Reverse;
    struct Case {
        const char* Name;
        Space From, To;
        uint32_t Input, Output, Flags;
    };
    // Unlike the 8-bit and float tables, the row with equal primaries expects the matrix-shaper
    // worker here too, as all rows share one pair of workers.
    const Case cases[] = {
        {"sRGB to AdobeLike", Space::Srgb, Space::AdobeLike, Rgb16, Rgb16, 0},
        {"AdobeLike to sRGB, clipping", Space::AdobeLike, Space::Srgb, Rgb16, Rgb16, 0},
        {"sRGB to sRGB gamma 2.2, matrix part nothing", Space::Srgb, Space::SrgbGamma22, Rgb16,
         Rgb16, 0},
        {"RGBA to BGR", Space::Srgb, Space::AdobeLike, Rgba16, Bgr16, 0},
        {"RGBA with alpha", Space::Srgb, Space::AdobeLike, Rgba16, Rgba16, Copy},
    };
    AcceleratedContext fast;
    ScopedContext stock;
    for (const bool sse2 : {true, false})
    for (const Case& c : cases) {
        if (sse2 && !ProcessorHasSse2()) continue;
        std::optional<NoSse2Scope> without;
        if (!sse2) without.emplace();
        SCOPED_TRACE(c.Name);
        SCOPED_TRACE(sse2 ? "SSE2" : "portable");
        TransformPtr t = MakeTransform(fast, c.From, c.Input, c.To, c.Output, c.Flags);
        // Two references are made: this one without optimisation gives the values to match, and
        // the optimised one only has to be further away from them.
        TransformPtr exact = MakeTransform(stock, c.From, c.Input, c.To, c.Output,
                                           c.Flags | TransformFlag::NoOptimization);
        TransformPtr optimised = MakeTransform(stock, c.From, c.Input, c.To, c.Output, c.Flags);
        ASSERT_TRUE(t && exact && optimised);
        EXPECT_EQ(t->Worker, sse2 ? WordMatrixShaperSse2Worker : WordMatrixShaperWorker);
        // Input and output are counted apart because RGBA to BGR reads four samples a pixel and
        // writes three.
        const size_t in = FormatChannels(c.Input) + FormatExtra(c.Input);
        const size_t out = FormatChannels(c.Output) + FormatExtra(c.Output);
        const size_t pixels = 20000;
        std::vector<uint16_t> input(pixels * in);
        std::mt19937 random(17);
        for (uint16_t& v : input) v = uint16_t(random());
        // Every level of a dark ramp on one pixel each (all channels the
        // same), then the corners.
        for (size_t i = 0; i < 4096; ++i)
            for (size_t k = 0; k < in; ++k) input[i * in + k] = uint16_t(i);
        // The corners take pixels 4096 to 4103, right after the ramp: i = 3 sets the first two
        // channels to 0xFFFF and the third to 0. Where there is a fourth sample, it stays random
        // so that the alpha check still has varied values.
        for (size_t i = 0; i < 8; ++i)
            for (size_t k = 0; k < 3; ++k) input[(4096 + i) * in + k] = (i >> k) & 1 ? 0xFFFF : 0;
        const std::vector<uint16_t> got = Apply(t.get(), input, pixels, out);
        const std::vector<uint16_t> want = Apply(exact.get(), input, pixels, out);
        // The limit is 3 units out of 65535, over the ramp, the corners and the random pixels
        // alike.
        EXPECT_LE(MaxDifference(got, want), 3.0);
        // The engine's own optimised 16-bit road, a resampled grid, strays
        // much further: the yardstick that this path is the better road.
        EXPECT_GT(MaxDifference(Apply(optimised.get(), input, pixels, out), want), 3.0);
        if (c.Flags & Copy) {
            for (size_t i = 0; i < pixels; ++i) ASSERT_EQ(got[i * 4 + 3], input[i * 4 + 3]);
        }
        // At the corners, where each input is at one end of its range, the allowed difference
        // drops from 3 units to 1.
        for (size_t i = 4096; i < 4096 + 8; ++i) {
            for (size_t k = 0; k < 3; ++k)
                ASSERT_LE(std::abs(int(got[i * out + k]) - int(want[i * out + k])), 1) << i;
        }
    }
}

}  // namespace
}  // namespace cms
