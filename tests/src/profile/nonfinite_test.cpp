// Float pixels from files (OpenEXR, float TIFF) can hold NaN, infinities and
// magnitudes far past any colour. Through the built-in sRGB profile's
// matrix-shaper pipelines each curve takes NaN as 0 and anything past its
// span as the nearest end of it, so every stage hands on finite values of
// the right sign. (A double such as 1e300 reaches a float pipeline as an
// infinity.)
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cms {
namespace {

using namespace test;

const float InfFloat = std::numeric_limits<float>::infinity();
const float NotANumber = std::numeric_limits<float>::quiet_NaN();
const float Largest = std::numeric_limits<float>::max();

// Where a curve takes an input: at 0, or at the lower or upper end of its span.
enum class Takes { Zero, Lower, Upper };

struct FarInput {
    const char* name;
    float value;
    Takes takes;
};

const FarInput FarInputs[] = {
    {"NaN", NotANumber, Takes::Zero},
    {"+inf", InfFloat, Takes::Upper},
    {"-inf", -InfFloat, Takes::Lower},
    {"1e38", 1e38f, Takes::Upper},
    {"-1e38", -1e38f, Takes::Lower},
    {"largest", Largest, Takes::Upper},
    {"-largest", -Largest, Takes::Lower},
};

struct Pixel {
    float v[3];
};

Pixel Evaluate(const ColorPipeline* pipeline, Pixel in)
{
    Pixel out{};
    EvaluatePipelineFloat(in.v, out.v, pipeline);
    return out;
}

std::string Describe(const FarInput& input, int channel)
{
    return std::string(input.name) + " in channel " + std::to_string(channel);
}

class SrgbFloatPipelines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(input, nullptr);
        ASSERT_NE(output, nullptr);
        trc = static_cast<const ToneCurve*>(LoadTag(profile.get(), TagSig::RedTrc));
        ASSERT_NE(trc, nullptr);
        ASSERT_EQ(GetCurveParametricType(trc), 4);
        ASSERT_EQ(trc->Segments[0].Start, -CurveUnbounded);
        ASSERT_EQ(trc->Segments[0].End, CurveUnbounded);
    }

    // The formula of the profile's curve (or of its inverse, type -4).
    double Formula(int32_t type, double x) const
    {
        return EvaluateBuiltinParametric(type, trc->Segments[0].Params, x);
    }

    ProfilePtr profile{BuildSrgbProfile()};
    PipelinePtr input{ReadInputPipeline(profile.get(), 0)};
    PipelinePtr output{ReadOutputPipeline(profile.get(), 0)};
    const ToneCurve* trc = nullptr;
};

// Device to PCS: curves, then the colorant matrix. A far value in one
// channel adds that colorant's column times the curve's end value.
TEST_F(SrgbFloatPipelines, DeviceToPcsTakesFarValuesToTheCurveEnds)
{
    // At its lower end the curve is its linear part; at its upper end the
    // power law is past single precision and is handed on as the unbounded
    // value.
    ASSERT_GT(Formula(4, double(CurveUnbounded)), double(Largest));
    const double lowerEnd = double(float(Formula(4, -double(CurveUnbounded))));
    const double upperEnd = double(CurveUnbounded);

    const Pixel grey = {{0.5f, 0.5f, 0.5f}};
    const Pixel base = Evaluate(input.get(), grey);
    for (int c = 0; c < 3; ++c) {
        Pixel unit = grey;
        unit.v[c] = 1.0f;
        const Pixel withUnit = Evaluate(input.get(), unit);
        for (const FarInput& far : FarInputs) {
            Pixel in = grey;
            in.v[c] = far.value;
            const Pixel out = Evaluate(input.get(), in);
            const std::string which = Describe(far, c);

            // The same as the input the curve takes it to, where the span
            // holds that input (its lower end it does not).
            Pixel same = grey;
            same.v[c] = far.takes == Takes::Zero    ? 0.0f
                        : far.takes == Takes::Upper ? CurveUnbounded
                                                    : -CurveUnbounded;
            const Pixel expected = Evaluate(input.get(), same);
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(out.v[k])) << which << ", output " << k;
                EXPECT_EQ(out.v[k], expected.v[k]) << which << ", output " << k;
            }
            if (far.takes == Takes::Zero) {
                Pixel zero = grey;
                zero.v[c] = 0.0f;
                const Pixel black = Evaluate(input.get(), zero);
                for (int k = 0; k < 3; ++k) EXPECT_EQ(out.v[k], black.v[k]) << which;
                continue;
            }
            // Colorant column (curve of 1 minus curve of 0.5) times the end.
            const double end = far.takes == Takes::Upper ? upperEnd : lowerEnd;
            const double curveAtHalf = Formula(4, 0.5);
            for (int k = 0; k < 3; ++k) {
                const double column = (double(withUnit.v[k]) - base.v[k]) / (1.0 - curveAtHalf);
                const double want = base.v[k] + column * (end - curveAtHalf);
                EXPECT_NEAR(out.v[k], want, 1e-5 * std::fabs(want)) << which << ", output " << k;
            }
        }
    }
}

// PCS to device: the inverse colorant matrix, then the inverse curves. Each
// row of the matrix mixes signs, so a far value in one PCS channel reaches
// each device channel with the sign of its coefficient, and a NaN anywhere
// (or infinities that the matrix cancels, inf - inf) reaches all three.
TEST_F(SrgbFloatPipelines, PcsToDeviceTakesFarValuesToTheCurveEnds)
{
    const float upperEnd = float(Formula(-4, double(CurveUnbounded)));
    const float lowerEnd = float(Formula(-4, -double(CurveUnbounded)));
    ASSERT_TRUE(std::isfinite(upperEnd) && upperEnd > 1e9f);
    ASSERT_TRUE(std::isfinite(lowerEnd) && lowerEnd < -1e22f);

    const Pixel white = {{0.9642f, 1.0f, 0.8249f}};
    for (int c = 0; c < 3; ++c) {
        Pixel unit = {{0.0f, 0.0f, 0.0f}};
        unit.v[c] = 1.0f;
        const Pixel signs = Evaluate(output.get(), unit);  // the signs of column c
        for (const FarInput& far : FarInputs) {
            Pixel in = white;
            in.v[c] = far.value;
            const Pixel out = Evaluate(output.get(), in);
            const std::string which = Describe(far, c);
            for (int k = 0; k < 3; ++k) {
                ASSERT_NE(signs.v[k], 0.0f) << k;
                const bool upward = (signs.v[k] > 0) == (far.takes == Takes::Upper);
                const float expected = far.takes == Takes::Zero ? 0.0f
                                       : upward                 ? upperEnd
                                                                : lowerEnd;
                EXPECT_TRUE(std::isfinite(out.v[k])) << which << ", output " << k;
                EXPECT_EQ(out.v[k], expected) << which << ", output " << k;
            }
        }
    }

    for (float v : {InfFloat, -InfFloat}) {
        const Pixel out = Evaluate(output.get(), {{v, v, v}});
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out.v[k], 0.0f) << v << ", output " << k;
    }
}

}  // namespace
}  // namespace cms
