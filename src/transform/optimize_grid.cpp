// Resampling a pipeline into one 16-bit grid, with or without curves on
// either side, the evaluators of such grids, and the correction that makes
// white land exactly on white.
#include "transform/optimize.h"

#include <cmath>
#include <cstdlib>

namespace cms {

// ---------------------------------------------------------------------------
// Sampling

int PipelineNodeSampler16(const uint16_t in[], uint16_t out[], void* cargo)
{
    const auto* pipeline = static_cast<const ColorPipeline*>(cargo);
    // Both scratch arrays below hold PipelineChannelLimit values, so a wider pipeline is refused
    // with 0 before anything is written to out.
    if (pipeline->InputChannels >= PipelineChannelLimit ||
        pipeline->OutputChannels >= PipelineChannelLimit)
        return 0;
    float values[PipelineChannelLimit] = {};
    float results[PipelineChannelLimit] = {};
    Words16ToFloats(in, values, pipeline->InputChannels);
    EvaluatePipelineFloat(values, results, pipeline);
    for (uint32_t o = 0; o < pipeline->OutputChannels; ++o)
        out[o] = SaturateToWord(double(results[o]) * 65535.0 + 0.5);
    return 1;
}

// ---------------------------------------------------------------------------
// Grids behind curves, 16-bit

void CopyOneSample(const uint16_t in[], uint16_t out[], const InterpolationParams*)
{
    // The parameters are ignored, which is why CurveRoutine can store null for a channel without a
    // curve.
    out[0] = in[0];
}

namespace {

// The curve's own 16-bit lookup, or a plain copy without a curve. False for
// a curve that has no 16-bit table.
bool CurveRoutine(const ToneCurve* curve, InterpolationRoutine16* routine,
                  const InterpolationParams** params)
{
    if (!curve) {
        *routine = CopyOneSample;
        *params = nullptr;
        return true;
    }
    // EvalPrelinearisedGrid16 calls the stored routine without testing it, so a curve that lacks
    // one has to stop the build here.
    if (!curve->Table || !curve->TableInterpolation || !curve->TableInterpolation->Routine.Lerp16)
        return false;
    *routine = curve->TableInterpolation->Routine.Lerp16;
    *params = curve->TableInterpolation;
    return true;
}

}  // namespace

// Gathers borrowed pointers rather than copying tables: each channel gets its curve's own routine
// or CopyOneSample, so the evaluator needs no test per channel. The counts must equal the grid's
// because the grid's kernel, not this record, decides how many values it reads from and writes to
// the scratch arrays.
PrelinearisedGrid16* NewPrelinearisedGrid16(EngineContext* context, const InterpolationParams* grid,
                                            uint32_t inputs, const ToneCurve* const inputCurves[],
                                            uint32_t outputs, const ToneCurve* const outputCurves[])
{
    // The evaluator's scratch holds PipelineChannelLimit values.
    if (!grid || !grid->Routine.Lerp16 || inputs == 0 || inputs > MaxInputDimensions ||
        outputs == 0 || outputs > PipelineChannelLimit || grid->Inputs != inputs ||
        grid->Outputs != outputs)
        return nullptr;
    auto* data =
        static_cast<PrelinearisedGrid16*>(ContextAllocZeroed(context, sizeof(PrelinearisedGrid16)));
    if (!data) return nullptr;
    data->InputCount = inputs;
    data->OutputCount = outputs;
    data->GridRoutine = grid->Routine.Lerp16;
    data->GridParams = grid;
    data->OutputCurveRoutines = static_cast<InterpolationRoutine16*>(
        ContextAllocArray(context, outputs, sizeof(InterpolationRoutine16)));
    data->OutputCurveParams = static_cast<const InterpolationParams**>(
        ContextAllocArray(context, outputs, sizeof(const InterpolationParams*)));
    // One flag carries a failure past both loops to a single exit, where FreePrelinearisedGrid16
    // releases whichever arrays were obtained.
    bool ok = data->OutputCurveRoutines && data->OutputCurveParams;
    for (uint32_t i = 0; ok && i < inputs; ++i)
        ok = CurveRoutine(inputCurves ? inputCurves[i] : nullptr, &data->InputCurveRoutines[i],
                          &data->InputCurveParams[i]);
    for (uint32_t o = 0; ok && o < outputs; ++o)
        ok = CurveRoutine(outputCurves ? outputCurves[o] : nullptr, &data->OutputCurveRoutines[o],
                          &data->OutputCurveParams[o]);
    if (!ok) {
        FreePrelinearisedGrid16(context, data);
        return nullptr;
    }
    return data;
}

void FreePrelinearisedGrid16(EngineContext* context, void* grid)
{
    auto* data = static_cast<PrelinearisedGrid16*>(grid);
    if (!data) return;
    // Only the two output arrays and the record are released. GridParams and the parameters the
    // arrays point to belong to pipeline stages.
    ContextFree(context, data->OutputCurveRoutines);
    ContextFree(context, const_cast<InterpolationParams**>(data->OutputCurveParams));
    ContextFree(context, data);
}

void EvalPrelinearisedGrid16(const uint16_t in[], uint16_t out[], const void* grid)
{
    const auto* data = static_cast<const PrelinearisedGrid16*>(grid);
    uint16_t shaped[PipelineChannelLimit];
    uint16_t gridded[PipelineChannelLimit];
    // Three passes: input curves into shaped, the grid into gridded, output curves into out. The
    // first write to out comes after the last read of in.
    for (uint32_t i = 0; i < data->InputCount; ++i)
        data->InputCurveRoutines[i](&in[i], &shaped[i], data->InputCurveParams[i]);
    data->GridRoutine(shaped, gridded, data->GridParams);
    for (uint32_t o = 0; o < data->OutputCount; ++o)
        data->OutputCurveRoutines[o](&gridded[o], &out[o], data->OutputCurveParams[o]);
}

// ---------------------------------------------------------------------------
// Grids behind curves, 8-bit RGB

PrelinearisedGrid8* NewPrelinearisedGrid8(EngineContext* context, const InterpolationParams* grid,
                                          const ToneCurve* const curves[3])
{
    if (!grid || grid->Inputs != 3) return nullptr;
    auto* data =
        static_cast<PrelinearisedGrid8*>(ContextAllocZeroed(context, sizeof(PrelinearisedGrid8)));
    if (!data) return nullptr;
    data->Context = context;
    data->GridParams = grid;
    // Input 0 (X) walks the largest stride, input 2 (Z) the smallest.
    uint16_t* const fractions[3] = {data->FracX, data->FracY, data->FracZ};
    int32_t* const bases[3] = {data->BaseX, data->BaseY, data->BaseZ};
    for (uint32_t c = 0; c < 3; ++c) {
        // Strides run the other way round from the inputs: Strides[0] belongs to the last one. For
        // 33 points and 3 outputs they are 3, 99 and 3267 words, so X steps by 3267.
        const uint64_t stride = grid->Strides[2 - c];
        for (uint32_t j = 0; j < 256; ++j) {
            const auto v = uint16_t(j * 257u);
            // Without a curve and with 33 points (Domain 32), byte 128 gives p = 32896 and x =
            // 1052672; the correction adds 16, so the node is 16, the fraction 4112 and, with 3
            // outputs, the base for X is 16 * 3267 = 52272. Byte 255 gives 2097120 + 32 = 2097152,
            // which is node 32 with fraction 0 instead of node 31 with a fraction just under one.
            const uint64_t p = curves && curves[c] ? EvaluateCurve16(curves[c], v) : v;
            uint64_t x = p * grid->Domain[c];
            x += (x + 0x7FFF) / 0xFFFF;  // 16.16 fixed point, 0xFFFF landing on the last node
            fractions[c][j] = uint16_t(x & 0xFFFF);
            bases[c][j] = int32_t((x >> 16) * stride);
        }
    }
    return data;
}

// The byte tables already contain curve, scaling and stride, so a pixel costs three position
// lookups and then one tetrahedral interpolation per output. The order of the three fractions
// picks one of six tetrahedra in the grid cell, and only its four corners contribute to the
// result.
void EvalPrelinearisedGrid8(const uint16_t in[], uint16_t out[], const void* grid)
{
    const auto* data = static_cast<const PrelinearisedGrid8*>(grid);
    const InterpolationParams* p = data->GridParams;
    const auto* table = static_cast<const uint16_t*>(p->Table);
    const uint32_t r = in[0] >> 8;
    const uint32_t g = in[1] >> 8;
    const uint32_t b = in[2] >> 8;

    // These are word offsets with the stride multiplied in, so the sum of one offset per axis is
    // the index of a cell corner.
    const int32_t x0 = data->BaseX[r];
    const int32_t y0 = data->BaseY[g];
    const int32_t z0 = data->BaseZ[b];
    const int64_t rx = data->FracX[r];
    const int64_t ry = data->FracY[g];
    const int64_t rz = data->FracZ[b];
    // A node hit exactly has no upper neighbour to read.
    const int32_t x1 = x0 + (rx != 0 ? int32_t(p->Strides[2]) : 0);
    const int32_t y1 = y0 + (ry != 0 ? int32_t(p->Strides[1]) : 0);
    const int32_t z1 = z0 + (rz != 0 ? int32_t(p->Strides[0]) : 0);

    for (uint32_t o = 0; o < p->Outputs; ++o) {
        // The outputs of one node lie side by side, so adding o selects the channel while the
        // corner offsets stay the same.
        const uint16_t* t = table + o;
        const int64_t c0 = t[x0 + y0 + z0];
        int64_t c1 = 0, c2 = 0, c3 = 0;
        // Each case walks from the lower corner to the far one, one axis at a time, largest
        // fraction first; c1, c2 and c3 are the changes along X, Y and Z on that walk. Here the
        // path is X, Y, Z. The six tests cover every order, and on a tie the cases that match give
        // the same sum, so it does not matter which comes first.
        if (rx >= ry && ry >= rz) {
            c1 = t[x1 + y0 + z0] - c0;
            c2 = t[x1 + y1 + z0] - int64_t(t[x1 + y0 + z0]);
            c3 = t[x1 + y1 + z1] - int64_t(t[x1 + y1 + z0]);
        } else if (rx >= rz && rz >= ry) {
            // Path X, Z, Y: Y moves last, so its change is measured where X and Z are already at
            // their upper nodes.
            c1 = t[x1 + y0 + z0] - c0;
            c2 = t[x1 + y1 + z1] - int64_t(t[x1 + y0 + z1]);
            c3 = t[x1 + y0 + z1] - int64_t(t[x1 + y0 + z0]);
        } else if (rz >= rx && rx >= ry) {
            // Path Z, X, Y: only the change along Z starts from the lower corner c0.
            c1 = t[x1 + y0 + z1] - int64_t(t[x0 + y0 + z1]);
            c2 = t[x1 + y1 + z1] - int64_t(t[x1 + y0 + z1]);
            c3 = t[x0 + y0 + z1] - c0;
        } else if (ry >= rx && rx >= rz) {
            // Path Y, X, Z.
            c1 = t[x1 + y1 + z0] - int64_t(t[x0 + y1 + z0]);
            c2 = t[x0 + y1 + z0] - c0;
            c3 = t[x1 + y1 + z1] - int64_t(t[x1 + y1 + z0]);
        } else if (ry >= rz && rz >= rx) {
            // Path Y, Z, X.
            c1 = t[x1 + y1 + z1] - int64_t(t[x0 + y1 + z1]);
            c2 = t[x0 + y1 + z0] - c0;
            c3 = t[x0 + y1 + z1] - int64_t(t[x0 + y1 + z0]);
        } else if (rz >= ry && ry >= rx) {
            // Path Z, Y, X. Changing one of these differences without the others breaks the walk,
            // and the result then jumps between neighbouring tetrahedra.
            c1 = t[x1 + y1 + z1] - int64_t(t[x0 + y1 + z1]);
            c2 = t[x0 + y1 + z1] - int64_t(t[x0 + y0 + z1]);
            c3 = t[x0 + y0 + z1] - c0;
        }
        // 64 bits: on coarse grids or steep tables each product nears 2^32.
        const int64_t rest = c1 * rx + c2 * ry + c3 * rz + 0x8001;
        // Adding rest >> 16 before the final shift divides by about 65535 without a division. With
        // c1 = 1000, rx = 32768 and no other change, rest is 32800769, the sum 32801269 and the
        // step 500; with c1 = -1000 the step is -500, so falling tables work as well.
        out[o] = uint16_t(c0 + ((rest + (rest >> 16)) >> 16));
    }
}

// ---------------------------------------------------------------------------
// The resampling optimisations

namespace {

void DestroyCurveArray(ToneCurve* curves[], uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        DestroyToneCurve(curves[i]);
        curves[i] = nullptr;
    }
}

bool LinkAtTail(ColorPipeline* pipeline, PipelineStage* stage)
{
    // Null is accepted so that a stage can be created inside the call; a failed allocation then
    // comes back as false, like a failed insertion.
    return stage && InsertStage(pipeline, StagePosition::Tail, stage);
}

// The ICC colour spaces of both formats; false when either has none.
bool FormatSpaces(uint32_t inputFormat, uint32_t outputFormat, ColorSpaceCode* inputSpace,
                  ColorSpaceCode* outputSpace)
{
    *inputSpace = PixelTypeToColorSpace(FormatColorSpace(inputFormat));
    *outputSpace = PixelTypeToColorSpace(FormatColorSpace(outputFormat));
    return *inputSpace != 0 && *outputSpace != 0;
}

// The prelinearised grid of an RGB-to-RGB pipeline: the pipeline's own
// neutral response in front of a grid sampled over its inverse and the
// pipeline, so that the grid holds a nearly linear function.
ColorPipeline* BuildPrelinearisedPipeline(ColorPipeline* source, ToneCurve* prelinear[3],
                                          uint32_t gridPoints)
{
    // A node at g holds source(inverse(g)), and the curves in front turn an input x into
    // prelinear(x), so the two cancel and the result is about source(x). If grey 0.5 comes out as
    // 0.25, the curve sends 0.5 to 0.25, and the node there was sampled at 0.5 and holds 0.25:
    // along the grey axis the grid is close to the identity, which interpolates with little error.
    EngineContext* context = source->Context;
    ToneCurve* inverse[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        inverse[i] = InvertToneCurveSized(ResponseCurveEntries, prelinear[i]);
        if (!inverse[i]) {
            DestroyCurveArray(inverse, i);
            return nullptr;
        }
    }
    // The inverse goes on the head of a copy, since the caller's pipeline must stay as it was if
    // this optimisation fails.
    ColorPipeline* undone = CopyPipeline(source);
    bool ok = undone != nullptr;
    if (ok) {
        PipelineStage* stage = NewCurveSetStage(context, 3, inverse);
        ok = stage && InsertStage(undone, StagePosition::Head, stage);
    }
    DestroyCurveArray(inverse, 3);

    ColorPipeline* result = ok ? NewPipeline(context, 3, source->OutputChannels) : nullptr;
    ok = result && LinkAtTail(result, NewCurveSetStage(context, 3, prelinear));
    PipelineStage* grid = nullptr;
    if (ok) {
        // No table is passed in; SampleClut16 fills the nodes afterwards by running undone through
        // PipelineNodeSampler16.
        grid = NewClutStage16(context, gridPoints, 3, source->OutputChannels, nullptr);
        ok = LinkAtTail(result, grid) && SampleClut16(grid, PipelineNodeSampler16, undone, 0);
    }
    DestroyPipeline(undone);
    if (!ok) {
        DestroyPipeline(result);
        return nullptr;
    }
    return result;
}

}  // namespace

