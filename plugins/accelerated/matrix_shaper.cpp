// Matrix-shaper pipelines (curves, two 3x3 matrices, curves, as two
// matrix-shaper profiles link to): the matrices joined into one, the curves
// turned into tables, and per pixel three lookups, the matrix and three
// lookups more, in 15-bit fixed point, 8-bit fixed point or SSE2 floats, or
// single precision.
#include "accelerated/common.h"
#include "transform/optimize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

namespace cms {

namespace {

// ---------------------------------------------------------------------------
// The shape

struct MatrixShaperShape {
    // The curve stages are borrowed from the pipeline being read, not copied. They and Offset are
    // valid only until Replace or TakeAsCurves destroys that pipeline, so the tables and the
    // joined pipeline must be built before then.
    const PipelineStage* FirstCurves;
    const PipelineStage* LastCurves;
    // On one channel this is set to the identity whatever the two gray matrices multiply to, so it
    // means something there only when Identity is true.
    Matrix3x3 Matrix;      // second x first (three channels only)
    // Points into the second matrix stage's own data. Null means no offset, and the table builders
    // test for it before reading three elements.
    const double* Offset;  // the second matrix's, or null
    // Never true when there is an offset. It makes JoinedPipeline leave the matrix stage out, and
    // TryWordMatrixShaper clears it to keep that stage in.
    bool Identity;         // the matrix part does nothing
};

bool IsCurveSetOf(const PipelineStage* stage, uint32_t channels)
{
    // The curves are asked for as well as the counts because the table builders later index the
    // curve array without testing it for null.
    return GetCurveSetCurves(stage) != nullptr && GetStageInputChannels(stage) == channels &&
           GetStageOutputChannels(stage) == channels;
}

// The one-channel form: a 1 -> 3 matrix without offset, then a 3 -> 1 one.
bool ReadGrayMatrices(const PipelineStage* first, const PipelineStage* second,
                      MatrixShaperShape* shape)
{
    // A 1 -> 3 matrix followed by a 3 -> 1 matrix is a single factor, the dot product of the two.
    // With (1, 1, 1) and (1/3, 1/3, 1/3) it is 1 and the pair does nothing; with (1, 1, 1) and
    // (0.5, 0.5, 0.5) it is 1.5 and the pair scales.
    if (GetStageInputChannels(first) != 1 || GetStageOutputChannels(first) != 3 ||
        GetStageInputChannels(second) != 3 || GetStageOutputChannels(second) != 1)
        return false;
    const auto* a = static_cast<const MatrixStageData*>(GetStageData(first));
    const auto* b = static_cast<const MatrixStageData*>(GetStageData(second));
    // An offset on the first matrix would have to be carried through the second one, which the dot
    // product below does not do, so such a pair is refused.
    if (!a || !b || !a->Matrix || !b->Matrix || a->Offset) return false;
    double x = 0;
    for (int k = 0; k < 3; ++k) x += a->Matrix[k] * b->Matrix[k];
    shape->Offset = b->Offset;
    // The factor may miss 1 by less than about 1/65535, one step of a 16-bit sample, and still
    // count as doing nothing. Any offset rules that out.
    shape->Identity = std::fabs(1.0 - x) < 1.5259021896696422e-5 && !b->Offset;
    // The factor itself is not recorded, so a caller that gets Identity false for one channel has
    // to refuse the pipeline; building from Matrix would lose the scaling.
    SetIdentityMatrix(&shape->Matrix);
    return true;
}

// Curves, matrix, matrix, curves on `channels` (1 or 3) channels, the first
// matrix without offset.
bool ReadMatrixShaperShape(const ColorPipeline* pipeline, uint32_t channels,
                           MatrixShaperShape* shape)
{
    // The order here and the order of `places` below must agree, since each matched stage is
    // stored through the pointer at the same position.
    static constexpr StageSignature Types[] = {StageSignature::CurveSet, StageSignature::Matrix,
                                               StageSignature::Matrix, StageSignature::CurveSet};
    PipelineStage* curves1 = nullptr;
    PipelineStage* matrix1 = nullptr;
    PipelineStage* matrix2 = nullptr;
    PipelineStage* curves2 = nullptr;
    PipelineStage** const places[] = {&curves1, &matrix1, &matrix2, &curves2};
    if (!MatchStages(pipeline, 4, Types, places)) return false;
    // Matching signatures says nothing about channel counts. The curve sets are checked here, the
    // matrices in the readers that follow.
    if (!IsCurveSetOf(curves1, channels) || !IsCurveSetOf(curves2, channels)) return false;
    shape->FirstCurves = curves1;
    shape->LastCurves = curves2;
    if (channels == 1) return ReadGrayMatrices(matrix1, matrix2, shape);
    if (channels != 3) return false;

    Matrix3x3 first, second;
    const double* firstOffset = nullptr;
    // Only one offset can be carried. Joining M2 (M1 v + o1) + o2 would need M2 o1 added to o2, so
    // a first offset ends the match.
    if (!ReadMatrixStage3(matrix1, &first, &firstOffset) || firstOffset) return false;
    if (!ReadMatrixStage3(matrix2, &second, &shape->Offset)) return false;
    // The second matrix stands on the left because a colour passes through the first one first;
    // swapping the operands gives another transform.
    MultiplyMatrices(&shape->Matrix, &second, &first);
    // An identity matrix with an offset still shifts the colour, so it has to stay in the
    // pipeline.
    shape->Identity = IsIdentityMatrix(&shape->Matrix) && !shape->Offset;
    return true;
}

bool Link(ColorPipeline* pipeline, PipelineStage* stage)
{
    // A null stage, left by a failed copy or a failed new matrix, counts as a failed link, which
    // lets callers nest the allocation in the call.
    return stage && InsertStage(pipeline, StagePosition::Tail, stage);
}

// The pipeline the path keeps: the first curves, the joined matrix (unless
// it does nothing) and the last curves. Null on allocation failure.
ColorPipeline* JoinedPipeline(const ColorPipeline* pipeline, uint32_t channels,
                              const MatrixShaperShape& shape)
{
    EngineContext* context = GetPipelineContext(pipeline);
    ColorPipeline* joined = NewPipeline(context, channels, channels);
    if (!joined) return nullptr;
    // The curves are copied because the original stages go when the old pipeline is destroyed,
    // while the joined one lives on in its place.
    bool ok = Link(joined, CopyStage(shape.FirstCurves));
    if (ok && !shape.Identity)
        ok = Link(joined, NewMatrixStage3(context, &shape.Matrix, shape.Offset));
    // The last curves have to be linked last, as LastCurvesOf reads them from the tail of the
    // pipeline.
    ok = ok && Link(joined, CopyStage(shape.LastCurves));
    if (!ok) {
        DestroyPipeline(joined);
        return nullptr;
    }
    return joined;
}

// Runs the curves path of the precision on the joined (curves-only)
// pipeline; on success it replaces the old pipeline.
bool TakeAsCurves(TransformWorkerFactory curves, TransformWorker* worker, void** pluginData,
                  PluginDataFree* freePluginData, ColorPipeline** pipeline, uint32_t* inputFormat,
                  uint32_t* outputFormat, uint32_t* flags, ColorPipeline* joined)
{
    // The factory works on copies of the formats and flags, so a refusal leaves the caller's
    // values as they were.
    uint32_t in = *inputFormat;
    uint32_t out = *outputFormat;
    uint32_t f = *flags;
    // The pipeline is passed by address and the factory may put another one in its place, so the
    // code below uses whatever `joined` holds after the call.
    if (!curves(worker, pluginData, freePluginData, &joined, &in, &out, &f)) {
        // The joined pipeline belongs to this function from the start. Callers return its result
        // directly and must not destroy `joined` themselves after a refusal.
        DestroyPipeline(joined);
        return false;
    }
    *inputFormat = in;
    *outputFormat = out;
    *flags = f;
    // The old pipeline goes only after the factory has accepted, so on failure the caller still
    // holds a usable one.
    DestroyPipeline(*pipeline);
    *pipeline = joined;
    return true;
}

// The last step of a path, taken when nothing after it can fail: the joined pipeline takes the
// place of the caller's and the flags are set for the new worker.
void Replace(ColorPipeline** pipeline, ColorPipeline* joined, uint32_t* flags)
{
    // Everything the shape points to goes with this pipeline, so the worker's data must be
    // complete before this call.
    DestroyPipeline(*pipeline);
    *pipeline = joined;
    *flags |= TransformFlag::NoPixelCache;
    *flags &= ~TransformFlag::NonByteInput;
}

// Meant for pipelines made by JoinedPipeline, whose first stage is a curve set. The array stays
// the property of that stage.
const ToneCurve* const* FirstCurvesOf(const ColorPipeline* pipeline)
{
    return GetCurveSetCurves(GetFirstStage(pipeline));
}

const ToneCurve* const* LastCurvesOf(const ColorPipeline* pipeline)
{
    return GetCurveSetCurves(GetLastStage(pipeline));
}

// ---------------------------------------------------------------------------
// Conversions of table entries and matrix elements: saturated, NaN as 0, so
// that hostile curves and matrices give extreme entries, never a wrapped one.

int32_t SaturateToInt32(double v)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the conversion,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    // The two range tests keep the conversion below defined, since a double outside the range of
    // int32_t has no defined result.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);  // toward zero
}

int32_t HoldShaperEntry(int32_t v)
{
    // Two full-range 32-bit numbers multiply to as much as 2^62, and three such products would
    // overflow the 64-bit sums in the kernels. Holding the entries narrower on both sides keeps
    // the products smaller.
    if (v > ShaperEntryLimit) return int32_t(ShaperEntryLimit);
    if (v < -ShaperEntryLimit) return int32_t(-ShaperEntryLimit);
    return v;
}

// (int)(v x 32768 + 0.5)
int32_t ToFixed15(double v)
{
    // 1.0 becomes 32768 and 0.5 becomes 16384. The conversion truncates after the half is added,
    // so a value of exactly -2 steps gives -1.5 and then -1.
    return SaturateToInt32(v * 32768.0 + 0.5);
}

// floor(v x 16384 + 0.5)
int32_t ToFixed14(double v)
{
    // 1.0 becomes 16384. The floor comes before the conversion, so negative values round like
    // positive ones: exactly -2 steps gives -1.5 and then -2.
    return SaturateToInt32(std::floor(v * 16384.0 + 0.5));
}

// (int)(y x 255 + 0.5) in single precision, clamped to 0..255.
uint8_t ToShaperByte(float y)
{
    // 0.5 gives 127.5 + 0.5 = 128 and 1.0 gives 255.5, which the upper test holds at 255.
    const float v = y * 255.0f + 0.5f;
    // Written as a negated comparison so that NaN as well as zero and negative values gives 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint8_t(v);
}

// The 8-bit output shaper, shared by both byte forms.
void FillByteOutputShaper(uint8_t shaper[3][ByteShaperOutputEntries],
                          const ToneCurve* const curves[3])
{
    // Entry i holds the byte for the linear value i / 16384, the scale on which both byte kernels
    // form their index. The float kernel can reach index 16384 itself, so the table needs at least
    // 16385 entries.
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < ByteShaperOutputEntries; ++i)
            shaper[c][i] = ToShaperByte(EvaluateCurveFloat(curves[c], float(i) / 16384.0f));
}

