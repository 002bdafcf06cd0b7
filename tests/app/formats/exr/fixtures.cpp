/*
 * Builds small EXR files in memory from part descriptions, decodes them back into plain float
 * samples, and locates or overwrites raw header bytes. On the write side, a PartSpec becomes a
 * header, its channels become planes of computed sample values, and library slices over those
 * planes feed the scan line or tile writers; deep parts take a separate path with their own
 * formula. Reading mirrors this: zeroed planes are filled by the library and then flattened to
 * floats keyed by channel name. Both directions register the ICC attribute type first and turn
 * exceptions into an error text. The byte helpers at the end work on the encoded file directly,
 * without the library.
 */
#include "formats/exr/fixtures.h"

#include "formats/exr/attribute.h"

#include <ImfChannelList.h>
#include <half.h>
#include <ImfChromaticitiesAttribute.h>
#include <ImfDeepFrameBuffer.h>
#include <ImfDeepScanLineInputPart.h>
#include <ImfDeepScanLineOutputPart.h>
#include <ImfFrameBuffer.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfStdIO.h>
#include <ImfStringAttribute.h>
#include <ImfTiledInputPart.h>
#include <ImfTiledOutputPart.h>

#include <exception>
#include <memory>

namespace exrtest {

namespace {

// Box2i bounds are inclusive, hence the minus one: minX 2 with width 4 gives columns 2 to 5. Code
// that turns a window back into a size has to add the one again.
Imath::Box2i windowOf(int minX, int minY, int width, int height)
{
    return Imath::Box2i(Imath::V2i(minX, minY), Imath::V2i(minX + width - 1, minY + height - 1));
}

// The pixels of one channel over a window, for the library's frame buffers,
// stored in the channel's own type (the library converts between HALF and
// FLOAT only while reading).
struct Plane {
    Imf::PixelType type = Imf::FLOAT;
    std::vector<half> halves;
    std::vector<float> floats;
    std::vector<uint32_t> uints;
    int width = 0, height = 0;

    // Points into whichever vector matches type; planeFor sizes that one and leaves the other two
    // empty. The pointer is good only while the plane lives and its vector is not resized.
    char* data()
    {
        return type == Imf::HALF    ? reinterpret_cast<char*>(halves.data())
               : type == Imf::FLOAT ? reinterpret_cast<char*>(floats.data())
                                    : reinterpret_cast<char*>(uints.data());
    }
    size_t sampleBytes() const { return type == Imf::HALF ? 2 : 4; }
    // Flattens the samples to float whatever the stored type. For HALF and UINT both loops run,
    // but one of the vectors is empty and adds nothing.
    std::vector<float> values() const
    {
        if (type == Imf::FLOAT)
            return floats;
        std::vector<float> result;
        for (half h : halves)
            result.push_back(float(h));
        for (uint32_t u : uints)
            result.push_back(float(u));
        return result;
    }
};

// Allocates one channel's samples for a window, zeroed, and with fill set writes the sampleValue
// pattern over them. Readers pass false and let the library overwrite the zeros, so index, lx and
// ly have no effect there.
Plane planeFor(const ChannelSpec& channel, size_t index, const Imath::Box2i& window, int lx,
               int ly, bool fill)
{
    Plane plane;
    plane.type = channel.type;
    // A subsampled channel stores fewer samples: a window 8 wide with xSampling 2 gives a plane 4
    // wide. The division truncates, so the window's extent should be a multiple of the sampling.
    plane.width = (window.max.x - window.min.x + 1) / channel.xSampling;
    plane.height = (window.max.y - window.min.y + 1) / channel.ySampling;
    const size_t count = size_t(plane.width) * size_t(plane.height);
    if (channel.type == Imf::HALF)
        plane.halves.assign(count, half(0.0f));
    else if (channel.type == Imf::FLOAT)
        plane.floats.assign(count, 0.0f);
    else
        plane.uints.assign(count, 0);
    if (fill) {
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                const size_t at = size_t(y) * size_t(plane.width) + size_t(x);
                // x and y count stored samples from the plane's own corner, not window
                // coordinates. Moving a part's window therefore leaves its values unchanged, and
                // in a subsampled channel neighbouring x values are several pixels apart.
                const float v = sampleValue(index, x, y, lx, ly, channel.type);
                if (channel.type == Imf::HALF)
                    plane.halves[at] = half(v);
                else if (channel.type == Imf::FLOAT)
                    plane.floats[at] = v;
                else
                    plane.uints[at] = uint32_t(v);
            }
        }
    }
    return plane;
}

