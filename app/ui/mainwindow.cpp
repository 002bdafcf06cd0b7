/*
 * Takes files from drops, the clipboard, the file dialog and the hot folders, makes conversion
 * jobs of them and shows their state in the main window. User actions reach submit through
 * addToQueue, while HotFolderQueue calls submit through a callback and acts on the Outcome it gets
 * back. Single files go on through startJob and folders through submitTree; both put a row in the
 * model before the task goes to the pool. The pause is the process-wide queueOnHold flag, and the
 * list of watched folders lives in the watcher alone. The constructor must run loadSettings after
 * all widgets exist, and at shut-down saveSettings must come before stopIntake, which opens the
 * gate whatever the user had chosen.
 */
#include "mainwindow.h"

#include "apphost.h"
#include "desktop.h"
#include "destfolderselector.h"
#include "joblistview.h"
#include "securebookmark.h"
#include "waitcursor.h"

#include "convert/collect.h"
#include "convert/detect.h"
#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "convert/queue.h"
#include "convert/worker.h"
#include "platform/identity.h"
#include "platform/intake.h"
#include "platform/picker.h"
#include "settings/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

StatusDialog* mainWindow = nullptr;
bool trayMessagePending = true;

namespace {

// CustomizeWindowHint switches off Qt's default title bar hints, so each button the window is to
// have must be listed here.
constexpr Qt::WindowFlags kWindowFlags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Both parts are inserted as rich text without escaping, so a "<" or "&" in them would be read as
// markup.
QString buttonTip(const QString& name, const QString& explanation)
{
    return QStringLiteral("<b>") + name + QStringLiteral("</b>") + QStringLiteral(": ") + explanation;
}

// The button picture of the theme: white on dark, black otherwise.
QIcon themed(const char* name, bool darkTheme)
{
    // For example, "options" in the dark theme gives :/buttons/options_32x32_white.png.
    return QIcon(QStringLiteral(":/buttons/%1_32x32_%2.png")
                     .arg(QLatin1String(name), darkTheme ? QStringLiteral("white") : QStringLiteral("black")));
}

QPushButton* controlButton(QWidget* parent, const QSize& iconSize, const QSize& size)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setIconSize(iconSize);
    button->setFixedSize(size);
    return button;
}

}  // namespace

AboutDialog::AboutDialog(bool darkTheme, QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    buildForm(darkTheme);
}

