#pragma once

// The program's main window: the job list with the help pane below it and a
// row of controls above (pause, destination folder, options, don't
// disturb). Every file the program converts comes in here: dropped, pasted,
// picked in a file dialog, found in a hot folder or handed over through the
// submit folder, and goes through addToQueue, which makes its job in the job
// list model and hands it to the thread pool. The window also keeps the hot
// folders, the global pause, the taskbar progress and the tray rules.
// Everything here runs on the GUI thread.

#include "dialogs.h"
#include "progress.h"

#include "convert/hotfolder.h"

#include <QDialog>
#include <QString>

#include <functional>

class AppHost;
class ContextedListView;
class DestFolderSelector;
class Picker;
class QFileSystemWatcher;
class QMimeData;
class QPushButton;
class QTextBrowser;
class QThreadPool;
class SecureBookmarkCollection;
class StatusDialog;
class TransformJobState;
class TransformJobStateModel;

// The one main window, set by its constructor: the target of a worker's
// request to pause after a failure.
extern StatusDialog* mainWindow;
// True until the first tray balloon has been shown.
extern bool trayMessagePending;

// The about box: the program's page, the sandbox line and "About Qt".
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(bool darkTheme, QWidget* parent = nullptr);
    QTextBrowser* textBrowser = nullptr;
    QPushButton* pushButton = nullptr;

private:
    void buildForm(bool darkTheme);
};

class StatusDialog : public PalavexDialog {
    Q_OBJECT

public:
    // What the program takes from its platform, and tests replace.
    struct Environment {
        HotFolderQueue::Intervals hotFolders;
        QThreadPool* pool = nullptr;          // null: Qt's global pool
        Progress::TaskbarFactory taskbar;     // empty: the platform's
        Picker* picker = nullptr;             // null: the platform's file dialogs
        // Runs the options dialog modally over the window and gives its
        // result (5: check for updates, 6: about); the application sets it.
        std::function<int(QWidget* parent)> runOptions;
    };

    explicit StatusDialog(AppHost* app, QWidget* parent = nullptr);
    StatusDialog(AppHost* app, const Environment& environment, QWidget* parent = nullptr);
    ~StatusDialog() override;

    // Submits a file, or every file of a folder's tree. A dropped folder's
    // files keep their place in the tree under the destination; a single
    // file lands flat in it. Nothing is submitted without a destination
    // folder but the reset marker of the submit folder, and a file whose
    // destination a Queued or Running job writes gets a failed row naming
    // that job.
    void addToQueue(const QString& path, bool eraseSource);
    // Watches a folder (not scanned now: its files are taken at its next
    // change). The submit folder is never shown as a hot-folder row.
    void watchFolder(const QString& path, bool isSubmitFolder);
    // The destination folder's absolute path, empty when none is set.
    QString destinationFolder() const;
    // Pauses or resumes processing and shows it on the button and taskbar.
    void setPaused(bool on);
    // Submits the local files and folders of a drop.
    void takeUrls(const QMimeData* data);

    // Writes geometry, splitter, the pause and the watched folders. Public:
    // the application also calls it when it shuts the window down or quits
    // from the tray, where no close event comes.
    void saveSettings() override;
    // For the shut-down, after saveSettings: stops the watcher, the poll and
    // the retries, cancels every job not yet started and opens the hold
    // gate, so that no task waits for a resume that never comes.
    void stopIntake();

    TransformJobStateModel* jobModel() const { return model; }
    ContextedListView* jobListView() const { return jobList; }
    QFileSystemWatcher* folderWatcher() const { return watcher; }
    DestFolderSelector* destinationSelector() const { return destination; }
    QPushButton* pauseControl() const { return pauseButton; }
    QPushButton* trayControl() const { return trayButton; }
    QString submitFolder() const;
    HotFolderQueue* hotFolderQueue() const { return hotFolders; }

public slots:
    void destinationChanged();
    void TogglePauseAndGo();
    void options();
    void about();
    void paste();
    void queryUserToAddJob();
    void queryUserToAddHotFolder();
    void hint() override;
    void openContainingFolder();
    void progress(int n, int amax);
    void start();
    void done_progress();
    void setPauseAndError();
    void hotFolderChanged(const QString& hotFolder);
    void showMinimizedAndHide();
    void userManual();
    void reject() override;
    void checkForUpdates();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void loadSettings() override;

private:
    HotFolderQueue::Outcome submit(const QString& path, bool eraseSource, bool fromFolder);
    void submitTree(const QString& folder, const QString& destinationRoot, bool eraseSource);
    void startJob(const QString& source, const QString& destination, bool eraseSource);
    void failBusyDestination(const QString& source, const QString& destination, const TransformJobState* writer);
    void watch(const QString& folder);
    bool watchesHotFolders() const;
    QThreadPool* pool() const;

    DestFolderSelector* destination = nullptr;
    QFileSystemWatcher* watcher = nullptr;
    SecureBookmarkCollection* hotFolderBookmarks = nullptr;
    ContextedListView* jobList = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* trayButton = nullptr;
    QPushButton* optionsButton = nullptr;
    Progress taskbarProgress;
    bool darkTheme = false;

    Environment environment;
    TransformJobStateModel* model = nullptr;  // the job list's
    HotFolderQueue* hotFolders = nullptr;
};
