// Where ComputeComponentLayout places the samples of a pixel.
#include "support.h"
#include "transform/format.h"

namespace cms {
namespace {

using namespace test;

// Checks the byte offsets and increments that ComputeComponentLayout reports for a pixel format,
// then one planar format by its converted output. A hand-written table covers the familiar
// layouts, and a sweep over chunky formats compares the offsets with those LayoutOf gives. The
// last test runs whole transforms in an accelerated and a plain context and compares their
// buffers, because there the stock planar formatters are the rule to follow.
struct LayoutCase {
    const char* Name;
    uint32_t Format;
    uint32_t PlaneBytes;
    std::vector<size_t> Offsets;  // colour samples in engine order, then the extra
    size_t Increment;
};

TEST(AcceleratedLayout, CommonLayouts)
{
    // Offsets follow the engine's order of channels, not memory order: for ARGB the extra sits in
    // byte 0, yet its offset comes last, after 1, 2, 3 for the colours. In the planar row
    // neighbouring samples of a channel are 2 bytes apart and the planes 100 bytes.
    const LayoutCase cases[] = {
        {"RGBA", Rgba8, 0, {0, 1, 2, 3}, 4},
        {"ARGB", Rgba8 | PixelFormat::ExtraFirst, 0, {1, 2, 3, 0}, 4},
        {"ABGR", Rgba8 | PixelFormat::Reverse, 0, {3, 2, 1, 0}, 4},
        {"BGRA", Rgba8 | PixelFormat::Reverse | PixelFormat::ExtraFirst, 0, {2, 1, 0, 3}, 4},
        {"KCMY", Cmyk8 | PixelFormat::ExtraFirst, 0, {1, 2, 3, 0}, 4},
        {"16-bit RGB", Rgb16, 0, {0, 2, 4}, 6},
        {"float BGR", RgbFloat | PixelFormat::Reverse, 0, {8, 4, 0}, 12},
        {"double gray", Format(PixelSpace::Gray, 1, 0, true), 0, {0}, 8},
        {"planar 16-bit RGBA", Rgb16 | PixelFormat::Extra(1) | PixelFormat::Planar, 100,
         {0, 100, 200, 300}, 2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        uint32_t channels = 0, extra = 0;
        size_t offsets[MaxLayoutSamples] = {}, increments[MaxLayoutSamples] = {};
        ComputeComponentLayout(c.Format, c.PlaneBytes, &channels, &extra, offsets, increments);
        EXPECT_EQ(channels + extra, c.Offsets.size());
        for (size_t i = 0; i < c.Offsets.size(); ++i) {
            EXPECT_EQ(offsets[i], c.Offsets[i]) << i;
            EXPECT_EQ(increments[i], c.Increment) << i;
        }
    }
}

// For every chunky layout with at most one extra sample, the places are
// those of the stock formatters' layout rules.
TEST(AcceleratedLayout, ChunkyLayoutsMatchTheFormatterRules)
{
    // A byte count of 0 is the code for 8-byte samples, as in the double gray row above, so the
    // expected places are scaled by FormatSampleSize and not by this value.
    for (uint32_t bytes : {1u, 2u, 4u, 0u})
        for (uint32_t n = 1; n <= 15; ++n)
            for (uint32_t extra = 0; extra <= 1 && n + extra <= 15; ++extra)
                for (uint32_t bits = 0; bits < 4; ++bits) {
                    // The two low bits of the counter give the four combinations of Reverse and
                    // ExtraFirst. ExtraFirst is also set when there is no extra, since it still
                    // rotates the colours of a chunky pixel.
                    const uint32_t format = PixelFormat::Bytes(bytes) | PixelFormat::Channels(n) |
                                            PixelFormat::Extra(extra) |
                                            (bits & 1 ? PixelFormat::Reverse : 0) |
                                            (bits & 2 ? PixelFormat::ExtraFirst : 0);
                    SCOPED_TRACE(testing::Message() << std::hex << format);
                    const PixelLayout rules = LayoutOf(format, true);
                    const size_t size = FormatSampleSize(format);
                    uint32_t channels = 0, extras = 0;
                    size_t offsets[MaxLayoutSamples] = {}, increments[MaxLayoutSamples] = {};
                    ComputeComponentLayout(format, 0, &channels, &extras, offsets, increments);
                    ASSERT_EQ(channels, n);
                    ASSERT_EQ(extras, extra);
                    for (uint32_t k = 0; k < n; ++k) {
                        // Slot counts samples while the layout counts bytes, so slot 2 of a 16-bit
                        // format must come out as offset 4.
                        ASSERT_EQ(offsets[k], rules.Slot[k] * size) << k;
                        ASSERT_EQ(increments[k], rules.Samples * size) << k;
                    }
                    if (extra) {
                        // The extra follows the n colours in the arrays, wherever it lies in
                        // memory.
                        ASSERT_EQ(offsets[n], rules.AlphaSlot * size);
                    }
                }
}

// The stock integer planar formatters do not rotate the planes of an
// extra-first format without extras (the chunky and float ones do): such
// buffers must come out as the stock road writes them.
TEST(AcceleratedLayout, IntegerPlanesExtraFirstWithoutExtrasFollowTheStockRoad)
{
    AcceleratedContext fast;
    ScopedContext stock;
    constexpr uint32_t Planes = Rgb8 | PixelFormat::Planar | PixelFormat::ExtraFirst;
    const size_t pixels = 1000;
    // The same 3000 bytes serve as chunky pixels in one direction and as three planes of 1000 in
    // the other.
    const std::vector<uint8_t> input = BytePixels(3, pixels);
    for (const auto& [in, out] : {std::pair{Rgb8, Planes}, std::pair{Planes, Rgb8}}) {
        SCOPED_TRACE(testing::Message() << std::hex << in << " to " << out);
        TransformPtr t = MakeTransform(fast, Space::Srgb, in, Space::AdobeLike, out);
        TransformPtr reference = MakeTransform(stock, Space::Srgb, in, Space::AdobeLike, out);
        ASSERT_TRUE(t && reference);
        EXPECT_LE(MaxDifference(Apply(t.get(), input, pixels, 3),
                                Apply(reference.get(), input, pixels, 3)),
                  1.0);
    }
}

}  // namespace
}  // namespace cms
