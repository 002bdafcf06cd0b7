#pragma once

// The APP markers of JPEG files: ICC profiles split over APP2 "ICC_PROFILE"
// markers, the source markers carried over to a converted file, the
// resolution of an EXIF block and the marker that labels T.42 Lab files.
// The readers work on the markers the decompressor saved (APP0..APP15, in
// the file's order); the writers are called after jpeg_start_compress and
// before the first row.

#include "formats/jpeg/setup.h"

#include <cstddef>
#include <cstdint>

// An APP2 "ICC_PROFILE" marker holds the 12 bytes "ICC_PROFILE\0", a
// sequence number (from 1), the marker count, then at most this many bytes
// of the profile; the count byte limits a profile to 255 markers.
inline constexpr size_t kIccChunkBytes = 65519;
inline constexpr size_t kIccHeaderBytes = 14;
inline constexpr size_t kMaxIccMarkers = 255;

// Reassembles the profile from the saved APP2 markers into a new block
// (std::malloc; the caller frees it with std::free). False, with nothing
// allocated, when there are no such markers, their counts differ, a
// sequence number is out of range, repeated or missing, or the chunks hold
// no bytes.
bool readIccMarkers(j_decompress_ptr decoder, uint8_t** bytes, size_t* size);

// Writes the profile in APP2 markers of kIccChunkBytes, the rest in the last
// one; nothing for size 0. False, writing nothing, for a profile that needs
// more than kMaxIccMarkers markers.
bool writeIccMarkers(j_compress_ptr encoder, const uint8_t* bytes, size_t size);

// Writes every saved marker of the source in its order except those the
// converter writes itself or that would describe the pixels wrongly after
// the conversion: JFIF APP0, Adobe APP14, ICC APP2, XMP APP1, Photoshop
// APP13 and G3FAX APP1. EXIF and all other APP markers are kept.
void copyMarkers(j_decompress_ptr decoder, j_compress_ptr encoder);

// Replaces the decompressor's density by the resolution of the first image
// directory of an EXIF APP1 marker ("Exif\0\0", then a TIFF header): X and
// Y resolution (RATIONAL) with the resolution unit (SHORT, inch unless
// given; centimetres are converted), as dots per inch rounded and held to
// 1..65535. A later marker that gives both resolutions wins; a unit other
// than inch or centimetre ends the search. Nothing outside a marker's data
// is read, and a zero denominator counts as no value.
void readExifDensity(j_decompress_ptr decoder);

// The APP1 marker that labels the stored values as T.42 Lab: "G3FAX\0",
// version 1994, resolution 200.
void writeG3FaxMarker(j_compress_ptr encoder);
