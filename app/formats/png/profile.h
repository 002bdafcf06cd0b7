#pragma once

// The colour description a PNG file gives for its pixels.

#include "formats/png/state.h"

#include "engine.h"

// The input profile of a source whose header pngPixelFormat has read (the
// caller's), first match wins:
//  1. an iCCP chunk whose profile opens (libpng has already dropped one
//     whose colour space does not fit the image);
//  2. an sRGB chunk: the engine's sRGB profile, or for a gray image a gray
//     profile with the sRGB tone curve;
//  3. cHRM and gAMA in an RGB image: the cHRM white and primaries with the
//     curve of exponent 1 / gAMA on all three channels;
//  4. gAMA in a gray image, or gAMA alone in an RGB image: that curve on a
//     D50 white, for RGB with the Rec. 709 primaries.
// Null when the file describes none of these (or its profile cannot be
// built): the default input profile applies.
cms::ProfileHandle* pngInputProfile(PNG* png);