// ---------------------------------------------------------------------------
// 15-bit

void FreeFifteenBitMatrixShaperData(EngineContext*, void* data)
{
    if (!data) return;
    auto* d = static_cast<FifteenBitMatrixShaperData*>(data);
    // What is freed is the address the allocator handed back in Allocation, not `data`, which is
    // the aligned address. Both arguments are read from the block before it goes.
    ContextFree(d->Context, d->Allocation);
}

FifteenBitMatrixShaperData* NewFifteenBitMatrixShaperData(const ColorPipeline* joined,
                                                          const MatrixShaperShape& shape)
{
    EngineContext* context = GetPipelineContext(joined);
    void* allocation = nullptr;
    auto* d = static_cast<FifteenBitMatrixShaperData*>(
        AllocAligned16(context, sizeof(FifteenBitMatrixShaperData), &allocation));
    if (!d) return nullptr;
    d->Allocation = allocation;
    d->Context = context;
    for (int i = 0; i < 3; ++i) {
        // Stored row by row: element 3 * i + j is what input j adds to output i, the layout
        // FifteenBitMatrixShaperRun reads.
        for (int j = 0; j < 3; ++j) d->Matrix[3 * i + j] = ToFixed15(shape.Matrix.v[i].n[j]);
        // Widened to 64 bits because a saturated offset plus 0x4000 would overflow 32 bits. 0x4000
        // is half of 2^15 and makes the kernel's right shift by 15 round to nearest.
        const int64_t offset = shape.Offset ? int64_t(ToFixed15(shape.Offset[i])) : 0;
        d->Offset[i] =
            int32_t(std::min<int64_t>(offset + 0x4000, std::numeric_limits<int32_t>::max()));
    }
    const ToneCurve* const* first = FirstCurvesOf(joined);
    const ToneCurve* const* last = LastCurvesOf(joined);
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < FloatTableEntries; ++i) {
            // Entry i holds the curve at i / 32768, so a 15-bit sample is its own index: sample
            // 16384 reads the curve at 0.5.
            const float x = float(i) / 32768.0f;
            // Input entries may be negative or above 1, as the matrix can bring such values back
            // into range. They are held only to the entry limit.
            d->InputShaper[c][i] = HoldShaperEntry(ToFixed15(EvaluateCurveFloat(first[c], x)));
            // Output entries are final samples, so they are clamped to the sample range here and
            // the kernel can narrow them to 16 bits without wrapping.
            const int32_t y = ToFixed15(EvaluateCurveFloat(last[c], x));
            d->OutputShaper[c][i] = std::clamp<int32_t>(y, 0, int32_t(FifteenBitMax));
        }
    // The matrix is filled in either way; this flag sends the kernel to a loop that skips it.
    d->IsIdentity = shape.Identity ? 1 : 0;
    return d;
}

