// Display calibration tag types:
//   'vcgt' the video card's gamma ramps, held as an array of three ToneCurve
//          pointers (red, green, blue), stored as tables or as formulas;
//   'MHC2' a display's hardware calibration (curves, luminance range and a
//          3x4 matrix), held as an Mhc2Record.
#include "profile/tagtypes/handlers.h"

#include <cmath>
#include <cstring>

namespace cms {

namespace {

constexpr uint32_t TypeBaseBytes = 8;

ToneCurve* CopyCurveInto(EngineContext* context, const ToneCurve* curve)
{
    if (!curve) return nullptr;
    return NewToneCurve(context, curve->TableEntries, curve->SegmentCount, curve->Segments,
                        curve->Table);
}

// ---------------------------------------------------------------------------
// 'vcgt': a u32 form (0 table, 1 formula), then the form's data.

constexpr uint32_t VcgtTable = 0;
constexpr uint32_t VcgtFormula = 1;
constexpr uint32_t VcgtChannels = 3;
// A table body: the form, then channel count, entry count and entry size.
constexpr uint32_t VcgtTableHeaderBytes = 4 + 3 * 2;
// A formula body: the form, then gamma, minimum and maximum per channel.
constexpr uint32_t VcgtFormulaBodyBytes = 4 + 3 * 3 * 4;
// Some writers declare 256 one-byte entries but store two bytes each; their
// bodies have exactly this size.
constexpr uint32_t VcgtMisdeclaredBodySize = 1576;
constexpr uint32_t VcgtWrittenEntries = 256;
// Sampled formulas (those a parametric curve cannot carry) have this many
// entries, as the tables the engine writes.
constexpr uint32_t VcgtSampledEntries = 256;

// The curve type whose parameters carry a formula y = (max - min) x^gamma
// + min: Y = (aX + b)^g + e for X >= d, else cX + f.
constexpr int32_t VcgtFormulaType = 5;

ToneCurve** NewCurveTriple(EngineContext* context)
{
    return static_cast<ToneCurve**>(
        ContextAllocZeroed(context, VcgtChannels * sizeof(ToneCurve*)));
}

void FreeCurveTriple(EngineContext* context, ToneCurve** curves)
{
    if (!curves) return;
    DestroyToneCurveTriple(curves);
    ContextFree(context, curves);
}

bool ReadVcgtTable(EngineContext* context, ProfileStream* stream, uint32_t bodySize,
                   ToneCurve** curves)
{
    uint16_t channels = 0, entries = 0, entrySize = 0;
    if (!ReadBeU16(stream, &channels) || !ReadBeU16(stream, &entries) ||
        !ReadBeU16(stream, &entrySize))
        return false;
    if (channels != VcgtChannels) {
        ReportError(context, ErrorCode::Unsupported,
                    "Unsupported number of channels for VCGT '%d'", int(channels));
        return false;
    }
    if (entries == 256 && entrySize == 1 && bodySize == VcgtMisdeclaredBodySize) entrySize = 2;
    if (entrySize != 1 && entrySize != 2) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported bit depth for VCGT '%d'",
                    int(entrySize) * 8);
        return false;
    }
    // The three ramps must be in the body before room is made for them.
    if (uint64_t(entries) * entrySize * VcgtChannels > uint64_t(bodySize) - VcgtTableHeaderBytes)
        return false;
    if (entries == 0 || entries > MaxCurveTableEntries) return false;

    auto* values = static_cast<uint16_t*>(ContextAllocArray(context, entries, sizeof(uint16_t)));
    if (!values) return false;
    bool ok = true;
    for (uint32_t c = 0; ok && c < VcgtChannels; ++c) {
        for (uint32_t j = 0; ok && j < entries; ++j) {
            if (entrySize == 1) {
                uint8_t v = 0;
                ok = ReadBeU8(stream, &v);
                values[j] = uint16_t(v * 257);
            } else {
                ok = ReadBeU16(stream, &values[j]);
            }
        }
        if (ok) ok = (curves[c] = BuildCurveFromTable16(context, entries, values)) != nullptr;
    }
    ContextFree(context, values);
    return ok;
}

// y = (max - min) x^gamma + min over 0..1, sampled into a 16-bit table.
// Never NaN: a flat formula stays at min, and infinities saturate.
ToneCurve* SampleVcgtFormula(EngineContext* context, double gamma, double minimum,
                             double maximum)
{
    uint16_t values[VcgtSampledEntries];
    for (uint32_t j = 0; j < VcgtSampledEntries; ++j) {
        const double x = double(j) / double(VcgtSampledEntries - 1);
        const double y =
            maximum == minimum ? minimum : (maximum - minimum) * std::pow(x, gamma) + minimum;
        values[j] = SaturateToWord(y * 65535.0 + 0.5);
    }
    return BuildCurveFromTable16(context, VcgtSampledEntries, values);
}

