// The pieces of a purity link: the Newton search on a pair table, the pair
// stages that match a two-ink colour with the printer's same two inks, and
// the ink curves of equal darkness.
#include "presses.h"

#include "purity/purity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace apptest;
using namespace cms;
using Black = cms::press::BlackGeneration;

namespace {

struct PipelineFreer {
    void operator()(ColorPipeline* pipeline) const { DestroyPipeline(pipeline); }
};
using PipelinePtr = std::unique_ptr<ColorPipeline, PipelineFreer>;

struct CurveFreer {
    void operator()(ToneCurve* curve) const { DestroyToneCurve(curve); }
};
using CurvePtr = std::unique_ptr<ToneCurve, CurveFreer>;

// A pair table that is linear in both inks: L* = 30 + 60 a, and the second
// value = base + span b (a hue may run past 360, as one read on a circle).
PipelinePtr linearTable(double base, double span)
{
    PipelinePtr table(NewPipeline(nullptr, 2, 2));
    PipelineStage* grid = NewClutStageFloat(nullptr, 33, 2, 2, nullptr);
    EXPECT_TRUE(grid && InsertStage(table.get(), StagePosition::Tail, grid));
    const double line[2] = {base, span};
    SampleClutFloat(
        grid,
        [](const float in[], float out[], void* cargo) {
            const double* l = static_cast<const double*>(cargo);
            out[0] = float(30.0 + 60.0 * in[0]);
            out[1] = float(l[0] + l[1] * in[1]);
            return 1;
        },
        const_cast<double*>(line), 0);
    return table;
}

TEST(PurityNewtonSearch, FindsThePairOnLinearTables)
{
    const float none[2] = {-1, -1};  // marks "no start pair"
    struct Case {
        const char* name;
        uint32_t type;
        double base, span;
        float target[2];
        float start[2];
        float expected[2];
        double error;  // of the expected pair
    } cases[] = {
        {"hue below 360", 0, 340, 30, {45, 350}, {0.3f, 0.3f}, {0.25f, 1.0f / 3}, 0},
        // 5 degrees is 365 on this table: 15 degrees from the start's 350,
        // not 345.
        {"hue across 0/360", 0, 340, 30, {60, 5}, {0.3f, 0.3f}, {0.5f, 25.0f / 30}, 0},
        {"hue across 0/360, no start pair", 2, 340, 30, {42, 2}, {-1, -1}, {0.2f, 22.0f / 30},
         0},
        // At full ink the difference steps backwards; its column keeps its
        // sign, so the step still goes down to the target.
        {"from full ink", 1, 340, 30, {48, 355}, {1.0f, 1.0f}, {0.3f, 0.5f}, 0},
        // Chroma is no angle: 190 apart is 190 apart.
        {"chroma 190 apart", 3, 10, 190, {60, 10}, {0.5f, 1.0f}, {0.5f, 0.0f}, 0},
        // Out of reach: the nearest pair at full ink, 10 L* short.
        {"lightness beyond the table", 4, 10, 190, {100, 105}, {0.5f, 0.5f}, {1.0f, 0.5f},
         std::sqrt(0.7) * 10},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PipelinePtr table = linearTable(row.base, row.span);
        float found[2] = {-1, -1};
        const bool noStart = row.start[0] == none[0];
        const double error = purityNewtonSearch(row.target, found, noStart ? nullptr : row.start,
                                                table.get(), row.type);
        EXPECT_NEAR(error, row.error, 1e-3);
        EXPECT_NEAR(found[0], row.expected[0], 1e-4);
        EXPECT_NEAR(found[1], row.expected[1], 1e-4);
    }
}

// A table that measures nothing (NaN) leaves the search at its start with
// an error no pair is accepted with.
TEST(PurityNewtonSearch, NaNMeasuresLeaveTheStartPair)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values(33 * 33 * 2, nan);
    PipelinePtr table(NewPipeline(nullptr, 2, 2));
    ASSERT_TRUE(InsertStage(table.get(), StagePosition::Tail,
                            NewClutStageFloat(nullptr, 33, 2, 2, values.data())));
    const float target[2] = {50, 10};
    const float start[2] = {0.4f, 0.7f};
    float found[2];
    EXPECT_GT(purityNewtonSearch(target, found, start, table.get(), 0), 20.0);
    EXPECT_EQ(found[0], start[0]);
    EXPECT_EQ(found[1], start[1]);
}

// The channels of each pair type, as the stage must keep them.
constexpr int kPairInks[6][2] = {{1, 2}, {0, 2}, {0, 1}, {2, 3}, {0, 3}, {1, 3}};

