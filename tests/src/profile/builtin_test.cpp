/*
 * Builds the library's ready-made profiles (sRGB, RGB, gray, Lab and XYZ identity, CMYK ink
 * limiting) and checks both their raw saved bytes and what the library reads back from them. The
 * usual path is build, SaveBytes, then either NamedDirectory for tag order, offsets and types, or
 * OpenProfileMemory and LoadTag for decoded values. Handles returned by builders are wrapped in
 * owning pointers, while LoadTag results stay raw and are not freed here, so the profile has to
 * outlive them. Expected tag lists are exact and ordered, so a tag added to a builder or moved
 * within it has to be changed here too.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr size_t CreationDateOffset = 24;  // 12 bytes in the header
constexpr size_t CreationDateBytes = 12;

// One 12-byte directory entry with its signatures turned into text. Offset counts from the start
// of the file, so two entries with equal offsets share one body.
struct NamedDirectoryEntry {
    std::string Signature;
    uint32_t Offset;
    uint32_t Size;
    std::string Type;  // the type signature at the start of the body
};

// The tag directory of saved bytes, in file order.
std::vector<NamedDirectoryEntry> NamedDirectory(const std::vector<uint8_t>& bytes)
{
    std::vector<NamedDirectoryEntry> entries;
    // A profile has a 128-byte header followed by a 4-byte tag count, so anything shorter than 132
    // bytes has no directory and gives an empty list.
    if (bytes.size() < 132) return entries;
    const uint32_t count = Get32(bytes, 128);
    // The stored count is not enough to go by: the second condition stops at the last entry that
    // fits whole. Entry 0 needs 144 bytes, entry 1 needs 156. Widening i to size_t first keeps the
    // product from wrapping in 32 bits.
    for (uint32_t i = 0; i < count && 132 + 12 * size_t(i) + 12 <= bytes.size(); ++i) {
        const size_t at = 132 + 12 * size_t(i);
        NamedDirectoryEntry e{Text(Get32(bytes, at)), Get32(bytes, at + 4), Get32(bytes, at + 8), ""};
        // An offset too close to the end, or past it, leaves Type empty but still lists the entry,
        // so tag order can be checked even when a body is out of reach.
        if (size_t(e.Offset) + 4 <= bytes.size()) e.Type = Text(Get32(bytes, e.Offset));
        entries.push_back(e);
    }
    return entries;
}

// Returns the first match, or null when the tag is absent. The pointer leads into the caller's
// vector, so it is valid only while that vector lives and is not reassigned. Passing a temporary
// directory works only within the same full expression.
const NamedDirectoryEntry* FindEntry(const std::vector<NamedDirectoryEntry>& directory, const char* tag)
{
    for (const NamedDirectoryEntry& e : directory)
        if (e.Signature == tag) return &e;
    return nullptr;
}

std::vector<std::string> TagOrder(const std::vector<NamedDirectoryEntry>& directory)
{
    std::vector<std::string> order;
    for (const NamedDirectoryEntry& e : directory) order.push_back(e.Signature);
    return order;
}

// Gives "(none)" for a null list or a lookup that returns 0, so a failed comparison prints
// something readable instead of crashing. The default empty language and country ask for no
// particular translation.
std::string AsciiText(const MultiLocalizedUnicode* list, const char* language = "",
                      const char* country = "")
{
    char buffer[256] = {};
    if (!list || GetLocalizedAscii(list, language, country, buffer, sizeof buffer) == 0)
        return "(none)";
    return buffer;
}

// ---------------------------------------------------------------------------
// sRGB

TEST(BuiltinProfiles, SrgbSavedHasTheTagsInOrderWithSharedCurves)
{
    ProfilePtr profile(BuildSrgbProfile());
    ASSERT_NE(profile, nullptr);
    const std::vector<uint8_t> bytes = SaveBytes(profile.get());
    const std::vector<NamedDirectoryEntry> directory = NamedDirectory(bytes);
    // The blue colorant comes before the green one in the expected order, unlike the curves, which
    // run red, green, blue.
    EXPECT_EQ(TagOrder(directory),
              (std::vector<std::string>{"desc", "cprt", "wtpt", "chad", "rXYZ", "bXYZ", "gXYZ",
                                        "rTRC", "gTRC", "bTRC", "chrm"}));
    const NamedDirectoryEntry* r = FindEntry(directory, "rTRC");
    const NamedDirectoryEntry* g = FindEntry(directory, "gTRC");
    const NamedDirectoryEntry* b = FindEntry(directory, "bTRC");
    ASSERT_TRUE(r && g && b);
    // Equal offsets show that the curve body was written once and that the three entries point at
    // it.
    EXPECT_EQ(g->Offset, r->Offset);
    EXPECT_EQ(b->Offset, r->Offset);
    EXPECT_EQ(g->Size, r->Size);
    // 'para' function type 3 (the sRGB form) with its five parameters.
    EXPECT_EQ(r->Type, "para");
    // A 'para' body starts with a 4-byte type signature and 4 reserved bytes, so the 16-bit
    // function type sits at offset 8. Two more reserved bytes bring the fixed part to 12, and five
    // 4-byte parameters make the size 32.
    EXPECT_EQ(Get16(bytes, r->Offset + 8), 3);
    EXPECT_EQ(r->Size, 12u + 5 * 4);
    // The version is packed with the major number in the top byte and the minor in the next four
    // bits, so this word reads as 4.4.
    EXPECT_EQ(Get32(bytes, 8), 0x04400000u);
    EXPECT_EQ(Text(Get32(bytes, 12)), "mntr");
    EXPECT_EQ(Text(Get32(bytes, 16)), "RGB ");
    EXPECT_EQ(Text(Get32(bytes, 20)), "XYZ ");
    EXPECT_EQ(Get32(bytes, 64), 0u);  // rendering intent

    // Reopening from memory makes the values below come through the file encoding. Its fixed-point
    // numbers have steps of 1/65536, about 0.000015, which the tolerance of 1e-4 leaves room for.
    ProfilePtr reopened = OpenProfileMemory(bytes);
    ASSERT_NE(reopened, nullptr);
    const auto* white = static_cast<const XyzColor*>(LoadTag(reopened.get(), TagSig::MediaWhitePoint));
    ASSERT_NE(white, nullptr);
    EXPECT_NEAR(white->X, D50X, 1e-4);
    EXPECT_NEAR(white->Y, D50Y, 1e-4);
    EXPECT_NEAR(white->Z, D50Z, 1e-4);
    const auto* curve = static_cast<const ToneCurve*>(LoadTag(reopened.get(), TagSig::RedTrc));
    ASSERT_NE(curve, nullptr);
    // The two inputs fall on either side of the sRGB break at 0.04045. 0.5 takes the power part,
    // ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404, and 0.02 takes the straight part, 0.02 / 12.92 =
    // 0.00155.
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.5f), 0.21404f, 1e-4);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.02f), 0.02f / 12.92f, 1e-5);
}

TEST(BuiltinProfiles, SrgbTextsReadBackForAnyLanguage)
{
    ProfilePtr built(BuildSrgbProfile());
    ProfilePtr profile = OpenProfileMemory(SaveBytes(built.get()));
    ASSERT_NE(profile, nullptr);
    const auto* desc =
        static_cast<const MultiLocalizedUnicode*>(LoadTag(profile.get(), FourCC("desc")));
    const auto* cprt =
        static_cast<const MultiLocalizedUnicode*>(LoadTag(profile.get(), TagSig::Copyright));
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(cprt, nullptr);
    // With a single stored translation, the requests for "de", for an empty language and for
    // country "FR" below can succeed only by falling back to it.
    EXPECT_EQ(desc->Count, 1u);
    for (const char* language : {"en", "de", ""}) {
        EXPECT_EQ(AsciiText(desc, language, "US"), "sRGB built-in") << language;
        EXPECT_EQ(AsciiText(cprt, language, "FR"), "No copyright, use freely") << language;
    }
}

TEST(BuiltinProfiles, SrgbColorantsAndAdaptationMatchStandardColourScience)
{
    // The sRGB primaries adapted to D50 with Bradford, and Bradford from D65
    // to D50, as colour-science references tabulate them.
    const double colorants[3][3] = {{0.4360747, 0.2225045, 0.0139322},   // r
                                    {0.3850649, 0.7168786, 0.0971045},   // g
                                    {0.1430804, 0.0606169, 0.7141733}};  // b
    const double bradford[9] = {1.0478112, 0.0228866, -0.0501270, 0.0295424, 0.9904844,
                                -0.0170491, -0.0092345, 0.0150436, 0.7521316};
    ProfilePtr built(BuildSrgbProfile());
    ProfilePtr profile = OpenProfileMemory(SaveBytes(built.get()));
    ASSERT_NE(profile, nullptr);
    const char* tags[3] = {"rXYZ", "gXYZ", "bXYZ"};
    for (int i = 0; i < 3; ++i) {
        const auto* xyz = static_cast<const XyzColor*>(LoadTag(profile.get(), Sig(tags[i])));
        ASSERT_NE(xyz, nullptr) << tags[i];
        EXPECT_NEAR(xyz->X, colorants[i][0], 1e-3) << tags[i];
        EXPECT_NEAR(xyz->Y, colorants[i][1], 1e-3) << tags[i];
        EXPECT_NEAR(xyz->Z, colorants[i][2], 1e-3) << tags[i];
    }
    Matrix3x3 chad;
    ASSERT_TRUE(ReadAdaptationMatrix(&chad, profile.get()));
    // The reference matrix is a flat list by rows: index 5 is row 5 / 3 = 1, column 5 % 3 = 2,
    // which holds -0.0170491.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(chad.v[i / 3].n[i % 3], bradford[i], 1e-3) << i;
}

TEST(BuiltinProfiles, BuildingTwiceGivesTheSameBytesButTheDate)
{
    ProfilePtr first(BuildSrgbProfile());
    ProfilePtr second(BuildSrgbProfile());
    std::vector<uint8_t> a = SaveBytes(first.get());
    std::vector<uint8_t> b = SaveBytes(second.get());
    ASSERT_EQ(a.size(), b.size());
    // The two builds may straddle a change of second, so the date field, bytes 24 to 35, is
    // blanked in both copies. The size check above has to come first, so that both buffers are
    // known to have the same layout.
    for (size_t i = 0; i < CreationDateBytes; ++i)
        a[CreationDateOffset + i] = b[CreationDateOffset + i] = 0;
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------------------
// RGB and gray builders

TEST(BuiltinProfiles, RgbStoresDistinctCurvesAndLinksOnlySameObjects)
{
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    CurvePtr gamma18(BuildGammaCurve(nullptr, 1.8));
    CurvePtr gamma22(BuildGammaCurve(nullptr, 2.2));
    CurvePtr alsoGamma18(BuildGammaCurve(nullptr, 1.8));  // equal, but another object
    // Red and blue point at the same object and green at a different one, so the saved file should
    // share a body between rTRC and bTRC only.
    const ToneCurve* curves[3] = {gamma18.get(), gamma22.get(), gamma18.get()};
    ProfilePtr profile(BuildRgbProfile(&d65, &primaries, curves));
    ASSERT_NE(profile, nullptr);
    std::vector<NamedDirectoryEntry> directory = NamedDirectory(SaveBytes(profile.get()));
    EXPECT_NE(FindEntry(directory, "gTRC")->Offset, FindEntry(directory, "rTRC")->Offset);
    EXPECT_EQ(FindEntry(directory, "bTRC")->Offset, FindEntry(directory, "rTRC")->Offset);

    // Green and blue hold the same gamma as red but in another object. Their offsets must differ
    // from red's, which shows that sharing goes by object identity and not by comparing curve
    // contents.
    const ToneCurve* equal[3] = {gamma18.get(), alsoGamma18.get(), alsoGamma18.get()};
    ProfilePtr copies(BuildRgbProfile(&d65, nullptr, equal));
    directory = NamedDirectory(SaveBytes(copies.get()));
    EXPECT_NE(FindEntry(directory, "gTRC")->Offset, FindEntry(directory, "rTRC")->Offset);
    EXPECT_NE(FindEntry(directory, "bTRC")->Offset, FindEntry(directory, "rTRC")->Offset);
    // Without primaries the colorant tags and chrm are left out, while the white still yields wtpt
    // and chad.
    EXPECT_EQ(TagOrder(directory), (std::vector<std::string>{"desc", "cprt", "wtpt", "chad",
                                                             "rTRC", "gTRC", "bTRC"}));

    // A null inside the array fails the build, whereas a null array, as in the next test, simply
    // gives a profile without curves. The ProfilePtr wrapper frees the result should a profile
    // come back after all.
    const ToneCurve* withNull[3] = {gamma18.get(), nullptr, gamma18.get()};
    EXPECT_EQ(ProfilePtr(BuildRgbProfile(&d65, nullptr, withNull)), nullptr);
}

TEST(BuiltinProfiles, RgbPrimariesWithoutWhiteStoreNoColorants)
{
    const Primaries primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    ProfilePtr profile(BuildRgbProfile(nullptr, &primaries, nullptr));
    ASSERT_NE(profile, nullptr);
    // Colorants are stored adapted to D50, which takes a source white, so without one only the
    // chromaticities themselves remain, in chrm. No wtpt or chad is written either.
    EXPECT_EQ(TagOrder(NamedDirectory(SaveBytes(profile.get()))),
              (std::vector<std::string>{"desc", "cprt", "chrm"}));
    char text[32];
    // The returned size includes the terminating zero, as sizeof on a literal does: 12 characters
    // give 13.
    ASSERT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Description, "en", "US", text, sizeof text),
        sizeof "RGB built-in");
    EXPECT_STREQ(text, "RGB built-in");

    // A white the adaptation cannot use fails the whole build.
    const XyYColor unusable = {0.3, 0.0, 1.0};
    EXPECT_EQ(ProfilePtr(BuildRgbProfile(&unusable, &primaries, nullptr)), nullptr);
}

TEST(BuiltinProfiles, GrayWithoutWhiteOrCurveHasOnlyItsTexts)
{
    ProfilePtr empty(BuildGrayProfile(nullptr, nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(TagOrder(NamedDirectory(SaveBytes(empty.get()))),
              (std::vector<std::string>{"desc", "cprt"}));
    EXPECT_EQ(GetProfileColorSpace(empty.get()), SpaceSig::Gray);
    EXPECT_EQ(GetProfilePcs(empty.get()), FourCC("XYZ "));

    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    CurvePtr gamma(BuildGammaCurve(nullptr, 2.2));
    ProfilePtr full(BuildGrayProfile(&d65, gamma.get()));
    EXPECT_EQ(TagOrder(NamedDirectory(SaveBytes(full.get()))),
              (std::vector<std::string>{"desc", "cprt", "wtpt", "kTRC"}));
    const auto* white = static_cast<const XyzColor*>(LoadTag(full.get(), TagSig::MediaWhitePoint));
    ASSERT_NE(white, nullptr);
    // Read from the built profile and not from a reopened one, so no fixed-point rounding gets in
    // and 1e-9 can hold. With Y = 1, X is x / y = 0.9505 and Z is (1 - x - y) / y = 1.0891.
    EXPECT_NEAR(white->X, 0.3127 / 0.3290, 1e-9);  // the white itself, not D50
    EXPECT_NEAR(white->Z, (1 - 0.3127 - 0.3290) / 0.3290, 1e-9);
}

// ---------------------------------------------------------------------------
// Identity abstract profiles

TEST(BuiltinProfiles, LabV2IsAVersion2AbstractProfileWithA2PointMft2)
{
    ProfilePtr profile(BuildLabV2ProfileInContext(nullptr, nullptr));
    ASSERT_NE(profile, nullptr);
    const std::vector<uint8_t> bytes = SaveBytes(profile.get());
    // Version 2.1 in the packed form.
    EXPECT_EQ(Get32(bytes, 8), 0x02100000u);
    EXPECT_EQ(Text(Get32(bytes, 12)), "abst");
    EXPECT_EQ(Text(Get32(bytes, 16)), "Lab ");
    EXPECT_EQ(Text(Get32(bytes, 20)), "Lab ");
    const std::vector<NamedDirectoryEntry> directory = NamedDirectory(bytes);
    EXPECT_EQ(TagOrder(directory),
              (std::vector<std::string>{"desc", "cprt", "wtpt", "chad", "A2B0"}));
    const NamedDirectoryEntry* table = FindEntry(directory, "A2B0");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Type, "mft2");
    // The 8 bytes before this are the type signature and the reserved word; the three counts
    // follow as single bytes.
    EXPECT_EQ(bytes[table->Offset + 8], 3);    // inputs
    EXPECT_EQ(bytes[table->Offset + 9], 3);    // outputs
    EXPECT_EQ(bytes[table->Offset + 10], 2);   // grid points
    EXPECT_EQ(FindEntry(directory, "desc")->Type, "desc");  // version-2 text types
    EXPECT_EQ(FindEntry(directory, "cprt")->Type, "text");
}

// One row of the identity test: how to build the profile and what must be found in it. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct IdentityCase {
    const char* name;
    ProfileHandle* (*build)();
    uint32_t version;
    uint32_t space;
    const char* description;
    const char* tableType;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const IdentityCase& c, std::ostream* out)
{
    *out << c.name;
}

// These wrappers fix the builder arguments so that the differing signatures fit the plain function
// pointer in IdentityCase.
ProfileHandle* LabV2() { return BuildLabV2ProfileInContext(nullptr, nullptr); }
ProfileHandle* LabV4() { return BuildLabV4Profile(nullptr); }
ProfileHandle* LabV4D65()
{
    // The white is a local whose address is valid only during the call, so the builder has to
    // finish with it before returning.
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    return BuildLabV4ProfileInContext(nullptr, &d65);
}
ProfileHandle* XyzIdentity() { return BuildXyzProfile(); }

class BuiltinIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(BuiltinIdentity, PassesValuesThroughUnchanged)
{
    const IdentityCase& c = GetParam();
    ProfilePtr built(c.build());
    ASSERT_NE(built, nullptr);
    const std::vector<uint8_t> bytes = SaveBytes(built.get());
    // The type is read from the saved bytes, because the pipeline evaluated later looks the same
    // whichever table type holds it. The temporary directory lives until the comparison is done.
    EXPECT_EQ(FindEntry(NamedDirectory(bytes), "A2B0")->Type, c.tableType);
    ProfilePtr profile = OpenProfileMemory(bytes);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(GetProfileVersionWord(profile.get()), c.version);
    EXPECT_EQ(GetProfileDeviceClass(profile.get()), ProfileClass::Abstract);
    EXPECT_EQ(GetProfileColorSpace(profile.get()), c.space);
    EXPECT_EQ(GetProfilePcs(profile.get()), c.space);
    EXPECT_EQ(GetProfileIntent(profile.get()), 0u);
    char text[64];
    ASSERT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Description, "en", "US", text, sizeof text),
        std::strlen(c.description) + 1);
    EXPECT_STREQ(text, c.description);
    // D50 is expected in each case, including the one built from D65: the source white shows up in
    // the adaptation matrix, not in the media white.
    XyzColor white;
    ASSERT_TRUE(ReadMediaWhite(&white, profile.get()));
    EXPECT_NEAR(white.X, D50X, 1e-4);
    EXPECT_NEAR(white.Z, D50Z, 1e-4);

    PipelinePtr pipeline(ReadDeviceLinkPipeline(profile.get(), 0));
    ASSERT_NE(pipeline, nullptr);
    for (float v : {0.0f, 0.2f, 0.5f, 0.9f}) {
        // The first two channels run in opposite directions, so swapped channels would show: 0.2
        // gives {0.2, 0.8, 0.5}.
        const float in[3] = {v, 1.0f - v, 0.5f};
        float out[3];
        EvaluatePipelineFloat(in, out, pipeline.get());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], in[i], 1e-4) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BuiltinProfiles, BuiltinIdentity,
    ::testing::Values(
        IdentityCase{"LabV2", LabV2, 0x02100000u, SpaceSig::Lab, "Lab identity built-in", "mft2"},
        IdentityCase{"LabV4", LabV4, 0x04400000u, SpaceSig::Lab, "Lab identity built-in", "mAB "},
        IdentityCase{"LabV4FromD65", LabV4D65, 0x04400000u, SpaceSig::Lab,
                     "Lab identity built-in", "mAB "},
        IdentityCase{"Xyz", XyzIdentity, 0x04400000u, FourCC("XYZ "), "XYZ identity built-in",
                     "mAB "}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST(BuiltinProfiles, LabV4FromAnotherWhiteAdaptsThatWhite)
{
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    ProfilePtr profile(BuildLabV4ProfileInContext(nullptr, &d65));
    ASSERT_NE(profile, nullptr);
    Matrix3x3 chad;
    ASSERT_TRUE(ReadAdaptationMatrix(&chad, profile.get()));
    // Two diagonal corners of the D65 to D50 Bradford matrix are enough to tell it from the
    // identity, where both would be 1.
    EXPECT_NEAR(chad.v[0].n[0], 1.0478112, 1e-3);
    EXPECT_NEAR(chad.v[2].n[2], 0.7521316, 1e-3);
}

// ---------------------------------------------------------------------------
// Ink limiting

// The grid node (c, m, y, k) of the limiter's table, as 16-bit values.
std::vector<uint16_t> InkNode(const ColorPipeline* pipeline, uint32_t c, uint32_t m, uint32_t y,
                              uint32_t k)
{
    // The grid is the second of the three stages, so the first is skipped.
    const PipelineStage* grid = GetNextStage(GetFirstStage(pipeline));
    const ClutData* data = GetClutData(grid);
    // An empty result makes the caller's comparison fail cleanly when the stage is no table or
    // does not hold 16-bit values.
    if (!data || data->HasFloatValues) return {};
    // There are 17 nodes per channel and k varies fastest. Node (16, 8, 0, 0) is ((16 * 17 + 8) *
    // 17 + 0) * 17 + 0 = 80920, and with four output words per node its values start at word
    // 323680.
    const size_t index = ((size_t(c) * 17 + m) * 17 + y) * 17 + k;
    return {data->Table.Words + index * 4, data->Table.Words + index * 4 + 4};
}

TEST(BuiltinProfiles, InkLimitingScalesColourInkAndKeepsBlack)
{
    // Created before the build so that a report raised during it is caught. 300 is within range,
    // so none is expected.
    ReportCollector reports(nullptr);
    ProfilePtr built(BuildInkLimitingLink(SpaceSig::Cmyk, 300.0));
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(reports.empty());
    const std::vector<uint8_t> bytes = SaveBytes(built.get());
    EXPECT_EQ(TagOrder(NamedDirectory(bytes)),
              (std::vector<std::string>{"desc", "cprt", "A2B0", "pseq", "psid"}));
    EXPECT_EQ(FindEntry(NamedDirectory(bytes), "A2B0")->Type, "mAB ");
    ProfilePtr profile = OpenProfileMemory(bytes);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(GetProfileDeviceClass(profile.get()), ProfileClass::Link);
    EXPECT_EQ(GetProfileColorSpace(profile.get()), SpaceSig::Cmyk);
    EXPECT_EQ(GetProfilePcs(profile.get()), SpaceSig::Cmyk);

    // The grid, read back from the saved table.
    const auto* table = static_cast<const ColorPipeline*>(LoadTag(profile.get(), TagSig::AToB0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(CountStages(table), 3u);
    // Full ink adds up to 400 %. Black keeps its 100, which leaves 200 of the 300 for the colour
    // inks, so each is scaled by 2/3: 65535 * 2 / 3 = 43690.
    EXPECT_EQ(InkNode(table, 16, 16, 16, 16), (std::vector<uint16_t>{43690, 43690, 43690, 65535}));
    EXPECT_EQ(InkNode(table, 0, 0, 0, 16), (std::vector<uint16_t>{0, 0, 0, 65535}));
    // Grid step 8 of 16 is half coverage, so this node totals 150 %. That is under the limit, and
    // the inks pass unscaled.
    EXPECT_EQ(InkNode(table, 16, 8, 0, 0), (std::vector<uint16_t>{65535, 32768, 0, 0}));

    PipelinePtr link(ReadDeviceLinkPipeline(profile.get(), 0));
    ASSERT_NE(link, nullptr);
    // The same full-ink case through the whole link, which also exercises the stages around the
    // grid.
    const float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float out[4];
    EvaluatePipelineFloat(in, out, link.get());
    EXPECT_NEAR(out[0], 2.0f / 3.0f, 1e-4);
    EXPECT_NEAR(out[3], 1.0f, 1e-6);
}

TEST(BuiltinProfiles, InkLimitingCarriesItsSequence)
{
    ProfilePtr built(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    ProfilePtr profile = OpenProfileMemory(SaveBytes(built.get()));
    ASSERT_NE(profile, nullptr);
    for (const char* tag : {"pseq", "psid"}) {
        EXPECT_TRUE(HasTag(profile.get(), Sig(tag))) << tag;
    }
    const auto* sequence =
        static_cast<const ProfileSequenceDescription*>(LoadTag(profile.get(), FourCC("pseq")));
    ASSERT_NE(sequence, nullptr);
    // The sequence describes the link itself as a single step, with texts but with zero device
    // identifiers.
    ASSERT_EQ(sequence->Count, 1u);
    const ProfileSequenceEntry& entry = sequence->Entries[0];
    EXPECT_EQ(AsciiText(entry.Manufacturer), "Varnelo");
    EXPECT_EQ(AsciiText(entry.Model), "ink-limiting built-in");
    EXPECT_EQ(entry.DeviceManufacturer, 0u);
    EXPECT_EQ(entry.DeviceModel, 0u);
    EXPECT_EQ(entry.Technology, 0u);
    EXPECT_EQ(entry.Attributes, 0u);
    char text[64];
    ASSERT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Description, "en", "US", text, sizeof text),
        sizeof "ink-limiting built-in");
    EXPECT_STREQ(text, "ink-limiting built-in");
}

TEST(BuiltinProfiles, InkLimitingRefusesOtherSpaces)
{
    ReportCollector reports(nullptr);
    // The refusal has to give a null profile and also a report, since null alone would not tell
    // the caller why.
    EXPECT_EQ(ProfilePtr(BuildInkLimitingLink(SpaceSig::Rgb, 300.0)), nullptr);
    EXPECT_EQ(reports.lastCode(), ErrorCode::ColorSpaceMismatch);
    EXPECT_EQ(reports.last(), "InkLimiting: Only CMYK currently supported");
}

struct LimitCase {
    double requested;
    // Compared only with 400 to choose between untouched and fully removed colour ink. A limit in
    // between, such as 300, would need its own expected value, 43690 at full ink.
    double used;  // the limit the table shows
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.requested;
}

class InkLimitClamp : public ::testing::TestWithParam<LimitCase> {};

TEST_P(InkLimitClamp, OutOfRangeLimitsAreReportedAndClamped)
{
    const LimitCase& c = GetParam();
    // The collector is attached to this context and the builder is given the same one, so the
    // report has to arrive through the context passed in.
    test::ScopedContext context;
    ReportCollector reports(context);
    // A limit out of range is not fatal: the profile is still built, with the clamped value.
    ProfilePtr profile(InkLimiting(context, SpaceSig::Cmyk, c.requested));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
    EXPECT_EQ(reports.last(), "InkLimiting: Limit should be between 1..400");
    const auto* table = static_cast<const ColorPipeline*>(LoadTag(profile.get(), TagSig::AToB0));
    ASSERT_NE(table, nullptr);
    // Full coverage is 400 %: a 400 % limit leaves it, a 1 % limit takes all
    // colour ink away (black alone already exceeds it).
    const uint16_t full = c.used >= 400 ? 65535 : 0;
    EXPECT_EQ(InkNode(table, 16, 16, 16, 16), (std::vector<uint16_t>{full, full, full, 65535}));
}

// NaN is expected to end at the upper limit, as 500 does. It compares false with every number, so
// the order and form of the range checks in the builder decide this case.
INSTANTIATE_TEST_SUITE_P(BuiltinProfiles, InkLimitClamp,
                         ::testing::Values(LimitCase{500.0, 400.0}, LimitCase{0.0, 1.0},
                                           LimitCase{-3.0, 1.0}, LimitCase{NAN, 400.0}));

// ---------------------------------------------------------------------------
// Texts, contexts and failures

TEST(BuiltinProfiles, WriteBuiltinTextsReplacesBothTextsInPlace)
{
    ProfilePtr profile(BuildSrgbProfile());
    // The profile already holds both texts. Finding them still in the first two places, with 11
    // tags in total, shows they were replaced and not appended.
    ASSERT_TRUE(WriteBuiltinTexts(profile.get(), "renamed"));
    const std::vector<NamedDirectoryEntry> directory = NamedDirectory(SaveBytes(profile.get()));
    EXPECT_EQ(directory[0].Signature, "desc");
    EXPECT_EQ(directory[1].Signature, "cprt");
    EXPECT_EQ(directory.size(), 11u);
    char text[32];
    ASSERT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Description, "en", "US", text, sizeof text),
        sizeof "renamed");
    EXPECT_STREQ(text, "renamed");
    // A null profile or a null sequence is answered with false.
    EXPECT_FALSE(WriteBuiltinTexts(nullptr, "x"));
    EXPECT_FALSE(WriteBuiltinSequence(profile.get(), nullptr));
}

TEST(BuiltinProfiles, BuildersInAContextAllocateThereAndNeverLeak)
{
    test::BudgetContext budget;
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // The callback returns false as soon as a build yields null, and the owning pointers release
    // whatever was made before that point. The curve comes from the same context as the profile,
    // so its allocations count as well.
    EXPECT_GT(test::WalkAllocationFailures([&]() {
                  CurvePtr gamma(BuildGammaCurve(budget, 2.2));
                  if (!gamma) return false;
                  const ToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
                  ProfilePtr profile(BuildRgbProfileInContext(budget, &d65, &primaries, curves));
                  return profile && GetProfileContext(profile.get()) == budget.context;
              }),
              5);
    EXPECT_GT(test::WalkAllocationFailures([&]() {
                  return ProfilePtr(InkLimiting(budget, SpaceSig::Cmyk, 280.0)) != nullptr;
              }),
              5);
    test::WalkAllocationFailures([&]() {
        // The && chain stops at the first failed build. The temporaries live until the end of the
        // return expression, so up to three profiles exist at once before being released.
        return ProfilePtr(BuildLabV2ProfileInContext(budget, nullptr)) != nullptr &&
               ProfilePtr(BuildLabV4ProfileInContext(budget, nullptr)) != nullptr &&
               ProfilePtr(BuildXyzProfileInContext(budget)) != nullptr;
    });
}

}  // namespace
}  // namespace cms
