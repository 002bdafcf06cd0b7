// The built-in colour spaces behind the "*" keywords, and the openers.
#include "colorsupport.h"
#include "support.h"

#include "color/profiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace apptest;
using namespace cms;

namespace {

// Reads one info text of a profile for the "en"/"US" locale. A return of 0 from the reader gives a
// null QString, so a text that is absent fails the comparison with an expected, non-empty one.
QString textOf(ProfileHandle* profile, uint32_t info)
{
    // The reader is given the room in bytes, not characters: 1024 char16_t make a sizeof of 2048.
    char16_t text[1024];
    if (ReadInfoTextWide(profile, info, "en", "US", text, sizeof text) == 0)
        return QString();
    // No length is passed, so the conversion runs to the terminating zero that the reader must
    // have left in the buffer.
    return QString::fromUtf16(text);
}

// One row per keyword: what the header and the description of the opened profile must say. The
// description is compared as a whole and not by a part of it.
struct KeywordCase {
    const char* keyword;
    // The major version is in the top byte and the minor one in the next four bits: 0x04400000 is
    // 4.4 and 0x04300000 is 4.3.
    uint32_t version;  // encoded header version
    ProfileClass deviceClass;
    ColorSpaceCode space;
    const char* description;
};

// The version is part of what is tested: the ProPhoto and BT.2020 rows expect 4.3, the others 4.4.
// *lab and *xyz are abstract profiles whose colour space is the space itself. *swop and *named
// have tests of their own below, as their content is of another sort.
const KeywordCase kBuiltKeywords[] = {
    {"*srgb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "sRGB-like color space"},
    {"*argb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "AdobeRGB1998-like color space"},
    {"*colormatchrgb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb,
     "ColormatchRGB-like color space"},
    {"*applergb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "AppleRGB-like color space"},
    {"*srgblin", 0x04400000, ProfileClass::Display, SpaceSig::Rgb,
     "Rec709/gamma 1.0, (sRGB-linear) color space"},
    {"*argblin", 0x04400000, ProfileClass::Display, SpaceSig::Rgb,
     "AdobeRGB1998/gamma 1.0 (aRGB-linear) color space"},
    {"*prophoto", 0x04300000, ProfileClass::Display, SpaceSig::Rgb, "ProPhotoRGB-like"},
    {"*prophotolin", 0x04300000, ProfileClass::Display, SpaceSig::Rgb, "linear ProPhotoRGB-like"},
    {"*bt2020", 0x04300000, ProfileClass::Display, SpaceSig::Rgb, "ITU-R Recommendation BT.2020"},
    {"*ecirgb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "ECI RGB-like color space"},
    {"*oprgb", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "opRGB-IEC 61966-2-5:2007"},
    {"*dcip3", 0x04400000, ProfileClass::Display, SpaceSig::Rgb, "DCI P3 SMPTE-EG-0432-1:2010"},
    {"*gray10", 0x04400000, ProfileClass::Display, SpaceSig::Gray, "Gray color space (gamma 1.0)"},
    {"*gray18", 0x04400000, ProfileClass::Display, SpaceSig::Gray, "Gray color space (gamma 1.8)"},
    {"*gray22", 0x04400000, ProfileClass::Display, SpaceSig::Gray, "Gray color space (gamma 2.2)"},
    {"*gray30", 0x04400000, ProfileClass::Display, SpaceSig::Gray, "Gray color space (gamma 3.0)"},
    {"*lab", 0x04400000, ProfileClass::Abstract, SpaceSig::Lab, "CIE L*a*b* color space"},
    {"*xyz", 0x04400000, ProfileClass::Abstract, SpaceSig::Xyz, "CIE XYZ color space"},
};

// Each row is checked twice, first on the profile as opened and then on a second profile read from
// its serialised bytes. The second round catches a text or version that is right in memory but is
// lost on saving.
TEST(BuiltinSpaces, EveryBuiltKeywordHasItsVersionClassDescriptionAndCopyright)
{
    for (const KeywordCase& row : kBuiltKeywords) {
        SCOPED_TRACE(row.keyword);
        ProfilePtr profile(openProfile(QString::fromLatin1(row.keyword)));
        // A failed ASSERT leaves the whole test and not just this row, so the rows after it go
        // unchecked; the EXPECT lines let the loop go on.
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(GetProfileVersionWord(profile.get()), row.version);
        EXPECT_EQ(GetProfileDeviceClass(profile.get()), row.deviceClass);
        EXPECT_EQ(GetProfileColorSpace(profile.get()), row.space);
        EXPECT_EQ(textOf(profile.get(), InfoText::Description),
                  QString::fromLatin1(row.description));
        EXPECT_EQ(textOf(profile.get(), InfoText::Copyright),
                  QStringLiteral("Created by Varnelo palavex tool. No copyright, use freely."));
        // Saved and read back, the texts are what a reader of the file sees.
        uint32_t size = 0;
        // Serialising takes two calls: with a null buffer the call only reports the size needed,
        // and the second call fills a buffer of that size.
        ASSERT_TRUE(SerializeProfileToMemory(profile.get(), nullptr, &size));
        QByteArray bytes(qsizetype(size), '\0');
        ASSERT_TRUE(SerializeProfileToMemory(profile.get(), bytes.data(), &size));
        // The buffer is declared before this profile and so is destroyed after it; the bytes stay
        // valid for as long as the profile is open.
        ProfilePtr reread(OpenProfileFromMemory(bytes.constData(), size));
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(GetProfileVersionWord(reread.get()), row.version);
        EXPECT_EQ(descriptionOf(reread.get()), QString::fromLatin1(row.description));
    }
}

// The press profile must convert both ways: AToB tables lead from CMYK to Lab and BToA tables
// back, for the three numbered intents, with a gamut table besides. Only the presence of the tags
// is tested, not their content.
TEST(BuiltinSpaces, SwopKeywordOpensAPressProfile)
{
    ProfilePtr swop(openProfile(QStringLiteral("*swop")));
    ASSERT_NE(swop, nullptr);
    EXPECT_EQ(GetProfileDeviceClass(swop.get()), ProfileClass::Output);
    EXPECT_EQ(GetProfileColorSpace(swop.get()), SpaceSig::Cmyk);
    EXPECT_EQ(GetProfilePcs(swop.get()), SpaceSig::Lab);
    for (uint32_t tag : {TagSig::AToB0, TagSig::AToB1, TagSig::AToB2, TagSig::BToA0,
                         TagSig::BToA1, TagSig::BToA2, TagSig::Gamut})
        EXPECT_TRUE(HasTag(swop.get(), tag));
    EXPECT_EQ(textOf(swop.get(), InfoText::Copyright),
              QStringLiteral("Created by Varnelo palavex tool. No copyright, use freely."));
}

TEST(BuiltinSpaces, NamedKeywordOpensTheSpotColourList)
{
    ProfilePtr named(openProfile(QStringLiteral("*named")));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(GetProfileDeviceClass(named.get()), ProfileClass::NamedColor);
    EXPECT_EQ(GetProfileVersionWord(named.get()), 0x04400000u);
    EXPECT_EQ(GetProfilePcs(named.get()), SpaceSig::Lab);
    // LoadTag gives an untyped pointer, so the cast has to match the type stored under the tag.
    // The list is not freed here and is used only while the profile is open.
    const auto* list = static_cast<const NamedColorList*>(LoadTag(named.get(), TagSig::NamedColor2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountNamedColors(list), 1137u);
    EXPECT_EQ(list->ColorantCount, 3u);
    // Each buffer has the size constant that belongs to its part of the name; prefix and suffix
    // share one.
    char name[NamedColorNameSize], prefix[NamedColorAffixSize], suffix[NamedColorAffixSize];
    // Every colour shares the one prefix and the suffix "C".
    ASSERT_TRUE(GetNamedColor(list, 0, name, prefix, suffix, nullptr, nullptr));
    // The prefix need only be non-empty. The suffix is compared after trimming, so blanks around
    // the "C" do not matter.
    EXPECT_STRNE(prefix, "");
    EXPECT_EQ(QString::fromLatin1(suffix).trimmed(), QStringLiteral("C"));
}

// The white the 'chad' tag adapts from, as chromaticities.
XyYColor adaptedWhite(ProfileHandle* profile)
{
    // The adaptation matrix takes the profile's own white to D50, so its inverse applied to D50
    // gives that white back. With an identity matrix the result is D50 itself: x = 0.9642 /
    // (0.9642 + 1 + 0.8249), about 0.3457.
    Matrix3x3 chad;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. A failure is recorded and the calculation still runs on.
    EXPECT_TRUE(ReadAdaptationMatrix(&chad, profile));
    Matrix3x3 inverse;
    EXPECT_TRUE(InvertMatrix(&chad, &inverse));
    Vector3 d50;
    SetVector3(&d50, D50X, D50Y, D50Z);
    Vector3 white;
    MatrixTimesVector(&white, &inverse, &d50);
    const XyzColor xyz = {white.n[0], white.n[1], white.n[2]};
    XyYColor out;
    XyzToXyY(&out, &xyz);
    return out;
}

// Expected colour geometry and tone curve of one RGB keyword. The primaries are x, y pairs in the
// order red, green, blue, which the test relies on when it walks them by index.
struct RgbCase {
    const char* keyword;
    double kelvin;  // 0: D50
    double primaries[3][2];
    int curveType;  // 1 gamma, 4 (a x + b)^g from d on, c x below
    // Holds g, a, b, c, d in this order. Type 1 uses the first value only, and the entries left
    // out of a row are zero.
    double curve[5];
};

// The BT.2020 row writes its inverse curve as fractions: 0.5 lies above 0.018 and gives ((0.5 +
// 0.099) / 1.099)^(1 / 0.45), about 0.26, while 0.01 lies below and gives 0.01 / 4.5, about
// 0.0022. The gamma 2.19921875 is exactly 563/256, not a rounded 2.2.
const RgbCase kRgbSpaces[] = {
    {"*argb", 6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, 1, {2.19921875}},
    {"*colormatchrgb", 0, {{0.63, 0.34}, {0.29, 0.61}, {0.15, 0.075}}, 1, {2.2}},
    {"*applergb", 6504, {{0.63, 0.34}, {0.28, 0.60}, {0.16, 0.07}}, 1, {1.8}},
    {"*srgblin", 6504, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, 1, {1.0}},
    {"*argblin", 6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, 1, {1.0}},
    {"*prophoto", 5002.78164116829, {{0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}}, 4,
     {1.8, 1.0, 0.0, 0.0625, 0.001953}},
    {"*prophotolin", 5002.78164116829, {{0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}},
     1, {1.0}},
    {"*bt2020", 6504, {{0.708, 0.292}, {0.17, 0.797}, {0.131, 0.046}}, 4,
     {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.018}},
    {"*ecirgb", 0, {{0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}}, 1, {1.8}},
    {"*oprgb", 6504, {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, 1, {2.19921875}},
    {"*dcip3", 6504, {{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}}, 1, {2.6}},
};

// Computes the curve independently of the library, as the reference for EvaluateCurveFloat. For
// *prophoto, 0.001 is below d = 0.001953 and gives 0.0625 * 0.001 = 0.0000625, while 0.01 takes
// the power branch and gives 0.01^1.8, about 0.00025. The value d itself belongs to the power
// branch.
double expectedCurve(const RgbCase& row, double x)
{
    if (row.curveType == 1)
        return std::pow(x, row.curve[0]);
    const double g = row.curve[0], a = row.curve[1], b = row.curve[2], c = row.curve[3],
                 d = row.curve[4];
    return x >= d ? std::pow(a * x + b, g) : c * x;
}

// Checks the three things that define an RGB space, each from its own tag: primaries from the
// chromaticity tag, white from the adaptation matrix, and the curve from all three channel tags.
TEST(BuiltinSpaces, RgbSpacesHaveTheirWhitePrimariesAndCurve)
{
    for (const RgbCase& row : kRgbSpaces) {
        SCOPED_TRACE(row.keyword);
        ProfilePtr profile(openProfile(QString::fromLatin1(row.keyword)));
        ASSERT_NE(profile, nullptr);
        const auto* chrm = static_cast<const Primaries*>(LoadTag(profile.get(), TagSig::Chromaticity));
        ASSERT_NE(chrm, nullptr);
        const XyYColor* stored[3] = {&chrm->Red, &chrm->Green, &chrm->Blue};
        for (int i = 0; i < 3; ++i) {
            // The tolerance is slightly more than one step of 1/65536, about 0.000015.
            EXPECT_NEAR(stored[i]->x, row.primaries[i][0], 2e-5);
            EXPECT_NEAR(stored[i]->y, row.primaries[i][1], 2e-5);
        }
        // D50 is the default, and a row with a temperature overwrites it. A kelvin of 0 must not
        // reach WhitePointFromTemp, as it is a marker and not a temperature.
        XyYColor white = *D50WhitePointXyY();
        if (row.kelvin != 0) {
            ASSERT_TRUE(WhitePointFromTemp(&white, row.kelvin));
        }
        const XyYColor adapted = adaptedWhite(profile.get());
        // The white comes back through a matrix inversion, and its tolerance is ten times that of
        // the primaries.
        EXPECT_NEAR(adapted.x, white.x, 2e-4);
        EXPECT_NEAR(adapted.y, white.y, 2e-4);
        for (uint32_t tag : {TagSig::RedTrc, TagSig::GreenTrc, TagSig::BlueTrc}) {
            const auto* curve = static_cast<const ToneCurve*>(LoadTag(profile.get(), tag));
            ASSERT_NE(curve, nullptr);
            // The samples reach both branches of each two-part curve: 0.001 is below the break of
            // *prophoto (0.001953) and of *bt2020 (0.018), 0.01 lies between the two, and the rest
            // are above both.
            for (double x : {0.001, 0.01, 0.2, 0.5, 0.9}) {
                EXPECT_NEAR(EvaluateCurveFloat(curve, float(x)), expectedCurve(row, x), 1e-4)
                    << "x " << x;
            }
        }
    }
}

TEST(BuiltinSpaces, GraySpacesHaveD50WhiteAndTheirGamma)
{
    const std::pair<const char*, double> grays[] = {
        {"*gray10", 1.0}, {"*gray18", 1.8}, {"*gray22", 2.2}, {"*gray30", 3.0}};
    for (const auto& [keyword, gamma] : grays) {
        SCOPED_TRACE(keyword);
        ProfilePtr profile(openProfile(QString::fromLatin1(keyword)));
        ASSERT_NE(profile, nullptr);
        // A gray profile is checked through its media white tag, as it has no primaries to
        // compare. X and Z are tested against D50.
        const auto* white = static_cast<const XyzColor*>(LoadTag(profile.get(), TagSig::MediaWhitePoint));
        ASSERT_NE(white, nullptr);
        EXPECT_NEAR(white->X, D50X, 1e-4);
        EXPECT_NEAR(white->Z, D50Z, 1e-4);
        const auto* curve = static_cast<const ToneCurve*>(LoadTag(profile.get(), TagSig::GrayTrc));
        ASSERT_NE(curve, nullptr);
        // One sample in the middle tells the four gammas apart: 0.5 gives 0.5, 0.287, 0.218 and
        // 0.125 for 1.0, 1.8, 2.2 and 3.0.
        EXPECT_NEAR(EvaluateCurveFloat(curve, 0.5f), std::pow(0.5, gamma), 1e-4);
    }
}

// The names differ from real keywords by case, by a trailing blank or altogether, and each must
// give null instead of the nearest keyword.
TEST(BuiltinSpaces, NamesOutsideTheTableAreFilePaths)
{
    // Keywords compare exactly: these are names of files that do not exist.
    for (const char* name : {"*SRGB", "*Lab", "*srgb ", "*bypass", "*unknown", ""})
        EXPECT_EQ(openProfile(QString::fromLatin1(name)), nullptr) << name;

    QTemporaryDir dir;
    // The file is named like a keyword but holds another space, so the description tells which way
    // was taken: an sRGB text would mean that the last part of the path had been matched as a
    // keyword.
    const QString path = dir.filePath(QStringLiteral("*srgb"));
    saveProfile(openProfile(QStringLiteral("*applergb")), path);
    // A file whose path is no keyword opens as a file.
    ProfilePtr profile(openProfile(path));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(descriptionOf(profile.get()), QStringLiteral("AppleRGB-like color space"));
}

TEST(ProfileOpeners, FilesAndResourcesOpenAndFailCleanly)
{
    // The directory is declared first and so is removed last, after the profiles opened from it
    // are closed.
    QTemporaryDir dir;
    // The blank and the accented letter make this a test of how the path is passed on as well.
    const QString good = dir.filePath(QStringLiteral("gray é.icc"));
    saveProfile(openProfile(QStringLiteral("*gray18")), good);
    ProfilePtr fromFile(openProfileFile(good));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(GetProfileColorSpace(fromFile.get()), SpaceSig::Gray);
    // The resource opener takes an ordinary file path too.
    ProfilePtr fromPath(openResourceProfile(good));
    ASSERT_NE(fromPath, nullptr);

    const QString empty = dir.filePath(QStringLiteral("empty.icc"));
    writeFile(empty, QByteArray());
    const QString junk = dir.filePath(QStringLiteral("junk.icc"));
    // 300 bytes are more than the 128 of a profile header, so this file fails by its content and
    // not by being too short for a header, as the empty one is.
    writeFile(junk, QByteArray(300, 'x'));
    for (const QString& path : {empty, junk, dir.filePath(QStringLiteral("missing.icc")),
                                dir.path()}) {
        EXPECT_EQ(openProfileFile(path), nullptr) << path.toStdString();
        EXPECT_EQ(openResourceProfile(path), nullptr) << path.toStdString();
    }
    EXPECT_EQ(openResourceProfile(QStringLiteral(":/profiles/missing.icc")), nullptr);
}

TEST(ProfileOpeners, ByteSizeOfKeywordsAndFiles)
{
    // A size of 0 does not mean that the keyword is unknown: *lab opens as a profile and still
    // reports 0, just as an unknown keyword and a missing file do.
    EXPECT_EQ(profileByteSize(QStringLiteral("*lab")), 0);
    EXPECT_EQ(profileByteSize(QStringLiteral("*nothing")), 0);
    QTemporaryDir dir;
    EXPECT_EQ(profileByteSize(dir.filePath(QStringLiteral("missing.icc"))), 0);
    const QString path = dir.filePath(QStringLiteral("srgb.icc"));
    saveProfile(openProfile(QStringLiteral("*srgb")), path);
    // The file holds exactly what the keyword builds.
    EXPECT_EQ(profileByteSize(path), QFileInfo(path).size());
    EXPECT_EQ(profileByteSize(QStringLiteral("*srgb")), QFileInfo(path).size());
    // For *named the size is that of the resource file it comes from.
    EXPECT_EQ(profileByteSize(QStringLiteral("*named")),
              readFile(QStringLiteral(":/profiles/named.icc")).size());
}

TEST(ProfileOpeners, SetProfileDescriptionReplacesBothTexts)
{
    ProfilePtr profile(BuildSrgbProfile());
    // The sun sign is outside Latin-1, so the text survives only if it is stored as Unicode.
    ASSERT_TRUE(setProfileDescription(profile.get(), QStringLiteral("Fläche ☼")));
    EXPECT_EQ(textOf(profile.get(), InfoText::Description), QStringLiteral("Fläche ☼"));
    EXPECT_EQ(textOf(profile.get(), InfoText::Copyright),
              QStringLiteral("Created by Varnelo palavex tool. No copyright, use freely."));
    // A null profile is refused with false.
    EXPECT_FALSE(setProfileDescription(nullptr, QStringLiteral("x")));
}

}  // namespace
