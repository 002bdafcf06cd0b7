/*
 * Checks tone curves from the formula up: the built-in parametric types and their inverses,
 * plug-in types, the curve builders, evaluation, inversion, joining, shape queries and clean-up
 * after failed allocations. A curve holds segments, a 16-bit table or both. Float evaluation uses
 * the segments when there are any, while 16-bit evaluation reads the table, so many tests check
 * the two paths against each other. Curves come back as raw pointers that the Owned wrapper takes
 * over. Each test declares its context before its curves, so the curves are destroyed first.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cms {
namespace {

using namespace test;

using Curve = Owned<ToneCurve>;

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
const double Unbounded = double(CurveUnbounded);  // 9.999999778196308e21

// The sRGB transfer function as the ICC function of type 3.
const double SrgbParams[10] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// ---------------------------------------------------------------------------
// Built-in parametric types

struct Formula {
    // The sign chooses the direction: a negative type is the inverse of the positive one and takes
    // the same parameters.
    int32_t type;
    // Entries that a case does not list are zero, because aggregate initialisation fills the rest
    // of the array.
    double params[10];
    double x;
    double expected;
};

TEST(ParametricCurves, BuiltinTypesFollowTheirFormulas)
{
    const double a = 1 / 1.055, b = 0.055 / 1.055;
    // Several rows sit on a branch of their formula. In the type 5 row at 0.7 the base is -0.7 +
    // 0.5 = -0.2, so the power term drops out and 0.25 remains. In the type 7 row at 0.25 the log
    // argument is 2 x 0.25 - 1 = -0.5, which leaves the offset 0.1. Type 6 with exponent 1 keeps
    // its negative base: 0.9 x -1 + 0.1 + 0.05 = -0.75.
    const Formula cases[] = {
        {1, {2.2}, 0.5, std::pow(0.5, 2.2)},
        {1, {1.0}, -0.5, -0.5},  // an identity passes negative values
        {1, {2.2}, -0.5, 0.0},
        {2, {2.2, 1.1, -0.1}, 0.5, std::pow(0.45, 2.2)},
        {2, {2.2, 1.1, -0.1}, 0.05, 0.0},  // below -b/a
        {2, {2.2, 0.00005, 0.5}, 0.5, 0.0},  // tiny a
        {3, {2.4, a, b, 0.05}, 0.5, std::pow(0.5 * a + b, 2.4) + 0.05},
        {4, {2.4, a, b, 1 / 12.92, 0.04045}, 0.5, 0.21404114048223255},  // sRGB
        {4, {2.4, a, b, 1 / 12.92, 0.04045}, 0.04, 0.04 / 12.92},
        {4, {2.4, a, b, 1 / 12.92, 0.04045}, 1.0, 1.0},
        {5, {2.4, a, b, 1 / 12.92, 0.04045, 0.01, 0.02}, 0.5, 0.21404114048223255 + 0.01},
        {5, {2.4, a, b, 1 / 12.92, 0.04045, 0.01, 0.02}, 0.02, 0.02 / 12.92 + 0.02},
        {5, {2.4, -1.0, 0.5, 1.0, 0.6, 0.25, 0.0}, 0.7, 0.25},  // no power term: the offset
        {6, {2.0, 0.9, 0.1, 0.05}, 0.5, 0.55 * 0.55 + 0.05},
        {6, {2.0, 0.9, 0.1, 0.05}, -0.5, 0.05},  // negative base: the offset
        {6, {1.0, 0.9, 0.1, 0.05}, -1.0, 0.05 - 0.8},  // exactly linear: no clipping
        {7, {1.5, 0.5, 2.0, 1.0, 0.1}, 0.5, 0.5 * std::log10(2 * std::pow(0.5, 1.5) + 1) + 0.1},
        {7, {1.0, 0.5, 2.0, -1.0, 0.1}, 0.25, 0.1},  // log of a non-positive argument
        {8, {0.5, 2.0, 1.5, 0.2, 0.1}, 0.5, 0.5 * std::pow(2.0, 0.95) + 0.1},
        {108, {0.7}, 0.5, std::pow(1 - std::pow(0.5, 1 / 0.7), 1 / 0.7)},
        {108, {0.00001}, 0.5, 0.0},
        {109, {2.5}, 0.0, 0.0},
        {109, {2.5}, 0.5, 0.5},
        {109, {2.5}, 1.0, 1.0},
        {-1, {0.0}, 0.5, Unbounded},  // no exponent to undo
        {-1, {1.00005}, -0.25, -0.25},
        {-1, {2.2}, -0.25, 0.0},
        {-3, {2.4, a, b, 0.05}, 0.01, -b / a},  // below the offset: the break
        {42, {1.0}, 0.5, 0.0},  // unknown types give 0
        {-42, {1.0}, 0.5, 0.0},
        {0, {1.0}, 0.5, 0.0},
    };
    for (const Formula& c : cases) {
        const double y = EvaluateBuiltinParametric(c.type, c.params, c.x);
        // The tolerance is absolute up to 1 and relative above it. The unbounded value is near
        // 1e22, where neighbouring doubles lie about two million apart, so a fixed 1e-12 would
        // demand bit equality there.
        EXPECT_NEAR(y, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
            << "type " << c.type << " at " << c.x;
    }
}

// Below its break type 3 is the offset; at the break the power term is 0,
// so the value is still the offset (no hole in the curve).
TEST(ParametricCurves, TypeThreeIsTheOffsetUpToAndAtTheBreak)
{
    // The base is 2X - 1, which is 0 at X = 0.5. At 0.75 it is 0.5, and 0.5^2.2 + 0.125 is about
    // 0.34, clearly above the offset.
    const double p[10] = {2.2, 2.0, -1.0, 0.125};  // break at X = 0.5
    EXPECT_EQ(EvaluateBuiltinParametric(3, p, 0.25), 0.125);
    EXPECT_EQ(EvaluateBuiltinParametric(3, p, 0.5), 0.125);
    EXPECT_GT(EvaluateBuiltinParametric(3, p, 0.75), 0.125);

    // A break at 0 keeps the black lift in the table's first entry.
    ScopedContext ctx;
    const double lifted[10] = {2.4, 1.0, 0.0, 0.1};
    Curve c(BuildParametricCurve(ctx, 3, lifted));
    ASSERT_TRUE(c);
    // 0.1 x 65535 + 0.5 is 6554. An entry of 0 here would mean that the first sample had lost the
    // offset.
    EXPECT_EQ(c->Table[0], uint16_t(0.1 * 65535 + 0.5));
}

struct RoundTrip {
    int32_t type;
    double params[10];
    // Inputs must lie where the forward type is one-to-one. Type 2 with these parameters is 0 for
    // all X below 0.1 / 1.1, about 0.091, so its list starts at 0.2: a flat part has no single
    // input to return to.
    std::vector<double> xs;
};

TEST(ParametricCurves, InverseTypesUndoTheirTypes)
{
    const double a = 1 / 1.055, b = 0.055 / 1.055;
    const RoundTrip cases[] = {
        {1, {2.2}, {0.0, 0.1, 0.5, 0.9, 1.0}},
        {2, {2.2, 1.1, -0.1}, {0.2, 0.5, 1.0}},
        {3, {2.4, a, b, 0.05}, {0.1, 0.5, 1.0}},
        {4, {2.4, a, b, 1 / 12.92, 0.04045}, {0.01, 0.04, 0.3, 0.8}},
        {5, {2.4, a, b, 1 / 12.92, 0.04045, 0.01, 0.02}, {0.01, 0.03, 0.3, 0.6, 0.9}},
        {6, {2.0, 0.9, 0.1, 0.05}, {0.0, 0.4, 1.0}},
        {7, {1.5, 0.5, 2.0, 1.0, 0.1}, {0.1, 0.5, 0.9}},
        {8, {0.5, 2.0, 1.5, 0.2, 0.1}, {0.0, 0.5, 1.0}},
        {108, {0.7}, {0.1, 0.5, 0.9}},
        {109, {2.5}, {0.1, 0.5, 0.9}},
    };
    for (const RoundTrip& c : cases) {
        for (double x : c.xs) {
            // The forward result goes straight into the negated type with the same parameters, so
            // an error in either direction shows up as a shifted x.
            const double y = EvaluateBuiltinParametric(c.type, c.params, x);
            EXPECT_NEAR(EvaluateBuiltinParametric(-c.type, c.params, y), x, 1e-9)
                << "type " << c.type << " at " << x;
        }
    }
}

double Scale(int32_t type, const double params[10], double x)
{
    return type > 0 ? x * params[0] : x / params[0];
}

// Follows the same sign convention as Scale but gives different numbers, so a result shows which
// of the two sets answered.
double Offset(int32_t type, const double params[10], double x)
{
    return type > 0 ? x + params[0] : x - params[0];
}

// Types and ParamCounts are parallel arrays filled in list order. A type's position in the list is
// the index that FindParametricCurveType reports, so reordering a list changes the expected
// indices below. The list must fit the plug-in's arrays.
ParametricCurvePlugin MakeParametricPlugin(ParametricEvaluator evaluator,
                                           std::vector<std::pair<int32_t, uint32_t>> types)
{
    ParametricCurvePlugin p{};
    p.Base = Header(PluginType::ParametricCurve);
    p.Count = uint32_t(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        p.Types[i] = types[i].first;
        p.ParamCounts[i] = types[i].second;
    }
    p.Evaluator = evaluator;
    return p;
}

TEST(ParametricCurves, PluginSetsAreSearchedNewestFirst)
{
    // The scale set also overrides the built-in power law in its context; the
    // offset set, registered after it, takes type 300 over.
    ParametricCurvePlugin scale = MakeParametricPlugin(Scale, {{300, 1}, {1, 1}});
    ParametricCurvePlugin offset = MakeParametricPlugin(Offset, {{301, 1}, {300, 1}});
    // The chain has to be linked before the context is made from its head. Both sets claim type
    // 300, and the order in the chain decides the winner: scale is registered first, offset
    // second, and the newer one is found.
    scale.Base.Next = &offset.Base;
    ScopedContext ctx(&scale.Base);
    ASSERT_NE(ctx.context, nullptr);

    // Starts at a value that no lookup here returns, so the check for 1 also proves that the index
    // was written.
    uint32_t index = 99;
    // The lookup goes by the type's magnitude: -300 finds the set that declares 300, at position 1
    // of the offset list.
    const ParametricCurveSet* set = FindParametricCurveType(ctx, -300, &index);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Evaluator, Offset);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(FindParametricCurveType(ctx, 1, &index)->Evaluator, Scale);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(FindParametricCurveType(ctx, 109, &index)->Evaluator, EvaluateBuiltinParametric);
    // Positions count from 0 within the set that was found, here the built-in one and not the
    // plug-in sets searched before it.
    EXPECT_EQ(index, 9u);
    EXPECT_EQ(FindParametricCurveType(ctx, 302, nullptr), nullptr);
    // The smallest int32 has no positive counterpart in 32 bits, so a lookup that simply negates
    // its argument would overflow. It must come back as not found.
    EXPECT_EQ(FindParametricCurveType(ctx, std::numeric_limits<int32_t>::min(), nullptr), nullptr);
    // Other contexts do not see the plug-ins.
    EXPECT_EQ(FindParametricCurveType(nullptr, 300, nullptr), nullptr);
    EXPECT_EQ(FindParametricCurveType(nullptr, 1, nullptr)->Evaluator, EvaluateBuiltinParametric);

    // A gamma curve is a curve of type 1, so in this context it runs through Scale: 0.5 x 0.5 =
    // 0.25. The built-in power law would give about 0.71.
    Curve power(BuildGammaCurve(ctx, 0.5));
    ASSERT_TRUE(power);
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(power.get(), 0.5f), 0.25f);  // scaled, not 0.5^0.5

    // Type 300 declares one parameter. The sevens are there to be dropped: the check below expects
    // 0 in the second slot.
    const double quarter[10] = {0.25, 7, 7, 7};
    Curve c(BuildParametricCurve(ctx, 300, quarter));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Segments[0].Params[1], 0.0);  // only the type's own parameters are kept
    // 0.5 + 0.25 = 0.75 comes from Offset. Scale would have given 0.125.
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.5f), 0.75f);
    // The inverse keeps the parameter and flips the type to -300, so Offset subtracts: 0.75 - 0.25
    // = 0.5.
    Curve inverse(InvertToneCurve(c.get()));
    ASSERT_TRUE(inverse);
    EXPECT_EQ(GetCurveParametricType(inverse.get()), -300);
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(inverse.get(), 0.75f), 0.5f);
}

// ---------------------------------------------------------------------------
// Builders

TEST(ToneCurves, IdentityGammaIsATwoEntryLine)
{
    ScopedContext ctx;
    // A gamma within 0.0009 of 1 counts as the identity and needs only the two end points. At a
    // distance of 0.0011 the curve gets the full 4096 entries, so the threshold lies between the
    // two.
    for (double gamma : {1.0, 1.0009, 0.9991}) {
        Curve c(BuildGammaCurve(ctx, gamma));
        ASSERT_TRUE(c);
        ASSERT_EQ(GetCurveTableSize(c.get()), 2u) << gamma;
        EXPECT_EQ(GetCurveTable(c.get())[0], 0);
        EXPECT_EQ(GetCurveTable(c.get())[1], 65535);
    }
    Curve notQuite(BuildGammaCurve(ctx, 1.0011));
    EXPECT_EQ(GetCurveTableSize(notQuite.get()), 4096u);
}

TEST(ToneCurves, GammaCurveSamplesItsFormula)
{
    ScopedContext ctx;
    Curve c(BuildGammaCurve(ctx, 2.2));
    ASSERT_TRUE(c);
    ASSERT_EQ(GetCurveTableSize(c.get()), 4096u);
    EXPECT_EQ(GetCurveParametricType(c.get()), 1);
    // A single formula covers the whole unbounded range, so float input outside 0 to 1 still
    // reaches it.
    EXPECT_EQ(c->Segments[0].Start, -CurveUnbounded);
    EXPECT_EQ(c->Segments[0].End, CurveUnbounded);
    const uint16_t* t = GetCurveTable(c.get());
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[4095], 65535);
    // Entry i is the formula at i / 4095, rounded to nearest. For i = 100 that is 0.0244^2.2 x
    // 65535, about 18.6, stored as 19.
    for (uint32_t i : {1u, 100u, 2048u, 4000u})
        EXPECT_EQ(t[i], uint16_t(std::floor(std::pow(i / 4095.0, 2.2) * 65535 + 0.5))) << i;
    // 16-bit evaluation goes through the table, float evaluation through the formula.
    EXPECT_NEAR(EvaluateCurve16(c.get(), 32768), std::pow(32768 / 65535.0, 2.2) * 65535, 1.0);
    // The float argument is widened before the power is taken. The expected value starts from
    // double(0.3f) too, since the double 0.3 is a slightly different input.
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.3f), float(std::pow(double(0.3f), 2.2)));
}

TEST(ToneCurves, TableSizeLimits)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    // 65530 is the largest size accepted and 65531 is refused below, so the pair pins the limit
    // from both sides. A null table is allowed here and gives zeros.
    Curve largest(BuildCurveFromTable16(ctx, 65530, nullptr));
    ASSERT_TRUE(largest);
    EXPECT_EQ(GetCurveTable(largest.get())[65529], 0);  // no values: zero
    EXPECT_TRUE(reports.empty());

    EXPECT_EQ(NewToneCurve(ctx, 65531, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(reports.last(), "Couldn't create tone curve of more than 65530 entries");
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);

    // Either a table or segments may be missing, but not both. CurveWithoutTable covers the case
    // with segments only.
    EXPECT_EQ(NewToneCurve(ctx, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(reports.last(), "Couldn't create tone curve with zero segments and no table");
    EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);

    const double p[10] = {1.0};
    EXPECT_EQ(BuildParametricCurve(ctx, 42, p), nullptr);
    EXPECT_EQ(reports.last(), "Invalid parametric curve type 42");
    EXPECT_EQ(reports.lastCode(), ErrorCode::Unsupported);
    // A negative type is looked up by its magnitude, but the message must show the type as the
    // caller passed it, sign included.
    EXPECT_EQ(BuildParametricCurve(ctx, -7000, p), nullptr);
    EXPECT_EQ(reports.last(), "Invalid parametric curve type -7000");

    // Unlike the 16-bit builder, the float builder refuses both a zero count and null values.
    EXPECT_EQ(BuildCurveFromTableFloat(ctx, 0, nullptr), nullptr);
    const float one = 0.5f;
    EXPECT_EQ(BuildCurveFromTableFloat(ctx, 1, nullptr), nullptr);
    EXPECT_EQ(BuildCurveFromTableFloat(ctx, 0, &one), nullptr);
}

TEST(ToneCurves, FloatTableIsConstantOutsideItsSamples)
{
    ScopedContext ctx;
    const float values[3] = {0.2f, 0.9f, 0.4f};
    Curve c(BuildCurveFromTableFloat(ctx, 3, values));
    ASSERT_TRUE(c);
    // The three segments are a constant below, the samples over 0 to 1 and a constant above. The
    // constants repeat the first and last sample, so the curve does not jump at 0 or 1.
    ASSERT_EQ(c->SegmentCount, 3u);
    EXPECT_EQ(GetCurveTableSize(c.get()), 4096u);
    for (float x : {-1e20f, -5.0f, -1e-20f, 0.0f})
        EXPECT_EQ(EvaluateCurveFloat(c.get(), x), 0.2f) << x;
    // 1.0000001f is the first float above 1, so the sampled segment no longer holds it and the
    // upper constant answers. 1.0f itself still belongs to the samples.
    for (float x : {1.0000001f, 2.0f, 1e20f}) EXPECT_EQ(EvaluateCurveFloat(c.get(), x), 0.4f) << x;
    EXPECT_EQ(EvaluateCurveFloat(c.get(), 1.0f), 0.4f);
    // With three samples, 0.25 falls halfway between the first two: (0.2 + 0.9) / 2 = 0.55.
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.25f), 0.55f);
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.5f), 0.9f);
    // The table samples the same function.
    EXPECT_EQ(GetCurveTable(c.get())[0], uint16_t(0.2f * 65535 + 0.5));
    EXPECT_EQ(GetCurveTable(c.get())[4095], uint16_t(0.4f * 65535 + 0.5));
}

TEST(ToneCurves, SegmentSearchAndBoundaries)
{
    ScopedContext ctx;
    // Zero initialisation matters: with exponent 1 and both a and b at 0, type 6 reduces to its
    // offset, which makes each segment a constant that identifies it.
    CurveSegment s[2]{};
    s[0].Start = -1.0f;
    s[0].End = 0.5f;
    s[0].Type = 6;
    s[0].Params[0] = 1.0;
    s[0].Params[3] = 0.25;  // constant 0.25
    s[1].Start = 0.5f;
    s[1].End = 2.0f;
    s[1].Type = 6;
    s[1].Params[0] = 1.0;
    s[1].Params[3] = 0.75;  // constant 0.75
    Curve c(BuildSegmentedCurve(ctx, 2, s));
    ASSERT_TRUE(c);
    EXPECT_EQ(EvaluateCurveSegments(c.get(), 0.5), 0.25);  // a shared end belongs below
    EXPECT_EQ(EvaluateCurveSegments(c.get(), 0.5000001), 0.75);
    // A segment holds Start < x <= End. A point that no segment holds gives the negative unbounded
    // value, and so does NaN, because it fails every comparison.
    EXPECT_EQ(EvaluateCurveSegments(c.get(), -1.0), -Unbounded);  // Start itself is outside
    EXPECT_EQ(EvaluateCurveSegments(c.get(), 2.5), -Unbounded);
    EXPECT_EQ(EvaluateCurveSegments(c.get(), Nan), -Unbounded);

    // Where segments overlap the later one wins.
    s[1].Start = 0.0f;
    Curve overlap(BuildSegmentedCurve(ctx, 2, s));
    // 0.25 lies in both (-1, 0.5] and (0, 2]. The second segment answers with 0.75, while -0.5
    // lies only in the first.
    EXPECT_EQ(EvaluateCurveSegments(overlap.get(), 0.25), 0.75);
    EXPECT_EQ(EvaluateCurveSegments(overlap.get(), -0.5), 0.25);
}

TEST(ToneCurves, InfiniteResultsBecomeTheUnboundedValue)
{
    ScopedContext ctx;
    // An exponent of 0 makes the forward curve constant, so its inverse would need 1 / 0. The type
    // answers with the unbounded value.
    const double inverseOfFlat[10] = {0.0};
    Curve c(BuildParametricCurve(ctx, -1, inverseOfFlat));
    ASSERT_TRUE(c);
    EXPECT_EQ(EvaluateCurveSegments(c.get(), 0.5), Unbounded);
    // Unbounded is the float constant widened to double, so narrowing it again is exact and an
    // equality check is valid.
    EXPECT_EQ(EvaluateCurveFloat(c.get(), 0.5f), CurveUnbounded);

    // 0^-1 is +infinity; -1 x 0^-0.5 is -infinity.
    const double hyperbola[10] = {-1.0};
    Curve positive(BuildParametricCurve(ctx, 1, hyperbola));
    EXPECT_EQ(EvaluateCurveSegments(positive.get(), 0.0), Unbounded);
    const double pole[10] = {-1.0, 0.0, 1.0, -1.0, 0.0};
    Curve negative(BuildParametricCurve(ctx, 8, pole));
    ASSERT_TRUE(negative);
    EXPECT_EQ(EvaluateCurveSegments(negative.get(), 0.5), -Unbounded);
}

TEST(ToneCurves, SampledSegmentsAreOwnedAndFixedAtConstruction)
{
    ScopedContext ctx;
    std::vector<float> samples = {0.0f, 0.1f, 0.7f, 1.0f};
    Curve c(BuildCurveFromTableFloat(ctx, 4, samples.data()));
    ASSERT_TRUE(c);
    const CurveSegment& sampled = c->Segments[1];
    // The curve must hold its own copy of the samples, and its interpolation must point at that
    // copy. If either still pointed at the caller's array, the overwrite below would change the
    // result.
    ASSERT_NE(sampled.Samples, samples.data());
    EXPECT_EQ(c->SegmentInterpolation[1]->Table, sampled.Samples);
    // Each segment has one of the two: a formula segment has an evaluator and no interpolation, a
    // sampled segment the reverse.
    EXPECT_EQ(c->SegmentInterpolation[0], nullptr);
    EXPECT_NE(c->SegmentEvaluators[0], nullptr);
    EXPECT_EQ(c->SegmentEvaluators[1], nullptr);
    samples.assign(4, 0.5f);  // the caller's array is not used afterwards
    // Four samples span 0 to 1 in three steps, so 0.5 sits at position 1.5, halfway between 0.1
    // and 0.7.
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.5f), 0.4f);

    Curve copy(CopyToneCurve(c.get()));
    ASSERT_TRUE(copy);
    ASSERT_NE(copy->Segments[1].Samples, sampled.Samples);
    EXPECT_EQ(copy->SegmentInterpolation[1]->Table, copy->Segments[1].Samples);
    // Destroying the source first proves that the copy's interpolation reads the copy's own
    // samples. The reference sampled dies with c and must not be used after this.
    c.reset();
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(copy.get(), 0.5f), 0.4f);
    EXPECT_EQ(GetCurveTableSize(copy.get()), 4096u);
}

// A sampled segment places x in single precision, (float(x) - Start) /
// (End - Start): a double x between two floats gives what the float gives.
TEST(ToneCurves, SampledSegmentPositionIsSinglePrecision)
{
    ScopedContext ctx;
    float samples[] = {0.0f, 0.3f, 0.35f, 0.9f, 1.0f};
    // The float bounds 0.1f and 0.7f are not exact decimals, so rounding the position in single or
    // in double precision gives different results for many x.
    CurveSegment s[1]{};
    s[0].Start = 0.1f;
    s[0].End = 0.7f;
    s[0].Type = 0;
    s[0].SampleCount = 5;
    s[0].Samples = samples;
    Curve c(BuildSegmentedCurve(ctx, 1, s));
    ASSERT_TRUE(c);
    int differsFromDouble = 0;
    for (int i = 1; i < 400; ++i) {
        // i stays between 1 and 399, which keeps x strictly inside the segment. The added 1e-12 is
        // far below the float spacing, so x is a double lying between two floats.
        const double x = 0.1 + 0.6 * i / 400.0 + 1e-12;
        EXPECT_EQ(EvaluateCurveSegments(c.get(), x), EvaluateCurveSegments(c.get(), double(float(x))))
            << x;
        // Positions taken in double precision would often land elsewhere.
        const double t = (x - double(s[0].Start)) / double(s[0].End - s[0].Start);
        // Counts the inputs at which the two ways of computing the position differ. If there were
        // none, the equality above would hold for either way and prove nothing.
        if (float(t) != (float(x) - s[0].Start) / (s[0].End - s[0].Start)) ++differsFromDouble;
    }
    EXPECT_GT(differsFromDouble, 0);  // the cases above tell the two apart
}

TEST(ToneCurves, ConcurrentEvaluationAgrees)
{
    ScopedContext ctx;
    std::vector<float> samples(100);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sqrt(i / 99.0f);
    Curve c(BuildCurveFromTableFloat(ctx, uint32_t(samples.size()), samples.data()));
    ASSERT_TRUE(c);
    // The reference values are computed on one thread before the others start. From then on the
    // curve and this vector are only read, and the atomic counter is the one thing that the
    // threads write.
    std::vector<float> expected(1001);
    for (int i = 0; i <= 1000; ++i) expected[i] = EvaluateCurveFloat(c.get(), i / 1000.0f);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                for (int i = 0; i <= 1000; ++i)
                    if (EvaluateCurveFloat(c.get(), i / 1000.0f) != expected[i]) ++mismatches;
        });
    // The threads capture locals by reference, so they must be joined before those locals go away
    // and before the counter is read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ToneCurves, CurveWithoutTable)
{
    ScopedContext ctx;
    CurveSegment s{};
    s.Start = -CurveUnbounded;
    s.End = CurveUnbounded;
    s.Type = 1;
    s.Params[0] = 2.0;
    // No table entries but one segment is a valid curve. Whatever depends on the table then falls
    // back to a fixed answer: 0 for 16-bit evaluation, not descending, and monotonic.
    Curve c(NewToneCurve(ctx, 0, 1, &s, nullptr));
    ASSERT_TRUE(c);
    EXPECT_EQ(GetCurveTable(c.get()), nullptr);
    EXPECT_EQ(EvaluateCurve16(c.get(), 0x8000), 0);
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(c.get(), 0.5f), 0.25f);
    EXPECT_FALSE(IsCurveDescending(c.get()));
    EXPECT_TRUE(IsCurveMonotonic(c.get()));
    // The formula still inverts exactly.
    Curve inverse(InvertToneCurveSized(16, c.get()));
    ASSERT_TRUE(inverse);
    EXPECT_EQ(GetCurveParametricType(inverse.get()), -1);

    // A sampled segment without samples evaluates to 0.
    CurveSegment empty{};
    empty.Start = 0.0f;
    empty.End = 1.0f;
    // The type stays 0, which marks a sampled segment. It claims 5 samples but its pointer is
    // null, so the stored count becomes 0 and no evaluation reads through that pointer.
    empty.SampleCount = 5;
    Curve hollow(NewToneCurve(ctx, 2, 1, &empty, nullptr));
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->Segments[0].SampleCount, 0u);
    EXPECT_EQ(EvaluateCurveSegments(hollow.get(), 0.5), 0.0);
}

TEST(ToneCurves, NotANumberNeverReachesTheTable)
{
    ScopedContext ctx;
    // A steepness of 0 makes the sigmoid 0/0 everywhere.
    const double flat[10] = {0.0};
    Curve sigmoid(BuildParametricCurve(ctx, 109, flat));
    ASSERT_TRUE(sigmoid);
    EXPECT_TRUE(std::isnan(EvaluateCurveSegments(sigmoid.get(), 0.5)));
    // 4095 = 9 x 455, so the loop visits ten entries, the first and the last among them.
    for (uint32_t i = 0; i < 4096; i += 455) EXPECT_EQ(GetCurveTable(sigmoid.get())[i], 0) << i;

    const float samples[3] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f};
    Curve holed(BuildCurveFromTableFloat(ctx, 3, samples));
    ASSERT_TRUE(holed);
    // Entry 2048 is x = 0.50012, just past the middle sample, so it is interpolated between NaN
    // and 1 and the NaN result is stored as 0. The last entry reads only the final sample and
    // stays 65535.
    EXPECT_EQ(GetCurveTable(holed.get())[2048], 0);
    EXPECT_EQ(GetCurveTable(holed.get())[4095], 65535);

    const uint16_t ramp[3] = {100, 200, 300};
    // Without segments, float evaluation goes through the table. NaN then gives the first entry,
    // and 7.0 saturates to the last.
    Curve table(BuildCurveFromTable16(ctx, 3, ramp));
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(table.get(), std::numeric_limits<float>::quiet_NaN()),
                    100 / 65535.0f);
    EXPECT_FLOAT_EQ(EvaluateCurveFloat(table.get(), 7.0f), 300 / 65535.0f);
}

// Float pixels (OpenEXR, float TIFF) can hold NaN, infinities and
// magnitudes past every segment. Float evaluation takes NaN as 0 and
// anything past the outermost segments as the nearest end of their span:
// the curve's own value there, never the -1e22 of a point no segment holds.
TEST(ToneCurves, FloatEvaluationTakesFarInputsToTheEndsOfTheSpan)
{
    ScopedContext ctx;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();

    // sRGB over the whole line: at the lower end its linear part; at the
    // upper end a value past single precision, handed on as the unbounded
    // value.
    Curve srgb(BuildParametricCurve(ctx, 4, SrgbParams));
    // Confirms what the sRGB rows below rely on: near 1e22 the power 2.4 gives a value of about
    // 1e52, far past the largest float of about 3.4e38.
    ASSERT_GT(EvaluateBuiltinParametric(4, SrgbParams, Unbounded), double(largest));
    // The linear part gives about -1e22 / 12.92 = -7.7e20. That fits in a float and differs from
    // the negative unbounded value, so the rows can tell the curve's own value from a miss.
    const float srgbBottom = float(EvaluateBuiltinParametric(4, SrgbParams, -Unbounded));
    ASSERT_LT(srgbBottom, -1e20f);

    const float values[3] = {0.2f, 0.9f, 0.4f};
    Curve floats(BuildCurveFromTableFloat(ctx, 3, values));

    // A span of (-1, 2]: samples up to 1 (0 sits on the middle one), then
    // the line 0.5 x + 0.75.
    float samples[3] = {0.25f, 0.5f, 1.0f};
    // The expected end values follow from these segments: the first sample, 0.25, at the lower end
    // and 0.5 x 2 + 0.75 = 1.75 at the upper end. NaN is taken as 0, the middle sample, 0.5.
    CurveSegment s[2]{};
    s[0].Start = -1.0f;
    s[0].End = 1.0f;
    s[0].Type = 0;
    s[0].SampleCount = 3;
    s[0].Samples = samples;
    s[1].Start = 1.0f;
    s[1].End = 2.0f;
    s[1].Type = 6;
    s[1].Params[0] = 1.0;
    s[1].Params[1] = 0.5;
    s[1].Params[2] = 0.75;
    Curve bounded(BuildSegmentedCurve(ctx, 2, s));

    const uint16_t ramp[3] = {100, 200, 300};
    Curve table(BuildCurveFromTable16(ctx, 3, ramp));
    ASSERT_TRUE(srgb && floats && bounded && table);

    // The pointer is borrowed: the curves above own the objects and must live as long as the table
    // of cases.
    struct Case {
        const char* curve;
        const ToneCurve* c;
        float x;
        float expected;
    };
    const Case cases[] = {
        {"srgb", srgb.get(), nan, 0.0f},
        {"srgb", srgb.get(), inf, CurveUnbounded},
        {"srgb", srgb.get(), 1e38f, CurveUnbounded},
        {"srgb", srgb.get(), largest, CurveUnbounded},
        {"srgb", srgb.get(), -inf, srgbBottom},
        {"srgb", srgb.get(), -1e38f, srgbBottom},
        {"srgb", srgb.get(), -CurveUnbounded, srgbBottom},  // Start itself: held by none
        {"floats", floats.get(), nan, 0.2f},
        {"floats", floats.get(), inf, 0.4f},
        {"floats", floats.get(), 1e38f, 0.4f},
        {"floats", floats.get(), -inf, 0.2f},
        {"floats", floats.get(), -largest, 0.2f},
        {"bounded", bounded.get(), nan, 0.5f},
        {"bounded", bounded.get(), -1.0f, 0.25f},
        {"bounded", bounded.get(), -3.0f, 0.25f},
        {"bounded", bounded.get(), -inf, 0.25f},
        {"bounded", bounded.get(), 2.5f, 1.75f},
        {"bounded", bounded.get(), inf, 1.75f},
        {"bounded", bounded.get(), 1e38f, 1.75f},
        // A table-only curve saturates its input.
        {"table", table.get(), nan, 100 / 65535.0f},
        {"table", table.get(), -inf, 100 / 65535.0f},
        {"table", table.get(), inf, 300 / 65535.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateCurveFloat(c.c, c.x), c.expected) << c.curve << " at " << c.x;
}

// Inside the span float evaluation is the segment search narrowed to single
// precision; only a value past the single range becomes the unbounded value
// (as an infinite one does) instead of an infinity.
TEST(ToneCurves, FloatEvaluationInsideTheSpanIsTheSegmentValue)
{
    ScopedContext ctx;
    const float largest = std::numeric_limits<float>::max();
    Curve srgb(BuildParametricCurve(ctx, 4, SrgbParams));
    const float values[4] = {0.1f, 0.35f, 0.3f, 0.8f};
    Curve floats(BuildCurveFromTableFloat(ctx, 4, values));
    // y = 2^100 x reaches the largest float exactly at x = largest / 2^100.
    const double steep[10] = {1.0, std::ldexp(1.0, 100)};
    Curve line(BuildParametricCurve(ctx, 6, steep));
    ASSERT_TRUE(srgb && floats && line);

    // The third value is the smallest float that the first segment holds, since a segment excludes
    // its Start. CurveUnbounded itself is an End and therefore included.
    const float xs[] = {-1e20f, -0.5f, std::nextafter(-CurveUnbounded, 0.0f), -1e-30f, 0.0f,
                        1e-30f, 0.04045f, 0.3f, 0.5f, 1.0f, 1.5f, 1e15f, CurveUnbounded};
    for (const ToneCurve* c : {srgb.get(), floats.get()})
        for (float x : xs) {
            const double segment = EvaluateCurveSegments(c, x);
            // Values that a float cannot hold follow a different rule and are checked separately
            // below. sRGB at 1e15 is about 1e36 and still fits, but at CurveUnbounded it does not.
            if (std::fabs(segment) > double(largest)) continue;
            EXPECT_EQ(EvaluateCurveFloat(c, x), float(segment)) << x;
        }

    // Scaling by a power of two is exact, so edge x 2^100 is the largest float with no rounding.
    // Twice that input is past the range and must give the unbounded value, with the sign kept.
    const float edge = std::ldexp(largest, -100);
    EXPECT_EQ(EvaluateCurveFloat(line.get(), edge), largest);
    EXPECT_EQ(EvaluateCurveFloat(line.get(), -edge), -largest);
    EXPECT_EQ(EvaluateCurveFloat(line.get(), 2 * edge), CurveUnbounded);
    EXPECT_EQ(EvaluateCurveFloat(line.get(), -2 * edge), -CurveUnbounded);
    EXPECT_EQ(EvaluateCurveFloat(srgb.get(), 1e20f), CurveUnbounded);
}

// ---------------------------------------------------------------------------
// Inversion and joining

TEST(ToneCurveInversion, SingleFormulaInvertsExactly)
{
    ScopedContext ctx;
    Curve c(BuildParametricCurve(ctx, 4, SrgbParams));
    Curve inverse(InvertToneCurve(c.get()));
    ASSERT_TRUE(inverse);
    ASSERT_EQ(inverse->SegmentCount, 1u);
    EXPECT_EQ(GetCurveParametricType(inverse.get()), -4);
    // Type 4 has five parameters. They are carried over unchanged, because only the sign of the
    // type tells the inverse from the original.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(inverse->Segments[0].Params[i], SrgbParams[i]) << i;
    EXPECT_NEAR(EvaluateCurveFloat(inverse.get(), 0.21404114f), 0.5f, 1e-6);
    // Only a positive type inverts by formula: the inverse of the inverse
    // is sampled into a table.
    Curve back(InvertToneCurveSized(1024, inverse.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->SegmentCount, 0u);
    EXPECT_EQ(GetCurveTableSize(back.get()), 1024u);
    // Undoing the inverse gives the sRGB curve again: 32768 is about 0.5, which maps to about
    // 14027. The tolerance of 40 covers 16-bit rounding and interpolation between 1024 entries.
    EXPECT_NEAR(EvaluateCurve16(back.get(), 32768), 0.21404114 * 65535, 40);
}

TEST(ToneCurveInversion, TableInverseMirrorsTheCurve)
{
    ScopedContext ctx;
    std::vector<uint16_t> squares(1024);
    for (size_t i = 0; i < squares.size(); ++i)
        squares[i] = uint16_t(std::lround(std::pow(i / 1023.0, 2.0) * 65535));
    Curve c(BuildCurveFromTable16(ctx, 1024, squares.data()));
    Curve inverse(InvertToneCurveSized(2048, c.get()));
    ASSERT_TRUE(inverse);
    EXPECT_EQ(GetCurveTableSize(inverse.get()), 2048u);
    EXPECT_EQ(inverse->SegmentCount, 0u);
    // The source squares its input, so the inverse is the square root: 0.25 gives 0.5 and 0.81
    // gives 0.9. The list starts at 0.04 because the root gets ever steeper towards 0, where table
    // steps cost the most accuracy.
    for (double y : {0.04, 0.25, 0.5, 0.81, 1.0})
        EXPECT_NEAR(EvaluateCurve16(inverse.get(), uint16_t(y * 65535)) / 65535.0, std::sqrt(y),
                    2e-3)
            << y;
    // A sampled inverse needs at least two entries, as the step between them divides by the count
    // less one.
    EXPECT_EQ(InvertToneCurveSized(1, c.get()), nullptr);
    EXPECT_EQ(InvertToneCurve(nullptr), nullptr);
}

// Inverse entry i stands for y = i * 65535 / 5 (13107 apart). The source
// is flat at 26214 over one interval: ascending, the flat value maps to the
// interval's upper end; descending, to its lower end. Where no interval of
// the source holds y, the last line found goes on.
TEST(ToneCurveInversion, FlatStretchMapsToItsFarEnd)
{
    struct Case {
        uint16_t source[3];
        uint16_t inverse[6];
    };
    // Ascending, for y = 13107 the lower interval gives 1.25 x 13107 = 16384, and 26214 takes the
    // flat stretch's upper end, 65535. No interval holds 39321, so the earlier line goes on to
    // 49151; at y = 65535 it would give 81919 and is clamped. Descending, the line is 65535 - 1.25
    // y: 39321 gives 16384, and the last entry would be negative and becomes 0.
    const Case cases[] = {
        // Ascending: the lower interval is y = 1.25 x; 26214 is flat at the top.
        {{0, 26214, 26214}, {0, 16384, 65535, 49151, 65535, 65535}},
        // Descending: the upper interval is y = 65535 - 1.25 x; 26214 is flat at the bottom.
        {{26214, 26214, 0}, {65535, 49151, 0, 16384, 0, 0}},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        Curve source(BuildCurveFromTable16(ctx, 3, c.source));
        Curve inverse(InvertToneCurveSized(6, source.get()));
        ASSERT_TRUE(inverse);
        ASSERT_EQ(GetCurveTableSize(inverse.get()), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(inverse->Table[i], c.inverse[i]) << c.source[0] << " entry " << i;
    }
}

TEST(ToneCurveInversion, DegenerateSourcesGiveZeroTables)
{
    ScopedContext ctx;
    const uint16_t one[1] = {40000};
    Curve single(BuildCurveFromTable16(ctx, 1, one));
    ASSERT_TRUE(single);
    // A one-entry table is a constant: there is no second entry to interpolate towards, so any
    // input gives that entry.
    EXPECT_EQ(EvaluateCurve16(single.get(), 0x1234), 40000);
    // One entry forms no interval, so no y can be found in the source and no earlier line exists
    // to extend. The result is a valid curve of zeros, not a null pointer.
    Curve inverse(InvertToneCurveSized(8, single.get()));
    ASSERT_TRUE(inverse);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(inverse->Table[i], 0) << i;
}

TEST(ToneCurveJoin, GammaJoinedWithItselfIsTheIdentity)
{
    ScopedContext ctx;
    Curve x(BuildGammaCurve(ctx, 2.2));
    Curve y(BuildGammaCurve(ctx, 2.2));
    // Joining gives the inverse of the second curve applied to the first: 0.5 becomes 0.5^2.2,
    // about 0.218, and the inverse brings it back to 0.5.
    Curve joined(JoinCurves(ctx, x.get(), y.get(), 256));
    ASSERT_TRUE(joined);
    // The result has the shape of a float table curve, with a constant on each side and the 256
    // requested points in the middle segment.
    ASSERT_EQ(joined->SegmentCount, 3u);
    EXPECT_EQ(joined->Segments[1].SampleCount, 256u);
    for (float t : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f})
        EXPECT_NEAR(EvaluateCurveFloat(joined.get(), t), t, 1e-5) << t;
}

TEST(ToneCurveJoin, TableCurveIsInvertedBySampling)
{
    ScopedContext ctx;
    std::vector<uint16_t> power(4096);
    for (size_t i = 0; i < power.size(); ++i)
        power[i] = uint16_t(std::lround(std::pow(i / 4095.0, 1.1) * 65535));
    Curve x(BuildGammaCurve(ctx, 2.2));
    // This curve has a table but no formula, so joining must invert it by sampling. The tolerance
    // below is therefore 2e-3, against 1e-5 when both curves are formulas.
    Curve y(BuildCurveFromTable16(ctx, 4096, power.data()));
    Curve joined(JoinCurves(ctx, x.get(), y.get(), 1024));
    ASSERT_TRUE(joined);
    // inverse(t^1.1)(t^2.2) = t^2.
    for (float t : {0.2f, 0.5f, 0.9f})
        EXPECT_NEAR(EvaluateCurveFloat(joined.get(), t), t * t, 2e-3) << t;

    // Fewer than two points cannot span 0 to 1, so the join is refused. A missing curve on either
    // side is refused as well.
    EXPECT_EQ(JoinCurves(ctx, x.get(), y.get(), 1), nullptr);
    EXPECT_EQ(JoinCurves(ctx, nullptr, y.get(), 16), nullptr);
    EXPECT_EQ(JoinCurves(ctx, x.get(), nullptr, 16), nullptr);
    const uint16_t one[1] = {7};
    Curve single(BuildCurveFromTable16(ctx, 1, one));
    // A one-entry curve inverts to a table of zeros, so the join succeeds and is 0 throughout.
    // Callers cannot rely on null to spot such a source.
    Curve degenerate(JoinCurves(ctx, x.get(), single.get(), 16));
    ASSERT_TRUE(degenerate);
    EXPECT_EQ(EvaluateCurveFloat(degenerate.get(), 0.5f), 0.0f);
}

// ---------------------------------------------------------------------------
// Queries

TEST(ToneCurves, GammaEstimation)
{
    ScopedContext ctx;
    Curve gamma(BuildGammaCurve(ctx, 2.2));
    // The second argument is the spread allowed in the local exponent. When the spread is larger,
    // or no point is usable, the answer is -1, which callers must test for before they use it as a
    // gamma.
    EXPECT_NEAR(EstimateCurveGamma(gamma.get(), 0.01), 2.2, 1e-4);
    std::vector<uint16_t> table(4096);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(std::lround(std::pow(i / 4095.0, 1.8) * 65535));
    Curve sampled(BuildCurveFromTable16(ctx, 4096, table.data()));
    EXPECT_NEAR(EstimateCurveGamma(sampled.get(), 0.01), 1.8, 0.01);
    // sRGB is no power law: its local exponent wanders by more than 0.01.
    Curve srgb(BuildParametricCurve(ctx, 4, SrgbParams));
    EXPECT_EQ(EstimateCurveGamma(srgb.get(), 0.01), -1.0);
    // The same curve passes with a wider allowance and then yields its average exponent, so the
    // answer depends on the tolerance as well as on the curve.
    EXPECT_GT(EstimateCurveGamma(srgb.get(), 0.5), 2.0);
    // No usable points at all.
    Curve zero(BuildCurveFromTable16(ctx, 16, nullptr));
    EXPECT_EQ(EstimateCurveGamma(zero.get(), 1.0), -1.0);
}

// Linear means close to the identity ramp, not merely straight: 65535 down to 0 is a straight line
// but is expected to be false.
struct Shape {
    std::vector<uint16_t> table;
    bool descending, linear, monotonic;
};

TEST(ToneCurves, ShapeTests)
{
    // The ramp for five entries is 0, 16384, 32768, 49151, 65535, so 16399 is 15 off and passes
    // while 16400 is 16 off and fails. A single entry is compared with ramp value 0: 7 passes, 500
    // does not. Monotonic forgives a step of 2 against the overall direction, but not 3. Equal
    // ends count as not descending.
    const Shape cases[] = {
        {{0, 65535}, false, true, true},
        {{0, 16399, 32768, 49151, 65535}, false, true, true},   // 15 off the ramp
        {{0, 16400, 32768, 49151, 65535}, false, false, true},  // 16 off
        {{0, 1000, 998, 3000}, false, false, true},             // a dip of 2
        {{0, 1000, 997, 3000}, false, false, false},            // a dip of 3
        {{3000, 1000, 1002, 0}, true, false, true},             // a bump of 2 going down
        {{3000, 1000, 1003, 0}, true, false, false},
        {{65535, 0}, true, false, true},
        {{100, 100, 100}, false, false, true},
        {{500}, false, false, true},
        {{7}, false, true, true},
    };
    ScopedContext ctx;
    for (const Shape& c : cases) {
        Curve curve(BuildCurveFromTable16(ctx, uint32_t(c.table.size()), c.table.data()));
        ASSERT_TRUE(curve);
        const std::string which =
            std::to_string(c.table[0]) + ", " + std::to_string(c.table.size());
        EXPECT_EQ(IsCurveDescending(curve.get()), c.descending) << which;
        EXPECT_EQ(IsCurveLinear(curve.get()), c.linear) << which;
        EXPECT_EQ(IsCurveMonotonic(curve.get()), c.monotonic) << which;
    }
}

TEST(ToneCurves, TripleDestructionClearsEveryEntry)
{
    ScopedContext ctx;
    // The pointers stay raw because the triple call both destroys the curves and nulls the slots.
    // Owned wrappers would destroy them a second time. The null in the middle checks that an empty
    // slot is accepted.
    ToneCurve* triple[3] = {BuildGammaCurve(ctx, 1.8), nullptr, BuildGammaCurve(ctx, 2.2)};
    DestroyToneCurveTriple(triple);
    EXPECT_EQ(triple[0], nullptr);
    EXPECT_EQ(triple[1], nullptr);
    EXPECT_EQ(triple[2], nullptr);
    DestroyToneCurve(nullptr);
    EXPECT_EQ(CopyToneCurve(nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// Allocation failures

TEST(ToneCurves, FailedAllocationsLeaveNothingBehind)
{
    // Declared before the context, so the allocator outlives it and still serves the frees made
    // while the context is destroyed.
    LimitedMemory memory;
    ScopedContext ctx(&memory.plugin.Base);
    ASSERT_NE(ctx.context, nullptr);

    const float samples[5] = {0.0f, 0.3f, 0.5f, 0.8f, 1.0f};
    const uint16_t words[4] = {0, 9000, 40000, 65535};
    // The source curves are built before any limit is set, so a failure below can come only from
    // the builder being tried. They stay alive throughout and are part of each count taken before
    // a build.
    Curve gamma(BuildGammaCurve(ctx, 2.2));
    Curve table(BuildCurveFromTable16(ctx, 4, words));
    Curve sampled(BuildCurveFromTableFloat(ctx, 5, samples));
    ASSERT_TRUE(gamma && table && sampled);

    // The lambdas capture by reference and return a raw pointer, which is null on failure. The
    // loop below destroys the result itself so that it can count blocks straight afterwards.
    const std::pair<const char*, std::function<ToneCurve*()>> builders[] = {
        {"gamma", [&] { return BuildGammaCurve(ctx, 1.8); }},
        {"float table", [&] { return BuildCurveFromTableFloat(ctx, 5, samples); }},
        {"copy", [&] { return CopyToneCurve(sampled.get()); }},
        {"inverse", [&] { return InvertToneCurveSized(64, table.get()); }},
        {"join", [&] { return JoinCurves(ctx, gamma.get(), table.get(), 32); }},
    };
    for (const auto& [name, build] : builders) {
        bool built = false;
        // The limit rises by one each time, so the failure moves through every allocation the
        // builder makes. If a builder needs three, limits 0, 1 and 2 each fail at a later point,
        // and limit 3 succeeds and ends the loop.
        for (int limit = 0; limit < 64 && !built; ++limit) {
            const int before = LimitedMemory::LiveBlocks.load();
            LimitedMemory::AllocationsLeft = limit;
            ToneCurve* c = build();
            // The limit is lifted as soon as the build returns, so it applies to nothing but the
            // builder.
            LimitedMemory::AllocationsLeft = -1;
            built = c != nullptr;
            DestroyToneCurve(c);
            // Destroying null does nothing, so after a failed build this count shows whether the
            // builder freed its partial work. After a successful one it shows that destruction
            // releases the whole curve.
            EXPECT_EQ(LimitedMemory::LiveBlocks.load(), before) << name << " limit " << limit;
        }
        // Without this check, a builder that failed at every limit would pass, since a failure
        // that leaves nothing behind satisfies the count above.
        EXPECT_TRUE(built) << name;
    }
}

}  // namespace
}  // namespace cms
