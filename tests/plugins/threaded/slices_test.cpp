// How a worker call is measured and cut: the bytes of a buffer, the slice
// count of a call and the slices themselves.
#include "support.h"

#include <sys/mman.h>

#include <vector>

namespace cms::test {
namespace {

constexpr uint32_t Rgba16 = Rgb16 | PixelFormat::Extra(1);
constexpr uint32_t Rgb8Planar = Rgb8 | PixelFormat::Planar;
constexpr uint32_t Rgb16Planar = Rgb16 | PixelFormat::Planar;

struct BytesCase {
    const char* Name;
    uint32_t Format;
    uint32_t Pixels;
    uint32_t Lines;
    uint32_t LineBytes;   // given
    uint32_t PlaneBytes;  // given
    uint64_t Bytes;       // expected
    uint32_t LineBytesAfter;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.Name; }

const BytesCase BytesCases[] = {
    {"ChunkyLineFilledIn", Rgb8, 1000, 1000, 0, 0, 3000000, 3000},
    {"ChunkyPaddedLineKept", Rgb8, 1000, 1000, 3008, 0, 3008000, 3008},
    {"ExtraSamplesCount", Rgba16, 10, 2, 0, 0, 160, 80},
    {"DoublesCountEightBytes", RgbDouble, 10, 1, 0, 0, 240, 240},
    {"HalfFloatsCountTwoBytes", RgbHalf, 10, 1, 0, 0, 60, 60},
    {"PlanarIsPlanesTimesSamples", Rgb16Planar, 100, 1, 0, 200, 600, 200},
    {"PlanarLinesKeepTheirBytes", Rgb8Planar, 100, 4, 100, 400, 1200, 100},
    // 40000 x 30000 16-bit RGBA: 9.6 GB, far past 32 bits.
    {"LargeImageIn64Bits", Rgba16, 40000, 30000, 0, 0, 9600000000ull, 320000},
    // One line longer than 4 GiB: counted, but no line byte count can hold it.
    {"LineBeyond32BitsLeftZero", RgbDouble, 0xFFFFFFFFu, 1, 0, 0, 0xFFFFFFFFull * 24, 0},
};

class ImageBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ImageBytes, CountsTheBufferAndFillsAZeroLine)
{
    const BytesCase& c = GetParam();
    uint32_t lineBytes = c.LineBytes;
    EXPECT_EQ(ImageBytesForFormat(c.Format, c.Pixels, c.Lines, &lineBytes, c.PlaneBytes), c.Bytes);
    EXPECT_EQ(lineBytes, c.LineBytesAfter);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageBytes, ::testing::ValuesIn(BytesCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct CountCase {
    const char* Name;
    uint32_t Processors;
    int32_t MaxWorkers;
    uint32_t InputFormat, OutputFormat;
    uint32_t Pixels, Lines;
    BufferStrides Strides;
    uint32_t Slices;  // expected
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.Name; }

// Byte counts worked out by hand: slices = min(workers, (in + out) / 131072),
// at least 1.
const CountCase CountCases[] = {
    // 6000000 bytes: 45 slices' worth, 8 processors.
    {"ImageOf1000x1000Rgb8", 8, -1, Rgb8, Rgb8, 1000, 1000, {3000, 3000, 0, 0}, 8},
    // 600000 bytes: 4.
    {"OneLongLine", 8, -1, Rgb8, Rgb8, 100000, 1, {0, 0, 100000, 100000}, 4},
    {"OneLongLineOnTwoProcessors", 2, -1, Rgb8, Rgb8, 100000, 1, {0, 0, 100000, 100000}, 2},
    // 262140 bytes stay on the caller, 262146 make two slices.
    {"JustBelowTwoSlices", 8, -1, Rgb8, Rgb8, 43690, 1, {0, 0, 43690, 43690}, 1},
    {"JustTwoSlices", 8, -1, Rgb8, Rgb8, 43691, 1, {0, 0, 43691, 43691}, 2},
    {"OneWorker", 8, 1, Rgb8, Rgb8, 1000, 1000, {3000, 3000, 0, 0}, 1},
    {"ThreeWorkers", 8, 3, Rgb8, Rgb8, 1000, 1000, {3000, 3000, 0, 0}, 3},
    {"ZeroWorkersStillOneSlice", 8, 0, Rgb8, Rgb8, 1000, 1000, {3000, 3000, 0, 0}, 1},
    {"NoPixels", 8, -1, Rgb8, Rgb8, 0, 0, {0, 0, 0, 0}, 1},
    // Planes of 200000 bytes, three of them, on each side: 1200000 bytes.
    {"PlanarLine", 8, -1, Rgb16Planar, Rgb16Planar, 100000, 1, {0, 0, 200000, 200000}, 8},
    // 300000 + 600000 bytes: 6.
    {"WideningOutput", 8, -1, Rgb8, Rgb16, 100000, 1, {0, 0, 100000, 200000}, 6},
    // 16384 x 16384 16-bit RGBA in and out: exactly 4 GiB, which 32 bits
    // would count as nothing.
    {"FourGibibytes", 8, -1, Rgba16, Rgba16, 16384, 16384, {131072, 131072, 0, 0}, 8},
};

class SliceCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SliceCount, FollowsTheBytesAndTheWorkers)
{
    const CountCase& c = GetParam();
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(
        NewTwoProfileTransform(srgb.get(), c.InputFormat, srgb.get(), c.OutputFormat, 1, 0));
    ASSERT_TRUE(t);
    Machine machine;
    machine.Processors = c.Processors;
    MachineScope scope(machine);
    BufferStrides strides = c.Strides;
    EXPECT_EQ(CountSlices(t.get(), c.MaxWorkers, c.Pixels, c.Lines, &strides), c.Slices);
}

INSTANTIATE_TEST_SUITE_P(Calls, SliceCount, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SliceCount, FillsZeroLineBytesOfTheGivenRecordOnly)
{
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb16, 1, 0));
    ASSERT_TRUE(t);
    BufferStrides strides{0, 0, 100000, 200000};
    CountSlices(t.get(), -1, 100000, 1, &strides);
    EXPECT_EQ(strides.LineBytesIn, 300000u);
    EXPECT_EQ(strides.LineBytesOut, 600000u);
    EXPECT_EQ(strides.PlaneBytesIn, 100000u);
    EXPECT_EQ(strides.PlaneBytesOut, 200000u);

