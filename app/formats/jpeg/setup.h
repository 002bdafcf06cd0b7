#pragma once

// What the JPEG converter and its probe share around the JPEG library: the
// error manager that turns every library error, and the first warning, into
// a jump back to the caller; the pixel layout in which a source is decoded;
// and the encoder's colour set-up for an output colour space.
//
// The library reports failures by calling the error manager, which jumps
// back to the point its user saved with setjmp. A jump skips destructors, so
// between that setjmp and the library calls its user keeps no C++ object
// with a destructor, and locals it changes after setjmp are volatile.

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

struct JpegErrorManager {
    jpeg_error_mgr base;  // first: the library hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];  // the library's text of the last failure
    // The jump came from one of the program's limits (formats/limits.h),
    // not from damage: a sound file the program does not take.
    bool overLimit;
};

// The library's defaults, with jpegErrorExit as both the error routine and
// the message output. Warnings reach the message output only the first time
// (later ones are counted), so the first warning ends the work too: a
// truncated or damaged file is never passed off as converted. Returns the
// pointer to put into the decompressor's or compressor's err.
jpeg_error_mgr* initJpegErrorManager(JpegErrorManager* manager);

// Formats the library's message into the manager and jumps to its jump
// point.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo);

// Puts a created decoder under the program's limits (formats/limits.h):
// monitor becomes its progress monitor, which ends the work once the
// decoder reads a scan past ConversionLimits::kMaxJpegScans, and its
// working memory is bounded by ConversionLimits::kMaxJpegDecoderBytes (the
// library fails with "Backing store not supported" when the coefficient
// buffers of a progressive or multi-scan file would need more). Either ends
// the work through the error manager with overLimit set. The monitor must
// live as long as the decoder.
void limitJpegDecoder(j_decompress_ptr decoder, jpeg_progress_mgr* monitor);

// The PixelFormat word of the pixels the converter reads from a source whose
// header has been read, and the decoder's output colour space to match:
// grayscale gives 8-bit gray, RGB and YCbCr give 8-bit RGB (each with the
// file's component count). 0 for the variants the converter does not take:
// CMYK, YCCK, other colour spaces, and files marked as Lab by a "G3FAX"
// APP1 marker (whose decoder is set to pass the stored values through).
uint32_t jpegPixelType(j_decompress_ptr decoder);

// The DCT that the decoder and the encoder use under "favor_speed": the
// floating-point one in the accurate mode 0, the accurate integer one
// (JDCT_ISLOW) in every speed mode. The fast integer DCT is never used: at
// high quality it moves samples by up to 20 codes, and below quality 90,
// where its error would hide in the quantisation, it saves under 3 % of a
// job (bench/README.md).
J_DCT_METHOD jpegDctMethod(int favorSpeed);

// True when the image a header declares is within the program's image
// limits (formats/limits.h) at the decoded depth of one byte per component.
// Checked after the header is read and before anything is decoded: a file
// of a few hundred bytes may declare 65500 x 65500 pixels.
bool jpegWithinImageLimits(j_decompress_ptr decoder);

// How pixels of an output colour space go to the encoder: the colour space
// the rows are given in, the one stored in the file, and the component
// count. Lab pixels (T.42 encoded) and YCbCr pixels are stored as they are;
// RGB is stored as YCbCr and CMYK as YCCK.
struct JpegColorSetup {
    J_COLOR_SPACE given;
    J_COLOR_SPACE stored;
    int components;
};

// The set-up for the colour space of an output PixelFormat word; false for
// colour spaces a JPEG file cannot hold here (anything but gray, RGB, CMYK,
// YCbCr and Lab).
bool jpegColorSetup(uint32_t outputFormat, JpegColorSetup* setup);
