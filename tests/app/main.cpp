// The test program's entry: it keeps every test away from the user's folders
// and settings, and fixes the numeric locale.

#include "support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Data and configuration homes in a temporary folder: the colour folder
    // and any default settings file land there.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    QCoreApplication app(argc, argv);
    // The application object takes the locale from the environment; numbers
    // are formatted and parsed the C way whatever the user's.
    std::setlocale(LC_NUMERIC, "C");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
