// The purity intents as the program uses them: registered in both engine
// contexts, linking a CMYK-to-CMYK chain into a grid that keeps pure inks
// pure, and any other chain exactly as the plain intent.
#include "presses.h"
#include "support.h"

#include "color/setup.h"
#include "color/policy.h"
#include "color/profiles.h"
#include "purity/purity.h"
#include "settings/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace apptest;
using namespace cms;
using Black = cms::press::BlackGeneration;

namespace {

constexpr uint32_t kCopyAndNoOpt = TransformFlag::CopyExtraChannels | TransformFlag::NoOptimization;

std::vector<uint8_t> applyTo(Transform* transform, const void* pixels, uint32_t count,
                             uint32_t outFormat)
{
    std::vector<uint8_t> out(size_t(count) * FormatChannels(outFormat) *
                             FormatSampleSize(outFormat));
    ApplyTransform(transform, pixels, out.data(), count);
    return out;
}

// Chains that are not CMYK to CMYK: the purity intent links them as its
// plain intent, to the byte.
TEST(PurityIntents, OtherChainsLinkExactlyAsThePlainIntent)
{
    ensureColorEngine();
    struct Case {
        const char* name;
        const char* input;
        const char* output;
        uint32_t inFormat;
        uint32_t outFormat;
        uint32_t purity;
        uint32_t plain;
        uint32_t flags;
    } cases[] = {
        {"RGB to the press, relative", "*srgb", "*swop", kRgb16, kCmyk16, 21, 1, kCopyAndNoOpt},
        {"RGB to the press, relative, optimised", "*srgb", "*swop", kRgb8, kCmyk8, 21, 1, 0},
        {"RGB to the press, perceptual", "*applergb", "*swop", kRgb8, kCmyk8, 20, 0, kCopyAndNoOpt},
        {"RGB to the press, saturation", "*srgb", "*swop", kRgb16, kCmyk16, 22, 2, kCopyAndNoOpt},
        {"the press to RGB, relative", "*swop", "*srgb", kCmyk16, kRgb16, 21, 1, kCopyAndNoOpt},
        {"RGB to RGB, relative", "*srgb", "*argb", kRgb8, kRgb8, 21, 1, kCopyAndNoOpt},
        {"the press to Lab, relative", "*swop", "*lab", kCmyk16, kLabDouble, 21, 1, kCopyAndNoOpt},
    };
    // 2048 pixels of varied bytes in any of the cases' input formats.
    std::vector<uint8_t> pixels(2048 * 4 * 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 2654435761u) >> 13);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ProfilePtr input(openProfile(QString::fromLatin1(row.input)));
        ProfilePtr output(openProfile(QString::fromLatin1(row.output)));
        ASSERT_TRUE(input && output);
        ProfileHandle* chain[2] = {input.get(), output.get()};
        for (EngineContext* context : {normalEngineContext(), speedEngineContext()}) {
            TransformPtr purity(NewTransformFromProfiles(context, chain, 2, row.inFormat,
                                                         row.outFormat, row.purity, row.flags));
            TransformPtr plain(NewTransformFromProfiles(context, chain, 2, row.inFormat,
                                                        row.outFormat, row.plain, row.flags));
            ASSERT_NE(purity, nullptr);
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(applyTo(purity.get(), pixels.data(), 2048, row.outFormat),
                      applyTo(plain.get(), pixels.data(), 2048, row.outFormat));
        }
    }
    // A context without the plug-in does not know the codes.
    EngineContext* bare = CreateEngineContext(nullptr, nullptr);
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    ProfileHandle* chain[2] = {srgb.get(), srgb.get()};
    for (uint32_t intent : {20u, 21u, 22u})
        EXPECT_EQ(NewTransformFromProfiles(bare, chain, 2, kRgb8, kRgb8, intent, 0), nullptr);
    DestroyEngineContext(bare);
}

