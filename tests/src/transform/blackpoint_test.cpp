#include "transform/estimates.h"
#include "transform/press_support.h"

#include <cmath>
#include <functional>
#include <limits>

namespace cms {
namespace {

using namespace test;

constexpr XyzColor Unset = {1.0, 1.0, 1.0};

// An RGB display profile (version 4.4) whose curves lift black: device 0
// gives `black` of every colorant, so device black is the neutral `black`
// times the white.
ProfilePtr RaisedBlackProfile(double black)
{
    const double gamma = 2.2;
    // Y = (aX + b)^g + e, with the top of the curve at 1.
    const double params[7] = {gamma, std::pow(1.0 - black, 1.0 / gamma), 0.0, 0.0, 0.0, black,
                              0.0};
    CurvePtr curve(BuildParametricCurve(nullptr, 5, params));
    return RgbProfile(nullptr, D65, SrgbPrimaries, curve.get());
}

// The press profile as a version-4 profile: a CMYK LUT profile of that
// version.
ProfilePtr Version4Press()
{
    ProfilePtr press = PressProfile();
    if (press) SetProfileVersionNumber(press.get(), 4.4);
    return press;
}

LabColor LabOfXyz(const XyzColor& xyz)
{
    LabColor lab;
    XyzToLab(nullptr, &lab, &xyz);
    return lab;
}

double LightnessOf(double Y)
{
    const XyzColor xyz = {D50X * Y, Y, D50Z * Y};
    return LabOfXyz(xyz).L;
}

// ---------------------------------------------------------------------------
// The quadratic fit

struct FitCase {
    const char* Name;
    std::function<double(double)> Curve;
    std::vector<double> X;
    double Root;
};

std::vector<double> Range(double from, double to, double step)
{
    std::vector<double> x;
    for (double v = from; v <= to + 1e-12; v += step) x.push_back(v);
    return x;
}

TEST(QuadraticFitRoot, FindsTheRootTheFitCrossesAndKeepsItWithinTheDarkEnd)
{
    const FitCase cases[] = {
        // Opening upwards: the larger root.
        {"parabola", [](double x) { return (x - 3.0) * (x + 10.0) / 100.0; }, Range(5, 30, 1), 3.0},
        // Opening downwards the same formula gives the smaller root.
        {"downwards", [](double x) { return -(x - 2.0) * (x - 20.0); }, Range(4, 16, 1), 2.0},
        {"straight line", [](double x) { return 2.0 * x - 8.0; }, Range(5, 20, 0.5), 4.0},
        {"root above 50", [](double x) { return x - 70.0; }, Range(10, 40, 1), 50.0},
        {"negative root", [](double x) { return x + 5.0; }, Range(0, 20, 1), 0.0},
        {"no real root", [](double x) { return x * x + 1.0; }, Range(1, 10, 1), 0.0},
        {"flat", [](double) { return 0.4; }, Range(1, 10, 1), 0.0},
        {"one abscissa", [](double) { return 0.4; }, {7, 7, 7, 7, 7}, 0.0},
        {"three points", [](double x) { return x - 5.0; }, {6, 7, 8}, 0.0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> y;
        for (double x : c.X) y.push_back(c.Curve(x));
        EXPECT_NEAR(QuadraticFitRoot(uint32_t(c.X.size()), c.X.data(), y.data()), c.Root, 1e-6);
    }
}

// ---------------------------------------------------------------------------
// The estimators' cases

TEST(BlackPoint, Version4LutProfilesUseTheFixedPerceptualBlack)
{
    ProfilePtr press = Version4Press();
    ASSERT_TRUE(press);
    for (uint32_t intent : {RenderingIntent::Perceptual, RenderingIntent::Saturation}) {
        SCOPED_TRACE(intent);
        XyzColor input = Unset, output = Unset;
        EXPECT_TRUE(EstimateInputBlackPoint(&input, press.get(), intent));
        EXPECT_TRUE(EstimateOutputBlackPoint(&output, press.get(), intent));
        for (const XyzColor& black : {input, output}) {
            EXPECT_EQ(black.X, 0.00336);
            EXPECT_EQ(black.Y, 0.0034731);
            EXPECT_EQ(black.Z, 0.00287);
        }
    }
}

TEST(BlackPoint, MatrixShapersGiveTheLightnessOfTheirDeviceBlack)
{
    struct Case {
        double Black;      // the curves' value at device 0
        double Lightness;  // of that black, or 0 when it is no black at all
    };
    const Case cases[] = {
        {0.0, 0.0},
        {0.01, LightnessOf(0.01)},
        {0.05, LightnessOf(0.05)},
        {0.3, 0.0},  // L* 62: lighter than mid-grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Black);
        ProfilePtr profile = RaisedBlackProfile(c.Black);
        ASSERT_TRUE(profile);
        for (uint32_t intent = 0; intent <= 2; ++intent) {
            SCOPED_TRACE(intent);
            XyzColor input = Unset, output = Unset;
            EXPECT_TRUE(EstimateInputBlackPoint(&input, profile.get(), intent));
            EXPECT_TRUE(EstimateOutputBlackPoint(&output, profile.get(), intent));
            for (const XyzColor& black : {input, output}) {
                const LabColor lab = LabOfXyz(black);
                EXPECT_NEAR(lab.L, c.Lightness, 0.01);
                // Neutral: a multiple of the white.
                EXPECT_NEAR(black.X, D50X * black.Y, 1e-9);
                EXPECT_NEAR(black.Z, D50Z * black.Y, 1e-9);
            }
        }
    }
}

TEST(BlackPoint, IsNotEstimatedWhereThereIsNoBlackToCompensate)
{
    ScopedContext context;
    ProfilePtr srgb = SrgbIn(context);
    ProfilePtr press = PressProfile();
    ProfilePtr limiter(InkLimiting(context, SpaceSig::Cmyk, 300));
    ProfilePtr lab(BuildLabV4ProfileInContext(context, nullptr));
    ProfilePtr named = NamedColorProfile(context);
    struct Case {
        const char* Name;
        ProfileHandle* Profile;
        uint32_t Intent;
    };
    const Case cases[] = {
        {"absolute colorimetric display", srgb.get(), RenderingIntent::AbsoluteColorimetric},
        {"absolute colorimetric press", press.get(), RenderingIntent::AbsoluteColorimetric},
        {"device link", limiter.get(), RenderingIntent::Perceptual},
        {"abstract", lab.get(), RenderingIntent::RelativeColorimetric},
        {"named colours", named.get(), RenderingIntent::Perceptual},
        {"black-preserving intent", srgb.get(), RenderingIntent::PerceptualPreservingBlackInk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Profile);
        XyzColor input = Unset, output = Unset;
        EXPECT_FALSE(EstimateInputBlackPoint(&input, c.Profile, c.Intent));
        EXPECT_FALSE(EstimateOutputBlackPoint(&output, c.Profile, c.Intent));
        for (const XyzColor& black : {input, output}) {
            EXPECT_EQ(black.X, 0.0);
            EXPECT_EQ(black.Y, 0.0);
            EXPECT_EQ(black.Z, 0.0);
        }
    }
}

TEST(BlackPoint, PressBlackIsItsDarkestColourWithinTheInkLimit)
{
    const double limit = 300.0;
    ProfilePtr press = PressProfile(PressKind(press::BlackGeneration::Light, limit));
    ASSERT_TRUE(press);
    XyzColor input = Unset, output = Unset;
    ASSERT_TRUE(EstimateInputBlackPoint(&input, press.get(), RenderingIntent::RelativeColorimetric));
    const LabColor black = LabOfXyz(input);
    // Darker than all four inks at a quarter of the limit each, lighter
    // than all four solid (which the limit forbids).
    const double quarter[4] = {limit / 4, limit / 4, limit / 4, limit / 4};
    const double solid[4] = {100, 100, 100, 100};
    EXPECT_LT(black.L, ModelLab(quarter).L + 0.5);
    EXPECT_GT(black.L, ModelLab(solid).L);
    EXPECT_NEAR(input.X, D50X * input.Y, 1e-9);

    // Its colorimetric tables invert each other, so the round trip of the
    // ramp is straight and the output estimate keeps the input black.
    ASSERT_TRUE(
        EstimateOutputBlackPoint(&output, press.get(), RenderingIntent::RelativeColorimetric));
    EXPECT_NEAR(output.X, input.X, 1e-12);
    EXPECT_NEAR(output.Y, input.Y, 1e-12);
    EXPECT_NEAR(output.Z, input.Z, 1e-12);
}

// A version-2 gray printer whose perceptual round trip of a lightness ramp
// is `curve` (L* in, L* out): B2A0 applies the curve to L*, A2B0 reads the
// gray back as L*.
ProfilePtr GrayPrinter(const std::function<double(double)>& curve)
{
    constexpr uint32_t Entries = 4096;
    const double maxL = 65535.0 / 652.8;  // the version-2 encoding's top
    std::vector<uint16_t> table(Entries);
    for (uint32_t j = 0; j < Entries; ++j) {
        const double L = maxL * j / (Entries - 1);
        table[j] = uint16_t(std::lround(std::clamp(curve(L), 0.0, maxL) * 652.8));
    }
    CurvePtr shaping(BuildCurveFromTable16(nullptr, Entries, table.data()));
    const ToneCurve* curves[3] = {shaping.get(), nullptr, nullptr};
    CurvePtr identity(BuildGammaCurve(nullptr, 1.0));
    curves[1] = curves[2] = identity.get();

    PipelinePtr toGray(NewPipeline(nullptr, 3, 1));
    const uint16_t pickL[8] = {0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_TRUE(InsertStage(toGray.get(), StagePosition::Tail, NewCurveSetStage(nullptr, 3, curves)));
    EXPECT_TRUE(InsertStage(toGray.get(), StagePosition::Tail, NewClutStage16(nullptr, 2, 3, 1, pickL)));
    PipelinePtr toLab(NewPipeline(nullptr, 1, 3));
    const uint16_t grayToLab[6] = {0, 0x8000, 0x8000, 0xFFFF, 0x8000, 0x8000};
    EXPECT_TRUE(InsertStage(toLab.get(), StagePosition::Tail, NewClutStage16(nullptr, 2, 1, 3, grayToLab)));

    ProfilePtr printer(NewProfileHandle(nullptr));
    SetProfileVersionNumber(printer.get(), 2.1);
    SetProfileDeviceClass(printer.get(), ProfileClass::Output);
    SetProfileColorSpace(printer.get(), SpaceSig::Gray);
    SetProfilePcs(printer.get(), SpaceSig::Lab);
    EXPECT_TRUE(StoreTag(printer.get(), TagSig::BToA0, toGray.get()));
    EXPECT_TRUE(StoreTag(printer.get(), TagSig::AToB0, toLab.get()));
    return OpenProfileMemory(SaveBytes(printer.get()));
}

TEST(BlackPoint, OutputEstimateNeedsThreePointsInTheShadowWindow)
{
    // The ramp steps by 100/255: points 102, 103 and 104 lie at L* 40.0,
    // 40.4 and 40.8. The round trip keeps everything below the plateau at
    // 0 and lifts everything above it to 90 and more, so only the points
    // on the plateau (normalised 0.1) fall inside the window 0.03..0.25.
    struct Case {
        const char* Name;
        double PlateauEnd;
        bool Estimated;
    };
    const Case cases[] = {{"two points", 40.6, false}, {"three points", 40.95, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProfilePtr printer = GrayPrinter([&](double L) {
            if (L < 39.8) return 0.0;
            if (L < c.PlateauEnd) return 10.0;
            return 90.0 + L / 10.0;
        });
        ASSERT_TRUE(printer);
        XyzColor black = Unset;
        EXPECT_EQ(EstimateOutputBlackPoint(&black, printer.get(), RenderingIntent::Perceptual),
                  c.Estimated);
        // Three points are too few for the fit, which then reports L* 0.
        EXPECT_EQ(black.X, 0.0);
        EXPECT_EQ(black.Y, 0.0);
        EXPECT_EQ(black.Z, 0.0);
    }
}

TEST(BlackPoint, OutputEstimateExtrapolatesACompressedShadow)
{
    // A printer that crushes the shadows: the round trip is flat at L* 20
    // up to 20 and straight above it. The fit through the normalised dark
    // part of the curve meets zero where the straight part would, at 20.
    ProfilePtr printer = GrayPrinter([](double L) { return L < 20.0 ? 20.0 : L; });
    ASSERT_TRUE(printer);
    XyzColor black = Unset;
    ASSERT_TRUE(EstimateOutputBlackPoint(&black, printer.get(), RenderingIntent::Perceptual));
    EXPECT_NEAR(LabOfXyz(black).L, 20.0, 0.5);
}

// ---------------------------------------------------------------------------
// Float tables that cannot compute their black

// A version-4 profile (XYZ connection space) whose float tables for intents
// 0-2 are `deviceToPcs`, saved and read back as a file would be.
ProfilePtr FloatTableProfile(ProfileClass deviceClass, ColorSpaceCode space,
                             ColorPipeline* deviceToPcs, ColorPipeline* pcsToDevice)
{
    PipelinePtr forward(deviceToPcs), backward(pcsToDevice);
    ProfilePtr made(NewProfileHandle(nullptr));
    if (!made || !forward) return nullptr;
    SetProfileVersionNumber(made.get(), 4.4);
    SetProfileDeviceClass(made.get(), deviceClass);
    SetProfileColorSpace(made.get(), space);
    SetProfilePcs(made.get(), SpaceSig::Xyz);
    for (uint32_t tag : {TagSig::DToB0, TagSig::DToB1, TagSig::DToB2})
        EXPECT_TRUE(StoreTag(made.get(), tag, forward.get()));
    if (backward) {
        EXPECT_TRUE(StoreTag(made.get(), TagSig::BToD0, backward.get()));
    }
    return OpenProfileMemory(SaveBytes(made.get()));
}

bool Append(ColorPipeline* pipeline, PipelineStage* stage)
{
    return stage && InsertStage(pipeline, StagePosition::Tail, stage);
}

// Two values of 9e19 whose squares leave the float range with opposite
// signs, then summed into every output: infinity minus infinity. The
// stored numbers are all finite and within what the readers take.
constexpr double Huge = 9e19;

// An RGB display profile, sRGB-like everywhere but in the darkest cell of
// its 17-point grid, where its table computes NaN.
ProfilePtr NanBlackRgbProfile()
{
    const uint32_t points = 17;
    const double toXyz[3][3] = {
        {0.4361, 0.3851, 0.1431}, {0.2225, 0.7169, 0.0606}, {0.0139, 0.0971, 0.7141}};
    std::vector<float> table;
    for (uint32_t r = 0; r < points; ++r)
        for (uint32_t g = 0; g < points; ++g)
            for (uint32_t b = 0; b < points; ++b) {
                const double rgb[3] = {r / 16.0, g / 16.0, b / 16.0};
                for (const auto& row : toXyz)
                    table.push_back(float(row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2]));
                const bool black = r == 0 && g == 0 && b == 0;
                table.push_back(black ? float(Huge) : 0.0f);
                table.push_back(black ? float(Huge) : 0.0f);
            }
    const double square[25] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                               0, 0, 0, Huge, 0, 0, 0, 0, 0, -Huge};
    const double sum[15] = {1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1};
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    if (!pipeline || !Append(pipeline, NewClutStageFloat(nullptr, points, 3, 5, table.data())) ||
        !Append(pipeline, NewMatrixStage(nullptr, 5, 5, square, nullptr)) ||
        !Append(pipeline, NewMatrixStage(nullptr, 3, 5, sum, nullptr))) {
        DestroyPipeline(pipeline);
        return nullptr;
    }
    return FloatTableProfile(ProfileClass::Display, SpaceSig::Rgb, pipeline, nullptr);
}

// A CMYK printer whose separation puts no ink anywhere and whose reading
// table computes NaN for every ink.
ProfilePtr NanPrinterProfile()
{
    const double none[8] = {};
    const double offset[2] = {Huge, Huge};
    const double square[4] = {Huge, 0, 0, -Huge};
    const double sum[6] = {1, 1, 1, 1, 1, 1};
    ColorPipeline* reading = NewPipeline(nullptr, 4, 3);
    if (!reading || !Append(reading, NewMatrixStage(nullptr, 2, 4, none, offset)) ||
        !Append(reading, NewMatrixStage(nullptr, 2, 2, square, nullptr)) ||
        !Append(reading, NewMatrixStage(nullptr, 3, 2, sum, nullptr))) {
        DestroyPipeline(reading);
        return nullptr;
    }
    const double noInk[12] = {};
    ColorPipeline* separation = NewPipeline(nullptr, 3, 4);
    if (!separation || !Append(separation, NewMatrixStage(nullptr, 4, 3, noInk, nullptr))) {
        DestroyPipeline(reading);
        DestroyPipeline(separation);
        return nullptr;
    }
    return FloatTableProfile(ProfileClass::Output, SpaceSig::Cmyk, reading, separation);
}

TEST(BlackPoint, ABlackTheTablesCannotComputeIsNoBlackAtAll)
{
    ProfilePtr rgb = NanBlackRgbProfile();
    ProfilePtr printer = NanPrinterProfile();
    struct Case {
        const char* Name;
        ProfileHandle* Profile;
    };
    const Case cases[] = {{"display, device black", rgb.get()},
                          {"printer, darkest separated colour", printer.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Profile);
        XyzColor input = Unset, output = Unset;
        EXPECT_TRUE(EstimateInputBlackPoint(&input, c.Profile, RenderingIntent::RelativeColorimetric));
        EstimateOutputBlackPoint(&output, c.Profile, RenderingIntent::RelativeColorimetric);
        for (const XyzColor& black : {input, output}) {
            EXPECT_EQ(black.X, 0.0);
            EXPECT_EQ(black.Y, 0.0);
            EXPECT_EQ(black.Z, 0.0);
        }
    }
}

TEST(BlackPointCompensation, ANaNBlackLeavesTheRestOfTheImageAlone)
{
    ProfilePtr source = NanBlackRgbProfile();
    ProfilePtr srgb = SrgbIn(nullptr);
    ASSERT_TRUE(source && srgb);
    const uint32_t relative = RenderingIntent::RelativeColorimetric;
    TransformPtr withBpc(NewTwoProfileTransform(source.get(), RgbDouble, srgb.get(), RgbDouble,
                                                relative, TransformFlag::BlackPointCompensation));
    TransformPtr without(
        NewTwoProfileTransform(source.get(), RgbDouble, srgb.get(), RgbDouble, relative, 0));
    ASSERT_TRUE(withBpc && without);
    // Outside the darkest grid cell the table is sound: there both
    // transforms agree, as neither profile has a black to compensate.
    const double in[4][3] = {{0.25, 0.25, 0.25}, {0.5, 0.5, 0.5}, {1, 1, 1}, {0.9, 0.2, 0.4}};
    double compensated[4][3], plain[4][3];
    ApplyTransform(withBpc.get(), in, compensated, 4);
    ApplyTransform(without.get(), in, plain, 4);
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(std::isfinite(plain[p][c])) << p << " " << c;
            EXPECT_NEAR(compensated[p][c], plain[p][c], 1e-6) << p << " " << c;
        }
}

// ---------------------------------------------------------------------------
// Compensation between the press and a display

TEST(BlackPointCompensation, PressBlackAndDisplayBlackMapOntoEachOther)
{
    ProfilePtr press = PressProfile();
    ProfilePtr srgb = SrgbIn(nullptr);
    ASSERT_TRUE(press && srgb);
    const uint32_t relative = RenderingIntent::RelativeColorimetric;

    // Full ink on the press becomes display black with compensation, and
    // a visibly lighter grey without.
    const uint8_t fullInk[4] = {255, 255, 255, 255};
    uint8_t compensated[3], plain[3];
    TransformPtr withBpc(NewTwoProfileTransform(press.get(), Cmyk8, srgb.get(), Rgb8, relative,
                                                TransformFlag::BlackPointCompensation));
    TransformPtr without(NewTwoProfileTransform(press.get(), Cmyk8, srgb.get(), Rgb8, relative, 0));
    ASSERT_TRUE(withBpc && without);
    ApplyTransform(withBpc.get(), fullInk, compensated, 1);
    ApplyTransform(without.get(), fullInk, plain, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(compensated[c], 1) << c;
        EXPECT_GT(plain[c], 10) << c;
    }
    // Paper stays white either way.
    const uint8_t paper[4] = {0, 0, 0, 0};
    ApplyTransform(withBpc.get(), paper, compensated, 1);
    for (int c = 0; c < 3; ++c) EXPECT_GE(compensated[c], 254) << c;

    // Display black becomes the press's own black: the colour it prints is
    // the press's black point, within the ink limit.
    TransformPtr toPress(NewTwoProfileTransform(srgb.get(), Rgb16, press.get(), CmykFloat,
                                                relative, TransformFlag::BlackPointCompensation));
    ASSERT_TRUE(toPress);
    const uint16_t black[3] = {0, 0, 0};
    float inks[4];
    ApplyTransform(toPress.get(), black, inks, 1);
    const double percent[4] = {inks[0], inks[1], inks[2], inks[3]};
    XyzColor pressBlack;
    ASSERT_TRUE(EstimateOutputBlackPoint(&pressBlack, press.get(), relative));
    const LabColor expected = LabOfXyz(pressBlack);
    const LabColor printed = ModelLab(percent);
    EXPECT_LT(LabDeltaE(&printed, &expected), 2.0)
        << printed.L << " " << printed.a << " " << printed.b;
    EXPECT_LE(percent[0] + percent[1] + percent[2] + percent[3], 300.5);
}

}  // namespace
}  // namespace cms
