/*
 * Runs buffers of pixels through colour transforms and compares the results with references:
 * formulas in double precision, a table evaluated in float, or the same transform built without
 * optimisation. The value tests store their input with PutSample, compute the reference from the
 * value it returns, apply the transform and bound the largest error. Later tests look at the rules
 * of creation instead, through the fields of the transform, the collected error reports and the
 * count of live blocks. The plug-in and scheduler tests install callbacks that write to static
 * logs, which a test has to reset before it counts on them.
 */
#include "transform/transform_support.h"

#include <limits>
#include <thread>

namespace cms {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Buffers of one sample type, written from and read back as doubles 0..1
// (ink and Lab conventions are the caller's).

enum class Sample { U8, U16, Half, Float, Double };

// Describes one sample type twice: Kind steers the buffer helpers, while Bytes and IsFloat go into
// the format word. The two descriptions must agree, or the transform would read the buffer in
// another layout than PutSample wrote.
struct SampleCase {
    Sample Kind;
    // The byte field of the format word, not the size in memory: a double is written as 0 here,
    // while SampleSize gives 8 for it. Buffers are therefore sized with SampleSize.
    uint32_t Bytes;
    // Needed to tell half floats from 16-bit integers, since both have a byte count of 2.
    bool IsFloat;
    // Becomes part of the generated test names, which GoogleTest restricts to letters, digits and
    // underscores.
    const char* Name;
};
constexpr SampleCase SampleCases[] = {
    {Sample::U8, 1, false, "8bit"},     {Sample::U16, 2, false, "16bit"},
    {Sample::Half, 2, true, "half"},    {Sample::Float, 4, true, "float"},
    {Sample::Double, 0, true, "double"},
};

size_t SampleSize(Sample kind)
{
    switch (kind) {
    case Sample::U8: return 1;
    case Sample::U16:
    case Sample::Half: return 2;
    case Sample::Float: return 4;
    case Sample::Double: return 8;
    }
    return 0;
}

// Writes `value` (the buffer's own scale: 0..1, or 0..100 for ink floats)
// and returns what a reader of the buffer sees, so that references start
// from the stored value.
double PutSample(Sample kind, uint8_t* at, double value, double integerScale = 1.0)
{
    switch (kind) {
    case Sample::U8: {
        // Integers cannot hold values outside the range, so the value is clamped first and then
        // rounded to the nearest step. 0.5 gives 127.5, is stored as 128 and returned as about
        // 0.50196. A reference computed from 0.5 would carry that difference as an error of the
        // transform.
        const auto v = uint8_t(std::lround(std::clamp(value / integerScale, 0.0, 1.0) * 255));
        *at = v;
        return v / 255.0 * integerScale;
    }
    case Sample::U16: {
        const auto v = uint16_t(std::lround(std::clamp(value / integerScale, 0.0, 1.0) * 65535));
        // Copied by bytes because the buffer is an array of uint8_t and promises no alignment for
        // wider types.
        std::memcpy(at, &v, 2);
        return v / 65535.0 * integerScale;
    }
    case Sample::Half: {
        // The floating-point cases ignore integerScale and store the value on the buffer's own
        // scale. Converting back gives the value after rounding to half precision, which the
        // reference then starts from.
        const uint16_t v = FloatToHalf(float(value));
        std::memcpy(at, &v, 2);
        return HalfToFloat(v);
    }
    case Sample::Float: {
        const float v = float(value);
        std::memcpy(at, &v, 4);
        return v;
    }
    case Sample::Double: std::memcpy(at, &value, 8); return value;
    }
    return 0;
}

// Reads a sample back on the scale PutSample was given. For integer samples integerScale must be
// the same in both calls; for floating-point samples it has no effect.
double GetSample(Sample kind, const uint8_t* at, double integerScale = 1.0)
{
    switch (kind) {
    case Sample::U8: return *at / 255.0 * integerScale;
    case Sample::U16: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v / 65535.0 * integerScale;
    }
    case Sample::Half: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return HalfToFloat(v);
    }
    case Sample::Float: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
    }
    case Sample::Double: {
        double v;
        std::memcpy(&v, at, 8);
        return v;
    }
    }
    return 0;
}

// Here i counts pixels, not doubles: the colours lie interleaved, so pixel 2 takes the elements 6,
// 7 and 8.
LabColor DoubleLabAt(const std::vector<double>& labs, size_t i)
{
    return LabColor{labs[3 * i], labs[3 * i + 1], labs[3 * i + 2]};
}

// ---------------------------------------------------------------------------
// Matrix-shaper profiles against a double-precision reference computed from
// their own colorant tags and curve formulas.

class MatrixShaperToLab : public ::testing::TestWithParam<std::tuple<const RgbModel*, SampleCase>> {};

// Device values through the float road (any float format on either side)
// follow the reference closely; the 16-bit road at the Lab encoding's step.
TEST_P(MatrixShaperToLab, AgreesWithTheReferenceInEverySampleType)
{
    const RgbModel& model = *std::get<0>(GetParam());
    const SampleCase sample = std::get<1>(GetParam());
    ProfilePtr rgb = BuildModelProfile(model);
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ASSERT_TRUE(rgb && lab);
    const Matrix3x3 colorants = ColorantMatrix(rgb.get());

    const uint32_t inFormat = Format(PixelSpace::Rgb, 3, sample.Bytes, sample.IsFloat);
    // 125 points of the 5-step cube and 200 random ones make 325 pixels. The seed is fixed, so a
    // failing value comes back in the next run.
    const auto samples = RgbSamples();
    const size_t n = samples.size();
    std::vector<uint8_t> in(n * 3 * SampleSize(sample.Kind));
    std::vector<std::array<double, 3>> stored(n);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            stored[i][c] = PutSample(sample.Kind, &in[(3 * i + c) * SampleSize(sample.Kind)],
                                     samples[i][c]);

    // Double Lab out: the float road, no grid.
    {
        // A floating-point format on one side is enough for the float road, so this block runs for
        // the integer inputs too. Intent 1 is relative colorimetric.
        TransformPtr t(NewTwoProfileTransform(rgb.get(), inFormat, lab.get(), LabDouble, 1, 0));
        ASSERT_TRUE(t);
        std::vector<double> out(n * 3);
        ApplyTransform(t.get(), in.data(), out.data(), uint32_t(n));
        double worst = 0;
        for (size_t i = 0; i < n; ++i) {
            const LabColor expected = XyzToLabD50(ModelToXyz(model, colorants, stored[i].data()));
            const LabColor got = DoubleLabAt(out, i);
            // Keeping the largest error gives one report for the whole set instead of one for each
            // failing pixel.
            worst = std::max(worst, LabDeltaE(&expected, &got));
        }
        EXPECT_LT(worst, 2e-3) << model.Name << " " << sample.Name;
    }
    // With a floating-point input the transform would leave the 16-bit road even with 16-bit
    // output, so the comparison below is for integer inputs.
    if (sample.IsFloat) return;

    // 16-bit Lab out: the 16-bit road, exact pipeline and optimised.
    for (const uint32_t flags : {TransformFlag::NoOptimization, 0u}) {
        TransformPtr t(NewTwoProfileTransform(rgb.get(), inFormat, lab.get(), Lab16, 1, flags));
        ASSERT_TRUE(t);
        std::vector<uint16_t> out(n * 3);
        ApplyTransform(t.get(), in.data(), out.data(), uint32_t(n));
        double worst = 0;
        for (size_t i = 0; i < n; ++i) {
            LabColor expected = XyzToLabD50(ModelToXyz(model, colorants, stored[i].data()));
            // The 16-bit encoding holds a* and b* from -128 to 127.996 only:
            // the greens of wide-gamut spaces lie beyond it.
            expected.a = std::clamp(expected.a, -128.0, 65535.0 / 257 - 128);
            // 65535 / 257 is exactly 255, so both upper bounds come to 127. Without the clamp a
            // colour beyond the encoding would count as an error of the transform, although the
            // output words cannot express it.
            expected.b = std::clamp(expected.b, -128.0, 65535.0 / 257 - 128);
            LabColor got;
            EncodedV4ToLab(&got, &out[3 * i]);
            worst = std::max(worst, LabDeltaE(&expected, &got));
        }
        // The exact pipeline is off by the 16-bit rounding of its input and
        // output only; the resampled grid also by its interpolation.
        EXPECT_LT(worst, flags ? 0.02 : 1.5) << model.Name << " " << sample.Name << " flags "
                                             << flags;
    }
}

