/*
 * Checks how tone curves are stored as 'curv' and 'para' tags and loaded again. Most cases either
 * send a curve through a saved and reopened profile, or build the tag's bytes by hand and load
 * them. The curve rule picks the type from the version and the curve; tests that need a given type
 * use a context in which TestTag takes only that one. Results are compared as exact bytes, as
 * exact parameters, or as the largest 16-bit difference where rounding or resampling loses
 * precision. Failures are judged by the collected reports.
 */
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t RTrc = TagSig::RedTrc;

CurvePtr Parametric(int32_t type, std::initializer_list<double> values)
{
    // Parameters not given stay zero. The array has ten slots and nothing checks the count, so
    // callers may pass no more than ten values.
    double params[10] = {};
    int i = 0;
    for (double v : values) params[i++] = v;
    return CurvePtr(BuildParametricCurve(nullptr, type, params));
}

CurvePtr Table(const std::vector<uint16_t>& values)
{
    return CurvePtr(BuildCurveFromTable16(nullptr, uint32_t(values.size()), values.data()));
}

// The largest difference between two curves' 16-bit results over the input
// range.
int MaxDifference(const ToneCurve* a, const ToneCurve* b)
{
    int worst = 0;
    // Since 65535 = 17 * 3855, the steps land on both ends of the range and give 3856 samples. The
    // counter is wider than 16 bits because a uint16_t would wrap from 65535 to 16 and the loop
    // would not end.
    for (uint32_t v = 0; v <= 0xFFFF; v += 17) {
        const int d =
            std::abs(int(EvaluateCurve16(a, uint16_t(v))) - int(EvaluateCurve16(b, uint16_t(v))));
        if (d > worst) worst = d;
    }
    return worst;
}

std::vector<uint16_t> TableOf(const ToneCurve* c)
{
    // A copy lets tables be compared by content, length included; the pointers alone would differ
    // for two equal curves.
    return std::vector<uint16_t>(GetCurveTable(c), GetCurveTable(c) + GetCurveTableSize(c));
}

// ---------------------------------------------------------------------------
// Round trips

