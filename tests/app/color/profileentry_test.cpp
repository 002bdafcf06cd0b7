/*
 * Checks how a colour profile is judged and described for a list or selector: which mask bit its
 * colour space has, whether a selector of a given kind takes it, what text it holds in a language,
 * and what a whole entry reads. Most tests walk a table of cases and compare one call per row with
 * the expected value. Profiles come from three places: empty handles whose header fields are set
 * by hand, fixture bytes opened from memory, and built-in keywords opened through the factory. The
 * tests share no mutable state, so they can run in any order.
 */
#include "color/profileentry.h"

#include "color/entryfixtures.h"
#include "colorsupport.h"

#include "color/profiles.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using apptest::ProfilePtr;
using namespace cms;

// The signature of four letters.
uint32_t signature(const char* text)
{
    // The first letter lands in the top byte, so "GRAY" becomes 0x47524159. Each char goes through
    // uint8_t first, because a negative char would otherwise sign-extend and overwrite the higher
    // bytes. The text must have at least four characters, which is why short names are padded with
    // a space, as in "RGB ".
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// Gives a null pointer when the bytes can't be opened as a profile, so callers check the result
// before they use it.
ProfilePtr fromBytes(const QByteArray& bytes)
{
    return ProfilePtr(OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size())));
}

TEST(ColorSpaceMask, GivesEachSpaceItsBit)
{
    // The bits are distinct powers of two, so a mask can be a sum of them. The n-colour spaces
    // share the single bit 16, whichever of the two spellings they use. The rows expecting 0 sit
    // just past the ends of the ranges or differ only in letter case.
    const struct {
        const char* space;
        ColorSpaceMask bit;
    } cases[] = {
        {"GRAY", 1}, {"RGB ", 2}, {"CMYK", 4}, {"Lab ", 8},
        {"2CLR", 16}, {"9CLR", 16}, {"ACLR", 16}, {"FCLR", 16},
        {"MCH2", 16}, {"MCH9", 16}, {"MCHA", 16}, {"MCHF", 16},
        // Outside the n-colour ranges, and spaces without a bit.
        {"1CLR", 0}, {"GCLR", 0}, {"aCLR", 0}, {"MCH1", 0}, {"MCHG", 0}, {"MCH ", 0},
        {"XYZ ", 0}, {"CMY ", 0}, {"YCbr", 0}, {"HSV ", 0}, {"rgb ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorSpaceMask(signature(c.space)), c.bit) << c.space;
    // A signature of zero, as in a header whose space was never set, has no bit either.
    EXPECT_EQ(colorSpaceMask(0), 0);
}

// A profile that is only a header: what acceptsProfile reads.
struct AcceptCase {
    const char* name;
    ProfileClass deviceClass;
    const char* space;
    const char* pcs;
    // Kept as a plain int and cast at the call, so that rows can also hold values no kind has,
    // such as 4 and -1.
    int kind;
    // A sum of the colour space bits: 3 is Gray and RGB, 18 is RGB and n-colour, and -1 has every
    // bit set.
    ColorSpaceMask mask;
    // The built-in name the profile was asked for by, or empty for one that comes from a file. It
    // decides a result: the same abstract Lab header is taken as an output profile with "*lab" and
    // refused with an empty keyword.
    const char* keyword;
    bool accepted;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of AcceptCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const AcceptCase& c, std::ostream* out)
{
    *out << c.name;
}

// Carries only the parameter. The instantiated cases run under the prefix "Kinds/", which keeps
// them a separate suite from the plain tests of the same name further down.
class AcceptsProfile : public testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptsProfile, FollowsTheKindTable)
{
    const AcceptCase& c = GetParam();
    // A new handle without a file behind it; the three setters below supply the header fields that
    // the table varies.
    ProfilePtr profile(NewProfileHandle(nullptr));
    ASSERT_NE(profile, nullptr);
    SetProfileDeviceClass(profile.get(), c.deviceClass);
    SetProfileColorSpace(profile.get(), signature(c.space));
    SetProfilePcs(profile.get(), signature(c.pcs));
    EXPECT_EQ(acceptsProfile(profile.get(), ProfileSelectorKind(c.kind), c.mask,
                             QString::fromLatin1(c.keyword)),
              c.accepted);
}

using PC = ProfileClass;
// The kinds are 0 for device, 1 for named colour, 2 for output and 3 for abstract profiles. For a
// link both sides must be in the mask: RGB to 6CLR needs 2 and 16, so 18 takes it, while CMYK to
// RGB fails with 3 because its input bit 4 is missing. A CMYK display profile is refused with mask
// 4 but taken with 5, since 5 holds its own bit and also Gray.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AcceptsProfile,
    testing::Values(
        // Device profiles: the space's bit first, then the class.
        AcceptCase{"input RGB, mask RGB", PC::Input, "RGB ", "XYZ ", 0, 2, "", true},
        AcceptCase{"input RGB, mask Gray", PC::Input, "RGB ", "XYZ ", 0, 1, "", false},
        AcceptCase{"printer CMYK, mask RGB", PC::Output, "CMYK", "Lab ", 0, 2, "", false},
        AcceptCase{"printer CMYK, mask CMYK", PC::Output, "CMYK", "Lab ", 0, 4, "", true},
        AcceptCase{"colour space Lab, mask Lab", PC::ColorSpace, "Lab ", "XYZ ", 0, 8, "", true},
        AcceptCase{"printer 6CLR, mask n-colour", PC::Output, "6CLR", "Lab ", 0, 16, "", true},
        AcceptCase{"printer MCH6, every space", PC::Output, "MCH6", "Lab ", 0, -1, "", true},
        AcceptCase{"input XYZ, every space", PC::Input, "XYZ ", "XYZ ", 0, -1, "", false},
        AcceptCase{"display RGB, mask RGB", PC::Display, "RGB ", "XYZ ", 0, 2, "", true},
        AcceptCase{"display Gray, mask Gray", PC::Display, "GRAY", "XYZ ", 0, 1, "", true},
        // A display profile only where the mask holds Gray or RGB.
        AcceptCase{"display CMYK, mask CMYK", PC::Display, "CMYK", "Lab ", 0, 4, "", false},
        AcceptCase{"display CMYK, mask CMYK and Gray", PC::Display, "CMYK", "Lab ", 0, 5, "", true},
        AcceptCase{"device link, device kind", PC::Link, "RGB ", "RGB ", 0, -1, "", false},
        AcceptCase{"abstract, device kind", PC::Abstract, "Lab ", "Lab ", 0, -1, "*lab", false},
        AcceptCase{"named colours, device kind", PC::NamedColor, "RGB ", "Lab ", 0, -1, "", false},
        // Output profiles: as device profiles, and links by their output side.
        AcceptCase{"output: display RGB", PC::Display, "RGB ", "XYZ ", 2, 3, "", true},
        AcceptCase{"output: printer CMYK, mask Gray RGB", PC::Output, "CMYK", "Lab ", 2, 3, "", false},
        AcceptCase{"link RGB to RGB, mask Gray RGB", PC::Link, "RGB ", "RGB ", 2, 3, "", true},
        AcceptCase{"link RGB to Gray, mask RGB", PC::Link, "RGB ", "GRAY", 2, 2, "", false},
        AcceptCase{"link RGB to Gray, mask Gray RGB", PC::Link, "RGB ", "GRAY", 2, 3, "", true},
        AcceptCase{"link RGB to CMYK, mask Gray RGB", PC::Link, "RGB ", "CMYK", 2, 3, "", false},
        AcceptCase{"link RGB to CMYK, mask Gray RGB CMYK", PC::Link, "RGB ", "CMYK", 2, 7, "", true},
        AcceptCase{"link RGB to 6CLR, mask RGB n-colour", PC::Link, "RGB ", "6CLR", 2, 18, "", true},
        AcceptCase{"link CMYK to RGB: input not in mask", PC::Link, "CMYK", "RGB ", 2, 3, "", false},
        // Lab is no output side of a link, even where the mask takes Lab.
        AcceptCase{"link RGB to Lab, every space", PC::Link, "RGB ", "Lab ", 2, -1, "", false},
        AcceptCase{"link RGB to XYZ, every space", PC::Link, "RGB ", "XYZ ", 2, -1, "", false},
        AcceptCase{"abstract as *lab, every space", PC::Abstract, "Lab ", "Lab ", 2, -1, "*lab", true},
        AcceptCase{"abstract as *lab, mask Gray RGB", PC::Abstract, "Lab ", "Lab ", 2, 3, "*lab", false},
        AcceptCase{"abstract file, every space", PC::Abstract, "Lab ", "Lab ", 2, -1, "", false},
        AcceptCase{"abstract as *xyz, every space", PC::Abstract, "XYZ ", "XYZ ", 2, -1, "*xyz", false},
        AcceptCase{"output: named colours", PC::NamedColor, "RGB ", "Lab ", 2, -1, "", false},
        // Named colours and abstract profiles, whatever the space and mask.
        AcceptCase{"named colours, no mask", PC::NamedColor, "RGB ", "Lab ", 1, 0, "", true},
        AcceptCase{"named kind, display", PC::Display, "RGB ", "XYZ ", 1, -1, "", false},
        AcceptCase{"abstract Lab, mask Lab", PC::Abstract, "Lab ", "Lab ", 3, 8, "", true},
        AcceptCase{"abstract XYZ, mask Lab", PC::Abstract, "XYZ ", "XYZ ", 3, 8, "", true},
        AcceptCase{"abstract kind, link", PC::Link, "Lab ", "Lab ", 3, 8, "", false},
        // Any other kind accepts nothing.
        AcceptCase{"kind 4", PC::Display, "RGB ", "XYZ ", 4, -1, "", false},
        AcceptCase{"kind -1", PC::Display, "RGB ", "XYZ ", -1, -1, "", false},
        AcceptCase{"kind 4, abstract", PC::Abstract, "Lab ", "Lab ", 4, -1, "*lab", false}));