// Three models and five sample types make 15 tests, with names such as sRGB_8bit. The models are
// passed by address, which works because they are objects of static lifetime.
INSTANTIATE_TEST_SUITE_P(
    Models, MatrixShaperToLab,
    ::testing::Combine(::testing::Values(&SrgbModel, &AdobeLikeModel, &ProPhotoLikeModel),
                       ::testing::ValuesIn(SampleCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)->Name) + "_" + std::get<1>(info.param).Name;
    });

// RGB to RGB between two matrix-shaper profiles, in every sample type.
class MatrixShaperPair
    : public ::testing::TestWithParam<std::tuple<std::pair<const RgbModel*, const RgbModel*>,
                                                 SampleCase>> {};

// Converts device values of one model to those of another and compares each channel with the
// reference: the source curve, the source colorants, the inverse of the destination colorants and
// the inverse destination curve. The input and the output share one format.
TEST_P(MatrixShaperPair, AgreesWithTheReference)
{
    const RgbModel& from = *std::get<0>(GetParam()).first;
    const RgbModel& to = *std::get<0>(GetParam()).second;
    const SampleCase sample = std::get<1>(GetParam());
    ProfilePtr source = BuildModelProfile(from);
    ProfilePtr destination = BuildModelProfile(to);
    ASSERT_TRUE(source && destination);
    const Matrix3x3 m1 = ColorantMatrix(source.get());
    const Matrix3x3 m2 = ColorantMatrix(destination.get());

    const uint32_t format = Format(PixelSpace::Rgb, 3, sample.Bytes, sample.IsFloat);
    const size_t size = SampleSize(sample.Kind);
    const auto samples = RgbSamples();
    const size_t n = samples.size();
    std::vector<uint8_t> in(n * 3 * size);
    std::vector<std::array<double, 3>> stored(n);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            stored[i][c] = PutSample(sample.Kind, &in[(3 * i + c) * size], samples[i][c]);

    for (const uint32_t flags : {TransformFlag::NoOptimization, 0u}) {
        TransformPtr t(
            NewTwoProfileTransform(source.get(), format, destination.get(), format, 1, flags));
        ASSERT_TRUE(t);
        std::vector<uint8_t> out(in.size());
        ApplyTransform(t.get(), in.data(), out.data(), uint32_t(n));
        // One step of the buffer's own precision (float: single-precision
        // evaluation; half: its truncation above 1 too). The resampled
        // 16-bit road interpolates a grid, which is held closely only away
        // from the device range's ends: near the gamut's edge its cells take
        // in clipped nodes, and near 0 an inverse gamma rises too steeply
        // for a 33-point grid.
        const bool grid = !flags && sample.Kind == Sample::U16;
        // Float and double samples keep this bound; the other types replace it below according to
        // their own step size.
        double allowed = 1e-4;
        if (sample.Kind == Sample::U8) allowed = 1.0 / 255;
        if (sample.Kind == Sample::U16) allowed = grid ? 0.01 : 3.0 / 65535;
        if (sample.Kind == Sample::Half) allowed = 4e-3;
        double worst = 0;
        double worstAtEdge = 0;
        for (size_t i = 0; i < n; ++i) {
            double expected[3];
            // Integer buffers end at 0 and 1, so their reference is clipped. Floating-point
            // buffers can carry results below 0 and above 1, and there the reference has to stay
            // unclipped as well.
            const bool inside = XyzToModel(to, m2, ModelToXyz(from, m1, stored[i].data()),
                                           expected, !sample.IsFloat);
            // The cells around a colour outside the destination's gamut mix clipped and unclipped
            // nodes, so the grid is not held to such colours. The exact pipeline still is.
            if (grid && !inside) continue;
            const bool atEdge =
                grid && std::any_of(expected, expected + 3,
                                    [](double v) { return v < 0.08 || v > 0.95; });
            for (int c = 0; c < 3; ++c) {
                const double got = GetSample(sample.Kind, &out[(3 * i + c) * size]);
                // One pixel counts as being at the edge when any of its three expected channels
                // does, and all its channels then go to the looser maximum.
                double& bound = atEdge ? worstAtEdge : worst;
                bound = std::max(bound, std::abs(got - expected[c]));
            }
        }
        EXPECT_LE(worst, allowed) << from.Name << "->" << to.Name << " " << sample.Name
                                  << " flags " << flags;
        // Without the grid no pixel is sorted to the edge, so this maximum stays 0 and the check
        // says nothing more than the one before.
        EXPECT_LE(worstAtEdge, 0.05) << from.Name << "->" << to.Name << " " << sample.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, MatrixShaperPair,
    ::testing::Combine(::testing::Values(std::make_pair(&SrgbModel, &AdobeLikeModel),
                                         std::make_pair(&SrgbModel, &ProPhotoLikeModel),
                                         std::make_pair(&AdobeLikeModel, &SrgbModel)),
                       ::testing::ValuesIn(SampleCases)),
    [](const auto& info) {
        // Gives names such as sRGB_to_AdobeLike_8bit. Both models are part of the name because
        // sRGB appears as the source of two pairs, and test names must be unique.
        const auto& pair = std::get<0>(info.param);
        return std::string(pair.first->Name) + "_to_" + pair.second->Name + "_" +
               std::get<1>(info.param).Name;
    });

// ---------------------------------------------------------------------------
// Identity chains and the ink limiter.

TEST(IdentityChains, LabAndXyzProfilesPassValuesThrough)
{
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ProfilePtr xyz(BuildXyzProfile());
    ASSERT_TRUE(lab && xyz);

    // Five colours of three values: black, white, strong colours near the ends of a* and b*, and a
    // dark near-grey.
    const std::vector<double> labs = {0, 0, 0, 100, 0, 0, 50, -100, 100, 75.5, 120, -127, 20, 3, -3};
    std::vector<double> out(labs.size());
    TransformPtr labToLab(NewTwoProfileTransform(lab.get(), LabDouble, lab.get(), LabDouble, 1, 0));
    ASSERT_TRUE(labToLab);
    ApplyTransform(labToLab.get(), labs.data(), out.data(), uint32_t(labs.size() / 3));
    for (size_t i = 0; i < labs.size(); ++i) EXPECT_NEAR(out[i], labs[i], 1e-3) << i;

    // 16-bit Lab through the same chain is exact.
    std::vector<uint16_t> words = {0, 0x8080, 0x8080, 0xFFFF, 0, 0xFFFF, 1234, 40000, 2};
    std::vector<uint16_t> wordsOut(words.size());
    TransformPtr lab16(NewTwoProfileTransform(lab.get(), Lab16, lab.get(), Lab16, 1, 0));
    ASSERT_TRUE(lab16);
    ApplyTransform(lab16.get(), words.data(), wordsOut.data(), 3);
    // Compared without any tolerance, which also covers the end values 0 and 0xFFFF. 0x8080 is 128
    // times 257 and stands for an a* or b* of 0.
    EXPECT_EQ(wordsOut, words);

    const std::vector<double> xyzs = {0.9642, 1.0, 0.8249, 0.2, 0.3, 0.1, 0, 0, 0};
    std::vector<double> xyzOut(xyzs.size());
    TransformPtr xyzToXyz(NewTwoProfileTransform(xyz.get(), XyzDouble, xyz.get(), XyzDouble, 1, 0));
    ASSERT_TRUE(xyzToXyz);
    ApplyTransform(xyzToXyz.get(), xyzs.data(), xyzOut.data(), 3);
    for (size_t i = 0; i < xyzs.size(); ++i) EXPECT_NEAR(xyzOut[i], xyzs[i], 1e-5) << i;

    // Lab to XYZ across the two connection spaces.
    TransformPtr labToXyz(NewTwoProfileTransform(lab.get(), LabDouble, xyz.get(), XyzDouble, 1, 0));
    ASSERT_TRUE(labToXyz);
    // L* 100 without colour is the white of the connection space, so its XYZ must be that of D50.
    const double white[3] = {100, 0, 0};
    double whiteXyz[3];
    ApplyTransform(labToXyz.get(), white, whiteXyz, 1);
    EXPECT_NEAR(whiteXyz[0], D50X, 1e-4);
    EXPECT_NEAR(whiteXyz[1], D50Y, 1e-4);
    EXPECT_NEAR(whiteXyz[2], D50Z, 1e-4);
}

class InkLimiterChain : public ::testing::TestWithParam<SampleCase> {};

// The ink-limiting device link, against its own table evaluated in float.
TEST_P(InkLimiterChain, AgreesWithItsOwnTable)
{
    const SampleCase sample = GetParam();
    ProfilePtr limiter(BuildInkLimitingLink(SpaceSig::Cmyk, 250));
    ASSERT_TRUE(limiter);
    // Read from the very profile under test, so the test does not judge whether the limiter's
    // table is right. It checks that the transform, in every sample type, gives what that table
    // gives.
    PipelinePtr reference(ReadDeviceLinkPipeline(limiter.get(), 0));
    ASSERT_TRUE(reference);

    const uint32_t format = Format(PixelSpace::Cmyk, 4, sample.Bytes, sample.IsFloat);
    const size_t size = SampleSize(sample.Kind);
    // Float CMYK buffers carry percentages.
    const double scale = sample.IsFloat ? 100.0 : 1.0;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const size_t n = 300;
    std::vector<uint8_t> in(n * 4 * size);
    std::vector<std::array<float, 4>> stored(n);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) {
            // The first 16 pixels are the corners of the ink cube, with bit c of i switching ink c
            // full on. i = 5 gives full ink in channels 0 and 2, and i = 15 gives 400 percent in
            // total, well over the limit of 250. The remaining pixels are random.
            const double v = i < 16 ? ((i >> c) & 1) : unit(random);
            // The division brings the stored percentage back to the 0..1 the pipeline works in.
            // For a half float it is the rounded percentage that is divided, so the reference sees
            // the same input as the transform.
            stored[i][c] =
                float(PutSample(sample.Kind, &in[(4 * i + c) * size], v * scale) / scale);
        }
    for (const uint32_t flags : {TransformFlag::NoOptimization, 0u}) {
        // A device link holds both ends of the conversion, so there is no output profile to name.
        TransformPtr t(NewTwoProfileTransform(limiter.get(), format, nullptr, format, 0, flags));
        ASSERT_TRUE(t);
        std::vector<uint8_t> out(in.size());
        ApplyTransform(t.get(), in.data(), out.data(), uint32_t(n));
        double worst = 0;
        for (size_t i = 0; i < n; ++i) {
            float expected[4];
            EvaluatePipelineFloat(stored[i].data(), expected, reference.get());
            for (int c = 0; c < 4; ++c) {
                const double got = GetSample(sample.Kind, &out[(4 * i + c) * size]) / scale;
                worst = std::max(worst, std::abs(got - expected[c]));
            }
        }
        // In force for float and double. The 16-bit bound is four steps of the encoding, about
        // 6e-5.
        double allowed = 2e-5;
        if (sample.Kind == Sample::U8) allowed = 1.0 / 255;
        if (sample.Kind == Sample::U16) allowed = 4.0 / 65535;
        if (sample.Kind == Sample::Half) allowed = 1e-3;
        EXPECT_LE(worst, allowed) << sample.Name << " flags " << flags;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleTypes, InkLimiterChain, ::testing::ValuesIn(SampleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Real profiles: device -> Lab -> device under every intent they serve.

TEST(CorpusProfiles, RoundTripThroughLabUnderEveryIntentTheyServe)
{
    if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ASSERT_TRUE(lab);
    int profilesTried = 0;
    for (const std::string& path : CorpusFiles("real")) {
        ProfilePtr profile(OpenProfileFromFile(path.c_str(), "r"));
        if (!profile) continue;
        const ProfileClass kind = GetProfileDeviceClass(profile.get());
        // These classes do not describe a device that could be converted to Lab and back.
        if (kind == ProfileClass::Link || kind == ProfileClass::Abstract ||
            kind == ProfileClass::NamedColor)
            continue;
        // Asks for a format of two bytes a sample that is not floating-point; the device buffers
        // below are vectors of uint16_t and rely on it.
        const uint32_t format = PixelFormatForProfile(profile.get(), 2, 0);
        const uint32_t channels = FormatChannels(format);
        if (channels == 0) continue;
        // Counted before the intents are looked at, so the total says how many device profiles
        // were opened, not how many round trips ran.
        ++profilesTried;
        for (uint32_t intent = 0; intent <= 3; ++intent) {
            // The round trip needs the intent in both directions; a profile that serves it for
            // input alone is passed over.
            if (!CanUseIntent(profile.get(), intent, IntentDirection::Input) ||
                !CanUseIntent(profile.get(), intent, IntentDirection::Output))
                continue;
            SCOPED_TRACE(path + " intent " + std::to_string(intent));
            // A table the readers cannot decode (a float table under a tag
            // that takes only LUT types) makes no transform.
            PipelinePtr readable(ReadInputPipeline(profile.get(), intent));
            PipelinePtr writable(ReadOutputPipeline(profile.get(), intent));
            // Reading the pipelines first tells a table that cannot be decoded, which is skipped,
            // from a transform that fails although its tables are readable, which the assertion
            // below reports.
            if (!readable || !writable) continue;
            TransformPtr toLab(NewTwoProfileTransform(profile.get(), format, lab.get(), LabDouble,
                                                      intent, 0));
            TransformPtr fromLab(NewTwoProfileTransform(lab.get(), LabDouble, profile.get(),
                                                        format, intent, 0));
            ASSERT_TRUE(toLab && fromLab);

            // Device values the profile can make: a ramp of each channel and
            // of all channels together.
            std::vector<uint16_t> device;
            // Makes nine pixels for each channel and nine more, at c == channels, in which all
            // channels rise together. An RGB profile gets 4 * 9 = 36 pixels. Step 4 is 4 * 65535 /
            // 8, cut to 32767, and step 8 is the full 65535.
            for (uint32_t c = 0; c <= channels; ++c)
                for (int step = 0; step <= 8; ++step)
                    for (uint32_t k = 0; k < channels; ++k)
                        device.push_back(uint16_t(c == channels || c == k ? step * 65535 / 8 : 0));
            const uint32_t n = uint32_t(device.size() / channels);
            std::vector<double> lab1(3 * n), lab2(3 * n);
            std::vector<uint16_t> back(device.size());
            // The order matters: the Lab of the original device values is the input of the way
            // back, and the values that come back are read to Lab again. Comparing the two Labs
            // instead of the device values allows a printer to answer with another mix of inks for
            // the same colour.
            ApplyTransform(toLab.get(), device.data(), lab1.data(), n);
            ApplyTransform(fromLab.get(), lab1.data(), back.data(), n);
            ApplyTransform(toLab.get(), back.data(), lab2.data(), n);
            double worst = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const LabColor a = DoubleLabAt(lab1, i);
                const LabColor b = DoubleLabAt(lab2, i);
                // Must come before the range test and the maximum. A comparison with NaN is false,
                // so a NaN would slip past both and leave the largest error unchanged.
                ASSERT_TRUE(std::isfinite(a.L) && std::isfinite(a.a) && std::isfinite(a.b));
                ASSERT_TRUE(std::isfinite(b.L) && std::isfinite(b.a) && std::isfinite(b.b));
                // Extended-range encodings give device values whose Lab lies
                // outside what the output tables take back.
                if (a.L < 0 || a.L > 100 || std::abs(a.a) > 128 || std::abs(a.b) > 128) continue;
                worst = std::max(worst, LabDeltaE(&a, &b));
            }
            // Under relative colorimetric, colours a device made come back
            // within a few ΔE; the other intents' tables need not invert
            // each other (gamut mapping, the probe profiles' distortions).
            if (intent == 1) {
                // The other intents still get the checks that the values are finite; their largest
                // error is not judged.
                EXPECT_LT(worst, 6.0);
            }
        }
    }
    // Keeps the test from passing when the corpus is there but almost none of its files open.
    EXPECT_GT(profilesTried, 5);
}

// ---------------------------------------------------------------------------
// Optimised transforms against the exact pipeline.

struct OptimisedCase {
    const char* Name;
    // A function instead of finished profiles, so a chain is built when its case has its turn and
    // is released at the end of that turn.
    std::function<std::vector<ProfilePtr>()> Chain;
    uint32_t InputFormat;
    uint32_t OutputFormat;
    double Allowed;  // in output units of 0..1
};

// Covers different kinds of chain: two matrix-shaper profiles, the same with a Lab profile between
// them, a single device link and two gray profiles. Each case has the same sample size on both
// sides, which the comparison in the test relies on.
std::vector<OptimisedCase> OptimisedCases()
{
    return {
        {"MatrixShaper8", [] {
             std::vector<ProfilePtr> c;
             c.push_back(BuildModelProfile(SrgbModel));
             c.push_back(BuildModelProfile(AdobeLikeModel));
             return c;
         },
         Rgb8, Rgb8, 1.0 / 255},
        {"MatrixShaper16", [] {
             std::vector<ProfilePtr> c;
             c.push_back(BuildModelProfile(SrgbModel));
             c.push_back(BuildModelProfile(ProPhotoLikeModel));
             return c;
         },
         Rgb16, Rgb16, 0.004},
        {"LabChain8", [] {
             std::vector<ProfilePtr> c;
             c.push_back(BuildModelProfile(SrgbModel));
             // The Lab profile in the middle makes the chain pass through a Lab connection space
             // of version 2. This case is allowed two 8-bit steps instead of the one step of the
             // direct pair.
             c.push_back(ProfilePtr(BuildLabV2ProfileInContext(nullptr, nullptr)));
             c.push_back(BuildModelProfile(AdobeLikeModel));
             return c;
         },
         Rgb8, Rgb8, 2.0 / 255},
        {"InkLimiter16", [] {
             std::vector<ProfilePtr> c;
             c.push_back(ProfilePtr(BuildInkLimitingLink(SpaceSig::Cmyk, 280)));
             return c;
         },
         Cmyk16, Cmyk16, 4.0 / 65535},
        {"Gray8", [] {
             std::vector<ProfilePtr> c;
             CurvePtr curve(BuildGammaCurve(nullptr, 2.2));
             CurvePtr other(BuildGammaCurve(nullptr, 1.5));
             c.push_back(ProfilePtr(BuildGrayProfile(nullptr, curve.get())));
             c.push_back(ProfilePtr(BuildGrayProfile(nullptr, other.get())));
             return c;
         },
         Gray8, Gray8, 1.0 / 255},
    };
}

TEST(OptimisedTransforms, AgreeWithTheExactPipeline)
{
    for (const OptimisedCase& test : OptimisedCases()) {
        SCOPED_TRACE(test.Name);
        std::vector<ProfilePtr> chain = test.Chain();
        std::vector<ProfileHandle*> profiles;
        for (auto& p : chain) {
            ASSERT_TRUE(p);
            // The engine takes plain pointers, while chain keeps the ownership and lives until the
            // case is finished.
            profiles.push_back(p.get());
        }
        // The two transforms differ in the flag alone, so a difference in their output comes from
        // the optimisation.
        TransformPtr exact(NewTransformFromProfiles(nullptr, profiles.data(),
                                                    uint32_t(profiles.size()), test.InputFormat,
                                                    test.OutputFormat, 1,
                                                    TransformFlag::NoOptimization));
        TransformPtr fast(NewTransformFromProfiles(nullptr, profiles.data(),
                                                   uint32_t(profiles.size()), test.InputFormat,
                                                   test.OutputFormat, 1, 0));
        ASSERT_TRUE(exact && fast);

        const uint32_t channels = FormatChannels(test.InputFormat);
        const uint32_t size = FormatSampleSize(test.InputFormat);
        std::mt19937 random(99);
        const size_t n = 4000;
        std::vector<uint8_t> in(n * channels * size);
        // Random bytes are valid input because the listed formats are 8-bit and 16-bit integers,
        // where every pattern is a value. A floating-point case would need its own filling.
        for (auto& b : in) b = uint8_t(random());
        const uint32_t outSize = FormatChannels(test.OutputFormat) * FormatSampleSize(test.OutputFormat);
        std::vector<uint8_t> a(n * outSize), b(n * outSize);
        ApplyTransform(exact.get(), in.data(), a.data(), uint32_t(n));
        ApplyTransform(fast.get(), in.data(), b.data(), uint32_t(n));
        // Derived from the input format and used for both output buffers. It knows the two integer
        // types alone, so a case with another sample type would need an extension here.
        const Sample kind = size == 1 ? Sample::U8 : Sample::U16;
        double worst = 0;
        for (size_t i = 0; i < a.size() / size; ++i)
            worst = std::max(worst, std::abs(GetSample(kind, &a[i * size]) -
                                             GetSample(kind, &b[i * size])));
        // The small addition absorbs the rounding of the doubles. A difference of exactly one
        // step, such as 128 / 255 - 127 / 255, need not come out as exactly 1 / 255.
        EXPECT_LE(worst, test.Allowed + 1e-12);
    }
}

// ---------------------------------------------------------------------------
// Creation rules.

TEST(TransformCreation, FormatsOnlyConvertsLayoutWithoutTouchingValues)
{
    const uint32_t bgr = Rgb8 | PixelFormat::Reverse;
    TransformPtr t(NewTransformFromProfiles(nullptr, nullptr, 1, Rgb8, bgr, 0,
                                            TransformFlag::FormatsOnly));
    // FormatsOnly looks at no profile at all.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->EntryColorSpace, 0u);
    EXPECT_EQ(t->ExitColorSpace, 0u);
    EXPECT_EQ(t->Pipeline, nullptr);
    const uint8_t in[6] = {1, 2, 3, 250, 128, 0};
    uint8_t out[6] = {};
    ApplyTransform(t.get(), in, out, 2);
    const uint8_t expected[6] = {3, 2, 1, 0, 128, 250};
    EXPECT_EQ(0, std::memcmp(out, expected, 6));

    // 16-bit to float and back, values untouched.
    TransformPtr widen(NewTransformFromChain(nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, 0, Rgb16, RgbFloat,
                                             TransformFlag::FormatsOnly));
    // The same call with no profiles at all is refused when FormatsOnly is missing, as the first
    // of the failure cases further down shows.
    ASSERT_TRUE(widen);
    const uint16_t words[3] = {0, 32768, 65535};
    float floats[3];
    ApplyTransform(widen.get(), words, floats, 1);
    EXPECT_FLOAT_EQ(floats[0], 0.0f);
    EXPECT_FLOAT_EQ(floats[1], 32768.0f / 65535.0f);
    EXPECT_FLOAT_EQ(floats[2], 1.0f);
}

TEST(TransformCreation, ZeroFormatsMoveNothing)
{
    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr t(NewTwoProfileTransform(srgb.get(), 0, srgb.get(), 0, 1, 0));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Flags & TransformFlag::NonByteInput);
    uint8_t in[4] = {1, 2, 3, 4};
    // The 9s differ from all input bytes, so a byte that was copied or cleared would show.
    uint8_t out[4] = {9, 9, 9, 9};
    ApplyTransform(t.get(), in, out, 1);
    const uint8_t untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(0, std::memcmp(out, untouched, 4));
}

TEST(TransformCreation, GamutCheckWithoutGamutProfileIsDropped)
{
    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr t(
        NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, TransformFlag::GamutCheck));
    ASSERT_TRUE(t);
    // The request for a gamut check is dropped while the transform itself is still made; a caller
    // learns of it by querying the flags.
    EXPECT_FALSE(QueryTransformFlags(t.get()) & TransformFlag::GamutCheck);
}

