// The TIFF formatter plug-in: the signed CIELab routines and the palette
// unpacker, called directly and through transforms of a context the plug-in
// is registered into, and the provider's choice of routine.
#include "tiff/formatter.h"

#include "test_support.h"
#include "transform/transform_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace cms {
namespace {

using namespace test;

// Holds only what the Lab layouts share. Sample size and the signed bit are added per constant, so
// a word made from this alone names no usable buffer.
constexpr uint32_t kLab = PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3);
constexpr uint32_t kSignedLab8 = kLab | PixelFormat::Bytes(1) | PixelFormat::SignedLab;
// Differs from kEngineLab16 below by the SignedLab bit alone. That bit decides between the
// plug-in's routines and the stock ones, so the two constants must stay otherwise equal for the
// lookup tests to mean anything.
constexpr uint32_t kSignedLab16 = kLab | PixelFormat::Bytes(2) | PixelFormat::SignedLab;
// The engine's own 16-bit Lab buffer (version-4 encoding).
constexpr uint32_t kEngineLab16 = kLab | PixelFormat::Bytes(2);
constexpr uint32_t kRgb16 =
    PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) | PixelFormat::Bytes(2);
constexpr uint32_t kRgbFloat = PixelFormat::ColorSpace(PixelSpace::Rgb) |
                               PixelFormat::Channels(3) | PixelFormat::Bytes(4) |
                               PixelFormat::Float;

// Registers the plug-in into this one context. A ScopedContext built without an argument does not
// see it, which the registration test relies on.
struct TiffContext : ScopedContext {
    TiffContext() : ScopedContext(tiffFormatterPlugin()) {}
};

// A transform that only unpacks and packs.
TransformPtr formatsOnly(EngineContext* context, uint32_t input, uint32_t output,
                         uint32_t extraFlags = 0)
{
    // No profiles are passed (null list, count 0), so the output shows the work of the two
    // formatters with no colour conversion in between.
    uint32_t flags = TransformFlag::FormatsOnly | extraFlags;
    return TransformPtr(AssembleTransform(context, nullptr, 0, &input, &output, &flags));
}

