// Curve-only pipelines: one lookup table per channel, 8-bit or float.
#include "accelerated/common.h"
#include "transform/format.h"

#include <cmath>
#include <initializer_list>

namespace cms {

namespace {

// Any number of curve stages passes, since the tables sample the chain as a whole. One stage of
// another kind ends the walk with false, because it may mix channels and a table indexed by one
// channel cannot express that. A pipeline with no stages returns true.
bool AllStagesAreCurveSets(const ColorPipeline* pipeline)
{
    for (const PipelineStage* s = GetFirstStage(pipeline); s; s = GetNextStage(s))
        if (GetStageType(s) != StageSignature::CurveSet) return false;
    return true;
}

// The workers below exist for one and three channels only, so four-channel formats are refused
// here, and so is a change of count such as 3 in and 1 out.
bool SameChannelsOneOrThree(uint32_t inputFormat, uint32_t outputFormat)
{
    const uint32_t n = FormatChannels(inputFormat);
    return n == FormatChannels(outputFormat) && (n == 1 || n == 3);
}

// Receives the 16-byte aligned struct, which need not start where its memory block starts. The
// address to free is the one TryFloatCurves saved inside the struct.
void FreeFloatCurveData(EngineContext* context, void* data)
{
    if (data) ContextFree(context, static_cast<FloatCurveData*>(data)->Allocation);
}

}  // namespace

// ---------------------------------------------------------------------------
// Workers

void ByteCurve1Worker(Transform* transform, const void* input, void* output,
                      uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    // The type argument must name the struct that TryByteCurves stores as plugin data, because the
    // kernel finds its tables through it.
    WalkLines<ByteCurveTables>(transform, input, output, pixelsPerLine, lineCount, strides,
                               ByteCurve1Run);
}

void ByteCurve3Worker(Transform* transform, const void* input, void* output,
                      uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<ByteCurveTables>(transform, input, output, pixelsPerLine, lineCount, strides,
                               ByteCurve3Run);
}

void ByteCopy1Worker(Transform* transform, const void* input, void* output,
                     uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    // The copy kernel takes no tables, so the lambda drops that argument to fit the callback shape
    // the curve kernels have.
    WalkLines<ByteCurveTables>(
        transform, input, output, pixelsPerLine, lineCount, strides,
        [](const ByteCurveTables*, const PixelRun& run) { ByteCopy1Run(run); });
}

void ByteCopy3Worker(Transform* transform, const void* input, void* output,
                     uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<ByteCurveTables>(
        transform, input, output, pixelsPerLine, lineCount, strides,
        [](const ByteCurveTables*, const PixelRun& run) { ByteCopy3Run(run); });
}

void FloatCurve1Worker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    // Float workers must be paired with the data TryFloatCurves builds; the byte tables have
    // another layout.
    WalkLines<FloatCurveData>(transform, input, output, pixelsPerLine, lineCount, strides,
                              FloatCurve1Run);
}

void FloatCurve3Worker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<FloatCurveData>(transform, input, output, pixelsPerLine, lineCount, strides,
                              FloatCurve3Run);
}

void FloatCopy1Worker(Transform* transform, const void* input, void* output,
                      uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<FloatCurveData>(
        transform, input, output, pixelsPerLine, lineCount, strides,
        [](const FloatCurveData*, const PixelRun& run) { FloatCopy1Run(run); });
}

void FloatCopy3Worker(Transform* transform, const void* input, void* output,
                      uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<FloatCurveData>(
        transform, input, output, pixelsPerLine, lineCount, strides,
        [](const FloatCurveData*, const PixelRun& run) { FloatCopy3Run(run); });
}

bool IsUnitFloatFormat(uint32_t format)
{
    // The float tables are sampled over 0..1 only, which decides what may pass. Lab is out, for
    // example, because its L runs to 100; XYZ and ink spaces are refused as well, and so are
    // floats of any size but 4 bytes.
    const uint32_t space = FormatColorSpace(format);
    return IsFloatFormat(format) && FormatBytes(format) == 4 && !IsInkSpace(format) &&
           space != PixelSpace::Lab && space != PixelSpace::Xyz;
}

