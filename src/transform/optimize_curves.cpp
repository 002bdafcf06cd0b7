// Pipelines made only of curve sets become one lookup table per channel,
// and the curve tests the other optimisations share.
#include "transform/optimize.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace cms {

// ---------------------------------------------------------------------------
// Curve tables

CurveTables* NewCurveTables(EngineContext* context, uint32_t curveCount, uint32_t entryCount)
{
    auto* tables = static_cast<CurveTables*>(ContextAllocZeroed(context, sizeof(CurveTables)));
    if (!tables) return nullptr;
    // The pointer array starts zeroed so that a failure part-way leaves null, not garbage, in the
    // slots not yet filled; FreeCurveTables walks all CurveCount of them.
    tables->Tables =
        static_cast<uint16_t**>(ContextAllocZeroed(context, curveCount * sizeof(uint16_t*)));
    if (!tables->Tables) {
        ContextFree(context, tables);
        return nullptr;
    }
    // Both counts go in before the tables are allocated, because FreeCurveTables takes its loop
    // bound from the block.
    tables->CurveCount = curveCount;
    tables->EntryCount = entryCount;
    for (uint32_t i = 0; i < curveCount; ++i) {
        tables->Tables[i] =
            static_cast<uint16_t*>(ContextAllocArray(context, entryCount, sizeof(uint16_t)));
        if (!tables->Tables[i]) {
            FreeCurveTables(context, tables);
            return nullptr;
        }
    }
    return tables;
}

// Deep copy: the two blocks share no array, so a pipeline and its copy can free their tables
// independently.
void* CopyCurveTables(EngineContext* context, const void* data)
{
    const auto* source = static_cast<const CurveTables*>(data);
    if (!source) return nullptr;
    CurveTables* copy = NewCurveTables(context, source->CurveCount, source->EntryCount);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < source->CurveCount; ++i)
        std::memcpy(copy->Tables[i], source->Tables[i], source->EntryCount * sizeof(uint16_t));
    return copy;
}

void FreeCurveTables(EngineContext* context, void* data)
{
    auto* tables = static_cast<CurveTables*>(data);
    if (!tables) return;
    if (tables->Tables) {
        for (uint32_t i = 0; i < tables->CurveCount; ++i) ContextFree(context, tables->Tables[i]);
        ContextFree(context, tables->Tables);
    }
    ContextFree(context, tables);
}

// Needs tables of 65536 entries: the sample is the index and nothing checks it against EntryCount.
void EvalCurveTables16(const uint16_t in[], uint16_t out[], const void* data)
{
    const auto* tables = static_cast<const CurveTables*>(data);
    for (uint32_t i = 0; i < tables->CurveCount; ++i) out[i] = tables->Tables[i][in[i]];
}

// Expects bytes widened by 257: 0x80 arrives as 0x8080 and its high byte picks entry 128, which
// MergeCurveStages filled with the curve's value at 128 * 257 = 32896.
void EvalCurveTables8(const uint16_t in[], uint16_t out[], const void* data)
{
    const auto* tables = static_cast<const CurveTables*>(data);
    for (uint32_t i = 0; i < tables->CurveCount; ++i) out[i] = tables->Tables[i][in[i] >> 8];
}

// ---------------------------------------------------------------------------
// Joining curve sets

namespace {

void DestroyCurves(ToneCurve* curves[], uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        DestroyToneCurve(curves[i]);
        curves[i] = nullptr;
    }
}

}  // namespace

bool SampleNeutralResponse(const ColorPipeline* pipeline, ToneCurve* curves[], uint32_t count)
{
    if (count > pipeline->OutputChannels) return false;
    EngineContext* context = pipeline->Context;
    for (uint32_t i = 0; i < count; ++i) {
        curves[i] = BuildCurveFromTable16(context, ResponseCurveEntries, nullptr);
        if (!curves[i]) {
            // Only the i curves built so far exist; the slots after them still hold whatever the
            // caller put there.
            DestroyCurves(curves, i);
            return false;
        }
    }
    float in[PipelineChannelLimit] = {};
    float out[PipelineChannelLimit] = {};
    for (uint32_t j = 0; j < ResponseCurveEntries; ++j) {
        // Dividing by 4095 rather than 4096 makes the last entry sample exactly 1.0; entry 2048
        // samples about 0.50012.
        const float level = float(j) / float(ResponseCurveEntries - 1);
        for (uint32_t i = 0; i < pipeline->InputChannels; ++i) in[i] = level;
        EvaluatePipelineFloat(in, out, pipeline);
        for (uint32_t i = 0; i < count; ++i)
            curves[i]->Table[j] = SaturateToWord(double(out[i]) * 65535.0 + 0.5);
    }
    return true;
}