// ---------------------------------------------------------------------------
// 8-bit

void FreeByteMatrixShaperData(EngineContext*, void* data)
{
    if (!data) return;
    // Both forms keep the allocation and the context at the same place.
    auto* d = static_cast<ByteMatrixShaperData*>(data);
    ContextFree(d->Context, d->Allocation);
}

ByteMatrixShaperData* NewByteMatrixShaperData(const ColorPipeline* joined,
                                              const MatrixShaperShape& shape)
{
    EngineContext* context = GetPipelineContext(joined);
    void* allocation = nullptr;
    auto* d = static_cast<ByteMatrixShaperData*>(
        AllocAligned16(context, sizeof(ByteMatrixShaperData), &allocation));
    if (!d) return nullptr;
    d->Allocation = allocation;
    d->Context = context;
    // Stored by column, unlike the 15-bit form: Columns[j][i] is what input j adds to output i,
    // although the source matrix is indexed row first.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) d->Columns[j][i] = ToFixed14(shape.Matrix.v[i].n[j]);
    // The rounding half of the output index is folded into the offset.
    for (int i = 0; i < 3; ++i)
        d->Offset[i] = shape.Offset ? ToFixed14(shape.Offset[i] + 0.5) : 8192;
    const ToneCurve* const* first = FirstCurvesOf(joined);
    // A byte is its own index, with 255 standing for 1.0. The entries have 14 fractional bits and,
    // as in the 15-bit form, may lie outside 0..1.
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < 256; ++i)
            d->InputShaper[c][i] =
                HoldShaperEntry(ToFixed14(EvaluateCurveFloat(first[c], float(i) / 255.0f)));
    FillByteOutputShaper(d->OutputShaper, LastCurvesOf(joined));
    return d;
}