// A formula becomes a type-5 curve with parameters gamma, (max - min)^(1 /
// gamma), 0, 0, 0, min, 0. Where those parameters would not be finite or
// would not mean the formula (gamma not above 0, max below min, a scale
// that overflows or vanishes) the formula is sampled instead.
ToneCurve* VcgtFormulaCurve(EngineContext* context, double gamma, double minimum,
                            double maximum)
{
    if (gamma > 0 && maximum >= minimum) {
        const double scale = std::pow(maximum - minimum, 1.0 / gamma);
        if (std::isfinite(scale) && (scale > 0) == (maximum > minimum)) {
            const double params[10] = {gamma, scale, 0, 0, 0, minimum, 0};
            return BuildParametricCurve(context, VcgtFormulaType, params);
        }
    }
    return SampleVcgtFormula(context, gamma, minimum, maximum);
}

bool ReadVcgtFormula(EngineContext* context, ProfileStream* stream, ToneCurve** curves)
{
    for (uint32_t c = 0; c < VcgtChannels; ++c) {
        double gamma = 0, minimum = 0, maximum = 0;
        if (!ReadBeS15Fixed16(stream, &gamma) || !ReadBeS15Fixed16(stream, &minimum) ||
            !ReadBeS15Fixed16(stream, &maximum))
            return false;
        curves[c] = VcgtFormulaCurve(context, gamma, minimum, maximum);
        if (!curves[c]) return false;
    }
    return true;
}

void* ReadVcgt(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
               uint32_t bodySize)
{
    *elementCount = 0;
    EngineContext* context = self->Context;
    uint32_t form = 0;
    if (bodySize < 4 || !ReadBeU32(stream, &form)) return nullptr;
    if (form != VcgtTable && form != VcgtFormula) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported tag type for VCGT '%d'",
                    int(form));
        return nullptr;
    }
    ToneCurve** curves = NewCurveTriple(context);
    if (!curves) return nullptr;
    const bool ok = form == VcgtTable ? bodySize >= VcgtTableHeaderBytes &&
                                            ReadVcgtTable(context, stream, bodySize, curves)
                                      : bodySize >= VcgtFormulaBodyBytes &&
                                            ReadVcgtFormula(context, stream, curves);
    if (!ok) {
        FreeCurveTriple(context, curves);
        return nullptr;
    }
    *elementCount = 1;
    return curves;
}

bool WriteVcgt(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    ToneCurve* const* curves = static_cast<ToneCurve* const*>(object);
    for (uint32_t c = 0; c < VcgtChannels; ++c)
        if (!curves[c]) return false;

    bool formulas = true;
    for (uint32_t c = 0; c < VcgtChannels; ++c)
        formulas = formulas && GetCurveParametricType(curves[c]) == VcgtFormulaType;

    if (formulas) {
        if (!WriteBeU32(stream, VcgtFormula)) return false;
        for (uint32_t c = 0; c < VcgtChannels; ++c) {
            const double* p = curves[c]->Segments[0].Params;
            const double gamma = p[0];
            const double minimum = p[5];
            const double maximum = std::pow(p[1], gamma) + minimum;
            if (!WriteBeS15Fixed16(stream, gamma) || !WriteBeS15Fixed16(stream, minimum) ||
                !WriteBeS15Fixed16(stream, maximum))
                return false;
        }
        return true;
    }

    if (!WriteBeU32(stream, VcgtTable) || !WriteBeU16(stream, VcgtChannels) ||
        !WriteBeU16(stream, VcgtWrittenEntries) || !WriteBeU16(stream, 2))
        return false;
    for (uint32_t c = 0; c < VcgtChannels; ++c) {
        for (uint32_t j = 0; j < VcgtWrittenEntries; ++j) {
            const auto x = float(double(j) / double(VcgtWrittenEntries - 1));
            const double y = EvaluateCurveFloat(curves[c], x);
            if (!WriteBeU16(stream, SaturateToWord(y * 65535.0 + 0.5))) return false;
        }
    }
    return true;
}

