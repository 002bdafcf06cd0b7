// The grid paths: pipelines of any shape resampled into one grid that the
// workers interpolate straight from the buffers. 8-bit RGB to RGB behind
// prelinearisation curves, 16-bit RGB input, and float RGB, CMYK and Lab
// input. Their workers are in grid_kernels.cpp.
#include "accelerated/common.h"
#include "transform/optimize.h"

#include <cmath>
#include <initializer_list>

namespace cms {

namespace {

constexpr uint32_t ResponseEntries = 4096;

// Each path checks for itself that the formats' channel counts are the
// pipeline's (and the counts it can work with): a palette buffer of one
// index per pixel labelled RGB must never be read as three samples.
bool ChannelsAre(const ColorPipeline* pipeline, uint32_t inputFormat, uint32_t outputFormat,
                 uint32_t inputs)
{
    return FormatChannels(inputFormat) == inputs &&
           GetPipelineInputChannels(pipeline) == inputs &&
           FormatChannels(outputFormat) == GetPipelineOutputChannels(pipeline) &&
           FormatChannels(outputFormat) >= 1 && FormatChannels(outputFormat) <= MaxRunChannels;
}

// Kept curves would sit outside the grid, where no worker applies them.
bool KeepsCurves(uint32_t flags)
{
    return (flags & (TransformFlag::KeepInputCurves | TransformFlag::KeepOutputCurves)) != 0;
}

bool IsFloat32Format(uint32_t format)
{
    return IsFloatFormat(format) && FormatBytes(format) == 4;
}

bool LinkAtTail(ColorPipeline* pipeline, PipelineStage* stage)
{
    return stage && InsertStage(pipeline, StagePosition::Tail, stage);
}

void DestroyCurves(ToneCurve* curves[], uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        DestroyToneCurve(curves[i]);
        curves[i] = nullptr;
    }
}

// floor(v + 0.5) held to 0..65535 (NaN as 0); the caller adds the half.
uint16_t FloorToWord(double v)
{
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 0xFFFF;
    return uint16_t(v);  // positive: truncation is the floor
}

// ---------------------------------------------------------------------------
// Output scaling: the float formats of CMYK and Lab store ink percentages
// and Lab numbers, so the grid is sampled through a stage that turns the
// pipeline's unit values into them.

enum class Scaling { None, Ink, Lab, Refused };

// The stock formatters keep Lab numbers only in float buffers stored in
// order with the extras last; reversed or extra-first Lab buffers hold the
// unit values, which the Lab grid and the Lab scaling would misread.
bool HasLabNumberLayout(uint32_t format)
{
    return (format & (PixelFormat::Reverse | PixelFormat::ExtraFirst)) == 0;
}

Scaling OutputScalingOf(uint32_t outputFormat, uint32_t outputs)
{
    switch (FormatColorSpace(outputFormat)) {
    case PixelSpace::Gray:
    case PixelSpace::Rgb: return Scaling::None;
    case PixelSpace::Cmyk: return outputs == 4 ? Scaling::Ink : Scaling::Refused;
    case PixelSpace::Lab:
        return outputs == 3 && HasLabNumberLayout(outputFormat) ? Scaling::Lab
                                                                : Scaling::Refused;
    default: return Scaling::Refused;
    }
}

PipelineStage* NewScalingStage(EngineContext* context, Scaling scaling)
{
    if (scaling == Scaling::Ink) {
        const double ink[16] = {100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 100};
        return NewMatrixStage(context, 4, 4, ink, nullptr);
    }
    const double lab[9] = {100, 0, 0, 0, 255, 0, 0, 0, 255};
    const double offset[3] = {0, -128, -128};
    return NewMatrixStage(context, 3, 3, lab, offset);
}

// Appends the scaling stage to the pipeline for the sampling; false (the
// pipeline as it was) when it cannot be made.
bool AppendScaling(ColorPipeline* pipeline, Scaling scaling)
{
    if (scaling == Scaling::None) return true;
    PipelineStage* stage = NewScalingStage(GetPipelineContext(pipeline), scaling);
    if (!stage) return false;
    if (!InsertStage(pipeline, StagePosition::Tail, stage)) {
        UnlinkStage(pipeline, StagePosition::Tail, nullptr);
        return false;
    }
    return true;
}

void RemoveScaling(ColorPipeline* pipeline, Scaling scaling)
{
    if (scaling != Scaling::None) UnlinkStage(pipeline, StagePosition::Tail, nullptr);
}

// A new pipeline of one float grid (inputs -> the old outputs) sampled from
// the old pipeline with its output scaling; null, the old pipeline as it
// was, on any failure. *grid receives the grid stage.
ColorPipeline* ResampleFloat(ColorPipeline* source, uint32_t inputs, uint32_t gridPoints,
                             Scaling scaling, GridSamplerFloat sampler, void* cargo,
                             PipelineStage** grid)
{
    EngineContext* context = GetPipelineContext(source);
    const uint32_t outputs = GetPipelineOutputChannels(source);
    ColorPipeline* result = NewPipeline(context, inputs, outputs);
    *grid = result ? NewClutStageFloat(context, gridPoints, inputs, outputs, nullptr) : nullptr;
    bool ok = LinkAtTail(result, *grid);
    if (ok && AppendScaling(source, scaling)) {
        ok = SampleClutFloat(*grid, sampler, cargo, 0);
        RemoveScaling(source, scaling);
    } else {
        ok = false;
    }
    if (!ok) {
        DestroyPipeline(result);
        return nullptr;
    }
    return result;
}

// The float grid paths' common end: the grid reference, the pipeline
// replaced, the worker installed.
bool TakeFloatGrid(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                   ColorPipeline** pipeline, uint32_t* flags, ColorPipeline* result,
                   const PipelineStage* grid, TransformWorker gridWorker)
{
    EngineContext* context = GetPipelineContext(result);
    auto* data = static_cast<GridReference*>(ContextAllocZeroed(context, sizeof(GridReference)));
    if (!data) {
        DestroyPipeline(result);
        return false;
    }
    data->Context = context;
    data->Params = GetClutData(grid)->Params;
    DestroyPipeline(*pipeline);
    *pipeline = result;
    *flags &= ~TransformFlag::NonByteInput;
    *worker = gridWorker;
    *pluginData = data;
    *freePluginData = ContextFree;
    return true;
}

// Float RGB and CMYK input: the grid points of an RGB space either way.
bool TryFloatGrid(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                  ColorPipeline** pipeline, uint32_t inputFormat, uint32_t outputFormat,
                  uint32_t* flags, uint32_t inputSpace, uint32_t inputs, TransformWorker gridWorker)
{
    if (!pipeline || !*pipeline) return false;
    if (!IsFloat32Format(inputFormat) || !IsFloat32Format(outputFormat)) return false;
    if (FormatColorSpace(inputFormat) != inputSpace) return false;
    if (!ChannelsAre(*pipeline, inputFormat, outputFormat, inputs) || KeepsCurves(*flags))
        return false;
    const Scaling scaling = OutputScalingOf(outputFormat, GetPipelineOutputChannels(*pipeline));
    if (scaling == Scaling::Refused) return false;

    const uint32_t gridPoints =
        GridPointsForColorSpace(PixelTypeToColorSpace(PixelSpace::Rgb), *flags);
    PipelineStage* grid = nullptr;
    ColorPipeline* result = ResampleFloat(*pipeline, inputs, gridPoints, scaling,
                                          EvaluatePipelineSamplerFloat, *pipeline, &grid);
    if (!result) return false;
    return TakeFloatGrid(worker, pluginData, freePluginData, pipeline, flags, result, grid,
                         gridWorker);
}

// The 8-bit path's new pipeline: the prelinearisation curves, then a
// 16-bit grid sampled (in 16 bits) over their inverses and the old
// pipeline, so that the grid holds a nearly linear function.
ColorPipeline* BuildPrelinearisedGrid(const ColorPipeline* source, ToneCurve* const prelinear[3],
                                      uint32_t gridPoints)
{
    EngineContext* context = GetPipelineContext(source);
    ToneCurve* inverse[3] = {};
    for (uint32_t c = 0; c < 3; ++c) {
        inverse[c] = InvertToneCurveSized(ResponseEntries, prelinear[c]);
        if (!inverse[c]) {
            DestroyCurves(inverse, c);
            return nullptr;
        }
    }
    ColorPipeline* undone = CopyPipeline(source);
    bool ok = undone != nullptr;
    if (ok) {
        PipelineStage* stage = NewCurveSetStage(context, 3, inverse);
        ok = stage && InsertStage(undone, StagePosition::Head, stage);
    }
    DestroyCurves(inverse, 3);

    const uint32_t outputs = GetPipelineOutputChannels(source);
    ColorPipeline* result = ok ? NewPipeline(context, 3, outputs) : nullptr;
    ok = result && LinkAtTail(result, NewCurveSetStage(context, 3, prelinear));
    if (ok) {
        PipelineStage* grid = NewClutStage16(context, gridPoints, 3, outputs, nullptr);
        ok = LinkAtTail(result, grid) &&
             SampleClut16(grid, EvaluatePipelineSampler16, undone, 0);
    }
    DestroyPipeline(undone);
    if (!ok) {
        DestroyPipeline(result);
        return nullptr;
    }
    return result;
}

// The pipeline's response along the neutral axis, one table per channel,
// its ends straightened.
void NeutralResponse(const ColorPipeline* pipeline, uint16_t response[3][ResponseEntries])
{
    float in[PipelineChannelLimit] = {};
    float out[PipelineChannelLimit] = {};
    for (uint32_t i = 0; i < ResponseEntries; ++i) {
        const float level = float(i) / float(ResponseEntries - 1);
        for (uint32_t k = 0; k < 3; ++k) in[k] = level;
        EvaluatePipelineFloat(in, out, pipeline);
        for (uint32_t c = 0; c < 3; ++c)
            response[c][i] = FloorToWord(double(out[c]) * 65535.0 + 0.5);
    }
    for (uint32_t c = 0; c < 3; ++c) LimitTableEndSlopes(response[c], ResponseEntries);
}

uint32_t LabGridPoints(uint32_t flags)
{
    const uint32_t field = (flags & TransformFlag::GridPointsField) >> 16;
    if (field != 0) return field;
    if (flags & TransformFlag::DenseGrid) return 66;
    if (flags & TransformFlag::SparseGrid) return 33;
    return 51;
}

}  // namespace

