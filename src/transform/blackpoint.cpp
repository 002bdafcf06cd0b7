// Black-point estimation for black-point compensation: the XYZ (D50) of the
// darkest neutral a profile reaches, as input and as output. The input
// estimate reads the device black through the profile; the output estimate
// runs a Lab ramp through the profile and back and extrapolates the dark
// end of that curve to where it meets L* = 0.
#include "transform/estimates.h"
#include "transform/link.h"

#include <algorithm>
#include <cmath>

namespace cms {

namespace {

constexpr uint32_t LabDoubleFormat = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                     PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                     PixelFormat::Float;

// The black that version-4 perceptual and saturation tables are made to
// reach: their reference medium's.
constexpr XyzColor Version4PerceptualBlack = {0.00336, 0.0034731, 0.00287};

constexpr uint32_t Version4 = 0x04000000u;

// Ramp points of the output estimate.
constexpr uint32_t RampPoints = 256;

void SetZero(XyzColor* out)
{
    *out = {0.0, 0.0, 0.0};
}

XyzColor LabToXyzD50(const LabColor& lab)
{
    XyzColor xyz;
    LabToXyz(D50WhitePointXyz(), &xyz, &lab);
    return xyz;
}

// Profiles that have no black of their own to compensate.
bool IsWithoutBlackPoint(ProfileHandle* profile)
{
    const ProfileClass kind = GetProfileDeviceClass(profile);
    return kind == ProfileClass::Link || kind == ProfileClass::Abstract ||
           kind == ProfileClass::NamedColor;
}

// Version-4 perceptual and saturation tables share one black: a matrix
// shaper's is its device black (its tables are the colorimetric ones),
// any other profile's the reference medium's.
bool Version4PerceptualBlackPoint(ProfileHandle* profile, XyzColor* out)
{
    if (HasMatrixShaper(profile))
        return BlackPointFromDeviceBlack(profile, RenderingIntent::RelativeColorimetric, out);
    *out = Version4PerceptualBlack;
    return true;
}

bool UsesVersion4PerceptualBlack(ProfileHandle* profile, uint32_t intent)
{
    return GetProfileVersionWord(profile) >= Version4 &&
           (intent == RenderingIntent::Perceptual || intent == RenderingIntent::Saturation);
}

// A printer's relative colorimetric black is the darkest colour its
// perceptual separation prints (which respects its ink limit), read back
// colorimetrically: Lab (0, 0, 0) through the round trip.
bool PrinterBlackPoint(ProfileHandle* profile, XyzColor* out)
{
    if (!CanUseIntent(profile, RenderingIntent::Perceptual, IntentDirection::Input)) {
        SetZero(out);
        return true;
    }
    Transform* roundTrip = LabRoundTripTransform(profile, RenderingIntent::Perceptual);
    if (!roundTrip) {
        SetZero(out);
        return false;
    }
    const LabColor black = {0.0, 0.0, 0.0};
    LabColor lab;
    ApplyTransform(roundTrip, &black, &lab, 1);
    FreeTransform(roundTrip);
    // Float tables can compute NaN; as a black point it would turn every
    // colour of a compensated transform into NaN.
    if (std::isnan(lab.L)) lab.L = 0.0;
    if (lab.L > 50.0) lab.L = 50.0;
    lab.a = lab.b = 0.0;
    *out = LabToXyzD50(lab);
    return true;
}

}  // namespace

bool BlackPointFromDeviceBlack(ProfileHandle* profile, uint32_t intent, XyzColor* out)
{
    SetZero(out);
    if (!CanUseIntent(profile, intent, IntentDirection::Input)) return false;

    const uint32_t format = PixelFormatForProfile(profile, 2, 0);
    const uint16_t* black = nullptr;
    uint32_t channels = 0;
    if (!ColorSpaceEndPoints(GetProfileColorSpace(profile), nullptr, &black, &channels) ||
        channels != FormatChannels(format))
        return false;

    EngineContext* context = GetProfileContext(profile);
    ProfileHandle* lab = BuildLabV2ProfileInContext(context, nullptr);
    if (!lab) return false;
    Transform* transform =
        NewTwoProfileTransformInContext(context, profile, format, lab, LabDoubleFormat, intent,
                                        TransformFlag::NoOptimization | TransformFlag::NoPixelCache);
    CloseProfileHandle(lab);
    if (!transform) return false;

    LabColor result;
    ApplyTransform(transform, black, &result, 1);
    FreeTransform(transform);
    // A device black lighter than mid-grey is no black at all, nor is one
    // the profile's float tables compute as NaN.
    if (!(result.L >= 0.0 && result.L <= 50.0)) result.L = 0.0;
    result.a = result.b = 0.0;
    *out = LabToXyzD50(result);
    return true;
}

Transform* LabRoundTripTransform(ProfileHandle* profile, uint32_t intent)
{
    EngineContext* context = GetProfileContext(profile);
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    if (!lab) return nullptr;
    ProfileHandle* const chain[4] = {lab, profile, profile, lab};
    const uint32_t compensation[4] = {0, 0, 0, 0};
    const uint32_t intents[4] = {RenderingIntent::RelativeColorimetric, intent,
                                 RenderingIntent::RelativeColorimetric,
                                 RenderingIntent::RelativeColorimetric};
    const double states[4] = {1.0, 1.0, 1.0, 1.0};
    Transform* transform = NewTransformFromChain(
        context, 4, chain, compensation, intents, states, nullptr, 0, LabDoubleFormat,
        LabDoubleFormat, TransformFlag::NoOptimization | TransformFlag::NoPixelCache);
    CloseProfileHandle(lab);
    return transform;
}

bool EstimateInputBlackPoint(XyzColor* out, ProfileHandle* profile, uint32_t intent)
{
    SetZero(out);
    if (IsWithoutBlackPoint(profile) || intent > RenderingIntent::Saturation) return false;
    if (UsesVersion4PerceptualBlack(profile, intent))
        return Version4PerceptualBlackPoint(profile, out);
    if (intent == RenderingIntent::RelativeColorimetric &&
        GetProfileDeviceClass(profile) == ProfileClass::Output &&
        GetProfileColorSpace(profile) == SpaceSig::Cmyk)
        return PrinterBlackPoint(profile, out);
    return BlackPointFromDeviceBlack(profile, intent, out);
}

bool EstimateOutputBlackPoint(XyzColor* out, ProfileHandle* profile, uint32_t intent)
{
    SetZero(out);
    if (IsWithoutBlackPoint(profile) || intent > RenderingIntent::Saturation) return false;
    if (UsesVersion4PerceptualBlack(profile, intent))
        return Version4PerceptualBlackPoint(profile, out);

    const ColorSpaceCode space = GetProfileColorSpace(profile);
    if (!HasIntentLut(profile, intent, IntentDirection::Output) ||
        (space != SpaceSig::Gray && space != SpaceSig::Rgb && space != SpaceSig::Cmyk))
        return EstimateInputBlackPoint(out, profile, intent);

    // Relative colorimetric aims at the profile's own input black point,
    // the other intents at true black.
    LabColor start = {0.0, 0.0, 0.0};
    if (intent == RenderingIntent::RelativeColorimetric) {
        XyzColor inputBlack;
        if (!EstimateInputBlackPoint(&inputBlack, profile, intent)) return false;
        XyzToLab(D50WhitePointXyz(), &start, &inputBlack);
    }

    Transform* roundTrip = LabRoundTripTransform(profile, intent);
    if (!roundTrip) return false;

    LabColor ramp[RampPoints];
    LabColor back[RampPoints];
    const double a = std::clamp(start.a, -50.0, 50.0);
    const double b = std::clamp(start.b, -50.0, 50.0);
    for (uint32_t i = 0; i < RampPoints; ++i) ramp[i] = {double(i) * 100.0 / 255.0, a, b};
    ApplyTransform(roundTrip, ramp, back, RampPoints);
    FreeTransform(roundTrip);

    double x[RampPoints];
    double y[RampPoints];
    for (uint32_t i = 0; i < RampPoints; ++i) {
        x[i] = ramp[i].L;
        y[i] = back[i].L;
    }
    // Monotonic from the top: a dip below the true black is noise.
    for (uint32_t i = RampPoints - 2; i >= 1; --i) y[i] = std::min(y[i], y[i + 1]);

    const double minL = y[0];
    const double maxL = y[RampPoints - 1];
    if (!(maxL > minL)) return false;

    if (intent == RenderingIntent::RelativeColorimetric) {
        // A round trip that keeps every lightness above the dark fifth has
        // no shadow compression to extrapolate: the input black stands.
        const double threshold = minL + 0.2 * (maxL - minL);
        bool straight = true;
        for (uint32_t i = 0; i < RampPoints && straight; ++i)
            if (x[i] > threshold && !(std::fabs(x[i] - y[i]) < 4.0)) straight = false;
        if (straight) {
            *out = LabToXyzD50(start);
            return true;
        }
    }

    const bool relative = intent == RenderingIntent::RelativeColorimetric;
    const double lo = relative ? 0.1 : 0.03;
    const double hi = relative ? 0.5 : 0.25;
    double fitX[RampPoints];
    double fitY[RampPoints];
    uint32_t n = 0;
    for (uint32_t i = 0; i < RampPoints; ++i) {
        const double normalised = (y[i] - minL) / (maxL - minL);
        if (normalised >= lo && normalised < hi) {
            fitX[n] = x[i];
            fitY[n] = normalised;
            ++n;
        }
    }
    if (n < 3) return false;

    double L = QuadraticFitRoot(n, fitX, fitY);
    if (L < 0.0) L = 0.0;
    *out = LabToXyzD50(LabColor{L, start.a, start.b});
    return true;
}

double QuadraticFitRoot(uint32_t count, const double x[], const double y[])
{
    if (count < 4) return 0.0;

    double sx = 0, sx2 = 0, sx3 = 0, sx4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const double xi = x[i];
        const double xi2 = xi * xi;
        sx += xi;
        sx2 += xi2;
        sx3 += xi2 * xi;
        sx4 += xi2 * xi2;
        sy += y[i];
        sxy += xi * y[i];
        sx2y += xi2 * y[i];
    }
    Matrix3x3 normal;
    SetVector3(&normal.v[0], double(count), sx, sx2);
    SetVector3(&normal.v[1], sx, sx2, sx3);
    SetVector3(&normal.v[2], sx2, sx3, sx4);
    Vector3 right;
    SetVector3(&right, sy, sxy, sx2y);
    Vector3 c;
    if (!SolveLinear3(&c, &normal, &right)) return 0.0;

    double root;
    if (std::fabs(c.n[2]) < 1e-10) {
        if (std::fabs(c.n[1]) < 1e-10) return 0.0;
        root = -c.n[0] / c.n[1];
    } else {
        const double d = c.n[1] * c.n[1] - 4.0 * c.n[2] * c.n[0];
        if (d <= 0.0) return 0.0;
        root = (-c.n[1] + std::sqrt(d)) / (2.0 * c.n[2]);
    }
    if (!(root > 0.0)) return 0.0;
    return root > 50.0 ? 50.0 : root;
}

}  // namespace cms
