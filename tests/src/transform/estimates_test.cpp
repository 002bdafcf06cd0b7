#include "transform/press_support.h"

#include <cmath>
#include <limits>

namespace cms {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Lab box clipping

struct ClipCase {
    const char* Name;
    LabColor In;
    // Same order as the bound arguments of ClipLabToAbBox, with each maximum before its minimum.
    // Swapping two of them here would still compile.
    double AMax, AMin, BMax, BMin;
    LabColor Out;
    bool Result;
};

TEST(ClipLabToAbBox, CutsTheHueRayAtTheBoxEdge)
{
    // Expected values follow the line from the neutral axis through the colour. In "0..45", a*
    // shrinks from 200 to 127, so b* becomes 100 * 127 / 200 = 63.5. In "225..315", b* stops at
    // -128, so a* becomes 50 * 128 / 300 = 128 / 6. Lightness is limited separately: above 100 it
    // is cut and the call succeeds, while below 0 the whole colour turns to zero and the call
    // returns false.
    const ClipCase cases[] = {
        {"inside", {50, 20, -30}, 127, -128, 127, -128, {50, 20, -30}, true},
        {"lightness above 100", {120, 10, 10}, 127, -128, 127, -128, {100, 10, 10}, true},
        {"negative lightness", {-1, 0, 0}, 127, -128, 127, -128, {0, 0, 0}, false},
        {"negative lightness out of the box", {-5, 300, 300}, 127, -128, 127, -128, {0, 0, 0},
         false},
        {"on the a* axis", {50, 200, 0}, 127, -128, 127, -128, {50, 127, 0}, true},
        {"on the b* axis, up", {50, 0, 300}, 127, -128, 127, -128, {50, 0, 127}, true},
        {"on the b* axis, down", {50, 0, -300}, 127, -128, 127, -128, {50, 0, -128}, true},
        // Each sector of the square: the ray meets the side it points at.
        {"0..45", {60, 200, 100}, 127, -128, 127, -128, {60, 127, 63.5}, true},
        {"45..135", {60, 100, 200}, 127, -128, 127, -128, {60, 63.5, 127}, true},
        {"135..225", {60, -200, -100}, 127, -128, 127, -128, {60, -128, -64}, true},
        {"225..315", {60, 50, -300}, 127, -128, 127, -128, {60, 128.0 / 6.0, -128}, true},
        {"315..360", {60, 300, -60}, 127, -128, 127, -128, {60, 127, -25.4}, true},
        // A box that is not square: the sector's cut (114.6, 125) lies
        // beyond the a* side, which then holds it.
        {"oblong box", {50, 110, 120}, 85, -85, 125, -75, {50, 85, 125}, true},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LabColor lab = c.In;
        EXPECT_EQ(ClipLabToAbBox(&lab, c.AMax, c.AMin, c.BMax, c.BMin), c.Result);
        EXPECT_NEAR(lab.L, c.Out.L, 1e-9);
        EXPECT_NEAR(lab.a, c.Out.a, 1e-9);
        EXPECT_NEAR(lab.b, c.Out.b, 1e-9);
        // The comparisons above allow 1e-9 of error in either direction. These allow none, so a
        // clipped colour may not overshoot its box even by a rounding step.
        if (c.Result) {
            EXPECT_LE(lab.a, c.AMax);
            EXPECT_GE(lab.a, c.AMin);
            EXPECT_LE(lab.b, c.BMax);
            EXPECT_GE(lab.b, c.BMin);
        }
    }
}

TEST(ClipLabToAbBox, AHueWithoutAngleIsReported)
{
    ReportCollector reports(nullptr);
    // Comparisons with NaN are false, so a* alone cannot show that the colour is outside. The b*
    // of 200 does, which makes the clipper need an angle it cannot have.
    LabColor lab = {50, std::numeric_limits<double>::quiet_NaN(), 200};
    EXPECT_FALSE(ClipLabToAbBox(&lab, 127, -128, 127, -128));
    EXPECT_EQ(reports.last(), "Invalid angle");
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
}

// ---------------------------------------------------------------------------
// RGB gamma

ProfilePtr GammaProfile(double gamma)
{
    CurvePtr curve(BuildGammaCurve(nullptr, gamma));
    return RgbProfile(nullptr, D65, SrgbPrimaries, curve.get());
}

TEST(EstimateRgbProfileGamma, ReadsTheExponentOfAnRgbProfilesGreys)
{
    for (double gamma : {1.0, 1.8, 2.2}) {
        SCOPED_TRACE(gamma);
        ProfilePtr profile = GammaProfile(gamma);
        ASSERT_TRUE(profile);
        EXPECT_NEAR(EstimateRgbProfileGamma(profile.get(), 0.1), gamma, 0.01);
    }
}

TEST(EstimateRgbProfileGamma, OnlyRgbDeviceProfilesHaveOne)
{
    CurvePtr curve(BuildGammaCurve(nullptr, 1.0));
    ProfilePtr gray(BuildGrayProfile(nullptr, curve.get()));
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ProfilePtr press = PressProfile();
    // An RGB profile of the abstract class.
    ProfilePtr abstractRgb = GammaProfile(1.0);
    // With its class unchanged this profile would read as gamma 1.0, as the test above shows, so
    // the class alone causes the refusal.
    SetProfileDeviceClass(abstractRgb.get(), ProfileClass::Abstract);
    for (ProfileHandle* profile : {gray.get(), lab.get(), press.get(), abstractRgb.get()}) {
        ASSERT_TRUE(profile);
        // -1.0 is a fixed marker and not a computed value, hence the exact comparison.
        EXPECT_EQ(EstimateRgbProfileGamma(profile, 0.1), -1.0);
    }
    // A curve that is no power law, judged strictly.
    const double params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    CurvePtr srgbCurve(BuildParametricCurve(nullptr, 4, params));
    ProfilePtr srgb = RgbProfile(nullptr, D65, SrgbPrimaries, srgbCurve.get());
    EXPECT_EQ(EstimateRgbProfileGamma(srgb.get(), 0.001), -1.0);
}

TEST(EstimateRgbProfileGamma, NearlyLinearSixteenBitInputKeepsItsExactPipeline)
{
    ProfilePtr linear = GammaProfile(1.0);
    ProfilePtr curved = GammaProfile(2.2);
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    struct Case {
        const char* Name;
        ProfileHandle* Profile;
        uint32_t Format;
        bool Exact;
    };
    // The second and third rows each change one thing from the first, the sample width or the
    // curve, so both conditions are shown to be needed for NoOptimization to be set.
    const Case cases[] = {
        {"linear, 16-bit", linear.get(), Rgb16, true},
        {"linear, 8-bit", linear.get(), Rgb8, false},
        {"gamma 2.2, 16-bit", curved.get(), Rgb16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TransformPtr t(NewTwoProfileTransform(c.Profile, c.Format, lab.get(), Lab16,
                                              RenderingIntent::RelativeColorimetric, 0));
        ASSERT_TRUE(t);
        EXPECT_EQ((QueryTransformFlags(t.get()) & TransformFlag::NoOptimization) != 0, c.Exact);
    }
}

// ---------------------------------------------------------------------------
// Total ink coverage

TEST(EstimateTotalInkCoverage, FindsThePressInkLimit)
{
    struct Case {
        press::BlackGeneration Black;
        double Limit;
    };
    const Case cases[] = {
        {press::BlackGeneration::Light, 300.0},
        {press::BlackGeneration::Heavy, 260.0},
        {press::BlackGeneration::None, 340.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Limit);
        ProfilePtr press = PressProfile(PressKind(c.Black, c.Limit));
        ASSERT_TRUE(press);
        const double coverage = EstimateTotalInkCoverage(press.get());
        // The estimate walks a coarse Lab grid through the separation's own
        // grid: it meets the heaviest node only between its neighbours.
        EXPECT_LE(coverage, c.Limit + 0.5);
        // For a limit of 300 the accepted range is 285 to 300.5. The lower bound is loose because
        // the sampling can miss the peak, the upper one tight because no sampled colour should
        // exceed the limit.
        EXPECT_GE(coverage, c.Limit * 0.95);
    }
}

TEST(EstimateTotalInkCoverage, OnlyPrintersLayDownInk)
{
    // Declared first so that it is destroyed last, after the profiles created in it.
    ScopedContext context;
    ProfilePtr srgb = SrgbIn(context);
    // Works on CMYK and still yields 0, so a CMYK colour space alone does not make a profile count
    // as a printer.
    ProfilePtr limiter(InkLimiting(context, SpaceSig::Cmyk, 300));
    for (ProfileHandle* profile : {srgb.get(), limiter.get()}) {
        ASSERT_TRUE(profile);
        EXPECT_EQ(EstimateTotalInkCoverage(profile), 0.0);
    }
}

TEST(EstimateTotalInkCoverage, RealPressProfilesLayDownThreeToFourHundredPercent)
{
    int seen = 0;
    for (const std::string& file : CorpusFiles("real")) {
        ProfilePtr profile(OpenProfileFromFile(file.c_str(), "r"));
        // The null test must come first, since files that fail to open are passed over and must
        // not reach the queries.
        if (!profile || GetProfileDeviceClass(profile.get()) != ProfileClass::Output ||
            GetProfileColorSpace(profile.get()) != SpaceSig::Cmyk)
            continue;
        SCOPED_TRACE(file);
        ++seen;
        const double coverage = EstimateTotalInkCoverage(profile.get());
        EXPECT_GE(coverage, 290.0);
        EXPECT_LE(coverage, 400.5);
    }
    // Without this, a corpus lacking such profiles would pass with nothing measured.
    if (seen == 0) GTEST_SKIP() << "no CMYK press profile in the corpus";
}

}  // namespace
}  // namespace cms
