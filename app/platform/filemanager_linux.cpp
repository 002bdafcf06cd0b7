/*
 * Asks the file manager on the bus to show the file, and opens the parent folder by URL when the
 * bus is not connected or the call ends in an error. The short form supplies the session bus; the
 * long one sends the call and leaves its outcome to a watcher.
 */
#include "filemanager_linux.h"

#include "filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

void openFolderUrl(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

void showFileInFolder(const QString& file, const QDBusConnection& bus, int timeoutMs)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!bus.isConnected()) {
        openFolderUrl(folder);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(fileManagerService), QLatin1String(fileManagerPath),
        QLatin1String(fileManagerInterface), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    // The lambda holds its own copy of folder, since the function has returned when the reply
    // comes. A timeout arrives as an error too.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             openFolderUrl(folder);
                         // The watcher has no parent, so it must free itself, and only after its
                         // signal has been delivered.
                         finished->deleteLater();
                     });
}

void showFileInFolder(const QString& file)
{
    showFileInFolder(file, QDBusConnection::sessionBus());
}
