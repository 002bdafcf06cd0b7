// Transforms made and applied by many threads at once, while the user
// interface identifies profiles, come out as one thread makes them.
#include "colorsupport.h"
#include "support.h"

#include "color/policy.h"
#include "color/profiles.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "color/standardspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace apptest;
using namespace cms;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 12;
// Relative, ICC absolute and unadapted absolute: the two absolute choices
// set the contexts' adaptation state, which the fingerprints must not touch.
constexpr int kChoices[] = {IntentChoice::RelativeColorimetric,
                            IntentChoice::AbsoluteColorimetric,
                            IntentChoice::LegacyAbsoluteColorimetric};

// sRGB pixels in Lab under a choice, with settings of the thread's own.
std::vector<double> convert(QSettings* settings, int choice, ProfileHandle* lab,
                            const std::vector<uint8_t>& pixels)
{
    settings->setValue(QStringLiteral("intent"), choice);
    TransformPtr transform(
        createTransform(settings, openProfile(QStringLiteral("*srgb")), kRgb8, lab, kLabDouble));
    std::vector<double> out(pixels.size());
    if (transform)
        ApplyTransform(transform.get(), pixels.data(), out.data(), uint32_t(pixels.size() / 3));
    return out;
}

TEST(TransformPolicyThreads, ConcurrentJobsGetWhatOneThreadGets)
{
    ensureColorEngine();
    QTemporaryDir folder;
    // Large enough for the threaded scheduler to cut each call into slices.
    std::vector<uint8_t> pixels;
    const std::vector<uint8_t> grid = rgbGrid8();
    for (int copy = 0; copy < 200; ++copy)
        pixels.insert(pixels.end(), grid.begin(), grid.end());
    // The output profile all jobs share, as they share the cached one.
    const SharedProfile lab = openOutputProfileCached(QStringLiteral("*lab"));
    ASSERT_NE(lab, nullptr);

    std::map<int, std::vector<double>> expected;
    {
        TempSettings settings;
        resetToDefaults(settings.get(), folder.path());
        for (int choice : kChoices)
            expected[choice] = convert(settings.get(), choice, lab.get(), pixels);
    }
    // The choices differ where it shows: the unadapted white is bluish.
    const size_t white = pixels.size() - 3;
    ASSERT_GT(std::fabs(expected[6][white + 2] - expected[5][white + 2]), 10.0);

    std::vector<std::unique_ptr<TempSettings>> settings;
    for (int t = 0; t < kThreads; ++t) {
        settings.push_back(std::make_unique<TempSettings>());
        resetToDefaults(settings.back()->get(), folder.path());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> misidentified{0};
    std::thread identifier([&] {
        ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
        ProfilePtr argb(openProfile(QStringLiteral("*argb")));
        ProfilePtr apple(openProfile(QStringLiteral("*applergb")));
        while (!stop.load()) {
            int kind = 0;
            QString description;
            profileKindAndDescription(argb.get(), kind, description);
            if (identifyStandardSpace(srgb.get()) != StandardSpace::Srgb ||
                kind != ProfileKind::Standard ||
                identifyStandardSpace(apple.get()) != StandardSpace::Other)
                ++misidentified;
        }
    });
    std::atomic<int> mismatches{0};
    std::vector<std::thread> jobs;
    for (int t = 0; t < kThreads; ++t) {
        jobs.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const int choice = kChoices[(t + round) % 3];
                if (convert(settings[t]->get(), choice, lab.get(), pixels) != expected[choice])
                    ++mismatches;
            }
        });
    }
    for (std::thread& job : jobs)
        job.join();
    stop = true;
    identifier.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(misidentified.load(), 0);
}

}  // namespace
