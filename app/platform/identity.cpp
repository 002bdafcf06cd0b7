#include "identity.h"

QString desktopFileId()
{
    return QStringLiteral("com.varnelo.palavex");
}

QString updatePlatformWord()
{
#ifdef Q_OS_WIN
    return QStringLiteral("win");
#else
    return QStringLiteral("linux");
#endif
}
