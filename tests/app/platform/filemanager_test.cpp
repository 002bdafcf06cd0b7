#include "uisupport.h"

#include "platform/filemanager_linux.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apptest::waitUntil;
using uitest::StandInFileManager;
using uitest::UrlCatcher;

// A file manager that never answers costs the window nothing: the call
// returns at once and the folder opens when the call times out.
TEST(ShowFileInFolder, ASilentFileManagerNeitherBlocksNorKeepsTheFolderShut)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.jpg"));
    apptest::writeFile(file, "x");
    StandInFileManager fileManager(StandInFileManager::Answer::Never);
    ASSERT_TRUE(fileManager.isRegistered());
    UrlCatcher catcher;

    showFileInFolder(file, QDBusConnection::sessionBus(), 300);
    // Must come before the wait, which a URL caught during the call would satisfy at once.
    EXPECT_TRUE(catcher.urls.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !catcher.urls.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems.size(), 1);
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(dir.path()))});
}

TEST(ShowFileInFolder, WithoutABusTheFolderOpensAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.jpg"));
    apptest::writeFile(file, "x");
    UrlCatcher catcher;
    // No connection was opened under this name, so the bus is disconnected.
    showFileInFolder(file, QDBusConnection(QStringLiteral("never connected")));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(dir.path()))});
}

}  // namespace
