// The 8-bit matrix-shaper in SSE2: one pixel per vector, the three outputs
// in three lanes. Gives the bytes of ByteMatrixShaperFloatRun.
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

}  // namespace

__attribute__((target("sse2"))) void ByteMatrixShaperSse2Run(const ByteMatrixShaperFloatData* d,
                                                             const PixelRun& run)
{
    if (run.InExtra)
        Sse2Pixels<true>(d, run);
    else
        Sse2Pixels<false>(d, run);
}

#else

// Never called: the SSE2 path declines on other processors.
void ByteMatrixShaperSse2Run(const ByteMatrixShaperFloatData* d, const PixelRun& run)
{
    ByteMatrixShaperFloatRun(d, run);
}

#endif

}  // namespace cms