// Copies the bytes instead of casting the pointer: a sample inside a byte buffer need not be
// aligned for int16_t. The value is read in the machine's own byte order.
int16_t signedAt(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Lays the values out in the machine's own byte order, so the unpackers see them as 16-bit samples
// in memory. Signed samples are given as their bit patterns, for example 0x8000 for -32768.
std::vector<uint8_t> words(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

TEST(TiffLabFormatters, PackEngineLabToSignedSamples)
{
    // The 16-bit results follow engine * 256 / 257, less 32768 for a* and b*: 0x8181 is 33153,
    // which scales to 33024 and gives 256. The 8-bit results follow engine / 257, less 128 for a*
    // and b*: 0x8181 gives 129, then 1. L* is unsigned but is compared as int8_t here, so 255 is
    // listed as -1 and 128 as -128.
    const struct {
        uint16_t engine[3];
        int16_t tiff16[3];
        int8_t tiff8[3];
    } cases[] = {
        {{0xFFFF, 0x8080, 0x8080}, {int16_t(0xFF00), 0, 0}, {-1, 0, 0}},  // white; L8 255
        {{0, 0, 0}, {0, -32768, -32768}, {0, -128, -128}},
        {{0x8000, 0xFFFF, 0}, {0x7F80, 0x7F00, -32768}, {-128, 127, -128}},  // L8 128
        // a* = +1 and -1: 0x8181 and 0x7F7F in the engine's encoding.
        {{0, 0x8181, 0x7F7F}, {0, 256, -256}, {0, 1, -1}},
    };
    for (const auto& c : cases) {
        uint16_t values[16] = {c.engine[0], c.engine[1], c.engine[2]};
        uint8_t wide[6] = {};
        // A packer returns the address just past what it wrote, which is where the next pixel
        // starts. The transform argument is null, so these routines must work without one.
        EXPECT_EQ(packTiffLab16(nullptr, values, wide, 0), wide + 6);
        uint8_t narrow[3] = {};
        EXPECT_EQ(packTiffLab8(nullptr, values, narrow, 0), narrow + 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(signedAt(wide + 2 * i), c.tiff16[i]) << "engine " << c.engine[i];
            EXPECT_EQ(int8_t(narrow[i]), c.tiff8[i]) << "engine " << c.engine[i];
        }
    }
}

TEST(TiffLabFormatters, UnpackSignedSamplesToEngineLab)
{
    uint16_t values[16] = {};
    uint8_t narrow[3] = {255, uint8_t(int8_t(-128)), 127};
    EXPECT_EQ(unpackTiffLab8(nullptr, values, narrow, 0), narrow + 3);
    // Each byte is first moved to 0..255 and then multiplied by 257. L* 255 gives 0xFFFF, a* -128
    // becomes 0 and b* 127 becomes 255, which gives 0xFFFF again.
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[1], 0x0000);
    EXPECT_EQ(values[2], 0xFFFF);

    // L* 100, a* 127, b* -128; then a* just above 127, which saturates.
    std::vector<uint8_t> wide = words({0xFF00, 0x7F00, 0x8000, 0, 0x7F80, 0x0000});
    uint8_t* next = unpackTiffLab16(nullptr, values, wide.data(), 0);
    EXPECT_EQ(next, wide.data() + 6);
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[1], 0xFFFF);
    EXPECT_EQ(values[2], 0x0000);
    // Starts at the pointer the first call returned, so a wrong step would also spoil these
    // values. For a*, 0x7F80 + 0x8000 is 65408, and 65408 * 257 / 256 is about 65663. That exceeds
    // 16 bits and would wrap to a value near zero if it were not held at 0xFFFF.
    unpackTiffLab16(nullptr, values, next, 0);
    EXPECT_EQ(values[1], 0xFFFF);
    EXPECT_EQ(values[2], 0x8080);  // a* 0
}

// Every stored value comes back unchanged through the engine's encoding: a
// 16-bit TIFF sample keeps its full precision.
TEST(TiffLabFormatters, StoredValuesSurviveUnpackAndPack)
{
    // The counter is wider than the samples so that it can pass 0xFFFF and end the loop; a
    // uint16_t would wrap to 0 and run forever.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        // Samples 0x7F01 to 0x7FFF lie above a* 127 and saturate when unpacked, so they cannot
        // come back unchanged and are left out of the a*, b* comparison.
        const bool inRange = v <= 0x7F00 || v >= 0x8000;  // a* within -128..127
        uint16_t values[16] = {};
        // L* 100 is stored as 0xFF00, which already unpacks to the engine's maximum of 0xFFFF.
        // Larger values have no encoding of their own, so L* is capped there and can be compared
        // on every pass.
        std::vector<uint8_t> in = words({uint16_t(std::min(v, 0xFF00u)), uint16_t(v), uint16_t(v)});
        unpackTiffLab16(nullptr, values, in.data(), 0);
        uint8_t out[6];
        packTiffLab16(nullptr, values, out, 0);
        ASSERT_EQ(std::memcmp(in.data(), out, 2), 0) << "L " << v;
        if (inRange) {
            ASSERT_EQ(std::memcmp(in.data() + 2, out + 2, 4), 0) << "a, b " << v;
        }
    }
    // Needs no range check: every signed byte lies within -128..127, and multiplying by 257 keeps
    // all 256 values apart.
    for (uint32_t v = 0; v < 256; ++v) {
        uint8_t in[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
        uint16_t values[16] = {};
        unpackTiffLab8(nullptr, values, in, 0);
        uint8_t out[3];
        packTiffLab8(nullptr, values, out, 0);
        ASSERT_EQ(std::memcmp(in, out, 3), 0) << v;
    }
}