// The 16-bit coordinates of every node of the 17-point CMYK grid, in the
// order of the grid's table.
std::vector<std::array<uint16_t, 4>> gridNodes()
{
    std::vector<std::array<uint16_t, 4>> nodes;
    const uint32_t points[4] = {17, 17, 17, 17};
    VisitGridNodes16(
        4, points,
        [](const uint16_t in[], uint16_t*, void* cargo) {
            static_cast<std::vector<std::array<uint16_t, 4>>*>(cargo)->push_back(
                {in[0], in[1], in[2], in[3]});
            return 1;
        },
        &nodes);
    return nodes;
}

int inkCount(const std::array<uint16_t, 4>& cmyk)
{
    return int(std::count_if(cmyk.begin(), cmyk.end(), [](uint16_t v) { return v > 0; }));
}

// The grid of a purity link, node by node: no ink stays no ink, one ink
// stays that ink alone and never falls as the input rises, two inks stay
// those two (or the node keeps its input when the search fails), three or
// four inks are the plain conversion of the node, and with keep-full-black
// an input K of 100 % stays 100 %.
TEST(PurityLink, EveryGridNodeKeepsItsInks)
{
    struct Case {
        const char* name;
        Black input;
        Black output;  // the program's "*swop" when Light
        uint32_t intent;
        uint32_t flags;
    } cases[] = {
        {"heavy black to the program's press, relative", Black::Heavy, Black::Light, 21,
         kCopyAndNoOpt},
        {"the program's press to heavy black, perceptual, full black", Black::Light,
         Black::Heavy, 20, kCopyAndNoOpt | TransformFlag::KeepFullBlack},
        {"heavy to no black generation, saturation", Black::Heavy, Black::None, 22,
         TransformFlag::KeepFullBlack},
    };
    const std::vector<std::array<uint16_t, 4>> nodes = gridNodes();
    ASSERT_EQ(nodes.size(), 83521u);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto open = [](Black black) {
            return ProfilePtr(black == Black::Light ? openProfile(QStringLiteral("*swop"))
                                                    : openPress(black));
        };
        ProfilePtr input = open(row.input);
        ProfilePtr output = open(row.output);
        ASSERT_TRUE(input && output);
        ProfileHandle* chain[2] = {input.get(), output.get()};
        const uint32_t intents[2] = {row.intent, row.intent};
        const uint32_t compensation[2] = {0, 0};
        const double adaptation[2] = {1.0, 1.0};
        ColorPipeline* linked =
            purityLink(purityContext(), 2, intents, chain, compensation, adaptation, row.flags);
        ASSERT_NE(linked, nullptr);
        // One 16-bit grid and nothing else: the pair stages, which cannot be
        // copied, stay out of the pipeline the optimiser copies.
        ASSERT_EQ(CountStages(linked), 1u);
        PipelineStage* grid = GetFirstStage(linked);
        ASSERT_EQ(GetStageType(grid), StageSignature::Clut);
        const auto* clut = static_cast<const ClutData*>(GetStageData(grid));
        ASSERT_EQ(clut->HasFloatValues, 0u);
        ASSERT_EQ(clut->EntryCount, nodes.size() * 4);

        TransformPtr plain(NewTransformFromProfiles(purityContext(), chain, 2, kCmyk16, kCmyk16,
                                                    row.intent - 20, row.flags));
        ASSERT_NE(plain, nullptr);
        const bool fullBlack = (row.flags & TransformFlag::KeepFullBlack) != 0;
        // The last output of each single-ink ramp, by ink.
        std::array<uint16_t, 4> ramp = {};
        int failures = 0;
        for (size_t n = 0; n < nodes.size() && failures < 10; ++n) {
            const std::array<uint16_t, 4>& in = nodes[n];
            std::array<uint16_t, 4> out;
            std::memcpy(out.data(), clut->Table.Words + n * 4, sizeof out);
            std::array<uint16_t, 4> expected = out;
            const int inks = inkCount(in);
            if (inks == 0) {
                expected = {0, 0, 0, 0};
            } else if (inks == 1) {
                for (int c = 0; c < 4; ++c) {
                    if (in[c] == 0) {
                        expected[c] = 0;
                    } else {
                        EXPECT_GE(out[c], ramp[c]) << "ink " << c << " at " << in[c];
                        ramp[c] = out[c];
                    }
                }
            } else if (inks == 2) {
                // Either the pair found, or the node itself when the search
                // missed: the other two inks are 0 both ways.
                for (int c = 0; c < 4; ++c)
                    if (in[c] == 0)
                        expected[c] = 0;
            } else {
                ApplyTransform(plain.get(), in.data(), expected.data(), 1);
            }
            if (fullBlack && in[3] == 0xFFFF)
                expected[3] = 0xFFFF;
            if (out != expected) {
                ++failures;
                ADD_FAILURE() << "node " << in[0] << " " << in[1] << " " << in[2] << " "
                              << in[3] << " gives " << out[0] << " " << out[1] << " " << out[2]
                              << " " << out[3] << ", expected " << expected[0] << " "
                              << expected[1] << " " << expected[2] << " " << expected[3];
            }
        }
        DestroyPipeline(linked);
    }
}

