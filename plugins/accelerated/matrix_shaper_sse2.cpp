// The matrix-shapers in SSE2: one pixel per vector, the three outputs in
// three lanes. The 8-bit one gives the bytes of ByteMatrixShaperFloatRun;
// the 16-bit and float ones interpolate the curve tables of ShaperTables
// as WordMatrixShaperRun does, without a branch.
#include "accelerated/common.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace cms {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Everything the loop reads lives in locals: byte stores may alias the run
// record and the data block, and would otherwise make the compiler read
// them anew for every pixel.
template <bool CopyExtra>
__attribute__((target("sse2"))) inline void Sse2Pixels(const ByteMatrixShaperFloatData* d,
                                                       const PixelRun& run)
{
    const __m128 offset = _mm_loadu_ps(d->Offset);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(16384.0f);
    // One base for the three product tables and one for the three output
    // shapers: the pixel loop needs every other register.
    const float(*const products)[256][4] = d->Products;
    const uint8_t(*const tables)[ByteShaperOutputEntries] = d->OutputShaper;

    // One pointer per side, the samples at fixed distances from it.
    const uint8_t* in = run.In[0];
    const ptrdiff_t in1 = run.In[1] - in;
    const ptrdiff_t in2 = run.In[2] - in;
    const ptrdiff_t inExtra = CopyExtra ? run.InExtra - in : 0;
    uint8_t* out = run.Out[0];
    const ptrdiff_t out1 = run.Out[1] - out;
    const ptrdiff_t out2 = run.Out[2] - out;
    const ptrdiff_t outExtra = CopyExtra ? run.OutExtra - out : 0;
    const size_t inStep = run.InStep;
    const size_t outStep = run.OutStep;

    // The pointers move on only while pixels are left: the last pixel's
    // first sample may lie several bytes before the buffer's end.
    for (uint32_t left = run.Count; left > 0;) {
        // R x Column0 + G x Column1 + B x Column2 + Offset, the products
        // taken from the block.
        const __m128 r = _mm_load_ps(products[0][in[0]]);
        const __m128 g = _mm_load_ps(products[1][in[in1]]);
        const __m128 b = _mm_load_ps(products[2][in[in2]]);
        uint8_t extra = 0;
        if constexpr (CopyExtra) extra = in[inExtra];
        __m128 y = _mm_add_ps(r, g);
        y = _mm_add_ps(_mm_add_ps(y, b), offset);
        // max gives its second operand for NaN: NaN becomes 0.
        y = _mm_min_ps(_mm_max_ps(y, zero), one);
        // Rounds to nearest, ties to even (the default MXCSR mode).
        const __m128i index = _mm_cvtps_epi32(_mm_mul_ps(y, scale));
        const uint32_t i0 = uint32_t(_mm_cvtsi128_si32(index));
        const uint32_t i1 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(index, 4)));
        const uint32_t i2 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(index, 8)));
        out[0] = tables[0][i0];
        out[out1] = tables[1][i1];
        out[out2] = tables[2][i2];
        if constexpr (CopyExtra) out[outExtra] = extra;
        if (--left == 0) break;
        in += inStep;
        out += outStep;
    }
}

// The three lanes of a table lookup: table c at index lane c, and the entry
// after it.
struct LanePair {
    __m128 Low, High;
};
__attribute__((target("sse2"), always_inline)) inline LanePair Entries(
    const float (*tables)[ShaperTableEntries], __m128i index)
{
    const uint32_t i0 = uint32_t(_mm_cvtsi128_si32(index));
    const uint32_t i1 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(index, 4)));
    const uint32_t i2 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(index, 8)));
    return {_mm_setr_ps(tables[0][i0], tables[1][i1], tables[2][i2], 0.0f),
            _mm_setr_ps(tables[0][i0 + 1], tables[1][i1 + 1], tables[2][i2 + 1], 0.0f)};
}

// Each lane's table at x (0..1 in every lane).
__attribute__((target("sse2"), always_inline)) inline __m128 LerpLanes(
    const float (*tables)[ShaperTableEntries], __m128 x)
{
    const __m128 p = _mm_mul_ps(x, _mm_set1_ps(float(ShaperSteps)));
    const __m128i index = _mm_cvttps_epi32(p);
    const __m128 rest = _mm_sub_ps(p, _mm_cvtepi32_ps(index));
    const LanePair e = Entries(tables, index);
    return _mm_add_ps(e.Low, _mm_mul_ps(_mm_sub_ps(e.High, e.Low), rest));
}

