#pragma once

// One frame of a WebP file through the conversion: decoded whole to 8-bit
// RGB or RGBA, converted into a second buffer of the same layout and
// encoded again, lossy or lossless. The converter and the benchmark's
// phase rows go through these same steps.

#include "engine.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The pixel layouts of a WebP file: without alpha, and with alpha as one
// extra channel that the transform copies. One layout serves a whole file
// (its alpha flag decides) as the transform's input and output.
inline constexpr uint32_t kWebpRgb = cms::PixelFormat::ColorSpace(cms::PixelSpace::Rgb) |
                                     cms::PixelFormat::Channels(3) | cms::PixelFormat::Bytes(1);
inline constexpr uint32_t kWebpRgba = kWebpRgb | cms::PixelFormat::Extra(1);
static_assert(kWebpRgb == 0x40019 && kWebpRgba == 0x40099);

// Packed 8-bit pixels of one frame.
struct FramePixels {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 or 4
    std::unique_ptr<uint8_t[]> data;

    uint32_t lineBytes() const { return uint32_t(width) * uint32_t(channels); }
};

// An encoder's output, freed with WebPFree.
struct WebpFree {
    void operator()(uint8_t* bytes) const;
};
struct EncodedFrame {
    std::unique_ptr<uint8_t, WebpFree> bytes;
    size_t size = 0;
};

// The pixel layout of a file whose alpha flag is alpha.
constexpr uint32_t webpPixelFormat(bool alpha)
{
    return alpha ? kWebpRgba : kWebpRgb;
}

// Decodes a still bitstream (a RIFF WebP file or a bare VP8/VP8L
// bitstream) to RGBA when alpha is set, else to RGB, into a buffer of its
// own. False when the bitstream does not decode, is over the size limits,
// or its buffer cannot be had.
bool decodeFrame(const uint8_t* bitstream, size_t size, bool alpha, FramePixels* out);

// The frame's pixels through transform into a new buffer of the same
// layout (the transform copies alpha). False when the buffer cannot be had.
bool convertFrame(cms::Transform* transform, const FramePixels& in, FramePixels* out);

// Encodes the pixels lossless for a quality of 101 or more, else lossy at
// that quality. False when the encoder gives nothing.
bool encodeFrame(const FramePixels& pixels, int quality, EncodedFrame* out);