TEST(TiffLabFormatters, AlphaPackersStepOverTheAlphaSample)
{
    uint16_t values[16] = {0xFFFF, 0x8080, 0x8080};
    uint8_t narrow[8];
    // The fill value marks bytes the packer must not touch. Two pixels are packed back to back, so
    // the alpha bytes at 3 and 7 must still hold it afterwards.
    std::memset(narrow, 0xAA, sizeof narrow);
    uint8_t* next = packTiffLab8Alpha(nullptr, values, narrow, 0);
    EXPECT_EQ(next, narrow + 4);
    packTiffLab8Alpha(nullptr, values, next, 0);
    EXPECT_EQ(narrow[3], 0xAA);
    EXPECT_EQ(narrow[4], 255);
    EXPECT_EQ(narrow[7], 0xAA);

    uint8_t wide[16];
    std::memset(wide, 0xAA, sizeof wide);
    next = packTiffLab16Alpha(nullptr, values, wide, 0);
    EXPECT_EQ(next, wide + 8);
    packTiffLab16Alpha(nullptr, values, next, 0);
    // The second pixel's L* at byte 8 shows that the returned pointer skipped the two alpha bytes
    // at 6 and 7.
    EXPECT_EQ(signedAt(wide + 8), int16_t(0xFF00));
    EXPECT_EQ(wide[6], 0xAA);
    EXPECT_EQ(wide[15], 0xAA);
}

TEST(TiffFormatterFactory, ServesItsLayoutsOnly)
{
    // Word and float formatters are different function pointer types, so both are compared as
    // void*, matching the Any member of the factory's result.
    const auto word = [](WordFormatter f) { return reinterpret_cast<void*>(f); };
    // One unpacker is expected with or without alpha, while output has a separate packer for the
    // single-alpha layout and refuses two extras. A null entry means the factory declines the
    // request.
    const struct {
        const char* what;
        uint32_t format, direction, precision;
        void* expected;
    } cases[] = {
        {"8-bit Lab in", kSignedLab8, FormatterInput, Formatter16, word(unpackTiffLab8)},
        {"16-bit Lab in", kSignedLab16, FormatterInput, Formatter16, word(unpackTiffLab16)},
        {"Lab with alpha in", kSignedLab8 | PixelFormat::Extra(1), FormatterInput, Formatter16,
         word(unpackTiffLab8)},
        {"8-bit Lab out", kSignedLab8, FormatterOutput, Formatter16, word(packTiffLab8)},
        {"16-bit Lab out", kSignedLab16, FormatterOutput, Formatter16, word(packTiffLab16)},
        {"8-bit Lab and alpha out", kSignedLab8 | PixelFormat::Extra(1), FormatterOutput,
         Formatter16, word(packTiffLab8Alpha)},
        {"16-bit Lab and alpha out", kSignedLab16 | PixelFormat::Extra(1), FormatterOutput,
         Formatter16, word(packTiffLab16Alpha)},
        {"two extras out", kSignedLab8 | PixelFormat::Extra(2), FormatterOutput, Formatter16,
         nullptr},
        {"float precision", kSignedLab16, FormatterOutput, FormatterFloat, nullptr},
        {"float precision in", kSignedLab16, FormatterInput, FormatterFloat, nullptr},
        {"planar Lab out", kSignedLab16 | PixelFormat::Planar, FormatterOutput, Formatter16,
         nullptr},
        {"planar Lab in", kSignedLab8 | PixelFormat::Planar, FormatterInput, Formatter16, nullptr},
        {"plain Lab", kEngineLab16, FormatterInput, Formatter16, nullptr},
        // Lab has three samples of one or two bytes: other words carrying
        // the bit would leave samples unread or read them at the wrong size.
        {"signed CMYK in", PixelFormat::SignedLab | PixelFormat::ColorSpace(PixelSpace::Cmyk) |
                               PixelFormat::Channels(4) | PixelFormat::Bytes(1),
         FormatterInput, Formatter16, nullptr},
        {"signed grey out", PixelFormat::SignedLab | PixelFormat::ColorSpace(PixelSpace::Gray) |
                                PixelFormat::Channels(1) | PixelFormat::Bytes(2),
         FormatterOutput, Formatter16, nullptr},
        {"32-bit Lab in", (kSignedLab16 & ~PixelFormat::BytesField) | PixelFormat::Bytes(4),
         FormatterInput, Formatter16, nullptr},
        {"half-float Lab in", kSignedLab16 | PixelFormat::Float, FormatterInput, Formatter16,
         nullptr},
        {"palette in", kTiffPaletteFormat, FormatterInput, Formatter16, word(unpackTiffPalette)},
        {"palette in, float", kTiffPaletteFormat, FormatterInput, FormatterFloat,
         reinterpret_cast<void*>(unpackTiffPaletteFloat)},
        {"palette out", kTiffPaletteFormat, FormatterOutput, Formatter16, nullptr},
        {"palette with a flag", kTiffPaletteFormat | PixelFormat::Inverted, FormatterInput,
         Formatter16, nullptr},
        {"8-bit RGB", PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) |
                          PixelFormat::Bytes(1),
         FormatterInput, Formatter16, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiffFormatterFactory(c.format, c.direction, c.precision).Any, c.expected)
            << c.what;
}