// The matrix on the linear values (lanes r, g, b) plus the offset.
__attribute__((target("sse2"), always_inline)) inline __m128 ApplyMatrix(const ShaperTables* d,
                                                                        __m128 linear)
{
    const __m128 r = _mm_shuffle_ps(linear, linear, 0x00);
    const __m128 g = _mm_shuffle_ps(linear, linear, 0x55);
    const __m128 b = _mm_shuffle_ps(linear, linear, 0xAA);
    __m128 y = _mm_add_ps(_mm_mul_ps(r, _mm_load_ps(d->Columns[0])),
                          _mm_mul_ps(g, _mm_load_ps(d->Columns[1])));
    y = _mm_add_ps(y, _mm_mul_ps(b, _mm_load_ps(d->Columns[2])));
    return _mm_add_ps(y, _mm_load_ps(d->Offset));
}

// Held to 0..1, NaN as 0 (max gives its second operand for NaN).
__attribute__((target("sse2"), always_inline)) inline __m128 UnitLanes(__m128 v)
{
    return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

}  // namespace

__attribute__((target("sse2"))) void WordMatrixShaperSse2Run(const ShaperTables* d,
                                                             const PixelRun& run)
{
    const __m128 inputScale = _mm_set1_ps(1.0f / 65535.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 top = _mm_set1_ps(65535.0f);
    WalkPixels<3, uint16_t>(run, [&](const uint16_t* s, uint16_t* out)
                                     __attribute__((always_inline)) {
        const __m128i words = _mm_setr_epi32(s[0], s[1], s[2], 0);
        const __m128 x = _mm_mul_ps(_mm_cvtepi32_ps(words), inputScale);
        const __m128 y = UnitLanes(ApplyMatrix(d, LerpLanes(d->Input, x)));
        __m128 w = _mm_add_ps(LerpLanes(d->Output, _mm_sqrt_ps(y)), half);
        w = _mm_min_ps(_mm_max_ps(w, _mm_setzero_ps()), top);
        const __m128i v = _mm_cvttps_epi32(w);
        out[0] = uint16_t(_mm_cvtsi128_si32(v));
        out[1] = uint16_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 4)));
        out[2] = uint16_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
    });
}

// Float samples follow the float table lookup's rule on both curves: NaN
// reads the table's first entry, values below 1e-9 or of 1 and more pass
// unchanged, the rest interpolate.
__attribute__((target("sse2"))) void FloatMatrixShaperSse2Run(const ShaperTables* d,
                                                              const PixelRun& run)
{
    const __m128 low = _mm_set1_ps(1e-9f);
    const __m128 one = _mm_set1_ps(1.0f);
    // The looked-up lanes' values, the others as they are.
    const auto curve = [&](const float(*tables)[ShaperTableEntries], __m128 v, bool root)
                           __attribute__((always_inline)) {
        const __m128 inside = _mm_and_ps(_mm_cmpge_ps(v, low), _mm_cmplt_ps(v, one));
        const __m128 looked = _mm_or_ps(inside, _mm_cmpunord_ps(v, v));
        __m128 x = _mm_and_ps(inside, v);  // 0 for the others: NaN reads entry 0
        if (root) x = _mm_sqrt_ps(x);
        const __m128 table = LerpLanes(tables, x);
        return _mm_or_ps(_mm_and_ps(looked, table), _mm_andnot_ps(looked, v));
    };
    WalkPixels<3, float>(run, [&](const float* s, float* out) __attribute__((always_inline)) {
        const __m128 v = _mm_setr_ps(s[0], s[1], s[2], 0.0f);
        const __m128 y = ApplyMatrix(d, curve(d->Input, v, false));
        const __m128 w = curve(d->Output, y, true);
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, w);
        out[0] = lanes[0];
        out[1] = lanes[1];
        out[2] = lanes[2];
    });
}

__attribute__((target("sse2"))) void ByteMatrixShaperSse2Run(const ByteMatrixShaperFloatData* d,
                                                             const PixelRun& run)
{
    if (run.InExtra)
        Sse2Pixels<true>(d, run);
    else
        Sse2Pixels<false>(d, run);
}

#else

// Never called: the SSE2 path declines on other processors, and the 16-bit
// and float paths install their SSE2 workers only where SSE2 runs.
void ByteMatrixShaperSse2Run(const ByteMatrixShaperFloatData* d, const PixelRun& run)
{
    ByteMatrixShaperFloatRun(d, run);
}
void WordMatrixShaperSse2Run(const ShaperTables* d, const PixelRun& run)
{
    WordMatrixShaperRun(d, run);
}
void FloatMatrixShaperSse2Run(const ShaperTables* d, const PixelRun& run)
{
    FloatShaperTablesRun(d, run);
}

#endif

}  // namespace cms
