// Matrix-shaper pipelines with 8-bit RGB input: the shapers and the matrix
// in fixed point with 14 fraction bits, evaluated with integers only.
#include "transform/optimize.h"

#include <cmath>
#include <limits>

namespace cms {

namespace {

// Held as a double so that scaling happens in floating point, before any range check or narrowing.
constexpr double FixedOne = double(1u << MatrixShaperFractionBits);  // 16384
// The table has one entry more than 2^14, so a 14-bit matrix result is its own index: 0 stands for
// 0.0, 8192 for 0.5 and 16384 for exactly 1.0.
constexpr uint32_t LastOutputIndex = MatrixShaperOutputEntries - 1;  // 16384

// floor(v x 16384 + 0.5), saturated to the 32-bit range, NaN as 0: hostile
// curves and matrices give extreme entries, never a wrapped one.
int32_t ToFixed14(double v)
{
    if (std::isnan(v)) return 0;
    const double f = std::floor(v * FixedOne + 0.5);
    // The limits are tested on the double, because converting an out-of-range double to int32_t is
    // undefined. In range, 0.25 gives 4096 and -0.5 gives -8192.
    if (f >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

// a + b, held at the 64-bit limits. Each product of two 32-bit entries fits
// 64 bits but three of them may not; a held sum is beyond 2^62, far outside
// the 0..2^28 the output index is taken from, so the index stays what the
// exact sum gives.
inline int64_t AddHeld(int64_t a, int64_t b)
{
    // The limit is moved to the other side of the comparison, so the test itself cannot overflow.
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b)
        return std::numeric_limits<int64_t>::min();
    return a + b;
}

// The 16 -> 8 rule of the formatters: right for the v x 257 of the 8-bit
// unpackers and for the un-premultiplied 16-bit values of premultiplied ones.
inline uint32_t ToByte(uint16_t v)
{
    // The largest input, 65535, gives 4286578943 before the shift, which still fits 32 bits.
    // 0x8080 gives 128 and 0xFFFF gives 255.
    return (uint32_t(v) * 65281u + 0x800000u) >> 24;
}

// NewMatrixShaper8 reads exactly three curves from each set, so both ends must pass this test
// first.
bool IsCurveSet3(const PipelineStage* stage)
{
    return stage->InputChannels == 3 && GetCurveSetCurves(stage) != nullptr;
}

// Takes a null stage as a failure, so the result of a stage constructor can be passed in directly.
bool Link(ColorPipeline* pipeline, PipelineStage* stage)
{
    if (!stage) return false;
    return InsertStage(pipeline, StagePosition::Tail, stage);
}

}  // namespace

// ---------------------------------------------------------------------------
// The fixed-point block

bool NewMatrixShaper8(ColorPipeline* pipeline, const ToneCurve* const firstCurves[3],
                      const Matrix3x3* matrix, const Vector3* offset,
                      const ToneCurve* const lastCurves[3], uint32_t* outputFormat)
{
    EngineContext* context = pipeline->Context;
    auto* block = static_cast<MatrixShaper8*>(ContextAllocZeroed(context, sizeof(MatrixShaper8)));
    if (!block) return false;
    block->Context = context;

    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < 256; ++i) {
            // Entry i is the curve at i/255, so byte 51 samples it at 0.2. The result is not
            // clamped to 0..1; the range is enforced only after the matrix, at the output index.
            const float y = EvaluateCurveFloat(firstCurves[c], float(i) / 255.0f);
            block->InputShaper[c][i] = ToFixed14(double(y));
        }

    const bool byteOutput = IsByteFormat(*outputFormat);
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i <= LastOutputIndex; ++i) {
            float y = EvaluateCurveFloat(lastCurves[c], float(i) / float(LastOutputIndex));
            if (!(y > 0.0f)) y = 0.0f;  // NaN too
            if (y > 1.0f) y = 1.0f;
            const uint32_t w = SaturateToWord(double(y) * 65535.0 + 0.5);
            // For byte output the value is rounded here and its byte doubled: 0x8123 becomes 129 x
            // 257 = 0x8181. Both halves are then equal, and taking either one gives the rounded
            // byte.
            block->OutputShaper[c][i] = uint16_t(byteOutput ? ToByte(uint16_t(w)) * 257u : w);
        }

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) block->Matrix[i][j] = ToFixed14(matrix->v[i].n[j]);
        block->Offset[i] = offset ? ToFixed14(offset->n[i]) : 0;
    }

    // Set after the last point of failure, so a false return leaves the caller's format as it was.
    // AssembleTransform looks up the output formatter later, with this changed value.
    if (byteOutput) *outputFormat |= PixelFormat::Optimized;
    SetPipelineOptimization(pipeline, EvalMatrixShaper8, block, FreeMatrixShaper8,
                            CopyMatrixShaper8);
    return true;
}

// The tables lie inside the block, so one flat copy duplicates them all; only the context has to
// be replaced by the new owner's.
void* CopyMatrixShaper8(EngineContext* context, const void* block)
{
    if (!block) return nullptr;
    auto* copy =
        static_cast<MatrixShaper8*>(ContextDupMemory(context, block, sizeof(MatrixShaper8)));
    if (copy) copy->Context = context;
    return copy;
}

void FreeMatrixShaper8(EngineContext* context, void* block)
{
    ContextFree(context, block);
}