TEST(TransformCreation, FloatFormatsNeverUseThePixelCache)
{
    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), RgbFloat, 1, 0));
    ASSERT_TRUE(t);
    // The input here is 8-bit, so a floating-point format on one side is enough to turn the cache
    // off.
    EXPECT_TRUE(t->Flags & TransformFlag::NoPixelCache);
}

TEST(TransformCreation, LabEncodingsAreTakenForOneAnother)
{
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ProfilePtr labV2(BuildLabV2ProfileInContext(nullptr, nullptr));
    const uint32_t labV2Format = Format(PixelSpace::LabV2, 3, 2);
    TransformPtr a(NewTwoProfileTransform(lab.get(), labV2Format, lab.get(), Lab16, 1, 0));
    // Checks that the format is accepted for the other Lab encoding; the converted values are not
    // looked at.
    EXPECT_TRUE(a);
    TransformPtr b(NewTwoProfileTransform(labV2.get(), Lab16, labV2.get(), labV2Format, 1, 0));
    EXPECT_TRUE(b);
}

TEST(TransformCreation, WhitePointsInPercentAreNormalised)
{
    ProfilePtr srgb(BuildSrgbProfile());
    // D50 written on a scale of 0 to 100. Two divisions by 10 take 100 to 10 and then to 1, and
    // 96.42 to 0.9642. The comparisons leave 1e-12 for the rounding of these divisions.
    const XyzColor percent{96.42, 100.0, 82.49};
    ASSERT_TRUE(StoreTag(srgb.get(), TagSig::MediaWhitePoint, &percent));
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->EntryWhitePoint.X, 0.9642, 1e-12);
    EXPECT_NEAR(t->EntryWhitePoint.Y, 1.0, 1e-12);
    EXPECT_NEAR(t->EntryWhitePoint.Z, 0.8249, 1e-12);
    EXPECT_EQ(t->EntryColorSpace, SpaceSig::Rgb);
    EXPECT_EQ(t->ExitColorSpace, SpaceSig::Rgb);

    // Without a 'wtpt' tag the white is D50.
    ASSERT_TRUE(StoreTag(srgb.get(), TagSig::MediaWhitePoint, nullptr));
    // Has to be a new transform, since the white points are fields of the transform and the first
    // one was created while the tag was still there.
    TransformPtr d50(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(d50);
    EXPECT_EQ(d50->ExitWhitePoint.X, D50X);
    EXPECT_EQ(d50->ExitWhitePoint.Z, D50Z);
}

