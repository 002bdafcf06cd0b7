/*
 * Walks the decoder's list of saved markers to rebuild a split ICC profile, to pick the markers
 * that carry over to the converted file and to find an EXIF resolution, and writes ICC and Lab
 * label markers to an encoder. The list holds only what the decoder was told to save, so saving
 * has to be set up before the header is read. EXIF data is read through a view whose number
 * readers do no checking themselves: callers ask has() first. Profile chunks are pointers into the
 * decoder's memory until they are copied into one block.
 */
#include "formats/jpeg/markers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;

constexpr char kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};

// The length is tested before the bytes, so minLength must be at least the length of the prefix.
// The prefix ends at its first zero byte, which is not compared: "JFIF" with a minimum of 5
// compares four bytes.
bool startsWith(jpeg_saved_marker_ptr marker, int code, unsigned minLength, const char* prefix)
{
    return marker->marker == code && marker->data_length >= minLength &&
           std::memcmp(marker->data, prefix, std::strlen(prefix)) == 0;
}

bool isIccMarker(jpeg_saved_marker_ptr marker)
{
    // 15 is the 14-byte header and at least one profile byte, so data[12] and data[13] can be read
    // and no chunk is empty. isDropped asks for only 12 bytes, so a marker too short to be read
    // here is still not copied.
    return startsWith(marker, kApp2, 15, "ICC_PROFILE");
}

// The markers the converter writes itself, or that no longer describe the
// converted pixels.
bool isDropped(jpeg_saved_marker_ptr marker)
{
    // The namespace line that opens an XMP packet in JPEG files.
    static constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";
    static_assert(sizeof kXmpHeader == 29);
    return startsWith(marker, JPEG_APP0, 5, "JFIF") ||
           startsWith(marker, JPEG_APP0 + 14, 5, "Adobe") ||
           startsWith(marker, kApp2, 12, "ICC_PROFILE") ||
           startsWith(marker, kApp1, sizeof kXmpHeader, kXmpHeader) ||
           startsWith(marker, JPEG_APP0 + 13, 10, "Photoshop") ||
           startsWith(marker, kApp1, 6, "G3FAX");
}

// A TIFF structure inside a marker, read with every offset checked against
// its length.
struct TiffView {
    const uint8_t* data;
    size_t size;
    bool littleEndian;

    bool has(uint64_t offset, uint64_t count) const
    {
        // Subtracting after the first test cannot wrap, whereas offset + count could. With size
        // 100 and offset 96, a count of 8 fails because only 4 bytes remain.
        return offset <= size && count <= size - offset;
    }
    uint32_t u16(size_t at) const
    {
        return littleEndian ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8
                            : uint32_t(data[at]) << 8 | uint32_t(data[at + 1]);
    }
    uint32_t u32(size_t at) const
    {
        return littleEndian ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }
    // The RATIONAL an entry points to; false when it lies outside or its
    // denominator is 0.
    bool rational(size_t entry, double* value) const
    {
        // Eight bytes do not fit the entry's four-byte value field at byte 8, so that field holds
        // an offset from the start of the TIFF data. The numerator comes first there, then the
        // denominator. On failure *value keeps what it had.
        const uint32_t offset = u32(entry + 8);
        if (!has(offset, 8))
            return false;
        const uint32_t denominator = u32(offset + 4);
        if (denominator == 0)
            return false;
        *value = double(u32(offset)) / double(denominator);
        return true;
    }
};

constexpr uint32_t kTagXResolution = 282;
constexpr uint32_t kTagYResolution = 283;
constexpr uint32_t kTagResolutionUnit = 296;
constexpr uint32_t kTypeShort = 3;
constexpr uint32_t kTypeRational = 5;

enum class ExifResult { NoResolution, Resolution, StopSearch };

// The resolution in dots per inch from the first image directory.
ExifResult readExifResolution(const TiffView& tiff, double* x, double* y)
{
    if (!tiff.has(0, 8))
        return ExifResult::NoResolution;
    const uint32_t directory = tiff.u32(4);
    if (!tiff.has(directory, 2))
        return ExifResult::NoResolution;
    const uint32_t entries = tiff.u16(directory);
    bool haveX = false, haveY = false;
    uint32_t unit = 2;
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: in a directory at 8, entry 2 starts at 8
        // + 2 + 24 = 34. The sum is made in 64 bits so that a directory offset near 2^32 cannot
        // wrap to a small one.
        const uint64_t entry = uint64_t(directory) + 2 + uint64_t(i) * 12;
        // The entry count is only the file's claim. The first entry that does not fit ends the
        // loop, and the values found before it still count.
        if (!tiff.has(entry, 12))
            break;
        const size_t at = size_t(entry);
        const uint32_t tag = tiff.u16(at);
        const uint32_t type = tiff.u16(at + 2);
        if (tiff.u32(at + 4) != 1)
            continue;
        if (tag == kTagXResolution && type == kTypeRational)
            haveX = tiff.rational(at, x) || haveX;
        else if (tag == kTagYResolution && type == kTypeRational)
            haveY = tiff.rational(at, y) || haveY;
        else if (tag == kTagResolutionUnit && type == kTypeShort)
            unit = tiff.u16(at + 8);  // a SHORT sits at the start of the value field
    }
    if (!haveX || !haveY)
        return ExifResult::NoResolution;
    // 118 dots per centimetre become 299.72 per inch, which densityOf rounds to 300.
    if (unit == 3) {
        *x *= 2.54;
        *y *= 2.54;
    } else if (unit != 2) {
        // Reached only when both resolutions were found. A directory that lacks one gives
        // NoResolution whatever its unit, and the search goes on to the next marker.
        return ExifResult::StopSearch;
    }
    return ExifResult::Resolution;
}