// ---------------------------------------------------------------------------
// Samplers and tables

int EvaluatePipelineSampler16(const uint16_t in[], uint16_t out[], void* pipeline)
{
    EvaluatePipeline16(in, out, static_cast<const ColorPipeline*>(pipeline));
    return 1;
}

int EvaluatePipelineSamplerFloat(const float in[], float out[], void* pipeline)
{
    EvaluatePipelineFloat(in, out, static_cast<const ColorPipeline*>(pipeline));
    return 1;
}

int LabNodeSampler(const float in[], float out[], void* cargo)
{
    const auto* c = static_cast<const LabSamplerCargo*>(cargo);
    const float lab[3] = {in[0], LookupTable1024(in[1], c->InverseAxisTable),
                          LookupTable1024(in[2], c->InverseAxisTable)};
    EvaluatePipelineFloat(lab, out, c->Pipeline);
    return 1;
}

void LimitTableEndSlopes(uint16_t table[], uint32_t entries)
{
    const uint32_t atBegin = StraightenedEndEntries(entries);
    if (atBegin == 0 || entries < 2 * atBegin + 1) return;
    const uint32_t atEnd = entries - atBegin - 1;
    const bool descending = table[entries - 1] < table[0];
    const double start = descending ? 65535.0 : 0.0;
    const double end = descending ? 0.0 : 65535.0;

    const double beginValue = table[atBegin];
    double slope = (beginValue - start) / double(atBegin);
    for (uint32_t i = 0; i < atBegin; ++i)
        table[i] = FloorToWord(start + slope * double(i) + 0.5);

    const double endValue = table[atEnd];
    slope = (end - endValue) / double(atBegin);
    for (uint32_t i = atEnd; i < entries; ++i)
        table[i] = FloorToWord(endValue + slope * double(i - atEnd) + 0.5);
}

