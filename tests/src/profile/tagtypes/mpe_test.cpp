#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t Mpet = TypeSig::MultiProcessElement;
constexpr uint32_t Cvst = FourCC("cvst");
constexpr uint32_t Matf = FourCC("matf");
constexpr uint32_t Clut = FourCC("clut");

float GetFloat(const std::vector<uint8_t>& b, size_t at)
{
    return std::bit_cast<float>(Get32(b, at));
}

// Float evaluation of both pipelines agrees within `tolerance` on a spread of
// inputs, including some outside 0..1 (float pipelines pass them through).
void ExpectSameEvaluation(const ColorPipeline* a, const ColorPipeline* b, float tolerance = 0.0f)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->InputChannels, b->InputChannels);
    ASSERT_EQ(a->OutputChannels, b->OutputChannels);
    static const float levels[] = {-0.25f, 0.0f, 0.02f, 0.3f, 0.5f, 0.81f, 1.0f, 1.5f};
    int failures = 0;
    for (uint32_t k = 0; k < 512 && failures < 5; ++k) {
        float in[16] = {}, outA[16] = {}, outB[16] = {};
        for (uint32_t i = 0; i < a->InputChannels; ++i) in[i] = levels[(k >> (3 * (i % 3))) % 8];
        EvaluatePipelineFloat(in, outA, a);
        EvaluatePipelineFloat(in, outB, b);
        for (uint32_t o = 0; o < a->OutputChannels; ++o)
            if (!(std::fabs(outA[o] - outB[o]) <= tolerance)) {
                ADD_FAILURE() << "output " << o << " at " << in[0] << "," << in[1] << ": "
                              << outA[o] << " vs " << outB[o];
                ++failures;
            }
    }
}

// ---------------------------------------------------------------------------
// Hand-made elements

BodyBuilder& Parf(BodyBuilder& t, uint32_t function, const std::vector<float>& params)
{
    t.Base(FourCC("parf")).U16(function).U16(0);
    for (float p : params) t.Float(p);
    return t;
}

BodyBuilder& Samf(BodyBuilder& t, const std::vector<float>& samples)
{
    t.Base(FourCC("samf")).U32(uint32_t(samples.size()));
    for (float s : samples) t.Float(s);
    return t;
}

// A 'curf' with the given break points followed by segment bytes.
std::vector<uint8_t> Curf(const std::vector<float>& breaks, uint32_t segments,
                          const std::vector<uint8_t>& segmentBytes)
{
    BodyBuilder t(FourCC("curf"));
    t.U16(segments).U16(0);
    for (float b : breaks) t.Float(b);
    return t.Append(segmentBytes).bytes;
}

// A 'cvst' element (type base included) with one curve per channel.
std::vector<uint8_t> CvstElement(const std::vector<std::vector<uint8_t>>& curves)
{
    const auto n = uint32_t(curves.size());
    BodyBuilder t(Cvst);
    t.U16(n).U16(n);
    uint32_t offset = 12 + 8 * n;
    for (const auto& c : curves) {
        t.U32(offset).U32(uint32_t(c.size()));
        offset += uint32_t(c.size());
    }
    for (const auto& c : curves) t.Append(c);
    return t.bytes;
}

// A 'cvst' element whose position table is given as it stands: one
// {offset, size} pair per channel, offsets counted from the first byte after
// the table, where `bodies` go.
std::vector<uint8_t> CvstWithEntries(const std::vector<std::pair<uint32_t, uint32_t>>& entries,
                                     const std::vector<uint8_t>& bodies)
{
    const auto n = uint32_t(entries.size());
    BodyBuilder t(Cvst);
    t.U16(n).U16(n);
    for (const auto& [offset, size] : entries) t.U32(12 + 8 * n + offset).U32(size);
    return t.Append(bodies).bytes;
}

std::vector<uint8_t> MatfElement(uint32_t in, uint32_t out, const std::vector<float>& values)
{
    BodyBuilder t(Matf);
    t.U16(in).U16(out);
    for (float v : values) t.Float(v);
    return t.bytes;
}

std::vector<uint8_t> ClutElement(uint32_t in, uint32_t out, std::vector<uint8_t> grid,
                                 const std::vector<float>& values)
{
    BodyBuilder t(Clut);
    t.U16(in).U16(out);
    grid.resize(16, 0);
    t.Append(grid);
    for (float v : values) t.Float(v);
    return t.bytes;
}

// An 'mpet' tag listing the elements one after the other.
std::vector<uint8_t> MpetTag(uint32_t in, uint32_t out,
                             const std::vector<std::vector<uint8_t>>& elements)
{
    BodyBuilder t(Mpet);
    t.U16(in).U16(out).U32(uint32_t(elements.size()));
    uint32_t offset = 16 + 8 * uint32_t(elements.size());
    for (const auto& e : elements) {
        t.U32(offset).U32(uint32_t(e.size()));
        offset += uint32_t((e.size() + 3) / 4 * 4);
    }
    for (const auto& e : elements) t.Append(e).Pad4();
    return t.bytes;
}

// y = a x + c on the whole line, as one 'parf' of function 0 with gamma 1.
std::vector<uint8_t> LinearCurve(float a, float c)
{
    BodyBuilder s;
    Parf(s, 0, {1.0f, a, 0.0f, c});
    return Curf({}, 1, s.bytes);
}