TEST(TiffFormatterPlugin, RegisteredContextsFindItsRoutines)
{
    // The header stands alone: Next is null, so registering it brings in no further plug-in.
    const PluginHeader* header = tiffFormatterPlugin();
    EXPECT_EQ(header->MagicNumber, PluginMagicNumber);
    EXPECT_EQ(header->RequiredVersion, 2000u);
    EXPECT_EQ(header->Type, uint32_t(PluginType::Formatter));
    EXPECT_EQ(header->Next, nullptr);

    TiffContext tiff;
    ScopedContext plain;
    ASSERT_NE(tiff.context, nullptr);
    EXPECT_EQ(FindFormatter(tiff, kSignedLab16, FormatterOutput, Formatter16).Word,
              packTiffLab16);
    // The stock tables have no routine for signed Lab. The packer found in the other context
    // therefore comes from the plug-in, and registering it there did not leak into this context.
    EXPECT_EQ(FindFormatter(plain, kSignedLab16, FormatterOutput, Formatter16).Any, nullptr);
    EXPECT_EQ(FindFormatter(tiff, kTiffPaletteFormat, FormatterInput, Formatter16).Word,
              unpackTiffPalette);
    // What the plug-in does not serve still comes from the stock tables.
    EXPECT_NE(FindFormatter(tiff, kEngineLab16, FormatterInput, Formatter16).Any, nullptr);
}

// Through a transform the unpacker steps over the input's alpha, and the
// packer leaves the output's alpha to the extra-channel copier.
TEST(TiffLabFormatters, TransformsCarryAlphaBesideTheLab)
{
    TiffContext tiff;
    const uint32_t in = kSignedLab8 | PixelFormat::Extra(1);
    const uint32_t out = kSignedLab16 | PixelFormat::Extra(1);
    // Without the CopyExtraChannels flag nothing would write the output alpha, since the packer
    // steps over it, and the zeros set in result would remain.
    TransformPtr transform = formatsOnly(tiff, in, out, TransformFlag::CopyExtraChannels);
    ASSERT_NE(transform, nullptr);
    // Two pixels of L*, a*, b* and alpha, four bytes each. They become eight bytes each in the
    // result, so the second starts at offset 8 and the alphas sit at offsets 6 and 14.
    const uint8_t pixels[8] = {255, 0, 0, 200, 0, uint8_t(int8_t(-128)), 127, 10};
    uint8_t result[16] = {};
    ApplyTransform(transform.get(), pixels, result, 2);
    EXPECT_EQ(signedAt(result + 0), int16_t(0xFF00));
    EXPECT_EQ(signedAt(result + 2), 0);
    EXPECT_EQ(signedAt(result + 8), 0);
    // A signed 8-bit a* or b* grows by a factor of 256: -128 becomes -32768, and 127 becomes
    // 32512, which is 0x7F00.
    EXPECT_EQ(signedAt(result + 10), -32768);
    EXPECT_EQ(signedAt(result + 12), 0x7F00);
    // 8-bit alpha widened to 16 bits by the copier.
    uint16_t alpha;
    std::memcpy(&alpha, result + 6, 2);
    // Unlike a* and b*, alpha widens by 257, so that 255 would reach the full 65535. Here 200
    // becomes 51400.
    EXPECT_EQ(alpha, 200 * 257);
    std::memcpy(&alpha, result + 14, 2);
    EXPECT_EQ(alpha, 10 * 257);
}

