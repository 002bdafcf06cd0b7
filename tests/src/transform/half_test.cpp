/*
 * Checks the conversions between 32-bit floats and 16-bit halves against tables of known values
 * and against two slow reference conversions that work by plain arithmetic. Half to float is
 * compared for all 65,536 halves; float to half is compared over a stride through the bit patterns
 * plus chosen edge mantissas. Comparisons go through raw bits wherever float equality would hide a
 * difference.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cms {
namespace {

// Copies the bit pattern instead of converting the number, so the sign of zero stays visible.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// A half's float bits, decoded field by field: subnormals are m x 2^-24,
// normals (1024 + m) x 2^(e - 25), infinity and NaN keep the payload in the
// top of the float's mantissa.
uint32_t DecodeHalfBits(uint16_t half)
{
    const uint32_t sign = half >> 15;
    const int exponent = (half >> 10) & 31;
    const uint32_t mantissa = half & 1023u;
    // Arithmetic can't carry a NaN payload, so this case is built from bits: 0x7E00 has mantissa
    // 0x200, which shifts to 0x400000 and gives 0x7FC00000.
    if (exponent == 31) return (sign << 31) | 0x7F800000u | (mantissa << 13);
    // 0x3C01 has exponent 15 and mantissa 1: 1025 x 2^-10, or 1.0009765625.
    const double magnitude = exponent == 0 ? std::ldexp(double(mantissa), -24)
                                           : std::ldexp(double(1024 + mantissa), exponent - 25);
    // Negating a double zero keeps its sign, so 0x8000 decodes to 0x80000000. The narrowing is
    // exact, since a half has at most 11 significant bits.
    return Bits(float(sign ? -magnitude : magnitude));
}

// A float encoded as a half by truncation toward zero: magnitudes from
// 65536 on are infinity, below 2^-24 zero; a NaN keeps the top ten bits of
// its payload.
uint16_t TruncateToHalf(float value)
{
    const uint32_t bits = Bits(value);
    const auto sign = uint16_t((bits >> 16) & 0x8000u);
    // NaN must be handled first: it fails both magnitude comparisons below and would fall through
    // to the normal path. A payload held in the low 13 bits alone is lost, which leaves infinity.
    if (std::isnan(value)) return uint16_t(sign | 0x7C00u | ((bits & 0x007FFFFFu) >> 13));
    const double magnitude = std::fabs(double(value));
    if (magnitude >= 65536.0) return uint16_t(sign | 0x7C00u);
    // Subnormals count in steps of 2^-24. Below 2^-14 the product stays under 1024, so it can't
    // spill into the exponent field.
    if (magnitude < 0x1p-14) return uint16_t(sign | uint16_t(std::floor(magnitude * 0x1p24)));
    int exponent = 0;
    // For 65504 this gives exponent 16, so e is 15 and the exponent field 30; the fraction times
    // 1024 is 1023, and the result is 0x7BFF.
    std::frexp(magnitude, &exponent);  // magnitude in [2^(exponent-1), 2^exponent)
    const int e = exponent - 1;
    const double fraction = std::ldexp(magnitude, -e) - 1.0;
    return uint16_t(sign | uint32_t((e + 15) << 10) | uint32_t(std::floor(fraction * 1024.0)));
}

// The input is stored as bits so that a row can spell out an exact NaN payload or minus zero.
struct ToHalfCase {
    uint32_t floatBits;
    uint16_t half;
    const char* why;
};

// The rows just short of a step tell truncation from rounding: 1 + 2^-11 + 2^-12 would round to
// 0x3C01 but truncates to 0x3C00.
TEST(HalfFloat, ToHalfTruncatesAndKeepsSpecials)
{
    const ToHalfCase cases[] = {
        {Bits(1.0f), 0x3C00, "one"},
        {Bits(-2.0f), 0xC000, "minus two"},
        {Bits(65504.0f), 0x7BFF, "largest half"},
        {Bits(65535.0f), 0x7BFF, "below 65536 truncates to the largest half"},
        {Bits(65536.0f), 0x7C00, "65536 is infinity"},
        {Bits(1e30f), 0x7C00, "huge is infinity"},
        {Bits(-1e30f), 0xFC00, "huge negative is minus infinity"},
        {Bits(1.0f + 0x1p-10f), 0x3C01, "one ulp above one"},
        {Bits(1.0f + 0x1p-11f + 0x1p-12f), 0x3C00, "three quarters of an ulp truncates"},
        {Bits(0x1p-14f), 0x0400, "smallest normal"},
        {Bits(0x1p-24f), 0x0001, "smallest subnormal"},
        {Bits(0x1.8p-25f), 0x0000, "three quarters of the smallest subnormal truncates"},
        {Bits(1023.0f * 0x1p-24f), 0x03FF, "largest subnormal"},
        {Bits(0.0f), 0x0000, "zero"},
        {0x80000000u, 0x8000, "minus zero"},
        {0x00000001u, 0x0000, "float subnormal"},
        {0x7F800000u, 0x7C00, "infinity"},
        {0xFF800000u, 0xFC00, "minus infinity"},
        {0x7FC00000u, 0x7E00, "quiet NaN"},
        {0xFF802000u, 0xFC01, "NaN payload in the kept bits"},
        {0x7F800001u, 0x7C00, "NaN payload only in the low 13 bits becomes infinity"},
        {0x7F801FFFu, 0x7C00, "NaN payload only in the low 13 bits becomes infinity"},
    };
    for (const ToHalfCase& c : cases)
        EXPECT_EQ(FloatToHalf(FromBits(c.floatBits)), c.half)
            << c.why << " (float bits 0x" << std::hex << c.floatBits << ")";
}

TEST(HalfFloat, ToFloatKnownValues)
{
    EXPECT_EQ(HalfToFloat(0x0001), 0x1p-24f);
    EXPECT_EQ(HalfToFloat(0x03FF), 1023.0f * 0x1p-24f);
    EXPECT_EQ(HalfToFloat(0x0400), 0x1p-14f);
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0x3800), 0.5f);
    EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    // Minus zero equals zero as a float, so the sign shows just in the bits.
    EXPECT_EQ(Bits(HalfToFloat(0x8000)), 0x80000000u);
    EXPECT_EQ(HalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    // A NaN is unequal even to itself, so this too compares bits.
    EXPECT_EQ(Bits(HalfToFloat(0x7E00)), 0x7FC00000u);
}

TEST(HalfFloat, ToFloatMatchesFieldDecodeForEveryHalf)
{
    // The counter is wider than a half, because a 16-bit one would wrap to 0 and the loop would
    // not end.
    for (uint32_t h = 0; h < 0x10000; ++h)
        ASSERT_EQ(Bits(HalfToFloat(uint16_t(h))), DecodeHalfBits(uint16_t(h)))
            << "half 0x" << std::hex << h;
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip)
{
    // This includes NaNs: ten payload bits move up by 13 and back down without loss.
    for (uint32_t h = 0; h < 0x10000; ++h)
        ASSERT_EQ(FloatToHalf(HalfToFloat(uint16_t(h))), h) << "half 0x" << std::hex << h;
}

TEST(HalfFloat, ToHalfMatchesTruncatingEncoderOverFloats)
{
    // A stride through every bit pattern, then every sign and exponent with
    // mantissas at the edges where truncation and the subnormal shifts bite.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
        // The 64-bit counter lets the last step pass 0xFFFFFFFF without wrapping. The odd stride
        // varies the low bits too and visits about a million floats.
        const float f = FromBits(uint32_t(bits));
        ASSERT_EQ(FloatToHalf(f), TruncateToHalf(f)) << "float bits 0x" << std::hex << bits;
    }
    // Several values sit on either side of the 13-bit cut: 0x1FFF is dropped whole for a normal
    // number, while 0x2000 is the lowest bit kept.
    const uint32_t mantissas[] = {0,        1,        0x0FFF,   0x1000,   0x1FFF,  0x2000,
                                  0x2001,   0x3FFF,   0x4000,   0x400000, 0x5FFFFF, 0x600000,
                                  0x7FDFFF, 0x7FE000, 0x7FFFFF, 0x123456};
    // The nine bits are the sign and the eight exponent bits, so zeros, float subnormals,
    // infinities and NaNs of both signs are covered.
    for (uint32_t signExponent = 0; signExponent < 512; ++signExponent)
        for (uint32_t m : mantissas) {
            const float f = FromBits((signExponent << 23) | m);
            ASSERT_EQ(FloatToHalf(f), TruncateToHalf(f))
                << "float bits 0x" << std::hex << ((signExponent << 23) | m);
        }
}

}  // namespace
}  // namespace cms