// Samples the neutral response, checks that it can be inverted, builds curves plus grid from it
// and installs an evaluator for the input's depth. Every false return leaves the caller's pipeline
// and flags unchanged, so another optimisation can still be tried on them.
bool ResampleWithPrelinearisation(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                                  uint32_t* outputFormat, uint32_t* flags)
{
    if (IsFloatFormat(*inputFormat) || IsFloatFormat(*outputFormat)) return false;
    if (FormatColorSpace(*inputFormat) != PixelSpace::Rgb ||
        FormatColorSpace(*outputFormat) != PixelSpace::Rgb)
        return false;
    if ((*inputFormat & PixelFormat::Planar) || (*outputFormat & PixelFormat::Planar)) return false;
    const bool byteInput = IsByteFormat(*inputFormat);
    // Integer input wider than a byte goes on only when the caller asked to keep input curves,
    // because its evaluator has to run them for each pixel.
    if (!byteInput && !(*flags & TransformFlag::KeepInputCurves)) return false;

    ColorPipeline* source = *pipeline;
    // The response curves pair output i with input i.
    if (source->InputChannels != 3 || source->OutputChannels != 3) return false;
    ColorSpaceCode inputSpace = 0;
    ColorSpaceCode outputSpace = 0;
    if (!FormatSpaces(*inputFormat, *outputFormat, &inputSpace, &outputSpace)) return false;
    const uint32_t gridPoints = GridPointsForColorSpace(inputSpace, *flags);

    // Output curves stuck at an end would make the response useless.
    if (HasDegenerateOutputCurves(source)) return false;

    ToneCurve* prelinear[3] = {};
    if (!SampleNeutralResponse(source, prelinear, 3)) return false;
    bool ok = true;
    // A response that clips (a grey axis flat over its highlights, say)
    // would have the grid read colours off that axis at the wrong place: the
    // plain grid that follows serves them better.
    for (ToneCurve* curve : prelinear) {
        // Straightening comes first because the invertibility test expects it and leaves the
        // straightened ends out when it looks for clipping. After one curve fails, the rest are
        // still straightened but no longer tested.
        LimitCurveEndSlopes(curve);
        ok = ok && IsInvertibleResponse(curve);
    }
    ColorPipeline* result =
        ok ? BuildPrelinearisedPipeline(source, prelinear, gridPoints) : nullptr;
    DestroyCurveArray(prelinear, 3);
    if (!result) return false;

    EngineContext* context = source->Context;
    // Read back from the result's first stage: prelinear has just been destroyed, and the
    // optimised data must point at curves that live as long as the pipeline does.
    const ToneCurve* const* held = GetCurveSetCurves(GetFirstStage(result));
    const InterpolationParams* params = GetClutData(GetLastStage(result))->Params;
    if (byteInput) {
        // The curves are only read during this call, which folds them into the position tables;
        // the 16-bit record below keeps pointing at them.
        PrelinearisedGrid8* data = NewPrelinearisedGrid8(context, params, held);
        ok = data != nullptr;
        // No copy routine: the data points into this pipeline's stages.
        if (ok)
            SetPipelineOptimization(result, EvalPrelinearisedGrid8, data, FreeContextBlock,
                                    nullptr);
    } else {
        PrelinearisedGrid16* data = NewPrelinearisedGrid16(context, params, 3, held, 3, nullptr);
        ok = data != nullptr;
        if (ok)
            SetPipelineOptimization(result, EvalPrelinearisedGrid16, data, FreePrelinearisedGrid16,
                                    nullptr);
    }

    // Changed in a local copy, so that a failure further down does not leak a new flag to the
    // caller.
    uint32_t newFlags = *flags;
    if (intent == 3)
        newFlags |= TransformFlag::NoWhiteFix;  // absolute colorimetric keeps its white
    // Here a false answer from the correction discards the whole result, whereas ResampleToGrid
    // keeps its grid in that case.
    if (ok && !(newFlags & TransformFlag::NoWhiteFix))
        ok = CorrectWhiteNode(result, inputSpace, outputSpace);
    if (!ok) {
        DestroyPipeline(result);
        return false;
    }
    *flags = newFlags;
    DestroyPipeline(source);
    *pipeline = result;
    return true;
}

