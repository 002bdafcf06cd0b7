#pragma once

// The pixels of one TIFF directory: read from the source, converted and
// written to the output, strip by strip, tile by tile, or (for the codecs
// that take rows) in rows.
//
// Each side has its own count of planes (1 for contiguous samples, one per
// sample for planar ones) and its own strip or tile size: a planar gray and
// alpha source has two planes, its sRGB output four. Every plane of a strip
// or tile is read before the transform converts them and every plane of
// the output is written after. Buffers are zero-filled when made, so no
// stale memory can reach the file, and each is checked against the limits
// before it is allocated.

#include "convert/job.h"

#include "engine.h"

#include <tiffio.h>

#include <cstdint>

enum class TiffPixelResult {
    Done,
    Failed,     // the library failed to read or write, or the layouts disagree
    TooLarge,   // a strip or tile above the program's buffer limit
    NoMemory,   // a buffer within the limit could not be had
};

// Strip i of the source (of every plane) becomes strip i of the output: the
// two files have the same RowsPerStrip. The last strip is written with the
// rows it has. Progress floor(i x 100 / strips per plane).
TiffPixelResult convertTiffStrips(cms::Transform* transform, TIFF* input, TIFF* output,
                                  uint32_t inputPlanes, uint32_t outputPlanes,
                                  TransformJobState* job);

// Tile i of the source becomes tile i of the output (same tile size), edge
// tiles whole, TileLength x TileDepth rows of TileWidth pixels each.
// Progress floor(i x 100 / tiles per plane), the first tile reporting 0.
TiffPixelResult convertTiffTiles(cms::Transform* transform, TIFF* input, TIFF* output,
                                 uint32_t inputPlanes, uint32_t outputPlanes,
                                 TransformJobState* job);

// For outputs of JPEG and WebP, whose strips (8 rows) need not match the
// source's: every strip of the source is read and converted, and its rows
// are written one by one into the contiguous output. Progress floor(row x
// 100 / ImageLength).
TiffPixelResult convertTiffScanlines(cms::Transform* transform, TIFF* input, TIFF* output,
                                     uint32_t inputPlanes, uint32_t outputPlanes,
                                     TransformJobState* job);
