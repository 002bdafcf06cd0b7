// CIE conversions, the ICC 16-bit encodings and the colour-space tables.
#include "internal.h"

#include <cmath>
#include <numbers>

namespace cms {

namespace {

// The CIE Lab function is a cube root above (6/29)^3 and a line below it;
// its inverse switches at 6/29.
constexpr double LabCubeThreshold = 0.008856451679035631;  // (6/29)^3
constexpr double LabInverseThreshold = 6.0 / 29.0;

double LabF(double t)
{
    if (t > LabCubeThreshold) return std::pow(t, 1.0 / 3.0);
    return t * (841.0 / 108.0) + 4.0 / 29.0;
}

double LabFInverse(double t)
{
    if (t > LabInverseThreshold) return t * t * t;
    return (t - 4.0 / 29.0) * (108.0 / 841.0);
}

// NaN stays NaN, so that SaturateWord can turn it into 0.
double Clamp(double x, double low, double high)
{
    if (x < low) return low;
    if (x > high) return high;
    return x;
}

// An encoded value (already scaled, with 0.5 added) to 0..65535. NaN and
// anything at or below 0 give 0, so no out-of-range double reaches the
// integer conversion.
uint16_t SaturateWord(double d)
{
    if (!(d > 0.0)) return 0;
    if (d >= 65535.0) return 0xFFFF;
    return uint16_t(std::floor(d));
}

constexpr double MaxLabLV2 = 100.390625;        // 0xFFFF / 652.8
constexpr double MaxLabAbV4 = 127.0;            // 0xFFFF / 257 - 128
constexpr double MaxLabAbV2 = 127.99609375;     // 0xFFFF / 256 - 128
constexpr double MaxEncodedXyz = 1.999969482421875;  // 0xFFFF / 32768

// Device white and black of the spaces with known end points.
struct EndPoints {
    ColorSpaceCode Space;
    uint32_t Channels;
    uint16_t White[4];
    uint16_t Black[4];
};

constexpr EndPoints EndPointTable[] = {
    {SpaceSig::Gray, 1, {0xFFFF}, {0}},
    {SpaceSig::Rgb, 3, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}},
    {SpaceSig::Cmy, 3, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
    {SpaceSig::Cmyk, 4, {0, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
    {SpaceSig::Lab, 3, {0xFFFF, 0x8080, 0x8080}, {0, 0x8080, 0x8080}},
};

// Pixel colour-space codes 15..29 are the generic spaces of 1..15 channels,
// signed 'MCH1'..'MCHF' and '1CLR'..'FCLR' (the digits 1..9, then A..F).
constexpr char ChannelDigits[] = "123456789ABCDEF";
constexpr PixelColorSpace FirstGenericPixelType = 15;

constexpr ColorSpaceCode GenericMch(uint32_t channels)
{
    return FourCC("MCH0") - '0' + uint32_t(uint8_t(ChannelDigits[channels - 1]));
}
constexpr ColorSpaceCode GenericClr(uint32_t channels)
{
    return (FourCC("0CLR") & 0x00FFFFFFu) | (uint32_t(uint8_t(ChannelDigits[channels - 1])) << 24);
}
static_assert(GenericMch(1) == FourCC("MCH1") && GenericMch(15) == FourCC("MCHF"));
static_assert(GenericClr(9) == FourCC("9CLR") && GenericClr(10) == FourCC("ACLR"));

// The channels of a generic space, or 0 for any other signature.
uint32_t GenericChannels(ColorSpaceCode space)
{
    for (uint32_t n = 1; n <= 15; ++n)
        if (space == GenericMch(n) || space == GenericClr(n)) return n;
    return 0;
}

// The named (non-generic) spaces the pixel format knows, by code.
struct NamedPixelSpace {
    ColorSpaceCode Space;
    PixelColorSpace Type;
};
constexpr NamedPixelSpace NamedPixelSpaces[] = {
    {SpaceSig::Gray, 3}, {SpaceSig::Rgb, 4},  {SpaceSig::Cmy, 5},  {SpaceSig::Cmyk, 6},
    {SpaceSig::YCbCr, 7}, {SpaceSig::Luv, 8},  {SpaceSig::Xyz, 9},  {SpaceSig::Lab, 10},
    {SpaceSig::LuvK, 11}, {SpaceSig::Hsv, 12}, {SpaceSig::Hls, 13}, {SpaceSig::Yxy, 14},
};

// Channel counts of the named spaces.
struct NamedChannels {
    ColorSpaceCode Space;
    int32_t Channels;
};
constexpr NamedChannels NamedChannelTable[] = {
    {SpaceSig::Gray, 1}, {SpaceSig::Cmyk, 4}, {SpaceSig::LuvK, 4}, {SpaceSig::Cmy, 3},
    {SpaceSig::Hls, 3}, {SpaceSig::Hsv, 3}, {SpaceSig::Lab, 3},  {SpaceSig::Luv, 3},
    {SpaceSig::Rgb, 3}, {SpaceSig::Xyz, 3}, {SpaceSig::YCbCr, 3},  {SpaceSig::Yxy, 3},
};

}  // namespace

// ---------------------------------------------------------------------------
// CIE conversions

void XyzToXyY(XyYColor* out, const XyzColor* in)
{
    // Black has no chromaticity: the sum is left unguarded on purpose and
    // gives non-finite x and y.
    const double s = in->X + in->Y + in->Z;
    XyYColor r;
    r.x = in->X / s;
    r.y = in->Y / s;
    r.Y = in->Y;
    *out = r;
}

void XyYToXyz(XyzColor* out, const XyYColor* in)
{
    XyzColor r;
    r.X = in->x / in->y * in->Y;
    r.Y = in->Y;
    r.Z = (1.0 - in->x - in->y) / in->y * in->Y;
    *out = r;
}

void XyzToLab(const XyzColor* white, LabColor* out, const XyzColor* in)
{
    if (!white) white = D50WhitePointXyz();
    const double fx = LabF(in->X / white->X);
    const double fy = LabF(in->Y / white->Y);
    const double fz = LabF(in->Z / white->Z);
    out->L = 116.0 * fy - 16.0;
    out->a = 500.0 * (fx - fy);
    out->b = 200.0 * (fy - fz);
}

void LabToXyz(const XyzColor* white, XyzColor* out, const LabColor* in)
{
    if (!white) white = D50WhitePointXyz();
    const double fy = (in->L + 16.0) / 116.0;
    const double fx = fy + 0.002 * in->a;
    const double fz = fy - 0.005 * in->b;
    out->X = LabFInverse(fx) * white->X;
    out->Y = LabFInverse(fy) * white->Y;
    out->Z = LabFInverse(fz) * white->Z;
}

double HueAngle(double b, double a)
{
    if (a == 0.0 && b == 0.0) return 0.0;
    double h = std::atan2(b, a) * (180.0 / std::numbers::pi);
    while (h > 360.0) h -= 360.0;
    while (h < 0.0) h += 360.0;
    return h;
}

void LabToLch(LchColor* out, const LabColor* in)
{
    LchColor r;
    r.L = in->L;
    r.C = std::sqrt(in->a * in->a + in->b * in->b);
    r.h = HueAngle(in->b, in->a);
    *out = r;
}

double LabDeltaE(const LabColor* lab1, const LabColor* lab2)
{
    const double dL = lab1->L - lab2->L;
    const double da = lab1->a - lab2->a;
    const double db = lab1->b - lab2->b;
    return std::sqrt(dL * dL + da * da + db * db);
}

// ---------------------------------------------------------------------------
// 16-bit encodings

void LabToEncodedV4(uint16_t out[3], const LabColor* in)
{
    out[0] = SaturateWord(Clamp(in->L, 0.0, 100.0) * 655.35 + 0.5);
    out[1] = SaturateWord((Clamp(in->a, -128.0, MaxLabAbV4) + 128.0) * 257.0 + 0.5);
    out[2] = SaturateWord((Clamp(in->b, -128.0, MaxLabAbV4) + 128.0) * 257.0 + 0.5);
}

void LabToEncodedV2(uint16_t out[3], const LabColor* in)
{
    out[0] = SaturateWord(Clamp(in->L, 0.0, MaxLabLV2) * 652.8 + 0.5);
    out[1] = SaturateWord((Clamp(in->a, -128.0, MaxLabAbV2) + 128.0) * 256.0 + 0.5);
    out[2] = SaturateWord((Clamp(in->b, -128.0, MaxLabAbV2) + 128.0) * 256.0 + 0.5);
}

void XyzToEncoded(uint16_t out[3], const XyzColor* in)
{
    if (in->Y <= 0.0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    out[0] = SaturateWord(Clamp(in->X, 0.0, MaxEncodedXyz) * 32768.0 + 0.5);
    out[1] = SaturateWord(Clamp(in->Y, 0.0, MaxEncodedXyz) * 32768.0 + 0.5);
    out[2] = SaturateWord(Clamp(in->Z, 0.0, MaxEncodedXyz) * 32768.0 + 0.5);
}

void EncodedV4ToLab(LabColor* out, const uint16_t in[3])
{
    out->L = in[0] / 655.35;
    out->a = in[1] / 257.0 - 128.0;
    out->b = in[2] / 257.0 - 128.0;
}

void EncodedV2ToLab(LabColor* out, const uint16_t in[3])
{
    out->L = in[0] / 652.8;
    out->a = in[1] / 256.0 - 128.0;
    out->b = in[2] / 256.0 - 128.0;
}

void EncodedToXyz(XyzColor* out, const uint16_t in[3])
{
    out->X = in[0] / 32768.0;
    out->Y = in[1] / 32768.0;
    out->Z = in[2] / 32768.0;
}

// ---------------------------------------------------------------------------
// Colour-space tables

bool ColorSpaceEndPoints(ColorSpaceCode space, const uint16_t** white, const uint16_t** black,
                         uint32_t* channels)
{
    for (const EndPoints& e : EndPointTable) {
        if (e.Space != space) continue;
        if (white) *white = e.White;
        if (black) *black = e.Black;
        if (channels) *channels = e.Channels;
        return true;
    }
    return false;
}

ColorSpaceCode PixelTypeToColorSpace(PixelColorSpace type)
{
    switch (type) {
    case 1: return SpaceSig::Gray;
    case 2: return SpaceSig::Rgb;
    case 30: return SpaceSig::Lab;
    default: break;
    }
    for (const NamedPixelSpace& s : NamedPixelSpaces)
        if (s.Type == type) return s.Space;
    if (type >= FirstGenericPixelType && type < FirstGenericPixelType + 15)
        return GenericMch(type - FirstGenericPixelType + 1);
    return 0;
}

PixelColorSpace ColorSpaceToPixelType(ColorSpaceCode space)
{
    // 'GRAY' and 'RGB ' give 3 and 4, not the 1 and 2 that also decode to
    // them: the round trip through the pixel format is not symmetric.
    for (const NamedPixelSpace& s : NamedPixelSpaces)
        if (s.Space == space) return s.Type;
    if (const uint32_t n = GenericChannels(space)) return FirstGenericPixelType + n - 1;
    return 0;
}

int32_t ColorSpaceChannelsStrict(ColorSpaceCode space)
{
    for (const NamedChannels& s : NamedChannelTable)
        if (s.Space == space) return s.Channels;
    if (const uint32_t n = GenericChannels(space)) return int32_t(n);
    return -1;
}

uint32_t ColorSpaceChannels(ColorSpaceCode space)
{
    const int32_t n = ColorSpaceChannelsStrict(space);
    return n < 0 ? 3u : uint32_t(n);
}

uint32_t GridPointsForColorSpace(ColorSpaceCode space, uint32_t flags)
{
    const uint32_t explicitPoints = (flags & TransformFlag::GridPointsField) >> 16;
    if (explicitPoints != 0) return explicitPoints;

    const uint32_t n = ColorSpaceChannels(space);
    // Columns: 1 channel, 2 or 3 channels, 4 channels, 5 or more.
    const int column = n == 1 ? 0 : n <= 3 ? 1 : n == 4 ? 2 : 3;
    static constexpr uint32_t Dense[4] = {49, 49, 23, 7};
    static constexpr uint32_t Sparse[4] = {33, 17, 17, 6};
    static constexpr uint32_t Normal[4] = {33, 33, 17, 7};
    if (flags & TransformFlag::DenseGrid) return Dense[column];
    if (flags & TransformFlag::SparseGrid) return Sparse[column];
    return Normal[column];
}

}  // namespace cms
