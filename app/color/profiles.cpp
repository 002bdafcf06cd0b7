/*
 * Turns a profile name into an open handle by one of three routes: a shipped resource, a space
 * built in memory from the tables below, or a file on disk. openProfile picks the route, and
 * buildKeyword does the building, looking the name up and passing the result through described for
 * its texts. Curves and text lists made on the way are released here, while the finished handle
 * goes to the caller. The tables are constant and no other state is kept, so no call has to come
 * before another.
 */
#include "color/profiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <string>

using namespace cms;

namespace {

// The white of a built RGB space: a daylight temperature, or the engine's
// D50.
struct WhiteSpec {
    double kelvin;  // 0: D50
};
constexpr WhiteSpec kD50 = {0.0};
constexpr WhiteSpec k6504 = {6504.0};
constexpr WhiteSpec kProPhotoWhite = {5002.78164116829};

// One curve for all three channels: a gamma, or a parametric curve of the
// engine's type 4, y = (a x + b)^g from d on and c x below.
struct CurveSpec {
    int type;  // 1 gamma (params[0]), 4 parametric (g, a, b, c, d)
    double params[5];
};

// One row of the table: buildRgbSpace turns it into a profile, and its keyword is what both
// buildKeyword and isBuiltKeyword compare.
struct RgbSpace {
    const char* keyword;
    WhiteSpec white;
    double primaries[3][2];  // red, green, blue (x, y)
    CurveSpec curve;
    double version;
    const char16_t* description;
};

// Type 1 uses params[0] alone, so the four zeros are only filler. With g = 2.19921875 an input of
// 0.5 gives about 0.218.
constexpr CurveSpec gammaCurve(double g) { return {1, {g, 0, 0, 0, 0}}; }

// The RGB spaces the program builds. sRGB itself is the engine's own.
const RgbSpace kRgbSpaces[] = {
    {"*argb", k6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, gammaCurve(2.19921875), 4.4,
     u"AdobeRGB1998-like color space"},
    {"*colormatchrgb", kD50, {{0.63, 0.34}, {0.29, 0.61}, {0.15, 0.075}}, gammaCurve(2.2), 4.4,
     u"ColormatchRGB-like color space"},
    {"*applergb", k6504, {{0.63, 0.34}, {0.28, 0.60}, {0.16, 0.07}}, gammaCurve(1.8), 4.4,
     u"AppleRGB-like color space"},
    {"*srgblin", k6504, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, gammaCurve(1.0), 4.4,
     u"Rec709/gamma 1.0, (sRGB-linear) color space"},
    {"*argblin", k6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, gammaCurve(1.0), 4.4,
     u"AdobeRGB1998/gamma 1.0 (aRGB-linear) color space"},
    {"*prophoto", kProPhotoWhite, {{0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}},
     {4, {1.8, 1.0, 0.0, 0.0625, 0.001953}}, 4.3, u"ProPhotoRGB-like"},
    {"*prophotolin", kProPhotoWhite, {{0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}},
     gammaCurve(1.0), 4.3, u"linear ProPhotoRGB-like"},
    {"*bt2020", k6504, {{0.708, 0.292}, {0.17, 0.797}, {0.131, 0.046}},
     {4, {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.018}}, 4.3,
     u"ITU-R Recommendation BT.2020"},
    {"*ecirgb", kD50, {{0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}}, gammaCurve(1.8), 4.4,
     u"ECI RGB-like color space"},
    {"*oprgb", k6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, gammaCurve(2.19921875), 4.4,
     u"opRGB-IEC 61966-2-5:2007"},
    {"*dcip3", k6504, {{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}}, gammaCurve(2.6), 4.4,
     u"DCI P3 SMPTE-EG-0432-1:2010"},
};

struct GraySpace {
    const char* keyword;
    double gamma;
};
const GraySpace kGraySpaces[] = {
    {"*gray10", 1.0}, {"*gray18", 1.8}, {"*gray22", 2.2}, {"*gray30", 3.0}};

// The texts are written after the builder's own; a failure there leaves the
// builder's texts and the profile is still used.
ProfileHandle* described(ProfileHandle* profile, const QString& description)
{
    // Letting null through means a builder's result can be passed in directly, without a check at
    // each call.
    if (profile)
        setProfileDescription(profile, description);
    return profile;
}

ProfileHandle* buildRgbSpace(const RgbSpace& space)
{
    // A copy, because WhitePointFromTemp writes into it and the engine's D50 must stay as it is. A
    // kelvin of 0 skips that call and leaves D50 in place.
    XyYColor white = *D50WhitePointXyY();
    if (space.white.kelvin != 0.0 && !WhitePointFromTemp(&white, space.white.kelvin))
        return nullptr;
    // The luminances play no part in the colorants.
    const Primaries primaries = {{space.primaries[0][0], space.primaries[0][1], 1.0},
                                 {space.primaries[1][0], space.primaries[1][1], 1.0},
                                 {space.primaries[2][0], space.primaries[2][1], 1.0}};
    // A gamma curve takes only the first parameter, while the parametric one receives the whole
    // array and reads it by its type.
    ToneCurve* curve = space.curve.type == 1
                           ? BuildGammaCurve(nullptr, space.curve.params[0])
                           : BuildParametricCurve(nullptr, space.curve.type, space.curve.params);
    if (!curve)
        return nullptr;
    // The same curve object three times: green and blue become links to red.
    const ToneCurve* const curves[3] = {curve, curve, curve};
    ProfileHandle* profile = BuildRgbProfile(&white, &primaries, curves);
    // Released before the null check, so the curve is freed whether or not the profile was built.
    DestroyToneCurve(curve);
    if (!profile)
        return nullptr;
    SetProfileVersionNumber(profile, space.version);
    return described(profile, QString::fromUtf16(space.description));
}

// Tries the fixed names and the two tables in turn. Null means either an unknown name or a build
// that failed; openProfile rules out the first by asking isBuiltKeyword beforehand.
ProfileHandle* buildKeyword(const QString& name)
{
    if (name == QLatin1String("*srgb"))
        return described(BuildSrgbProfile(), QStringLiteral("sRGB-like color space"));
    for (const RgbSpace& space : kRgbSpaces)
        if (name == QLatin1String(space.keyword))
            return buildRgbSpace(space);
    // Not wrapped in described, since createGrayProfile writes its own texts.
    for (const GraySpace& gray : kGraySpaces)
        if (name == QLatin1String(gray.keyword))
            return createGrayProfile(gray.gamma);
    if (name == QLatin1String("*lab"))
        return described(BuildLabV4Profile(nullptr), QStringLiteral("CIE L*a*b* color space"));
    if (name == QLatin1String("*xyz"))
        return described(BuildXyzProfile(), QStringLiteral("CIE XYZ color space"));
    return nullptr;
}

// Must accept the same names as buildKeyword. A keyword added only there would be opened as a file
// path by openProfile, and one added only here would give null. The resource keywords "*swop" and
// "*named" are deliberately not covered.
bool isBuiltKeyword(const QString& name)
{
    if (name == QLatin1String("*srgb") || name == QLatin1String("*lab") ||
        name == QLatin1String("*xyz"))
        return true;
    for (const RgbSpace& space : kRgbSpaces)
        if (name == QLatin1String(space.keyword))
            return true;
    for (const GraySpace& gray : kGraySpaces)
        if (name == QLatin1String(gray.keyword))
            return true;
    return false;
}

// A one-entry localized text for English (US).
bool storeEnglishText(ProfileHandle* profile, uint32_t tag, const char16_t* text)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(GetProfileContext(profile), 1);
    if (!list)
        return false;
    // The tag is stored only once the text is in the list, and the list is released below on
    // either result.
    const bool ok = SetLocalizedWide(list, "en", "US", text) && StoreTag(profile, tag, list);
    DestroyMultiLocalizedUnicode(list);
    return ok;
}

}  // namespace