// Samples the pipeline into a single grid, optionally keeping a curve set at either end outside
// it. The source is taken apart for this: kept curves are unlinked before the sampling, and on
// failure they are linked back so that the caller gets its pipeline whole.
bool ResampleToGrid(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                    uint32_t* outputFormat, uint32_t* flags)
{
    if (IsFloatFormat(*inputFormat) || IsFloatFormat(*outputFormat)) return false;
    ColorSpaceCode inputSpace = 0;
    ColorSpaceCode outputSpace = 0;
    if (!FormatSpaces(*inputFormat, *outputFormat, &inputSpace, &outputSpace)) return false;
    uint32_t gridPoints = GridPointsForColorSpace(inputSpace, *flags);

    ColorPipeline* source = *pipeline;
    EngineContext* context = source->Context;
    // Nothing to sample but the identity, which two points hold exactly.
    if (!source->FirstStage) gridPoints = 2;
    ColorPipeline* result = NewPipeline(context, source->InputChannels, source->OutputChannels);
    if (!result) return false;

    PipelineStage* keptFirst = nullptr;
    PipelineStage* keptLast = nullptr;
    bool ok = true;
    if (*flags & TransformFlag::KeepInputCurves) {
        PipelineStage* first = GetFirstStage(source);
        // Linear curves are left in the source and end up inside the grid, since keeping them
        // outside would cost a lookup per channel and gain no precision.
        if (first && first->Type == StageSignature::CurveSet && !IsCurveSetLinear(first)) {
            PipelineStage* copy = CopyStage(first);
            ok = copy && InsertStage(result, StagePosition::Head, copy);
            // The result has its own copy, so the original is only unlinked and held. Left in the
            // source, the curves would act twice, once in front of the grid and once inside its
            // nodes; destroyed, they could not be put back on failure.
            if (ok) UnlinkStage(source, StagePosition::Head, &keptFirst);
        }
    }
    PipelineStage* grid = nullptr;
    if (ok) {
        grid = NewClutStage16(context, gridPoints, source->InputChannels, source->OutputChannels,
                              nullptr);
        ok = LinkAtTail(result, grid);
    }
    if (ok && (*flags & TransformFlag::KeepOutputCurves)) {
        // Looks at what is left of the source: if its only stage was a curve set already taken for
        // the front, there is no stage to take here.
        PipelineStage* last = GetLastStage(source);
        if (last && last->Type == StageSignature::CurveSet && !IsCurveSetLinear(last)) {
            ok = LinkAtTail(result, CopyStage(last));
            if (ok) UnlinkStage(source, StagePosition::Tail, &keptLast);
        }
    }
    // Has to follow both unlinks, because the nodes must hold only what lies between the kept
    // curves.
    ok = ok && SampleClut16(grid, PipelineNodeSampler16, source, 0);

    if (ok) {
        const InterpolationParams* params = GetClutData(grid)->Params;
        if (keptFirst || keptLast) {
            // The result's first stage is a curve set only if one was kept; otherwise it is the
            // grid, and null asks for plain copies.
            const ToneCurve* const* firstCurves =
                keptFirst ? GetCurveSetCurves(GetFirstStage(result)) : nullptr;
            const ToneCurve* const* lastCurves =
                keptLast ? GetCurveSetCurves(GetLastStage(result)) : nullptr;
            PrelinearisedGrid16* data =
                NewPrelinearisedGrid16(context, params, result->InputChannels, firstCurves,
                                       result->OutputChannels, lastCurves);
            ok = data != nullptr;
            // No copy routine: the data points into this pipeline's stages.
            if (ok)
                SetPipelineOptimization(result, EvalPrelinearisedGrid16, data,
                                        FreePrelinearisedGrid16, nullptr);
        } else {
            // No free routine: the parameters belong to the grid stage, which releases them with
            // the pipeline.
            SetPipelineOptimization(result, EvalGrid16, const_cast<InterpolationParams*>(params),
                                    nullptr, nullptr);
        }
    }

    if (!ok) {
        // Back where they came from; the chain fitted before, so it fits again.
        if (keptFirst) InsertStage(source, StagePosition::Head, keptFirst);
        if (keptLast) InsertStage(source, StagePosition::Tail, keptLast);
        DestroyPipeline(result);
        return false;
    }
    // The originals are no longer needed, as the result runs on copies of them.
    DestroyStage(keptFirst);
    DestroyStage(keptLast);
    DestroyPipeline(source);

    if (intent == 3) *flags |= TransformFlag::NoWhiteFix;  // absolute colorimetric keeps its white
    // A pipeline that is no white-to-white conversion keeps its grid as sampled.
    if (!(*flags & TransformFlag::NoWhiteFix)) CorrectWhiteNode(result, inputSpace, outputSpace);
    *pipeline = result;
    return true;
}