TEST(CurveTagTypes, TrcCurvesChooseTheirTypeByVersionAndRoundTrip)
{
    const CurvePtr gamma = Parametric(1, {2.2});
    // These are the five values of a type 4 curve. Times 65536 and rounded they are the raw
    // numbers expected below: 2.4 gives 157286 and 0.04045 gives 2651.
    const CurvePtr srgb = Parametric(4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
    const CurvePtr table = Table({0, 1000, 30000, 65535});
    struct Case {
        const char* name;
        const ToneCurve* curve;
        double version;
        std::vector<uint8_t> body;  // empty: not compared
        std::function<void(const ToneCurve*)> check;
    };
    const Case cases[] = {
        {"gamma 2.2, v2", gamma.get(), 2.1, BodyBuilder(Curv).U32(1).U16(0x0233),
         [](const ToneCurve* c) {
             ASSERT_EQ(GetCurveParametricType(c), 1);
             // 'curv' keeps a gamma in 1/256 steps: 2.2 * 256 = 563.2 is stored as 563, or 0x0233,
             // and comes back as 2.19921875. The check is therefore against the stored value and
             // not against 2.2.
             EXPECT_EQ(c->Segments[0].Params[0], 0x233 / 256.0);
         }},
        {"gamma 2.2, v4", gamma.get(), 4.4, BodyBuilder(Para).U16(0).U16(0).Fixed(144179),
         [](const ToneCurve* c) {
             ASSERT_EQ(GetCurveParametricType(c), 1);
             // 'para' keeps the same gamma in 1/65536 steps, 2.2 * 65536 = 144179.2, stored as
             // 144179. The function number before it is the curve type minus one, so type 1 is
             // written as 0 and type 4 as 3.
             EXPECT_EQ(c->Segments[0].Params[0], Fx(144179));
         }},
        {"sRGB formula, v2: its table",
         srgb.get(),
         2.1,
         {},
         [&](const ToneCurve* c) {
             // Before version 4 the formula goes out as a table, so it is lost: the loaded curve
             // reports type 0 and must hold the same entries as the table kept in the source
             // curve.
             EXPECT_EQ(GetCurveParametricType(c), 0);
             EXPECT_EQ(TableOf(c), TableOf(srgb.get()));
         }},
        {"sRGB formula, v4", srgb.get(), 4.4,
         BodyBuilder(Para).U16(3).U16(0).Fixed(157286).Fixed(62119).Fixed(3417).Fixed(5072).Fixed(
             2651),
         [](const ToneCurve* c) {
             ASSERT_EQ(GetCurveParametricType(c), 4);
             const int32_t raw[] = {157286, 62119, 3417, 5072, 2651};
             for (int i = 0; i < 5; ++i) EXPECT_EQ(c->Segments[0].Params[i], Fx(raw[i])) << i;
         }},
        {"table, v2", table.get(), 2.1,
         BodyBuilder(Curv).U32(4).U16(0).U16(1000).U16(30000).U16(65535),
         [](const ToneCurve* c) {
             EXPECT_EQ(TableOf(c), (std::vector<uint16_t>{0, 1000, 30000, 65535}));
         }},
        {"table, v4", table.get(), 4.4,
         BodyBuilder(Curv).U32(4).U16(0).U16(1000).U16(30000).U16(65535),
         [](const ToneCurve* c) {
             EXPECT_EQ(TableOf(c), (std::vector<uint16_t>{0, 1000, 30000, 65535}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.curve, nullptr);
        RoundTrip trip = RoundTripTag(nullptr, c.version, RTrc, c.curve);
        ASSERT_NE(trip.Object, nullptr);
        if (!c.body.empty()) {
            EXPECT_EQ(trip.Tag, c.body);
        }
        c.check(static_cast<const ToneCurve*>(trip.Object));
    }
}

TEST(CurveTagTypes, EachTypeRoundTripsInEitherVersion)
{
    const CurvePtr gamma = Parametric(1, {2.0});
    const CurvePtr cie = Parametric(2, {2.0, 1.5, -0.25});
    const CurvePtr iec = Parametric(3, {2.0, 1.5, -0.25, 0.125});
    const CurvePtr full = Parametric(5, {2.2, 0.9, 0.1, 0.5, 0.05, 0.02, 0.03});
    const CurvePtr table = Table({65535, 40000, 5});
    struct Case {
        uint32_t type;
        const ToneCurve* curve;
    };
    const Case cases[] = {
        {Curv, gamma.get()}, {Curv, table.get()}, {LegacyCurveType, table.get()},
        {Para, gamma.get()}, {Para, cie.get()},   {Para, iec.get()},
        {Para, full.get()},
    };
    for (const Case& c : cases) {
        // The context ties TestTag to one type, so 'para' is also written at 2.1 and 'curv' at
        // 4.4, where the rule for 'rTRC' would have chosen by version.
        SingleTypeTagContext context(c.type);
        for (double version : {2.1, 4.4}) {
            SCOPED_TRACE(testing::Message()
                         << SignatureText(c.type).Text << " type "
                         << GetCurveParametricType(c.curve) << ", version " << version);
            RoundTrip trip = RoundTripTag(context, version, TestTag, c.curve);
            ASSERT_NE(trip.Object, nullptr);
            EXPECT_EQ(trip.WrittenType(), c.type);
            const auto* loaded = static_cast<const ToneCurve*>(trip.Object);
            // The difference check alone would also accept a table that follows the formula
            // closely. Comparing the types shows that the formula itself came back.
            EXPECT_EQ(GetCurveParametricType(loaded), GetCurveParametricType(c.curve));
            // Parameters travel as s15Fixed16 (a gamma in 'curv' as u8Fixed8),
            // so the curves agree to within a few steps.
            EXPECT_LE(MaxDifference(loaded, c.curve), 8);
        }
    }
}

// ---------------------------------------------------------------------------
// 'curv' edge cases

TEST(CurveTagTypes, CountZeroLoadsAsGammaOneAndIsWrittenBackAsCountOne)
{
    // LoadHandMadeTag leaves the opened profile in holder, which stays in scope for as long as the
    // curve is read. The curve is not freed here.
    ProfilePtr holder;
    const auto* curve = static_cast<const ToneCurve*>(
        LoadHandMadeTag(nullptr, RTrc, BodyBuilder(Curv).U32(0), holder));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(GetCurveParametricType(curve), 1);
    EXPECT_EQ(curve->Segments[0].Params[0], 1.0);
    EXPECT_TRUE(IsCurveLinear(curve));

    RoundTrip trip = RoundTripTag(nullptr, 2.1, RTrc, curve);
    // The loaded curve is an ordinary gamma of 1.0, so it is written with a count of one and
    // 0x0100 = 256 / 256. The bytes differ from the empty table that was read, but the curve is
    // the same.
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(BodyBuilder(Curv).U32(1).U16(0x0100)));
}

TEST(CurveTagTypes, TablesOf32768EntriesOrMoreAreRefused)
{
    const struct {
        uint32_t count;
        bool loads;
    } cases[] = {{2, true}, {32767, true}, {32768, false}, {40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        BodyBuilder body(Curv);
        body.U32(c.count);
        // The body holds as many entries as it claims, so 32768 is refused for the count itself
        // and not because data is missing.
        for (uint32_t i = 0; i < c.count; ++i) body.U16(uint16_t(i));
        ReportCollector reports(nullptr);
        ProfilePtr holder;
        const auto* curve =
            static_cast<const ToneCurve*>(LoadHandMadeTag(nullptr, RTrc, body, holder));
        EXPECT_EQ(curve != nullptr, c.loads);
        if (curve) {
            EXPECT_EQ(GetCurveTableSize(curve), c.count);
            // The last entry has the highest index in the body, so finding 32766 there for a count
            // of 32767 shows that the table was read to its end.
            EXPECT_EQ(GetCurveTable(curve)[c.count - 1], uint16_t(c.count - 1));
        } else {
            EXPECT_EQ(reports.last(), "Corrupted tag 'rTRC'");
        }
    }
}

TEST(CurveTagTypes, CurvesCurvCannotHoldAsTheyAreAreWrittenResampled)
{
    // A 40000-entry table would not load again; a gamma beyond the u8Fixed8
    // range would wrap. Both go as a 4096-entry table.
    std::vector<uint16_t> ramp(40000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / 39999.0, 1.8)));
    const CurvePtr longTable = Table(ramp);
    // 300 * 256 = 76800 does not fit 16 bits; cut to them it would leave 11264, which reads as a
    // gamma of 44.
    const CurvePtr steep = Parametric(1, {300.0});
    // In 'curv' a count of one means a gamma, so this single entry written as it is would load as
    // 12345 / 256, about 48.2, instead of a constant curve.
    const CurvePtr single = Table({12345});
    for (const ToneCurve* curve : {longTable.get(), steep.get(), single.get()}) {
        ASSERT_NE(curve, nullptr);
        RoundTrip trip = RoundTripTag(nullptr, 2.1, RTrc, curve);
        ASSERT_NE(trip.Object, nullptr);
        const auto* loaded = static_cast<const ToneCurve*>(trip.Object);
        // Offset 8 is the entry count, after the four-byte type signature and four reserved bytes.
        EXPECT_EQ(Get32(trip.Tag, 8), 4096u);
        EXPECT_EQ(GetCurveTableSize(loaded), 4096u);
        EXPECT_LE(MaxDifference(loaded, curve), 2);
    }
}

TEST(CurveTagTypes, LegacySignatureReadsAsCurv)
{
    ProfilePtr holder;
    const auto* curve = static_cast<const ToneCurve*>(
        LoadHandMadeTag(nullptr, RTrc, BodyBuilder(LegacyCurveType).U32(1).U16(0x01CD), holder));
    ASSERT_NE(curve, nullptr);
    // The profile goes on reporting the legacy signature as the stored type; only the decoding is
    // shared with 'curv'. The gamma is 0x1CD = 461, and 461 / 256 = 1.80078125.
    EXPECT_EQ(StoredTagType(holder.get(), RTrc), LegacyCurveType);
    EXPECT_EQ(curve->Segments[0].Params[0], 0x1CD / 256.0);
}

// ---------------------------------------------------------------------------
// 'para' edge cases

TEST(CurveTagTypes, ParametricFunctionTypesReadTheirParameterCounts)
{
    const uint32_t counts[] = {1, 3, 4, 5, 7};
    for (uint16_t function = 0; function < 5; ++function) {
        SCOPED_TRACE(function);
        BodyBuilder body(Para);
        body.U16(function).U16(0);
        // The values are all different, 1.0, 1.0625, 1.125 and so on, so a parameter that lands in
        // the wrong slot shows up.
        for (uint32_t i = 0; i < counts[function]; ++i) body.Fixed(int32_t(0x10000 + 0x1000 * i));
        // A parameter past the function's count is never read.
        BodyBuilder padded = body;
        padded.Fixed(0x7FFFFFFF);
        for (const BodyBuilder* b : {&body, &padded}) {
            ProfilePtr holder;
            const auto* curve =
                static_cast<const ToneCurve*>(LoadHandMadeTag(nullptr, RTrc, *b, holder));
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(GetCurveParametricType(curve), function + 1);
            // All ten slots are checked, not just the used ones. Function 0 reads one value, so
            // slots 1 to 9 must be zero even for the padded body, whose extra number would
            // otherwise turn up in slot 1.
            for (uint32_t i = 0; i < 10; ++i) {
                const double expected =
                    i < counts[function] ? Fx(int32_t(0x10000 + 0x1000 * i)) : 0.0;
                EXPECT_EQ(curve->Segments[0].Params[i], expected) << i;
            }
        }
    }
}

TEST(CurveTagTypes, ParametricReadRefusesUnknownFunctionTypes)
{
    for (uint16_t function : {5, 6, 0xFFFF}) {
        ReportCollector reports(nullptr);
        ProfilePtr holder;
        BodyBuilder body(Para);
        // 28 bytes are seven numbers, as many as the longest known function needs, so the refusal
        // comes from the function number and not from a short body.
        body.U16(function).U16(0).Zeros(28);
        EXPECT_EQ(LoadHandMadeTag(nullptr, RTrc, body, holder), nullptr);
        // Two reports are expected in order: the reader names the cause, then the tag loader adds
        // its general message. The size is asserted first because entry 0 is read next.
        ASSERT_GE(reports.reports().size(), 2u);
        EXPECT_EQ(reports.reports()[0].Text,
                  "Unknown parametric curve type '" + std::to_string(function) + "'");
        EXPECT_EQ(reports.reports()[0].Code, ErrorCode::Unsupported);
        EXPECT_EQ(reports.last(), "Corrupted tag 'rTRC'");
    }
}

TEST(CurveTagTypes, ParametricWriterRefusesCurvesItCannotHold)
{
    const float samples[] = {0.0f, 0.25f, 1.0f};
    const CurvePtr sampled(BuildCurveFromTableFloat(nullptr, 3, samples));
    const CurvePtr table = Table({0, 65535});
    const CurvePtr inverse = Parametric(-1, {2.2});
    const CurvePtr type6 = Parametric(6, {2.0, 1.0, 0.0, 0.0});
    struct Case {
        const char* name;
        const ToneCurve* curve;
        const char* message;
    };
    const Case cases[] = {
        {"three segments", sampled.get(),
         "Multisegment or Inverted parametric curves cannot be written"},
        {"table only", table.get(), "Multisegment or Inverted parametric curves cannot be written"},
        {"inverse", inverse.get(), "Multisegment or Inverted parametric curves cannot be written"},
        {"type 6", type6.get(), "Unsupported parametric curve"},
    };
    // The usual curve rule would turn most of these curves into 'curv'. Allowing only 'para' makes
    // the writer face them.
    SingleTypeTagContext context(Para);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.curve, nullptr);
        ProfilePtr profile(NewProfileHandle(context));
        SetProfileVersionNumber(profile.get(), 4.4);
        // Storing succeeds even for a curve that 'para' cannot hold. The refusal comes at saving,
        // so the collector is set up just before that and sees the writer's message first and the
        // general one last.
        ASSERT_TRUE(StoreTag(profile.get(), TestTag, c.curve));
        ReportCollector reports(context);
        EXPECT_TRUE(SaveProfileBytes(profile.get()).empty());
        EXPECT_TRUE(reports.contains(c.message));
        EXPECT_EQ(reports.reports().front().Code, ErrorCode::Unsupported);
        EXPECT_EQ(reports.last(), "Couldn't write type 'para'");
    }
}

