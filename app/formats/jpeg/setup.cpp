/*
 * Configures the JPEG library for decoding and encoding: error handling, limits, colour spaces and
 * DCT method. Library errors and the scan limit both end in a longjmp to the point saved in the
 * JpegErrorManager, so that point must be set before a library call can fail. The limits need a
 * created decoder, whose memory manager they change; the pixel type and the size check need a
 * header that has been read, and the output colour space must be set before decompression starts.
 */
#include "formats/jpeg/setup.h"

#include "formats/limits.h"

#include "engine.h"

#include <jerror.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace cms;

namespace {

struct ColorSetupRow {
    uint32_t pixelSpace;
    JpegColorSetup setup;
};

// By the colour space of the output pixels.
constexpr ColorSetupRow kColorSetup[] = {
    {PixelSpace::Gray, {JCS_GRAYSCALE, JCS_GRAYSCALE, 1}},
    {PixelSpace::Rgb, {JCS_RGB, JCS_YCbCr, 3}},
    {PixelSpace::Cmyk, {JCS_CMYK, JCS_YCCK, 4}},
    {PixelSpace::YCbCr, {JCS_YCbCr, JCS_YCbCr, 3}},
    // T.42 Lab values are stored as they come, with no colour conversion.
    {PixelSpace::Lab, {JCS_YCbCr, JCS_YCbCr, 3}},
};

bool hasG3FaxMarker(j_decompress_ptr decoder)
{
    for (jpeg_saved_marker_ptr m = decoder->marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 5 &&
            std::memcmp(m->data, "G3FAX", 5) == 0)
            return true;
    }
    return false;
}

// The decoder calls it before each step of its input (an iMCU row, or the
// header of the next scan), and counts the scans as it reads their headers.
void checkScanCount(j_common_ptr cinfo)
{
    // The compressor test guards the cast that follows it. Scan 500 still passes; the header of
    // scan 501 ends the work.
    if (!cinfo->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <=
            ConversionLimits::kMaxJpegScans)
        return;
    // Valid because base is the manager's first member, so a pointer to it is also a pointer to
    // the whole.
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(manager->message, sizeof manager->message, "More than %d scans",
                  ConversionLimits::kMaxJpegScans);
    // This path does not go through jpegErrorExit, so the message and the flag have to be in place
    // before the jump.
    manager->overLimit = true;
    std::longjmp(manager->jump, 1);
}

constexpr uint32_t eightBit(uint32_t space, int components)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(uint32_t(components)) |
           PixelFormat::Bytes(1);
}

}  // namespace

jpeg_error_mgr* initJpegErrorManager(JpegErrorManager* manager)
{
    jpeg_std_error(&manager->base);
    // Set after jpeg_std_error, which fills in every routine and would overwrite these two.
    manager->base.error_exit = jpegErrorExit;
    manager->base.output_message = jpegErrorExit;
    manager->message[0] = '\0';
    manager->overLimit = false;
    return &manager->base;
}

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // The library asks for backing store only past max_memory_to_use.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        manager->overLimit = true;
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

void limitJpegDecoder(j_decompress_ptr decoder, jpeg_progress_mgr* monitor)
{
    monitor->progress_monitor = checkScanCount;
    decoder->progress = monitor;
    // Without backing store the library fails where it would need more.
    decoder->mem->max_memory_to_use = long(ConversionLimits::kMaxJpegDecoderBytes);
}

uint32_t jpegPixelType(j_decompress_ptr decoder)
{
    // Tested before the colour space: stored Lab values can be declared as YCbCr and would
    // otherwise be converted to RGB. Asking for YCbCr output from such a file leaves the values as
    // they are.
    if (hasG3FaxMarker(decoder)) {
        decoder->out_color_space = JCS_YCbCr;
        return 0;
    }
    switch (decoder->jpeg_color_space) {
    case JCS_GRAYSCALE:
        decoder->out_color_space = JCS_GRAYSCALE;
        return eightBit(PixelSpace::Gray, decoder->num_components);
    case JCS_RGB:
    case JCS_YCbCr:
        decoder->out_color_space = JCS_RGB;
        return eightBit(PixelSpace::Rgb, decoder->num_components);
    case JCS_CMYK:
    case JCS_YCCK:
        // The output space is set even though the type is 0, so both CMYK and YCCK would decode to
        // CMYK.
        decoder->out_color_space = JCS_CMYK;
        return 0;
    default:
        return 0;
    }
}

bool jpegWithinImageLimits(j_decompress_ptr decoder)
{
    // A component count of 0 is taken as 1, since zero bytes per pixel would pass the byte limit
    // at any size. 65500 x 65500 is about 4.29 x 10^9 pixels and fails the limit of 2^30 by
    // itself.
    return ConversionLimits::imageWithinLimits(decoder->image_width, decoder->image_height,
                                               uint64_t(std::max(decoder->num_components, 1)));
}

J_DCT_METHOD jpegDctMethod(int favorSpeed)
{
    return favorSpeed == 0 ? JDCT_FLOAT : JDCT_ISLOW;
}

bool jpegColorSetup(uint32_t outputFormat, JpegColorSetup* setup)
{
    const uint32_t space = FormatColorSpace(outputFormat);
    for (const ColorSetupRow& row : kColorSetup) {
        if (row.pixelSpace == space) {
            *setup = row.setup;
            return true;
        }
    }
    // *setup is left untouched here, so it may be used only after a true result.
    return false;
}