ByteMatrixShaperFloatData* NewByteMatrixShaperFloatData(const ColorPipeline* joined,
                                                        const MatrixShaperShape& shape)
{
    // TryByteMatrixShaperSse2 hands out FreeByteMatrixShaperData for this form too, and that
    // routine reads the block as a ByteMatrixShaperData. Moving either field in only one of the
    // structs stops the build here.
    static_assert(offsetof(ByteMatrixShaperFloatData, Allocation) ==
                          offsetof(ByteMatrixShaperData, Allocation) &&
                      offsetof(ByteMatrixShaperFloatData, Context) ==
                          offsetof(ByteMatrixShaperData, Context),
                  "one free routine serves both forms");
    EngineContext* context = GetPipelineContext(joined);
    void* allocation = nullptr;
    auto* d = static_cast<ByteMatrixShaperFloatData*>(
        AllocAligned16(context, sizeof(ByteMatrixShaperFloatData), &allocation));
    if (!d) return nullptr;
    d->Allocation = allocation;
    d->Context = context;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) d->Columns[j][i] = float(shape.Matrix.v[i].n[j]);
    // No rounding half is folded in here, unlike the fixed-point form, because the float kernel
    // rounds the index itself.
    for (int i = 0; i < 3; ++i) d->Offset[i] = shape.Offset ? float(shape.Offset[i]) : 0.0f;
    const ToneCurve* const* first = FirstCurvesOf(joined);
    // The entries stay unheld floats, so a NaN or an extreme curve value is dealt with only after
    // the matrix, in the kernel's clamp.
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < 256; ++i)
            d->InputShaper[c][i] = EvaluateCurveFloat(first[c], float(i) / 255.0f);
    FillByteOutputShaper(d->OutputShaper, LastCurvesOf(joined));
    // Has to come after the columns and the input shaper are filled, as the products are computed
    // from both.
    FillByteMatrixShaperProducts(d);
    return d;
}

bool IsByteFormatOf(uint32_t format, uint32_t channels)
{
    return !IsFloatFormat(format) && IsByteFormat(format) && FormatChannels(format) == channels;
}

// ---------------------------------------------------------------------------
// Float

void FreeFloatMatrixShaperData(EngineContext* context, void* data)
{
    // This form stores no context of its own, so the block is returned to the one passed in. The
    // byte and 15-bit forms use the one they saved.
    if (data) ContextFree(context, static_cast<FloatMatrixShaperData*>(data)->Allocation);
}

FloatMatrixShaperData* NewFloatMatrixShaperData(const ColorPipeline* joined,
                                                const MatrixShaperShape& shape)
{
    void* allocation = nullptr;
    auto* d = static_cast<FloatMatrixShaperData*>(
        AllocAligned16(GetPipelineContext(joined), sizeof(FloatMatrixShaperData), &allocation));
    if (!d) return nullptr;
    d->Allocation = allocation;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) d->Matrix[3 * i + j] = float(shape.Matrix.v[i].n[j]);
        d->Offset[i] = shape.Offset ? float(shape.Offset[i]) : 0.0f;
    }
    // Lets FloatMatrixShaperRun leave out the addition when the second matrix has no offset.
    d->HasOffset = shape.Offset ? 1 : 0;
    const ToneCurve* const* first = FirstCurvesOf(joined);
    const ToneCurve* const* last = LastCurvesOf(joined);
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < FloatTableEntries; ++i) {
            // The same grid serves both tables, with entry i at i / 32768. Nothing is clamped, so
            // curve values outside 0..1 are kept.
            const float x = float(i) / 32768.0f;
            d->InputShaper[c][i] = EvaluateCurveFloat(first[c], x);
            d->OutputShaper[c][i] = EvaluateCurveFloat(last[c], x);
        }
    return d;
}

void FreeShaperTables(EngineContext* context, void* data)
{
    if (data) ContextFree(context, static_cast<ShaperTables*>(data)->Allocation);
}

ShaperTables* NewShaperTables(const ColorPipeline* joined, const MatrixShaperShape& shape,
                              float scale)
{
    void* allocation = nullptr;
    auto* d = static_cast<ShaperTables*>(
        AllocAligned16(GetPipelineContext(joined), sizeof(ShaperTables), &allocation));
    if (!d) return nullptr;
    d->Allocation = allocation;
    // The scale is multiplied into the output entries only: 1 for float samples, 65535 for words,
    // which spares the word kernel a multiplication per channel.
    d->Scale = scale;
    // One loop fills two things: for Columns j is the input channel, for Offset it is the output
    // channel.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) d->Columns[j][i] = float(shape.Matrix.v[i].n[j]);
        d->Offset[j] = shape.Offset ? float(shape.Offset[j]) : 0.0f;
    }
    const ToneCurve* const* first = FirstCurvesOf(joined);
    const ToneCurve* const* last = LastCurvesOf(joined);
    for (int c = 0; c < 3; ++c) {
        for (uint32_t i = 0; i <= ShaperSteps; ++i) {
            const double x = double(i) / ShaperSteps;
            d->Input[c][i] = EvaluateCurveFloat(first[c], float(x));
            // The output table runs over the square root of its input, which packs entries near
            // black, where curves tend to be steep. The middle entry holds the curve at 0.25, and
            // a kernel looking up 0.25 takes the root 0.5 and lands on it. Input tables are evenly
            // spaced.
            d->Output[c][i] = EvaluateCurveFloat(last[c], float(x * x)) * scale;
        }
        // One entry beyond the last repeats it, so interpolating between an entry and the next at
        // exactly 1.0 stays inside the table and gives the last value.
        d->Input[c][ShaperSteps + 1] = d->Input[c][ShaperSteps];
        d->Output[c][ShaperSteps + 1] = d->Output[c][ShaperSteps];
    }
    return d;
}

