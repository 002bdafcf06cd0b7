// The transform policy: which transform the settings give for a pair of
// profiles, and what it does to pixels.
#include "colorsupport.h"
#include "support.h"

#include "color/setup.h"
#include "color/policy.h"
#include "color/profiles.h"
#include "purity/purity.h"
#include "settings/settings.h"

// The intent a transform was made with has no accessor in the engine's
// interface.
#include "internal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace apptest;
using namespace cms;
namespace TF = cms::TransformFlag;

namespace {

// Checks createTransform against a table of settings and profile pairs: first what the transform
// reports, then the chain the link recorder saw, and last the pixels, which must match the same
// chain linked directly in a separate context. Rows name profiles by tokens that ProfileShelf
// opens, so the expected chain is rebuilt from names too. The tests after the table read a rule
// from pixel values: exact copies, darker mid-tones, capped ink, the white of absolute choices.
// The last two cover who keeps the input profile and how abstract slots are read.
constexpr uint32_t CE = TF::CopyExtraChannels;
constexpr uint32_t BPC = TF::BlackPointCompensation;
constexpr uint32_t NoOpt = TF::NoOptimization;
constexpr uint32_t FormatsOnly = TF::FormatsOnly;
constexpr uint32_t Clip = TF::ClipNegatives;
constexpr uint32_t FullBlack = TF::KeepFullBlack;
// The bits the policy decides.
constexpr uint32_t kPolicyFlags = CE | BPC | NoOpt | FormatsOnly | Clip | FullBlack;

constexpr int kPixels = 625;  // every combination of five steps in four channels

const QString kSecondDescription = QStringLiteral("second abstract for tests");

// The profiles of the cases, by token: a keyword of openProfile, a resource,
// a file of the test's folder, or an ink limiter.
class ProfileShelf {
public:
    explicit ProfileShelf(const QString& folder) : folder_(folder) {}
    // The tokens are tried in order and whatever matches none is a file name in the folder, so
    // "darken.icc" reaches openProfileFile. Each call opens a handle of its own that the caller
    // must close or hand over; a chain of "*srgb" and "*srgb" therefore holds two handles.
    ProfileHandle* open(const QString& token) const
    {
        if (token == QLatin1String("srgbV4"))
            return openResourceProfile(QLatin1String(kSrgbV4Resource));
        if (token == QLatin1String("argbV4"))
            return openResourceProfile(QLatin1String(kAdobeRgbV4Resource));
        if (token.startsWith(QLatin1String("limit:")))
            return BuildInkLimitingLink(SpaceSig::Cmyk, token.mid(6).toDouble());
        if (token.startsWith(QLatin1Char('*')))
            return openProfile(token);
        return openProfileFile(folder_ + QLatin1Char('/') + token);
    }

private:
    QString folder_;
};

// The pixels of a buffer: the channels step through 0, 1/4 .. 1 on a grid.
std::vector<uint8_t> samplePixels(uint32_t format)
{
    // The buffer is interleaved and has room only for the colour channels, so it suits formats
    // without extra channels.
    const uint32_t channels = FormatChannels(format);
    const uint32_t size = FormatSampleSize(format);
    // Float ink runs from 0 to 100 and other float samples from 0 to 1, so a step of 0.25 is
    // stored as 25 for CMYK. Integer samples use their full range for ink as well.
    const bool ink = FormatColorSpace(format) == PixelSpace::Cmyk;
    std::vector<uint8_t> buffer(size_t(kPixels) * channels * size);
    for (int i = 0; i < kPixels; ++i) {
        // The pixel index is read as a number in base 5, lowest digit first. Pixel 7 has the
        // digits 2, 1, 0, 0 and so the channels 0.5, 0.25, 0, 0. With three channels the highest
        // digit goes unused, and the 125 colours come round five times.
        int rest = i;
        for (uint32_t c = 0; c < channels; ++c) {
            const double v = (rest % 5) / 4.0;
            rest /= 5;
            uint8_t* at = buffer.data() + (size_t(i) * channels + c) * size;
            if (IsFloatFormat(format) && size == 4) {
                // The samples are copied in with memcpy because the buffer is made of bytes and
                // must not be written through a pointer to a wider type.
                const float f = float(ink ? v * 100.0 : v);
                std::memcpy(at, &f, 4);
            } else if (IsFloatFormat(format)) {
                const double d = ink ? v * 100.0 : v;
                std::memcpy(at, &d, 8);
            } else if (size == 2) {
                // Rounded, not cut off: 0.25 * 65535 = 16383.75 becomes 16384, and in 8 bits 63.75
                // becomes 64.
                const uint16_t w = uint16_t(std::lround(v * 65535));
                std::memcpy(at, &w, 2);
            } else {
                *at = uint8_t(std::lround(v * 255));
            }
        }
    }
    return buffer;
}

std::vector<uint8_t> apply(Transform* transform, const std::vector<uint8_t>& input,
                           uint32_t outFormat)
{
    // The pixel count is fixed, so input must hold kPixels pixels, as samplePixels makes them. The
    // tests that use rgbGrid8 call ApplyTransform themselves with their own count.
    std::vector<uint8_t> output(size_t(kPixels) * FormatChannels(outFormat) *
                                FormatSampleSize(outFormat));
    ApplyTransform(transform, input.data(), output.data(), kPixels);
    return output;
}

// The speed context's fast paths compute in their own fixed point or single
// precision: their samples stay within one 8-bit step, a few 16-bit units or
// 1e-3 of full scale (100 for ink) of the engine's own road.
void expectWithinFastPathTolerance(const std::vector<uint8_t>& got,
                                   const std::vector<uint8_t>& want, uint32_t format)
{
    // The loop below indexes both buffers by the size of got, so unequal sizes must stop here. A
    // failed ASSERT leaves only this helper; the calling test goes on with its next row.
    ASSERT_EQ(got.size(), want.size());
    const uint32_t size = FormatSampleSize(format);
    const bool ink = FormatColorSpace(format) == PixelSpace::Cmyk;
    double tolerance = size == 1 ? 1.0 : 4.0;
    if (IsFloatFormat(format))
        tolerance = ink ? 0.1 : 1e-3;
    // Gives a sample in its own unit, without scaling: 0 to 255, 0 to 65535 or the float value.
    // The tolerance is therefore in 8-bit steps, 16-bit units or parts of the float range, to
    // match.
    auto sample = [&](const std::vector<uint8_t>& bytes, size_t i) {
        const uint8_t* at = bytes.data() + i * size;
        if (IsFloatFormat(format) && size == 4) {
            float f;
            std::memcpy(&f, at, 4);
            return double(f);
        }
        if (IsFloatFormat(format)) {
            double d;
            std::memcpy(&d, at, 8);
            return d;
        }
        if (size == 2) {
            uint16_t w;
            std::memcpy(&w, at, 2);
            return double(w);
        }
        return double(*at);
    };
    // Stops at the first sample out of tolerance, so one bad transform does not print thousands of
    // failures.
    for (size_t i = 0; i < got.size() / size; ++i)
        ASSERT_NEAR(sample(got, i), sample(want, i), tolerance) << "sample " << i;
}

enum class Context { Normal, Speed };

// One row: the settings written over the defaults, the profiles and formats given to
// createTransform, and what must come out. When made is false only the null result is checked, and
// intent, flags and chain are fillers. The chain lists tokens in linking order, with abstract
// profiles between input and output and an ink limiter at the end. A negative adaptation means
// that the contexts' state is not checked.
struct PolicyCase {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> settings;
    const char* input;   // null: the output is a device link
    const char* output;
    uint32_t inFormat;
    uint32_t outFormat;
    bool made;
    uint32_t intent;
    uint32_t flags;
    std::vector<const char*> chain;  // empty for a transform without conversion
    Context context = Context::Normal;
    double adaptation = -1;  // >= 0: both contexts' state afterwards
};

// The "intent" setting is a choice number, while the intent column holds the engine's number. The
// rows map 1 to 0, 3 and 4 to 1 (4 adds compensation), 5 and 6 to 3, 7 to 2, 8 to 20, 10 to 22 and
// 12 to 14; 14 and -1 make no transform. With an input profile, 0 and 2 are the smart choices,
// whose result depends on whether both spaces are standard. A link output follows a shorter map,
// where 0 and 5 both end at 0.
std::vector<PolicyCase> policyCases()
{
    using S = std::vector<std::pair<const char*, QVariant>>;
    // Only the switch is set here, so rows that add no "intent_cmyk" value show the default
    // choice, which gives intent 20.
    const S cmykOn = {{"intent_cmyk/on", true}};
    // The base is taken by value, so cmykOn stays as it is for the next row. The added settings
    // are written after those of the base and would win over an equal key.
    auto with = [](S base, S more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // Some flags follow from more than one condition. Clip appears only when both formats are
    // floats. NoOpt is missing for speed settings 1 and 2, of which only 2 also moves to the speed
    // context, and an unknown 7 counts as accurate. A limiter joins the chain only for a CMYK
    // output and a limit below 400: 250 adds "limit:250" after "*swop" but nothing after "*srgb".
    return {
        // The smart step.
        {"automatic, sRGB to sRGB: pixels copied", {}, "*srgb", "*srgb", kRgb8, kRgb8, true, 0,
         FormatsOnly | CE, {}},
        {"smart perceptual, sRGB resource to sRGB", {{"intent", 2}}, "srgbV4", "*srgb", kRgb8,
         kRgb8, true, 0, FormatsOnly | CE, {}},
        {"automatic, AdobeRGB to opRGB (the same colours)", {}, "*argb", "*oprgb", kRgb8, kRgb8,
         true, 0, FormatsOnly | CE, {}},
        {"automatic, sRGB to AdobeRGB: through the resources", {}, "*srgb", "*argb", kRgb8, kRgb8,
         true, 0, CE | NoOpt, {"srgbV4", "argbV4"}},
        {"automatic, sRGB with an abstract slot", {{"icc/abstract_prf1", "darken.icc"}}, "*srgb",
         "*srgb", kRgb8, kRgb8, true, 0, CE | NoOpt, {"srgbV4", "darken.icc", "srgbV4"}},
        {"automatic, an empty abstract slot counts as used", {{"icc/abstract_prf3", ""}}, "*srgb",
         "*srgb", kRgb8, kRgb8, true, 0, CE | NoOpt, {"srgbV4", "srgbV4"}},
        {"automatic, non-standard input", {}, "*applergb", "*srgb", kRgb8, kRgb8, true, 1,
         CE | BPC | NoOpt, {"*applergb", "*srgb"}},
        {"smart perceptual, non-standard input", {{"intent", 2}}, "*applergb", "*srgb", kRgb8,
         kRgb8, true, 0, CE | NoOpt, {"*applergb", "*srgb"}},
        // The rest of the table, with standard spaces that no smart step sees.
        {"perceptual", {{"intent", 1}}, "*srgb", "*srgb", kRgb8, kRgb8, true, 0, CE | NoOpt,
         {"*srgb", "*srgb"}},
        {"relative colorimetric", {{"intent", 3}}, "*srgb", "*argb", kRgb8, kRgb8, true, 1,
         CE | NoOpt, {"*srgb", "*argb"}},
        {"relative colorimetric with compensation", {{"intent", 4}}, "*srgb", "*argb", kRgb8,
         kRgb8, true, 1, CE | BPC | NoOpt, {"*srgb", "*argb"}},
        {"ICC absolute colorimetric", {{"intent", 5}}, "*srgb", "*lab", kRgb8, kLabDouble, true,
         3, CE | NoOpt, {"*srgb", "*lab"}, Context::Normal, 1.0},
        {"legacy unadapted absolute colorimetric", {{"intent", 6}}, "*srgb", "*lab", kRgb8,
         kLabDouble, true, 3, CE | NoOpt, {"*srgb", "*lab"}, Context::Normal, 0.0},
        {"saturation", {{"intent", 7}}, "*applergb", "*srgb", kRgb8, kRgb8, true, 2, CE | NoOpt,
         {"*applergb", "*srgb"}},
        {"purity perceptual from intent", {{"intent", 8}}, "*applergb", "*srgb", kRgb8, kRgb8,
         true, 20, CE | NoOpt, {"*applergb", "*srgb"}},
        {"purity saturation from intent", {{"intent", 10}}, "*applergb", "*srgb", kRgb8, kRgb8,
         true, 22, CE | NoOpt, {"*applergb", "*srgb"}},
        {"black plane relative colorimetric", {{"intent", 12}}, "*applergb", "*srgb", kRgb8,
         kRgb8, true, 14, CE | NoOpt, {"*applergb", "*srgb"}},
        {"unmapped choice", {{"intent", 14}}, "*applergb", "*srgb", kRgb8, kRgb8, false, 0, 0, {}},
        {"negative intent", {{"intent", -1}}, "*applergb", "*srgb", kRgb8, kRgb8, false, 0, 0, {}},
        // Abstract slots in order; missing files and keywords left out.
        {"abstract slots in order",
         {{"intent", 3},
          {"icc/abstract_prf1", "darken.icc"},
          {"icc/abstract_prf2", "missing.icc"},
          {"icc/abstract_prf3", "second.icc"},
          {"icc/abstract_prf4", "*lab"}},
         "*applergb", "*srgb", kRgb8, kRgb8, true, 1, CE | NoOpt,
         {"*applergb", "darken.icc", "second.icc", "*srgb"}},
        // Floats, speed, embedding only.
        {"clip negatives, float to float", {{"intent", 1}, {"clip_negatives", 1}}, "*applergb",
         "*srgb", kRgbFloat, kRgbFloat, true, 0, CE | Clip | NoOpt, {"*applergb", "*srgb"}},
        {"clip negatives, float to 16 bits", {{"intent", 1}, {"clip_negatives", true}},
         "*applergb", "*srgb", kRgbFloat, kRgb16, true, 0, CE | NoOpt, {"*applergb", "*srgb"}},
        {"optimised", {{"intent", 3}, {"favor_speed", 1}}, "*applergb", "*srgb", kRgb8, kRgb8,
         true, 1, CE, {"*applergb", "*srgb"}},
        {"aggressively optimised", {{"intent", 3}, {"favor_speed", 2}}, "*applergb", "*srgb",
         kRgb8, kRgb8, true, 1, CE, {"*applergb", "*srgb"}, Context::Speed},
        {"unknown speed setting is accurate", {{"intent", 3}, {"favor_speed", 7}}, "*applergb",
         "*srgb", kRgb8, kRgb8, true, 1, CE | NoOpt, {"*applergb", "*srgb"}},
        {"only embed, same space", {{"only_embed", true}}, "*applergb", "*srgb", kRgb8, kRgb16,
         true, 0, FormatsOnly | CE, {}},
        {"only embed, RGB into CMYK", {{"only_embed", true}}, "*applergb", "*srgb", kRgb8, kCmyk8,
         false, 0, 0, {}},
        {"ink limit with an RGB output", {{"inklimit/on", 1}, {"inklimit/val", 250}},
         "*applergb", "*srgb", kRgb8, kRgb8, true, 1, CE | BPC | NoOpt, {"*applergb", "*srgb"}},
        {"ink limit with the press as output", {{"inklimit/on", 1}, {"inklimit/val", 250}},
         "*applergb", "*swop", kRgb8, kCmyk8, true, 1, CE | BPC | NoOpt,
         {"*applergb", "*swop", "limit:250"}},
        {"press to press, purity", {{"intent_cmyk/on", true}}, "*swop", "*swop", kCmyk8, kCmyk8,
         true, 20, CE | NoOpt, {"*swop", "*swop"}},
        // CMYK to CMYK (two links stand for CMYK profiles; the purity intents
        // need a printer at the end).
        {"CMYK intent: purity, floats", cmykOn, "*swop", "*swop", kCmykFloat, kCmykFloat, true,
         20, CE | NoOpt, {"*swop", "*swop"}},
        {"CMYK intent: purity keeping full black", with(cmykOn, {{"intent_cmyk/maxk", true}}),
         "*swop", "*swop", kCmyk8, kCmyk8, true, 20, CE | FullBlack | NoOpt, {"*swop", "*swop"}},
        {"CMYK intent: purity relative colorimetric", with(cmykOn, {{"intent_cmyk", 9}}),
         "*swop", "*swop", kCmyk8, kCmyk8, true, 21, CE | NoOpt, {"*swop", "*swop"}},
        {"CMYK intent 0 has no smart step", with(cmykOn, {{"intent_cmyk", 0}}), "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, false, 0, 0, {}},
        {"CMYK intent 2 has no smart step", with(cmykOn, {{"intent_cmyk", 2}}), "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, false, 0, 0, {}},
        {"negative CMYK intent is perceptual", with(cmykOn, {{"intent_cmyk", -3}}), "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, true, 0, CE | NoOpt, {"cmyk.icc", "cmyk.icc"}},
        {"CMYK intent: black plane perceptual", with(cmykOn, {{"intent_cmyk", 11}}), "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, true, 13, CE | NoOpt, {"cmyk.icc", "cmyk.icc"}},
        {"CMYK intent off: the general intent", {{"intent_cmyk/maxk", true}}, "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, true, 1, CE | BPC | NoOpt, {"cmyk.icc", "cmyk.icc"}},
        {"ink limit 300 ends the chain", {{"intent", 1}, {"inklimit/on", true}, {"inklimit/val", 300}},
         "cmyk.icc", "cmyk.icc", kCmyk8, kCmyk8, true, 0, CE | NoOpt,
         {"cmyk.icc", "cmyk.icc", "limit:300"}},
        {"ink limit 400 is no limit", {{"intent", 1}, {"inklimit/on", 1}, {"inklimit/val", 400}},
         "cmyk.icc", "cmyk.icc", kCmyk8, kCmyk8, true, 0, CE | NoOpt, {"cmyk.icc", "cmyk.icc"}},
        {"ink limit off", {{"intent", 1}, {"inklimit/on", 0}, {"inklimit/val", 300}}, "cmyk.icc",
         "cmyk.icc", kCmyk8, kCmyk8, true, 0, CE | NoOpt, {"cmyk.icc", "cmyk.icc"}},
        // A device link as output: no input profile.
        {"link, intent 1", {{"intent", 1}}, nullptr, "cmyk.icc", kCmyk8, kCmyk8, true, 0,
         CE | NoOpt, {"cmyk.icc"}},
        {"link, intent 3", {{"intent", 3}}, nullptr, "cmyk.icc", kCmyk8, kCmyk8, true, 1,
         CE | NoOpt, {"cmyk.icc"}},
        {"link, intent 4 without compensation", {{"intent", 4}}, nullptr, "cmyk.icc", kCmyk8,
         kCmyk8, true, 1, CE | NoOpt, {"cmyk.icc"}},
        {"link, intent 7", {{"intent", 7}}, nullptr, "cmyk.icc", kCmyk8, kCmyk8, true, 2,
         CE | NoOpt, {"cmyk.icc"}},
        {"link, intent 5 is perceptual", {{"intent", 5}}, nullptr, "cmyk.icc", kCmyk8, kCmyk8,
         true, 0, CE | NoOpt, {"cmyk.icc"}},
        {"link, intent 0 is perceptual", {}, nullptr, "cmyk.icc", kCmyk8, kCmyk8, true, 0,
         CE | NoOpt, {"cmyk.icc"}},
        {"link with ink limit", {{"inklimit/on", true}, {"inklimit/val", 220}}, nullptr,
         "cmyk.icc", kCmyk8, kCmyk8, true, 0, CE | NoOpt, {"cmyk.icc", "limit:220"}},
        {"link, floats clipped, optimised", {{"clip_negatives", 1}, {"favor_speed", 2}}, nullptr,
         "cmyk.icc", kCmykFloat, kCmykFloat, true, 0, CE | Clip, {"cmyk.icc"}, Context::Speed},
    };
}

class TransformPolicy : public ::testing::Test {
protected:
    // The engine comes first because the builders below need it. googletest makes a new fixture
    // for each test, so the folder and the three profile files are written anew each time. A fatal
    // failure in here keeps the test body from running.
    void SetUp() override
    {
        ensureColorEngine();
        resetToDefaults(settings.get(), folder.path());
        saveProfile(buildDarkeningAbstract(), folder.filePath(QStringLiteral("darken.icc")));
        // The same darkening under another description. The pixels cannot tell the two files
        // apart, but the descriptions in the link record can, and so they show the order of the
        // slots.
        ProfileHandle* second = buildDarkeningAbstract();
        ASSERT_TRUE(setProfileDescription(second, kSecondDescription));
        saveProfile(second, folder.filePath(QStringLiteral("second.icc")));
        // A CMYK-to-CMYK link that changes nothing below 400 % of ink.
        ProfileHandle* cmyk = BuildInkLimitingLink(SpaceSig::Cmyk, 400);
        // Its own description sets this link apart from the "limit:" links, which come from the
        // same builder.
        ASSERT_TRUE(setProfileDescription(cmyk, QStringLiteral("CMYK link for tests")));
        saveProfile(cmyk, folder.filePath(QStringLiteral("cmyk.icc")));
    }

    // Members are built in the order of declaration and shelf reads folder.path(), so folder has
    // to stay above it.
    QTemporaryDir folder;
    TempSettings settings;
    ProfileShelf shelf{folder.path()};
};

// All rows run in this one body. A failed EXPECT marks its row and the loop goes on, while a
// failed ASSERT ends the table, so ASSERT stands where later lines could not work.
TEST_F(TransformPolicy, SettingsAndProfilesGiveTheirIntentFlagsContextChainAndPixels)
{
    for (const PolicyCase& row : policyCases()) {
        SCOPED_TRACE(row.name);
        // New settings for each row keep the keys of one row from reaching the next. The defaults
        // are written first, so the row's own values replace them.
        TempSettings caseSettings;
        resetToDefaults(caseSettings.get(), folder.path());
        for (const auto& [key, value] : row.settings)
            caseSettings.get()->setValue(QString::fromLatin1(key), value);

        // The input stays a raw handle and is not closed here, as createTransform takes it over
        // unless its last argument says otherwise. The output stays with the test and is held by a
        // ProfilePtr.
        ProfileHandle* input = row.input ? shelf.open(QString::fromLatin1(row.input)) : nullptr;
        // A null input is right only for a link row; in other rows it means that the token did not
        // open.
        ASSERT_TRUE(!row.input || input);
        ProfilePtr output(shelf.open(QString::fromLatin1(row.output)));
        ASSERT_NE(output, nullptr);
        // Another absolute choice must not decide this one's state.
        SetContextAdaptationState(normalEngineContext(), 0.5);
        // 0.5 is neither of the values the absolute rows expect, 1.0 and 0.0, so finding one of
        // those later proves that createTransform set it.
        SetContextAdaptationState(speedEngineContext(), 0.5);

        // Cleared just before the call, so that the first record afterwards belongs to this
        // transform.
        clearLinkRecords();
        TransformPtr transform(createTransform(caseSettings.get(), input, row.inFormat,
                                               output.get(), row.outFormat));
        if (!row.made) {
            EXPECT_EQ(transform, nullptr);
            continue;
        }
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->RenderingIntent, row.intent);
        // The mask leaves out bits that the policy does not decide, so these cannot fail a row.
        EXPECT_EQ(QueryTransformFlags(transform.get()) & kPolicyFlags, row.flags);
        EXPECT_EQ(QueryTransformContext(transform.get()),
                  row.context == Context::Speed ? speedEngineContext() : normalEngineContext());
        // The speed context's fast paths take both of its rows.
        if (row.context == Context::Speed) {
            EXPECT_NE(QueryTransformPluginData(transform.get()), nullptr);
        }
        if (row.adaptation >= 0) {
            // The argument -1 is there to read: the call returns the present state and leaves it
            // alone. Both contexts must agree although the transform was made in only one of them.
            EXPECT_EQ(SetContextAdaptationState(normalEngineContext(), -1), row.adaptation);
            EXPECT_EQ(SetContextAdaptationState(speedEngineContext(), -1), row.adaptation);
        }

        const std::vector<uint8_t> pixels = samplePixels(row.inFormat);
        const std::vector<uint8_t> result = apply(transform.get(), pixels, row.outFormat);
        // A transform that only repacks samples must not have linked anything. Its chain is empty,
        // so there is nothing to compare with; SmartStepCopiesStandardPixelsUnchanged checks the
        // values of such copies.
        if (row.flags & FormatsOnly) {
            EXPECT_TRUE(linkRecords().empty());
            continue;
        }

        // The chain that was linked, profile by profile.
        std::vector<ProfilePtr> chain;
        // These are borrowed pointers: chain owns the profiles and must live until the reference
        // transform has been made from them.
        std::vector<ProfileHandle*> handles;
        std::vector<QString> descriptions;
        for (const char* token : row.chain) {
            chain.emplace_back(shelf.open(QString::fromLatin1(token)));
            ASSERT_NE(chain.back(), nullptr) << token;
            handles.push_back(chain.back().get());
            descriptions.push_back(descriptionOf(chain.back().get()));
        }
        // The recorder sees only the ordinary intents; the black-plane and
        // purity intents are linked by the engine and the program.
        const bool recorded = row.intent <= 3;
        // Rows with the intents 13, 14 and 20 to 22 skip this block and rest on the comparison of
        // pixels below.
        if (recorded) {
            ASSERT_FALSE(linkRecords().empty());
            // Only the first record is compared; any later ones are not looked at.
            const LinkRecord& link = linkRecords().front();
            EXPECT_EQ(link.descriptions, descriptions);
            // Every profile of the chain must be linked with the same intent: the row with two
            // abstract profiles expects 1 four times.
            EXPECT_EQ(link.intents, std::vector<uint32_t>(handles.size(), row.intent));
            EXPECT_EQ(link.flags & kPolicyFlags, row.flags);
            EXPECT_EQ(link.context, QueryTransformContext(transform.get()));
        }

        // The same chain linked directly gives the same pixels.
        EngineContext* reference = CreateEngineContext(purityIntentsPlugin(), nullptr);
        // The reference context gets the purity intents because rows with the intents 20 to 22
        // could not be linked in it otherwise.
        ASSERT_NE(reference, nullptr);
        // The reference needs the state the tested transform was made under. That is the row's own
        // value for absolute choices and otherwise the 0.5 set above.
        SetContextAdaptationState(reference, row.adaptation >= 0 ? row.adaptation : 0.5);
        TransformPtr expected(NewTransformFromProfiles(reference, handles.data(),
                                                       uint32_t(handles.size()), row.inFormat,
                                                       row.outFormat, row.intent, row.flags));
        ASSERT_NE(expected, nullptr);
        // Rows of the normal context must match byte for byte; only the speed context is allowed a
        // tolerance.
        if (row.context == Context::Speed)
            expectWithinFastPathTolerance(result, apply(expected.get(), pixels, row.outFormat),
                                          row.outFormat);
        else
            EXPECT_EQ(result, apply(expected.get(), pixels, row.outFormat));
        // The transform belongs to the reference context and has to go before it.
        expected.reset();
        DestroyEngineContext(reference);
    }
}

TEST_F(TransformPolicy, SmartStepCopiesStandardPixelsUnchanged)
{
    ProfilePtr output(openProfile(QStringLiteral("*srgb")));
    TransformPtr same(createTransform(settings.get(), openProfile(QStringLiteral("*srgb")), kRgb16,
                                      output.get(), kRgb16));
    ASSERT_NE(same, nullptr);
    std::vector<uint16_t> pixels(3 * 1000);
    // Takes bits 16 to 31 of the product, which scatters the samples over the 16-bit range instead
    // of making a ramp: index 0 gives 0 and index 1 gives 40503.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint16_t(i * 2654435761u >> 16);
    std::vector<uint16_t> out(pixels.size());
    ApplyTransform(same.get(), pixels.data(), out.data(), 1000);
    // Exact equality is the point here, since even a conversion between equal spaces could change
    // values by rounding.
    EXPECT_EQ(out, pixels);

    // Repacked from 8 to 16 bits, the values only widen.
    TransformPtr widen(createTransform(settings.get(), openResourceProfile(QLatin1String(kSrgbV4Resource)),
                                       kRgb8, output.get(), kRgb16));
    ASSERT_NE(widen, nullptr);
    const std::vector<uint8_t> narrow = rgbGrid8();
    std::vector<uint16_t> wide(narrow.size());
    ApplyTransform(widen.get(), narrow.data(), wide.data(), uint32_t(narrow.size() / 3));
    // 257 is 65535 / 255, so the ends of the range meet exactly: 0 stays 0, 128 becomes 32896 and
    // 255 becomes 65535.
    for (size_t i = 0; i < narrow.size(); ++i)
        ASSERT_EQ(wide[i], narrow[i] * 257) << i;
}

TEST_F(TransformPolicy, AbstractSlotDarkensMidTonesBetweenTheResources)
{
    // Both profiles are sRGB, so without this slot the smart step would copy the pixels. The
    // second slot is used alone, which shows that the first need not be filled.
    settings.get()->setValue(QStringLiteral("icc/abstract_prf2"), QStringLiteral("darken.icc"));
    ProfilePtr output(openProfile(QStringLiteral("*srgb")));
    TransformPtr transform(createTransform(settings.get(), openProfile(QStringLiteral("*srgb")),
                                           kRgb8, output.get(), kRgb8));
    ASSERT_NE(transform, nullptr);
    const uint8_t in[4][3] = {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}, {200, 60, 40}};
    uint8_t out[4][3];
    ApplyTransform(transform.get(), in, out, 4);
    for (int c = 0; c < 3; ++c) {
        // Black and white are fixed points of the power curve; one 8-bit step is left for
        // rounding.
        EXPECT_LE(out[0][c], 1);
        EXPECT_GE(out[2][c], 254);
        // L* 54 raised to the power 1.5 is about L* 40.
        EXPECT_LT(out[1][c], 105);
        // L* 40 is close to 94 in 8-bit sRGB, which lies between the bounds 80 and 105, while the
        // input was 128.
        EXPECT_GT(out[1][c], 80);
    }
    EXPECT_LT(out[3][0], 200);
}

TEST_F(TransformPolicy, InkLimiterCapsTotalInkOfConvertedPixels)
{
    const QString link = folder.filePath(QStringLiteral("cmyk.icc"));
    QSettings* s = settings.get();
    s->setValue(QStringLiteral("intent_cmyk/on"), true);
    // With the CMYK switch on, a negative choice gives the perceptual intent, which can link these
    // two device links.
    s->setValue(QStringLiteral("intent_cmyk"), -1);
    const std::vector<uint8_t> pixels = samplePixels(kCmykFloat);
    auto maxInk = [&](bool deviceLink) {
        ProfilePtr output(openProfileFile(link));
        TransformPtr transform(createTransform(s, deviceLink ? nullptr : openProfileFile(link),
                                               kCmykFloat, output.get(), kCmykFloat));
        // EXPECT and a return stand in for ASSERT, which cannot be used in a lambda that returns a
        // value. The 0 returned then also fails the lower bounds below.
        EXPECT_NE(transform, nullptr);
        if (!transform)
            return 0.0;
        const std::vector<uint8_t> out = apply(transform.get(), pixels, kCmykFloat);
        std::vector<float> inks(out.size() / 4);
        // The byte buffer becomes floats of four bytes each, four to a pixel, so the loop below
        // adds up one pixel's C, M, Y and K in percent.
        std::memcpy(inks.data(), out.data(), out.size());
        double most = 0;
        for (size_t i = 0; i < inks.size(); i += 4)
            most = std::max(most, double(inks[i]) + inks[i + 1] + inks[i + 2] + inks[i + 3]);
        return most;
    };
    for (bool deviceLink : {false, true}) {
        SCOPED_TRACE(deviceLink ? "device link" : "CMYK to CMYK");
        // Needed for the second round as well, because the first one leaves the limit switched on.
        s->setValue(QStringLiteral("inklimit/on"), false);
        // The sample grid contains the pixel with all four inks at 100, so without a limit the
        // total must come close to 400.
        EXPECT_GT(maxInk(deviceLink), 390.0);
        s->setValue(QStringLiteral("inklimit/on"), true);
        for (int limit : {300, 180}) {
            s->setValue(QStringLiteral("inklimit/val"), limit);
            const double most = maxInk(deviceLink);
            EXPECT_LE(most, limit + 0.5);
            // The lower bound catches a limiter that takes away too much: for 180 the highest
            // total must lie above 170 and not exceed 180.5.
            EXPECT_GT(most, limit - 10.0);
        }
    }
}

TEST_F(TransformPolicy, InkLimiterCapsTheInkOfThePressOutput)
{
    QSettings* s = settings.get();
    s->setValue(QStringLiteral("intent"), IntentChoice::RelativeColorimetric);
    const std::vector<uint8_t> pixels = rgbGrid8();
    const uint32_t count = uint32_t(pixels.size() / 3);
    ProfilePtr press(openProfile(QStringLiteral("*swop")));
    ASSERT_NE(press, nullptr);
    // The output is float CMYK although the input has 8 bits, so the ink sums are in percent. The
    // same press handle serves both calls, since createTransform leaves the output open.
    auto maxInk = [&] {
        TransformPtr transform(createTransform(s, openProfile(QStringLiteral("*srgb")), kRgb8,
                                               press.get(), kCmykFloat));
        EXPECT_NE(transform, nullptr);
        if (!transform)
            return 0.0;
        std::vector<float> inks(size_t(count) * 4);
        ApplyTransform(transform.get(), pixels.data(), inks.data(), count);
        double most = 0;
        for (size_t i = 0; i < inks.size(); i += 4)
            most = std::max(most, double(inks[i]) + inks[i + 1] + inks[i + 2] + inks[i + 3]);
        return most;
    };
    // Measured before the limit is switched on. A total above 250 shows that the later cap of 220
    // has something to cut.
    const double unlimited = maxInk();
    s->setValue(QStringLiteral("inklimit/on"), true);
    s->setValue(QStringLiteral("inklimit/val"), 220);
    const double limited = maxInk();
    // The press itself prints dark colours with more ink than that.
    EXPECT_GT(unlimited, 250.0);
    EXPECT_LE(limited, 220.5);
    // Together with the line above this holds the highest total between 200 and 220.5, so the
    // limiter must come near its limit and not merely stay under it.
    EXPECT_GT(limited, 200.0);
}

TEST_F(TransformPolicy, AbsoluteChoicesAdaptOrNotToTheWhite)
{
    // Each call writes the choice and makes a new transform, so the three results differ only by
    // the intent setting. Should no transform be made, the zero colour returned has L 0 and fails
    // the check for 100.
    auto whiteLab = [&](int choice) {
        settings.get()->setValue(QStringLiteral("intent"), choice);
        ProfilePtr lab(openProfile(QStringLiteral("*lab")));
        TransformPtr transform(createTransform(settings.get(), openProfile(QStringLiteral("*srgb")),
                                               kRgb8, lab.get(), kLabDouble));
        EXPECT_NE(transform, nullptr);
        const uint8_t white[3] = {255, 255, 255};
        LabColor out = {};
        if (transform)
            ApplyTransform(transform.get(), white, &out, 1);
        return out;
    };
    const LabColor relative = whiteLab(IntentChoice::RelativeColorimetric);
    const LabColor absolute = whiteLab(IntentChoice::AbsoluteColorimetric);
    // Runs after the adapted choice on purpose or not, the order matters: the adaptation state
    // lives in the context, so this call has to replace the 1.0 left by the one before.
    const LabColor legacy = whiteLab(IntentChoice::LegacyAbsoluteColorimetric);
    EXPECT_NEAR(relative.L, 100, 0.1);
    EXPECT_NEAR(relative.b, 0, 0.2);
    // Adapted, the profile's white is the connection space's white.
    EXPECT_NEAR(absolute.a, 0, 0.2);
    EXPECT_NEAR(absolute.b, 0, 0.2);
    // Unadapted, daylight D65 seen against D50 is bluish.
    EXPECT_LT(legacy.b, -15);
}

TEST_F(TransformPolicy, KeepInputLeavesTheInputOpen)
{
    ProfilePtr input(openProfile(QStringLiteral("*applergb")));
    ProfilePtr output(openProfile(QStringLiteral("*srgb")));
    // The three choices take different roads: the smart step with a non-standard input, the plain
    // perceptual intent, and a choice that makes no transform. The input must stay open after the
    // last one too.
    for (int choice : {0, 1, 14}) {
        settings.get()->setValue(QStringLiteral("intent"), choice);
        TransformPtr transform(
            createTransform(settings.get(), input.get(), kRgb8, output.get(), kRgb8, true));
        EXPECT_EQ(transform != nullptr, choice != 14);
        // Reading the description needs an open handle, and the same handle goes into the next
        // round.
        EXPECT_EQ(descriptionOf(input.get()), QStringLiteral("AppleRGB-like color space"));
    }
    // The choice is still 14 from the loop, yet a transform is expected, because embedding alone
    // does not depend on the intent.
    settings.get()->setValue(QStringLiteral("only_embed"), true);
    TransformPtr embed(createTransform(settings.get(), input.get(), kRgb8, output.get(), kRgb8, true));
    EXPECT_NE(embed, nullptr);
    EXPECT_EQ(descriptionOf(input.get()), QStringLiteral("AppleRGB-like color space"));
}

TEST_F(TransformPolicy, AbstractSlots)
{
    QSettings* s = settings.get();
    const QString prf = QStringLiteral("icc/abstract_prf1");
    const QString dir = QStringLiteral("icc/abstract_dir1");
    // Only the exact text "*bypass" marks a slot as unused. The comparison minds case, so
    // "*BYPASS" counts as used, and so does an empty name.
    const std::pair<QVariant, bool> used[] = {
        {QStringLiteral("*bypass"), false}, {QStringLiteral(""), true},
        {QStringLiteral("darken.icc"), true}, {QStringLiteral("*BYPASS"), true}};
    for (const auto& [value, expected] : used) {
        s->setValue(prf, value);
        EXPECT_EQ(isAbstractSlotUsed(s, prf), expected) << value.toString().toStdString();
    }
    s->remove(prf);
    // A key that is not there counts as used too, so a slot is free only when "*bypass" is written
    // in the settings.
    EXPECT_TRUE(isAbstractSlotUsed(s, prf));

    ProfileHandle* list[4] = {};
    // Starts at 1 as if an input profile were already in the list; the new profile must go to
    // index 1 and raise the count to 2.
    uint32_t count = 1;
    s->setValue(prf, QStringLiteral("darken.icc"));
    appendAbstractProfile(s, prf, dir, list, count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(descriptionOf(list[1]), kDarkeningDescription);
    // The appended handle belongs to the caller. After this line list[1] must not be read again,
    // and the loop below looks only at the count.
    CloseProfileHandle(list[1]);
    // A keyword is a file name here; a missing file is left out.
    for (const char* name : {"*lab", "missing.icc", "*bypass"}) {
        s->setValue(prf, QString::fromLatin1(name));
        appendAbstractProfile(s, prf, dir, list, count);
        EXPECT_EQ(count, 2u) << name;
    }
}

}  // namespace
