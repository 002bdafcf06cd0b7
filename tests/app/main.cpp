// The test program's entry: it keeps every test away from the user's folders
// and settings, fixes the numeric locale, and doubles as the child process of
// the tests that need one.

#include "support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>

int main(int argc, char** argv)
{
    const bool resetMarkerChild = argc > 1 && std::strcmp(argv[1], "--reset-marker-child") == 0;

    // Data and configuration homes in a temporary folder (a child inherits its
    // parent's): the submit folder, the colour folder and any default
    // settings file land there.
    std::optional<QTemporaryDir> home;
    if (!resetMarkerChild) {
        home.emplace();
        if (!home->isValid())
            return 1;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral("config"))));
    }

    QCoreApplication app(argc, argv);
    // The application object takes the locale from the environment; numbers
    // are formatted and parsed the C way whatever the user's.
    std::setlocale(LC_NUMERIC, "C");

    if (resetMarkerChild)
        return apptest::runResetMarkerChild(argc, argv);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