TEST(AcceptsProfile, RefusesNoProfile)
{
    // Runs over the four real kinds and one value on either side of them. The mask takes every
    // space and the keyword is one that can be accepted, so the refusal has to come from the null
    // profile.
    for (int kind = -1; kind <= 4; ++kind)
        EXPECT_FALSE(acceptsProfile(nullptr, ProfileSelectorKind(kind), -1, QStringLiteral("*lab")));
}

// The keywords as the selectors meet them, through the factory.
TEST(AcceptsProfile, BuiltInKeywords)
{
    // Pairs of rows change one value at a time: "*lab" as an output profile is refused with mask 3
    // and taken with -1. "*srgb" as a device profile is refused with mask 1, because the RGB bit
    // is 2.
    const struct {
        const char* keyword;
        int kind;
        ColorSpaceMask mask;
        bool accepted;
    } cases[] = {
        {"*srgb", 2, 3, true},   {"*gray22", 2, 3, true}, {"*lab", 2, 3, false},
        {"*lab", 2, -1, true},   {"*swop", 2, 3, false},  {"*swop", 2, -1, true},
        {"*srgb", 0, 1, false},  {"*gray22", 0, 1, true}, {"*named", 1, 0, true},
        {"*lab", 3, 8, true},    {"*srgb", 3, 8, false},
    };
    for (const auto& c : cases) {
        // Names the keyword in every failure of this round, including the null check below, which
        // would not say which row it was on.
        SCOPED_TRACE(c.keyword);
        ProfilePtr profile(openProfile(QString::fromLatin1(c.keyword)));
        // A failed ASSERT leaves the whole test, so the rows after it are not run; this keeps a
        // null profile from reaching the call below.
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(acceptsProfile(profile.get(), ProfileSelectorKind(c.kind), c.mask,
                                 QString::fromLatin1(c.keyword)),
                  c.accepted)
            << "kind " << c.kind << " mask " << c.mask;
    }
}

