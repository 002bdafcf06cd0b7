// The built-in stage kinds other than the grid table: identity, curve sets,
// matrices, clipping and the Lab/XYZ conversions with their fixed matrices.
#include "internal.h"

#include <cstring>

namespace cms {

// ---------------------------------------------------------------------------
// Identity and clipping

void EvaluateIdentity(const float in[], float out[], const PipelineStage* stage)
{
    // memcpy needs separate arrays, which RunStages provides by alternating its two buffers.
    std::memcpy(out, in, stage->InputChannels * sizeof(float));
}

PipelineStage* NewIdentityStage(EngineContext* context, uint32_t channels)
{
    // The stage has no Data, so it needs no copy or free callback; CopyStage then simply leaves
    // Data null.
    return NewStage(context, StageSignature::Identity, channels, channels, EvaluateIdentity,
                    nullptr, nullptr, nullptr);
}

void EvaluateClipNegatives(const float in[], float out[], const PipelineStage* stage)
{
    // Only the lower side is limited: values above 1 pass unchanged, and so does NaN, for which
    // the comparison is false.
    for (uint32_t i = 0; i < stage->InputChannels; ++i) out[i] = in[i] < 0.0f ? 0.0f : in[i];
}

PipelineStage* NewClipNegativesStage(EngineContext* context, uint32_t channels)
{
    return NewStage(context, StageSignature::ClipNegatives, channels, channels,
                    EvaluateClipNegatives, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Curve sets

namespace {

// Frees a curve-set record whose first `built` curves exist.
void FreeCurveSetRecord(EngineContext* context, CurveSetData* data, uint32_t built)
{
    if (!data) return;
    if (data->Curves) {
        for (uint32_t i = 0; i < built; ++i) DestroyToneCurve(data->Curves[i]);
        ContextFree(context, data->Curves);
    }
    ContextFree(context, data);
}

// A record of `count` curves: copies of `curves`, or identities for null.
CurveSetData* NewCurveSetRecord(EngineContext* context, uint32_t count,
                                const ToneCurve* const curves[])
{
    auto* data = static_cast<CurveSetData*>(ContextAllocZeroed(context, sizeof(CurveSetData)));
    if (!data) return nullptr;
    data->Count = count;
    // The array must exist before any curve is made; if it cannot be allocated, the cleanup is
    // told that zero curves were built.
    data->Curves = static_cast<ToneCurve**>(ContextAllocArray(context, count, sizeof(ToneCurve*)));
    if (!data->Curves) {
        FreeCurveSetRecord(context, data, 0);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A gamma of 1.0 returns its input, which makes the null case an identity set.
        data->Curves[i] = curves ? CopyToneCurve(curves[i]) : BuildGammaCurve(context, 1.0);
        if (!data->Curves[i]) {
            // Curve i itself failed, so only those before it are destroyed: a failure at i = 2
            // releases curves 0 and 1.
            FreeCurveSetRecord(context, data, i);
            return nullptr;
        }
    }
    return data;
}

}  // namespace

// Each channel goes through its own curve, with no mixing. The loop uses the record's Count, which
// equals both channel counts because NewCurveSetStage passes one number for all three.
void EvaluateCurveSet(const float in[], float out[], const PipelineStage* stage)
{
    const auto* data = static_cast<const CurveSetData*>(stage->Data);
    for (uint32_t i = 0; i < data->Count; ++i) out[i] = EvaluateCurveFloat(data->Curves[i], in[i]);
}

void* CopyCurveSetData(const PipelineStage* stage)
{
    const auto* data = static_cast<const CurveSetData*>(stage->Data);
    if (!data) return nullptr;
    // The curves are duplicated, not shared, because each stage destroys every curve in its set
    // when it is freed.
    return NewCurveSetRecord(stage->Context, data->Count, data->Curves);
}

void FreeCurveSetData(PipelineStage* stage)
{
    auto* data = static_cast<CurveSetData*>(stage->Data);
    // Null Data occurs when building or copying the set failed and DestroyStage is cleaning up the
    // half-made stage.
    if (data) FreeCurveSetRecord(stage->Context, data, data->Count);
    stage->Data = nullptr;
}

PipelineStage* NewCurveSetStage(EngineContext* context, uint32_t count,
                                const ToneCurve* const curves[])
{
    // Made with null Data first, so NewStage rejects an unusable channel count before any curve is
    // allocated. The callbacks are already in place when the record is attached.
    PipelineStage* stage = NewStage(context, StageSignature::CurveSet, count, count,
                                    EvaluateCurveSet, CopyCurveSetData, FreeCurveSetData, nullptr);
    if (!stage) return nullptr;
    stage->Data = NewCurveSetRecord(context, count, curves);
    if (!stage->Data) {
        DestroyStage(stage);
        return nullptr;
    }
    return stage;
}

PipelineStage* NewIdentityCurveSetStage(EngineContext* context, uint32_t channels)
{
    PipelineStage* stage = NewCurveSetStage(context, channels, nullptr);
    // Type stays CurveSet, so GetCurveSetCurves still works on this stage and its data is still
    // handled as curves.
    if (stage) stage->ActsAs = StageSignature::Identity;
    return stage;
}

// Returns the stage's own array, not a copy: it stays owned by the stage, and replacing an entry
// changes what the stage evaluates and later destroys. Null for any other kind of stage.
ToneCurve** GetCurveSetCurves(const PipelineStage* stage)
{
    if (!stage || stage->Type != StageSignature::CurveSet || !stage->Data) return nullptr;
    return static_cast<const CurveSetData*>(stage->Data)->Curves;
}

// ---------------------------------------------------------------------------
// Matrices

namespace {

// Also takes a record that NewMatrixRecord filled only in part. The arrays go first, since their
// pointers are in the record.
void FreeMatrixRecord(EngineContext* context, MatrixStageData* data)
{
    if (!data) return;
    ContextFree(context, data->Matrix);
    ContextFree(context, data->Offset);
    ContextFree(context, data);
}

MatrixStageData* NewMatrixRecord(EngineContext* context, uint32_t rows, uint32_t columns,
                                 const double matrix[], const double offset[])
{
    auto* data =
        static_cast<MatrixStageData*>(ContextAllocZeroed(context, sizeof(MatrixStageData)));
    if (!data) return nullptr;
    // The coefficients are duplicated, so the caller's array need not outlive the call;
    // NewDiagonalStage relies on this for its local one. Widening `rows` first makes the size be
    // computed in size_t.
    data->Matrix = static_cast<double*>(
        ContextDupMemory(context, matrix, size_t(rows) * columns * sizeof(double)));
    if (!data->Matrix) {
        FreeMatrixRecord(context, data);
        return nullptr;
    }
    // Without an offset the zeroed record keeps a null pointer, which EvaluateMatrix takes as
    // nothing to add.
    if (offset) {
        data->Offset =
            static_cast<double*>(ContextDupMemory(context, offset, size_t(rows) * sizeof(double)));
        if (!data->Offset) {
            FreeMatrixRecord(context, data);
            return nullptr;
        }
    }
    return data;
}

}  // namespace

// Multiplies a row-major matrix by the input vector and adds the offset. The sum is kept in double
// and narrowed once per output; the result is not clamped.
void EvaluateMatrix(const float in[], float out[], const PipelineStage* stage)
{
    const auto* data = static_cast<const MatrixStageData*>(stage->Data);
    const uint32_t rows = stage->OutputChannels;
    const uint32_t columns = stage->InputChannels;
    for (uint32_t i = 0; i < rows; ++i) {
        double sum = 0.0;
        // With 4 columns, the coefficient for output 1 and input 2 is at index 1 * 4 + 2 = 6.
        for (uint32_t j = 0; j < columns; ++j) sum += double(in[j]) * data->Matrix[i * columns + j];
        if (data->Offset) sum += data->Offset[i];
        out[i] = float(sum);
    }
}

void* CopyMatrixData(const PipelineStage* stage)
{
    const auto* data = static_cast<const MatrixStageData*>(stage->Data);
    if (!data) return nullptr;
    // Rows are the outputs and columns the inputs. Swapping them would keep the size but
    // misdescribe the layout.
    return NewMatrixRecord(stage->Context, stage->OutputChannels, stage->InputChannels,
                           data->Matrix, data->Offset);
}

void FreeMatrixData(PipelineStage* stage)
{
    FreeMatrixRecord(stage->Context, static_cast<MatrixStageData*>(stage->Data));
    stage->Data = nullptr;
}

PipelineStage* NewMatrixStage(EngineContext* context, uint32_t rows, uint32_t columns,
                              const double matrix[], const double offset[])
{
    // Multiplied in 64 bits so that the test sees the true size: 65536 x 65536 would wrap to 0 in
    // 32 bits.
    const uint64_t n = uint64_t(rows) * columns;
    if (n == 0 || n > UINT32_MAX || !matrix) return nullptr;
    // NewStage takes inputs before outputs, hence columns before rows here. It also applies the
    // channel limit before the coefficients are copied.
    PipelineStage* stage = NewStage(context, StageSignature::Matrix, columns, rows,
                                    EvaluateMatrix, CopyMatrixData, FreeMatrixData, nullptr);
    if (!stage) return nullptr;
    stage->Data = NewMatrixRecord(context, rows, columns, matrix, offset);
    if (!stage->Data) {
        DestroyStage(stage);
        return nullptr;
    }
    return stage;
}

namespace {

// A 3 x 3 diagonal matrix stage that acts as `actsAs`.
PipelineStage* NewDiagonalStage(EngineContext* context, StageSignature actsAs, double d0, double d1,
                                double d2, const double offset[])
{
    const double m[9] = {d0, 0, 0, 0, d1, 0, 0, 0, d2};
    PipelineStage* stage = NewMatrixStage(context, 3, 3, m, offset);
    // Only ActsAs changes; Type stays Matrix, so the stage is evaluated, copied and freed like any
    // other matrix.
    if (stage) stage->ActsAs = actsAs;
    return stage;
}

}  // namespace

PipelineStage* NewLabV2ToV4Stage(EngineContext* context)
{
    // In 16-bit terms the older Lab encoding puts L = 100 at 65280 and the newer one at 65535;
    // 65280 * 257 / 256 is exactly 65535.
    constexpr double k = 257.0 / 256.0;
    return NewDiagonalStage(context, StageSignature::LabV2ToV4, k, k, k, nullptr);
}

PipelineStage* NewLabV4ToV2Stage(EngineContext* context)
{
    // The reciprocal of the factor in NewLabV2ToV4Stage, so 65535 goes back to 65280; the two have
    // to be changed together.
    constexpr double k = 256.0 / 257.0;
    return NewDiagonalStage(context, StageSignature::LabV4ToV2, k, k, k, nullptr);
}

PipelineStage* NewFloatLabToUnitStage(EngineContext* context)
{
    // Shifts a and b so that -128 becomes 0 and 127 becomes 1; a neutral 0 lands at 128/255, about
    // 0.502. L only needs its 0..100 scaled.
    const double offset[3] = {0.0, 128.0 / 255.0, 128.0 / 255.0};
    return NewDiagonalStage(context, StageSignature::FloatLabToUnit, 1.0 / 100.0, 1.0 / 255.0,
                            1.0 / 255.0, offset);
}

PipelineStage* NewUnitToFloatLabStage(EngineContext* context)
{
    // The offset is added after scaling, so it is in Lab units: 1.0 becomes 255 - 128 = 127.
    // Undoes NewFloatLabToUnitStage.
    const double offset[3] = {0.0, -128.0, -128.0};
    return NewDiagonalStage(context, StageSignature::UnitToFloatLab, 100.0, 255.0, 255.0, offset);
}

PipelineStage* NewFloatXyzToUnitStage(EngineContext* context)
{
    // An XYZ value of 1.0 is word 32768 in this encoding, so it becomes about 0.500008, and unit
    // 1.0 stands for 65535/32768, about 1.99997.
    constexpr double k = 32768.0 / 65535.0;
    return NewDiagonalStage(context, StageSignature::FloatXyzToUnit, k, k, k, nullptr);
}

PipelineStage* NewUnitToFloatXyzStage(EngineContext* context)
{
    // The inverse factor: 32768/65535 goes back to 1.0.
    constexpr double k = 65535.0 / 32768.0;
    return NewDiagonalStage(context, StageSignature::UnitToFloatXyz, k, k, k, nullptr);
}

// ---------------------------------------------------------------------------
// Lab <-> XYZ in the unit encodings, against D50

void EvaluateLabToXyz(const float in[], float out[], const PipelineStage*)
{
    LabColor lab;
    // Decodes the unit values with the same scale and shift as NewUnitToFloatLabStage, because
    // LabToXyz works on real Lab numbers.
    lab.L = double(in[0]) * 100.0;
    lab.a = double(in[1]) * 255.0 - 128.0;
    lab.b = double(in[2]) * 255.0 - 128.0;
    XyzColor xyz;
    LabToXyz(nullptr, &xyz, &lab);
    // Scaled by the largest encodable XYZ value, which therefore comes out as 1.0; larger results
    // are not clamped.
    out[0] = float(xyz.X / MaxEncodableXyz);
    out[1] = float(xyz.Y / MaxEncodableXyz);
    out[2] = float(xyz.Z / MaxEncodableXyz);
}

// Mirrors EvaluateLabToXyz step by step, so a change to either scaling has to be made in both. Lab
// values outside the encoding give results outside 0..1.
void EvaluateXyzToLab(const float in[], float out[], const PipelineStage*)
{
    XyzColor xyz;
    xyz.X = double(in[0]) * MaxEncodableXyz;
    xyz.Y = double(in[1]) * MaxEncodableXyz;
    xyz.Z = double(in[2]) * MaxEncodableXyz;
    LabColor lab;
    XyzToLab(nullptr, &lab, &xyz);
    out[0] = float(lab.L / 100.0);
    out[1] = float((lab.a + 128.0) / 255.0);
    out[2] = float((lab.b + 128.0) / 255.0);
}

PipelineStage* NewLabToXyzStage(EngineContext* context)
{
    // The channel counts are fixed because the evaluator handles exactly three values and ignores
    // the stage it is given. That also leaves no Data to copy or free.
    return NewStage(context, StageSignature::LabToXyz, 3, 3, EvaluateLabToXyz, nullptr, nullptr,
                    nullptr);
}

PipelineStage* NewXyzToLabStage(EngineContext* context)
{
    return NewStage(context, StageSignature::XyzToLab, 3, 3, EvaluateXyzToLab, nullptr, nullptr,
                    nullptr);
}

}  // namespace cms
