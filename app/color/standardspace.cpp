/*
 * Reduces an RGB matrix-shaper profile to a set of measured colours by running fixed inputs
 * through two transforms, and compares the result with two reference sets. initStandardSpaces must
 * have succeeded first, as it makes the private context and fills the reference table.
 * Identification then measures the given profile in that same context, so one lock covers setup,
 * measuring and shutdown. The functions that report a kind and description build on identification
 * and add the header version and the profile's text.
 */
#include "color/standardspace.h"

#include "color/profiles.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

using namespace cms;

namespace {

// The double formats go with plain double arrays of three values per pixel; Bytes(0) is how the
// format writes the eight bytes of a double.
constexpr uint32_t kRgbDouble = PixelFormat::ColorSpace(PixelSpace::Rgb) |
                                PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                PixelFormat::Float;
constexpr uint32_t kXyzDouble = PixelFormat::ColorSpace(PixelSpace::Xyz) |
                                PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                PixelFormat::Float;
constexpr uint32_t kRgb8 =
    PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) | PixelFormat::Bytes(1);

// What an RGB matrix-shaper profile does: the absolute XYZ of red, green,
// blue and white, and the luminance of each channel's ramp 0..255.
struct Fingerprint {
    // The rows follow the order of the corners in computeFingerprint, and the columns are X, Y and
    // Z.
    double xyz[4][3];
    float ramps[3][256];
};

struct StandardEntry {
    StandardSpace id;
    Fingerprint fingerprint;
};

// Everything below is guarded by fingerprintLock: the context's adaptation
// state and the transforms made in it, and the table.
QMutex fingerprintLock;
EngineContext* fingerprintContext = nullptr;
// True only while both table entries are complete; identifyStandardSpace does not read the table
// otherwise.
bool tableReady = false;
StandardEntry standardSpaceTable[2];

// Under fingerprintLock.
bool computeFingerprint(ProfileHandle* profile, Fingerprint* out)
{
    if (!fingerprintContext || !profile || GetProfileColorSpace(profile) != SpaceSig::Rgb ||
        !HasMatrixShaper(profile))
        return false;
    // Serves as the output of both transforms, so it is closed only after the second has been
    // attempted.
    ProfileHandle* xyz = BuildXyzProfileInContext(fingerprintContext);
    if (!xyz)
        return false;

    // The colorants as the profile states them, without its adaptation to
    // D50 (the context's adaptation state is 0).
    Transform* absolute = NewTwoProfileTransformInContext(
        fingerprintContext, profile, kRgbDouble, xyz, kXyzDouble,
        RenderingIntent::AbsoluteColorimetric, 0);
    if (!absolute) {
        CloseProfileHandle(xyz);
        return false;
    }
    // Full red, green, blue and white, with 1 as full intensity in the double format.
    const double corners[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    ApplyTransform(absolute, corners, out->xyz, 4);
    FreeTransform(absolute);

    Transform* relative = NewTwoProfileTransformInContext(fingerprintContext, profile, kRgb8, xyz,
                                                          kXyzDouble,
                                                          RenderingIntent::RelativeColorimetric, 0);
    // Closed before the null check, so success and failure both release it.
    CloseProfileHandle(xyz);
    if (!relative)
        return false;
    for (int c = 0; c < 3; ++c) {
        // The other two channels stay 0. For c = 1, entry 128 is {0, 128, 0}, which isolates the
        // green curve.
        uint8_t ramp[256][3] = {};
        for (int i = 0; i < 256; ++i)
            ramp[i][c] = uint8_t(i);
        double result[256][3];
        ApplyTransform(relative, ramp, result, 256);
        // Index 1 is Y, the luminance; X and Z of the ramp are dropped.
        for (int i = 0; i < 256; ++i)
            out->ramps[c][i] = float(result[i][1]);
    }
    FreeTransform(relative);
    return true;
}

// The Z of the corners is left out: X and Y already tell the spaces apart.
bool sameFingerprint(const Fingerprint& a, const Fingerprint& b)
{
    constexpr double kTolerance = 0.001;
    // Written as "not less than" so that a NaN counts as a difference. The tolerance is absolute:
    // the Y of red is about 0.213 in sRGB and 0.297 in "*argb", far more than 0.001 apart.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            if (!(std::fabs(a.xyz[i][k] - b.xyz[i][k]) < kTolerance))
                return false;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            if (!(std::fabs(double(a.ramps[c][i]) - double(b.ramps[c][i])) < kTolerance))
                return false;
    return true;
}

// Takes over the handle and closes it on success and failure alike. A failed build arrives as
// null, which computeFingerprint turns into false.
bool fingerprintOfBuilt(ProfileHandle* profile, Fingerprint* out)
{
    const bool ok = computeFingerprint(profile, out);
    CloseProfileHandle(profile);
    return ok;
}

}  // namespace