// Builds the form by hand; the widgets are children of the dialog and go with it.
void AboutDialog::buildForm(bool darkTheme)
{
    setObjectName(QStringLiteral("about"));
    resize(651, 637);
    setWindowTitle(QCoreApplication::translate("about", "About Varnelo Palavex"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    textBrowser = new QTextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    textBrowser->setFrameShape(QFrame::NoFrame);
    textBrowser->setSource(QUrl(QStringLiteral("qrc:/about.htm")));
    // Only the light theme gets this sheet, white text on dark grey; in the dark theme the browser
    // keeps the colours it has.
    if (!darkTheme)
        textBrowser->setStyleSheet(
            QStringLiteral("background-color: #4f4f4f;color: white;border: 0px none transparent; "));
    verticalLayout->addWidget(textBrowser);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    auto* label = new QLabel(QStringLiteral("Non-Sandboxed"), this);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(label);
    horizontalLayout->addStretch();
    pushButton = new QPushButton(QCoreApplication::translate("about", "About Qt"), this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setDefault(true);
    pushButton->setFixedWidth(150);
    // The button does not open Qt's box itself: it closes the dialog as Accepted, which about()
    // takes as the request. Closing the dialog by its title bar gives Rejected and ends there. As
    // the default button it also answers Enter.
    connect(pushButton, &QPushButton::clicked, this, &QDialog::accept);
    horizontalLayout->addWidget(pushButton);
    verticalLayout->addLayout(horizontalLayout);
}

StatusDialog::StatusDialog(AppHost* app, QWidget* parent) : StatusDialog(app, Environment(), parent) {}

// In the body the name environment means the parameter, not the member copied from it; both hold
// the same values here, while the other methods read the member.
StatusDialog::StatusDialog(AppHost* app, const Environment& environment, QWidget* parent)
    : PalavexDialog(app, false, parent, kWindowFlags), environment(environment)
{
    darkTheme = app->useDarkTheme();
    mainWindow = this;
    // Worker failures are directed at this window from here on; the destructor takes the target
    // back.
    setPauseAndErrorTarget(this);
    resize(637, 500);
    setAcceptDrops(true);

    watcher = new QFileSystemWatcher(this);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &StatusDialog::hotFolderChanged);
    // Hot-folder files go in with eraseSource and fromFolder both true, so submit may answer Wait
    // or Leave for them. The second callback asks the watcher each time, so a folder added or
    // removed later needs no second list kept in step.
    hotFolders = new HotFolderQueue(
        [this](const QString& path) { return submit(path, true, true); },
        [this] { return watcher->directories(); }, environment.hotFolders, this);
    hotFolderBookmarks = new SecureBookmarkCollection(settings, QStringLiteral("dirs/url_hotfolders"), this);

    // The list is given the watcher and the bookmarks, so both must be built before it.
    jobList = new ContextedListView(this, watcher, hotFolderBookmarks, splitter);
    model = jobList->jobModel();
    splitter->insertWidget(0, jobList);

    destination = new DestFolderSelector(settings, QStringLiteral("dirs/destfolder"),
                                         QStringLiteral("dirs/lock_destfolder"),
                                         QStringLiteral("dirs/url_destfolder"), this);
    if (environment.picker)
        destination->setPicker(environment.picker);
    connect(destination, &DestFolderSelector::valueChanged, this, &StatusDialog::destinationChanged);

    // The button has neither icon nor tip yet: setPaused supplies them when loadSettings calls it
    // below.
    pauseButton = controlButton(this, QSize(32, 32), QSize(62, 32));
    connect(pauseButton, &QPushButton::clicked, this, &StatusDialog::TogglePauseAndGo);

    optionsButton = controlButton(this, QSize(32, 32), QSize(62, 32));
    optionsButton->setIcon(themed("options", darkTheme));
    optionsButton->setToolTip(buttonTip(tr("Options"), tr("Go to configuration dialog.")));
    connect(optionsButton, &QPushButton::clicked, this, &StatusDialog::options);

    trayButton = controlButton(this, QSize(62, 32), QSize(32, 32));
    trayButton->setIcon(themed("totray", darkTheme));
    trayButton->setToolTip(buttonTip(tr("Don't disturb"),
                                     tr("Minimize and restore the window when all work has been completed.")));
    connect(trayButton, &QPushButton::clicked, this, &StatusDialog::showMinimizedAndHide);

    auto* row = new QHBoxLayout;
    row->addWidget(pauseButton);
    row->addWidget(destination);
    row->addWidget(optionsButton);
    row->addWidget(trayButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(splitter);

    // winId() makes Qt create the native window now, which the taskbar needs. It has to happen
    // before loadSettings, whose setPaused call already sets a taskbar state.
    if (environment.taskbar)
        taskbarProgress.init(winId(), environment.taskbar);
    else
        taskbarProgress.init(winId());

    // Stays near the end: it uses the splitter, the pause button, the taskbar, the bookmarks, the
    // watcher and the hot-folder queue.
    loadSettings();
    hint();
}

StatusDialog::~StatusDialog()
{
    // The queue is a child object and is deleted only after this class's members are gone, while
    // its callbacks hold this. Stopping it first keeps a late timer from calling into a
    // half-destroyed window.
    hotFolders->stop();
    // If a newer window has already registered itself, its registration is left alone.
    if (mainWindow == this) {
        mainWindow = nullptr;
        setPauseAndErrorTarget(nullptr);
    }
}

QThreadPool* StatusDialog::pool() const
{
    return environment.pool ? environment.pool : QThreadPool::globalInstance();
}

QString StatusDialog::destinationFolder() const
{
    // The callers read an empty result as "no destination". Without this return an empty folder
    // would become the current directory, since QDir takes an empty path as ".".
    if (!destination->hasFolder() || destination->text().isEmpty())
        return QString();
    return QDir(destination->folder()).absolutePath();
}

void StatusDialog::addToQueue(const QString& path, bool eraseSource)
{
    // The outcome can be dropped: Wait is answered only for hot-folder files, and Leave here means
    // that no destination is set and no row was made.
    submit(path, eraseSource, false);
}

// Decides what becomes of one path. Taken means that the caller is finished with it, even if no
// job was made; Leave keeps the file where it is until a destination is set; Wait asks for another
// try later.
HotFolderQueue::Outcome StatusDialog::submit(const QString& path, bool eraseSource, bool fromFolder)
{
    using Outcome = HotFolderQueue::Outcome;
    const QString destinationRoot = destinationFolder();
    const QFileInfo info(path);
    // A folder is answered with Taken even when there is no destination and nothing of it was
    // submitted.
    if (info.isDir()) {
        if (!destinationRoot.isEmpty())
            submitTree(path, destinationRoot, eraseSource);
        return Outcome::Taken;
    }
    // The same source offered twice, as repeated change signals can do, makes no second job while
    // the first is active.
    if (model->findActiveJob(path))
        return Outcome::Taken;

    if (destinationRoot.isEmpty()) {
        // Nothing is written without a destination. The reset marker writes
        // nothing and is honoured only in the submit folder.
        const QString submitFolder = this->submitFolder();
        // The file must lie directly in the submit folder: with /a/submit, /a/submit/x qualifies
        // and /a/submit/sub/x does not. The type detection comes last, so it runs only for files
        // that pass the path checks.
        const bool resetMarker = fromFolder && !submitFolder.isEmpty() &&
                                 info.absolutePath() == QDir::cleanPath(submitFolder) &&
                                 detectFileType(path) == FileFormat::Control;
        if (!resetMarker)
            return Outcome::Leave;
        startJob(path, QStringLiteral("/") + info.fileName(), eraseSource);
        return Outcome::Taken;
    }

    // Only the file name is kept: /in/a/b.tif with the destination /out becomes /out/b.tif. Files
    // of the same name from different folders therefore share a target, which the next check
    // catches while the first job is active.
    const QString target = destinationRoot + QLatin1Char('/') + info.fileName();
    if (const TransformJobState* writer = model->findActiveJobWriting(target)) {
        if (fromFolder)
            return Outcome::Wait;  // taken once that job has ended
        failBusyDestination(path, target, writer);
        return Outcome::Taken;
    }
    startJob(path, target, eraseSource);
    return Outcome::Taken;
}

void StatusDialog::submitTree(const QString& folder, const QString& destinationRoot, bool eraseSource)
{
    const WaitCursor waiting;
    const QFileInfo info(folder);
    QStringList absolutePaths;
    QStringList relativePaths;
    collectFiles(absolutePaths, relativePaths, info.fileName(), QDir(info.absoluteFilePath()));
    // repaint draws at once. update would wait for the event loop, which does not run again until
    // the whole tree has been handled.
    jobList->viewport()->repaint();
    // The two lists run in parallel: entry i of both describes the same file. A relative path
    // a/x.tif under /out gives the target /out/a/x.tif.
    for (qsizetype i = 0; i < absolutePaths.size(); ++i) {
        const QString& source = absolutePaths[i];
        if (model->findActiveJob(source))
            continue;
        const QString target = destinationRoot + QLatin1Char('/') + relativePaths[i];
        // A clash inside a tree becomes a failed row even when the tree came from a hot folder,
        // because submit gives one Outcome for the whole folder and cannot ask to wait for a
        // single file.
        if (const TransformJobState* writer = model->findActiveJobWriting(target)) {
            failBusyDestination(source, target, writer);
            continue;
        }
        // Only trees are sorted by type here; startJob queues a single file without this check.
        // Unreadable files are passed over without a row.
        const FileFormat type = detectFileType(source);
        if (type == FileFormat::Unreadable)
            continue;
        if (type == FileFormat::Unhandled) {
            // Settled here by the policy for files of no recognised kind.
            const auto job = model->addJob(source, target, eraseSource);
            // Such a file never reaches the pool. Its row is marked done only if the handler
            // returns true.
            if (handleUnhandledFile(job.get(), JobError::UnrecognizedFormat, source, settings,
                                    QStringLiteral("unhandled"), source, target))
                job->markDone();
            continue;
        }
        queueJob(pool(), model->addJob(source, target, eraseSource), settings);
        jobList->viewport()->repaint();
    }
}

void StatusDialog::startJob(const QString& source, const QString& destination, bool eraseSource)
{
    // addJob is evaluated before queueJob is entered, so the row exists before a worker can start
    // on the job.
    queueJob(pool(), model->addJob(source, destination, eraseSource), settings);
}

void StatusDialog::failBusyDestination(const QString& source, const QString& destination,
                                       const TransformJobState* writer)
{
    // Two jobs writing one output would race and leave either file; the
    // second is shown failed, with the job that writes there.
    const auto job = model->addJob(source, destination, false);
    // The job is never queued and has eraseSource false, so the source is not touched. Both paths
    // go into one arg call, which fills them in a single pass: a "%2" inside a file name stays as
    // it is, where chained calls would replace it.
    job->markFailed(JobError::Custom, tr("Not converted: %1 is being written from %2")
                                          .arg(destination, QDir::fromNativeSeparators(writer->source())));
}

void StatusDialog::takeUrls(const QMimeData* data)
{
    // Dropped originals belong to the user, hence eraseSource false; paste and the file dialog do
    // the same.
    for (const QString& path : droppedPaths(data))
        addToQueue(path, false);
}

void StatusDialog::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QStringList paths = pastedPaths(data);
    // Tested before the destination, so the advice below appears only when the clipboard really
    // holds files.
    if (paths.isEmpty())
        return;
    if (destinationFolder().isEmpty()) {
        showHints(QStringLiteral("<li>") +
                  tr("Set a destination folder first: pasted files are converted into it.") +
                  QStringLiteral("</li>"));
        return;
    }
    for (const QString& path : paths)
        addToQueue(path, false);
}

void StatusDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Without a destination the drag is accepted with IgnoreAction, so no action is offered;
    // dropEvent tests again and takes nothing. With one, only data that carries URLs is let in.
    if (destinationFolder().isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    } else if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void StatusDialog::dropEvent(QDropEvent* event)
{
    if (destinationFolder().isEmpty())
        return;
    takeUrls(event->mimeData());
    // The source of the drag learns the action from this. Reporting a move could make it delete
    // its files, while the queued jobs may not have read them yet.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StatusDialog::queryUserToAddJob()
{
    const QStringList files = destination->folderPicker()->chooseFiles(
        this, tr("Select image to translate"), QString(),
        tr("Image Files") + QStringLiteral(" (*.pdf *.tif *.jpg *.png *.exr *.webp);;") + tr("All files") +
            QStringLiteral(" (*.*)"));
    // An empty choice adds nothing.
    for (const QString& file : files)
        addToQueue(file, false);
}

void StatusDialog::destinationChanged()
{
    // Without a destination a picked file would end as Leave in submit, with no row to show for
    // it, so the add actions are switched along with the folder.
    jobList->setAddActionsEnabled(destination->hasFolder());
    // Files left in the hot folders for want of a destination are looked at
    // once now.
    if (!destinationFolder().isEmpty())
        for (const QString& folder : watcher->directories())
            hotFolders->folderChanged(folder);
}

void StatusDialog::queryUserToAddHotFolder()
{
    const QString folder = destination->folderPicker()->chooseFolder(this, tr("Select hot folder"), QString());
    if (!folder.isEmpty()) {
        watch(hotFolderBookmarks->resolve(folder));
        jobList->refreshHotFolderRows();
    }
}

void StatusDialog::watchFolder(const QString& path, bool isSubmitFolder)
{
    // Comes before either branch, so that the rows rebuilt there find the folder already watched.
    watch(hotFolderBookmarks->resolve(path));
    if (isSubmitFolder)
        jobList->setSubmitFolder(path);  // rebuilds the hot-folder rows
    else
        jobList->refreshHotFolderRows();
}

QString StatusDialog::submitFolder() const
{
    return jobList->submitFolder();
}

void StatusDialog::watch(const QString& folder)
{
    // One spelling for each folder makes the duplicate test work: /in/x/../hot becomes /in/hot. A
    // folder that cannot be added, for instance because it is missing, is passed over silently and
    // so is not in the list saveSettings stores next.
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    if (watcher->directories().contains(absolute) || !watcher->addPath(absolute))
        return;
    // Reached only for a newly watched folder; a second watch on the same one must not reset its
    // baseline.
    hotFolders->takeBaseline(absolute);
}

void StatusDialog::hotFolderChanged(const QString& hotFolder)
{
    // The watcher also sends this signal when the folder itself is renamed or deleted.
    if (!QFileInfo(hotFolder).isDir()) {
        // A vanished folder drops out of the watch.
        watcher->removePath(hotFolder);
        jobList->refreshHotFolderRows();
        return;
    }
    hotFolders->folderChanged(hotFolder);
}

bool StatusDialog::watchesHotFolders() const
{
    const QString submit = submitFolder();
    // The watcher holds cleaned absolute paths, so the submit folder is cleaned before comparing.
    // If it is the only one watched the answer is false; if none is set, any watched folder
    // counts.
    for (const QString& folder : watcher->directories())
        if (submit.isEmpty() || folder != QDir::cleanPath(submit))
            return true;
    return false;
}

void StatusDialog::setPaused(bool on)
{
    // The flag is what holds the workers; the rest only shows it. The icon stands for what a click
    // will do: play while paused, stop while running.
    setQueueOnHold(on);
    if (on) {
        taskbarProgress.setState(TaskbarState::Paused);
        pauseButton->setIcon(themed("play", darkTheme));
        pauseButton->setToolTip(buttonTip(tr("Pause/resume"), tr("Use this button to resume the processing.")));
    } else {
        taskbarProgress.setState(TaskbarState::Normal);
        pauseButton->setIcon(themed("stop", darkTheme));
        pauseButton->setToolTip(buttonTip(tr("Pause/resume"), tr("Use this button to pause the processing.")));
    }
    jobList->viewport()->update();
}

void StatusDialog::TogglePauseAndGo()
{
    // Reads the shared flag instead of a copy in the window, so a pause set by a failed job is
    // toggled correctly too.
    setPaused(!queueOnHold.load());
}

void StatusDialog::setPauseAndError()
{
    setPaused(true);
    // Must follow setPaused, which sets the taskbar to Paused and would overwrite the error state.
    taskbarProgress.setState(TaskbarState::Error);
    if (isMinimized())
        showNormal();
}

void StatusDialog::start()
{
    taskbarProgress.setValue(0, 100);
    taskbarProgress.setState(TaskbarState::Normal);
}

void StatusDialog::progress(int n, int amax)
{
    taskbarProgress.setValue(n, amax);
}

void StatusDialog::done_progress()
{
    taskbarProgress.setValue(100, 100);
    // Qt counts a minimised window as visible, so this branch restores one from the taskbar. A
    // window hidden in the tray comes back only if no hot folder besides the submit folder is
    // watched; otherwise it would pop up after each batch that arrives.
    if (isVisible() && isMinimized()) {
        showNormal();
    } else if (!isVisible() && !watchesHotFolders()) {
        show();
        showNormal();
    }
}

void StatusDialog::changeEvent(QEvent* event)
{
    PalavexDialog::changeEvent(event);
    // Sent both when the window gains and when it loses activation. It clears whatever state is
    // shown, Error and Paused included, but leaves the hold itself unchanged.
    if (event->type() == QEvent::ActivationChange)
        taskbarProgress.setState(TaskbarState::None);
}

void StatusDialog::showMinimizedAndHide()
{
    // Without a notification area a hidden window could not be brought back.
    if (!app->isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    // The flag is global and not a member, so the balloon is not repeated when a restart builds a
    // new window in the same process.
    if (trayMessagePending) {
        app->showTrayMessage(tr("This program will keep running in the system tray. To restore the "
                                "window, click on the icon."));
        trayMessagePending = false;
    }
    // Hides again after half a second, so a window shown in the meantime disappears once more.
    // With this as context, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(500, this, &QWidget::hide);
}

void StatusDialog::closeEvent(QCloseEvent* event)
{
    // Done before the running jobs are counted, so the settings are stored even when the close is
    // refused.
    saveSettings();
    // Finished batches leave the list whether or not the window closes.
    if (jobList->clearListAndCountRunning() > 0) {
        event->ignore();
        return;
    }
    // QDialog's own close handling goes through reject(), which does nothing
    // here.
    event->accept();
}

// Escape in a QDialog ends up here; the empty body keeps it from closing the main window.
void StatusDialog::reject()
{
}

void StatusDialog::loadSettings()
{
    // On a first start the value is empty and restoreGeometry changes nothing, so the size set in
    // the constructor stays.
    restoreGeometry(settings->value(QStringLiteral("stat/window")).toByteArray());
    splitter->restoreState(settings->value(QStringLiteral("stat/splitter")).toByteArray());
    // Also brings the process-wide flag in line with the stored value: after a restart it is still
    // open from stopIntake of the previous window.
    setPaused(settingBool(settings, QStringLiteral("hold")));
    for (const QString& folder : settingStringList(settings, QStringLiteral("dirs/hotfolders")))
        watch(hotFolderBookmarks->resolve(folder));
    jobList->refreshHotFolderRows();
}

void StatusDialog::saveSettings()
{
    settings->setValue(QStringLiteral("stat/window"), saveGeometry());
    settings->setValue(QStringLiteral("stat/splitter"), splitter->saveState());
    settings->setValue(QStringLiteral("hold"), queueOnHold.load());
    // The submit folder is in this list too, if watched. At the next start loadSettings watches it
    // first, and the later watch call for it returns early.
    settings->setValue(QStringLiteral("dirs/hotfolders"), watcher->directories());
    settings->sync();
}

void StatusDialog::stopIntake()
{
    // The signals stay blocked for good, so this window cannot take in hot-folder files again.
    watcher->blockSignals(true);
    hotFolders->stop();
    for (int row = 0; row < model->rowCount(); ++row) {
        // A row that carries no job yields null and is skipped. All queued jobs must be cancelled
        // before the gate opens below, or the waiting tasks would start converting.
        auto* job = model->data(model->index(row)).value<TransformJobState*>();
        if (job && job->status() == JobStatus::Queued)
            job->markCancelled();
    }
    // Cancelled tasks end at the gate; running ones finish their file.
    setQueueOnHold(false);
}

void StatusDialog::hint()
{
    // Not static, so the texts are translated anew at each call.
    const QString items[] = {
        tr("Drag and drop a folder in the header to set it as the destination folder"),
        tr("Drag and drop raster graphics files into the list above to get them color-translated to the "
           "destination folder."),
        tr("Drop folders into the list above to translate all contained files, but keeping the tree "
           "structure."),
        tr("Place the cursor over anything to get help on it."),
        tr("Right-click anything for additional options."),
        tr("You can add HOT FOLDERS from the right-click menu."),
        tr("You can resize and collapse this help by dragging the middle splitter."),
        tr("Pausing the process will allow you to drop a bunch of files and then remove the undesired "
           "ones."),
        tr("Click options to set your preferences."),
    };
    QString html;
    for (const QString& item : items)
        html += QStringLiteral("<li>") + item + QStringLiteral("</li>");
    showHints(html);
}

void StatusDialog::openContainingFolder()
{
    for (const QModelIndex& index : jobList->selectionModel()->selectedRows()) {
        // Each selected row opens its own folder; rows without a job are skipped.
        if (const auto* job = model->data(index).value<TransformJobState*>())
            openInFileManager(QDir::fromNativeSeparators(job->source()));
    }
}

void StatusDialog::options()
{
    // Until the application has set the callback, the button does nothing.
    if (!environment.runOptions)
        return;
    switch (environment.runOptions(this)) {
    case 5:
        checkForUpdates();
        break;
    case 6:
        about();
        break;
    default:
        break;
    }
}

void StatusDialog::about()
{
    AboutDialog box(darkTheme, this);
    // Accepted means that "About Qt" was pressed.
    if (box.exec() == QDialog::Accepted)
        QMessageBox::aboutQt(this, QApplication::applicationDisplayName());
}

void StatusDialog::checkForUpdates()
{
    // The version is a literal of its own here, apart from the one setApplicationIdentity sets, so
    // a new version number has to be entered in both places.
    openUpdatePage(updatePlatformWord(), QString::fromLatin1(applicationId), QStringLiteral("5.0"));
}

void StatusDialog::userManual()
{
    // The application knows where the manual is, in the build tree or
    // installed.
    app->userManual();
}
