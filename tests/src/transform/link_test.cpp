// Linking chains of profiles: roles, bridges, the compensation flags, the
// intent table and the failures.
#include "transform/link_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;
using S = StageSignature;

constexpr ColorSpaceCode Lab = SpaceSig::Lab;
constexpr ColorSpaceCode Xyz = SpaceSig::Xyz;

// The stages of sRGB as input (curves, colorant matrix) and as output
// (inverse matrix, inverse curves).
const std::vector<S> ShaperIn = {S::CurveSet, S::Matrix};
const std::vector<S> ShaperOut = {S::Matrix, S::CurveSet};

// Joins the per-role lists in the order given, so an expectation reads like the chain: input
// stages, bridge, output stages. An empty part adds nothing.
std::vector<S> Concat(std::initializer_list<std::vector<S>> parts)
{
    std::vector<S> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A matrix stage's 3 x 3 elements and offset.
struct MatrixValues {
    std::vector<double> matrix;
    // Left empty when the stage has no offset array. That is not equal to three zeros, so a
    // comparison with {0, 0, 0} also requires the offset to be present.
    std::vector<double> offset;
};

// Copies the elements out in row order, so the diagonal sits at 0, 4 and 8. The cast is unchecked
// and nine elements are read: pass a stage already known to be a 3 x 3 matrix.
MatrixValues MatrixOf(const PipelineStage* stage)
{
    const auto* data = static_cast<const MatrixStageData*>(GetStageData(stage));
    MatrixValues values;
    values.matrix.assign(data->Matrix, data->Matrix + 9);
    if (data->Offset) values.offset.assign(data->Offset, data->Offset + 3);
    return values;
}

// Walks the linked stages from a zero-based index and gives null past the end. After the two
// ShaperIn stages, index 2 is the first stage of the bridge, which is how the chain tests find the
// step matrix.
PipelineStage* StageAt(const ColorPipeline* pipeline, size_t index)
{
    PipelineStage* s = GetFirstStage(pipeline);
    for (size_t i = 0; s && i < index; ++i) s = GetNextStage(s);
    return s;
}

// ---------------------------------------------------------------------------
// Bridges between connection spaces

struct BridgeCase {
    const char* name;
    ColorSpaceCode from;
    ColorSpaceCode to;
    // True feeds the bridge an identity matrix and zero offset; false feeds it the scaled matrix
    // and offset set in the test body.
    bool identity;
    // The expected return value. When false the test stops there, so stages is not compared.
    bool ok;
    std::vector<S> stages;  // ActsAs of what is appended
};

// Carries no state beyond the parameter. The instantiated cases run under the suite name
// Spaces/PcsBridge, so the plain TEST further down that also says PcsBridge belongs to a separate
// suite.
class PcsBridge : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(PcsBridge, AppendsTheStagesBetweenTheSpaces)
{
    const BridgeCase& c = GetParam();
    // Starts empty, so after the call the whole stage list is what the bridge appended.
    PipelinePtr pipeline(NewPipeline(nullptr, 3, 3));
    Matrix3x3 m;
    SetIdentityMatrix(&m);
    Vector3 offset;
    SetVector3(&offset, 0, 0, 0);
    // Two scales and one offset differ from the identity by 0.1 + 0.1 + 0.01 = 0.21 in total, far
    // beyond the 0.002 that IsIdentityConversion tolerates. The three values differ, so a swapped
    // row or a misplaced offset would show.
    if (!c.identity) {
        m.v[0].n[0] = 0.9;
        m.v[2].n[2] = 1.1;
        offset.n[1] = 0.01;
    }
    EXPECT_EQ(AppendPcsBridge(pipeline.get(), c.from, c.to, &m, &offset), c.ok);
    if (!c.ok) return;
    EXPECT_EQ(StageNames(pipeline.get()), StageNames(c.stages));
    // The step's matrix and offset are what the matrix stage holds.
    for (PipelineStage* s = GetFirstStage(pipeline.get()); s; s = GetNextStage(s)) {
        // The expected numbers below are those of the non-identity step. Identity cases list no
        // matrix stage, so for them this loop finds nothing to compare.
        if (s->ActsAs != S::Matrix) continue;
        const MatrixValues values = MatrixOf(s);
        EXPECT_EQ(values.matrix, (std::vector<double>{0.9, 0, 0, 0, 1, 0, 0, 0, 1.1}));
        EXPECT_EQ(values.offset, (std::vector<double>{0, 0.01, 0}));
    }
}

// Covers the four pairings of Lab and XYZ, each with and without an identity step, then the device
// spaces. Equal device spaces succeed without any stage, even with a non-identity step, as the
// matrix applies to connection spaces. CMYK against 4CLR fails: spaces are matched by signature,
// not by how many channels they have.
INSTANTIATE_TEST_SUITE_P(
    Spaces, PcsBridge,
    ::testing::Values(
        BridgeCase{"LabLabIdentity", Lab, Lab, true, true, {}},
        BridgeCase{"LabLab", Lab, Lab, false, true, {S::LabToXyz, S::Matrix, S::XyzToLab}},
        BridgeCase{"LabXyzIdentity", Lab, Xyz, true, true, {S::LabToXyz}},
        BridgeCase{"LabXyz", Lab, Xyz, false, true, {S::LabToXyz, S::Matrix}},
        BridgeCase{"XyzLabIdentity", Xyz, Lab, true, true, {S::XyzToLab}},
        BridgeCase{"XyzLab", Xyz, Lab, false, true, {S::Matrix, S::XyzToLab}},
        BridgeCase{"XyzXyzIdentity", Xyz, Xyz, true, true, {}},
        BridgeCase{"XyzXyz", Xyz, Xyz, false, true, {S::Matrix}},
        BridgeCase{"LabToDevice", Lab, SpaceSig::Rgb, true, false, {}},
        BridgeCase{"XyzToDevice", Xyz, SpaceSig::Cmyk, false, false, {}},
        BridgeCase{"SameDevice", SpaceSig::Rgb, SpaceSig::Rgb, false, true, {}},
        BridgeCase{"CmykToFourColour", SpaceSig::Cmyk, FourCC("4CLR"), true, false, {}},
        BridgeCase{"DeviceToPcs", SpaceSig::Gray, Lab, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lab to Lab with a real step is the longest bridge, three stages, so it offers the most points at
// which an allocation can fail halfway.
TEST(PcsBridge, StageThatCannotBeMadeFailsWithoutLeaks)
{
    BudgetContext context;
    Matrix3x3 m;
    SetIdentityMatrix(&m);
    // Any clear deviation will do. With an identity step Lab to Lab appends nothing, and there
    // would be no stage allocation to fail.
    m.v[1].n[1] = 0.5;
    const Vector3 offset = {{0, 0, 0}};
    WalkAllocationFailures([&] {
        ColorPipeline* pipeline = NewPipeline(context, 3, 3);
        // The pipeline itself may be what could not be allocated. False tells the walk that this
        // attempt failed; true means the work was completed.
        if (!pipeline) return false;
        const bool ok = AppendPcsBridge(pipeline, Lab, Lab, &m, &offset);
        if (ok) {
            EXPECT_EQ(CountStages(pipeline), 3u);
        }
        // Runs after success and failure alike: a failed bridge leaves the pipeline, with whatever
        // was appended so far, to the caller. Skipping it on failure would show up as a leak that
        // is the test's own.
        DestroyPipeline(pipeline);
        return ok;
    });
}

// The nine matrix elements and three offsets are judged together: their absolute distances from
// the identity are added up and compared with 0.002. Several deviations that would each pass alone
// can therefore fail as a sum, and the cases sit just on either side of the limit.
TEST(IsIdentityConversion, SumsEveryDeviationAgainstTwoThousandths)
{
    struct Case {
        double diagonal, offDiagonal, offset;
        bool identity;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.0, true},
        {1.0019, 0.0, 0.0, true},      // 0.0019 on one element
        {1.0021, 0.0, 0.0, false},     // 0.0021
        {1.0, 0.0005, 0.0004, true},   // 3 x 0.0005 + 0.0004 = 0.0019
        {1.0, 0.0005, 0.0006, false},  // 0.0021
        {1.0, 0.0, -0.0007, false},    // 3 x 0.0007: negative offsets count too
        {0.9985, 0.0, 0.0, true},      // below the identity as well as above
    };
    for (const Case& c : cases) {
        Matrix3x3 m;
        SetIdentityMatrix(&m);
        m.v[0].n[0] = c.diagonal;
        // One element in each row, so the off-diagonal value counts three times in the sum.
        m.v[0].n[1] = m.v[1].n[2] = m.v[2].n[0] = c.offDiagonal;
        Vector3 offset;
        // Without off-diagonal values the offset goes into all three components, so -0.0007 counts
        // as 0.0021. With them it goes into the last component alone, giving 3 x 0.0005 + 0.0006 =
        // 0.0021 for the failing case.
        SetVector3(&offset, c.offDiagonal == 0 ? c.offset : 0, c.offDiagonal == 0 ? c.offset : 0,
                   c.offset);
        EXPECT_EQ(IsIdentityConversion(&m, &offset), c.identity)
            << c.diagonal << " " << c.offDiagonal << " " << c.offset;
    }
}

// ---------------------------------------------------------------------------
// Roles and bridges inside a chain

TEST(LinkChain, RgbToRgbJoinsInputAndOutputWithoutBridge)
{
    ScopedContext context;
    ProfilePtr a = SrgbIn(context), b = SrgbIn(context);
    PipelinePtr link = Chain({a.get(), b.get()}, 1).Link(context);
    ASSERT_TRUE(link);
    // Both profiles connect in XYZ and the step is the identity, so nothing comes between them.
    // The colorant matrix and the inverse matrix stay two neighbouring stages: linking does not
    // merge them.
    EXPECT_EQ(StageNames(link.get()), StageNames(Concat({ShaperIn, ShaperOut})));
    EXPECT_EQ(GetPipelineInputChannels(link.get()), 3u);
    EXPECT_EQ(GetPipelineOutputChannels(link.get()), 3u);
}

TEST(LinkChain, EqualBlackPointsBetweenTwoLabSidesAddNoStages)
{
    // Compensation asked for on both profiles; their black points are the
    // same, so the step is the identity and Lab meets Lab directly.
    ScopedContext context;
    ProfilePtr a = SrgbIn(context), b = SrgbIn(context);
    // Changes the header field alone; the colorant tags still hold XYZ. Each profile's pipeline
    // therefore converts at its own Lab end, which is where XyzToLab and LabToXyz in the expected
    // list come from.
    SetProfilePcs(a.get(), Lab);
    SetProfilePcs(b.get(), Lab);
    Chain chain({a.get(), b.get()}, 1, 1);
    Matrix3x3 m;
    Vector3 offset;
    // Index 1 is the step from the first profile into the second. Checking it directly shows that
    // the bridge is missing because the step is the identity, not because compensation was
    // dropped.
    ASSERT_TRUE(ComputeStepConversion(1, chain.profiles.data(), 1, 1, 1.0, &m, &offset));
    EXPECT_TRUE(IsIdentityMatrix(&m));
    EXPECT_EQ(offset.n[0], 0.0);
    EXPECT_EQ(offset.n[1], 0.0);
    EXPECT_EQ(offset.n[2], 0.0);

    PipelinePtr link = chain.Link(context);
    ASSERT_TRUE(link);
    EXPECT_EQ(StageNames(link.get()),
              StageNames(Concat({ShaperIn, {S::XyzToLab}, {S::LabToXyz}, ShaperOut})));
}

// The same pair is linked under two intents. The media white differs between the profiles, but it
// matters to absolute colorimetric alone, so the two stage lists differ by exactly the step
// matrix.
TEST(LinkChain, XyzInputBeforeLabOutputGetsStepMatrixThenXyzToLab)
{
    ScopedContext context;
    ProfilePtr input = SrgbIn(context), output = SrgbIn(context);
    SetProfilePcs(output.get(), Lab);
    const XyzColor paper = {0.90, 0.95, 0.75};
    StoreWhite(output.get(), paper);

    // Relative colorimetric: identity step, only the conversion.
    PipelinePtr relative = Chain({input.get(), output.get()}, 1).Link(context);
    ASSERT_TRUE(relative);
    EXPECT_EQ(StageNames(relative.get()),
              StageNames(Concat({ShaperIn, {S::XyzToLab}, {S::LabToXyz}, ShaperOut})));

    // Absolute colorimetric, fully adapted: the white ratio, then XYZ to Lab.
    PipelinePtr absolute = Chain({input.get(), output.get()}, 3).Link(context);
    ASSERT_TRUE(absolute);
    EXPECT_EQ(StageNames(absolute.get()),
              StageNames(Concat({ShaperIn, {S::Matrix, S::XyzToLab}, {S::LabToXyz}, ShaperOut})));
    const MatrixValues step = MatrixOf(StageAt(absolute.get(), 2));
    // The input white, D50, over the output white: for Y that is 1 / 0.95, about 1.053. Exact
    // comparison works because the same division of the same doubles is made here.
    EXPECT_EQ(step.matrix, (std::vector<double>{D50X / paper.X, 0, 0, 0, D50Y / paper.Y, 0, 0, 0,
                                                D50Z / paper.Z}));
    EXPECT_EQ(step.offset, (std::vector<double>{0, 0, 0}));
}

TEST(LinkChain, AbsoluteIntentClearsCompensationAndUsesTheWhiteRatioOnly)
{
    ScopedContext context;
    ProfilePtr input = SrgbIn(context), output = SrgbIn(context);
    const XyzColor paper = {0.92, 0.96, 0.70};
    StoreWhite(output.get(), paper);
    // Compensation is requested on both profiles so that the test can see it being cleared.
    Chain chain({input.get(), output.get()}, 3, 1);
    PipelinePtr link = chain.Link(context);
    ASSERT_TRUE(link);
    // Linking writes the flags it settled on back into the caller's array, so this has to be read
    // after Link.
    EXPECT_EQ(chain.compensation, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(StageNames(link.get()), StageNames(Concat({ShaperIn, {S::Matrix}, ShaperOut})));
    // Index 2 again follows the two input stages. A compensated step would have a nonzero offset
    // or a scale other than the white ratio.
    const MatrixValues step = MatrixOf(StageAt(link.get(), 2));
    EXPECT_EQ(step.matrix, (std::vector<double>{D50X / paper.X, 0, 0, 0, D50Y / paper.Y, 0, 0, 0,
                                                D50Z / paper.Z}));
    EXPECT_EQ(step.offset, (std::vector<double>{0, 0, 0}));
}

TEST(LinkChain, AbstractProfileAfterTheFirstIsReachedThroughAStep)
{
    // A Lab abstract profile with its own media white, linked absolute
    // colorimetric after sRGB: XYZ meets Lab through the white scaling.
    ScopedContext context;
    ProfilePtr input = SrgbIn(context);
    ProfilePtr abstract(BuildLabV4ProfileInContext(context, nullptr));
    const XyzColor white = {0.95, 1.0, 1.05};
    StoreWhite(abstract.get(), white);
    PipelinePtr link = Chain({input.get(), abstract.get()}, 3).Link(context);
    ASSERT_TRUE(link);
    // The trailing Identity stage is the abstract profile's own pipeline; the matrix and XyzToLab
    // before it are the bridge.
    EXPECT_EQ(StageNames(link.get()),
              StageNames(Concat({ShaperIn, {S::Matrix, S::XyzToLab, S::Identity}})));
    EXPECT_EQ(MatrixOf(StageAt(link.get(), 2)).matrix,
              (std::vector<double>{D50X / white.X, 0, 0, 0, D50Y / white.Y, 0, 0, 0,
                                   D50Z / white.Z}));

    // First in the chain it is a plain device link without a step of its
    // own; the output profile after it scales back from its white.
    PipelinePtr first = Chain({abstract.get(), input.get()}, 3).Link(context);
    ASSERT_TRUE(first);
    EXPECT_EQ(StageNames(first.get()),
              StageNames(Concat({{S::Identity}, {S::LabToXyz, S::Matrix}, ShaperOut})));
    // The ratio is turned round because the abstract profile's white is now the previous one: Z
    // becomes 1.05 / 0.8249, about 1.27. The matrix is at index 2 here too, but behind Identity
    // and LabToXyz.
    EXPECT_EQ(MatrixOf(StageAt(first.get(), 2)).matrix,
              (std::vector<double>{white.X / D50X, 0, 0, 0, white.Y / D50Y, 0, 0, 0,
                                   white.Z / D50Z}));
}

TEST(LinkChain, LoneDeviceLinkGivesItsOwnPipeline)
{
    ScopedContext context;
    ProfilePtr limiter(InkLimiting(context, SpaceSig::Cmyk, 250));
    ASSERT_TRUE(limiter);
    // Read straight from the profile as the reference: a link of one device link should add no
    // stage and change no value.
    PipelinePtr own(ReadDeviceLinkPipeline(limiter.get(), 0));
    ASSERT_TRUE(own);
    PipelinePtr link = Chain({limiter.get()}, 0).Link(context);
    ASSERT_TRUE(link);
    EXPECT_EQ(StageNames(link.get()), StageNames(own.get()));
    // Ink totals of 3.2, 1.0 and 4.0 lie on both sides of a limit of 250 percent, so limited and
    // untouched colours are both compared. The same stages run on the same floats, hence exact
    // equality.
    for (const std::vector<float>& cmyk : std::vector<std::vector<float>>{
             {0.9f, 0.9f, 0.9f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 1, 1}})
        EXPECT_EQ(EvaluateFloat(link.get(), cmyk), EvaluateFloat(own.get(), cmyk));

    // A CMYK end gets a 4-channel clip stage when asked for.
    PipelinePtr clipped = Chain({limiter.get()}, 0).Link(context, TransformFlag::ClipNegatives);
    ASSERT_TRUE(clipped);
    PipelineStage* last = GetLastStage(clipped.get());
    EXPECT_EQ(last->ActsAs, S::ClipNegatives);
    EXPECT_EQ(GetStageInputChannels(last), 4u);
    EXPECT_EQ(CountStages(clipped.get()), CountStages(own.get()) + 1);
}

TEST(LinkChain, ClipNegativesOnlyAfterGrayRgbOrCmyk)
{
    ScopedContext context;
    ProfilePtr rgb = SrgbIn(context);
    ProfilePtr lab(BuildLabV4ProfileInContext(context, nullptr));
    CurvePtr gamma(BuildGammaCurve(context, 2.2));
    // A gray profile put together by hand: header fields and a gray curve are enough for it to
    // serve as the output end of the chain.
    ProfilePtr gray(NewProfileHandle(context));
    SetProfileVersionNumber(gray.get(), 4.4);
    SetProfileDeviceClass(gray.get(), ProfileClass::Display);
    SetProfileColorSpace(gray.get(), SpaceSig::Gray);
    SetProfilePcs(gray.get(), Xyz);
    ASSERT_TRUE(StoreTag(gray.get(), TagSig::GrayTrc, gamma.get()));

    struct Case {
        std::vector<ProfileHandle*> chain;
        uint32_t clipChannels;  // 0: no clip stage
    };
    const Case cases[] = {
        {{rgb.get(), rgb.get()}, 3},
        {{rgb.get(), gray.get()}, 1},
        {{rgb.get(), lab.get()}, 0},
    };
    for (const Case& c : cases) {
        // The unclipped link is the baseline, so the test need not know how many stages each chain
        // has.
        PipelinePtr plain = Chain(c.chain, 1).Link(context);
        PipelinePtr clipped = Chain(c.chain, 1).Link(context, TransformFlag::ClipNegatives);
        ASSERT_TRUE(plain && clipped);
        // A chain ending in Lab must ignore the flag altogether, leaving the stage list as it was.
        if (c.clipChannels == 0) {
            EXPECT_EQ(StageNames(clipped.get()), StageNames(plain.get()));
            continue;
        }
        EXPECT_EQ(CountStages(clipped.get()), CountStages(plain.get()) + 1);
        EXPECT_EQ(GetLastStage(clipped.get())->ActsAs, S::ClipNegatives);
        EXPECT_EQ(GetStageOutputChannels(GetLastStage(clipped.get())), c.clipChannels);
    }
}

TEST(LinkChain, NamedColorProfileAloneGivesDeviceValuesAndInAChainItsPcs)
{
    ScopedContext context;
    ProfilePtr named = NamedColorProfile(context);
    ProfilePtr lab(BuildLabV4ProfileInContext(context, nullptr));

    PipelinePtr alone = Chain({named.get()}, 0).Link(context);
    ASSERT_TRUE(alone);
    // A colour index travels as a 16-bit code on the 0..1 scale, so 1 / 65535 selects the second
    // entry. Its device values 0xFFFF, 0 and 0x8000 come back as 1, 0 and about 0.500008.
    const std::vector<float> device = EvaluateFloat(alone.get(), {1.0f / 65535});
    ASSERT_EQ(device.size(), 3u);
    EXPECT_FLOAT_EQ(device[0], 1.0f);
    EXPECT_FLOAT_EQ(device[1], 0.0f);
    EXPECT_FLOAT_EQ(device[2], float(0x8000 / 65535.0));

    // Before a Lab profile it is an input profile: index to its Lab.
    PipelinePtr chained = Chain({named.get(), lab.get()}, 0).Link(context);
    ASSERT_TRUE(chained);
    // Index 2 selects the third colour. The link ends in version-4 Lab, whose unit encoding
    // FromUnitLab undoes, while the profile stores version-2 codes.
    const LabColor got = FromUnitLab(EvaluateFloat(chained.get(), {2.0f / 65535}));
    // A copy of the third row in NamedColorProfile; the two must be changed together. In the
    // version-2 encoding it decodes to L* 8192 / 652.8, about 12.55, a* 24576 / 256 - 128 = -32
    // and b* 40960 / 256 - 128 = 32.
    const uint16_t stored[3] = {0x2000, 0x6000, 0xA000};
    LabColor want;
    EncodedV2ToLab(&want, stored);
    EXPECT_NEAR(got.L, want.L, 1e-3);
    EXPECT_NEAR(got.a, want.a, 1e-3);
    EXPECT_NEAR(got.b, want.b, 1e-3);
}

// ---------------------------------------------------------------------------
// Compensation flags

TEST(LinkChain, CompensationFlagsFollowIntentAndVersion)
{
    struct Case {
        uint32_t intent;
        // The flags handed to the linker, one per profile in chain order. The expected ones are
        // what the same array holds once linking has returned.
        std::vector<uint32_t> given;
        std::vector<uint32_t> expected;  // for a version-2 then a version-4 profile
    };
    const Case cases[] = {
        {0, {0, 0}, {0, 1}},  // perceptual forces version 4 on
        {2, {0, 0}, {0, 1}},  // so does saturation
        {0, {1, 1}, {1, 1}},  // and never clears version 2
        {1, {0, 0}, {0, 0}},  // relative colorimetric leaves the flags alone
        {1, {1, 0}, {1, 0}},
        {3, {1, 1}, {0, 0}},  // absolute colorimetric clears them
        {10, {0, 1}, {0, 1}}, // other intents leave them alone too
    };
    ScopedContext context;
    ProfilePtr v2 = SrgbIn(context), v4 = SrgbIn(context);
    SetProfileVersionNumber(v2.get(), 2.1);
    for (const Case& c : cases) {
        // The constructor fills the flags with zeros; the case's own flags replace them before
        // linking.
        Chain chain({v2.get(), v4.get()}, c.intent);
        chain.compensation = c.given;
        EXPECT_TRUE(chain.Link(context)) << c.intent;
        EXPECT_EQ(chain.compensation, c.expected) << "intent " << c.intent;
    }
}

// ---------------------------------------------------------------------------
// The intent table

// What the last call of the recording link routine received.
struct LinkCall {
    int calls = 0;
    EngineContext* context = nullptr;
    std::vector<uint32_t> intents, compensation;
    std::vector<ProfileHandle*> profiles;
    std::vector<double> states;
    uint32_t flags = 0;
};
// Shared by the tests that install RecordingLink. Each resets it first, as calls keeps counting
// while the other fields hold the latest call.
LinkCall lastCall;

// Copies the arrays, since the pointers need not outlive the call, and then hands over to
// DefaultIntentLinker so that the caller still gets a real pipeline. The recording happens first
// and so shows the arguments as they arrived.
ColorPipeline* RecordingLink(EngineContext* context, uint32_t count, const uint32_t intents[],
                             ProfileHandle* const profiles[], const uint32_t bpc[],
                             const double states[], uint32_t flags)
{
    ++lastCall.calls;
    lastCall.context = context;
    lastCall.intents.assign(intents, intents + count);
    lastCall.profiles.assign(profiles, profiles + count);
    lastCall.compensation.assign(bpc, bpc + count);
    lastCall.states.assign(states, states + count);
    lastCall.flags = flags;
    return DefaultIntentLinker(context, count, lastCall.intents.data(), profiles, bpc, states,
                               flags);
}

IntentPlugin RecordingPlugin(uint32_t code, const char* description)
{
    // Zeroes the whole struct. As strncpy copies at most one character less than the array holds,
    // the last byte stays zero and ends the text.
    IntentPlugin plugin{};
    plugin.Base = Header(PluginType::RenderingIntent);
    plugin.Intent = code;
    plugin.Link = RecordingLink;
    std::strncpy(plugin.Description, description, sizeof plugin.Description - 1);
    return plugin;
}

// Uses the call counter to tell which entry was chosen: it rises when the plugin links and stays
// put when the stock entry does.
TEST(IntentTable, PluginWithAStockCodeHidesTheStockEntryInItsContextOnly)
{
    IntentPlugin plugin = RecordingPlugin(1, "my relative");
    ScopedContext withPlugin(&plugin.Base);
    ScopedContext plain;
    lastCall = {};

    ProfilePtr a = SrgbIn(withPlugin), b = SrgbIn(withPlugin);
    // A state of 0.25 is easy to recognise in the record. The two profiles have equal whites and
    // adaptations, so the absolute step set below is the identity even under partial adaptation.
    Chain chain({a.get(), b.get()}, 1, 0, 0.25);
    // Only the first profile's intent chooses. (Absolute colorimetric, as
    // perceptual or saturation would turn on black-point compensation for
    // these version-4 profiles, whose estimates link transforms of their
    // own in this context.)
    chain.intents[1] = 3;
    PipelinePtr link = chain.Link(withPlugin, TransformFlag::ClipNegatives);
    ASSERT_TRUE(link);
    EXPECT_EQ(lastCall.calls, 1);
    EXPECT_EQ(lastCall.context, withPlugin.context);
    EXPECT_EQ(lastCall.intents, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(lastCall.profiles, chain.profiles);
    EXPECT_EQ(lastCall.compensation, chain.compensation);
    EXPECT_EQ(lastCall.states, chain.states);
    EXPECT_EQ(lastCall.flags, TransformFlag::ClipNegatives);

    // The same profiles, though made in the other context, are linked with the stock entry: the
    // context passed to the link decides the table, not the one the profiles came from.
    PipelinePtr elsewhere = Chain({a.get(), b.get()}, 1).Link(plain);
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(lastCall.calls, 1);

    // Unregistering brings the stock entry back.
    UnregisterContextPlugins(withPlugin);
    EXPECT_TRUE(Chain({a.get(), b.get()}, 1).Link(withPlugin));
    EXPECT_EQ(lastCall.calls, 1);
}

TEST(IntentTable, PluginCodesAreLinkedAndTheNewestRegistrationWins)
{
    IntentPlugin older = RecordingPlugin(20, "older");
    IntentPlugin newer = RecordingPlugin(20, "newer");
    // Both plugins are registered from one list, older first, so the lookup has to prefer the
    // later of two entries with the same code.
    older.Base.Next = &newer.Base;
    ScopedContext context(&older.Base);
    const IntentEntry* entry = FindIntentEntry(context, 20);
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->Description, "newer");

    lastCall = {};
    ProfilePtr a = SrgbIn(context);
    // The same handle may stand in a chain twice; here it is the input and the output.
    EXPECT_TRUE(Chain({a.get(), a.get()}, 20).Link(context));
    EXPECT_EQ(lastCall.calls, 1);
}

TEST(IntentTable, PluginDescriptionKeepsAtMost255Characters)
{
    IntentPlugin plugin = RecordingPlugin(21, "");
    std::memset(plugin.Description, 'x', sizeof plugin.Description);  // no terminator
    ScopedContext context(&plugin.Base);
    const IntentEntry* entry = FindIntentEntry(context, 21);
    ASSERT_TRUE(entry);
    // The entry keeps 255 characters and a terminator of its own, even though the plugin's text
    // never ends.
    EXPECT_EQ(std::string(entry->Description), std::string(255, 'x'));
}

TEST(IntentTable, StockRowsInOrder)
{
    const std::pair<uint32_t, const char*> rows[] = {
        {0, "Perceptual"},
        {1, "Relative colorimetric"},
        {2, "Saturation"},
        {3, "Absolute colorimetric"},
        {10, "Perceptual preserving black ink"},
        {11, "Relative colorimetric preserving black ink"},
        {12, "Saturation preserving black ink"},
        {13, "Perceptual preserving black plane"},
        {14, "Relative colorimetric preserving black plane"},
        {15, "Saturation preserving black plane"},
    };
    // Has to stop the test on a mismatch, because the loop below indexes rows by the stock count.
    ASSERT_EQ(std::size(rows), size_t(StockIntentCount));
    for (size_t i = 0; i < StockIntentCount; ++i) {
        EXPECT_EQ(StockIntents[i].Code, rows[i].first);
        EXPECT_STREQ(StockIntents[i].Description, rows[i].second);
        EXPECT_TRUE(StockIntents[i].Link);
        // Compares addresses: without a context the lookup returns the stock row itself, not a
        // copy.
        EXPECT_EQ(FindIntentEntry(nullptr, rows[i].first), &StockIntents[i]);
    }
    // Code 4 falls in the gap between the basic intents and those starting at 10, so the lookup
    // must match codes rather than treat them as positions.
    EXPECT_EQ(FindIntentEntry(nullptr, 4), nullptr);
}

TEST(IntentTable, BlackPreservingIntentsLinkAnRgbChainAsTheirBaseIntent)
{
    // Chains that do not start in CMYK are linked like the intent they
    // preserve black for.
    ScopedContext context;
    ProfilePtr a = SrgbIn(context);
    CurvePtr gamma(BuildGammaCurve(context, 1.8));
    ProfilePtr b = RgbProfile(context, D65, WidePrimaries, gamma.get());
    // Codes 10 to 12 and 13 to 15 both run through perceptual, relative and saturation, so 14
    // stands for 1.
    const std::pair<uint32_t, uint32_t> mapping[] = {{10, 0}, {11, 1}, {12, 2},
                                                     {13, 0}, {14, 1}, {15, 2}};
    for (const auto& [code, base] : mapping) {
        PipelinePtr preserving = Chain({a.get(), b.get()}, code).Link(context);
        PipelinePtr plain = Chain({a.get(), b.get()}, base).Link(context);
        ASSERT_TRUE(preserving && plain) << code;
        EXPECT_EQ(StageNames(preserving.get()), StageNames(plain.get()));
        for (float v : {0.0f, 0.2f, 0.7f, 1.0f}) {
            const std::vector<float> in = {v, 1 - v, 0.5f};
            // Exact equality, as both links should consist of the same stages with the same
            // contents. The wide primaries and the 1.8 gamma keep the conversion from being
            // trivial.
            EXPECT_EQ(EvaluateFloat(preserving.get(), in), EvaluateFloat(plain.get(), in))
                << code;
        }
    }
}

// ---------------------------------------------------------------------------
// Failures

TEST(LinkChain, FailuresAreReported)
{
    ScopedContext context;
    ReportCollector reports(context);
    ProfilePtr rgb = SrgbIn(context);
    ProfilePtr limiter(InkLimiting(context, SpaceSig::Cmyk, 300));

    // One more than the longest chain accepted, which LongestChainLinks tests with 255.
    std::vector<ProfileHandle*> many(256, rgb.get());
    struct Case {
        std::vector<ProfileHandle*> chain;
        uint32_t intent;
        ErrorCode code;
        const char* text;
    };
    const Case cases[] = {
        {{}, 1, ErrorCode::OutOfRange, "Couldn't link '0' profiles"},
        {many, 1, ErrorCode::OutOfRange, "Couldn't link '256' profiles"},
        {{rgb.get(), rgb.get()}, 7, ErrorCode::Unsupported, "Unsupported intent '7'"},
        {{rgb.get(), rgb.get()}, 20, ErrorCode::Unsupported, "Unsupported intent '20'"},
        // After sRGB the chain is in XYZ; the ink limiter expects CMYK.
        {{rgb.get(), limiter.get()}, 0, ErrorCode::ColorSpaceMismatch, "ColorSpace mismatch"},
    };
    for (const Case& c : cases) {
        // Drops the reports of the previous case, so that the code and text read below belong to
        // this link.
        reports.clear();
        Chain chain(c.chain, c.intent);
        std::vector<uint32_t> intents = chain.intents;
        if (intents.empty()) intents.push_back(c.intent);  // something to point at
        // Called directly rather than through Chain::Link, which would pass the empty chain's own
        // intent array instead of the padded copy.
        PipelinePtr link(LinkProfileChain(context, uint32_t(chain.profiles.size()), intents.data(),
                                          chain.profiles.data(), chain.compensation.data(),
                                          chain.states.data(), 0));
        EXPECT_FALSE(link) << c.text;
        EXPECT_EQ(reports.lastCode(), c.code) << c.text;
        EXPECT_EQ(reports.last(), c.text);
    }
    // The standard linker itself refuses an empty chain quietly.
    reports.clear();
    // The null arrays are acceptable only because a count of zero returns before anything is read
    // from them.
    EXPECT_EQ(LinkStandardIntents(context, 0, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST(LinkChain, LongestChainLinks)
{
    ScopedContext context;
    ProfilePtr rgb = SrgbIn(context);
    Chain chain(std::vector<ProfileHandle*>(255, rgb.get()), 1);
    PipelinePtr link = chain.Link(context);
    ASSERT_TRUE(link);
    // sRGB contributes two stages whether it is read as input or as output, and identical profiles
    // need no bridge: 255 x 2 = 510.
    EXPECT_EQ(CountStages(link.get()), 255u * 2);
}

TEST(LinkChain, ProfileWithoutPipelineFailsTheLink)
{
    ScopedContext context;
    ProfilePtr rgb = SrgbIn(context);
    ProfilePtr bare(NewProfileHandle(context));  // RGB display profile without tags
    SetProfileVersionNumber(bare.get(), 4.4);
    SetProfileColorSpace(bare.get(), SpaceSig::Rgb);
    SetProfilePcs(bare.get(), Xyz);
    // The bare profile is tried as output first and then as input, since the two roles read a
    // profile through different pipelines.
    EXPECT_FALSE(Chain({rgb.get(), bare.get()}, 1).Link(context));
    EXPECT_FALSE(Chain({bare.get(), rgb.get()}, 1).Link(context));
}

TEST(LinkChain, AllocationFailuresLeaveNothingBehind)
{
    BudgetContext context;
    ProfilePtr rgb = SrgbIn(context);
    ProfilePtr lab(BuildLabV2ProfileInContext(context, nullptr));
    CurvePtr gamma(BuildGammaCurve(context, 2.2));
    ProfilePtr wide = RgbProfile(context, D65, WidePrimaries, gamma.get());
    SetProfilePcs(wide.get(), Lab);
    // A white other than D50 makes the absolute step into this profile a real matrix, so the walk
    // also passes through the bridge's matrix stage. The version-2 Lab profile in the middle and
    // the clip stage at the end add further allocations.
    StoreWhite(wide.get(), {0.9, 0.95, 0.8});
    // Load every tag once, so the walk sees only what linking allocates.
    for (ProfileHandle* p : {rgb.get(), lab.get(), wide.get()})
        DestroyPipeline(ReadInputPipeline(p, 0));
    Chain chain({rgb.get(), lab.get(), wide.get()}, 3, 0, 1.0);
    const int failures = WalkAllocationFailures([&] {
        // Held as a raw pointer and destroyed inside the callback, so that an attempt has given
        // everything back by the time it reports its result.
        ColorPipeline* link = LinkProfileChain(context, 3, chain.intents.data(),
                                               chain.profiles.data(), chain.compensation.data(),
                                               chain.states.data(), TransformFlag::ClipNegatives);
        if (!link) return false;
        EXPECT_EQ(GetLastStage(link)->ActsAs, S::ClipNegatives);
        DestroyPipeline(link);
        return true;
    });
    // Guards against a walk that proves nothing: linking three profiles must have been interrupted
    // at six or more points before it succeeded.
    EXPECT_GT(failures, 5);
}

}  // namespace
}  // namespace cms
