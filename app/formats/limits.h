#pragma once

// The sizes the converters take, in one table: a file whose header declares
// more is refused before anything is allocated or decoded, so a hostile or
// damaged file cannot make the program allocate gigabytes or decode for
// hours. The README names these limits. Every product is computed in 64
// bits; a size that overflows even there is over the limit.

#include <cstdint>

namespace ConversionLimits {

// The largest image: 2^30 pixels (32768 x 32768, or a 2 x 1.5 m poster at
// 400 dpi), whatever the format.
inline constexpr uint64_t kMaxImagePixels = uint64_t(1) << 30;
// The decoded pixels of the largest image, at the source's depth: 8 GiB
// (the largest image in 16-bit RGBA).
inline constexpr uint64_t kMaxImageBytes = uint64_t(8) << 30;
// Any one buffer a converter allocates (a whole image where the format
// cannot be converted row by row, a tile, a strip): 1 GiB.
inline constexpr uint64_t kMaxBufferBytes = uint64_t(1) << 30;
// An embedded profile or metadata attribute: 64 MiB, far above any real
// profile.
inline constexpr uint64_t kMaxEmbeddedBytes = uint64_t(64) << 20;

// libpng's own limits, set on every PNG reader so that a library built
// with higher ones cannot raise them: the largest width and height an IHDR
// may declare and the largest ancillary chunk (an iCCP profile or a text,
// after decompression), at libpng's usual defaults; and the most ancillary
// chunks (texts, sPLT, unknown chunks) one file may keep, below libpng's
// 1000: texts are kept and copied into the output, so 64 texts of the
// largest size stay near 1 GiB in all. Chunks beyond it are skipped.
inline constexpr uint32_t kPngMaxWidth = 1000000;
inline constexpr uint32_t kPngMaxHeight = 1000000;
inline constexpr uint64_t kPngMaxChunkBytes = 8000000;
inline constexpr uint32_t kPngMaxCachedChunks = 64;
static_assert(kPngMaxChunkBytes <= kMaxEmbeddedBytes);

// The JPEG library's own limits.
// A progressive file may hold any number of scans, and each is a pass over
// the whole image: a thousand scans of a few bytes each keep the decoder
// busy for as long as a thousand images. Real files have about ten;
// libjpeg-turbo's TurboJPEG interface stops at 500, and so does the program.
inline constexpr int kMaxJpegScans = 500;
// The JPEG library's working memory. A progressive or multi-scan file is
// decoded into coefficient buffers for the whole image (128 bytes for each
// 8 x 8 block of each component: 6 bytes a pixel at 4:4:4, 3 at 4:2:0),
// made before the first row: as much as one buffer above, so a 2 MB file
// of a DC scan alone cannot make the decoder take gigabytes.
inline constexpr uint64_t kMaxJpegDecoderBytes = kMaxBufferBytes;
// The most pixels a byte of a PDF image's JPEG data stands for. qpdf
// decodes that data with the library's own settings, none of the limits
// above, and the library fills whatever a damaged file lacks: a header of
// a few hundred bytes could make it decode (and the converter transform
// and encode) an image of the largest size. Even a flat image in baseline
// JPEG takes about a byte per 250 pixels; 16384 pixels a byte refuses only
// what cannot be an image.
inline constexpr uint64_t kMaxJpegPixelsPerByte = uint64_t(1) << 14;

// The largest single allocation the TIFF library may make for one file (a
// strip or tile as stored, a tag's values), passed in its open options: as
// large as the converter's own largest buffer.
inline constexpr uint64_t kMaxTiffLibraryAllocation = kMaxBufferBytes;

// The OpenEXR library's own caps, set once at start-up: it checks them when
// it reads a header, before it sizes the chunk tables and line buffers of a
// part by the data window and tiles. Each side of a data window may be as
// long as the longest side of the largest image (the pixel count is then
// checked with imageWithinLimits); a tile side of 8192 makes a tile of
// 8192 x 8192 pixels of four float channels (1 GiB), one buffer.
inline constexpr int kExrMaxImageSide = 1 << 20;
inline constexpr int kExrMaxTileSide = 8192;
static_assert(uint64_t(kExrMaxImageSide) <= kMaxImagePixels);
static_assert(uint64_t(kExrMaxTileSide) * kExrMaxTileSide * 16 <= kMaxBufferBytes);

// The measurement lists (CGATS/IT8 and CSV). A list is held in memory
// whole, as the engine's CGATS document or as the CSV file's cells, so the
// file's size bounds what a list costs: 64 MiB is a list of 50,000 patches
// with a hundred columns of numbers, far above what instruments write.
inline constexpr uint64_t kMaxListBytes = uint64_t(64) << 20;
// The cells of a CSV list: each is a text of its own (some 70 bytes with
// its bookkeeping), and a file of empty cells between commas has one for
// every byte. 2^22 cells (50,000 patches of 80 columns) stay below 300 MB.
inline constexpr uint64_t kMaxCsvCells = uint64_t(1) << 22;
// The most sets the engine's CGATS reader takes in one table.
inline constexpr int kMaxCgatsSets = 32766;

// True when an image of width x height pixels of bytesPerPixel bytes is
// within the limits above.
constexpr bool imageWithinLimits(uint64_t width, uint64_t height, uint64_t bytesPerPixel)
{
    if (width == 0 || height == 0)
        return true;
    if (width > kMaxImagePixels || height > kMaxImagePixels / width)
        return false;
    const uint64_t pixels = width * height;
    return bytesPerPixel <= kMaxImageBytes / pixels;
}

// True when count elements of elementBytes bytes fit one buffer.
constexpr bool bufferWithinLimits(uint64_t count, uint64_t elementBytes)
{
    return elementBytes == 0 || count <= kMaxBufferBytes / elementBytes;
}

}  // namespace ConversionLimits
