#pragma once

// The encoder quality of a converted JPEG file: the quality the source was
// written at, estimated from its quantisation tables, or the quality that
// the user's setting stands for when the file is to be recompressed.

#include "formats/jpeg/setup.h"

// The quality 1..100 at which the standard tables, scaled as the library
// scales them with baseline values forced, come closest to the source's
// tables (the first two at four positions, and the sum of every table).
// 0 when the source has no table 0 or matches no quality.
int estimateJpegQuality(j_decompress_ptr decoder);

// The quality for "jpeg/quality" when "jpeg/recompress" is set: the
// settings 0..12 map onto 78..100; any other value gives 100.
int recompressQuality(int setting);
