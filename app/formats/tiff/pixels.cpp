/*
 * Moves the pixels of the current directory from source to output through a transform, one strip
 * or tile at a time. Each entry point reads the geometry from the open handles, so the output's
 * tags must be set beforehand, and refuses counts that do not agree. All planes of a piece are
 * read into one buffer, plane after plane, transformed together and written back plane by plane.
 * Strips and tiles share convertPieces; the scanline variant reads strips but writes single rows.
 */
#include "formats/tiff/pixels.h"

#include "formats/tiff/tags.h"
#include "formats/limits.h"

#include <algorithm>
#include <cstdlib>

using namespace cms;

namespace {

// Owns one calloc block and cannot be copied, so every early return frees it exactly once.
struct Buffer {
    uint8_t* data = nullptr;
    Buffer() = default;
    ~Buffer() { std::free(data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// planes x planeBytes zero-filled bytes. A size of 0 or less is the
// library's report that the size does not fit.
TiffPixelResult allocate(Buffer* buffer, uint64_t planes, tmsize_t planeBytes)
{
    if (planeBytes <= 0 || planes == 0)
        return TiffPixelResult::Failed;
    // Checked before calloc, so an oversized piece gives TooLarge rather than NoMemory.
    if (!ConversionLimits::bufferWithinLimits(planes, uint64_t(planeBytes)))
        return TiffPixelResult::TooLarge;
    buffer->data = static_cast<uint8_t*>(std::calloc(size_t(planes), size_t(planeBytes)));
    return buffer->data ? TiffPixelResult::Done : TiffPixelResult::NoMemory;
}

// Reports whole percents, each only once.
struct Progress {
    TransformJobState* job;
    int reported = -1;
    void report(uint64_t done, uint64_t total)
    {
        // The product is 64-bit, so a 32-bit count times 100 cannot overflow. Piece 50 of 200
        // gives 25, and piece 51 gives 25 again and is not reported. The total must not be 0;
        // callers report only from inside loops over that total.
        const int percent = int(done * 100 / total);
        if (percent != reported && job) {
            job->setProgress(percent);
            reported = percent;
        }
    }
};

// Geometry of the source's strips, filled by stripLayout. Sizes are in bytes and cover one plane.
struct StripLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rows = 0;    // per strip
    uint32_t strips = 0;  // per plane
    tmsize_t inputStrip = 0;
    tmsize_t inputLine = 0;
};

// The source's strips; false when the library's counts disagree with them.
bool stripLayout(TIFF* input, uint32_t inputPlanes, StripLayout* layout)
{
    if (!TIFFGetField(input, TIFFTAG_IMAGEWIDTH, &layout->width) ||
        !TIFFGetField(input, TIFFTAG_IMAGELENGTH, &layout->height) || layout->height == 0)
        return false;
    layout->rows = tiffRowsPerStrip(input);
    // Rounds up in 64 bits, so a very large rows value cannot wrap the sum. A height of 1000 with
    // 64 rows gives 1063 / 64 = 16 strips, the last one holding 40 rows.
    layout->strips = uint32_t((uint64_t(layout->height) + layout->rows - 1) / layout->rows);
    layout->inputStrip = TIFFStripSize(input);
    layout->inputLine = TIFFScanlineSize(input);
    // Separate planes each have their own strips: 16 strips in 3 planes must be 48 in all. The
    // line size is tested before it divides, and the last condition makes sure that a full strip
    // of rows fits the strip buffer.
    return uint64_t(TIFFNumberOfStrips(input)) == uint64_t(layout->strips) * inputPlanes &&
           layout->inputLine > 0 && layout->rows <= uint64_t(layout->inputStrip / layout->inputLine);
}

// Strip i of every plane, plane p at p x the strip size.
bool readStrip(TIFF* input, const StripLayout& layout, uint32_t strip, uint32_t planes,
               uint8_t* buffer)
{
    // Strips are numbered plane after plane: with 16 per plane, strip 2 of plane 1 is number 18.
    for (uint32_t p = 0; p < planes; ++p) {
        if (TIFFReadEncodedStrip(input, strip + p * layout.strips,
                                 buffer + size_t(p) * size_t(layout.inputStrip),
                                 layout.inputStrip) < 0)
            return false;
    }
    return true;
}

// Strips or tiles: piece i of each plane of the source is read, converted,
// and written as piece i of each plane of the output.
struct Pieces {
    // The strip and tile calls of the library have the same signature, so these two pointers are
    // what selects between them.
    tmsize_t (*read)(TIFF*, uint32_t, void*, tmsize_t);
    tmsize_t (*write)(TIFF*, uint32_t, void*, tmsize_t);
    uint32_t count = 0;      // per plane
    uint32_t width = 0;      // pixels of a line
    uint32_t lines = 0;      // of a piece
    uint64_t allLines = 0;   // of the pieces of a plane together: the last may be shorter
    tmsize_t inputBytes = 0;  // of a piece of one plane
    tmsize_t outputBytes = 0;
    tmsize_t inputLine = 0;
    tmsize_t outputLine = 0;
};

// Buffers are allocated once and reused for every piece. The piece counts of both files must
// already agree, since piece i is written under the same index it was read from.
TiffPixelResult convertPieces(Transform* transform, TIFF* input, TIFF* output,
                              uint32_t inputPlanes, uint32_t outputPlanes, const Pieces& pieces,
                              TransformJobState* job)
{
    // Both line sizes divide further down, so zero has to be refused here.
    if (pieces.inputLine <= 0 || pieces.outputLine <= 0)
        return TiffPixelResult::Failed;
    Buffer in, out;
    if (const TiffPixelResult r = allocate(&in, inputPlanes, pieces.inputBytes);
        r != TiffPixelResult::Done)
        return r;
    if (const TiffPixelResult r = allocate(&out, outputPlanes, pieces.outputBytes);
        r != TiffPixelResult::Done)
        return r;
    // Within the limit, a piece's lines and sizes are 32-bit numbers.
    if (pieces.lines > uint64_t(pieces.inputBytes / pieces.inputLine) ||
        pieces.lines > uint64_t(pieces.outputBytes / pieces.outputLine))
        return TiffPixelResult::Failed;

    Progress progress{job};
    for (uint32_t i = 0; i < pieces.count; ++i) {
        // For 1000 lines in strips of 64, strip 15 gets min(64, 1000 - 960) = 40. Tiles set
        // allLines to a whole multiple, so theirs are never shortened.
        const uint32_t lines =
            uint32_t(std::min<uint64_t>(pieces.lines, pieces.allLines - uint64_t(i) * pieces.lines));
        for (uint32_t p = 0; p < inputPlanes; ++p) {
            if (pieces.read(input, i + p * pieces.count,
                            in.data + size_t(p) * size_t(pieces.inputBytes), pieces.inputBytes) < 0)
                return TiffPixelResult::Failed;
        }
        // The last two arguments are the distances between planes, and must match the offsets used
        // by the read and write loops around this call.
        ApplyTransformStrided(transform, in.data, out.data, pieces.width, lines,
                              uint32_t(pieces.inputLine), uint32_t(pieces.outputLine),
                              uint32_t(pieces.inputBytes), uint32_t(pieces.outputBytes));
        // Counts the pieces before this one, so the loop itself never reports 100.
        progress.report(i, pieces.count);
        // A last strip has only its own rows.
        const tmsize_t bytes = tmsize_t(lines) * pieces.outputLine;
        for (uint32_t p = 0; p < outputPlanes; ++p) {
            if (pieces.write(output, i + p * pieces.count,
                             out.data + size_t(p) * size_t(pieces.outputBytes), bytes) < 0)
                return TiffPixelResult::Failed;
        }
    }
    return TiffPixelResult::Done;
}

}  // namespace

// Requires the output to be cut into as many strips per plane as the source, because strips are
// written index for index.
TiffPixelResult convertTiffStrips(cms::Transform* transform, TIFF* input, TIFF* output,
                                  uint32_t inputPlanes, uint32_t outputPlanes,
                                  TransformJobState* job)
{
    StripLayout layout;
    if (!stripLayout(input, inputPlanes, &layout) ||
        uint64_t(TIFFNumberOfStrips(output)) != uint64_t(layout.strips) * outputPlanes)
        return TiffPixelResult::Failed;
    Pieces strips{TIFFReadEncodedStrip, TIFFWriteEncodedStrip};
    strips.count = layout.strips;
    strips.width = layout.width;
    strips.lines = layout.rows;
    strips.allLines = layout.height;
    strips.inputBytes = layout.inputStrip;
    // Taken from the output's own handle: its depth and channels may differ from the source's, and
    // so may its byte sizes.
    strips.outputBytes = TIFFStripSize(output);
    strips.inputLine = layout.inputLine;
    strips.outputLine = TIFFScanlineSize(output);
    return convertPieces(transform, input, output, inputPlanes, outputPlanes, strips, job);
}

// Tile edges come from the source, byte sizes from each file. Only the number of tiles per plane
// is compared between the two.
TiffPixelResult convertTiffTiles(cms::Transform* transform, TIFF* input, TIFF* output,
                                 uint32_t inputPlanes, uint32_t outputPlanes,
                                 TransformJobState* job)
{
    uint32_t width = 0, length = 0, depth = 1;
    if (!TIFFGetField(input, TIFFTAG_TILEWIDTH, &width) ||
        !TIFFGetField(input, TIFFTAG_TILELENGTH, &length) || width == 0 || length == 0)
        return TiffPixelResult::Failed;
    // The tag is optional: depth keeps its 1 when the tag is absent, and a stored 0 is raised to 1
    // below.
    TIFFGetField(input, TIFFTAG_TILEDEPTH, &depth);
    depth = std::max<uint32_t>(depth, 1);
    const uint32_t tiles = TIFFNumberOfTiles(input);
    if (tiles == 0 || tiles % inputPlanes != 0)
        return TiffPixelResult::Failed;
    Pieces pieces{TIFFReadEncodedTile, TIFFWriteEncodedTile};
    // 24 tiles in 3 planes are 8 per plane; a remainder was refused above, as the planes would
    // then differ in length.
    pieces.count = tiles / inputPlanes;
    if (uint64_t(TIFFNumberOfTiles(output)) != uint64_t(pieces.count) * outputPlanes)
        return TiffPixelResult::Failed;
    // Every tile whole, edge tiles too: TileLength x TileDepth lines.
    const uint64_t lines = uint64_t(length) * depth;
    // Pieces keeps its lines in 32 bits, so a larger product would be cut off by the cast below.
    if (lines > UINT32_MAX)
        return TiffPixelResult::TooLarge;
    pieces.width = width;
    pieces.lines = uint32_t(lines);
    pieces.allLines = lines * pieces.count;
    pieces.inputBytes = TIFFTileSize(input);
    pieces.outputBytes = TIFFTileSize(output);
    pieces.inputLine = TIFFTileRowSize(input);
    pieces.outputLine = TIFFTileRowSize(output);
    return convertPieces(transform, input, output, inputPlanes, outputPlanes, pieces, job);
}

// Rows are written singly and in order, so unlike convertTiffStrips this does not compare the
// strip counts of the two files. The source may still have several planes; the transform merges
// them into the contiguous output.
TiffPixelResult convertTiffScanlines(cms::Transform* transform, TIFF* input, TIFF* output,
                                     uint32_t inputPlanes, uint32_t outputPlanes,
                                     TransformJobState* job)
{
    // These codecs stop at the second plane's first row: their outputs are
    // made contiguous.
    if (outputPlanes != 1)
        return TiffPixelResult::Failed;
    StripLayout layout;
    if (!stripLayout(input, inputPlanes, &layout))
        return TiffPixelResult::Failed;
    const tmsize_t outputLine = TIFFScanlineSize(output);
    if (outputLine <= 0)
        return TiffPixelResult::Failed;
    Buffer in, out;
    if (const TiffPixelResult r = allocate(&in, inputPlanes, layout.inputStrip);
        r != TiffPixelResult::Done)
        return r;
    // Tested before the multiplication below, so that the product stays within range.
    if (!ConversionLimits::bufferWithinLimits(layout.rows, uint64_t(outputLine)))
        return TiffPixelResult::TooLarge;
    const tmsize_t outputBytes = tmsize_t(layout.rows) * outputLine;
    if (const TiffPixelResult r = allocate(&out, 1, outputBytes); r != TiffPixelResult::Done)
        return r;

    Progress progress{job};
    for (uint32_t i = 0; i < layout.strips; ++i) {
        const uint32_t first = i * layout.rows;
        // Keeps the last strip from running past the image: only the rows left are transformed and
        // written.
        const uint32_t rows = std::min<uint32_t>(layout.rows, layout.height - first);
        if (!readStrip(input, layout, i, inputPlanes, in.data))
            return TiffPixelResult::Failed;
        ApplyTransformStrided(transform, in.data, out.data, layout.width, rows,
                              uint32_t(layout.inputLine), uint32_t(outputLine),
                              uint32_t(layout.inputStrip), uint32_t(outputBytes));
        for (uint32_t r = 0; r < rows; ++r) {
            // Progress counts rows here, so a source stored as one single strip still advances
            // while it is written.
            progress.report(first + r, layout.height);
            // The row number is that of the whole image: row 5 of strip 2, at 64 rows a strip, is
            // 133. The final 0 is the sample plane, the only one a contiguous output has.
            if (TIFFWriteScanline(output, out.data + size_t(r) * size_t(outputLine), first + r,
                                  0) < 0)
                return TiffPixelResult::Failed;
        }
    }
    return TiffPixelResult::Done;
}
