// Recognising the standard RGB spaces, and the kind and description of a
// profile that the job list and the panels show.
#include "colorsupport.h"

#include "color/setup.h"
#include "color/profiles.h"
#include "color/standardspace.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;

namespace {

// Starts the colour engine before each test, because identifyStandardSpace answers Other for every
// profile while the set-up is down.
class StandardSpaces : public ::testing::Test {
protected:
    void SetUp() override { ensureColorEngine(); }
};

// A copy of a profile saved at another version: other bytes and tag types,
// the same colours.
ProfileHandle* resavedAs(ProfileHandle* profile, double version)
{
    // Takes over the profile passed in and closes it on every way out. The caller gets a new
    // handle of its own to close, or null if saving or reopening fails.
    ProfilePtr owned(profile);
    SetProfileVersionNumber(profile, version);
    uint32_t size = 0;
    if (!SerializeProfileToMemory(profile, nullptr, &size))
        return nullptr;
    QByteArray bytes(qsizetype(size), '\0');
    if (!SerializeProfileToMemory(profile, bytes.data(), &size))
        return nullptr;
    return OpenProfileFromMemory(bytes.constData(), size);
}

TEST_F(StandardSpaces, RecognisedByTheirColoursWhateverTheBytes)
{
    struct Case {
        const char* what;
        // A plain handle, closed by the loop that wraps it; one handle may therefore stand in one
        // row only.
        ProfileHandle* profile;
        StandardSpace expected;
    };
    const Case cases[] = {
        {"built *srgb", openProfile(QStringLiteral("*srgb")), StandardSpace::Srgb},
        {"version-4 sRGB resource", openResourceProfile(QLatin1String(kSrgbV4Resource)),
         StandardSpace::Srgb},
        {"sRGB saved as version 2.1", resavedAs(BuildSrgbProfile(), 2.1), StandardSpace::Srgb},
        {"built *argb", openProfile(QStringLiteral("*argb")), StandardSpace::AdobeRgb1998},
        {"version-4 AdobeRGB resource", openResourceProfile(QLatin1String(kAdobeRgbV4Resource)),
         StandardSpace::AdobeRgb1998},
        // The same primaries, white and curve under another name.
        {"*oprgb", openProfile(QStringLiteral("*oprgb")), StandardSpace::AdobeRgb1998},
        {"*argblin", openProfile(QStringLiteral("*argblin")), StandardSpace::Other},
        {"*srgblin", openProfile(QStringLiteral("*srgblin")), StandardSpace::Other},
        {"*applergb", openProfile(QStringLiteral("*applergb")), StandardSpace::Other},
        {"*dcip3", openProfile(QStringLiteral("*dcip3")), StandardSpace::Other},
        {"*gray22", openProfile(QStringLiteral("*gray22")), StandardSpace::Other},
        {"*lab", openProfile(QStringLiteral("*lab")), StandardSpace::Other},
        {"ink limiter (CMYK)", BuildInkLimitingLink(SpaceSig::Cmyk, 300), StandardSpace::Other},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ProfilePtr profile(row.profile);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(identifyStandardSpace(profile.get()), row.expected);
    }
    // Null is a valid argument and counts as no standard space.
    EXPECT_EQ(identifyStandardSpace(nullptr), StandardSpace::Other);
}

// Each row is asked twice, from the open profile and from its serialised bytes, and both ways must
// agree. *srgb is a version 4.4 profile but has the kind Standard, so recognition comes before the
// version; *applergb is not recognised and shows the version instead.
TEST_F(StandardSpaces, KindAndDescription)
{
    struct Case {
        const char* what;
        ProfileHandle* profile;
        int kind;
        QString description;
    };
    ProfileHandle* oldApple = resavedAs(openProfile(QStringLiteral("*applergb")), 2.1);
    ProfileHandle* padded = openProfile(QStringLiteral("*applergb"));
    // Blanks at both ends and a line break: the description handed out must have lost them, while
    // the blank inside stays.
    setProfileDescription(padded, QStringLiteral("  padded name \n"));
    const Case cases[] = {
        {"standard", openProfile(QStringLiteral("*srgb")), ProfileKind::Standard,
         QStringLiteral("sRGB-like color space")},
        {"version 4", openProfile(QStringLiteral("*applergb")), ProfileKind::IccV4,
         QStringLiteral("AppleRGB-like color space")},
        {"version 2", oldApple, ProfileKind::IccV2, QStringLiteral("AppleRGB-like color space")},
        {"trimmed", padded, ProfileKind::IccV4, QStringLiteral("padded name")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ProfilePtr profile(row.profile);
        ASSERT_NE(profile, nullptr);
        // Both outputs start with values that no row expects, so a call that returns true without
        // writing them fails.
        int kind = -1;
        QString description = QStringLiteral("stale");
        EXPECT_TRUE(profileKindAndDescription(profile.get(), kind, description));
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(description, row.description);

        uint32_t size = 0;
        ASSERT_TRUE(SerializeProfileToMemory(profile.get(), nullptr, &size));
        QByteArray bytes(qsizetype(size), '\0');
        ASSERT_TRUE(SerializeProfileToMemory(profile.get(), bytes.data(), &size));
        // Reset once more, or the values left by the first call would hide a second one that
        // writes nothing.
        kind = -1;
        description.clear();
        EXPECT_TRUE(profileKindAndDescriptionFromBytes(bytes.constData(), bytes.size(), kind,
                                                       description));
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(description, row.description);
    }

    int kind = -1;
    QString description = QStringLiteral("stale");
    // No profile is a success with the kind None, and the old description must be emptied.
    EXPECT_TRUE(profileKindAndDescription(nullptr, kind, description));
    EXPECT_EQ(kind, ProfileKind::None);
    EXPECT_TRUE(description.isEmpty());
    // Bytes that are no profile give false, unlike a null profile above. 200 bytes are longer than
    // a 128-byte header, so length alone does not rule them out; a null pointer with length 0 is
    // refused as well.
    const QByteArray junk(200, 'j');
    EXPECT_FALSE(profileKindAndDescriptionFromBytes(junk.constData(), junk.size(), kind,
                                                    description));
    EXPECT_FALSE(profileKindAndDescriptionFromBytes(nullptr, 0, kind, description));
}

TEST_F(StandardSpaces, DescriptionOfAProfileWithoutEnglishIsItsFirstText)
{
    ProfilePtr profile(openProfile(QStringLiteral("*applergb")));
    // Made without a context and with room for two entries.
    MultiLocalizedUnicode* texts = NewMultiLocalizedUnicode(nullptr, 2);
    // The order matters: German is added first, and the test expects the first entry when there is
    // none in English.
    ASSERT_TRUE(SetLocalizedWide(texts, "de", "DE", u"Apfel-RGB"));
    ASSERT_TRUE(SetLocalizedWide(texts, "fr", "FR", u"Pomme RVB"));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::Description, texts));
    // The list is released here by the test and only after it was stored; the description is then
    // read from the profile.
    DestroyMultiLocalizedUnicode(texts);
    int kind = -1;
    QString description;
    profileKindAndDescription(profile.get(), kind, description);
    EXPECT_EQ(description, QStringLiteral("Apfel-RGB"));
}

}  // namespace
