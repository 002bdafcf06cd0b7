// The tone-curve tag types: 'curv' (a gamma or a 16-bit table; also read
// under its legacy numeric signature) and 'para' (one formula of types 1..5).
// Both hold a ToneCurve in memory.
#include "profile/tagtypes/handlers.h"

#include <cmath>

namespace cms {

namespace {

// Tables of this many entries or more are refused on reading, so a curve
// whose table is longer (or that has no usable table) is written resampled.
constexpr uint32_t CurveTableLimit = 32768;
constexpr uint32_t ResampledEntries = 4096;

// The largest gamma a u8Fixed8 number holds.
constexpr double MaxFixedGamma = 65535.0 / 256.0;

// Parameters carried by the 'para' function types 0..4 (curve types 1..5).
constexpr uint32_t ParametricParamCounts[] = {1, 3, 4, 5, 7};
constexpr uint32_t ParametricFunctionTypes = 5;

// A copy of the curve whose memory comes from the working context.
ToneCurve* CopyCurveInto(EngineContext* context, const ToneCurve* curve)
{
    return NewToneCurve(context, curve->TableEntries, curve->SegmentCount, curve->Segments,
                        curve->Table);
}

void* DuplicateCurve(TagTypeOps* self, const void* object, uint32_t)
{
    return CopyCurveInto(self->Context, static_cast<const ToneCurve*>(object));
}

void FreeCurve(TagTypeOps*, void* object)
{
    DestroyToneCurve(static_cast<ToneCurve*>(object));
}

// ---------------------------------------------------------------------------
// 'curv'

void* ReadCurve(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    uint32_t count = 0;
    if (!ReadBeU32(stream, &count)) return nullptr;

    ToneCurve* curve = nullptr;
    if (count == 0) {
        curve = BuildGammaCurve(self->Context, 1.0);
    } else if (count == 1) {
        uint16_t gamma = 0;
        if (!ReadBeU16(stream, &gamma)) return nullptr;
        curve = BuildGammaCurve(self->Context, U8Fixed8ToDouble(gamma));
    } else {
        if (count >= CurveTableLimit) return nullptr;
        auto* table =
            static_cast<uint16_t*>(ContextAllocArray(self->Context, count, sizeof(uint16_t)));
        if (!table) return nullptr;
        if (ReadBeU16Array(stream, count, table))
            curve = BuildCurveFromTable16(self->Context, count, table);
        ContextFree(self->Context, table);
    }
    if (!curve) return nullptr;
    *elementCount = 1;
    return curve;
}

// The curve's value at x in 0..1 as a 16-bit sample: its formula when it has
// one, else its table.
uint16_t SampleCurve(const ToneCurve* curve, uint32_t i, uint32_t n)
{
    if (curve->SegmentCount > 0) {
        const double x = double(i) / double(n - 1);
        return SaturateToWord(EvaluateCurveSegments(curve, x) * 65535.0 + 0.5);
    }
    return EvaluateCurve16(curve, QuantizeGridNode(i, n));
}

bool WriteCurveTable(TagTypeOps* self, ProfileStream* stream, const ToneCurve* curve)
{
    const uint32_t entries = curve->TableEntries;
    // Fewer than two entries would read back as a gamma.
    if (curve->Table && entries >= 2 && entries < CurveTableLimit)
        return WriteBeU32(stream, entries) && WriteBeU16Array(stream, entries, curve->Table);

    auto* table = static_cast<uint16_t*>(
        ContextAllocArray(self->Context, ResampledEntries, sizeof(uint16_t)));
    if (!table) return false;
    for (uint32_t i = 0; i < ResampledEntries; ++i)
        table[i] = SampleCurve(curve, i, ResampledEntries);
    const bool ok =
        WriteBeU32(stream, ResampledEntries) && WriteBeU16Array(stream, ResampledEntries, table);
    ContextFree(self->Context, table);
    return ok;
}

bool WriteCurve(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* curve = static_cast<const ToneCurve*>(object);
    if (GetCurveParametricType(curve) == 1) {
        const double gamma = curve->Segments[0].Params[0];
        // A gamma the u8Fixed8 number cannot hold would wrap: it goes as a
        // table like any other curve.
        if (gamma >= 0.0 && gamma <= MaxFixedGamma)
            return WriteBeU32(stream, 1) && WriteBeU16(stream, DoubleToU8Fixed8(gamma));
    }
    return WriteCurveTable(self, stream, curve);
}

// ---------------------------------------------------------------------------
// 'para'

void* ReadParametricCurve(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    uint16_t functionType = 0;
    if (!ReadBeU16(stream, &functionType) || !ReadBeU16(stream, nullptr)) return nullptr;
    if (functionType >= ParametricFunctionTypes) {
        ReportError(self->Context, ErrorCode::Unsupported, "Unknown parametric curve type '%d'",
                    int(functionType));
        return nullptr;
    }
    double params[10] = {};
    for (uint32_t i = 0; i < ParametricParamCounts[functionType]; ++i)
        if (!ReadBeS15Fixed16(stream, &params[i])) return nullptr;
    ToneCurve* curve = BuildParametricCurve(self->Context, int32_t(functionType) + 1, params);
    if (!curve) return nullptr;
    *elementCount = 1;
    return curve;
}

bool WriteParametricCurve(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* curve = static_cast<const ToneCurve*>(object);
    if (curve->SegmentCount != 1 || curve->Segments[0].Type < 1) {
        ReportError(self->Context, ErrorCode::Unsupported,
                    "Multisegment or Inverted parametric curves cannot be written");
        return false;
    }
    const CurveSegment& segment = curve->Segments[0];
    if (uint32_t(segment.Type) > ParametricFunctionTypes) {
        ReportError(self->Context, ErrorCode::Unsupported, "Unsupported parametric curve");
        return false;
    }
    const uint32_t functionType = uint32_t(segment.Type) - 1;
    if (!WriteBeU16(stream, uint16_t(functionType)) || !WriteBeU16(stream, 0)) return false;
    for (uint32_t i = 0; i < ParametricParamCounts[functionType]; ++i)
        if (!WriteBeS15Fixed16(stream, segment.Params[i])) return false;
    return true;
}

}  // namespace

const TagTypeHandlers CurveTypeHandlers = {ReadCurve, WriteCurve, DuplicateCurve, FreeCurve};
const TagTypeHandlers ParametricCurveTypeHandlers = {ReadParametricCurve, WriteParametricCurve,
                                                     DuplicateCurve, FreeCurve};

}  // namespace cms
