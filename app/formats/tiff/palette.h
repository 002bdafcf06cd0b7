#pragma once

// The colour map of a palette directory, handed to the transform that reads
// its indices (the TIFF formatter plug-in's palette format).

#include "engine.h"

#include <tiffio.h>

// Stores the current directory's ColorMap (320) as the transform's plug-in
// data: the first 256 entries of each channel, taken as 16-bit values when
// any of them is 256 or more, else as 8-bit values widened by 257. Without a
// ColorMap the indices are a grey ramp. False, leaving the transform as it
// was, when the transform already holds plug-in data (a transform plug-in
// took it over: its data must not be replaced) or the record cannot be
// allocated.
bool attachTiffPalette(TIFF* tiff, cms::Transform* transform);
