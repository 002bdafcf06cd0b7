/*
 * Settles dark or light by asking one source after another and stopping at the first that decides.
 * The portal query blocks the caller until a reply or the timeout, and turns each failure into 0,
 * which sends the decision on to the next source.
 */
#include "platform/theme.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

int portalColorScheme(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // No service activation: a desktop without a portal must not start one
    // just to answer this.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // Read returns a variant that holds the value's variant.
    QVariant value = reply.arguments().constFirst();
    // Peels at most two layers, so a reply wrapped only once is read as well.
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // A value that is no number, or one above 2, counts as no preference.
    return ok && scheme <= 2 ? int(scheme) : 0;
}

bool systemUsesDarkTheme(const QPalette& palette)
{
    const QByteArray forced = qgetenv("PALAVEX_DARK_THEME");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    // An override other than "1" or "0" is ignored and ends up here, at a wait of up to 250 ms.
    switch (portalColorScheme(250)) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        break;
    }
    if (qgetenv("GTK_THEME").endsWith(":dark"))
        return true;
    // Lightness runs from 0 to 255, so 127 is dark and 128 is light.
    return palette.color(QPalette::Window).lightness() < 128;
}
