// PNG files written and read back with libpng itself, for the PNG
// converter's tests, the runner's tests, the benchmark and the fuzz seeds:
// every colour type and depth, Adam7, palettes and transparency, the colour
// chunks (iCCP, sRGB, gAMA, cHRM) and the carried-over ones (pHYs, sCAL,
// tIME, texts) before or after the image data; and the chunk layout of a
// file's bytes, to damage a file on purpose or to look for a chunk.
//
// Reading applies no colour handling of libpng's: samples come back as the
// file stores them (or only widened, as the converter reads them).
//
// Not part of the program: link the palavex_pngfiles library.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngfiles {

struct Text {
    // PNG_TEXT_COMPRESSION_NONE: tEXt; PNG_TEXT_COMPRESSION_zTXt: zTXt;
    // PNG_ITXT_COMPRESSION_NONE or PNG_ITXT_COMPRESSION_zTXt: iTXt.
    int compression = PNG_TEXT_COMPRESSION_NONE;
    std::string key;
    std::string text;
    std::string language;       // iTXt only
    std::string translatedKey;  // iTXt only
    bool operator==(const Text&) const = default;
};

struct Resolution {
    uint32_t x = 0;
    uint32_t y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    bool operator==(const Resolution&) const = default;
};

struct Scale {
    int unit = PNG_SCALE_METER;
    std::string width;
    std::string height;
    bool operator==(const Scale&) const = default;
};

struct Time {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const Time&) const = default;
};

struct Recipe {
    uint32_t width = 16;
    uint32_t height = 12;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;  // Adam7
    // The samples as the file stores them, row after row: packed below 8
    // bits (first pixel in the high bits), 16-bit samples most significant
    // byte first, indices for a palette image. Empty: pattern().
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> palette;  // empty: 16 colours (fewer below 4 bits)
    std::vector<uint8_t> paletteAlpha;             // tRNS of a palette image
    std::optional<uint16_t> transparentGray;       // tRNS of a gray image
    std::optional<std::array<uint16_t, 3>> transparentRgb;  // tRNS of an RGB image
    // Colour chunks.
    std::vector<uint8_t> profile;  // iCCP when not empty
    std::string profileName = "embedded profile";
    std::optional<int> srgbIntent;                        // sRGB
    std::optional<double> gamma;                          // gAMA
    std::optional<std::array<double, 8>> chromaticities;  // cHRM: white, red, green, blue (x, y)
    // Chunks the converter carries over, before the image data.
    std::optional<Resolution> resolution;  // pHYs
    std::optional<Scale> scale;            // sCAL
    std::optional<Time> time;              // tIME
    std::vector<Text> texts;
    // After the image data.
    std::vector<Text> endTexts;
    std::optional<Time> endTime;
    int compressionLevel = -1;  // zlib's default
};

// Bytes of one stored row of an image.
size_t storedRowBytes(uint32_t width, int colorType, int bitDepth);

// Stored samples for a recipe's size, type and depth: every sample of a row
// different and every row different, so that a misplaced row or pixel
// shows; for a palette image indices into 16 colours.
std::vector<uint8_t> pattern(const Recipe& recipe);

// The file; empty, with libpng's message in *error, when libpng refuses the
// recipe.
std::vector<uint8_t> writePng(const Recipe& recipe, std::string* error);

struct Decoded {
    bool ok = false;
    std::string error;  // libpng's message when not ok
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 0;  // as stored
    int bitDepth = 0;   // as stored
    bool interlaced = false;
    int samplesPerPixel = 0;  // of pixels
    int bytesPerSample = 0;   // of pixels: 1, or 2 (most significant first)
    std::vector<uint8_t> pixels;  // whole rows, the passes of Adam7 put together
    // Colour chunks.
    bool hasProfile = false;
    std::string profileName;
    std::vector<uint8_t> profile;
    bool hasSrgb = false;
    bool hasGamma = false;
    bool hasChromaticities = false;
    bool hasTransparency = false;
    bool hasBackground = false;
    // The rest.
    std::optional<Resolution> resolution;
    std::optional<Scale> scale;
    std::optional<Time> time;  // wherever it stood
    std::vector<Text> texts;     // before the image data
    std::vector<Text> endTexts;  // after it
};

// Reads a file with libpng. With expand, samples below 8 bits become 8, a
// palette becomes RGB, and tRNS becomes alpha for palette and RGB images
// (not for gray ones), as the converter reads them; without, pixels hold
// the stored samples, below 8 bits one sample a byte.
Decoded readPng(const std::vector<uint8_t>& file, bool expand);

// A chunk of a file: where its length field starts, its type and data
// length.
struct Chunk {
    size_t offset = 0;
    std::string type;
    uint32_t length = 0;
};
// The chunks of a file's bytes in order, as far as they are whole.
std::vector<Chunk> chunks(const std::vector<uint8_t>& file);
// The types in order.
std::vector<std::string> chunkTypes(const std::vector<uint8_t>& file);
// A whole chunk (length, type, data, CRC).
std::vector<uint8_t> makeChunk(const std::string& type, const std::vector<uint8_t>& data);
// The data of an iCCP chunk: name, compression method 0, the profile
// compressed with zlib.
std::vector<uint8_t> iccpData(const std::string& name, const std::vector<uint8_t>& profile);
// file with chunk put in before the first chunk of type before (at the end
// when there is none).
std::vector<uint8_t> insertChunk(const std::vector<uint8_t>& file,
                                 const std::vector<uint8_t>& chunk, const std::string& before);

// file with the width and height of its IHDR replaced (its CRC made
// again): a header that declares another size than its image data holds.
std::vector<uint8_t> withDeclaredSize(const std::vector<uint8_t>& file, uint32_t width,
                                      uint32_t height);

}  // namespace pngfiles