// y = x / 2 up to 0, samples 0.25, 0.5, 1 over 0..1 (after the 0 the curve
// has at 0), then 1: a curve of 100 bytes.
std::vector<uint8_t> SampledCurve()
{
    BodyBuilder s;
    Parf(s, 0, {1.0f, 0.5f, 0.0f, 0.0f});
    Samf(s, {0.25f, 0.5f, 1.0f});
    Parf(s, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    return Curf({0.0f, 1.0f}, 3, s.bytes);
}

// SampledCurve by hand: the samples stand at 0, 1/3, 2/3 and 1 and are
// joined by straight lines.
float SampledCurveAt(float x)
{
    if (x <= 0.0f) return 0.5f * x;
    if (x > 1.0f) return 1.0f;
    const float samples[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const float t = x * 3.0f;
    const int k = std::min(int(t), 2);
    return samples[k] + (t - float(k)) * (samples[k + 1] - samples[k]);
}

// A tag with one 32-bit word overwritten.
std::vector<uint8_t> WithWord(std::vector<uint8_t> tag, size_t at, uint32_t value)
{
    Put32(tag, at, value);
    return tag;
}

// ---------------------------------------------------------------------------
// Reading

TEST(MpeRead, ElementsBecomeStagesInOrder)
{
    ScopedContext context;
    std::vector<float> grid(8 * 2);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = 0.125f * float(i % 9) - 0.25f;
    const std::vector<uint8_t> tag = MpetTag(
        3, 2,
        {CvstElement({LinearCurve(2.0f, 0.0f), LinearCurve(1.0f, 0.25f), LinearCurve(0.5f, 0.0f)}),
         MatfElement(3, 3, {1, 0, 0, 0, 0.5f, 0, 0, 0, 2, 0.125f, 0, -0.5f}),
         ClutElement(3, 2, {2, 2, 2}, grid)});
    PipelinePtr p(ReadTag(context, tag));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"cvst", "matf", "clut"}));
    EXPECT_EQ(p->InputChannels, 3u);
    EXPECT_EQ(p->OutputChannels, 2u);

    const PipelineStage* curves = p->FirstStage;
    float in[3] = {0.25f, 0.5f, 0.75f}, out[3];
    curves->Evaluate(in, out, curves);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.375f);

    const auto* matrix = static_cast<const MatrixStageData*>(curves->Next->Data);
    ASSERT_NE(matrix->Offset, nullptr);
    EXPECT_EQ(matrix->Matrix[4], 0.5);
    EXPECT_EQ(matrix->Matrix[8], 2.0);
    EXPECT_EQ(matrix->Offset[0], 0.125);
    EXPECT_EQ(matrix->Offset[2], -0.5);

    const ClutData* table = GetClutData(curves->Next->Next);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->HasFloatValues, 1u);
    ASSERT_EQ(table->EntryCount, 16u);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(table->Table.Floats[i], grid[i]);
}

// A round trip cannot tell a matrix from its transpose when reader and
// writer agree, so these elements are laid out by hand: one row per output,
// one column per input, row by row, then one offset per output. Element
// (r, c) is 1 + r + c / 4, so each value shows where it was read from, and
// shapes that are not square also show which count the rows follow. The
// writer must put every value back where it was.
TEST(MpeRead, MatrixElementsAreReadRowByRowWithTheOffsetsAfter)
{
    ScopedContext context;
    auto element = [](uint32_t r, uint32_t c) { return 1.0f + float(r) + float(c) / 4.0f; };
    auto offset = [](uint32_t r) { return -0.5f * float(r + 1); };
    const std::pair<uint32_t, uint32_t> shapes[] = {{2, 3}, {3, 2}, {3, 3}};  // inputs, outputs
    for (const auto& [inputs, outputs] : shapes) {
        SCOPED_TRACE(std::to_string(inputs) + " inputs, " + std::to_string(outputs) + " outputs");
        std::vector<float> values;
        for (uint32_t r = 0; r < outputs; ++r)
            for (uint32_t c = 0; c < inputs; ++c) values.push_back(element(r, c));
        for (uint32_t r = 0; r < outputs; ++r) values.push_back(offset(r));
        const std::vector<uint8_t> tag =
            MpetTag(inputs, outputs, {MatfElement(inputs, outputs, values)});
        PipelinePtr p(ReadTag(context, tag));
        ASSERT_NE(p, nullptr);
        const PipelineStage* stage = p->FirstStage;
        ASSERT_EQ(stage->Type, StageSignature::Matrix);
        ASSERT_EQ(stage->InputChannels, inputs);
        ASSERT_EQ(stage->OutputChannels, outputs);
        const auto* data = static_cast<const MatrixStageData*>(stage->Data);
        ASSERT_NE(data->Offset, nullptr);
        for (uint32_t r = 0; r < outputs; ++r) {
            for (uint32_t c = 0; c < inputs; ++c)
                EXPECT_EQ(data->Matrix[r * inputs + c], element(r, c))
                    << "row " << r << " column " << c;
            EXPECT_EQ(data->Offset[r], offset(r)) << "row " << r;
        }
        // The first input alone brings out the first column, plus the offsets.
        const float in[3] = {1.0f, 0.0f, 0.0f};
        float out[3] = {};
        EvaluatePipelineFloat(in, out, p.get());
        for (uint32_t r = 0; r < outputs; ++r)
            EXPECT_EQ(out[r], element(r, 0) + offset(r)) << "row " << r;
        EXPECT_EQ(WriteTag(context, Mpet, p.get()), tag);
    }
}

