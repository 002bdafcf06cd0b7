// The step between neighbouring profiles: absolute colorimetric scaling
// under partial adaptation, black-point compensation, and the temperature
// of an adapted white.
#include "transform/link_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr XyYColor IlluminantA = {0.44757, 0.40745, 1.0};

Vector3 Apply(const Matrix3x3& m, const XyzColor& c)
{
    Vector3 in, out;
    SetVector3(&in, c.X, c.Y, c.Z);
    MatrixTimesVector(&out, &m, &in);
    return out;
}

Matrix3x3 Identity()
{
    Matrix3x3 m;
    SetIdentityMatrix(&m);
    return m;
}

Matrix3x3 Singular()
{
    Matrix3x3 m = Identity();
    m.v[1] = m.v[0];
    return m;
}

void ExpectIdentity(const Matrix3x3& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.v[r].n[c], r == c ? 1.0 : 0.0) << r << c;
}

// ---------------------------------------------------------------------------
// Temperature of an adapted white

TEST(TemperatureOfAdaptedWhite, IsTheTemperatureOfTheWhiteTakenToD50)
{
    // The identity leaves D50 itself (about 5000 K); the Bradford matrix
    // from D65 takes a 6504 K white to D50.
    Matrix3x3 identity = Identity();
    EXPECT_NEAR(TemperatureOfAdaptedWhite(&identity), 5000.0, 5.0);
    const Matrix3x3 fromD65 = AdaptationToD50(WhiteOf(D65));
    EXPECT_NEAR(TemperatureOfAdaptedWhite(&fromD65), 6504.0, 2.0);
    const Matrix3x3 fromA = AdaptationToD50(WhiteOf(IlluminantA));
    EXPECT_NEAR(TemperatureOfAdaptedWhite(&fromA), 2856.0, 3.0);
}

TEST(TemperatureOfAdaptedWhite, SingularMatrixOrWhiteOffTheTableGivesMinusOne)
{
    const Matrix3x3 singular = Singular();
    EXPECT_EQ(TemperatureOfAdaptedWhite(&singular), -1.0);
    // A deep red white, below the coolest line of the table (1667 K).
    const Matrix3x3 red = AdaptationToD50(WhiteOf({0.62, 0.37, 1.0}));
    EXPECT_EQ(TemperatureOfAdaptedWhite(&red), -1.0);
}

// ---------------------------------------------------------------------------
// Absolute colorimetric scaling

TEST(AbsoluteIntentMatrix, FullAdaptationIsExactlyTheWhiteRatio)
{
    // The adaptation matrices are not even looked at.
    const XyzColor previous = {0.9642, 1.0, 0.8249};
    const XyzColor current = {0.91, 0.97, 0.72};
    const Matrix3x3 singular = Singular();
    Matrix3x3 out;
    ASSERT_TRUE(AbsoluteIntentMatrix(1.0, &previous, &singular, &current, &singular, &out));
    EXPECT_EQ(out.v[0].n[0], previous.X / current.X);
    EXPECT_EQ(out.v[1].n[1], previous.Y / current.Y);
    EXPECT_EQ(out.v[2].n[2], previous.Z / current.Z);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c) {
                EXPECT_EQ(out.v[r].n[c], 0.0);
            }
}

TEST(AbsoluteIntentMatrix, NoAdaptationUndoesBothAdaptations)
{
    // Both media are D50 in the connection space, adapted from illuminant A
    // and from D65. Undoing both, the current profile's white (D65) must
    // land on the previous one's (A).
    const XyzColor d50 = *D50WhitePointXyz();
    const Matrix3x3 fromA = AdaptationToD50(WhiteOf(IlluminantA));
    const Matrix3x3 fromD65 = AdaptationToD50(WhiteOf(D65));
    Matrix3x3 out;
    ASSERT_TRUE(AbsoluteIntentMatrix(0.0, &d50, &fromA, &d50, &fromD65, &out));
    const Vector3 landed = Apply(out, WhiteOf(D65));
    const XyzColor a = WhiteOf(IlluminantA);
    EXPECT_NEAR(landed.n[0], a.X, 1e-9);
    EXPECT_NEAR(landed.n[1], a.Y, 1e-9);
    EXPECT_NEAR(landed.n[2], a.Z, 1e-9);

    // Without adaptations it is the white ratio again.
    const XyzColor paper = {0.9, 0.93, 0.7};
    const Matrix3x3 identity = Identity();
    ASSERT_TRUE(AbsoluteIntentMatrix(0.0, &d50, &identity, &paper, &identity, &out));
    EXPECT_NEAR(out.v[0].n[0], d50.X / paper.X, 1e-15);
    EXPECT_NEAR(out.v[2].n[2], d50.Z / paper.Z, 1e-15);

    // The previous profile's adaptation must be invertible.
    const Matrix3x3 singular = Singular();
    EXPECT_FALSE(AbsoluteIntentMatrix(0.0, &d50, &singular, &d50, &fromD65, &out));
}