// Through a chain that darkens every colour between two presses, a two-ink
// input is matched with the output press's same two inks: the printed
// lightness and hue (with black: chroma) of the result are the target's,
// within the pair table's precision.
TEST(PurityPairStage, MatchesTheTargetWithTheSameTwoInks)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr heavy(openPress(Black::Heavy));
    ProfilePtr darken(buildDarkeningAbstract());
    ASSERT_TRUE(light && heavy && darken);
    ProfileHandle* chain[3] = {light.get(), darken.get(), heavy.get()};
    const uint32_t intents[3] = {1, 1, 1};
    const uint32_t compensation[3] = {0, 0, 0};
    const double adaptation[3] = {1, 1, 1};
    const float amounts[][2] = {{0.25f, 0.2f}, {0.3f, 0.15f}, {0.2f, 0.4f}, {0.45f, 0.45f}};
    for (uint32_t type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        PipelinePtr pair(purityPairStage(purityContext(), type, 3, intents, chain, compensation,
                                         adaptation, 0));
        ASSERT_NE(pair, nullptr);
        ASSERT_EQ(CountStages(pair.get()), 1u);
        EXPECT_EQ(GetStageType(GetFirstStage(pair.get())), kPurityPairSignature);
        std::vector<float> inputs, outputs;
        for (const auto& amount : amounts) {
            float in[4] = {0, 0, 0, 0};
            in[kPairInks[type][0]] = amount[0];
            in[kPairInks[type][1]] = amount[1];
            float out[4];
            EvaluatePipelineFloat(in, out, pair.get());
            inputs.insert(inputs.end(), in, in + 4);
            outputs.insert(outputs.end(), out, out + 4);
        }
        const std::vector<LabColor> targets = labOf(chain, 2, inputs);
        const std::vector<LabColor> printed = labOf(chain + 2, 1, outputs);
        for (size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(i);
            const float* out = &outputs[i * 4];
            for (int c = 0; c < 4; ++c) {
                if (c != kPairInks[type][0] && c != kPairInks[type][1]) {
                    EXPECT_EQ(out[c], 0.0f);
                }
            }
            LchColor want, got;
            LabToLch(&want, &targets[i]);
            LabToLch(&got, &printed[i]);
            EXPECT_NEAR(got.L, want.L, 1.0);
            if (type < 3) {
                EXPECT_NEAR(hueDifference(got.h, want.h), 0.0, 1.5);
            } else {
                EXPECT_NEAR(got.C, want.C, 1.5);
            }
            // Darker than the input asks for more of the inks.
            EXPECT_GT(out[kPairInks[type][0]] + out[kPairInks[type][1]],
                      inputs[i * 4 + kPairInks[type][0]] + inputs[i * 4 + kPairInks[type][1]]);
        }
    }
}

// Reds of magenta and yellow sit on both sides of hue 0. Turned below 0 by
// an abstract profile, the target of a red whose own hue is just above 0
// lies across the boundary: the search goes there (towards pure magenta)
// instead of taking the turn for a difference of nearly 360 degrees and
// giving up.
TEST(PurityPairStage, RedsAcrossHueZeroAreFound)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr heavy(openPress(Black::Heavy));
    ProfilePtr turn(buildHueTurningAbstract(-6.0));
    ASSERT_TRUE(light && heavy && turn);
    ProfileHandle* chain[3] = {light.get(), turn.get(), heavy.get()};
    const uint32_t intents[3] = {1, 1, 1};
    const uint32_t compensation[3] = {0, 0, 0};
    const double adaptation[3] = {1, 1, 1};
    PipelinePtr pair(purityPairStage(purityContext(), 0, 3, intents, chain, compensation,
                                     adaptation, 0));
    ASSERT_NE(pair, nullptr);
    const float reds[][2] = {{1.0f, 0.0625f}, {0.75f, 0.0625f}, {0.6f, 0.1f}, {1.0f, 0.25f},
                             {0.9f, 0.3f}};
    std::vector<float> inputs, outputs;
    for (const auto& red : reds) {
        const float in[4] = {0, red[0], red[1], 0};
        float out[4];
        EvaluatePipelineFloat(in, out, pair.get());
        inputs.insert(inputs.end(), in, in + 4);
        outputs.insert(outputs.end(), out, out + 4);
    }
    const std::vector<LabColor> own = labOf(chain, 1, inputs);
    const std::vector<LabColor> targets = labOf(chain, 2, inputs);
    const std::vector<LabColor> printed = labOf(chain + 2, 1, outputs);
    for (size_t i = 0; i < std::size(reds); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outputs[i * 4], 0.0f);
        EXPECT_EQ(outputs[i * 4 + 3], 0.0f);
        LchColor input, want, got;
        LabToLch(&input, &own[i]);
        LabToLch(&want, &targets[i]);
        LabToLch(&got, &printed[i]);
        const double missed = std::fabs(hueDifference(got.h, want.h));
        EXPECT_LT(missed, std::fabs(hueDifference(input.h, want.h)) - 2.0);
        EXPECT_LT(missed, 3.0);
        EXPECT_NEAR(got.L, want.L, 1.0);
    }
}

