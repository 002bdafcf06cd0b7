#pragma once

// WebP files for the converter's tests, written and read back with libwebp
// itself: still images lossy or lossless, with or without alpha, with
// "ICCP", "EXIF" and "XMP " chunks; animations pushed frame by frame on a
// mux with explicit placement; damaged files; and what the demux library
// reads from a file.

#include <QByteArray>

#include <webp/mux.h>

#include <cstdint>
#include <vector>

namespace webptest {

// Packed 8-bit RGB or RGBA pixels.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
};

// Slow waves in each colour, and for RGBA an alpha in bands from fully
// transparent to opaque with a few exact values between; seed shifts the
// pattern.
Image gradient(int width, int height, bool alpha, int seed = 0);

// The quality that asks encodeStill for a lossless bitstream.
constexpr int kLossless = 101;

// A still RIFF file of the image, lossy at quality (0..100) or lossless.
QByteArray encodeStill(const Image& image, int quality);

struct Chunks {
    QByteArray iccp;
    QByteArray exif;
    QByteArray xmp;
};
// The still file with the chunks (those not empty) set on its mux.
QByteArray withChunks(const QByteArray& still, const Chunks& chunks);

struct FrameRecipe {
    Image image;
    int quality = 75;
    int x = 0;  // even
    int y = 0;  // even
    int duration = 100;
    WebPMuxAnimDispose dispose = WEBP_MUX_DISPOSE_NONE;
    WebPMuxAnimBlend blend = WEBP_MUX_BLEND;
};
struct AnimationRecipe {
    std::vector<FrameRecipe> frames;
    int loopCount = 2;
    uint32_t background = 0xFF204060;  // ARGB
    int canvasWidth = 0;               // 0: the library's choice
    int canvasHeight = 0;
    Chunks chunks;
};
// Three frames of different sizes, qualities, places, durations, dispose
// and blend methods on a canvas larger than all of them.
AnimationRecipe threeFrames(bool alpha = false);
QByteArray makeAnimation(const AnimationRecipe& recipe);

// Damaged files. A RIFF file of the WAVE kind: detected as WebP, refused by
// the mux library.
QByteArray waveFile();
// The file with the RIFF size field set to size.
QByteArray withRiffSize(QByteArray file, uint32_t size);
// A lossy still file cut to keep bytes of its VP8 bitstream, with the
// chunk and RIFF sizes made to match the cut, so that the container reads
// and the bitstream does not decode.
QByteArray cutShort(const QByteArray& lossyStill, int keep);
// The bitstream of a lossy still file whose first partition claims all but
// one byte of its chunk: its header reads, its data does not decode.
QByteArray withLyingPartition(QByteArray lossyStill);
// The animation of recipe whose frame of index `broken` (0-based) is lossy
// and does not decode.
QByteArray animationWithBrokenFrame(const AnimationRecipe& recipe, int broken);

// What a file holds, as the demux library reads it.
struct FrameInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int duration = 0;
    WebPMuxAnimDispose dispose = WEBP_MUX_DISPOSE_NONE;
    WebPMuxAnimBlend blend = WEBP_MUX_BLEND;
    bool lossless = false;
    bool alpha = false;
    QByteArray bitstream;  // the frame's chunks, as the decoder takes them
};
struct WebpFile {
    bool ok = false;
    uint32_t flags = 0;  // the container's feature flags
    int canvasWidth = 0;
    int canvasHeight = 0;
    int loopCount = 0;
    uint32_t background = 0;
    std::vector<FrameInfo> frames;
    QByteArray iccp;
    QByteArray exif;
    QByteArray xmp;
};
WebpFile readWebp(const QByteArray& file);

// The pixels of a bitstream (a file or a frame's chunks), RGBA when alpha
// is set, else RGB; an empty image when it does not decode.
Image decode(const QByteArray& bitstream, bool alpha);

}  // namespace webptest