TEST(AbsoluteIntentMatrix, PartialAdaptationAdaptsFromTheMixedTemperature)
{
    // Previous: D50 itself (about 5000 K), current adapted from D65 (6504
    // K); equal media whites. The result adapts the daylight white of the
    // mixed temperature to D50.
    const XyzColor d50 = *D50WhitePointXyz();
    const Matrix3x3 identity = Identity();
    const Matrix3x3 fromD65 = AdaptationToD50(WhiteOf(D65));
    const double previousT = TemperatureOfAdaptedWhite(&identity);
    const double currentT = TemperatureOfAdaptedWhite(&fromD65);
    for (double state : {0.25, 0.5, 0.75}) {
        Matrix3x3 out;
        ASSERT_TRUE(AbsoluteIntentMatrix(state, &d50, &identity, &d50, &fromD65, &out));
        EXPECT_NEAR(TemperatureOfAdaptedWhite(&out), (1 - state) * currentT + state * previousT,
                    15.0)
            << state;
    }
}

TEST(AbsoluteIntentMatrix, SameWhitesAndTemperaturesGiveTheIdentity)
{
    const XyzColor paper = {0.95, 1.0, 1.09};
    const Matrix3x3 fromD65 = AdaptationToD50(WhiteOf(D65));
    Matrix3x3 out;
    ASSERT_TRUE(AbsoluteIntentMatrix(0.5, &paper, &fromD65, &paper, &fromD65, &out));
    ExpectIdentity(out);
}

TEST(AbsoluteIntentMatrix, FailsWhenTheMixedTemperatureHasNoDaylightWhite)
{
    // Illuminant A lies at about 2856 K, D65 at 6504 K; daylight whites
    // exist from 4000 to 25000 K only.
    const XyzColor previousWhite = {0.9642, 1.0, 0.8249};
    const XyzColor currentWhite = {0.93, 0.97, 0.78};
    const Matrix3x3 fromA = AdaptationToD50(WhiteOf(IlluminantA));
    const Matrix3x3 fromD65 = AdaptationToD50(WhiteOf(D65));
    const Matrix3x3 singular = Singular();
    struct Case {
        double state;
        const Matrix3x3* previous;
        const Matrix3x3* current;
        bool ok;
    };
    const Case cases[] = {
        {0.5, &fromA, &fromA, false},     // about 2856 K
        {0.1, &fromA, &fromD65, true},    // 0.9 x 6504 + 0.1 x 2856, about 6140 K
        {0.9, &fromA, &fromD65, false},   // about 3220 K
        {1.0, &fromA, &fromA, true},      // full adaptation needs no temperature
        {0.0, &fromA, &fromA, true},      // nor does none
        {0.5, &singular, &fromD65, false},
        {0.5, &fromD65, &singular, false},
    };
    for (const Case& c : cases) {
        Matrix3x3 out;
        EXPECT_EQ(AbsoluteIntentMatrix(c.state, &previousWhite, c.previous, &currentWhite,
                                       c.current, &out),
                  c.ok)
            << c.state;
    }
}