// CMYK values of a conversion, 0..1, from 8-bit, 16-bit or float buffers.
std::vector<double> inksOf(const std::vector<uint8_t>& buffer, uint32_t format)
{
    std::vector<double> inks(buffer.size() / FormatSampleSize(format));
    for (size_t i = 0; i < inks.size(); ++i) {
        if (IsFloatFormat(format)) {
            float f;
            std::memcpy(&f, buffer.data() + i * 4, 4);
            inks[i] = f / 100.0;
        } else if (FormatSampleSize(format) == 2) {
            uint16_t w;
            std::memcpy(&w, buffer.data() + i * 2, 2);
            inks[i] = w / 65535.0;
        } else {
            inks[i] = buffer[i] / 255.0;
        }
    }
    return inks;
}

// CMYK pixels (0..1) packed into a format.
std::vector<uint8_t> packInks(const std::vector<std::array<double, 4>>& pixels, uint32_t format)
{
    std::vector<uint8_t> buffer(pixels.size() * 4 * FormatSampleSize(format));
    for (size_t i = 0; i < pixels.size() * 4; ++i) {
        const double v = pixels[i / 4][i % 4];
        if (IsFloatFormat(format)) {
            const float f = float(v * 100.0);
            std::memcpy(buffer.data() + i * 4, &f, 4);
        } else if (FormatSampleSize(format) == 2) {
            const uint16_t w = uint16_t(std::lround(v * 65535.0));
            std::memcpy(buffer.data() + i * 2, &w, 2);
        } else {
            buffer[i] = uint8_t(std::lround(v * 255.0));
        }
    }
    return buffer;
}

class PurityJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureColorEngine();
        resetToDefaults(settings.get(), folder.path());
        settings.get()->setValue(QStringLiteral("intent_cmyk/on"), true);
        output.reset(openProfile(QStringLiteral("*swop")));
        ASSERT_NE(output, nullptr);
    }

    // The job's transform from the heavy-black press into the program's
    // press; null when there is none.
    Transform* transform(uint32_t inFormat, uint32_t outFormat)
    {
        return createTransform(settings.get(), openPress(Black::Heavy), inFormat, output.get(),
                               outFormat);
    }

    QTemporaryDir folder;
    TempSettings settings;
    ProfilePtr output;
};

