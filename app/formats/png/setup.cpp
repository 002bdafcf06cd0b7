/*
 * Sets up libpng on both sides of a conversion and translates between its colour types and the
 * engine's pixel format words. Reading records the source's size, methods and channel count in the
 * PNG state, and writing the header takes them from there, so pngPixelFormat has to come first and
 * the profile after the header. Each public function packs its arguments and runs a body under
 * runGuardedPng, where a libpng error jumps out and becomes a job code.
 */
#include "formats/png/setup.h"

#include "convert/job.h"

#include "engine.h"

#include <bit>

using namespace cms;

namespace {

// The compression the output is written with: the smallest files zlib
// makes, through one buffer of 5 MiB (each IDAT chunk holds up to that).
constexpr int kCompressionLevel = 9;
constexpr size_t kCompressionBufferBytes = 0x500000;

// 16-bit samples are stored most significant byte first.
constexpr bool kSwapSixteenBit = std::endian::native == std::endian::little;

// The transformations are only requested here; they take effect when the rows are read, while the
// format word already describes their result.
int readHeader(PNG* png, void* data)
{
    auto* format = static_cast<uint32_t*>(data);
    // This runs before libpng reads any chunk. The error jumps back to runGuardedPng and comes out
    // as a corrupted file, just like one that libpng raises itself.
    if (!pngChunksWithinFile(png))
        png_error(png->read, "a chunk runs past the end of the file");
    png_read_info(png->read, png->readInfo);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png->read, png->readInfo, &width, &height, &depth, &colorType, &png->interlace,
                 &png->compression, &png->filter);
    png->width = width;
    png->height = height;
    // tRNS stands before the image data, so it is already known at this point.
    const bool transparency = png_get_valid(png->read, png->readInfo, PNG_INFO_tRNS) != 0;

    uint32_t space = 0;
    uint32_t extra = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        // A gray image keeps no transparency: only the samples widen.
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png->read);
        space = PixelSpace::Gray;
        break;
    case PNG_COLOR_TYPE_RGB:
        if (transparency) {
            png_set_tRNS_to_alpha(png->read);
            extra = 1;
        }
        space = PixelSpace::Rgb;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        // Palette entries have 8 bits per component, so indices of 1, 2 or 4 bits need no widening
        // of their own.
        png_set_palette_to_rgb(png->read);
        if (transparency) {
            png_set_tRNS_to_alpha(png->read);
            extra = 1;
        }
        space = PixelSpace::Rgb;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        space = PixelSpace::Gray;
        extra = 1;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        space = PixelSpace::Rgb;
        extra = 1;
        break;
    default:
        return JobError::UnsupportedVariant;
    }
    // Colour channels only, without alpha: a count of 1 is how the profile code recognises a gray
    // image.
    png->channels = space == PixelSpace::Gray ? 1 : 3;
    // Smaller depths have been expanded to 8 bits by now. A 16-bit RGB image with alpha gets 3
    // channels, 1 extra and 2 bytes.
    const uint32_t bytes = depth == 16 ? 2 : 1;
    *format = withPngByteOrder(PixelFormat::ColorSpace(space) |
                               PixelFormat::Channels(uint32_t(png->channels)) |
                               PixelFormat::Extra(extra) | PixelFormat::Bytes(bytes));
    return kPngNoFailure;
}

// The guarded body takes a single pointer, so its arguments travel in a struct on the caller's
// stack, which outlives the call.
struct HeaderRequest {
    uint32_t outputFormat;
    bool keepInterlace;
};

int writeHeader(PNG* png, void* data)
{
    const auto* request = static_cast<const HeaderRequest*>(data);
    const uint32_t format = request->outputFormat;
    const bool gray = FormatColorSpace(format) == PixelSpace::Gray;
    const bool alpha = FormatExtra(format) != 0;
    const int colorType = gray ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                               : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_compression_level(png->write, kCompressionLevel);
    png_set_compression_buffer_size(png->write, kCompressionBufferBytes);
    // The depth comes from the output format, so 2 bytes give 16 bits. Keeping the interlace means
    // repeating the source's method: a source without it never gives an interlaced output, which
    // the row code relies on.
    png_set_IHDR(png->write, png->writeInfo, png->width, png->height,
                 int(FormatBytes(format) * 8), colorType,
                 request->keepInterlace ? png->interlace : PNG_INTERLACE_NONE, png->compression,
                 png->filter);
    return kPngNoFailure;
}

struct ProfileRequest {
    const uint8_t* bytes;
    uint32_t size;
};

int writeProfile(PNG* png, void* data)
{
    const auto* request = static_cast<const ProfileRequest*>(data);
    png_set_iCCP(png->write, png->writeInfo, "Varnelo ICC profile", PNG_COMPRESSION_TYPE_BASE,
                 request->bytes, request->size);
    // libpng refuses a profile it finds wrong for the image by reporting an
    // error, or, where it only warns, by keeping no iCCP chunk.
    return png_get_valid(png->write, png->writeInfo, PNG_INFO_iCCP) ? kPngNoFailure
                                                                    : JobError::CannotEmbedProfile;
}

}  // namespace

int pngPixelFormat(PNG* png, uint32_t* format)
{
    *format = 0;
    return runGuardedPng(png, readHeader, format, JobError::FileCorrupted);
}

uint32_t withPngByteOrder(uint32_t format)
{
    // On a little-endian machine the stored bytes 12 34 would otherwise be taken for 0x3412.
    // Samples of one byte have no order to change.
    if (kSwapSixteenBit && FormatBytes(format) == 2 && !IsFloatFormat(format))
        format |= PixelFormat::SwapBytes;
    return format;
}

uint64_t pixelBytes(uint32_t format)
{
    // Alpha counts as well: 16-bit RGB with alpha takes 2 * (3 + 1) = 8 bytes. The 64-bit result
    // lets callers multiply by a width without wrapping at 32 bits.
    return uint64_t(FormatSampleSize(format)) * (FormatChannels(format) + FormatExtra(format));
}

int writePngHeader(PNG* png, uint32_t outputFormat, bool keepInterlace)
{
    HeaderRequest request{outputFormat, keepInterlace};
    return runGuardedPng(png, writeHeader, &request, JobError::FileCorrupted);
}

int writePngProfile(PNG* png, const uint8_t* profile, uint32_t size)
{
    ProfileRequest request{profile, size};
    // An error raised by libpng gets the same code as a chunk it silently dropped, unless memory
    // ran out or the output failed.
    return runGuardedPng(png, writeProfile, &request, JobError::CannotEmbedProfile);
}
