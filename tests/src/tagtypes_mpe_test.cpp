/*
 * Tests the 'mpet' tag type from both directions: hand-built big-endian bytes are decoded into a
 * pipeline, and pipelines are encoded back into bytes. The byte builders nest, segments into
 * curves, curves into elements and elements into a tag, while ReadTag and WriteTag call the type's
 * handlers on memory streams without a surrounding profile. Results are checked by stage types, by
 * stored numbers, by evaluating two pipelines side by side, or by comparing the written bytes.
 * Other tests wrap tags in a profile, limit or watch memory, add a plug-in element, or walk a
 * folder of sample profiles.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using test::ReportCollector;
using test::ScopedContext;

constexpr uint32_t Mpet = FourCC("mpet");
constexpr uint32_t Cvst = FourCC("cvst");
constexpr uint32_t Matf = FourCC("matf");
constexpr uint32_t Clut = FourCC("clut");
// Used both as the version given to the type handlers and as the version word of hand-made profile
// headers.
constexpr uint32_t Version4 = 0x04400000u;

// Lets a result of ReadTag be wrapped at once, even when decoding failed, because unique_ptr does
// not call its deleter for a null pointer.
struct PipelineDeleter {
    void operator()(ColorPipeline* p) const { DestroyPipeline(p); }
};
using PipelinePtr = std::unique_ptr<ColorPipeline, PipelineDeleter>;

struct ProfileCloser {
    void operator()(ProfileHandle* p) const { CloseProfileHandle(p); }
};
using ProfilePtr = std::unique_ptr<ProfileHandle, ProfileCloser>;

// Big-endian bytes, built field by field.
struct Bytes {
    std::vector<uint8_t> b;
    // Keeps the low eight bits and drops the rest, which is why the wider writers pass shifted
    // values without masking. For example u16(0x1234) sends 0x12 and then 0x1234, stored as 0x34.
    Bytes& u8(uint32_t v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    // Stores the float's exact bit pattern, so 1.0f becomes 3F 80 00 00 and a NaN stays a NaN.
    Bytes& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
    // The type base is eight bytes: the signature, then four zero bytes. Header sizes and offsets
    // below count from its first byte.
    Bytes& base(uint32_t type) { return u32(type).u32(0); }
    Bytes& fill(size_t n, uint8_t v = 0)
    {
        b.insert(b.end(), n, v);
        return *this;
    }
    // The argument must not be this object's own vector, since insert may move the storage it is
    // reading from.
    Bytes& add(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& pad4()
    {
        while (b.size() % 4) b.push_back(0);
        return *this;
    }
    // Overwrites four bytes that must already exist; nothing is appended and the position is not
    // checked. This is how finished tags get one word changed.
    void put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
    }
};

// The caller guarantees that four bytes follow the position. The casts come before the shifts
// because a byte promotes to signed int, where a value of 0x80 or more shifted by 24 would reach
// the sign bit.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}
float GetFloat(const std::vector<uint8_t>& b, size_t at)
{
    return std::bit_cast<float>(Get32(b, at));
}

std::string Text(uint32_t signature)
{
    // Room for the four characters and the terminator that the conversion to std::string relies
    // on.
    char text[5];
    SignatureToText(text, signature);
    return text;
}

// Follows the Next links from the first stage, so the order of the names is the order of
// evaluation. An empty pipeline gives an empty list.
std::vector<std::string> StageTypes(const ColorPipeline* p)
{
    std::vector<std::string> types;
    for (const PipelineStage* s = p->FirstStage; s; s = s->Next) types.push_back(Text(uint32_t(s->Type)));
    return types;
}

// Decodes a whole tag (type base and body) with its type's row.
ColorPipeline* ReadTag(EngineContext* context, const std::vector<uint8_t>& tag)
{
    // Without this check the body size passed to Read, the tag size less 8, would wrap around to a
    // huge number for a short tag.
    if (tag.size() < 8) return nullptr;
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(tag.data()), uint32_t(tag.size()), "r");
    if (!stream) return nullptr;
    // Reading the signature also moves the stream past the type base, so it has to come before
    // Read, which expects to start at the body.
    const TagTypeOps* row = FindTagTypeOps(context, ReadTypeSignature(stream));
    void* object = nullptr;
    if (row && row->Read) {
        // The context and version belong to this one call, so they go into a copy and the shared
        // row stays unchanged.
        TagTypeOps work = *row;
        work.Context = context;
        work.IccVersion = Version4;
        uint32_t count = 0;
        object = row->Read(&work, stream, &count, uint32_t(tag.size() - 8));
    }
    CloseProfileStream(stream);
    // The cast holds just for types whose Read returns a pipeline, as 'mpet' does. The caller owns
    // the result; null covers an unknown type as well as a failed read.
    return static_cast<ColorPipeline*>(object);
}

// Encodes a pipeline as an 'mpet' tag laid `prefix` bytes into the stream.
std::vector<uint8_t> WriteTag(EngineContext* context, const ColorPipeline* lut,
                              uint32_t prefix = 0)
{
    const TagTypeOps* row = FindTagTypeOps(context, Mpet);
    if (!row || !row->Write) return {};
    TagTypeOps work = *row;
    work.Context = context;
    work.IccVersion = Version4;
    // Runs twice, first against a counting stream and then against a buffer of the counted size,
    // so both passes must write the same amount. The chain stops at the first step that fails.
    auto writeInto = [&](ProfileStream* s) {
        return s->Seek(s, prefix) && WriteTypeSignature(s, Mpet) &&
               row->Write(&work, s, const_cast<ColorPipeline*>(lut), 1);
    };
    ProfileStream* counter = NewNullStream(context);
    if (!counter) return {};
    const bool measured = writeInto(counter);
    // Taken before the stream is closed. The count includes the prefix, because writing started
    // there, and so the buffer has room for it.
    const uint32_t size = counter->UsedSpace;
    CloseProfileStream(counter);
    if (!measured) return {};
    std::vector<uint8_t> bytes(size);
    ProfileStream* out = NewMemoryStream(context, bytes.data(), size, "w");
    if (!out) return {};
    const bool written = writeInto(out);
    CloseProfileStream(out);
    if (!written) return {};
    // Cuts the prefix off again, which makes results comparable whatever the prefix was. An empty
    // vector is the sign of failure throughout the tests.
    return std::vector<uint8_t>(bytes.begin() + prefix, bytes.end());
}

// Float evaluation of both pipelines agrees within `tolerance` on a spread of
// inputs, including some outside 0..1 (float pipelines pass them through).
void ExpectSameEvaluation(const ColorPipeline* a, const ColorPipeline* b, float tolerance = 0.0f)
{
    // A failed ASSERT leaves just this helper and not the calling test, so a caller that goes on
    // to use the pointers needs its own check.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->InputChannels, b->InputChannels);
    ASSERT_EQ(a->OutputChannels, b->OutputChannels);
    static const float levels[] = {-0.25f, 0.0f, 0.02f, 0.3f, 0.5f, 0.81f, 1.0f, 1.5f};
    int failures = 0;
    // Three bits of k choose the level of a channel, so 512 steps cover all 8 x 8 x 8 combinations
    // of three channels. For k = 10 channel 0 takes index 2 (0.02), channel 1 index 1 (0.0) and
    // channel 2 index 0 (-0.25). A fourth channel repeats the first. The failure limit is tested
    // between inputs, so the last input may push the count past five.
    for (uint32_t k = 0; k < 512 && failures < 5; ++k) {
        // Sixteen values is the most a pipeline compared here may take or return.
        float in[16] = {}, outA[16] = {}, outB[16] = {};
        for (uint32_t i = 0; i < a->InputChannels; ++i) in[i] = levels[(k >> (3 * (i % 3))) % 8];
        EvaluatePipelineFloat(in, outA, a);
        EvaluatePipelineFloat(in, outB, b);
        // The comparison is written as a negated <= so that a NaN in either output counts as a
        // failure; a plain > would be false for NaN and let it pass.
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

Bytes& Parf(Bytes& t, uint32_t function, const std::vector<float>& params)
{
    // The number of parameters is not stored, so it has to follow from the function: the tests
    // give function 0 four values and functions 1 and 2 five. A function 0 segment therefore takes
    // 12 + 4 x 4 = 28 bytes.
    t.base(FourCC("parf")).u16(function).u16(0);
    for (float p : params) t.f32(p);
    return t;
}

Bytes& Samf(Bytes& t, const std::vector<float>& samples)
{
    // The count covers the stored samples alone, not the extra first one that the reader adds from
    // the curve.
    t.base(FourCC("samf")).u32(uint32_t(samples.size()));
    for (float s : samples) t.f32(s);
    return t;
}

// A 'curf' with the given break points followed by segment bytes.
std::vector<uint8_t> Curf(const std::vector<float>& breaks, uint32_t segments,
                          const std::vector<uint8_t>& segmentBytes)
{
    Bytes t;
    // A well-formed curve has one break point fewer than segments. Nothing here enforces that,
    // which lets the failure cases declare 0 or 65535 segments with no data behind them.
    t.base(FourCC("curf")).u16(segments).u16(0);
    for (float b : breaks) t.f32(b);
    return t.add(segmentBytes).b;
}

// A 'cvst' element (type base included) with one curve per channel.
std::vector<uint8_t> CvstElement(const std::vector<std::vector<uint8_t>>& curves)
{
    const auto n = uint32_t(curves.size());
    Bytes t;
    // The channel count is written twice, as inputs and as outputs, which must agree for a set of
    // curves.
    t.base(Cvst).u16(n).u16(n);
    // Offsets count from the start of the element: 12 bytes of head, then 8 bytes of position and
    // size per curve. Three curves of 40 bytes start at 36, 76 and 116.
    uint32_t offset = 12 + 8 * n;
    for (const auto& c : curves) {
        t.u32(offset).u32(uint32_t(c.size()));
        offset += uint32_t(c.size());
    }
    for (const auto& c : curves) t.add(c);
    return t.b;
}

// The values are the in x out matrix entries followed by one offset per output, so a 3 by 3
// element takes 9 + 3 = 12 floats. The list is written as given, which allows elements that are
// cut short.
std::vector<uint8_t> MatfElement(uint32_t in, uint32_t out, const std::vector<float>& values)
{
    Bytes t;
    t.base(Matf).u16(in).u16(out);
    for (float v : values) t.f32(v);
    return t.b;
}

std::vector<uint8_t> ClutElement(uint32_t in, uint32_t out, std::vector<uint8_t> grid,
                                 const std::vector<float>& values)
{
    Bytes t;
    t.base(Clut).u16(in).u16(out);
    // The grid sizes fill a fixed field of 16 bytes whatever the number of inputs; entries beyond
    // the inputs stay zero. The resize is why the list is taken by value.
    grid.resize(16, 0);
    t.add(grid);
    for (float v : values) t.f32(v);
    return t.b;
}

// An 'mpet' tag listing the elements one after the other.
std::vector<uint8_t> MpetTag(uint32_t in, uint32_t out,
                             const std::vector<std::vector<uint8_t>>& elements)
{
    Bytes t;
    t.base(Mpet).u16(in).u16(out).u32(uint32_t(elements.size()));
    // Offsets count from the start of the tag: 16 bytes of head, then 8 bytes per element. A
    // single element therefore starts at byte 24.
    uint32_t offset = 16 + 8 * uint32_t(elements.size());
    for (const auto& e : elements) {
        t.u32(offset).u32(uint32_t(e.size()));
        // The position table records the true size, but the next element starts at the following
        // multiple of four, so 41 bytes take up 44. This must match the pad4 call below, or the
        // offsets after it would be wrong.
        offset += uint32_t((e.size() + 3) / 4 * 4);
    }
    for (const auto& e : elements) t.add(e).pad4();
    return t.b;
}

// y = a x + c on the whole line, as one 'parf' of function 0 with gamma 1.
std::vector<uint8_t> LinearCurve(float a, float c)
{
    Bytes s;
    // With no break points the single segment spans the whole line. The curve comes to 12 + 28 =
    // 40 bytes, a multiple of four, so such curves can follow each other without padding.
    Parf(s, 0, {1.0f, a, 0.0f, c});
    return Curf({}, 1, s.b);
}

// ---------------------------------------------------------------------------
// Reading

TEST(MpeRead, ElementsBecomeStagesInOrder)
{
    ScopedContext context;
    // Two grid points on each of three inputs make 8 nodes, with 2 outputs each.
    std::vector<float> grid(8 * 2);
    // The values are multiples of 1/8 between -0.25 and 0.75, exact in float32, so they can be
    // compared for equality later. The negative ones would show any clamping.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = 0.125f * float(i % 9) - 0.25f;
    const std::vector<uint8_t> tag = MpetTag(
        3, 2,
        {CvstElement({LinearCurve(2.0f, 0.0f), LinearCurve(1.0f, 0.25f), LinearCurve(0.5f, 0.0f)}),
         MatfElement(3, 3, {1, 0, 0, 0, 0.5f, 0, 0, 0, 2, 0.125f, 0, -0.5f}),
         ClutElement(3, 2, {2, 2, 2}, grid)});
    PipelinePtr p(ReadTag(context, tag));
    ASSERT_NE(p, nullptr);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"cvst", "matf", "clut"}));
    EXPECT_EQ(p->InputChannels, 3u);
    EXPECT_EQ(p->OutputChannels, 2u);

    const PipelineStage* curves = p->FirstStage;
    // The three curves are 2x, x + 0.25 and x / 2, so the expected outputs are 2 x 0.25 = 0.5, 0.5
    // + 0.25 = 0.75 and 0.75 / 2 = 0.375.
    float in[3] = {0.25f, 0.5f, 0.75f}, out[3];
    curves->Evaluate(in, out, curves);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.375f);

    // Entries 4 and 8 are the second and third diagonal values of the 3 by 3 matrix, and the last
    // three floats of the element became the offsets. All are exact in binary, so no tolerance is
    // needed.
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

// The number in the file is the in-memory segment type less 6, so functions 0, 1 and 2 come back
// as 6, 7 and 8. Two break points delimit three segments: the outer ones reach to the unbounded
// limits and neighbours share a break point.
TEST(MpeRead, FormulaSegmentsMapToCurveTypesSixToEight)
{
    ScopedContext context;
    Bytes segments;
    Parf(segments, 0, {1.0f, 1.0f, 0.0f, 0.0f});
    Parf(segments, 1, {2.0f, 1.0f, 0.0f, 0.0f, 0.5f});
    Parf(segments, 2, {1.0f, 1.0f, 2.0f, 0.0f, 0.25f});
    const std::vector<uint8_t> tag =
        MpetTag(1, 1, {CvstElement({Curf({0.25f, 0.75f}, 3, segments.b)})});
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
        // All ten parameter slots are compared, so those beyond what the function takes must read
        // as zero rather than hold leftovers.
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
    Bytes only;
    Samf(only, {0.1f, 0.2f, 0.4f, 0.8f});
    PipelinePtr p(ReadTag(context, MpetTag(1, 1, {CvstElement({Curf({}, 1, only.b)})})));
    ASSERT_NE(p, nullptr);
    const CurveSegment& s = GetCurveSetCurves(p->FirstStage)[0]->Segments[0];
    ASSERT_EQ(s.Type, 0);
    ASSERT_EQ(s.SampleCount, 5u);
    EXPECT_EQ(s.Samples[0], -CurveUnbounded);
    EXPECT_EQ(std::vector<float>(s.Samples + 1, s.Samples + 5),
              (std::vector<float>{0.1f, 0.2f, 0.4f, 0.8f}));

    // After a formula, the sampled segment starts where the formula ends, so
    // the curve has no jump there.
    Bytes two;
    Parf(two, 0, {1.0f, 1.0f, 0.0f, 0.5f});  // x + 0.5 up to 0
    Samf(two, {0.6f, 0.7f, 0.8f});           // over 0..1
    Parf(two, 0, {1.0f, 0.0f, 0.0f, 0.8f});  // 0.8 from 1 on
    // The reset destroys the first pipeline, and with it the segment that s refers to, so s must
    // not be used from here on.
    p.reset(ReadTag(context, MpetTag(1, 1, {CvstElement({Curf({0.0f, 1.0f}, 3, two.b)})})));
    ASSERT_NE(p, nullptr);
    const ToneCurve* curve = GetCurveSetCurves(p->FirstStage)[0];
    const CurveSegment& middle = curve->Segments[1];
    ASSERT_EQ(middle.SampleCount, 4u);
    // The formula before the segment gives 0 + 0.5 at the break point, and that becomes the
    // missing sample.
    EXPECT_FLOAT_EQ(middle.Samples[0], 0.5f);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.0f), 0.5f, 1e-6);
    EXPECT_NEAR(EvaluateCurveFloat(curve, 1e-6f), 0.5f, 1e-5);
    // The four samples 0.5, 0.6, 0.7 and 0.8 sit at 0, 1/3, 2/3 and 1. The input 0.5 lies midway
    // between the second and third, which gives 0.65.
    EXPECT_NEAR(EvaluateCurveFloat(curve, 0.5f), 0.65f, 1e-6);
    // The 16-bit table was made with the filled-in sample.
    EXPECT_NEAR(EvaluateCurve16(curve, 0) / 65535.0, 0.5, 1e-4);
}

TEST(MpeRead, AcsElementsAreSkippedAndUnknownOnesRefused)
{
    ScopedContext context;
    ReportCollector reports(context);
    const std::vector<uint8_t> acs = Bytes().base(FourCC("bACS")).u32(0).b;
    const std::vector<uint8_t> eacs = Bytes().base(FourCC("eACS")).fill(4).b;
    // The skipped elements stand before and after the curves, so the reader has to go on past one
    // and still finish cleanly at the other. Neither leaves a stage behind.
    PipelinePtr p(
        ReadTag(context, MpetTag(1, 1, {acs, CvstElement({LinearCurve(1.0f, 0.0f)}), eacs})));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"cvst"}));

    // An unknown element makes the whole tag fail instead of being left out, because a pipeline
    // without it would compute something else.
    PipelinePtr q(ReadTag(context, MpetTag(1, 1, {Bytes().base(FourCC("abcd")).fill(8).b})));
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(reports.last(), "Unknown MPE type 'abcd' found.");
    EXPECT_EQ(reports.lastCode(), ErrorCode::Unsupported);
}

TEST(MpeRead, MalformedTagsAndElementsFail)
{
    ScopedContext context;
    ReportCollector reports(context);
    const std::vector<uint8_t> curve = LinearCurve(1.0f, 0.0f);
    const std::vector<uint8_t> cvst = CvstElement({curve});
    const std::vector<uint8_t> matf = MatfElement(1, 1, {1.0f, 0.0f});
    // Changes one word of a valid tag. With a single element, byte 12 is the element count, 16 its
    // offset, 20 its size and 24 its first byte, so 24 + 8 holds the channel counts of the element
    // and 24 + 12 the offset of its first curve.
    auto withWord = [](std::vector<uint8_t> tag, size_t at, uint32_t value) {
        Bytes t{std::move(tag)};
        t.put32(at, value);
        return t.b;
    };
    Bytes unknownSegment;
    unknownSegment.base(FourCC("abcd")).fill(8);
    // Five parameters are present, so the function number is what the reader has to object to, not
    // a lack of data.
    Bytes parf3;
    Parf(parf3, 3, {1, 1, 1, 1, 1});
    Bytes nanSample;
    Samf(nanSample, {0.5f, std::nanf("")});
    struct Case {
        const char* what;
        std::vector<uint8_t> tag;
        // When null, just the failed read is checked and not what was reported.
        const char* message;  // or null
    };
    // The 'cvst' has 12 + 8 + 40 = 60 bytes, so its tag ends at 84; declaring 64 would need 88.
    // The offset 0xFFFFFFF0 plus 60 wraps to 44 in 32 bits, which would look like a place inside
    // the tag, so the bound must hold without wrapping. The other cases mostly break one thing:
    // the 16-input matrix has its full 17 floats, while the short one has 1 of 2 and the last grid
    // 3 of 4.
    const std::vector<Case> cases = {
        {"no inputs", MpetTag(0, 1, {cvst}), nullptr},
        {"16 outputs", MpetTag(1, 16, {cvst}), nullptr},
        {"element running past the tag", withWord(MpetTag(1, 1, {cvst}), 20, uint32_t(cvst.size()) + 4),
         nullptr},
        {"element starting past the tag", withWord(MpetTag(1, 1, {cvst}), 16, 0xFFFFFFF0u), nullptr},
        {"element smaller than its type base", withWord(MpetTag(1, 1, {cvst}), 20, 4), nullptr},
        {"position table past the tag", withWord(MpetTag(1, 1, {cvst}), 12, 1000), nullptr},
        {"curve outside its element", withWord(MpetTag(1, 1, {cvst}), 24 + 12, 0x1000), nullptr},
        {"cvst of unequal counts", withWord(MpetTag(1, 1, {cvst}), 24 + 8, 0x00010002), nullptr},
        {"no segments", MpetTag(1, 1, {CvstElement({Curf({}, 0, {})})}), nullptr},
        {"unknown segment", MpetTag(1, 1, {CvstElement({Curf({}, 1, unknownSegment.b)})}),
         "Unknown curve element type 'abcd' found."},
        {"formula function 3", MpetTag(1, 1, {CvstElement({Curf({}, 1, parf3.b)})}), nullptr},
        {"NaN sample", MpetTag(1, 1, {CvstElement({Curf({}, 1, nanSample.b)})}), nullptr},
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
    };
    // The fixtures themselves are fine where they should be.
    ASSERT_NE(PipelinePtr(ReadTag(context, MpetTag(1, 1, {cvst, matf}))), nullptr);
    // Clearing the reports each time keeps a message from an earlier case from satisfying a later
    // one.
    for (const Case& c : cases) {
        reports.clear();
        PipelinePtr p(ReadTag(context, c.tag));
        EXPECT_EQ(p, nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(reports.last(), c.message) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// Declared sizes never drive allocations

struct LargestRequest {
    // Static because the allocator callbacks are static functions and receive no LargestRequest.
    // It is shared by every instance and keeps its value between uses, so a test resets it before
    // measuring.
    static inline std::atomic<uint64_t> Largest{0};
    MemoryPlugin plugin{};
    LargestRequest()
    {
        plugin.Base = PluginHeader{PluginMagicNumber, EngineVersion,
                                   uint32_t(PluginType::Memory), nullptr};
        plugin.Alloc = Alloc;
        plugin.Free = Free;
        plugin.Realloc = Realloc;
    }
    static void Note(uint32_t size)
    {
        uint64_t seen = Largest.load();
        // When the exchange fails, it loads the current value into seen and the condition is
        // tested again. With 100 stored and a request of 300, another thread storing 500 first
        // makes seen 500 and ends the loop, so the maximum does not go down.
        while (size > seen && !Largest.compare_exchange_weak(seen, size)) {
        }
    }
    static void* Alloc(EngineContext*, uint32_t size)
    {
        Note(size);
        // malloc(0) may return null, which the engine could not tell from running out of memory,
        // so at least one byte is requested.
        return std::malloc(size ? size : 1);
    }
    static void Free(EngineContext*, void* p) { std::free(p); }
    static void* Realloc(EngineContext*, void* p, uint32_t size)
    {
        Note(size);
        // A size of zero is raised to one because realloc may then free the block and return null.
        return std::realloc(p, size ? size : 1);
    }
};

// Wraps a tag in the smallest profile the tests need: a mostly zero header, a tag count of 1, one
// 12-byte directory entry and the tag. The tag data therefore starts 4 + 12 = 16 bytes after the
// header.
std::vector<uint8_t> ProfileWithTag(uint32_t tagSignature, const std::vector<uint8_t>& tag)
{
    Bytes p;
    p.fill(IccHeaderSize);
    p.put32(8, Version4);
    p.put32(12, FourCC("mntr"));
    p.put32(36, IccMagicNumber);
    p.u32(1).u32(tagSignature).u32(IccHeaderSize + 16).u32(uint32_t(tag.size()));
    p.add(tag).pad4();
    // The total size goes into the first word last, since it is known only after the tag and its
    // padding have been added.
    p.put32(0, uint32_t(p.b.size()));
    return p.b;
}

ProfilePtr OpenIn(EngineContext* context, const std::vector<uint8_t>& bytes)
{
    // The stream is handed over to the profile, so unlike in ReadTag it is not closed here.
    ProfileStream* stream = NewMemoryStream(context, const_cast<uint8_t*>(bytes.data()),
                                            uint32_t(bytes.size()), "r");
    return ProfilePtr(OpenProfileFromStream(context, stream, false));
}

TEST(MpeSizeGuard, SmallTagsDeclaringHugeTablesFailWithoutLargeAllocations)
{
    // Declared before the context and so destroyed after it, which keeps the plug-in structure
    // alive for the context's whole life.
    LargestRequest memory;
    ScopedContext context(&memory.plugin.Base);
    const std::vector<uint8_t> cvst = CvstElement({LinearCurve(1.0f, 0.0f)});
    auto withWord = [](std::vector<uint8_t> tag, size_t at, uint32_t value) {
        Bytes t{std::move(tag)};
        t.put32(at, value);
        return t.b;
    };
    Bytes hugeSamf;
    // Declares 0x07000000 samples, about 470 MB as floats, but supplies one.
    hugeSamf.base(FourCC("samf")).u32(0x07000000u).f32(0.5f);
    struct Case {
        const char* what;
        std::vector<uint8_t> tag;
    };
    // Each would need tens to hundreds of megabytes, below the allocation cap.
    const std::vector<Case> cases = {
        {"float grid of 255^3 x 7", MpetTag(3, 7, {ClutElement(3, 7, {255, 255, 255}, {0.5f})})},
        {"samf of 117 million samples", MpetTag(1, 1, {CvstElement({Curf({}, 1, hugeSamf.b)})})},
        {"curf of 65535 segments", MpetTag(1, 1, {CvstElement({Curf({}, 0xFFFF, {})})})},
        {"50 million elements", withWord(MpetTag(1, 1, {cvst}), 12, 50000000u)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = ProfileWithTag(FourCC("D2B0"), c.tag);
        // Confirms that the profile really is small, so a large request could come just from a
        // declared count.
        ASSERT_LT(bytes.size(), 600u) << c.what;
        ProfilePtr p = OpenIn(context, bytes);
        ASSERT_NE(p, nullptr) << c.what;
        // Reset after the profile is open, so that the peak covers the loading of the tag alone.
        LargestRequest::Largest = 0;
        EXPECT_EQ(LoadTag(p.get(), FourCC("D2B0")), nullptr) << c.what;
        EXPECT_LT(LargestRequest::Largest.load(), 64u * 1024) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Writing

// A curve of the three formula kinds and a sampled piece.
ToneCurve* MixedCurve(EngineContext* context, float scale)
{
    // The sampled piece starts where the line before it ends, as a reader
    // will make it.
    const float samples[] = {0.2f * scale, 0.3f * scale, 0.45f, 0.5f, 0.7f};
    // The fields are start, end, type, parameters, sample count and samples. With scale 1 the
    // first line reaches 2 x 0.1 = 0.2 at the break point, which equals samples[0]; the same holds
    // for other scales, as both carry the factor. Without that match the curve would change when
    // read back.
    CurveSegment s[4]{};
    s[0] = {-CurveUnbounded, 0.1f, 6, {1.0, 2.0 * scale, 0.0, 0.0}, 0, nullptr};
    s[1] = {0.1f, 0.4f, 0, {}, 5, const_cast<float*>(samples)};
    s[2] = {0.4f, 0.8f, 7, {1.0, 0.5, 9.0, 1.0, 0.0}, 0, nullptr};   // 0.5 log10(9x + 1)
    s[3] = {0.8f, CurveUnbounded, 8, {0.5, 2.0, 1.0, 0.0, 0.0}, 0, nullptr};  // 0.5 x 2^x
    // The samples are a local array, so the returned curve must hold its own copy of them.
    return BuildSegmentedCurve(context, 4, s);
}

PipelinePtr FloatPipeline(EngineContext* context)
{
    ToneCurve* curves[3] = {MixedCurve(context, 1.0f), MixedCurve(context, 0.5f),
                            MixedCurve(context, 0.25f)};
    PipelineStage* cvst = NewCurveSetStage(context, 3, curves);
    // The curves can go once the stage is built, since the stage does not depend on the originals.
    for (ToneCurve* c : curves) DestroyToneCurve(c);
    // Two rows of three: the matrix takes three channels and returns two, with one offset per
    // output.
    const double m[6] = {0.5, 0.25, 0.125, 1.0, -0.5, 0.75};
    const double offset[2] = {0.0625, -0.125};
    std::vector<float> grid(4 * 5 * 3);
    // Runs from -2 to 59/8 - 2 = 5.375 in steps of 1/8, so the table has values well outside 0..1
    // that float32 holds exactly.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = float(i) / 8.0f - 2.0f;
    const uint32_t points[2] = {4, 5};
    // The channels run 3 to 3 through the curves, 3 to 2 through the matrix and 2 to 3 through the
    // grid, so the stages have to be added in this order. The pipeline owns each stage once it is
    // inserted.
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
    const std::vector<uint8_t> tag = WriteTag(context, lut.get());
    ASSERT_FALSE(tag.empty());
    // Element offsets count from the tag start wherever the tag lies.
    EXPECT_EQ(WriteTag(context, lut.get(), 24), tag);
    EXPECT_EQ(Get32(tag, 12), 3u) << "element count";
    // Entry i holds an offset at 16 + 8i and a size at 20 + 8i. Every element must start on a
    // multiple of four, lie inside the tag and open with its own signature.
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
    EXPECT_EQ(WriteTag(context, back.get()), tag);
    PipelinePtr again(ReadTag(context, tag));
    ExpectSameEvaluation(back.get(), again.get());
}

TEST(MpeWrite, SampledSegmentsStoreAllButTheirFirstSample)
{
    ScopedContext context;
    // The first sample, 9, does not fit the curve: the line before it gives 0 at the break point.
    // It is left out on writing, and the reader puts 0 in its place, which the last checks
    // confirm.
    const float samples[] = {9.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    CurveSegment s[2]{};
    s[0] = {-CurveUnbounded, 0.0f, 6, {1.0, 1.0, 0.0, 0.0}, 0, nullptr};
    s[1] = {0.0f, CurveUnbounded, 0, {}, 5, const_cast<float*>(samples)};
    ToneCurve* curve = BuildSegmentedCurve(context, 2, s);
    PipelinePtr lut(NewPipeline(context, 1, 1));
    ASSERT_TRUE(InsertStage(lut.get(), StagePosition::Tail, NewCurveSetStage(context, 1, &curve)));
    DestroyToneCurve(curve);

    const std::vector<uint8_t> tag = WriteTag(context, lut.get());
    ASSERT_FALSE(tag.empty());
    // Tag header 16, one position pair, the element's type base, counts and
    // its position pair, then the 'curf'.
    const size_t curf = 24 + 8 + 4 + 8;
    ASSERT_EQ(Get32(tag, curf), FourCC("curf"));
    EXPECT_EQ(GetFloat(tag, curf + 12), 0.0f) << "the break point";
    // The curve's head takes 12 bytes and its one break point 4, so the first segment starts at 44
    // + 16 = 60.
    const size_t parf = curf + 16;
    EXPECT_EQ(Get32(tag, parf), FourCC("parf"));
    EXPECT_EQ(Get32(tag, parf + 8) >> 16, 0u) << "function type 6 - 6";
    // A 12-byte head and four parameters take 28 bytes, which puts the sampled segment at 88. With
    // its own head and four floats the tag ends at 88 + 28 = 116.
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
    // The pipeline takes its channel counts from the stage, so a failed write is due to the stage
    // and not to a mismatch in shape.
    auto single = [c](PipelineStage* stage) {
        PipelinePtr p(NewPipeline(c, stage->InputChannels, stage->OutputChannels));
        EXPECT_TRUE(InsertStage(p.get(), StagePosition::Tail, stage));
        return p;
    };
    // Takes over the curve and frees it once the stage has been made, so the calls below can pass
    // a newly built curve directly.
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
    // Filled one by one because a Case holds a unique_ptr and cannot be copied, which a braced
    // list would require.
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
        EXPECT_TRUE(WriteTag(context, k.lut.get()).empty()) << k.what;
        if (k.message) {
            EXPECT_EQ(reports.last(), k.message) << k.what;
        }
    }
    // Values too small for a normal float32 are stored as zero.
    const double tiny[1] = {1e-40};
    PipelinePtr small = single(NewMatrixStage(c, 1, 1, tiny, nullptr));
    const std::vector<uint8_t> tag = WriteTag(context, small.get());
    ASSERT_FALSE(tag.empty());
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const MatrixStageData*>(back->FirstStage->Data)->Matrix[0], 0.0);
}

TEST(MpeWrite, AnEmptyPipelineKeepsItsShape)
{
    ScopedContext context;
    PipelinePtr lut(NewPipeline(context, 4, 2));
    const std::vector<uint8_t> tag = WriteTag(context, lut.get());
    // The tag is just the 16-byte head with a count of zero. With no stages to take the shape
    // from, the reader has to get 4 and 2 from the header.
    EXPECT_EQ(tag, (Bytes().base(Mpet).u16(4).u16(2).u32(0).b));
    PipelinePtr back(ReadTag(context, tag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FirstStage, nullptr);
    EXPECT_EQ(back->InputChannels, 4u);
    EXPECT_EQ(back->OutputChannels, 2u);
}

// ---------------------------------------------------------------------------
// Plug-ins, profiles, failures and the corpus

constexpr StageSignature PrivateStage = StageSignature(FourCC("priv"));

// The element's body is a single channel count, used for both inputs and outputs of a stage that
// passes values through. The item count is set only when the read succeeds.
void* ReadPrivate(TagTypeOps* self, ProfileStream* stream, uint32_t* count, uint32_t)
{
    uint32_t channels = 0;
    if (!ReadBeU32(stream, &channels)) return nullptr;
    *count = 1;
    return NewStage(self->Context, PrivateStage, channels, channels, EvaluateIdentity, nullptr,
                    nullptr, nullptr);
}

// Writes the body alone. The element's type base and its place in the position table come from the
// 'mpet' writer, as the byte comparison in the test below shows.
bool WritePrivate(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    return WriteBeU32(stream, static_cast<PipelineStage*>(object)->InputChannels);
}

TEST(MpePlugin, ContextStageTypesReadAndWriteTheirElements)
{
    StageTypePlugin plugin{};
    plugin.Base = PluginHeader{PluginMagicNumber, EngineVersion, uint32_t(PluginType::StageType),
                               nullptr};
    // The same signature names the element in the tag and the stage in the pipeline, so one
    // handler serves both reading and writing.
    plugin.Handler.Signature = FourCC("priv");
    plugin.Handler.Read = ReadPrivate;
    plugin.Handler.Write = WritePrivate;
    ScopedContext withPlugin(&plugin.Base);
    // A second context without the plug-in shows that the registration is confined to the context
    // that received it.
    ScopedContext without;
    const std::vector<uint8_t> tag = MpetTag(2, 2, {Bytes().base(FourCC("priv")).u32(2).b});

    PipelinePtr p(ReadTag(withPlugin, tag));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StageTypes(p.get()), (std::vector<std::string>{"priv"}));
    EXPECT_EQ(WriteTag(withPlugin, p.get()), tag);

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
    ASSERT_TRUE(StoreTag(p.get(), FourCC("D2B1"), lut.get()));
    uint32_t size = 0;
    // The first call has no buffer and just reports the size; the second fills a buffer of that
    // size.
    ASSERT_TRUE(SerializeProfileToMemory(p.get(), nullptr, &size));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(SerializeProfileToMemory(p.get(), bytes.data(), &size));
    ProfilePtr q = OpenIn(context, bytes);
    ASSERT_NE(q, nullptr);
    // The pipeline belongs to the profile, so it is not wrapped in a PipelinePtr and must not be
    // used after q is closed.
    const auto* back = static_cast<const ColorPipeline*>(LoadTag(q.get(), FourCC("D2B1")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StoredTagType(q.get(), FourCC("D2B1")), Mpet);
    ExpectSameEvaluation(lut.get(), back, 1e-5f);
}

TEST(MpeProfile, NothingLeaksWhenMemoryRunsOut)
{
    test::BudgetContext context;
    std::vector<uint8_t> tag;
    {
        // The inner scope destroys the pipeline before the failure walk starts, so it takes up
        // none of the context's memory during the runs.
        PipelinePtr lut = FloatPipeline(context);
        tag = WriteTag(context, lut.get());
    }
    ASSERT_FALSE(tag.empty());
    EXPECT_GT(test::WalkAllocationFailures([&] {
                  // Returns false when either the read or the write fails, and frees the pipeline
                  // on both outcomes of the write, so a run leaves nothing of its own behind.
                  ColorPipeline* p = ReadTag(context, tag);
                  if (!p) return false;
                  const bool written = !WriteTag(context, p).empty();
                  DestroyPipeline(p);
                  return written;
              }),
              0);
}

// A missing corpus or folder gives an empty list and not an error, which lets the test that uses
// it skip.
std::vector<std::string> CorpusFiles(const std::string& folder)
{
    std::vector<std::string> files;
    const std::string root = test::CorpusDir();
    if (root.empty()) return files;
    const std::filesystem::path dir = std::filesystem::path(root) / "icc" / folder;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    // Directory iteration has no defined order; sorting keeps the order of reported failures the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, which the size check in the corpus test
    // then passes over.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Whether a tag holds a 'parf' segment of a function type above 2.
bool HasNewerFormula(const std::vector<uint8_t>& tag)
{
    // Searches at every byte offset without following the tag's structure. A match needs 12 bytes:
    // signature, reserved word, and the word with the function in its upper half. Writing the
    // bound as i + 12 avoids the wrap that size - 12 would have for shorter tags.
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
            // Limits the directory walk to 100 entries, so a damaged count cannot make it long.
            const uint32_t count = std::min<uint32_t>(Get32(bytes, IccHeaderSize), 100);
            for (uint32_t i = 0; i < count; ++i) {
                const size_t at = IccHeaderSize + 4 + 12 * size_t(i);
                if (at + 12 > bytes.size()) break;
                const uint32_t offset = Get32(bytes, at + 4), size = Get32(bytes, at + 8);
                // The sum is formed in 64 bits because offset 0xFFFFFFF0 plus size 0x20 would wrap
                // to 0x10 and seem to fit. The minimum of 8 also makes sure the type signature
                // read next lies inside the file.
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
                const std::vector<uint8_t> again = WriteTag(nullptr, lut.get());
                ASSERT_FALSE(again.empty()) << where;
                PipelinePtr back(ReadTag(nullptr, again));
                ASSERT_NE(back, nullptr) << where;
                // Adds the file and tag name to failures reported inside the comparison helper,
                // which does not know them.
                SCOPED_TRACE(where);
                // No tolerance is given, unlike for pipelines built in memory: this one was itself
                // read from float32 values, so writing it must lose nothing.
                ExpectSameEvaluation(lut.get(), back.get());
                EXPECT_EQ(WriteTag(nullptr, back.get()), again);
            }
        }
    }
    // Reports a skip when no tag was decoded, so that an absent corpus does not look like a passed
    // test.
    if (!any) GTEST_SKIP() << "no 'mpet' tags in the corpus";
}

}  // namespace
}  // namespace cms
