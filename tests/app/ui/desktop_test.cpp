#include "uisupport.h"

#include "platform/identity.h"
#include "ui/desktop.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apptest::waitUntil;
using uitest::StandInFileManager;
using uitest::UrlCatcher;

// A folder with a file whose name needs percent-encoding in a URI.
struct Tree {
    // Members are initialized in this order, and each path is built from the one before. A bare #
    // would start a URL fragment and a bare % an escape, so both names show whether encoding was
    // done.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Fotos 2024 é%"));
    QString file = folder + QStringLiteral("/a b#1.jpg");
    Tree()
    {
        QDir().mkpath(folder);
        apptest::writeFile(file, "x");
    }
};

TEST(OpenInFileManager, AFolderOpensAsItsOwnUrl)
{
    Tree tree;
    StandInFileManager fileManager;
    ASSERT_TRUE(fileManager.isRegistered());
    UrlCatcher catcher;
    openInFileManager(tree.folder);
    // Checked without waiting: the URL has to be handed over before openInFileManager() returns.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(tree.folder)});
    EXPECT_TRUE(fileManager.shownItems.isEmpty());
}

TEST(OpenInFileManager, AFileReachesTheFileManagerWithItsUri)
{
    Tree tree;
    StandInFileManager fileManager;
    ASSERT_TRUE(fileManager.isRegistered());
    UrlCatcher catcher;
    openInFileManager(tree.file);
    // Here the request arrives through the event loop, which waitUntil() keeps running for up to
    // 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shownItems.isEmpty(); }));
    // FullyEncoded turns the space into %20, é into its UTF-8 bytes %C3%A9, % into %25 and # into
    // %23.
    const QString uri = QUrl::fromLocalFile(tree.file).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(uri.endsWith(QStringLiteral("/Fotos%202024%20%C3%A9%25/a%20b%231.jpg"))) << uri.toStdString();
    EXPECT_EQ(fileManager.shownItems, QList<QStringList>{QStringList{uri}});
    // The answer has come back by now: no fallback follows it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.urls.isEmpty());
}

// Without the service, or when it refuses, the folder opens instead.
TEST(OpenInFileManager, AFileOpensItsFolderWhenTheFileManagerFails)
{
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "error reply" : "no file manager");
        Tree tree;
        // Made anew in each pass and left empty in the first, so that pass runs with no file
        // manager present.
        std::unique_ptr<StandInFileManager> fileManager;
        if (present) {
            fileManager = std::make_unique<StandInFileManager>(StandInFileManager::Answer::Error);
            ASSERT_TRUE(fileManager->isRegistered());
        }
        UrlCatcher catcher;
        openInFileManager(tree.file);
        // The fallback follows the failed request, so it may come after the call has returned.
        ASSERT_TRUE(waitUntil([&] { return !catcher.urls.isEmpty(); }));
        EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(tree.folder)});
    }
}

TEST(OpenInFileManager, AMissingPathOpensTheFolderItWouldBeIn)
{
    Tree tree;
    StandInFileManager fileManager;
    UrlCatcher catcher;
    openInFileManager(tree.folder + QStringLiteral("/gone.jpg"));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(tree.folder)});
    // Gives a late request the chance to arrive before the list is checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileManager.shownItems.isEmpty());
}

TEST(UpdatePage, OpensTheMakersPageWithPlatformIdentifierAndVersion)
{
    EXPECT_EQ(updatePlatformWord(), QStringLiteral("linux"));
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(qstrlen(applicationId), 38u);

    // The three parts are joined by underscores and then encoded: win, {X} and 5.0 give
    // win_%7BX%7D_5.0, and the space in "a b" becomes %20.
    const struct {
        QString platform;
        QString id;
        QString version;
        QByteArray url;
    } cases[] = {
        {updatePlatformWord(), QString::fromLatin1(applicationId), QStringLiteral("5.0"),
         "http://www.varnelo.com/update.php?app=linux_%7B8E4B2C71-5F0A-4D93-B6E8-2A17C9D05F3E%7D_5.0"},
        {QStringLiteral("win"), QStringLiteral("{X}"), QStringLiteral("5.0"),
         "http://www.varnelo.com/update.php?app=win_%7BX%7D_5.0"},
        {QStringLiteral("linux"), QStringLiteral("a b"), QStringLiteral("5.0"),
         "http://www.varnelo.com/update.php?app=linux_a%20b_5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        UrlCatcher catcher;
        openUpdatePage(c.platform, c.id, c.version);
        ASSERT_EQ(catcher.urls.size(), 1);
        // The encoded form is compared because a decoded one would not show whether the braces and
        // the space were escaped.
        EXPECT_EQ(catcher.urls.front().toEncoded(), c.url);
        EXPECT_EQ(catcher.urls.front().scheme(), QStringLiteral("http"));
    }
}

}  // namespace
