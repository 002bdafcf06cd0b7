// The synthetic press profile: what the tests of black points, gamut checks
// and ink limits lean on must itself hold.
#include "transform/press_support.h"

#include <algorithm>
#include <array>
#include <random>

namespace cms {
namespace {

using namespace test;

constexpr press::BlackGeneration None = press::BlackGeneration::None;
constexpr press::BlackGeneration Light = press::BlackGeneration::Light;
constexpr press::BlackGeneration Heavy = press::BlackGeneration::Heavy;

TEST(PressProfile, IsAVersion2PrinterWithSixteenBitTablesForEveryIntentAndAGamutTag)
{
    // The default settings are light black generation and a 300 percent ink limit. Their bytes are
    // built at the first request and come from the shared map afterwards, so later tests open a
    // fresh profile without separating the grid again.
    ProfilePtr press = PressProfile();
    ASSERT_TRUE(press);
    EXPECT_EQ(GetProfileVersionWord(press.get()), 0x02100000u);
    EXPECT_EQ(GetProfileDeviceClass(press.get()), ProfileClass::Output);
    EXPECT_EQ(GetProfileColorSpace(press.get()), SpaceSig::Cmyk);
    EXPECT_EQ(GetProfilePcs(press.get()), SpaceSig::Lab);
    for (uint32_t tag : {TagSig::AToB0, TagSig::AToB1, TagSig::AToB2, TagSig::BToA0,
                         TagSig::BToA1, TagSig::BToA2, TagSig::Gamut}) {
        SCOPED_TRACE(Text(tag));
        ASSERT_TRUE(LoadTag(press.get(), tag));
        EXPECT_EQ(StoredTagType(press.get(), tag), TypeSig::Lut16);
    }
    // The media white is the paper as measured.
    const auto* white = static_cast<const XyzColor*>(LoadTag(press.get(), TagSig::MediaWhitePoint));
    ASSERT_TRUE(white);
    const XyzColor paper = press::PaperWhite();
    EXPECT_NEAR(white->X, paper.X, 1e-4);
    EXPECT_NEAR(white->Y, paper.Y, 1e-4);
    EXPECT_NEAR(white->Z, paper.Z, 1e-4);
}

TEST(PressProfile, RefusesSettingsOutsideWhatAPressCanDo)
{
    // A refusal shows as an empty byte vector. 99 and 401 lie just outside the accepted ink
    // limits, and a grid of one point has no interval to interpolate in. The builder is called
    // directly because PressProfileBytes looks its map up by black generation and ink limit alone,
    // not by grid size.
    EXPECT_TRUE(press::BuildPressProfileBytes(nullptr, PressKind(Light, 99.0)).empty());
    EXPECT_TRUE(press::BuildPressProfileBytes(nullptr, PressKind(Light, 401.0)).empty());
    EXPECT_TRUE(press::BuildPressProfileBytes(nullptr, {Light, 300.0, 1}).empty());
}

TEST(PressModel, PrintsLikeAnOffsetPress)
{
    // Paper is the white of the media-relative colours; more ink is darker;
    // the inks have their hues.
    const double paper[4] = {0, 0, 0, 0};
    const LabColor white = ModelLab(paper);
    EXPECT_NEAR(white.L, 100.0, 1e-9);
    EXPECT_NEAR(white.a, 0.0, 1e-9);
    EXPECT_NEAR(white.b, 0.0, 1e-9);
    const double cyan[4] = {100, 0, 0, 0}, magenta[4] = {0, 100, 0, 0},
                 yellow[4] = {0, 0, 100, 0}, black[4] = {0, 0, 0, 100};
    EXPECT_LT(ModelLab(cyan).a, -20.0);
    EXPECT_LT(ModelLab(cyan).b, -20.0);
    EXPECT_GT(ModelLab(magenta).a, 50.0);
    EXPECT_GT(ModelLab(yellow).b, 70.0);
    EXPECT_LT(ModelLab(black).L, 25.0);
    // Starts above the paper's L* of 100, so the first step, with no ink at all, passes the strict
    // comparison as well.
    double previous = 101.0;
    for (double k = 0; k <= 100; k += 10) {
        const double ink[4] = {k, k, k, k};
        const double L = ModelLab(ink).L;
        EXPECT_LT(L, previous);
        previous = L;
    }
    // Dot gain: half the area of black prints darker than a linear mix
    // of paper and solid would.
    const double half[4] = {0, 0, 0, 50};
    const LabColor solidLab = ModelLab(black), halfLab = ModelLab(half);
    XyzColor solid, halfXyz;
    LabToXyz(nullptr, &solid, &solidLab);
    LabToXyz(nullptr, &halfXyz, &halfLab);
    // The paper has a Y of 1, so the right side is the linear mix of paper and solid. A solid with
    // an L* of 25 has a Y of about 0.044, which would put the bound at 0.522.
    EXPECT_LT(halfXyz.Y, 0.5 * (1.0 + solid.Y));
}

TEST(PressProfile, DeviceTablesFollowTheModel)
{
    ProfilePtr press = PressProfile();
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    TransformPtr toLab(NewTwoProfileTransform(press.get(), CmykDouble, lab.get(), LabDouble,
                                              RenderingIntent::RelativeColorimetric, 0));
    ASSERT_TRUE(toLab);
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    double worst = 0.0;
    // Nothing holds the total back here, so samples reach towards 400 percent, beyond the
    // profile's own limit of 300. The device-to-Lab tables have to describe such mixes too; the
    // ink limit concerns the opposite direction.
    for (int i = 0; i < 500; ++i) {
        const double ink[4] = {percent(random), percent(random), percent(random), percent(random)};
        LabColor read;
        ApplyTransform(toLab.get(), ink, &read, 1);
        const LabColor model = ModelLab(ink);
        worst = std::max(worst, LabDeltaE(&read, &model));
    }
    EXPECT_LT(worst, 1.5);
}

// Device colours comfortably inside what the press prints: every ink
// anywhere in its range, the total well under the limit.
std::vector<std::array<double, 4>> InsideColours(double limit)
{
    std::vector<std::array<double, 4>> colours;
    std::mt19937 random(99);
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    // Draws until 1500 mixes have been accepted, so the limit must lie well above 50 for the loop
    // to end. With a limit of 300 a mix is kept when its total is at most 250. The fixed seed
    // makes every call with the same limit return the same colours.
    while (colours.size() < 1500) {
        std::array<double, 4> ink = {percent(random), percent(random), percent(random),
                                     percent(random)};
        if (ink[0] + ink[1] + ink[2] + ink[3] <= limit - 50.0) colours.push_back(ink);
    }
    return colours;
}

// Takes the Lab of a printable mix, separates it to inks and reads those inks back to Lab. The
// Labs are compared and not the inks, because black can replace part of the three colour inks and
// a different mix may print the same colour.
TEST(PressProfile, SeparatesLabWithinAFewDeltaEAndWithinTheInkLimit)
{
    struct Case {
        press::BlackGeneration Black;
        double Limit;
    };
    const Case cases[] = {{Light, 300.0}, {Heavy, 260.0}, {None, 340.0}};
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Limit);
        ProfilePtr press = PressProfile(PressKind(c.Black, c.Limit));
        ASSERT_TRUE(press);
        TransformPtr separate(NewTwoProfileTransform(lab.get(), LabDouble, press.get(),
                                                     CmykDouble,
                                                     RenderingIntent::RelativeColorimetric, 0));
        TransformPtr read(NewTwoProfileTransform(press.get(), CmykDouble, lab.get(), LabDouble,
                                                 RenderingIntent::RelativeColorimetric, 0));
        ASSERT_TRUE(separate && read);
        std::vector<double> errors;
        double mostInk = 0.0;
        for (const auto& ink : InsideColours(c.Limit)) {
            const LabColor target = ModelLab(ink.data());
            double separated[4];
            ApplyTransform(separate.get(), &target, separated, 1);
            LabColor back;
            ApplyTransform(read.get(), separated, &back, 1);
            errors.push_back(LabDeltaE(&target, &back));
            mostInk = std::max(mostInk, separated[0] + separated[1] + separated[2] + separated[3]);
        }
        std::sort(errors.begin(), errors.end());
        // With 1500 sorted errors these are the elements 750 and 1425, the median and the 95th
        // percentile. The 74 errors after the second one are not bounded, which leaves room for a
        // few hard colours near the gamut's edge.
        EXPECT_LT(errors[errors.size() / 2], 2.0);
        EXPECT_LT(errors[errors.size() * 95 / 100], 5.0);
        // Checked on the largest total of the whole run, with half a percent allowed for
        // interpolation and rounding.
        EXPECT_LE(mostInk, c.Limit + 0.5);
    }
}