TEST(TransformCreation, PlanarBuffersOfApplyTransformHavePlanesOfThePixelCount)
{
    ProfilePtr srgb(BuildSrgbProfile());
    const uint32_t planar = Rgb8 | PixelFormat::Planar;
    TransformPtr t(NewTwoProfileTransform(srgb.get(), planar, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    // Three pixels: planes R R R, G G G, B B B.
    const uint8_t in[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    uint8_t out[9] = {};
    ApplyTransform(t.get(), in, out, 3);
    // Pixel i takes the bytes i, 3 + i and 6 + i, so the first pixel is 10, 40, 70. The source and
    // destination are the same profile, and the comparison allows one step of rounding.
    const uint8_t expected[9] = {10, 40, 70, 20, 50, 80, 30, 60, 90};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(out[i], expected[i], 1) << i;
}

// A scheduler that only records what it is handed and touches no sample.
struct SchedulerLog {
    // Static because the scheduler is a plain function pointer without a place for the test's own
    // data. The count carries over between uses, so a test sets it to 0 before it starts counting.
    static inline int Calls = 0;
    static inline BufferStrides Last{};
};

// Because it never runs the transform's worker, a test can announce half a billion pixels with a
// buffer of three doubles. The strides are copied by value, so the log does not depend on the
// engine's structure after the call.
void RecordingScheduler(Transform*, const void*, void*, uint32_t, uint32_t,
                        const BufferStrides* strides)
{
    ++SchedulerLog::Calls;
    SchedulerLog::Last = *strides;
}

TEST(TransformCreation, PlanarPlanesBeyondThe32BitPlaneDistanceAreRefused)
{
    ParallelPlugin parallel{};
    parallel.Base = Header(PluginType::Parallel);
    parallel.MaxWorkers = 1;
    parallel.Scheduler = RecordingScheduler;
    ScopedContext context(&parallel.Base);
    ReportCollector reports(context);
    const uint32_t planar = RgbDouble | PixelFormat::Planar;
    uint32_t in = planar, out = planar, flags = TransformFlag::FormatsOnly;
    // Built without a pipeline, which FormatsOnly permits: the test is about the distances between
    // planes, not about colours.
    TransformPtr t(AssembleTransform(context, nullptr, 0, &in, &out, &flags));
    ASSERT_TRUE(t);
    double buffer[3] = {};
    SchedulerLog::Calls = 0;
    // The most doubles whose plane still fits: 4294967288 bytes.
    const uint32_t largest = 0xFFFFFFFFu / 8u;
    // 0xFFFFFFFF / 8 is 536870911 pixels. One pixel more makes 536870912 * 8 = 4294967296 bytes,
    // one past the largest number 32 bits can hold.
    ApplyTransform(t.get(), buffer, buffer, largest);
    ASSERT_EQ(SchedulerLog::Calls, 1);
    EXPECT_EQ(SchedulerLog::Last.PlaneBytesIn, 4294967288u);
    EXPECT_EQ(SchedulerLog::Last.PlaneBytesOut, 4294967288u);
    EXPECT_TRUE(reports.empty());
    // One pixel more and the distance would wrap to 8 bytes: every plane
    // would be read one sample after the previous one. Nothing runs.
    ApplyTransform(t.get(), buffer, buffer, largest + 1);
    // The count still stands at 1, so the refusal came before the scheduler was reached, and the
    // report tells the caller why nothing was written.
    EXPECT_EQ(SchedulerLog::Calls, 1);
    EXPECT_FALSE(reports.empty());

    // Chunky buffers have no planes: the same count runs.
    in = out = RgbDouble;
    // Set again together with the two formats because AssembleTransform takes all three by address
    // and may have changed them in the first call.
    flags = TransformFlag::FormatsOnly;
    TransformPtr chunky(AssembleTransform(context, nullptr, 0, &in, &out, &flags));
    ASSERT_TRUE(chunky);
    ApplyTransform(chunky.get(), buffer, buffer, largest + 1);
    EXPECT_EQ(SchedulerLog::Calls, 2);
}

TEST(TransformCreation, AssembledTransformsPrimeTheirPixelCache)
{
    // A pipeline that takes black elsewhere: the identity with an offset.
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    ASSERT_TRUE(pipeline);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double offset[3] = {1.0, 0.5, 0.25};
    ASSERT_TRUE(InsertStage(pipeline, StagePosition::Tail,
                            NewMatrixStage(nullptr, 3, 3, identity, offset)));
    // The colour space field is 0 in both formats, since this pipeline belongs to no profile.
    uint32_t in = Format(0, 3, 2), out = Format(0, 3, 2), flags = 0;
    // The pipeline is handed over here; the test does not destroy it afterwards.
    TransformPtr t(AssembleTransform(nullptr, pipeline, 1, &in, &out, &flags));
    ASSERT_TRUE(t);
    // Nothing optimises the matrix away, so the cached worker runs.
    ASSERT_FALSE(flags & TransformFlag::NoPixelCache);
    // Black is the telling input. A cache that starts out with black as its last input but without
    // the converted black beside it would return 0 for the first pixel instead of 65535. The
    // second pixel repeats the first and is answered from the cache as well.
    const uint16_t black[6] = {};
    uint16_t result[6] = {};
    ApplyTransform(t.get(), black, result, 2);
    // 0 plus the offset: 65535, 32767.5 and 16383.75, rounded.
    const uint16_t expected[6] = {65535, 32768, 16384, 65535, 32768, 16384};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(result[i], expected[i]) << i;
}

TEST(TransformCreation, AGamutCheckWithoutItsPipelineConvertsWithoutAlarms)
{
    ProfilePtr srgb = BuildModelProfile(SrgbModel);
    ProfilePtr adobe = BuildModelProfile(AdobeLikeModel);
    ASSERT_TRUE(srgb && adobe);
    ProfileHandle* chain[2] = {srgb.get(), adobe.get()};
    const uint32_t compensation[2] = {0, 0};
    const uint32_t intents[2] = {1, 1};
    const double states[2] = {1, 1};
    ReportCollector reports(nullptr);
    // PCS position 0 names no profile: the gamut pipeline cannot be built.
    for (const uint32_t format : {Rgb8, RgbFloat}) {
        SCOPED_TRACE(format);
        // Names a gamut profile but gives PCS position 0. The plain transform below has the same
        // chain without gamut profile and flag, so it shows what the conversion alone gives.
        TransformPtr checked(NewTransformFromChain(nullptr, 2, chain, compensation, intents, states,
                                                   srgb.get(), 0, format, format,
                                                   TransformFlag::GamutCheck));
        TransformPtr plain(NewTransformFromChain(nullptr, 2, chain, compensation, intents, states,
                                                 nullptr, 0, format, format, 0));
        ASSERT_TRUE(checked && plain);
        // Confirms that the case really arises: the transform exists, the check was asked for, and
        // there is no pipeline to run it with.
        ASSERT_EQ(checked->GamutPipeline, nullptr);
        const size_t size = FormatSampleSize(format);
        std::vector<uint8_t> in(4 * 3 * size), a(in.size()), b(in.size());
        // Cycles through 0, 1/6 and so on up to 1. Seven steps against three channels shift the
        // pattern from pixel to pixel, so the four pixels differ.
        for (size_t i = 0; i < in.size() / size; ++i)
            PutSample(size == 1 ? Sample::U8 : Sample::Float, &in[i * size], double(i % 7) / 6.0);
        ApplyTransform(checked.get(), in.data(), a.data(), 4);
        ApplyTransform(plain.get(), in.data(), b.data(), 4);
        // The buffers must agree byte for byte, in the 8-bit and in the float format, so no pixel
        // may have been replaced by an alarm colour.
        EXPECT_EQ(a, b);
    }
}

TEST(TransformCreation, AnInfiniteWhitePointStillEndsCreation)
{
    ProfilePtr srgb(BuildSrgbProfile());
    const double inf = std::numeric_limits<double>::infinity();
    const XyzColor infinite{inf, inf, inf};
    ASSERT_TRUE(StoreTag(srgb.get(), TagSig::MediaWhitePoint, &infinite));
    // Dividing by 10 never brings infinity below 2: the white stays as it is.
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(t);
    // Getting here is part of the test: a loop that went on until the value fell below 2 would
    // never end.
    EXPECT_TRUE(std::isinf(t->EntryWhitePoint.X));
}

TEST(TransformCreation, NegativeAdaptationStateOnlyQueries)
{
    ScopedContext context;
    // The call returns the state that was in force before it. The first query finds the initial
    // 1.0, the second call stores 0.25 and still returns 1.0, and the last one returns the 0.25,
    // which shows that the -1 stored nothing.
    EXPECT_EQ(SetContextAdaptationState(context, -1), 1.0);
    EXPECT_EQ(SetContextAdaptationState(context, 0.25), 1.0);
    EXPECT_EQ(SetContextAdaptationState(context, -3), 0.25);
}

TEST(TransformCreation, StridedLinesSkipTheirPadding)
{
    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr t(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgba8, 1, 0));
    ASSERT_TRUE(t);
    // Two lines of two pixels; input lines padded to 8 bytes, output lines
    // to 10.
    const uint8_t in[16] = {255, 0, 0, 0, 255, 0, 0xEE, 0xEE, 0, 0, 255, 9, 9, 9, 0xEE, 0xEE};
    uint8_t out[20];
    std::memset(out, 0xAB, sizeof out);
    // Two pixels a line and two lines. Two RGB pixels fill 6 of the 8 input bytes and two RGBA
    // pixels fill 8 of the 10 output bytes. If the padding were read as pixels, the 0xEE bytes
    // would turn up in the second line.
    ApplyTransformStrided(t.get(), in, out, 2, 2, 8, 10, 0, 0);
    const uint8_t rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 9, 9, 9}};
    for (int line = 0; line < 2; ++line) {
        // Steps by four bytes in the output and three in the expected rows. The fourth byte of an
        // output pixel is the extra channel, which is not compared.
        for (int px = 0; px < 2; ++px)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out[line * 10 + px * 4 + c], rows[line][px * 3 + c], 1);
        // Padding after the pixels stays as it was.
        EXPECT_EQ(out[line * 10 + 8], 0xAB);
        EXPECT_EQ(out[line * 10 + 9], 0xAB);
    }
}

