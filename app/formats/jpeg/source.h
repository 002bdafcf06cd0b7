#pragma once

// The decompressor's source of bytes: an open file read in blocks, as the
// library's own stdio source reads it, but with no tolerance for a file that
// ends too soon. The library's source then hands the decoder a made-up
// end-of-image marker and only warns; an arithmetic-coded or progressive
// scan takes the missing data as zeros, so a damaged file, or a tiny one
// that declares a huge image, would decode on as if it were whole. Here the
// end of the file before the end-of-image marker ends the work at once
// through the error manager (the library's "Premature end of input file"),
// whatever the coding: the converter and the probe fail as on any other
// damage.

#include "formats/jpeg/setup.h"

#include <cstdio>

// Makes file the decoder's source; the caller keeps the file open until the
// decoder is destroyed, and closes it.
void jpegFileSource(j_decompress_ptr decoder, FILE* file);