// The matrix-shaper channels of a format pair: 3 or 1 on both sides, else 0.
uint32_t SharedShaperChannels(uint32_t inputFormat, uint32_t outputFormat)
{
    const uint32_t n = FormatChannels(inputFormat);
    // 0 doubles as the refusal: a 3 to 1 pair or a 4 to 4 pair gives 0, which callers test before
    // going on.
    return n == FormatChannels(outputFormat) && (n == 1 || n == 3) ? n : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Workers

void FifteenBitMatrixShaperWorker(Transform* transform, const void* input, void* output,
                                  uint32_t pixelsPerLine, uint32_t lineCount,
                                  const BufferStrides* strides)
{
    // The data reaches the worker through a void pointer, so the compiler cannot check this type
    // against what the path stored. It must stay the type that TryFifteenBitMatrixShaper
    // allocates, and the same holds for each worker below with its own path.
    WalkLines<FifteenBitMatrixShaperData>(transform, input, output, pixelsPerLine, lineCount,
                                          strides, FifteenBitMatrixShaperRun);
}

void ByteMatrixShaperSse2Worker(Transform* transform, const void* input, void* output,
                                uint32_t pixelsPerLine, uint32_t lineCount,
                                const BufferStrides* strides)
{
    WalkLines<ByteMatrixShaperFloatData>(transform, input, output, pixelsPerLine, lineCount,
                                         strides, ByteMatrixShaperSse2Run);
}

void ByteMatrixShaperWorker(Transform* transform, const void* input, void* output,
                            uint32_t pixelsPerLine, uint32_t lineCount,
                            const BufferStrides* strides)
{
    WalkLines<ByteMatrixShaperData>(transform, input, output, pixelsPerLine, lineCount, strides,
                                    ByteMatrixShaperRun);
}

void WordMatrixShaperWorker(Transform* transform, const void* input, void* output,
                            uint32_t pixelsPerLine, uint32_t lineCount,
                            const BufferStrides* strides)
{
    WalkLines<ShaperTables>(transform, input, output, pixelsPerLine, lineCount, strides,
                            WordMatrixShaperRun);
}

void WordMatrixShaperSse2Worker(Transform* transform, const void* input, void* output,
                                uint32_t pixelsPerLine, uint32_t lineCount,
                                const BufferStrides* strides)
{
    // Reads the same tables as WordMatrixShaperWorker, so TryWordMatrixShaper can pick either one
    // after the data is built.
    WalkLines<ShaperTables>(transform, input, output, pixelsPerLine, lineCount, strides,
                            WordMatrixShaperSse2Run);
}

void FloatMatrixShaperSse2Worker(Transform* transform, const void* input, void* output,
                                 uint32_t pixelsPerLine, uint32_t lineCount,
                                 const BufferStrides* strides)
{
    // Shares its table type with the word workers but needs tables built with scale 1; those
    // scaled to 65535 would give samples of the wrong size.
    WalkLines<ShaperTables>(transform, input, output, pixelsPerLine, lineCount, strides,
                            FloatMatrixShaperSse2Run);
}

void FloatMatrixShaperWorker(Transform* transform, const void* input, void* output,
                             uint32_t pixelsPerLine, uint32_t lineCount,
                             const BufferStrides* strides)
{
    WalkLines<FloatMatrixShaperData>(transform, input, output, pixelsPerLine, lineCount, strides,
                                     FloatMatrixShaperRun);
}

// Written with row pointers on purpose: GCC 12 at -O2 turned the plain
// three-index form (two arrays of different strides under one index) into
// stores at an address it took for no object, and dropped the whole call.
void FillByteMatrixShaperProducts(ByteMatrixShaperFloatData* d)
{
    // Multiplies every possible input entry by its matrix column once, so that a pixel's matrix
    // step can be three row lookups and additions. ByteMatrixShaperFloatRun does not read these
    // rows and multiplies for each pixel instead. A later change to Columns or InputShaper leaves
    // them stale until this runs again.
    for (int j = 0; j < 3; ++j) {
        const float* column = d->Columns[j];
        for (int v = 0; v < 256; ++v) {
            const float x = d->InputShaper[j][v];
            float* product = d->Products[j][v];
            for (int c = 0; c < 4; ++c) product[c] = x * column[c];
        }
    }
}

// ---------------------------------------------------------------------------
// Kernels

void FifteenBitMatrixShaperRun(const FifteenBitMatrixShaperData* d, const PixelRun& run)
{
    // Clamps in 64 bits before narrowing, so a negative or very large result becomes the first or
    // last entry instead of a wrapped index.
    const auto index = [](int64_t v) {
        return uint32_t(std::clamp<int64_t>(v, 0, FifteenBitMax));
    };
    // A 16-bit sample can hold more than the 15-bit maximum and would then read past the end of
    // the input table.
    const auto sample = [](uint16_t s) { return s > FifteenBitMax ? FifteenBitMax : uint32_t(s); };
    // Without a matrix an input entry is already on the output table's index scale, so it goes
    // straight in with no shift, but still through the clamp since entries may lie out of range.
    if (d->IsIdentity) {
        WalkPixels<3, uint16_t>(run, [&](const uint16_t* s, uint16_t* out) {
            #pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
                out[c] = uint16_t(d->OutputShaper[c][index(d->InputShaper[c][sample(s[c])])]);
        });
        return;
    }
    const int32_t* m = d->Matrix;
    WalkPixels<3, uint16_t>(run, [&](const uint16_t* s, uint16_t* out) {
        // All three samples are read before the first output is written, so `s` and `out` may be
        // the same pixel.
        const int64_t r = d->InputShaper[0][sample(s[0])];
        const int64_t g = d->InputShaper[1][sample(s[1])];
        const int64_t b = d->InputShaper[2][sample(s[2])];
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // Both factors have 15 fractional bits, so the shift brings the product back to 15.
            // With a unit row and r = 16384, 32768 * 16384 + 16384 shifted right by 15 is 16384
            // again. A negative sum stays negative and is clamped to entry 0.
            const int64_t y =
                (m[3 * c] * r + m[3 * c + 1] * g + m[3 * c + 2] * b + d->Offset[c]) >> 15;
            out[c] = uint16_t(d->OutputShaper[c][index(y)]);
        }
    });
}