void FillAxisTable1024(EngineContext* context, int32_t type, double parameter,
                       float table[AxisTableEntries])
{
    const double params[1] = {parameter};
    ToneCurve* curve = BuildParametricCurve(context, type, params);
    if (!curve) return;
    for (uint32_t i = 0; i < AxisTableEntries; ++i) {
        const float v = EvaluateCurveFloat(curve, float(i) / float(AxisTableEntries - 1));
        table[i] = !(v >= 1e-9f) ? 0.0f : v > 1.0f ? 1.0f : v;
    }
    DestroyToneCurve(curve);
}

// ---------------------------------------------------------------------------
// The paths

bool TryBytePrelinearisedClut(TransformWorker* worker, void** pluginData,
                              PluginDataFree* freePluginData, ColorPipeline** pipeline,
                              uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    if (!pipeline || !*pipeline) return false;
    const uint32_t in = *inputFormat;
    const uint32_t out = *outputFormat;
    if (IsFloatFormat(in) || IsFloatFormat(out)) return false;
    if (FormatBytes(in) != 1 || FormatBytes(out) != 1) return false;
    if (FormatColorSpace(in) != PixelSpace::Rgb || FormatColorSpace(out) != FormatColorSpace(in))
        return false;
    if (!ChannelsAre(*pipeline, in, out, 3) || FormatChannels(out) != 3 || KeepsCurves(*flags))
        return false;

    ColorPipeline* source = *pipeline;
    EngineContext* context = GetPipelineContext(source);
    const uint32_t gridPoints =
        GridPointsForColorSpace(PixelTypeToColorSpace(PixelSpace::Rgb), *flags);
    // The grid behind the inverse of the neutral response is sampled at the
    // wrong colours wherever that inverse is not one: a response the
    // engine's optimiser would not invert (one that turns back, sticks to
    // an end or clips) goes the stock road.
    if (HasDegenerateOutputCurves(source)) return false;

    auto* response = static_cast<uint16_t(*)[ResponseEntries]>(
        ContextAlloc(context, sizeof(uint16_t) * 3 * ResponseEntries));
    if (!response) return false;
    ToneCurve* prelinear[3] = {};
    NeutralResponse(source, response);
    bool ok = true;
    for (uint32_t c = 0; ok && c < 3; ++c) {
        prelinear[c] = BuildCurveFromTable16(context, ResponseEntries, response[c]);
        ok = prelinear[c] != nullptr && IsInvertibleResponse(prelinear[c]);
    }
    ContextFree(context, response);

    ColorPipeline* result = ok ? BuildPrelinearisedGrid(source, prelinear, gridPoints) : nullptr;
    DestroyCurves(prelinear, 3);
    if (!result) return false;
    PrelinearisedGrid8* data =
        NewPrelinearisedGrid8(context, GetClutData(GetLastStage(result))->Params,
                              GetCurveSetCurves(GetFirstStage(result)));
    if (!data) {
        DestroyPipeline(result);
        return false;
    }
    DestroyPipeline(source);
    *pipeline = result;
    *flags &= ~TransformFlag::NonByteInput;
    *worker = BytePrelinearisedClutWorker;
    *pluginData = data;
    *freePluginData = FreeContextBlock;
    return true;
}