TEST(TiffPaletteFormatter, IndicesReadThroughTheAttachedPalette)
{
    TiffContext tiff;
    // Each pass builds its own transform and palette, because the transform takes the palette over
    // and releases it when it is destroyed.
    for (bool floatOutput : {false, true}) {
        TransformPtr transform =
            formatsOnly(tiff, kTiffPaletteFormat, floatOutput ? kRgbFloat : kRgb16);
        ASSERT_NE(transform, nullptr);
        // Allocated in the transform's own context, and attached before the first ApplyTransform.
        // Once attached it must not be freed here as well.
        TiffPalette* palette = newTiffPalette(QueryTransformContext(transform.get()));
        ASSERT_NE(palette, nullptr);
        for (int i = 0; i < 256; ++i) {
            // The three ramps differ so that swapped channels or a wrong index show up. Index 7
            // gives red 1793, green 65528 and blue 21.
            palette->Red[i] = uint16_t(i * 256 + 1);
            palette->Green[i] = uint16_t(65535 - i);
            palette->Blue[i] = uint16_t(i * 3);
        }
        // The transform frees it.
        SetTransformPluginData(transform.get(), palette, freeTiffPalette);
        // Covers the first and last of the 256 entries and one in between.
        const uint8_t indices[3] = {0, 7, 255};
        if (floatOutput) {
            float rgb[9] = {};
            ApplyTransform(transform.get(), indices, rgb, 3);
            for (int p = 0; p < 3; ++p) {
                const int i = indices[p];
                // Float output carries the same entries scaled to 0..1, with 65535 as 1.0.
                EXPECT_FLOAT_EQ(rgb[3 * p + 0], float(i * 256 + 1) / 65535.0f);
                EXPECT_FLOAT_EQ(rgb[3 * p + 1], float(65535 - i) / 65535.0f);
                EXPECT_FLOAT_EQ(rgb[3 * p + 2], float(i * 3) / 65535.0f);
            }
        } else {
            uint16_t rgb[9] = {};
            ApplyTransform(transform.get(), indices, rgb, 3);
            for (int p = 0; p < 3; ++p) {
                const int i = indices[p];
                EXPECT_EQ(rgb[3 * p + 0], i * 256 + 1);
                EXPECT_EQ(rgb[3 * p + 1], 65535 - i);
                EXPECT_EQ(rgb[3 * p + 2], i * 3);
            }
        }
    }
}

TEST(TiffPaletteFormatter, WithoutAPaletteIndicesAreAGreyRamp)
{
    TiffContext tiff;
    // No plug-in data is attached to this transform, so the unpacker has to cope without a
    // palette.
    TransformPtr transform = formatsOnly(tiff, kTiffPaletteFormat, kRgb16);
    ASSERT_NE(transform, nullptr);
    const uint8_t indices[2] = {0, 200};
    uint16_t rgb[6] = {};
    ApplyTransform(transform.get(), indices, rgb, 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rgb[c], 0);
        // The second pixel starts at element 3. Its three channels all hold the index times 257,
        // so 200 gives 51400 and index 255 would give full white.
        EXPECT_EQ(rgb[3 + c], 200 * 257);
    }
}

}  // namespace
}  // namespace cms
