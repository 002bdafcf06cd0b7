#pragma once

// Which images of a document are converted, and how: the image dictionary
// is read (never changed) to find the layout of the decoded samples, the
// input profile and the output layout; only an image that is converted has
// its dictionary rewritten to describe the new samples.

#include "engine.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QSettings>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

struct ProfileCloser {
    void operator()(cms::ProfileHandle* profile) const { cms::CloseProfileHandle(profile); }
};
using OwnedProfile = std::unique_ptr<cms::ProfileHandle, ProfileCloser>;

// A Lab image whose a and b do not span the engine's -128..127 is read into
// doubles: each sample goes through the range (L through 0..100).
struct LabRange {
    bool mapped = false;
    double aMin = -128, aMax = 127, bMin = -128, bMax = 127;
};

// How the samples of an array colour space are read.
struct ColorSpaceReading {
    uint32_t inputFormat = 0;  // of the samples; of one palette entry for Indexed
    bool indexed = false;
    std::string palette;       // the Indexed lookup: whole entries only
    LabRange lab;
    // /Decode as the colour space means it by default, and whether pairs of
    // [1 0] may invert it.
    std::vector<double> defaultDecode;
    bool invertible = false;
};

// What analyseImage decides for an image that is converted.
struct ImageAnalysis {
    uint32_t storedFormat = 0;  // the decoded samples (one palette entry for Indexed)
    uint32_t inputFormat = 0;   // what the transform reads after the palette and the range
    uint32_t outputFormat = 0;
    OwnedProfile inputProfile;
    uint32_t width = 0;
    uint32_t height = 0;
    int useDct = 0;             // 1: the new data is JPEG-compressed
    std::string palette;        // the Indexed lookup; empty otherwise
    LabRange lab;
};

// The number an entry holds: an integer, or a real truncated (and held to
// 64 bits); 0 when absent or no number.
int64_t numberValue(QPDFObjectHandle value);

// The filter an image's /Filter names: a name itself, the first element of
// an array, else empty. The dictionary is not changed.
std::string flattenFilter(QPDFObjectHandle dictionary);

// False for an image with JPEG data (/DCTDecode among its filters) too
// short to hold an image of its declared size (see
// ConversionLimits::kMaxJpegPixelsPerByte): the JPEG library would make up
// the rest. True for every other image.
bool jpegDataPlausible(QPDFObjectHandle image);

// Whether and how the image of this dictionary is converted to output:
// false (nothing opened, nothing changed) for anything but an 8- or 16-bit
// image of a device, ICC-based, Lab or Indexed colour space with /Decode
// absent, the default or inverting all channels, no colour-key /Mask, no
// /SMask with /Matte and a size within the limits. True with an input
// profile.
bool analyseImage(QPDFObjectHandle dictionary, QSettings* settings, cms::ProfileHandle* output,
                  ImageAnalysis& out);

// The input profile of an array colour space (/Lab, /ICCBased, /Indexed of
// a device space or of one of these) for samples of bytes (1 or 2) each,
// and how its samples are read; null when the array is none of these or is
// damaged.
OwnedProfile profileForColorSpaceArray(QSettings* settings, QPDFObjectHandle array, int bytes,
                                       ColorSpaceReading& out);

// Makes the dictionary of a converted image describe its new samples: size,
// depth and device colour space of outputFormat, no /Decode and no
// /Metadata. False, with nothing changed, when the output is not gray, RGB
// or CMYK.
bool rewriteImageDictionary(QPDFObjectHandle image, QPDFObjectHandle dictionary,
                            uint32_t outputFormat, uint32_t width, uint32_t height);

}  // namespace pdf