TEST(MpeRead, FormulaSegmentsMapToCurveTypesSixToEight)
{
    ScopedContext context;
    BodyBuilder segments;
    Parf(segments, 0, {1.0f, 1.0f, 0.0f, 0.0f});
    Parf(segments, 1, {2.0f, 1.0f, 0.0f, 0.0f, 0.5f});
    Parf(segments, 2, {1.0f, 1.0f, 2.0f, 0.0f, 0.25f});
    const std::vector<uint8_t> tag =
        MpetTag(1, 1, {CvstElement({Curf({0.25f, 0.75f}, 3, segments.bytes)})});
    PipelinePtr p(ReadTag(context, tag));
    ASSERT_NE(p, nullptr);
    const ToneCurve* curve = GetCurveSetCurves(p->FirstStage)[0];
    ASSERT_EQ(curve->SegmentCount, 3u);
    const struct {
        int32_t type;
        float start, end;
        std::vector<double> params;
    } expected[] = {
        {6, -CurveUnbounded, 0.25f, {1.0, 1.0, 0.0, 0.0}},
        {7, 0.25f, 0.75f, {2.0, 1.0, 0.0, 0.0, 0.5}},
        {8, 0.75f, CurveUnbounded, {1.0, 1.0, 2.0, 0.0, 0.25}},
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const CurveSegment& s = curve->Segments[i];
        EXPECT_EQ(s.Type, expected[i].type) << i;
        EXPECT_EQ(s.Start, expected[i].start) << i;
        EXPECT_EQ(s.End, expected[i].end) << i;
        for (size_t k = 0; k < 10; ++k)
            EXPECT_EQ(s.Params[k], k < expected[i].params.size() ? expected[i].params[k] : 0.0)
                << i << " parameter " << k;
    }
}

TEST(MpeRead, SampledSegmentsTakeTheirFirstSampleFromTheCurve)
{
    ScopedContext context;
    // One 'samf' of 4 samples: a fifth sample comes first, the curve's value
    // where the segment starts. No segment covers -1e22 itself, so that value
    // is the curve's lower bound.
    BodyBuilder only;
    Samf(only, {0.1f, 0.2f, 0.4f, 0.8f});
    PipelinePtr p(ReadTag(context, MpetTag(1, 1, {CvstElement({Curf({}, 1, only.bytes)})})));
    ASSERT_NE(p, nullptr);
    const CurveSegment& s = GetCurveSetCurves(p->FirstStage)[0]->Segments[0];
    ASSERT_EQ(s.Type, 0);
    ASSERT_EQ(s.SampleCount, 5u);
    EXPECT_EQ(s.Samples[0], -CurveUnbounded);
    EXPECT_EQ(std::vector<float>(s.Samples + 1, s.Samples + 5),
              (std::vector<float>{0.1f, 0.2f, 0.4f, 0.8f}));

    // After a formula, the sampled segment starts where the formula ends, so
    // the curve has no jump there.
    BodyBuilder two;
    Parf(two, 0, {1.0f, 1.0f, 0.0f, 0.5f});  // x + 0.5 up to 0
    Samf(two, {0.6f, 0.7f, 0.8f});           // over 0..1
    Parf(two, 0, {1.0f, 0.0f, 0.0f, 0.8f});  // 0.8 from 1 on
    p.reset(ReadTag(context, MpetTag(1, 1, {CvstElement({Curf({0.0f, 1.0f}, 3, two.bytes)})})));
    ASSERT_NE(p, nullptr);
    const ToneCurve* curve = GetCurveSetCurves(p->FirstStage)[0];
    const CurveSegment& middle = curve->Segments[1];
    ASSERT_EQ(middle.SampleCount, 4u);
    EXPECT_FLOAT_EQ(middle.Samples[0], 0.5f);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.0f), 0.5f, 1e-6);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 1e-6f), 0.5f, 1e-5);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.5f), 0.65f, 1e-6);
    // The 16-bit table was made with the filled-in sample.
    EXPECT_NEAR(EvaluateCurve16(curve, 0) / 65535.0, 0.5, 1e-4);
}

