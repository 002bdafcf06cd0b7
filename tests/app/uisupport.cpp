/*
 * Gives the widget tests a private session bus and the objects that record what the code under
 * test does. PrivateBus::start() has to run before the first DockObject or FileManagerObject is
 * asked for, since each connects once, to the bus address in the environment at that moment, and
 * keeps that connection. LauncherListener and StandInFileManager are short-lived scopes over those
 * two lasting objects: they clear the shared records at construction and then expose them by
 * reference. The remaining functions send drops, answer modal dialogs and catch opened URLs within
 * the process.
 */
#include "uisupport.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace uitest {

void RecordingHost::restart()
{
    ++calls.restarts;
    if (calls.acceptRestart)
        QCoreApplication::exit(666);
}

void RecordingHost::askResetDefaults()
{
    // The request is counted even when refused; acceptRestart decides here too, as there is no
    // separate flag for resets.
    ++calls.resetRequests;
    if (calls.acceptRestart)
        QCoreApplication::exit(666);
}

namespace {

// A bus of the session type without <servicedir>: a call to a name that no
// test registered fails at once instead of starting a service installed on
// the machine.
constexpr char busConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// connectToBus() hands back an existing connection when the name is already taken, so each name
// gets a fresh number. The counter is shared by all callers: "dock" first and "filemanager" second
// give uitest-dock-1 and uitest-filemanager-2.
QString uniqueName(const char* what)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("uitest-%1-%2").arg(QLatin1String(what)).arg(++counter);
}

}  // namespace

bool PrivateBus::start(QString* error)
{
    char folderTemplate[] = "/tmp/palavex-bus-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        *error = QStringLiteral("no temporary folder: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    folder_ = folderTemplate;
    const QByteArray configPath = folder_ + "/bus.conf";
    {
        // The inner block closes the file, and so flushes it, before the fork; the daemon would
        // otherwise risk reading an incomplete configuration.
        QFile config(QString::fromLocal8Bit(configPath));
        if (!config.open(QIODevice::WriteOnly) ||
            config.write(QString::fromLatin1(busConfig).arg(QString::fromLocal8Bit(folder_)).toUtf8()) < 0) {
            *error = QStringLiteral("cannot write %1").arg(config.fileName());
            return false;
        }
    }

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        *error = QStringLiteral("no pipe");
        return false;
    }
    // Taken before the fork so that the child has something to compare getppid() with.
    const pid_t parent = getpid();
    const QByteArray configOption = "--config-file=" + configPath;
    const pid_t child = fork();
    if (child < 0) {
        *error = QStringLiteral("cannot fork");
        return false;
    }
    if (child == 0) {
        // The daemon goes when the test program goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl() took effect, no death signal will come; a changed
        // parent id reveals that case.
        if (getppid() != parent)
            _exit(1);
        // The copy made by dup2() does not inherit close-on-exec, so the daemon keeps its standard
        // output while both original pipe ends close at the exec.
        dup2(channel[1], STDOUT_FILENO);
        execlp("dbus-daemon", "dbus-daemon", configOption.constData(), "--nofork", "--print-address=1",
               static_cast<char*>(nullptr));
        // Reached only when the exec fails. _exit() skips the exit handlers and stdio buffers
        // copied from the test program, and the closing pipe lets the parent stop reading at once.
        _exit(127);
    }
    pid_ = child;
    // While the parent held this end open, read() could not report end of file after a daemon that
    // failed to start.
    close(channel[1]);

    QByteArray line;
    pollfd wait{channel[0], POLLIN, 0};
    while (!line.endsWith('\n')) {
        // The ten seconds apply to each byte, not to the whole line; a timeout or end of file
        // leaves the loop with whatever has arrived.
        if (poll(&wait, 1, 10000) <= 0)
            break;
        char c;
        if (read(channel[0], &c, 1) != 1)
            break;
        line += c;
    }
    close(channel[0]);
    address_ = line.trimmed();
    if (address_.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address (is it installed? scripts/setup installs it)");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    return true;
}

PrivateBus::~PrivateBus()
{
    if (pid_ > 0) {
        // pid_ is set right after the fork, so a start() that failed later is cleaned up here too.
        // Waiting reaps the child and ensures the daemon has finished with its folder before that
        // is removed.
        kill(pid_t(pid_), SIGTERM);
        waitpid(pid_t(pid_), nullptr, 0);
    }
    if (!folder_.isEmpty())
        QDir(QString::fromLocal8Bit(folder_)).removeRecursively();
}

