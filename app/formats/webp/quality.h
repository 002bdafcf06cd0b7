#pragma once

// The quality of WebP bitstreams: what a lossy frame was encoded at, so that
// a frame re-encoded without "webp/recompress" keeps about the quality it
// had, and the encoder quality that a "webp/quality" setting stands for.

#include <cstddef>
#include <cstdint>

namespace WebpQuality {
// What estimateWebpQuality gives besides 0..100.
inline constexpr int kLossless = 101;
inline constexpr int kUnknown = -1;
}  // namespace WebpQuality

// kLossless for a lossless bitstream; 0..100 for a lossy still bitstream,
// the quality factor its base quantiser (or, with absolute segment
// quantisers, its first segment's) stands for; kUnknown when the bytes are
// no WebP bitstream the decoder takes, animated, of mixed kinds, or end
// before the quantiser. The frame header is read as plain bits: the encoder
// writes it at even odds, which the boolean decoder all but always reads as
// the same bits. Never reads outside the length bytes.
int estimateWebpQuality(const uint8_t* bytes, size_t length);

// The encoder quality of a "webp/quality" setting: setting x 100 / 12,
// rounded, so that 12 gives 100 and 13 (lossless) gives 108; from 101 on the
// encoder works lossless. A setting below the scale gives 0, the lowest
// lossy quality, where the encoder would refuse a negative one.
int webpQualityForSetting(int setting);