// Writers may point several channels of a curve set at one curve body; each
// channel still gets a curve of its own.
TEST(MpeRead, ChannelsMayShareOneCurveBody)
{
    ScopedContext context;
    const std::vector<uint8_t> sampled = SampledCurve();
    const std::vector<uint8_t> linear = LinearCurve(2.0f, 0.25f);
    const auto s = uint32_t(sampled.size()), l = uint32_t(linear.size());
    ASSERT_GT(s, 18u);
    std::vector<uint8_t> both = sampled;
    both.insert(both.end(), linear.begin(), linear.end());
    using Curve = float (*)(float);
    const Curve line = [](float x) { return 2.0f * x + 0.25f; };
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        std::vector<uint8_t> bodies;
        std::vector<Curve> expected;  // per channel
    };
    const std::vector<Case> cases = {
        {"all three on one body", {{0, s}, {0, s}, {0, s}}, sampled,
         {SampledCurveAt, SampledCurveAt, SampledCurveAt}},
        {"first and last on one body", {{0, s}, {s, l}, {0, s}}, both,
         {SampledCurveAt, line, SampledCurveAt}},
        {"last two on one body", {{s, l}, {0, s}, {0, s}}, both,
         {line, SampledCurveAt, SampledCurveAt}},
    };
    for (const Case& c : cases) {
        PipelinePtr p(ReadTag(context, MpetTag(3, 3, {CvstWithEntries(c.entries, c.bodies)})));
        ASSERT_NE(p, nullptr) << c.what;
        ToneCurve* const* curves = GetCurveSetCurves(p->FirstStage);
        ASSERT_NE(curves, nullptr) << c.what;
        EXPECT_TRUE(curves[0] != curves[1] && curves[1] != curves[2] && curves[0] != curves[2])
            << c.what;
        for (float x : {-1.0f, 0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 3.0f}) {
            const float in[3] = {x, x, x};
            float out[3] = {};
            EvaluatePipelineFloat(in, out, p.get());
            for (uint32_t k = 0; k < 3; ++k)
                EXPECT_NEAR(out[k], c.expected[k](x), 1e-6f)
                    << c.what << ", channel " << k << " at " << x;
        }
    }
}

TEST(MpeRead, AcsElementsAreSkippedAndUnknownOnesRefused)
{
    ScopedContext context;
    ReportCollector reports(context);
    const std::vector<uint8_t> acs = BodyBuilder(FourCC("bACS")).U32(0).bytes;
    const std::vector<uint8_t> eacs = BodyBuilder(FourCC("eACS")).Zeros(4).bytes;
    PipelinePtr p(
        ReadTag(context, MpetTag(1, 1, {acs, CvstElement({LinearCurve(1.0f, 0.0f)}), eacs})));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"cvst"}));

    PipelinePtr q(ReadTag(context, MpetTag(1, 1, {BodyBuilder(FourCC("abcd")).Zeros(8).bytes})));
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(reports.last(), "Unknown MPE type 'abcd' found.");
    EXPECT_EQ(reports.lastCode(), ErrorCode::Unsupported);
}

TEST(MpeRead, MalformedTagsAndElementsFail)
{
    ScopedContext context;
    const std::vector<uint8_t> curve = LinearCurve(1.0f, 0.0f);
    const std::vector<uint8_t> cvst = CvstElement({curve});
    const std::vector<uint8_t> matf = MatfElement(1, 1, {1.0f, 0.0f});
    BodyBuilder unknownSegment(FourCC("abcd"));
    unknownSegment.Zeros(8);
    BodyBuilder parf3;
    Parf(parf3, 3, {1, 1, 1, 1, 1});
    BodyBuilder nanSample;
    Samf(nanSample, {0.5f, std::nanf("")});
    // A position table naming one element over and over: a small tag would
    // otherwise decode into any number of stages. (Curves that channels
    // share are read once: MpeSizeGuard below.)
    BodyBuilder sharedElement(Mpet);
    sharedElement.U16(1).U16(1).U32(3);
    for (int i = 0; i < 3; ++i) sharedElement.U32(16 + 24).U32(uint32_t(cvst.size()));
    sharedElement.Append(cvst).Pad4();
    // The fixtures themselves are fine where they should be.
    ASSERT_NE(PipelinePtr(ReadTag(context, MpetTag(1, 1, {cvst, matf}))), nullptr);
    ASSERT_NE(PipelinePtr(ReadTag(context, MpetTag(2, 2, {CvstElement({curve, curve})}))), nullptr);
    ExpectTagsRefused(context, {
        {"no inputs", MpetTag(0, 1, {cvst}), nullptr},
        {"16 outputs", MpetTag(1, 16, {cvst}), nullptr},
        {"element running past the tag", WithWord(MpetTag(1, 1, {cvst}), 20, uint32_t(cvst.size()) + 4),
         nullptr},
        {"element starting past the tag", WithWord(MpetTag(1, 1, {cvst}), 16, 0xFFFFFFF0u), nullptr},
        {"element smaller than its type base", WithWord(MpetTag(1, 1, {cvst}), 20, 4), nullptr},
        {"position table past the tag", WithWord(MpetTag(1, 1, {cvst}), 12, 1000), nullptr},
        {"curve outside its element", WithWord(MpetTag(1, 1, {cvst}), 24 + 12, 0x1000), nullptr},
        {"cvst of unequal counts", WithWord(MpetTag(1, 1, {cvst}), 24 + 8, 0x00010002), nullptr},
        {"one element listed three times", sharedElement.bytes, nullptr},
        {"no segments", MpetTag(1, 1, {CvstElement({Curf({}, 0, {})})}), nullptr},
        {"unknown segment", MpetTag(1, 1, {CvstElement({Curf({}, 1, unknownSegment.bytes)})}),
         "Unknown curve element type 'abcd' found."},
        {"formula function 3", MpetTag(1, 1, {CvstElement({Curf({}, 1, parf3.bytes)})}), nullptr},
        {"NaN sample", MpetTag(1, 1, {CvstElement({Curf({}, 1, nanSample.bytes)})}), nullptr},
        {"matrix of 16 inputs", MpetTag(1, 1, {MatfElement(16, 1, std::vector<float>(17, 0))}),
         nullptr},
        {"matrix cut short", MpetTag(1, 1, {MatfElement(1, 1, {1.0f})}), nullptr},
        {"grid with one point", MpetTag(2, 1, {ClutElement(2, 1, {2, 1}, std::vector<float>(2))}),
         nullptr},
        {"grid values missing", MpetTag(2, 1, {ClutElement(2, 1, {2, 2}, std::vector<float>(3))}),
         nullptr},
        {"stages that do not chain", MpetTag(1, 1, {cvst, MatfElement(2, 1, {1, 1, 0})}), nullptr},
        // The elements chain, but not from the header's inputs to its outputs.
        {"pipeline wider than the header", MpetTag(1, 1, {MatfElement(1, 2, {1, 1, 0, 0})}),
         nullptr},
    });
}

