/*
 * Makes test files in two ways: pixels go through libwebp's encoder and, where chunks or frames
 * are wanted, on through a mux, or header bytes are written and patched by hand. The animation
 * makers first encode each frame to a byte array and then pass the list to animationOf, which ends
 * in assemble. On the way back, readWebp splits a file into frames and chunks, and decode turns a
 * bitstream into pixels. The makers report library errors as non-fatal test expectations and may
 * go on to return an empty array; the readers show failure only in their result.
 */
#include "formats/webp/fixtures.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace webptest {

namespace {

// Goes from the highest byte down, so the bytes 10 02 00 00 (hex) give 0x210. The four bytes from
// `at` must lie inside the array.
uint32_t readLe32(const QByteArray& bytes, qsizetype at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// Overwrites four bytes in place. simpleFile and waveFile lay down zeros first and patch them once
// the length is known.
void writeLe32(QByteArray& bytes, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(uint8_t(value >> (8 * i)));
}

QByteArray fromWebPData(const WebPData& data)
{
    // Copies the bytes, which lets callers free the library's buffer or delete the demuxer
    // straight afterwards.
    return QByteArray(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
}

// Borrows the array's memory without copying. The array must stay alive and unchanged while the
// library still reads through the view.
WebPData view(const QByteArray& bytes)
{
    return WebPData{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Assembles the mux into a file and deletes it; an empty array when the
// library refuses.
QByteArray assemble(WebPMux* mux)
{
    WebPData assembled;
    // WebPDataClear below runs on the error path too, so the struct needs a null pointer and zero
    // size even if the call leaves it untouched.
    WebPDataInit(&assembled);
    const WebPMuxError error = WebPMuxAssemble(mux, &assembled);
    // EXPECT rather than ASSERT, because the function returns a value and must still reach the two
    // clean-up calls.
    EXPECT_EQ(error, WEBP_MUX_OK);
    const QByteArray file = error == WEBP_MUX_OK ? fromWebPData(assembled) : QByteArray();
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return file;
}

void setChunks(WebPMux* mux, const Chunks& chunks)
{
    // A chunk name is four characters, so "XMP " needs its trailing space.
    const std::pair<const char*, const QByteArray*> all[] = {
        {"ICCP", &chunks.iccp}, {"EXIF", &chunks.exif}, {"XMP ", &chunks.xmp}};
    for (const auto& [fourcc, bytes] : all) {
        if (bytes->isEmpty())
            continue;
        const WebPData data = view(*bytes);
        // The last argument 1 makes the mux copy the data, so the view need not outlive the call.
        EXPECT_EQ(WebPMuxSetChunk(mux, fourcc, &data, 1), WEBP_MUX_OK) << fourcc;
    }
}

// The offset of the VP8 payload of a simple lossy file, or -1.
qsizetype vp8Payload(const QByteArray& file)
{
    // 30 bytes are the 12-byte RIFF header, the 8-byte chunk header and the 10-byte start of a VP8
    // key frame. The name with its space turns away "VP8L" (lossless) and "VP8X" (extended, as
    // with transparency or metadata), so only a plain opaque lossy file passes.
    if (file.size() < 30 || !file.startsWith("RIFF") || file.mid(12, 4) != "VP8 ")
        return -1;
    return 20;
}

// A simple lossy file around a VP8 payload.
QByteArray simpleFile(const QByteArray& payload)
{
    // The length is given because the text holds zero bytes, at which it would otherwise end. The
    // two gaps, at offsets 4 and 16, take the RIFF and chunk sizes.
    QByteArray file("RIFF\0\0\0\0WEBPVP8 \0\0\0\0", 20);
    writeLe32(file, 16, uint32_t(payload.size()));
    file += payload;
    // RIFF chunks start at even offsets, and the padding byte counts in the file size but not in
    // the chunk size. A payload of 11 bytes gives chunk size 11, a file of 32 bytes and RIFF size
    // 24.
    if (payload.size() % 2)
        file += '\0';
    writeLe32(file, 4, uint32_t(file.size() - 8));
    return file;
}

}  // namespace

// The waves swing by at most 100, 90 and 80 around 128, so each value fits a byte without
// wrapping.
Image gradient(int width, int height, bool alpha, int seed)
{
    Image image;
    image.width = width;
    image.height = height;
    image.channels = alpha ? 4 : 3;
    image.pixels.resize(size_t(width) * size_t(height) * size_t(image.channels));
    uint8_t* p = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Slow waves, as a photograph's tones: the encoder spreads its
            // quantisers evenly over them.
            const double phase = seed * 0.7;
            *p++ = uint8_t(128 + 100 * std::sin(x * 0.05 + phase) * std::cos(y * 0.07));
            *p++ = uint8_t(128 + 90 * std::sin(x * 0.11 + y * 0.03 + phase));
            *p++ = uint8_t(128 + 80 * std::cos(y * 0.2 - phase));
            // The bands run across the width. At width 160 and seed 0, x from 0 to 19 takes level
            // 0 and x = 159 gives 1272 / 160 = 7, level 255; seed 1 moves each band on by one
            // entry.
            if (alpha) {
                // Transparent, opaque and a few values between, in bands.
                static const uint8_t levels[] = {0, 1, 64, 127, 128, 200, 254, 255};
                *p++ = levels[(x * 8 / std::max(1, width) + seed) % 8];
            }
        }
    }
    return image;
}

QByteArray encodeStill(const Image& image, int quality)
{
    const uint8_t* data = image.pixels.data();
    const int stride = image.width * image.channels;
    const bool alpha = image.channels == 4;
    uint8_t* out = nullptr;
    size_t size = 0;
    // 100 is still lossy; lossless begins at 101.
    if (quality >= kLossless) {
        size = alpha ? WebPEncodeLosslessRGBA(data, image.width, image.height, stride, &out)
                     : WebPEncodeLosslessRGB(data, image.width, image.height, stride, &out);
    } else {
        size = alpha ? WebPEncodeRGBA(data, image.width, image.height, stride, float(quality), &out)
                     : WebPEncodeRGB(data, image.width, image.height, stride, float(quality), &out);
    }
    EXPECT_GT(size, 0u);
    // The encoder allocated the buffer, so it is copied here and then released with WebPFree.
    // After a failed encode the size is 0 and the array is empty.
    const QByteArray file(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return file;
}

QByteArray withChunks(const QByteArray& still, const Chunks& chunks)
{
    const WebPData data = view(still);
    WebPMux* mux = WebPMuxCreate(&data, 1);
    EXPECT_NE(mux, nullptr);
    if (!mux)
        return QByteArray();
    setChunks(mux, chunks);
    return assemble(mux);
}

AnimationRecipe threeFrames(bool alpha)
{
    // The second frame lies wholly inside the first (x 40 to 136, y 24 to 104 within 160x120), so
    // its disposal to background clears part of the first picture. The third reaches 248x194, just
    // inside the canvas, and overlaps neither. Offsets stay even because the format stores them
    // halved.
    AnimationRecipe recipe;
    recipe.canvasWidth = 256;
    recipe.canvasHeight = 200;
    FrameRecipe first;
    first.image = gradient(160, 120, alpha, 0);
    first.quality = 75;
    first.duration = 80;
    FrameRecipe second;
    second.image = gradient(96, 80, alpha, 1);
    second.quality = 90;
    second.x = 40;
    second.y = 24;
    second.duration = 120;
    second.dispose = WEBP_MUX_DISPOSE_BACKGROUND;
    second.blend = WEBP_MUX_NO_BLEND;
    FrameRecipe third;
    third.image = gradient(128, 64, alpha, 2);
    third.quality = kLossless;
    third.x = 120;
    third.y = 130;
    third.duration = 250;
    third.blend = WEBP_MUX_NO_BLEND;
    recipe.frames = {first, second, third};
    return recipe;
}

namespace {

// bitstreams runs parallel to recipe.frames and needs an entry for each frame. Size and pixels
// come from the bitstream alone; the recipe gives placement, timing and methods.
QByteArray animationOf(const AnimationRecipe& recipe, const std::vector<QByteArray>& bitstreams)
{
    WebPMux* mux = WebPMuxNew();
    for (size_t i = 0; i < recipe.frames.size(); ++i) {
        const FrameRecipe& f = recipe.frames[i];
        WebPMuxFrameInfo info{};
        info.bitstream = view(bitstreams[i]);
        info.x_offset = f.x;
        info.y_offset = f.y;
        info.duration = f.duration;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = f.dispose;
        info.blend_method = f.blend;
        EXPECT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK) << "frame " << i;
    }
    const WebPMuxAnimParams params{recipe.background, recipe.loopCount};
    EXPECT_EQ(WebPMuxSetAnimationParams(mux, &params), WEBP_MUX_OK);
    // With width 0 the library derives the canvas from the frames' extents. When the width is set,
    // the height must be too.
    if (recipe.canvasWidth > 0) {
        EXPECT_EQ(WebPMuxSetCanvasSize(mux, recipe.canvasWidth, recipe.canvasHeight), WEBP_MUX_OK);
    }
    setChunks(mux, recipe.chunks);
    return assemble(mux);
}

}  // namespace

QByteArray makeAnimation(const AnimationRecipe& recipe)
{
    std::vector<QByteArray> bitstreams;
    for (const FrameRecipe& f : recipe.frames)
        bitstreams.push_back(encodeStill(f.image, f.quality));
    return animationOf(recipe, bitstreams);
}

QByteArray animationWithBrokenFrame(const AnimationRecipe& recipe, int broken)
{
    std::vector<QByteArray> bitstreams;
    for (size_t i = 0; i < recipe.frames.size(); ++i) {
        const FrameRecipe& f = recipe.frames[i];
        // The damaged frame ignores its own quality, since withLyingPartition needs a plain lossy
        // file; its image must therefore have no transparency.
        bitstreams.push_back(int(i) == broken ? withLyingPartition(encodeStill(f.image, 75))
                                              : encodeStill(f.image, f.quality));
    }
    return animationOf(recipe, bitstreams);
}

QByteArray waveFile()
{
    QByteArray file("RIFF\0\0\0\0WAVEfmt ", 16);
    // Four bytes of chunk size followed by the 16-byte format body, so the body's fields start at
    // index 4.
    QByteArray format(20, '\0');
    writeLe32(format, 0, 16);      // chunk size
    format[4] = 1;                 // PCM
    format[6] = 1;                 // one channel
    writeLe32(format, 8, 8000);    // samples per second
    writeLe32(format, 12, 16000);  // bytes per second
    format[16] = 2;                // block align
    format[18] = 16;               // bits per sample
    file += format;
    QByteArray samples(400, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char((i * 37) & 0xFF);
    file += QByteArray("data\0\0\0\0", 8);
    // Must come before the samples are appended, while the last four bytes are still the size
    // field.
    writeLe32(file, file.size() - 4, uint32_t(samples.size()));
    file += samples;
    writeLe32(file, 4, uint32_t(file.size() - 8));
    return file;
}

QByteArray withRiffSize(QByteArray file, uint32_t size)
{
    writeLe32(file, 4, size);
    return file;
}

QByteArray cutShort(const QByteArray& lossyStill, int keep)
{
    const qsizetype payload = vp8Payload(lossyStill);
    EXPECT_GE(payload, 0);
    if (payload < 0)
        return QByteArray();
    // The chunk size is the four bytes just before the payload.
    const qsizetype size = readLe32(lossyStill, payload - 4);
    EXPECT_LT(keep, size);
    return simpleFile(lossyStill.mid(payload, keep));
}

QByteArray withLyingPartition(QByteArray lossyStill)
{
    const qsizetype payload = vp8Payload(lossyStill);
    EXPECT_GE(payload, 0);
    if (payload < 0)
        return QByteArray();
    const uint32_t chunkSize = readLe32(lossyStill, payload - 4);
    const uint32_t tag = uint8_t(lossyStill[payload]) | uint8_t(lossyStill[payload + 1]) << 8 |
                         uint8_t(lossyStill[payload + 2]) << 16;
    // The 3-byte frame tag keeps its low 5 bits, and the 19 bits above them hold the first
    // partition's length. For a chunk of 1000 bytes, 999 << 5 is 0x7CE0; with low bits 0x10 the
    // bytes become F0 7C 00. The chunk must not exceed 524288 bytes, or the length no longer fits.
    const uint32_t lying = (tag & 0x1F) | ((chunkSize - 1) << 5);
    for (int i = 0; i < 3; ++i)
        lossyStill[payload + i] = char(uint8_t(lying >> (8 * i)));
    return lossyStill;
}

WebpFile readWebp(const QByteArray& file)
{
    WebpFile result;
    const WebPData data = view(file);
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux)
        return result;
    result.ok = true;
    result.flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
    result.canvasWidth = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    result.canvasHeight = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    result.loopCount = int(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT));
    result.background = WebPDemuxGetI(demux, WEBP_FF_BACKGROUND_COLOR);
    WebPIterator frame;
    // Frames count from 1, and a still image is read as a single frame.
    if (WebPDemuxGetFrame(demux, 1, &frame)) {
        do {
            FrameInfo info;
            info.x = frame.x_offset;
            info.y = frame.y_offset;
            info.width = frame.width;
            info.height = frame.height;
            info.duration = frame.duration;
            info.dispose = frame.dispose_method;
            info.blend = frame.blend_method;
            info.alpha = frame.has_alpha;
            info.bitstream = fromWebPData(frame.fragment);
            WebPBitstreamFeatures features;
            // Format 2 means lossless. The status is tested first, so features is not read after a
            // failed call.
            info.lossless = WebPGetFeatures(frame.fragment.bytes, frame.fragment.size,
                                            &features) == VP8_STATUS_OK &&
                            features.format == 2;
            result.frames.push_back(info);
        } while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }
    const std::pair<const char*, QByteArray*> chunks[] = {
        {"ICCP", &result.iccp}, {"EXIF", &result.exif}, {"XMP ", &result.xmp}};
    for (const auto& [fourcc, bytes] : chunks) {
        WebPChunkIterator chunk;
        // Takes the first chunk of each name; an absent one leaves its array empty.
        if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
            *bytes = fromWebPData(chunk.chunk);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
    }
    // Comes last, because the iterators point into memory the demuxer manages; the result keeps
    // only copies.
    WebPDemuxDelete(demux);
    return result;
}

Image decode(const QByteArray& bitstream, bool alpha)
{
    Image image;
    const auto* data = reinterpret_cast<const uint8_t*>(bitstream.constData());
    int width = 0, height = 0;
    uint8_t* pixels = alpha ? WebPDecodeRGBA(data, size_t(bitstream.size()), &width, &height)
                            : WebPDecodeRGB(data, size_t(bitstream.size()), &width, &height);
    if (!pixels)
        return image;
    image.width = width;
    image.height = height;
    image.channels = alpha ? 4 : 3;
    // Rows come back tightly packed, so one copy of width * height * channels bytes takes the
    // whole picture.
    image.pixels.assign(pixels, pixels + size_t(width) * size_t(height) * size_t(image.channels));
    WebPFree(pixels);
    return image;
}

}  // namespace webptest