// Joins the whole chain by sampling it once along the grey axis. That is enough here, since a
// curve set computes output i from input i alone, so feeding every input the same level still
// yields each channel's own curve. The caller's pipeline is destroyed and replaced only on
// success; each false return leaves it in place.
bool MergeCurveStages(ColorPipeline** pipeline, uint32_t, uint32_t* inputFormat,
                      uint32_t* outputFormat, uint32_t* flags)
{
    ColorPipeline* source = *pipeline;
    if (IsFloatFormat(*inputFormat) || IsFloatFormat(*outputFormat)) return false;
    for (const PipelineStage* s = source->FirstStage; s; s = s->Next)
        if (s->Type != StageSignature::CurveSet) return false;
    const uint32_t n = source->InputChannels;
    if (n == 0 || n != source->OutputChannels) return false;

    EngineContext* context = source->Context;
    ColorPipeline* joined = NewPipeline(context, n, n);
    if (!joined) return false;
    ToneCurve* curves[PipelineChannelLimit] = {};
    if (!SampleNeutralResponse(source, curves, n)) {
        DestroyPipeline(joined);
        return false;
    }
    // The stage has to hold copies of the curves, as the sampled ones are destroyed on the next
    // line and the stage is read afterwards.
    PipelineStage* stage = NewCurveSetStage(context, n, curves);
    DestroyCurves(curves, n);
    if (!stage) {
        DestroyPipeline(joined);
        return false;
    }

    if (IsCurveSetLinear(stage)) {
        DestroyStage(stage);
        PipelineStage* identity = NewIdentityStage(context, n);
        if (!identity || !InsertStage(joined, StagePosition::Tail, identity)) {
            DestroyStage(identity);
            DestroyPipeline(joined);
            return false;
        }
        // The data is the joined pipeline itself, so no free routine is given: the pipeline must
        // not be released through its own optimisation data.
        SetPipelineOptimization(joined, PassThroughEvaluator, joined, nullptr, nullptr);
    } else {
        InsertStage(joined, StagePosition::Tail, stage);
        const bool bytes = IsByteFormat(*inputFormat);
        CurveTables* tables = NewCurveTables(context, n, bytes ? 256u : 65536u);
        if (!tables) {
            DestroyPipeline(joined);
            return false;
        }
        const ToneCurve* const* held = GetCurveSetCurves(stage);
        // With bytes, k * 257 spreads 0..255 over 0..65535 (255 * 257 = 65535); otherwise k is the
        // sample itself. The curves have only 4096 entries, so the work between entries is done
        // here once and the evaluators just look up.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t k = 0; k < tables->EntryCount; ++k)
                tables->Tables[i][k] = EvaluateCurve16(held[i], uint16_t(bytes ? k * 257u : k));
        SetPipelineOptimization(joined, bytes ? EvalCurveTables8 : EvalCurveTables16, tables,
                                FreeCurveTables, CopyCurveTables);
    }
    *flags |= TransformFlag::NoPixelCache;
    DestroyPipeline(source);
    *pipeline = joined;
    return true;
}

// ---------------------------------------------------------------------------
// Curve tests and shaping

uint32_t StraightenedEndEntries(uint32_t entries)
{
    // Tables of 24 entries or fewer give 0 (24 * 0.02 + 0.5 = 0.98), which LimitCurveEndSlopes
    // takes as nothing to do.
    return uint32_t(std::floor(double(entries) * 0.02 + 0.5));
}