void* DuplicateVcgt(TagTypeOps* self, const void* object, uint32_t)
{
    EngineContext* context = self->Context;
    ToneCurve* const* source = static_cast<ToneCurve* const*>(object);
    ToneCurve** copy = NewCurveTriple(context);
    if (!copy) return nullptr;
    // Three curves or none: a missing ramp could not be written.
    for (uint32_t c = 0; c < VcgtChannels; ++c) {
        copy[c] = CopyCurveInto(context, source[c]);
        if (!copy[c]) {
            FreeCurveTriple(context, copy);
            return nullptr;
        }
    }
    return copy;
}

void FreeVcgt(TagTypeOps* self, void* object)
{
    FreeCurveTriple(self->Context, static_cast<ToneCurve**>(object));
}

// ---------------------------------------------------------------------------
// 'MHC2': reserved, curve entry count, minimum and peak luminance, then the
// offsets (from the tag start) of the matrix and of the red, green and blue
// curves; every value s15Fixed16.

constexpr uint32_t Mhc2MaxCurveEntries = 4096;
constexpr uint32_t Mhc2HeaderBytes = 4 + 4 + 4 + 4 + 4 * 4;
constexpr uint32_t Mhc2OffsetsAt = TypeBaseBytes + 4 + 4 + 4 + 4;  // from the tag start
constexpr uint32_t Mhc2MatrixValues = 12;
// A matrix whose elements all lie closer than this to the identity rows is
// not written.
constexpr double Mhc2IdentityTolerance = 1.0 / 65535.0;

constexpr double IdentityRows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

void FreeMhc2Record(EngineContext* context, Mhc2Record* record)
{
    ContextFree(context, record->RedCurve);
    ContextFree(context, record->GreenCurve);
    ContextFree(context, record->BlueCurve);
    ContextFree(context, record);
}

// A record with room for `entries` values per curve (at least one, so that
// the curves exist even when empty).
Mhc2Record* NewMhc2Record(EngineContext* context, uint32_t entries)
{
    auto* record = static_cast<Mhc2Record*>(ContextAllocZeroed(context, sizeof(Mhc2Record)));
    if (!record) return nullptr;
    const size_t n = entries > 0 ? entries : 1;
    record->CurveEntries = entries;
    record->RedCurve = static_cast<double*>(ContextAllocArray(context, n, sizeof(double)));
    record->GreenCurve = static_cast<double*>(ContextAllocArray(context, n, sizeof(double)));
    record->BlueCurve = static_cast<double*>(ContextAllocArray(context, n, sizeof(double)));
    if (!record->RedCurve || !record->GreenCurve || !record->BlueCurve) {
        FreeMhc2Record(context, record);
        return nullptr;
    }
    return record;
}

// Whether `count` s15Fixed16 values at `offset` (from the tag start) lie in
// the body of a tag of `bodySize` bytes.
bool BlockInBody(uint32_t offset, uint32_t count, uint32_t bodySize)
{
    return offset >= TypeBaseBytes &&
           uint64_t(offset) + 4 * uint64_t(count) <= uint64_t(bodySize) + TypeBaseBytes;
}

bool ReadValuesAt(ProfileStream* stream, uint32_t tagStart, uint32_t offset, uint32_t count,
                  double* out)
{
    if (!stream->Seek(stream, tagStart + offset)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadBeS15Fixed16(stream, &out[i])) return false;
    return true;
}

void* ReadMhc2(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
               uint32_t bodySize)
{
    *elementCount = 0;
    EngineContext* context = self->Context;
    if (bodySize < Mhc2HeaderBytes) return nullptr;
    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return nullptr;
    const uint32_t tagStart = bodyStart - TypeBaseBytes;

    uint32_t entries = 0;
    double minimum = 0, peak = 0;
    uint32_t offsets[4] = {};  // matrix, red, green, blue
    if (!ReadBeU32(stream, nullptr) || !ReadBeU32(stream, &entries) ||
        !ReadBeS15Fixed16(stream, &minimum) || !ReadBeS15Fixed16(stream, &peak))
        return nullptr;
    for (uint32_t& offset : offsets)
        if (!ReadBeU32(stream, &offset)) return nullptr;
    if (entries > Mhc2MaxCurveEntries) return nullptr;
    // Every block must be in the body before room is made for the curves.
    if (offsets[0] != 0 && !BlockInBody(offsets[0], Mhc2MatrixValues, bodySize)) return nullptr;
    for (uint32_t i = 1; i < 4; ++i)
        if (!BlockInBody(offsets[i], entries, bodySize)) return nullptr;

    Mhc2Record* record = NewMhc2Record(context, entries);
    if (!record) return nullptr;
    record->MinLuminance = minimum;
    record->PeakLuminance = peak;
    bool ok = true;
    if (offsets[0] == 0)
        std::memcpy(record->Matrix, IdentityRows, sizeof IdentityRows);
    else
        ok = ReadValuesAt(stream, tagStart, offsets[0], Mhc2MatrixValues, &record->Matrix[0][0]);
    ok = ok && ReadValuesAt(stream, tagStart, offsets[1], entries, record->RedCurve) &&
         ReadValuesAt(stream, tagStart, offsets[2], entries, record->GreenCurve) &&
         ReadValuesAt(stream, tagStart, offsets[3], entries, record->BlueCurve);
    if (!ok) {
        FreeMhc2Record(context, record);
        return nullptr;
    }
    *elementCount = 1;
    return record;
}

