/*
 * Checks the progress and urgency signals that a taskbar entry sends to the desktop's launcher
 * over the session bus. The entry is created for a connected bus and the program's desktop file
 * id, its state and value setters are called, and a listener on the same bus collects the
 * resulting signals for comparison. The listener has to be subscribed before the first call, since
 * D-Bus doesn't keep signals for later subscribers.
 */
#include "uisupport.h"

#include "platform/identity.h"
#include "platform/taskbar_linux.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

using apptest::waitUntil;
using uitest::LauncherListener;

TEST(LauncherEntry, NamesTheProgramsDesktopEntry)
{
    EXPECT_EQ(desktopFileId(), QStringLiteral("com.varnelo.Palavex"));
    EXPECT_EQ(launcherEntryUri(desktopFileId()), QStringLiteral("application://com.varnelo.Palavex.desktop"));
}

TEST(LauncherEntry, NeedsAConnectedBus)
{
    // Looking up a connection name that was never registered gives a disconnected QDBusConnection,
    // and creation answers that with null.
    EXPECT_EQ(createLauncherEntry(QDBusConnection(QStringLiteral("never connected")), desktopFileId()),
              nullptr);
    EXPECT_NE(createLauncherEntry(QDBusConnection::sessionBus(), desktopFileId()), nullptr);
}

// Each call is one signal with only the properties it changes.
TEST(LauncherEntry, StatesAndValuesBecomeProperties)
{
    // The value is sent as a fraction held between 0 and 1: 7 of 5 becomes 1.0 and -4 of 5 becomes
    // 0.0. A total of zero or less gives 0.0, so nothing is divided by it.
    const struct {
        const char* name;
        std::function<void(TaskbarButton&)> call;
        QVariantMap properties;
    } cases[] = {
        {"none", [](TaskbarButton& b) { b.setState(TaskbarState::None); },
         {{QStringLiteral("progress-visible"), false}, {QStringLiteral("urgent"), false}}},
        {"normal", [](TaskbarButton& b) { b.setState(TaskbarState::Normal); },
         {{QStringLiteral("progress-visible"), true}, {QStringLiteral("urgent"), false}}},
        {"paused", [](TaskbarButton& b) { b.setState(TaskbarState::Paused); },
         {{QStringLiteral("progress-visible"), true}, {QStringLiteral("urgent"), false}}},
        {"error", [](TaskbarButton& b) { b.setState(TaskbarState::Error); },
         {{QStringLiteral("progress-visible"), true}, {QStringLiteral("urgent"), true}}},
        {"start", [](TaskbarButton& b) { b.setValue(0, 100); }, {{QStringLiteral("progress"), 0.0}}},
        {"part", [](TaskbarButton& b) { b.setValue(1, 3); }, {{QStringLiteral("progress"), 1.0 / 3.0}}},
        {"done", [](TaskbarButton& b) { b.setValue(100, 100); }, {{QStringLiteral("progress"), 1.0}}},
        {"past_the_end", [](TaskbarButton& b) { b.setValue(7, 5); }, {{QStringLiteral("progress"), 1.0}}},
        {"negative", [](TaskbarButton& b) { b.setValue(-4, 5); }, {{QStringLiteral("progress"), 0.0}}},
        {"no_total", [](TaskbarButton& b) { b.setValue(3, 0); }, {{QStringLiteral("progress"), 0.0}}},
        {"negative_total", [](TaskbarButton& b) { b.setValue(3, -2); }, {{QStringLiteral("progress"), 0.0}}},
    };
    LauncherListener listener;
    ASSERT_TRUE(listener.isListening());
    auto entry = createLauncherEntry(QDBusConnection::sessionBus(), desktopFileId());
    ASSERT_NE(entry, nullptr);
    for (const auto& c : cases)
        c.call(*entry);
    // The wait ends at the eleventh signal or later; the exact comparison after it then catches a
    // call that sent two.
    ASSERT_TRUE(waitUntil([&] { return listener.signalsSeen.size() >= int(std::size(cases)); }));
    ASSERT_EQ(listener.signalsSeen.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(listener.signalsSeen[int(i)].uri, launcherEntryUri(desktopFileId()));
        // Pairing by index relies on the bus keeping the order of one sender's messages.
        EXPECT_EQ(listener.signalsSeen[int(i)].properties, cases[i].properties);
    }
}

}  // namespace