struct FailureCase {
    const char* Name;
    // Receives profiles made anew for the case and returns whatever the creation call gave, which
    // is expected to be null.
    std::function<Transform*(ProfileHandle* srgb, ProfileHandle* lab)> Make;
    ErrorCode Code;
    const char* Message;
};

TEST(TransformCreation, FailuresReportAndLeaveNothingAllocated)
{
    const std::vector<FailureCase> cases = {
        {"no profiles",
         [](ProfileHandle*, ProfileHandle*) {
             return NewTransformFromChain(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          0, Rgb8, Rgb8, 0);
         },
         ErrorCode::NullArgument, "NULL input profiles on transform"},
        {"null profile",
         [](ProfileHandle* srgb, ProfileHandle*) {
             ProfileHandle* chain[2] = {srgb, nullptr};
             return NewTransformFromProfiles(nullptr, chain, 2, Rgb8, Rgb8, 1, 0);
         },
         ErrorCode::NullArgument, "NULL input profiles on transform"},
        {"too many",
         [](ProfileHandle* srgb, ProfileHandle*) {
             // One more than the 255 the message allows. Repeating the same profile is enough,
             // since the test is about the count.
             std::vector<ProfileHandle*> chain(256, srgb);
             return NewTransformFromProfiles(nullptr, chain.data(), 256, Rgb8, Rgb8, 1, 0);
         },
         ErrorCode::OutOfRange, "Wrong number of profiles. 1..255 expected, 256 found."},
        {"wrong input space",
         [](ProfileHandle* srgb, ProfileHandle*) {
             return NewTwoProfileTransform(srgb, Cmyk8, srgb, Rgb8, 1, 0);
         },
         ErrorCode::ColorSpaceMismatch, "Wrong input color space on transform"},
        {"wrong output space",
         [](ProfileHandle* srgb, ProfileHandle* lab) {
             return NewTwoProfileTransform(srgb, Rgb8, lab, Rgb8, 1, 0);
         },
         ErrorCode::ColorSpaceMismatch, "Wrong output color space on transform"},
        {"no formatter",
         [](ProfileHandle* srgb, ProfileHandle*) {
             // Three float channels are a valid layout on their own, as other tests show; the byte
             // swapping is what no formatter is found for.
             return NewTwoProfileTransform(srgb, RgbFloat | PixelFormat::SwapBytes, srgb,
                                           RgbFloat, 1, 0);
         },
         ErrorCode::Unsupported, "Unsupported raster format"},
        {"mismatched alpha",
         [](ProfileHandle* srgb, ProfileHandle*) {
             return NewTwoProfileTransform(srgb, Rgba8, srgb, Rgb8, 1,
                                           TransformFlag::CopyExtraChannels);
         },
         ErrorCode::Incompatible, "Mismatched alpha channels"},
        {"too many samples to copy",
         [](ProfileHandle*, ProfileHandle*) {
             // 13 colour channels and 3 extras: 16 samples a pixel.
             const uint32_t wide = Format(0, 13, 1) | PixelFormat::Extra(3);
             return NewTransformFromChain(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          0, wide, wide,
                                          TransformFlag::FormatsOnly |
                                              TransformFlag::CopyExtraChannels);
         },
         ErrorCode::Incompatible, "Too many channels to copy extra channels"},
        {"format wider than the pipeline",
         [](ProfileHandle* srgb, ProfileHandle*) {
             // The colour space field is 0, so the case gets past the check behind "Wrong input
             // color space" and reaches the comparison of four channels with the profile's three.
             return NewTwoProfileTransform(srgb, Format(0, 4, 1), srgb, Rgb8, 1, 0);
         },
         ErrorCode::Incompatible, "Channel count doesn't match the pixel format"},
        {"color space mismatch in the chain",
         [](ProfileHandle* srgb, ProfileHandle*) {
             ProfilePtr limiter(BuildInkLimitingLink(SpaceSig::Cmyk, 300));
             // RGB output meets a link that expects CMYK. The outer formats fit the ends of the
             // chain, so the failure comes from joining the two profiles.
             ProfileHandle* chain[2] = {srgb, limiter.get()};
             return NewTransformFromProfiles(nullptr, chain, 2, Rgb8, Cmyk8, 1, 0);
         },
         ErrorCode::Incompatible, "Couldn't link the profiles"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the profiles so that it is destroyed after them; they were allocated
        // from it.
        BudgetContext budget;
        ProfilePtr srgb = BuildModelProfile(SrgbModel, budget);
        ProfilePtr lab(BuildLabV4ProfileInContext(budget, nullptr));
        ASSERT_TRUE(srgb && lab);
        // Two collectors, because some cases create in the null context while the profiles belong
        // to the budget context. The message is accepted from either.
        ReportCollector reports(nullptr);
        ReportCollector own(budget);
        // Taken after the profiles and collectors exist, so the comparison afterwards covers what
        // the failing creation itself took and gave back.
        const int before = LimitedMemory::LiveBlocks.load();
        Transform* t = c.Make(srgb.get(), lab.get());
        EXPECT_EQ(t, nullptr);
        // Matters when a creation succeeds against expectation: the transform is then released and
        // does not show up as a leak on top of the failed comparison.
        FreeTransform(t);
        EXPECT_EQ(LimitedMemory::LiveBlocks.load(), before);
        EXPECT_TRUE(own.contains(c.Message) || reports.contains(c.Message))
            << own.last() << " / " << reports.last();
    }
}

TEST(TransformCreation, AllocationFailuresLeaveNothingBehind)
{
    BudgetContext budget;
    CurvePtr curve(BuildGammaCurve(budget, 2.2));
    const ToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    ProfilePtr rgb(
        BuildRgbProfileInContext(budget, &SrgbModel.White, &SrgbModel.Colorants, curves));
    ProfilePtr lab(BuildLabV4ProfileInContext(budget, nullptr));
    ASSERT_TRUE(rgb && lab);
    // Load every tag once so that the walk counts only the transform's own
    // allocations.
    {
        TransformPtr warm(NewTwoProfileTransformInContext(budget, rgb.get(), Rgb8, lab.get(),
                                                          Lab16, 1, 0));
        ASSERT_TRUE(warm);
    }
    const int failures = WalkAllocationFailures([&] {
        Transform* t =
            NewTwoProfileTransformInContext(budget, rgb.get(), Rgb8, lab.get(), Lab16, 1, 0);
        // Released after a successful attempt too, so that attempt leaves no transform of its own
        // behind.
        FreeTransform(t);
        return t != nullptr;
    });
    // Shows that the walk really met failures at several allocations and did not succeed straight
    // away.
    EXPECT_GT(failures, 5);
}

// ---------------------------------------------------------------------------
// Transform plug-ins.

struct FactoryLog {
    // Static for the same reason as the scheduler's log: the factory is a plain function.
    // DropPipeline tells it what to do, and SeenFlags reports what it was given.
    static inline uint32_t SeenFlags = 0;
    static inline bool DropPipeline = false;
    // Used for its address alone, as plug-in data that the test can recognise again.
    static inline int Freed = 0;
};

// Copies the input unchanged. The size of a pixel is taken as its channel count, and the strides
// are ignored, so it fits 8-bit formats without extra channels, with the same layout on both sides
// and no padding between lines.
void CopyWorker(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
                uint32_t lineCount, const BufferStrides*)
{
    const uint32_t size = FormatChannels(QueryTransformInputFormat(transform));
    std::memcpy(output, input, size_t(pixelsPerLine) * lineCount * size);
}

// Takes the transform over by setting the worker and returning true. The flags are noted first, as
// the engine passed them in.
bool RecordingFactory(TransformWorker* worker, void** data, PluginDataFree* freeData,
                      ColorPipeline** pipeline, uint32_t*, uint32_t*, uint32_t* flags)
{
    FactoryLog::SeenFlags = *flags;
    *worker = CopyWorker;
    // Data without a routine to free it.
    *data = &FactoryLog::Freed;
    *freeData = nullptr;
    if (FactoryLog::DropPipeline) {
        // The factory may take the pipeline away through this pointer. It has to set the pointer
        // to null as well, or the engine would go on with a destroyed pipeline.
        DestroyPipeline(*pipeline);
        *pipeline = nullptr;
    }
    return true;
}

TEST(TransformPlugins, FactoriesAreOfferedTheTransformWithWhiteFixOffUnderAbsoluteIntent)
{
    TransformPlugin plugin{Header(PluginType::Transform), RecordingFactory};
    ScopedContext context(&plugin.Base);
    ProfilePtr srgb(BuildSrgbProfile());
    for (const uint32_t intent : {1u, 3u}) {
        FactoryLog::SeenFlags = 0;
        FactoryLog::DropPipeline = false;
        TransformPtr t(NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(),
                                                       Rgb8, intent, 0));
        ASSERT_TRUE(t);
        // Intent 3 is absolute colorimetric. The flags passed at creation are 0 in both rounds, so
        // the bit the factory sees was set by the engine.
        EXPECT_EQ((FactoryLog::SeenFlags & TransformFlag::NoWhiteFix) != 0, intent == 3);
        EXPECT_EQ(QueryTransformPluginData(t.get()), &FactoryLog::Freed);
        const uint8_t in[3] = {1, 2, 3};
        uint8_t out[3] = {};
        ApplyTransform(t.get(), in, out, 1);
        // The copying worker gives back exactly 3, which shows that the plug-in's worker ran and
        // that data without a free routine does no harm.
        EXPECT_EQ(out[2], 3);
    }
    // A factory that takes the pipeline away: nothing primes a cache.
    FactoryLog::DropPipeline = true;
    TransformPtr t(NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(), Rgb8,
                                                   1, 0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Pipeline, nullptr);
    // Put back because the switch is static and would otherwise change the next transform made
    // through this factory.
    FactoryLog::DropPipeline = false;

    // NoOptimization keeps the plug-ins out.
    FactoryLog::SeenFlags = 0xFFFFFFFF;
    TransformPtr plain(NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(),
                                                       Rgb8, 1, TransformFlag::NoOptimization));
    ASSERT_TRUE(plain);
    // The value set beforehand is still there, so the factory was not called at all.
    EXPECT_EQ(FactoryLog::SeenFlags, 0xFFFFFFFF);
}

