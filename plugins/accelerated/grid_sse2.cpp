// The 8-bit RGB and CMYK grid path in SSE2: one vector holds the outputs of
// a grid corner (four 15-bit values), and each step of the tetrahedral walk
// is a pair of 16-bit multiplies summed into 32-bit lanes (the fractions cut
// to 14 bits, so no sum can overflow). The portable kernel interpolates the
// 16-bit grid itself; the bytes of the two differ by at most one step.
#include "accelerated/common.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace cms {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr int FractionBits = 14;
constexpr int32_t One = 1 << FractionBits;

__attribute__((target("sse2"), always_inline)) inline __m128i LoadNode(const int16_t* at)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

// Two 16-bit weights in every 32-bit lane: `low` for the first of each pair
// of values, `high` for the second.
__attribute__((target("sse2"), always_inline)) inline __m128i Weights(int32_t low, int32_t high)
{
    return _mm_set1_epi32(int32_t(uint32_t(low) | (uint32_t(high) << 16)));
}

// The 15-bit interpolated value of every output of one tetrahedron, in
// 32-bit lanes: c0 + cx rx + cy ry + cz rz with 14-bit fractions, rounded.
__attribute__((target("sse2"), always_inline)) inline __m128i Tetrahedron(const int16_t* c,
                                                                         const AxisCorners& k,
                                                                         __m128i xy, __m128i z1)
{
    const __m128i c0 = LoadNode(c);
    const __m128i cx = _mm_sub_epi16(LoadNode(c + k.XTo), LoadNode(c + k.XFrom));
    const __m128i cy = _mm_sub_epi16(LoadNode(c + k.YTo), LoadNode(c + k.YFrom));
    const __m128i cz = _mm_sub_epi16(LoadNode(c + k.ZTo), LoadNode(c + k.ZFrom));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cx, cy), xy),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(cz, c0), z1));
    return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(One / 2)), FractionBits);
}

// 15-bit values (32-bit lanes) to bytes, v x 255 / 32768 rounded, in the
// low four bytes.
__attribute__((target("sse2"), always_inline)) inline uint32_t ToBytes(__m128i v)
{
    const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(v, v), _mm_set1_epi16(1));
    const __m128i scaled = _mm_srai_epi32(_mm_madd_epi16(pairs, Weights(255, 1 << 14)), 15);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(scaled, scaled), scaled);
    return uint32_t(_mm_cvtsi128_si32(bytes));
}

template <uint32_t NOut>
__attribute__((target("sse2"))) void Grid3Pixels(const ByteGridData* data, const PixelRun& run)
{
    const int16_t* nodes = data->Nodes;
    const uint32_t mask = data->OutputMask ? 0xFFFFFFFFu : 0u;
    WalkGridPixels<3, NOut, uint8_t>(run, NOut, [&](const uint8_t* s, uint8_t* d)
                                                    __attribute__((always_inline)) {
        const AxisCorners k = CornersOf(data->Rest[0][s[0]], data->Rest[1][s[1]],
                                        data->Rest[2][s[2]], data->NodeStep[0][s[0]],
                                        data->NodeStep[1][s[1]], data->NodeStep[2][s[2]]);
        const int16_t* c =
            nodes + data->NodeBase[0][s[0]] + data->NodeBase[1][s[1]] + data->NodeBase[2][s[2]];
        const __m128i xy = Weights(data->Rest14[0][s[0]], data->Rest14[1][s[1]]);
        const __m128i z1 = Weights(data->Rest14[2][s[2]], One);
        const uint32_t bytes = ToBytes(Tetrahedron(c, k, xy, z1)) ^ mask;
        #pragma GCC unroll 4
        for (uint32_t o = 0; o < NOut; ++o) d[o] = uint8_t(bytes >> (8 * o));
    });
}

// The first input chooses two planes; the other three are interpolated in
// each and the two blended.
template <uint32_t NOut>
__attribute__((target("sse2"))) void Grid4Pixels(const ByteGridData* data, const PixelRun& run)
{
    const int16_t* nodes = data->Nodes;
    const uint32_t mask = data->OutputMask ? 0xFFFFFFFFu : 0u;
    WalkGridPixels<4, NOut, uint8_t>(run, NOut, [&](const uint8_t* s, uint8_t* d)
                                                    __attribute__((always_inline)) {
        const AxisCorners k = CornersOf(data->Rest[1][s[1]], data->Rest[2][s[2]],
                                        data->Rest[3][s[3]], data->NodeStep[1][s[1]],
                                        data->NodeStep[2][s[2]], data->NodeStep[3][s[3]]);
        const int16_t* lower = nodes + data->NodeBase[0][s[0]] + data->NodeBase[1][s[1]] +
                               data->NodeBase[2][s[2]] + data->NodeBase[3][s[3]];
        const int16_t* upper = lower + data->NodeStep[0][s[0]];
        const __m128i xy = Weights(data->Rest14[1][s[1]], data->Rest14[2][s[2]]);
        const __m128i z1 = Weights(data->Rest14[3][s[3]], One);
        const __m128i lo = Tetrahedron(lower, k, xy, z1);
        const __m128i hi = Tetrahedron(upper, k, xy, z1);
        const int32_t rk = data->Rest14[0][s[0]];
        const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(lo, lo), _mm_packs_epi32(hi, hi));
        const __m128i blend = _mm_madd_epi16(pairs, Weights(One - rk, rk));
        const __m128i v =
            _mm_srai_epi32(_mm_add_epi32(blend, _mm_set1_epi32(One / 2)), FractionBits);
        const uint32_t bytes = ToBytes(v) ^ mask;
        #pragma GCC unroll 4
        for (uint32_t o = 0; o < NOut; ++o) d[o] = uint8_t(bytes >> (8 * o));
    });
}

}  // namespace

__attribute__((target("sse2"))) void ByteCmykClutSse2Run(const ByteGridData* data,
                                                         const PixelRun& run)
{
    const bool four = data->Inputs == 4;
    if (data->Params->Outputs == 4) {
        if (four)
            Grid4Pixels<4>(data, run);
        else
            Grid3Pixels<4>(data, run);
    } else if (data->Params->Outputs == 3) {
        if (four)
            Grid4Pixels<3>(data, run);
        else
            Grid3Pixels<3>(data, run);
    } else {
        ByteCmykClutRun(data, run);
    }
}

#else

// Never called: the path builds no node copy on other processors.
void ByteCmykClutSse2Run(const ByteGridData* data, const PixelRun& run)
{
    ByteCmykClutRun(data, run);
}

#endif

}  // namespace cms