// ---------------------------------------------------------------------------
// White correction

bool CorrectWhiteNode(ColorPipeline* pipeline, ColorSpaceCode inputSpace,
                      ColorSpaceCode outputSpace)
{
    if (!pipeline) return false;
    const uint16_t* inputWhite = nullptr;
    const uint16_t* outputWhite = nullptr;
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    if (!ColorSpaceEndPoints(inputSpace, &inputWhite, nullptr, &inputs) ||
        !ColorSpaceEndPoints(outputSpace, &outputWhite, nullptr, &outputs))
        return false;
    // The white points are read with these counts while the arrays passed to the pipeline follow
    // its own, so both must agree.
    if (inputs != pipeline->InputChannels || outputs != pipeline->OutputChannels) return false;

    uint16_t obtained[PipelineChannelLimit] = {};
    // The pipeline is first run on white as a whole. When every channel is already exact, the
    // function succeeds below without caring which stages the pipeline has.
    EvaluatePipeline16(inputWhite, obtained, pipeline);
    bool differs = false;
    for (uint32_t o = 0; o < outputs && !differs; ++o) {
        const int distance = std::abs(int(obtained[o]) - int(outputWhite[o]));
        // So far off that the pipeline does not map white to white at all.
        if (distance > 0xF000) return true;
        differs = distance != 0;
    }
    if (!differs) return true;

    PipelineStage* before = nullptr;
    PipelineStage* grid = nullptr;
    PipelineStage* after = nullptr;
    static constexpr StageSignature CurvesGridCurves[] = {
        StageSignature::CurveSet, StageSignature::Clut, StageSignature::CurveSet};
    static constexpr StageSignature CurvesGrid[] = {StageSignature::CurveSet, StageSignature::Clut};
    static constexpr StageSignature GridCurves[] = {StageSignature::Clut, StageSignature::CurveSet};
    static constexpr StageSignature GridOnly[] = {StageSignature::Clut};
    PipelineStage** const threePlaces[] = {&before, &grid, &after};
    PipelineStage** const curvesGridPlaces[] = {&before, &grid};
    PipelineStage** const gridCurvesPlaces[] = {&grid, &after};
    PipelineStage** const gridPlaces[] = {&grid};
    // The shapes without first or last curves have no place for before or after. Those stay null,
    // and the white words are then used as they stand.
    if (!MatchStages(pipeline, 3, CurvesGridCurves, threePlaces) &&
        !MatchStages(pipeline, 2, CurvesGrid, curvesGridPlaces) &&
        !MatchStages(pipeline, 2, GridCurves, gridCurvesPlaces) &&
        !MatchStages(pipeline, 1, GridOnly, gridPlaces))
        return false;

    // The node the input white reaches through the first curves, and the
    // value the last curves turn into the output white.
    uint16_t at[PipelineChannelLimit] = {};
    uint16_t value[PipelineChannelLimit] = {};
    const ToneCurve* const* firstCurves = GetCurveSetCurves(before);
    const ToneCurve* const* lastCurves = GetCurveSetCurves(after);
    for (uint32_t i = 0; i < inputs; ++i)
        at[i] = firstCurves ? EvaluateCurve16(firstCurves[i], inputWhite[i]) : inputWhite[i];
    for (uint32_t o = 0; o < outputs; ++o) {
        // The grid needs the value that the last curve turns into white: if that curve first
        // reaches its white at 60000, the node should hold about 60000, not 65535. Without last
        // curves, or when the inverse cannot be built, the output white itself is stored.
        value[o] = outputWhite[o];
        if (!lastCurves) continue;
        if (ToneCurve* inverse = InvertToneCurve(lastCurves[o])) {
            value[o] = EvaluateCurve16(inverse, outputWhite[o]);
            DestroyToneCurve(inverse);
        }
    }
    // Mind the order: outputs comes before inputs. The answer is not used, so a white that falls
    // between nodes leaves the grid as sampled and still counts as handled.
    PatchLUT(grid, at, value, outputs, inputs);
    return true;
}