// The codes in either case find the text ICC profiles store as "en"/"US";
// a language the profile lacks gets its first text.
TEST(ProfileInfoText, PicksTheLanguageInAnyCase)
{
    ProfilePtr profile = fromBytes(entrytest::multiLanguageProfile());
    ASSERT_NE(profile, nullptr);
    // German is the first text in this fixture, so it is what Japanese and the empty codes fall
    // back to. The country counts for less than the language: "EN" with "gb" still finds the
    // English text. "fra" and "FRA" are cut to "fr" and "FR" and match the French one.
    const struct {
        const char* language;
        const char* country;
        QString expected;
    } cases[] = {
        {"EN", "us", entrytest::kEnglishDescription},
        {"en", "US", entrytest::kEnglishDescription},
        // English of another country: the first English text.
        {"EN", "gb", entrytest::kEnglishDescription},
        {"DE", "de", entrytest::kGermanDescription},
        {"FR", "fr", entrytest::kFrenchDescription},
        {"JA", "jp", entrytest::kGermanDescription},
        {"", "", entrytest::kGermanDescription},
        // Codes longer than two letters are cut to two.
        {"fra", "FRA", entrytest::kFrenchDescription},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileInfoText(profile.get(), InfoText::Description, QString::fromLatin1(c.language),
                                  QString::fromLatin1(c.country)),
                  c.expected)
            << c.language << "/" << c.country;
    }
}

