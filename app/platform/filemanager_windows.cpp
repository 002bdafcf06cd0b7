// Windows: the folder that holds the file opens through the desktop's URL
// handler. Built only on Windows.

#include "filemanager.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void showFileInFolder(const QString& file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}
