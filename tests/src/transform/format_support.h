// Helpers of the formatter tests: a hand-filled transform record, the
// formats' words, and byte-level access to sample buffers.
#pragma once

#include "test_support.h"
#include "transform/format.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace cms::test {

namespace fmt {
using namespace PixelFormat;
constexpr uint32_t B1 = Bytes(1);
constexpr uint32_t B2 = Bytes(2);
constexpr uint32_t Half = Float | Bytes(2);
constexpr uint32_t Single = Float | Bytes(4);
constexpr uint32_t Dbl = Float | Bytes(0);
constexpr uint32_t Ch(uint32_t n)
{
    return Channels(n);
}
constexpr uint32_t Ex(uint32_t n)
{
    return Extra(n);
}
constexpr uint32_t Cs(uint32_t code)
{
    return ColorSpace(code);
}
constexpr uint32_t Gray = ColorSpace(PixelSpace::Gray);
constexpr uint32_t Rgb = ColorSpace(PixelSpace::Rgb);
constexpr uint32_t Cmyk = ColorSpace(PixelSpace::Cmyk);
constexpr uint32_t Lab = ColorSpace(PixelSpace::Lab);
constexpr uint32_t Xyz = ColorSpace(PixelSpace::Xyz);
constexpr uint32_t LabV2 = ColorSpace(PixelSpace::LabV2);
}  // namespace fmt

// A zeroed transform that carries only the two formats and a context, as the
// formatters see it.
inline Transform FormatTransform(uint32_t inputFormat, uint32_t outputFormat,
                                 EngineContext* context = nullptr)
{
    Transform t{};
    t.InputFormat = inputFormat;
    t.OutputFormat = outputFormat;
    t.Context = context;
    return t;
}

inline WordFormatter Find16(uint32_t format, uint32_t direction, EngineContext* context = nullptr)
{
    return FindFormatter(context, format, direction, Formatter16).Word;
}

inline FloatFormatter FindFloat(uint32_t format, uint32_t direction,
                                EngineContext* context = nullptr)
{
    return FindFormatter(context, format, direction, FormatterFloat).Float;
}

// Samples of any type written to and read from a byte buffer, unaligned.
template <typename T>
void Put(std::vector<uint8_t>& buffer, size_t offset, T value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

template <typename T>
T Get(const std::vector<uint8_t>& buffer, size_t offset)
{
    T value;
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

inline std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

// What each sample slot of a pixel holds, from the layout rules as written:
// a colour value's index, or -1 for an extra sample. The extras lead when
// ExtraFirst XOR Reverse, colours go last to first with Reverse, and
// ExtraFirst without extras (where `lastChannelAsExtra`) places the last
// colour channel as an extra would be placed.
inline std::vector<int> StoredOrder(uint32_t format, bool lastChannelAsExtra)
{
    const uint32_t n = FormatChannels(format);
    const uint32_t e = FormatExtra(format);
    const bool reverse = (format & PixelFormat::Reverse) != 0;
    const bool extraFirst = (format & PixelFormat::ExtraFirst) != 0;
    std::vector<int> extras(e, -1);
    uint32_t colourCount = n;
    if (lastChannelAsExtra && e == 0 && extraFirst && n > 0) {
        colourCount = n - 1;
        extras = {int(n - 1)};
    }
    std::vector<int> colours;
    for (uint32_t i = 0; i < colourCount; ++i) colours.push_back(int(i));
    if (reverse) std::reverse(colours.begin(), colours.end());
    const bool extrasLead = !extras.empty() && extraFirst != reverse;
    std::vector<int> order = extrasLead ? extras : colours;
    const std::vector<int>& rest = extrasLead ? colours : extras;
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

// Byte offset of slot s of pixel i: chunky pixels follow each other, planar
// ones are one sample apart inside planes planeBytes apart.
inline size_t SlotOffset(uint32_t format, size_t pixel, size_t slot, size_t planeBytes)
{
    const size_t size = FormatSampleSize(format);
    const size_t samples = FormatChannels(format) + FormatExtra(format);
    if (format & PixelFormat::Planar) return slot * planeBytes + pixel * size;
    return (pixel * samples + slot) * size;
}

// The exact bytes a buffer of `pixels` pixels takes.
inline size_t BufferBytes(uint32_t format, size_t pixels, size_t planeBytes)
{
    const size_t size = FormatSampleSize(format);
    const size_t samples = FormatChannels(format) + FormatExtra(format);
    if (format & PixelFormat::Planar) return (samples - 1) * planeBytes + pixels * size;
    return pixels * samples * size;
}

}  // namespace cms::test