// Slice::Make shifts the base pointer so that the window's minimum corner lands on the first
// sample, which lets windows start at non-zero or negative coordinates. The slice borrows the
// plane's memory, so the plane must outlive the read or write that uses it.
Imf::Slice sliceOver(Plane& plane, const ChannelSpec& channel, const Imath::Box2i& window)
{
    return Imf::Slice::Make(plane.type, plane.data(), window, plane.sampleBytes(),
                            plane.sampleBytes() * size_t(plane.width), channel.xSampling,
                            channel.ySampling);
}

// Turns a spec into a library header, using the same box as display window and data window.
// Optional attributes are added only when the spec carries them, so a test can also produce
// headers that lack them.
Imf::Header headerOf(const PartSpec& spec, size_t index, size_t parts)
{
    const Imath::Box2i window = windowOf(spec.minX, spec.minY, spec.width, spec.height);
    Imf::Header header(window, window);
    header.compression() = spec.compression;
    header.lineOrder() = spec.lineOrder;
    for (const ChannelSpec& c : spec.channels)
        header.channels().insert(c.name, Imf::Channel(c.type, c.xSampling, c.ySampling));
    // An untyped part gets no type attribute; writeExr sends a lone untyped part through the plain
    // OutputFile path.
    if (!spec.untyped)
        header.setType(spec.type);
    // Parts of a multi-part file need names, so unnamed ones get one from their index, such as
    // "part1" for the second. A single part without a name stays unnamed.
    if (parts > 1 || !spec.name.empty())
        header.setName(spec.name.empty() ? "part" + std::to_string(index) : spec.name);
    if (spec.type == Imf::TILEDIMAGE)
        header.setTileDescription(
            Imf::TileDescription(spec.tileWidth, spec.tileHeight, spec.levelMode));
    if (spec.chromaticities)
        header.insert("chromaticities", Imf::ChromaticitiesAttribute(*spec.chromaticities));
    if (!spec.iccProfile.empty())
        header.insert("iccProfile",
                      iccProfileAttribute(spec.iccProfile.data(), spec.iccProfile.size()));
    for (const auto& [key, value] : spec.texts)
        header.insert(key, Imf::StringAttribute(value));
    return header;
}

// A template because it serves both Imf::OutputFile and Imf::OutputPart, which share the calls
// used here. Values are generated for level 0, 0.
template <typename Part>
void writeScanLines(Part& part, const PartSpec& spec)
{
    const Imath::Box2i window = part.header().dataWindow();
    std::vector<Plane> planes;
    Imf::FrameBuffer frame;
    planes.reserve(spec.channels.size());
    for (size_t c = 0; c < spec.channels.size(); ++c)
        planes.push_back(planeFor(spec.channels[c], c, window, 0, 0, true));
    // Slices hold raw pointers into the planes, so they are made once the vector is complete. The
    // planes must then stay alive until writePixels returns, because setFrameBuffer does not copy
    // pixels.
    for (size_t c = 0; c < spec.channels.size(); ++c)
        frame.insert(spec.channels[c].name, sliceOver(planes[c], spec.channels[c], window));
    part.setFrameBuffer(frame);
    part.writePixels(spec.height);
}

