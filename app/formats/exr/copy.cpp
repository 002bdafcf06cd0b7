/*
 * Tells what kind of part a header describes and carries parts over in their stored form, still
 * compressed. The type string found by partTypeOf picks the matching library reader in both the
 * deep-chunk check and the copy. The check walks a deep part chunk by chunk and has to come before
 * the copy, which tests no sizes itself.
 */
#include "formats/exr/copy.h"

#include <ImfDeepScanLineInputPart.h>
#include <ImfDeepScanLineOutputPart.h>
#include <ImfDeepTiledInputPart.h>
#include <ImfDeepTiledOutputPart.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfTiledInputPart.h>
#include <ImfTiledOutputPart.h>

std::string partTypeOf(const Imf::Header& header)
{
    if (header.hasType())
        return header.type();
    // Without a type attribute only tiled and scan-line can be told apart, so a deep part is
    // recognised by its type attribute alone.
    return header.hasTileDescription() ? Imf::TILEDIMAGE : Imf::SCANLINEIMAGE;
}

bool isKnownPartType(const std::string& partType)
{
    return partType == Imf::SCANLINEIMAGE || partType == Imf::TILEDIMAGE ||
           partType == Imf::DEEPSCANLINE || partType == Imf::DEEPTILE;
}

namespace {

// Asked with no buffer, the library reads a chunk's declared lengths and
// reports the bytes the chunk would need, reading nothing else.
bool deepScanLinesFit(Imf::MultiPartInputFile& input, int index, uint64_t fileSize)
{
    Imf::DeepScanLineInputPart part(input, index);
    const Imath::Box2i window = part.header().dataWindow();
    for (int y = window.min.y; y <= window.max.y;) {
        uint64_t needed = 0;
        part.rawPixelData(y, nullptr, needed);
        if (needed > fileSize)
            return false;
        const int last = part.lastScanLineInChunk(y);
        if (last < y || last >= window.max.y)
            break;
        y = last + 1;
    }
    return true;
}

bool deepTilesFit(Imf::MultiPartInputFile& input, int index, uint64_t fileSize)
{
    Imf::DeepTiledInputPart part(input, index);
    for (int ly = 0; ly < part.numYLevels(); ++ly) {
        for (int lx = 0; lx < part.numXLevels(); ++lx) {
            // Mipmaps have only the levels where lx equals ly; ripmaps have every pair.
            if (!part.isValidLevel(lx, ly))
                continue;
            for (int ty = 0; ty < part.numYTiles(ly); ++ty) {
                for (int tx = 0; tx < part.numXTiles(lx); ++tx) {
                    // The library takes these by reference and may overwrite them, so it gets
                    // copies, not the loop counters.
                    int dx = tx, dy = ty, levelX = lx, levelY = ly;
                    uint64_t needed = 0;
                    part.rawTileData(dx, dy, levelX, levelY, nullptr, needed);
                    if (needed > fileSize)
                        return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool deepChunksFitIn(Imf::MultiPartInputFile& input, int index, uint64_t fileSize)
{
    // A library exception ends in the same false as a part that is not deep.
    try {
        const std::string type = partTypeOf(input.header(index));
        if (type == Imf::DEEPSCANLINE)
            return deepScanLinesFit(input, index, fileSize);
        if (type == Imf::DEEPTILE)
            return deepTilesFit(input, index, fileSize);
    } catch (...) {
    }
    return false;
}

// An unknown type matches no branch and copies nothing, without an error.
void copyExrPart(Imf::MultiPartInputFile& input, Imf::MultiPartOutputFile& output, int index)
{
    const std::string type = partTypeOf(input.header(index));
    if (type == Imf::SCANLINEIMAGE) {
        Imf::InputPart in(input, index);
        Imf::OutputPart(output, index).copyPixels(in);
    } else if (type == Imf::TILEDIMAGE) {
        Imf::TiledInputPart in(input, index);
        Imf::TiledOutputPart(output, index).copyPixels(in);
    } else if (type == Imf::DEEPSCANLINE) {
        Imf::DeepScanLineInputPart in(input, index);
        Imf::DeepScanLineOutputPart(output, index).copyPixels(in);
    } else if (type == Imf::DEEPTILE) {
        Imf::DeepTiledInputPart in(input, index);
        Imf::DeepTiledOutputPart(output, index).copyPixels(in);
    }
}