// ---------------------------------------------------------------------------
// Declared sizes never drive allocations

TEST(MpeSizeGuard, SmallTagsDeclaringHugeTablesFailWithoutLargeAllocations)
{
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    const std::vector<uint8_t> cvst = CvstElement({LinearCurve(1.0f, 0.0f)});
    BodyBuilder hugeSamf(FourCC("samf"));
    hugeSamf.U32(0x07000000u).Float(0.5f);
    struct Case {
        const char* what;
        std::vector<uint8_t> tag;
    };
    // Each would need tens to hundreds of megabytes, below the allocation cap.
    const std::vector<Case> cases = {
        {"float grid of 255^3 x 7", MpetTag(3, 7, {ClutElement(3, 7, {255, 255, 255}, {0.5f})})},
        {"samf of 117 million samples", MpetTag(1, 1, {CvstElement({Curf({}, 1, hugeSamf.bytes)})})},
        {"curf of 65535 segments", MpetTag(1, 1, {CvstElement({Curf({}, 0xFFFF, {})})})},
        {"50 million elements", WithWord(MpetTag(1, 1, {cvst}), 12, 50000000u)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = OneTagProfile(TagSig::DToB0, c.tag, Version4);
        ASSERT_LT(bytes.size(), 600u) << c.what;
        ProfilePtr p = OpenProfileBytes(context, bytes);
        ASSERT_NE(p, nullptr) << c.what;
        LimitedMemory::Largest = 0;
        EXPECT_EQ(LoadTag(p.get(), TagSig::DToB0), nullptr) << c.what;
        EXPECT_LT(LimitedMemory::Largest.load(), 64u * 1024) << c.what;
    }
}

// Stands in front of a stream's Read and counts the bytes it hands out.
struct ReadCounter {
    static inline StreamReadRoutine Original = nullptr;
    static inline uint64_t Bytes = 0;
    static uint32_t Read(ProfileStream* stream, void* buffer, uint32_t size, uint32_t count)
    {
        const uint32_t got = Original(stream, buffer, size, count);
        Bytes += uint64_t(got) * size;
        return got;
    }
};

// Reads a tag as ReadTag does; `bytes` receives what the readers took from
// the stream.
ColorPipeline* ReadTagCounted(EngineContext* context, const std::vector<uint8_t>& tag,
                              uint64_t* bytes)
{
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(tag.data()), uint32_t(tag.size()), "r");
    if (!stream) return nullptr;
    ReadCounter::Original = stream->Read;
    ReadCounter::Bytes = 0;
    stream->Read = ReadCounter::Read;
    TagTypeOps work = WorkingOps(context, ReadTypeSignature(stream), Version4);
    uint32_t count = 0;
    void* object = work.Read ? work.Read(&work, stream, &count, uint32_t(tag.size() - 8)) : nullptr;
    *bytes = ReadCounter::Bytes;
    CloseProfileStream(stream);
    return static_cast<ColorPipeline*>(object);
}

