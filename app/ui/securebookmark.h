#pragma once

// Every stored folder that is watched or written (the destination folder,
// the hot folders) passes through a bookmark before use. A sandboxed program
// would need one to reach a folder again after a restart; this program is
// not sandboxed, so resolving hands the path back unchanged and nothing is
// stored under the bookmark keys ("dirs/url_destfolder",
// "dirs/url_hotfolders").

#include <QObject>
#include <QString>

class QSettings;

// The destination folder's bookmark.
class SecureBookmark {
public:
    SecureBookmark(QSettings* settings, const QString& key);
    virtual ~SecureBookmark();

    // The path to use: path itself.
    QString resolve(const QString& path);
};

// The hot folders' bookmarks.
class SecureBookmarkCollection : public QObject {
public:
    SecureBookmarkCollection(QSettings* settings, const QString& key, QObject* parent = nullptr);

    // The path to watch: path itself, so the watcher and the stored list of
    // hot folders hold the paths exactly as chosen.
    QString resolve(const QString& path);
    // Forgets a removed hot folder's bookmark: there is none to forget.
    // Virtual so that a test can see the job list drop it.
    virtual void remove(const QString& path);
};
