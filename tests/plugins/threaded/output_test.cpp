// Real transforms through the scheduler give, byte for byte, what one thread
// gives: chunky and planar images with padded lines, and single lines.
#include "support.h"

#include <random>

namespace cms::test {
namespace {

constexpr uint32_t Width = 512;
constexpr uint32_t Height = 300;  // 921600 bytes in and out at 8 bits: 7 slices
// Bytes past the pixels of each line, so that a slice that steps by the pixel width alone, or
// writes past its line, shows up in the comparison.
constexpr uint32_t LinePadding = 16;

// The one format serves for both input and output, which is why a single Layout describes both
// buffers.
struct OutputCase {
    const char* Name;
    uint32_t Format;
    uint32_t Flags;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.Name; }

const OutputCase OutputCases[] = {
    {"Rgb8", Rgb8, 0},
    {"Rgb8Unoptimised", Rgb8, TransformFlag::NoOptimization},
    {"Rgba8CopyingAlpha", Rgba8, TransformFlag::CopyExtraChannels},
    {"Rgb16", Rgb16, 0},
    {"RgbHalf", RgbHalf, 0},
    {"RgbFloat", RgbFloat, 0},
    {"Rgb8Planar", Rgb8 | PixelFormat::Planar, 0},
    {"Rgb16Planar", Rgb16 | PixelFormat::Planar, 0},
    {"RgbFloatPlanar", RgbFloat | PixelFormat::Planar, 0},
};

// How a buffer of the format is laid out for one kind of call.
struct Layout {
    // Size is in bytes and covers the padding. LineBytes of 0 marks the single-line layout, and
    // Convert picks its call by it.
    uint32_t Pixels, Lines;
    uint32_t LineBytes, PlaneBytes;
    size_t Size;
};

// The whole image with padded lines (and planes of padded lines), or the
// same pixels as one line.
Layout LayoutFor(uint32_t format, bool oneLine)
{
    const uint32_t sample = FormatSampleSize(format);
    const uint32_t samples = FormatChannels(format) + FormatExtra(format);
    const bool planar = (format & PixelFormat::Planar) != 0;
    if (oneLine) {
        const uint32_t pixels = Width * Height;
        // The padding is left out here, so the pixels are contiguous: Rgb8 gives 153600 pixels and
        // 460800 bytes.
        return {pixels, 1, 0, pixels * sample, size_t(pixels) * samples * sample};
    }
    if (planar) {
        // Each plane holds one sample per pixel. Rgb8 planar has lines of 512 + 16 = 528 bytes,
        // planes of 158400 and a buffer of 475200 for its three planes.
        const uint32_t line = Width * sample + LinePadding;
        return {Width, Height, line, line * Height, size_t(line) * Height * samples};
    }
    // Extra channels count as samples too, so a line of Rgba8 takes 512 * 4 + 16 = 2064 bytes and
    // a line of Rgb8 1552.
    const uint32_t line = Width * samples * sample + LinePadding;
    return {Width, Height, line, 0, size_t(line) * Height};
}

// The seed is fixed, so each run sees the same bytes and a failure can be repeated. Float formats
// get real values a little beyond 0..1 at both ends, because arbitrary bytes would also form NaNs.
// Padding is filled like the pixels. The block copied to the middle is at most a quarter of the
// buffer, so it cannot overlap its source.
std::vector<uint8_t> RandomInput(uint32_t format, size_t size)
{
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-0.05f, 1.1f);
    if (IsFloatFormat(format) && FormatBytes(format) == 4) {
        for (size_t i = 0; i + 4 <= size; i += 4) {
            const float v = value(random);
            std::memcpy(&bytes[i], &v, 4);
        }
    } else if (IsFloatFormat(format) && FormatBytes(format) == 2) {
        for (size_t i = 0; i + 2 <= size; i += 2) {
            const uint16_t h = FloatToHalf(value(random));
            std::memcpy(&bytes[i], &h, 2);
        }
    } else {
        for (uint8_t& b : bytes) b = uint8_t(random());
    }
    // Runs of one colour, as real images have, go through the pixel cache.
    std::memcpy(&bytes[size / 2], &bytes[0], std::min<size_t>(size / 4, 4096));
    return bytes;
}

// -1 when equal, else the first offset where they differ.
int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Buffers of different size count as differing at offset 0, so they can never pass for equal.
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return int64_t(i);
    return -1;
}

