/*
 * Picks the profile that a TIFF directory's pixels are converted from. tiffInputProfile asks its
 * sources in turn, and a helper answers null both when its tags are missing and when it rejects
 * what they hold, so either case leads on to the next source. The format word must describe the
 * directory that is current in the handle: its colour space decides whether an embedded profile
 * matches, whether colorimetry is tried and which default is loaded.
 */
#include "formats/tiff/profile.h"

#include "formats/limits.h"
#include "settings/profiles.h"

#include <cmath>
#include <vector>

using namespace cms;

namespace {

// Owns the curves for one scope, so those built before transferCurves gave up are freed as well
// when tiffColorimetryProfile returns.
struct CurveTriple {
    ToneCurve* curves[3] = {};
    ~CurveTriple() { DestroyToneCurveTriple(curves); }
};

// The profile of tag 34675, when it opens and describes the pixels.
ProfileHandle* embeddedProfile(TIFF* tiff, uint32_t format)
{
    uint32_t size = 0;
    const void* bytes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &bytes) || !bytes || size == 0 ||
        size > ConversionLimits::kMaxEmbeddedBytes)
        return nullptr;
    ProfileHandle* profile = OpenProfileFromMemory(bytes, size);
    // A profile for other pixels, say a CMYK one on RGB samples, is closed here and the search
    // goes on as if the tag were absent.
    if (profile &&
        ColorSpaceToPixelType(GetProfileColorSpace(profile)) != FormatColorSpace(format)) {
        CloseProfileHandle(profile);
        profile = nullptr;
    }
    return profile;
}

// One curve per channel from the TransferFunction tables; false when the
// directory has none for integer samples it can index.
bool transferCurves(TIFF* tiff, uint32_t format, ToneCurve* curves[3])
{
    uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    // Tables are indexed by the sample's value: floats have none to index.
    if (IsFloatFormat(format) || (bits != 8 && bits != 16))
        return false;
    // These must start as null: the choice of table in the loop tells a missing second or third
    // table by it.
    const uint16_t* tables[3] = {};
    if (!TIFFGetField(tiff, TIFFTAG_TRANSFERFUNCTION, &tables[0], &tables[1], &tables[2]) ||
        !tables[0])
        return false;
    // 256 entries for 8 bits, 65536 for 16. Table values are scaled so that 65535 becomes 1.0.
    const uint32_t entries = 1u << bits;
    std::vector<float> samples(entries);
    for (int c = 0; c < 3; ++c) {
        // One table serves all three channels.
        const uint16_t* table = tables[c] ? tables[c] : tables[0];
        for (uint32_t i = 0; i < entries; ++i)
            samples[i] = float(table[i]) / 65535.0f;
        curves[c] = BuildCurveFromTableFloat(nullptr, entries, samples.data());
        if (!curves[c])
            return false;
    }
    return true;
}

// Turning xyY into XYZ divides by y (X = x / y when Y is 1), so y must be above zero.
bool finiteChromaticity(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y) && y > 0.0;
}

}  // namespace

cms::ProfileHandle* tiffColorimetryProfile(TIFF* tiff, uint32_t format)
{
    const float* primaries = nullptr;
    const float* white = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_PRIMARYCHROMATICITIES, &primaries) || !primaries ||
        !TIFFGetField(tiff, TIFFTAG_WHITEPOINT, &white) || !white)
        return nullptr;
    const XyYColor whitePoint{white[0], white[1], 1.0};
    const Primaries rgb{{primaries[0], primaries[1], 1.0},
                        {primaries[2], primaries[3], 1.0},
                        {primaries[4], primaries[5], 1.0}};
    if (!finiteChromaticity(whitePoint.x, whitePoint.y) ||
        !finiteChromaticity(rgb.Red.x, rgb.Red.y) ||
        !finiteChromaticity(rgb.Green.x, rgb.Green.y) ||
        !finiteChromaticity(rgb.Blue.x, rgb.Blue.y))
        return nullptr;

    CurveTriple triple;
    if (transferCurves(tiff, format, triple.curves)) {
        const ToneCurve* const curves[3] = {triple.curves[0], triple.curves[1], triple.curves[2]};
        return BuildRgbProfile(&whitePoint, &rgb, curves);
    }
    // What the tag's absence stands for, one curve for all three channels.
    ToneCurve* gamma = BuildGammaCurve(nullptr, 2.2);
    if (!gamma)
        return nullptr;
    // The three entries are one curve, destroyed once after the profile is built; a CurveTriple
    // would destroy it three times.
    const ToneCurve* const curves[3] = {gamma, gamma, gamma};
    ProfileHandle* profile = BuildRgbProfile(&whitePoint, &rgb, curves);
    DestroyToneCurve(gamma);
    return profile;
}

cms::ProfileHandle* tiffInputProfile(QSettings* settings, TIFF* tiff, uint32_t format)
{
    if (ProfileHandle* embedded = embeddedProfile(tiff, format))
        return embedded;
    const uint32_t space = FormatColorSpace(format);
    if (space == PixelSpace::Rgb) {
        if (ProfileHandle* described = tiffColorimetryProfile(tiff, format))
            return described;
    }
    return defaultInputProfile(settings, int(space));
}
