/*
 * Opens folders, files and the update page through the desktop, choosing the call by what the
 * given path turns out to be.
 */
#include "desktop.h"

#include "platform/filemanager.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void openInFileManager(const QString& path)
{
    const QFileInfo info(path);
    // A missing path reaches the last branch, where absolutePath() drops the final part:
    // /out/a/x.tif opens /out/a.
    if (info.isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    else if (info.exists())
        showFileInFolder(info.absoluteFilePath());
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

void openUpdatePage(const QString& platform, const QString& applicationId, const QString& version)
{
    const QString value = platform + QStringLiteral("_") + applicationId + QStringLiteral("_") + version;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + QLatin1String(updateHost) +
                                       QStringLiteral("/update.php?app=") + value,
                                   QUrl::TolerantMode));
}
