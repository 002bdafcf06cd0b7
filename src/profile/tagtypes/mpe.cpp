// The multi-process-element tag type 'mpet' and the stage types of its
// elements: 'cvst' (curve sets of segmented curves built from 'parf' formula
// and 'samf' sampled segments), 'matf' (matrix with offset) and 'clut'
// (float grid table).
//
// An 'mpet' body is a position table of elements; each element is read by the
// stage-type row its signature names (context plug-ins first), so plug-ins
// can add element types. Offsets and sizes in the position tables come from
// the file and are checked against the tag (elements) or the element (the
// curves of a 'cvst') before they are followed, and every table is counted
// against the bytes that remain before it is allocated.
#include "profile/tagtypes/handlers.h"

#include <cmath>

namespace cms {

namespace {

constexpr uint32_t SegmentedCurveSignature = FourCC("curf");
constexpr uint32_t FormulaSegmentSignature = FourCC("parf");
constexpr uint32_t SampledSegmentSignature = FourCC("samf");
// Curve-segment types of the three 'parf' functions (function type + 6).
constexpr int32_t FirstFormulaSegmentType = 6;
constexpr uint32_t FormulaFunctionCount = 3;
constexpr uint32_t FormulaParameterCounts[FormulaFunctionCount] = {4, 5, 5};
// The fixed bytes of a 'curf' header and of a segment header.
constexpr uint32_t SegmentedCurveHeaderBytes = 12;
constexpr uint32_t SegmentHeaderBytes = 12;
constexpr uint32_t MaxSegmentCount = 0xFFFF;
constexpr uint32_t PositionPairBytes = 8;
// Float32 values the readers refuse, so the writers never produce them.
constexpr double MaxStoredFloat = 1e20;

// Writes a value as float32, refusing what no reader would take back. A
// value too small for a normal float is written as zero, which is what it
// stands for at that precision.
bool WriteStoredFloat(ProfileStream* stream, double value)
{
    if (!(std::fabs(value) <= MaxStoredFloat)) return false;
    float f = float(value);
    if (std::fabs(double(f)) > MaxStoredFloat) return false;
    if (std::fpclassify(f) == FP_SUBNORMAL) f = 0.0f;
    return WriteBeFloat32(stream, f);
}

// A double narrowed to float without leaving the float range.
float ClampToFloat(double v)
{
    if (v > double(CurveUnbounded)) return CurveUnbounded;
    if (v < -double(CurveUnbounded)) return -CurveUnbounded;
    return float(v);
}

// The first entry of a position table that names the same bytes (offset and
// size) as entry `index`; `index` itself when none before it does.
uint32_t FirstSameEntry(const uint32_t* pairs, uint32_t index)
{
    for (uint32_t j = 0; j < index; ++j)
        if (pairs[2 * j] == pairs[2 * index] && pairs[2 * j + 1] == pairs[2 * index + 1])
            return j;
    return index;
}

// A table of `count` {offset, size} pairs, each checked to lie inside the
// span (offsets count from the span's start). Null when the table does not
// fit the bytes left, an entry points outside, or the entries together claim
// more bytes than the span holds: entries naming the same bytes over and
// over would let a small tag decode into thousands of stages or curves.
// With `shareRepeats`, an entry that repeats an earlier one claims nothing
// more; the caller decodes those bytes once for all entries that name them.
uint32_t* ReadPositions(EngineContext* context, ProfileStream* stream, const TagSpan& span,
                        uint32_t count, bool shareRepeats)
{
    if (uint64_t(count) * PositionPairBytes > BytesLeft(stream, span)) return nullptr;
    // One spare entry, so that an empty table is an allocation too.
    auto* pairs = static_cast<uint32_t*>(
        ContextAllocArray(context, size_t(count) * 2 + 1, sizeof(uint32_t)));
    if (!pairs) return nullptr;
    const uint64_t spanSize = span.End - span.Start;
    uint64_t claimed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t* pair = pairs + 2 * size_t(i);
        bool ok = ReadBeU32(stream, &pair[0]) && ReadBeU32(stream, &pair[1]) &&
                  uint64_t(pair[0]) + pair[1] <= spanSize;
        if (ok && !(shareRepeats && FirstSameEntry(pairs, i) < i))
            ok = (claimed += pair[1]) <= spanSize;
        if (!ok) {
            ContextFree(context, pairs);
            return nullptr;
        }
    }
    return pairs;
}

// Writes `count` zero pairs now; FinishPositions fills them in later.
bool ReservePositions(ProfileStream* stream, uint32_t count)
{
    for (uint32_t i = 0; i < 2 * count; ++i)
        if (!WriteBeU32(stream, 0)) return false;
    return true;
}

bool FinishPositions(ProfileStream* stream, uint32_t tablePosition, const uint32_t* pairs,
                     uint32_t count)
{
    const uint32_t end = stream->Tell(stream);
    if (!stream->Seek(stream, tablePosition)) return false;
    for (uint32_t i = 0; i < 2 * count; ++i)
        if (!WriteBeU32(stream, pairs[i])) return false;
    return stream->Seek(stream, end);
}

// ---------------------------------------------------------------------------
// Segmented curves

void FreeSegmentSamples(EngineContext* context, CurveSegment* segments, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) ContextFree(context, segments[i].Samples);
}

