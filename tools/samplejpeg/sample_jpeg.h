// The sample photograph of the README's example, the runner's tests and the
// end-to-end benchmark: an untagged sRGB test chart of any size, made from
// arithmetic alone so that every build makes the same file.
//
// The chart has three bands from top to bottom: every hue across the width,
// running from white through the full colour to black down the band; a
// neutral ramp from black to white, smooth above and in 16 steps below;
// and two rows of saturated patches (the primaries and secondaries, black
// and white, then the colours between them, a mid grey and a skin tone).
// A light grain of at most 3 levels lies over everything, as on a
// photograph.
//
// Not part of the program: link the palavex_samplejpeg library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// The chart's 8-bit RGB pixels, row by row; empty when either side is below
// 16 pixels.
std::vector<uint8_t> chartPixels(int width, int height);

// 8-bit RGB pixels (width x height x 3) as a baseline JPEG file with a JFIF
// marker and no profile, at quality 1..100 with the library's usual 4:2:0
// colour subsampling. Empty, with the library's message in *error, when the
// library fails.
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                int quality, std::string* error);

// The chart as a JPEG file; empty (with *error) when the size or quality is
// out of range or the library fails.
std::vector<uint8_t> chartJpeg(int width, int height, int quality, std::string* error);

}  // namespace sample
