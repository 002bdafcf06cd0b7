#include "uisupport.h"

#include "ui/securebookmark.h"

#include <gtest/gtest.h>

namespace {

// Paths as a user may choose or type them: none is changed, so the watcher
// and the stored lists hold them exactly as chosen.
const QString paths[] = {
    QStringLiteral("/home/u/hot"),         QStringLiteral("/home/u/hot/"),
    QStringLiteral("/home/u/../u/hot"),    QStringLiteral("relative/folder"),
    QStringLiteral("/nonexistent/folder"), QStringLiteral("/home/u/Fotos é 2024"),
    QStringLiteral("C:\\Users\\u"),        QString(),
};

TEST(SecureBookmark, ResolvesEveryPathToItselfAndStoresNothing)
{
    apptest::TempSettings settings;
    settings.get()->setValue(QStringLiteral("dirs/destfolder"), QStringLiteral("/home/u/out"));
    SecureBookmark destination(settings.get(), QStringLiteral("dirs/url_destfolder"));
    SecureBookmarkCollection hotFolders(settings.get(), QStringLiteral("dirs/url_hotfolders"));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(destination.resolve(path), path);
        EXPECT_EQ(hotFolders.resolve(path), path);
        hotFolders.remove(path);
        EXPECT_EQ(hotFolders.resolve(path), path);
    }
    const QStringList only{QStringLiteral("dirs/destfolder")};
    EXPECT_EQ(settings.get()->allKeys(), only);
    EXPECT_EQ(settings.asStored()->allKeys(), only);
}

}  // namespace