// Channels that share a curve body cost its bytes once, so a small tag
// cannot make a curve set decode its body once per channel. Entries that
// name the same bytes with different sizes claim them each time, and a
// curve is read only within the bytes its entry names.
TEST(MpeSizeGuard, SharedCurveBodiesAreDecodedOnce)
{
    ScopedContext context;
    // y = x over 0..1 as 2000 samples, 0 below and 1 above.
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i + 1) / 2000.0f;
    BodyBuilder segments;
    Parf(segments, 0, {1.0f, 0.0f, 0.0f, 0.0f});
    Samf(segments, samples);
    Parf(segments, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    const std::vector<uint8_t> curve = Curf({0.0f, 1.0f}, 3, segments.bytes);
    const auto size = uint32_t(curve.size());

    const std::vector<uint8_t> tag =
        MpetTag(15, 15, {CvstWithEntries(std::vector(15, std::pair{0u, size}), curve)});
    uint64_t bytesRead = 0;
    PipelinePtr p(ReadTagCounted(context, tag, &bytesRead));
    ASSERT_NE(p, nullptr);
    EXPECT_LE(bytesRead, tag.size());
    float in[15], out[15] = {};
    std::fill(std::begin(in), std::end(in), 0.3f);
    EvaluatePipelineFloat(in, out, p.get());
    for (uint32_t k = 0; k < 15; ++k) EXPECT_NEAR(out[k], 0.3f, 1e-6f) << "channel " << k;

    // The body followed by 64 spare bytes reads under either size alone...
    std::vector<uint8_t> padded = curve;
    padded.resize(padded.size() + 64, 0);
    const uint32_t roomy = size + 64;
    ASSERT_NE(PipelinePtr(ReadTag(context, MpetTag(1, 1, {CvstWithEntries({{0, roomy}}, padded)}))),
              nullptr);
    ASSERT_NE(PipelinePtr(ReadTag(context, MpetTag(1, 1, {CvstWithEntries({{0, size}}, padded)}))),
              nullptr);
    const std::vector<uint8_t> linear = LinearCurve(2.0f, 0.25f);
    const auto l = uint32_t(linear.size());
    ExpectTagsRefused(context, {
        // ...but not as two bodies, which together claim more than the element.
        {"one body under two sizes",
         MpetTag(2, 2, {CvstWithEntries({{0, roomy}, {0, size}}, padded)}), nullptr},
        {"samples past the entry", MpetTag(1, 1, {CvstWithEntries({{0, size - 4}}, curve)}),
         nullptr},
        {"formula past the entry", MpetTag(1, 1, {CvstWithEntries({{0, l - 4}}, linear)}),
         nullptr},
        {"entry shorter than a curve header", MpetTag(1, 1, {CvstWithEntries({{0, 8}}, linear)}),
         nullptr},
    });
}

// ---------------------------------------------------------------------------
// Writing

// A curve of the three formula kinds and a sampled piece.
ToneCurve* MixedCurve(EngineContext* context, float scale)
{
    // The sampled piece starts where the line before it ends, as a reader
    // will make it.
    const float samples[] = {0.2f * scale, 0.3f * scale, 0.45f, 0.5f, 0.7f};
    CurveSegment s[4]{};
    s[0] = {-CurveUnbounded, 0.1f, 6, {1.0, 2.0 * scale, 0.0, 0.0}, 0, nullptr};
    s[1] = {0.1f, 0.4f, 0, {}, 5, const_cast<float*>(samples)};
    s[2] = {0.4f, 0.8f, 7, {1.0, 0.5, 9.0, 1.0, 0.0}, 0, nullptr};   // 0.5 log10(9x + 1)
    s[3] = {0.8f, CurveUnbounded, 8, {0.5, 2.0, 1.0, 0.0, 0.0}, 0, nullptr};  // 0.5 x 2^x
    return BuildSegmentedCurve(context, 4, s);
}

PipelinePtr FloatPipeline(EngineContext* context)
{
    ToneCurve* curves[3] = {MixedCurve(context, 1.0f), MixedCurve(context, 0.5f),
                            MixedCurve(context, 0.25f)};
    PipelineStage* cvst = NewCurveSetStage(context, 3, curves);
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    const double m[6] = {0.5, 0.25, 0.125, 1.0, -0.5, 0.75};
    const double offset[2] = {0.0625, -0.125};
    std::vector<float> grid(4 * 5 * 3);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = float(i) / 8.0f - 2.0f;
    const uint32_t points[2] = {4, 5};
    PipelinePtr p(NewPipeline(context, 3, 3));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, cvst));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewMatrixStage(context, 2, 3, m, offset)));
    EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                            NewClutStageFloatPerInput(context, points, 2, 3, grid.data())));
    return p;
}

TEST(MpeWrite, PipelinesReadBackAsTheyWereWritten)
{
    ScopedContext context;
    PipelinePtr lut = FloatPipeline(context);
    const std::vector<uint8_t> tag = WriteTag(context, Mpet, lut.get());
    ASSERT_FALSE(tag.empty());
    // Element offsets count from the tag start wherever the tag lies.
    EXPECT_EQ(WriteTag(context, Mpet, lut.get(), 24), tag);
    EXPECT_EQ(Get32(tag, 12), 3u) << "element count";
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t offset = Get32(tag, 16 + 8 * i), size = Get32(tag, 20 + 8 * i);
        EXPECT_EQ(offset % 4, 0u);
        EXPECT_LE(offset + size, tag.size());
        EXPECT_EQ(Get32(tag, offset), (std::vector<uint32_t>{Cvst, Matf, Clut})[i]);
    }

    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StageTypes(back.get()), (std::vector<std::string>{"cvst", "matf", "clut"}));
    // The sampled pieces get their first sample from the curve, and values
    // pass through float32.
    ExpectSameEvaluation(lut.get(), back.get(), 1e-5f);
    // From then on nothing changes.
    EXPECT_EQ(WriteTag(context, Mpet, back.get()), tag);
    PipelinePtr again(ReadTag(context, tag));
    ExpectSameEvaluation(back.get(), again.get());
}

