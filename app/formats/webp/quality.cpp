#include "formats/webp/quality.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

// The key frame's start code; the frame's width and height follow it.
constexpr uint8_t kStartCode[3] = {0x9D, 0x01, 0x2A};
constexpr size_t kSizeBytes = 4;
// Quantiser indices run 0..127; a header may carry a signed segment value
// outside that, which the decoder clamps.
constexpr int kMaxQuantiser = 127;
// Below this the quality factor maps onto the quantiser along a power curve:
// quality = 80 x (linear / 80)^(1 / 0.38).
constexpr int kCurveStart = 80;
constexpr double kCurveExponent = 1.0 / 0.38;

// Bits of the frame header, most significant bit of each byte first. A read
// past the end sets failed and gives 0.
struct BitReader {
    const uint8_t* data;
    size_t length;
    uint64_t position = 0;  // in bits
    bool failed = false;

    uint32_t get(int count)
    {
        if (failed || position + uint64_t(count) > uint64_t(length) * 8) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position) {
            const int bit = (data[position >> 3] >> (7 - (position & 7))) & 1;
            value = (value << 1) | uint32_t(bit);
        }
        return value;
    }
    // A flag bit and, when it is set, a field of count bits (else 0).
    uint32_t optional(int count) { return get(1) ? get(count) : 0; }
    // A flag bit and, when it is set, a magnitude of count bits and a sign.
    int optionalSigned(int count)
    {
        if (!get(1))
            return 0;
        const int magnitude = int(get(count));
        return get(1) ? -magnitude : magnitude;
    }
};

// The quantiser of a lossy key frame: the first segment's when the segment
// header gives absolute values, else the base quantiser; -1 when the header
// ends early or has no key frame.
int keyFrameQuantiser(const uint8_t* bytes, size_t length)
{
    const uint8_t* end = bytes + length;
    const uint8_t* start = std::search(bytes, end, kStartCode, kStartCode + sizeof kStartCode);
    if (start == end)
        return -1;
    const size_t offset = size_t(start - bytes) + sizeof kStartCode + kSizeBytes;
    if (offset > length)
        return -1;
    BitReader bits{bytes + offset, length - offset};

    bits.get(2);  // colour space, clamping
    bool absolute = false;
    int firstSegment = 0;
    if (bits.get(1)) {  // segments enabled
        const bool updateMap = bits.get(1);
        if (bits.get(1)) {  // update data
            absolute = bits.get(1);
            for (int s = 0; s < 4; ++s) {
                const int q = bits.optionalSigned(7);
                if (s == 0)
                    firstSegment = q;
            }
            for (int s = 0; s < 4; ++s)
                bits.optional(7);  // filter strength and sign
        }
        if (updateMap) {
            for (int p = 0; p < 3; ++p)
                bits.optional(8);  // segment probabilities
        }
    }
    bits.get(10);       // filter type, level, sharpness
    if (bits.get(1)) {  // filter deltas enabled
        if (bits.get(1)) {
            for (int d = 0; d < 8; ++d)
                bits.optional(7);
        }
    }
    bits.get(2);  // partition count
    const int base = int(bits.get(7));
    for (int d = 0; d < 4; ++d)
        bits.optional(5);  // quantiser deltas
    if (bits.failed)
        return -1;
    return std::clamp(absolute ? firstSegment : base, 0, kMaxQuantiser);
}

}  // namespace

int estimateWebpQuality(const uint8_t* bytes, size_t length)
{
    if (!bytes || length == 0)
        return WebpQuality::kUnknown;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, length, &features) != VP8_STATUS_OK)
        return WebpQuality::kUnknown;
    if (features.format == 2)
        return WebpQuality::kLossless;
    if (features.format != 1 || features.has_animation)
        return WebpQuality::kUnknown;

    const int q = keyFrameQuantiser(bytes, length);
    if (q < 0)
        return WebpQuality::kUnknown;
    int quality = (kMaxQuantiser - q) * 100 / kMaxQuantiser;
    if (quality < kCurveStart) {
        const double linear = double(quality) / kCurveStart;
        quality = int(kCurveStart * std::pow(linear, kCurveExponent));
    }
    return quality;
}

int webpQualityForSetting(int setting)
{
    const int64_t quality = (int64_t(setting) * 100 + 6) / 12;
    return int(std::clamp<int64_t>(quality, 0, INT32_MAX));
}
