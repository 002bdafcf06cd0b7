#pragma once

// Reading a stream's data decoded, with a bound: a damaged or hostile
// stream may decode to far more than its dictionary says (a small Flate
// stream can expand a thousandfold), and only what the reader needs is
// kept.

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>

namespace pdf {

// The stream's data with every filter undone (qpdf_dl_all), at most limit
// bytes of it, into out. True when all filters were undone without error,
// or when limit bytes were decoded before an error. qpdf's decoders cannot
// be stopped from the receiving end (an exception thrown there ends the
// process), so decoding runs to the end of the stream and what lies past
// the limit is dropped.
bool readDecoded(QPDFObjectHandle stream, uint64_t limit, std::string& out);

}  // namespace pdf
