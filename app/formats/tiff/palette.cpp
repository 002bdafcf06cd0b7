/*
 * Copies a palette directory's ColorMap, widened to 16 bits where needed, into a record the
 * transform owns.
 */
#include "formats/tiff/palette.h"

#include "tiff/formatter.h"

using namespace cms;

bool attachTiffPalette(TIFF* tiff, cms::Transform* transform)
{
    if (!transform || QueryTransformPluginData(transform))
        return false;
    TiffPalette* palette = newTiffPalette(QueryTransformContext(transform));
    if (!palette)
        return false;

    // The map has 2^BitsPerSample entries per channel; the converter reads
    // 8-bit indices, and smaller maps leave the other entries black.
    uint16_t bits = 1;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    // A 4-bit image fills 16 entries; depths above 8 stop at 256.
    const int entries = bits >= 8 ? 256 : 1 << bits;
    const uint16_t* map[3] = {};
    uint16_t* channels[3] = {palette->Red, palette->Green, palette->Blue};
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &map[0], &map[1], &map[2]) && map[0] && map[1] &&
        map[2]) {
        // One wide entry in any channel decides for all three, so the channels keep the same
        // scale. In a narrow map 255 becomes 255 x 257 = 65535.
        bool wide = false;
        for (const uint16_t* channel : map)
            for (int i = 0; i < entries; ++i)
                wide = wide || channel[i] >= 256;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < entries; ++i)
                channels[c][i] = wide ? map[c][i] : uint16_t(map[c][i] * 257u);
    } else {
        for (uint16_t* channel : channels)
            for (int i = 0; i < 256; ++i)
                channel[i] = uint16_t(i * 257);
    }
    // From here the transform frees the palette through freeTiffPalette.
    SetTransformPluginData(transform, palette, freeTiffPalette);
    return true;
}