// Between the nodes too: an input of one ink gives that ink alone, an input
// of two inks those two alone (cyan and yellow; the reds of magenta and
// yellow, whose hues start just below 360 and pass 0), nothing stays
// nothing, in every sample size and whether the job optimises or not.
TEST_F(PurityJobs, PureInksAndPairsStayPure)
{
    std::vector<std::array<double, 4>> pixels = {{0, 0, 0, 0}};
    for (double v : {0.02, 0.3, 0.55, 0.81, 1.0})
        for (int c = 0; c < 4; ++c) {
            std::array<double, 4> ink = {};
            ink[c] = v;
            pixels.push_back(ink);
        }
    for (double a : {0.05, 0.4, 0.77, 1.0})
        for (double b : {0.01, 0.03, 0.12, 0.5, 0.9}) {
            pixels.push_back({a, 0, b, 0});  // greens
            pixels.push_back({0, a, b, 0});  // reds, from magenta's hue up
            pixels.push_back({b, a, 0, 0});  // violets
            pixels.push_back({0, 0, a, b});
            pixels.push_back({a, 0, 0, b});
            pixels.push_back({0, b, 0, a});
        }
    struct Case {
        const char* name;
        int choice;
        int favorSpeed;
        uint32_t format;
    } cases[] = {
        {"perceptual, 16 bits", IntentChoice::PurityPerceptual, 0, kCmyk16},
        {"relative colorimetric, 8 bits", IntentChoice::PurityRelativeColorimetric, 0, kCmyk8},
        {"saturation, floats", IntentChoice::PuritySaturation, 0, kCmykFloat},
        {"relative colorimetric, optimised", IntentChoice::PurityRelativeColorimetric, 1, kCmyk16},
        {"perceptual, speed context", IntentChoice::PurityPerceptual, 2, kCmyk8},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        settings.get()->setValue(QStringLiteral("intent_cmyk"), row.choice);
        settings.get()->setValue(QStringLiteral("favor_speed"), row.favorSpeed);
        TransformPtr job(transform(row.format, row.format));
        ASSERT_NE(job, nullptr);
        const std::vector<uint8_t> in = packInks(pixels, row.format);
        const std::vector<double> out =
            inksOf(applyTo(job.get(), in.data(), uint32_t(pixels.size()), row.format), row.format);
        const std::vector<double> given = inksOf(in, row.format);
        for (size_t p = 0; p < pixels.size(); ++p) {
            for (int c = 0; c < 4; ++c) {
                if (given[p * 4 + c] != 0.0)
                    continue;
                EXPECT_EQ(out[p * 4 + c], 0.0)
                    << "pixel " << pixels[p][0] << " " << pixels[p][1] << " " << pixels[p][2]
                    << " " << pixels[p][3] << ", channel " << c;
            }
        }
    }
}

// "intent_cmyk/maxk": every input with 100 % black keeps 100 % black,
// however many inks it holds; without it the darkest mixes are separated
// as the press wants them.
TEST_F(PurityJobs, KeepFullBlackHoldsEveryFullBlackInput)
{
    std::vector<std::array<double, 4>> pixels;
    for (double c : {0.0, 0.5, 1.0})
        for (double m : {0.0, 0.3, 1.0})
            for (double y : {0.0, 0.7, 1.0})
                pixels.push_back({c, m, y, 1.0});
    const std::vector<uint8_t> in = packInks(pixels, kCmyk8);
    for (bool maxk : {true, false}) {
        SCOPED_TRACE(maxk ? "keeping full black" : "not keeping it");
        settings.get()->setValue(QStringLiteral("intent_cmyk/maxk"), maxk);
        TransformPtr job(transform(kCmyk8, kCmyk8));
        ASSERT_NE(job, nullptr);
        const std::vector<uint8_t> out =
            applyTo(job.get(), in.data(), uint32_t(pixels.size()), kCmyk8);
        int full = 0;
        for (size_t p = 0; p < pixels.size(); ++p)
            full += out[p * 4 + 3] == 255;
        if (maxk)
            EXPECT_EQ(full, int(pixels.size()));
        else
            EXPECT_LT(full, int(pixels.size()));
    }
}

