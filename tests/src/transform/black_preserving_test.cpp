// The black-preserving intents between two synthetic presses that print
// with the same inks but generate black differently: pure black stays pure
// black, the black plane follows the K-to-K curve while the colour stays
// that of the plain intent, and every chain of another shape is linked as
// the plain intent.
#include "transform/press_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;
using press::BlackGeneration;

// The press pair: a light black generation with a 300 % ink limit, a heavy
// one with 260 %.
ProfilePtr LightPress()
{
    return PressProfile(PressKind(BlackGeneration::Light, 300.0));
}
ProfilePtr HeavyPress()
{
    return PressProfile(PressKind(BlackGeneration::Heavy, 260.0));
}

// A version-4 abstract Lab profile that applies `lightness` to unit L* and
// leaves a* and b* alone. Between the presses it changes how dark black ink
// alone prints through the input side, so the K-to-K curve is no identity.
ProfilePtr LightnessAbstract(const ToneCurve* lightness)
{
    CurvePtr identity(BuildGammaCurve(nullptr, 1.0));
    const ToneCurve* curves[3] = {lightness, identity.get(), identity.get()};
    PipelinePtr table(NewPipeline(nullptr, 3, 3));
    EXPECT_TRUE(
        InsertStage(table.get(), StagePosition::Tail, NewCurveSetStage(nullptr, 3, curves)));
    ProfilePtr profile(NewProfileHandle(nullptr));
    SetProfileVersionNumber(profile.get(), 4.3);
    SetProfileDeviceClass(profile.get(), ProfileClass::Abstract);
    SetProfileColorSpace(profile.get(), SpaceSig::Lab);
    SetProfilePcs(profile.get(), SpaceSig::Lab);
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::AToB0, table.get()));
    return OpenProfileMemory(SaveBytes(profile.get()));
}

// Darkens every lightness but black and white (L* to the power 1.3).
ProfilePtr DarkeningAbstract()
{
    CurvePtr darker(BuildGammaCurve(nullptr, 1.3));
    return LightnessAbstract(darker.get());
}

// The plain-intent link of a chain, as the preserving routines make it:
// the standard linker with the chain's own compensation flags.
PipelinePtr PlainLink(Chain& chain, uint32_t plainIntent, uint32_t flags = 0)
{
    std::vector<uint32_t> intents(chain.profiles.size(), plainIntent);
    return PipelinePtr(LinkStandardIntents(nullptr, uint32_t(chain.profiles.size()), intents.data(),
                                           chain.profiles.data(), chain.compensation.data(),
                                           chain.states.data(), flags));
}

// The K-to-K curve of the chain under its plain intent.
CurvePtr KCurve(Chain& chain, uint32_t plainIntent)
{
    std::vector<uint32_t> intents(chain.profiles.size(), plainIntent);
    return CurvePtr(BlackPreservationCurve(nullptr, 4096, uint32_t(chain.profiles.size()),
                                           intents.data(), chain.profiles.data(),
                                           chain.compensation.data(), chain.states.data(), 0));
}

// 0..1 to 16 bits as the samplers convert.
uint16_t Word(double unit)
{
    return SaturateToWord(unit * 65535.0 + 0.5);
}

// A node of a CMYK grid: its 16-bit coordinates and its place in the
// grid's table.
struct Node {
    std::array<uint16_t, 4> In;
    uint32_t Index;
};

// The nodes of a grid of `points` per ink, taken every `step` nodes on each.
std::vector<Node> GridNodes(uint32_t points, uint32_t step)
{
    std::vector<Node> nodes;
    for (uint32_t c = 0; c < points; c += step)
        for (uint32_t m = 0; m < points; m += step)
            for (uint32_t y = 0; y < points; y += step)
                for (uint32_t k = 0; k < points; k += step)
                    nodes.push_back({{QuantizeGridNode(c, points), QuantizeGridNode(m, points),
                                      QuantizeGridNode(y, points), QuantizeGridNode(k, points)},
                                     ((c * points + m) * points + y) * points + k});
    return nodes;
}

// The grid points per ink of a link that is one grid.
uint32_t LinkGridPoints(const ColorPipeline* link)
{
    const auto* grid = static_cast<const ClutData*>(GetStageData(GetFirstStage(link)));
    return grid->Params->GridPoints[0];
}

// What the sampler left at a node of a link that is one grid. The values
// are read from the table: the 16-bit kernels weigh a node's neighbours by
// a fixed-point fraction that is not always 0 at the node, so evaluating
// the grid there may come out a few steps off.
std::array<uint16_t, 4> Stored(const ColorPipeline* link, const Node& node)
{
    const auto* grid = static_cast<const ClutData*>(GetStageData(GetFirstStage(link)));
    const uint16_t* values = grid->Table.Words + size_t(node.Index) * 4;
    return {values[0], values[1], values[2], values[3]};
}

std::array<uint16_t, 4> Eval16(const ColorPipeline* pipeline, const std::array<uint16_t, 4>& in)
{
    std::array<uint16_t, 16> out{};
    EvaluatePipeline16(in.data(), out.data(), pipeline);
    return {out[0], out[1], out[2], out[3]};
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[size_t(double(values.size() - 1) * fraction)];
}