// ---------------------------------------------------------------------------
// Hostile bodies and memory

TEST(CurveTagTypes, TruncatedAndOversizedBodiesFailCleanly)
{
    // The bodies stop at different fields or claim too much. A count of five is within the table
    // limit, so that case can only fail on the three entries present; function 3 needs five
    // numbers and gets 16 bytes, which hold four.
    const struct {
        const char* name;
        std::vector<uint8_t> body;
    } cases[] = {
        {"curv empty", BodyBuilder(Curv)},
        {"curv count cut", BodyBuilder(Curv).U16(0)},
        {"curv gamma missing", BodyBuilder(Curv).U32(1)},
        {"curv five of three", BodyBuilder(Curv).U32(5).U16(1).U16(2).U16(3)},
        {"curv count 0xFFFFFFFF", BodyBuilder(Curv).U32(0xFFFFFFFFu).U16(1).U16(2)},
        {"legacy curv five of three", BodyBuilder(LegacyCurveType).U32(5).U16(1).U16(2).U16(3)},
        {"para empty", BodyBuilder(Para)},
        {"para reserved cut", BodyBuilder(Para).U16(0)},
        {"para type 3 with four parameters", BodyBuilder(Para).U16(3).U16(0).Zeros(16)},
        {"para type 4 with six parameters", BodyBuilder(Para).U16(4).U16(0).Zeros(24)},
        {"para type 9", BodyBuilder(Para).U16(9).U16(0).Zeros(28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportCollector reports(nullptr);
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(nullptr, RTrc, c.body, holder), nullptr);
        EXPECT_EQ(reports.last(), "Corrupted tag 'rTRC'");
    }
}

TEST(CurveTagTypes, NothingLeaksWhenMemoryRunsOut)
{
    // The curves are built in the null context, so the limited memory below is used for the round
    // trip and not for preparing its input.
    const CurvePtr gamma = Parametric(1, {2.2});
    const CurvePtr srgb = Parametric(4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
    const CurvePtr table = Table({0, 5000, 65535});
    const struct {
        uint32_t type;
        const ToneCurve* curve;
    } cases[] = {{Curv, gamma.get()}, {Curv, table.get()}, {Curv, srgb.get()}, {Para, srgb.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SignatureText(c.type).Text);
        // Declared before the context because the context is given its plug-in; it is destroyed
        // after it.
        LimitedMemory memory;
        SingleTypeTagContext context(c.type, 1, &memory.plugin.Base);
        // The lambda tells the walk whether the whole round trip succeeded. A count above zero is
        // required because a walk in which no allocation failed would have tested nothing.
        EXPECT_GT(WalkAllocationFailures([&] {
                      return RoundTripTag(context, 2.1, TestTag, c.curve).Object != nullptr;
                  }),
                  0);
    }
}

}  // namespace
}  // namespace cms
