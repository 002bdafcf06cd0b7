/*
 * Answers with strings fixed at build time by macros.
 */
#include "identity.h"

QString desktopFileId()
{
    return QStringLiteral(PALAVEX_DESKTOP_ID);
}

QString updatePlatformWord()
{
#ifdef Q_OS_WIN
    return QStringLiteral("win");
#else
    return QStringLiteral("linux");
#endif
}