struct LegacyLog {
    static inline std::vector<std::pair<uint32_t, uint32_t>> Calls;
};

// The old form of a worker: it gets the pixels of one line and one plane distance, with no line
// count and no strides structure. It notes both numbers and touches no sample.
void LegacyLineWorker(Transform*, const void*, void*, uint32_t pixels, uint32_t planeBytes)
{
    LegacyLog::Calls.push_back({pixels, planeBytes});
}

bool LegacyFactory(TransformWorker* worker, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                   uint32_t*, uint32_t*)
{
    // An old plug-in hands its per-line worker over in the same place.
    *worker = reinterpret_cast<TransformWorker>(reinterpret_cast<void (*)()>(LegacyLineWorker));
    // The cast compiles for any function, so nothing in the types tells the engine which form it
    // received. It has to go by the version in the plug-in's header.
    return true;
}

TEST(TransformPlugins, OldPluginWorkersRunOncePerLine)
{
    // The version given here is what sets this plug-in apart from the one in the test above, which
    // keeps the default of Header. Calling its worker with the new argument list would not match
    // the function's signature.
    TransformPlugin plugin{Header(PluginType::Transform, 2070), LegacyFactory};
    ScopedContext context(&plugin.Base);
    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr t(NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(), Rgb8,
                                                   1, 0));
    ASSERT_TRUE(t);
    // Emptied after creation, so that the calls counted below come from this one application.
    LegacyLog::Calls.clear();
    uint8_t buffer[3 * 4 * 3] = {};
    // Four pixels on each of three lines, 12 bytes a line. The plane distance of 7 has no meaning
    // for this chunky format; it is a number that is easy to recognise when the worker receives
    // it.
    ApplyTransformStrided(t.get(), buffer, buffer, 4, 3, 12, 12, 7, 7);
    ASSERT_EQ(LegacyLog::Calls.size(), 3u);
    for (const auto& call : LegacyLog::Calls) {
        EXPECT_EQ(call.first, 4u);
        EXPECT_EQ(call.second, 7u);
    }
}

