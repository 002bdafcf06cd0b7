// The two-ink pairs of the purity intents: a node made of two inks is
// printed with the same two inks on the output printer, the pair whose
// lightness and hue (with black: lightness and chroma) come closest to the
// input's colour.
#include "purity/purity.h"

#include <cmath>

using namespace cms;

namespace {

// CMYK 0..1: a float ink format without a colour space is not read as
// percentages.
constexpr uint32_t kCmykUnit =
    PixelFormat::Channels(4) | PixelFormat::Bytes(4) | PixelFormat::Float;
constexpr uint32_t kLabDouble =
    PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) | PixelFormat::Float;

constexpr uint32_t kPairTablePoints = 33;

// The two channels of each pair type.
constexpr int kPairChannels[kPurityPairCount][2] = {
    {1, 2},  // M, Y
    {0, 2},  // C, Y
    {0, 1},  // C, M
    {2, 3},  // Y, K
    {0, 3},  // C, K
    {1, 3},  // M, K
};

// A search that misses by more than this leaves the input as it is.
constexpr double kMaxPairError = 20.0;
constexpr int kNewtonRounds = 30;
constexpr double kNewtonStep = 0.001;
constexpr double kSingularDeterminant = 1e-4;

// Pairs 0-2 are matched by hue, pairs with black by chroma.
bool measuresHue(uint32_t type)
{
    return type < 3;
}

// (L*, h) or (L*, C*) of a Lab colour.
void measurePair(uint32_t type, const LabColor& lab, float out[2])
{
    LchColor lch;
    LabToLch(&lch, &lab);
    out[0] = float(lch.L);
    out[1] = float(measuresHue(type) ? lch.h : lch.C);
}

// The found - target difference of the second measure: hues are on a
// circle, so 350 and 10 degrees are 20 apart, not 340.
double secondDifference(bool hue, double found, double target)
{
    const double d = found - target;
    return hue ? std::remainder(d, 360.0) : d;
}

// 0..1, NaN as 0.
float clampUnit(double v)
{
    return v > 0.0 ? float(v < 1.0 ? v : 1.0) : 0.0f;
}

// The printer's pair table: a 33 x 33 float grid over the pair's two inks.
ColorPipeline* newPairTable(EngineContext* context, uint32_t type, uint32_t intent,
                            ProfileHandle* printer, uint32_t compensation, double adaptation)
{
    Transform* toLab = purityChainToLab(context, 1, kCmykUnit, kLabDouble, &intent, &printer,
                                        &compensation, &adaptation,
                                        TransformFlag::NoOptimization);
    if (!toLab)
        return nullptr;
    ColorPipeline* table = NewPipeline(context, 2, 2);
    PipelineStage* grid = table ? NewClutStageFloat(context, kPairTablePoints, 2, 2, nullptr)
                                : nullptr;
    PurityMeasureData measure = {type, toLab};
    // Once inserted the grid is the table's, even when the check fails.
    const bool ok = grid && InsertStage(table, StagePosition::Tail, grid) &&
                    SampleClutFloat(grid, purityPairMeasure, &measure, 0);
    FreeTransform(toLab);
    if (!ok) {
        DestroyPipeline(table);
        return nullptr;
    }
    return table;
}

void freePairData(EngineContext* context, PurityPairData* data)
{
    FreeTransform(data->Source);
    DestroyPipeline(data->Table);
    ContextFree(context, data);
}

}  // namespace

void purityInkPair(uint32_t type, float a, float b, float cmyk[4])
{
    cmyk[0] = cmyk[1] = cmyk[2] = cmyk[3] = 0.0f;
    if (type >= kPurityPairCount)
        return;
    cmyk[kPairChannels[type][0]] = a;
    cmyk[kPairChannels[type][1]] = b;
}

cms::PipelineStage* purityNewPairStage(cms::EngineContext* context, uint32_t type,
                                       uint32_t count, const uint32_t intents[],
                                       cms::ProfileHandle* const profiles[],
                                       const uint32_t blackPointCompensation[],
                                       const double adaptationStates[], uint32_t flags)
{
    // The input side needs a profile of its own before the printer.
    if (type >= kPurityPairCount || count < 2 || count > MaxLinkedProfiles)
        return nullptr;
    const uint32_t last = count - 1;
    auto* data = static_cast<PurityPairData*>(ContextAllocZeroed(context, sizeof(PurityPairData)));
    if (!data)
        return nullptr;
    data->Type = type;
    data->Source = purityChainToLab(context, last, kCmykUnit, kLabDouble, intents, profiles,
                                    blackPointCompensation, adaptationStates,
                                    flags | TransformFlag::NoOptimization);
    if (data->Source)
        data->Table = newPairTable(context, type, intents[last], profiles[last],
                                   blackPointCompensation[last], adaptationStates[last]);
    // No copy routine: the transform and the table are not shared, and a
    // stage that cannot be copied keeps the pair pipelines out of anything
    // the optimiser copies.
    PipelineStage* stage =
        data->Table ? NewStage(context, kPurityPairSignature, 4, 4, purityPairEvaluate, nullptr,
                               purityPairFree, data)
                    : nullptr;
    if (!stage)
        freePairData(context, data);
    return stage;
}

