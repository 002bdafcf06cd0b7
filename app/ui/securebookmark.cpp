/*
 * Pass-through bookmarks: the settings and key are ignored, nothing is kept between calls, and a
 * path comes back exactly as given.
 */
#include "securebookmark.h"

SecureBookmark::SecureBookmark(QSettings*, const QString&)
{
}

SecureBookmark::~SecureBookmark() = default;

QString SecureBookmark::resolve(const QString& path)
{
    return path;
}

SecureBookmarkCollection::SecureBookmarkCollection(QSettings*, const QString&, QObject* parent)
    : QObject(parent)
{
}

QString SecureBookmarkCollection::resolve(const QString& path)
{
    return path;
}

void SecureBookmarkCollection::remove(const QString&)
{
}