bool initStandardSpaces()
{
    QMutexLocker lock(&fingerprintLock);
    // Cleared first, so a failure further down leaves nothing recognised instead of a half-filled
    // table.
    tableReady = false;
    if (!fingerprintContext) {
        fingerprintContext = CreateEngineContext(nullptr, nullptr);
        if (!fingerprintContext)
            return false;
        // Set once, when the context is made, and before any absolute transform is created in it.
        // A repeated call reuses the context with this state.
        SetContextAdaptationState(fingerprintContext, 0.0);
    }
    standardSpaceTable[0].id = StandardSpace::Srgb;
    standardSpaceTable[1].id = StandardSpace::AdobeRgb1998;
    // The lock is already held, so this path must not call identifyStandardSpace: the mutex is not
    // recursive and would deadlock.
    if (!fingerprintOfBuilt(BuildSrgbProfile(), &standardSpaceTable[0].fingerprint) ||
        !fingerprintOfBuilt(createAdobeRgbLikeProfile(), &standardSpaceTable[1].fingerprint))
        return false;
    tableReady = true;
    return true;
}

void shutdownStandardSpaces()
{
    // Waits for an identification in progress before its context is destroyed.
    QMutexLocker lock(&fingerprintLock);
    tableReady = false;
    if (fingerprintContext)
        DestroyEngineContext(fingerprintContext);
    // Reset so that a later initStandardSpaces creates a new context.
    fingerprintContext = nullptr;
}

StandardSpace identifyStandardSpace(cms::ProfileHandle* profile)
{
    // Held for the measuring as well as the comparison, so concurrent callers take turns.
    QMutexLocker lock(&fingerprintLock);
    Fingerprint fingerprint;
    if (!tableReady || !computeFingerprint(profile, &fingerprint))
        return StandardSpace::Other;
    // Table order decides, so a profile within tolerance of both entries would be reported as the
    // first, sRGB.
    for (const StandardEntry& entry : standardSpaceTable)
        if (sameFingerprint(fingerprint, entry.fingerprint))
            return entry.id;
    return StandardSpace::Other;
}

bool profileKindAndDescription(cms::ProfileHandle* profile, int& kind, QString& description)
{
    description.clear();
    if (!profile) {
        kind = ProfileKind::None;
        return true;
    }
    // Recognition comes before the version, so a version 2 sRGB profile is Standard and not IccV2.
    // The major version is in the top byte of the word: 4.3 is 0x04300000 and passes, 2.1 is
    // 0x02100000 and does not.
    if (identifyStandardSpace(profile) != StandardSpace::Other)
        kind = ProfileKind::Standard;
    else if (GetProfileVersionWord(profile) >= 0x04000000u)
        kind = ProfileKind::IccV4;
    else
        kind = ProfileKind::IccV2;
    // No profile carries an "EN"/"us" text: the engine gives the first one.
    char16_t text[2048];
    // The buffer size is given in bytes, 4096 for 2048 units. The buffer is uninitialised, so it
    // is read only when the call reports some text.
    if (ReadInfoTextWide(profile, InfoText::Description, "EN", "us", text, sizeof text) > 0)
        description = QString::fromUtf16(text).trimmed();
    return true;
}

bool profileKindAndDescriptionFromBytes(const void* bytes, qint64 size, int& kind,
                                        QString& description)
{
    // Both outputs are set before any check, so a false result leaves None and an empty
    // description.
    kind = ProfileKind::None;
    description.clear();
    // The size is checked as a 64-bit value, before the cast below narrows it to 32 bits.
    if (!bytes || size <= 0 || size > qint64(MaxAllocationBytes))
        return false;
    ProfileHandle* profile = OpenProfileFromMemory(bytes, uint32_t(size));
    if (!profile)
        return false;
    profileKindAndDescription(profile, kind, description);
    CloseProfileHandle(profile);
    return true;
}
