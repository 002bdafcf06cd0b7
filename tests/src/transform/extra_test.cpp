/*
 * Tests how extra channels such as alpha are carried from input to output pixels while colour
 * samples are left alone. The tests work at three levels: the offsets and increments that locate
 * extras in chunky and planar layouts, the converter picked for a pair of sample kinds, and whole
 * calls over pixels, lines and planes. Converters are compared with a second, plainly written set
 * of rules in Expected, fed by the boundary values from Samples, and with a few results worked out
 * by hand. Output buffers are mostly filled with a marker value beforehand, so that any stray
 * write shows up.
 */
#include "test_support.h"
#include "transform/extra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace cms {
namespace {

using test::Inf;
using test::NaN;
using test::ReportCollector;
using test::ScopedContext;
using Buf = std::vector<uint8_t>;

constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();

// Three colour channels plus the given extras. A byte count of 0 together with the Float flag
// means 8-byte doubles, which is why RgbaDouble passes 0.
constexpr uint32_t RgbWithExtras(uint32_t extra, uint32_t bytes)
{
    return PixelFormat::Channels(3) | PixelFormat::Extra(extra) | PixelFormat::Bytes(bytes);
}
constexpr uint32_t Rgba8 = RgbWithExtras(1, 1);
constexpr uint32_t Argb8 = Rgba8 | PixelFormat::ExtraFirst;
constexpr uint32_t Rgba16 = RgbWithExtras(1, 2);
constexpr uint32_t RgbaFloat = RgbWithExtras(1, 4) | PixelFormat::Float;
constexpr uint32_t RgbaDouble = RgbWithExtras(1, 0) | PixelFormat::Float;
constexpr uint32_t RgbaHalf = RgbWithExtras(1, 2) | PixelFormat::Float;

// A zeroed transform record as the workers would hand it to the copier.
Transform MakeTransform(uint32_t input, uint32_t output, EngineContext* context = nullptr,
                        uint32_t flags = TransformFlag::CopyExtraChannels)
{
    Transform t{};
    t.InputFormat = input;
    t.OutputFormat = output;
    t.Flags = flags;
    t.Context = context;
    return t;
}

// Strides are given in the order input line, output line, input plane, output plane. The zero
// defaults suit single-line chunky calls, where there is no second line or plane to step to.
void Copy(Transform& t, const void* in, void* out, uint32_t pixelsPerLine, uint32_t lines = 1,
          BufferStrides strides = {})
{
    CopyExtraChannels(&t, in, out, pixelsPerLine, lines, &strides);
}

template <typename T>
T At(const Buf& b, size_t offset)
{
    // Copied bytewise because the offset need not be aligned for T: the stride test reads 16-bit
    // samples at odd addresses.
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

TEST(ExtraChannelCopier, ByteAlphaWidensToWords)
{
    // A byte widens by a factor of 257, which repeats it in both halves of the word: 255 becomes
    // 65535 and 128 becomes 128 * 257 = 32896.
    const Buf in = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0};
    std::vector<uint16_t> out(12, 0xABCD);
    Transform t = MakeTransform(Rgba8, Rgba16);
    Copy(t, in.data(), out.data(), 3);
    EXPECT_EQ(out[3], 65535);
    EXPECT_EQ(out[7], 32896);
    EXPECT_EQ(out[11], 0);
    for (size_t i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(out[i], 0xABCD) << "colour sample " << i;
}

TEST(ExtraChannelCopier, ExtraFirstAlphaMovesToTheEnd)
{
    const Buf in = {200, 1, 2, 3, 100, 4, 5, 6};  // A R G B
    Buf out(8, 0xEE);
    Transform t = MakeTransform(Argb8, Rgba8);
    Copy(t, in.data(), out.data(), 2);
    EXPECT_EQ(out, (Buf{0xEE, 0xEE, 0xEE, 200, 0xEE, 0xEE, 0xEE, 100}));
}

TEST(ExtraChannelCopier, InPlaceCopiesOnlyWhenTheLayoutsDiffer)
{
    // Equal formats on one buffer: skipped before anything is looked at, so
    // even a format without a sample kind reports nothing.
    ScopedContext context;
    ReportCollector reports(context);
    // Three bytes per sample matches no known kind. If the in-place check came after the converter
    // was picked, this format would leave a report.
    const uint32_t noKind = RgbWithExtras(1, 3);
    Buf buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Buf before = buffer;
    Transform same = MakeTransform(noKind, noKind, context);
    Copy(same, buffer.data(), buffer.data(), 1);
    EXPECT_EQ(buffer, before);
    EXPECT_TRUE(reports.empty());

    // Equal formats on two buffers copy.
    Transform rgba = MakeTransform(Rgba8, Rgba8, context);
    Buf out(8, 0);
    Copy(rgba, before.data(), out.data(), 2);
    EXPECT_EQ(out, (Buf{0, 0, 0, 4, 0, 0, 0, 8}));

    // Different layouts on one buffer copy too, over the colour sample the
    // output keeps there: in-place calls need identical layouts.
    Transform moved = MakeTransform(Argb8, Rgba8, context);
    // In each four-byte pixel, byte 0 is written over byte 3, so the first pixel 1, 2, 3, 4 ends
    // as 1, 2, 3, 1.
    Copy(moved, buffer.data(), buffer.data(), 3);
    EXPECT_EQ(buffer, (Buf{1, 2, 3, 1, 5, 6, 7, 5, 9, 10, 11, 9}));
    EXPECT_TRUE(reports.empty());
}

TEST(ExtraChannelCopier, FloatingAlphaQuantisesWithClampingAndNaNAsZero)
{
    // x * 255 + 0.5 (or x * 65535 + 0.5), truncated, saturated; NaN is 0.
    struct Case {
        double x;
        uint8_t q8;
        uint16_t q16;
    };
    // For 0.25, the 8-bit result is 63.75 + 0.5 = 64.25, cut to 64, and the 16-bit one is 16383.75
    // + 0.5 = 16384.25, cut to 16384. NaN appears with both signs because the sign must not
    // matter.
    const Case cases[] = {
        {1.5, 255, 65535},  {-0.2, 0, 0},       {NaN, 0, 0},          {-NaN, 0, 0},
        {Inf, 255, 65535},  {-Inf, 0, 0},       {0.5, 128, 32768},    {1.0, 255, 65535},
        {0.0, 0, 0},        {0.25, 64, 16384},  {1.0 / 255.0, 1, 257}, {1e30, 255, 65535},
    };
    for (const Case& c : cases) {
        for (const uint32_t from : {RgbaFloat, RgbaDouble, RgbaHalf}) {
            // One pixel with zero colour. Only the fourth sample is filled, so a converter reading
            // from the wrong position would see 0.
            Buf in(4 * FormatSampleSize(from), 0);
            const size_t alpha = 3 * FormatSampleSize(from);
            if (from == RgbaDouble) {
                std::memcpy(in.data() + alpha, &c.x, 8);
            } else if (from == RgbaFloat) {
                const float f = float(c.x);
                std::memcpy(in.data() + alpha, &f, 4);
            } else {
                // Halves hold these values exactly except 1/255, which
                // becomes 0x1C04 = 0.0039215087890625: still 1 and 257.
                const uint16_t h = FloatToHalf(float(c.x));
                std::memcpy(in.data() + alpha, &h, 2);
            }
            Buf out8(4, 0x77);
            Transform to8 = MakeTransform(from, Rgba8);
            Copy(to8, in.data(), out8.data(), 1);
            EXPECT_EQ(out8[3], c.q8) << c.x << " from format 0x" << std::hex << from;
            std::vector<uint16_t> out16(4, 0x7777);
            Transform to16 = MakeTransform(from, Rgba16);
            Copy(to16, in.data(), out16.data(), 1);
            EXPECT_EQ(out16[3], c.q16) << c.x << " from format 0x" << std::hex << from;
        }
    }
}

// The sample kinds, each with a format word of that sample type.
struct Kind {
    const char* name;
    uint32_t format;
    size_t size;
};
// Indexed by the enum below, so both must keep the same order.
const Kind Kinds[6] = {
    {"8-bit", PixelFormat::Bytes(1), 1},
    {"16-bit", PixelFormat::Bytes(2), 2},
    {"16-bit swapped", PixelFormat::Bytes(2) | PixelFormat::SwapBytes, 2},
    {"half", PixelFormat::Bytes(2) | PixelFormat::Float, 2},
    {"float", PixelFormat::Bytes(4) | PixelFormat::Float, 4},
    {"double", PixelFormat::Bytes(0) | PixelFormat::Float, 8},
};
// The integer kinds come first because Expected recognises them by comparing with K16Swapped. A
// new integer kind placed after that would be treated as floating point.
enum { K8, K16, K16Swapped, KHalf, KFloat, KDouble };

// One source sample: its bytes and what they mean (an integer for 8- and
// 16-bit kinds, a value for floating-point ones).
struct Sample {
    // Index into Kinds. It also decides which of the two meanings below applies; the other one
    // stays 0.
    int kind;
    Buf bytes;
    // The logical value, after any byte swap has been undone, so K16 and K16Swapped samples made
    // from the same word share it.
    uint32_t integer = 0;
    double value = 0.0;
};

template <typename T>
Buf Raw(T v)
{
    Buf b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// Takes its argument by value, so the caller's buffer keeps its order.
Buf Reversed(Buf b)
{
    std::reverse(b.begin(), b.end());
    return b;
}

std::vector<Sample> Samples()
{
    std::vector<Sample> s;
    for (uint32_t v : {0u, 1u, 2u, 127u, 128u, 129u, 254u, 255u})
        s.push_back({K8, Raw(uint8_t(v)), v});
    // Several of these words lie close to where the 8-bit result changes. 128 / 257 = 0.498 gives
    // 0 and 129 / 257 = 0.502 gives 1, while 0x807F gives 127.996 and so 128.
    for (uint32_t v : {0u, 1u, 127u, 128u, 129u, 0x00FFu, 0x0100u, 0x1234u, 0x7F7Fu, 0x7F80u,
                       0x7FFFu, 0x8000u, 0x807Fu, 0x8080u, 0xFEFFu, 0xFFFEu, 0xFFFFu}) {
        s.push_back({K16, Raw(uint16_t(v)), v});
        s.push_back({K16Swapped, Reversed(Raw(uint16_t(v))), v});
    }
    // Bit patterns at the edges of the half format: both zeros, the smallest and largest
    // subnormals (0x0001, 0x03FF), the smallest normal (0x0400), the neighbours of 1.0 (0x3BFF,
    // 0x3C01), the largest finite value (0x7BFF), both infinities and two NaNs.
    for (uint16_t h : {0x0000, 0x8000, 0x0001, 0x03FF, 0x0400, 0x1C04, 0x3555, 0x3800, 0x3BFF,
                       0x3C00, 0x3C01, 0x3E00, 0xB266, 0x7BFF, 0x7C00, 0xFC00, 0x7E00, 0xFE01})
        s.push_back({KHalf, Raw(h), 0, double(HalfToFloat(h))});
    // Chosen around the limits of the targets: half a step of the 8- and 16-bit scales, values
    // just above 1, 65504 as the largest finite half with 70000 beyond it, and magnitudes that fit
    // a double but not a float.
    const double values[] = {0.0,   -0.0,       1e-10,       0.5 / 255.0, 0.001,  1.0 / 3.0,
                             0.5,   0.99,       1.0,         1.0000001,   1.5,    -0.2,
                             65504, 70000,      3e38,        Inf,         -Inf,   NaN,
                             0.1,   1e300,      -1e300,      1e-300,      0.5 / 65535.0};
    for (double x : values) {
        const float f = float(x);
        // The meaning is the rounded float widened again, not x. A float 0.1 differs from the
        // double 0.1, and the conversion to double is compared bit for bit.
        s.push_back({KFloat, Raw(f), 0, double(f)});
        s.push_back({KDouble, Raw(x), 0, x});
    }
    s.push_back({KFloat, Raw(NaNf), 0, double(NaNf)});
    return s;
}

// What the sample must become in kind `to`, worked out from the sample's
// meaning: integer rescaling (division in single precision towards half and
// float, double precision towards double), rounding to nearest from 16 to
// 8 bits, and x * scale + 0.5 floored and clamped (NaN as 0) from floating
// point to integers. `nan` is set when a float or double result must be NaN.
Buf Expected(const Sample& s, int to, bool& nan)
{
    nan = false;
    // Equal kinds must pass the bytes through untouched. The flag stays false even for a NaN, so
    // its sign and payload are compared as well.
    if (s.kind == to) return s.bytes;
    const bool integer = s.kind <= K16Swapped;
    // Matters only for integer sources; for the floating-point kinds it is computed but not used.
    const double full = s.kind == K8 ? 255.0 : 65535.0;
    auto quantise = [&](double scale) -> uint32_t {
        // Must precede the clamp, which would let a NaN through to an integer conversion that is
        // undefined for it. Clamping before the cast does the same job for infinities and huge
        // values.
        if (std::isnan(s.value)) return 0;
        return uint32_t(std::clamp(std::floor(s.value * scale + 0.5), 0.0, scale));
    };
    switch (to) {
    // An 8-bit source has already returned above, so whatever is not 16-bit here is floating
    // point. A 16-bit value never falls exactly between two bytes, since 257 is odd, so the
    // rounding direction of ties does not matter.
    case K8:
        return Raw(uint8_t(s.kind == K16 || s.kind == K16Swapped
                               ? uint32_t(std::lround(double(s.integer) / 257.0))
                               : quantise(255.0)));
    case K16:
    case K16Swapped: {
        // Between the two 16-bit kinds the value stays as it is and only the byte order of the
        // result differs. From 8 bits, 0x12 * 257 = 0x1212.
        const uint32_t w = s.kind == K8 ? s.integer * 257u
                           : integer    ? s.integer
                                        : quantise(65535.0);
        return to == K16 ? Raw(uint16_t(w)) : Reversed(Raw(uint16_t(w)));
    }
    case KHalf:
        // The half routines are pinned on their own; here they only encode.
        return Raw(FloatToHalf(integer ? float(s.integer) / float(full) : float(s.value)));
    case KFloat: {
        // The division is done in single precision on purpose. Dividing as doubles and narrowing
        // afterwards would round twice, and this result is compared bit for bit.
        const float f = integer ? float(s.integer) / float(full) : float(s.value);
        nan = std::isnan(f);
        return Raw(f);
    }
    default: {
        const double d = integer ? double(s.integer) / full : s.value;
        nan = std::isnan(d);
        return Raw(d);
    }
    }
}

TEST(ExtraChannelCopier, EveryKindPairConvertsAsItsRuleSays)
{
    ScopedContext context;
    ReportCollector reports(context);
    const std::vector<Sample> samples = Samples();
    for (int from = 0; from < 6; ++from)
        for (int to = 0; to < 6; ++to) {
            const ExtraChannelCopier convert =
                PickExtraChannelCopier(context, Kinds[from].format, Kinds[to].format);
            ASSERT_NE(convert, nullptr) << Kinds[from].name << " -> " << Kinds[to].name;
            for (const Sample& s : samples) {
                if (s.kind != from) continue;
                bool nan = false;
                const Buf expected = Expected(s, to, nan);
                // Exactly one sample long and filled with a marker, so a converter that writes too
                // few bytes leaves 0x5A behind.
                Buf out(Kinds[to].size, 0x5A);
                // The destination comes first and the source second, the reverse of Copy.
                convert(out.data(), s.bytes.data());
                const std::string what = std::string(Kinds[from].name) + " -> " + Kinds[to].name +
                                         " of " + std::to_string(s.integer) + " / " +
                                         std::to_string(s.value);
                // A NaN has many bit patterns, and a conversion between widths need not produce
                // the one Expected did, so only the property is checked. The flag is set for float
                // and double targets alone, which is why the else branch can assume double.
                if (nan) {
                    if (to == KFloat)
                        EXPECT_TRUE(std::isnan(At<float>(out, 0))) << what;
                    else
                        EXPECT_TRUE(std::isnan(At<double>(out, 0))) << what;
                } else {
                    EXPECT_EQ(out, expected) << what;
                }
            }
        }
    EXPECT_TRUE(reports.empty());
}

TEST(ExtraChannelCopier, HandPickedConversions)
{
    // Values worked out by hand, one per rule that is easy to get subtly
    // wrong.
    const uint32_t w8080 = 0x8080, w807F = 0x807F, w7F80 = 0x7F80;
    auto pick = [](int from, int to) {
        return PickExtraChannelCopier(nullptr, Kinds[from].format, Kinds[to].format);
    };
    uint8_t b = 0;
    pick(K16, K8)(&b, Raw(uint16_t(w8080)).data());
    EXPECT_EQ(b, 128);  // 32896 / 257 = 128
    pick(K16, K8)(&b, Raw(uint16_t(w807F)).data());
    EXPECT_EQ(b, 128);  // 127.996 rounds up
    pick(K16, K8)(&b, Raw(uint16_t(w7F80)).data());
    EXPECT_EQ(b, 127);  // 32640 / 257 = 127.004
    // Shows that the swap comes before the scaling: read in the wrong order the word would be
    // 0x00FF, and 255 / 257 would round to 1.
    pick(K16Swapped, K8)(&b, Reversed(Raw(uint16_t(0xFF00))).data());
    EXPECT_EQ(b, 254);  // 65280 / 257 = 254.008

    uint16_t w = 0;
    // 0x1212 looks the same in either byte order, so this checks the widening only. The next
    // conversion checks the swap.
    pick(K8, K16Swapped)(&w, Raw(uint8_t(0x12)).data());
    EXPECT_EQ(w, 0x1212);
    pick(K16, K16Swapped)(&w, Raw(uint16_t(0x1234)).data());
    EXPECT_EQ(Raw(w), Reversed(Raw(uint16_t(0x1234))));
    pick(K8, KHalf)(&w, Raw(uint8_t(255)).data());
    EXPECT_EQ(w, 0x3C00);
    pick(KFloat, KHalf)(&w, Raw(0.5f).data());
    EXPECT_EQ(w, 0x3800);
    // 65535 lies above 65504, the largest finite half, which is 0x7BFF.
    pick(KDouble, KHalf)(&w, Raw(65535.0).data());
    EXPECT_EQ(w, 0x7BFF);  // truncated, not rounded to infinity

    double d = 0;
    pick(K8, KDouble)(&d, Raw(uint8_t(1)).data());
    EXPECT_EQ(d, 1.0 / 255.0);  // double precision, not a widened float
    float f = 0;
    pick(K16, KFloat)(&f, Raw(uint16_t(1)).data());
    EXPECT_EQ(f, 1.0f / 65535.0f);
    pick(KDouble, KFloat)(&f, Raw(1e300).data());
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
}

struct OffsetCase {
    const char* name;
    uint32_t format;
    uint32_t planeBytes;  // 0: chunky
    // One byte offset per extra, in the order the extras are numbered, not by position in memory.
    // With Reverse the first extra can therefore lie behind the second, as in {2, 0}.
    std::vector<size_t> offsets;
    // Bytes from one pixel to the next, the same for all extras of a case: the whole pixel in
    // chunky layouts, a single sample in planar ones.
    size_t increment;
};

TEST(ExtraChannelOffsets, ChunkyAndPlanarPositions)
{
    using namespace PixelFormat;
    const uint32_t rgb2x16 = RgbWithExtras(2, 2);
    // Chunky offsets count samples: CMYK doubles put the alpha at 4 * 8 = 32 in a 40-byte pixel.
    // Planar offsets count planes: RGBA with 100-byte planes puts it at 3 * 100 = 300. Reverse
    // turns the whole pixel around, so 16-bit R G B A1 A2 becomes A2 A1 B G R, with A1 at 2 and A2
    // at 0. For the huge planes, 32-bit arithmetic would wrap to 4294967282.
    const OffsetCase cases[] = {
        {"RGBA 8-bit", Rgba8, 0, {3}, 4},
        {"ARGB 8-bit", Argb8, 0, {0}, 4},
        {"ABGR 16-bit (reverse)", Rgba16 | Reverse, 0, {0}, 8},
        {"extra-first reverse 16-bit: alpha last", Rgba16 | Reverse | ExtraFirst, 0, {6}, 8},
        {"two extras last", rgb2x16, 0, {6, 8}, 10},
        {"two extras first", rgb2x16 | ExtraFirst, 0, {0, 2}, 10},
        {"two extras reversed to the front", rgb2x16 | Reverse, 0, {2, 0}, 10},
        {"two extras reversed at the end", rgb2x16 | Reverse | ExtraFirst, 0, {8, 6}, 10},
        {"CMYK + alpha double", Channels(4) | Extra(1) | Float, 0, {32}, 40},
        {"gray + 7 extras float", Channels(1) | Extra(7) | Bytes(4) | Float, 0,
         {4, 8, 12, 16, 20, 24, 28}, 32},
        {"RGBA 8-bit planar", Rgba8 | Planar, 100, {300}, 1},
        {"ARGB 16-bit planar", Rgba16 | ExtraFirst | Planar, 100, {0}, 2},
        {"two extras reversed double planar", RgbWithExtras(2, 0) | Float | Reverse | Planar, 1000,
         {1000, 0}, 8},
        // 14 planes of almost 4 GiB: the offset needs 64 bits.
        {"alpha behind 14 huge planes", Channels(14) | Extra(1) | Bytes(1) | Planar, 0xFFFFFFFFu,
         {size_t(14) * 0xFFFFFFFFu}, 1},
    };
    for (const OffsetCase& c : cases) {
        size_t offsets[MaxExtraSamples] = {}, increments[MaxExtraSamples] = {};
        const bool ok = c.planeBytes
                            ? PlanarExtraOffsets(c.format, c.planeBytes, offsets, increments)
                            : ChunkyExtraOffsets(c.format, offsets, increments);
        ASSERT_TRUE(ok) << c.name;
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            EXPECT_EQ(offsets[k], c.offsets[k]) << c.name << ", extra " << k;
            EXPECT_EQ(increments[k], c.increment) << c.name << ", extra " << k;
        }
    }
}

TEST(ExtraChannelOffsets, MoreThanFifteenSamplesOrNoneFail)
{
    using namespace PixelFormat;
    size_t offsets[MaxExtraSamples] = {}, increments[MaxExtraSamples] = {};
    // Sixteen samples, seventeen samples, and a format with neither colour nor extra channels.
    const uint32_t refused[] = {Channels(15) | Extra(1) | Bytes(1),
                                Channels(10) | Extra(7) | Bytes(2), Bytes(1)};
    for (const uint32_t format : refused) {
        EXPECT_FALSE(ChunkyExtraOffsets(format, offsets, increments)) << std::hex << format;
        EXPECT_FALSE(PlanarExtraOffsets(format | Planar, 8, offsets, increments))
            << std::hex << format;
    }
    // Fifteen samples in total is the largest count accepted, so the limit is pinned from both
    // sides.
    EXPECT_TRUE(ChunkyExtraOffsets(Channels(14) | Extra(1) | Bytes(1), offsets, increments));
}

TEST(ExtraChannelCopier, PlanarBuffersBothWays)
{
    // Three RGBA pixels, 8-bit planar in (planes 5 bytes apart, so the
    // alpha plane starts at 15), 16-bit chunky out, then back into 8-bit
    // planar with planes 4 bytes apart.
    Buf planar(20, 0);
    planar[15] = 255;
    planar[16] = 128;
    planar[17] = 1;
    std::vector<uint16_t> chunky(12, 0xABCD);
    Transform in = MakeTransform(Rgba8 | PixelFormat::Planar, Rgba16);
    // Planes are 5 bytes apart for 3 pixels, so two bytes at the end of each are unused. Stepping
    // by the pixel count would read the alpha from offset 9 instead of 15.
    Copy(in, planar.data(), chunky.data(), 3, 1, {0, 0, 5, 0});
    EXPECT_EQ(chunky[3], 65535);
    EXPECT_EQ(chunky[7], 32896);
    EXPECT_EQ(chunky[11], 257);
    EXPECT_EQ(chunky[0], 0xABCD);

    Buf back(16, 0xEE);
    Transform out = MakeTransform(Rgba16, Rgba8 | PixelFormat::Planar);
    // The alpha plane starts at 3 * 4 = 12. The words come back as 65535 / 257 = 255, 32896 / 257
    // = 128 and 257 / 257 = 1, and byte 15, past the third pixel, keeps its marker.
    Copy(out, chunky.data(), back.data(), 3, 1, {0, 0, 0, 4});
    EXPECT_EQ(back, (Buf{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                           255, 128, 1, 0xEE}));
}

TEST(ExtraChannelCopier, ReverseAlsoReversesTheExtras)
{
    // 16-bit A2 A1 B G R in, 8-bit R G B A1 A2 out, two lines of two pixels
    // with padded input lines.
    using namespace PixelFormat;
    const uint32_t in = RgbWithExtras(2, 2) | Reverse;
    const uint32_t out = RgbWithExtras(2, 1);
    std::vector<uint16_t> src = {
        0x0202, 0x0101, 9, 9, 9, 0x0404, 0x0303, 9, 9, 9, 0xFFFF,  // line 0 + pad
        0x0606, 0x0505, 9, 9, 9, 0x0808, 0x0707, 9, 9, 9, 0xFFFF,  // line 1 + pad
    };
    Buf dst(20, 0);
    Transform t = MakeTransform(in, out);
    // An input line is 11 words or 22 bytes including the pad, an output line two 5-byte pixels.
    // In the first pixel A1 is the second word, 0x0101, and lands as 1 in byte 3, while A2 is the
    // first word, 0x0202, and lands as 2 in byte 4.
    Copy(t, src.data(), dst.data(), 2, 2, {22, 10, 0, 0});
    EXPECT_EQ(dst, (Buf{0, 0, 0, 1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0, 0, 7, 8}));
}

TEST(ExtraChannelCopier, LinesFollowTheirOwnStrides)
{
    // Odd line lengths leave the 16-bit output samples unaligned; padding
    // stays untouched.
    const Buf in = {
        0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0xAA, 0xAA, 0xAA,  // line 0: 15 bytes
        0, 0, 0, 40, 0, 0, 0, 50, 0, 0, 0, 60, 0xAA, 0xAA, 0xAA,  // line 1
        0, 0, 0, 70, 0, 0, 0, 80, 0, 0, 0, 90,
    };
    // Three 8-byte pixels take 24 bytes, so one byte of padding follows each line and the second
    // line starts at an odd address.
    const uint32_t lineOut = 25;
    // The last line has no padding, so the buffer ends with its last pixel.
    Buf out(2 * lineOut + 24, 0xCC);
    Transform t = MakeTransform(Rgba8, Rgba16);
    Copy(t, in.data(), out.data(), 3, 3, {15, lineOut, 0, 0});
    const uint8_t alphas[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    for (size_t line = 0; line < 3; ++line)
        for (size_t i = 0; i < 3; ++i) {
            const size_t at = line * lineOut + i * 8;
            EXPECT_EQ(At<uint16_t>(out, at + 6), alphas[line][i] * 257) << line << "," << i;
            for (size_t c = 0; c < 6; ++c) EXPECT_EQ(out[at + c], 0xCC) << line << "," << i;
        }
    EXPECT_EQ(out[24], 0xCC);  // line 0's padding
    EXPECT_EQ(out[49], 0xCC);
}

TEST(ExtraChannelCopier, UnrecognisedWidthsAreReported)
{
    using namespace PixelFormat;
    ScopedContext context;
    ReportCollector reports(context);
    // Three-byte integers, four-byte integers, a byte count of 0 without the Float flag, and one-
    // and three-byte floats. The second and third differ from valid kinds only by that missing
    // flag.
    const uint32_t noKind[] = {RgbWithExtras(1, 3), RgbWithExtras(1, 4), RgbWithExtras(1, 0), RgbWithExtras(1, 1) | Float,
                               RgbWithExtras(1, 3) | Float};
    for (const uint32_t other : noKind) {
        // The other side is always Rgba8, which is valid, so the refusal must come from the side
        // under test.
        for (const bool asInput : {true, false}) {
            reports.clear();
            const uint32_t in = asInput ? other : Rgba8;
            const uint32_t out = asInput ? Rgba8 : other;
            EXPECT_EQ(PickExtraChannelCopier(context, in, out), nullptr) << std::hex << other;
            EXPECT_EQ(reports.lastCode(), ErrorCode::Unsupported);
            EXPECT_EQ(reports.last(), "Unrecognized alpha channel width");

            // Every call reports again and leaves the output alone.
            reports.clear();
            Buf src(64, 0x11), dst(64, 0x22);
            Transform t = MakeTransform(in, out, context);
            Copy(t, src.data(), dst.data(), 2);
            EXPECT_EQ(dst, Buf(64, 0x22));
            // Two pixels yet a single report: the refusal belongs to the call, not to each pixel.
            EXPECT_EQ(reports.reports().size(), 1u);
            EXPECT_TRUE(reports.contains("Unrecognized alpha channel width"));
        }
    }
}

TEST(ExtraChannelCopier, NothingHappensWithoutAMatchingNonzeroExtraCount)
{
    using namespace PixelFormat;
    ScopedContext context;
    ReportCollector reports(context);
    struct Case {
        const char* name;
        uint32_t in, out, flags;
    };
    // Each case stops the copy for its own reason. The first sets a different flag, so a test for
    // any nonzero flags would fail it. In the 16-sample cases both sides have one extra, so the
    // counts agree and only the limit on samples per pixel stops them.
    const Case cases[] = {
        {"flag not set", Rgba8, Rgba16, TransformFlag::NoPixelCache},
        {"extra counts differ", RgbWithExtras(2, 1), Rgba16, TransformFlag::CopyExtraChannels},
        {"no extras", RgbWithExtras(0, 1), RgbWithExtras(0, 2), TransformFlag::CopyExtraChannels},
        {"16 samples in", Channels(15) | Extra(1) | Bytes(1), Rgba16,
         TransformFlag::CopyExtraChannels},
        {"16 samples out", Rgba8, Channels(15) | Extra(1) | Bytes(2),
         TransformFlag::CopyExtraChannels},
    };
    for (const Case& c : cases) {
        // Large enough for the widest case, where two pixels of 16 two-byte samples take 64 bytes,
        // so a copy made by mistake would land inside the buffer and be noticed.
        Buf src(64, 0x11), dst(64, 0x22);
        Transform t = MakeTransform(c.in, c.out, context, c.flags);
        Copy(t, src.data(), dst.data(), 2);
        EXPECT_EQ(dst, Buf(64, 0x22)) << c.name;
    }
    // These cases are ignored silently, unlike the unrecognised widths above, which report on
    // every call.
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace cms