// ---------------------------------------------------------------------------
// Kernels

void ByteCurve1Run(const ByteCurveTables* tables, const PixelRun& run)
{
    const uint8_t* t = tables->Tables[0];
    // A byte index reaches 0..255, exactly the entries TryByteCurves fills, so no bounds check is
    // needed.
    WalkPixels<1, uint8_t>(run, [t](const uint8_t* s, uint8_t* d) { d[0] = t[s[0]]; });
}

void ByteCurve3Run(const ByteCurveTables* tables, const PixelRun& run)
{
    const auto& t = tables->Tables;
    WalkPixels<3, uint8_t>(run, [&t](const uint8_t* s, uint8_t* d) {
        d[0] = t[0][s[0]];
        d[1] = t[1][s[1]];
        d[2] = t[2][s[2]];
    });
}

void ByteCopy1Run(const PixelRun& run)
{
    WalkPixels<1, uint8_t>(run, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; });
}

void ByteCopy3Run(const PixelRun& run)
{
    WalkPixels<3, uint8_t>(run, [](const uint8_t* s, uint8_t* d) {
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) d[c] = s[c];
    });
}

// Interpolates linearly in a table whose entry i holds the curve at i / 32768. With v = 100.25 /
// 32768, x is 100.25, i is 100 and upper is 101, so the result is table[100] plus a quarter of the
// step to table[101].
float LookupFloatTable(const float* table, float v)
{
    // NaN has to be caught first: both comparisons below are false for it, and it would reach the
    // conversion to an integer index.
    if (std::isnan(v)) return table[0];
    if (v < 1e-9f || v >= 1.0f) return v;
    // Here v is at least 1e-9 and below 1, so x stays below 32768 and the highest index read is
    // 32768, an entry the table must have.
    const float x = v * 32768.0f;
    // The integer part after rounding to the nearest 1/65536 (x < 2^15, so
    // the scaled value fits easily).
    const auto i = uint32_t(int64_t(double(x) * 65536.0 + 0.5) >> 16);
    // If x lies a hair under a whole number, i has already rounded up to equal upper; the
    // difference is then zero and that entry is the result.
    const auto upper = uint32_t(std::ceil(x));
    return table[i] + (table[upper] - table[i]) * (x - float(i));
}

void FloatCurve1Run(const FloatCurveData* data, const PixelRun& run)
{
    const float* t = data->Tables[0];
    WalkPixels<1, float>(run, [t](const float* s, float* d) { d[0] = LookupFloatTable(t, s[0]); });
}

void FloatCurve3Run(const FloatCurveData* data, const PixelRun& run)
{
    const auto& t = data->Tables;
    WalkPixels<3, float>(run, [&t](const float* s, float* d) {
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) d[c] = LookupFloatTable(t[c], s[c]);
    });
}

void FloatCopy1Run(const PixelRun& run)
{
    // A NaN sample stays NaN here, whereas the curve kernel replaces it with the table's first
    // entry.
    WalkPixels<1, float>(run, [](const float* s, float* d) { d[0] = s[0]; });
}

void FloatCopy3Run(const PixelRun& run)
{
    WalkPixels<3, float>(run, [](const float* s, float* d) {
        #pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) d[c] = s[c];
    });
}

// ---------------------------------------------------------------------------
// The paths