namespace {

// The engine's own plain 16-bit grid for the pipeline (the one its
// optimiser resamples for these formats), on a copy: null, the pipeline as
// it was, when it cannot be made or is not one grid of `inputs` inputs and
// the output format's channels.
ColorPipeline* ResampleWordGrid(ColorPipeline* source, uint32_t inputFormat,
                                uint32_t outputFormat, uint32_t flags, uint32_t inputs,
                                const ClutData** clut)
{
    // The optimiser is not told the intent; the white node is corrected
    // unless the caller's flags already say NoWhiteFix (the engine adds it
    // under absolute colorimetric).
    EngineContext* context = GetPipelineContext(source);
    ColorPipeline* resampled = CopyPipeline(source);
    if (!resampled) return nullptr;
    uint32_t localFlags = flags | TransformFlag::ForceResampling;
    bool ok = RunPipelineOptimizations(context, &resampled, 0, &inputFormat, &outputFormat,
                                       &localFlags);
    const PipelineStage* grid = ok ? GetFirstStage(resampled) : nullptr;
    *clut = grid && GetStageType(grid) == StageSignature::Clut ? GetClutData(grid) : nullptr;
    ok = *clut && !(*clut)->HasFloatValues && (*clut)->Params &&
         (*clut)->Params->Inputs == inputs &&
         (*clut)->Params->Outputs == FormatChannels(outputFormat) && !GetNextStage(grid);
    if (!ok) {
        DestroyPipeline(resampled);
        return nullptr;
    }
    return resampled;
}

}  // namespace

