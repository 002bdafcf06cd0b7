// The LUT tag types: 'mft1' and 'mft2' (the 8- and 16-bit LUTs of version-2
// profiles) and 'mAB ' / 'mBA ' (the A-to-B and B-to-A LUTs of version-4
// profiles). All four read into a ColorPipeline of curve-set, matrix and
// grid-table stages and write one back when the pipeline has a shape the type
// can hold.
//
// Every size in these bodies comes from the file. Before a table is
// allocated, the bytes it needs are counted in 64 bits and compared with what
// is left of the tag, so a small tag can never ask for a large table.
#include "profile/tagtypes/handlers.h"

#include <initializer_list>

namespace cms {

namespace {


// The channel counts an 'mft1'/'mft2' header may name; the pipeline itself
// holds fewer (PipelineChannelLimit).
constexpr uint32_t MaxLutHeaderChannels = 16;
// Bytes after the type base up to the first table.
constexpr uint32_t Lut8HeaderBytes = 40;
constexpr uint32_t Lut16HeaderBytes = 44;
constexpr uint32_t Lut8TableEntries = 256;
// 'mft2' entry counts are below this.
constexpr uint32_t Lut16EntryLimit = 32768;
// A curve without a 16-bit table is sampled this densely when a 16-bit
// table has to be written for it (as many entries as a formula curve keeps).
constexpr uint32_t FormulaCurveEntries = 4096;
// 'mAB '/'mBA ': the five part offsets sit at tag offsets 12..31.
constexpr uint32_t AbOffsetsPosition = 12;
constexpr uint32_t AbGridHeaderBytes = 20;
constexpr uint32_t AbMatrixBytes = 48;
// Bytes moved through the stack at a time when 8-bit tables are converted.
constexpr uint32_t ByteChunk = 4096;

// The 16-to-8-bit rule of the 8-bit LUTs, and its inverse.
uint8_t NarrowTo8(uint16_t v)
{
    return uint8_t((uint64_t(v) * 65281u + 0x800000u) >> 24);
}
uint16_t WidenTo16(uint8_t v)
{
    return uint16_t(v * 257u);
}

// Reads `count` bytes and widens each into `out`.
bool ReadWidenedBytes(ProfileStream* stream, uint32_t count, uint16_t* out)
{
    uint8_t buffer[ByteChunk];
    while (count > 0) {
        const uint32_t n = count < ByteChunk ? count : ByteChunk;
        if (stream->Read(stream, buffer, 1, n) != n) return false;
        for (uint32_t i = 0; i < n; ++i) out[i] = WidenTo16(buffer[i]);
        out += n;
        count -= n;
    }
    return true;
}

// Writes `count` 16-bit values narrowed to bytes.
bool WriteNarrowedBytes(ProfileStream* stream, uint32_t count, const uint16_t* values)
{
    uint8_t buffer[ByteChunk];
    while (count > 0) {
        const uint32_t n = count < ByteChunk ? count : ByteChunk;
        for (uint32_t i = 0; i < n; ++i) buffer[i] = NarrowTo8(values[i]);
        if (!stream->Write(stream, n, buffer)) return false;
        values += n;
        count -= n;
    }
    return true;
}

// Links a freshly built stage at the tail. A null stage fails; a stage that
// does not chain fails too, and is then already owned by the pipeline.
bool AppendStage(ColorPipeline* lut, PipelineStage* stage)
{
    if (!stage) return false;
    return InsertStage(lut, StagePosition::Tail, stage);
}

// A curve-set stage over curves the caller built; the curves are released
// whatever happens.
PipelineStage* CurveSetFromCurves(EngineContext* context, uint32_t count, ToneCurve* curves[])
{
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i)
        if (!curves[i]) complete = false;
    PipelineStage* stage = complete ? NewCurveSetStage(context, count, curves) : nullptr;
    for (uint32_t i = 0; i < count; ++i) DestroyToneCurve(curves[i]);
    return stage;
}

bool ReadMatrix3x3(ProfileStream* stream, double m[9])
{
    for (int i = 0; i < 9; ++i)
        if (!ReadBeS15Fixed16(stream, &m[i])) return false;
    return true;
}

bool IsIdentity3x3(const double m[9])
{
    Matrix3x3 matrix;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix.v[i].n[j] = m[3 * i + j];
    return IsIdentityMatrix(&matrix);
}

// A 16-bit grid stage with `points` per input, filled from the stream with
// 1 (widened) or 2 bytes per value. The caller has checked that the values
// fit in the tag.
PipelineStage* ReadGridStage(EngineContext* context, ProfileStream* stream,
                             const uint32_t points[], uint32_t inputs, uint32_t outputs,
                             uint32_t bytesPerValue)
{
    PipelineStage* stage = NewClutStage16PerInput(context, points, inputs, outputs, nullptr);
    if (!stage) return nullptr;
    ClutData* data = GetClutData(stage);
    const bool ok = bytesPerValue == 1
                        ? ReadWidenedBytes(stream, data->EntryCount, data->Table.Words)
                        : ReadBeU16Array(stream, data->EntryCount, data->Table.Words);
    if (!ok) {
        DestroyStage(stage);
        return nullptr;
    }
    return stage;
}

// Values of a grid with `points` per input and `outputs` values per node, or
// 0 when the grid has a dimension of 0 points or more values than `limit`.
uint64_t GridValueCount(const uint32_t points[], uint32_t inputs, uint32_t outputs,
                        uint64_t limit)
{
    uint64_t values = outputs;
    for (uint32_t i = 0; i < inputs; ++i) {
        values *= points[i];
        if (values == 0 || values > limit) return values;
    }
    return values;
}

// ---------------------------------------------------------------------------
// 'mft1' and 'mft2' reading

// Reads `channels` tables of `entries` values (bytes or u16) into a curve set.
PipelineStage* ReadLutCurves(EngineContext* context, ProfileStream* stream, uint32_t channels,
                             uint32_t entries, bool eightBit)
{
    ToneCurve* curves[MaxLutHeaderChannels] = {};
    for (uint32_t i = 0; i < channels; ++i) {
        curves[i] = BuildCurveFromTable16(context, entries, nullptr);
        if (!curves[i]) break;
        // The curve is still private: its table is filled in place.
        const bool ok = eightBit ? ReadWidenedBytes(stream, entries, curves[i]->Table)
                                 : ReadBeU16Array(stream, entries, curves[i]->Table);
        if (!ok) {
            DestroyToneCurve(curves[i]);
            curves[i] = nullptr;
            break;
        }
    }
    return CurveSetFromCurves(context, channels, curves);
}

void* ReadLut(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
              uint32_t bodySize, bool eightBit)
{
    EngineContext* context = self->Context;
    *elementCount = 0;

    uint8_t inputs = 0, outputs = 0, gridPoints = 0;
    if (!ReadBeU8(stream, &inputs) || !ReadBeU8(stream, &outputs) ||
        !ReadBeU8(stream, &gridPoints) || !ReadBeU8(stream, nullptr))
        return nullptr;
    if (inputs < 1 || inputs > MaxLutHeaderChannels || outputs < 1 ||
        outputs > MaxLutHeaderChannels)
        return nullptr;
    // A single point cannot span the 0..1 range of an input.
    if (gridPoints == 1) return nullptr;

    double matrix[9];
    if (!ReadMatrix3x3(stream, matrix)) return nullptr;

    uint32_t inputEntries = Lut8TableEntries, outputEntries = Lut8TableEntries;
    if (!eightBit) {
        uint16_t in16 = 0, out16 = 0;
        if (!ReadBeU16(stream, &in16) || !ReadBeU16(stream, &out16)) return nullptr;
        inputEntries = in16;
        outputEntries = out16;
        // One entry is no table; 0 means the side has none.
        if (inputEntries >= Lut16EntryLimit || outputEntries >= Lut16EntryLimit ||
            inputEntries == 1 || outputEntries == 1)
            return nullptr;
    }

    const uint32_t gridValues = GridSizeChecked(outputs, gridPoints, inputs);
    if (gridValues == 0xFFFFFFFFu) return nullptr;

    // Everything the body still has to hold, before anything is allocated.
    const uint64_t valueBytes = eightBit ? 1 : 2;
    const uint64_t needed =
        (eightBit ? Lut8HeaderBytes : Lut16HeaderBytes) +
        valueBytes * (uint64_t(inputs) * inputEntries + gridValues +
                      uint64_t(outputs) * outputEntries);
    if (needed > bodySize) return nullptr;

    // A header of 16 channels is legal, but no pipeline holds that many.
    ColorPipeline* lut = NewPipeline(context, inputs, outputs);
    if (!lut) return nullptr;

    // The matrix only acts on three inputs, and the identity is no stage.
    bool ok = true;
    if (inputs == 3 && !IsIdentity3x3(matrix))
        ok = AppendStage(lut, NewMatrixStage(context, 3, 3, matrix, nullptr));
    if (ok && inputEntries > 0)
        ok = AppendStage(lut, ReadLutCurves(context, stream, inputs, inputEntries, eightBit));
    if (ok && gridValues > 0) {
        uint32_t points[MaxInputDimensions];
        for (uint32_t& p : points) p = gridPoints;
        ok = AppendStage(lut, ReadGridStage(context, stream, points, inputs, outputs,
                                            eightBit ? 1 : 2));
    }
    if (ok && outputEntries > 0)
        ok = AppendStage(lut, ReadLutCurves(context, stream, outputs, outputEntries, eightBit));
    if (!ok) {
        DestroyPipeline(lut);
        return nullptr;
    }
    *elementCount = 1;
    return lut;
}

void* ReadLut8(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t bodySize)
{
    return ReadLut(self, stream, elementCount, bodySize, true);
}

void* ReadLut16(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                uint32_t bodySize)
{
    return ReadLut(self, stream, elementCount, bodySize, false);
}

// ---------------------------------------------------------------------------
// 'mft1' and 'mft2' writing

// The stages an 'mft1'/'mft2' can hold: [matrix] [curves] [grid] [curves].
struct LutParts {
    PipelineStage* Matrix;
    PipelineStage* InputCurves;
    PipelineStage* Grid;
    PipelineStage* OutputCurves;
};

// Whether the stages follow one another channel for channel from the
// pipeline's inputs to its outputs.
bool StagesChain(const ColorPipeline* lut)
{
    uint32_t channels = lut->InputChannels;
    for (const PipelineStage* s = lut->FirstStage; s; s = s->Next) {
        if (s->InputChannels != channels) return false;
        channels = s->OutputChannels;
    }
    return channels == lut->OutputChannels;
}

// Whether every offset would be stored as zero: an offset the type cannot
// hold is only acceptable when dropping it changes nothing.
bool OffsetIsZero(const PipelineStage* matrix)
{
    const auto* data = static_cast<const MatrixStageData*>(matrix->Data);
    if (!data->Offset) return true;
    for (uint32_t i = 0; i < matrix->OutputChannels; ++i)
        if (DoubleToS15Fixed16(data->Offset[i]) != 0) return false;
    return true;
}

bool DecomposeLut(const ColorPipeline* lut, LutParts* parts)
{
    *parts = LutParts{};
    PipelineStage* s = lut->FirstStage;
    if (s && s->Type == StageSignature::Matrix) {
        parts->Matrix = s;
        s = s->Next;
    }
    if (s && s->Type == StageSignature::CurveSet) {
        parts->InputCurves = s;
        s = s->Next;
    }
    if (s && s->Type == StageSignature::Clut) {
        parts->Grid = s;
        s = s->Next;
    }
    if (s && s->Type == StageSignature::CurveSet) {
        parts->OutputCurves = s;
        s = s->Next;
    }
    if (s || !StagesChain(lut)) return false;
    // The type's matrix is 3x3 and has no offset.
    if (parts->Matrix && (parts->Matrix->InputChannels != 3 ||
                          parts->Matrix->OutputChannels != 3 || !OffsetIsZero(parts->Matrix)))
        return false;
    return true;
}

// The one grid-point count of every input (0 without a grid); false when the
// inputs differ.
bool UniformGridPoints(const PipelineStage* grid, uint32_t* points)
{
    *points = 0;
    if (!grid) return true;
    const InterpolationParams* p = GetClutData(grid)->Params;
    for (uint32_t i = 1; i < p->Inputs; ++i)
        if (p->GridPoints[i] != p->GridPoints[0]) return false;
    *points = p->GridPoints[0];
    return true;
}

// Whether every input of the grid has a point count that fits its byte.
bool GridPointsFitBytes(const PipelineStage* grid)
{
    if (!grid) return true;
    const InterpolationParams* p = GetClutData(grid)->Params;
    for (uint32_t i = 0; i < p->Inputs; ++i)
        if (p->GridPoints[i] > MaxStoredGridPoints) return false;
    return true;
}

bool WriteLutMatrix(ProfileStream* stream, const PipelineStage* matrix)
{
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double* m =
        matrix ? static_cast<const MatrixStageData*>(matrix->Data)->Matrix : identity;
    for (int i = 0; i < 9; ++i)
        if (!WriteBeS15Fixed16(stream, m[i])) return false;
    return true;
}

// Shared checks of both LUT writers; false after reporting.
bool CheckFloatGrid(EngineContext* context, const PipelineStage* grid)
{
    if (grid && GetClutData(grid)->HasFloatValues) {
        ReportError(context, ErrorCode::Incompatible,
                    "Cannot save floating point data, CLUT are 8 or 16 bit only");
        return false;
    }
    return true;
}

// One 256-byte table of an 'mft1'.
bool WriteLut8Table(EngineContext* context, ProfileStream* stream, const ToneCurve* curve)
{
    uint8_t bytes[Lut8TableEntries];
    const uint32_t entries = curve ? curve->TableEntries : 2;
    const uint16_t* table = curve ? curve->Table : nullptr;
    if (!curve || (entries == 2 && table[0] == 0 && table[1] == 0xFFFF)) {
        for (uint32_t i = 0; i < Lut8TableEntries; ++i) bytes[i] = uint8_t(i);
    } else if (entries == Lut8TableEntries) {
        for (uint32_t i = 0; i < Lut8TableEntries; ++i) bytes[i] = NarrowTo8(table[i]);
    } else {
        ReportError(context, ErrorCode::OutOfRange, "LUT8 needs 256 entries on prelinearization");
        return false;
    }
    return stream->Write(stream, Lut8TableEntries, bytes);
}

// The tables of one side of an 'mft1': the stage's curves, or identities.
bool WriteLut8Tables(EngineContext* context, ProfileStream* stream, const PipelineStage* curves,
                     uint32_t channels)
{
    ToneCurve* const* list = GetCurveSetCurves(curves);
    for (uint32_t i = 0; i < channels; ++i)
        if (!WriteLut8Table(context, stream, list ? list[i] : nullptr)) return false;
    return true;
}

bool WriteLut8(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    EngineContext* context = self->Context;
    const auto* lut = static_cast<const ColorPipeline*>(object);
    if (!lut) return false;
    if (!lut->FirstStage) {
        ReportError(context, ErrorCode::Unsupported, "empty LUT8 is not supported");
        return false;
    }
    LutParts parts;
    if (!DecomposeLut(lut, &parts) || !GridPointsFitBytes(parts.Grid)) {
        ReportError(context, ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT8");
        return false;
    }
    uint32_t gridPoints = 0;
    if (!UniformGridPoints(parts.Grid, &gridPoints)) {
        ReportError(context, ErrorCode::Unsupported,
                    "LUT with different samples per dimension not suitable to be saved as LUT8");
        return false;
    }
    if (!CheckFloatGrid(context, parts.Grid)) return false;

    const uint32_t inputs = lut->InputChannels, outputs = lut->OutputChannels;
    if (!WriteBeU8(stream, uint8_t(inputs)) || !WriteBeU8(stream, uint8_t(outputs)) ||
        !WriteBeU8(stream, uint8_t(gridPoints)) || !WriteBeU8(stream, 0) ||
        !WriteLutMatrix(stream, parts.Matrix))
        return false;
    if (!WriteLut8Tables(context, stream, parts.InputCurves, inputs)) return false;
    if (parts.Grid) {
        const ClutData* data = GetClutData(parts.Grid);
        if (!WriteNarrowedBytes(stream, data->EntryCount, data->Table.Words)) return false;
    }
    return WriteLut8Tables(context, stream, parts.OutputCurves, outputs);
}

// The entry count all tables of one 'mft2' side share. The header has room
// for one count per side, so curves of other counts are resampled to the
// largest count of the set; counts outside what a reader accepts (1, or
// 32768 and more) are brought inside.
uint32_t CommonEntryCount(const PipelineStage* curves)
{
    const auto* data = static_cast<const CurveSetData*>(curves->Data);
    uint32_t common = 0;
    for (uint32_t i = 0; i < data->Count; ++i) {
        const ToneCurve* c = data->Curves[i];
        const uint32_t entries = c->Table ? c->TableEntries : FormulaCurveEntries;
        if (entries > common) common = entries;
    }
    if (common < 2) common = 2;
    if (common >= Lut16EntryLimit) common = Lut16EntryLimit - 1;
    return common;
}

// Entry i of `curve` as a table of `entries` values: its own entry when the
// curve has exactly that table, else the curve evaluated at node i.
uint16_t CurveEntry(const ToneCurve* curve, uint32_t i, uint32_t entries)
{
    if (curve->Table && curve->TableEntries == entries) return curve->Table[i];
    if (curve->Table && curve->TableEntries > 0)
        return EvaluateCurve16(curve, QuantizeGridNode(i, entries));
    const double x = double(i) / double(entries - 1);
    return SaturateToWord(double(EvaluateCurveFloat(curve, float(x))) * 65535.0 + 0.5);
}

// The tables of one side of an 'mft2', each of `entries` values.
bool WriteLut16Tables(ProfileStream* stream, const PipelineStage* curves, uint32_t channels,
                      uint32_t entries)
{
    ToneCurve* const* list = GetCurveSetCurves(curves);
    for (uint32_t c = 0; c < channels; ++c) {
        if (!list) {
            if (!WriteBeU16(stream, 0) || !WriteBeU16(stream, 0xFFFF)) return false;
            continue;
        }
        const ToneCurve* curve = list[c];
        if (curve->Table && curve->TableEntries == entries) {
            if (!WriteBeU16Array(stream, entries, curve->Table)) return false;
            continue;
        }
        for (uint32_t i = 0; i < entries; ++i)
            if (!WriteBeU16(stream, CurveEntry(curve, i, entries))) return false;
    }
    return true;
}

bool WriteLut16(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    EngineContext* context = self->Context;
    const auto* lut = static_cast<const ColorPipeline*>(object);
    if (!lut) return false;
    LutParts parts;
    if (!DecomposeLut(lut, &parts) || !GridPointsFitBytes(parts.Grid)) {
        ReportError(context, ErrorCode::Unsupported, "LUT is not suitable to be saved as LUT16");
        return false;
    }
    uint32_t gridPoints = 0;
    if (!UniformGridPoints(parts.Grid, &gridPoints)) {
        ReportError(context, ErrorCode::Unsupported,
                    "LUT with different samples per dimension not suitable to be saved as LUT16");
        return false;
    }
    if (!CheckFloatGrid(context, parts.Grid)) return false;

    const uint32_t inputs = lut->InputChannels, outputs = lut->OutputChannels;
    const uint32_t inputEntries = parts.InputCurves ? CommonEntryCount(parts.InputCurves) : 2;
    const uint32_t outputEntries = parts.OutputCurves ? CommonEntryCount(parts.OutputCurves) : 2;
    if (!WriteBeU8(stream, uint8_t(inputs)) || !WriteBeU8(stream, uint8_t(outputs)) ||
        !WriteBeU8(stream, uint8_t(gridPoints)) || !WriteBeU8(stream, 0) ||
        !WriteLutMatrix(stream, parts.Matrix) || !WriteBeU16(stream, uint16_t(inputEntries)) ||
        !WriteBeU16(stream, uint16_t(outputEntries)))
        return false;
    if (!WriteLut16Tables(stream, parts.InputCurves, inputs, inputEntries)) return false;
    if (parts.Grid) {
        const ClutData* data = GetClutData(parts.Grid);
        if (!WriteBeU16Array(stream, data->EntryCount, data->Table.Words)) return false;
    }
    return WriteLut16Tables(stream, parts.OutputCurves, outputs, outputEntries);
}

// ---------------------------------------------------------------------------
// 'mAB ' and 'mBA ' reading

// A curve set of `channels` curves, each a type base and a 'curv' or 'para'
// body followed by padding. The bodies are decoded by the registered curve
// types of the profile's context.
PipelineStage* ReadAbCurves(TagTypeOps* self, ProfileStream* stream, const TagSpan& span,
                            uint32_t channels)
{
    EngineContext* context = self->Context;
    ToneCurve* curves[MaxGridDimensions] = {};
    bool ok = true;
    for (uint32_t i = 0; ok && i < channels; ++i) {
        // Read as two words, so that a curve whose signature is 0 is told
        // from a failed read (which the stream has reported already).
        uint32_t type = 0;
        if (!ReadBeU32(stream, &type) || !ReadBeU32(stream, nullptr)) {
            ok = false;
            break;
        }
        if (type != TypeSig::Curve && type != TypeSig::ParametricCurve) {
            ReportError(context, ErrorCode::Unsupported, "Unknown curve type '%s'",
                        SignatureText(type).Text);
            ok = false;
            break;
        }
        const TagTypeOps* row = FindTagTypeOps(context, type);
        if (!row || !row->Read) {
            ok = false;
            break;
        }
        TagTypeOps work = WorkingTypeOps(row, self->Context, self->IccVersion);
        const uint64_t left = BytesLeft(stream, span);
        uint32_t count = 0;
        curves[i] = static_cast<ToneCurve*>(
            row->Read(&work, stream, &count, left > UINT32_MAX ? UINT32_MAX : uint32_t(left)));
        ok = curves[i] != nullptr && SkipAlignmentPadding(stream);
    }
    if (!ok) {
        for (ToneCurve*& c : curves) DestroyToneCurve(c);
        return nullptr;
    }
    return CurveSetFromCurves(context, channels, curves);
}

PipelineStage* ReadAbGrid(EngineContext* context, ProfileStream* stream, const TagSpan& span,
                          uint32_t inputs, uint32_t outputs)
{
    uint8_t gridBytes[MaxGridDimensions];
    uint8_t precision = 0;
    if (stream->Read(stream, gridBytes, 1, MaxGridDimensions) != MaxGridDimensions ||
        !ReadBeU8(stream, &precision) || !ReadBeU8(stream, nullptr) ||
        !ReadBeU8(stream, nullptr) || !ReadBeU8(stream, nullptr))
        return nullptr;
    for (uint8_t g : gridBytes)
        if (g == 1) return nullptr;
    if (precision != 1 && precision != 2) {
        ReportError(context, ErrorCode::Unsupported, "Unknown precision of '%d'", int(precision));
        return nullptr;
    }
    uint32_t points[MaxGridDimensions];
    for (uint32_t i = 0; i < MaxGridDimensions; ++i) points[i] = gridBytes[i];
    const uint64_t left = BytesLeft(stream, span);
    const uint64_t values = GridValueCount(points, inputs, outputs, left);
    if (values == 0 || values * precision > left) return nullptr;
    return ReadGridStage(context, stream, points, inputs, outputs, precision);
}

PipelineStage* ReadAbMatrix(EngineContext* context, ProfileStream* stream)
{
    double m[9], offset[3];
    if (!ReadMatrix3x3(stream, m)) return nullptr;
    for (double& o : offset)
        if (!ReadBeS15Fixed16(stream, &o)) return nullptr;
    return NewMatrixStage(context, 3, 3, m, offset);
}

enum class AbPart { Curves, Grid, Matrix };

// One part of an 'mAB '/'mBA ' body as the reader meets it.
struct AbStep {
    AbPart Kind;
    uint32_t Offset;    // from the tag start; 0 when absent
    uint32_t Channels;  // curves of a curve set
};

void* ReadLutAb(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                uint32_t bodySize, bool aToB)
{
    EngineContext* context = self->Context;
    *elementCount = 0;
    TagSpan span;
    if (!SpanFromBody(stream, bodySize, &span)) return nullptr;
    const uint64_t tagSize = span.End - span.Start;

    uint8_t inputs = 0, outputs = 0;
    uint32_t offsetB = 0, offsetMatrix = 0, offsetM = 0, offsetGrid = 0, offsetA = 0;
    if (!ReadBeU8(stream, &inputs) || !ReadBeU8(stream, &outputs) || !ReadBeU16(stream, nullptr) ||
        !ReadBeU32(stream, &offsetB) || !ReadBeU32(stream, &offsetMatrix) ||
        !ReadBeU32(stream, &offsetM) || !ReadBeU32(stream, &offsetGrid) ||
        !ReadBeU32(stream, &offsetA))
        return nullptr;
    if (inputs < 1 || inputs >= PipelineChannelLimit || outputs < 1 ||
        outputs >= PipelineChannelLimit)
        return nullptr;

    // Each part starts inside the tag; the fixed-size parts end inside it.
    for (uint32_t offset : {offsetB, offsetM, offsetA})
        if (offset >= tagSize) return nullptr;
    if (offsetMatrix != 0 && uint64_t(offsetMatrix) + AbMatrixBytes > tagSize) return nullptr;
    if (offsetGrid != 0 && uint64_t(offsetGrid) + AbGridHeaderBytes > tagSize) return nullptr;

    AbStep steps[5];
    if (aToB) {
        steps[0] = {AbPart::Curves, offsetA, inputs};
        steps[1] = {AbPart::Grid, offsetGrid, 0};
        steps[2] = {AbPart::Curves, offsetM, outputs};
        steps[3] = {AbPart::Matrix, offsetMatrix, 0};
        steps[4] = {AbPart::Curves, offsetB, outputs};
    } else {
        steps[0] = {AbPart::Curves, offsetB, inputs};
        steps[1] = {AbPart::Matrix, offsetMatrix, 0};
        steps[2] = {AbPart::Curves, offsetM, inputs};
        steps[3] = {AbPart::Grid, offsetGrid, 0};
        steps[4] = {AbPart::Curves, offsetA, outputs};
    }

    ColorPipeline* lut = NewPipeline(context, inputs, outputs);
    if (!lut) return nullptr;
    bool ok = true;
    for (const AbStep& step : steps) {
        if (step.Offset == 0) continue;
        // Start + offset stays below the tag's end, which the stream holds.
        if (!stream->Seek(stream, uint32_t(span.Start + step.Offset))) {
            ok = false;
            break;
        }
        PipelineStage* stage = nullptr;
        switch (step.Kind) {
        case AbPart::Curves:
            stage = ReadAbCurves(self, stream, span, step.Channels);
            break;
        case AbPart::Grid:
            stage = ReadAbGrid(context, stream, span, inputs, outputs);
            break;
        case AbPart::Matrix:
            stage = ReadAbMatrix(context, stream);
            break;
        }
        if (!AppendStage(lut, stage)) {
            ok = false;
            break;
        }
    }
    // The parts chain from the header's inputs to its outputs: a pipeline of
    // other widths would be read from and written to buffers of the wrong
    // size.
    if (ok && (lut->InputChannels != inputs || lut->OutputChannels != outputs)) ok = false;
    if (!ok) {
        DestroyPipeline(lut);
        return nullptr;
    }
    *elementCount = 1;
    return lut;
}

void* ReadLutAtoB(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                  uint32_t bodySize)
{
    return ReadLutAb(self, stream, elementCount, bodySize, true);
}

void* ReadLutBtoA(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                  uint32_t bodySize)
{
    return ReadLutAb(self, stream, elementCount, bodySize, false);
}

// ---------------------------------------------------------------------------
// 'mAB ' and 'mBA ' writing

struct AbParts {
    PipelineStage* A;
    PipelineStage* Grid;
    PipelineStage* M;
    PipelineStage* Matrix;
    PipelineStage* B;
};

// Matches the pipeline against the four shapes of the type.
bool MatchAbShape(const ColorPipeline* lut, bool aToB, AbParts* p)
{
    using S = StageSignature;
    *p = AbParts{};
    static const S curvesOnly[] = {S::CurveSet};
    static const S curvesMatrixCurves[] = {S::CurveSet, S::Matrix, S::CurveSet};
    static const S curvesGridCurves[] = {S::CurveSet, S::Clut, S::CurveSet};
    static const S aToBAll[] = {S::CurveSet, S::Clut, S::CurveSet, S::Matrix, S::CurveSet};
    static const S bToAAll[] = {S::CurveSet, S::Matrix, S::CurveSet, S::Clut, S::CurveSet};

    PipelineStage** const onlyB[] = {&p->B};
    if (MatchStages(lut, 1, curvesOnly, onlyB)) return true;
    if (aToB) {
        PipelineStage** const mmb[] = {&p->M, &p->Matrix, &p->B};
        PipelineStage** const agb[] = {&p->A, &p->Grid, &p->B};
        PipelineStage** const all[] = {&p->A, &p->Grid, &p->M, &p->Matrix, &p->B};
        return MatchStages(lut, 3, curvesMatrixCurves, mmb) ||
               MatchStages(lut, 3, curvesGridCurves, agb) || MatchStages(lut, 5, aToBAll, all);
    }
    PipelineStage** const bmm[] = {&p->B, &p->Matrix, &p->M};
    PipelineStage** const bga[] = {&p->B, &p->Grid, &p->A};
    PipelineStage** const all[] = {&p->B, &p->Matrix, &p->M, &p->Grid, &p->A};
    return MatchStages(lut, 3, curvesMatrixCurves, bmm) ||
           MatchStages(lut, 3, curvesGridCurves, bga) || MatchStages(lut, 5, bToAAll, all);
}

// 'curv' for tables, sampled middles and inverted curves; 'para' for the
// formulas it can hold (its writer refuses the rest).
uint32_t AbCurveType(const ToneCurve* curve)
{
    if (curve->SegmentCount == 0) return TypeSig::Curve;
    if (curve->SegmentCount == 3 && curve->Segments[1].Type == 0) return TypeSig::Curve;
    if (curve->Segments[0].Type < 0) return TypeSig::Curve;
    return TypeSig::ParametricCurve;
}

bool WriteAbCurves(TagTypeOps* self, ProfileStream* stream, const PipelineStage* stage)
{
    EngineContext* context = self->Context;
    const auto* data = static_cast<const CurveSetData*>(stage->Data);
    for (uint32_t i = 0; i < data->Count; ++i) {
        const ToneCurve* curve = data->Curves[i];
        const uint32_t type = AbCurveType(curve);
        const TagTypeOps* row = FindTagTypeOps(context, type);
        if (!row || !row->Write) return false;
        TagTypeOps work = WorkingTypeOps(row, self->Context, self->IccVersion);
        if (!WriteTypeSignature(stream, type) ||
            !row->Write(&work, stream, const_cast<ToneCurve*>(curve), 1) ||
            !WriteAlignmentPadding(stream))
            return false;
    }
    return true;
}

bool WriteAbGrid(ProfileStream* stream, const PipelineStage* stage, bool eightBit)
{
    const ClutData* data = GetClutData(stage);
    const InterpolationParams* p = data->Params;
    uint8_t gridBytes[MaxGridDimensions] = {};
    for (uint32_t i = 0; i < p->Inputs; ++i) gridBytes[i] = uint8_t(p->GridPoints[i]);
    if (!stream->Write(stream, MaxGridDimensions, gridBytes) ||
        !WriteBeU8(stream, eightBit ? 1 : 2) || !WriteBeU8(stream, 0) || !WriteBeU8(stream, 0) ||
        !WriteBeU8(stream, 0))
        return false;
    const bool ok = eightBit ? WriteNarrowedBytes(stream, data->EntryCount, data->Table.Words)
                             : WriteBeU16Array(stream, data->EntryCount, data->Table.Words);
    return ok && WriteAlignmentPadding(stream);
}

bool WriteAbMatrix(ProfileStream* stream, const PipelineStage* stage)
{
    const auto* data = static_cast<const MatrixStageData*>(stage->Data);
    for (uint32_t i = 0; i < 9; ++i)
        if (!WriteBeS15Fixed16(stream, data->Matrix[i])) return false;
    for (uint32_t i = 0; i < 3; ++i)
        if (!WriteBeS15Fixed16(stream, data->Offset ? data->Offset[i] : 0.0)) return false;
    return true;
}

bool WriteLutAb(TagTypeOps* self, ProfileStream* stream, void* object, bool aToB)
{
    EngineContext* context = self->Context;
    const auto* lut = static_cast<const ColorPipeline*>(object);
    if (!lut) return false;
    AbParts parts;
    // The type's matrix is 3x3: any other would be written as something else.
    const bool fits =
        MatchAbShape(lut, aToB, &parts) && StagesChain(lut) && GridPointsFitBytes(parts.Grid) &&
        (!parts.Matrix ||
         (parts.Matrix->InputChannels == 3 && parts.Matrix->OutputChannels == 3));
    if (!fits) {
        ReportError(context, ErrorCode::Incompatible, aToB
                                                          ? "LUT is not suitable to be saved as LutAToB"
                                                          : "LUT is not suitable to be saved as LutBToA");
        return false;
    }
    if (!CheckFloatGrid(context, parts.Grid)) return false;

    const uint32_t position = stream->Tell(stream);
    if (position < TypeBaseSize) return false;
    const uint32_t tagStart = position - TypeBaseSize;
    if (!WriteBeU8(stream, uint8_t(lut->InputChannels)) ||
        !WriteBeU8(stream, uint8_t(lut->OutputChannels)) || !WriteBeU16(stream, 0))
        return false;
    for (int i = 0; i < 5; ++i)
        if (!WriteBeU32(stream, 0)) return false;

    // The parts go out in the order A, grid, M, matrix, B.
    uint32_t offsetA = 0, offsetGrid = 0, offsetM = 0, offsetMatrix = 0, offsetB = 0;
    auto here = [&] { return stream->Tell(stream) - tagStart; };
    if (parts.A) {
        offsetA = here();
        if (!WriteAbCurves(self, stream, parts.A)) return false;
    }
    if (parts.Grid) {
        offsetGrid = here();
        if (!WriteAbGrid(stream, parts.Grid, lut->SaveAs8Bit != 0)) return false;
    }
    if (parts.M) {
        offsetM = here();
        if (!WriteAbCurves(self, stream, parts.M)) return false;
    }
    if (parts.Matrix) {
        offsetMatrix = here();
        if (!WriteAbMatrix(stream, parts.Matrix)) return false;
    }
    if (parts.B) {
        offsetB = here();
        if (!WriteAbCurves(self, stream, parts.B)) return false;
    }

    // The header lists them in the order B, matrix, M, grid, A.
    const uint32_t end = stream->Tell(stream);
    return stream->Seek(stream, tagStart + AbOffsetsPosition) && WriteBeU32(stream, offsetB) &&
           WriteBeU32(stream, offsetMatrix) && WriteBeU32(stream, offsetM) &&
           WriteBeU32(stream, offsetGrid) && WriteBeU32(stream, offsetA) &&
           stream->Seek(stream, end);
}

bool WriteLutAtoB(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    return WriteLutAb(self, stream, object, true);
}

bool WriteLutBtoA(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    return WriteLutAb(self, stream, object, false);
}

// ---------------------------------------------------------------------------
// Copies and release

void* DuplicateLut(TagTypeOps*, const void* object, uint32_t)
{
    return CopyPipeline(static_cast<const ColorPipeline*>(object));
}

void FreeLut(TagTypeOps*, void* object)
{
    DestroyPipeline(static_cast<ColorPipeline*>(object));
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the multi-process elements

bool SpanFromBody(ProfileStream* stream, uint32_t bodySize, TagSpan* span)
{
    const uint32_t position = stream->Tell(stream);
    if (position < TypeBaseSize) return false;
    span->Start = position - TypeBaseSize;
    span->End = uint64_t(position) + bodySize;
    return true;
}

uint64_t BytesLeft(ProfileStream* stream, const TagSpan& span)
{
    const uint64_t position = stream->Tell(stream);
    return position < span.End ? span.End - position : 0;
}

const TagTypeHandlers Lut8TypeHandlers = {ReadLut8, WriteLut8, DuplicateLut, FreeLut};
const TagTypeHandlers Lut16TypeHandlers = {ReadLut16, WriteLut16, DuplicateLut, FreeLut};
const TagTypeHandlers LutAtoBTypeHandlers = {ReadLutAtoB, WriteLutAtoB, DuplicateLut, FreeLut};
const TagTypeHandlers LutBtoATypeHandlers = {ReadLutBtoA, WriteLutBtoA, DuplicateLut, FreeLut};

}  // namespace cms