void ByteMatrixShaperRun(const ByteMatrixShaperData* d, const PixelRun& run)
{
    WalkPixels<3, uint8_t>(run, [d](const uint8_t* s, uint8_t* out) {
        const int64_t r = d->InputShaper[0][s[0]];
        const int64_t g = d->InputShaper[1][s[1]];
        const int64_t b = d->InputShaper[2][s[2]];
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // Two factors of 14 fractional bits give 28. With linear curves, a unit matrix and no
            // offset, byte 128 is entry 8224; 8224 * 16384 + 8192 shifted right by 14 is 8224, and
            // the output table turns that back into 128.
            const int64_t sum =
                r * d->Columns[0][c] + g * d->Columns[1][c] + b * d->Columns[2][c] + d->Offset[c];
            // Negative sums take entry 0 and large ones the last entry, so extreme matrices cannot
            // read outside the table.
            const int64_t index =
                sum < 0 ? 0 : std::min<int64_t>(sum >> 14, ByteShaperOutputEntries - 1);
            out[c] = d->OutputShaper[c][index];
        }
    });
}

void ByteMatrixShaperFloatRun(const ByteMatrixShaperFloatData* d, const PixelRun& run)
{
    WalkPixels<3, uint8_t>(run, [d](const uint8_t* s, uint8_t* out) {
        const float r = d->InputShaper[0][s[0]];
        const float g = d->InputShaper[1][s[1]];
        const float b = d->InputShaper[2][s[2]];
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // The SSE2 kernel's lane c, operation for operation.
            float y = ((r * d->Columns[0][c] + g * d->Columns[1][c]) + b * d->Columns[2][c]) +
                      d->Offset[c];
            y = y > 0.0f ? y : 0.0f;  // NaN too
            // Together with the line above this bounds the index to 0..16384 before the conversion
            // to an unsigned integer, which is undefined for negative or huge values.
            y = y < 1.0f ? y : 1.0f;
            // nearbyint follows the current rounding mode, by default to nearest with ties to
            // even, so no half is added first. 0.5 gives entry 8192.
            out[c] = d->OutputShaper[c][uint32_t(std::nearbyint(y * 16384.0f))];
        }
    });
}

void FloatMatrixShaperRun(const FloatMatrixShaperData* d, const PixelRun& run)
{
    const float* m = d->Matrix;
    WalkPixels<3, float>(run, [d, m](const float* s, float* out) {
        const float r = LookupFloatTable(d->InputShaper[0], s[0]);
        const float g = LookupFloatTable(d->InputShaper[1], s[1]);
        const float b = LookupFloatTable(d->InputShaper[2], s[2]);
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // The result is not clamped here, so values outside 0..1 go on to the output lookup as
            // they are.
            float y = m[3 * c] * r + m[3 * c + 1] * g + m[3 * c + 2] * b;
            if (d->HasOffset) y += d->Offset[c];
            out[c] = LookupFloatTable(d->OutputShaper[c], y);
        }
    });
}

// 16-bit samples: the input curves at v / 65535, the matrix, the output
// curves at the square root of the result held to 0..1, rounded to a word.
void WordMatrixShaperRun(const ShaperTables* d, const PixelRun& run)
{
    // A constexpr value, so the lambda below can use it without capturing it.
    constexpr float InputScale = 1.0f / 65535.0f;
    WalkPixels<3, uint16_t>(run, [d](const uint16_t* s, uint16_t* out)
                                     __attribute__((always_inline)) {
        const float r = LerpShaperTable(d->Input[0], float(s[0]) * InputScale);
        const float g = LerpShaperTable(d->Input[1], float(s[1]) * InputScale);
        const float b = LerpShaperTable(d->Input[2], float(s[2]) * InputScale);
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // The brackets fix the order of the additions, because single-precision sums can
            // change in the last bit when regrouped.
            float y = ((r * d->Columns[0][c] + g * d->Columns[1][c]) + b * d->Columns[2][c]) +
                      d->Offset[c];
            // The clamp has to come before the square root, which would give NaN for a negative
            // value. NaN itself fails the comparison and becomes 0.
            y = y > 0.0f ? y : 0.0f;
            y = y < 1.0f ? y : 1.0f;
            // The table already holds values scaled to 65535, so only the rounding half is added.
            // With a linear curve y = 0.25 has the root 0.5, the table gives 16383.75, and adding
            // 0.5 and truncating gives 16384.
            float w = LerpShaperTable(d->Output[c], std::sqrt(y)) + 0.5f;
            w = w > 0.0f ? w : 0.0f;  // NaN too
            // A curve that rises above 1 would otherwise pass 65535 and leave the range in which
            // the conversion to uint16_t is defined.
            w = w < 65535.0f ? w : 65535.0f;
            out[c] = uint16_t(w);
        }
    });
}

