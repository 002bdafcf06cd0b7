#include "colorfolder.h"

#include <QDir>
#include <QFileInfo>

QString systemColorDirectory()
{
    // The XDG rules ignore a data home that is not an absolute path.
    QString dataHome = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (dataHome.isEmpty() || !QFileInfo(dataHome).isAbsolute())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(dataHome + QStringLiteral("/icc"));
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

QStringList profileFolders()
{
    QStringList folders;
    const QString own = systemColorDirectory();
    if (!own.isEmpty())
        folders.append(own);
    // The XDG rules: unset or empty means the two standard folders, and
    // relative entries are ignored.
    QString dataDirs = QFile::decodeName(qgetenv("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dataDir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QFileInfo(dataDir).isAbsolute())
            continue;
        const QString folder = QDir::cleanPath(dataDir + QStringLiteral("/color/icc"));
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}