// Turns a 16-bit position into a node index and overwrites that node's outputs in place. All
// checks come before the first write, so false means the table is unchanged.
bool PatchLUT(PipelineStage* stage, const uint16_t at[], const uint16_t value[], uint32_t outputs,
              uint32_t inputs)
{
    if (!stage || !at || !value) return false;
    if (stage->Type != StageSignature::Clut) {
        ReportError(stage->Context, ErrorCode::Internal,
                    "(internal) Attempt to PatchLUT on non-lut stage");
        return false;
    }
    auto* data = GetClutData(stage);
    // The node values written are 16-bit.
    if (!data || !data->Params || data->HasFloatValues || !data->Table.Words) return false;
    const InterpolationParams* p = data->Params;
    const auto unsupported = [&] {
        ReportError(stage->Context, ErrorCode::Internal,
                    "(internal) %d Channels are not supported on PatchLUT", int(inputs));
        return false;
    };
    // Tested before the loop because node has room for MaxInputDimensions values. A smaller count
    // without a case in the switch is reported there, with the same message.
    if (inputs > MaxInputDimensions) return unsupported();

    double node[MaxInputDimensions];
    for (uint32_t k = 0; k < inputs; ++k) {
        // With 33 points (Domain 32) the word 65535 gives exactly 32, while 65280 gives about
        // 31.88 and is rejected. With 16 points, 4369 gives exactly 1.
        node[k] = double(p->Domain[k]) * double(at[k]) / 65535.0;
        // Between nodes there is no single entry to set.
        if (node[k] != std::floor(node[k])) return false;
    }
    double offset = 0.0;
    switch (inputs) {
        case 1:
            offset = node[0] * p->Strides[0];
            break;
        // The first input takes the largest stride, the same order NewPrelinearisedGrid8 uses.
        // White in a grid of 33 points and 3 outputs sits at 32 * 3267 + 32 * 99 + 32 * 3 =
        // 107808.
        case 3:
            offset = node[0] * p->Strides[2] + node[1] * p->Strides[1] + node[2] * p->Strides[0];
            break;
        case 4:
            offset = node[0] * p->Strides[3] + node[1] * p->Strides[2] + node[2] * p->Strides[1] +
                     node[3] * p->Strides[0];
            break;
        default:
            return unsupported();
    }
    // All outputs of the node must fit. In that example 107808 + 3 = 107811 equals 33 * 33 * 33 *
    // 3, so the last node just passes.
    if (offset + double(outputs) > double(data->EntryCount)) return false;
    const auto start = size_t(offset);
    for (uint32_t i = 0; i < outputs; ++i) data->Table.Words[start + i] = value[i];
    return true;
}

}  // namespace cms