TEST(AbsoluteIntentMatrix, LinkFailsWhenTheMixedTemperatureHasNoDaylightWhite)
{
    ScopedContext context;
    CurvePtr curve(BuildGammaCurve(context, 2.2));
    ProfilePtr a = RgbProfile(context, IlluminantA, SrgbPrimaries, curve.get());
    ProfilePtr b = RgbProfile(context, IlluminantA, SrgbPrimaries, curve.get());
    StoreWhite(b.get(), {0.93, 0.97, 0.78});
    EXPECT_FALSE(Chain({a.get(), b.get()}, 3, 0, 0.5).Link(context));
    EXPECT_TRUE(Chain({a.get(), b.get()}, 3, 0, 1.0).Link(context));
    EXPECT_TRUE(Chain({a.get(), b.get()}, 1, 0, 0.5).Link(context));
}

// ---------------------------------------------------------------------------
// Black-point compensation

TEST(BlackPointScaling, TakesTheInputBlackToTheOutputBlackAndKeepsTheWhite)
{
    const XyzColor input = {0.021, 0.022, 0.018};
    const XyzColor output = {0.0034, 0.0036, 0.0029};
    Matrix3x3 m;
    Vector3 offset;
    BlackPointScaling(&input, &output, &m, &offset);
    const Vector3 black = Apply(m, input);
    const Vector3 white = Apply(m, *D50WhitePointXyz());
    const double out[3] = {output.X, output.Y, output.Z};
    const double d50[3] = {D50X, D50Y, D50Z};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(black.n[c] + offset.n[c], out[c], 1e-15) << c;
        EXPECT_NEAR(white.n[c] + offset.n[c], d50[c], 1e-15) << c;
        // A per-channel scale: no channel leaks into another.
        for (int k = 0; k < 3; ++k)
            if (k != c) {
                EXPECT_EQ(m.v[c].n[k], 0.0);
            }
    }
}

// ---------------------------------------------------------------------------
// The step of a chain

TEST(ComputeStepConversion, PicksAbsoluteScalingOrCompensationOrNothing)
{
    ScopedContext context;
    ProfilePtr a = SrgbIn(context), b = SrgbIn(context);
    const XyzColor paper = {0.9, 0.94, 0.74};
    StoreWhite(b.get(), paper);
    ProfileHandle* const chain[2] = {a.get(), b.get()};

    Matrix3x3 m;
    Vector3 offset;
    // Absolute colorimetric, fully adapted: the white ratio; compensation
    // is not looked at.
    ASSERT_TRUE(ComputeStepConversion(1, chain, 3, 1, 1.0, &m, &offset));
    EXPECT_EQ(m.v[0].n[0], D50X / paper.X);
    EXPECT_EQ(m.v[1].n[1], D50Y / paper.Y);
    EXPECT_EQ(m.v[2].n[2], D50Z / paper.Z);
    EXPECT_EQ(offset.n[0], 0.0);

    // The other intents ignore the media whites.
    for (uint32_t intent : {0u, 1u, 2u}) {
        for (uint32_t bpc : {0u, 1u}) {
            ASSERT_TRUE(ComputeStepConversion(1, chain, intent, bpc, 1.0, &m, &offset));
            ExpectIdentity(m);
            EXPECT_TRUE(IsIdentityConversion(&m, &offset));
        }
    }
}

TEST(ComputeStepConversion, UnusableAdaptationFailsTheStepAndTheLink)
{
    // A version-2 display profile whose white point cannot be adapted.
    ScopedContext context;
    ProfilePtr a = SrgbIn(context), b = SrgbIn(context);
    SetProfileVersionNumber(b.get(), 2.1);
    ASSERT_TRUE(StoreTag(b.get(), TagSig::ChromaticAdaptation, nullptr));
    StoreWhite(b.get(), {0.5, 0.0, 0.5});
    ProfileHandle* const chain[2] = {a.get(), b.get()};
    Matrix3x3 m;
    Vector3 offset;
    EXPECT_FALSE(ComputeStepConversion(1, chain, 3, 0, 1.0, &m, &offset));
    EXPECT_FALSE(Chain({a.get(), b.get()}, 3).Link(context));
    // Relative colorimetric does not need the adaptation.
    EXPECT_TRUE(ComputeStepConversion(1, chain, 1, 0, 1.0, &m, &offset));
}

}  // namespace
}  // namespace cms