TEST(PressProfile, BlackGenerationDecidesHowMuchOfTheGreyBlackTakes)
{
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    // The black ink of mid and light greys under each setting.
    auto blackFor = [&](press::BlackGeneration black, double L) {
        ProfilePtr press = PressProfile(PressKind(black, 300.0));
        TransformPtr separate(NewTwoProfileTransform(lab.get(), LabDouble, press.get(),
                                                     CmykDouble,
                                                     RenderingIntent::RelativeColorimetric, 0));
        const LabColor grey = {L, 0.0, 0.0};
        // Zeroed so that a transform that could not be made reads as no black. The comparisons
        // between the settings below then fail, instead of working on an undefined value.
        double ink[4] = {};
        if (separate) ApplyTransform(separate.get(), &grey, ink, 1);
        return ink[3];
    };
    for (double L : {40.0, 60.0}) {
        SCOPED_TRACE(L);
        const double none = blackFor(None, L), light = blackFor(Light, L),
                     heavy = blackFor(Heavy, L);
        // The margins force a clear order. If no generation gives 0, light has to give more than 1
        // percent of black and heavy more than 11.
        EXPECT_LT(none, 1.0);
        EXPECT_GT(light, none + 1.0);
        EXPECT_GT(heavy, light + 10.0);
    }
    // Light generation leaves the highlights to the colour inks.
    EXPECT_LT(blackFor(Light, 85.0), 1.0);
    EXPECT_GT(blackFor(Heavy, 85.0), 1.0);
}

