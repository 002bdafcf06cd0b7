// Start-up and shut-down of the colour set-up, and a restart.
#include "colorsupport.h"

#include "color/setup.h"
#include "color/profiles.h"
#include "settings/profiles.h"
#include "color/standardspace.h"

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;

namespace {

TEST(ColorSetup, ContextsResourcesAndGlobalAdaptationAfterStart)
{
    ensureColorEngine();
    ASSERT_NE(normalEngineContext(), nullptr);
    ASSERT_NE(speedEngineContext(), nullptr);
    EXPECT_NE(normalEngineContext(), speedEngineContext());
    // The spot-colour transforms of the global context are unadapted.
    EXPECT_EQ(SetContextAdaptationState(nullptr, -1.0), 0.0);
    EXPECT_EQ(identifyStandardSpace(standardResourceProfile(StandardSpace::Srgb)),
              StandardSpace::Srgb);
    EXPECT_EQ(identifyStandardSpace(standardResourceProfile(StandardSpace::AdobeRgb1998)),
              StandardSpace::AdobeRgb1998);
    EXPECT_EQ(standardResourceProfile(StandardSpace::Other), nullptr);
}

TEST(ColorSetup, BothContextsSpreadTransformsOverEveryProcessor)
{
    ensureColorEngine();
    ProfilePtr input(openProfile(QStringLiteral("*applergb")));
    ProfilePtr output(openProfile(QStringLiteral("*srgb")));
    for (EngineContext* context : {normalEngineContext(), speedEngineContext()}) {
        TransformPtr transform(NewTwoProfileTransformInContext(context, input.get(), kRgb8,
                                                               output.get(), kRgb8, 1, 0));
        ASSERT_NE(transform, nullptr);
        // The scheduler took the worker's place and runs it on the slices.
        EXPECT_NE(QueryTransformInnerWorker(transform.get()), nullptr);
        EXPECT_EQ(QueryTransformMaxWorkers(transform.get()), -1);
    }
}

TEST(ColorSetup, RestartLeavesAHeldOutputProfileUsableAndStartsAfresh)
{
    ensureColorEngine();
    const SharedProfile held = openOutputProfileCached(QStringLiteral("*argb"));
    ASSERT_NE(held, nullptr);
    EngineContext* oldNormal = normalEngineContext();

    shutdownColorEngine();
    EXPECT_EQ(speedEngineContext(), nullptr);
    EXPECT_EQ(standardResourceProfile(StandardSpace::Srgb), nullptr);
    // Nothing is recognised while the set-up is down.
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    EXPECT_EQ(identifyStandardSpace(srgb.get()), StandardSpace::Other);
    // A job that still holds the cached profile keeps using it.
    EXPECT_EQ(descriptionOf(held.get()), QStringLiteral("AdobeRGB1998-like color space"));

    restartColorEngine();
    EXPECT_NE(speedEngineContext(), nullptr);
    EXPECT_NE(normalEngineContext(), nullptr);
    EXPECT_NE(normalEngineContext(), oldNormal);
    EXPECT_EQ(identifyStandardSpace(srgb.get()), StandardSpace::Srgb);
    // The cache starts empty: the same path gives a new profile.
    const SharedProfile again = openOutputProfileCached(QStringLiteral("*argb"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), held.get());
}

}  // namespace