bool TaskbarCall::operator==(const TaskbarCall& other) const
{
    if (kind != other.kind)
        return false;
    // Only the fields that belong to the kind count: two State calls are equal whatever their
    // completed and total hold.
    return kind == State ? state == other.state : completed == other.completed && total == other.total;
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, for example
// "value 3 of 10".
void PrintTo(const TaskbarCall& call, std::ostream* out)
{
    if (call.kind == TaskbarCall::State)
        *out << "state " << int(call.state);
    else
        *out << "value " << call.completed << " of " << call.total;
}

UrlCatcher::UrlCatcher(const QStringList& schemes) : schemes_(schemes)
{
    // Qt invokes the handler by its name through the meta-object, which is why open() must stay a
    // slot with that spelling.
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl& url)
{
    urls.append(url);
}

DockObject& DockObject::instance()
{
    static DockObject* dock = [] {
        auto* made = new DockObject;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, uniqueName("dock"));
        // The empty service and path match any sender and any object path; only the interface and
        // the signal name select.
        made->listening = bus.isConnected() &&
                          bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                      QStringLiteral("Update"), made, SLOT(update(QDBusMessage)));
        return made;
    }();
    return *dock;
}

void DockObject::update(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    LauncherSignal seen;
    // value() yields an invalid QVariant for a missing argument, so a short message is recorded
    // with an empty uri rather than failing.
    seen.uri = arguments.value(0).toString();
    // a{sv} arrives as a QDBusArgument to be taken apart.
    const QVariant properties = arguments.value(1);
    if (properties.canConvert<QDBusArgument>())
        properties.value<QDBusArgument>() >> seen.properties;
    else
        seen.properties = properties.toMap();
    signalsSeen.append(seen);
}

LauncherListener::LauncherListener()
    : signalsSeen(DockObject::instance().signalsSeen), dock_(DockObject::instance())
{
    // This empties the DockObject's own list, so a second listener also wipes what an earlier one
    // still refers to.
    signalsSeen.clear();
}

FileManagerObject& FileManagerObject::instance()
{
    static FileManagerObject* fileManager = [] {
        auto* made = new FileManagerObject;
        // The object name doubles as the connection name: setPresent() and ShowItems() look the
        // same connection up by it later.
        made->setObjectName(uniqueName("filemanager"));
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, made->objectName());
        made->exported_ = bus.isConnected() &&
                          bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), made,
                                             QDBusConnection::ExportAllSlots);
        return made;
    }();
    return *fileManager;
}

// Only the service name comes and goes; the object stays registered at its path throughout. Taking
// the name fails if the object could not be exported.
bool FileManagerObject::setPresent(bool present)
{
    QDBusConnection bus(objectName());
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    return present ? exported_ && bus.registerService(service) : bus.unregisterService(service);
}

void FileManagerObject::ShowItems(const QStringList& uris, const QString&, const QDBusMessage& message)
{
    shownItems.append(uris);
    switch (answer) {
    case Answer::Reply:
        // QtDBus sends the empty reply itself when the slot returns without a delayed reply being
        // set.
        return;
    case Answer::Error:
        QDBusConnection(objectName())
            .send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                           QStringLiteral("no window")));
        // Suppresses the automatic reply, so the error is the caller's only answer. In the Never
        // case below nothing follows, and the caller is left to its own timeout.
        message.setDelayedReply(true);
        return;
    case Answer::Never:
        message.setDelayedReply(true);
        return;
    }
}

StandInFileManager::StandInFileManager(Answer answer)
    : shownItems(FileManagerObject::instance().shownItems)
{
    // Records and answer are set before the name is taken, so a client that sees the service
    // appear cannot meet the previous test's settings.
    shownItems.clear();
    FileManagerObject::instance().answer = answer;
    registered_ = FileManagerObject::instance().setPresent(true);
}

StandInFileManager::~StandInFileManager()
{
    FileManagerObject::instance().setPresent(false);
}

void answerModal(std::function<void(QWidget* modal)> answer)
{
    // Call this before exec(), which blocks: the nested event loop fires the timer. With no modal
    // widget yet, the function queues itself again; once answer has run, nothing is queued.
    QTimer::singleShot(0, [answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            answer(modal);
        else
            answerModal(answer);
    });
}

DropResult dropOn(QWidget* target, QMimeData* data)
{
    // The events hold only the bare pointer, so the data must outlive both; it is freed on return.
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared so that a true result comes from the target's handling. The drop is sent even when
    // the enter was refused, and the two results are reported separately.
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), enter.dropAction(), drop.isAccepted()};
}

QMimeData* urlData(const QList<QUrl>& urls)
{
    // Ownership passes to the caller; dropOn() takes it over when given the result.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

}  // namespace uitest

