#pragma once

// What the OpenEXR converter's tests, its runner tests and the seeds of its
// fuzz target share: files of any number of parts written in memory with
// the OpenEXR library from a short description, and read back whole (every
// level of every channel as floats, deep parts as their sample counts and
// samples). The attribute type "iccProfile" is registered first, so files
// carry and give back an embedded profile.

#include <ImfChromaticities.h>
#include <ImfCompression.h>
#include <ImfHeader.h>
#include <ImfLineOrder.h>
#include <ImfPartType.h>
#include <ImfPixelType.h>
#include <ImfTileDescription.h>

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exrtest {

struct ChannelSpec {
    std::string name;
    Imf::PixelType type = Imf::HALF;
    int xSampling = 1;
    int ySampling = 1;
};

// One part. Scan-line, tiled (tileWidth, tileHeight and levelMode) or deep
// scan-line (one FLOAT channel "Z" of zero to two samples a pixel).
struct PartSpec {
    std::string type = Imf::SCANLINEIMAGE;
    std::string name;  // empty: "part<index>" in files of several parts
    int minX = 0;
    int minY = 0;
    int width = 16;
    int height = 12;
    std::vector<ChannelSpec> channels;
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
    Imf::LineOrder lineOrder = Imf::INCREASING_Y;
    int tileWidth = 8;
    int tileHeight = 8;
    Imf::LevelMode levelMode = Imf::ONE_LEVEL;
    std::optional<Imf::Chromaticities> chromaticities;
    std::vector<uint8_t> iccProfile;
    std::vector<std::pair<std::string, std::string>> texts;
    // A scan-line file of this part alone, written without a "type"
    // attribute, as single-part writers may.
    bool untyped = false;
};

// Channels of the given names, all of one type.
std::vector<ChannelSpec> channelsOf(const std::vector<std::string>& names, Imf::PixelType type);
// R, G, B, A of type with the Rec. 709 primaries and D65 white as
// "chromaticities".
PartSpec rgbaPart(Imf::PixelType type, int width = 16, int height = 12);

// The value written into channel number channel (in the order given) at
// pixel x, y of level lx, ly: multiples of 1/64 in 0..1, exact in HALF;
// UINT channels get whole numbers.
float sampleValue(size_t channel, int x, int y, int lx, int ly, Imf::PixelType type);

// Registers the "iccProfile" type (once) and writes the parts; an empty
// array, with the library's message in error, when the library refuses.
std::vector<uint8_t> writeExr(const std::vector<PartSpec>& parts, std::string* error = nullptr);
QByteArray toBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> toVector(const QByteArray& bytes);

struct Level {
    int lx = 0, ly = 0;
    int minX = 0, minY = 0, width = 0, height = 0;
    std::map<std::string, std::vector<float>> samples;  // by channel, row by row
};
struct DecodedPart {
    Imf::Header header;
    std::string type;
    std::vector<Level> levels;
    std::vector<unsigned> deepCounts;  // deep parts: samples of each pixel
    std::vector<float> deepSamples;    // and all samples of "Z" in order
};
struct Decoded {
    bool ok = false;
    std::string error;
    int version = 0;
    std::vector<DecodedPart> parts;
};
Decoded readExr(const std::vector<uint8_t>& file);
inline Decoded readExr(const QByteArray& file) { return readExr(toVector(file)); }

// The bytes of the "iccProfile" attribute of a header; empty without one.
std::vector<uint8_t> iccProfileOf(const Imf::Header& header);

// Where an attribute of the first header lies in a file: the offset of its
// 4-byte size field (its value follows) and that size. Header's end: the
// offset just after the first header (a single-part file's chunk table).
struct AttributePlace {
    bool found = false;
    size_t sizeOffset = 0;
    int32_t size = 0;
};
AttributePlace findAttribute(const std::vector<uint8_t>& file, const std::string& name);
size_t headerEnd(const std::vector<uint8_t>& file);
void putInt32(std::vector<uint8_t>& file, size_t offset, int32_t value);
void putUint64(std::vector<uint8_t>& file, size_t offset, uint64_t value);

}  // namespace exrtest