UINT16 densityOf(double dotsPerInch)
{
    const double rounded = std::floor(dotsPerInch + 0.5);
    // Written as a negation so that NaN gives 1 too. The upper bound is also tested before the
    // cast, because converting a double that is out of range for the integer type is undefined.
    if (!(rounded >= 1))
        return 1;
    if (rounded > 65535)
        return 65535;
    return UINT16(rounded);
}

}  // namespace

bool readIccMarkers(j_decompress_ptr decoder, uint8_t** bytes, size_t* size)
{
    *bytes = nullptr;
    *size = 0;
    // Indexed directly by the sequence byte, 1 to 255, with slot 0 unused, so the markers may come
    // in any order. A null slot means that the number has not been seen, which serves to find both
    // repeats and gaps.
    const JOCTET* chunks[256] = {};
    size_t lengths[256] = {};
    unsigned count = 0;
    bool any = false;
    for (jpeg_saved_marker_ptr m = decoder->marker_list; m; m = m->next) {
        if (!isIccMarker(m))
            continue;
        const unsigned sequence = m->data[12];
        const unsigned markers = m->data[13];
        if (!any) {
            count = markers;
            any = true;
        } else if (markers != count) {
            return false;
        }
        // A marker count of 0 fails here as well, since every sequence number is then either below
        // 1 or above the count.
        if (sequence < 1 || sequence > count || chunks[sequence])
            return false;
        chunks[sequence] = m->data + kIccHeaderBytes;
        lengths[sequence] = m->data_length - kIccHeaderBytes;
    }
    if (!any)
        return false;
    size_t total = 0;
    // Gaps are found while adding up the lengths, before the allocation, so no failure path has a
    // block to free.
    for (unsigned s = 1; s <= count; ++s) {
        if (!chunks[s])
            return false;
        total += lengths[s];
    }
    if (total == 0)
        return false;
    auto* block = static_cast<uint8_t*>(std::malloc(total));
    if (!block)
        return false;
    size_t at = 0;
    for (unsigned s = 1; s <= count; ++s) {
        std::memcpy(block + at, chunks[s], lengths[s]);
        at += lengths[s];
    }
    *bytes = block;
    *size = total;
    return true;
}

bool writeIccMarkers(j_compress_ptr encoder, const uint8_t* bytes, size_t size)
{
    // Rounds up: 65520 bytes give two markers, of 65519 bytes and 1 byte, and size 0 gives none. A
    // full chunk with its 14-byte header and the two length bytes makes 65535, the most a marker's
    // 16-bit length can state.
    const size_t markers = (size + kIccChunkBytes - 1) / kIccChunkBytes;
    if (markers > kMaxIccMarkers)
        return false;
    size_t at = 0;
    for (size_t sequence = 1; sequence <= markers; ++sequence) {
        const size_t chunk = sequence < markers ? kIccChunkBytes : size - at;
        // The length is written ahead of the data, so exactly this many bytes must follow: 12 of
        // signature, 2 of numbering and the chunk.
        jpeg_write_m_header(encoder, kApp2, unsigned(kIccHeaderBytes + chunk));
        for (const char c : kIccSignature)
            jpeg_write_m_byte(encoder, c);
        jpeg_write_m_byte(encoder, int(sequence));
        jpeg_write_m_byte(encoder, int(markers));
        for (size_t i = 0; i < chunk; ++i)
            jpeg_write_m_byte(encoder, bytes[at + i]);
        at += chunk;
    }
    return true;
}

void copyMarkers(j_decompress_ptr decoder, j_compress_ptr encoder)
{
    for (jpeg_saved_marker_ptr m = decoder->marker_list; m; m = m->next) {
        if (!isDropped(m))
            jpeg_write_marker(encoder, m->marker, m->data, m->data_length);
    }
}

void readExifDensity(j_decompress_ptr decoder)
{
    for (jpeg_saved_marker_ptr m = decoder->marker_list; m; m = m->next) {
        // Compared with an explicit length of 6 because startsWith would stop at the first zero
        // and accept "Exif" alone.
        if (m->marker != kApp1 || m->data_length <= 6 ||
            std::memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        // TIFF offsets count from the TIFF header, so the view starts after the six identifying
        // bytes. Any byte-order mark other than "II" is read as big-endian.
        const TiffView tiff{m->data + 6, m->data_length - 6u,
                            m->data_length >= 8 && m->data[6] == 'I' && m->data[7] == 'I'};
        double x = 0, y = 0;
        const ExifResult found = readExifResolution(tiff, &x, &y);
        if (found == ExifResult::StopSearch)
            return;
        if (found == ExifResult::Resolution) {
            decoder->density_unit = 1;
            decoder->X_density = densityOf(x);
            decoder->Y_density = densityOf(y);
        }
    }
}

void writeG3FaxMarker(j_compress_ptr encoder)
{
    // copyMarkers drops a source's own label of this kind, so it does not end up beside this one.
    static constexpr JOCTET kG3Fax[10] = {'G', '3', 'F', 'A', 'X', 0, 0x07, 0xCA, 0x00, 0xC8};
    jpeg_write_marker(encoder, kApp1, kG3Fax, sizeof kG3Fax);
}