std::vector<uint8_t> Convert(Transform* t, const Layout& layout, const std::vector<uint8_t>& in)
{
    // Both transforms start from the same fill, so bytes that neither writes compare equal, and a
    // stray write by only one of them is found unless it happens to write the fill value.
    std::vector<uint8_t> out(layout.Size, 0x5A);  // padding must keep this
    if (layout.Lines == 1 && layout.LineBytes == 0)
        ApplyTransform(t, in.data(), out.data(), layout.Pixels);
    else
        ApplyTransformStrided(t, in.data(), out.data(), layout.Pixels, layout.Lines,
                              layout.LineBytes, layout.LineBytes, layout.PlaneBytes,
                              layout.PlaneBytes);
    return out;
}

class ThreadedOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ThreadedOutput, IsByteIdenticalToOneThread)
{
    const OutputCase& c = GetParam();
    ProfilePtr srgb = SrgbProfile();
    ProfilePtr adobe = AdobeLikeProfile();
    // The reference is made without the plug-in's context; profiles, formats, intent and flags are
    // the same for both transforms, so the scheduler is what sets them apart.
    TransformPtr single(NewTwoProfileTransform(srgb.get(), c.Format, adobe.get(), c.Format,
                                               RenderingIntent::Perceptual, c.Flags));
    ScopedContext threaded(&ConfigureThreadedTransformsPlugin(-1, 0)->Base);
    TransformPtr sliced(NewTwoProfileTransformInContext(threaded, srgb.get(), c.Format, adobe.get(),
                                                        c.Format, RenderingIntent::Perceptual,
                                                        c.Flags));
    ASSERT_TRUE(single);
    ASSERT_TRUE(sliced);
    ASSERT_NE(QueryTransformInnerWorker(sliced.get()), nullptr);

    for (const bool oneLine : {false, true}) {
        SCOPED_TRACE(oneLine ? "one line" : "padded image");
        const Layout layout = LayoutFor(c.Format, oneLine);
        const std::vector<uint8_t> in = RandomInput(c.Format, layout.Size);
        // A new Machine for each pass starts the counts afresh. The reference runs first because
        // StartAttempts must still be 0 after it.
        Machine machine;
        MachineScope scope(machine);
        const std::vector<uint8_t> expected = Convert(single.get(), layout, in);
        EXPECT_EQ(machine.StartAttempts, 0);
        const std::vector<uint8_t> got = Convert(sliced.get(), layout, in);
        // Without this check a call that stayed whole would pass the comparison and prove nothing
        // about slices.
        EXPECT_GT(machine.Started, 0) << "the call was not split";
        EXPECT_EQ(FirstDifference(got, expected), -1);
        EXPECT_NE(FirstDifference(got, in), -1) << "the transform changed nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ThreadedOutput, ::testing::ValuesIn(OutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ThreadedOutput, ThreadsThatCannotStartLeaveNoPixelUnconverted)
{
    ProfilePtr srgb = SrgbProfile();
    ProfilePtr adobe = AdobeLikeProfile();
    TransformPtr single(NewTwoProfileTransform(srgb.get(), Rgb16, adobe.get(), Rgb16, 0, 0));
    ScopedContext threaded(&ConfigureThreadedTransformsPlugin(-1, 0)->Base);
    TransformPtr sliced(
        NewTwoProfileTransformInContext(threaded, srgb.get(), Rgb16, adobe.get(), Rgb16, 0, 0));
    ASSERT_TRUE(single);
    ASSERT_TRUE(sliced);
    ReportCollector reports(threaded);
    const Layout layout = LayoutFor(Rgb16, false);
    const std::vector<uint8_t> in = RandomInput(Rgb16, layout.Size);
    const std::vector<uint8_t> expected = Convert(single.get(), layout, in);

    Machine machine;
    // Start attempts are counted from 0, and each attempt this call makes has to be covered: the
    // check that Started is 0 fails if one gets through.
    machine.FailingStarts = {0, 1, 2, 3, 4, 5, 6, 7};
    MachineScope scope(machine);
    EXPECT_EQ(FirstDifference(Convert(sliced.get(), layout, in), expected), -1);
    EXPECT_EQ(machine.Started, 0);
    ASSERT_GT(machine.StartAttempts, 0);
    // One report for each refused start, no more and no fewer. The collector listens on the
    // context of the sliced transform.
    EXPECT_EQ(int(reports.reports().size()), machine.StartAttempts.load());
    EXPECT_TRUE(reports.contains("Cannot create thread"));
}

}  // namespace
}  // namespace cms::test
