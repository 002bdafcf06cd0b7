#include "uisupport.h"

#include "platform/identity.h"
#include "platform/taskbar_linux.h"
#include "ui/progress.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using apptest::waitUntil;
using uitest::FakeTaskbar;
using uitest::LauncherListener;
using uitest::LauncherSignal;
using uitest::TaskbarCall;

// The calls the main window makes on the taskbar over one batch: it starts
// (0 of 100, then normal), progresses, the user pauses, a file fails under
// the policy that puts all work on hold (paused, then error), and the
// window's activation changes (none).
void runBatch(Progress& progress)
{
    progress.setValue(0, 100);
    progress.setState(TaskbarState::Normal);
    progress.setValue(3, 8);
    progress.setState(TaskbarState::Paused);
    progress.setState(TaskbarState::Normal);
    progress.setValue(5, 8);
    progress.setState(TaskbarState::Paused);
    progress.setState(TaskbarState::Error);
    progress.setState(TaskbarState::None);
}

const std::vector<TaskbarCall> batchCalls = {
    TaskbarCall::valueCall(0, 100),           TaskbarCall::stateCall(TaskbarState::Normal),
    TaskbarCall::valueCall(3, 8),             TaskbarCall::stateCall(TaskbarState::Paused),
    TaskbarCall::stateCall(TaskbarState::Normal), TaskbarCall::valueCall(5, 8),
    TaskbarCall::stateCall(TaskbarState::Paused), TaskbarCall::stateCall(TaskbarState::Error),
    TaskbarCall::stateCall(TaskbarState::None),
};

TEST(Progress, TheTaskbarGetsTheBatchsCallsInOrder)
{
    auto calls = std::make_shared<std::vector<TaskbarCall>>();
    WId given = 0;
    Progress progress;
    EXPECT_TRUE(progress.init(WId(42), [&](WId window) {
        given = window;
        return std::make_unique<FakeTaskbar>(calls);
    }));
    EXPECT_EQ(given, WId(42));
    runBatch(progress);
    EXPECT_EQ(*calls, batchCalls);
}

TEST(Progress, DoesNothingBeforeInitOrAfterAFailedOne)
{
    auto calls = std::make_shared<std::vector<TaskbarCall>>();
    Progress before;
    before.setValue(1, 2);
    before.setState(TaskbarState::Error);
    ASSERT_TRUE(before.init(WId(1), [&](WId) { return std::make_unique<FakeTaskbar>(calls); }));
    EXPECT_TRUE(calls->empty());

    Progress failed;
    EXPECT_FALSE(failed.init(WId(1), [](WId) { return std::unique_ptr<TaskbarButton>(); }));
    runBatch(failed);

    // No session bus: the launcher entry cannot be made either.
    Progress noBus;
    EXPECT_FALSE(noBus.init(WId(1), [](WId) {
        return createLauncherEntry(QDBusConnection(QStringLiteral("no such connection")), desktopFileId());
    }));
    LauncherListener listener;
    ASSERT_TRUE(listener.isListening());
    runBatch(noBus);
    // A signal that was sent would arrive after one sent now.
    Progress probe;
    ASSERT_TRUE(probe.init(WId(1)));
    probe.setState(TaskbarState::None);
    ASSERT_TRUE(waitUntil([&] { return !listener.signalsSeen.isEmpty(); }));
    EXPECT_EQ(listener.signalsSeen.size(), 1);
}

// The platform's own taskbar: the private bus carries the batch as a dock
// sees it.
TEST(Progress, TheSessionBusCarriesTheBatchToTheDock)
{
    LauncherListener listener;
    ASSERT_TRUE(listener.isListening());
    Progress progress;
    ASSERT_TRUE(progress.init(WId(7)));
    runBatch(progress);
    ASSERT_TRUE(waitUntil([&] { return listener.signalsSeen.size() >= int(batchCalls.size()); }));

    const auto state = [](bool visible, bool urgent) {
        return QVariantMap{{QStringLiteral("progress-visible"), visible}, {QStringLiteral("urgent"), urgent}};
    };
    const auto value = [](double fraction) { return QVariantMap{{QStringLiteral("progress"), fraction}}; };
    const QList<QVariantMap> expected = {
        value(0.0),          state(true, false), value(3.0 / 8.0),   state(true, false),
        state(true, false),  value(5.0 / 8.0),   state(true, false), state(true, true),
        state(false, false),
    };
    ASSERT_EQ(listener.signalsSeen.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listener.signalsSeen[i].uri, QStringLiteral("application://com.varnelo.Palavex.desktop"));
        EXPECT_EQ(listener.signalsSeen[i].properties, expected[i]);
    }
}

}  // namespace
