#include "uisupport.h"

#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "convert/startup.h"
#include "convert/worker.h"
#include "formats/jpeg/fixtures.h"
#include "settings/settings.h"
#include "ui/destfolderselector.h"
#include "ui/joblistview.h"
#include "ui/mainwindow.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QAction>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using apptest::waitUntil;
using apptest::writeFile;
using uitest::TaskbarCall;

// What every window test needs: settings, a destination, a source folder, a
// hot folder, a pool of its own (so the test can wait for it), the fake
// picker and the taskbar's calls, and short intervals. Processing starts
// unpaused and is left open.
struct WindowTest : ::testing::Test {
    uitest::FakeHost host;
    QTemporaryDir dir;
    QString root = QFileInfo(dir.path()).canonicalFilePath();
    QString dest = root + QStringLiteral("/dest");
    QString sources = root + QStringLiteral("/sources");
    QString hot = root + QStringLiteral("/hot");
    QThreadPool pool;
    uitest::FakePicker picker;
    std::shared_ptr<std::vector<TaskbarCall>> taskbar = std::make_shared<std::vector<TaskbarCall>>();
    apptest::WorkerStateGuard guard;
    // A window of the next start, over the settings as that start reads them.
    std::unique_ptr<QSettings> storedSettings;
    std::unique_ptr<uitest::SettingsHost> nextHost;
    std::unique_ptr<StatusDialog> window;

    WindowTest()
    {
        for (const QString& folder : {dest, sources, hot})
            QDir().mkpath(folder);
        trayMessagePending = true;
    }
    ~WindowTest() override
    {
        if (window)
            window->stopIntake();
        setQueueOnHold(false);
        pool.waitForDone(60000);
        window.reset();
    }

    // Looks at a candidate before it is left for the folder's next change.
    int hotFolderLooks = 24;

    StatusDialog::Environment environment()
    {
        StatusDialog::Environment env;
        env.hotFolders = {50, hotFolderLooks, 20, 3600000};
        env.pool = &pool;
        auto calls = taskbar;
        env.taskbar = [calls](WId) { return std::make_unique<uitest::FakeTaskbar>(calls); };
        env.picker = &picker;
        return env;
    }
    StatusDialog& open(AppHost* app = nullptr)
    {
        window = std::make_unique<StatusDialog>(app ? app : &host, environment());
        return *window;
    }
    StatusDialog& openWithDestination()
    {
        open();
        window->destinationSelector()->setFolder(dest);
        return *window;
    }

    // The rows of files, in order; hotFolderRows the sources of the rows
    // that show watched folders.
    std::vector<TransformJobState*> jobs() const { return rows(false); }
    QStringList hotFolderRows() const
    {
        QStringList folders;
        for (const TransformJobState* row : rows(true))
            folders.append(row->source());
        return folders;
    }
    std::vector<TransformJobState*> rows(bool hotFolders) const
    {
        std::vector<TransformJobState*> list;
        TransformJobStateModel* model = window->jobModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            auto* job = model->data(model->index(row)).value<TransformJobState*>();
            if (job && (job->status() == JobStatus::HotFolder) == hotFolders)
                list.push_back(job);
        }
        return list;
    }
    QStringList destinations() const
    {
        QStringList list;
        for (const TransformJobState* job : jobs())
            list.append(job->destination());
        list.sort();
        return list;
    }
    QString path(const QString& folder, const char* name) const
    {
        return folder + QLatin1Char('/') + QString::fromUtf8(name);
    }
};

// JPEG magic is all detection looks at; the tests that convert for real
// write whole files.
const QByteArray kJpegHead("\xFF\xD8\xFF\xE0 not a whole jpeg");

