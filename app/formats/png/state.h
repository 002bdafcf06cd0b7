#pragma once

// What the PNG converter and its probe share around libpng: the state of one
// conversion or probe, its creation and the opening of the source, and the
// frame in which libpng may fail.
//
// libpng reports a failure by calling the error routine, which jumps back to
// the point saved in the failing structure (png_jmpbuf). A jump skips
// destructors, so every libpng call that can fail runs beneath
// runGuardedPng, whose frame saves both structures' jump points and holds no
// C++ object; the work beneath it keeps none either. Warnings are ignored:
// they never jump.

#include <cstdint>
#include <cstdio>

#include <png.h>

class QString;

// One conversion or probe. Plain data: it outlives every jump and tells what
// to free afterwards.
struct PNG {
    png_structp read = nullptr;
    png_structp write = nullptr;  // none for a probe
    png_infop readInfo = nullptr;
    png_infop endInfo = nullptr;
    png_infop writeInfo = nullptr;
    FILE* input = nullptr;
    FILE* output = nullptr;  // the stream of the output's OutputFile, which closes it
    // From the source's header, once it is read.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int interlace = PNG_INTERLACE_NONE;
    int compression = PNG_COMPRESSION_TYPE_BASE;
    int filter = PNG_FILTER_TYPE_BASE;
    int channels = 0;  // colour channels after expansion: 1 gray, 3 RGB
    // Rows and the whole image of an interlaced source, std::malloc.
    uint8_t* inputRow = nullptr;
    uint8_t* outputRow = nullptr;
    uint8_t* image = nullptr;
    // Raised by the memory and output routines, read after a jump.
    bool outOfMemory = false;
    bool writeFailed = false;
};

// A new state with the reader (on "1.6.39"-compatible libpng, libpng's
// check of embedded sRGB profiles off, libpng's limits from limits.h) and
// its two infos, and unless readOnly the writer and its info; both report
// through the routines above. Null when any of it cannot be made.
PNG* createPng(bool readOnly);
// Destroys the structures, frees the rows and closes the source (not the
// output). Null is ignored.
void deletePng(PNG* png);

// Opens the source for reading only, reads its first 6 bytes, which must be
// the start of the PNG signature, and attaches it to the reader. False when
// the file cannot be opened or is no PNG.
bool openPng(PNG* png, const QString& path);

// Whether every chunk the opened file declares, up to IEND, ends within
// the file (image data may be cut: libpng reads it as a stream). libpng takes (and clears) a buffer of
// an ancillary chunk's declared length before it reads a byte of it: a text
// chunk whose length field claims two gigabytes, in a file of a few hundred
// bytes, cost seconds and gigabytes before the read failed at the file's
// end. Such a file is cut or lies, and is refused before libpng reads it.
// The read position is kept.
bool pngChunksWithinFile(PNG* png);

// Attaches the output stream to the writer: a short write or a failed flush
// raises writeFailed and fails the writer.
void attachPngOutput(PNG* png, FILE* output);

// The value runGuardedPng gives when its body returns it: no failure.
inline constexpr int kPngNoFailure = -1;

// Runs body(png, data) with the jump points of both structures saved in
// this frame. A libpng failure beneath it gives JobError::CannotWriteFile
// when the output failed, JobError::CannotAllocate when libpng ran out of
// memory, otherwise libraryFailure. Otherwise the body's result.
int runGuardedPng(PNG* png, int (*body)(PNG* png, void* data), void* data, int libraryFailure);
