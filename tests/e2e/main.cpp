// The end-to-end test program's entry. It runs under dbus-run-session and
// xvfb-run (see CMakeLists.txt): the session bus and the display are the
// run's own. The configuration, data and runtime homes are temporary, for
// this process and the program it starts alike, and the test's own
// application sits on the same X11 display as the program, to take the
// screenshots.

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // The temporary folder is the owner's alone, as a runtime folder must be.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("PALAVEX_NO_DIALOGS");
    qunsetenv("PALAVEX_DARK_THEME");
    qunsetenv("GTK_THEME");
    ::testing::InitGoogleTest(&argc, argv);

    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "e2e_tests runs under dbus-run-session and xvfb-run: "
                             "ctest --test-dir build -L e2e starts it so\n");
        return 1;
    }
    int status;
    {
        QGuiApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        status = RUN_ALL_TESTS();
    }
    return status;
}
