#pragma once

// What the widget tests share: the private session bus the test program
// starts, a fake application object, a fake taskbar, a catcher of the URLs
// the desktop's handler would open, a listener for launcher-entry signals,
// a stand-in file manager on the bus, and the answer to a modal dialog.

#include "support.h"

#include "platform/picker.h"
#include "platform/taskbar.h"
#include "ui/apphost.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace uitest {

// A dbus-daemon of the test program's own, with no service activation (no
// test may start or light up a real desktop service). It ends with the
// process that started it.
class PrivateBus {
public:
    // Starts the daemon and points DBUS_SESSION_BUS_ADDRESS at it; false,
    // with the reason in error, when it cannot.
    bool start(QString* error);
    ~PrivateBus();
    QByteArray address() const { return address_; }

private:
    long pid_ = 0;
    QByteArray address_;
    QByteArray folder_;
};

// What the application object was asked, for the fakes below. A restart or
// a reset the test accepts ends the event loops with 666, as the real ones
// do.
struct HostCalls {
    bool darkTheme = false;
    bool acceptRestart = false;
    int restarts = 0;
    int resetRequests = 0;
    int topMostStates = 0;
    int userManuals = 0;
};

class RecordingHost : public AppHost {
public:
    HostCalls calls;
    bool useDarkTheme() const override { return calls.darkTheme; }
    void restart() override;
    void askResetDefaults() override;
    void setTopMostState() override { ++calls.topMostStates; }
    void userManual() override { ++calls.userManuals; }
    // The notification area as the test sets it, and the balloons shown.
    bool trayAvailable = true;
    QStringList trayMessages;
    bool isSystemTrayAvailable() const override { return trayAvailable; }
    void showTrayMessage(const QString& text) override { trayMessages.append(text); }
};

// The application object as the widgets see it, over a temporary settings
// file.
class FakeHost : public RecordingHost {
public:
    QSettings* settings() const override { return settings_.get(); }
    apptest::TempSettings& store() { return settings_; }

private:
    mutable apptest::TempSettings settings_;
};

// The application object over a settings object the test holds.
class SettingsHost : public RecordingHost {
public:
    explicit SettingsHost(QSettings* settings) : settings_(settings) {}
    QSettings* settings() const override { return settings_; }

private:
    QSettings* settings_;
};

// One call a taskbar received.
struct TaskbarCall {
    enum Kind { State, Value } kind;
    TaskbarState state = TaskbarState::None;
    int completed = 0;
    int total = 0;

    static TaskbarCall stateCall(TaskbarState state) { return {State, state, 0, 0}; }
    static TaskbarCall valueCall(int completed, int total) { return {Value, TaskbarState::None, completed, total}; }
    bool operator==(const TaskbarCall& other) const;
};
void PrintTo(const TaskbarCall& call, std::ostream* out);

// Records every call into a list the test keeps.
class FakeTaskbar : public TaskbarButton {
public:
    explicit FakeTaskbar(std::shared_ptr<std::vector<TaskbarCall>> calls) : calls_(std::move(calls)) {}
    void setState(TaskbarState state) override { calls_->push_back(TaskbarCall::stateCall(state)); }
    void setValue(int completed, int total) override { calls_->push_back(TaskbarCall::valueCall(completed, total)); }

private:
    std::shared_ptr<std::vector<TaskbarCall>> calls_;
};

// Stands in for the file dialogs: answers each choice with what the test
// queued (nothing queued: cancelled) and records what was asked.
class FakePicker : public Picker {
public:
    struct Request {
        QString title;
        QString start;
        QString filter;  // empty for a folder
    };
    QList<Request> requests;
    QStringList folders;       // answers of chooseFolder, in order
    QList<QStringList> files;  // answers of chooseFiles, in order

    QString chooseFolder(QWidget*, const QString& title, const QString& start) override
    {
        requests.append({title, start, QString()});
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    QStringList chooseFiles(QWidget*, const QString& title, const QString& start,
                            const QString& filter) override
    {
        requests.append({title, start, filter});
        return files.isEmpty() ? QStringList() : files.takeFirst();
    }
};

// Takes the URLs of the given schemes that QDesktopServices would hand to
// the desktop, for as long as it lives.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    explicit UrlCatcher(const QStringList& schemes = {QStringLiteral("file"), QStringLiteral("http"),
                                                      QStringLiteral("https")});
    ~UrlCatcher() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
};

// One launcher-entry signal seen on the bus.
struct LauncherSignal {
    QString uri;
    QVariantMap properties;
};

// The bus objects below live as long as the test program: the bus
// connection's thread may still look at an object while the test's thread
// destroys it, ordered by Qt's locks, which ThreadSanitizer does not see.
// Each test takes them through a scope that starts their records afresh.

// Listens on a connection of its own to the private bus, as a dock does.
class DockObject : public QObject {
    Q_OBJECT

public:
    static DockObject& instance();
    bool listening = false;
    QList<LauncherSignal> signalsSeen;

private slots:
    void update(const QDBusMessage& message);
};

class LauncherListener {
public:
    LauncherListener();
    bool isListening() const { return dock_.listening; }
    QList<LauncherSignal>& signalsSeen;

private:
    DockObject& dock_;
};

// org.freedesktop.FileManager1 on a connection of its own to the private
// bus. It answers ShowItems, or answers with an error, or never answers.
class FileManagerObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    enum class Answer { Reply, Error, Never };
    static FileManagerObject& instance();
    // Owns the service's name while present.
    bool setPresent(bool present);
    Answer answer = Answer::Reply;
    QList<QStringList> shownItems;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId, const QDBusMessage& message);

private:
    bool exported_ = false;
};

// The file manager is on the bus for as long as the scope lives.
class StandInFileManager {
public:
    using Answer = FileManagerObject::Answer;
    explicit StandInFileManager(Answer answer = Answer::Reply);
    ~StandInFileManager();
    StandInFileManager(const StandInFileManager&) = delete;
    StandInFileManager& operator=(const StandInFileManager&) = delete;
    bool isRegistered() const { return registered_; }
    QList<QStringList>& shownItems;

private:
    bool registered_;
};

// Runs answer on the dialog that exec() shows next, from the event loop of
// that exec(); tries again until one is shown.
void answerModal(std::function<void(QWidget* modal)> answer);

// A drag of data entering target and then dropped on it, as a file manager
// sends it (copy or link offered, left button); data is deleted after.
struct DropResult {
    bool entered;               // the drag-enter event was accepted
    Qt::DropAction enterAction; // the action the widget chose for it
    bool dropped;               // the drop event was accepted
};
DropResult dropOn(QWidget* target, QMimeData* data);
// Data holding the URLs (text/uri-list).
QMimeData* urlData(const QList<QUrl>& urls);

}  // namespace uitest