// Writes each level of a tiled part from freshly generated planes. The level numbers go into
// sampleValue, so levels generally differ in content and not just in size.
void writeTiles(Imf::MultiPartOutputFile& file, int index, const PartSpec& spec)
{
    Imf::TiledOutputPart part(file, index);
    auto writeLevel = [&](int lx, int ly) {
        // Each level has its own, smaller window, so planes and slices are rebuilt for every level
        // and the frame buffer is set again before its tiles are written.
        const Imath::Box2i window = part.dataWindowForLevel(lx, ly);
        std::vector<Plane> planes;
        planes.reserve(spec.channels.size());
        Imf::FrameBuffer frame;
        for (size_t c = 0; c < spec.channels.size(); ++c)
            planes.push_back(planeFor(spec.channels[c], c, window, lx, ly, true));
        for (size_t c = 0; c < spec.channels.size(); ++c)
            frame.insert(spec.channels[c].name, sliceOver(planes[c], spec.channels[c], window));
        part.setFrameBuffer(frame);
        // Tile ranges are inclusive, hence the minus one on both counts.
        part.writeTiles(0, part.numXTiles(lx) - 1, 0, part.numYTiles(ly) - 1, lx, ly);
    };
    // Rip maps reduce width and height independently, so every lx and ly pair is a level: 8 by 4
    // pixels, rounding down, gives 4 times 3, or 12 levels. Otherwise lx equals ly and the same
    // size gives 4. The library's numLevels() throws for rip maps, so the two cases can't share a
    // loop.
    if (part.levelMode() == Imf::RIPMAP_LEVELS) {
        for (int ly = 0; ly < part.numYLevels(); ++ly)
            for (int lx = 0; lx < part.numXLevels(); ++lx)
                writeLevel(lx, ly);
    } else {
        for (int l = 0; l < part.numLevels(); ++l)
            writeLevel(l, l);
    }
}

// Sample counts cycle through 0, 1 and 2 along rows and columns, so pixels without samples occur
// too: (0,0) has 0, (1,0) has 1, (1,1) has 2 and (2,1) has 0 again.
unsigned deepCount(int x, int y)
{
    return unsigned(x + y) % 3;
}

// Writes a deep scan line part whose samples come from the formula below rather than sampleValue.
// Only a "Z" slice is supplied; the spec's channel list is not consulted here.
void writeDeep(Imf::MultiPartOutputFile& file, int index, const PartSpec& spec)
{
    Imf::DeepScanLineOutputPart part(file, index);
    const Imath::Box2i window = part.header().dataWindow();
    const size_t pixels = size_t(spec.width) * size_t(spec.height);
    std::vector<unsigned> counts(pixels);
    std::vector<std::vector<float>> samples(pixels);
    std::vector<float*> pointers(pixels);
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            const size_t at = size_t(y) * size_t(spec.width) + size_t(x);
            counts[at] = deepCount(x, y);
            // Pixel (1,1) has two samples, 1.5 and 1.75. The steps of a half and a quarter are
            // exact in binary, so small images can be compared for equality after reading.
            for (unsigned s = 0; s < counts[at]; ++s)
                samples[at].push_back(float(x) + float(y) * 0.5f + float(s) * 0.25f);
            // Taken after the pixel's last push_back, since growth may move the buffer. A pixel
            // with no samples may give a null pointer, which is harmless with a count of 0.
            pointers[at] = samples[at].data();
        }
    }
    Imf::DeepFrameBuffer frame;
    frame.insertSampleCountSlice(Imf::Slice::Make(Imf::UINT, counts.data(), window,
                                                  sizeof(unsigned),
                                                  sizeof(unsigned) * size_t(spec.width)));
    // The library finds a pixel's pointer at base plus x and y times the strides, using window
    // coordinates, so the base is moved back by the window's minimum. With minimum (2,1) and width
    // 4 that is 2 + 1 * 4 = 6 pointers, which puts pixel (2,1) on pointers[0]. The last stride is
    // the distance between samples within one pixel.
    frame.insert("Z", Imf::DeepSlice(Imf::FLOAT,
                                     reinterpret_cast<char*>(pointers.data()) -
                                         (int64_t(window.min.x) +
                                          int64_t(window.min.y) * spec.width) *
                                             int64_t(sizeof(float*)),
                                     sizeof(float*), sizeof(float*) * size_t(spec.width),
                                     sizeof(float)));
    part.setFrameBuffer(frame);
    part.writePixels(spec.height);
}

