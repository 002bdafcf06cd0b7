/*
 * Runs the program's colour engine inside a test process and puts a recording layer in front of
 * the default linker. ensureColorEngine() starts the engine and registers recordingLink() in the
 * normal and the speed context. From then on each link of intents 0 to 3 appends a LinkRecord to a
 * per-thread list, which grows until clearLinkRecords() empties it. The other helpers build,
 * serialise, convert and compare profiles and pixels, and several of them take over the profile
 * they are given.
 */
#include "colorsupport.h"

#include "color/setup.h"
#include "color/profiles.h"
#include "support.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace cms;

namespace apptest {

namespace {

// One list per thread: a link made on another thread lands in that thread's list, so no lock is
// needed, but the test's own thread does not see it.
thread_local std::vector<LinkRecord> records;

// Copies the arguments, then hands them unchanged to DefaultIntentLinker, so the transform is the
// one the default linker makes. The arrays are copied element by element because the record
// outlives the call.
ColorPipeline* recordingLink(EngineContext* context, uint32_t count, const uint32_t intents[],
                             ProfileHandle* const profiles[],
                             const uint32_t blackPointCompensation[],
                             const double adaptationStates[], uint32_t flags)
{
    LinkRecord record;
    record.context = context;
    record.flags = flags;
    for (uint32_t i = 0; i < count; ++i) {
        record.intents.push_back(intents[i]);
        record.blackPointCompensation.push_back(blackPointCompensation[i]);
        record.adaptationStates.push_back(adaptationStates[i]);
        record.descriptions.push_back(descriptionOf(profiles[i]));
        record.classes.push_back(GetProfileDeviceClass(profiles[i]));
    }
    // Stored before the default linker runs, so a link that fails is recorded too, and links made
    // inside this one follow it in the list.
    records.push_back(std::move(record));
    return DefaultIntentLinker(context, count, intents, profiles, blackPointCompensation,
                               adaptationStates, flags);
}

void registerRecorder()
{
    static const uint32_t codes[] = {0, 1, 2, 3};
    IntentPlugin plugins[std::size(codes)] = {};
    // Chains the four entries into one list: each Base points to the next and the last to null, so
    // one registration call per context takes them together.
    for (size_t i = 0; i < std::size(codes); ++i) {
        plugins[i].Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::RenderingIntent),
                           i + 1 < std::size(codes) ? &plugins[i + 1].Base : nullptr};
        plugins[i].Intent = codes[i];
        plugins[i].Link = recordingLink;
        std::snprintf(plugins[i].Description, sizeof plugins[i].Description, "recorded %u",
                      codes[i]);
    }
    ASSERT_TRUE(RegisterContextPlugins(normalEngineContext(), &plugins[0].Base));
    ASSERT_TRUE(RegisterContextPlugins(speedEngineContext(), &plugins[0].Base));
}

bool started = false;

}  // namespace

void ensureColorEngine()
{
    if (started)
        return;
    // A failed start returns here with started still false, so the next call tries again.
    ASSERT_TRUE(initColorEngine());
    registerRecorder();
    started = true;
}

// The first ensure call makes sure there is an engine to shut down. Clearing started then lets the
// second one run the whole set-up again. Link records are not cleared: those from before the
// restart stay in the list with the context pointers of that time.
void restartColorEngine()
{
    ensureColorEngine();
    shutdownColorEngine();
    started = false;
    ensureColorEngine();
}

const std::vector<LinkRecord>& linkRecords()
{
    return records;
}

void clearLinkRecords()
{
    records.clear();
}

QString descriptionOf(cms::ProfileHandle* profile)
{
    // The size passed on is the buffer's 2048 bytes, not its 1024 units. A null profile or an
    // empty text gives an empty string.
    char16_t text[1024];
    if (!profile ||
        ReadInfoTextWide(profile, InfoText::Description, "en", "US", text, sizeof text) == 0)
        return QString();
    return QString::fromUtf16(text);
}

void saveProfile(cms::ProfileHandle* profile, const QString& path)
{
    // Takes ownership before the first check, so the profile is closed on each early return of the
    // ASSERT macros as well.
    ProfilePtr owned(profile);
    ASSERT_NE(profile, nullptr);
    uint32_t size = 0;
    // The call with a null buffer yields the size; the second call fills a buffer of that size.
    ASSERT_TRUE(SerializeProfileToMemory(profile, nullptr, &size));
    QByteArray bytes(qsizetype(size), '\0');
    ASSERT_TRUE(SerializeProfileToMemory(profile, bytes.data(), &size));
    writeFile(path, bytes);
}

