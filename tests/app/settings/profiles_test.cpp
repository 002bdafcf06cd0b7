// The profiles the settings name: paths, the output-profile cache, default
// input profiles and the bytes that are embedded.
#include "colorsupport.h"
#include "support.h"

#include "color/setup.h"
#include "color/profiles.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;

namespace {

// Gives each test fresh settings whose profile folders all point at the temporary folder, so a
// bare name such as g.icc is looked up there.
class ProfileSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureColorEngine();
        resetToDefaults(settings.get(), folder.path());
    }
    QTemporaryDir folder;
    TempSettings settings;
};

TEST_F(ProfileSettings, PathsAreKeywordsOrCanonicalExistingFiles)
{
    saveProfile(openProfile(QStringLiteral("*applergb")), folder.filePath(QStringLiteral("apple.icc")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QSettings* s = settings.get();
    const QString dirKey = QStringLiteral("icc/output_dir");
    const QString prfKey = QStringLiteral("icc/output_prf");

    s->setValue(prfKey, QStringLiteral("*prophoto"));
    // A name with a leading asterisk is a built-in profile: it comes back as written, without the
    // folder put in front.
    EXPECT_EQ(profilePathFromSettings(s, dirKey, prfKey), QStringLiteral("*prophoto"));
    EXPECT_EQ(outputProfilePath(s), QStringLiteral("*prophoto"));

    // The folder is written with a detour; the path found is canonical.
    s->setValue(dirKey, folder.filePath(QStringLiteral("sub/..")));
    s->setValue(prfKey, QStringLiteral("apple.icc"));
    const QString canonical = QFileInfo(folder.filePath(QStringLiteral("apple.icc"))).canonicalFilePath();
    EXPECT_EQ(outputProfilePath(s), canonical);

    // The empty name joined to the folder would name the folder itself, and "sub" is the directory
    // made above. Both exist, yet neither is a file, so they give the same empty path as the
    // missing one.
    for (const char* missing : {"missing.icc", "", "sub"}) {
        s->setValue(prfKey, QString::fromLatin1(missing));
        EXPECT_TRUE(outputProfilePath(s).isEmpty()) << missing;
    }
}

TEST_F(ProfileSettings, CacheKeepsOnePathAndNeverClosesAHeldProfile)
{
    const QString a = QStringLiteral("*applergb");
    const QString b = folder.filePath(QStringLiteral("unreadable.icc"));
    // The file exists and can be read, but its 500 equal bytes are no profile, so the failure
    // comes from parsing and not from a missing path.
    writeFile(b, QByteArray(500, 'z'));

    const SharedProfile first = openOutputProfileCached(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openOutputProfileCached(a), first);

    EXPECT_EQ(openOutputProfileCached(b), nullptr);
    // The failure emptied the cache: A is opened afresh, and the job that
    // still holds the first handle can go on reading it.
    const SharedProfile second = openOutputProfileCached(a);
    ASSERT_NE(second, nullptr);
    // The addresses can be compared because first still holds its handle: memory that is in use
    // can't be given out again for the new one.
    EXPECT_NE(second, first);
    EXPECT_EQ(descriptionOf(first.get()), QStringLiteral("AppleRGB-like color space"));
    EXPECT_NE(LoadTag(first.get(), TagSig::RedTrc), nullptr);

    // Another path replaces the entry; the holder of the old one is served.
    const SharedProfile third = openOutputProfileCached(QStringLiteral("*gray18"));
    ASSERT_NE(third, nullptr);
    // The cache has moved on to the gray profile here, so only this test's own reference keeps the
    // second handle open.
    EXPECT_EQ(GetProfileColorSpace(second.get()), SpaceSig::Rgb);
    EXPECT_EQ(openOutputProfileCached(QStringLiteral("*gray18")), third);
}

TEST_F(ProfileSettings, DefaultInputProfileByPixelColourSpace)
{
    QSettings* s = settings.get();
    saveProfile(openProfile(QStringLiteral("*gray30")), folder.filePath(QStringLiteral("g.icc")));
    s->setValue(QStringLiteral("icc/gray_prf"), QStringLiteral("g.icc"));
    s->setValue(QStringLiteral("icc/rgb_prf"), QStringLiteral("*ecirgb"));

    struct Case {
        int code;
        const char* description;  // null: no profile
        ColorSpaceCode space;
    };
    // Gray and RGB come from the two keys set above, the gray one through a file in the folder,
    // and CMYK from the key that the reset wrote. The last four codes have no default profile.
    const Case cases[] = {
        {2, "Varnelo coated spot colours", SpaceSig::Rgb},
        {int(PixelSpace::Gray), "Gray color space (gamma 3.0)", SpaceSig::Gray},
        {int(PixelSpace::Rgb), "ECI RGB-like color space", SpaceSig::Rgb},
        {int(PixelSpace::Cmyk), "Varnelo coated press, 300 % total ink (SWOP-like)",
         SpaceSig::Cmyk},
        {int(PixelSpace::Xyz), "CIE XYZ color space", SpaceSig::Xyz},
        {int(PixelSpace::Lab), "CIE L*a*b* color space", SpaceSig::Lab},
        {int(PixelSpace::Cmy), nullptr, 0},
        {int(PixelSpace::YCbCr), nullptr, 0},
        {0, nullptr, 0},
        {-1, nullptr, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        ProfilePtr profile(defaultInputProfile(s, row.code));
        if (!row.description) {
            EXPECT_EQ(profile, nullptr);
            // Rows without a profile stop here, so the 0 in their space column is never compared.
            continue;
        }
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(descriptionOf(profile.get()), QString::fromLatin1(row.description));
        EXPECT_EQ(GetProfileColorSpace(profile.get()), row.space);
    }
    // A file name that is not there gives no profile.
    s->setValue(QStringLiteral("icc/gray_prf"), QStringLiteral("gone.icc"));
    EXPECT_EQ(defaultInputProfile(s, int(PixelSpace::Gray)), nullptr);
}

// Reads four header bytes as a big-endian number, the byte order of ICC profiles: 00 00 00 03
// gives 3. The casts to uint8_t keep a byte of 0x80 or more from being sign-extended into the
// higher bits where char is signed. The caller must make sure that offset + 3 lies inside the
// array.
uint32_t headerWord(const QByteArray& bytes, int offset)
{
    return (uint32_t(uint8_t(bytes[offset])) << 24) | (uint32_t(uint8_t(bytes[offset + 1])) << 16) |
           (uint32_t(uint8_t(bytes[offset + 2])) << 8) | uint32_t(uint8_t(bytes[offset + 3]));
}

TEST_F(ProfileSettings, EmbeddedBytesOfOrdinaryProfiles)
{
    QSettings* s = settings.get();
    // Starting with content shows that the call empties the array itself. True with no bytes means
    // there is nothing to embed, which differs from the false given for a missing file at the end
    // of this test.
    QByteArray bytes = "stale";
    EXPECT_TRUE(embeddedProfileBytes(s, QStringLiteral("*lab"), bytes));
    EXPECT_TRUE(bytes.isEmpty());

    for (bool toInput : {false, true}) {
        SCOPED_TRACE(toInput);
        s->setValue(QStringLiteral("convert_to_input"), toInput);
        ASSERT_TRUE(embeddedProfileBytes(s, QStringLiteral("*srgb"), bytes));
        // In an ICC header bit 0 of the flags says that the profile is embedded and bit 1 that it
        // must not be used apart from its image; together they make 3.
        EXPECT_EQ(headerWord(bytes, 44), 3u);  // flags
        // Offset 12 of the header holds the profile class, the field that convert_to_input changes
        // from display to input.
        EXPECT_EQ(headerWord(bytes, 12), uint32_t(toInput ? ProfileClass::Input : ProfileClass::Display));
        ProfilePtr embedded(OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size())));
        ASSERT_NE(embedded, nullptr);
        EXPECT_FALSE(HasTag(embedded.get(), TagSig::BToA0));
        EXPECT_EQ(descriptionOf(embedded.get()), QStringLiteral("sRGB-like color space"));
        EXPECT_TRUE(HasTag(embedded.get(), TagSig::RedTrc));
    }
    EXPECT_FALSE(embeddedProfileBytes(s, folder.filePath(QStringLiteral("missing.icc")), bytes));
}

TEST_F(ProfileSettings, EmbeddedOutputProfileTrimmedToAnInputProfile)
{
    QSettings* s = settings.get();
    // The BToA tables lead from the connection space to ink, and the gamut tag tells which colours
    // the press can reach. An input profile needs neither, as it only describes where existing
    // pixels lie.
    const uint32_t towardsDevice[] = {TagSig::BToA0, TagSig::BToA1, TagSig::BToA2,
                                      TagSig::Gamut};
    for (bool toInput : {false, true}) {
        SCOPED_TRACE(toInput);
        // Written as an int here and as a bool in the test before, since the setting has to work
        // in either type.
        s->setValue(QStringLiteral("convert_to_input"), toInput ? 1 : 0);
        QByteArray bytes;
        ASSERT_TRUE(embeddedProfileBytes(s, QStringLiteral("*swop"), bytes));
        EXPECT_EQ(headerWord(bytes, 44), 3u);
        EXPECT_EQ(headerWord(bytes, 12),
                  uint32_t(toInput ? ProfileClass::Input : ProfileClass::Output));
        ProfilePtr embedded(OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size())));
        ASSERT_NE(embedded, nullptr);
        for (uint32_t tag : towardsDevice)
            EXPECT_EQ(HasTag(embedded.get(), tag), !toInput) << tag;
        // What the pixels are stays described.
        EXPECT_TRUE(HasTag(embedded.get(), TagSig::AToB0));
        EXPECT_TRUE(HasTag(embedded.get(), TagSig::AToB2));
        ProfilePtr press(openProfile(QStringLiteral("*swop")));
        // One 8-bit CMYK pixel, sent through both the embedded and the full press profile, shows
        // whether the trimming touched the device-to-Lab side.
        const uint8_t ink[4] = {40, 200, 10, 90};
        double fromEmbedded[3], fromPress[3];
        ProfilePtr lab(openProfile(QStringLiteral("*lab")));
        for (auto [profile, out] : {std::pair{embedded.get(), fromEmbedded},
                                    std::pair{press.get(), fromPress}}) {
            TransformPtr toLab(NewTwoProfileTransform(profile, kCmyk8, lab.get(), kLabDouble, 1, 0));
            ASSERT_NE(toLab, nullptr);
            ApplyTransform(toLab.get(), ink, out, 1);
        }
        // Exact equality is meant: both transforms should read the same tables, so there is no
        // rounding difference to allow for.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(fromEmbedded[c], fromPress[c]);
    }
}

