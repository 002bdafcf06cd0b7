/*
 * Paints a synthetic RGB test chart and compresses pixels to a JPEG in memory with libjpeg.
 * chartJpeg checks the quality, lets chartPixels compute the chart from top to bottom and hands
 * the result to encodeJpeg, which takes any tightly packed RGB pixels. A chart pixel depends only
 * on its position and the chart's size, so equal sizes give equal pixels. A library error leaves
 * the encoder by a long jump, returns to encode and ends as an empty vector with a text in *error.
 */
#include "sample_jpeg.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace sample {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Clamping comes first, so values outside 0..1 cannot wrap in the cast; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(double v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The fully saturated colour of hue h (0..1, red at both ends).
void hueColour(double h, double rgb[3])
{
    // Each channel is a clamped ramp over six sectors: h = 1/12 gives s = 0.5 and the orange (1,
    // 0.5, 0).
    const double s = h * 6.0;
    rgb[0] = std::clamp(std::fabs(s - 3.0) - 1.0, 0.0, 1.0);
    rgb[1] = std::clamp(2.0 - std::fabs(s - 2.0), 0.0, 1.0);
    rgb[2] = std::clamp(2.0 - std::fabs(s - 4.0), 0.0, 1.0);
}

constexpr Rgb kPatches[2][8] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255},
     {255, 0, 255}, {255, 255, 0}, {0, 0, 0}, {255, 255, 255}},
    {{255, 128, 0}, {128, 255, 0}, {0, 255, 128}, {0, 128, 255},
     {128, 0, 255}, {255, 0, 128}, {128, 128, 128}, {224, 172, 140}},
};

// Band boundaries as shares of the height.
constexpr double kHueBandEnd = 0.45;
// The patches take the remaining 40 percent of the height.
constexpr double kRampBandEnd = 0.60;

Rgb chartPixel(int x, int y, int width, int height)
{
    // Sampling at pixel centres keeps u and v strictly between 0 and 1.
    const double u = (x + 0.5) / width;
    const double v = (y + 0.5) / height;
    if (v < kHueBandEnd) {
        double rgb[3];
        hueColour(u, rgb);
        const double t = v / kHueBandEnd;  // 0 white, 0.5 full colour, 1 black
        // At t = 0.25 a zero channel is lifted to 0.5, a pastel; at t = 0.75 a full channel is
        // dimmed to 0.5.
        const double white = t < 0.5 ? 1.0 - 2.0 * t : 0.0;
        const double level = t < 0.5 ? 1.0 : 2.0 - 2.0 * t;
        for (double& c : rgb)
            c = (c + (1.0 - c) * white) * level;
        return {toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2])};
    }
    if (v < kRampBandEnd) {
        const bool stepped = (v - kHueBandEnd) / (kRampBandEnd - kHueBandEnd) >= 0.5;
        // The lower half has 16 flat steps from 0 to 15/15: u = 0.5 gives 8/15, byte 136.
        const double g = stepped ? std::floor(u * 16.0) / 15.0 : u;
        const uint8_t b = toByte(g);
        return {b, b, b};
    }
    // Patches on a mid-grey ground, with a margin of 1/16 of a cell.
    const double pv = (v - kRampBandEnd) / (1.0 - kRampBandEnd) * 2.0;
    // The limits here and for the column keep rounding at the far edge from indexing past the
    // table.
    const int row = std::min(int(pv), 1);
    const int column = std::min(int(u * 8.0), 7);
    const double cu = u * 8.0 - column;
    const double cv = pv - row;
    if (cu < 1.0 / 16 || cu > 15.0 / 16 || cv < 1.0 / 16 || cv > 15.0 / 16)
        return {96, 96, 96};
    return kPatches[row][column];
}

// A light grain of -3..3 levels from a hash of the position, the same in
// the three channels: the codecs then work as on a photograph rather than
// on flat areas, and the gradients show no bands.
int grain(int x, int y)
{
    // Unsigned arithmetic, because these products are meant to wrap.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return int(h % 7) - 3;
}

uint8_t withGrain(uint8_t value, int g)
{
    // The sum is formed as int, so 254 + 3 is held at 255 instead of wrapping to 1.
    return uint8_t(std::clamp(int(value) + g, 0, 255));
}

struct ErrorManager {
    jpeg_error_mgr base;  // first: the library hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Must not return to the library, whose default handler would end the process. The text is
// formatted before the jump, while the error details are at hand.
[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Everything the jump may leave behind, outside the frame that saves it.
struct Encoding {
    ErrorManager errors;
    jpeg_compress_struct encoder;
    unsigned char* buffer;
    unsigned long size;
};

// The order matters: the defaults depend on the input colour space, and they would overwrite a
// quality set earlier. The long jump may abandon this frame, so it holds no objects with
// destructors.
bool encodeBody(Encoding* e, const uint8_t* pixels, int width, int height, int quality)
{
    jpeg_create_compress(&e->encoder);
    jpeg_mem_dest(&e->encoder, &e->buffer, &e->size);
    e->encoder.image_width = JDIMENSION(width);
    e->encoder.image_height = JDIMENSION(height);
    e->encoder.input_components = 3;
    e->encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e->encoder);
    jpeg_set_quality(&e->encoder, quality, TRUE);
    jpeg_start_compress(&e->encoder, TRUE);
    const size_t stride = size_t(width) * 3;
    // The library advances next_scanline itself as rows are written.
    while (e->encoder.next_scanline < e->encoder.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + e->encoder.next_scanline * stride);
        jpeg_write_scanlines(&e->encoder, &row, 1);
    }
    jpeg_finish_compress(&e->encoder);
    return true;
}

// The jump is valid just while this frame is active, so the encoding runs as a call from here.
bool encode(Encoding* e, const uint8_t* pixels, int width, int height, int quality)
{
    if (setjmp(e->errors.jump))
        return false;
    return encodeBody(e, pixels, width, height, quality);
}

}  // namespace

// Sizes under 16 give an empty vector, which chartJpeg reports as an error.
std::vector<uint8_t> chartPixels(int width, int height)
{
    if (width < 16 || height < 16)
        return {};
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    uint8_t* p = pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = chartPixel(x, y, width, height);
            const int g = grain(x, y);
            *p++ = withGrain(c.r, g);
            *p++ = withGrain(c.g, g);
            *p++ = withGrain(c.b, g);
        }
    }
    return pixels;
}

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                int quality, std::string* error)
{
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 3) {
        *error = "the pixels do not fill the size";
        return {};
    }
    Encoding e{};
    // The handler must be in place before the encoder is created, since creation can fail too.
    e.encoder.err = jpeg_std_error(&e.errors.base);
    e.errors.base.error_exit = errorExit;
    std::vector<uint8_t> bytes;
    if (encode(&e, pixels.data(), width, height, quality))
        bytes.assign(e.buffer, e.buffer + e.size);
    else
        *error = e.errors.message;
    jpeg_destroy_compress(&e.encoder);
    std::free(e.buffer);
    return bytes;
}

std::vector<uint8_t> chartJpeg(int width, int height, int quality, std::string* error)
{
    if (quality < 1 || quality > 100) {
        *error = "the quality lies outside 1..100";
        return {};
    }
    const std::vector<uint8_t> pixels = chartPixels(width, height);
    if (pixels.empty()) {
        *error = "the chart needs at least 16 x 16 pixels";
        return {};
    }
    return encodeJpeg(pixels, width, height, quality, error);
}

}  // namespace sample
