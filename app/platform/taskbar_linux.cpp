/*
 * Broadcasts progress as D-Bus signals that name the program by its desktop entry. State and value
 * travel in separate signals, each carrying only its own properties, so a value alone does not ask
 * for the bar to be shown. Nothing is kept between calls except the connection, the URI and the
 * object path.
 */
#include "taskbar_linux.h"

#include "identity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

TaskbarButton::~TaskbarButton() = default;

namespace {

class LauncherEntry final : public TaskbarButton {
public:
    LauncherEntry(const QDBusConnection& bus, const QString& desktopFileId)
        : bus_(bus), uri_(launcherEntryUri(desktopFileId))
    {
        // Listeners match the interface and the URI; the path only has to be
        // valid and the program's own.
        QString name = desktopFileId;
        // D-Bus path elements allow only ASCII letters, digits and underscores, so an id such as
        // "org.example.App-1" becomes "org_example_App_1". The URI keeps the id unchanged.
        std::replace_if(name.begin(), name.end(),
                        [](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 0x80); },
                        QChar(u'_'));
        path_ = QStringLiteral("/com/canonical/unity/launcherentry/") + name;
    }

    void setState(TaskbarState state) override
    {
        // The signal has no paused look: paused shows as normal progress.
        send({{QStringLiteral("progress-visible"), state != TaskbarState::None},
              {QStringLiteral("urgent"), state == TaskbarState::Error}});
    }

    void setValue(int completed, int total) override
    {
        // 3 of 4 gives 0.75, 5 of 4 is held at 1.0, and a total of zero or less gives 0.0 without
        // dividing.
        const double fraction =
            total > 0 ? std::clamp(double(completed) / double(total), 0.0, 1.0) : 0.0;
        send({{QStringLiteral("progress"), fraction}});
    }

private:
    void send(const QVariantMap& properties)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path_, QLatin1String(launcherEntryInterface), QLatin1String(launcherEntrySignal));
        signal << uri_ << properties;
        // A signal gets no reply, and the result of queuing it is ignored, so progress never holds
        // up the work.
        bus_.send(signal);
    }

    QDBusConnection bus_;
    QString uri_;
    QString path_;
};

}  // namespace

QString launcherEntryUri(const QString& desktopFileId)
{
    return QStringLiteral("application://") + desktopFileId + QStringLiteral(".desktop");
}

std::unique_ptr<TaskbarButton> createLauncherEntry(const QDBusConnection& bus,
                                                   const QString& desktopFileId)
{
    if (!bus.isConnected())
        return nullptr;
    return std::make_unique<LauncherEntry>(bus, desktopFileId);
}

std::unique_ptr<TaskbarButton> createTaskbarButton(WId)
{
    // The entry belongs to the program, not to one window.
    return createLauncherEntry(QDBusConnection::sessionBus(), desktopFileId());
}