bool TryWordRgbClut(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                    ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                    uint32_t* flags)
{
    if (!pipeline || !*pipeline) return false;
    for (uint32_t format : {*inputFormat, *outputFormat})
        if (IsFloatFormat(format) || FormatBytes(format) != 2 ||
            (format & (PixelFormat::FifteenBit | PixelFormat::SwapBytes)))
            return false;
    if (FormatColorSpace(*inputFormat) != PixelSpace::Rgb) return false;
    if (!ChannelsAre(*pipeline, *inputFormat, *outputFormat, 3) || KeepsCurves(*flags))
        return false;
    // Matrix-shapers and curves the engine's optimiser serves better.
    static constexpr StageSignature MatrixShaper[] = {
        StageSignature::CurveSet, StageSignature::Matrix, StageSignature::Matrix,
        StageSignature::CurveSet};
    static constexpr StageSignature TwoCurveSets[] = {StageSignature::CurveSet,
                                                      StageSignature::CurveSet};
    if (MatchStages(*pipeline, 4, MatrixShaper, nullptr) ||
        MatchStages(*pipeline, 2, TwoCurveSets, nullptr))
        return false;

    EngineContext* context = GetPipelineContext(*pipeline);
    const ClutData* clut = nullptr;
    ColorPipeline* resampled =
        ResampleWordGrid(*pipeline, *inputFormat, *outputFormat, *flags, 3, &clut);
    if (!resampled) return false;
    auto* data = static_cast<GridReference*>(ContextAllocZeroed(context, sizeof(GridReference)));
    if (!data) {
        DestroyPipeline(resampled);
        return false;
    }
    data->Context = context;
    data->Params = clut->Params;
    DestroyPipeline(*pipeline);
    *pipeline = resampled;
    *inputFormat |= PixelFormat::AcceleratedMarker;
    *outputFormat |= PixelFormat::AcceleratedMarker;
    *flags |= TransformFlag::NonByteInput;
    *worker = WordRgbClutWorker;
    *pluginData = data;
    *freePluginData = FreeContextBlock;
    return true;
}

bool IsByteCmykClutPair(uint32_t inputFormat, uint32_t outputFormat)
{
    for (uint32_t format : {inputFormat, outputFormat})
        if (IsFloatFormat(format) || FormatBytes(format) != 1 ||
            (format & (PixelFormat::FifteenBit | PixelFormat::Dithered)))
            return false;
    // Three samples of RGB or four of CMYK on each side, nothing else.
    for (uint32_t format : {inputFormat, outputFormat}) {
        const uint32_t space = FormatColorSpace(format);
        const uint32_t channels = FormatChannels(format);
        if (!(space == PixelSpace::Rgb && channels == 3) &&
            !(space == PixelSpace::Cmyk && channels == 4))
            return false;
    }
    const uint32_t in = FormatColorSpace(inputFormat);
    const uint32_t out = FormatColorSpace(outputFormat);
    // RGB to RGB is the prelinearised path's, or the stock road's where that
    // declines.
    return in == PixelSpace::Cmyk || out == PixelSpace::Cmyk;
}

