// Tone curves: construction, evaluation, inversion, joining, gamma
// estimation and the shape tests of the 16-bit table.
#include "internal.h"

#include <cmath>
#include <cstring>

namespace cms {

namespace {

// Formula curves are sampled into a table of this size; inversion makes one
// of this size unless asked otherwise.
constexpr uint32_t FormulaTableEntries = 4096;
constexpr uint32_t DefaultInverseEntries = 4096;

// The value of a curve's table that a double stands for: 0 at or below 0
// (and for NaN), 65535 at or above 65535, else the integer part.
uint16_t SaturateFloor(double v)
{
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 0xFFFF;
    return uint16_t(v);
}

EngineContext* CurveContext(const ToneCurve* curve)
{
    return curve->TableInterpolation ? curve->TableInterpolation->Context : nullptr;
}

// Frees a whole curve or one that was only partly built.
void FreeCurve(EngineContext* context, ToneCurve* curve)
{
    if (curve->SegmentInterpolation) {
        for (uint32_t i = 0; i < curve->SegmentCount; ++i)
            DestroyInterpolationParams(curve->SegmentInterpolation[i]);
        ContextFree(context, curve->SegmentInterpolation);
    }
    if (curve->Segments) {
        for (uint32_t i = 0; i < curve->SegmentCount; ++i)
            ContextFree(context, curve->Segments[i].Samples);
        ContextFree(context, curve->Segments);
    }
    ContextFree(context, curve->SegmentEvaluators);
    ContextFree(context, curve->Table);
    DestroyInterpolationParams(curve->TableInterpolation);
    ContextFree(context, curve);
}

// Copies one segment into the curve. A sampled segment gets its own copy of
// the samples and an interpolation that points at that copy for good, so
// evaluation never writes to the curve.
bool CopySegment(EngineContext* context, ToneCurve* curve, uint32_t i, const CurveSegment& source)
{
    CurveSegment& segment = curve->Segments[i];
    segment = source;
    segment.Samples = nullptr;
    if (source.Type != 0) {
        if (const ParametricCurveSet* set = FindParametricCurveType(context, source.Type, nullptr))
            curve->SegmentEvaluators[i] = set->Evaluator;
        return true;
    }
    if (source.SampleCount == 0 || !source.Samples) {
        segment.SampleCount = 0;
        return true;
    }
    segment.Samples = static_cast<float*>(
        ContextDupMemory(context, source.Samples, size_t(source.SampleCount) * sizeof(float)));
    if (!segment.Samples) return false;
    curve->SegmentInterpolation[i] = NewInterpolationParams(
        context, source.SampleCount, 1, 1, segment.Samples, InterpolationFlags::FloatTable);
    return curve->SegmentInterpolation[i] != nullptr;
}

constexpr uint32_t NoSegment = 0xFFFFFFFFu;

// The segment that holds x (Start < x <= End); where segments overlap the
// later one wins. NoSegment when none does.
uint32_t FindSegment(const ToneCurve* curve, double x)
{
    for (uint32_t i = curve->SegmentCount; i-- > 0;) {
        const CurveSegment& segment = curve->Segments[i];
        if (x > double(segment.Start) && x <= double(segment.End)) return i;
    }
    return NoSegment;
}

// Segment i at x, an infinite result reported as the unbounded value.
double EvaluateSegment(const ToneCurve* curve, uint32_t i, double x)
{
    const CurveSegment& segment = curve->Segments[i];
    double result = 0.0;
    if (segment.Type == 0) {
        // A sampled segment without samples has nothing to say: 0.
        if (const InterpolationParams* ip = curve->SegmentInterpolation[i]) {
            const float t = (float(x) - segment.Start) / (segment.End - segment.Start);
            float out = 0.0f;
            ip->Routine.LerpFloat(&t, &out, ip);
            result = out;
        }
    } else if (ParametricEvaluator evaluate = curve->SegmentEvaluators[i]) {
        result = evaluate(segment.Type, segment.Params, x);
    }
    if (result == HUGE_VAL) return double(CurveUnbounded);
    if (result == -HUGE_VAL) return -double(CurveUnbounded);
    return result;
}

// Float pixels (from OpenEXR or float TIFF files) may hold NaN, infinities
// or magnitudes beyond every segment, which the segment search alone answers
// with -1e22: a huge value of the wrong sign for whatever stage comes next.
// Here NaN counts as 0, and x past the outermost segments as the nearest end
// of the span they cover: the curve's own value there. Every x that a
// segment holds gives what the search gives.
double EvaluateSegmentsTotal(const ToneCurve* curve, double x)
{
    if (std::isnan(x)) x = 0.0;
    const uint32_t holder = FindSegment(curve, x);
    if (holder != NoSegment) return EvaluateSegment(curve, holder, x);

    // The span: the lowest Start and the highest End of the segments that
    // cover anything. No segment holds the lowest Start itself, so the last
    // segment that starts there is evaluated at it directly.
    uint32_t lowest = NoSegment;
    double low = 0.0, high = 0.0;
    for (uint32_t i = 0; i < curve->SegmentCount; ++i) {
        const CurveSegment& segment = curve->Segments[i];
        if (!(segment.Start < segment.End)) continue;
        if (lowest == NoSegment || double(segment.End) > high) high = segment.End;
        if (lowest == NoSegment || double(segment.Start) <= low) {
            lowest = i;
            low = segment.Start;
        }
    }
    if (lowest != NoSegment) {
        if (x > high) return EvaluateCurveSegments(curve, high);
        if (x <= low) return EvaluateSegment(curve, lowest, low);
    }
    // A gap between segments, or no segment covering anything.
    return -double(CurveUnbounded);
}

// The least double that single precision rounds to infinity.
constexpr double SingleOverflow = 0x1.ffffffp+127;

// A curve value narrowed to single precision. One beyond its range becomes
// the unbounded value, as an infinite result does, rather than an infinity
// for the next stage to multiply.
float NarrowCurveValue(double v)
{
    if (v >= SingleOverflow) return CurveUnbounded;
    if (v <= -SingleOverflow) return -CurveUnbounded;
    return float(v);
}

// Level i of an inverse of `entries` entries: the 16-bit value it stands for.
double InverseLevel(uint32_t i, uint32_t entries)
{
    return double(i) * 65535.0 / double(entries - 1);
}

// The first level at or above `value` (`entries` when there is none).
uint32_t FirstLevelAtLeast(double value, uint32_t entries)
{
    uint32_t low = 0, high = entries;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (InverseLevel(middle, entries) < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The first unclaimed level at or after i: next[k] == k marks level k (and
// the end, k == entries) as unclaimed; a claimed level points further on.
uint32_t NextUnclaimed(uint32_t* next, uint32_t i)
{
    uint32_t root = i;
    while (next[root] != root) root = next[root];
    while (next[i] != root) {
        const uint32_t after = next[i];
        next[i] = root;
        i = after;
    }
    return root;
}

constexpr uint32_t NoInterval = 0xFFFFFFFFu;

// For every level of the inverse, the interval j of the table whose ends
// enclose it, or NoInterval: of an ascending table (first entry below the
// last) the last such interval, of any other the first. The intervals are
// visited in that order and each claims the levels between its ends that no
// earlier one took, so the work grows with the two sizes added rather than
// multiplied (searching every interval for every level made a hostile table
// of 32767 entries cost over a hundred million steps).
// `found` has `entries` values, `next` entries + 1.
void FindIntervals(const uint16_t* table, uint32_t count, uint32_t entries, uint32_t* found,
                   uint32_t* next)
{
    for (uint32_t i = 0; i < entries; ++i) found[i] = NoInterval;
    for (uint32_t i = 0; i <= entries; ++i) next[i] = i;
    if (!table || count < 2) return;
    const bool fromEnd = table[0] < table[count - 1];
    for (uint32_t step = 0; step + 1 < count; ++step) {
        const uint32_t j = fromEnd ? count - 2 - step : step;
        const double low = table[j] <= table[j + 1] ? table[j] : table[j + 1];
        const double high = table[j] <= table[j + 1] ? table[j + 1] : table[j];
        for (uint32_t i = NextUnclaimed(next, FirstLevelAtLeast(low, entries));
             i < entries && InverseLevel(i, entries) <= high; i = NextUnclaimed(next, i + 1)) {
            found[i] = j;
            next[i] = i + 1;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

ToneCurve* NewToneCurve(EngineContext* context, uint32_t tableEntries, uint32_t segmentCount,
                        const CurveSegment segments[], const uint16_t values[])
{
    if (tableEntries > MaxCurveTableEntries) {
        ReportError(context, ErrorCode::OutOfRange,
                    "Couldn't create tone curve of more than 65530 entries");
        return nullptr;
    }
    // A segment count without segments describes nothing.
    if (!segments) segmentCount = 0;
    if (tableEntries == 0 && segmentCount == 0) {
        ReportError(context, ErrorCode::OutOfRange,
                    "Couldn't create tone curve with zero segments and no table");
        return nullptr;
    }

    auto* curve = static_cast<ToneCurve*>(ContextAllocZeroed(context, sizeof(ToneCurve)));
    if (!curve) return nullptr;

    if (segmentCount > 0) {
        const size_t n = segmentCount;
        curve->Segments =
            static_cast<CurveSegment*>(ContextAllocZeroed(context, n * sizeof(CurveSegment)));
        curve->SegmentEvaluators = static_cast<ParametricEvaluator*>(
            ContextAllocZeroed(context, n * sizeof(ParametricEvaluator)));
        curve->SegmentInterpolation = static_cast<InterpolationParams**>(
            ContextAllocZeroed(context, n * sizeof(InterpolationParams*)));
        if (!curve->Segments || !curve->SegmentEvaluators || !curve->SegmentInterpolation) {
            FreeCurve(context, curve);
            return nullptr;
        }
        curve->SegmentCount = segmentCount;
    }

    curve->TableEntries = tableEntries;
    if (tableEntries > 0) {
        const size_t bytes = size_t(tableEntries) * sizeof(uint16_t);
        curve->Table = static_cast<uint16_t*>(ContextAllocZeroed(context, bytes));
        if (!curve->Table) {
            FreeCurve(context, curve);
            return nullptr;
        }
        if (values) std::memcpy(curve->Table, values, bytes);
    }

    for (uint32_t i = 0; i < segmentCount; ++i) {
        if (!CopySegment(context, curve, i, segments[i])) {
            FreeCurve(context, curve);
            return nullptr;
        }
    }

    curve->TableInterpolation =
        NewInterpolationParams(context, tableEntries, 1, 1, curve->Table, 0);
    if (!curve->TableInterpolation) {
        FreeCurve(context, curve);
        return nullptr;
    }
    return curve;
}

ToneCurve* BuildSegmentedCurve(EngineContext* context, uint32_t segmentCount,
                               const CurveSegment segments[])
{
    // An identity power law needs no more than a straight line.
    uint32_t entries = FormulaTableEntries;
    if (segmentCount == 1 && segments && segments[0].Type == 1 &&
        std::fabs(segments[0].Params[0] - 1.0) < 0.001)
        entries = 2;

    ToneCurve* curve = NewToneCurve(context, entries, segmentCount, segments, nullptr);
    if (!curve) return nullptr;
    for (uint32_t i = 0; i < entries; ++i) {
        const double x = double(i) / double(entries - 1);
        curve->Table[i] = SaturateFloor(EvaluateCurveSegments(curve, x) * 65535.0 + 0.5);
    }
    return curve;
}

ToneCurve* BuildParametricCurve(EngineContext* context, int32_t type, const double params[])
{
    uint32_t index = 0;
    const ParametricCurveSet* set = FindParametricCurveType(context, type, &index);
    if (!set) {
        ReportError(context, ErrorCode::Unsupported, "Invalid parametric curve type %d", type);
        return nullptr;
    }
    CurveSegment segment{};
    segment.Start = -CurveUnbounded;
    segment.End = CurveUnbounded;
    segment.Type = type;
    const uint32_t count = set->ParamCounts[index] < 10 ? set->ParamCounts[index] : 10;
    if (params)
        for (uint32_t i = 0; i < count; ++i) segment.Params[i] = params[i];
    return BuildSegmentedCurve(context, 1, &segment);
}

ToneCurve* BuildGammaCurve(EngineContext* context, double gamma)
{
    const double params[10] = {gamma};
    return BuildParametricCurve(context, 1, params);
}

ToneCurve* BuildCurveFromTable16(EngineContext* context, uint32_t entryCount,
                                 const uint16_t values[])
{
    return NewToneCurve(context, entryCount, 0, nullptr, values);
}

ToneCurve* BuildCurveFromTableFloat(EngineContext* context, uint32_t sampleCount,
                                    const float values[])
{
    if (sampleCount == 0 || !values) return nullptr;
    // Constant extensions below 0 and above 1 around the samples.
    CurveSegment segments[3]{};
    segments[0].Start = -CurveUnbounded;
    segments[0].End = 0.0f;
    segments[0].Type = 6;
    segments[0].Params[0] = 1.0;
    segments[0].Params[3] = values[0];

    segments[1].Start = 0.0f;
    segments[1].End = 1.0f;
    segments[1].Type = 0;
    segments[1].SampleCount = sampleCount;
    segments[1].Samples = const_cast<float*>(values);  // copied, never written

    segments[2].Start = 1.0f;
    segments[2].End = CurveUnbounded;
    segments[2].Type = 6;
    segments[2].Params[0] = 1.0;
    segments[2].Params[3] = values[sampleCount - 1];
    return BuildSegmentedCurve(context, 3, segments);
}

ToneCurve* CopyToneCurve(const ToneCurve* curve)
{
    if (!curve) return nullptr;
    return NewToneCurve(CurveContext(curve), curve->TableEntries, curve->SegmentCount,
                        curve->Segments, curve->Table);
}

void DestroyToneCurve(ToneCurve* curve)
{
    if (curve) FreeCurve(CurveContext(curve), curve);
}

void DestroyToneCurveTriple(ToneCurve* curves[3])
{
    for (int i = 0; i < 3; ++i) {
        DestroyToneCurve(curves[i]);
        curves[i] = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Evaluation

double EvaluateCurveSegments(const ToneCurve* curve, double x)
{
    const uint32_t i = FindSegment(curve, x);
    return i == NoSegment ? -double(CurveUnbounded) : EvaluateSegment(curve, i, x);
}

uint16_t EvaluateCurve16(const ToneCurve* curve, uint16_t value)
{
    // A curve made without a table has no 16-bit form.
    if (!curve || !curve->Table) return 0;
    const InterpolationParams* ip = curve->TableInterpolation;
    uint16_t out = 0;
    ip->Routine.Lerp16(&value, &out, ip);
    return out;
}

float EvaluateCurveFloat(const ToneCurve* curve, float value)
{
    if (!curve) return 0.0f;
    if (curve->SegmentCount > 0) return NarrowCurveValue(EvaluateSegmentsTotal(curve, value));
    const uint16_t in = SaturateFloor(double(value) * 65535.0 + 0.5);
    return float(EvaluateCurve16(curve, in)) / 65535.0f;
}

// ---------------------------------------------------------------------------
// Inversion and joining

ToneCurve* InvertToneCurveSized(uint32_t entries, const ToneCurve* curve)
{
    if (!curve) return nullptr;
    EngineContext* context = CurveContext(curve);

    // A single known formula inverts exactly.
    if (curve->SegmentCount == 1 && curve->Segments[0].Type > 0 &&
        FindParametricCurveType(context, curve->Segments[0].Type, nullptr))
        return BuildParametricCurve(context, -curve->Segments[0].Type, curve->Segments[0].Params);

    if (entries < 2) return nullptr;
    ToneCurve* inverse = BuildCurveFromTable16(context, entries, nullptr);
    if (!inverse) return nullptr;

    const uint16_t* table = curve->Table;
    const uint32_t count = curve->TableEntries;
    auto* found = static_cast<uint32_t*>(
        ContextAllocArray(context, 2 * size_t(entries) + 1, sizeof(uint32_t)));
    if (!found) {
        DestroyToneCurve(inverse);
        return nullptr;
    }
    FindIntervals(table, count, entries, found, found + entries);

    const bool ascending = !IsCurveDescending(curve);
    // Where no interval holds a value, the last line found goes on.
    double slope = 0.0;
    double offset = 0.0;
    for (uint32_t i = 0; i < entries; ++i) {
        const double y = InverseLevel(i, entries);
        const uint32_t j = found[i];
        if (j != NoInterval) {
            const double x1 = table[j];
            const double x2 = table[j + 1];
            const double y1 = double(j) * 65535.0 / double(count - 1);
            const double y2 = double(j + 1) * 65535.0 / double(count - 1);
            if (x1 == x2) {
                // A flat stretch maps to its far end in the direction of the curve.
                inverse->Table[i] = SaturateFloor((ascending ? y2 : y1) + 0.5);
                continue;
            }
            slope = (y2 - y1) / (x2 - x1);
            offset = y2 - slope * x2;
        }
        inverse->Table[i] = SaturateFloor(slope * y + offset + 0.5);
    }
    ContextFree(context, found);
    return inverse;
}

ToneCurve* InvertToneCurve(const ToneCurve* curve)
{
    return InvertToneCurveSized(DefaultInverseEntries, curve);
}

ToneCurve* JoinCurves(EngineContext* context, const ToneCurve* x, const ToneCurve* y,
                      uint32_t sampleCount)
{
    if (!x || !y || sampleCount < 2) return nullptr;
    ToneCurve* yInverse = InvertToneCurveSized(sampleCount, y);
    if (!yInverse) return nullptr;
    auto* samples =
        static_cast<float*>(ContextAlloc(context, size_t(sampleCount) * sizeof(float)));
    if (!samples) {
        DestroyToneCurve(yInverse);
        return nullptr;
    }
    for (uint32_t i = 0; i < sampleCount; ++i) {
        const float t = float(i) / float(sampleCount - 1);
        samples[i] = EvaluateCurveFloat(yInverse, EvaluateCurveFloat(x, t));
    }
    ToneCurve* joined = BuildCurveFromTableFloat(context, sampleCount, samples);
    ContextFree(context, samples);
    DestroyToneCurve(yInverse);
    return joined;
}

// ---------------------------------------------------------------------------
// Queries

double EstimateCurveGamma(const ToneCurve* curve, double precision)
{
    if (!curve) return -1.0;
    double n = 0.0, sum = 0.0, sumSquares = 0.0;
    for (int i = 1; i < 4096; ++i) {
        const double x = double(i) / 4096.0;
        const float y = EvaluateCurveFloat(curve, float(x));
        // The darkest part says little about the exponent.
        if (y > 0.0f && y < 1.0f && x > 0.07) {
            const double g = std::log(double(y)) / std::log(x);
            n += 1.0;
            sum += g;
            sumSquares += g * g;
        }
    }
    if (n <= 1.0) return -1.0;
    const double deviation = std::sqrt((n * sumSquares - sum * sum) / ((n - 1.0) * n));
    if (deviation > precision) return -1.0;
    return sum / n;
}

const uint16_t* GetCurveTable(const ToneCurve* curve)
{
    return curve ? curve->Table : nullptr;
}

uint32_t GetCurveTableSize(const ToneCurve* curve)
{
    return curve ? curve->TableEntries : 0;
}

int32_t GetCurveParametricType(const ToneCurve* curve)
{
    if (!curve || curve->SegmentCount != 1) return 0;
    return curve->Segments[0].Type;
}

bool IsCurveDescending(const ToneCurve* curve)
{
    if (!curve || curve->TableEntries == 0) return false;
    return curve->Table[curve->TableEntries - 1] < curve->Table[0];
}

bool IsCurveLinear(const ToneCurve* curve)
{
    if (!curve) return false;
    const uint32_t n = curve->TableEntries;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t difference = int32_t(curve->Table[i]) - int32_t(QuantizeGridNode(i, n));
        if (difference > 15 || difference < -15) return false;
    }
    return true;
}

bool IsCurveMonotonic(const ToneCurve* curve)
{
    if (!curve) return false;
    const uint32_t n = curve->TableEntries;
    if (n < 2) return true;
    const uint16_t* t = curve->Table;
    // Dips of up to 2 are rounding, not a change of direction.
    if (IsCurveDescending(curve)) {
        for (uint32_t i = 1; i < n; ++i)
            if (int32_t(t[i]) - int32_t(t[i - 1]) > 2) return false;
    } else {
        for (uint32_t i = n - 1; i-- > 0;)
            if (int32_t(t[i]) - int32_t(t[i + 1]) > 2) return false;
    }
    return true;
}

}  // namespace cms
