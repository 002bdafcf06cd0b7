#pragma once

// TIFF files for the converter's tests, the runner's tests and the fuzz
// seeds, written and read back with the TIFF library itself; and damaged
// files the library refuses to write, built byte by byte. Nothing here
// depends on a test framework: failures come back as text.

#include <QByteArray>
#include <QString>

#include <tiffio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tifftest {

// A file the library opened, closed when it goes.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// One directory (page) as the library writes it. Pixels are contiguous
// samples in the machine's byte order; planar pages are split into planes
// when written.
struct TiffPage {
    uint32_t width = 16;
    uint32_t height = 12;
    uint16_t bits = 8;
    uint16_t samples = 3;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = PREDICTOR_NONE;  // written when not NONE
    std::vector<uint16_t> extraSamples;   // their kinds, one per extra sample
    uint32_t rowsPerStrip = 0;            // 0: one strip for the whole image
    uint32_t tileWidth = 0;               // both set: tiled
    uint32_t tileLength = 0;
    std::vector<uint16_t> colorMap;  // red, green and blue tables of 2^bits entries
    QByteArray icc;
    std::vector<float> primaries;     // PrimaryChromaticities: six values
    std::vector<float> whitePoint;    // WhitePoint: two values
    std::vector<uint16_t> transfer;   // TransferFunction: one or three tables
    uint16_t inkSet = 0;              // written when not 0
    uint16_t numberOfInks = 0;        // written when not 0
    std::vector<std::pair<uint32_t, std::string>> texts;  // ASCII tags
    QByteArray photoshop;
    float xResolution = 0;  // the three written when xResolution is not 0
    float yResolution = 0;
    uint16_t resolutionUnit = RESUNIT_INCH;
    uint16_t orientation = 0;  // written when not 0
    int pageNumber = -1;       // PageNumber written when not negative
    int pageCount = 0;
    uint32_t subfileType = 0;  // written when not 0
    int jpegQuality = 0;       // JPEG pages: the codec's quality when not 0
    std::vector<uint8_t> pixels;  // empty: patternPixels(page)
};

// Bytes per sample, per pixel (all samples) and per contiguous row (also
// for samples of fewer than 8 bits).
size_t sampleBytes(const TiffPage& page);
size_t pixelBytes(const TiffPage& page);
size_t rowBytes(const TiffPage& page);

// A pattern that differs between neighbours, channels and rows: integer
// samples cover their whole range, floats 0..1.
std::vector<uint8_t> patternPixels(const TiffPage& page);

// Writes the pages into a new file at path (BigTIFF when bigTiff). False,
// with the reason in error, when the library refuses.
bool writeTiff(const QString& path, const std::vector<TiffPage>& pages, bool bigTiff = false,
               std::string* error = nullptr);

// One directory as read back.
struct TiffImage {
    bool bigTiff = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    bool hasPredictor = false;
    uint16_t predictor = PREDICTOR_NONE;
    std::vector<uint16_t> extraSamples;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t strips = 0;
    QByteArray icc;
    QByteArray photoshop;
    std::map<uint32_t, std::string> texts;  // the ASCII tags of the list below
    bool hasResolution = false;
    float xResolution = 0;
    float yResolution = 0;
    uint16_t resolutionUnit = 0;
    uint16_t orientation = 0;  // 0 when absent
    bool hasPageNumber = false;
    uint16_t pageNumber = 0;
    uint16_t pageCount = 0;
    uint16_t inkSet = 0;        // 0 when absent
    uint16_t numberOfInks = 0;  // 0 when absent
    std::vector<uint8_t> pixels;  // contiguous, whatever the file's layout
};

// The ASCII tags TiffImage::texts collects.
extern const uint32_t kTextTags[11];

// Reads every directory with its pixels. False, with the reason, when the
// library fails on any of it.
bool readTiff(const QString& path, std::vector<TiffImage>* pages, std::string* error = nullptr);

// A directory entry of a file built by hand: tag, field type, count and the
// value's bytes (little-endian).
struct RawEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> bytes;
};
RawEntry rawShorts(uint16_t tag, const std::vector<uint16_t>& values);
RawEntry rawLongs(uint16_t tag, const std::vector<uint32_t>& values);

// A little-endian classic TIFF: the header, `data` at offset 8 (so strip
// offsets point into it from 8 on), then the directories in order, each
// linked to the next; with loop the last one links back to the first.
QByteArray rawTiff(const std::vector<std::vector<RawEntry>>& directories, const QByteArray& data,
                   bool loop = false);

// The entries of a plain 8-bit gray image of width x height pixels in one
// uncompressed strip at offset 8, in tag order, without the entries whose
// tags are in `leaveOut`.
std::vector<RawEntry> rawGrayEntries(uint32_t width, uint32_t height,
                                     const std::vector<uint16_t>& leaveOut = {});
// The same entries with those of the changes' tags replaced or added, in
// tag order.
std::vector<RawEntry> rawGrayEntriesWith(uint32_t width, uint32_t height,
                                         const std::vector<RawEntry>& changes);

}  // namespace tifftest