bool ReadFormulaSegment(ProfileStream* stream, const TagSpan& span, CurveSegment* segment)
{
    uint16_t function = 0;
    if (!ReadBeU16(stream, &function) || !ReadBeU16(stream, nullptr)) return false;
    if (function >= FormulaFunctionCount) return false;
    if (FormulaParameterCounts[function] * sizeof(float) > BytesLeft(stream, span)) return false;
    segment->Type = FirstFormulaSegmentType + int32_t(function);
    for (uint32_t i = 0; i < FormulaParameterCounts[function]; ++i) {
        float value = 0.0f;
        if (!ReadBeFloat32(stream, &value)) return false;
        segment->Params[i] = value;
    }
    return true;
}

// A sampled segment keeps one sample more than it stores: its first, the
// curve's value where the segment starts, is filled in once the curve is
// built.
bool ReadSampledSegment(EngineContext* context, ProfileStream* stream, const TagSpan& span,
                        CurveSegment* segment)
{
    uint32_t count = 0;
    if (!ReadBeU32(stream, &count)) return false;
    if (uint64_t(count) * sizeof(float) > BytesLeft(stream, span)) return false;
    segment->Type = 0;
    segment->Samples = static_cast<float*>(
        ContextAllocArray(context, size_t(count) + 1, sizeof(float)));
    if (!segment->Samples) return false;
    segment->SampleCount = count + 1;
    segment->Samples[0] = 0.0f;
    for (uint32_t i = 1; i <= count; ++i)
        if (!ReadBeFloat32(stream, &segment->Samples[i])) return false;
    return true;
}

// Builds the curve from segments read. With sampled segments it is built
// once to learn the value at the start of each (it belongs to the segment
// before), then again with those values as first samples, so that the
// curve's table agrees with its segments.
ToneCurve* BuildReadCurve(EngineContext* context, uint32_t count, CurveSegment* segments)
{
    ToneCurve* draft = BuildSegmentedCurve(context, count, segments);
    if (!draft) return nullptr;
    // Without a sampled segment the draft is the curve itself.
    bool sampled = false;
    for (uint32_t i = 0; i < count && !sampled; ++i) sampled = segments[i].Type == 0;
    if (!sampled) return draft;
    for (uint32_t i = 0; i < count; ++i) {
        if (segments[i].Type != 0) continue;
        const float start = ClampToFloat(EvaluateCurveSegments(draft, segments[i].Start));
        segments[i].Samples[0] = start;
        // The draft follows along: a later segment may start where this one
        // ends.
        if (draft->Segments[i].Samples) draft->Segments[i].Samples[0] = start;
    }
    DestroyToneCurve(draft);
    return BuildSegmentedCurve(context, count, segments);
}