// Over two presses that print alike each ink curve is the identity. A chain
// that only darkens raises cyan, magenta and black, while yellow, whose
// strength is how yellow it prints, stays.
TEST(PurityInkCurve, FollowsDarknessAndYellowness)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr heavy(openPress(Black::Heavy));
    ProfilePtr darken(buildDarkeningAbstract());
    ASSERT_TRUE(light && heavy && darken);
    const uint32_t intents[3] = {1, 1, 1};
    const uint32_t compensation[3] = {0, 0, 0};
    const double adaptation[3] = {1, 1, 1};
    ProfileHandle* alike[2] = {light.get(), heavy.get()};
    ProfileHandle* darker[3] = {light.get(), darken.get(), heavy.get()};
    for (uint32_t ink = 0; ink < 4; ++ink) {
        SCOPED_TRACE(ink);
        CurvePtr same(purityInkCurve(purityContext(), ink, 4096, 2, intents, alike, compensation,
                                     adaptation, 0));
        CurvePtr dark(purityInkCurve(purityContext(), ink, 4096, 3, intents, darker,
                                     compensation, adaptation, 0));
        ASSERT_TRUE(same && dark);
        for (float x = 0.1f; x < 0.95f; x += 0.1f) {
            EXPECT_NEAR(EvaluateCurveFloat(same.get(), x), x, 0.01f) << x;
            if (ink == 2) {
                EXPECT_NEAR(EvaluateCurveFloat(dark.get(), x), x, 0.02f) << x;
            } else {
                EXPECT_GT(EvaluateCurveFloat(dark.get(), x), x + 0.03f) << x;
            }
        }
    }
}

// A CMYK output profile whose black darkens, then lightens, then darkens
// again. As the input of a chain its black response folds back, and so
// does the joined curve, which is then made non-decreasing.
ProfileHandle* buildFoldingBlackPrinter()
{
    PipelineStage* grid = NewClutStage16(nullptr, 33, 4, 3, nullptr);
    SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void*) {
            const double k = in[3] / 65535.0;
            const double cmy = (in[0] + in[1] + in[2]) / (3 * 65535.0);
            double lightness = k < 0.4 ? 1.0 - 1.2 * k
                               : k < 0.7 ? 0.52 + 0.6 * (k - 0.4)
                                         : 0.7 - 2.0 * (k - 0.7);
            lightness *= 1.0 - 0.5 * cmy;
            const float lab[3] = {float(lightness), 0.5f, 0.5f};
            FloatsToWords16(lab, out, 3);
            return 1;
        },
        nullptr, 0);
    ColorPipeline* table = NewPipeline(nullptr, 4, 3);
    ProfileHandle* profile = NewProfileHandle(nullptr);
    bool ok = grid && table && profile && InsertStage(table, StagePosition::Tail, grid);
    if (ok) {
        SetProfileVersionNumber(profile, 4.4);
        SetProfileDeviceClass(profile, ProfileClass::Output);
        SetProfileColorSpace(profile, SpaceSig::Cmyk);
        SetProfilePcs(profile, SpaceSig::Lab);
        ok = StoreTag(profile, TagSig::AToB0, table) && StoreTag(profile, TagSig::AToB1, table) &&
             StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz());
    } else if (!table) {
        DestroyStage(grid);
    }
    DestroyPipeline(table);
    if (!ok) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

TEST(PurityInkCurve, FoldingResponseGivesNonDecreasingCurve)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr folding(buildFoldingBlackPrinter());
    ASSERT_TRUE(light && folding);
    ProfileHandle* chain[2] = {folding.get(), light.get()};
    const uint32_t intents[2] = {1, 1};
    const uint32_t compensation[2] = {0, 0};
    const double adaptation[2] = {1, 1};
    CurvePtr black(purityInkCurve(purityContext(), 3, 4096, 2, intents, chain, compensation,
                                  adaptation, 0));
    ASSERT_NE(black, nullptr);
    EXPECT_TRUE(IsCurveMonotonic(black.get()));
    float previous = EvaluateCurveFloat(black.get(), 1.0f / 255);
    for (int i = 2; i < 256; ++i) {
        const float value = EvaluateCurveFloat(black.get(), i / 255.0f);
        EXPECT_GE(value, previous - 1e-6f) << i;
        previous = value;
    }
}

// The ink curves need a chain from CMYK into a CMYK printer with a profile
// of its own before the printer.
TEST(PurityInkCurve, NeedsCmykIntoAPrinter)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr srgb(BuildSrgbProfile());
    ProfilePtr link(BuildInkLimitingLink(SpaceSig::Cmyk, 300.0));
    ASSERT_TRUE(light && srgb && link);
    const uint32_t intents[2] = {1, 1};
    const uint32_t compensation[2] = {0, 0};
    const double adaptation[2] = {1, 1};
    struct Case {
        const char* name;
        std::vector<ProfileHandle*> chain;
    } cases[] = {
        {"RGB first", {srgb.get(), light.get()}},
        {"a device link last", {light.get(), link.get()}},
        {"the printer alone", {light.get()}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        for (uint32_t ink = 0; ink < 4; ++ink)
            EXPECT_EQ(purityInkCurve(purityContext(), ink, 256, uint32_t(row.chain.size()),
                                     intents, row.chain.data(), compensation, adaptation, 0),
                      nullptr);
    }
}

}  // namespace