// An ink limit ends the chain with a CMYK device link: it is applied to the
// grid's result, so no output passes the limit, and one or two inks, which
// the limiter leaves alone below it, stay pure.
TEST_F(PurityJobs, InkLimiterAfterTheGridCapsTotalInk)
{
    std::vector<std::array<double, 4>> pixels;
    for (double c : {0.0, 0.4, 1.0})
        for (double m : {0.0, 0.6, 1.0})
            for (double y : {0.0, 0.9, 1.0})
                for (double k : {0.0, 0.5, 1.0})
                    pixels.push_back({c, m, y, k});
    const std::vector<uint8_t> in = packInks(pixels, kCmykFloat);
    auto mostInk = [&](bool limited, bool* pure) {
        settings.get()->setValue(QStringLiteral("inklimit/on"), limited);
        settings.get()->setValue(QStringLiteral("inklimit/val"), 250);
        TransformPtr job(transform(kCmykFloat, kCmykFloat));
        EXPECT_NE(job, nullptr);
        if (!job)
            return 0.0;
        const std::vector<double> out = inksOf(
            applyTo(job.get(), in.data(), uint32_t(pixels.size()), kCmykFloat), kCmykFloat);
        double most = 0;
        *pure = true;
        for (size_t p = 0; p < pixels.size(); ++p) {
            most = std::max(most, out[p * 4] + out[p * 4 + 1] + out[p * 4 + 2] + out[p * 4 + 3]);
            const auto inks = std::count_if(pixels[p].begin(), pixels[p].end(),
                                            [](double v) { return v > 0.0; });
            for (int c = 0; c < 4; ++c)
                *pure = *pure && (inks > 2 || pixels[p][c] != 0.0 || out[p * 4 + c] == 0.0);
        }
        return most * 100.0;
    };
    bool pure = false;
    EXPECT_GT(mostInk(false, &pure), 260.0);
    EXPECT_TRUE(pure);
    EXPECT_LE(mostInk(true, &pure), 250.5);
    EXPECT_TRUE(pure);
}

// CMYK device links after the printer are set aside and applied to the
// grid's result in order; a CMYK chain that does not end in a printer, and
// counts outside 1..255, cannot be linked.
TEST(PurityLink, TrailingDeviceLinksFollowTheGrid)
{
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr heavy(openPress(Black::Heavy));
    ProfilePtr limiter(BuildInkLimitingLink(SpaceSig::Cmyk, 220.0));
    ProfilePtr tighter(BuildInkLimitingLink(SpaceSig::Cmyk, 150.0));
    ASSERT_TRUE(light && heavy && limiter && tighter);
    ProfileHandle* chain[4] = {light.get(), heavy.get(), limiter.get(), tighter.get()};
    const uint32_t intents[4] = {21, 21, 21, 21};
    const uint32_t compensation[4] = {0, 0, 0, 0};
    const double adaptation[4] = {1, 1, 1, 1};
    EngineContext* context = purityContext();

    ColorPipeline* grid = purityLink(context, 2, intents, chain, compensation, adaptation, 0);
    ColorPipeline* limited = purityLink(context, 4, intents, chain, compensation, adaptation, 0);
    ColorPipeline* first = ReadDeviceLinkPipeline(limiter.get(), 1);
    ColorPipeline* second = ReadDeviceLinkPipeline(tighter.get(), 1);
    ASSERT_TRUE(grid && limited && first && second);
    EXPECT_EQ(GetStageType(GetFirstStage(limited)), StageSignature::Clut);
    for (float c : {0.0f, 0.3f, 1.0f})
        for (float m : {0.0f, 0.8f, 1.0f})
            for (float y : {0.0f, 0.55f, 1.0f})
                for (float k : {0.0f, 0.25f, 1.0f}) {
                    const float in[4] = {c, m, y, k};
                    float viaGrid[4], viaFirst[4], expected[4], out[4];
                    EvaluatePipelineFloat(in, viaGrid, grid);
                    EvaluatePipelineFloat(viaGrid, viaFirst, first);
                    EvaluatePipelineFloat(viaFirst, expected, second);
                    EvaluatePipelineFloat(in, out, limited);
                    for (int i = 0; i < 4; ++i)
                        EXPECT_EQ(out[i], expected[i]) << c << " " << m << " " << y << " " << k;
                    EXPECT_LE(out[0] + out[1] + out[2] + out[3], 1.5f + 1e-3f);
                }
    DestroyPipeline(grid);
    DestroyPipeline(limited);
    DestroyPipeline(first);
    DestroyPipeline(second);

    // A link right after the first profile is part of the chain, and its
    // end is no printer; so is a chain of links.
    ProfileHandle* noPrinter[2] = {light.get(), limiter.get()};
    EXPECT_EQ(purityLink(context, 2, intents, noPrinter, compensation, adaptation, 0), nullptr);
    ProfileHandle* links[3] = {limiter.get(), tighter.get(), limiter.get()};
    EXPECT_EQ(purityLink(context, 3, intents, links, compensation, adaptation, 0), nullptr);
    EXPECT_EQ(purityLink(context, 0, intents, chain, compensation, adaptation, 0), nullptr);
    std::vector<ProfileHandle*> tooMany(256, light.get());
    std::vector<uint32_t> manyIntents(256, 21), manyFlags(256, 0);
    std::vector<double> manyStates(256, 1.0);
    EXPECT_EQ(purityLink(context, 256, manyIntents.data(), tooMany.data(), manyFlags.data(),
                         manyStates.data(), 0),
              nullptr);
}

