// The widget test program's entry: temporary data and configuration homes, a
// private session bus started before anything touches D-Bus, a QApplication
// on the offscreen platform, and numbers formatted the C way.

#include "uisupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // The temporary folder is the owner's alone, as a runtime folder must be.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(__SANITIZE_THREAD__)
    // Qt runs its threads' event loops on GLib, which is not built for
    // ThreadSanitizer either: the wake-up one thread sends another (the bus
    // connection's thread) would read as a race. Qt's own event loop, whose
    // calls the suppressions already cover, serves the same.
    qputenv("QT_NO_GLIB", "1");
#endif

    // Listing the tests (the build does it) needs no bus. Otherwise no test
    // may reach the user's bus: without the private one, nothing reaches any.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::optional<uitest::PrivateBus> bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/palavex-tests-have-no-bus");
    if (!listing) {
        bus.emplace();
        QString error;
        if (!bus->start(&error)) {
            std::fprintf(stderr, "no private session bus: %s\n", qPrintable(error));
            return 1;
        }
    }

    int status;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