// A press whose PCS-to-device side also has float tables, one per intent
// and the absolute one (B2D3), which the engine reads for the absolute
// intent: once trimmed to an input profile none of them is left to map
// colours into the converted pixels.
TEST_F(ProfileSettings, EmbeddedInputProfileKeepsNoFloatTableTowardsTheDevice)
{
    const uint32_t floatTowardsDevice[] = {TagSig::BToD0, TagSig::BToD1, TagSig::BToD2,
                                           TagSig::BToD3};
    ProfileHandle* press = openProfile(QStringLiteral("*swop"));
    ASSERT_NE(press, nullptr);
    // Three channels of connection space in, four inks out, as a table towards a CMYK press needs.
    ColorPipeline* table = NewPipeline(nullptr, 3, 4);
    // Two grid points along each of three inputs make 8 nodes with 4 outputs each. No values are
    // passed in, because the test asks only whether the tags are present.
    PipelineStage* grid = NewClutStageFloat(nullptr, 2, 3, 4, nullptr);
    // The order of the conditions matters: InsertStage runs only once both pointers are known not
    // to be null.
    ASSERT_TRUE(table && grid && InsertStage(table, StagePosition::Tail, grid));
    for (uint32_t tag : floatTowardsDevice)
        EXPECT_TRUE(StoreTag(press, tag, table)) << tag;
    DestroyPipeline(table);
    const QString path = folder.filePath(QStringLiteral("float-press.icc"));
    saveProfile(press, path);
    {
        // Reads the file back to prove that the four tables reached it. Without this, the later
        // checks that they are gone could pass on a profile that never had them.
        ProfilePtr saved(openProfileFile(path));
        ASSERT_NE(saved, nullptr);
        for (uint32_t tag : floatTowardsDevice)
            ASSERT_TRUE(HasTag(saved.get(), tag)) << tag;
        EXPECT_TRUE(CanUseIntent(saved.get(), RenderingIntent::AbsoluteColorimetric,
                                 IntentDirection::Output));
    }

    settings.get()->setValue(QStringLiteral("convert_to_input"), true);
    QByteArray bytes;
    ASSERT_TRUE(embeddedProfileBytes(settings.get(), path, bytes));
    ProfilePtr embedded(OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size())));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(GetProfileDeviceClass(embedded.get()), ProfileClass::Input);
    for (uint32_t tag : floatTowardsDevice)
        EXPECT_FALSE(HasTag(embedded.get(), tag)) << tag;
    // This is the same question that was answered with true for the saved press, so the change
    // comes from the trimming.
    EXPECT_FALSE(CanUseIntent(embedded.get(), RenderingIntent::AbsoluteColorimetric,
                              IntentDirection::Output));
    EXPECT_TRUE(HasTag(embedded.get(), TagSig::AToB0));
}

TEST_F(ProfileSettings, DeviceLinkIsNeverEmbedded)
{
    const QString link = folder.filePath(QStringLiteral("limit.icc"));
    // A device link leads from ink to ink and has no connection space, so it can't describe the
    // colours of an image. The call still succeeds and leaves the array empty.
    saveProfile(BuildInkLimitingLink(SpaceSig::Cmyk, 250), link);
    QByteArray bytes = "stale";
    EXPECT_TRUE(embeddedProfileBytes(settings.get(), link, bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