void EvalMatrixShaper8(const uint16_t in[], uint16_t out[], const void* data)
{
    const auto* b = static_cast<const MatrixShaper8*>(data);
    // The shapers have 256 entries, so each 16-bit sample is first reduced to a byte. That loses
    // nothing for 8-bit sources, which is why CompileMatrixShaper insists on byte input.
    const int64_t r = b->InputShaper[0][ToByte(in[0])];
    const int64_t g = b->InputShaper[1][ToByte(in[1])];
    const int64_t bl = b->InputShaper[2][ToByte(in[2])];
    for (int i = 0; i < 3; ++i) {
        int64_t s = int64_t(b->Offset[i]) + 0x2000 + b->Matrix[i][0] * r;
        // One product is at most 2^62 in size, so the first sum needs no guard; the second and
        // third can pass the 64-bit range.
        s = AddHeld(s, b->Matrix[i][1] * g);
        s = AddHeld(s, b->Matrix[i][2] * bl);
        uint32_t index = 0;
        if (s >= 0) {
            // Two 14-bit factors give 28 fraction bits, and the shift brings them back to 14:
            // 16384 x 8192 becomes index 8192. The clamp is done in 64 bits, before narrowing
            // could wrap a large value; negative sums keep index 0.
            const int64_t whole = s >> MatrixShaperFractionBits;
            index = whole > int64_t(LastOutputIndex) ? LastOutputIndex : uint32_t(whole);
        }
        out[i] = b->OutputShaper[i][index];
    }
}

// ---------------------------------------------------------------------------
// The optimisation

bool CompileMatrixShaper(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                         uint32_t* outputFormat, uint32_t* flags)
{
    // Only the input must be bytes; a wider output simply gets the unrounded 16-bit table.
    if (FormatChannels(*inputFormat) != 3 || FormatChannels(*outputFormat) != 3 ||
        !IsByteFormat(*inputFormat))
        return false;
    ColorPipeline* source = *pipeline;

    PipelineStage* firstCurves = nullptr;
    PipelineStage* firstMatrix = nullptr;
    PipelineStage* secondMatrix = nullptr;
    PipelineStage* lastCurves = nullptr;
    Matrix3x3 matrix;
    const double* offset = nullptr;

    static constexpr StageSignature TwoMatrices[] = {StageSignature::CurveSet,
                                                     StageSignature::Matrix, StageSignature::Matrix,
                                                     StageSignature::CurveSet};
    static constexpr StageSignature OneMatrix[] = {StageSignature::CurveSet, StageSignature::Matrix,
                                                   StageSignature::CurveSet};
    PipelineStage** const twoPlaces[] = {&firstCurves, &firstMatrix, &secondMatrix, &lastCurves};
    PipelineStage** const onePlaces[] = {&firstCurves, &firstMatrix, &lastCurves};
    if (MatchStages(source, 4, TwoMatrices, twoPlaces)) {
        Matrix3x3 first, second;
        const double* firstOffset = nullptr;
        // An offset on the first matrix would have to pass through the second one, which the
        // single product below does not carry, so such pipelines are refused. The second matrix's
        // offset is kept as it is.
        if (!ReadMatrixStage3(firstMatrix, &first, &firstOffset) || firstOffset ||
            !ReadMatrixStage3(secondMatrix, &second, &offset))
            return false;
        // The second matrix stands on the left because the first one acts on the colour first.
        MultiplyMatrices(&matrix, &second, &first);
    } else if (MatchStages(source, 3, OneMatrix, onePlaces)) {
        if (!ReadMatrixStage3(firstMatrix, &matrix, &offset)) return false;
    } else {
        return false;
    }
    if (!IsCurveSet3(firstCurves) || !IsCurveSet3(lastCurves)) return false;

    // Two matrices that undo each other, as when both profiles share their primaries, end up here
    // as an identity.
    const bool identity = IsIdentityMatrix(&matrix) && !offset;
    EngineContext* context = source->Context;
    ColorPipeline* compiled = NewPipeline(context, 3, 3);
    if (!compiled) return false;
    bool ok = Link(compiled, CopyStage(firstCurves));
    if (ok && !identity) ok = Link(compiled, NewMatrixStage3(context, &matrix, offset));
    // The short circuit matters: after a failure no further stage is created that no pipeline
    // would own.
    ok = ok && Link(compiled, CopyStage(lastCurves));

    if (ok && !identity) {
        Vector3 offsetVector;
        if (offset) SetVector3(&offsetVector, offset[0], offset[1], offset[2]);
        // The curves are read from the copies in the new pipeline, at its two ends, whether or not
        // the source had two matrices.
        const ToneCurve* const* first = GetCurveSetCurves(GetFirstStage(compiled));
        const ToneCurve* const* last = GetCurveSetCurves(GetLastStage(compiled));
        ok = NewMatrixShaper8(compiled, first, &matrix, offset ? &offsetVector : nullptr, last,
                              outputFormat);
        // ChooseWordPath reads this flag afterwards and picks an uncached worker, and
        // AssembleTransform then skips priming the cache.
        if (ok) *flags |= TransformFlag::NoPixelCache;
    } else if (ok) {
        // Only curves are left: one table per channel does it.
        MergeCurveStages(&compiled, intent, inputFormat, outputFormat, flags);
    }
    // Failures after the new pipeline exists meet here. Only that pipeline is destroyed; the
    // caller still holds its original and can go on with it.
    if (!ok) {
        DestroyPipeline(compiled);
        return false;
    }
    // The source goes last, since its stages were read and copied up to this point.
    DestroyPipeline(source);
    *pipeline = compiled;
    return true;
}

}  // namespace cms
