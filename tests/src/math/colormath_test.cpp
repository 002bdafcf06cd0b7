/*
 * Checks the cms colour arithmetic: white points, chromatic adaptation, primaries to XYZ, CIE and
 * 16-bit encodings, colour-space tables and 3x3 matrices. Expected values come from published
 * constants, from closed formulas or from the small Product and Apply helpers, so the engine's own
 * matrix routines do not vouch for themselves there. Most tests walk a table of cases and print
 * the case's name or input when it fails. Refusal tests fill the output with a recognisable value
 * first, call the function, then check both the false result and that the output still holds that
 * value. The tests share only constants, so they can run in any order.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace cms {
namespace {

using test::Inf;
using test::NaN;
using test::ReportCollector;


using Rows = double[3][3];

// The signature of four letters given at run time.
uint32_t Signature(const char* text)
{
    // Packs the first character into the highest byte, so "GRAY" becomes 0x47524159. Exactly four
    // characters are read and trailing spaces count, which is why the tables below write "RGB "
    // and "Lab ". The uint8_t cast keeps a character with its top bit set from sign-extending over
    // the bytes already packed.
    uint32_t s = 0;
    for (int i = 0; i < 4; ++i) s = (s << 8) | uint8_t(text[i]);
    return s;
}

// Rows are copied as rows: r[i][j] lands in v[i].n[j], so each Vector3 in v is one row of the
// matrix. Apply and Product rely on the same layout.
Matrix3x3 MakeMatrix(const Rows& r)
{
    Matrix3x3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.v[i].n[j] = r[i][j];
    return m;
}

// Gives refusal tests a known output pattern. Filled(7.0) is compared bit for bit after the call,
// so even a partial write to the output shows up.
Matrix3x3 Filled(double value)
{
    Matrix3x3 m;
    for (Vector3& row : m.v)
        for (double& e : row.n) e = value;
    return m;
}

// The failure message runs row and column together, so "element 12" means row 1, column 2. A NaN
// element fails as well, because its difference is not within any tolerance.
void ExpectMatrixNear(const Matrix3x3& actual, const Matrix3x3& expected, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.v[i].n[j], expected.v[i].n[j], tolerance) << "element " << i << j;
}

// Stricter than == on doubles: +0.0 and -0.0 count as different, while two NaNs with the same bits
// count as equal. Use it where results must be reproduced exactly, and ExpectMatrixNear where
// rounding is expected.
bool SameBits(const Matrix3x3& a, const Matrix3x3& b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::memcmp(&a.v[i].n[j], &b.v[i].n[j], sizeof(double)) != 0) return false;
    return true;
}

// Plain reference arithmetic for the tests, written apart from the engine's.
Matrix3x3 Product(const Matrix3x3& a, const Matrix3x3& b)
{
    // The braces matter: the loop adds into each element, so all nine must start at zero.
    Matrix3x3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.v[i].n[j] += a.v[i].n[k] * b.v[k].n[j];
    return r;
}
Vector3 Apply(const Matrix3x3& m, double x, double y, double z)
{
    // Treats (x, y, z) as a column vector on the right of the matrix, so in Product(a, b) it is b
    // that acts first.
    Vector3 r;
    for (int i = 0; i < 3; ++i) r.n[i] = m.v[i].n[0] * x + m.v[i].n[1] * y + m.v[i].n[2] * z;
    return r;
}

// Published colour-science constants (seven decimals) used as the reference.
const Rows BradfordCone = {
    {0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
// Rounded to seven decimals, so multiplying it by BradfordCone gives the identity only to about
// that precision. Comparisons built on it need a tolerance no tighter than 1e-7.
const Rows BradfordConeInverse = {{0.9869929, -0.1470543, 0.1599627},
                                  {0.4323053, 0.5183603, 0.0492912},
                                  {-0.0085287, 0.0400428, 0.9684867}};
const XyzColor ReferenceD65 = {0.95047, 1.0, 1.08883};
// Slightly different from the engine's D50, which is 0.9642, 1.0, 0.8249. The published adaptation
// matrices below belong to this white, so comparing them with a result made from
// D50WhitePointXyz() would add an error unrelated to the arithmetic.
const XyzColor ReferenceD50 = {0.96422, 1.0, 0.82521};
const Rows BradfordD65ToD50 = {{1.0478112, 0.0228866, -0.0501270},
                               {0.0295424, 0.9904844, -0.0170491},
                               {-0.0092345, 0.0150436, 0.7521316}};
const Rows BradfordD50ToD65 = {{0.9555766, -0.0230393, 0.0631636},
                               {-0.0282895, 1.0099416, 0.0210077},
                               {0.0122982, -0.0204830, 1.3299098}};
// Linear sRGB to XYZ relative to ReferenceD65.
const Rows SrgbToXyzD65 = {{0.4124564, 0.3575761, 0.1804375},
                           {0.2126729, 0.7151522, 0.0721750},
                           {0.0193339, 0.1191920, 0.9503041}};

// Divides by X + Y + Z without a guard, so the sum must not be zero. ReferenceD65 sums to 3.0393,
// which gives x = 0.31273 and y = 0.32902, with Y carried over unchanged.
XyYColor Chromaticity(const XyzColor& c)
{
    const double s = c.X + c.Y + c.Z;
    return {c.X / s, c.Y / s, c.Y};
}

// ---------------------------------------------------------------------------
// White points

TEST(WhitePoint, D50ConstantsAndChromaticity)
{
    const XyzColor* xyz = D50WhitePointXyz();
    EXPECT_EQ(xyz->X, 0.9642);
    EXPECT_EQ(xyz->Y, 1.0);
    EXPECT_EQ(xyz->Z, 0.8249);
    const XyYColor* xyY = D50WhitePointXyY();
    // From the XYZ above: the sum is 2.7891, so x = 0.9642 / 2.7891 = 0.3457 and y = 1 / 2.7891 =
    // 0.3585.
    EXPECT_NEAR(xyY->x, 0.3457, 1e-4);  // the ICC D50 chromaticity
    EXPECT_NEAR(xyY->y, 0.3585, 1e-4);
    EXPECT_EQ(xyY->Y, 1.0);
}

TEST(WhitePoint, D50XyYIsOneImmutableRecordAcrossThreads)
{
    const XyYColor* first = D50WhitePointXyY();
    // A copy taken before the threads start. Comparing through the pointer alone would not notice
    // the record being rewritten in place.
    const XyYColor expected = *first;
    std::vector<std::thread> threads;
    // One counter per thread. Each thread writes only its own element, so no lock is needed; the
    // element type must stay a real object such as int, since vector<bool> packs neighbours into
    // shared bytes.
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Both the address and the three values are compared, so a fresh copy per call or
                // per thread would fail even with the right numbers.
                const XyYColor* p = D50WhitePointXyY();
                if (p != first || p->x != expected.x || p->y != expected.y || p->Y != expected.Y)
                    ++mismatches[t];
            }
        });
    // All threads must be joined before the counters are read: join is what makes their writes
    // visible here, and destroying a joinable std::thread would terminate the program.
    for (std::thread& th : threads) th.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(WhitePoint, FromTemp6504IsD65)
{
    XyYColor w{};
    ASSERT_TRUE(WhitePointFromTemp(&w, 6504));
    EXPECT_NEAR(w.x, 0.3127, 1e-4);
    EXPECT_NEAR(w.y, 0.3291, 1e-4);
    EXPECT_EQ(w.Y, 1.0);
}

TEST(WhitePoint, FromTempAcceptsOnly4000To25000)
{
    // Both ends of the range are accepted, and 3999 and 25001 are refused. 7000 and 7000.5 sit on
    // either side of the point where the CIE daylight formula changes polynomial. NaN needs its
    // own case because every ordered comparison with it is false, so a check written as "below
    // 4000 or above 25000" would let it through.
    const struct {
        double temperature;
        bool accepted;
    } cases[] = {
        {3999, false}, {4000, true},  {7000, true}, {7000.5, true},
        {25000, true}, {25001, false}, {0, false},   {-6504, false},
        {NaN, false},  {Inf, false},
    };
    for (const auto& c : cases) {
        // Created afresh inside the loop, so the count of exactly one report below belongs to this
        // case and not to an earlier one.
        ReportCollector reports(nullptr);
        // -1 cannot be a real chromaticity, so finding it after a refusal shows that x was not
        // written.
        XyYColor w{-1, -1, -1};
        EXPECT_EQ(WhitePointFromTemp(&w, c.temperature), c.accepted) << c.temperature;
        if (c.accepted) {
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y)) << c.temperature;
        } else {
            // ASSERT rather than EXPECT, because last() and lastCode() below need a report to look
            // at.
            ASSERT_EQ(reports.reports().size(), 1u) << c.temperature;
            EXPECT_EQ(reports.last(), "WhitePointFromTemp: invalid temp");
            EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
            EXPECT_EQ(w.x, -1.0);
        }
    }
}

TEST(WhitePoint, TemperatureOfD65IsAbout6504)
{
    const XyYColor d65{0.3127, 0.3290, 1.0};
    double t = 0;
    ASSERT_TRUE(TemperatureFromWhitePoint(&t, &d65));
    EXPECT_NEAR(t, 6504, 2.0);
}

TEST(WhitePoint, TemperatureRecoversDaylightTemperatures)
{
    // Daylight whites lie close to the Planckian locus, so their correlated
    // colour temperature is close to the nominal one.
    for (double nominal : {4000.0, 5000.0, 5500.0, 6504.0, 7500.0, 9300.0, 15000.0, 25000.0}) {
        XyYColor w{};
        ASSERT_TRUE(WhitePointFromTemp(&w, nominal));
        double t = 0;
        ASSERT_TRUE(TemperatureFromWhitePoint(&t, &w)) << nominal;
        // The tolerance is relative, half a percent: 20 K at 4000 K and 125 K at 25000 K.
        EXPECT_NEAR(t, nominal, nominal * 0.005) << nominal;
    }
}

TEST(WhitePoint, TemperatureRefusesPointsBeyondTheTable)
{
    const XyYColor cases[] = {
        {0.2, 0.2, 1.0},    // bluer than infinite temperature
        {0.64, 0.33, 1.0},  // the sRGB red primary, far below 1667 K
        {0.6, 0.38, 1.0},
        {NaN, 0.33, 1.0},
        {0.31, Inf, 1.0},
    };
    for (const XyYColor& c : cases) {
        // A negative temperature serves as the marker: a refused point must leave it in place.
        double t = -1;
        EXPECT_FALSE(TemperatureFromWhitePoint(&t, &c)) << c.x << " " << c.y;
        EXPECT_EQ(t, -1.0);
    }
}

// ---------------------------------------------------------------------------
// Chromatic adaptation

TEST(ChromaticAdaptation, BradfordMatchesPublishedMatrices)
{
    const struct {
        const XyzColor* source;
        const XyzColor* destination;
        const Rows* expected;
    } cases[] = {
        {&ReferenceD65, &ReferenceD50, &BradfordD65ToD50},
        {&ReferenceD50, &ReferenceD65, &BradfordD50ToD65},
    };
    for (const auto& c : cases) {
        Matrix3x3 m;
        // A null cone matrix selects the default, which the second call shows to be Bradford.
        ASSERT_TRUE(ChromaticAdaptationMatrix(&m, nullptr, c.source, c.destination));
        // Well within 1e-4: the reference has seven decimals.
        ExpectMatrixNear(m, MakeMatrix(*c.expected), 1e-6);
        // The explicit Bradford cone matrix gives the same result.
        const Matrix3x3 cone = MakeMatrix(BradfordCone);
        Matrix3x3 explicitCone;
        ASSERT_TRUE(ChromaticAdaptationMatrix(&explicitCone, &cone, c.source, c.destination));
        // Bit equality, not closeness: the default and the explicit cone must go through the same
        // constants and the same arithmetic.
        EXPECT_TRUE(SameBits(m, explicitCone));
    }
}

TEST(ChromaticAdaptation, MapsSourceWhiteOntoDestinationWhite)
{
    const XyzColor illuminantA = {1.09850, 1.0, 0.35585};
    const XyzColor pairs[][2] = {
        {illuminantA, *D50WhitePointXyz()},
        {ReferenceD65, *D50WhitePointXyz()},
        {*D50WhitePointXyz(), illuminantA},
    };
    // The defining property of an adaptation matrix, which needs no published digits and so can be
    // held to 1e-12. Illuminant A appears as source and as destination to cover a large shift in
    // both directions.
    for (const auto& p : pairs) {
        Matrix3x3 m;
        ASSERT_TRUE(ChromaticAdaptationMatrix(&m, nullptr, &p[0], &p[1]));
        const Vector3 w = Apply(m, p[0].X, p[0].Y, p[0].Z);
        EXPECT_NEAR(w.n[0], p[1].X, 1e-12);
        EXPECT_NEAR(w.n[1], p[1].Y, 1e-12);
        EXPECT_NEAR(w.n[2], p[1].Z, 1e-12);
    }
}

TEST(ChromaticAdaptation, EqualWhitesGiveIdentity)
{
    Matrix3x3 m;
    ASSERT_TRUE(ChromaticAdaptationMatrix(&m, nullptr, &ReferenceD65, &ReferenceD65));
    // IsIdentityMatrix accepts deviations of almost one 16-bit step, about 1.5e-5 per element. The
    // comparison with 1e-12 afterwards is the much tighter check.
    EXPECT_TRUE(IsIdentityMatrix(&m));
    Matrix3x3 identity;
    SetIdentityMatrix(&identity);
    ExpectMatrixNear(m, identity, 1e-12);
}

TEST(ChromaticAdaptation, IdentityConeScalesXyzDirectly)
{
    Matrix3x3 cone;
    SetIdentityMatrix(&cone);
    Matrix3x3 m;
    ASSERT_TRUE(ChromaticAdaptationMatrix(&m, &cone, &ReferenceD65, D50WhitePointXyz()));
    // With an identity cone the cone responses are X, Y and Z themselves, so adaptation reduces to
    // a diagonal of destination over source: about 1.01445 for X, 1 for Y and 0.7576 for Z.
    const Rows expected = {{0.9642 / 0.95047, 0, 0}, {0, 1, 0}, {0, 0, 0.8249 / 1.08883}};
    ExpectMatrixNear(m, MakeMatrix(expected), 1e-15);
}

TEST(ChromaticAdaptation, RefusesUnusableInputsAndLeavesOutputAlone)
{
    // Its first two rows are equal, so the determinant is zero and there is no way back from cone
    // space to XYZ.
    const Matrix3x3 singularCone = MakeMatrix({{1, 2, 3}, {1, 2, 3}, {0, 0, 1}});
    // Its first row is blind to the D50 white.
    const Matrix3x3 blindCone = MakeMatrix({{1, -0.9642, 0}, {0, 1, 0}, {0, 0, 1}});
    // Only one element is spoiled, so the check has to reach beyond the first row and the
    // diagonal.
    Matrix3x3 nanCone = MakeMatrix(BradfordCone);
    nanCone.v[1].n[2] = NaN;
    const XyzColor d50 = *D50WhitePointXyz();
    // Two cases need a deliberate check. Negating the whole D50 white would scale each cone
    // response by -1 and give a finite matrix, so Y itself has to be tested for being positive.
    // The blind cone is invertible, but its first response to D50 is 0.9642 * 1 - 0.9642 * 1 = 0,
    // which would be the divisor when scaling source to destination.
    const struct {
        const char* name;
        const Matrix3x3* cone;
        XyzColor source, destination;
    } cases[] = {
        {"source Y zero", nullptr, {0.9642, 0.0, 0.8249}, d50},
        {"source Y negative", nullptr, {-0.9642, -1.0, -0.8249}, d50},
        {"destination Y zero", nullptr, ReferenceD65, {0, 0, 0}},
        {"source NaN", nullptr, {NaN, 1.0, 0.8249}, d50},
        {"destination infinite", nullptr, ReferenceD65, {Inf, 1.0, 0.8249}},
        {"NaN cone", &nanCone, ReferenceD65, d50},
        {"singular cone", &singularCone, ReferenceD65, d50},
        {"cone blind to the source white", &blindCone, d50, ReferenceD65},
    };
    for (const auto& c : cases) {
        // Refilled for each case, so an earlier write cannot hide or cause a later failure.
        Matrix3x3 out = Filled(7.0);
        EXPECT_FALSE(ChromaticAdaptationMatrix(&out, c.cone, &c.source, &c.destination)) << c.name;
        EXPECT_TRUE(SameBits(out, Filled(7.0))) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Primaries to XYZ

const Primaries SrgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};

TEST(PrimariesToXyz, SrgbGivesTheStandardMatrixAdaptedToD50)
{
    // Derived from ReferenceD65 instead of the rounded 0.3127, 0.3290, because the sRGB matrix
    // used as reference belongs to exactly this white and the comparison below allows only 1e-6.
    const XyYColor white = Chromaticity(ReferenceD65);
    Matrix3x3 m;
    ASSERT_TRUE(PrimariesToXyzMatrix(&m, &white, &SrgbPrimaries));

    // Reference: the published sRGB matrix, adapted to D50 with the published
    // Bradford matrix and its published inverse.
    const Matrix3x3 cone = MakeMatrix(BradfordCone);
    // The cone responses of the source and destination whites. Their ratio is the per-cone gain
    // that turns one white into the other.
    const Vector3 s = Apply(cone, ReferenceD65.X, ReferenceD65.Y, ReferenceD65.Z);
    const Vector3 d = Apply(cone, 0.9642, 1.0, 0.8249);
    Matrix3x3 scale{};
    for (int i = 0; i < 3; ++i) scale.v[i].n[i] = d.n[i] / s.n[i];
    // Read from right to left: linear RGB to XYZ under D65, into cone space, scaled by the gains,
    // and back to XYZ. Changing the order would give a different matrix, since these products do
    // not commute.
    const Matrix3x3 expected = Product(
        MakeMatrix(BradfordConeInverse), Product(scale, Product(cone, MakeMatrix(SrgbToXyzD65))));
    ExpectMatrixNear(m, expected, 1e-6);
}

TEST(PrimariesToXyz, DeviceWhiteLandsOnD50)
{
    // These sets go past sRGB: the proPhoto blue has y = 0.0001, which is tiny but positive and
    // must still be accepted.
    const Primaries adobe = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    const Primaries proPhoto = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    const struct {
        XyYColor white;
        const Primaries* primaries;
    } cases[] = {
        {{0.3127, 0.3290, 1.0}, &SrgbPrimaries},
        {{0.3127, 0.3290, 1.0}, &adobe},
        {*D50WhitePointXyY(), &proPhoto},
        {{0.4476, 0.4074, 1.0}, &SrgbPrimaries},  // illuminant A
    };
    for (const auto& c : cases) {
        Matrix3x3 m;
        ASSERT_TRUE(PrimariesToXyzMatrix(&m, &c.white, c.primaries));
        // Full red, green and blue together are the device white, so this adds up each row of the
        // matrix. Whatever white was passed in, the sum must be the engine's D50, because the
        // matrix already includes the adaptation.
        const Vector3 w = Apply(m, 1, 1, 1);
        EXPECT_NEAR(w.n[0], 0.9642, 1e-12);
        EXPECT_NEAR(w.n[1], 1.0, 1e-12);
        EXPECT_NEAR(w.n[2], 0.8249, 1e-12);
    }
}

TEST(PrimariesToXyz, RefusesUnusableInputsAndLeavesOutputAlone)
{
    // All three points lie on the line x = y, so the triangle has no area. Each primary then has X
    // equal to Y, two rows of the primaries matrix coincide, and the matrix cannot be inverted.
    const Primaries collinear = {{0.3, 0.3, 1.0}, {0.4, 0.4, 1.0}, {0.5, 0.5, 1.0}};
    Primaries nanPrimary = SrgbPrimaries;
    nanPrimary.Green.y = NaN;
    Primaries infinitePrimary = SrgbPrimaries;
    infinitePrimary.Blue.x = Inf;
    const struct {
        const char* name;
        XyYColor white;
        const Primaries* primaries;
    } cases[] = {
        {"white y zero", {0.3127, 0.0, 1.0}, &SrgbPrimaries},
        {"white y negative", {0.3127, -0.329, 1.0}, &SrgbPrimaries},
        {"white x NaN", {NaN, 0.329, 1.0}, &SrgbPrimaries},
        {"white Y infinite", {0.3127, 0.329, Inf}, &SrgbPrimaries},
        {"white Y zero", {0.3127, 0.329, 0.0}, &SrgbPrimaries},
        {"NaN primary", {0.3127, 0.329, 1.0}, &nanPrimary},
        {"infinite primary", {0.3127, 0.329, 1.0}, &infinitePrimary},
        {"collinear primaries", {0.3127, 0.329, 1.0}, &collinear},
    };
    // The white cases change one component at a time, so each refusal can be traced to y, x or Y
    // alone.
    for (const auto& c : cases) {
        Matrix3x3 out = Filled(7.0);
        EXPECT_FALSE(PrimariesToXyzMatrix(&out, &c.white, c.primaries)) << c.name;
        EXPECT_TRUE(SameBits(out, Filled(7.0))) << c.name;
    }
}

// ---------------------------------------------------------------------------
// CIE conversions

TEST(CieConversion, WhiteIsL100AndBlackIsZero)
{
    const XyzColor d65 = ReferenceD65;
    // A null white means D50, so a colour equal to D50 must come out as L = 100 with a and b at
    // zero. The second case does the same with an explicit white.
    const struct {
        const XyzColor* white;
        XyzColor color;
    } cases[] = {{nullptr, *D50WhitePointXyz()}, {&d65, d65}};
    for (const auto& c : cases) {
        LabColor lab;
        XyzToLab(c.white, &lab, &c.color);
        EXPECT_NEAR(lab.L, 100.0, 1e-12);
        EXPECT_NEAR(lab.a, 0.0, 1e-12);
        EXPECT_NEAR(lab.b, 0.0, 1e-12);

        const LabColor black = {0, 0, 0};
        // Starts at -1 so that an output left unwritten would fail. Black must decode to exact
        // zeros, with no residue from the offsets in the Lab formulas.
        XyzColor xyz{-1, -1, -1};
        LabToXyz(c.white, &xyz, &black);
        EXPECT_EQ(xyz.X, 0.0);
        EXPECT_EQ(xyz.Y, 0.0);
        EXPECT_EQ(xyz.Z, 0.0);
    }
}

TEST(CieConversion, LightnessFollowsBothBranchesOfTheCurve)
{
    // The CIE lightness: 116 Y^(1/3) - 16 above (6/29)^3, (29/3)^3 Y below.
    const double kappa = 24389.0 / 27.0;
    // 0.008856451679035631 is (6/29)^3, where the two branches meet: 116 * 6/29 - 16 = 8 and
    // 24389/27 times that value is also 8. 0.0088 lies just below, on the straight part, and gives
    // about 7.949. The 1.5 case is brighter than white and expects about 116.8, so L must not be
    // clamped at 100.
    const struct {
        double y;
        double expectedL;
    } cases[] = {
        {0.0, 0.0},
        {0.001, 0.001 * kappa},
        {0.008856451679035631, 8.0},
        {0.0088, 0.0088 * kappa},
        {0.18, 116.0 * std::cbrt(0.18) - 16.0},
        {0.5, 116.0 * std::cbrt(0.5) - 16.0},
        {1.5, 116.0 * std::cbrt(1.5) - 16.0},
    };
    for (const auto& c : cases) {
        // Scaling the D50 white by y keeps the colour neutral. All three ratios to white equal y,
        // so a and b must cancel to zero on both branches.
        const XyzColor xyz = {c.y * 0.9642, c.y, c.y * 0.8249};
        LabColor lab;
        XyzToLab(nullptr, &lab, &xyz);
        EXPECT_NEAR(lab.L, c.expectedL, 1e-9) << c.y;
        EXPECT_NEAR(lab.a, 0.0, 1e-9) << c.y;
        EXPECT_NEAR(lab.b, 0.0, 1e-9) << c.y;
    }
}

TEST(CieConversion, LabRoundTripsOnBothSidesOfTheThresholds)
{
    // Dark colours between the two thresholds catch a swapped comparison.
    const XyzColor colors[] = {
        {0.4, 0.3, 0.2},       {0.005, 0.004, 0.003}, {0.02, 0.005, 0.001},
        {0.0001, 0.0, 0.0002}, {0.9, 1.1, 0.1},       {0.001, 0.05, 0.6},
    };
    // In the CIE formulas the forward direction switches at a ratio of (6/29)^3, about 0.008856,
    // and the inverse at 6/29, about 0.2069. The X of 0.02 is a ratio of 0.0207, between the two,
    // while the Y of 0.005 in the same colour is below both, so one colour exercises the curved
    // and the straight branch.
    for (const XyzColor& c : colors) {
        LabColor lab;
        XyzColor back;
        XyzToLab(nullptr, &lab, &c);
        LabToXyz(nullptr, &back, &lab);
        EXPECT_NEAR(back.X, c.X, 1e-12);
        EXPECT_NEAR(back.Y, c.Y, 1e-12);
        EXPECT_NEAR(back.Z, c.Z, 1e-12);
    }
}

TEST(CieConversion, XyYRoundTripAndUnguardedBlack)
{
    // The components add up to 1, so the expected x and y are simply X and Y.
    const XyzColor c = {0.25, 0.4, 0.35};
    XyYColor xyY;
    XyzToXyY(&xyY, &c);
    EXPECT_DOUBLE_EQ(xyY.x, 0.25);
    EXPECT_DOUBLE_EQ(xyY.y, 0.4);
    EXPECT_EQ(xyY.Y, 0.4);
    XyzColor back;
    XyYToXyz(&back, &xyY);
    EXPECT_NEAR(back.X, c.X, 1e-15);
    EXPECT_EQ(back.Y, c.Y);
    EXPECT_NEAR(back.Z, c.Z, 1e-15);

    // Black has no chromaticity.
    const XyzColor black = {0, 0, 0};
    // The sum is zero, so the conversion divides 0 by 0 and yields non-finite x and y instead of
    // refusing. Callers that may meet black have to deal with that themselves.
    XyzToXyY(&xyY, &black);
    EXPECT_FALSE(std::isfinite(xyY.x));
    EXPECT_FALSE(std::isfinite(xyY.y));
}

TEST(CieConversion, HueAngleInDegrees)
{
    // HueAngle takes b before a, as atan2 takes y before x. Negative angles are moved up by 360: b
    // = -1, a = 0 is -90 and becomes 270. The case with b = -1e-300 comes out of atan2 as -180 and
    // must become 180.
    const struct {
        double b, a, expected;
    } cases[] = {
        {0, 0, 0},   {-1, 0, 270}, {1, 0, 90},   {0, 1, 0},
        {0, -1, 180}, {1, 1, 45},   {-1, 1, 315}, {-1e-300, -1, 180},
    };
    for (const auto& c : cases) EXPECT_NEAR(HueAngle(c.b, c.a), c.expected, 1e-12) << c.b << "," << c.a;
}

TEST(CieConversion, LchAndDeltaE)
{
    // A 3-4-5 triangle, so C is 5. The hue of (3, -4) is -53.13 degrees, reported as 306.87
    // because hue is not negative.
    const LabColor lab = {50, 3, -4};
    LchColor lch;
    LabToLch(&lch, &lab);
    EXPECT_EQ(lch.L, 50.0);
    EXPECT_NEAR(lch.C, 5.0, 1e-12);
    EXPECT_NEAR(lch.h, 360.0 - 53.13010235415598, 1e-9);

    // The differences are 3, 4 and 12, so the distance is the square root of 9 + 16 + 144 = 169,
    // which is 13.
    const LabColor a = {50, 0, 0}, b = {53, 4, 12};
    EXPECT_NEAR(LabDeltaE(&a, &b), 13.0, 1e-12);
    EXPECT_EQ(LabDeltaE(&a, &a), 0.0);
}

// ---------------------------------------------------------------------------
// 16-bit encodings

using Encoder = void (*)(uint16_t[3], const LabColor*);

TEST(LabEncoding, EncodesWhiteBlackAndClamps)
{
    // V4 spreads L = 100 over 65535 and encodes a and b as (value + 128) * 257, so zero becomes
    // 0x8080. V2 uses L * 652.8 and (value + 128) * 256, so white is 0xFF00 and zero is 0x8000. V2
    // therefore has room above L = 100 and only clamps at 0xFFFF. Values outside the range go to
    // the nearer end, infinities included, and NaN becomes 0.
    const struct {
        const char* name;
        Encoder encode;
        LabColor lab;
        uint16_t expected[3];
    } cases[] = {
        {"v4 white", LabToEncodedV4, {100, 0, 0}, {0xFFFF, 0x8080, 0x8080}},
        {"v2 white", LabToEncodedV2, {100, 0, 0}, {0xFF00, 0x8000, 0x8000}},
        {"v4 black", LabToEncodedV4, {0, 0, 0}, {0, 0x8080, 0x8080}},
        {"v2 black", LabToEncodedV2, {0, 0, 0}, {0, 0x8000, 0x8000}},
        {"v4 clamped", LabToEncodedV4, {150, -200, 200}, {0xFFFF, 0, 0xFFFF}},
        {"v2 clamped", LabToEncodedV2, {150, -200, 200}, {0xFFFF, 0, 0xFFFF}},
        {"v4 negative L", LabToEncodedV4, {-5, 127, -128}, {0, 0xFFFF, 0}},
        {"v4 NaN", LabToEncodedV4, {NaN, NaN, NaN}, {0, 0, 0}},
        {"v2 NaN", LabToEncodedV2, {NaN, NaN, NaN}, {0, 0, 0}},
        {"v4 infinities", LabToEncodedV4, {Inf, -Inf, Inf}, {0xFFFF, 0, 0xFFFF}},
        // Half a step rounds up; just under half a step rounds down.
        {"v2 half step", LabToEncodedV2, {0, -128 + 0.5 / 256, -128 + 0.49 / 256}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        // The starting values differ from the expected ones in each position, so an element that
        // is not written fails.
        uint16_t out[3] = {1, 2, 3};
        c.encode(out, &c.lab);
        EXPECT_EQ(out[0], c.expected[0]) << c.name;
        EXPECT_EQ(out[1], c.expected[1]) << c.name;
        EXPECT_EQ(out[2], c.expected[2]) << c.name;
    }
}

TEST(LabEncoding, EveryCodeRoundTrips)
{
    const struct {
        const char* name;
        void (*decode)(LabColor*, const uint16_t[3]);
        Encoder encode;
    } cases[] = {
        {"v4", EncodedV4ToLab, LabToEncodedV4},
        {"v2", EncodedV2ToLab, LabToEncodedV2},
    };
    for (const auto& c : cases) {
        int failures = 0;
        // The counter is wider than the codes on purpose: a uint16_t would wrap from 0xFFFF to 0
        // and the loop would not end.
        for (uint32_t v = 0; v <= 0xFFFF; ++v) {
            // The third channel runs backwards. Since v and 0xFFFF - v are never equal, mixing up
            // b with one of the other channels would be noticed at any code.
            const uint16_t in[3] = {uint16_t(v), uint16_t(v), uint16_t(0xFFFF - v)};
            LabColor lab;
            c.decode(&lab, in);
            uint16_t out[3];
            c.encode(out, &lab);
            if (out[0] != in[0] || out[1] != in[1] || out[2] != in[2]) ++failures;
        }
        // Failures are counted and reported once, so that a systematic error does not print tens
        // of thousands of messages.
        EXPECT_EQ(failures, 0) << c.name;
    }
}

TEST(LabEncoding, DecodesTheScales)
{
    const uint16_t white4[3] = {0xFFFF, 0x8080, 0x8080};
    LabColor lab;
    EncodedV4ToLab(&lab, white4);
    EXPECT_DOUBLE_EQ(lab.L, 100.0);
    EXPECT_EQ(lab.a, 0.0);
    EXPECT_EQ(lab.b, 0.0);
    // The top V2 code lies beyond white: 65535 / 652.8 = 100.390625. For a it is 65535 / 256 - 128
    // = 127.99609375, which a double holds exactly, so plain equality works.
    const uint16_t max2[3] = {0xFFFF, 0xFFFF, 0};
    EncodedV2ToLab(&lab, max2);
    EXPECT_DOUBLE_EQ(lab.L, 100.390625);
    EXPECT_EQ(lab.a, 127.99609375);
    EXPECT_EQ(lab.b, -128.0);
}

TEST(XyzEncoding, EncodesOneFifteenFixedPoint)
{
    // Each value is multiplied by 32768 and rounded: 0.9642 gives 31594.9, hence 31595 or 0x7B6B.
    // The largest code, 65535, stands for 1.999969482421875. A Y of zero or less blanks all three
    // outputs, but with a positive Y a NaN X becomes 0 on its own and leaves Y and Z alone.
    const struct {
        const char* name;
        XyzColor xyz;
        uint16_t expected[3];
    } cases[] = {
        // The ICC's encoded D50 illuminant.
        {"D50", {0.9642, 1.0, 0.8249}, {0x7B6B, 0x8000, 0x6996}},
        {"Y zero hides X and Z", {0.5, 0.0, 0.7}, {0, 0, 0}},
        {"negative Y", {0.5, -0.1, 0.7}, {0, 0, 0}},
        {"clamped", {3.0, 1.999969482421875, -1.0}, {0xFFFF, 0xFFFF, 0}},
        {"NaN", {NaN, NaN, NaN}, {0, 0, 0}},
        {"NaN X", {NaN, 0.5, Inf}, {0, 0x4000, 0xFFFF}},
    };
    for (const auto& c : cases) {
        uint16_t out[3] = {1, 2, 3};
        XyzToEncoded(out, &c.xyz);
        EXPECT_EQ(out[0], c.expected[0]) << c.name;
        EXPECT_EQ(out[1], c.expected[1]) << c.name;
        EXPECT_EQ(out[2], c.expected[2]) << c.name;
    }
}

TEST(XyzEncoding, EveryCodeRoundTrips)
{
    int failures = 0;
    // Starts at 1 because v is the Y code: a Y of zero encodes as three zeros, so non-zero X or Z
    // codes would not survive there. X still reaches zero, at v = 0xFFFF.
    for (uint32_t v = 1; v <= 0xFFFF; ++v) {
        const uint16_t in[3] = {uint16_t(0xFFFF - v), uint16_t(v), uint16_t(v / 2)};
        XyzColor xyz;
        EncodedToXyz(&xyz, in);
        uint16_t out[3];
        XyzToEncoded(out, &xyz);
        if (out[0] != in[0] || out[1] != in[1] || out[2] != in[2]) ++failures;
    }
    EXPECT_EQ(failures, 0);
    const uint16_t top[3] = {0xFFFF, 0x8000, 0};
    XyzColor xyz;
    EncodedToXyz(&xyz, top);
    EXPECT_EQ(xyz.X, 1.999969482421875);
    EXPECT_EQ(xyz.Y, 1.0);
    EXPECT_EQ(xyz.Z, 0.0);
}

// ---------------------------------------------------------------------------
// Colour-space tables

TEST(ColorSpaceTables, EndPointsOfDeviceSpaces)
{
    // White and black follow the meaning of the channels: for CMY and CMYK white is no ink, all
    // zeros. Lab black lowers only L and keeps a and b at the neutral 0x8080 of the V4 encoding.
    const struct {
        const char* space;
        uint32_t channels;
        std::vector<uint16_t> white, black;
    } cases[] = {
        {"GRAY", 1, {0xFFFF}, {0}},
        {"RGB ", 3, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}},
        {"CMY ", 3, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {"CMYK", 4, {0, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"Lab ", 3, {0xFFFF, 0x8080, 0x8080}, {0, 0x8080, 0x8080}},
    };
    for (const auto& c : cases) {
        const uint32_t space = Signature(c.space);
        const uint16_t* white = nullptr;
        const uint16_t* black = nullptr;
        uint32_t channels = 0;
        ASSERT_TRUE(ColorSpaceEndPoints(space, &white, &black, &channels)) << c.space;
        // Must stop the test on a mismatch, since channels sets how many elements are read through
        // white and black just below.
        ASSERT_EQ(channels, c.channels) << c.space;
        EXPECT_EQ(std::vector<uint16_t>(white, white + channels), c.white) << c.space;
        EXPECT_EQ(std::vector<uint16_t>(black, black + channels), c.black) << c.space;
        // Each output is optional: a caller that only wants to know whether the space has end
        // points may pass null for all of them.
        EXPECT_TRUE(ColorSpaceEndPoints(space, nullptr, nullptr, nullptr));
    }
}

TEST(ColorSpaceTables, EndPointsRefuseOtherSpaces)
{
    for (uint32_t space : {FourCC("XYZ "), FourCC("MCH3"), FourCC("3CLR"), 0u}) {
        // The addresses are what matter here: after a refusal both pointers must still point at
        // this variable.
        const uint16_t sentinel = 7;
        const uint16_t* white = &sentinel;
        const uint16_t* black = &sentinel;
        uint32_t channels = 99;
        EXPECT_FALSE(ColorSpaceEndPoints(space, &white, &black, &channels));
        EXPECT_EQ(white, &sentinel);
        EXPECT_EQ(black, &sentinel);
        EXPECT_EQ(channels, 99u);
    }
}

TEST(ColorSpaceTables, PixelTypeToColorSpace)
{
    // The mapping is many to one: 1 and 3 give Gray, 2 and 4 give Rgb, 10 and 30 give Lab. Types
    // 15 to 29 are the multichannel spaces, with type - 14 as a hexadecimal digit: 24 - 14 = 10
    // gives MCHA. Types above 30 give 0, even the largest 32-bit value.
    const struct {
        PixelColorSpace type;
        uint32_t space;
    } cases[] = {
        {0, 0},
        {1, SpaceSig::Gray},
        {2, SpaceSig::Rgb},
        {3, SpaceSig::Gray},
        {4, SpaceSig::Rgb},
        {5, SpaceSig::Cmy},
        {6, SpaceSig::Cmyk},
        {7, FourCC("YCbr")},
        {8, FourCC("Luv ")},
        {9, FourCC("XYZ ")},
        {10, SpaceSig::Lab},
        {11, FourCC("LuvK")},
        {12, FourCC("HSV ")},
        {13, FourCC("HLS ")},
        {14, FourCC("Yxy ")},
        {15, FourCC("MCH1")},
        {23, FourCC("MCH9")},
        {24, FourCC("MCHA")},
        {29, FourCC("MCHF")},
        {30, SpaceSig::Lab},
        {31, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PixelTypeToColorSpace(c.type), c.space) << c.type;
}

TEST(ColorSpaceTables, ColorSpaceToPixelTypeIsDeliberatelyAsymmetric)
{
    // MCHn and nCLR both give 14 + n, with n from 1 to F. The digits 0 and G lie just outside that
    // range and give 0, as does the lower-case "mch1". Type 30 decodes to Lab, whose type is 10,
    // so the round trip at the end stops at 29.
    const struct {
        uint32_t space;
        PixelColorSpace type;
    } cases[] = {
        {SpaceSig::Gray, 3}, {SpaceSig::Rgb, 4},  {SpaceSig::Cmy, 5},  {SpaceSig::Cmyk, 6},
        {FourCC("YCbr"), 7}, {FourCC("Luv "), 8},  {FourCC("XYZ "), 9},  {SpaceSig::Lab, 10},
        {FourCC("LuvK"), 11}, {FourCC("HSV "), 12}, {FourCC("HLS "), 13}, {FourCC("Yxy "), 14},
        {FourCC("MCH1"), 15}, {FourCC("1CLR"), 15}, {FourCC("MCH9"), 23}, {FourCC("9CLR"), 23},
        {FourCC("MCHA"), 24}, {FourCC("ACLR"), 24}, {FourCC("MCHF"), 29}, {FourCC("FCLR"), 29},
        {FourCC("MCH0"), 0},  {FourCC("0CLR"), 0},  {FourCC("MCHG"), 0},  {FourCC("GCLR"), 0},
        {FourCC("mch1"), 0},  {0, 0},
    };
    for (const auto& c : cases) {
        // Room for the four characters and the terminating zero, as the buffer is printed as a C
        // string.
        char text[5];
        SignatureToText(text, c.space);
        EXPECT_EQ(ColorSpaceToPixelType(c.space), c.type) << text;
    }
    // Codes 1 and 2 decode to spaces that encode as 3 and 4; every other
    // known code survives the round trip.
    for (PixelColorSpace t = 3; t <= 29; ++t)
        EXPECT_EQ(ColorSpaceToPixelType(PixelTypeToColorSpace(t)), t) << t;
}

TEST(ColorSpaceTables, ChannelCounts)
{
    // The two functions differ only for unknown spaces: ColorSpaceChannels falls back to 3, while
    // the strict one returns -1. A plain 3 therefore cannot tell an unknown space from a real
    // three-channel one. The digit in nCLR and MCHn is hexadecimal, so "FCLR" has 15 channels.
    const struct {
        const char* space;
        uint32_t channels;
        int32_t strict;
    } cases[] = {
        {"GRAY", 1, 1},  {"1CLR", 1, 1},  {"MCH1", 1, 1},  {"2CLR", 2, 2},  {"MCH2", 2, 2},
        {"3CLR", 3, 3},  {"MCH3", 3, 3},  {"CMY ", 3, 3},  {"HLS ", 3, 3},  {"HSV ", 3, 3},
        {"Lab ", 3, 3},  {"Luv ", 3, 3},  {"RGB ", 3, 3},  {"XYZ ", 3, 3},  {"YCbr", 3, 3},
        {"Yxy ", 3, 3},  {"4CLR", 4, 4},  {"CMYK", 4, 4},  {"LuvK", 4, 4},  {"MCH4", 4, 4},
        {"5CLR", 5, 5},  {"MCH5", 5, 5},  {"9CLR", 9, 9},  {"MCHA", 10, 10}, {"FCLR", 15, 15},
        {"MCHF", 15, 15}, {"0CLR", 3, -1}, {"GCLR", 3, -1}, {"rgb ", 3, -1}, {"XXXX", 3, -1},
    };
    for (const auto& c : cases) {
        const uint32_t space = Signature(c.space);
        EXPECT_EQ(ColorSpaceChannels(space), c.channels) << c.space;
        EXPECT_EQ(ColorSpaceChannelsStrict(space), c.strict) << c.space;
    }
}

TEST(ColorSpaceTables, GridPointsByChannelsAndFlags)
{
    const uint32_t dense = TransformFlag::DenseGrid;
    const uint32_t sparse = TransformFlag::SparseGrid;
    // Bits 16 to 23 of the flags, when not zero, are the grid size itself and override the rest:
    // 0x00210000 gives 0x21 = 33, and 0x00FF0000 gives 255 even with the dense flag. Bit 24 is
    // outside that field and changes nothing. Without an explicit size the channel count decides,
    // dense wins over sparse when both are set, and the unknown "XXXX" gets 33 like a
    // three-channel space.
    const struct {
        const char* space;
        uint32_t flags;
        uint32_t points;
    } cases[] = {
        {"GRAY", 0, 33},          {"GRAY", dense, 49},          {"GRAY", sparse, 33},
        {"2CLR", 0, 33},          {"2CLR", dense, 49},          {"2CLR", sparse, 17},
        {"RGB ", 0, 33},          {"RGB ", dense, 49},          {"RGB ", sparse, 17},
        {"CMYK", 0, 17},          {"CMYK", dense, 23},          {"CMYK", sparse, 17},
        {"MCH5", 0, 7},           {"MCH5", dense, 7},           {"MCH5", sparse, 6},
        {"FCLR", sparse, 6},      {"RGB ", dense | sparse, 49}, {"CMYK", dense | sparse, 23},
        {"XXXX", 0, 33},          {"CMYK", 0x00210000u, 33},    {"MCH5", 0x00020000u | sparse, 2},
        {"RGB ", 0x00FF0000u | dense, 255}, {"GRAY", 0x01000000u, 33},
    };
    for (const auto& c : cases) {
        const uint32_t space = Signature(c.space);
        EXPECT_EQ(GridPointsForColorSpace(space, c.flags), c.points)
            << c.space << " flags " << std::hex << c.flags;
    }
}

// ---------------------------------------------------------------------------
// 3x3 matrices

TEST(Matrix3x3Algebra, MultiplicationOrderAndAliasing)
{
    const Matrix3x3 a = MakeMatrix({{1, 2, 0}, {0, 1, 0}, {0, 0, 2}});
    const Matrix3x3 b = MakeMatrix({{1, 0, 0}, {3, 1, 0}, {0, 1, 1}});
    Matrix3x3 ab;
    MultiplyMatrices(&ab, &a, &b);
    // The top-left element shows the order: a times b gives 1*1 + 2*3 = 7, while b times a gives
    // 1. Small integers multiply without rounding, so the bits can be compared.
    EXPECT_TRUE(SameBits(ab, MakeMatrix({{7, 2, 0}, {3, 1, 0}, {0, 2, 2}})));
    Matrix3x3 ba;
    MultiplyMatrices(&ba, &b, &a);
    EXPECT_TRUE(SameBits(ba, MakeMatrix({{1, 2, 0}, {3, 7, 0}, {0, 1, 2}})));

    Matrix3x3 inPlace = a;
    // The output may be the first operand itself and must give the same bits as a separate output.
    MultiplyMatrices(&inPlace, &inPlace, &b);
    EXPECT_TRUE(SameBits(inPlace, ab));

    Vector3 v;
    SetVector3(&v, 1, 2, 3);
    // The input vector is also the output. (1, 2, 3) becomes (1 + 2*2, 2, 2*3) = (5, 2, 6).
    MatrixTimesVector(&v, &a, &v);
    EXPECT_EQ(v.n[0], 5.0);
    EXPECT_EQ(v.n[1], 2.0);
    EXPECT_EQ(v.n[2], 6.0);
}

TEST(Matrix3x3Algebra, InverseTimesMatrixIsIdentity)
{
    // The first and last matrices have determinant -1, so the singularity test must look at its
    // magnitude, not its sign. The last also has a zero in its top-left corner, which rules out
    // dividing by that element without exchanging rows.
    const Rows cases[] = {
        {{2, 1, 1}, {1, 3, 2}, {1, 0, 0}},
        {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750},
         {0.0193339, 0.1191920, 0.9503041}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Rows& r : cases) {
        const Matrix3x3 m = MakeMatrix(r);
        Matrix3x3 inverse;
        // The input comes first and the output second, the reverse of MultiplyMatrices and
        // SolveLinear3. With two matrix pointers the compiler catches a swap only if the input is
        // const.
        ASSERT_TRUE(InvertMatrix(&m, &inverse));
        Matrix3x3 identity;
        SetIdentityMatrix(&identity);
        ExpectMatrixNear(Product(m, inverse), identity, 1e-12);
        ExpectMatrixNear(Product(inverse, m), identity, 1e-12);

        Matrix3x3 inPlace = m;
        ASSERT_TRUE(InvertMatrix(&inPlace, &inPlace));
        EXPECT_TRUE(SameBits(inPlace, inverse));
    }
    // The published inverse of the Bradford cone matrix.
    const Matrix3x3 cone = MakeMatrix(BradfordCone);
    Matrix3x3 inverse;
    ASSERT_TRUE(InvertMatrix(&cone, &inverse));
    ExpectMatrixNear(inverse, MakeMatrix(BradfordConeInverse), 1e-7);
}

TEST(Matrix3x3Algebra, SingularMatricesAreRefused)
{
    // The limit applies to the determinant itself, not relative to the size of the elements. The
    // diagonal case has 0.1 * 0.1 * 0.0099 = 0.000099 and is refused although mathematically it
    // has an inverse; with 0.0101 at the end, 0.000101 passes.
    const struct {
        const char* name;
        Rows rows;
    } cases[] = {
        {"two equal rows", {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}}},
        {"zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"dependent rows", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {"determinant just below 1e-4", {{0.1, 0, 0}, {0, 0.1, 0}, {0, 0, 0.0099}}},
        {"NaN element", {{1, 0, 0}, {0, NaN, 0}, {0, 0, 1}}},
        {"infinite element", {{Inf, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        const Matrix3x3 m = MakeMatrix(c.rows);
        Matrix3x3 out = Filled(7.0);
        EXPECT_FALSE(InvertMatrix(&m, &out)) << c.name;
        EXPECT_TRUE(SameBits(out, Filled(7.0))) << c.name;

        Vector3 b, x;
        SetVector3(&b, 1, 2, 3);
        // SolveLinear3 has to refuse the same matrices as InvertMatrix and leave its output alone
        // too, hence a marker here as well.
        SetVector3(&x, 7, 7, 7);
        EXPECT_FALSE(SolveLinear3(&x, &m, &b)) << c.name;
        EXPECT_EQ(x.n[0], 7.0) << c.name;
    }
    // Just above the threshold still inverts.
    const Matrix3x3 small = MakeMatrix({{0.1, 0, 0}, {0, 0.1, 0}, {0, 0, 0.0101}});
    Matrix3x3 out;
    EXPECT_TRUE(InvertMatrix(&small, &out));
    EXPECT_NEAR(out.v[2].n[2], 1.0 / 0.0101, 1e-9);
}

TEST(Matrix3x3Algebra, SolveLinear3FindsTheSolution)
{
    const Matrix3x3 a = MakeMatrix({{2, 1, 1}, {1, 3, 2}, {1, 0, 0}});
    // The right-hand side is built from a chosen solution with the test's own arithmetic, so the
    // solver has to find (1, -2, 3) again.
    const Vector3 b = Apply(a, 1, -2, 3);  // (3, 1, 1)
    Vector3 x;
    ASSERT_TRUE(SolveLinear3(&x, &a, &b));
    EXPECT_NEAR(x.n[0], 1.0, 1e-12);
    EXPECT_NEAR(x.n[1], -2.0, 1e-12);
    EXPECT_NEAR(x.n[2], 3.0, 1e-12);
}

TEST(Matrix3x3Algebra, IdentityWithinOne16BitStep)
{
    const double step = 1.0 / 65535.0;
    // The deviation is judged per element, on and off the diagonal and in both directions. The
    // cases stay at 0.99 and 2 steps, clear of the exact limit, where rounding in 1 + delta could
    // decide the outcome. NaN must count as not identity, which a test of the form "difference
    // greater than the step" would miss.
    const struct {
        int row, column;
        double delta;
        bool identity;
    } cases[] = {
        {0, 0, 0.0, true},        {0, 0, 0.99 * step, true}, {1, 2, -0.99 * step, true},
        {2, 2, -2 * step, false}, {0, 1, 2 * step, false},   {1, 1, NaN, false},
        {2, 0, Inf, false},
    };
    for (const auto& c : cases) {
        Matrix3x3 m;
        SetIdentityMatrix(&m);
        m.v[c.row].n[c.column] += c.delta;
        EXPECT_EQ(IsIdentityMatrix(&m), c.identity) << c.row << c.column << " " << c.delta;
    }
}

}  // namespace
}  // namespace cms