// The float table lookup's rule over a ShaperTables table; `root`: the
// table is over the square root of its input.
inline float ShaperCurve(const float* table, float v, bool root)
{
    // Must come before the next test, which NaN would also meet and which would return it
    // unchanged.
    if (std::isnan(v)) return table[0];
    // Values below 1e-9 and from 1 upward bypass the curve: -0.2 stays -0.2 and 1.7 stays 1.7.
    // They do not carry the table's scale, so this function suits only tables built with scale 1.
    if (!(v >= 1e-9f) || v >= 1.0f) return v;
    return LerpShaperTable(table, root ? std::sqrt(v) : v);
}

void FloatShaperTablesRun(const ShaperTables* d, const PixelRun& run)
{
    WalkPixels<3, float>(run, [d](const float* s, float* out) __attribute__((always_inline)) {
        // Input tables are evenly spaced, so `root` is false here; the output lookup below passes
        // true to match the squared spacing in NewShaperTables. Mixing them up would read the
        // wrong entries without any error.
        const float r = ShaperCurve(d->Input[0], s[0], false);
        const float g = ShaperCurve(d->Input[1], s[1], false);
        const float b = ShaperCurve(d->Input[2], s[2], false);
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            // The SSE2 kernel's lane c, operation for operation.
            const float y = ((r * d->Columns[0][c] + g * d->Columns[1][c]) +
                             b * d->Columns[2][c]) + d->Offset[c];
            out[c] = ShaperCurve(d->Output[c], y, true);
        }
    });
}

// ---------------------------------------------------------------------------
// The paths

bool TryFifteenBitMatrixShaper(TransformWorker* worker, void** pluginData,
                               PluginDataFree* freePluginData, ColorPipeline** pipeline,
                               uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    // The worker reads and writes the samples in native byte order.
    for (uint32_t format : {*inputFormat, *outputFormat})
        if (FormatChannels(format) != 3 || FormatBytes(format) != 2 || IsFloatFormat(format) ||
            !(format & PixelFormat::FifteenBit) || (format & PixelFormat::SwapBytes))
            return false;
    MatrixShaperShape shape;
    // A refusal at any point returns before the caller's variables are touched, so another path
    // can still be tried with the same pipeline and formats.
    if (!ReadMatrixShaperShape(*pipeline, 3, &shape)) return false;
    // An identity matrix is not handed to a curves path here, as the byte and float paths do; the
    // kernel handles it through IsIdentity.
    ColorPipeline* joined = JoinedPipeline(*pipeline, 3, shape);
    if (!joined) return false;
    // Built while the old pipeline still exists, because shape.Offset points into it.
    FifteenBitMatrixShaperData* data = NewFifteenBitMatrixShaperData(joined, shape);
    if (!data) {
        DestroyPipeline(joined);
        return false;
    }
    // From here on nothing can fail. The pipeline, worker, data and free routine are set together,
    // so the caller never sees a half-installed path.
    Replace(pipeline, joined, flags);
    *worker = FifteenBitMatrixShaperWorker;
    *pluginData = data;
    *freePluginData = FreeFifteenBitMatrixShaperData;
    return true;
}

bool TryByteMatrixShaperSse2(TransformWorker* worker, void** pluginData,
                             PluginDataFree* freePluginData, ColorPipeline** pipeline,
                             uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    // TryByteMatrixShaper accepts the same three-channel byte formats and does not need SSE2.
    if (!ProcessorHasSse2()) return false;
    if (!IsByteFormatOf(*inputFormat, 3) || !IsByteFormatOf(*outputFormat, 3)) return false;
    MatrixShaperShape shape;
    if (!ReadMatrixShaperShape(*pipeline, 3, &shape)) return false;
    ColorPipeline* joined = JoinedPipeline(*pipeline, 3, shape);
    if (!joined) return false;
    // With the matrix gone only two curve sets remain, which the curves path can serve. Ownership
    // of `joined` passes on with this call, so there is nothing to clean up here if it fails.
    if (shape.Identity)
        return TakeAsCurves(TryByteCurves, worker, pluginData, freePluginData, pipeline,
                            inputFormat, outputFormat, flags, joined);
    ByteMatrixShaperFloatData* data = NewByteMatrixShaperFloatData(joined, shape);
    if (!data) {
        DestroyPipeline(joined);
        return false;
    }
    Replace(pipeline, joined, flags);
    *worker = ByteMatrixShaperSse2Worker;
    *pluginData = data;
    *freePluginData = FreeByteMatrixShaperData;
    return true;
}