TEST(PressProfile, GamutTagFlagsWhatThePressCannotPrint)
{
    ProfilePtr press = PressProfile();
    ASSERT_TRUE(press);
    const auto* gamut = static_cast<const ColorPipeline*>(LoadTag(press.get(), TagSig::Gamut));
    ASSERT_TRUE(gamut);
    // The channel counts must be asserted before the lambda runs: it passes arrays of three words
    // in and one word out, and a wider pipeline would run past them.
    ASSERT_EQ(GetPipelineInputChannels(gamut), 3u);
    ASSERT_EQ(GetPipelineOutputChannels(gamut), 1u);
    // The tag reads version-2 Lab.
    auto flagged = [&](const LabColor& lab) {
        uint16_t in[3], out[1];
        LabToEncodedV2(in, &lab);
        EvaluatePipeline16(in, out, gamut);
        // Any non-zero word counts as out of gamut; the size of the value is not looked at.
        return out[0] != 0;
    };
    // The totals run from 0 to 140 percent, far below the limit of 300, so a flag here could not
    // be explained by the ink limit.
    const double printable[][4] = {{0, 0, 0, 0}, {40, 30, 30, 0}, {0, 60, 80, 0},
                                   {70, 0, 40, 20}, {20, 20, 20, 60}};
    for (const auto& ink : printable) EXPECT_FALSE(flagged(ModelLab(ink)));
    // Display primaries and colours beyond the solids.
    const LabColor beyond[] = {{30, 68, -112}, {88, -86, 83}, {50, 0, -90}, {95, 0, 110}};
    for (const LabColor& lab : beyond) EXPECT_TRUE(flagged(lab));
}

}  // namespace
}  // namespace cms