// A record is written and copied only as a reader could take it back.
bool CurvesUsable(const Mhc2Record* record)
{
    if (record->CurveEntries > Mhc2MaxCurveEntries) return false;
    return record->CurveEntries == 0 ||
           (record->RedCurve && record->GreenCurve && record->BlueCurve);
}

bool MatrixIsIdentity(const double (&matrix)[3][4])
{
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            if (!(std::fabs(matrix[r][c] - IdentityRows[r][c]) < Mhc2IdentityTolerance))
                return false;
    return true;
}

bool WriteValues(ProfileStream* stream, const double* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!WriteBeS15Fixed16(stream, values[i])) return false;
    return true;
}

bool WriteMhc2(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* record = static_cast<const Mhc2Record*>(object);
    const uint32_t entries = record->CurveEntries;
    if (!CurvesUsable(record)) return false;
    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return false;
    const uint32_t tagStart = bodyStart - TypeBaseBytes;

    if (!WriteBeU32(stream, 0) || !WriteBeU32(stream, entries) ||
        !WriteBeS15Fixed16(stream, record->MinLuminance) ||
        !WriteBeS15Fixed16(stream, record->PeakLuminance))
        return false;
    for (uint32_t i = 0; i < 4; ++i)
        if (!WriteBeU32(stream, 0)) return false;

    uint32_t offsets[4] = {};
    if (!MatrixIsIdentity(record->Matrix)) {
        offsets[0] = stream->Tell(stream) - tagStart;
        if (!WriteValues(stream, &record->Matrix[0][0], Mhc2MatrixValues)) return false;
    }
    const double* curves[3] = {record->RedCurve, record->GreenCurve, record->BlueCurve};
    for (uint32_t i = 0; i < 3; ++i) {
        offsets[i + 1] = stream->Tell(stream) - tagStart;
        if (!WriteValues(stream, curves[i], entries)) return false;
    }

    // Fill the offsets in, then return to the end for the padding.
    const uint32_t end = stream->Tell(stream);
    if (!stream->Seek(stream, tagStart + Mhc2OffsetsAt)) return false;
    for (uint32_t offset : offsets)
        if (!WriteBeU32(stream, offset)) return false;
    return stream->Seek(stream, end);
}

void* DuplicateMhc2(TagTypeOps* self, const void* object, uint32_t)
{
    const auto* source = static_cast<const Mhc2Record*>(object);
    const uint32_t entries = source->CurveEntries;
    if (!CurvesUsable(source)) return nullptr;
    Mhc2Record* copy = NewMhc2Record(self->Context, entries);
    if (!copy) return nullptr;
    copy->MinLuminance = source->MinLuminance;
    copy->PeakLuminance = source->PeakLuminance;
    std::memcpy(copy->Matrix, source->Matrix, sizeof copy->Matrix);
    if (entries > 0) {
        const size_t bytes = size_t(entries) * sizeof(double);
        std::memcpy(copy->RedCurve, source->RedCurve, bytes);
        std::memcpy(copy->GreenCurve, source->GreenCurve, bytes);
        std::memcpy(copy->BlueCurve, source->BlueCurve, bytes);
    }
    return copy;
}

void FreeMhc2(TagTypeOps* self, void* object)
{
    FreeMhc2Record(self->Context, static_cast<Mhc2Record*>(object));
}

}  // namespace

const TagTypeHandlers VcgtTypeHandlers = {ReadVcgt, WriteVcgt, DuplicateVcgt, FreeVcgt};
const TagTypeHandlers Mhc2TypeHandlers = {ReadMhc2, WriteMhc2, DuplicateMhc2, FreeMhc2};

}  // namespace cms