bool TryByteCmykClut(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                     ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                     uint32_t* flags)
{
    if (!pipeline || !*pipeline) return false;
    if (!IsByteCmykClutPair(*inputFormat, *outputFormat)) return false;
    const uint32_t inputs = FormatColorSpace(*inputFormat) == PixelSpace::Cmyk ? 4 : 3;
    if (!ChannelsAre(*pipeline, *inputFormat, *outputFormat, inputs) || KeepsCurves(*flags))
        return false;

    // The optimiser's own resampling, on the pipeline itself: a copy would
    // cost a copy of every table of the profiles (megabytes for a press),
    // which small files pay again and again. It leaves the pipeline as it
    // was when it fails, and replaces it when it succeeds; so the block is
    // made first, and nothing can fail after the grid.
    EngineContext* context = GetPipelineContext(*pipeline);
    const bool sse2 = ProcessorHasSse2();
    const uint32_t gridPoints = GridPointsForColorSpace(
        PixelTypeToColorSpace(FormatColorSpace(*inputFormat)), *flags);
    const size_t size = ByteGridDataSize(gridPoints, inputs, sse2);
    auto* data = static_cast<ByteGridData*>(ContextAllocZeroed(context, size));
    if (!data) return false;
    uint32_t localIn = *inputFormat;
    uint32_t localOut = *outputFormat;
    uint32_t localFlags = *flags;
    ColorPipeline* resampled = *pipeline;
    if (!ResampleToGrid(&resampled, 0, &localIn, &localOut, &localFlags)) {
        ContextFree(context, data);
        return false;
    }
    *pipeline = resampled;
    // One grid stage of the pipeline's channels, which the resampling always
    // makes without kept curves.
    const PipelineStage* grid = GetFirstStage(resampled);
    const ClutData* clut =
        grid && GetStageType(grid) == StageSignature::Clut ? GetClutData(grid) : nullptr;
    if (!clut || clut->HasFloatValues || GetNextStage(grid) ||
        !FillByteGridData(data, size, context, clut->Params, *inputFormat, *outputFormat, sse2)) {
        // The resampled pipeline computes what the old one did: the engine
        // runs it the usual way.
        ContextFree(context, data);
        return false;
    }
    *flags &= ~TransformFlag::NonByteInput;
    *worker = sse2 ? ByteCmykClutSse2Worker : ByteCmykClutWorker;
    *pluginData = data;
    *freePluginData = FreeContextBlock;
    return true;
}

bool TryFloatRgbClut(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                     ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                     uint32_t* flags)
{
    return TryFloatGrid(worker, pluginData, freePluginData, pipeline, *inputFormat,
                        *outputFormat, flags, PixelSpace::Rgb, 3, FloatRgbClutWorker);
}

bool TryFloatCmykClut(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                      ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                      uint32_t* flags)
{
    return TryFloatGrid(worker, pluginData, freePluginData, pipeline, *inputFormat,
                        *outputFormat, flags, PixelSpace::Cmyk, 4, FloatCmykClutWorker);
}

bool TryFloatLabClut(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                     ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                     uint32_t* flags)
{
    if (!pipeline || !*pipeline) return false;
    const uint32_t in = *inputFormat;
    const uint32_t out = *outputFormat;
    if (!IsFloat32Format(in) || !IsFloat32Format(out)) return false;
    if (FormatColorSpace(in) != PixelSpace::Lab || !HasLabNumberLayout(in)) return false;
    if (!ChannelsAre(*pipeline, in, out, 3) || KeepsCurves(*flags)) return false;
    const Scaling scaling = OutputScalingOf(out, GetPipelineOutputChannels(*pipeline));
    if (scaling == Scaling::Refused) return false;

    EngineContext* context = GetPipelineContext(*pipeline);
    auto* data = static_cast<LabGridData*>(ContextAllocZeroed(context, sizeof(LabGridData)));
    if (!data) return false;
    data->Context = context;
    FillAxisTable1024(context, 109, 2.5, data->AxisTable);
    FillAxisTable1024(context, -109, 2.5, data->InverseAxisTable);

    LabSamplerCargo cargo = {*pipeline, data->InverseAxisTable};
    PipelineStage* grid = nullptr;
    ColorPipeline* result = ResampleFloat(*pipeline, 3, LabGridPoints(*flags), scaling,
                                          LabNodeSampler, &cargo, &grid);
    if (!result) {
        ContextFree(context, data);
        return false;
    }
    data->Params = GetClutData(grid)->Params;
    DestroyPipeline(*pipeline);
    *pipeline = result;
    *flags &= ~TransformFlag::NonByteInput;
    *worker = FloatLabClutWorker;
    *pluginData = data;
    *freePluginData = FreeContextBlock;
    return true;
}

}  // namespace cms
