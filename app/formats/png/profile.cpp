/*
 * Turns the colour chunks of a PNG header into a profile that the caller has to close. The sources
 * are tried from the most to the least specific, and the builders read the channel count that
 * pngPixelFormat recorded, so the header has to be read first.
 */
#include "formats/png/profile.h"

#include "formats/limits.h"

using namespace cms;

namespace {

// The Rec. 709 (and sRGB) primaries.
constexpr Primaries kRec709 = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};

ProfileHandle* embeddedProfile(PNG* png)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep bytes = nullptr;
    png_uint_32 size = 0;
    // An oversized profile counts as absent, so the sRGB and gAMA chunks still get their turn.
    if (png_get_iCCP(png->read, png->readInfo, &name, &compression, &bytes, &size) == 0 ||
        size > ConversionLimits::kMaxEmbeddedBytes)
        return nullptr;
    return OpenProfileFromMemory(bytes, size);
}

// A gray profile whose tone curve is the one of the engine's sRGB profile.
ProfileHandle* srgbGrayProfile()
{
    ProfileHandle* srgb = BuildSrgbProfile();
    if (!srgb)
        return nullptr;
    // The curve is taken from the sRGB profile, which therefore stays open until the gray profile
    // has been built.
    const auto* curve = static_cast<const ToneCurve*>(LoadTag(srgb, TagSig::RedTrc));
    ProfileHandle* gray = curve ? BuildGrayProfile(D50WhitePointXyY(), curve) : nullptr;
    CloseProfileHandle(srgb);
    return gray;
}

ProfileHandle* gammaProfile(PNG* png, double gamma)
{
    // gAMA holds the encoding exponent and the curve needs its inverse: 0.45455 gives about 2.2.
    ToneCurve* curve = BuildGammaCurve(nullptr, 1.0 / gamma);
    if (!curve)
        return nullptr;
    ProfileHandle* profile = nullptr;
    const ToneCurve* const curves[3] = {curve, curve, curve};
    double whiteX = 0, whiteY = 0, redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0,
           blueY = 0;
    // A gray image has no use for primaries, so its cHRM chunk is not even asked for.
    if (png->channels == 1) {
        profile = BuildGrayProfile(D50WhitePointXyY(), curve);
    } else if (png_get_cHRM(png->read, png->readInfo, &whiteX, &whiteY, &redX, &redY, &greenX,
                            &greenY, &blueX, &blueY) != 0) {
        const XyYColor white{whiteX, whiteY, 1.0};
        const Primaries primaries{{redX, redY, 1.0}, {greenX, greenY, 1.0}, {blueX, blueY, 1.0}};
        profile = BuildRgbProfile(&white, &primaries, curves);
    } else {
        profile = BuildRgbProfile(D50WhitePointXyY(), &kRec709, curves);
    }
    DestroyToneCurve(curve);
    return profile;
}

}  // namespace

ProfileHandle* pngInputProfile(PNG* png)
{
    if (ProfileHandle* embedded = embeddedProfile(png))
        return embedded;
    int intent = 0;
    if (png_get_sRGB(png->read, png->readInfo, &intent) != 0)
        return png->channels == 1 ? srgbGrayProfile() : BuildSrgbProfile();
    double gamma = 0;
    // The test for a positive value also keeps gammaProfile from dividing by zero.
    if (png_get_gAMA(png->read, png->readInfo, &gamma) != 0 && gamma > 0)
        return gammaProfile(png, gamma);
    return nullptr;
}
