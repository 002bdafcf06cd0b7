// Formatters of floating-point samples on both paths, Lab and XYZ buffers,
// Lab version 2 on the float path, and the float path's 8-bit and 16-bit
// samples.
#include "transform/format_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace cms {
namespace {

using namespace test::fmt;
using test::BufferBytes;
using test::Inf;
using test::NaN;
using test::Find16;
using test::FindFloat;
using test::FormatTransform;
using test::Get;
using test::Put;
using test::RandomBytes;
using test::SlotOffset;
using test::StoredOrder;


// One sample of the format's type at `offset`, in the buffer's own units.
void StoreSample(uint32_t format, std::vector<uint8_t>& buffer, size_t offset, double x)
{
    // The cast to an integer type drops any fraction and is undefined outside the type's range, so
    // callers must pass whole values that fit. The layout test stores at most 70.
    if (!IsFloatFormat(format)) {
        if (FormatBytes(format) == 1)
            buffer[offset] = uint8_t(x);
        else
            Put(buffer, offset, uint16_t(x));
        return;
    }
    // Two bytes mean a half and four a single. Doubles take the default branch, so their width
    // code is never compared.
    switch (FormatBytes(format)) {
    // A half is reached through float, so the double is narrowed twice. Test samples are chosen to
    // survive that, or to overflow on purpose, as 1e30 does.
    case 2: Put(buffer, offset, FloatToHalf(float(x))); break;
    case 4: Put(buffer, offset, float(x)); break;
    default: Put(buffer, offset, x); break;
    }
}

// Counterpart of StoreSample. Each stored type widens to double without loss, so callers may
// compare the result exactly.
double LoadSample(uint32_t format, const std::vector<uint8_t>& buffer, size_t offset)
{
    if (!IsFloatFormat(format))
        return FormatBytes(format) == 1 ? buffer[offset] : Get<uint16_t>(buffer, offset);
    switch (FormatBytes(format)) {
    case 2: return HalfToFloat(Get<uint16_t>(buffer, offset));
    case 4: return Get<float>(buffer, offset);
    default: return Get<double>(buffer, offset);
    }
}

// A one-pixel buffer whose colour samples all hold x.
std::vector<uint8_t> Filled(uint32_t format, double x)
{
    // Extra samples keep the 0xEE filler, so a routine that takes one for a colour gives a value
    // that differs from the others.
    std::vector<uint8_t> buffer(BufferBytes(format, 1, 0), 0xEE);
    // Each entry belongs to one stored slot: the index of the value kept there, or a negative
    // number for an extra sample.
    const std::vector<int> order = StoredOrder(format, true);
    for (size_t slot = 0; slot < order.size(); ++slot)
        if (order[slot] >= 0) StoreSample(format, buffer, SlotOffset(format, 0, slot, 0), x);
    return buffer;
}

// Reads one pixel whose colours are all x and returns the single value they share. Because all
// channels are alike, the result does not depend on the order in which the format stores them.
uint16_t UnpackOne16(uint32_t format, double x)
{
    std::vector<uint8_t> buffer = Filled(format, x);
    Transform t = FormatTransform(format, 0);
    WordFormatter routine = Find16(format, FormatterInput);
    // An ASSERT returns without a value and cannot be used in a function that returns one. The
    // failure is recorded here and the next line leaves before the null routine is called.
    EXPECT_NE(routine, nullptr);
    if (!routine) return 0;
    uint16_t values[16] = {};
    // The buffer is exactly one pixel long, so the returned pointer must be its end. This also
    // checks that extras are stepped over.
    EXPECT_EQ(routine(&t, values, buffer.data(), 0), buffer.data() + buffer.size());
    for (uint32_t k = 1; k < FormatChannels(format); ++k) EXPECT_EQ(values[k], values[0]);
    return values[0];
}

// Format words are packed bit fields, so hexadecimal makes a failing combination easier to take
// apart.
std::string DescribeFormatWord(uint32_t format)
{
    std::ostringstream s;
    s << std::hex << "format 0x" << format;
    return s.str();
}

// ---------------------------------------------------------------------------
// Floating-point samples on the 16-bit path

TEST(FloatSamples, ReadAsWordsWithScaleRoundingAndSaturation)
{
    const uint32_t rgb = Ch(3) | Rgb;
    const uint32_t cmyk = Ch(4) | Cmyk;
    const uint32_t generic4 = Ch(4) | Cs(PixelSpace::Generic1 + 3);  // not an ink space
    const uint32_t generic5 = Ch(5) | Cs(PixelSpace::Generic1 + 4);  // an ink space
    // Expected words are the sample times 65535, or times 655.35 for ink, plus a half, truncated
    // and clipped. RGB 0.5 gives 32767.5 and so 32768, while CMYK 0.5 is half a percent: 327.675
    // becomes 328. Inversion comes before scaling, so a NaN stays NaN and still reads as 0.
    const struct {
        uint32_t Layout;
        double Sample;
        uint16_t Expected;
    } cases[] = {
        {rgb, 0.0, 0},
        {rgb, 0.5, 32768},
        {rgb, 1.0, 65535},
        {rgb, -0.25, 0},
        {rgb, 1.5, 65535},
        {rgb, NaN, 0},
        {rgb, Inf, 65535},
        {rgb, -Inf, 0},
        {rgb, 1e30, 65535},
        {rgb, 0.25, 16384},
        {generic4, 0.5, 32768},
        {cmyk, 0.0, 0},
        {cmyk, 50.0, 32768},
        {cmyk, 100.0, 65535},
        {cmyk, 0.5, 328},
        {cmyk, 150.0, 65535},
        {cmyk, -3.0, 0},
        {cmyk, NaN, 0},
        {cmyk, Inf, 65535},
        {generic5, 50.0, 32768},
        // Inverted: the top of the scale minus the sample; 25 % ink inverted
        // is 75 %, as 0.25 is 0.75 in RGB.
        {rgb | Inverted, 0.25, 49151},
        {cmyk | Inverted, 25.0, 49151},
        {cmyk | Inverted, 0.25, 65371},
        {rgb | Inverted, 1.5, 0},
        {rgb | Inverted, NaN, 0},
        {rgb | Inverted, -Inf, 65535},
    };
    // The layouts carry no sample type, so each row runs with all three. The finite samples within
    // range are exact even as halves, and 1e30 saturates whether or not the type can hold it, so
    // one expected word serves for all.
    for (uint32_t type : {Dbl, Single, Half})
        for (const auto& c : cases) {
            const uint32_t format = type | c.Layout;
            EXPECT_EQ(UnpackOne16(format, c.Sample), c.Expected)
                << DescribeFormatWord(format) << " sample " << c.Sample;
        }
}

TEST(FloatSamples, DoubleSamplesAreRoundedToSinglePrecisionFirst)
{
    // x x 65535 is 1000.5 in double precision but just below it once x is a
    // float.
    const double x = 0.01526665140864477;
    // Rounding 1000.5 straight from the double would give 1001. Narrowing to float first lands
    // just under the half and gives 1000.
    EXPECT_EQ(UnpackOne16(Dbl | Ch(3) | Rgb, x), 1000);
    // Here the narrowing happens when the sample is stored. Both types must then agree on the same
    // word.
    EXPECT_EQ(UnpackOne16(Single | Ch(3) | Rgb, x), 1000);
}

TEST(FloatSamples, InkSpacesAreExactlyTheCodesOfPercentages)
{
    // The range runs past the last ink code, so both edges of each run of ink codes are tested: 4
    // and 7, 18 and 30 must stay on the 0 to 1 scale.
    for (uint32_t code = 0; code <= 30; ++code) {
        const bool ink = code == 5 || code == 6 || (code >= 19 && code <= 29);
        // Two channels keep the Lab and XYZ rows out of the way.
        const uint32_t format = Single | Ch(2) | Cs(code);
        // 0.5 is half the scale of 0..1, or half a percent.
        EXPECT_EQ(UnpackOne16(format, 0.5), ink ? 328 : 32768) << "code " << code;
    }
}

TEST(FloatSamples, GrayDoubleFillsThreeValues)
{
    // Eight bytes hold the one double that makes up the whole pixel.
    std::vector<uint8_t> buffer(8);
    Put(buffer, 0, 0.5);
    // The array starts at zero, so the second and third values can only become 32768 if the
    // routine writes them.
    uint16_t values[16] = {};
    Transform t = FormatTransform(Dbl | Ch(1) | Gray, 0);
    WordFormatter routine = Find16(t.InputFormat, FormatterInput);
    // Compares the address, so the lookup must choose this dedicated routine and not merely one
    // that gives a similar result. ASSERT stops the test before a wrong or null routine is called.
    ASSERT_EQ(routine, &UnpackGrayDoubleTo16);
    EXPECT_EQ(routine(&t, values, buffer.data(), 0), buffer.data() + 8);
    EXPECT_EQ(values[0], 32768);
    EXPECT_EQ(values[1], 32768);
    EXPECT_EQ(values[2], 32768);
}

TEST(FloatSamples, WordsRoundTripThroughFloatingPointSamples)
{
    for (uint32_t layout :
         {Ch(3) | Rgb, Ch(4) | Cmyk, Ch(3) | Rgb | Inverted, Ch(4) | Cmyk | Inverted | Reverse}) {
        for (uint32_t type : {Dbl, Single, Half}) {
            const uint32_t format = type | layout;
            SCOPED_TRACE(DescribeFormatWord(format));
            const WordFormatter pack = Find16(format, FormatterOutput);
            const WordFormatter unpack = Find16(format, FormatterInput);
            ASSERT_NE(pack, nullptr);
            ASSERT_NE(unpack, nullptr);
            Transform t = FormatTransform(format, format);
            std::vector<uint8_t> buffer(BufferBytes(format, 1, 0));
            // Halves keep 11 significant bits and truncate: 32 steps of 65535
            // near 1, 41 near 100 %.
            const int tolerance = type != Half ? 0 : IsInkSpace(format) ? 41 : 32;
            int worst = 0;
            // The counter is wider than a word on purpose: a uint16_t would wrap from 65535 to 0
            // and the loop would never end.
            for (uint32_t v = 0; v <= 0xFFFF; ++v) {
                // All four channels carry the same word, so back[0] can be compared with v even in
                // the reversed layout.
                uint16_t values[16] = {uint16_t(v), uint16_t(v), uint16_t(v), uint16_t(v)};
                pack(&t, values, buffer.data(), 0);
                uint16_t back[16] = {};
                unpack(&t, back, buffer.data(), 0);
                worst = std::max(worst, std::abs(int(back[0]) - int(v)));
            }
            // Only the largest error is checked, once per format, so a fault gives one message and
            // not up to 65536.
            EXPECT_LE(worst, tolerance);
            // The ends of the scale are exact for every type.
            for (uint16_t v : {uint16_t(0), uint16_t(65535)}) {
                uint16_t values[16] = {v, v, v, v};
                pack(&t, values, buffer.data(), 0);
                const double top = IsInkSpace(format) ? 100.0 : 1.0;
                const bool inverted = (format & Inverted) != 0;
                // The comparison acts as an exclusive or: the full word is stored as the top of
                // the scale unless the format is inverted, when it is stored as 0. For inverted
                // CMYK, word 65535 gives 0.0 and word 0 gives 100.0.
                EXPECT_EQ(LoadSample(format, buffer, 0), (v == 65535) != inverted ? top : 0.0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The float path

std::vector<float> UnpackFloats(uint32_t format, std::vector<uint8_t>& buffer)
{
    // Only the input side is used, so the output format is left as 0.
    Transform t = FormatTransform(format, 0);
    FloatFormatter routine = FindFloat(format, FormatterInput);
    EXPECT_NE(routine, nullptr) << DescribeFormatWord(format);
    float values[16] = {};
    if (routine) {
        // The last argument is the plane stride. It is 0 here, so this helper serves chunky
        // formats only, and the caller's buffer must be exactly one pixel long for the end check
        // to hold.
        EXPECT_EQ(routine(&t, values, buffer.data(), 0), buffer.data() + buffer.size());
    }
    // Returns the colour values alone, without any alpha. If no routine was found these are zeros,
    // and the failure is already recorded.
    return std::vector<float>(values, values + FormatChannels(format));
}

// Takes the values by copy because it pads them before the call.
std::vector<uint8_t> PackFloats(uint32_t format, std::vector<float> values)
{
    // The 0xEE filler lets callers see whether bytes outside the colour samples were written.
    std::vector<uint8_t> buffer(BufferBytes(format, 1, 0), 0xEE);
    Transform t = FormatTransform(0, format);
    FloatFormatter routine = FindFloat(format, FormatterOutput);
    EXPECT_NE(routine, nullptr) << DescribeFormatWord(format);
    // Callers pass only three or four values. Padding to 16 with zeros gives the routine the same
    // room as the fixed arrays used elsewhere.
    values.resize(16);
    if (routine) {
        EXPECT_EQ(routine(&t, values.data(), buffer.data(), 0), buffer.data() + buffer.size());
    }
    return buffer;
}

// NaN never equals itself, so it needs a branch of its own. Other values are compared exactly,
// after narrowing the expected double to the float precision of the path.
void ExpectSameFloat(float actual, double expected, const std::string& what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what;
    else
        EXPECT_EQ(actual, float(expected)) << what;
}

TEST(FloatPath, FloatingPointSamplesKeepTheirRangeAndScalePercentages)
{
    const struct {
        uint32_t Layout;
        double Sample;
        double Value;
    } cases[] = {
        {Ch(3) | Rgb, 0.5, 0.5},    {Ch(3) | Rgb, 1.5, 1.5},      {Ch(3) | Rgb, -0.25, -0.25},
        {Ch(3) | Rgb, NaN, NaN},    {Ch(3) | Rgb, Inf, Inf},      {Ch(3) | Rgb, -Inf, -Inf},
        {Ch(4) | Cmyk, 50.0, 0.5},  {Ch(4) | Cmyk, 100.0, 1.0},   {Ch(4) | Cmyk, 150.0, 1.5},
        {Ch(4) | Cs(18), 0.5, 0.5}, {Ch(5) | Cs(19), 25.0, 0.25},
    };
    for (uint32_t type : {Dbl, Single, Half})
        for (const auto& c : cases) {
            const uint32_t format = type | c.Layout;
            std::vector<uint8_t> buffer = Filled(format, c.Sample);
            // Nothing is clipped on this path: 150 % must come back as 1.5, and infinities must
            // stay infinite.
            const std::vector<float> values = UnpackFloats(format, buffer);
            for (float v : values) ExpectSameFloat(v, c.Value, DescribeFormatWord(format));

            // And back, inverted too.
            const std::vector<uint8_t> out = PackFloats(format, values);
            const double top = IsInkSpace(format) ? 100.0 : 1.0;
            const double back = LoadSample(format, out, 0);
            if (std::isnan(c.Sample))
                EXPECT_TRUE(std::isnan(back)) << DescribeFormatWord(format);
            else
                EXPECT_EQ(back, c.Sample) << DescribeFormatWord(format);
            // Infinities and NaN have no finite distance from the top of the scale, so only finite
            // samples are tried inverted.
            if (std::isfinite(c.Sample)) {
                const uint32_t inverted = format | Inverted;
                // The values were read by the plain format and only the writing is inverted. The
                // result may leave the scale: 150 % gives 1.5, and writing it inverted stores 100
                // - 150 = -50.
                EXPECT_NEAR(LoadSample(inverted, PackFloats(inverted, values), 0), top - c.Sample,
                            top * 1e-6)
                    << DescribeFormatWord(inverted);
            }
        }
}

TEST(FloatPath, IntegerSamplesScaleToTheUnitRange)
{
    for (uint32_t space : {Rgb, Cmyk | Ch(1)}) {  // ink spaces too: only floats are percentages
        const uint32_t bytes = B1 | Ch(3) | space;
        std::vector<uint8_t> in = {255, 51, 0, 7};
        // UnpackFloats expects the routine to stop at the end of the buffer, so the buffer is
        // sized to one pixel of the format.
        in.resize(BufferBytes(bytes, 1, 0));
        std::vector<float> values = UnpackFloats(bytes, in);
        EXPECT_EQ(values[0], 1.0f);
        // 51/255 is one fifth, and so is 13107/65535 in the word case below, so both widths are
        // checked against the same fraction.
        EXPECT_EQ(values[1], 51.0f / 255.0f);
        EXPECT_EQ(values[2], 0.0f);

        const uint32_t words = B2 | Ch(3) | space;
        std::vector<uint8_t> w(BufferBytes(words, 1, 0));
        Put(w, 0, uint16_t(65535));
        Put(w, 2, uint16_t(13107));
        Put(w, 4, uint16_t(1));
        values = UnpackFloats(words, w);
        EXPECT_EQ(values[0], 1.0f);
        EXPECT_EQ(values[1], 13107.0f / 65535.0f);
        // The smallest nonzero word must survive, which shows that the low byte is used.
        EXPECT_EQ(values[2], 1.0f / 65535.0f);
    }
}

TEST(FloatPath, FloatValuesQuantizeToWordsAndBytesSaturatingNaNToZero)
{
    // NaN gives 0 both plain and inverted, while 0.0 inverted gives 65535. The value is inverted
    // before it is quantized: 0.5 stays 0.5 and gives 32768, where inverting the finished word
    // would give 32767.
    const struct {
        float Value;
        uint16_t Word;
        uint8_t Byte;
        uint16_t InvertedWord;
    } cases[] = {
        {0.5f, 32768, 128, 32768}, {1.0f, 65535, 255, 0},       {0.0f, 0, 0, 65535},
        {0.25f, 16384, 64, 49151}, {1.5f, 65535, 255, 0},       {-1.0f, 0, 0, 65535},
        {float(NaN), 0, 0, 0},     {float(Inf), 65535, 255, 0}, {float(-Inf), 0, 0, 65535},
    };
    // Integer samples are not percentages, so CMYK must give the same numbers as RGB.
    for (uint32_t space : {Rgb, Cmyk}) {
        for (const auto& c : cases) {
            const std::vector<float> values(4, c.Value);
            const uint32_t words = B2 | Ch(3) | space;
            EXPECT_EQ(Get<uint16_t>(PackFloats(words, values), 0), c.Word) << c.Value;
            EXPECT_EQ(Get<uint16_t>(PackFloats(words | Inverted, values), 0), c.InvertedWord)
                << c.Value;
            EXPECT_EQ(PackFloats(B1 | Ch(3) | space, values)[0], c.Byte) << c.Value;
            // A byte is the word divided by 257, which is 65535/255, and rounded. For 0.25
            // inverted the word is 49151, and (49151 + 128) / 257 truncates to 191.
            EXPECT_EQ(PackFloats(B1 | Ch(3) | space | Inverted, values)[0],
                      uint8_t((c.InvertedWord + 128) / 257))
                << c.Value;
        }
    }
}

TEST(FloatPath, HalfOutputTruncatesAndKeepsSpecialValues)
{
    // Expected values are raw half bits. 0x5240 is 32 x 1.5625 = 50, the percentage for 0.5. 70000
    // lies above 65504, the largest finite half, and so becomes infinity. 0x3A00 is 0.75, the
    // inverse of 0.25.
    const struct {
        uint32_t Layout;
        float Value;
        uint16_t Half;
    } cases[] = {
        {Ch(3) | Rgb, 1.0f, 0x3C00},
        {Ch(3) | Rgb, 0.5f, 0x3800},
        {Ch(4) | Cmyk, 0.5f, 0x5240},  // 50 %
        {Ch(3) | Rgb, 70000.0f, 0x7C00},
        {Ch(3) | Rgb, float(-Inf), 0xFC00},
        {Ch(3) | Rgb | Inverted, 0.25f, 0x3A00},
    };
    for (const auto& c : cases) {
        const uint32_t format = Half | c.Layout;
        EXPECT_EQ(Get<uint16_t>(PackFloats(format, std::vector<float>(4, c.Value)), 0), c.Half)
            << DescribeFormatWord(format);
    }
    const uint16_t nan =
        Get<uint16_t>(PackFloats(Half | Ch(3), std::vector<float>(3, float(NaN))), 0);
    // The exact bits of a NaN are left open. It is enough that the exponent is all ones and the
    // fraction is not zero, since a zero fraction would mean infinity.
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST(FloatPath, PremultipliedInputDividesByTheAlphaAboveZero)
{
    for (uint32_t type : {Single, Dbl}) {
        const uint32_t rgba = type | Ch(3) | Ex(1) | Premultiplied | Rgb;
        const uint32_t cmyka = type | Ch(4) | Ex(1) | Premultiplied | Cmyk;
        // Samples are listed in stored order with the alpha among them; Values lists the colours
        // only. 0.25 over an alpha of 0.5 gives 0.5. An alpha that is zero, negative or NaN is not
        // above zero, so the colours stay undivided. In CMYK the alpha 50 counts as 0.5; dividing
        // by 50 would give 0.005 for the first ink.
        const struct {
            uint32_t Format;
            std::vector<double> Samples;
            std::vector<float> Values;
        } cases[] = {
            {rgba, {0.25, 0.5, 0.125, 0.5}, {0.5f, 1.0f, 0.25f}},
            {rgba, {0.25, 0.5, 0.125, 0.0}, {0.25f, 0.5f, 0.125f}},
            {rgba, {0.25, 0.5, 0.125, -1.0}, {0.25f, 0.5f, 0.125f}},
            {rgba, {0.25, 0.5, 0.125, NaN}, {0.25f, 0.5f, 0.125f}},
            // Percentages, and an alpha of 50 % scaled alike.
            {cmyka, {25, 50, 12.5, 5, 50}, {0.5f, 1.0f, 0.25f, 0.1f}},
            // Alpha first.
            {rgba | ExtraFirst, {0.5, 0.25, 0.5, 0.125}, {0.5f, 1.0f, 0.25f}},
        };
        for (const auto& c : cases) {
            std::vector<uint8_t> buffer(BufferBytes(c.Format, 1, 0));
            // Offsets simply count samples, which fits because both layouts are chunky.
            for (size_t i = 0; i < c.Samples.size(); ++i)
                StoreSample(c.Format, buffer, i * FormatSampleSize(c.Format), c.Samples[i]);
            const std::vector<float> values = UnpackFloats(c.Format, buffer);
            // The division may round, so values are compared to within a few float steps.
            for (size_t k = 0; k < c.Values.size(); ++k)
                EXPECT_FLOAT_EQ(values[k], c.Values[k]) << DescribeFormatWord(c.Format) << " value " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// Lab and XYZ

TEST(LabXyzSamples, SixteenBitPathUsesTheVersion4AndFixedPointEncodings)
{
    // L is scaled by 655.35, a and b are (x + 128) x 257, and XYZ is scaled by 32768. So a neutral
    // a or b gives 128 x 257 = 32896, and XYZ 1.0 gives 32768. XYZ 3.0 would need 98304 and is
    // clipped to 65535.
    const struct {
        uint32_t Space;
        double Samples[3];
        uint16_t Words[3];
    } cases[] = {
        {Lab, {50.0, 0.0, 0.0}, {32768, 32896, 32896}},
        {Lab, {100.0, 127.0, -128.0}, {65535, 65535, 0}},
        {Lab, {150.0, 300.0, -300.0}, {65535, 65535, 0}},
        {Lab, {NaN, NaN, NaN}, {0, 0, 0}},
        {Xyz, {0.5, 1.0, 1.5}, {16384, 32768, 49152}},
        {Xyz, {3.0, 1.0, -1.0}, {65535, 32768, 0}},
    };
    for (uint32_t type : {Dbl, Single})
        for (uint32_t layout : {0u, Extra(1), Extra(2) | Planar}) {
            for (const auto& c : cases) {
                const uint32_t format = type | Ch(3) | c.Space | layout;
                SCOPED_TRACE(DescribeFormatWord(format));
                // The buffer holds one pixel, so each plane is just one sample long.
                const size_t planeBytes = (format & Planar) ? FormatSampleSize(format) : 0;
                std::vector<uint8_t> buffer(BufferBytes(format, 1, planeBytes), 0xEE);
                for (size_t k = 0; k < 3; ++k)
                    StoreSample(format, buffer, SlotOffset(format, 0, k, planeBytes), c.Samples[k]);
                Transform t = FormatTransform(format, format);
                uint16_t values[16] = {};
                const WordFormatter unpack = Find16(format, FormatterInput);
                ASSERT_NE(unpack, nullptr);
                // A planar read moves on by one sample, which here is also the whole plane. A
                // chunky read moves past the entire pixel, extras included.
                EXPECT_EQ(unpack(&t, values, buffer.data(), uint32_t(planeBytes)),
                          buffer.data() + (planeBytes ? planeBytes : buffer.size()));
                for (size_t k = 0; k < 3; ++k) EXPECT_EQ(values[k], c.Words[k]) << k;

                // Packing decodes the words and leaves the extras alone.
                const std::vector<uint8_t> before = buffer;
                const WordFormatter pack = Find16(format, FormatterOutput);
                ASSERT_NE(pack, nullptr);
                pack(&t, values, buffer.data(), uint32_t(planeBytes));
                for (size_t k = 0; k < 3; ++k) {
                    // The expectation is built from the word and not from the original sample,
                    // because clipping loses information: XYZ 3.0 was read as 65535 and returns as
                    // 65535/32768, about 1.99997.
                    const double expected =
                        c.Space == Lab ? (k == 0 ? c.Words[0] / 655.35 : c.Words[k] / 257.0 - 128.0)
                                       : c.Words[k] / 32768.0;
                    // Neighbouring floats near 100 are about 7.6e-6 apart, so the tolerance leaves
                    // room for single-precision storage of L.
                    EXPECT_NEAR(LoadSample(format, buffer, SlotOffset(format, 0, k, planeBytes)),
                                expected, 1e-5);
                }
                // Slots from 3 upwards are the extras that follow the three colours.
                for (size_t k = 3; k < 3 + FormatExtra(format); ++k) {
                    const size_t at = SlotOffset(format, 0, k, planeBytes);
                    EXPECT_TRUE(std::equal(before.begin() + at,
                                           before.begin() + at + FormatSampleSize(format),
                                           buffer.begin() + at));
                }
            }
        }
}

TEST(LabXyzSamples, FloatPathUsesUnitLabAndScaledXyz)
{
    for (uint32_t type : {Dbl, Single})
        for (uint32_t layout : {0u, Extra(1), Planar}) {
            const uint32_t lab = type | Ch(3) | Lab | layout;
            const uint32_t xyz = type | Ch(3) | Xyz | layout;
            const size_t planeBytes = (layout & Planar) ? FormatSampleSize(lab) : 0;
            // The local helpers take the plane stride into account, which UnpackFloats and
            // PackFloats do not, so they can also run the planar layouts.
            auto unpack = [&](uint32_t format, const double samples[3]) {
                std::vector<uint8_t> buffer(BufferBytes(format, 1, planeBytes));
                for (size_t k = 0; k < 3; ++k)
                    StoreSample(format, buffer, SlotOffset(format, 0, k, planeBytes), samples[k]);
                Transform t = FormatTransform(format, 0);
                float values[16] = {};
                const FloatFormatter routine = FindFloat(format, FormatterInput);
                EXPECT_NE(routine, nullptr);
                if (routine) routine(&t, values, buffer.data(), uint32_t(planeBytes));
                return std::vector<float>(values, values + 3);
            };
            auto pack = [&](uint32_t format, std::vector<float> values) {
                std::vector<uint8_t> buffer(BufferBytes(format, 1, planeBytes));
                values.resize(16);
                Transform t = FormatTransform(0, format);
                const FloatFormatter routine = FindFloat(format, FormatterOutput);
                EXPECT_NE(routine, nullptr);
                if (routine) routine(&t, values.data(), buffer.data(), uint32_t(planeBytes));
                std::vector<double> samples;
                for (size_t k = 0; k < 3; ++k)
                    samples.push_back(
                        LoadSample(format, buffer, SlotOffset(format, 0, k, planeBytes)));
                return samples;
            };
            // L is divided by 100, while a and b become (x + 128) / 255. So 50 gives 0.5, 0 gives
            // 128/255 and 127 gives 1.
            const double labSamples[3] = {50.0, 0.0, 127.0};
            std::vector<float> v = unpack(lab, labSamples);
            EXPECT_FLOAT_EQ(v[0], 0.5f);
            EXPECT_FLOAT_EQ(v[1], 128.0f / 255.0f);
            EXPECT_FLOAT_EQ(v[2], 1.0f);
            // The reverse mapping: 0.5 x 255 - 128 is -0.5, so the middle of the unit range is not
            // a neutral a or b.
            std::vector<double> s = pack(lab, {1.0f, 0.5f, 0.0f});
            EXPECT_DOUBLE_EQ(s[0], 100.0);
            EXPECT_DOUBLE_EQ(s[1], -0.5);
            EXPECT_DOUBLE_EQ(s[2], -128.0);

            // The first sample is 65535/32768, the largest XYZ value a 16-bit word can hold and
            // the value that maps to 1. 3.0 then becomes about 1.50002.
            const double xyzSamples[3] = {1.999969482421875, 0.0, 3.0};
            v = unpack(xyz, xyzSamples);
            EXPECT_FLOAT_EQ(v[0], 1.0f);
            EXPECT_FLOAT_EQ(v[1], 0.0f);
            EXPECT_FLOAT_EQ(v[2], float(3.0 / 1.999969482421875));  // not clipped
            s = pack(xyz, {1.0f, 0.5f, 0.0f});
            EXPECT_DOUBLE_EQ(s[0], 1.999969482421875);
            EXPECT_NEAR(s[1], 0.9999847412109375, 1e-7);
            EXPECT_DOUBLE_EQ(s[2], 0.0);
        }
}

TEST(LabXyzSamples, LabVersion2OnTheFloatPath)
{
    // Read as version 4 values, so white is 1 and neutral a, b are 128/255.
    std::vector<uint8_t> bytes = {255, 128, 128};
    std::vector<float> v = UnpackFloats(B1 | Ch(3) | LabV2, bytes);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(v[2], 128.0f / 255.0f);
    std::vector<uint8_t> words(6);
    Put(words, 0, uint16_t(0xFF00));
    // Version 2 words run to 0xFF00 where version 4 runs to 0xFFFF. The factor 65535/65280 turns
    // 0x8000 into 0x8080, which is 128/255 of the full scale.
    Put(words, 2, uint16_t(0x8000));
    Put(words, 4, uint16_t(0));
    v = UnpackFloats(B2 | Ch(3) | LabV2, words);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], float(0x8080 / 65535.0));
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    // The leading 9 is the extra sample. If it were not skipped, L would come out as 9/255.
    std::vector<uint8_t> alab = {9, 255, 128, 128};
    v = UnpackFloats(B1 | Ch(3) | Ex(1) | ExtraFirst | LabV2, alab);
    EXPECT_FLOAT_EQ(v[0], 1.0f);

    // Written through the version 2 encoding: L 100 is 0xFF00, a 0 is 0x8000;
    // bytes keep the high byte.
    const std::vector<float> white = {1.0f, 128.0f / 255.0f, 128.0f / 255.0f};
    const std::vector<uint8_t> w = PackFloats(B2 | Ch(3) | LabV2, white);
    EXPECT_EQ(Get<uint16_t>(w, 0), 0xFF00);
    EXPECT_EQ(Get<uint16_t>(w, 2), 0x8000);
    EXPECT_EQ(Get<uint16_t>(w, 4), 0x8000);
    const std::vector<uint8_t> b = PackFloats(B1 | Ch(3) | LabV2, white);
    // Taking the high byte of 0xFF00 gives 255. The rounding by 257 used for other byte formats
    // would give 254.
    EXPECT_EQ(b, (std::vector<uint8_t>{0xFF, 0x80, 0x80}));
    // Extras are skipped; NaN encodes as 0.
    const std::vector<uint8_t> e =
        PackFloats(B1 | Ch(3) | Ex(1) | LabV2, {float(NaN), 128.0f / 255.0f, 0.0f});
    // The last byte is still the filler from PackFloats, so the extra was not written.
    EXPECT_EQ(e, (std::vector<uint8_t>{0, 0x80, 0, 0xEE}));
}

// ---------------------------------------------------------------------------
// Layouts of the floating-point routines

// The value a routine is expected to make of a stored sample.
double SampleValue16(uint32_t format, double sample)
{
    const double top = IsInkSpace(format) ? 100.0 : 1.0;
    // Repeats the narrowing to float of the routines, so both sides round the same number.
    double x = double(float(sample));
    if (format & Inverted) x = top - x;
    // Adding a half and truncating rounds correctly only for results that are not negative, and
    // nothing is clipped, so samples must lie within the scale. One sixteenth of it is 4095.94 and
    // gives 4096.
    return std::trunc(x * (top == 100.0 ? 655.35 : 65535.0) + 0.5);
}

// Reads two pixels of distinct samples with the routine of a format and
// precision, checks each value against its slot, then packs the values back
// and checks that the colour samples return and nothing else is written.
void CheckFloatLayout(uint32_t format, uint32_t precision, std::mt19937& random)
{
    const bool planar = (format & Planar) != 0;
    const size_t size = FormatSampleSize(format);
    // Each plane has room for two pixels and three spare bytes. The gap exposes a routine that
    // derives the stride from the width, and the odd length puts samples at unaligned addresses.
    const size_t planeBytes = planar ? 2 * size + 3 : 0;
    const std::vector<int> order = StoredOrder(format, true);
    std::vector<uint8_t> buffer = RandomBytes(random, BufferBytes(format, 2, planeBytes));
    // Distinct samples, exact in every type: steps of 1/16, of 100/16 for
    // ink, of 7 for integers.
    const double top = IsInkSpace(format) ? 100.0 : 1.0;
    // The longest layout has nine slots, so the largest multiple is 10: 10/16 of the scale for
    // floating-point samples and 70 for integers, which still fits a byte.
    const double unit = IsFloatFormat(format) ? top / 16 : 7.0;
    // Starting at 1 keeps zero out of the samples, so a value that was never written cannot pass
    // for a correct one.
    for (size_t pixel = 0; pixel < 2; ++pixel)
        for (size_t slot = 0; slot < order.size(); ++slot)
            StoreSample(format, buffer, SlotOffset(format, pixel, slot, planeBytes),
                        double(slot + 1 + pixel) * unit);
    // The packing below writes into the same buffer, so the expected samples and the untouched
    // bytes must come from this copy.
    const std::vector<uint8_t> original = buffer;

    const FormatterRoutine unpack = FindFormatter(nullptr, format, FormatterInput, precision);
    const FormatterRoutine pack = FindFormatter(nullptr, format, FormatterOutput, precision);
    // Float-path input is never inverted; half output is chunky.
    const bool noUnpack = precision == FormatterFloat && (format & Inverted);
    const bool noPack =
        precision == FormatterFloat && FormatBytes(format) == 2 && IsFloatFormat(format) && planar;
    // The lookup itself is under test: a routine must be missing exactly in these cases. A layout
    // that lacks either direction is checked no further.
    ASSERT_EQ(unpack.Any == nullptr, noUnpack);
    ASSERT_EQ(pack.Any == nullptr, noPack);
    if (noUnpack || noPack) return;

    Transform t = FormatTransform(format, format);
    uint8_t* in = buffer.data();
    uint8_t* out = buffer.data();
    for (size_t pixel = 0; pixel < 2; ++pixel) {
        // In a planar buffer the next pixel is one sample further on. In a chunky one it begins
        // after all slots of this pixel, extras included.
        const size_t next = planar ? (pixel + 1) * size : SlotOffset(format, pixel + 1, 0, 0);
        uint16_t words[16] = {};
        float floats[16] = {};
        in = precision == Formatter16 ? unpack.Word(&t, words, in, uint32_t(planeBytes))
                                      : unpack.Float(&t, floats, in, uint32_t(planeBytes));
        // Checked after every pixel, because the returned pointer is the input of the next call
        // and an error would carry over.
        ASSERT_EQ(size_t(in - buffer.data()), next);
        for (size_t slot = 0; slot < order.size(); ++slot) {
            if (order[slot] < 0) continue;
            const double s =
                LoadSample(format, original, SlotOffset(format, pixel, slot, planeBytes));
            if (precision == Formatter16) {
                ASSERT_EQ(words[order[slot]], SampleValue16(format, s)) << "slot " << slot;
            } else {
                // Only floating-point ink samples are percentages. Integer samples are divided by
                // the maximum of their type, whatever the colour space.
                const double scale = IsFloatFormat(format) ? top : size == 1 ? 255.0 : 65535.0;
                ASSERT_FLOAT_EQ(floats[order[slot]], float(s / scale)) << "slot " << slot;
            }
        }
        // The pixel is packed over itself before the next one is read, so a write that strays into
        // the following pixel also spoils its values.
        out = precision == Formatter16 ? pack.Word(&t, words, out, uint32_t(planeBytes))
                                       : pack.Float(&t, floats, out, uint32_t(planeBytes));
        ASSERT_EQ(size_t(out - buffer.data()), next);
    }

    // Marks every byte that belongs to a colour sample. What stays unmarked is extras and the gaps
    // between planes, which packing must not touch.
    std::vector<bool> colour(buffer.size(), false);
    for (size_t pixel = 0; pixel < 2; ++pixel)
        for (size_t slot = 0; slot < order.size(); ++slot) {
            if (order[slot] < 0) continue;
            const size_t at = SlotOffset(format, pixel, slot, planeBytes);
            std::fill(colour.begin() + at, colour.begin() + at + size, true);
            const double s = LoadSample(format, original, at);
            // Halves truncate: up to one step of their 11 bits.
            const bool half = IsFloatFormat(format) && FormatBytes(format) == 2;
            // Integers must return exactly. A half loses less than one part in 1024 by truncation,
            // so s / 1000 covers it. For the other types unit / 1000 is 1/16000 of the scale, well
            // above the 1/131070 that rounding to a word can cost.
            const double tolerance = !IsFloatFormat(format) ? 0.0 : half ? s / 1000 : unit / 1000;
            ASSERT_NEAR(LoadSample(format, buffer, at), s, tolerance)
                << "pixel " << pixel << " slot " << slot;
        }
    for (size_t i = 0; i < buffer.size(); ++i) {
        if (!colour[i]) {
            // These bytes were filled at random, or stored as distinct extras, so a stray write is
            // unlikely to leave them unchanged.
            ASSERT_EQ(buffer[i], original[i]) << "byte " << i;
        }
    }
}

TEST(FloatLayouts, FloatingPointRoutinesFollowTheLayoutRules)
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(21);
    for (uint32_t precision : {Formatter16, FormatterFloat})
        for (uint32_t type : {Dbl, Single, Half, B1, B2}) {
            // Integer samples on the 16-bit path have their own table.
            if (precision == Formatter16 && !IsFloatFormat(type)) continue;
            for (uint32_t planar : {0u, Planar})
                for (uint32_t n : {1u, 3u, 4u, 7u})
                    for (uint32_t e : {0u, 1u, 2u})
                        for (uint32_t flags : {0u, Reverse, ExtraFirst, Reverse | ExtraFirst,
                                               Inverted, Inverted | Reverse | ExtraFirst}) {
                            // Four channels are declared as CMYK, which brings the percentage
                            // scale into the sweep. The other counts stay on the 0 to 1 scale.
                            const uint32_t format = type | Channels(n) | Extra(e) | planar | flags |
                                                    ColorSpace(n == 4 ? PixelSpace::Cmyk : 0);
                            SCOPED_TRACE(DescribeFormatWord(format) + (precision ? " float" : " 16-bit"));
                            CheckFloatLayout(format, precision, random);
                            // An ASSERT inside CheckFloatLayout leaves only that function. This
                            // check ends the sweep at the first broken layout, so one fault is not
                            // reported for hundreds of formats.
                            if (HasFatalFailure()) return;
                        }
        }
}

}  // namespace
}  // namespace cms
