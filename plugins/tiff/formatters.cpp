// The routines of the TIFF formatter plug-in: signed CIELab in 8 and 16 bits
// and 8-bit palette indices. They keep no state, so one transform may run
// them from several threads at once.
#include "tiff/formatter.h"

#include <cstring>

using namespace cms;

namespace {

uint16_t load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Samples of one input pixel: the three Lab samples and the extras behind
// them.
uint32_t inputSamples(const Transform* transform)
{
    return 3 + FormatExtra(QueryTransformInputFormat(transform));
}

// Engine a* or b* to TIFF's signed 16-bit value (a* x 256).
uint16_t tiffAb16(uint16_t v)
{
    return uint16_t(tiffV2FromV4(v) - 0x8000u);
}

// Engine a* or b* to TIFF's signed byte: the version-2 value rounded to its
// high byte, then moved by 128.
uint8_t tiffAb8(uint16_t v)
{
    return uint8_t(int(((tiffV2FromV4(v) + 128u) >> 8)) - 128);
}

// TIFF's signed byte to the engine's (a* + 128) x 257.
uint16_t engineAbFromTiff8(uint8_t stored)
{
    return uint16_t(int32_t(int8_t(stored)) * 257 - 32640);
}

uint8_t* packLab16(const uint16_t values[16], uint8_t* buffer)
{
    store16(buffer, tiffV2FromV4(values[0]));
    store16(buffer + 2, tiffAb16(values[1]));
    store16(buffer + 4, tiffAb16(values[2]));
    return buffer;
}

uint8_t* packLab8(const uint16_t values[16], uint8_t* buffer)
{
    buffer[0] = uint8_t((uint32_t(values[0]) * 65281u + 0x800000u) >> 24);
    buffer[1] = tiffAb8(values[1]);
    buffer[2] = tiffAb8(values[2]);
    return buffer;
}

void paletteEntry(const Transform* transform, uint8_t index, uint16_t rgb[3])
{
    if (const auto* palette = static_cast<const TiffPalette*>(QueryTransformPluginData(transform))) {
        rgb[0] = palette->Red[index];
        rgb[1] = palette->Green[index];
        rgb[2] = palette->Blue[index];
    } else {
        rgb[0] = rgb[1] = rgb[2] = uint16_t(index * 257u);
    }
}

}  // namespace

uint8_t* unpackTiffLab8(Transform* transform, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    values[0] = uint16_t(buffer[0] * 257u);
    values[1] = engineAbFromTiff8(buffer[1]);
    values[2] = engineAbFromTiff8(buffer[2]);
    return buffer + inputSamples(transform);
}

uint8_t* unpackTiffLab16(Transform* transform, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    values[0] = tiffV4FromV2(load16(buffer));
    values[1] = engineAbFromTiff16(load16(buffer + 2));
    values[2] = engineAbFromTiff16(load16(buffer + 4));
    return buffer + 2 * inputSamples(transform);
}

uint8_t* packTiffLab8(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    return packLab8(values, buffer) + 3;
}

uint8_t* packTiffLab16(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    return packLab16(values, buffer) + 6;
}

uint8_t* packTiffLab8Alpha(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    return packLab8(values, buffer) + 4;
}

uint8_t* packTiffLab16Alpha(Transform*, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    return packLab16(values, buffer) + 8;
}

uint8_t* unpackTiffPalette(Transform* transform, uint16_t values[16], uint8_t* buffer, uint32_t)
{
    paletteEntry(transform, buffer[0], values);
    return buffer + 1;
}

uint8_t* unpackTiffPaletteFloat(Transform* transform, float values[16], uint8_t* buffer, uint32_t)
{
    uint16_t words[3];
    paletteEntry(transform, buffer[0], words);
    for (int c = 0; c < 3; ++c)
        values[c] = float(words[c]) / 65535.0f;
    return buffer + 1;
}