TEST_F(WindowTest, ConstructionBuildsTheControlRowAndTheHints)
{
    StatusDialog& w = open();
    EXPECT_EQ(mainWindow, &w);
    EXPECT_EQ(w.size(), QSize(637, 500));
    EXPECT_TRUE(w.acceptDrops());
    EXPECT_EQ(w.pauseControl()->size(), QSize(62, 32));
    EXPECT_EQ(w.trayControl()->size(), QSize(32, 32));
    EXPECT_FALSE(w.pauseControl()->icon().isNull());
    EXPECT_FALSE(w.trayControl()->icon().isNull());
    EXPECT_EQ(w.trayControl()->toolTip(),
              QStringLiteral("<b>Don't disturb</b>: Minimize and restore the window when all work has been completed."));
    EXPECT_EQ(w.pauseControl()->toolTip(),
              QStringLiteral("<b>Pause/resume</b>: Use this button to pause the processing."));
    // The job list is above the help pane in the splitter.
    auto* splitter = w.findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->widget(0), w.jobListView());
    auto* help = qobject_cast<QTextBrowser*>(splitter->widget(1));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toHtml().contains(QStringLiteral("Click options to set your preferences.")));
    EXPECT_EQ(help->toHtml().count(QStringLiteral("<li")), 9);

    // Escape and reject never close the main window.
    w.show();
    w.reject();
    EXPECT_TRUE(w.isVisible());
}

// A dropped folder keeps its tree under the destination; dropping it again
// while its jobs are queued adds nothing. A file of no recognised kind is
// settled at once; pipes and hidden files are not taken.
TEST_F(WindowTest, DroppedFolderTreeKeepsItsPlaceAndIsNotQueuedTwice)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString a = sources + QStringLiteral("/a");
    writeFile(path(a, "x.jpg"), kJpegHead);
    writeFile(path(a, "sub/y.jpg"), kJpegHead);
    writeFile(path(a, ".hidden.jpg"), kJpegHead);
    writeFile(path(a, "junk.bin"), QByteArray(40, '\0'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(a, "pipe.jpg")).constData(), 0600), 0);

    const uitest::DropResult first = uitest::dropOn(&w, uitest::urlData({QUrl::fromLocalFile(a)}));
    EXPECT_TRUE(first.entered);
    EXPECT_EQ(first.enterAction, Qt::CopyAction);
    EXPECT_TRUE(first.dropped);
    EXPECT_EQ(destinations(), QStringList({dest + QStringLiteral("/a/junk.bin"), dest + QStringLiteral("/a/sub/y.jpg"),
                                           dest + QStringLiteral("/a/x.jpg")}));
    for (const TransformJobState* job : jobs()) {
        if (job->destination().endsWith(QLatin1String("junk.bin"))) {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_TRUE(job->message().startsWith(QStringLiteral("Unrecognized file format")))
                << job->message().toStdString();
        } else {
            EXPECT_EQ(job->status(), JobStatus::Queued) << job->source().toStdString() << job->message().toStdString();
        }
    }

    uitest::dropOn(&w, uitest::urlData({QUrl::fromLocalFile(a)}));
    // Only the failed file gets a second row.
    EXPECT_EQ(jobs().size(), 4u);
}

// A file whose job ended gets a new one; one whose job is queued does not.
TEST_F(WindowTest, AFileIsQueuedAgainOnlyOnceItsJobHasEnded)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString file = path(sources, "x.jpg");
    writeFile(file, kJpegHead);
    for (JobStatus ended : {JobStatus::Failed, JobStatus::Done}) {
        w.addToQueue(file, false);
        w.addToQueue(file, false);
        ASSERT_FALSE(jobs().empty());
        EXPECT_EQ(jobs().back()->status(), JobStatus::Queued);
        jobs().back()->setStatus(ended);
    }
    EXPECT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs()[0]->destination(), dest + QStringLiteral("/x.jpg"));
}