// A 'curf' at the stream position, all of it inside `span`.
ToneCurve* ReadSegmentedCurve(EngineContext* context, ProfileStream* stream, const TagSpan& span)
{
    uint32_t signature = 0;
    uint16_t count = 0;
    if (BytesLeft(stream, span) < SegmentedCurveHeaderBytes || !ReadBeU32(stream, &signature) ||
        signature != SegmentedCurveSignature || !ReadBeU32(stream, nullptr) ||
        !ReadBeU16(stream, &count) || !ReadBeU16(stream, nullptr))
        return nullptr;
    if (count == 0) return nullptr;
    // Break points and the fixed part of every segment, before the segment
    // records are allocated.
    const uint64_t least = uint64_t(count - 1) * sizeof(float) + uint64_t(count) * SegmentHeaderBytes;
    if (least > BytesLeft(stream, span)) return nullptr;

    auto* segments = static_cast<CurveSegment*>(
        ContextAllocZeroed(context, size_t(count) * sizeof(CurveSegment)));
    if (!segments) return nullptr;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        segments[i].Start = i == 0 ? -CurveUnbounded : 0.0f;
        segments[i].End = CurveUnbounded;
    }
    for (uint32_t i = 0; ok && i + 1 < count; ++i) {
        float breakPoint = 0.0f;
        ok = ReadBeFloat32(stream, &breakPoint);
        segments[i].End = breakPoint;
        segments[i + 1].Start = breakPoint;
    }
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t type = 0;
        ok = ReadBeU32(stream, &type) && ReadBeU32(stream, nullptr);
        if (!ok) break;
        if (type == FormulaSegmentSignature) {
            ok = ReadFormulaSegment(stream, span, &segments[i]);
        } else if (type == SampledSegmentSignature) {
            ok = ReadSampledSegment(context, stream, span, &segments[i]);
        } else {
            ReportError(context, ErrorCode::Unsupported, "Unknown curve element type '%s' found.",
                        SignatureText(type).Text);
            ok = false;
        }
    }
    ToneCurve* curve = ok ? BuildReadCurve(context, count, segments) : nullptr;
    FreeSegmentSamples(context, segments, count);
    ContextFree(context, segments);
    return curve;
}