TEST(MpeWrite, SampledSegmentsStoreAllButTheirFirstSample)
{
    ScopedContext context;
    const float samples[] = {9.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    CurveSegment s[2]{};
    s[0] = {-CurveUnbounded, 0.0f, 6, {1.0, 1.0, 0.0, 0.0}, 0, nullptr};
    s[1] = {0.0f, CurveUnbounded, 0, {}, 5, const_cast<float*>(samples)};
    ToneCurve* curve = BuildSegmentedCurve(context, 2, s);
    PipelinePtr lut(NewPipeline(context, 1, 1));
    ASSERT_TRUE(InsertStage(lut.get(), StagePosition::Tail, NewCurveSetStage(context, 1, &curve)));
    DestroyToneCurve(curve);

    const std::vector<uint8_t> tag = WriteTag(context, Mpet, lut.get());
    ASSERT_FALSE(tag.empty());
    // Tag header 16, one position pair, the element's type base, counts and
    // its position pair, then the 'curf'.
    const size_t curf = 24 + 8 + 4 + 8;
    ASSERT_EQ(Get32(tag, curf), FourCC("curf"));
    EXPECT_EQ(GetFloat(tag, curf + 12), 0.0f) << "the break point";
    const size_t parf = curf + 16;
    EXPECT_EQ(Get32(tag, parf), FourCC("parf"));
    EXPECT_EQ(Get32(tag, parf + 8) >> 16, 0u) << "function type 6 - 6";
    const size_t samf = parf + 12 + 16;
    ASSERT_EQ(Get32(tag, samf), FourCC("samf"));
    EXPECT_EQ(Get32(tag, samf + 8), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(GetFloat(tag, samf + 12 + 4 * i), samples[i + 1]);
    EXPECT_EQ(tag.size(), samf + 12 + 16);

    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    const CurveSegment& read = GetCurveSetCurves(back->FirstStage)[0]->Segments[1];
    ASSERT_EQ(read.SampleCount, 5u);
    EXPECT_EQ(read.Samples[0], 0.0f) << "the formula's value at 0";
    EXPECT_EQ(read.Samples[4], 1.0f);
}

TEST(MpeWrite, StagesTheElementsCannotHoldFail)
{
    ScopedContext context;
    EngineContext* c = context;
    ReportCollector reports(context);
    auto single = [c](PipelineStage* stage) {
        PipelinePtr p(NewPipeline(c, stage->InputChannels, stage->OutputChannels));
        EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, stage));
        return p;
    };
    auto curveStage = [c](ToneCurve* curve) {
        PipelineStage* stage = NewCurveSetStage(c, 1, &curve);
        DestroyToneCurve(curve);
        return stage;
    };
    const uint16_t table[3] = {0, 40000, 65535};
    const double huge[1] = {1e30};
    const double notANumber[1] = {std::nan("")};
    struct Case {
        const char* what;
        PipelinePtr lut;
        const char* message;  // or null
    };
    std::vector<Case> cases;
    cases.push_back({"a stage without element type", single(NewLabToXyzStage(c)),
                     "Found unknown MPE type 'x2l '"});
    cases.push_back({"a 16-bit grid", single(NewClutStage16(c, 2, 2, 1, nullptr)), nullptr});
    cases.push_back({"a table-only curve", single(curveStage(BuildCurveFromTable16(c, 3, table))),
                     nullptr});
    cases.push_back({"a gamma segment", single(curveStage(BuildGammaCurve(c, 2.2))), nullptr});
    cases.push_back({"a value float32 cannot carry", single(NewMatrixStage(c, 1, 1, huge, nullptr)),
                     nullptr});
    cases.push_back({"NaN", single(NewMatrixStage(c, 1, 1, notANumber, nullptr)), nullptr});
    for (const Case& k : cases) {
        reports.clear();
        EXPECT_TRUE(WriteTag(context, Mpet, k.lut.get()).empty()) << k.what;
        if (k.message) {
            EXPECT_EQ(reports.last(), k.message) << k.what;
        }
    }
    // Values too small for a normal float32 are stored as zero.
    const double tiny[1] = {1e-40};
    PipelinePtr small = single(NewMatrixStage(c, 1, 1, tiny, nullptr));
    const std::vector<uint8_t> tag = WriteTag(context, Mpet, small.get());
    ASSERT_FALSE(tag.empty());
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const MatrixStageData*>(back->FirstStage->Data)->Matrix[0], 0.0);
}

TEST(MpeWrite, AnEmptyPipelineKeepsItsShape)
{
    ScopedContext context;
    PipelinePtr lut(NewPipeline(context, 4, 2));
    const std::vector<uint8_t> tag = WriteTag(context, Mpet, lut.get());
    EXPECT_EQ(tag, (BodyBuilder(Mpet).U16(4).U16(2).U32(0).bytes));
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FirstStage, nullptr);
    EXPECT_EQ(back->InputChannels, 4u);
    EXPECT_EQ(back->OutputChannels, 2u);
}

// ---------------------------------------------------------------------------
// Plug-ins, profiles, failures and the corpus

constexpr StageSignature PrivateStage = StageSignature(FourCC("priv"));

void* ReadPrivate(TagTypeOps* self, ProfileStream* stream, uint32_t* count, uint32_t)
{
    uint32_t channels = 0;
    if (!ReadBeU32(stream, &channels)) return nullptr;
    *count = 1;
    return NewStage(self->Context, PrivateStage, channels, channels, EvaluateIdentity, nullptr,
                    nullptr, nullptr);
}