// Two dropped files of one name from different folders would write one
// output at once: the second is shown failed, naming the first.
TEST_F(WindowTest, TwoDroppedSourcesOfOneDestinationNeverRunTogether)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString one = path(sources, "one/x.jpg");
    const QString two = path(sources, "two/x.jpg");
    writeFile(one, kJpegHead);
    writeFile(two, kJpegHead);
    uitest::dropOn(&w, uitest::urlData({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs()[0]->status(), JobStatus::Queued);
    EXPECT_EQ(jobs()[1]->status(), JobStatus::Failed);
    EXPECT_TRUE(jobs()[1]->message().contains(one)) << jobs()[1]->message().toStdString();
    EXPECT_EQ(jobs()[1]->destination(), dest + QStringLiteral("/x.jpg"));
}

// Without a destination: the drop is not taken, a paste says why in the help
// pane, a hot folder's file stays; setting a destination takes it.
TEST_F(WindowTest, WithoutADestinationNothingIsSubmittedAndHotFilesWait)
{
    StatusDialog& w = open();
    ASSERT_TRUE(w.destinationFolder().isEmpty());
    w.destinationChanged();
    EXPECT_FALSE(w.jobListView()->addJobAction()->isEnabled());
    EXPECT_FALSE(w.jobListView()->addHotFolderAction()->isEnabled());
    const QString file = path(sources, "x.jpg");
    writeFile(file, kJpegHead);

    const uitest::DropResult drop = uitest::dropOn(&w, uitest::urlData({QUrl::fromLocalFile(file)}));
    EXPECT_TRUE(drop.entered);
    EXPECT_EQ(drop.enterAction, Qt::IgnoreAction);
    EXPECT_FALSE(drop.dropped);

    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    QGuiApplication::clipboard()->setMimeData(data);
    w.paste();
    EXPECT_TRUE(w.findChild<QSplitter*>()->findChild<QTextBrowser*>()->toHtml().contains(
        QStringLiteral("Set a destination folder first")));
    EXPECT_TRUE(jobs().empty());

    w.setPaused(true);
    w.watchFolder(hot, false);
    writeFile(path(hot, "h.jpg"), kJpegHead);
    w.hotFolderChanged(hot);
    waitUntil([&] { return w.hotFolderQueue()->candidates() == 0; }, 10000);
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(QFile::exists(path(hot, "h.jpg")));

    w.destinationSelector()->setFolder(dest);
    EXPECT_TRUE(w.jobListView()->addJobAction()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 1; }, 10000));
    EXPECT_EQ(jobs()[0]->destination(), dest + QStringLiteral("/h.jpg"));
    EXPECT_TRUE(jobs()[0]->eraseSource());
}

// The reset marker of the submit folder is taken without a destination: it
// writes nothing. (A stand-in takes the place of the marker's handling,
// which ends the process.)
std::atomic<int> markersApplied{0};
bool standInForResetMarker(QSettings*, TransformJobState*)
{
    ++markersApplied;
    return true;
}

TEST_F(WindowTest, TheResetMarkerIsTakenEvenWithoutADestination)
{
    apptest::ScopedConverter standIn(FileFormat::Control, standInForResetMarker);
    markersApplied = 0;
    StatusDialog& w = open();
    const QString submit = submitFolderPath(host.settings()->group());
    ASSERT_FALSE(submit.isEmpty());
    ASSERT_TRUE(QDir().mkpath(submit));
    w.watchFolder(submit, true);
    const QString marker = submit + QStringLiteral("/$$RESET$$.$$$");
    writeFile(marker, "$$CPV$RESET");
    writeFile(submit + QStringLiteral("/handed.jpg"), kJpegHead);
    w.hotFolderChanged(submit);
    ASSERT_TRUE(waitUntil([&] { return markersApplied.load() == 1 && !QFile::exists(marker); }, 10000));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0]->destination(), QStringLiteral("/$$RESET$$.$$$"));
    // The handed-over file waits for a destination.
    EXPECT_TRUE(QFile::exists(submit + QStringLiteral("/handed.jpg")));
    EXPECT_EQ(w.submitFolder(), submit);
    QDir(submit).removeRecursively();
}

// The clipboard forms of the desktop: a GNOME "cut" is read and its source
// stays where it is; plain text paths of existing files.
TEST_F(WindowTest, PasteTakesTheFilesOfEveryClipboardForm)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString cut = path(sources, "cut.jpg");
    const QString typed = path(sources, "typed name.jpg");
    writeFile(cut, kJpegHead);
    writeFile(typed, kJpegHead);

    auto* gnome = new QMimeData;
    gnome->setData(QStringLiteral("x-special/gnome-copied-files"),
                   "cut\n" + QUrl::fromLocalFile(cut).toEncoded());
    QGuiApplication::clipboard()->setMimeData(gnome);
    w.paste();
    auto* plain = new QMimeData;
    plain->setText(typed + QStringLiteral("\nno file here\n"));
    QGuiApplication::clipboard()->setMimeData(plain);
    w.paste();

    EXPECT_EQ(destinations(), QStringList({dest + QStringLiteral("/cut.jpg"), dest + QStringLiteral("/typed name.jpg")}));
    for (const TransformJobState* job : jobs())
        EXPECT_FALSE(job->eraseSource());
    EXPECT_TRUE(QFile::exists(cut));
}