bool TryByteCurves(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                   ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                   uint32_t* flags)
{
    // The refusals come before any argument is written, so after false the caller's worker, flags
    // and data are as they were.
    if (IsFloatFormat(*inputFormat) || IsFloatFormat(*outputFormat)) return false;
    if (!IsByteFormat(*inputFormat) || !IsByteFormat(*outputFormat)) return false;
    if (!SameChannelsOneOrThree(*inputFormat, *outputFormat)) return false;
    if (!AllStagesAreCurveSets(*pipeline)) return false;

    const uint32_t channels = FormatChannels(*inputFormat);
    // With one channel only Tables[0] is filled, and the zeroed allocation leaves the other tables
    // at zero.
    auto* tables = static_cast<ByteCurveTables*>(
        ContextAllocZeroed(GetPipelineContext(*pipeline), sizeof(ByteCurveTables)));
    if (!tables) return false;

    bool identity = true;
    for (uint32_t i = 0; i < 256; ++i) {
        float in[PipelineChannelLimit];
        float out[PipelineChannelLimit] = {};
        // The same value goes into every channel. Curve stages keep channels apart, so one
        // evaluation yields entry i of all the tables in use.
        for (float& v : in) v = float(i) / 255.0f;
        EvaluatePipelineFloat(in, out, *pipeline);
        for (uint32_t c = 0; c < channels; ++c) {
            // The result passes through 16 bits on its way to a byte. An unchanged i = 128 gives
            // 128 / 255 x 65535 = 32896 = 0x8080, whose high and low bytes are both 128.
            const uint32_t w = SaturateToWord(double(out[c]) * 65535.0 + 0.5);
            tables->Tables[c][i] = WordToByte(w);
            // A single entry that differs from its index, in any channel in use, rules out the
            // copy workers.
            if (tables->Tables[c][i] != i) identity = false;
        }
    }

    *flags |= TransformFlag::NoPixelCache;
    *flags &= ~TransformFlag::NonByteInput;
    // The tables are handed over with a copy worker too, although its kernel ignores them, so
    // release is the same in both cases.
    if (identity)
        *worker = channels == 1 ? ByteCopy1Worker : ByteCopy3Worker;
    else
        *worker = channels == 1 ? ByteCurve1Worker : ByteCurve3Worker;
    *pluginData = tables;
    *freePluginData = ContextFree;
    return true;
}

bool TryFloatCurves(TransformWorker* worker, void** pluginData, PluginDataFree* freePluginData,
                    ColorPipeline** pipeline, uint32_t* inputFormat, uint32_t* outputFormat,
                    uint32_t* flags)
{
    for (uint32_t format : {*inputFormat, *outputFormat})
        if (!IsUnitFloatFormat(format)) return false;
    if (!SameChannelsOneOrThree(*inputFormat, *outputFormat)) return false;
    if (!AllStagesAreCurveSets(*pipeline)) return false;

    const uint32_t channels = FormatChannels(*inputFormat);
    void* allocation = nullptr;
    auto* data = static_cast<FloatCurveData*>(
        AllocAligned16(GetPipelineContext(*pipeline), sizeof(FloatCurveData), &allocation));
    if (!data) return false;
    // Must be set before the struct is handed over, as the free routine gets only the aligned
    // pointer.
    data->Allocation = allocation;

    bool identity = true;
    for (uint32_t i = 0; i < FloatTableEntries; ++i) {
        float in[PipelineChannelLimit];
        float out[PipelineChannelLimit] = {};
        // This division is exact in a float, and LookupFloatTable multiplies by the same 32768, so
        // v = 0.5 lands on entry 16384 with nothing to interpolate. The two constants and
        // FloatTableEntries have to change together.
        const float x = float(i) / 32768.0f;
        for (float& v : in) v = x;
        EvaluatePipelineFloat(in, out, *pipeline);
        for (uint32_t c = 0; c < channels; ++c) {
            data->Tables[c][i] = out[c];
            // The test is negated so that a NaN output also counts as a difference. The tolerance
            // is about 0.66 of a 16-bit step (1 / 65535).
            if (!(std::fabs(out[c] - x) <= 1e-5f)) identity = false;
        }
    }

    *flags |= TransformFlag::NoPixelCache;
    *flags &= ~TransformFlag::NonByteInput;
    // A curve within the tolerance is treated as a plain copy, so the output then equals the input
    // and not the sampled curve.
    if (identity)
        *worker = channels == 1 ? FloatCopy1Worker : FloatCopy3Worker;
    else
        *worker = channels == 1 ? FloatCurve1Worker : FloatCurve3Worker;
    *pluginData = data;
    *freePluginData = FreeFloatCurveData;
    return true;
}

}  // namespace cms