// Decodes one level into float samples keyed by channel name. The library lists channels sorted by
// name, which may differ from the order they were specified in, so look samples up by name and not
// by position.
Level readLevel(Imf::MultiPartInputFile& file, int index, const Imath::Box2i& window, int lx,
                int ly, const Imf::ChannelList& channels, bool tiled)
{
    Level level;
    level.lx = lx;
    level.ly = ly;
    level.minX = window.min.x;
    level.minY = window.min.y;
    level.width = window.max.x - window.min.x + 1;
    level.height = window.max.y - window.min.y + 1;
    std::vector<Plane> planes;
    std::vector<std::string> names;
    for (auto c = channels.begin(); c != channels.end(); ++c) {
        ChannelSpec spec{c.name(), c.channel().type, c.channel().xSampling,
                         c.channel().ySampling};
        planes.push_back(planeFor(spec, 0, window, lx, ly, false));
        names.push_back(c.name());
    }
    Imf::FrameBuffer frame;
    size_t i = 0;
    // This second pass walks the unchanged channel list in the same order as the first, which is
    // what keeps planes[i] matched to its channel.
    for (auto c = channels.begin(); c != channels.end(); ++c, ++i) {
        ChannelSpec spec{c.name(), c.channel().type, c.channel().xSampling,
                         c.channel().ySampling};
        frame.insert(c.name(), sliceOver(planes[i], spec, window));
    }
    if (tiled) {
        Imf::TiledInputPart part(file, index);
        part.setFrameBuffer(frame);
        part.readTiles(0, part.numXTiles(lx) - 1, 0, part.numYTiles(ly) - 1, lx, ly);
    } else {
        Imf::InputPart part(file, index);
        part.setFrameBuffer(frame);
        // Scan lines are addressed in data window coordinates with both ends included, whereas the
        // tiled branch counts tiles from 0.
        part.readPixels(window.min.y, window.max.y);
    }
    for (size_t n = 0; n < names.size(); ++n)
        level.samples[names[n]] = planes[n].values();
    return level;
}

// Reads the "Z" samples of a deep part in two passes, because storage can't be sized until the
// counts are known. The result is the per-pixel counts plus one flat list of samples in row order;
// walking the counts tells where each pixel's samples begin.
void readDeep(Imf::MultiPartInputFile& file, int index, DecodedPart& part)
{
    Imf::DeepScanLineInputPart in(file, index);
    const Imath::Box2i window = in.header().dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    const size_t pixels = size_t(width) * size_t(height);
    part.deepCounts.assign(pixels, 0);
    Imf::DeepFrameBuffer frame;
    frame.insertSampleCountSlice(Imf::Slice::Make(Imf::UINT, part.deepCounts.data(), window,
                                                  sizeof(unsigned),
                                                  sizeof(unsigned) * size_t(width)));
    std::vector<std::vector<float>> samples(pixels);
    std::vector<float*> pointers(pixels, nullptr);
    frame.insert("Z", Imf::DeepSlice(Imf::FLOAT,
                                     reinterpret_cast<char*>(pointers.data()) -
                                         (int64_t(window.min.x) +
                                          int64_t(window.min.y) * width) *
                                             int64_t(sizeof(float*)),
                                     sizeof(float*), sizeof(float*) * size_t(width),
                                     sizeof(float)));
    // The frame buffer refers to the pointer array, not to the pointers' values, so it can be set
    // while they are still null. They must be filled in before readPixels, which writes through
    // them.
    in.setFrameBuffer(frame);
    in.readPixelSampleCounts(window.min.y, window.max.y);
    for (size_t p = 0; p < pixels; ++p) {
        samples[p].assign(part.deepCounts[p], 0.0f);
        pointers[p] = samples[p].data();
    }
    in.readPixels(window.min.y, window.max.y);
    for (const auto& s : samples)
        part.deepSamples.insert(part.deepSamples.end(), s.begin(), s.end());
}

}  // namespace

std::vector<ChannelSpec> channelsOf(const std::vector<std::string>& names, Imf::PixelType type)
{
    std::vector<ChannelSpec> channels;
    for (const std::string& name : names)
        channels.push_back(ChannelSpec{name, type, 1, 1});
    return channels;
}

// Gives a four-channel part without subsampling. Setting default chromaticities, which are the
// Rec. 709 primaries, makes headerOf write the attribute explicitly.
PartSpec rgbaPart(Imf::PixelType type, int width, int height)
{
    PartSpec part;
    part.width = width;
    part.height = height;
    part.channels = channelsOf({"R", "G", "B", "A"}, type);
    part.chromaticities = Imf::Chromaticities();
    return part;
}

