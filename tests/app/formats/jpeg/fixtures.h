#pragma once

// JPEG files for the converter's tests, written and read back with the JPEG
// library itself: pixels, colour spaces, sampling, coding modes, tables and
// APP markers as each test needs them, and EXIF and ICC marker bodies.

#include "formats/jpeg/setup.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace jpegtest {

struct Marker {
    int code;  // JPEG_APP0 + n
    QByteArray data;
};

struct JpegRecipe {
    int width = 48;
    int height = 40;
    J_COLOR_SPACE given = JCS_RGB;     // layout of `pixels`
    J_COLOR_SPACE stored = JCS_YCbCr;  // colour space of the file
    int quality = 95;
    bool subsample = false;  // 2 x 2 luminance (and K) against 1 x 1 colour: 4:2:0
    bool progressive = false;
    std::vector<jpeg_scan_info> scans;  // a progressive script of its own (see scanScript)
    bool arithmetic = false;
    int restartRows = 0;  // a restart marker every that many MCU rows; 0: none
    bool jfif = true;  // a JFIF APP0 marker
    int densityUnit = 1;
    int xDensity = 72;
    int yDensity = 72;
    bool onlySecondTable = false;  // every component quantised by table 1: no table 0
    std::vector<Marker> markers;   // written after the header markers, in order
    std::vector<uint8_t> pixels;   // width x height x components; empty: smoothPixels
};

// A progressive script of count scans (at most 2090) for three components:
// the DC coefficients of all three, then each AC coefficient of each
// component alone, each sent from bit 10 and refined one bit a scan. The
// script stops where the count is reached, as a file may.
std::vector<jpeg_scan_info> scanScript(int count);

// Writes the file; fails the calling test (and gives an empty array) when
// the library refuses the recipe.
QByteArray makeJpeg(const JpegRecipe& recipe);

// Gentle gradients in every channel (components 1, 3 or 4).
std::vector<uint8_t> smoothPixels(int width, int height, int components);

struct DecodedJpeg {
    bool ok = false;  // no error and no warning
    int width = 0;
    int height = 0;
    int components = 0;  // of the decoded pixels
    J_COLOR_SPACE fileColorSpace = JCS_UNKNOWN;
    bool progressive = false;
    std::vector<jpeg_scan_info> scans;  // a progressive script of its own (see scanScript)
    bool arithmetic = false;
    bool jfif = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    bool adobe = false;
    int adobeTransform = -1;
    std::vector<std::array<int, 2>> sampling;  // h, v per component
    std::array<std::vector<uint16_t>, 4> tables;  // natural order; empty when absent
    std::vector<Marker> markers;  // every APP marker, in order
    std::vector<uint8_t> pixels;
};

// Decodes as the converter does when accuracy is favoured (floating-point
// DCT, fancy upsampling, block smoothing). outColorSpace JCS_UNKNOWN keeps
// the library's choice; JCS_YCbCr on a YCbCr file gives the stored values.
DecodedJpeg decodeJpeg(const QByteArray& bytes, J_COLOR_SPACE outColorSpace = JCS_UNKNOWN);

// The library's standard tables scaled at quality with baseline values
// forced: 0 luminance, 1 chrominance, in natural order.
std::vector<uint16_t> standardTable(int quality, int which);

// The data of the APP2 markers that carry profile in chunks of chunkBytes.
std::vector<Marker> iccMarkers(const QByteArray& profile, int chunkBytes = 65519);
// One APP2 marker with the given sequence and count bytes.
Marker iccMarker(int sequence, int count, const QByteArray& chunk);
// The profile reassembled from a file's markers in sequence order, and the
// (sequence, count, chunk size) of each marker in file order.
struct IccChunk {
    int sequence;
    int count;
    int size;
};
std::vector<IccChunk> iccChunks(const DecodedJpeg& jpeg);

// An EXIF APP1 body ("Exif\0\0", a TIFF header and one directory) with the
// resolutions as RATIONALs (numerator, denominator) and the unit as a SHORT,
// each left out when not given, in either byte order.
struct ExifResolution {
    bool littleEndian = true;
    std::optional<std::array<uint32_t, 2>> x;
    std::optional<std::array<uint32_t, 2>> y;
    std::optional<uint16_t> unit;
};
QByteArray exifBlock(const ExifResolution& resolution);
// Where things lie in an exifBlock, counted from the start of the APP1 data.
constexpr int kExifTiffStart = 6;
constexpr int kExifFirstEntry = kExifTiffStart + 8 + 2;

// Reads the header of a file, with every APP marker kept, and calls use on
// the decompressor. False when the library fails (use is not called then).
bool withHeader(const QByteArray& jpeg, void (*use)(j_decompress_ptr decoder, void* cargo),
                void* cargo);

// A small gray file whose markers `write` adds after jpeg_start_compress.
// With a source file, its header is read first and its decompressor handed
// to `write` (else null). *written receives write's result; an empty array
// when the library failed.
using MarkerWriter = bool (*)(j_decompress_ptr source, j_compress_ptr out, void* cargo);
QByteArray writeMarkers(MarkerWriter write, void* cargo, const QByteArray& source,
                        bool* written);

// The file with the first frame header (SOF0) given another marker code or
// sample precision, as a lossless or 12-bit file has.
QByteArray withFrameHeader(QByteArray jpeg, int markerCode, int precision);

// The file with its frame header declaring width x height pixels.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height);

// The file up to the end of its first scan header, then data in place of
// that scan's coded data and an end-of-image marker.
QByteArray withScanData(const QByteArray& jpeg, const QByteArray& data);
// The same with the first dataBytes bytes of the scan's own coded data.
QByteArray withScanDataCut(const QByteArray& jpeg, int dataBytes);

// A decompression bomb of the review's kind: an arithmetic-coded file whose
// header declares 65500 x 65500 pixels, with a few bytes of coded data
// before its end-of-image marker. The library takes the missing data as
// zeros, with no warning: arithmetic coding may end its data early.
QByteArray arithmeticBomb();

// The review's other bomb: a progressive 4:2:0 file of 20000 x 20000 pixels
// with a DC scan only, its coded data whole and valid (every block a grey
// of level 0: one 0 bit a block, 1.2 MB). Decoding it needs coefficient
// buffers of 1.2 GB before the first row.
QByteArray dcOnlyBomb();

}  // namespace jpegtest