// A memory plug-in that counts live blocks and refuses every allocation once
// its budget is spent (-1: no budget).
struct BudgetMemory {
    static inline std::atomic<int> live{0};
    static inline std::atomic<int> left{-1};
    static inline std::atomic<int> made{0};
    static void* alloc(EngineContext*, uint32_t size)
    {
        if (left == 0)
            return nullptr;
        if (left > 0)
            --left;
        ++made;
        void* block = std::malloc(size ? size : 1);
        live += block != nullptr;
        return block;
    }
    static void release(EngineContext*, void* block)
    {
        live -= block != nullptr;
        std::free(block);
    }
    static void* realloc(EngineContext*, void* block, uint32_t size)
    {
        if (left == 0)
            return nullptr;
        if (left > 0)
            --left;
        ++made;
        void* moved = std::realloc(block, size ? size : 1);
        live += !block && moved;
        return moved;
    }
};

// Whatever allocation fails while a chain is linked, the link fails and
// every inner transform, curve, table and stage made so far is freed.
TEST(PurityLink, EveryFailedAllocationFreesWhatWasMade)
{
    MemoryPlugin memory = {};
    memory.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::Memory),
                   purityIntentsPlugin()};
    memory.Alloc = BudgetMemory::alloc;
    memory.Free = BudgetMemory::release;
    memory.Realloc = BudgetMemory::realloc;
    EngineContext* context = CreateEngineContext(&memory.Base, nullptr);
    ASSERT_NE(context, nullptr);
    ProfilePtr light(openPress(Black::Light));
    ProfilePtr heavy(openPress(Black::Heavy));
    ProfilePtr limiter(BuildInkLimitingLink(SpaceSig::Cmyk, 260.0));
    ProfileHandle* chain[3] = {light.get(), heavy.get(), limiter.get()};
    const uint32_t intents[3] = {20, 20, 20};
    const uint32_t compensation[3] = {0, 0, 0};
    const double adaptation[3] = {1, 1, 1};

    auto attempt = [&](int budget) {
        const int before = BudgetMemory::live;
        BudgetMemory::left = budget;
        ColorPipeline* linked =
            purityLink(context, 3, intents, chain, compensation, adaptation, 0);
        BudgetMemory::left = -1;
        const bool made = linked != nullptr;
        DestroyPipeline(linked);
        EXPECT_EQ(BudgetMemory::live, before) << "budget " << budget;
        return made;
    };
    // The second link counts: the first also fills the profiles' caches.
    ASSERT_TRUE(attempt(-1));
    BudgetMemory::made = 0;
    ASSERT_TRUE(attempt(-1));
    const int needed = BudgetMemory::made;
    ASSERT_GT(needed, 100);
    // Every early allocation, then a spread over the whole link.
    std::vector<int> budgets;
    for (int b = 0; b < 40; ++b)
        budgets.push_back(b);
    for (int step = 1; step <= 24; ++step)
        budgets.push_back(needed * step / 25);
    budgets.push_back(needed - 1);
    for (int budget : budgets)
        EXPECT_FALSE(attempt(budget)) << "budget " << budget << " of " << needed;
    EXPECT_TRUE(attempt(needed));
    DestroyEngineContext(context);
}

}  // namespace
