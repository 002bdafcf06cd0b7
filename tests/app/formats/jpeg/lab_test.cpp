// T.42 Lab: the samplers of the encoding, and the output profile of "*lab"
// that turns the engine's Lab into it.
#include "colorsupport.h"

#include "formats/jpeg/lab.h"

#include "engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdlib>

using namespace apptest;
using namespace cms;

namespace {

struct T42 {
    double L, a, b;
};

// The T.42 codes of a value inside the box, unrounded.
T42 t42Codes(double L, double a, double b)
{
    return {L * 65535.0 / 100.0, a * 65535.0 / 170.0 + 32768.0, b * 65535.0 / 200.0 + 24576.0};
}

// What the samplers see: the engine's 16-bit Lab of a value.
std::array<uint16_t, 3> engineLab(double L, double a, double b)
{
    const LabColor lab{L, a, b};
    std::array<uint16_t, 3> words;
    LabToEncodedV4(words.data(), &lab);
    return words;
}

}  // namespace

// Inside the box the codes follow the formulas (within the rounding of the
// engine's own encoding); outside, a and b are brought onto the box's edge
// (along the hue where that edge is reached first), keeping L.
TEST(JpegT42Lab, EncodingAndTheBox)
{
    const struct {
        const char* name;
        LabColor in;
        LabColor expected;  // inside the box
    } cases[] = {
        {"white", {100, 0, 0}, {100, 0, 0}},
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"inside", {40, -30, 60}, {40, -30, 60}},
        {"box corner", {50, 85, 125}, {50, 85, 125}},
        {"opposite corner", {50, -85, -75}, {50, -85, -75}},
        {"a too high", {60, 120, 0}, {60, 85, 0}},
        {"b too low", {30, 0, -100}, {30, 0, -75}},
        {"b side, hue kept", {70, -40, -120}, {70, -25, -75}},
        // The cut on the b* side lies beyond a*'s shorter side: held there.
        {"beyond both sides", {50, 110, 120}, {50, 85, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = engineLab(c.in.L, c.in.a, c.in.b);
        uint16_t out[3];
        ASSERT_EQ(encodeT42Lab(in.data(), out, nullptr), 1);
        const T42 want = t42Codes(c.expected.L, c.expected.a, c.expected.b);
        EXPECT_NEAR(out[0], std::min(want.L, 65535.0), 1.5);
        EXPECT_NEAR(out[1], std::min(want.a, 65535.0), 1.5);
        EXPECT_NEAR(out[2], std::min(want.b, 65535.0), 1.5);
    }
}

// Decoding is the inverse on the whole code range: a round trip from T.42
// codes through the engine's Lab moves no code by more than the engine's
// encoding step.
TEST(JpegT42Lab, DecodingInvertsEncoding)
{
    for (uint32_t L = 0; L <= 65535; L += 4369) {
        for (uint32_t a = 0; a <= 65535; a += 4369) {
            for (uint32_t b = 0; b <= 65535; b += 4369) {
                const uint16_t codes[3] = {uint16_t(L), uint16_t(a), uint16_t(b)};
                uint16_t lab[3], back[3];
                ASSERT_EQ(decodeT42Lab(codes, lab, nullptr), 1);
                ASSERT_EQ(encodeT42Lab(lab, back, nullptr), 1);
                for (int i = 0; i < 3; ++i)
                    ASSERT_LE(std::abs(int(back[i]) - int(codes[i])), 2)
                        << "channel " << i << " of " << L << ", " << a << ", " << b;
            }
        }
    }
}

// Lab converted to the "*lab" output profile gives T.42 codes.
TEST(JpegT42Lab, OutputProfileGivesT42Codes)
{
    ProfilePtr t42(buildT42LabOutputProfile());
    ASSERT_NE(t42, nullptr);
    EXPECT_EQ(GetProfileDeviceClass(t42.get()), ProfileClass::ColorSpace);
    EXPECT_EQ(GetProfileColorSpace(t42.get()), SpaceSig::Lab);
    EXPECT_EQ(GetProfilePcs(t42.get()), SpaceSig::Lab);

    ProfilePtr lab(BuildLabV4Profile(nullptr));
    constexpr uint32_t kLab16 = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                PixelFormat::Channels(3) | PixelFormat::Bytes(2);
    TransformPtr transform(NewTwoProfileTransform(lab.get(), kLabDouble, t42.get(), kLab16,
                                                  RenderingIntent::RelativeColorimetric,
                                                  TransformFlag::NoOptimization));
    ASSERT_NE(transform, nullptr);
    // Away from the box's edges by more than a grid cell (about 8 units of a
    // and b), where the clipping bends the mapping inside a cell.
    const struct {
        LabColor in;
        LabColor expected;
    } cases[] = {
        {{100, 0, 0}, {100, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{50, 20, -30}, {50, 20, -30}},
        {{75, -70, 110}, {75, -70, 110}},
        {{25, 70, -70}, {25, 70, -70}},
        {{62.5, 10.25, 99.75}, {62.5, 10.25, 99.75}},
        {{50, 120, 0}, {50, 85, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.L << " " << c.in.a << " " << c.in.b);
        uint16_t out[3];
        ApplyTransform(transform.get(), &c.in, out, 1);
        const T42 want = t42Codes(c.expected.L, c.expected.a, c.expected.b);
        EXPECT_NEAR(out[0], want.L, 3);
        EXPECT_NEAR(out[1], want.a, 3);
        EXPECT_NEAR(out[2], want.b, 3);
    }
}