cms::ColorPipeline* purityPairStage(cms::EngineContext* context, uint32_t type, uint32_t count,
                                    const uint32_t intents[],
                                    cms::ProfileHandle* const profiles[],
                                    const uint32_t blackPointCompensation[],
                                    const double adaptationStates[], uint32_t flags)
{
    ColorPipeline* pipeline = NewPipeline(context, 4, 4);
    if (!pipeline)
        return nullptr;
    PipelineStage* stage = purityNewPairStage(context, type, count, intents, profiles,
                                              blackPointCompensation, adaptationStates, flags);
    // Once inserted the stage is the pipeline's, even when the check fails.
    if (!stage || !InsertStage(pipeline, StagePosition::Tail, stage)) {
        DestroyPipeline(pipeline);
        return nullptr;
    }
    return pipeline;
}

void purityPairEvaluate(const float in[], float out[], const cms::PipelineStage* stage)
{
    const auto* data = static_cast<const PurityPairData*>(stage->Data);
    LabColor lab = {};
    ApplyTransform(data->Source, in, &lab, 1);
    float target[2];
    measurePair(data->Type, lab, target);

    const int* channels = kPairChannels[data->Type];
    const float start[2] = {in[channels[0]], in[channels[1]]};
    float found[2];
    const double error = purityNewtonSearch(target, found, start, data->Table, data->Type);
    if (!(error <= kMaxPairError)) {
        for (int i = 0; i < 4; ++i)
            out[i] = in[i];
        return;
    }
    purityInkPair(data->Type, found[0], found[1], out);
}

void purityPairFree(cms::PipelineStage* stage)
{
    if (stage->Data)
        freePairData(stage->Context, static_cast<PurityPairData*>(stage->Data));
    stage->Data = nullptr;
}

int purityPairMeasure(const float in[], float out[], void* cargo)
{
    const auto* measure = static_cast<const PurityMeasureData*>(cargo);
    float cmyk[4];
    purityInkPair(measure->Type, in[0], in[1], cmyk);
    LabColor lab = {};
    ApplyTransform(measure->Output, cmyk, &lab, 1);
    measurePair(measure->Type, lab, out);
    return 1;
}

double purityNewtonSearch(const float target[2], float out[2], const float start[2],
                          const cms::ColorPipeline* table, uint32_t type)
{
    const bool hue = measuresHue(type);
    float x[2] = {start ? start[0] : 0.3f, start ? start[1] : 0.3f};
    out[0] = x[0];
    out[1] = x[1];
    double best = 1e20;
    for (int round = 0; round < kNewtonRounds; ++round) {
        float f[2];
        EvaluatePipelineFloat(x, f, table);
        const double dL = double(f[0]) - double(target[0]);
        const double d2 = secondDifference(hue, f[1], target[1]);
        const double error = std::sqrt(1.3 * d2 * d2 + 0.7 * dL * dL);
        // A NaN error ends the search as no improvement does.
        if (!(error < best))
            break;
        out[0] = x[0];
        out[1] = x[1];
        best = error;
        if (error <= 0.0)
            break;

        // Forward differences, backward at the top end of an ink; either
        // way divided by the signed step, so each column keeps its sign.
        double jacobian[2][2];
        for (int j = 0; j < 2; ++j) {
            const double step = x[j] < 0.999f ? kNewtonStep : -kNewtonStep;
            float stepped[2] = {x[0], x[1]};
            stepped[j] = float(x[j] + step);
            float fs[2];
            EvaluatePipelineFloat(stepped, fs, table);
            jacobian[0][j] = (double(fs[0]) - double(f[0])) / step;
            jacobian[1][j] = (double(fs[1]) - double(f[1])) / step;
        }
        const double det = jacobian[0][0] * jacobian[1][1] - jacobian[0][1] * jacobian[1][0];
        if (!(std::fabs(det) >= kSingularDeterminant))
            break;
        // x - J^-1 (f - target)
        const double dx0 = (jacobian[1][1] * dL - jacobian[0][1] * d2) / det;
        const double dx1 = (jacobian[0][0] * d2 - jacobian[1][0] * dL) / det;
        x[0] = clampUnit(double(x[0]) - dx0);
        x[1] = clampUnit(double(x[1]) - dx1);
    }
    return best;
}
