#pragma once

// The TIFF formatter plug-in. TIFF stores CIELab with signed a* and b*, and
// pixels as indices into a colour map; the engine's stock formatters know
// neither. The plug-in serves both to the transforms of any context it is
// registered into:
//  - every format with PixelFormat::SignedLab of three integer channels of
//    8 or 16 bits, chunky, asked for 16-bit precision: TIFF CIELab in, and
//    out with at most one extra (alpha) sample, which the extra-channel
//    copier fills;
//  - the input format kTiffPaletteFormat: one 8-bit index per pixel, read as
//    RGB through the TiffPalette the caller attached to the transform as its
//    plug-in data, in 16-bit precision and, for float outputs, in float
//    precision (a 16-bit routine handed out for a float request would fill
//    the float values with words).
// Anything else finds no routine here, and the engine's tables are asked.

#include "engine.h"

#include <cstdint>

// 8-bit palette indices, read as RGB: ColorSpace RGB, one channel, one byte.
constexpr uint32_t kTiffPaletteFormat = cms::PixelFormat::ColorSpace(cms::PixelSpace::Rgb) |
                                        cms::PixelFormat::Channels(1) |
                                        cms::PixelFormat::Bytes(1);
static_assert(kTiffPaletteFormat == 0x40009u);

// A transform's colour map: the 16-bit red, green and blue of each index.
struct TiffPalette {
    uint16_t Red[256];
    uint16_t Green[256];
    uint16_t Blue[256];
};

// A zero-filled palette from the context's memory (the transform's context:
// its free routine releases it there), or null.
TiffPalette* newTiffPalette(cms::EngineContext* context);
// The PluginDataFree of a transform that holds a palette.
void freeTiffPalette(cms::EngineContext* context, void* palette);

// The plug-in record ("frmH", one provider, no next), ready for
// RegisterContextPlugins and RegisterGlobalPlugins, which copy it.
cms::PluginHeader* tiffFormatterPlugin();

// The provider: direction 0 input, 1 output; precision bit 0 set asks for a
// float routine (cms::FormatterRoutine::Float), else a word routine.
cms::FormatterRoutine tiffFormatterFactory(uint32_t format, uint32_t direction,
                                           uint32_t precision);

// The routines. Engine values are version-4 16-bit Lab (L* x 655.35,
// (a* + 128) x 257); TIFF's 16-bit Lab follows the version-2 scale (L* x
// 652.8, a* x 256 as a signed number), its 8-bit Lab is L* x 2.55 and a*
// as a signed byte. Samples are in the machine's byte order, as the TIFF
// library hands them over. Unpackers step over the format's extra samples;
// packers leave them to the extra-channel copier.
uint8_t* unpackTiffLab8(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                        uint32_t planeBytes);
uint8_t* unpackTiffLab16(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                         uint32_t planeBytes);
uint8_t* packTiffLab8(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                      uint32_t planeBytes);
uint8_t* packTiffLab16(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                       uint32_t planeBytes);
uint8_t* packTiffLab8Alpha(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                           uint32_t planeBytes);
uint8_t* packTiffLab16Alpha(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                            uint32_t planeBytes);
// The palette entry of the index; a transform without a palette reads the
// index as a grey ramp (i x 257 in all three channels).
uint8_t* unpackTiffPalette(cms::Transform* transform, uint16_t values[16], uint8_t* buffer,
                           uint32_t planeBytes);
// The same entry as float values 0..1 (v / 65535).
uint8_t* unpackTiffPaletteFloat(cms::Transform* transform, float values[16], uint8_t* buffer,
                                uint32_t planeBytes);

// The sample conversions the routines are made of.
// Engine 16-bit (version 4) to the version-2 scale: floor((v x 256 + 128) / 257).
constexpr uint16_t tiffV2FromV4(uint32_t v)
{
    return uint16_t((v * 256u + 128u) / 257u);
}
// The way back, v x 257 / 256 rounded (at most 0xFFFF): every version-2
// value comes back from tiffV2FromV4 unchanged. (v OR v >> 8, which looks
// alike, is short by up to 255, a 16-bit sample read at 8-bit precision.)
constexpr uint16_t tiffV4FromV2(uint32_t v)
{
    const uint32_t w = (v * 257u + 128u) >> 8;
    return uint16_t(w > 0xFFFFu ? 0xFFFFu : w);
}
// TIFF's signed 16-bit a* or b* (as stored, unsigned) to the engine's value.
// Values above a* = 127 (0x7F01..0x7FFF) saturate to 0xFFFF.
constexpr uint16_t engineAbFromTiff16(uint16_t stored)
{
    if (stored <= 0x7F00u)
        return tiffV4FromV2(stored + 0x8000u);
    if (stored >= 0x8000u)
        return tiffV4FromV2(stored - 0x8000u);
    return 0xFFFFu;
}