void LimitCurveEndSlopes(ToneCurve* curve)
{
    if (!curve || !curve->Table) return;
    const uint32_t n = curve->TableEntries;
    const uint32_t atBegin = StraightenedEndEntries(n);
    // Zero would divide the slopes by zero, and in a table this short the two straightened ends
    // would meet.
    if (atBegin == 0 || n < 2 * atBegin + 1) return;
    const uint32_t atEnd = n - atBegin - 1;

    const bool descending = IsCurveDescending(curve);
    const double start = descending ? 65535.0 : 0.0;
    const double end = descending ? 0.0 : 65535.0;
    uint16_t* t = curve->Table;

    const double beginValue = t[atBegin];
    double slope = (beginValue - start) / double(atBegin);
    // Draws a line from the natural end to the first kept entry. With atBegin = 82 and t[82] =
    // 1640 the slope is 20, so t[41] becomes 820, and t[0] becomes 0 whatever it held.
    for (uint32_t i = 0; i < atBegin; ++i) t[i] = SaturateToWord(start + slope * double(i) + 0.5);

    const double endValue = t[atEnd];
    // For 4096 entries atEnd is 4013, and 82 steps from there reach entry 4095, which lands on the
    // natural end value.
    slope = (end - endValue) / double(atBegin);
    for (uint32_t i = atEnd; i < n; ++i)
        t[i] = SaturateToWord(endValue + slope * double(i - atEnd) + 0.5);
}

bool IsCurveDegenerate(const ToneCurve* curve)
{
    if (!curve) return true;
    const uint32_t n = curve->TableEntries;
    uint32_t zeros = 0;
    uint32_t poles = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (curve->Table[i] == 0) ++zeros;
        if (curve->Table[i] == 0xFFFF) ++poles;
    }
    // Touching each end once is what a full-range curve does. Without this exit a two-entry table
    // of 0 and 65535 would count as degenerate, since n / 20 is 0 there.
    if (zeros == 1 && poles == 1) return false;
    return zeros > n / 20 || poles > n / 20;
}

bool HasDegenerateOutputCurves(const ColorPipeline* pipeline)
{
    const PipelineStage* last = GetLastStage(pipeline);
    const ToneCurve* const* curves = GetCurveSetCurves(last);
    if (!curves) return false;
    for (uint32_t i = 0; i < last->OutputChannels; ++i)
        if (IsCurveDegenerate(curves[i])) return true;
    return false;
}

bool IsResponseClipped(const uint16_t table[], uint32_t entries)
{
    if (entries == 0) return false;
    // The entries the straightening keeps as the pipeline gave them.
    const uint32_t ends = StraightenedEndEntries(entries);
    const bool straightened = ends > 0 && entries >= 2 * ends + 1;
    // For 4096 entries ends is 82, so entries 82 to 4013 are examined and few is 16: a flat run is
    // clipped from its 17th entry on.
    const uint32_t first = straightened ? ends : 0;
    const uint32_t last = straightened ? entries - ends - 1 : entries - 1;
    const uint32_t few = entries / 256;
    constexpr int FlatWithin = 2;        // the rounding a monotonic curve may dip by
    constexpr uint16_t NearEnd = 4;

    // Compares with the anchor entry, not the neighbour, so a slow but steady climb leaves the
    // band and is not counted as flat.
    const auto within = [&](uint32_t i, uint32_t from) {
        return std::abs(int(table[i]) - int(table[from])) <= FlatWithin;
    };
    uint32_t flatLow = 0, flatHigh = 0;
    for (uint32_t i = first; i <= last && within(i, first); ++i) ++flatLow;
    // The decrement sits in the test so that i can run from last down to first, even when first is
    // 0, without the unsigned index wrapping.
    for (uint32_t i = last + 1; i-- > first && within(i, last);) ++flatHigh;
    if (flatLow > few || flatHigh > few) return true;

    // A second look, at absolute levels: a run creeping through 65531..65535 can leave the band of
    // 2 around its anchor and still be stuck near the end.
    uint32_t nearZero = 0, nearFull = 0;
    for (uint32_t i = first; i <= last; ++i) {
        if (table[i] <= NearEnd) ++nearZero;
        if (table[i] >= 0xFFFF - NearEnd) ++nearFull;
    }
    return nearZero > few || nearFull > few;
}

bool IsInvertibleResponse(const ToneCurve* response)
{
    return IsCurveMonotonic(response) && !IsCurveDegenerate(response) &&
           !IsResponseClipped(response->Table, response->TableEntries);
}

bool IsCurveSetLinear(const PipelineStage* stage)
{
    const auto* data = stage && stage->Type == StageSignature::CurveSet
                           ? static_cast<const CurveSetData*>(stage->Data)
                           : nullptr;
    if (!data || !data->Curves) return false;
    for (uint32_t i = 0; i < stage->OutputChannels && i < data->Count; ++i)
        if (!IsCurveLinear(data->Curves[i])) return false;
    return true;
}

}  // namespace cms
