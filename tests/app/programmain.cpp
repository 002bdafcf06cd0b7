// The entry of the tests of the application object and the program: like the
// widget tests' (temporary data and configuration homes, a private session
// bus, the offscreen platform, no dialogs), but without an application
// object of its own, since the tests build the program's.

#include "uisupport.h"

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
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PALAVEX_NO_DIALOGS", "1");
    qunsetenv("PALAVEX_DARK_THEME");
    qunsetenv("GTK_THEME");
#if defined(__SANITIZE_THREAD__)
    qputenv("QT_NO_GLIB", "1");
#endif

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
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