TEST(ProfileInfoText, TrimsAndReadsEveryText)
{
    ProfilePtr profile = fromBytes(entrytest::multiLanguageProfile());
    ASSERT_NE(profile, nullptr);
    const QString en = QStringLiteral("EN"), us = QStringLiteral("us");
    EXPECT_EQ(profileInfoText(profile.get(), InfoText::Manufacturer, en, us),
              QStringLiteral("Varnelo Test Lab"));
    EXPECT_EQ(profileInfoText(profile.get(), InfoText::Model, en, us), QStringLiteral("Model 7"));
    EXPECT_EQ(profileInfoText(profile.get(), InfoText::Copyright, en, us), entrytest::kCopyright);
    // A text number that names none of the texts gives an empty string, as does a null profile on
    // the next line. QString compares null and empty strings as equal, so either form passes.
    EXPECT_EQ(profileInfoText(profile.get(), 9, en, us), QString());
    EXPECT_EQ(profileInfoText(nullptr, InfoText::Description, en, us), QString());

    // A version-2 profile has no manufacturer text here.
    ProfilePtr plain = fromBytes(entrytest::rgbProfile(2.1, QStringLiteral("plain")));
    ASSERT_NE(plain, nullptr);
    // A missing text is reported as empty, while the description of the same profile is still
    // read.
    EXPECT_EQ(profileInfoText(plain.get(), InfoText::Manufacturer, en, us), QString());
    EXPECT_EQ(profileInfoText(plain.get(), InfoText::Description, en, us), QStringLiteral("plain"));
}

// Texts are UTF-16: characters beyond the first plane come through whole,
// and a very long text is cut at the buffer.
TEST(ProfileInfoText, ReadsUtf16AndCutsLongTexts)
{
    // The rainbow lies beyond U+FFFF and takes a surrogate pair, so these nine characters are ten
    // UTF-16 units. Code that handled one unit per character would split or lose it.
    const QString wide = QStringLiteral("Farbe \U0001F308 \u00DC");
    ProfilePtr profile = fromBytes(entrytest::rgbProfile(4.4, wide));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profileInfoText(profile.get(), InfoText::Description, QStringLiteral("EN"),
                              QStringLiteral("us")),
              wide);

    // Of the 6000 units the first 4095 are expected back and the last 1905 dropped; a text that is
    // too long is shortened, not refused.
    const QString longText(6000, QLatin1Char('x'));
    ProfilePtr longProfile = fromBytes(entrytest::rgbProfile(4.4, longText));
    ASSERT_NE(longProfile, nullptr);
    EXPECT_EQ(profileInfoText(longProfile.get(), InfoText::Description, QStringLiteral("EN"),
                              QStringLiteral("us")),
              longText.left(4095));
}