cms::ProfileHandle* buildDarkeningAbstract()
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    if (!profile)
        return nullptr;
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Abstract);
    SetProfileColorSpace(profile, SpaceSig::Lab);
    SetProfilePcs(profile, SpaceSig::Lab);
    // The exponent works on L scaled to 0..1: L 50 goes in as 0.5 and comes out as about 0.354, or
    // L 35.4. The identity curve leaves a and b as they are.
    ToneCurve* lightness = BuildGammaCurve(nullptr, 1.5);
    ToneCurve* identity = BuildGammaCurve(nullptr, 1.0);
    const ToneCurve* curves[3] = {lightness, identity, identity};
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    // The chain stops at the first failure, so no stage or tag is attempted unless both curves and
    // the pipeline exist.
    const bool ok = lightness && identity && pipeline &&
                    InsertStage(pipeline, StagePosition::Tail,
                                NewCurveSetStage(nullptr, 3, curves)) &&
                    StoreTag(profile, TagSig::AToB0, pipeline) &&
                    setProfileDescription(profile, kDarkeningDescription) &&
                    StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz());
    // Released on success and on failure alike; the caller receives just the profile and has to
    // close it.
    DestroyPipeline(pipeline);
    DestroyToneCurve(lightness);
    DestroyToneCurve(identity);
    if (!ok) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

std::vector<uint8_t> rgbGrid8()
{
    // Gives 5 x 5 x 5 = 125 pixels in 375 bytes, with blue changing fastest. The last step is 63
    // instead of 64, to end on 255.
    const uint8_t steps[5] = {0, 64, 128, 192, 255};
    std::vector<uint8_t> pixels;
    for (uint8_t r : steps)
        for (uint8_t g : steps)
            for (uint8_t b : steps)
                pixels.insert(pixels.end(), {r, g, b});
    return pixels;
}

QByteArray serialised(cms::ProfileHandle* profile)
{
    // Owns the profile from here, so the failure returns close it too. Unlike saveProfile(), a
    // failure is reported as an empty array and not as a failed test.
    ProfilePtr owned(profile);
    uint32_t size = 0;
    if (!profile || !cms::SerializeProfileToMemory(profile, nullptr, &size))
        return QByteArray();
    QByteArray bytes(qsizetype(size), '\0');
    if (!cms::SerializeProfileToMemory(profile, bytes.data(), &size))
        return QByteArray();
    return bytes;
}

QByteArray withoutBuildTime(QByteArray profile)
{
    // An ICC header is 128 bytes long. Anything shorter, such as the empty result of serialised(),
    // is returned unchanged.
    if (profile.size() >= 128) {
        profile.replace(24, 12, QByteArray(12, '\0'));  // creation date
        profile.replace(84, 16, QByteArray(16, '\0'));  // profile ID
    }
    return profile;
}

std::vector<uint8_t> transformed(cms::ProfileHandle* input, uint32_t inFormat,
                                 cms::ProfileHandle* output, uint32_t outFormat,
                                 const std::vector<uint8_t>& pixels, uint32_t intent,
                                 uint32_t flags)
{
    TransformPtr transform(cms::NewTwoProfileTransform(
        input, inFormat, output, outFormat, intent, flags | cms::TransformFlag::CopyExtraChannels));
    // ASSERT macros cannot be used in a function that returns a value, so the failure is noted
    // here and an empty result returned below.
    EXPECT_NE(transform, nullptr);
    if (!transform)
        return {};
    // Samples are counted as bytes, so both formats must have one byte per sample. With kRgb8, 375
    // bytes make 375 / 3 = 125 pixels.
    const size_t inSamples = cms::FormatChannels(inFormat) + cms::FormatExtra(inFormat);
    const size_t outSamples = cms::FormatChannels(outFormat) + cms::FormatExtra(outFormat);
    const size_t count = pixels.size() / inSamples;
    std::vector<uint8_t> out(count * outSamples);
    cms::ApplyTransform(transform.get(), pixels.data(), out.data(), uint32_t(count));
    return out;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    // Arrays of different length have already failed the test; comparing the common part keeps the
    // loop within both. Two empty arrays give 0.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    EXPECT_EQ(a.size(), b.size());
    float largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

}  // namespace apptest
