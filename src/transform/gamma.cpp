// The apparent gamma of an RGB profile: the luminance of its grey ramp,
// read through the profile, fitted with one exponent. Transform creation
// keeps the exact pipeline of 16-bit inputs whose profiles are nearly
// linear, since a resampled grid loses their dark end.
#include "internal.h"

namespace cms {

namespace {

constexpr uint32_t GreySteps = 256;

constexpr uint32_t Rgb16Format =
    PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) | PixelFormat::Bytes(2);
constexpr uint32_t XyzDoubleFormat = PixelFormat::ColorSpace(PixelSpace::Xyz) |
                                     PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                     PixelFormat::Float;

bool HasDeviceRgbClass(ProfileHandle* profile)
{
    switch (GetProfileDeviceClass(profile)) {
    case ProfileClass::Display:
    case ProfileClass::Output:
    case ProfileClass::Input:
    case ProfileClass::ColorSpace: return true;
    default: return false;
    }
}

}  // namespace

double EstimateRgbProfileGamma(ProfileHandle* profile, double precision)
{
    if (GetProfileColorSpace(profile) != SpaceSig::Rgb || !HasDeviceRgbClass(profile))
        return -1.0;

    EngineContext* context = GetProfileContext(profile);
    ProfileHandle* xyz = BuildXyzProfileInContext(context);
    if (!xyz) return -1.0;
    Transform* transform = NewTwoProfileTransformInContext(
        context, profile, Rgb16Format, xyz, XyzDoubleFormat,
        RenderingIntent::RelativeColorimetric, TransformFlag::NoOptimization);
    if (!transform) {
        CloseProfileHandle(xyz);
        return -1.0;
    }

    uint16_t greys[GreySteps][3];
    for (uint32_t i = 0; i < GreySteps; ++i)
        greys[i][0] = greys[i][1] = greys[i][2] = uint16_t(i * 257u);
    XyzColor measured[GreySteps];
    ApplyTransform(transform, greys, measured, GreySteps);
    FreeTransform(transform);
    CloseProfileHandle(xyz);

    float luminance[GreySteps];
    for (uint32_t i = 0; i < GreySteps; ++i) luminance[i] = float(measured[i].Y);
    ToneCurve* curve = BuildCurveFromTableFloat(context, GreySteps, luminance);
    if (!curve) return -1.0;
    const double gamma = EstimateCurveGamma(curve, precision);
    DestroyToneCurve(curve);
    return gamma;
}

}  // namespace cms
