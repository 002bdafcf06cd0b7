// The extra-channel copier: formatters skip extra (alpha) samples, so a
// transform made with TransformFlag::CopyExtraChannels copies them from the
// input buffer to the output buffer before any colour is converted,
// converting each sample between the two formats' sample types.
#include "transform/extra.h"

#include <cstring>
#include <limits>

namespace cms {

// Double-to-float narrowing of out-of-range values gives infinity only on
// IEEE 754 hosts.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the sample conversions assume IEEE 754 floats");

namespace {

// The sample types an extra channel can have; the order indexes the
// converter table.
enum SampleKind : int {
    Kind8 = 0,
    Kind16 = 1,
    Kind16Swapped = 2,
    KindHalf = 3,
    KindFloat = 4,
    KindDouble = 5,
    KindCount = 6,
    KindNone = -1,
};

int KindOf(uint32_t format)
{
    const uint32_t bytes = FormatBytes(format);
    if (IsFloatFormat(format)) {
        if (bytes == 2) return KindHalf;
        if (bytes == 4) return KindFloat;
        if (bytes == 0) return KindDouble;
        return KindNone;
    }
    if (bytes == 1) return Kind8;
    if (bytes == 2) return (format & PixelFormat::SwapBytes) ? Kind16Swapped : Kind16;
    return KindNone;
}

// Buffers carry no alignment promise: samples are moved byte-wise.
template <typename T>
T Load(const void* source)
{
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

template <typename T>
void Store(void* destination, T value)
{
    std::memcpy(destination, &value, sizeof value);
}

uint16_t Swap16(uint16_t v)
{
    return uint16_t((v << 8) | (v >> 8));
}

// The formatters' 16-to-8 rule: v / 257 rounded to nearest.
uint8_t From16To8(uint32_t v)
{
    return uint8_t((v * 65281u + 0x800000u) >> 24);
}

// x scaled to 0..255 (or 0..65535), plus 0.5, truncated. NaN gives 0 and
// out-of-range values saturate, so no conversion sees a value it cannot hold.
uint8_t Quantize8(double x)
{
    const double d = x * 255.0 + 0.5;
    if (!(d > 0.0)) return 0;
    if (d >= 255.0) return 255;
    return uint8_t(d);
}

uint16_t Quantize16(double x)
{
    const double d = x * 65535.0 + 0.5;
    if (!(d > 0.0)) return 0;
    if (d >= 65535.0) return 0xFFFF;
    return uint16_t(d);
}

constexpr size_t SampleBytes[KindCount] = {1, 2, 2, 2, 4, 8};

// One sample from kind From to kind To. Integer sources divide in single
// precision for half and float destinations and in double precision for
// double ones.
template <int From, int To>
void ConvertSample(void* destination, const void* source)
{
    if constexpr (From == To) {
        // An in-place call may hand the same position as both.
        std::memmove(destination, source, SampleBytes[From]);
    } else if constexpr (From == Kind8) {
        const uint8_t v = Load<uint8_t>(source);
        if constexpr (To == Kind16)
            Store<uint16_t>(destination, uint16_t(v * 257u));
        else if constexpr (To == Kind16Swapped)
            Store<uint16_t>(destination, Swap16(uint16_t(v * 257u)));
        else if constexpr (To == KindHalf)
            Store<uint16_t>(destination, FloatToHalf(float(v) / 255.0f));
        else if constexpr (To == KindFloat)
            Store<float>(destination, float(v) / 255.0f);
        else
            Store<double>(destination, double(v) / 255.0);
    } else if constexpr (From == Kind16 || From == Kind16Swapped) {
        uint16_t v = Load<uint16_t>(source);
        if constexpr (From == Kind16Swapped) v = Swap16(v);
        if constexpr (To == Kind8)
            Store<uint8_t>(destination, From16To8(v));
        else if constexpr (To == Kind16)
            Store<uint16_t>(destination, v);
        else if constexpr (To == Kind16Swapped)
            Store<uint16_t>(destination, Swap16(v));
        else if constexpr (To == KindHalf)
            Store<uint16_t>(destination, FloatToHalf(float(v) / 65535.0f));
        else if constexpr (To == KindFloat)
            Store<float>(destination, float(v) / 65535.0f);
        else
            Store<double>(destination, double(v) / 65535.0);
    } else {
        // Floating-point sources: quantised from double, narrowed to float
        // for half and float destinations.
        double x = 0.0;
        if constexpr (From == KindHalf)
            x = HalfToFloat(Load<uint16_t>(source));
        else if constexpr (From == KindFloat)
            x = Load<float>(source);
        else
            x = Load<double>(source);
        if constexpr (To == Kind8)
            Store<uint8_t>(destination, Quantize8(x));
        else if constexpr (To == Kind16)
            Store<uint16_t>(destination, Quantize16(x));
        else if constexpr (To == Kind16Swapped)
            Store<uint16_t>(destination, Swap16(Quantize16(x)));
        else if constexpr (To == KindHalf)
            Store<uint16_t>(destination, FloatToHalf(float(x)));
        else if constexpr (To == KindFloat)
            Store<float>(destination, float(x));
        else
            Store<double>(destination, x);
    }
}

template <int From>
constexpr ExtraChannelCopier Row[KindCount] = {
    ConvertSample<From, Kind8>,         ConvertSample<From, Kind16>,
    ConvertSample<From, Kind16Swapped>, ConvertSample<From, KindHalf>,
    ConvertSample<From, KindFloat>,     ConvertSample<From, KindDouble>,
};

// Indexed [source kind][destination kind].
constexpr const ExtraChannelCopier* ExtraChannelCopiers[KindCount] = {
    Row<Kind8>, Row<Kind16>, Row<Kind16Swapped>, Row<KindHalf>, Row<KindFloat>, Row<KindDouble>,
};

// The sample slot of each extra channel inside the pixel. The extras fill
// the first slots when ExtraFirst XOR Reverse, else the last; Reverse also
// reverses their order, as it reverses the whole pixel.
bool ExtraSlots(uint32_t format, size_t slots[MaxExtraSamples])
{
    const uint32_t channels = FormatChannels(format);
    const uint32_t extra = FormatExtra(format);
    const uint32_t total = channels + extra;
    if (total < 1 || total > 15) return false;
    const bool reverse = (format & PixelFormat::Reverse) != 0;
    const bool extraFirst = (format & PixelFormat::ExtraFirst) != 0;
    const uint32_t blockStart = (extraFirst != reverse) ? 0 : channels;
    for (uint32_t k = 0; k < extra; ++k)
        slots[k] = blockStart + (reverse ? extra - 1 - k : k);
    return true;
}

}  // namespace

bool ChunkyExtraOffsets(uint32_t format, size_t offsets[MaxExtraSamples],
                        size_t increments[MaxExtraSamples])
{
    size_t slots[MaxExtraSamples];
    if (!ExtraSlots(format, slots)) return false;
    const size_t sample = FormatSampleSize(format);
    const size_t pixel = size_t(FormatChannels(format) + FormatExtra(format)) * sample;
    for (uint32_t k = 0; k < FormatExtra(format); ++k) {
        offsets[k] = slots[k] * sample;
        increments[k] = pixel;
    }
    return true;
}

bool PlanarExtraOffsets(uint32_t format, uint32_t planeBytes, size_t offsets[MaxExtraSamples],
                        size_t increments[MaxExtraSamples])
{
    size_t slots[MaxExtraSamples];
    if (!ExtraSlots(format, slots)) return false;
    const size_t sample = FormatSampleSize(format);
    for (uint32_t k = 0; k < FormatExtra(format); ++k) {
        offsets[k] = slots[k] * size_t(planeBytes);
        increments[k] = sample;
    }
    return true;
}

ExtraChannelCopier PickExtraChannelCopier(EngineContext* context, uint32_t inputFormat,
                                          uint32_t outputFormat)
{
    const int from = KindOf(inputFormat);
    const int to = KindOf(outputFormat);
    if (from == KindNone || to == KindNone) {
        ReportError(context, ErrorCode::Unsupported, "Unrecognized alpha channel width");
        return nullptr;
    }
    return ExtraChannelCopiers[from][to];
}

void CopyExtraChannels(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    if (!(transform->Flags & TransformFlag::CopyExtraChannels)) return;
    const uint32_t inputFormat = transform->InputFormat;
    const uint32_t outputFormat = transform->OutputFormat;
    // In place with one layout: the extras already are where they belong.
    if (inputFormat == outputFormat && input == output) return;
    const uint32_t extra = FormatExtra(inputFormat);
    if (extra == 0 || extra != FormatExtra(outputFormat)) return;

    size_t inOffsets[MaxExtraSamples], inSteps[MaxExtraSamples];
    size_t outOffsets[MaxExtraSamples], outSteps[MaxExtraSamples];
    const bool inOk =
        (inputFormat & PixelFormat::Planar)
            ? PlanarExtraOffsets(inputFormat, strides->PlaneBytesIn, inOffsets, inSteps)
            : ChunkyExtraOffsets(inputFormat, inOffsets, inSteps);
    if (!inOk) return;
    const bool outOk =
        (outputFormat & PixelFormat::Planar)
            ? PlanarExtraOffsets(outputFormat, strides->PlaneBytesOut, outOffsets, outSteps)
            : ChunkyExtraOffsets(outputFormat, outOffsets, outSteps);
    if (!outOk) return;

    const ExtraChannelCopier convert =
        PickExtraChannelCopier(transform->Context, inputFormat, outputFormat);
    if (!convert) return;

    // Positions are byte counts from the buffer starts, so no pointer is
    // formed past the samples actually touched.
    const auto* in = static_cast<const uint8_t*>(input);
    auto* out = static_cast<uint8_t*>(output);
    size_t inLine = 0;
    size_t outLine = 0;
    for (uint32_t line = 0; line < lineCount; ++line) {
        if (extra == 1) {
            size_t inAt = inLine + inOffsets[0];
            size_t outAt = outLine + outOffsets[0];
            for (uint32_t i = 0; i < pixelsPerLine; ++i) {
                convert(out + outAt, in + inAt);
                inAt += inSteps[0];
                outAt += outSteps[0];
            }
        } else {
            size_t inAt[MaxExtraSamples], outAt[MaxExtraSamples];
            for (uint32_t k = 0; k < extra; ++k) {
                inAt[k] = inLine + inOffsets[k];
                outAt[k] = outLine + outOffsets[k];
            }
            for (uint32_t i = 0; i < pixelsPerLine; ++i)
                for (uint32_t k = 0; k < extra; ++k) {
                    convert(out + outAt[k], in + inAt[k]);
                    inAt[k] += inSteps[k];
                    outAt[k] += outSteps[k];
                }
        }
        inLine += strides->LineBytesIn;
        outLine += strides->LineBytesOut;
    }
}

}  // namespace cms