// Two pipelines are the same link when they have the same stages and give
// the same 16-bit values on a spread of inputs.
void ExpectSameLink(const ColorPipeline* actual, const ColorPipeline* expected)
{
    ASSERT_TRUE(actual && expected);
    EXPECT_EQ(StageNames(actual), StageNames(expected));
    ASSERT_EQ(GetPipelineInputChannels(actual), GetPipelineInputChannels(expected));
    ASSERT_EQ(GetPipelineOutputChannels(actual), GetPipelineOutputChannels(expected));
    const uint32_t inputs = GetPipelineInputChannels(actual);
    for (uint32_t seed = 0; seed < 64; ++seed) {
        uint16_t in[16] = {};
        for (uint32_t i = 0; i < inputs; ++i)
            in[i] = uint16_t((seed * 7919u + i * 104729u) * 40503u);
        uint16_t a[16] = {}, b[16] = {};
        EvaluatePipeline16(in, a, actual);
        EvaluatePipeline16(in, b, expected);
        EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << "input " << seed;
    }
}

// ---------------------------------------------------------------------------
// Chains the preserving grid does not cover

TEST(BlackPreservingChains, OtherShapesLinkAsThePlainIntentWithTheSameFlags)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr srgb(BuildSrgbProfile());
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ProfilePtr limit(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    struct Case {
        const char* Name;
        std::vector<ProfileHandle*> Profiles;
    };
    const Case cases[] = {
        {"press to RGB display", {light.get(), srgb.get()}},
        {"RGB display to press", {srgb.get(), heavy.get()}},
        {"one press alone, ending in Lab", {light.get()}},
        {"two CMYK device links", {limit.get(), limit.get()}},
        {"press to the Lab space", {light.get(), lab.get()}},
        {"press through the Lab space to RGB", {light.get(), lab.get(), srgb.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (uint32_t intent = 10; intent <= 15; ++intent) {
            SCOPED_TRACE(intent);
            const uint32_t plain = (intent - 10) % 3;
            const bool plane = intent >= 13;
            Chain chain(c.Profiles, intent, 1, 0.5);
            const uint32_t count = uint32_t(c.Profiles.size());
            const IntentLinkRoutine routine =
                plane ? LinkBlackPlanePreserving : LinkBlackInkPreserving;
            PipelinePtr linked(routine(nullptr, count, chain.intents.data(), chain.profiles.data(),
                                       chain.compensation.data(), chain.states.data(),
                                       TransformFlag::ClipNegatives));
            PipelinePtr expected = PlainLink(chain, plain, TransformFlag::ClipNegatives);
            ExpectSameLink(linked.get(), expected.get());
        }
    }
}

TEST(BlackPreservingChains, PressToRgbWithRelativeBlackInkIsRelativeColorimetric)
{
    ProfilePtr light = LightPress();
    ProfilePtr srgb(BuildSrgbProfile());
    ProfileHandle* chain[2] = {light.get(), srgb.get()};
    TransformPtr preserving(
        NewTransformFromProfiles(nullptr, chain, 2, Cmyk16, Rgb16,
                                 RenderingIntent::RelativeColorimetricPreservingBlackInk, 0));
    TransformPtr plain(NewTransformFromProfiles(nullptr, chain, 2, Cmyk16, Rgb16,
                                                RenderingIntent::RelativeColorimetric, 0));
    ASSERT_TRUE(preserving && plain);
    std::vector<uint16_t> inks;
    for (const Node& node : GridNodes(17, 2))
        inks.insert(inks.end(), node.In.begin(), node.In.end());
    const uint32_t count = uint32_t(inks.size() / 4);
    std::vector<uint16_t> a(count * 3), b(count * 3);
    ApplyTransform(preserving.get(), inks.data(), a.data(), count);
    ApplyTransform(plain.get(), inks.data(), b.data(), count);
    EXPECT_EQ(a, b);
}

TEST(BlackPreservingChains, NoProfilesOrTooManyGiveNullWithoutAReport)
{
    ScopedContext context;
    ReportCollector reports(context);
    ProfilePtr light = LightPress();
    std::vector<ProfileHandle*> profiles(256, light.get());
    std::vector<uint32_t> intents(256, 10), compensation(256, 0);
    std::vector<double> states(256, 1.0);
    for (IntentLinkRoutine routine : {LinkBlackInkPreserving, LinkBlackPlanePreserving})
        for (uint32_t count : {0u, 256u})
            EXPECT_EQ(routine(context, count, intents.data(), profiles.data(), compensation.data(),
                              states.data(), 0),
                      nullptr);
    EXPECT_TRUE(reports.empty());
}

// ---------------------------------------------------------------------------
// The K-to-K curves

TEST(KToLightnessCurve, SamplesHowDarkBlackInkAlonePrints)
{
    ProfilePtr light = LightPress();
    Chain chain({light.get()}, RenderingIntent::RelativeColorimetric);
    CurvePtr curve(KToLightnessCurve(nullptr, 65, 1, chain.intents.data(), chain.profiles.data(),
                                     chain.compensation.data(), chain.states.data(), 0));
    ASSERT_TRUE(curve);
    for (double k = 0.0; k <= 1.0; k += 0.125) {
        const double ink[4] = {0.0, 0.0, 0.0, k};
        const double expected = 1.0 - press::PrintedLab(ink).L / 100.0;
        // The profile's table is the ink model sampled on a grid.
        EXPECT_NEAR(EvaluateCurveFloat(curve.get(), float(k)), expected, 0.01) << k;
    }

    // The Lab profile that reads the result needs the last place of a chain.
    std::vector<ProfileHandle*> many(255, light.get());
    std::vector<uint32_t> intents(255, 1), compensation(255, 0);
    std::vector<double> states(255, 1.0);
    EXPECT_FALSE(CurvePtr(KToLightnessCurve(nullptr, 65, 255, intents.data(), many.data(),
                                            compensation.data(), states.data(), 0)));
    EXPECT_FALSE(CurvePtr(KToLightnessCurve(nullptr, 65, 0, intents.data(), many.data(),
                                            compensation.data(), states.data(), 0)));
    EXPECT_FALSE(CurvePtr(KToLightnessCurve(nullptr, 1, 1, intents.data(), many.data(),
                                            compensation.data(), states.data(), 0)));
}

TEST(BlackPreservationCurve, GivesThePrintersBlackOfTheSameDarkness)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr darker = DarkeningAbstract();
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    Chain chain({light.get(), darker.get(), heavy.get()}, RenderingIntent::RelativeColorimetric);
    CurvePtr curve = KCurve(chain, RenderingIntent::RelativeColorimetric);
    ASSERT_TRUE(curve);

    // Black through the input side, and the curve's black through the printer.
    ProfileHandle* inputSide[3] = {light.get(), darker.get(), lab.get()};
    TransformPtr throughInput(
        NewTransformFromProfiles(nullptr, inputSide, 3, CmykDouble, LabDouble, 1, 0));
    TransformPtr throughPrinter(
        NewTwoProfileTransform(heavy.get(), CmykDouble, lab.get(), LabDouble, 1, 0));
    ASSERT_TRUE(throughInput && throughPrinter);
    for (double k : {10.0, 25.0, 40.0, 55.0, 70.0}) {
        SCOPED_TRACE(k);
        const double black[4] = {0.0, 0.0, 0.0, k};
        const double mapped[4] = {0.0, 0.0, 0.0,
                                  100.0 * EvaluateCurveFloat(curve.get(), float(k / 100.0))};
        LabColor wanted, printed;
        ApplyTransform(throughInput.get(), black, &wanted, 1);
        ApplyTransform(throughPrinter.get(), mapped, &printed, 1);
        EXPECT_NEAR(printed.L, wanted.L, 0.5);
        // The darkening really moves black: the printer needs more of it.
        EXPECT_GT(mapped[3], k + 1.0);
    }
}

TEST(BlackPreservationCurve, OnlyCmykChainsIntoACmykPrinter)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr srgb(BuildSrgbProfile());
    ProfilePtr limit(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    struct Case {
        const char* Name;
        std::vector<ProfileHandle*> Profiles;
        bool Made;
    };
    const Case cases[] = {
        {"press to press", {light.get(), heavy.get()}, true},
        {"one press", {light.get()}, false},
        {"RGB first", {srgb.get(), heavy.get()}, false},
        {"RGB last", {light.get(), srgb.get()}, false},
        {"device link last", {light.get(), limit.get()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Chain chain(c.Profiles, RenderingIntent::RelativeColorimetric);
        EXPECT_EQ(bool(KCurve(chain, RenderingIntent::RelativeColorimetric)), c.Made);
    }
}

TEST(BlackPreservationCurve, ANonMonotonicCurveLinksNeitherPreservingIntent)
{
    // Lightness that turns back in the middle: more black prints lighter.
    const uint16_t turning[5] = {0, 30000, 20000, 40000, 65535};
    CurvePtr lightness(BuildCurveFromTable16(nullptr, 5, turning));
    ProfilePtr turn = LightnessAbstract(lightness.get());
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    Chain chain({light.get(), turn.get(), heavy.get()}, RenderingIntent::RelativeColorimetric);
    EXPECT_FALSE(KCurve(chain, RenderingIntent::RelativeColorimetric));
    const uint32_t flags = TransformFlag::GridPoints(5);
    EXPECT_TRUE(chain.Link(nullptr, flags));  // the plain intent links
    for (uint32_t intent : {10u, 11u, 12u, 13u, 14u, 15u}) {
        SCOPED_TRACE(intent);
        Chain preserving({light.get(), turn.get(), heavy.get()}, intent);
        EXPECT_FALSE(preserving.Link(nullptr, flags));
    }
}

// ---------------------------------------------------------------------------
// The grid and what follows it

TEST(BlackPreservingGrid, SeventeenPointsPerInkUnlessTheFlagsSayOtherwise)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    struct Case {
        uint32_t Flags;
        uint32_t Points;
    };
    for (const Case& c : {Case{0, 17}, Case{TransformFlag::GridPoints(9), 9}}) {
        SCOPED_TRACE(c.Points);
        Chain chain({light.get(), heavy.get()}, RenderingIntent::PerceptualPreservingBlackInk);
        PipelinePtr link = chain.Link(nullptr, c.Flags);
        ASSERT_TRUE(link);
        ASSERT_EQ(CountStages(link.get()), 1u);
        PipelineStage* grid = GetFirstStage(link.get());
        EXPECT_EQ(GetStageType(grid), StageSignature::Clut);
        EXPECT_EQ(GetStageInputChannels(grid), 4u);
        EXPECT_EQ(GetStageOutputChannels(grid), 4u);
        const auto* data = static_cast<const ClutData*>(GetStageData(grid));
        EXPECT_EQ(data->HasFloatValues, 0u);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(data->Params->GridPoints[i], c.Points);
    }
}

TEST(BlackPreservingGrid, TrailingCmykDeviceLinksFollowTheGrid)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr limit250(BuildInkLimitingLink(SpaceSig::Cmyk, 250.0));
    ProfilePtr limit200(BuildInkLimitingLink(SpaceSig::Cmyk, 200.0));
    const uint32_t flags = TransformFlag::GridPoints(9);
    for (uint32_t intent : {10u, 13u}) {
        SCOPED_TRACE(intent);
        const uint32_t plain = RenderingIntent::Perceptual;
        Chain presses({light.get(), heavy.get()}, intent);
        PipelinePtr grid = presses.Link(nullptr, flags);
        ASSERT_TRUE(grid);
        for (const std::vector<ProfileHandle*>& links :
             {std::vector<ProfileHandle*>{limit200.get()},
              std::vector<ProfileHandle*>{limit250.get(), limit200.get()}}) {
            SCOPED_TRACE(links.size());
            std::vector<ProfileHandle*> all = {light.get(), heavy.get()};
            all.insert(all.end(), links.begin(), links.end());
            Chain chain(all, intent);
            PipelinePtr linked = chain.Link(nullptr, flags);
            ASSERT_TRUE(linked);

            // The links' own pipelines, read for the plain intent (they
            // have none for the preserving codes).
            PipelinePtr expected(CopyPipeline(grid.get()));
            for (ProfileHandle* link : links) {
                PipelinePtr piece(ReadDeviceLinkPipeline(link, plain));
                ASSERT_TRUE(piece);
                ASSERT_TRUE(AppendPipeline(expected.get(), piece.get()));
            }
            EXPECT_EQ(GetStageType(GetFirstStage(linked.get())), StageSignature::Clut);
            ExpectSameLink(linked.get(), expected.get());
        }
    }
}

// ---------------------------------------------------------------------------
// Black ink

TEST(BlackInkPreserving, PureBlackStaysPureBlackAndEverythingElseIsThePlainIntent)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr darker = DarkeningAbstract();
    struct Case {
        const char* Name;
        std::vector<ProfileHandle*> Profiles;
    };
    const Case cases[] = {
        {"light to heavy", {light.get(), heavy.get()}},
        {"heavy to light", {heavy.get(), light.get()}},
        {"light, darkened, to heavy", {light.get(), darker.get(), heavy.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (uint32_t intent : {10u, 11u, 12u}) {
            SCOPED_TRACE(intent);
            Chain chain(c.Profiles, intent);
            // The full grid once; a coarser one serves the other intents.
            const uint32_t flags = intent == 10 ? 0 : TransformFlag::GridPoints(9);
            PipelinePtr link = chain.Link(nullptr, flags);
            PipelinePtr plain = PlainLink(chain, intent - 10);
            CurvePtr curve = KCurve(chain, intent - 10);
            ASSERT_TRUE(link && plain && curve);
            const uint32_t points = LinkGridPoints(link.get());
            ASSERT_EQ(points, intent == 10 ? 17u : 9u);

            // Between nodes too, pure black only meets pure-black nodes.
            bool plainMixesBlack = false;
            for (uint32_t k = 0; k <= 65535; k += 1285) {
                const std::array<uint16_t, 4> black = {0, 0, 0, uint16_t(k)};
                const auto out = Eval16(link.get(), black);
                EXPECT_EQ(out[0] + out[1] + out[2], 0) << "K " << k;
                const auto mixed = Eval16(plain.get(), black);
                plainMixesBlack = plainMixesBlack || mixed[0] + mixed[1] + mixed[2] > 300;
            }
            // Without the intent the presses would print black in four inks.
            EXPECT_TRUE(plainMixesBlack);

            for (const Node& node : GridNodes(points, points == 17 ? 2 : 1)) {
                const auto& in = node.In;
                SCOPED_TRACE(testing::PrintToString(in));
                const auto out = Stored(link.get(), node);
                if (in[0] == 0 && in[1] == 0 && in[2] == 0)
                    EXPECT_EQ(out, (std::array<uint16_t, 4>{0, 0, 0,
                                                            EvaluateCurve16(curve.get(), in[3])}));
                else
                    EXPECT_EQ(out, Eval16(plain.get(), in));
            }
        }
    }
}

TEST(BlackInkPreservingSampler, OnlyExactlyNoColourInkIsPureBlack)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr darker = DarkeningAbstract();
    Chain chain({light.get(), darker.get(), heavy.get()}, RenderingIntent::RelativeColorimetric);
    PipelinePtr plain = PlainLink(chain, RenderingIntent::RelativeColorimetric);
    CurvePtr curve = KCurve(chain, RenderingIntent::RelativeColorimetric);
    ASSERT_TRUE(plain && curve);
    BlackInkCargo cargo{plain.get(), curve.get()};
    const std::array<uint16_t, 4> inputs[] = {
        {0, 0, 0, 30000}, {1, 0, 0, 30000}, {0, 1, 0, 30000}, {0, 0, 1, 30000},
        {0, 0, 0, 0},     {0, 0, 0, 65535}, {0, 0, 1, 65535},
    };
    for (const auto& in : inputs) {
        SCOPED_TRACE(testing::PrintToString(in));
        std::array<uint16_t, 4> out = {1, 2, 3, 4};
        EXPECT_EQ(BlackInkPreservingSampler(in.data(), out.data(), &cargo), 1);
        if (in[0] == 0 && in[1] == 0 && in[2] == 0)
            EXPECT_EQ(out, (std::array<uint16_t, 4>{0, 0, 0, EvaluateCurve16(curve.get(), in[3])}));
        else
            EXPECT_EQ(out, Eval16(plain.get(), in));
    }
    // The darkened input side needs more black of the printer.
    EXPECT_GT(EvaluateCurve16(curve.get(), 30000), 31000);
}

// ---------------------------------------------------------------------------
// Black plane

TEST(BlackPlanePreserving, KFollowsTheCurveAndTheColourStaysWithinTheInkLimit)
{
    ProfilePtr light = LightPress();
    ProfilePtr heavy = HeavyPress();
    ProfilePtr darker = DarkeningAbstract();
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    struct Case {
        const char* Name;
        std::vector<ProfileHandle*> Profiles;
        uint32_t Intent;
        // The curve's K can print the plain intent's colour, and the solver
        // finds it for every mid-tone black.
        bool SameColour;
        uint32_t Flags;  // the full grid once, coarser ones for the others
    };
    const Case cases[] = {
        {"light to heavy",
         {light.get(), heavy.get()},
         RenderingIntent::RelativeColorimetricPreservingBlackPlane,
         true,
         0},
        {"heavy to light",
         {heavy.get(), light.get()},
         RenderingIntent::PerceptualPreservingBlackPlane,
         true,
         TransformFlag::GridPoints(9)},
        // More black than the colour needs is forced here, and dark colours
        // leave the solver too little slope: only K is checked.
        {"light, darkened, to heavy",
         {light.get(), darker.get(), heavy.get()},
         RenderingIntent::SaturationPreservingBlackPlane,
         false,
         TransformFlag::GridPoints(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint32_t plainIntent = c.Intent - 13;
        Chain chain(c.Profiles, c.Intent);
        PipelinePtr link = chain.Link(nullptr, c.Flags);
        PipelinePtr plain = PlainLink(chain, plainIntent);
        CurvePtr curve = KCurve(chain, plainIntent);
        ProfileHandle* printer = c.Profiles.back();
        const double limit = EstimateTotalInkCoverage(printer) / 100.0;
        TransformPtr read(
            NewTwoProfileTransform(printer, Cmyk16, lab.get(), LabDouble, plainIntent, 0));
        ASSERT_TRUE(link && plain && curve && read);
        ASSERT_GT(limit, 2.0);

        const uint32_t points = LinkGridPoints(link.get());
        ASSERT_EQ(points, c.Flags ? 9u : 17u);
        std::vector<double> errors;
        for (const Node& node : GridNodes(points, points == 17 ? 2 : 1)) {
            const auto& in = node.In;
            SCOPED_TRACE(testing::PrintToString(in));
            const auto out = Stored(link.get(), node);
            const auto reference = Eval16(plain.get(), in);
            const uint16_t curveK = Word(EvaluateCurveFloat(curve.get(), float(in[3] / 65535.0)));
            // Within three steps of the curve the plain result is kept; a
            // colour the solver cannot find keeps it too. Every other node
            // has the curve's K.
            if (out == reference) {
                if (c.SameColour && in[3] <= 32768) {
                    EXPECT_LE(std::abs(int(out[3]) - int(curveK)), 3);
                }
                continue;
            }
            EXPECT_EQ(out[3], curveK);
            const double total = (out[0] + out[1] + out[2] + out[3]) / 65535.0;
            EXPECT_LE(total, limit + 2.0 / 65535.0);
            LabColor printed, wanted;
            ApplyTransform(read.get(), out.data(), &printed, 1);
            ApplyTransform(read.get(), reference.data(), &wanted, 1);
            errors.push_back(LabDeltaE(&printed, &wanted));
        }
        ASSERT_FALSE(errors.empty());
        if (c.SameColour) {
            EXPECT_LT(Percentile(errors, 0.5), 0.5);
            EXPECT_LT(Percentile(errors, 0.9), 2.0);
        }
    }
}

// The sampler's pieces for one press to another (light to heavy unless
// given) under a plain intent (relative colorimetric unless given), with an
// ink limit chosen by the test.
struct PlaneParts {
    ProfilePtr from;
    ProfilePtr to;
    uint32_t plainIntent;
    ProfilePtr lab{BuildLabV4Profile(nullptr)};
    Chain chain{{from.get(), to.get()}, plainIntent};
    PipelinePtr plain = PlainLink(chain, plainIntent);
    CurvePtr curve = KCurve(chain, plainIntent);
    TransformPtr toLab{NewTwoProfileTransform(
        to.get(), CmykFloat, lab.get(), LabFloat, RenderingIntent::RelativeColorimetric,
        TransformFlag::NoOptimization | TransformFlag::NoPixelCache)};
    PipelinePtr deviceToPcs{ReadInputPipeline(to.get(), RenderingIntent::RelativeColorimetric)};

    explicit PlaneParts(ProfilePtr first = LightPress(), ProfilePtr second = HeavyPress(),
                        uint32_t intent = RenderingIntent::RelativeColorimetric)
        : from(std::move(first)), to(std::move(second)), plainIntent(intent)
    {
    }

    BlackPlaneCargo Cargo(double limit) const
    {
        return BlackPlaneCargo{plain.get(),       curve.get(),   toLab.get(),
                               deviceToPcs.get(), SpaceSig::Lab, limit};
    }

    // Where the sampler's search for an input starts: the plain link's inks,
    // their colour, and that colour with the curve's K in the encoding of
    // the printer's table (unit Lab).
    struct Start {
        float Plain[4];
        float Lab[3];
        float Target[4];
    };
    Start SearchStart(const std::array<uint16_t, 4>& in) const
    {
        Start s{};
        float ink[4];
        Words16ToFloats(in.data(), ink, 4);
        EvaluatePipelineFloat(ink, s.Plain, plain.get());
        const float percent[4] = {s.Plain[0] * 100, s.Plain[1] * 100, s.Plain[2] * 100,
                                  s.Plain[3] * 100};
        ApplyTransform(toLab.get(), percent, s.Lab, 1);
        s.Target[0] = s.Lab[0] / 100.0f;
        s.Target[1] = (s.Lab[1] + 128.0f) / 255.0f;
        s.Target[2] = (s.Lab[2] + 128.0f) / 255.0f;
        s.Target[3] = EvaluateCurveFloat(curve.get(), ink[3]);
        return s;
    }

    // The inks a search without halvings finds, scaled to the ink limit:
    // what the sampler wrote before it halved steps (the plain link's inks
    // when that search fails).
    std::array<uint16_t, 4> UnhalvedInks(const std::array<uint16_t, 4>& in, double limit) const
    {
        const Start s = SearchStart(in);
        float solved[4] = {s.Plain[0], s.Plain[1], s.Plain[2], s.Target[3]};
        if (!SolvePipelineInput(s.Target, solved, s.Plain, deviceToPcs.get()))
            return {Word(s.Plain[0]), Word(s.Plain[1]), Word(s.Plain[2]), Word(s.Plain[3])};
        const double sum = double(solved[0]) + solved[1] + solved[2];
        const double over = sum + solved[3] - limit;
        const double ratio = over > 0 ? (sum > 0 ? std::max(0.0, 1.0 - over / sum) : 0.0) : 1.0;
        return {Word(solved[0] * ratio), Word(solved[1] * ratio), Word(solved[2] * ratio),
                Word(solved[3])};
    }

    // How far 16-bit inks print from a Lab colour (CIE 1976), read as the
    // sampler reads them.
    double Distance(const std::array<uint16_t, 4>& inks, const float lab[3]) const
    {
        const float percent[4] = {inks[0] / 655.35f, inks[1] / 655.35f, inks[2] / 655.35f,
                                  inks[3] / 655.35f};
        float printed[3];
        ApplyTransform(toLab.get(), percent, printed, 1);
        const LabColor a = {printed[0], printed[1], printed[2]}, b = {lab[0], lab[1], lab[2]};
        return LabDeltaE(&a, &b);
    }
};

TEST(BlackPlanePreservingSampler, ScalesColourInksDownToTheLimit)
{
    PlaneParts parts;
    ASSERT_TRUE(parts.plain && parts.curve && parts.toLab && parts.deviceToPcs);
    const std::array<uint16_t, 4> inputs[] = {
        {30000, 30000, 30000, 20000}, {40000, 20000, 45000, 26000}, {20000, 45000, 10000, 30000}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(testing::PrintToString(in));
        const uint16_t curveK = Word(EvaluateCurveFloat(parts.curve.get(), float(in[3] / 65535.0)));
        BlackPlaneCargo unlimited = parts.Cargo(4.0);
        std::array<uint16_t, 4> free{};
        EXPECT_EQ(BlackPlanePreservingSampler(in.data(), free.data(), &unlimited), 1);
        ASSERT_EQ(free[3], curveK) << "the colour is solved for with the curve's K";
        const double colour = (free[0] + free[1] + free[2]) / 65535.0;
        const double k = free[3] / 65535.0;
        ASSERT_GT(colour + k, 1.0);

        // A limit below the total scales C, M and Y alike to meet it.
        const double limit = (colour + k + k) / 2.0;
        BlackPlaneCargo tight = parts.Cargo(limit);
        std::array<uint16_t, 4> limited{};
        BlackPlanePreservingSampler(in.data(), limited.data(), &tight);
        EXPECT_EQ(limited[3], free[3]);
        const double ratio = 1.0 - (colour + k - limit) / colour;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(limited[i], free[i] * ratio, 2.0) << i;
        EXPECT_NEAR((limited[0] + limited[1] + limited[2] + limited[3]) / 65535.0, limit,
                    4.0 / 65535.0);

        // K alone over the limit leaves no room for colour ink.
        BlackPlaneCargo blackOnly = parts.Cargo(k / 2.0);
        std::array<uint16_t, 4> black{};
        BlackPlanePreservingSampler(in.data(), black.data(), &blackOnly);
        EXPECT_EQ(black, (std::array<uint16_t, 4>{0, 0, 0, free[3]}));
    }

    // Pure black is the curve's black, whatever the limit.
    BlackPlaneCargo any = parts.Cargo(0.1);
    for (uint16_t k : {uint16_t(0), uint16_t(20000), uint16_t(65535)}) {
        const std::array<uint16_t, 4> in = {0, 0, 0, k};
        std::array<uint16_t, 4> out{};
        BlackPlanePreservingSampler(in.data(), out.data(), &any);
        EXPECT_EQ(out,
                  (std::array<uint16_t, 4>{
                      0, 0, 0, Word(EvaluateCurveFloat(parts.curve.get(), float(k / 65535.0)))}));
    }
}

// From the heavy press to the light one, colours whose plain link prints
// with 37 to 64 % black and whose K plane keeps 75 %: C, M and Y must come
// down a long way, and the first full step of the search for them clamps
// at an end of the inks and overshoots. A search that stopped there kept
// the plain link's C, M and Y under the new K, 6 to 13 delta E off; halving
// the step finds inks within 2 of the colour.
TEST(BlackPlanePreservingSampler, FindsTheColourWhenTheFirstStepOvershoots)
{
    struct Case {
        uint32_t PlainIntent;
        std::array<double, 4> Percent;
    };
    const Case cases[] = {
        {RenderingIntent::Perceptual, {12.5, 50.0, 0.0, 75.0}},
        {RenderingIntent::Perceptual, {37.5, 25.0, 12.5, 75.0}},
        {RenderingIntent::Perceptual, {50.0, 12.5, 37.5, 75.0}},
        {RenderingIntent::RelativeColorimetric, {12.5, 50.0, 0.0, 75.0}},
        {RenderingIntent::RelativeColorimetric, {37.5, 50.0, 12.5, 75.0}},
        {RenderingIntent::RelativeColorimetric, {0.0, 50.0, 100.0, 75.0}},
    };
    for (uint32_t intent :
         {RenderingIntent::Perceptual, RenderingIntent::RelativeColorimetric}) {
        PlaneParts parts(HeavyPress(), LightPress(), intent);
        ASSERT_TRUE(parts.plain && parts.curve && parts.toLab && parts.deviceToPcs);
        const double limit = EstimateTotalInkCoverage(parts.to.get()) / 100.0;
        BlackPlaneCargo cargo = parts.Cargo(limit);
        for (const Case& c : cases) {
            if (c.PlainIntent != intent) continue;
            SCOPED_TRACE(testing::PrintToString(c.Percent) + " intent " + std::to_string(intent));
            std::array<uint16_t, 4> in{};
            for (int i = 0; i < 4; ++i) in[i] = Word(c.Percent[i] / 100.0);
            const auto reference = Eval16(parts.plain.get(), in);

            // The fixture shows the fault: from the plain link's inks, the
            // search without halving stops where it began.
            const PlaneParts::Start start = parts.SearchStart(in);
            float stopped[4] = {};
            ASSERT_TRUE(SolvePipelineInput(start.Target, stopped, start.Plain,
                                           parts.deviceToPcs.get()));
            for (int i = 0; i < 3; ++i) ASSERT_EQ(stopped[i], start.Plain[i]) << i;
            ASSERT_GT(parts.Distance(parts.UnhalvedInks(in, limit), start.Lab), 5.0);

            std::array<uint16_t, 4> out{};
            EXPECT_EQ(BlackPlanePreservingSampler(in.data(), out.data(), &cargo), 1);
            EXPECT_EQ(out[3], Word(start.Target[3]));
            EXPECT_GT(out[3], reference[3] + Word(0.1));  // well more black than the plain link's
            EXPECT_LT(parts.Distance(out, start.Lab), 2.0);
        }
    }
}

// Halving never costs a colour: over a grid of inputs, no node prints
// farther from the plain link's colour than the inks of the search without
// halvings did, after both are scaled to the ink limit.
TEST(BlackPlanePreservingSampler, HalvedStepsNeverPrintFartherOff)
{
    for (uint32_t intent :
         {RenderingIntent::Perceptual, RenderingIntent::RelativeColorimetric}) {
        SCOPED_TRACE(intent);
        PlaneParts parts(HeavyPress(), LightPress(), intent);
        ASSERT_TRUE(parts.plain && parts.curve && parts.toLab && parts.deviceToPcs);
        const double limit = EstimateTotalInkCoverage(parts.to.get()) / 100.0;
        BlackPlaneCargo cargo = parts.Cargo(limit);
        uint32_t closer = 0;
        for (const Node& node : GridNodes(9, 1)) {
            // Pure black is the curve's black, with no search.
            if (node.In[0] == 0 && node.In[1] == 0 && node.In[2] == 0) continue;
            std::array<uint16_t, 4> out{};
            BlackPlanePreservingSampler(node.In.data(), out.data(), &cargo);
            const auto unhalved = parts.UnhalvedInks(node.In, limit);
            if (out == unhalved) continue;
            SCOPED_TRACE(testing::PrintToString(node.In));
            const PlaneParts::Start start = parts.SearchStart(node.In);
            const double now = parts.Distance(out, start.Lab);
            const double before = parts.Distance(unhalved, start.Lab);
            // Both sides are rounded to 16 bits after the sampler compared them.
            EXPECT_LE(now, before + 0.02);
            if (now < before - 1.0) ++closer;
        }
        EXPECT_GT(closer, 0u);
    }
}

TEST(BlackPlanePreserving, APrinterWithoutInkEstimateCannotBeLinked)
{
    ProfilePtr light = LightPress();
    // Without its perceptual separation the printer's ink cannot be
    // estimated; its colorimetric one still links.
    ProfilePtr blind = HeavyPress();
    ASSERT_TRUE(StoreTag(blind.get(), TagSig::BToA0, nullptr));
    ASSERT_EQ(EstimateTotalInkCoverage(blind.get()), 0.0);
    const uint32_t flags = TransformFlag::GridPoints(5);
    Chain plane({light.get(), blind.get()},
                RenderingIntent::RelativeColorimetricPreservingBlackPlane);
    EXPECT_FALSE(plane.Link(nullptr, flags));
    Chain ink({light.get(), blind.get()}, RenderingIntent::RelativeColorimetricPreservingBlackInk);
    EXPECT_TRUE(ink.Link(nullptr, flags));
}

// ---------------------------------------------------------------------------
// Failures

// A CMYK printer of two-point tables in a context, cheap enough to link once
// per allocation of a walk: every ink darkens (black alone down to L*
// `blackL`, at least 45, so that no corner is clipped at 0 and the table
// has no flat side), C, M and Y move a* and b*; its table ends in Lab or in
// XYZ. The separation is any that lays down ink.
ProfilePtr TinyPrinter(EngineContext* context, double blackL, ColorSpaceCode pcs = SpaceSig::Lab)
{
    uint16_t toPcs[16 * 3];
    for (uint32_t node = 0; node < 16; ++node) {
        const double c = (node >> 3) & 1, m = (node >> 2) & 1, y = (node >> 1) & 1, k = node & 1;
        const LabColor lab = {100.0 * (1.0 - 0.15 * (c + m + y) - (1.0 - blackL / 100.0) * k),
                              40.0 * (m - c), 40.0 * (y - m)};
        if (pcs == SpaceSig::Xyz) {
            XyzColor xyz;
            LabToXyz(nullptr, &xyz, &lab);
            XyzToEncoded(&toPcs[node * 3], &xyz);
        } else {
            LabToEncodedV2(&toPcs[node * 3], &lab);
        }
    }
    uint16_t toInk[8 * 4];
    for (uint32_t node = 0; node < 8; ++node) {
        const double first = (node >> 2) & 1, second = (node >> 1) & 1, third = node & 1;
        toInk[node * 4 + 0] = Word(0.3 * (1.0 - second));
        toInk[node * 4 + 1] = Word(0.3 * second);
        toInk[node * 4 + 2] = Word(0.3 * third);
        toInk[node * 4 + 3] = Word(1.0 - first);
    }
    PipelinePtr deviceToPcs(NewPipeline(context, 4, 3));
    PipelinePtr pcsToDevice(NewPipeline(context, 3, 4));
    EXPECT_TRUE(InsertStage(deviceToPcs.get(), StagePosition::Tail,
                            NewClutStage16(context, 2, 4, 3, toPcs)));
    EXPECT_TRUE(InsertStage(pcsToDevice.get(), StagePosition::Tail,
                            NewClutStage16(context, 2, 3, 4, toInk)));
    ProfilePtr printer(NewProfileHandle(context));
    SetProfileVersionNumber(printer.get(), 2.1);
    SetProfileDeviceClass(printer.get(), ProfileClass::Output);
    SetProfileColorSpace(printer.get(), SpaceSig::Cmyk);
    SetProfilePcs(printer.get(), pcs);
    EXPECT_TRUE(StoreTag(printer.get(), TagSig::AToB0, deviceToPcs.get()));
    EXPECT_TRUE(StoreTag(printer.get(), TagSig::BToA0, pcsToDevice.get()));
    return OpenProfileBytes(context, SaveBytes(printer.get()));
}

TEST(BlackPlanePreservingSampler, SolvesInTheEncodingOfThePrintersTable)
{
    // The same printer with a Lab and with an XYZ table; the plain link is
    // the identity, and the K curve asks for 80 % of the input's black.
    const double fourFifths[4] = {1.0, 0.8, 0.0, 0.0};
    CurvePtr curve(BuildParametricCurve(nullptr, 6, fourFifths));
    PipelinePtr identity(NewPipeline(nullptr, 4, 4));
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    ASSERT_TRUE(curve && identity && lab);
    const std::array<uint16_t, 4> inputs[] = {
        {20000, 25000, 15000, 30000}, {10000, 30000, 20000, 40000}, {25000, 10000, 30000, 20000}};
    for (ColorSpaceCode pcs : {SpaceSig::Lab, SpaceSig::Xyz}) {
        SCOPED_TRACE(Text(pcs));
        ProfilePtr printer = TinyPrinter(nullptr, 50.0, pcs);
        PipelinePtr deviceToPcs(
            ReadInputPipeline(printer.get(), RenderingIntent::RelativeColorimetric));
        TransformPtr toLab(NewTwoProfileTransform(
            printer.get(), CmykFloat, lab.get(), LabFloat, RenderingIntent::RelativeColorimetric,
            TransformFlag::NoOptimization | TransformFlag::NoPixelCache));
        TransformPtr read(NewTwoProfileTransform(printer.get(), Cmyk16, lab.get(), LabDouble,
                                                 RenderingIntent::RelativeColorimetric, 0));
        ASSERT_TRUE(printer && deviceToPcs && toLab && read);
        BlackPlaneCargo cargo{identity.get(),    curve.get(), toLab.get(),
                              deviceToPcs.get(), pcs,         4.0};
        for (const auto& in : inputs) {
            SCOPED_TRACE(testing::PrintToString(in));
            std::array<uint16_t, 4> out{};
            EXPECT_EQ(BlackPlanePreservingSampler(in.data(), out.data(), &cargo), 1);
            EXPECT_EQ(out[3], Word(0.8 * in[3] / 65535.0));
            // Less black, more colour ink, the same colour.
            EXPECT_GT(out[0] + out[1] + out[2], in[0] + in[1] + in[2]);
            LabColor printed, wanted;
            ApplyTransform(read.get(), out.data(), &printed, 1);
            ApplyTransform(read.get(), in.data(), &wanted, 1);
            EXPECT_LT(LabDeltaE(&printed, &wanted), 0.5);
        }
    }
}

// WalkAllocationFailures with room for the thousand-odd allocations of a
// black-plane link (its curves, its links and two transforms).
int WalkManyAllocationFailures(const std::function<bool()>& attempt)
{
    for (int budget = 0; budget < 4000; ++budget) {
        const int before = LimitedMemory::LiveBlocks.load();
        LimitedMemory::AllocationsLeft = budget;
        const bool ok = attempt();
        LimitedMemory::AllocationsLeft = -1;
        EXPECT_EQ(LimitedMemory::LiveBlocks.load(), before) << "leak with budget " << budget;
        if (ok) return budget;
    }
    ADD_FAILURE() << "never succeeded";
    return 0;
}

TEST(BlackPreservingLinks, AllocationFailuresLeaveNothingBehind)
{
    BudgetContext context;
    ProfilePtr first = TinyPrinter(context, 55.0);
    ProfilePtr second = TinyPrinter(context, 50.0);
    ProfilePtr limit(InkLimiting(context, SpaceSig::Cmyk, 250.0));
    ASSERT_TRUE(first && second && limit);
    const uint32_t flags = TransformFlag::GridPoints(3);
    for (uint32_t intent : {10u, 13u}) {
        SCOPED_TRACE(intent);
        Chain chain({first.get(), second.get(), limit.get()}, intent);
        // Read every table once, so the walk sees only what linking allocates.
        ASSERT_TRUE(chain.Link(context, flags));
        const int failures =
            WalkManyAllocationFailures([&] { return bool(chain.Link(context, flags)); });
        EXPECT_GT(failures, 100);
    }
}

}  // namespace
}  // namespace cms
