// Makes the profiles the program ships in its resource catalogue
// (resources/profiles/): the version-4 sRGB and AdobeRGB profiles that stand
// in for recognised standard spaces, the CMYK press profile behind "*swop"
// and the named-colour profile behind "*named".
//
//   make_resource_profiles OUTPUT_FOLDER
//
// Every byte follows from the code: the creation date is fixed, so running
// it again gives the same files, and the committed ones can be checked
// against what it makes.
#include "color/profiles.h"

#include "engine.h"
#include "press_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>

using namespace cms;

namespace {

// 2024-01-01 00:00:00, the creation date of every profile made here.
constexpr uint16_t kCreated[6] = {2024, 1, 1, 0, 0, 0};
constexpr int kCreatedOffset = 24;  // the header's dateTimeNumber

// The spot colours: one prefix and suffix for all, numbers for names, Lab
// on a grid of lightness, a* and b*, and the sRGB values of each as the three
// device values.
constexpr int kSpotColors = 1137;
constexpr char kSpotPrefix[] = "VARNELO ";
constexpr char kSpotSuffix[] = " C";
constexpr int kFirstSpotNumber = 100;

QByteArray serialise(ProfileHandle* profile)
{
    QByteArray bytes;
    uint32_t size = 0;
    if (!profile || !SerializeProfileToMemory(profile, nullptr, &size) || size < 128)
        return bytes;
    bytes.resize(qsizetype(size));
    if (!SerializeProfileToMemory(profile, bytes.data(), &size)) {
        bytes.clear();
        return bytes;
    }
    for (int i = 0; i < 6; ++i) {
        bytes[kCreatedOffset + 2 * i] = char(kCreated[i] >> 8);
        bytes[kCreatedOffset + 2 * i + 1] = char(kCreated[i] & 0xFF);
    }
    return bytes;
}

// The version-4 sRGB: the engine's sRGB, described as the resource it is.
ProfileHandle* makeSrgbV4()
{
    ProfileHandle* profile = BuildSrgbProfile();
    if (profile && !setProfileDescription(profile, QStringLiteral("sRGB v4 (Varnelo resource)"))) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

// The version-4 AdobeRGB: the "*argb" space, described as the resource.
ProfileHandle* makeAdobeRgbV4()
{
    ProfileHandle* profile = createAdobeRgbLikeProfile();
    if (profile &&
        !setProfileDescription(profile, QStringLiteral("AdobeRGB1998 v4 (Varnelo resource)"))) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

// The CMYK press: the synthetic coated press, separated for 300 % total ink
// with light black generation, under the program's own texts.
ProfileHandle* makeSwop()
{
    ProfileHandle* profile =
        press::OpenPressProfile(press::BuildPressProfileBytes(nullptr, press::DefaultPressSettings));
    if (profile && !setProfileDescription(
                       profile, QStringLiteral("Varnelo coated press, 300 % total ink (SWOP-like)"))) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

// Lab of spot colour i: lightness varies fastest, then a*, then b*.
LabColor spotLab(int i)
{
    return {25.0 + (i % 13) * 5.0, -64.0 + ((i / 13) % 9) * 16.0, -63.0 + ((i / 117) % 10) * 14.0};
}

ProfileHandle* makeNamedColors()
{
    // Device values: each Lab in sRGB, relative colorimetric, unoptimised.
    EngineContext* context = CreateEngineContext(nullptr, nullptr);
    if (!context)
        return nullptr;
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    ProfileHandle* srgb = BuildSrgbProfile();
    Transform* toSrgb = nullptr;
    if (lab && srgb)
        toSrgb = NewTwoProfileTransformInContext(
            context, lab,
            PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) |
                PixelFormat::Float,
            srgb,
            PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) |
                PixelFormat::Bytes(2),
            RenderingIntent::RelativeColorimetric, TransformFlag::NoOptimization);
    CloseProfileHandle(lab);
    CloseProfileHandle(srgb);

    NamedColorList* list = nullptr;
    bool ok = toSrgb != nullptr;
    if (ok)
        list = NewNamedColorList(nullptr, kSpotColors, 3, kSpotPrefix, kSpotSuffix);
    ok = ok && list;
    for (int i = 0; ok && i < kSpotColors; ++i) {
        const LabColor color = spotLab(i);
        const double labValues[3] = {color.L, color.a, color.b};
        uint16_t device[3];
        ApplyTransform(toSrgb, labValues, device, 1);
        // Named colours carry their Lab in the version-2 encoding.
        uint16_t pcs[3];
        LabToEncodedV2(pcs, &color);
        const QByteArray name = QByteArray::number(kFirstSpotNumber + i);
        ok = AddNamedColor(list, name.constData(), pcs, device);
    }
    FreeTransform(toSrgb);
    DestroyEngineContext(context);

    ProfileHandle* profile = ok ? NewProfileHandle(nullptr) : nullptr;
    if (profile) {
        SetProfileVersionNumber(profile, 4.4);
        SetProfileDeviceClass(profile, ProfileClass::NamedColor);
        SetProfileColorSpace(profile, SpaceSig::Rgb);
        SetProfilePcs(profile, SpaceSig::Lab);
        SetProfileIntent(profile, 0);
        ok = setProfileDescription(profile, QStringLiteral("Varnelo coated spot colours")) &&
             StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz()) &&
             StoreTag(profile, TagSig::NamedColor2, list);
        if (!ok) {
            CloseProfileHandle(profile);
            profile = nullptr;
        }
    }
    DestroyNamedColorList(list);
    return profile;
}

bool writeProfile(const QDir& folder, const char* name,
                  const std::function<ProfileHandle*()>& make)
{
    ProfileHandle* profile = make();
    const QByteArray bytes = serialise(profile);
    CloseProfileHandle(profile);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "make_resource_profiles: cannot make %s\n", name);
        return false;
    }
    QFile file(folder.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "make_resource_profiles: cannot write %s\n", name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resource_profiles OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_resource_profiles: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    bool ok = writeProfile(folder, "sRGBV4.icc", makeSrgbV4);
    ok = writeProfile(folder, "AdobeRGBV4.icc", makeAdobeRgbV4) && ok;
    ok = writeProfile(folder, "SwopV4.icc", makeSwop) && ok;
    ok = writeProfile(folder, "named.icc", makeNamedColors) && ok;
    return ok ? 0 : 1;
}