    BufferStrides padded{3008, 6016, 0, 0};
    CountSlices(t.get(), -1, 1000, 1000, &padded);
    EXPECT_EQ(padded.LineBytesIn, 3008u);
    EXPECT_EQ(padded.LineBytesOut, 6016u);
}

TEST(SliceCount, MoreWorkersThanProcessorsAreWarnedAboutAndUsed)
{
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    Machine machine;
    MachineScope scope(machine);
    ReportCollector global(nullptr);
    BufferStrides strides{3000, 3000, 0, 0};
    EXPECT_EQ(CountSlices(t.get(), 16, 1000, 1000, &strides), 16u);
    ASSERT_EQ(global.reports().size(), 1u);
    EXPECT_EQ(global.lastCode(), ErrorCode::OutOfRange);
    EXPECT_EQ(global.last(), "Warning: too many threads for actual processor (CPUs=8, asked=16)");

    global.clear();
    EXPECT_EQ(CountSlices(t.get(), 8, 1000, 1000, &strides), 8u);
    EXPECT_TRUE(global.empty());
}

// Row-by-row calls are the common case: they ask the system nothing (the
// processor count is a system call) unless the asked worker count could
// exceed the processors and must be warned about.
TEST(SliceCount, SmallCallsAskForTheProcessorsOnlyToWarn)
{
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    Machine machine;
    MachineScope scope(machine);
    ReportCollector global(nullptr);
    for (const int32_t workers : {-1, 0, 1}) {
        BufferStrides row{0, 0, 2048, 2048};
        EXPECT_EQ(CountSlices(t.get(), workers, 2048, 1, &row), 1u);
    }
    EXPECT_EQ(machine.ProcessorQueries, 0);

    BufferStrides row{0, 0, 2048, 2048};
    EXPECT_EQ(CountSlices(t.get(), 16, 2048, 1, &row), 1u);
    EXPECT_EQ(machine.ProcessorQueries, 1);
    EXPECT_TRUE(global.contains("too many threads"));
}

// A slice as offsets from the start of the whole call's buffers.
struct ExpectedSlice {
    uint64_t InputOffset;
    uint64_t OutputOffset;
    uint32_t Pixels;
    uint32_t Lines;
};

struct SplitCase {
    const char* Name;
    uint32_t InputFormat, OutputFormat;
    uint32_t Pixels, Lines;
    BufferStrides Strides;
    uint32_t Count;
    std::vector<ExpectedSlice> Slices;  // empty: the split fails
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.Name; }

