// The transforms a batch keeps: which requests share a link, when the kept
// links go, and jobs on many threads converting with shared links.
#include "colorsupport.h"
#include "support.h"

#include "color/policy.h"
#include "color/profiles.h"
#include "color/transformcache.h"
#include "convert/jobmodel.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace apptest;
using namespace cms;

namespace {

constexpr uint32_t kRgbOut16 = kRgb16;

// Opens and closes a batch around a test.
class BatchScope {
public:
    // Opening and closing are tied to the scope, so a failed ASSERT that leaves a test early still
    // closes its batch and does not leave it open for the next test.
    BatchScope() { beginTransformBatch(); }
    ~BatchScope() { endTransformBatch(); }
    // A copy would end the same batch a second time, hence no copying.
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
};

// One converter's request: profiles by keyword, formats and the settings
// that decide the link.
struct Request {
    const char* input;
    const char* output;
    uint32_t outFormat;
    int intent;
    // 0 asks for the accurate link, 1 for the optimised one and 2 for the speed context.
    int favorSpeed;
};

// Overwrites the values of the previous request, so one settings object can serve many requests in
// turn, but not several threads at once.
void applySettings(QSettings* settings, const Request& r)
{
    settings->setValue(QStringLiteral("intent"), r.intent);
    settings->setValue(QStringLiteral("favor_speed"), r.favorSpeed);
}

// Asks for a transform as a converter does, with both profiles opened anew, so sharing cannot rest
// on equal handles. The input handle is passed on and not closed here; the output profile is
// closed on return, and the transform is used after that.
SharedTransform shared(QSettings* settings, const Request& r)
{
    applySettings(settings, r);
    ProfilePtr output(openProfile(QString::fromLatin1(r.output)));
    return createSharedTransform(settings, openProfile(QString::fromLatin1(r.input)), kRgb8,
                                 output.get(), r.outFormat);
}

// The same request made through createTransform, which gives the caller a link of its own. Its
// pixels are the reference for the shared ones.
TransformPtr unshared(QSettings* settings, const Request& r)
{
    applySettings(settings, r);
    ProfilePtr output(openProfile(QString::fromLatin1(r.output)));
    return TransformPtr(createTransform(settings, openProfile(QString::fromLatin1(r.input)),
                                        kRgb8, output.get(), r.outFormat));
}

std::vector<uint8_t> apply(Transform* transform, uint32_t outFormat,
                           const std::vector<uint8_t>& pixels)
{
    // The input is always 8-bit RGB, three bytes a pixel. Six bytes make two pixels, and for
    // 16-bit RGB output the buffer is 2 * 3 * 2 = 12 bytes.
    const size_t count = pixels.size() / 3;
    std::vector<uint8_t> out(count * FormatChannels(outFormat) * FormatSampleSize(outFormat));
    ApplyTransform(transform, pixels.data(), out.data(), uint32_t(count));
    return out;
}

class TransformCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureColorEngine();
        // Kept links outlive a test, so they are dropped before and after each one; otherwise the
        // counts below would depend on the order of the tests.
        dropKeptTransforms();
        resetToDefaults(settings_.get(), folder_.path());
    }
    void TearDown() override { dropKeptTransforms(); }

    // Declared before the settings, so the folder whose path they were given is removed after they
    // are gone.
    QTemporaryDir folder_;
    TempSettings settings_;
};

const Request kSrgbToLab{"*srgb", "*lab", kLabDouble, IntentChoice::RelativeColorimetric, 1};

// The second request against the first: every field that changes what the
// link makes gives a link of its own.
struct PairCase {
    const char* name;
    Request first;
    Request second;
    bool shares;
};

// Each row after the first changes a single field between its two requests, so a wrong answer
// points to the field that was overlooked. A new setting that changes the link needs a row here.
const PairCase kPairs[] = {
    {"same request, profiles opened anew", kSrgbToLab, kSrgbToLab, true},
    {"another input profile", kSrgbToLab,
     {"*applergb", "*lab", kLabDouble, IntentChoice::RelativeColorimetric, 1}, false},
    {"another output profile", {"*srgb", "*argb", kRgb8, IntentChoice::Perceptual, 1},
     {"*srgb", "*applergb", kRgb8, IntentChoice::Perceptual, 1}, false},
    {"another output format", {"*applergb", "*argb", kRgb8, IntentChoice::Perceptual, 1},
     {"*applergb", "*argb", kRgbOut16, IntentChoice::Perceptual, 1}, false},
    {"black point compensation", kSrgbToLab,
     {"*srgb", "*lab", kLabDouble, IntentChoice::RelativeColorimetricBpc, 1}, false},
    {"another intent", kSrgbToLab, {"*srgb", "*lab", kLabDouble, IntentChoice::Saturation, 1},
     false},
    // Both absolute: only the contexts' adaptation state differs.
    {"adapted against unadapted absolute",
     {"*srgb", "*lab", kLabDouble, IntentChoice::AbsoluteColorimetric, 1},
     {"*srgb", "*lab", kLabDouble, IntentChoice::LegacyAbsoluteColorimetric, 1}, false},
    {"speed context against normal", kSrgbToLab,
     {"*srgb", "*lab", kLabDouble, IntentChoice::RelativeColorimetric, 2}, false},
    {"accurate against optimised", kSrgbToLab,
     {"*srgb", "*lab", kLabDouble, IntentChoice::RelativeColorimetric, 0}, false},
};

