// The plug-in chain, the factory that offers a transform to the fast paths
// in their fixed order, and the processor test of the SSE2 path.
#include "accelerated/common.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace cms {

namespace {

constexpr uint32_t RequiredVersion = 2120;

FormatterPlugin FormatterRecord = {
    {PluginMagicNumber, RequiredVersion, uint32_t(PluginType::Formatter), nullptr},
    AcceleratedFormatterProvider,
};

TransformPlugin TransformRecord = {
    {PluginMagicNumber, RequiredVersion, uint32_t(PluginType::Transform), &FormatterRecord.Base},
    AcceleratedTransformFactory,
};

struct FastPath {
    TransformWorkerFactory Try;
    bool Grid;  // resamples the whole pipeline into one grid
};

constexpr FastPath FastPaths[] = {
    {TryFifteenBitMatrixShaper, false},
    {TryByteCurves, false},
    {TryByteMatrixShaperSse2, false},
    {TryByteMatrixShaper, false},
    {TryFloatCurves, false},
    {TryFloatMatrixShaper, false},
    {TryWordMatrixShaper, false},
    {TryBytePrelinearisedClut, true},
    {TryWordRgbClut, true},
    {TryByteCmykClut, true},
    {TryFloatRgbClut, true},
    {TryFloatCmykClut, true},
    {TryFloatLabClut, true},
};

std::atomic<int> Sse2Override{-1};

bool HasLayoutBit(uint32_t format, uint32_t bit)
{
    return (format & bit) != 0;
}

// Lab in the version-2 encoding and signed Lab need the conversions of
// their own formatters, which no fast worker does.
bool IsLabEncodedFormat(uint32_t format)
{
    return HasLayoutBit(format, PixelFormat::SignedLab) ||
           FormatColorSpace(format) == PixelSpace::LabV2;
}

// The stock integer planar formatters leave the planes of an extra-first
// format without extras in storage order, where the frame would rotate them.
bool IsUnrotatedPlanarFormat(uint32_t format)
{
    return !IsFloatFormat(format) && HasLayoutBit(format, PixelFormat::Planar) &&
           HasLayoutBit(format, PixelFormat::ExtraFirst) && FormatExtra(format) == 0;
}

}  // namespace

PluginHeader* GetAcceleratedTransformsPlugin()
{
    return &TransformRecord.Base;
}

bool ProcessorHasSse2()
{
    if (Sse2Override.load(std::memory_order_relaxed) == 0) return false;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (edx & (1u << 26)) != 0;
#else
    return false;
#endif
}

void OverrideSse2ForTesting(int state)
{
    Sse2Override.store(state == 0 ? 0 : -1, std::memory_order_relaxed);
}

bool AcceleratedTransformFactory(TransformWorker* worker, void** pluginData,
                                 PluginDataFree* freePluginData, ColorPipeline** pipeline,
                                 uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    const uint32_t in = *inputFormat;
    const uint32_t out = *outputFormat;
    if (!pipeline || !*pipeline) return false;
    if (*flags & TransformFlag::NoAcceleration) return false;
    // No fast worker evaluates a gamut-check pipeline.
    if (*flags & TransformFlag::GamutCheck) return false;
    // Inverted samples are read and written right by one path only; every
    // other path would convert the stored samples as they are.
    const bool inverted =
        HasLayoutBit(in, PixelFormat::Inverted) || HasLayoutBit(out, PixelFormat::Inverted);
    if (inverted && !IsByteCmykClutPair(in, out)) return false;
    // The stock road un-premultiplies; the fast workers would convert the
    // stored samples and change the colours.
    if (HasLayoutBit(in, PixelFormat::Premultiplied) ||
        HasLayoutBit(out, PixelFormat::Premultiplied))
        return false;
    if ((*flags & TransformFlag::CopyExtraChannels) && FormatExtra(in) != FormatExtra(out))
        return false;
    // The frame places the colour samples right for at most one extra
    // channel, and copies only the first.
    if (FormatExtra(in) > 1 || FormatExtra(out) > 1) return false;
    if (IsLabEncodedFormat(in) || IsLabEncodedFormat(out)) return false;
    // The float workers read and write samples in native byte order, and no
    // fast worker carries the dithered remainders from pixel to pixel.
    if ((IsFloatFormat(in) && HasLayoutBit(in, PixelFormat::SwapBytes)) ||
        (IsFloatFormat(out) && HasLayoutBit(out, PixelFormat::SwapBytes)))
        return false;
    if (HasLayoutBit(out, PixelFormat::Dithered)) return false;
    if (IsUnrotatedPlanarFormat(in) || IsUnrotatedPlanarFormat(out)) return false;
    if (FormatChannels(in) != GetPipelineInputChannels(*pipeline) ||
        FormatChannels(out) != GetPipelineOutputChannels(*pipeline))
        return false;

    const bool keptCurves =
        (*flags & (TransformFlag::KeepInputCurves | TransformFlag::KeepOutputCurves)) != 0;
    for (const FastPath& path : FastPaths) {
        // The grid workers would leave kept curves unapplied.
        if (path.Grid && keptCurves) continue;
        if (inverted && path.Try != TryByteCmykClut) continue;
        if (path.Try(worker, pluginData, freePluginData, pipeline, inputFormat, outputFormat,
                     flags))
            return true;
    }
    return false;
}

}  // namespace cms
