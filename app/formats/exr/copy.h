// Parts the converter carries over without decoding their pixels.
#pragma once

#include <cstdint>
#include <string>

#include <ImfForward.h>

// The type of a part; a single-part file need not name it.
std::string partTypeOf(const Imf::Header& header);

// Whether the library can write a part of this type: the four types of the
// format. A part of any other type would be written without its chunks and
// the output would not open again.
bool isKnownPartType(const std::string& partType);

// Whether every chunk of the deep part index declares no more bytes than
// the whole file holds. The library sizes its copy buffer by those
// declared lengths (64-bit numbers from the file) before reading a byte.
// False for a part that is not deep or whose chunks cannot be read.
bool deepChunksFitIn(Imf::MultiPartInputFile& input, int index, uint64_t fileSize);

// Copies part index of input into the same part of output without decoding
// its pixels. Only for parts of a known type whose deep chunks fit.
void copyExrPart(Imf::MultiPartInputFile& input, Imf::MultiPartOutputFile& output, int index);