TEST_F(TransformCacheTest, RequestsShareOnlyWhenEverythingThatMakesTheLinkIsEqual)
{
    const std::vector<uint8_t> pixels = rgbGrid8();
    for (const PairCase& c : kPairs) {
        SCOPED_TRACE(c.name);
        // Without this a link kept from an earlier row could answer the first request of this one.
        dropKeptTransforms();
        BatchScope batch;
        const SharedTransform first = shared(settings_.get(), c.first);
        ASSERT_NE(first, nullptr);
        // Cleared between the two requests, so the records tell only whether the second had to
        // link.
        clearLinkRecords();
        const SharedTransform second = shared(settings_.get(), c.second);
        ASSERT_NE(second, nullptr);
        // Compares the pointers: sharing means the very same transform, not an equal one.
        EXPECT_EQ(first == second, c.shares);
        // A shared request links nothing.
        EXPECT_EQ(linkRecords().empty(), c.shares);
        // Either way the pixels are those of the request's own link.
        const TransformPtr own = unshared(settings_.get(), c.second);
        ASSERT_NE(own, nullptr);
        // Compared byte by byte. This catches a request that was given the kept link of another,
        // even where the expected sharing in the table is wrong.
        EXPECT_EQ(apply(second.get(), c.second.outFormat, pixels),
                  apply(own.get(), c.second.outFormat, pixels));
    }
}

TEST_F(TransformCacheTest, NothingIsKeptOutsideABatch)
{
    const SharedTransform first = shared(settings_.get(), kSrgbToLab);
    const SharedTransform second = shared(settings_.get(), kSrgbToLab);
    ASSERT_NE(first, nullptr);
    // Both are held at this point, so different addresses do mean two transforms and not one
    // address used again.
    EXPECT_NE(first, second);
    EXPECT_EQ(keptTransformCount(), 0);
}

TEST_F(TransformCacheTest, TheEndOfTheBatchLetsGoButAHolderKeepsItsTransform)
{
    const std::vector<uint8_t> pixels = rgbGrid8();
    // Declared outside both batches, so it outlives them and shows what a job still at work would
    // see.
    SharedTransform held;
    {
        BatchScope outer;
        {
            BatchScope inner;
            held = shared(settings_.get(), kSrgbToLab);
        }
        // Still open: the outer batch goes on.
        EXPECT_EQ(keptTransformCount(), 1);
        // The inner scope has closed, but batches nest and only the end of the outermost one drops
        // the links. The same pointer must come back.
        EXPECT_EQ(shared(settings_.get(), kSrgbToLab), held);
    }
    EXPECT_EQ(keptTransformCount(), 0);
    // A count of one proves that the cache gave up its own reference and that the test is the last
    // owner.
    EXPECT_EQ(held.use_count(), 1);
    const TransformPtr own = unshared(settings_.get(), kSrgbToLab);
    EXPECT_EQ(apply(held.get(), kLabDouble, pixels), apply(own.get(), kLabDouble, pixels));
    // The next batch links anew.
    BatchScope next;
    // The old transform is still held, so a new link cannot turn up at its address and look
    // shared.
    EXPECT_NE(shared(settings_.get(), kSrgbToLab), held);
}