// Computes the expected value of a sample, so tests can compare without storing images. The step
// runs from 0 to 64: channel 1 at (2,1) on level 0, 0 gives 37 + 14 + 13 = 64, which becomes 1.0,
// or 64001 for UINT. Multiples of 1/64 up to 1 are exact in both HALF and FLOAT. The pattern
// repeats every 5 rows, since 5 * 13 is 65, so rows 0 and 5 look alike.
float sampleValue(size_t channel, int x, int y, int lx, int ly, Imf::PixelType type)
{
    const unsigned step = unsigned(channel * 37 + unsigned(x) * 7 + unsigned(y) * 13 +
                                   unsigned(lx) * 5 + unsigned(ly) * 3) %
                          65;
    return type == Imf::UINT ? float(step * 1000 + channel) : float(step) / 64.0f;
}

// Encodes the parts, in order, into one file in memory. On an exception it returns an empty vector
// and stores the message if error is not null; on success error is left untouched.
std::vector<uint8_t> writeExr(const std::vector<PartSpec>& parts, std::string* error)
{
    registerIccProfileAttribute();
    try {
        Imf::StdOSStream stream;
        if (parts.size() == 1 && parts[0].untyped) {
            Imf::OutputFile file(stream, headerOf(parts[0], 0, 1));
            writeScanLines(file, parts[0]);
        } else {
            std::vector<Imf::Header> headers;
            for (size_t i = 0; i < parts.size(); ++i)
                headers.push_back(headerOf(parts[i], i, parts.size()));
            Imf::MultiPartOutputFile file(stream, headers.data(), int(headers.size()));
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i].type == Imf::TILEDIMAGE)
                    writeTiles(file, int(i), parts[i]);
                else if (parts[i].type == Imf::DEEPSCANLINE)
                    writeDeep(file, int(i), parts[i]);
                else {
                    Imf::OutputPart part(file, int(i));
                    writeScanLines(part, parts[i]);
                }
            }
        }
        // The file objects have gone out of scope by now, and that matters: their destructors go
        // back and fill in the chunk offset tables. Taking the bytes earlier would give a file
        // with unfinished tables.
        const std::string written = stream.str();
        return std::vector<uint8_t>(written.begin(), written.end());
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return {};
    }
}

