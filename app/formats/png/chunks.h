#pragma once

// The chunks a PNG conversion carries over from the source to the output.

#include "formats/png/state.h"

// Copies, when the source has them before its image data: pHYs (resolution
// and unit), sCAL (unit, width and height), tIME; and, when keepText, every
// text chunk (tEXt, zTXt, iTXt) as it was stored. Nothing else: colour
// chunks (gAMA, cHRM, sRGB, iCCP) would describe the source's pixels, and
// bKGD, tRNS and the others its layout. Chunks after the image data are
// not read yet when the output's header is written. kPngNoFailure or the
// code of a libpng failure.
int copyPngChunks(PNG* png, bool keepText);