bool WriteSegmentedCurve(ProfileStream* stream, const ToneCurve* curve)
{
    const uint32_t count = curve->SegmentCount;
    // A curve known only by its table has no segments to store.
    if (count == 0 || count > MaxSegmentCount) return false;
    if (!WriteBeU32(stream, SegmentedCurveSignature) || !WriteBeU32(stream, 0) ||
        !WriteBeU16(stream, uint16_t(count)) || !WriteBeU16(stream, 0))
        return false;
    for (uint32_t i = 0; i + 1 < count; ++i)
        if (!WriteStoredFloat(stream, curve->Segments[i].End)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const CurveSegment& segment = curve->Segments[i];
        const int32_t function = segment.Type - FirstFormulaSegmentType;
        if (function >= 0 && uint32_t(function) < FormulaFunctionCount) {
            if (!WriteBeU32(stream, FormulaSegmentSignature) || !WriteBeU32(stream, 0) ||
                !WriteBeU16(stream, uint16_t(function)) || !WriteBeU16(stream, 0))
                return false;
            for (uint32_t p = 0; p < FormulaParameterCounts[function]; ++p)
                if (!WriteStoredFloat(stream, segment.Params[p])) return false;
        } else if (segment.Type == 0) {
            // The first sample is not stored: a reader takes it from the
            // segment before.
            if (segment.SampleCount == 0 || !segment.Samples) return false;
            if (!WriteBeU32(stream, SampledSegmentSignature) || !WriteBeU32(stream, 0) ||
                !WriteBeU32(stream, segment.SampleCount - 1))
                return false;
            for (uint32_t s = 1; s < segment.SampleCount; ++s)
                if (!WriteStoredFloat(stream, segment.Samples[s])) return false;
        } else {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Element 'cvst'

void* ReadCurveSetElement(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                          uint32_t bodySize)
{
    EngineContext* context = self->Context;
    *elementCount = 0;
    TagSpan element;
    if (!SpanFromBody(stream, bodySize, &element)) return nullptr;
    uint16_t inputs = 0, outputs = 0;
    if (!ReadBeU16(stream, &inputs) || !ReadBeU16(stream, &outputs)) return nullptr;
    // No pipeline passes more channels than this from end to end.
    if (inputs != outputs || inputs == 0 || inputs >= PipelineChannelLimit) return nullptr;

    // Channels may share one curve body; it is decoded once and each channel
    // gets its own copy of the curve. Every curve is read within the bytes its
    // entry names, so the bytes decoded never pass the element's size.
    uint32_t* positions = ReadPositions(context, stream, element, inputs, true);
    if (!positions) return nullptr;
    ToneCurve* curves[PipelineChannelLimit] = {};
    bool owned[PipelineChannelLimit] = {};
    bool ok = true;
    for (uint32_t i = 0; ok && i < inputs; ++i) {
        const uint32_t first = FirstSameEntry(positions, i);
        if (first < i) {
            curves[i] = curves[first];
            continue;
        }
        const uint64_t start = element.Start + positions[2 * i];
        const TagSpan body = {start, start + positions[2 * i + 1]};
        ok = stream->Seek(stream, uint32_t(start));
        if (ok) curves[i] = ReadSegmentedCurve(context, stream, body);
        ok = ok && curves[i];
        owned[i] = ok;
    }
    ContextFree(context, positions);
    PipelineStage* stage = ok ? NewCurveSetStage(context, inputs, curves) : nullptr;
    for (uint32_t i = 0; i < inputs; ++i)
        if (owned[i]) DestroyToneCurve(curves[i]);
    if (stage) *elementCount = 1;
    return stage;
}

bool WriteCurveSetElement(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* stage = static_cast<const PipelineStage*>(object);
    ToneCurve* const* curves = GetCurveSetCurves(stage);
    if (!curves) return false;
    const uint32_t count = stage->InputChannels;
    if (count >= PipelineChannelLimit) return false;
    const uint32_t position = stream->Tell(stream);
    if (position < TypeBaseSize) return false;
    const uint32_t elementStart = position - TypeBaseSize;
    if (!WriteBeU16(stream, uint16_t(count)) || !WriteBeU16(stream, uint16_t(count)))
        return false;
    const uint32_t tablePosition = stream->Tell(stream);
    if (!ReservePositions(stream, count)) return false;
    uint32_t pairs[2 * PipelineChannelLimit] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t start = stream->Tell(stream);
        if (!WriteSegmentedCurve(stream, curves[i])) return false;
        pairs[2 * i] = start - elementStart;
        pairs[2 * i + 1] = stream->Tell(stream) - start;
    }
    return FinishPositions(stream, tablePosition, pairs, count);
}

// ---------------------------------------------------------------------------
// Element 'matf'

void* ReadMatrixElement(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                        uint32_t bodySize)
{
    *elementCount = 0;
    uint16_t inputs = 0, outputs = 0;
    if (!ReadBeU16(stream, &inputs) || !ReadBeU16(stream, &outputs)) return nullptr;
    if (inputs == 0 || outputs == 0 || inputs >= PipelineChannelLimit ||
        outputs >= PipelineChannelLimit)
        return nullptr;
    // The counts, the matrix and the offsets all lie inside the element.
    if (4 + (uint64_t(inputs) * outputs + outputs) * sizeof(float) > bodySize) return nullptr;
    double matrix[PipelineChannelLimit * PipelineChannelLimit];
    double offset[PipelineChannelLimit];
    float value = 0.0f;
    for (uint32_t i = 0; i < uint32_t(inputs) * outputs; ++i) {
        if (!ReadBeFloat32(stream, &value)) return nullptr;
        matrix[i] = value;
    }
    for (uint32_t i = 0; i < outputs; ++i) {
        if (!ReadBeFloat32(stream, &value)) return nullptr;
        offset[i] = value;
    }
    PipelineStage* stage = NewMatrixStage(self->Context, outputs, inputs, matrix, offset);
    if (stage) *elementCount = 1;
    return stage;
}

bool WriteMatrixElement(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* stage = static_cast<const PipelineStage*>(object);
    const auto* data = static_cast<const MatrixStageData*>(stage->Data);
    const uint32_t inputs = stage->InputChannels, outputs = stage->OutputChannels;
    if (!data || inputs >= PipelineChannelLimit || outputs >= PipelineChannelLimit) return false;
    if (!WriteBeU16(stream, uint16_t(inputs)) || !WriteBeU16(stream, uint16_t(outputs)))
        return false;
    for (uint32_t i = 0; i < inputs * outputs; ++i)
        if (!WriteStoredFloat(stream, data->Matrix[i])) return false;
    for (uint32_t i = 0; i < outputs; ++i)
        if (!WriteStoredFloat(stream, data->Offset ? data->Offset[i] : 0.0)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Element 'clut'

void* ReadClutElement(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                      uint32_t bodySize)
{
    EngineContext* context = self->Context;
    *elementCount = 0;
    TagSpan element;
    if (!SpanFromBody(stream, bodySize, &element)) return nullptr;
    uint16_t inputs = 0, outputs = 0;
    uint8_t gridBytes[MaxGridDimensions];
    if (!ReadBeU16(stream, &inputs) || !ReadBeU16(stream, &outputs) ||
        stream->Read(stream, gridBytes, 1, MaxGridDimensions) != MaxGridDimensions)
        return nullptr;
    if (inputs == 0 || outputs == 0 || inputs > MaxInputDimensions ||
        outputs >= PipelineChannelLimit)
        return nullptr;
    uint32_t points[MaxGridDimensions];
    const uint64_t left = BytesLeft(stream, element);
    uint64_t values = outputs;
    for (uint32_t i = 0; i < inputs; ++i) {
        if (gridBytes[i] == 1) return nullptr;
        points[i] = gridBytes[i];
        values *= points[i];
        if (values == 0 || values > left) return nullptr;
    }
    if (values * sizeof(float) > left) return nullptr;

    PipelineStage* stage = NewClutStageFloatPerInput(context, points, inputs, outputs, nullptr);
    if (!stage) return nullptr;
    ClutData* data = GetClutData(stage);
    for (uint32_t i = 0; i < data->EntryCount; ++i) {
        if (!ReadBeFloat32(stream, &data->Table.Floats[i])) {
            DestroyStage(stage);
            return nullptr;
        }
    }
    *elementCount = 1;
    return stage;
}

bool WriteClutElement(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* stage = static_cast<const PipelineStage*>(object);
    const ClutData* data = GetClutData(stage);
    if (!data || !data->HasFloatValues || !data->Params) return false;
    const InterpolationParams* p = data->Params;
    if (p->Inputs > MaxInputDimensions || p->Outputs >= PipelineChannelLimit) return false;
    uint8_t gridBytes[MaxGridDimensions] = {};
    for (uint32_t i = 0; i < p->Inputs; ++i) {
        if (p->GridPoints[i] > MaxStoredGridPoints) return false;
        gridBytes[i] = uint8_t(p->GridPoints[i]);
    }
    if (!WriteBeU16(stream, uint16_t(p->Inputs)) || !WriteBeU16(stream, uint16_t(p->Outputs)) ||
        !stream->Write(stream, MaxGridDimensions, gridBytes))
        return false;
    for (uint32_t i = 0; i < data->EntryCount; ++i)
        if (!WriteStoredFloat(stream, data->Table.Floats[i])) return false;
    return true;
}

// Stage copies and release, shared by the element types.
void* DuplicateStage(TagTypeOps*, const void* object, uint32_t)
{
    return CopyStage(static_cast<const PipelineStage*>(object));
}

void FreeStage(TagTypeOps*, void* object)
{
    DestroyStage(static_cast<PipelineStage*>(object));
}

// ---------------------------------------------------------------------------
// 'mpet'

void* ReadMultiProcessElements(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                               uint32_t bodySize)
{
    EngineContext* context = self->Context;
    *elementCount = 0;
    TagSpan tag;
    if (!SpanFromBody(stream, bodySize, &tag)) return nullptr;
    uint16_t inputs = 0, outputs = 0;
    uint32_t count = 0;
    if (!ReadBeU16(stream, &inputs) || !ReadBeU16(stream, &outputs) ||
        !ReadBeU32(stream, &count))
        return nullptr;
    if (inputs == 0 || outputs == 0 || inputs >= PipelineChannelLimit ||
        outputs >= PipelineChannelLimit)
        return nullptr;

    // Elements may not share bytes: the element count has no other bound.
    uint32_t* positions = ReadPositions(context, stream, tag, count, false);
    if (!positions) return nullptr;
    ColorPipeline* lut = NewPipeline(context, inputs, outputs);
    bool ok = lut != nullptr;
    for (uint32_t i = 0; ok && i < count; ++i) {
        const uint32_t offset = positions[2 * i];
        const uint32_t size = positions[2 * i + 1];
        uint32_t type = 0;
        // An element holds at least its own type base.
        ok = size >= TypeBaseSize && stream->Seek(stream, uint32_t(tag.Start + offset)) &&
             ReadBeU32(stream, &type) && ReadBeU32(stream, nullptr);
        if (!ok) break;
        const StageTypeOps* row = FindStageTypeOps(context, type);
        if (!row) {
            ReportError(context, ErrorCode::Unsupported, "Unknown MPE type '%s' found.",
                        SignatureText(type).Text);
            ok = false;
            break;
        }
        // Elements that carry nothing the engine uses have no reader.
        if (!row->Read) continue;
        StageTypeOps work = WorkingTypeOps(row, self->Context, self->IccVersion);
        uint32_t stages = 0;
        auto* stage =
            static_cast<PipelineStage*>(row->Read(&work, stream, &stages, size - TypeBaseSize));
        ok = stage && InsertStage(lut, StagePosition::Tail, stage);
    }
    ContextFree(context, positions);
    if (ok && (lut->InputChannels != inputs || lut->OutputChannels != outputs)) ok = false;
    if (!ok) {
        DestroyPipeline(lut);
        return nullptr;
    }
    *elementCount = 1;
    return lut;
}

bool WriteMultiProcessElements(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    EngineContext* context = self->Context;
    const auto* lut = static_cast<const ColorPipeline*>(object);
    if (!lut) return false;
    const uint32_t position = stream->Tell(stream);
    if (position < TypeBaseSize) return false;
    const uint32_t tagStart = position - TypeBaseSize;
    const uint32_t count = CountStages(lut);
    if (!WriteBeU16(stream, uint16_t(lut->InputChannels)) ||
        !WriteBeU16(stream, uint16_t(lut->OutputChannels)) || !WriteBeU32(stream, count))
        return false;
    const uint32_t tablePosition = stream->Tell(stream);
    if (!ReservePositions(stream, count)) return false;

    auto* pairs = static_cast<uint32_t*>(
        ContextAllocArray(context, size_t(count) * 2 + 1, sizeof(uint32_t)));
    if (!pairs) return false;
    bool ok = true;
    uint32_t i = 0;
    for (const PipelineStage* s = lut->FirstStage; ok && s; s = s->Next, ++i) {
        const uint32_t start = stream->Tell(stream);
        const auto type = uint32_t(s->Type);
        const StageTypeOps* row = FindStageTypeOps(context, type);
        if (!row || !row->Write) {
            ReportError(context, ErrorCode::Unsupported, "Found unknown MPE type '%s'",
                        SignatureText(type).Text);
            ok = false;
            break;
        }
        StageTypeOps work = WorkingTypeOps(row, self->Context, self->IccVersion);
        ok = WriteTypeSignature(stream, type) &&
             row->Write(&work, stream, const_cast<PipelineStage*>(s), 1) &&
             WriteAlignmentPadding(stream);
        pairs[2 * i] = start - tagStart;
        pairs[2 * i + 1] = stream->Tell(stream) - start;
    }
    ok = ok && FinishPositions(stream, tablePosition, pairs, count);
    ContextFree(context, pairs);
    return ok;
}

void* DuplicatePipeline(TagTypeOps*, const void* object, uint32_t)
{
    return CopyPipeline(static_cast<const ColorPipeline*>(object));
}

void FreePipeline(TagTypeOps*, void* object)
{
    DestroyPipeline(static_cast<ColorPipeline*>(object));
}

}  // namespace

const TagTypeHandlers MultiProcessElementTypeHandlers = {
    ReadMultiProcessElements, WriteMultiProcessElements, DuplicatePipeline, FreePipeline};
const TagTypeHandlers CurveSetStageHandlers = {ReadCurveSetElement, WriteCurveSetElement,
                                               DuplicateStage, FreeStage};
const TagTypeHandlers MatrixStageHandlers = {ReadMatrixElement, WriteMatrixElement,
                                             DuplicateStage, FreeStage};
const TagTypeHandlers ClutStageHandlers = {ReadClutElement, WriteClutElement, DuplicateStage,
                                           FreeStage};

}  // namespace cms