const SplitCase SplitCases[] = {
    {"TenLinesOverThree", Rgb8, Rgb16, 20000, 10, {60000, 120000, 0, 0}, 3,
     {{0, 0, 20000, 3}, {180000, 360000, 20000, 3}, {360000, 720000, 20000, 4}}},
    {"ThousandLinesOverEight", Rgb8, Rgb8, 1000, 1000, {3000, 3000, 0, 0}, 8,
     {{0, 0, 1000, 125}, {375000, 375000, 1000, 125}, {750000, 750000, 1000, 125},
      {1125000, 1125000, 1000, 125}, {1500000, 1500000, 1000, 125},
      {1875000, 1875000, 1000, 125}, {2250000, 2250000, 1000, 125},
      {2625000, 2625000, 1000, 125}}},
    {"OneLineByPixels", Rgb8, Rgb8, 100000, 1, {300000, 300000, 100000, 100000}, 4,
     {{0, 0, 25000, 1}, {75000, 75000, 25000, 1}, {150000, 150000, 25000, 1},
      {225000, 225000, 25000, 1}}},
    {"OneLineRemainderToTheLast", Rgb8, Rgb16, 10, 1, {30, 60, 10, 20}, 3,
     {{0, 0, 3, 1}, {9, 18, 3, 1}, {18, 36, 4, 1}}},
    // Planar: neighbouring pixels are one sample apart; the planes follow
    // from the plane byte counts, which every slice keeps.
    {"PlanarLineBySamples", Rgb16Planar, Rgb8Planar, 100, 1, {200, 100, 200, 100}, 4,
     {{0, 0, 25, 1}, {50, 25, 25, 1}, {100, 50, 25, 1}, {150, 75, 25, 1}}},
    {"NoPixels", Rgb8, Rgb8, 0, 4, {3, 3, 0, 0}, 2, {}},
    {"NoInputLineBytes", Rgb8, Rgb8, 100, 4, {0, 300, 0, 0}, 2, {}},
    {"NoOutputLineBytes", Rgb8, Rgb8, 100, 4, {300, 0, 0, 0}, 2, {}},
    {"FewerLinesThanSlices", Rgb8, Rgb8, 100, 5, {300, 300, 0, 0}, 8, {}},
    {"FewerPixelsThanSlices", Rgb8, Rgb8, 3, 1, {9, 9, 3, 3}, 4, {}},
    {"NoSlices", Rgb8, Rgb8, 100, 4, {300, 300, 0, 0}, 0, {}},
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, CutsLinesOrPixelsAndTheLastTakesTheRest)
{
    const SplitCase& c = GetParam();
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(
        NewTwoProfileTransform(srgb.get(), c.InputFormat, srgb.get(), c.OutputFormat, 1, 0));
    ASSERT_TRUE(t);
    // Buffers as large as the call spans, so every slice start lies inside.
    const BufferStrides& s = c.Strides;
    std::vector<uint8_t> in(size_t(s.LineBytesIn) * c.Lines + 3 * s.PlaneBytesIn + 1);
    std::vector<uint8_t> out(size_t(s.LineBytesOut) * c.Lines + 3 * s.PlaneBytesOut + 1);
    const TransformSlice whole{t.get(), in.data(), out.data(), c.Pixels, c.Lines, &c.Strides};
    std::vector<TransformSlice> slices(std::max<uint32_t>(c.Count, 1));
    const bool split = SplitIntoSlices(&whole, c.Count, slices.data());
    ASSERT_EQ(split, !c.Slices.empty());
    for (size_t i = 0; i < c.Slices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slices[i].Transform, t.get());
        EXPECT_EQ(uint64_t(slices[i].Input - in.data()), c.Slices[i].InputOffset);
        EXPECT_EQ(uint64_t(slices[i].Output - out.data()), c.Slices[i].OutputOffset);
        EXPECT_EQ(slices[i].PixelsPerLine, c.Slices[i].Pixels);
        EXPECT_EQ(slices[i].LineCount, c.Slices[i].Lines);
        EXPECT_EQ(slices[i].Strides, &c.Strides);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, Split, ::testing::ValuesIn(SplitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Slices of lines 3 GiB apart start 3 and 6 GiB into the buffer, not at
// offsets wrapped to 32 bits. The address range is only reserved.
TEST(Split, OffsetsPastFourGibibytes)
{
    constexpr uint64_t Line = 0xC0000000u;
    constexpr size_t Span = size_t(3 * Line);
    void* reserved = mmap(nullptr, Span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                          -1, 0);
    if (reserved == MAP_FAILED) GTEST_SKIP() << "no address range of 9 GiB";
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    auto* base = static_cast<uint8_t*>(reserved);
    const BufferStrides strides{uint32_t(Line), uint32_t(Line), 0, 0};
    const TransformSlice whole{t.get(), base, base, 0x40000000u, 3, &strides};
    TransformSlice slices[3];
    ASSERT_TRUE(SplitIntoSlices(&whole, 3, slices));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uint64_t(slices[i].Input - base), i * Line);
        EXPECT_EQ(uint64_t(slices[i].Output - base), i * Line);
    }
    munmap(reserved, Span);
}

}  // namespace
}  // namespace cms::test
