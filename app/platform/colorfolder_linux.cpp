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
