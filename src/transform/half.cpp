// IEEE 754 half floats (binary16) to and from 32-bit floats, by table.
//
// Both directions index small tables with the sign and exponent bits and add
// the mantissa bits shifted into place, so a conversion is two loads and an
// add. The conversion to half truncates: values past the largest half become
// infinity only from 65536 on, and a NaN keeps the top ten bits of its
// payload (one whose payload lies wholly in the low thirteen bits becomes
// infinity). The tables are built at compile time and never change.
#include "internal.h"

#include <array>
#include <bit>

namespace cms {

namespace {

struct FloatToHalfTables {
    std::array<uint16_t, 512> Base;  // by the float's sign and exponent bits
    std::array<uint8_t, 512> Shift;  // how far its mantissa moves right
};

constexpr FloatToHalfTables BuildFloatToHalfTables()
{
    FloatToHalfTables t{};
    for (int e = 0; e < 256; ++e) {
        const int x = e - 127;  // the unbiased exponent
        uint16_t base = 0;
        uint8_t shift = 24;
        if (x < -24) {  // below the smallest subnormal half: zero
            base = 0;
            shift = 24;
        } else if (x < -14) {  // subnormal halves
            base = uint16_t(0x0400 >> (-x - 14));
            shift = uint8_t(-x - 1);
        } else if (x <= 15) {  // normal halves
            base = uint16_t((x + 15) << 10);
            shift = 13;
        } else if (x < 128) {  // too large: infinity
            base = 0x7C00;
            shift = 24;
        } else {  // infinity and NaN keep the top of the payload
            base = 0x7C00;
            shift = 13;
        }
        t.Base[size_t(e)] = base;
        t.Base[size_t(e) | 0x100] = uint16_t(base | 0x8000);
        t.Shift[size_t(e)] = shift;
        t.Shift[size_t(e) | 0x100] = shift;
    }
    return t;
}

struct HalfToFloatTables {
    std::array<uint32_t, 2048> Mantissa;  // by offset + the half's mantissa
    std::array<uint32_t, 64> Exponent;    // by the half's sign and exponent bits
    std::array<uint16_t, 64> Offset;      // 0 for zero and subnormals, else 1024
};

// A subnormal half's mantissa normalised into a float's mantissa and
// exponent fields.
constexpr uint32_t NormaliseSubnormal(uint32_t i)
{
    uint32_t m = i << 13;
    uint32_t e = 0;
    while ((m & 0x00800000u) == 0) {
        e -= 0x00800000u;
        m <<= 1;
    }
    m &= ~0x00800000u;
    e += 0x38800000u;
    return m | e;
}

constexpr HalfToFloatTables BuildHalfToFloatTables()
{
    HalfToFloatTables t{};
    t.Mantissa[0] = 0;
    for (uint32_t i = 1; i < 1024; ++i) t.Mantissa[i] = NormaliseSubnormal(i);
    for (uint32_t j = 0; j < 1024; ++j) t.Mantissa[1024 + j] = 0x38000000u + (j << 13);

    t.Exponent[0] = 0;
    for (uint32_t i = 1; i < 31; ++i) t.Exponent[i] = i << 23;
    t.Exponent[31] = 0x47800000u;
    t.Exponent[32] = 0x80000000u;
    for (uint32_t i = 33; i < 63; ++i) t.Exponent[i] = 0x80000000u + ((i - 32) << 23);
    t.Exponent[63] = 0xC7800000u;

    for (uint32_t i = 0; i < 64; ++i) t.Offset[i] = 1024;
    t.Offset[0] = 0;
    t.Offset[32] = 0;
    return t;
}

constexpr FloatToHalfTables ToHalf = BuildFloatToHalfTables();
constexpr HalfToFloatTables FromHalf = BuildHalfToFloatTables();

}  // namespace

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t e = bits >> 23;  // sign and exponent, 0..511
    return uint16_t(ToHalf.Base[e] + ((bits & 0x007FFFFFu) >> ToHalf.Shift[e]));
}

float HalfToFloat(uint16_t half)
{
    const uint32_t i = uint32_t(half) >> 10;  // sign and exponent, 0..63
    const uint32_t bits =
        FromHalf.Mantissa[FromHalf.Offset[i] + (half & 0x3FFu)] + FromHalf.Exponent[i];
    return std::bit_cast<float>(bits);
}

}  // namespace cms