bool TryByteMatrixShaper(TransformWorker* worker, void** pluginData,
                         PluginDataFree* freePluginData, ColorPipeline** pipeline,
                         uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    // One channel is accepted here as well as three, but only as far as the curves path: a gray
    // pair that scales is turned away below.
    const uint32_t channels = SharedShaperChannels(*inputFormat, *outputFormat);
    if (channels == 0 || !IsByteFormatOf(*inputFormat, channels) ||
        !IsByteFormatOf(*outputFormat, channels))
        return false;
    MatrixShaperShape shape;
    if (!ReadMatrixShaperShape(*pipeline, channels, &shape)) return false;
    // The one-channel data and worker would need a matrix of their own; such
    // pipelines (a gray matrix that scales) go to the optimiser.
    if (channels == 1 && !shape.Identity) return false;
    ColorPipeline* joined = JoinedPipeline(*pipeline, channels, shape);
    if (!joined) return false;
    if (shape.Identity)
        return TakeAsCurves(TryByteCurves, worker, pluginData, freePluginData, pipeline,
                            inputFormat, outputFormat, flags, joined);
    // Only three-channel pipelines get here, since one-channel ones have either been refused or
    // gone to the curves path. The fixed three-channel loops in the builder depend on that.
    ByteMatrixShaperData* data = NewByteMatrixShaperData(joined, shape);
    if (!data) {
        DestroyPipeline(joined);
        return false;
    }
    Replace(pipeline, joined, flags);
    *worker = ByteMatrixShaperWorker;
    *pluginData = data;
    *freePluginData = FreeByteMatrixShaperData;
    return true;
}

bool TryFloatMatrixShaper(TransformWorker* worker, void** pluginData,
                          PluginDataFree* freePluginData, ColorPipeline** pipeline,
                          uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    const uint32_t channels = SharedShaperChannels(*inputFormat, *outputFormat);
    if (channels == 0 || !IsUnitFloatFormat(*inputFormat) ||
        !IsUnitFloatFormat(*outputFormat))
        return false;
    MatrixShaperShape shape;
    if (!ReadMatrixShaperShape(*pipeline, channels, &shape)) return false;
    // For one channel the shape holds an identity matrix in place of the real factor, so
    // continuing with a gray pair that scales would lose the scaling.
    if (channels == 1 && !shape.Identity) return false;
    ColorPipeline* joined = JoinedPipeline(*pipeline, channels, shape);
    if (!joined) return false;
    if (shape.Identity)
        return TakeAsCurves(TryFloatCurves, worker, pluginData, freePluginData, pipeline,
                            inputFormat, outputFormat, flags, joined);
    if (channels == 3 && ProcessorHasSse2()) {
        // Three channels at once through the tables of 4096 steps.
        ShaperTables* tables = NewShaperTables(joined, shape, 1.0f);
        // A failed allocation gives up the whole path; it does not fall back to the larger tables
        // below.
        if (!tables) {
            DestroyPipeline(joined);
            return false;
        }
        Replace(pipeline, joined, flags);
        *worker = FloatMatrixShaperSse2Worker;
        *pluginData = tables;
        *freePluginData = FreeShaperTables;
        return true;
    }
    // Reached only on processors without SSE2, with tables spaced at 1/32768 for both the input
    // and the output curves.
    FloatMatrixShaperData* data = NewFloatMatrixShaperData(joined, shape);
    if (!data) {
        DestroyPipeline(joined);
        return false;
    }
    Replace(pipeline, joined, flags);
    *worker = FloatMatrixShaperWorker;
    *pluginData = data;
    *freePluginData = FreeFloatMatrixShaperData;
    return true;
}

bool TryWordMatrixShaper(TransformWorker* worker, void** pluginData,
                         PluginDataFree* freePluginData, ColorPipeline** pipeline,
                         uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    // The worker reads and writes the samples in native byte order.
    for (uint32_t format : {*inputFormat, *outputFormat})
        if (FormatChannels(format) != 3 || FormatBytes(format) != 2 || IsFloatFormat(format) ||
            (format & (PixelFormat::FifteenBit | PixelFormat::SwapBytes)))
            return false;
    // The shape is local and changeable, which the override of Identity below relies on.
    MatrixShaperShape shape;
    if (!ReadMatrixShaperShape(*pipeline, 3, &shape)) return false;
    // The identity matrix part is kept: no 16-bit curves path exists, and
    // three multiplications more cost little beside the lookups.
    shape.Identity = false;
    // Called after Identity is cleared, so the joined pipeline keeps its matrix stage even when
    // that stage does nothing, in step with the tables, which carry the matrix too.
    ColorPipeline* joined = JoinedPipeline(*pipeline, 3, shape);
    if (!joined) return false;
    // The scale 65535 puts the output entries on the word scale, so WordMatrixShaperRun has only
    // to round and hold them.
    ShaperTables* data = NewShaperTables(joined, shape, 65535.0f);
    if (!data) {
        DestroyPipeline(joined);
        return false;
    }
    Replace(pipeline, joined, flags);
    *worker = ProcessorHasSse2() ? WordMatrixShaperSse2Worker : WordMatrixShaperWorker;
    *pluginData = data;
    *freePluginData = FreeShaperTables;
    return true;
}

}  // namespace cms