TEST(AbstractorSheet, OnlyAParsedSheetOfThatType)
{
    // The replaced type is made on a copy, since replace changes the array in place. The binary
    // row gives its length, 3 bytes plus 10 letters, because the text starts with a zero byte and
    // would otherwise end up empty. Its literal is split after \x01, as the A and B that follow
    // would be read as further hex digits.
    const struct {
        const char* name;
        QByteArray text;
        bool abstractor;
    } cases[] = {
        {"sheet", entrytest::abstractorSheet(), true},
        {"reference name", entrytest::referenceName(), false},
        {"another sheet type",
         QByteArray(entrytest::abstractorSheet()).replace("ABSTRACTOR", "CGATS.17"), false},
        {"sheet cut short", entrytest::abstractorSheet().left(60), false},
        {"empty", QByteArray(), false},
        {"binary", QByteArray("\x00\xff\x01" "ABSTRACTOR", 13), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAbstractorSheet(c.text), c.abstractor) << c.name;
}

// Every fixture read as an entry: what the icons and the list show.
TEST(ReadProfileEntry, ReadsTheFixtures)
{
    for (const entrytest::Fixture& fixture : entrytest::fixtures()) {
        SCOPED_TRACE(fixture.fileName.toStdString());
        ProfilePtr profile = fromBytes(fixture.bytes);
        // An empty description marks a fixture that must not open as a profile. There is no entry
        // to read from it, so the loop goes on to the next one.
        if (fixture.description.isEmpty()) {
            EXPECT_EQ(profile, nullptr);
            continue;
        }
        ASSERT_NE(profile, nullptr);
        // Only a text for the entry: the profile is already open from memory, and the path is
        // expected back unchanged.
        const QString path = QStringLiteral("/profiles/") + fixture.fileName;
        const ProfileEntry entry =
            readProfileEntry(profile.get(), path, QStringLiteral("EN"), QStringLiteral("us"));
        EXPECT_EQ(entry.path, path);
        EXPECT_EQ(entry.description, fixture.description);
        EXPECT_EQ(entry.copyright, entrytest::kCopyright);
        EXPECT_FALSE(entry.builtIn);
        // The expected flags are derived from the icon the fixture declares, so a new fixture
        // needs the right icon as well as the right bytes.
        const bool link = fixture.icon == entrytest::Icon::Link2 || fixture.icon == entrytest::Icon::Link4;
        EXPECT_EQ(entry.deviceLink, link);
        EXPECT_EQ(entry.abstractFromSheet, fixture.icon == entrytest::Icon::AbstractSheet);
        // Fixtures with the sheet icon or no icon don't say which version they are, so the flag is
        // compared only for the others. Of those, Version4 and Link4 expect true, and the rest,
        // such as Link2, expect false.
        if (fixture.icon != entrytest::Icon::AbstractSheet && fixture.icon != entrytest::Icon::None) {
            EXPECT_EQ(entry.version4,
                      fixture.icon == entrytest::Icon::Version4 || fixture.icon == entrytest::Icon::Link4);
        }
    }
}

TEST(ReadProfileEntry, KeywordsAreBuiltIn)
{
    ProfilePtr profile(openProfile(QStringLiteral("*srgb")));
    ASSERT_NE(profile, nullptr);
    // The keyword is handed over in place of a path. It stays in the path field as it is, and the
    // entry is marked as built in, unlike the fixtures above with their file paths.
    const ProfileEntry entry =
        readProfileEntry(profile.get(), QStringLiteral("*srgb"), QStringLiteral("EN"), QStringLiteral("us"));
    EXPECT_TRUE(entry.builtIn);
    EXPECT_EQ(entry.path, QStringLiteral("*srgb"));
    EXPECT_EQ(entry.description, QStringLiteral("sRGB-like color space"));
    // The constant is UTF-16 text; without a length, fromUtf16 reads up to its terminating zero.
    EXPECT_EQ(entry.copyright, QString::fromUtf16(kBuiltinCopyright));
    EXPECT_FALSE(entry.deviceLink);
    EXPECT_FALSE(entry.abstractFromSheet);
}

}  // namespace
