/*
 * Takes one frame from compressed bytes to raw pixels, through a colour transform and back to
 * compressed bytes. Each step reads the result of the one before, and the channel count fixed at
 * decoding travels with the pixels and decides the later row length and encoder. Decoding and
 * converting fill a local buffer and move it out only on success, so a failure leaves the caller's
 * pixels as they were.
 */
#include "formats/webp/frame.h"

#include "formats/limits.h"
#include "formats/webp/quality.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <new>

using namespace cms;

namespace {

// A buffer for the pixels of width x height at channels bytes each, within
// the limits; false when they are over them or the memory is not there.
bool allocatePixels(int width, int height, int channels, FramePixels* out)
{
    if (width <= 0 || height <= 0)
        return false;
    // Widened before multiplying, as the product of two ints can overflow: 50000 x 50000 is
    // 2,500,000,000, past the range of a 32-bit int.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (!ConversionLimits::imageWithinLimits(uint64_t(width), uint64_t(height), uint64_t(channels)) ||
        !ConversionLimits::bufferWithinLimits(pixels, uint64_t(channels)))
        return false;
    out->data.reset(new (std::nothrow) uint8_t[size_t(pixels) * size_t(channels)]);
    if (!out->data)
        return false;
    out->width = width;
    out->height = height;
    out->channels = channels;
    return true;
}

}  // namespace

void WebpFree::operator()(uint8_t* bytes) const
{
    WebPFree(bytes);
}

bool decodeFrame(const uint8_t* bitstream, size_t size, bool alpha, FramePixels* out)
{
    WebPBitstreamFeatures features;
    if (!bitstream || WebPGetFeatures(bitstream, size, &features) != VP8_STATUS_OK)
        return false;
    FramePixels pixels;
    // The caller's alpha decides the layout, not the bitstream's own features, so an opaque frame
    // also gets four bytes a pixel when it is set. A 100 x 50 frame then has rows of 400 bytes and
    // a buffer of 20000.
    if (!allocatePixels(features.width, features.height, alpha ? 4 : 3, &pixels))
        return false;
    const size_t bufferSize = size_t(pixels.lineBytes()) * size_t(pixels.height);
    const int stride = int(pixels.lineBytes());
    const uint8_t* decoded =
        alpha ? WebPDecodeRGBAInto(bitstream, size, pixels.data.get(), bufferSize, stride)
              : WebPDecodeRGBInto(bitstream, size, pixels.data.get(), bufferSize, stride);
    if (!decoded)
        return false;
    *out = std::move(pixels);
    return true;
}

bool convertFrame(Transform* transform, const FramePixels& in, FramePixels* out)
{
    FramePixels converted;
    if (!allocatePixels(in.width, in.height, in.channels, &converted))
        return false;
    const uint32_t lineBytes = in.lineBytes();
    ApplyTransformStrided(transform, in.data.get(), converted.data.get(), uint32_t(in.width),
                          uint32_t(in.height), lineBytes, lineBytes, 0, 0);
    *out = std::move(converted);
    return true;
}

bool encodeFrame(const FramePixels& pixels, int quality, EncodedFrame* out)
{
    const uint8_t* data = pixels.data.get();
    const int stride = int(pixels.lineBytes());
    const bool alpha = pixels.channels == 4;
    uint8_t* encoded = nullptr;
    size_t size = 0;
    // A quality of 100 is still lossy, at factor 100; on the lossless side the value is not passed
    // on.
    if (quality >= WebpQuality::kLossless) {
        size = alpha ? WebPEncodeLosslessRGBA(data, pixels.width, pixels.height, stride, &encoded)
                     : WebPEncodeLosslessRGB(data, pixels.width, pixels.height, stride, &encoded);
    } else {
        const float factor = float(quality);
        size = alpha ? WebPEncodeRGBA(data, pixels.width, pixels.height, stride, factor, &encoded)
                     : WebPEncodeRGB(data, pixels.width, pixels.height, stride, factor, &encoded);
    }
    // Ownership is taken before the check, so whatever the encoder allocated is freed by out even
    // when false is returned.
    out->bytes.reset(encoded);
    out->size = size;
    return encoded && size > 0;
}