// Fills the cache with one link more than it may keep, then asks again for the newest and the
// oldest to see which of them was let go.
TEST_F(TransformCacheTest, TheOldestLinkGoesBeyondTheLimit)
{
    // Distinct links: two inputs, four intents, three speed settings.
    std::vector<Request> requests;
    for (const char* input : {"*srgb", "*applergb"})
        for (int intent : {IntentChoice::Perceptual, IntentChoice::RelativeColorimetric,
                           IntentChoice::RelativeColorimetricBpc, IntentChoice::Saturation})
            for (int speed : {0, 1, 2})
                requests.push_back({input, "*lab", kLabDouble, intent, speed});
    // The lists give 2 * 4 * 3 = 24 requests. There must be more than the limit, as the loop below
    // uses the index kKeptTransforms too; raising the limit to 24 or beyond means adding requests
    // here.
    ASSERT_GT(int(requests.size()), kKeptTransforms);

    BatchScope batch;
    std::vector<SharedTransform> made;
    // Runs up to and including the limit, which makes exactly one link too many.
    for (int i = 0; i <= kKeptTransforms; ++i)
        made.push_back(shared(settings_.get(), requests[size_t(i)]));
    EXPECT_EQ(keptTransformCount(), kKeptTransforms);
    // The newest is still kept, the oldest was let go.
    clearLinkRecords();
    // The newest is asked for first: asking for the oldest links it anew, which pushes out another
    // kept link.
    EXPECT_EQ(shared(settings_.get(), requests[size_t(kKeptTransforms)]), made.back());
    EXPECT_TRUE(linkRecords().empty());
    // The vector still owns the first transform, so the new one must have another address.
    EXPECT_NE(shared(settings_.get(), requests[0]), made.front());
    EXPECT_FALSE(linkRecords().empty());
}

TEST_F(TransformCacheTest, FingerprintIgnoresTheBuildTimeAndIdButNotTheContent)
{
    const QByteArray bytes = serialised(openProfile(QStringLiteral("*srgb")));
    // The header takes 128 bytes. Beyond it lies the tag data, in which the last byte is changed
    // further down.
    ASSERT_GT(bytes.size(), 128);
    // Takes the bytes by value, so each change stays in its own copy. Bytes that do not open give
    // an empty fingerprint.
    auto fingerprintOf = [](QByteArray b) {
        ProfilePtr profile(OpenProfileFromMemory(b.constData(), uint32_t(b.size())));
        return profile ? profileFingerprint(profile.get()) : QByteArray();
    };
    const QByteArray original = fingerprintOf(bytes);
    ASSERT_FALSE(original.isEmpty());

    QByteArray otherTime = bytes;
    // The header stores numbers with the high byte first: the year is in bytes 24 and 25 and the
    // second in 34 and 35, so these two lines change the low byte of each.
    otherTime[25] = char(otherTime[25] ^ 1);  // the year
    otherTime[35] = char(otherTime[35] ^ 7);  // the second
    EXPECT_EQ(fingerprintOf(otherTime), original);
    QByteArray otherId = bytes;
    // Byte 90 lies within the profile ID, bytes 84 to 99.
    otherId[90] = char(otherId[90] ^ 0x5a);
    EXPECT_EQ(fingerprintOf(otherId), original);
    // The last byte of the tag data.
    QByteArray otherContent = bytes;
    otherContent[otherContent.size() - 1] = char(otherContent[otherContent.size() - 1] ^ 1);
    EXPECT_NE(fingerprintOf(otherContent), original);
}

// The press profile (most of a megabyte), fresh and as the output profile
// cache holds it: the MD5 of its bytes without build time and ID.
TEST_F(TransformCacheTest, FingerprintOfTheCachedOutputIsThatOfItsBytes)
{
    const QByteArray bytes = withoutBuildTime(serialised(openProfile(QStringLiteral("*swop"))));
    // The fills below reach up to byte 99 and need at least 100 bytes.
    ASSERT_GT(bytes.size(), 100);
    QByteArray zeroed = bytes;
    // The end of each range is exclusive: the 12 bytes from 24 to 35 are the build time and the 16
    // from 84 to 99 the ID. The other header fields stay in the hash.
    std::fill(zeroed.begin() + 24, zeroed.begin() + 36, '\0');
    std::fill(zeroed.begin() + 84, zeroed.begin() + 100, '\0');
    const QByteArray expected = QCryptographicHash::hash(zeroed, QCryptographicHash::Md5);

    // Another build of the same profile than the one hashed above, so the two agree only if the
    // build time is left out.
    ProfilePtr fresh(openProfile(QStringLiteral("*swop")));
    EXPECT_EQ(profileFingerprint(fresh.get()), expected);
    // Emptied first, so the profile that follows is newly opened and not left over from another
    // test.
    resetOutputProfileCache();
    const SharedProfile cached = openOutputProfileCached(QStringLiteral("*swop"));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(profileFingerprint(cached.get()), expected);
    // Asked a second time on purpose: a repeated call on the same profile must give the same
    // answer.
    EXPECT_EQ(profileFingerprint(cached.get()), expected);
    resetOutputProfileCache();
}