TEST_F(WindowTest, PickedFilesAndHotFoldersGoThroughThePicker)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString file = path(sources, "x.jpg");
    writeFile(file, kJpegHead);
    writeFile(path(hot, "old.jpg"), kJpegHead);
    picker.files.append(QStringList{file});
    picker.folders.append(hot);
    w.queryUserToAddJob();
    w.queryUserToAddHotFolder();
    ASSERT_EQ(picker.requests.size(), 2);
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("Select image to translate"));
    EXPECT_EQ(picker.requests[0].filter,
              QStringLiteral("Image Files (*.pdf *.tif *.jpg *.png *.exr *.webp);;All files (*.*)"));
    EXPECT_EQ(picker.requests[1].title, QStringLiteral("Select hot folder"));
    EXPECT_EQ(w.folderWatcher()->directories(), QStringList{hot});
    EXPECT_EQ(hotFolderRows(), QStringList{hot});
    // The hot folder is not scanned when it is added.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(destinations(), QStringList{dest + QStringLiteral("/x.jpg")});
}

// One name in two hot folders: the second file waits for the first's job to
// end, then is taken; its source stays until then.
TEST_F(WindowTest, HotFoldersHoldingOneNameTakeTheirFilesOneAfterTheOther)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString hot2 = root + QStringLiteral("/hot2");
    QDir().mkpath(hot2);
    w.watchFolder(hot, false);
    w.watchFolder(hot2, false);
    writeFile(path(hot, "same.jpg"), kJpegHead);
    writeFile(path(hot2, "same.jpg"), kJpegHead);
    w.hotFolderChanged(hot);
    w.hotFolderChanged(hot2);
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 1; }, 10000));
    waitUntil([] { return false; }, 300);
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(w.hotFolderQueue()->candidates(), 1);
    jobs()[0]->setStatus(JobStatus::Failed);
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 2; }, 10000));
    EXPECT_NE(jobs()[0]->source(), jobs()[1]->source());
    EXPECT_EQ(jobs()[1]->destination(), dest + QStringLiteral("/same.jpg"));
}

// A file another process still writes is taken only once it has closed it;
// a change only the poll sees (the watcher switched off) is taken too; a
// folder that vanishes leaves the watch.
TEST_F(WindowTest, HotFolderFilesAreTakenWhenWholeAndChangesOnlyThePollSees)
{
    // Looks for 20 s: on a loaded machine the writer's 0.9 s of writing
    // outlasted the 24 looks of 50 ms, and the file was left.
    hotFolderLooks = 400;
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    w.watchFolder(hot, false);
    const QString growing = path(hot, "growing.jpg");
    writeFile(growing, kJpegHead);
    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3>>\"$0\"; for i in 1 2 3 4 5 6; do printf x >&3; sleep 0.15; done"), growing});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // The shell opens the file in its own time: the intake is asked only
    // once the writer holds it (its first byte is there), since a file that
    // nobody writes and that stays unchanged is rightly taken at once.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(growing).size() > kJpegHead.size(); }, 10000));
    w.hotFolderChanged(hot);
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 1; }, 20000));
    if (tryWriteLease(growing) != LeaseAnswer::Unavailable) {
        EXPECT_EQ(QFileInfo(growing).size(), kJpegHead.size() + 6);
    }
    writer.waitForFinished(10000);

    w.folderWatcher()->blockSignals(true);
    writeFile(path(hot, "polled.jpg"), kJpegHead);
    w.hotFolderQueue()->poll();
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 2; }, 10000));
    EXPECT_EQ(jobs()[1]->source(), path(hot, "polled.jpg"));
    w.folderWatcher()->blockSignals(false);

    ASSERT_TRUE(QDir(hot).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return w.folderWatcher()->directories().isEmpty(); }, 10000));
    EXPECT_TRUE(hotFolderRows().isEmpty());
}

