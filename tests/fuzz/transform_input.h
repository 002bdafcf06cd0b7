// The input of the "transform" fuzz target, shared by the target and the
// generator of its seeds (transform_seeds_test.cpp):
//
//   byte 0       options: 1 the program's plug-ins in the context, 2 the
//                threaded plug-in with several workers, 4 a second pass with
//                allocations failing, 8 a colour map attached to a TIFF
//                palette input; bits 4-5 lines of the strided pass less one,
//                bits 6-7 padding bytes of each of its lines (1, 3, 8, 13)
//   byte 1       intent: 0-3, the purity intents 20-22, or any byte
//   bytes 2-5    transform flags (big-endian; grid points of 2 to 9 only)
//   bytes 6-10   the input format word, bytes 11-15 the output one: a kind
//                byte (0 mod 8: the next four bytes are the word itself;
//                1 mod 8: the TIFF palette word; else a layout of the
//                table below, a sample kind and a byte of modifiers)
//   byte 16      pixels, 0-64
//   bytes 17-18  the allocation the failing pass fails at, modulo the
//                allocations of the first pass
//   then two profiles, each behind a big-endian 32-bit length (a second
//   one of length 0: a transform of the first profile alone), then the
//   input pixels' bytes, repeated as needed (zeros when there are none).
#pragma once

#include "engine.h"
#include "tiff/formatter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cms::fuzz::transforminput {

namespace option {
constexpr uint8_t Plugins = 1;
constexpr uint8_t ManyWorkers = 2;
constexpr uint8_t FailingPass = 4;
constexpr uint8_t Palette = 8;
}  // namespace option

constexpr size_t HeaderBytes = 19;
constexpr uint32_t MaxPixels = 64;

struct Layout {
    uint32_t Space;
    uint32_t Channels;
};
inline constexpr Layout Layouts[] = {
    {PixelSpace::Gray, 1},         {PixelSpace::Rgb, 3},      {PixelSpace::Cmyk, 4},
    {PixelSpace::Lab, 3},          {PixelSpace::Xyz, 3},      {PixelSpace::Cmy, 3},
    {PixelSpace::YCbCr, 3},        {PixelSpace::Yxy, 3},      {PixelSpace::Hsv, 3},
    {PixelSpace::Hls, 3},          {PixelSpace::Luv, 3},      {PixelSpace::LabV2, 3},
    {PixelSpace::Generic1 + 1, 2}, {PixelSpace::Generic1 + 4, 5}, {PixelSpace::Generic1 + 5, 6},
    {PixelSpace::Generic1 + 7, 8}, {PixelSpace::Any, 3},      {PixelSpace::Any, 15},
};
constexpr uint8_t LayoutCount = sizeof Layouts / sizeof Layouts[0];

// The sample kinds: the bits of the word that say how one sample is stored.
inline constexpr uint32_t Samples[] = {
    PixelFormat::Bytes(1),
    PixelFormat::Bytes(2),
    PixelFormat::Bytes(2) | PixelFormat::SwapBytes,
    PixelFormat::Float | PixelFormat::Bytes(2),
    PixelFormat::Float | PixelFormat::Bytes(4),
    PixelFormat::Float | PixelFormat::Bytes(0),
    PixelFormat::Bytes(2) | PixelFormat::FifteenBit,
    PixelFormat::Bytes(1) | PixelFormat::Dithered,
    PixelFormat::Bytes(4),
    PixelFormat::Bytes(0),
};
constexpr uint8_t SampleCount = sizeof Samples / sizeof Samples[0];

// The modifier byte: 1 planar, 2 reverse, 4 inverted, 8 extras first,
// 16 premultiplied, 32 signed Lab, bits 6-7 extra samples.
constexpr uint8_t Planar = 1;

inline uint32_t FormatWord(const uint8_t field[5])
{
    switch (field[0] % 8) {
    case 0:
        return uint32_t(field[1]) << 24 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 8 |
               field[4];
    case 1:
        return kTiffPaletteFormat;
    default:
        break;
    }
    const Layout& layout = Layouts[field[1] % LayoutCount];
    const uint8_t modifiers = field[3];
    uint32_t word = PixelFormat::ColorSpace(layout.Space) |
                    PixelFormat::Channels(layout.Channels) | Samples[field[2] % SampleCount] |
                    PixelFormat::Extra(modifiers >> 6);
    if (modifiers & 1) word |= PixelFormat::Planar;
    if (modifiers & 2) word |= PixelFormat::Reverse;
    if (modifiers & 4) word |= PixelFormat::Inverted;
    if (modifiers & 8) word |= PixelFormat::ExtraFirst;
    if (modifiers & 16) word |= PixelFormat::Premultiplied;
    if (modifiers & 32) word |= PixelFormat::SignedLab;
    return word;
}

// The bytes of one pixel, and of one sample, of a buffer the word describes.
inline uint32_t SampleBytes(uint32_t word)
{
    return FormatSampleSize(word);
}
inline uint32_t PixelBytes(uint32_t word)
{
    return (FormatChannels(word) + FormatExtra(word)) * SampleBytes(word);
}

// A table field of the layout whose space is `space` and of the sample
// kind `sample` (an index of Samples), for the seed generator.
inline bool TableField(uint32_t space, uint8_t sample, uint8_t modifiers, uint8_t field[5])
{
    for (uint8_t i = 0; i < LayoutCount; ++i) {
        if (Layouts[i].Space == space) {
            field[0] = 2;
            field[1] = i;
            field[2] = sample;
            field[3] = modifiers;
            field[4] = 0;
            return true;
        }
    }
    return false;
}

struct Header {
    uint8_t Options = 0;
    uint8_t Intent = 0;
    uint32_t Flags = 0;
    uint8_t Input[5] = {};
    uint8_t Output[5] = {};
    uint8_t Pixels = 0;
    uint16_t FailAt = 0;
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline std::vector<uint8_t> Encode(const Header& header, const std::vector<uint8_t>& first,
                                   const std::vector<uint8_t>& second,
                                   const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    out.push_back(header.Options);
    out.push_back(header.Intent);
    PutU32(out, header.Flags);
    out.insert(out.end(), header.Input, header.Input + 5);
    out.insert(out.end(), header.Output, header.Output + 5);
    out.push_back(header.Pixels);
    out.push_back(uint8_t(header.FailAt >> 8));
    out.push_back(uint8_t(header.FailAt));
    PutU32(out, uint32_t(first.size()));
    out.insert(out.end(), first.begin(), first.end());
    PutU32(out, uint32_t(second.size()));
    out.insert(out.end(), second.begin(), second.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace cms::fuzz::transforminput