// ---------------------------------------------------------------------------
// Named colours and threads.

TEST(TransformNamedColors, TheListOfANamedColourChainIsReachable)
{
    ProfilePtr named = NamedColorProfile(nullptr);
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ASSERT_TRUE(named && lab);
    // Colour indices in, the named colours' PCS out.
    const uint32_t index16 = PixelFormat::Channels(1) | PixelFormat::Bytes(2);
    TransformPtr t(NewTwoProfileTransform(named.get(), index16, lab.get(), LabDouble, 0, 0));
    ASSERT_TRUE(t);
    const NamedColorList* list = GetTransformNamedColorList(t.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountNamedColors(list), 3u);
    char name[NamedColorNameSize];
    ASSERT_TRUE(GetNamedColor(list, 1, name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(name, "colour 1");
    // Asks for the last colour first, so indices that were ignored or taken in order would give
    // another result.
    const uint16_t indices[2] = {2, 0};
    double labs[6];
    ApplyTransform(t.get(), indices, labs, 2);
    LabColor expected;
    // The words of colour 2 in the version 2 encoding, where 0x2000 is an L* of about 12.5 and
    // 0x6000 an a* of -32. The first output pixel has to match them.
    const uint16_t stored[3] = {0x2000, 0x6000, 0xA000};
    EncodedV2ToLab(&expected, stored);
    EXPECT_NEAR(labs[0], expected.L, 1e-3);
    EXPECT_NEAR(labs[1], expected.a, 1e-3);

    ProfilePtr srgb(BuildSrgbProfile());
    TransformPtr plain(NewTwoProfileTransform(srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(GetTransformNamedColorList(plain.get()), nullptr);
    // Asking without a transform is answered with null, the same as for a chain without named
    // colours.
    EXPECT_EQ(GetTransformNamedColorList(nullptr), nullptr);
}

TEST(TransformThreads, OneTransformAppliedFromEightThreadsMatchesOneThread)
{
    ProfilePtr srgb = BuildModelProfile(SrgbModel);
    ProfilePtr adobe = BuildModelProfile(AdobeLikeModel);
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ProfileHandle* chain[3] = {srgb.get(), lab.get(), adobe.get()};
    for (const uint32_t format : {Rgb8, Rgb16, RgbFloat}) {
        TransformPtr t(NewTransformFromProfiles(nullptr, chain, 3, format, format, 0, 0));
        ASSERT_TRUE(t);
        const size_t pixels = 20000;
        const size_t bytes = pixels * 3 * FormatSampleSize(format);
        std::vector<uint8_t> in(bytes);
        std::mt19937 random(3);
        for (size_t i = 0; i < bytes; ++i) in[i] = uint8_t(random() % 256);
        // Random bytes read as floats can be NaN or infinite, so the float buffer is filled again
        // with values from 0 to 1 in steps of 1/999.
        if (format == RgbFloat) {
            auto* f = reinterpret_cast<float*>(in.data());
            for (size_t i = 0; i < pixels * 3; ++i) f[i] = float(random() % 1000) / 999.0f;
        }
        // Runs of equal pixels exercise the one-pixel cache.
        std::memcpy(&in[bytes / 2], &in[0], bytes / 4);
        std::vector<uint8_t> single(bytes);
        ApplyTransform(t.get(), in.data(), single.data(), uint32_t(pixels));
        // Each thread writes to a buffer of its own, while the input and the transform are shared.
        // The transform is therefore the one thing the threads could disturb for one another.
        std::vector<std::vector<uint8_t>> outs(8, std::vector<uint8_t>(bytes));
        std::vector<std::thread> threads;
        for (int k = 0; k < 8; ++k)
            threads.emplace_back([&, k] {
                // Repeating the run makes it more likely that the threads really overlap, since
                // the first may be well on its way before the last has started.
                for (int round = 0; round < 3; ++round)
                    ApplyTransform(t.get(), in.data(), outs[k].data(), uint32_t(pixels));
            });
        for (auto& thread : threads) thread.join();
        // Compared byte for byte with the run of a single thread. A cache entry mixed from two
        // threads would give some pixel the colour of another one and show up here.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(outs[k], single) << "thread " << k;
    }
}

}  // namespace
}  // namespace cms
