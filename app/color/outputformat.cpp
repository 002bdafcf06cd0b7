/*
 * Builds the pixel format word for a converter's output and picks a colour-space code from a bare
 * channel count. The format is assembled field by field: space and channels come from the output
 * profile, sample size from the depth setting or the input, layout flags from the input. Zero from
 * the first function and -1 from the second mean that there is no answer.
 */
#include "color/outputformat.h"

using namespace cms;

namespace {

// Colour channels of a pixel colour-space code; 0 when it has none here.
uint32_t channelsOfSpace(uint32_t code)
{
    switch (code) {
    case PixelSpace::Gray:
        return 1;
    case PixelSpace::Rgb:
    case PixelSpace::Cmy:
    case PixelSpace::YCbCr:
    case PixelSpace::Luv:
    case PixelSpace::Lab:
    case PixelSpace::LabV2:
    // The list converters write XYZ columns.
    case PixelSpace::Xyz:
        return 3;
    case PixelSpace::Cmyk:
        return 4;
    default:
        break;
    }
    // The generic spaces MCH2..MCH15 (MCH1 has no count here).
    if (code >= PixelSpace::Generic1 + 1 && code <= PixelSpace::Generic1 + 14)
        return code - PixelSpace::Generic1 + 1;
    return 0;
}

}  // namespace

uint32_t outputPixelFormat(cms::ProfileHandle* output, uint32_t inputFormat, int bitsSetting)
{
    if (!output)
        return 0;
    // A device link produces its PCS field's space.
    const ColorSpaceCode space = GetProfileDeviceClass(output) == ProfileClass::Link
                                     ? GetProfilePcs(output)
                                     : GetProfileColorSpace(output);
    const uint32_t code = ColorSpaceToPixelType(space);
    const uint32_t channels = channelsOfSpace(code);
    if (channels == 0)
        return 0;

    uint32_t format = PixelFormat::ColorSpace(code) | PixelFormat::Channels(channels);
    if (bitsSetting < 0) {
        format |= inputFormat & (PixelFormat::BytesField | PixelFormat::Float);
    } else {
        // A setting of 16 gives 2 bytes, 32 gives 4 bytes with the float flag, and 0 gives a size
        // field of 0 with the float flag.
        const int bytes = bitsSetting / 8;
        format |= PixelFormat::Bytes(uint32_t(bytes));
        if (bytes == 0 || bytes == 4)
            format |= PixelFormat::Float;
    }
    format |= inputFormat & (PixelFormat::ExtraField | PixelFormat::Reverse |
                             PixelFormat::Planar | PixelFormat::Premultiplied);
    // Must follow the size field: swapped 16-bit input written as 8-bit samples loses the flag,
    // since one byte has no order.
    if (FormatSampleSize(format) >= 2)
        format |= inputFormat & PixelFormat::SwapBytes;
    return format;
}

int colorSpaceForChannelCount(int channels)
{
    switch (channels) {
    case 1:
        return int(PixelSpace::Gray);
    case 2:
        return 16;
    case 3:
        return 17;
    case 4:
        return int(PixelSpace::Cmyk);
    default:
        break;
    }
    // Five channels give 19 and fifteen give 29; two and three above follow the same rule,
    // channels plus 14.
    if (channels >= 5 && channels <= 15)
        return 19 + (channels - 5);
    return -1;
}
