#pragma once

// The layouts on both sides of a PNG conversion: how the reader is set up
// and which PixelFormat word its rows have, and the output's header.

#include "formats/png/state.h"

#include <cstdint>

// Reads the header and the chunks before the image data and sets up the
// reader: samples of 1, 2 and 4 bits become 8 bits, a palette becomes RGB,
// and a tRNS chunk becomes an alpha channel for RGB and palette images (a
// gray image keeps no transparency). *format gets the PixelFormat word of
// the rows as read: gray or RGB, an extra channel for alpha, 8 or 16 bits,
// 16-bit samples in the file's byte order (most significant first). Records
// the size, interlace, compression and filter methods and the colour
// channels in png. kPngNoFailure; JobError::UnsupportedVariant for a colour
// type it does not take; or the code of a libpng failure
// (JobError::FileCorrupted for a damaged file).
int pngPixelFormat(PNG* png, uint32_t* format);

// format with the byte order of 16-bit samples in a PNG file (most
// significant byte first) on this machine; other formats as they are.
uint32_t withPngByteOrder(uint32_t format);

// Bytes of one pixel of format.
uint64_t pixelBytes(uint32_t format);

// The output's header: the source's size, compression and filter methods,
// the depth, colour type (gray or RGB, with alpha when outputFormat has an
// extra channel) of outputFormat, the source's interlace method unless
// keepInterlace is false; compression level 9, a 5 MiB compression buffer.
// kPngNoFailure or the code of a libpng failure.
int writePngHeader(PNG* png, uint32_t outputFormat, bool keepInterlace);

// The output profile in an iCCP chunk named "Varnelo ICC profile". libpng
// checks the profile against the output's header: a profile it refuses
// gives JobError::CannotEmbedProfile. kPngNoFailure otherwise (or another
// code of a libpng failure).
int writePngProfile(PNG* png, const uint8_t* profile, uint32_t size);