cms::ProfileHandle* openProfile(const QString& name)
{
    // The resource keywords are tested first: isBuiltKeyword does not know them, so they would
    // otherwise end up as file paths.
    if (name == QLatin1String("*swop"))
        return openResourceProfile(QLatin1String(kSwopResource));
    if (name == QLatin1String("*named"))
        return openResourceProfile(QLatin1String(kNamedResource));
    // Recognising and building are separate steps so that a failed build returns null instead of
    // falling through to a file of that name. As case counts, "*SRGB" is not recognised and goes
    // to openProfileFile.
    if (isBuiltKeyword(name))
        return buildKeyword(name);
    return openProfileFile(name);
}

cms::ProfileHandle* openProfileFile(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QByteArray utf8 = path.toUtf8();
    // Binary mode, since a text mode may translate line ends and so change the profile's bytes.
    FILE* stream = std::fopen(utf8.constData(), "rb");
    if (!stream)
        return nullptr;
    // There is no fclose here, because the opened profile goes on reading from the stream.
    return OpenProfileFromStdio(stream, "r");
}

cms::ProfileHandle* openResourceProfile(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return nullptr;
    // The array is freed on return, so the handle relies on the engine having taken its own copy
    // of the bytes.
    return OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size()));
}

qint64 profileByteSize(const QString& name)
{
    // Answered without opening anything; the branch below would otherwise build the space and
    // report its real size.
    if (name == QLatin1String("*lab"))
        return 0;
    // Covers the resource keywords too: "*swop" is opened and measured as it would be serialised,
    // not by the length of its resource.
    if (name.startsWith(QLatin1Char('*'))) {
        ProfileHandle* profile = openProfile(name);
        if (!profile)
            return 0;
        uint32_t size = 0;
        // With a null destination the call only reports the size needed. On failure the size is
        // reset, so a partly set value is not returned.
        if (!SerializeProfileToMemory(profile, nullptr, &size))
            size = 0;
        CloseProfileHandle(profile);
        return size;
    }
    // A folder is no file and gives 0, just like a missing path.
    const QFileInfo info(name);
    return info.isFile() ? info.size() : 0;
}

bool setProfileDescription(cms::ProfileHandle* profile, const QString& text)
{
    if (!profile)
        return false;
    // A terminated copy in the character type the engine takes, alive until both texts are stored.
    const std::u16string description(reinterpret_cast<const char16_t*>(text.utf16()),
                                     size_t(text.size()));
    return storeEnglishText(profile, TagSig::Description, description.c_str()) &&
           storeEnglishText(profile, TagSig::Copyright, kBuiltinCopyright);
}

cms::ProfileHandle* createAdobeRgbLikeProfile()
{
    return buildKeyword(QStringLiteral("*argb"));
}

// Builds its own curve and releases it before the texts are written. A null profile passes through
// described unchanged.
cms::ProfileHandle* createGrayProfile(double gamma)
{
    ToneCurve* curve = BuildGammaCurve(nullptr, gamma);
    if (!curve)
        return nullptr;
    ProfileHandle* profile = BuildGrayProfile(D50WhitePointXyY(), curve);
    DestroyToneCurve(curve);
    // One decimal is shown, so 1.8 gives "Gray color space (gamma 1.8)" and 1.84 would read the
    // same.
    return described(profile, QStringLiteral("Gray color space (gamma %1)").arg(gamma, 0, 'f', 1));
}