// Copies the bytes. The explicit size keeps zero bytes inside the data from ending it early.
QByteArray toBytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<uint8_t> toVector(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Decodes every part it can and reports failure through the result instead of throwing. ok is set
// only after the last part; if one throws, the parts before it stay in the result and the failing
// one is left out. A part of another type, such as deep tiles, keeps its header and type but gets
// no samples.
Decoded readExr(const std::vector<uint8_t>& file)
{
    registerIccProfileAttribute();
    Decoded decoded;
    try {
        Imf::StdISStream stream;
        stream.str(std::string(file.begin(), file.end()));
        // One thread, and no rebuilding of an incomplete chunk offset table, so a damaged file is
        // not quietly repaired on opening.
        Imf::MultiPartInputFile input(stream, 1, false);
        decoded.version = input.version();
        for (int i = 0; i < input.parts(); ++i) {
            DecodedPart part;
            part.header = input.header(i);
            // The type attribute may be absent in a single-part file; a tile description then
            // marks the part as tiled, and otherwise it counts as scan lines.
            part.type = part.header.hasType() ? part.header.type()
                        : part.header.hasTileDescription() ? std::string(Imf::TILEDIMAGE)
                                                           : std::string(Imf::SCANLINEIMAGE);
            const Imf::ChannelList& channels = part.header.channels();
            if (part.type == Imf::SCANLINEIMAGE) {
                part.levels.push_back(
                    readLevel(input, i, part.header.dataWindow(), 0, 0, channels, false));
            } else if (part.type == Imf::TILEDIMAGE) {
                // Opened here to list the levels; readLevel opens its own part for the pixels. Rip
                // map levels come out with lx running fastest, the order writeTiles uses.
                Imf::TiledInputPart tiled(input, i);
                std::vector<std::pair<int, int>> levels;
                if (tiled.levelMode() == Imf::RIPMAP_LEVELS) {
                    for (int ly = 0; ly < tiled.numYLevels(); ++ly)
                        for (int lx = 0; lx < tiled.numXLevels(); ++lx)
                            levels.emplace_back(lx, ly);
                } else {
                    for (int l = 0; l < tiled.numLevels(); ++l)
                        levels.emplace_back(l, l);
                }
                for (const auto& [lx, ly] : levels)
                    part.levels.push_back(readLevel(input, i, tiled.dataWindowForLevel(lx, ly),
                                                    lx, ly, channels, true));
            } else if (part.type == Imf::DEEPSCANLINE) {
                readDeep(input, i, part);
            }
            decoded.parts.push_back(std::move(part));
        }
        decoded.ok = true;
    } catch (const std::exception& e) {
        decoded.error = e.what();
    }
    return decoded;
}

// Returns a copy of the profile bytes. The result is empty both when the attribute is missing or
// of another type and when it holds no data.
std::vector<uint8_t> iccProfileOf(const Imf::Header& header)
{
    const auto* attribute = header.findTypedAttribute<iccProfileAttribute>("iccProfile");
    if (!attribute || !attribute->data())
        return {};
    return std::vector<uint8_t>(attribute->data(), attribute->data() + attribute->size());
}

namespace {

// Reads a little-endian value: bytes 2C 01 00 00 give 300. Each byte is widened to unsigned before
// shifting so that the top one can't overflow a signed int. The caller makes sure four bytes are
// there.
int32_t int32At(const std::vector<uint8_t>& file, size_t offset)
{
    return int32_t(uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 |
                   uint32_t(file[offset + 2]) << 16 | uint32_t(file[offset + 3]) << 24);
}

// Walks the attributes of the first header; calls visit(name, sizeOffset,
// size) for each and returns the offset after the header's closing byte.
template <typename Visit>
size_t walkHeader(const std::vector<uint8_t>& file, Visit visit)
{
    // Skips the 4-byte magic number and the 4-byte version field. Each attribute is then a
    // zero-ended name, a zero-ended type, a 4-byte size and the value; a zero byte where a name
    // would start ends the header.
    size_t at = 8;
    while (at < file.size() && file[at] != 0) {
        const size_t nameEnd = std::string(reinterpret_cast<const char*>(file.data() + at),
                                           file.size() - at)
                                   .find('\0');
        const std::string name(reinterpret_cast<const char*>(file.data() + at), nameEnd);
        at += nameEnd + 1;
        while (at < file.size() && file[at] != 0)
            ++at;
        ++at;
        if (at + 4 > file.size())
            return file.size();
        const int32_t size = int32At(file, at);
        visit(name, at, size);
        // An attribute at offset 8 with name and type both "compression" and size 1 has its size
        // field at 32 and its value at 36, so the next one starts at 37.
        at += 4 + size_t(size);
    }
    return at + 1;
}

}  // namespace

// The first match wins, though the walk still runs to the header's end. sizeOffset points at the
// size field, and the value starts four bytes after it. Without a match, place keeps its defaults.
AttributePlace findAttribute(const std::vector<uint8_t>& file, const std::string& name)
{
    AttributePlace place;
    walkHeader(file, [&](const std::string& n, size_t sizeOffset, int32_t size) {
        if (n == name && !place.found) {
            place.found = true;
            place.sizeOffset = sizeOffset;
            place.size = size;
        }
    });
    return place;
}

// In a single-part file, the chunk offset table starts at the returned position.
size_t headerEnd(const std::vector<uint8_t>& file)
{
    return walkHeader(file, [](const std::string&, size_t, int32_t) {});
}

// Overwrites four existing bytes in little-endian order, the inverse of int32At; it never grows
// the file, so offset + 4 must not exceed its size. The unsigned cast makes negative values come
// out as their two's complement bytes: -1 gives four FF bytes.
void putInt32(std::vector<uint8_t>& file, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Same byte order over eight bytes, which must all lie inside the file.
void putUint64(std::vector<uint8_t>& file, size_t offset, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        file[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

}  // namespace exrtest