bool WritePrivate(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    return WriteBeU32(stream, static_cast<PipelineStage*>(object)->InputChannels);
}

TEST(MpePlugin, ContextStageTypesReadAndWriteTheirElements)
{
    StageTypePlugin plugin{};
    plugin.Base = Header(PluginType::StageType);
    plugin.Handler.Signature = FourCC("priv");
    plugin.Handler.Read = ReadPrivate;
    plugin.Handler.Write = WritePrivate;
    ScopedContext withPlugin(&plugin.Base);
    ScopedContext without;
    const std::vector<uint8_t> tag = MpetTag(2, 2, {BodyBuilder(FourCC("priv")).U32(2).bytes});

    PipelinePtr p(ReadTag(withPlugin, tag));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"priv"}));
    EXPECT_EQ(WriteTag(withPlugin, Mpet, p.get()), tag);

    ReportCollector reports(without);
    EXPECT_EQ(PipelinePtr(ReadTag(without, tag)), nullptr);
    EXPECT_EQ(reports.last(), "Unknown MPE type 'priv' found.");
}

TEST(MpeProfile, DeviceToPcsFloatTagsRoundTripThroughAProfile)
{
    ScopedContext context;
    PipelinePtr lut = FloatPipeline(context);
    ProfilePtr p(NewProfileHandle(context));
    SetProfileVersionNumber(p.get(), 4.4);
    ASSERT_TRUE(StoreTag(p.get(), TagSig::DToB1, lut.get()));
    const std::vector<uint8_t> bytes = SaveProfileBytes(p.get());
    ASSERT_FALSE(bytes.empty());
    ProfilePtr q = OpenProfileBytes(context, bytes);
    ASSERT_NE(q, nullptr);
    const auto* back = static_cast<const ColorPipeline*>(LoadTag(q.get(), TagSig::DToB1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StoredTagType(q.get(), TagSig::DToB1), Mpet);
    ExpectSameEvaluation(lut.get(), back, 1e-5f);
}

TEST(MpeProfile, NothingLeaksWhenMemoryRunsOut)
{
    BudgetContext context;
    std::vector<uint8_t> tag;
    {
        PipelinePtr lut = FloatPipeline(context);
        tag = WriteTag(context, Mpet, lut.get());
    }
    ASSERT_FALSE(tag.empty());
    EXPECT_GT(WalkAllocationFailures([&] {
                  ColorPipeline* p = ReadTag(context, tag);
                  if (!p) return false;
                  const bool written = !WriteTag(context, Mpet, p).empty();
                  DestroyPipeline(p);
                  return written;
              }),
              0);
}

// Whether a tag holds a 'parf' segment of a function type above 2.
bool HasNewerFormula(const std::vector<uint8_t>& tag)
{
    for (size_t i = 0; i + 12 <= tag.size(); ++i)
        if (Get32(tag, i) == FourCC("parf") && (Get32(tag, i + 8) >> 16) > 2) return true;
    return false;
}

// Every 'mpet' body of the corpus, whatever tag carries it (version-5
// profiles keep them under tags whose rules name other types), is read
// through the type directly.
TEST(MpeCorpus, EveryFloatTagReadsWritesAndReadsBackAlike)
{
    bool any = false;
    for (const char* folder : {"real", "edge"}) {
        for (const std::string& file : CorpusFiles(folder)) {
            const std::vector<uint8_t> bytes = ReadFile(file);
            if (bytes.size() < IccHeaderSize + 4) continue;
            const uint32_t count = std::min<uint32_t>(Get32(bytes, IccHeaderSize), 100);
            for (uint32_t i = 0; i < count; ++i) {
                const size_t at = IccHeaderSize + 4 + 12 * size_t(i);
                if (at + 12 > bytes.size()) break;
                const uint32_t offset = Get32(bytes, at + 4), size = Get32(bytes, at + 8);
                if (size < 8 || uint64_t(offset) + size > bytes.size()) continue;
                if (Get32(bytes, offset) != Mpet) continue;
                const std::string where = file + " " + Text(Get32(bytes, at));
                const std::vector<uint8_t> tag(bytes.begin() + offset,
                                               bytes.begin() + offset + size);
                PipelinePtr lut(ReadTag(nullptr, tag));
                if (!lut) {
                    // The only refusal in the real profiles: a curve segment
                    // of a formula type newer than the three 'parf' knows.
                    EXPECT_TRUE(std::string(folder) != "real" || HasNewerFormula(tag)) << where;
                    continue;
                }
                any = true;
                const std::vector<uint8_t> again = WriteTag(nullptr, Mpet, lut.get());
                ASSERT_FALSE(again.empty()) << where;
                PipelinePtr back(ReadTag(nullptr, again));
                ASSERT_NE(back, nullptr) << where;
                SCOPED_TRACE(where);
                ExpectSameEvaluation(lut.get(), back.get());
                EXPECT_EQ(WriteTag(nullptr, Mpet, back.get()), again);
            }
        }
    }
    if (!any) GTEST_SKIP() << "no 'mpet' tags in the corpus";
}

}  // namespace
}  // namespace cms
