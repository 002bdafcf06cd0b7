#pragma once

// What a TIFF directory's tags say about its pixels, and the tags the
// converter writes into the output's directory: those of the output's pixel
// layout, and those it carries over from the source.
//
// TIFFGetField takes another argument list for each kind of tag (one number,
// a rational as float, a text, a count with a block, PageNumber's two
// numbers): each kind has its copier here. Presence is always asked with
// TIFFGetField, never TIFFGetFieldDefaulted, which answers for tags the file
// does not have.

#include <QSettings>

#include <tiffio.h>

#include <cstdint>

// The PixelFormat word of the current directory's pixels, 0 when the
// converter does not take them. BitsPerSample 8 or 16, or with SampleFormat
// 3 (floating point) 16 or 32; PlanarConfig 1 or 2 (planar when more than
// one sample); at most 7 extra samples and 15 colour channels, with
// premultiplied colour for one associated alpha. MinIsWhite and MinIsBlack
// with one channel give gray (MinIsWhite inverted), RGB with three channels
// RGB, Separated with 1 ink inverted gray (0 is no ink), with 2, 3 and 5..15
// inks the generic spaces of that count; a palette of 8-bit indices and no
// other sample gives kTiffPaletteFormat. CMYK, YCbCr, CIELab, directories
// without Photometric and everything else give 0.
uint32_t tiffPixelType(TIFF* tiff);

// Whether the current directory's image, read in format, is within the
// program's size limits (limits.h) and not empty.
bool tiffImageWithinLimits(TIFF* tiff, uint32_t format);

// The output's compression for a "tiff/compression" setting: -2 (and any
// value that is no compression code) keeps the source's.
uint16_t tiffOutputCompression(TIFF* input, int setting);
// JPEG and WebP: codecs that the output is written to in rows of strips of 8
// rows, and only in contiguous planes.
bool tiffRowCompression(uint16_t compression);

// Writes the tags of the output's pixel layout: BitsPerSample,
// SamplesPerPixel, ExtraSamples (associated alpha for premultiplied
// formats, else unassociated), Photometric (with InkSet and NumberOfInks for
// ink spaces), SampleFormat 3 for floats, and PlanarConfig. isFloat is set
// from the format. False for a colour space TIFF has no Photometric for
// (CMY, YCbCr, Luv, XYZ) and when the library refuses a value.
bool tiffWriteFormatTags(TIFF* output, uint32_t format, bool* isFloat);

// Carries the source's tags over: the image's size and strip or tile
// geometry, the compression (see tiffOutputCompression, given back in
// outputCompression) with the source's Predictor where it fits the output's
// samples (2 for integers, 3 for floats) and the codec's quality from
// "jpeg/quality" or "webp/quality", the presentation tags, and unless
// "remove_info" the descriptive texts and the Photoshop block. False when
// the library refuses one of them.
bool tiffCopyTags(QSettings* settings, TIFF* input, TIFF* output, bool isFloat,
                  int compressionSetting, uint16_t* outputCompression);

// The copiers of one tag of each kind. A tag the source lacks is left out
// and counts as copied; false when the library refuses the value.
bool copyShortTag(TIFF* input, TIFF* output, uint32_t tag);  // uint16
bool copyLongTag(TIFF* input, TIFF* output, uint32_t tag);   // uint32
bool copyFloatTag(TIFF* input, TIFF* output, uint32_t tag);  // rationals
bool copyAsciiTag(TIFF* input, TIFF* output, uint32_t tag);
bool copyBlockTag(TIFF* input, TIFF* output, uint32_t tag);  // count and bytes
bool copyPageNumber(TIFF* input, TIFF* output);

// The source's strip height, ImageLength when the tag is absent, 0 or
// larger than the image.
uint32_t tiffRowsPerStrip(TIFF* tiff);