TEST_F(WindowTest, PauseShowsOnTheButtonAndTaskbarAndAnErrorBringsTheWindowBack)
{
    StatusDialog& w = open();
    taskbar->clear();
    w.TogglePauseAndGo();
    EXPECT_TRUE(queueOnHold.load());
    EXPECT_EQ(w.pauseControl()->toolTip(),
              QStringLiteral("<b>Pause/resume</b>: Use this button to resume the processing."));
    w.TogglePauseAndGo();
    EXPECT_FALSE(queueOnHold.load());
    w.showMinimized();
    w.setPauseAndError();
    EXPECT_TRUE(queueOnHold.load());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(*taskbar, (std::vector<TaskbarCall>{TaskbarCall::stateCall(TaskbarState::Paused),
                                                  TaskbarCall::stateCall(TaskbarState::Normal),
                                                  TaskbarCall::stateCall(TaskbarState::Paused),
                                                  TaskbarCall::stateCall(TaskbarState::Error)}));

    taskbar->clear();
    w.start();
    w.progress(3, 10);
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&w, &activation);
    EXPECT_EQ(*taskbar, (std::vector<TaskbarCall>{TaskbarCall::valueCall(0, 100),
                                                  TaskbarCall::stateCall(TaskbarState::Normal),
                                                  TaskbarCall::valueCall(3, 10),
                                                  TaskbarCall::stateCall(TaskbarState::None)}));
}

// The hot folders and the pause survive a restart, read back as the next
// process reads the settings; the submit folder is among the folders.
TEST_F(WindowTest, HotFoldersAndThePauseSurviveARestart)
{
    {
        StatusDialog& w = open();
        w.watchFolder(hot, false);
        w.watchFolder(sources, true);
        w.setPaused(true);
        // The application calls this when it quits from the tray.
        w.saveSettings();
        window.reset();
    }
    setQueueOnHold(false);
    storedSettings = host.store().asStored();
    nextHost = std::make_unique<uitest::SettingsHost>(storedSettings.get());
    StatusDialog& w = open(nextHost.get());
    EXPECT_TRUE(queueOnHold.load());
    QStringList watched = w.folderWatcher()->directories();
    watched.sort();
    EXPECT_EQ(watched, QStringList({hot, sources}));
    // Until the application names the submit folder again it shows as a
    // hot folder; then its row goes.
    EXPECT_EQ(hotFolderRows().size(), 2);
    w.watchFolder(sources, true);
    EXPECT_EQ(hotFolderRows(), QStringList{hot});
    // Restored folders are not scanned.
    EXPECT_EQ(w.hotFolderQueue()->candidates(), 0);
}

TEST_F(WindowTest, CloseIsRefusedWhileAJobRunsAndSavesEitherWay)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    writeFile(path(sources, "x.jpg"), kJpegHead);
    w.addToQueue(path(sources, "x.jpg"), false);
    w.show();
    jobs()[0]->setStatus(JobStatus::Running);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(settingBool(host.store().asStored().get(), QStringLiteral("hold")));
    jobs()[0]->setStatus(JobStatus::Failed);
    w.setPaused(false);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settingBool(host.store().asStored().get(), QStringLiteral("hold")));
}

// Don't disturb: hidden with one balloon ever; without a tray, minimised and
// no balloon. The end of a batch brings the window back unless hot folders
// keep bringing work.
TEST_F(WindowTest, DontDisturbHidesOrMinimisesAndTheBatchEndBringsTheWindowBack)
{
    StatusDialog& w = open();
    w.show();
    w.showMinimizedAndHide();
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.showMinimizedAndHide();
    EXPECT_EQ(host.trayMessages.size(), 1);
    w.done_progress();
    EXPECT_TRUE(w.isVisible());

    w.watchFolder(hot, false);
    w.showMinimizedAndHide();
    w.done_progress();
    EXPECT_FALSE(w.isVisible());

    host.trayAvailable = false;
    trayMessagePending = true;
    w.show();
    w.showMinimizedAndHide();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_EQ(host.trayMessages.size(), 1);
    w.done_progress();
    EXPECT_FALSE(w.isMinimized());
}