TEST(TransformCacheBatch, TheJobListOpensABatchWithItsFirstJobAndClosesItWhenDone)
{
    ensureColorEngine();
    // A batch left open by another test would make the checks for an open batch below pass for
    // nothing.
    ASSERT_FALSE(transformBatchOpen());
    {
        TransformJobStateModel model;
        auto a = model.addJob(QStringLiteral("/a.jpg"), QStringLiteral("/out/a.jpg"), false);
        EXPECT_TRUE(transformBatchOpen());
        auto b = model.addJob(QStringLiteral("/b.jpg"), QStringLiteral("/out/b.jpg"), false);
        // With one of two jobs done the batch has to stay open. The state is checked after
        // computeProgress, which is called after each markDone.
        a->markDone();
        model.computeProgress();
        EXPECT_TRUE(transformBatchOpen());
        b->markDone();
        model.computeProgress();
        EXPECT_FALSE(transformBatchOpen());
        // The next job starts the next batch; the list going closes it.
        model.addJob(QStringLiteral("/c.jpg"), QStringLiteral("/out/c.jpg"), false);
        EXPECT_TRUE(transformBatchOpen());
    }
    // The last job was never marked done, so here it is the destruction of the model that closed
    // the batch.
    EXPECT_FALSE(transformBatchOpen());
}

// Jobs on eight threads ask for three links over and over and convert with
// what they get, while the kept links are dropped now and then under them:
// every job converts as with a link of its own.
TEST(TransformCacheThreads, JobsShareKeptLinksAndConvertAsAlone)
{
    ensureColorEngine();
    dropKeptTransforms();
    QTemporaryDir folder;
    constexpr int kThreads = 8;
    constexpr int kRounds = 10;
    const Request requests[] = {
        kSrgbToLab,
        {"*srgb", "*argb", kRgb8, IntentChoice::Perceptual, 2},
        {"*applergb", "*argb", kRgbOut16, IntentChoice::RelativeColorimetricBpc, 1},
    };
    // Large enough for the threaded scheduler to cut each call into slices.
    std::vector<uint8_t> pixels;
    const std::vector<uint8_t> grid = rgbGrid8();
    for (int copy = 0; copy < 100; ++copy)
        pixels.insert(pixels.end(), grid.begin(), grid.end());

    // Worked out on one thread before the others start, in the order of the requests, so that one
    // index serves both lists.
    std::vector<std::vector<uint8_t>> expected;
    {
        TempSettings settings;
        resetToDefaults(settings.get(), folder.path());
        for (const Request& r : requests)
            expected.push_back(apply(unshared(settings.get(), r).get(), r.outFormat, pixels));
    }
    // One settings object for each thread, because every request writes its intent and speed into
    // the settings before asking.
    std::vector<std::unique_ptr<TempSettings>> settings;
    for (int t = 0; t < kThreads; ++t) {
        settings.push_back(std::make_unique<TempSettings>());
        resetToDefaults(settings.back()->get(), folder.path());
    }

    // Links are kept only while a batch is open; without this line each job would link for itself
    // and nothing would be shared.
    BatchScope batch;
    std::atomic<bool> stop{false};
    std::thread dropper([&] {
        while (!stop.load()) {
            // Drops the links between the moment a job gets its transform and the moment it uses
            // it, as often as the scheduler allows. The job's own reference has to keep the
            // transform alive.
            dropKeptTransforms();
            std::this_thread::yield();
        }
    });
    std::atomic<int> failures{0};
    std::vector<std::thread> jobs;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, since the loop changes it while the threads run.
        jobs.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Shifts by one each round: thread 0 asks for 0, 1, 2, 0 and so on, and threads 0,
                // 3 and 6 ask for the same link in the same round.
                const int which = (t + round) % 3;
                const SharedTransform transform = shared(settings[t]->get(), requests[which]);
                if (!transform ||
                    apply(transform.get(), requests[which].outFormat, pixels) != expected[which])
                    ++failures;
            }
        });
    }
    // The jobs are joined before the dropper is told to stop, so links are being dropped for as
    // long as any job runs.
    for (std::thread& job : jobs)
        job.join();
    stop = true;
    dropper.join();
    EXPECT_EQ(failures.load(), 0);
    // Only an upper bound can be tested, as the last drop may have come before or after the last
    // request.
    EXPECT_LE(keptTransformCount(), kKeptTransforms);
    dropKeptTransforms();
}

}  // namespace
