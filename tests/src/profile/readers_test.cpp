/*
 * Checks what the profile readers return: pipelines, white points, adaptation matrices, intent
 * answers and texts. A typical test makes a bare profile with NewProfile or a builder, stores
 * tags, calls a reader and inspects the result with ActsAsList, FindMarker or EvaluateFloat.
 * Reopen and WithUnreadableTag send the profile through saved bytes first, where a test needs tags
 * as a file holds them. Expected matrix-shaper numbers come from separate double arithmetic, from
 * Linearise and EncodePcs on the way to the PCS and from DecodePcs and Delinearise on the way
 * back. The ReadersCorpus tests open profile files and skip themselves without a corpus.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr ColorSpaceCode Rgb = SpaceSig::Rgb;
constexpr ColorSpaceCode Lab = SpaceSig::Lab;
constexpr ColorSpaceCode Xyz = FourCC("XYZ ");
constexpr ColorSpaceCode Gray = SpaceSig::Gray;
constexpr ColorSpaceCode Cmyk = SpaceSig::Cmyk;

// Sets the four header fields the readers branch on and stores no tag, so a reader can find just
// what the test adds afterwards. The version also steers how StoreTag writes a table, as the Lut16
// framing test shows.
ProfilePtr NewProfile(double version, ProfileClass deviceClass, ColorSpaceCode space,
                      ColorSpaceCode pcs, EngineContext* context = nullptr)
{
    ProfilePtr profile(NewProfileHandle(context));
    SetProfileVersionNumber(profile.get(), version);
    SetProfileDeviceClass(profile.get(), deviceClass);
    SetProfileColorSpace(profile.get(), space);
    SetProfilePcs(profile.get(), pcs);
    return profile;
}

// A pipeline whose only stage outputs `marker` on every channel, so a test
// can tell which tag a reader picked.
PipelinePtr MarkerPipeline(uint32_t inputs, uint32_t outputs, double marker)
{
    PipelinePtr pipeline(NewPipeline(nullptr, inputs, outputs));
    // The zero matrix cancels the input and leaves the offset as the whole output. A 3 by 3 marker
    // of 0.2 therefore gives 0.2, 0.2, 0.2 for any finite pixel, and the offset can also be read
    // straight from the stage without evaluating it.
    const std::vector<double> zeros(size_t(inputs) * outputs, 0.0);
    const std::vector<double> offset(outputs, marker);
    EXPECT_TRUE(InsertStage(pipeline.get(), StagePosition::Tail,
                            NewMatrixStage(nullptr, outputs, inputs, zeros.data(), offset.data())));
    return pipeline;
}

// The marker of the pipeline's plain matrix stage (framing stages act as
// something else), or -1.
double FindMarker(const ColorPipeline* pipeline)
{
    for (PipelineStage* s = GetFirstStage(pipeline); s; s = GetNextStage(s)) {
        // Type and ActsAs must both say matrix. A stage that is built as a matrix but plays
        // another role, such as a Lab conversion, would otherwise be taken for the marker whenever
        // it stands before the table.
        if (s->Type != StageSignature::Matrix || s->ActsAs != StageSignature::Matrix) continue;
        const auto* data = static_cast<const MatrixStageData*>(GetStageData(s));
        if (data && data->Offset) return data->Offset[0];
    }
    // Markers in these tests start at 0.1, so a negative result cannot be mistaken for one, and a
    // comparison with any expected marker fails.
    return -1.0;
}

// Lists the role of each stage in pipeline order, taken from ActsAs and not from Type, so that a
// framing stage shows up as the conversion it performs. Comparing whole lists catches a missing,
// an extra and a misplaced stage alike.
std::vector<StageSignature> ActsAsList(const ColorPipeline* pipeline)
{
    std::vector<StageSignature> list;
    for (PipelineStage* s = GetFirstStage(pipeline); s; s = GetNextStage(s))
        list.push_back(s->ActsAs);
    return list;
}

// Saves the profile and overwrites the type signature of the tag's body, so
// that the tag is listed but cannot be loaded; opens the result.
ProfilePtr WithUnreadableTag(ProfileHandle* profile, uint32_t tag)
{
    std::vector<uint8_t> bytes = SaveBytes(profile);
    // The header takes 128 bytes and the tag count the next 4, so a shorter buffer has no tag
    // table to walk. The null result is what callers have to check for.
    if (bytes.size() < 132) return nullptr;
    const uint32_t count = Get32(bytes, 128);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        // A tag table entry is 12 bytes: signature, offset and size, 4 bytes each. Entry 0 starts
        // at 132 and entry 2 at 132 + 24 = 156, with the offset of its body at 160.
        const size_t at = 132 + 12 * size_t(i);
        if (Get32(bytes, at) != tag) continue;
        // A tag body begins with its type signature, so writing at the body's offset changes the
        // type and leaves the table entry as it was. The tag is still found by its signature, and
        // the failure comes when its body is read.
        Put32(bytes, Get32(bytes, at + 4), FourCC("zzzz"));
        found = true;
    }
    EXPECT_TRUE(found);
    return OpenProfileMemory(bytes);
}

// A round trip through bytes gives a profile whose tags have to be parsed again, instead of the
// objects that StoreTag was handed. Precision and type are then those of the file format.
ProfilePtr Reopen(ProfileHandle* profile)
{
    return OpenProfileMemory(SaveBytes(profile));
}

// Pads the input with zeros up to MaxStageChannels, so a caller may pass just the channels it
// cares about, such as one value for a gray profile. The output starts at -1, which makes a
// channel the pipeline leaves unwritten stand out, and is cut to the pipeline's own channel count.
std::vector<float> EvaluateFloat(const ColorPipeline* pipeline, std::vector<float> in)
{
    in.resize(MaxStageChannels);
    std::vector<float> out(MaxStageChannels, -1.0f);
    EvaluatePipelineFloat(in.data(), out.data(), pipeline);
    out.resize(GetPipelineOutputChannels(pipeline));
    return out;
}

// Unit XYZ is XYZ divided by MaxEncodableXyz, so the factor has to be put back before the
// conversion to Lab; without it every colour would come out far too dark.
LabColor UnitXyzToLab(const std::vector<float>& unit)
{
    const XyzColor xyz = {unit[0] * MaxEncodableXyz, unit[1] * MaxEncodableXyz,
                          unit[2] * MaxEncodableXyz};
    LabColor lab;
    XyzToLab(nullptr, &lab, &xyz);
    return lab;
}

// Undoes the PCS encoding of Lab: 0 to 1 becomes 0 to 100 for L and -128 to 127 for a and b. The
// neutral word 0x8080 is 128 * 257 and 65535 is 255 * 257, so it arrives as 128/255 and decodes to
// exactly 0 apart from rounding.
LabColor UnitLabToLab(const std::vector<float>& unit)
{
    return {unit[0] * 100.0, unit[1] * 255.0 - 128.0, unit[2] * 255.0 - 128.0};
}

// An RGB matrix-shaper profile (sRGB primaries, gamma 2.2) in the context.
ProfilePtr MatrixShaperProfile(EngineContext* context = nullptr)
{
    // The primaries are given against D65, while the tests below expect device white to land on
    // the D50 white of the PCS. The same gamma curve serves all three channels, so grey input
    // stays neutral.
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    CurvePtr gamma(BuildGammaCurve(context, 2.2));
    const ToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
    return ProfilePtr(BuildRgbProfileInContext(context, &d65, &primaries, curves));
}

// ---------------------------------------------------------------------------
// Which table each reader picks

struct TableChoice {
    // Also used as the GoogleTest case name, so it must be unique within the suite and hold just
    // letters, digits or underscores.
    const char* name;
    ProfileClass deviceClass;
    std::vector<const char*> tags;  // marker i + 1 is stored under tags[i]
    int reader;                     // 0 input, 1 output, 2 device link
    uint32_t intent;
    const char* expected;  // null: no pipeline
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as TableChoice. The same holds for the other PrintTo functions here.
void PrintTo(const TableChoice& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderTableChoice : public ::testing::TestWithParam<TableChoice> {};

TEST_P(ReaderTableChoice, PicksTheTableOfTheIntentOrItsFallback)
{
    const TableChoice& c = GetParam();
    ProfilePtr profile = NewProfile(4.4, c.deviceClass, Rgb, Xyz);
    for (size_t i = 0; i < c.tags.size(); ++i) {
        // The tag's position sets its marker: tags[0] gives 0.1, tags[1] gives 0.2 and so on. With
        // equal markers the test could not tell a right choice from a wrong one.
        PipelinePtr marker = MarkerPipeline(3, 3, 0.1 * double(i + 1));
        ASSERT_TRUE(StoreTag(profile.get(), Sig(c.tags[i]),
                             marker.get()));
    }
    PipelinePtr pipeline(c.reader == 0   ? ReadInputPipeline(profile.get(), c.intent)
                         : c.reader == 1 ? ReadOutputPipeline(profile.get(), c.intent)
                                         : ReadDeviceLinkPipeline(profile.get(), c.intent));
    if (!c.expected) {
        EXPECT_EQ(pipeline, nullptr);
        return;
    }
    ASSERT_NE(pipeline, nullptr);
    // Turns the expected tag name back into its position. For tags A2B1, D2B1, D2B3 and expected
    // D2B3 the index is 2 and the marker 0.1 * 3. A name missing from the list gives the list's
    // size as index, whose marker was never stored, so a typing error in a case makes it fail.
    const auto index = std::find_if(c.tags.begin(), c.tags.end(), [&](const char* t) {
                           return std::string(t) == c.expected;
                       }) - c.tags.begin();
    EXPECT_DOUBLE_EQ(FindMarker(pipeline.get()), 0.1 * double(index + 1));
}

// The cases fix the order of choice. The float table of the intent itself comes first, then its
// 16-bit table, where absolute intent 3 shares the table of intent 1, then table 0. With B2A0 and
// B2D0 at intent 2, neither B2D2 nor B2A2 exists and B2A0 is taken, since B2D0 does not stand in
// for another intent. A device link differs: at intent 1 it passes over A2B1 and takes D2B0.
INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderTableChoice,
    ::testing::Values(
        TableChoice{"A2B0OnlyServesIntent1", ProfileClass::Input, {"A2B0"}, 0, 1, "A2B0"},
        TableChoice{"A2B0OnlyServesIntent2", ProfileClass::Input, {"A2B0"}, 0, 2, "A2B0"},
        TableChoice{"A2B0OnlyServesIntent3", ProfileClass::Input, {"A2B0"}, 0, 3, "A2B0"},
        TableChoice{"AbsoluteUsesA2B1", ProfileClass::Input, {"A2B0", "A2B1", "A2B2"}, 0, 3,
                    "A2B1"},
        TableChoice{"AbsoluteFloatUsesD2B3", ProfileClass::Input, {"A2B1", "D2B1", "D2B3"}, 0,
                    3, "D2B3"},
        TableChoice{"FloatBeforeLut", ProfileClass::Input, {"A2B2", "D2B2"}, 0, 2, "D2B2"},
        TableChoice{"InputNeverFallsBackToD2B0", ProfileClass::Input, {"D2B0", "A2B0"}, 0, 1,
                    "A2B0"},
        TableChoice{"OutputAbsoluteUsesB2A1", ProfileClass::Output, {"B2A0", "B2A1"}, 1, 3,
                    "B2A1"},
        TableChoice{"OutputAbsoluteFloatUsesB2D3", ProfileClass::Output, {"B2A1", "B2D3"}, 1, 3,
                    "B2D3"},
        TableChoice{"OutputFallsBackToB2A0", ProfileClass::Output, {"B2A0", "B2D0"}, 1, 2,
                    "B2A0"},
        TableChoice{"LinkFallsBackToD2B0", ProfileClass::Link, {"A2B1", "D2B0"}, 2, 1, "D2B0"},
        TableChoice{"LinkPrefersItsFloatTable", ProfileClass::Link, {"D2B0", "D2B2"}, 2, 2,
                    "D2B2"},
        TableChoice{"LinkFallsBackToA2B0", ProfileClass::Link, {"A2B0"}, 2, 2, "A2B0"},
        TableChoice{"LinkWithoutA2B0OrItsTableFails", ProfileClass::Link, {"A2B1"}, 2, 0,
                    nullptr},
        TableChoice{"LinkRefusesIntent4", ProfileClass::Link, {"A2B0"}, 2, 4, nullptr},
        // Above intent 3 only the gray or matrix-shaper model serves (and
        // this profile has neither).
        TableChoice{"InputIntent4UsesNoTable", ProfileClass::Input, {"A2B0", "D2B0"}, 0, 4,
                    nullptr},
        TableChoice{"OutputIntent4UsesNoTable", ProfileClass::Output, {"B2A0"}, 1, 4, nullptr}),
    [](const ::testing::TestParamInfo<TableChoice>& info) { return info.param.name; });

TEST(Readers, ReturnsACopyAndLeavesTheTagUnchanged)
{
    // Version 2 with Lab on both sides makes the reader add a stage at each end of the table. That
    // gives the test something to detect if the stages were added to the stored tag instead of to
    // a copy.
    ProfilePtr profile = NewProfile(2.1, ProfileClass::Input, Lab, Lab);
    PipelinePtr marker = MarkerPipeline(3, 3, 0.25);
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::AToB0, marker.get()));
    const auto* tag = static_cast<const ColorPipeline*>(LoadTag(profile.get(), TagSig::AToB0));
    ASSERT_NE(tag, nullptr);
    const PipelineStage* tagStage = GetFirstStage(tag);

    // Reading twice is the point: framing applied to the tag itself would pile up, and the second
    // pipeline would have 3 + 2 = 5 stages instead of 3. The returned pipelines are freed by their
    // PipelinePtr, so sharing a stage with the tag would also leave the profile with a dangling
    // one.
    PipelinePtr first(ReadInputPipeline(profile.get(), 0));
    PipelinePtr second(ReadInputPipeline(profile.get(), 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), tag);
    EXPECT_EQ(CountStages(first.get()), 3u);  // framed: 4-to-2, table, 2-to-4
    EXPECT_EQ(CountStages(second.get()), 3u);
    EXPECT_EQ(CountStages(tag), 1u);
    EXPECT_EQ(GetFirstStage(tag), tagStage);
    for (PipelineStage* s = GetFirstStage(first.get()); s; s = GetNextStage(s))
        EXPECT_NE(s, tagStage);
}

TEST(Readers, TagThatCannotBeLoadedGivesNullInsteadOfAFallback)
{
    // The profile also has a complete matrix-shaper model: a broken A2B0
    // must not silently fall back to it.
    ProfilePtr shaper = MatrixShaperProfile();
    // What the table computes does not matter here. It has to be something the profile can save,
    // so that A2B0 is listed in the tag table and its body can then be made unreadable.
    PipelinePtr table(NewPipeline(nullptr, 3, 3));
    ASSERT_TRUE(
        InsertStage(table.get(), StagePosition::Tail, NewIdentityCurveSetStage(nullptr, 3)));
    ASSERT_TRUE(StoreTag(shaper.get(), TagSig::AToB0, table.get()));
    ProfilePtr broken = WithUnreadableTag(shaper.get(), TagSig::AToB0);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(PipelinePtr(ReadInputPipeline(broken.get(), 0)), nullptr);
    EXPECT_EQ(PipelinePtr(ReadDeviceLinkPipeline(broken.get(), 0)), nullptr);
    EXPECT_NE(PipelinePtr(ReadOutputPipeline(broken.get(), 0)), nullptr);  // no B2A: shaper
}

// ---------------------------------------------------------------------------
// Framing

struct FloatFraming {
    const char* name;
    ColorSpaceCode space;
    ColorSpaceCode pcs;
    std::vector<StageSignature> input;   // ActsAs of the input pipeline's stages
    std::vector<StageSignature> output;  // and of the output pipeline's
};

void PrintTo(const FloatFraming& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderFloatFraming : public ::testing::TestWithParam<FloatFraming> {};

TEST_P(ReaderFloatFraming, ColourSpaceFirstForInputPcsFirstForOutput)
{
    const FloatFraming& c = GetParam();
    ProfilePtr profile = NewProfile(4.4, ProfileClass::Output, c.space, c.pcs);
    // One marker goes under both D2B0 and B2D0, so any difference between the two stage lists
    // comes from the direction of reading and not from the tables.
    PipelinePtr marker = MarkerPipeline(3, 3, 0.5);
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::DToB0, marker.get()));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::BToD0, marker.get()));
    PipelinePtr input(ReadInputPipeline(profile.get(), 0));
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(ActsAsList(input.get()), c.input);
    EXPECT_EQ(ActsAsList(output.get()), c.output);
}

constexpr StageSignature M = StageSignature::Matrix;
constexpr StageSignature UnitToLab = StageSignature::UnitToFloatLab;
constexpr StageSignature LabToUnit = StageSignature::FloatLabToUnit;
constexpr StageSignature UnitToXyz = StageSignature::UnitToFloatXyz;
constexpr StageSignature XyzToUnit = StageSignature::FloatXyzToUnit;

// Float tables work in real Lab or XYZ numbers, while pipelines exchange values from 0 to 1, so
// each Lab or XYZ side needs a conversion. RGB is 0 to 1 already and gets none. For LabToXyz the
// input runs unit to Lab, table, XYZ to unit; the output starts from the PCS instead and runs unit
// to XYZ, table, Lab to unit.
INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderFloatFraming,
    ::testing::Values(
        FloatFraming{"RgbToXyz", Rgb, Xyz, {M, XyzToUnit}, {UnitToXyz, M}},
        FloatFraming{"RgbToLab", Rgb, Lab, {M, LabToUnit}, {UnitToLab, M}},
        FloatFraming{"LabToXyz", Lab, Xyz, {UnitToLab, M, XyzToUnit}, {UnitToXyz, M, LabToUnit}},
        FloatFraming{"XyzToLab", Xyz, Lab, {UnitToXyz, M, LabToUnit}, {UnitToLab, M, XyzToUnit}}),
    [](const ::testing::TestParamInfo<FloatFraming>& info) { return info.param.name; });

TEST(Readers, FloatTableWorksInLabNumbers)
{
    // A D2B0 that passes Lab numbers through: unit Lab in, unit Lab out.
    ProfilePtr profile = NewProfile(4.4, ProfileClass::Abstract, Lab, Lab);
    PipelinePtr identity(NewPipeline(nullptr, 3, 3));
    ASSERT_TRUE(InsertStage(identity.get(), StagePosition::Tail, NewIdentityStage(nullptr, 3)));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::DToB0, identity.get()));
    PipelinePtr pipeline(ReadDeviceLinkPipeline(profile.get(), 0));
    ASSERT_NE(pipeline, nullptr);
    // The table sees L 25, a 63.25 and b -102.5, since 0.75 * 255 - 128 = 63.25 and 0.1 * 255 -
    // 128 = -102.5. The stage after it has to bring them back; without that stage the first output
    // would be 25 and not 0.25.
    const std::vector<float> out = EvaluateFloat(pipeline.get(), {0.25f, 0.75f, 0.1f});
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    EXPECT_NEAR(out[1], 0.75f, 1e-6);
    EXPECT_NEAR(out[2], 0.1f, 1e-6);
}

struct LabV2Fix {
    const char* name;
    double version;
    ColorSpaceCode space;
    std::vector<StageSignature> input;
    std::vector<StageSignature> output;
    std::vector<StageSignature> link;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LabV2Fix& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderLabV2Fix : public ::testing::TestWithParam<LabV2Fix> {};

TEST_P(ReaderLabV2Fix, Lut16TablesAreFramedForVersion2Lab)
{
    const LabV2Fix& c = GetParam();
    ProfilePtr profile = NewProfile(c.version, ProfileClass::Output, c.space, Lab);
    PipelinePtr marker = MarkerPipeline(3, 3, 0.5);
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::AToB0, marker.get()));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::BToA0, marker.get()));
    // The framing depends on the stored type, so the type is checked first. Below version 4 the
    // table is stored as Lut16, and from version 4 on as LutAtoB. Should StoreTag choose
    // otherwise, this line tells the reason before the stage lists fail.
    EXPECT_EQ(StoredTagType(profile.get(), TagSig::AToB0),
              c.version < 4 ? TypeSig::Lut16 : TypeSig::LutAtoB);
    PipelinePtr input(ReadInputPipeline(profile.get(), 0));
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    PipelinePtr link(ReadDeviceLinkPipeline(profile.get(), 0));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ActsAsList(input.get()), c.input);
    EXPECT_EQ(ActsAsList(output.get()), c.output);
    EXPECT_EQ(ActsAsList(link.get()), c.link);
}

constexpr StageSignature V2ToV4 = StageSignature::LabV2ToV4;
constexpr StageSignature V4ToV2 = StageSignature::LabV4ToV2;

// A Lut16 table holds Lab in the version-2 encoding, while the pipelines pass version-4 Lab, so
// each Lab side of the table gets a conversion. With RGB device values that is one stage, after
// the table for input and before it for output. With Lab on both sides it is two, and the link is
// framed like the input. A LutAtoB table needs none.
INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderLabV2Fix,
    ::testing::Values(LabV2Fix{"Version2Rgb", 2.1, Rgb, {M, V2ToV4}, {V4ToV2, M}, {M, V2ToV4}},
                      LabV2Fix{"Version2Lab", 2.1, Lab, {V4ToV2, M, V2ToV4}, {V4ToV2, M, V2ToV4},
                               {V4ToV2, M, V2ToV4}},
                      LabV2Fix{"Version4NeedsNoFix", 4.4, Lab, {M}, {M}, {M}}),
    [](const ::testing::TestParamInfo<LabV2Fix>& info) { return info.param.name; });

TEST(Readers, Lut16FixHoldsForTablesReadFromAFile)
{
    ProfilePtr built(BuildLabV2ProfileInContext(nullptr, nullptr));
    ASSERT_NE(built, nullptr);
    // Saving and reopening makes the reader parse the Lut16 body from bytes, whereas the
    // parameterised test above reads tables that were stored in memory.
    ProfilePtr profile = Reopen(built.get());
    ASSERT_NE(profile, nullptr);
    PipelinePtr pipeline(ReadInputPipeline(profile.get(), 0));
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(StoredTagType(profile.get(), TagSig::AToB0), TypeSig::Lut16);
    const std::vector<StageSignature> stages = ActsAsList(pipeline.get());
    // The bound is a minimum because a table parsed from a file may bring several stages of its
    // own between the two conversions. It also has to be an assertion, since front and back need a
    // list that is not empty.
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages.front(), V4ToV2);
    EXPECT_EQ(stages.back(), V2ToV4);
    // The identity table stays an identity once framed.
    const std::vector<float> out = EvaluateFloat(pipeline.get(), {0.5f, 0.25f, 0.75f});
    // The two framing stages scale by 65280/65535 and back, which cancels out. The tolerance of
    // 1e-4 leaves room for a few steps of a 16-bit table, each about 1.5e-5.
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
    EXPECT_NEAR(out[1], 0.25f, 1e-4);
    EXPECT_NEAR(out[2], 0.75f, 1e-4);
}

TEST(Readers, OutputTablesOfLabPcsInterpolateTrilinearlyOnTheirOwnCopy)
{
    ProfilePtr profile = NewProfile(4.4, ProfileClass::Output, Rgb, Lab);
    PipelinePtr table(NewPipeline(nullptr, 3, 3));
    ASSERT_TRUE(InsertStage(table.get(), StagePosition::Tail,
                            NewClutStage16(nullptr, 5, 3, 3, nullptr)));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::BToA0, table.get()));
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(output, nullptr);
    // The grid is the very first stage because a version-4 table gets no Lab conversion in front
    // of it. For a version-2 profile this lookup would meet the framing stage instead.
    const ClutData* copy = GetClutData(GetFirstStage(output.get()));
    ASSERT_NE(copy, nullptr);
    // Flag and routine are checked apart, since setting the flag has no effect on the result until
    // the interpolation routine is chosen again from it.
    EXPECT_TRUE(copy->Params->Flags & InterpolationFlags::Trilinear);
    EXPECT_EQ(copy->Params->Routine.Lerp16, &InterpolateTrilinear16);
    // The stored tag is shared by later readers of the profile, so it has to keep its tetrahedral
    // routine. Switching the tag instead of the copy would change the results of readers that
    // never asked for trilinear interpolation.
    const auto* tag = static_cast<const ColorPipeline*>(LoadTag(profile.get(), TagSig::BToA0));
    const ClutData* shared = GetClutData(GetFirstStage(tag));
    EXPECT_FALSE(shared->Params->Flags & InterpolationFlags::Trilinear);
    EXPECT_EQ(shared->Params->Routine.Lerp16, &InterpolateTetrahedral16);
}

TEST(Readers, UseTrilinearForClutChangesOnlyGridStages)
{
    PipelinePtr pipeline(NewPipeline(nullptr, 3, 3));
    // The curve stage in front carries no grid data, so the walk has to pass over it by its type
    // before it touches interpolation parameters.
    ASSERT_TRUE(
        InsertStage(pipeline.get(), StagePosition::Tail, NewIdentityCurveSetStage(nullptr, 3)));
    ASSERT_TRUE(InsertStage(pipeline.get(), StagePosition::Tail,
                            NewClutStageFloat(nullptr, 3, 3, 3, nullptr)));
    UseTrilinearForClut(pipeline.get());
    const ClutData* data = GetClutData(GetLastStage(pipeline.get()));
    ASSERT_NE(data, nullptr);
    // Comparing the whole flag word shows that the trilinear bit is added to what was there.
    // Overwriting the flags would drop FloatTable, and a routine for 16-bit data could then be
    // chosen for a float table.
    EXPECT_EQ(data->Params->Flags, InterpolationFlags::FloatTable | InterpolationFlags::Trilinear);
    EXPECT_EQ(data->Params->Routine.LerpFloat, &InterpolateTrilinearFloat);
    UseTrilinearForClut(nullptr);  // nothing to do
}

// ---------------------------------------------------------------------------
// Matrix-shaper and gray models

TEST(Readers, MatrixShaperServesEveryIntentWithoutTables)
{
    ProfilePtr profile = MatrixShaperProfile();
    ASSERT_NE(profile, nullptr);
    // The two answers differ on purpose: there is no table for intent 2, yet the intent can be
    // used, because the matrix-shaper model stands in for any intent the tables do not cover.
    EXPECT_FALSE(HasIntentLut(profile.get(), 2, IntentDirection::Input));
    EXPECT_TRUE(CanUseIntent(profile.get(), 2, IntentDirection::Input));
    EXPECT_TRUE(HasMatrixShaper(profile.get()));
    PipelinePtr input(ReadInputPipeline(profile.get(), 2));
    ASSERT_NE(input, nullptr);
    const StageSignature shaper[2] = {StageSignature::CurveSet, StageSignature::Matrix};
    EXPECT_TRUE(MatchStages(input.get(), 2, shaper, nullptr));

    // White is the D50 white of the PCS, in unit XYZ.
    const std::vector<float> white = EvaluateFloat(input.get(), {1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(white[0], D50X / MaxEncodableXyz, 1e-4);
    EXPECT_NEAR(white[1], D50Y / MaxEncodableXyz, 1e-4);
    EXPECT_NEAR(white[2], D50Z / MaxEncodableXyz, 1e-4);

    PipelinePtr output(ReadOutputPipeline(profile.get(), 2));
    ASSERT_NE(output, nullptr);
    // The PCS values go from one pipeline to the other unchanged, since both use unit XYZ. The
    // round trip alone would not notice an error that cancels between the two directions; the
    // white check above and the MatrixShaperNumbers tests cover that.
    const std::vector<float> xyz = EvaluateFloat(input.get(), {0.2f, 0.6f, 0.9f});
    const std::vector<float> back = EvaluateFloat(output.get(), xyz);
    EXPECT_NEAR(back[0], 0.2f, 2e-3);
    EXPECT_NEAR(back[1], 0.6f, 2e-3);
    EXPECT_NEAR(back[2], 0.9f, 2e-3);
}

TEST(Readers, MatrixShaperWithLabPcsConvertsToLab)
{
    ProfilePtr profile = MatrixShaperProfile();
    // Changes just the header field. The colorant tags still hold XYZ, so the reader has to add a
    // conversion between XYZ and Lab: at the end of the input pipeline and at the start of the
    // output pipeline.
    SetProfilePcs(profile.get(), Lab);
    PipelinePtr input(ReadInputPipeline(profile.get(), 0));
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(GetStageType(GetLastStage(input.get())), StageSignature::XyzToLab);
    EXPECT_EQ(GetStageType(GetFirstStage(output.get())), StageSignature::LabToXyz);
    const LabColor white = UnitLabToLab(EvaluateFloat(input.get(), {1.0f, 1.0f, 1.0f}));
    EXPECT_NEAR(white.L, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);
    const std::vector<float> back =
        EvaluateFloat(output.get(), EvaluateFloat(input.get(), {0.7f, 0.3f, 0.1f}));
    EXPECT_NEAR(back[0], 0.7f, 2e-3);
    EXPECT_NEAR(back[1], 0.3f, 2e-3);
    EXPECT_NEAR(back[2], 0.1f, 2e-3);
}

// The matrix-shaper numbers, against values computed here in double from
// the profile's colorants and curve parameters: a wrong scale, a swapped
// channel or a transposed matrix moves them far more than the float
// pipelines' own error.
struct ShaperChannel {
    const char* trc;
    const char* colorant;
    int32_t type;  // parametric curve type
    // In the order Linearise uses them: exponent, scale, offset, then for type 4 the slope of the
    // linear part and the device value where the power law takes over. Type 1 uses the first alone
    // and type 2 the first three.
    std::vector<double> params;
    XyzColor xyz;
};

// sRGB's D50 colorants, each channel with a curve of another form.
const ShaperChannel ShaperChannels[3] = {
    {"rTRC", "rXYZ", 4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045},
     {0.436065674, 0.222488403, 0.013916016}},
    {"gTRC", "gXYZ", 1, {2.2}, {0.385147095, 0.716873169, 0.097076416}},
    {"bTRC", "bXYZ", 2, {2.6, 0.95, 0.05}, {0.143066406, 0.060607910, 0.714096069}},
};

// Device value to linear light for curve types 1, 2 and 4; any other type number would be treated
// as 4. On the red channel 0.02 lies below the break at 0.04045 and gives 0.02 / 12.92 = 0.00155,
// while 0.5 takes the power law and gives about 0.214. Inputs must not be negative, or pow would
// get a negative base.
double Linearise(const ShaperChannel& c, double v)
{
    const std::vector<double>& p = c.params;
    if (c.type == 1) return std::pow(v, p[0]);
    if (c.type == 2) return std::pow(p[1] * v + p[2], p[0]);
    return v >= p[4] ? std::pow(p[1] * v + p[2], p[0]) : p[3] * v;
}

// Inverse of Linearise. The break has to be compared on the linear side, so it is the slope times
// the device break: 0.04045 / 12.92 = 0.00313 for the red channel. Comparing y with 0.04045 itself
// would send values between the two through the wrong branch.
double Delinearise(const ShaperChannel& c, double y)
{
    const std::vector<double>& p = c.params;
    if (c.type == 1) return std::pow(y, 1 / p[0]);
    if (c.type == 2) return (std::pow(y, 1 / p[0]) - p[2]) / p[1];
    return y >= p[3] * p[4] ? (std::pow(y, 1 / p[0]) - p[2]) / p[1] : y / p[3];
}

// Device values through the curves and the colorant matrix: XYZ.
std::array<double, 3> DeviceToXyz(const std::array<double, 3>& device)
{
    // Adds up each colorant weighted by its channel's linear value. Device 1, 0, 0 does not give
    // the red colorant alone: the blue curve has an offset, so its 0 becomes 0.05 to the power
    // 2.6, about 0.0004, and a trace of blue is added.
    std::array<double, 3> xyz = {0, 0, 0};
    for (int channel = 0; channel < 3; ++channel) {
        const ShaperChannel& c = ShaperChannels[channel];
        const double linear = Linearise(c, device[channel]);
        xyz[0] += c.xyz.X * linear;
        xyz[1] += c.xyz.Y * linear;
        xyz[2] += c.xyz.Z * linear;
    }
    return xyz;
}

// The Lab transfer function, a cube root with a straight line near black. The branches meet at t =
// (6/29) cubed, about 0.00886: the cube root gives 6/29 there, and the line gives 2/29 + 4/29, the
// same value.
double LabF(double t)
{
    constexpr double e = 6.0 / 29.0;
    return t > e * e * e ? std::cbrt(t) : t / (3 * e * e) + 4.0 / 29.0;
}

// Inverse of LabF, with the break at f = 6/29 instead of its cube. Black has f = 4/29, which falls
// in the linear branch and gives exactly 0.
double LabFInverse(double f)
{
    constexpr double e = 6.0 / 29.0;
    return f > e ? f * f * f : 3 * e * e * (f - 4.0 / 29.0);
}

// XYZ (not scaled) to the PCS encoding: unit XYZ, or unit Lab against D50.
std::array<double, 3> EncodePcs(ColorSpaceCode pcs, const std::array<double, 3>& xyz)
{
    // Unit XYZ is a plain scale, which carries the values unchanged into the pipeline. For Lab,
    // the D50 white has all three ratios at 1 and encodes as 1, 128/255, 128/255, the neutral
    // point of the version-4 encoding.
    if (pcs == Xyz)
        return {xyz[0] / MaxEncodableXyz, xyz[1] / MaxEncodableXyz, xyz[2] / MaxEncodableXyz};
    const double fx = LabF(xyz[0] / D50X), fy = LabF(xyz[1] / D50Y), fz = LabF(xyz[2] / D50Z);
    return {(116 * fy - 16) / 100, (500 * (fx - fy) + 128) / 255, (200 * (fy - fz) + 128) / 255};
}

std::array<double, 3> DecodePcs(ColorSpaceCode pcs, const std::vector<float>& unit)
{
    if (pcs == Xyz)
        return {unit[0] * MaxEncodableXyz, unit[1] * MaxEncodableXyz, unit[2] * MaxEncodableXyz};
    // L yields fy directly, and a and b are differences from it, so fy has to be worked out first.
    // The order of the steps mirrors EncodePcs in reverse.
    const double fy = (unit[0] * 100.0 + 16) / 116;
    const double fx = fy + (unit[1] * 255.0 - 128) / 500;
    const double fz = fy - (unit[2] * 255.0 - 128) / 200;
    return {LabFInverse(fx) * D50X, LabFInverse(fy) * D50Y, LabFInverse(fz) * D50Z};
}

ProfilePtr KnownShaperProfile(ColorSpaceCode pcs)
{
    // Stores the three curves and three colorants and no table, so the readers have nothing but
    // the matrix-shaper model to use. The profile is not saved, which keeps the colorants as the
    // exact doubles that DeviceToXyz works with; a trip through a file would round them.
    ProfilePtr profile = NewProfile(4.4, ProfileClass::Display, Rgb, pcs);
    for (const ShaperChannel& c : ShaperChannels) {
        CurvePtr curve(BuildParametricCurve(nullptr, c.type, c.params.data()));
        EXPECT_TRUE(curve && StoreTag(profile.get(), Sig(c.trc), curve.get()));
        EXPECT_TRUE(StoreTag(profile.get(), Sig(c.colorant), &c.xyz));
    }
    return profile;
}

class MatrixShaperNumbers : public ::testing::TestWithParam<ColorSpaceCode> {};

TEST_P(MatrixShaperNumbers, DeviceToPcsIsCurvesThenColorantsInThePcsEncoding)
{
    const ColorSpaceCode pcs = GetParam();
    ProfilePtr profile = KnownShaperProfile(pcs);
    PipelinePtr input(ReadInputPipeline(profile.get(), 0));
    ASSERT_NE(input, nullptr);
    // The darks of each curve's toe or offset, the mid-tones and the ends.
    const std::vector<std::array<float, 3>> devices = {
        {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.02f, 0.5f, 0.9f},
        {0.8f, 0.1f, 0.3f}, {0.35f, 0.65f, 0.05f}, {1.0f, 0.0f, 0.0f}};
    for (const auto& device : devices) {
        SCOPED_TRACE(::testing::Message() << device[0] << " " << device[1] << " " << device[2]);
        // The doubles are widened from the same floats the pipeline receives. Starting from a
        // literal 0.9 instead would add the rounding of 0.9f to the difference, which counts
        // against a tolerance of 1e-6.
        const std::array<double, 3> xyz = DeviceToXyz({device[0], device[1], device[2]});
        const std::array<double, 3> expected = EncodePcs(pcs, xyz);
        const std::vector<float> out =
            EvaluateFloat(input.get(), {device[0], device[1], device[2]});
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
    }
}

TEST_P(MatrixShaperNumbers, PcsToDeviceIsTheInverseMatrixThenTheInverseCurves)
{
    const ColorSpaceCode pcs = GetParam();
    ProfilePtr profile = KnownShaperProfile(pcs);
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(output, nullptr);

    // The colorant matrix (one colorant a column) inverted by cofactors.
    double m[3][3];
    // One colorant fills one column, so multiplying by the linear R, G, B gives XYZ. Filling rows
    // instead would build the transposed matrix, whose inverse mixes the channels wrongly.
    for (int column = 0; column < 3; ++column) {
        m[0][column] = ShaperChannels[column].xyz.X;
        m[1][column] = ShaperChannels[column].xyz.Y;
        m[2][column] = ShaperChannels[column].xyz.Z;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inverse[3][3];
    // The cyclic indices supply the signs of the cofactors, so no separate factor of -1 is needed.
    // For r = 0, k = 1 the numerator is m[2][1] * m[0][2] - m[2][2] * m[0][1], already negated.
    // Using k for the rows of m and r for its columns does the transposing that an inverse by
    // cofactors needs.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            inverse[r][k] = (m[(k + 1) % 3][(r + 1) % 3] * m[(k + 2) % 3][(r + 2) % 3] -
                             m[(k + 1) % 3][(r + 2) % 3] * m[(k + 2) % 3][(r + 1) % 3]) /
                            det;

    // PCS values of device values clear of the curves' steep starts, where
    // any input error is magnified.
    const std::vector<std::array<double, 3>> devices = {
        {1.0, 1.0, 1.0}, {0.5, 0.5, 0.5}, {0.3, 0.5, 0.7}, {0.8, 0.2, 0.4}, {0.15, 0.9, 0.25}};
    std::vector<std::vector<float>> samples;
    for (const auto& device : devices) {
        const std::array<double, 3> pcsValue = EncodePcs(pcs, DeviceToXyz(device));
        // The samples are rounded to float here, and the expected device value is later computed
        // from the rounded sample, not from the device value it came from. What remains in the
        // comparison is the error of the pipeline itself.
        samples.push_back({float(pcsValue[0]), float(pcsValue[1]), float(pcsValue[2])});
    }
    for (const std::vector<float>& sample : samples) {
        SCOPED_TRACE(::testing::Message() << sample[0] << " " << sample[1] << " " << sample[2]);
        const std::array<double, 3> xyz = DecodePcs(pcs, sample);
        const std::vector<float> out = EvaluateFloat(output.get(), sample);
        for (int channel = 0; channel < 3; ++channel) {
            const double linear = inverse[channel][0] * xyz[0] + inverse[channel][1] * xyz[1] +
                                  inverse[channel][2] * xyz[2];
            // Holds the samples to the part of the curves where the inverse is not steep. It also
            // keeps red above its break at 0.00313 and gives pow a positive base. A new device
            // value that is too dark stops the test here instead of failing on tolerance.
            ASSERT_GT(linear, 0.01);
            EXPECT_NEAR(out[channel], Delinearise(ShaperChannels[channel], linear), 1e-6)
                << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, MatrixShaperNumbers, ::testing::Values(Xyz, Lab),
                         [](const ::testing::TestParamInfo<ColorSpaceCode>& info) {
                             // Two names for the two PCS values in the suite. A third colour space
                             // would be called LabPcs as well and clash with the existing case, so
                             // it needs a branch of its own.
                             return info.param == Xyz ? std::string("XyzPcs")
                                                      : std::string("LabPcs");
                         });

TEST(Readers, MatrixShaperNeedsAllSixTagsAndAnInvertibleMatrix)
{
    ProfilePtr missing = MatrixShaperProfile();
    // Null is stored to leave the profile without its blue curve, and the checks below expect one
    // missing tag out of six to disable the whole model. No table exists to take over, so the
    // reader returns null.
    ASSERT_TRUE(StoreTag(missing.get(), TagSig::BlueTrc, nullptr));
    EXPECT_FALSE(HasMatrixShaper(missing.get()));
    EXPECT_FALSE(CanUseIntent(missing.get(), 0, IntentDirection::Input));
    EXPECT_EQ(PipelinePtr(MatrixShaperToPcs(missing.get())), nullptr);
    EXPECT_EQ(PipelinePtr(ReadInputPipeline(missing.get(), 0)), nullptr);

    ProfilePtr singular = MatrixShaperProfile();
    // Three equal colorants make three equal columns and a determinant of 0. The way to the PCS
    // just multiplies and still works; the way back needs the inverse, so that pipeline must be
    // refused.
    const XyzColor same = {0.4, 0.3, 0.2};
    for (const char* tag : {"rXYZ", "gXYZ", "bXYZ"})
        ASSERT_TRUE(StoreTag(singular.get(), Sig(tag),
                             &same));
    EXPECT_NE(PipelinePtr(MatrixShaperToPcs(singular.get())), nullptr);
    EXPECT_EQ(PipelinePtr(MatrixShaperFromPcs(singular.get())), nullptr);
    EXPECT_EQ(PipelinePtr(ReadOutputPipeline(singular.get(), 0)), nullptr);
}

TEST(Readers, GrayWithLabPcsMapsThroughKTrcToLightnessAndNeutralAb)
{
    CurvePtr gamma(BuildGammaCurve(nullptr, 2.2));
    ProfilePtr profile(BuildGrayProfile(nullptr, gamma.get()));
    ASSERT_NE(profile, nullptr);
    SetProfilePcs(profile.get(), Lab);
    PipelinePtr input(ReadInputPipeline(profile.get(), 0));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(GetPipelineInputChannels(input.get()), 1u);
    EXPECT_EQ(GetPipelineOutputChannels(input.get()), 3u);
    for (float gray : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const std::vector<float> out = EvaluateFloat(input.get(), {gray});
        // The curve's output is used as unit L with no cube root applied: gray 0.5 gives 0.5 to
        // the power 2.2, about 0.218, so L is near 21.8. The a and b channels stay at the neutral
        // 128/255 for every gray level.
        EXPECT_NEAR(out[0], std::pow(gray, 2.2f), 1e-3) << gray;
        EXPECT_NEAR(out[1], 0x8080 / 65535.0f, 1e-6) << gray;
        EXPECT_NEAR(out[2], 0x8080 / 65535.0f, 1e-6) << gray;
    }
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(GetPipelineInputChannels(output.get()), 3u);
    EXPECT_EQ(GetPipelineOutputChannels(output.get()), 1u);
    // The a and b values are set far from neutral on purpose. The result must still be 0.4, which
    // shows that the output pipeline derives gray from L alone.
    const std::vector<float> gray = EvaluateFloat(output.get(), {std::pow(0.4f, 2.2f), 0.1f, 0.9f});
    EXPECT_NEAR(gray[0], 0.4f, 2e-3);
}

TEST(Readers, GrayWithXyzPcsGivesD50ScaledByTheCurve)
{
    CurvePtr gamma(BuildGammaCurve(nullptr, 2.2));
    ProfilePtr profile(BuildGrayProfile(nullptr, gamma.get()));
    PipelinePtr input(ReadInputPipeline(profile.get(), 3));
    ASSERT_NE(input, nullptr);
    // The curve value scales all three D50 components, so every gray level keeps the colour of the
    // PCS white. For 0.5 the factor is about 0.218.
    const float y = std::pow(0.5f, 2.2f);
    const std::vector<float> out = EvaluateFloat(input.get(), {0.5f});
    EXPECT_NEAR(out[0], y * D50X / MaxEncodableXyz, 1e-4);
    EXPECT_NEAR(out[1], y * D50Y / MaxEncodableXyz, 1e-4);
    EXPECT_NEAR(out[2], y * D50Z / MaxEncodableXyz, 1e-4);
    PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
    ASSERT_NE(output, nullptr);
    EXPECT_NEAR(EvaluateFloat(output.get(), out)[0], 0.5f, 2e-3);

    // A gray profile with no curve has neither a table nor a model, so both directions return null
    // instead of assuming a linear curve.
    ProfilePtr noCurve(BuildGrayProfile(nullptr, nullptr));
    EXPECT_EQ(PipelinePtr(ReadInputPipeline(noCurve.get(), 0)), nullptr);
    EXPECT_EQ(PipelinePtr(ReadOutputPipeline(noCurve.get(), 0)), nullptr);
}

// ---------------------------------------------------------------------------
// Named colours

ProfilePtr NamedColorProfile(ColorSpaceCode space, ColorSpaceCode pcs)
{
    ProfilePtr profile = NewProfile(2.1, ProfileClass::NamedColor, space, pcs);
    // Two colours with three device channels each. The words are chosen so that a wrong colour, a
    // swapped channel and a wrong scale each change the outcome: 0xFF00 and 0x8000 are the
    // version-2 codes for L 100 and for a neutral a or b.
    NamedColorList* list = NewNamedColorList(nullptr, 2, 3, "pre", "suf");
    const uint16_t pcs0[3] = {0x1000, 0x2000, 0x3000}, device0[3] = {0, 0x8000, 0xFFFF};
    const uint16_t pcs1[3] = {0xFF00, 0x8000, 0x8000}, device1[3] = {0x4000, 0x4000, 0x4000};
    EXPECT_TRUE(AddNamedColor(list, "first", pcs0, device0));
    EXPECT_TRUE(AddNamedColor(list, "second", pcs1, device1));
    EXPECT_TRUE(StoreTag(profile.get(), FourCC("ncl2"), list));
    // The list is freed while the profile lives on, so the tests rely on the stored tag having no
    // pointer into it.
    DestroyNamedColorList(list);
    return profile;
}

TEST(Readers, NamedColoursGiveVersion4LabOnlyForALabPcs)
{
    // A named colour pipeline takes the colour's number as a 16-bit word in its one channel. As a
    // float that is the number divided by 65535, so 1/65535 picks the second colour and 0 the
    // first.
    const float index1 = 1.0f / 65535.0f;
    ProfilePtr lab = NamedColorProfile(Rgb, Lab);
    PipelinePtr labInput(ReadInputPipeline(lab.get(), 0));
    ASSERT_NE(labInput, nullptr);
    EXPECT_EQ(ActsAsList(labInput.get()),
              (std::vector<StageSignature>{StageSignature::NamedColor, V2ToV4}));
    std::vector<float> out = EvaluateFloat(labInput.get(), {index1});
    // The fix multiplies by 65535/65280. That takes 0xFF00, which is 65280, to 65535 and so to
    // 1.0, and 0x8000 to 32896, which is 0x8080.
    EXPECT_NEAR(out[0], 1.0f, 1e-6);  // 0xFF00 is L 100 in version 2
    EXPECT_NEAR(out[1], 0x8080 / 65535.0f, 1e-6);

    // With an XYZ PCS the values are XYZ, which must not be rescaled.
    ProfilePtr xyz = NamedColorProfile(Rgb, Xyz);
    PipelinePtr xyzInput(ReadInputPipeline(xyz.get(), 0));
    ASSERT_NE(xyzInput, nullptr);
    EXPECT_EQ(CountStages(xyzInput.get()), 1u);
    out = EvaluateFloat(xyzInput.get(), {index1});
    EXPECT_NEAR(out[0], 0xFF00 / 65535.0f, 1e-6);
    EXPECT_NEAR(out[1], 0x8000 / 65535.0f, 1e-6);
}

TEST(Readers, NamedColourDeviceLinkGivesDeviceValues)
{
    ProfilePtr profile = NamedColorProfile(Rgb, Lab);
    PipelinePtr link(ReadDeviceLinkPipeline(profile.get(), 1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(CountStages(link.get()), 1u);
    // Number 0 picks the first colour, and the link gives its device words 0, 0x8000 and 0xFFFF,
    // where the input reader gives the PCS words. The RGB values need no conversion, so the
    // pipeline has a single stage.
    const std::vector<float> out = EvaluateFloat(link.get(), {0.0f});
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[1], 0x8000 / 65535.0f, 1e-6);
    EXPECT_NEAR(out[2], 1.0f, 1e-6);

    // When the device space itself is Lab, the device words are version-2 Lab too and get the same
    // conversion to version 4 that the PCS side gets.
    ProfilePtr labDevice = NamedColorProfile(Lab, Lab);
    PipelinePtr labLink(ReadDeviceLinkPipeline(labDevice.get(), 0));
    ASSERT_NE(labLink, nullptr);
    EXPECT_EQ(GetLastStage(labLink.get())->ActsAs, V2ToV4);

    // The class alone is not enough: without the 'ncl2' tag there is no list to build a stage
    // from, and both readers return null.
    ProfilePtr empty = NewProfile(2.1, ProfileClass::NamedColor, Rgb, Lab);
    EXPECT_EQ(PipelinePtr(ReadInputPipeline(empty.get(), 0)), nullptr);
    EXPECT_EQ(PipelinePtr(ReadDeviceLinkPipeline(empty.get(), 0)), nullptr);
}

// ---------------------------------------------------------------------------
// White point and adaptation

struct WhiteCase {
    const char* name;
    double version;
    ProfileClass deviceClass;
    bool hasWhite;
    bool expectD50;      // media white D50 rather than the tag
    bool expectBradford;  // adaptation from the tag's white, else identity
};

void PrintTo(const WhiteCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderMediaWhite : public ::testing::TestWithParam<WhiteCase> {};

TEST_P(ReaderMediaWhite, FollowsVersionClassAndTags)
{
    const WhiteCase& c = GetParam();
    const XyzColor d65 = {0.9505, 1.0, 1.0890};
    ProfilePtr profile = NewProfile(c.version, c.deviceClass, Rgb, Xyz);
    if (c.hasWhite) {
        ASSERT_TRUE(StoreTag(profile.get(), TagSig::MediaWhitePoint, &d65));
    }

    XyzColor white;
    ASSERT_TRUE(ReadMediaWhite(&white, profile.get()));
    // Media white and adaptation are separate questions. For a version-2 display the white
    // reported is D50, yet the stored white still matters, because the adaptation matrix is
    // derived from it.
    const XyzColor& expected = c.expectD50 ? *D50WhitePointXyz() : d65;
    EXPECT_DOUBLE_EQ(white.X, expected.X);
    EXPECT_DOUBLE_EQ(white.Y, expected.Y);
    EXPECT_DOUBLE_EQ(white.Z, expected.Z);

    Matrix3x3 adaptation, bradford;
    ASSERT_TRUE(ReadAdaptationMatrix(&adaptation, profile.get()));
    if (c.expectBradford) {
        // Calls the library's own function with the tag's white and D50, so this shows which
        // whites the reader feeds in and not that the adaptation arithmetic is right.
        ASSERT_TRUE(ChromaticAdaptationMatrix(&bradford, nullptr, &d65, D50WhitePointXyz()));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(adaptation.v[r].n[k], bradford.v[r].n[k]);
    } else {
        EXPECT_TRUE(IsIdentityMatrix(&adaptation));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderMediaWhite,
    ::testing::Values(
        WhiteCase{"Version2DisplayIsD50AndAdaptsItsWhite", 2.1, ProfileClass::Display, true, true,
                  true},
        WhiteCase{"Version4DisplayKeepsItsWhite", 4.4, ProfileClass::Display, true, false, false},
        WhiteCase{"Version2PrinterKeepsItsWhite", 2.1, ProfileClass::Output, true, false, false},
        WhiteCase{"NoWhiteIsD50", 2.1, ProfileClass::Display, false, true, false}),
    [](const ::testing::TestParamInfo<WhiteCase>& info) { return info.param.name; });

TEST(Readers, AdaptationMatrixComesFromChadWhenPresent)
{
    // A version-2 display with a stored white would otherwise get a matrix derived from that
    // white, so this also shows that 'chad' comes first.
    ProfilePtr profile = NewProfile(2.1, ProfileClass::Display, Rgb, Xyz);
    const XyzColor d65 = {0.9505, 1.0, 1.0890};
    const double chad[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::MediaWhitePoint, &d65));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::ChromaticAdaptation, chad));
    Matrix3x3 m;
    ASSERT_TRUE(ReadAdaptationMatrix(&m, profile.get()));
    // Nine different numbers reveal a transposed or shifted read. Element 5 must be at row 1,
    // column 2 and hold 6; a transposed matrix would have 8 there.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.v[i / 3].n[i % 3], chad[i]);
}

TEST(Readers, UnreadableWhiteOrChadCountsAsAbsent)
{
    const XyzColor d65 = {0.9505, 1.0, 1.0890};
    const double chad[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Both tags start out readable and each is then spoiled in a copy of its own, so each fallback
    // is seen by itself: D50 for the white, the identity for the matrix. Both readers still report
    // success.
    ProfilePtr v4 = NewProfile(4.4, ProfileClass::Display, Rgb, Xyz);
    ASSERT_TRUE(StoreTag(v4.get(), TagSig::MediaWhitePoint, &d65));
    ASSERT_TRUE(StoreTag(v4.get(), TagSig::ChromaticAdaptation, chad));

    ProfilePtr noWhite = WithUnreadableTag(v4.get(), TagSig::MediaWhitePoint);
    ASSERT_NE(noWhite, nullptr);
    XyzColor white{};
    ASSERT_TRUE(ReadMediaWhite(&white, noWhite.get()));
    EXPECT_EQ(white.X, D50X);
    EXPECT_EQ(white.Z, D50Z);

    ProfilePtr noChad = WithUnreadableTag(v4.get(), TagSig::ChromaticAdaptation);
    ASSERT_NE(noChad, nullptr);
    Matrix3x3 m;
    ASSERT_TRUE(ReadAdaptationMatrix(&m, noChad.get()));
    EXPECT_TRUE(IsIdentityMatrix(&m));

    // A version-2 display profile whose 'wtpt' cannot be read adapts nothing.
    ProfilePtr v2 = NewProfile(2.1, ProfileClass::Display, Rgb, Xyz);
    ASSERT_TRUE(StoreTag(v2.get(), TagSig::MediaWhitePoint, &d65));
    ProfilePtr v2NoWhite = WithUnreadableTag(v2.get(), TagSig::MediaWhitePoint);
    ASSERT_TRUE(ReadAdaptationMatrix(&m, v2NoWhite.get()));
    EXPECT_TRUE(IsIdentityMatrix(&m));
}

TEST(Readers, AdaptationFromAnUnusableWhiteFails)
{
    ProfilePtr profile = NewProfile(2.1, ProfileClass::Display, Rgb, Xyz);
    // An all-zero white leaves nothing to scale by, so no adaptation to D50 can be computed.
    // Unlike a missing or unreadable white this is reported as a failure, and the matrix is still
    // set to the identity so that it holds defined values.
    const XyzColor black = {0.0, 0.0, 0.0};
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::MediaWhitePoint, &black));
    Matrix3x3 m;
    EXPECT_FALSE(ReadAdaptationMatrix(&m, profile.get()));
    EXPECT_TRUE(IsIdentityMatrix(&m));
}

// ---------------------------------------------------------------------------
// Intents

TEST(Readers, DeviceLinkServesOnlyItsHeaderIntentInEveryDirection)
{
    // No table is stored in this link, so the answers can come from the class and the header's
    // intent alone. The direction makes no difference.
    ProfilePtr link = NewProfile(4.4, ProfileClass::Link, Rgb, Cmyk);
    SetProfileIntent(link.get(), 0);
    for (uint32_t direction : {0u, 1u, 2u}) {
        EXPECT_TRUE(HasIntentLut(link.get(), 0, direction)) << direction;
        EXPECT_FALSE(HasIntentLut(link.get(), 1, direction)) << direction;
    }
}

TEST(Readers, HasIntentLutLooksAtThe16BitTableOfTheDirection)
{
    ProfilePtr profile = NewProfile(4.4, ProfileClass::Output, Rgb, Lab);
    PipelinePtr in = MarkerPipeline(3, 3, 0.1);
    // With A2B1 and B2A1 stored as 16-bit tables, intents 1 and 3 are served in both directions,
    // since absolute shares the relative table. Intent 2 has no table of its own, and with no
    // colorants or curves the matrix-shaper model cannot help CanUseIntent either.
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::AToB1, in.get()));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::DToB0, in.get()));
    ASSERT_TRUE(StoreTag(profile.get(), TagSig::BToA1, in.get()));
    EXPECT_FALSE(HasIntentLut(profile.get(), 0, IntentDirection::Input));  // D2B0 only
    EXPECT_TRUE(HasIntentLut(profile.get(), 1, IntentDirection::Input));
    EXPECT_TRUE(HasIntentLut(profile.get(), 3, IntentDirection::Input));  // A2B1
    EXPECT_TRUE(HasIntentLut(profile.get(), 3, IntentDirection::Output));
    EXPECT_FALSE(HasIntentLut(profile.get(), 2, IntentDirection::Output));
    EXPECT_FALSE(HasIntentLut(profile.get(), 4, IntentDirection::Input));
    // Proofing: the intent in, relative colorimetric out; D2B0 serves
    // intent 0 in, nothing serves intent 2.
    EXPECT_TRUE(HasIntentLut(profile.get(), 1, IntentDirection::Proofing));
    EXPECT_TRUE(HasIntentLut(profile.get(), 0, IntentDirection::Proofing));
    EXPECT_FALSE(HasIntentLut(profile.get(), 2, IntentDirection::Proofing));
    EXPECT_FALSE(CanUseIntent(profile.get(), 2, IntentDirection::Input));
}

// A profile with float tables only: CanUseIntent answers as the readers
// read, the intent's own float table and no other.
struct FloatIntent {
    const char* name;
    std::vector<const char*> tags;
    uint32_t intent;
    uint32_t direction;
    bool expected;
};

void PrintTo(const FloatIntent& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderFloatIntent : public ::testing::TestWithParam<FloatIntent> {};

TEST_P(ReaderFloatIntent, CanUseIntentCountsTheTablesTheReadersRead)
{
    const FloatIntent& c = GetParam();
    ProfilePtr built = NewProfile(4.4, ProfileClass::Output, Rgb, Lab);
    PipelinePtr marker = MarkerPipeline(3, 3, 0.5);
    for (const char* tag : c.tags) ASSERT_TRUE(StoreTag(built.get(), Sig(tag), marker.get()));
    // Reopening makes the float tables come from file bytes, and the loop below confirms that they
    // load and have the multi-process type. Without that check, a case that expects false could
    // pass merely because its tag was unreadable.
    ProfilePtr profile = Reopen(built.get());
    ASSERT_NE(profile, nullptr);
    for (const char* tag : c.tags) {
        ASSERT_NE(LoadTag(profile.get(), Sig(tag)), nullptr) << tag;
        ASSERT_EQ(StoredTagType(profile.get(), Sig(tag)), TypeSig::MultiProcessElement) << tag;
    }

    EXPECT_EQ(CanUseIntent(profile.get(), c.intent, c.direction), c.expected);
    // HasIntentLut still answers for the 16-bit tables alone.
    EXPECT_FALSE(HasIntentLut(profile.get(), c.intent, IntentDirection::Input));
    // The answer is what the readers give: proofing reads the intent in and
    // relative colorimetric out.
    const bool input = c.direction != IntentDirection::Output;
    const bool output = c.direction != IntentDirection::Input;
    // Proofing needs two pipelines with different intents. For D2B2 and B2D1 at intent 2, the
    // input is read with intent 2 and the output with intent 1, and both exist. With B2D0 in place
    // of B2D1 the output fails, because a float table of intent 0 does not serve intent 1.
    const uint32_t outputIntent = c.direction == IntentDirection::Proofing ? 1 : c.intent;
    // A side the direction does not use counts as readable, so an input question is not spoiled by
    // a missing output table. Comparing with the readers themselves keeps CanUseIntent from
    // promising a pipeline that cannot be built.
    const bool read =
        (!input || PipelinePtr(ReadInputPipeline(profile.get(), c.intent)) != nullptr) &&
        (!output || PipelinePtr(ReadOutputPipeline(profile.get(), outputIntent)) != nullptr);
    EXPECT_EQ(read, c.expected);
}

constexpr uint32_t In = IntentDirection::Input;
constexpr uint32_t Out = IntentDirection::Output;
constexpr uint32_t Proof = IntentDirection::Proofing;

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderFloatIntent,
    ::testing::Values(FloatIntent{"D2B0ServesInput", {"D2B0"}, 0, In, true},
                      FloatIntent{"D2B0DoesNotServeOutput", {"D2B0"}, 0, Out, false},
                      FloatIntent{"D2B0DoesNotStandInForIntent1", {"D2B0"}, 1, In, false},
                      FloatIntent{"B2D0ServesOutput", {"B2D0"}, 0, Out, true},
                      FloatIntent{"B2D0DoesNotServeInput", {"B2D0"}, 0, In, false},
                      FloatIntent{"AbsoluteHasItsOwnD2B3", {"D2B1", "D2B3"}, 3, In, true},
                      FloatIntent{"AbsoluteDoesNotUseD2B1", {"D2B1"}, 3, In, false},
                      FloatIntent{"ProofingWithRelativeOut", {"D2B2", "B2D1"}, 2, Proof, true},
                      FloatIntent{"ProofingWithoutRelativeOut", {"D2B2", "B2D0"}, 2, Proof,
                                  false}),
    [](const ::testing::TestParamInfo<FloatIntent>& info) { return info.param.name; });

TEST(Readers, UnexpectedDirectionIsReported)
{
    // Has to exist before the call, since it gathers the reports made during its lifetime. The
    // call must both answer false and report, so that a bad direction is not mistaken for a
    // missing table.
    ReportCollector reports(nullptr);
    ProfilePtr profile = MatrixShaperProfile();
    EXPECT_FALSE(HasIntentLut(profile.get(), 0, 7));
    EXPECT_EQ(reports.last(), "Unexpected direction (7)");
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
}

TEST(Readers, HasMatrixShaperByColourSpace)
{
    CurvePtr gamma(BuildGammaCurve(nullptr, 1.8));
    ProfilePtr gray(BuildGrayProfile(nullptr, gamma.get()));
    EXPECT_TRUE(HasMatrixShaper(gray.get()));
    ProfilePtr grayWithout(BuildGrayProfile(nullptr, nullptr));
    EXPECT_FALSE(HasMatrixShaper(grayWithout.get()));
    ProfilePtr rgb = MatrixShaperProfile();
    EXPECT_TRUE(HasMatrixShaper(rgb.get()));
    // All six RGB tags are still in the profile. The colour space decides which model is looked
    // for, and CMYK has none, so the tags no longer count.
    SetProfileColorSpace(rgb.get(), Cmyk);
    EXPECT_FALSE(HasMatrixShaper(rgb.get()));
    EXPECT_FALSE(HasMatrixShaper(nullptr));
}

// ---------------------------------------------------------------------------
// Texts and sequences

TEST(Readers, InfoTextsByNumber)
{
    ProfilePtr profile(BuildSrgbProfile());
    char text[64];
    EXPECT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Description, "en", "US", text, sizeof text),
        14u);
    EXPECT_STREQ(text, "sRGB built-in");
    EXPECT_EQ(ReadInfoTextAscii(profile.get(), InfoText::Copyright, "fr", "FR", nullptr, 0), 25u);
    EXPECT_EQ(
        ReadInfoTextAscii(profile.get(), InfoText::Manufacturer, "en", "US", text, sizeof text),
        0u);
    EXPECT_EQ(ReadInfoTextAscii(profile.get(), 4, "en", "US", text, sizeof text), 0u);

    char16_t wide[8];
    // Sizes are in bytes here. The buffer has 16 bytes, or 8 units, so the text is cut to 7 units
    // plus a terminator, and the size returned is what was written and not what the full text
    // would need.
    EXPECT_EQ(ReadInfoTextWide(profile.get(), InfoText::Description, "en", "US", wide, sizeof wide),
              sizeof wide);
    EXPECT_EQ(std::u16string(wide), u"sRGB bu");
    EXPECT_EQ(ReadInfoTextWide(profile.get(), 4, "en", "US", wide, sizeof wide), 0u);
}

// The caller owns the list and has to destroy it, also after StoreTag.
MultiLocalizedUnicode* EnglishText(const char* text)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(nullptr, 1);
    EXPECT_TRUE(SetLocalizedAscii(list, "en", "US", text));
    return list;
}

std::string AsciiOf(const MultiLocalizedUnicode* list)
{
    char buffer[128] = {};
    if (!list || GetLocalizedAscii(list, "en", "US", buffer, sizeof buffer) == 0) return "(none)";
    return buffer;
}

TEST(Readers, DescribeProfileChainCopiesIdentitiesAndTexts)
{
    ScopedContext context;
    ProfilePtr first(BuildSrgbProfile());
    ProfilePtr second = NewProfile(4.4, ProfileClass::Output, Cmyk, Lab);
    const uint32_t tech = FourCC("offs");
    ASSERT_TRUE(StoreTag(second.get(), FourCC("tech"), &tech));
    for (auto [tag, text] : {std::pair{"dmnd", "Maker"}, std::pair{"dmdd", "Press"},
                             std::pair{"desc", "Proof stock"}}) {
        MultiLocalizedUnicode* list = EnglishText(text);
        ASSERT_TRUE(StoreTag(second.get(), Sig(tag), list));
        DestroyMultiLocalizedUnicode(list);
    }
    // These header fields are set directly on the handle. Each gets a value of its own, so an
    // entry that copies the wrong field shows up.
    second->Manufacturer = FourCC("VARN");
    second->Model = FourCC("M001");
    second->Attributes = 3;
    second->ProfileId[0] = 0xAB;

    ProfileHandle* const chain[2] = {first.get(), second.get()};
    ProfileSequenceDescription* sequence = DescribeProfileChain(context, 2, chain);
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->Count, 2u);
    // The first profile has neither a technology tag nor a manufacturer text. Absent items become
    // 0 and null in the entry and do not make the whole description fail.
    EXPECT_EQ(sequence->Entries[0].Technology, 0u);
    EXPECT_EQ(sequence->Entries[0].Manufacturer, nullptr);
    EXPECT_EQ(AsciiOf(sequence->Entries[0].Description), "sRGB built-in");
    const ProfileSequenceEntry& e = sequence->Entries[1];
    EXPECT_EQ(e.Technology, tech);
    EXPECT_EQ(e.DeviceManufacturer, FourCC("VARN"));
    EXPECT_EQ(e.DeviceModel, FourCC("M001"));
    EXPECT_EQ(e.Attributes, 3u);
    EXPECT_EQ(e.ProfileId[0], 0xAB);
    EXPECT_EQ(AsciiOf(e.Manufacturer), "Maker");
    EXPECT_EQ(AsciiOf(e.Model), "Press");
    EXPECT_EQ(AsciiOf(e.Description), "Proof stock");
    // The copies belong to the sequence's context.
    EXPECT_EQ(e.Description->Context, context.context);
    DestroyProfileSequenceDescription(sequence);

    EXPECT_EQ(DescribeProfileChain(context, 0, chain), nullptr);
    // A null profile anywhere in the chain fails the whole call, even after a valid first entry
    // has been filled, so no partial sequence is handed out.
    ProfileHandle* const withNull[2] = {first.get(), nullptr};
    EXPECT_EQ(DescribeProfileChain(context, 2, withNull), nullptr);
}

TEST(Readers, WriteSequenceTagsAddsPsidFromVersion4)
{
    ProfilePtr source(BuildSrgbProfile());
    MultiLocalizedUnicode* model = EnglishText("Monitor");
    ASSERT_TRUE(StoreTag(source.get(), FourCC("dmdd"), model));
    DestroyMultiLocalizedUnicode(model);
    ProfileHandle* const chain[1] = {source.get()};
    ProfileSequenceDescription* sequence = DescribeProfileChain(nullptr, 1, chain);
    ASSERT_NE(sequence, nullptr);
    for (double version : {2.1, 4.0}) {
        SCOPED_TRACE(version);
        ProfilePtr target = NewProfile(version, ProfileClass::Link, Rgb, Rgb);
        ASSERT_TRUE(WriteSequenceTags(target.get(), sequence));
        EXPECT_TRUE(HasTag(target.get(), FourCC("pseq")));
        // Version 4.0 itself already gets 'psid'; 2.1 gets 'pseq' alone, and its lookup of 'psid'
        // below must give null.
        EXPECT_EQ(HasTag(target.get(), FourCC("psid")), version >= 4.0);
        // Both tags survive a save: 'pseq' keeps the device texts, 'psid'
        // the description.
        ProfilePtr reopened = Reopen(target.get());
        const auto* stored = static_cast<const ProfileSequenceDescription*>(
            LoadTag(reopened.get(), FourCC("pseq")));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(AsciiOf(stored->Entries[0].Model), "Monitor");
        const auto* ids = static_cast<const ProfileSequenceDescription*>(
            LoadTag(reopened.get(), FourCC("psid")));
        if (version >= 4.0) {
            ASSERT_NE(ids, nullptr);
            EXPECT_EQ(AsciiOf(ids->Entries[0].Description), "sRGB built-in");
        } else {
            EXPECT_EQ(ids, nullptr);
        }
    }
    EXPECT_FALSE(WriteSequenceTags(source.get(), nullptr));
    DestroyProfileSequenceDescription(sequence);
}

// ---------------------------------------------------------------------------
// Allocation failures

TEST(Readers, NoLeakWhenAllocationsFail)
{
    BudgetContext budget;
    const int failures = WalkAllocationFailures([&]() {
        ProfilePtr profile = MatrixShaperProfile(budget);
        if (!profile) return false;
        SetProfilePcs(profile.get(), Lab);
        PipelinePtr input(ReadInputPipeline(profile.get(), 0));
        PipelinePtr output(ReadOutputPipeline(profile.get(), 0));
        ProfileHandle* const chain[1] = {profile.get()};
        ProfileSequenceDescription* sequence = DescribeProfileChain(budget, 1, chain);
        // The callback reports success just when all three results exist. A failed allocation may
        // leave any of them null, which is an accepted outcome as long as nothing leaks.
        const bool ok = input && output && sequence;
        // The sequence is a plain pointer with no owner, so it is destroyed before the return
        // whether or not the pipelines were built. It can be null here.
        DestroyProfileSequenceDescription(sequence);
        return ok;
    });
    // Guards the test itself: a walk that made hardly any allocation fail would pass without
    // having tried the cleanup paths.
    EXPECT_GT(failures, 10);

    WalkAllocationFailures([&]() {
        ProfilePtr profile(BuildLabV2ProfileInContext(budget, nullptr));
        if (!profile) return false;
        PipelinePtr input(ReadInputPipeline(profile.get(), 0));
        PipelinePtr link(ReadDeviceLinkPipeline(profile.get(), 0));
        return input && link;
    });
}

// ---------------------------------------------------------------------------
// The shared corpus

ProfilePtr OpenCorpusProfile(const char* folder, const char* name)
{
    // Callers check that CorpusDir is not empty before they get here, and then test the result,
    // since a file that cannot be opened gives a null profile.
    const std::string path =
        (std::filesystem::path(CorpusDir()) / "icc" / folder / name).string();
    return ProfilePtr(OpenProfileFromFile(path.c_str(), "r"));
}

TEST(ReadersCorpus, EveryRealProfileGivesPipelinesForTheIntentsItSupports)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    int checked = 0;
    for (const std::string& file : CorpusFiles("real")) {
        SCOPED_TRACE(std::filesystem::path(file).filename().string());
        ProfilePtr profile(OpenProfileFromFile(file.c_str(), "r"));
        // Version-5 profiles use classes and tag types of another format.
        if (!profile || GetProfileVersionWord(profile.get()) >= 0x05000000u) continue;
        ++checked;
        const uint32_t inputs = ColorSpaceChannels(GetProfileColorSpace(profile.get()));
        for (uint32_t intent = 0; intent < 4; ++intent) {
            SCOPED_TRACE(intent);
            // CanUseIntent is taken as a promise: where it says yes, the reader must deliver.
            // Intents it declines are passed over, so a profile with tables in one direction is
            // still checked for that direction.
            if (CanUseIntent(profile.get(), intent, IntentDirection::Input)) {
                PipelinePtr input(ReadInputPipeline(profile.get(), intent));
                ASSERT_NE(input, nullptr);
                EXPECT_EQ(GetPipelineInputChannels(input.get()), inputs);
                EXPECT_EQ(GetPipelineOutputChannels(input.get()), 3u);
                for (float v : EvaluateFloat(input.get(), std::vector<float>(inputs, 0.5f)))
                    EXPECT_TRUE(std::isfinite(v));
            }
            if (CanUseIntent(profile.get(), intent, IntentDirection::Output)) {
                PipelinePtr output(ReadOutputPipeline(profile.get(), intent));
                ASSERT_NE(output, nullptr);
                EXPECT_EQ(GetPipelineInputChannels(output.get()), 3u);
                EXPECT_EQ(GetPipelineOutputChannels(output.get()), inputs);
            }
        }
    }
    // Many files are skipped without a message above, so the minimum makes sure that enough of
    // them really were tested.
    EXPECT_GE(checked, 20);
}

// Jobs share one opened profile: threads that read its pipelines before any
// tag is cached all get what a single reader gets.
TEST(ReadersCorpus, ConcurrentReadersOfAFreshProfileAgree)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    for (const char* name : {"Coated_FOGRA39_CMYK.icc", "sRGB_parametric.icc", "sRGB_LUT.icc"}) {
        SCOPED_TRACE(name);
        // Collects PCS and device values for four intents and three input levels. A CMYK profile
        // gives 4 * 3 * (3 + 4) = 84 numbers. If either pipeline is missing the result is empty,
        // and the check on the single-reader run keeps two empty results from passing as
        // agreement.
        auto evaluate = [](ProfileHandle* profile) {
            std::vector<float> computed;
            const uint32_t inputs = ColorSpaceChannels(GetProfileColorSpace(profile));
            for (uint32_t intent = 0; intent < 4; ++intent) {
                PipelinePtr input(ReadInputPipeline(profile, intent));
                PipelinePtr output(ReadOutputPipeline(profile, intent));
                if (!input || !output) return std::vector<float>{};
                for (float v : {0.0f, 0.3f, 1.0f}) {
                    const std::vector<float> pcs = EvaluateFloat(input.get(), std::vector<float>(inputs, v));
                    computed.insert(computed.end(), pcs.begin(), pcs.end());
                    const std::vector<float> back = EvaluateFloat(output.get(), pcs);
                    computed.insert(computed.end(), back.begin(), back.end());
                }
            }
            return computed;
        };
        ProfilePtr alone = OpenCorpusProfile("real", name);
        ASSERT_NE(alone, nullptr);
        const std::vector<float> expected = evaluate(alone.get());
        ASSERT_FALSE(expected.empty());

        // Opened a second time on purpose. The handle used for the expected values has its tags
        // loaded by now, while the threads have to meet a profile in which nothing is cached yet.
        ProfilePtr shared = OpenCorpusProfile("real", name);
        ASSERT_NE(shared, nullptr);
        // Sized before the threads start, so the elements do not move while each thread writes to
        // its own. The results are read after all threads have been joined, so the vector needs no
        // lock.
        std::vector<std::vector<float>> results(8);
        std::vector<std::thread> threads;
        for (auto& result : results)
            threads.emplace_back([&] { result = evaluate(shared.get()); });
        for (std::thread& t : threads) t.join();
        // Exact equality is right here: the same operations on the same tables give the same
        // floats, and any difference means that a thread saw a tag in an unfinished state.
        for (const auto& result : results) EXPECT_EQ(result, expected);
    }
}

TEST(ReadersCorpus, NeutralRampThroughSrgbLikeProfilesIsNeutral)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    for (const char* name : {"sRGB_parametric.icc", "sRGB2014.icc", "sRGB_LUT.icc", "sRGB_HP.icc",
                             "Kodak_sRGB.icc", "sRGB_v4_ICC_preference.icc", "AdobeRGB.icc",
                             "Display_P3_parametric.icc"}) {
        SCOPED_TRACE(name);
        ProfilePtr profile = OpenCorpusProfile("real", name);
        ASSERT_NE(profile, nullptr);
        // Profiles in this list may use either PCS, and the same three floats mean different
        // colours in each, so the header decides how they are decoded.
        const bool labPcs = GetProfilePcs(profile.get()) == Lab;
        PipelinePtr input(ReadInputPipeline(profile.get(), 1));
        ASSERT_NE(input, nullptr);
        // Starts below any lightness, so that black with L 0 passes the strictly rising check at
        // step 0. After the loop it holds the L of device white.
        double previousL = -1.0;
        for (int step = 0; step <= 10; ++step) {
            const float v = float(step) / 10.0f;
            const std::vector<float> out = EvaluateFloat(input.get(), {v, v, v});
            const LabColor lab = labPcs ? UnitLabToLab(out) : UnitXyzToLab(out);
            EXPECT_NEAR(lab.a, 0.0, 0.5) << v;
            EXPECT_NEAR(lab.b, 0.0, 0.5) << v;
            EXPECT_GT(lab.L, previousL) << v;
            previousL = lab.L;
        }
        EXPECT_NEAR(previousL, 100.0, 0.5);
    }
}

TEST(ReadersCorpus, CmykDeviceToPcsToDeviceComesBack)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    for (const char* name : {"Coated_FOGRA39_CMYK.icc", "SWOP_Coated_20_GCR_CMYK.icc"}) {
        SCOPED_TRACE(name);
        ProfilePtr profile = OpenCorpusProfile("real", name);
        ASSERT_NE(profile, nullptr);
        PipelinePtr input(ReadInputPipeline(profile.get(), 1));
        PipelinePtr output(ReadOutputPipeline(profile.get(), 1));
        ASSERT_NE(input, nullptr);
        ASSERT_NE(output, nullptr);
        // CMYK to CMYK is not unique (black generation), so compare the
        // colours: device -> PCS -> device -> PCS. The samples lie inside
        // the gamut: a device value with an empty channel is on its surface,
        // where the output tables clip.
        double worst = 0.0;
        // Three levels each of C, M and Y and two of K make 54 samples. Both PCS results are
        // decoded as Lab, so a profile added to the list needs a Lab PCS.
        for (float c : {0.1f, 0.3f, 0.6f})
            for (float m : {0.1f, 0.3f, 0.6f})
                for (float y : {0.1f, 0.3f, 0.6f})
                    for (float k : {0.1f, 0.4f}) {
                        const std::vector<float> lab1 = EvaluateFloat(input.get(), {c, m, y, k});
                        const std::vector<float> cmyk = EvaluateFloat(output.get(), lab1);
                        const std::vector<float> lab2 = EvaluateFloat(input.get(), cmyk);
                        const LabColor a = UnitLabToLab(lab1), b = UnitLabToLab(lab2);
                        worst = std::max(worst, LabDeltaE(&a, &b));
                    }
        EXPECT_LT(worst, 1.5);
    }
}

TEST(ReadersCorpus, HostileProfilesGivePipelinesOrFailCleanly)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    int withPipelines = 0;
    for (const std::string& file : CorpusFiles("edge")) {
        SCOPED_TRACE(std::filesystem::path(file).filename().string());
        ProfilePtr profile(OpenProfileFromFile(file.c_str(), "r"));
        if (!profile) continue;
        // Runs one past the four intents that have tables, so that intent 4, where just the gray
        // or matrix-shaper model can answer, is tried on these files as well.
        for (uint32_t intent = 0; intent < 5; ++intent) {
            PipelinePtr pipelines[3] = {PipelinePtr(ReadInputPipeline(profile.get(), intent)),
                                        PipelinePtr(ReadOutputPipeline(profile.get(), intent)),
                                        PipelinePtr(ReadDeviceLinkPipeline(profile.get(), intent))};
            for (const PipelinePtr& p : pipelines) {
                // A null pipeline is an accepted answer for a damaged profile. What the test
                // demands is that a pipeline which is returned has usable channel counts and can
                // be evaluated.
                if (!p) continue;
                ++withPipelines;
                const uint32_t inputs = GetPipelineInputChannels(p.get());
                EXPECT_GE(inputs, 1u);
                EXPECT_LT(inputs, PipelineChannelLimit);
                EXPECT_GE(GetPipelineOutputChannels(p.get()), 1u);
                EXPECT_LT(GetPipelineOutputChannels(p.get()), PipelineChannelLimit);
                // Evaluation must stay inside its buffers whatever the data.
                for (float v : {0.0f, 0.5f, 1.0f}) {
                    std::vector<float> in(MaxStageChannels, v), out(MaxStageChannels);
                    uint16_t in16[MaxStageChannels] = {}, out16[MaxStageChannels];
                    EvaluatePipelineFloat(in.data(), out.data(), p.get());
                    FloatsToWords16(in.data(), in16, inputs);
                    EvaluatePipeline16(in16, out16, p.get());
                }
            }
            XyzColor white;
            Matrix3x3 adaptation;
            // The white must be available for every profile that opens, because an absent or
            // unreadable tag gives D50. The adaptation matrix may fail on an unusable white, so it
            // is called without checking its result.
            EXPECT_TRUE(ReadMediaWhite(&white, profile.get()));
            ReadAdaptationMatrix(&adaptation, profile.get());
        }
    }
    EXPECT_GT(withPipelines, 0);
}

TEST(ReadersCorpus, HostileTablesAreRefusedWithAReport)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    ReportCollector reports(nullptr);
    ProfilePtr broken = OpenCorpusProfile("edge", "b2a_no_clut.icc");
    ASSERT_NE(broken, nullptr);
    // HasIntentLut says yes although the read fails: it looks for the tag without judging the
    // table inside. The damage comes out when the reader loads the tag, which has to give null
    // together with a report that names it.
    EXPECT_TRUE(HasIntentLut(broken.get(), 0, IntentDirection::Input));
    EXPECT_EQ(PipelinePtr(ReadInputPipeline(broken.get(), 0)), nullptr);
    EXPECT_TRUE(reports.contains("Corrupted tag 'A2B0'"));

    ProfilePtr gray = OpenCorpusProfile("edge", "large_g.icc");
    ASSERT_NE(gray, nullptr);
    PipelinePtr input(ReadInputPipeline(gray.get(), 0));
    PipelinePtr output(ReadOutputPipeline(gray.get(), 0));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(GetPipelineInputChannels(input.get()), 1u);
    EXPECT_EQ(GetPipelineOutputChannels(output.get()), 1u);
}

}  // namespace
}  // namespace cms