TEST_F(WindowTest, OptionsResultsOpenTheUpdatePageOrTheAboutBox)
{
    int result = 5;
    StatusDialog::Environment env = environment();
    env.runOptions = [&result](QWidget*) { return result; };
    window = std::make_unique<StatusDialog>(&host, env);
    uitest::UrlCatcher catcher;
    window->options();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls[0].toString().startsWith(QStringLiteral("http://www.varnelo.com/update.php?app=")));

    result = 6;
    QString title;
    uitest::answerModal([&title](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    window->options();
    EXPECT_EQ(title, QStringLiteral("About Varnelo Palavex"));

    // "About Qt" accepts the box, and Qt's own box follows.
    QStringList shown;
    uitest::answerModal([&shown](QWidget* modal) {
        shown.append(modal->objectName());
        modal->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        uitest::answerModal([&shown](QWidget* next) {
            shown.append(QString::fromLatin1(next->metaObject()->className()));
            static_cast<QDialog*>(next)->accept();
        });
    });
    window->about();
    EXPECT_EQ(shown, QStringList({QStringLiteral("about"), QStringLiteral("QMessageBox")}));
}

// A worker's request to pause after a failure arrives as a queued call.
TEST_F(WindowTest, AWorkersPauseRequestReachesTheWindow)
{
    open();
    ASSERT_FALSE(queueOnHold.load());
    taskbar->clear();
    schedulePauseAndError();
    ASSERT_TRUE(waitUntil([] { return queueOnHold.load(); }, 10000));
    EXPECT_EQ(taskbar->back(), TaskbarCall::stateCall(TaskbarState::Error));
}

// The selected rows' sources go to the file manager; the manual is asked of the
// application.
TEST_F(WindowTest, OpenContainingFolderAndTheManualReachTheDesktop)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    const QString file = path(sources, "x.jpg");
    writeFile(file, kJpegHead);
    w.addToQueue(file, false);
    w.jobListView()->selectAll();
    uitest::StandInFileManager fileManager;
    ASSERT_TRUE(fileManager.isRegistered());
    w.openContainingFolder();
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shownItems.isEmpty(); }, 10000));
    EXPECT_EQ(fileManager.shownItems[0], QStringList{QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())});

    // The manual is the application's to find (build tree or installed).
    w.userManual();
    EXPECT_EQ(host.calls.userManuals, 1);
}

// Shut-down while paused: the queued tasks are cancelled and end, so the
// pool can be waited for.
TEST_F(WindowTest, StopIntakeReleasesQueuedTasksWithoutConvertingThem)
{
    StatusDialog& w = openWithDestination();
    w.setPaused(true);
    writeFile(path(sources, "x.jpg"), kJpegHead);
    w.addToQueue(path(sources, "x.jpg"), false);
    w.stopIntake();
    EXPECT_TRUE(pool.waitForDone(30000));
    EXPECT_EQ(jobs()[0]->status(), JobStatus::Cancelled);
    EXPECT_TRUE(QDir(dest).isEmpty());
}

// Through the real worker, converters and pool: a dropped JPEG and a hot
// folder's JPEG land converted in the destination, the hot folder's source
// removed, the dropped one kept.
TEST_F(WindowTest, DroppedAndHotFolderJpegsLandConvertedInTheDestination)
{
    static const bool started = startConversionSupport();
    ASSERT_TRUE(started);
    resetToDefaults(host.settings(), root + QStringLiteral("/icc"));
    host.settings()->setValue(QStringLiteral("dirs/destfolder"), dest);
    StatusDialog& w = open();
    ASSERT_EQ(w.destinationFolder(), dest);
    const QByteArray jpeg = jpegtest::makeJpeg({});
    const QString dropped = path(sources, "dropped.jpg");
    writeFile(dropped, jpeg);
    w.watchFolder(hot, false);
    writeFile(path(hot, "hot.jpg"), jpeg);

    uitest::dropOn(&w, uitest::urlData({QUrl::fromLocalFile(dropped)}));
    w.hotFolderChanged(hot);
    ASSERT_TRUE(waitUntil([&] {
        const auto list = jobs();
        return list.size() == 2 && list[0]->status() >= JobStatus::Done && list[1]->status() >= JobStatus::Done;
    }, 60000));
    for (const TransformJobState* job : jobs())
        EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_TRUE(QFile::exists(dest + QStringLiteral("/dropped.jpg")));
    EXPECT_TRUE(QFile::exists(dest + QStringLiteral("/hot.jpg")));
    EXPECT_TRUE(QFile::exists(dropped));
    EXPECT_FALSE(QFile::exists(path(hot, "hot.jpg")));
    QStringList outputs = QDir(dest).entryList(QDir::Files | QDir::Hidden);
    outputs.sort();
    EXPECT_EQ(outputs, QStringList({QStringLiteral("dropped.jpg"), QStringLiteral("hot.jpg")}));
}

}  // namespace
