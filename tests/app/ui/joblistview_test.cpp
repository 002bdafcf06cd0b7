// The job list view: its actions and their enabling rules, the removal of
// rows (selected, finished batches, hot folders), the hot-folder rows and
// the tooltips. A small object stands in for the main window and counts the
// calls of its slots.
#include "uisupport.h"

#include "formats/jpeg/fixtures.h"

#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "ui/jobdelegate.h"
#include "ui/joblistview.h"
#include "ui/securebookmark.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using apptest::writeFile;

// The main window as the view reaches it: by slot signature.
class OwnerStandIn : public QObject {
    Q_OBJECT

public:
    std::map<QString, int> calls;
    QList<QPair<int, int>> progressSeen;

public slots:
    void queryUserToAddJob() { ++calls[QStringLiteral("queryUserToAddJob")]; }
    void queryUserToAddHotFolder() { ++calls[QStringLiteral("queryUserToAddHotFolder")]; }
    void paste() { ++calls[QStringLiteral("paste")]; }
    void openContainingFolder() { ++calls[QStringLiteral("openContainingFolder")]; }
    void progress(int n, int amax) { progressSeen.append({n, amax}); }
    void start() { ++calls[QStringLiteral("start")]; }
    void done_progress() { ++calls[QStringLiteral("done_progress")]; }
};

// The hot folders' bookmarks, recording what the list drops.
class RecordingBookmarks : public SecureBookmarkCollection {
public:
    RecordingBookmarks() : SecureBookmarkCollection(nullptr, QString()) {}
    void remove(const QString& path) override { removed.append(path); }
    QStringList removed;
};

TransformJobState* jobAt(const ContextedListView& view, int row)
{
    return view.model()->index(row, 0).data().value<TransformJobState*>();
}

// The rows top to bottom: a hot-folder row as "*" and its folder, any other
// as its source.
QStringList rowsOf(const ContextedListView& view)
{
    QStringList rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const TransformJobState* job = jobAt(view, row);
        rows.append((job->status() == JobStatus::HotFolder ? QStringLiteral("*") : QString()) + job->source());
    }
    return rows;
}

class JobListView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        view = std::make_unique<ContextedListView>(&owner, &watcher, &bookmarks);
        view->resize(700, 400);
        model = view->jobModel();
    }
    void TearDown() override
    {
        QToolTip::hideText();
        QApplication::clipboard()->clear();
        setQueueOnHold(false);
    }

    QString folder(const QString& name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    std::shared_ptr<TransformJobState> addJob(const QString& name, bool eraseSource = false)
    {
        return model->addJob(QStringLiteral("/in/") + name, QStringLiteral("/out/") + name, eraseSource);
    }
    void select(const QList<int>& rows)
    {
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(model->index(row), QItemSelectionModel::Select);
    }
    // A finished batch: every job Done, Failed or Cancelled, then archived
    // by the totals.
    void finishBatch()
    {
        model->computeProgress();
    }

    QTemporaryDir root;
    OwnerStandIn owner;
    QFileSystemWatcher watcher;
    RecordingBookmarks bookmarks;
    std::unique_ptr<ContextedListView> view;
    TransformJobStateModel* model = nullptr;
};

TEST_F(JobListView, ActionsTheirShortcutsAndTargets)
{
    const struct {
        QAction* action;
        const char* text;
        QKeySequence shortcut;
        const char* slot;  // the owner's, or none
    } cases[] = {
        {view->selectAllAction(), "Select all", QKeySequence(QStringLiteral("Ctrl+A")), nullptr},
        {view->clearListAction(), "Clear list", QKeySequence(), nullptr},
        {view->addJobAction(), "Add image(s)...", QKeySequence(Qt::Key_Insert), "queryUserToAddJob"},
        {view->addHotFolderAction(), "Add hot-folder", QKeySequence(Qt::CTRL | Qt::Key_Insert),
         "queryUserToAddHotFolder"},
        {view->removeSelectedAction(), "Remove selected", QKeySequence(Qt::Key_Delete), nullptr},
        {view->pasteAction(), "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {view->openContainingFolderAction(), "Open containing folder", QKeySequence(), "openContainingFolder"},
    };
    QList<QAction*> inOrder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        inOrder.append(c.action);
        EXPECT_EQ(c.action->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
        if (!c.slot)
            continue;
        const QString slot = QString::fromLatin1(c.slot);
        const int before = owner.calls[slot];
        c.action->trigger();
        EXPECT_EQ(owner.calls[slot], before + 1);
    }
    EXPECT_EQ(view->actions(), inOrder);

    // Select all, Clear list and Remove selected reach the view itself.
    addJob(QStringLiteral("a.png"))->markDone();
    addJob(QStringLiteral("b.png"));
    view->selectAllAction()->trigger();
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 2);
    view->removeSelectedAction()->trigger();
    EXPECT_EQ(model->rowCount(), 0);
    addJob(QStringLiteral("c.png"))->markDone();
    finishBatch();
    view->clearListAction()->trigger();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(JobListView, LooksAndTimers)
{
    EXPECT_EQ(view->model(), model);
    EXPECT_EQ(model->parent(), view.get());
    EXPECT_EQ(view->styleSheet(), QStringLiteral("QListView { color: black; background: white; } "));
    EXPECT_EQ(view->viewMode(), QListView::ListMode);
    EXPECT_EQ(view->spacing(), 1);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view->uniformItemSizes());
    EXPECT_EQ(view->toolTip(),
              QStringLiteral("<b>File List</b>: Drag and Drop raster graphics files to this list to get them "
                             "color-translated into the destination folder."));
    EXPECT_TRUE(view->tickerTimer()->isActive());
    EXPECT_EQ(view->tickerTimer()->interval(), 90);
    EXPECT_TRUE(view->progressTimer()->isActive());
    EXPECT_EQ(view->progressTimer()->interval(), 600);
}

// The model's start, progress and done reach the owner's start, progress
// and done_progress; the view's timer slot computes the totals.
TEST_F(JobListView, BatchSignalsReachTheOwner)
{
    auto job = addJob(QStringLiteral("a.png"));
    EXPECT_EQ(owner.calls[QStringLiteral("start")], 1);
    job->setProgress(40);
    view->computeProgress();
    ASSERT_EQ(owner.progressSeen.size(), 1);
    EXPECT_EQ(owner.progressSeen.at(0), qMakePair(40, 100));
    job->markDone();
    view->computeProgress();
    EXPECT_EQ(owner.calls[QStringLiteral("done_progress")], 1);
    EXPECT_TRUE(job->archived());
}

TEST_F(JobListView, DoubleClickOpensTheContainingFolder)
{
    addJob(QStringLiteral("a.png"));
    emit view->doubleClicked(model->index(0));
    EXPECT_EQ(owner.calls[QStringLiteral("openContainingFolder")], 1);
}

TEST_F(JobListView, AddActionsAreEnabledTogether)
{
    for (bool enabled : {false, true, false}) {
        view->setAddActionsEnabled(enabled);
        EXPECT_EQ(view->addJobAction()->isEnabled(), enabled);
        EXPECT_EQ(view->addHotFolderAction()->isEnabled(), enabled);
    }
}

// The menu's enabling rules, from an empty list to selected rows and URLs
// on the clipboard.
TEST_F(JobListView, ContextMenuEnablingRules)
{
    const struct {
        const char* name;
        int rows;
        bool selected;
        bool urls;
        bool selectAllAndClear, removeAndOpen, paste;
    } cases[] = {
        {"empty list", 0, false, false, false, false, false},
        {"empty list, text on the clipboard", 0, false, false, false, false, false},
        {"empty list, URLs on the clipboard", 0, false, true, false, false, true},
        {"rows, none selected", 2, false, false, true, false, false},
        {"rows, one selected, URLs", 2, true, true, true, true, true},
    };
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (added < c.rows)
            addJob(QStringLiteral("%1.png").arg(added++));
        select(c.selected ? QList<int>{1} : QList<int>{});
        auto* data = new QMimeData;
        if (c.urls)
            data->setUrls({QUrl::fromLocalFile(QStringLiteral("/in/x.png"))});
        else
            data->setText(QStringLiteral("/in/x.png"));
        QApplication::clipboard()->setMimeData(data);
        view->setAddActionsEnabled(true);
        view->updateMenuActions();
        EXPECT_EQ(view->selectAllAction()->isEnabled(), c.selectAllAndClear);
        EXPECT_EQ(view->clearListAction()->isEnabled(), c.selectAllAndClear);
        EXPECT_EQ(view->removeSelectedAction()->isEnabled(), c.removeAndOpen);
        EXPECT_EQ(view->openContainingFolderAction()->isEnabled(), c.removeAndOpen);
        EXPECT_EQ(view->pasteAction()->isEnabled(), c.paste);
        // The add actions follow the destination folder only.
        EXPECT_TRUE(view->addJobAction()->isEnabled());
        EXPECT_TRUE(view->addHotFolderAction()->isEnabled());
    }
}

// Every entry is in the menu, in its order between separators, whether
// enabled or not; the menu shown over an empty list leaves the shortcuts
// working once it closes.
TEST_F(JobListView, ContextMenuShowsEveryEntry)
{
    std::unique_ptr<QMenu> menu(view->createContextMenu(nullptr));
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, QStringList({"Select all", "-", "Clear list", "Remove selected", "-", "Add image(s)...",
                                    "Add hot-folder", "-", "Paste", "-", "Open containing folder"}));

    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QStringList shownEnabled;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        shown = popup != nullptr;
        if (auto* open = qobject_cast<QMenu*>(popup)) {
            for (const QAction* action : open->actions())
                if (!action->isSeparator() && action->isEnabled())
                    shownEnabled.append(action->text());
            open->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownEnabled, QStringList({"Add image(s)...", "Add hot-folder"}));
    for (QAction* action : {view->selectAllAction(), view->clearListAction(), view->removeSelectedAction(),
                            view->pasteAction(), view->openContainingFolderAction()})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    addJob(QStringLiteral("a.png"));
    select({0});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(model->rowCount(), 0);
}

// A running job is never removed; the others are cancelled first, which
// makes the totals due again.
TEST_F(JobListView, RemoveSelectedKeepsRunningRows)
{
    auto running = addJob(QStringLiteral("running.png"));
    auto done = addJob(QStringLiteral("done.png"));
    auto queued = addJob(QStringLiteral("queued.png"));
    running->setProgress(30);
    done->markDone();
    view->computeProgress();
    owner.progressSeen.clear();

    select({0, 1});
    view->deleteSelected();
    EXPECT_EQ(rowsOf(*view), QStringList({"/in/running.png", "/in/queued.png"}));
    EXPECT_EQ(running->status(), JobStatus::Running);
    EXPECT_EQ(done->status(), JobStatus::Cancelled);
    EXPECT_EQ(done->progress(), 100);
    view->computeProgress();
    EXPECT_EQ(owner.progressSeen.size(), 1);

    // Removing a queued row cancels its job, so a task that picks it up
    // later leaves it alone.
    select({1});
    view->deleteSelected();
    EXPECT_EQ(rowsOf(*view), QStringList({"/in/running.png"}));
    EXPECT_EQ(queued->status(), JobStatus::Cancelled);
}

// A selection of every row goes around the running ones, whatever their
// place; every removed job is cancelled.
TEST_F(JobListView, RemoveSelectedGoesAroundRunningRows)
{
    const QStringList names = {"a", "b", "c", "d", "e", "f", "g"};
    std::vector<std::shared_ptr<TransformJobState>> jobs;
    for (const QString& name : names)
        jobs.push_back(addJob(name));
    for (int running : {0, 3, 6})
        jobs[size_t(running)]->setProgress(5);
    jobs[1]->markDone();
    jobs[4]->markFailed(JobError::CannotOpenFile, QString());
    view->selectAll();
    view->deleteSelected();
    EXPECT_EQ(rowsOf(*view), QStringList({"/in/a", "/in/d", "/in/g"}));
    for (int removed : {1, 2, 4, 5})
        EXPECT_EQ(jobs[size_t(removed)]->status(), JobStatus::Cancelled) << removed;
    // What is left stays selected: a second press takes nothing more.
    view->deleteSelected();
    EXPECT_EQ(model->rowCount(), 3);
}

// The rows of finished batches go; the batch under way and the hot folders
// stay, even though the totals archived the hot-folder rows too.
TEST_F(JobListView, ClearListKeepsTheBatchUnderWayAndHotFolders)
{
    watcher.addPath(folder(QStringLiteral("hot")));
    view->refreshHotFolderRows();
    auto done = addJob(QStringLiteral("done.png"));
    auto failed = addJob(QStringLiteral("failed.png"));
    done->markDone();
    failed->markFailed(JobError::FileCorrupted, QString());
    finishBatch();
    ASSERT_TRUE(done->archived());
    auto queued = addJob(QStringLiteral("queued.png"));
    auto running = addJob(QStringLiteral("running.png"));
    auto finished = addJob(QStringLiteral("finished.png"));
    running->setProgress(10);
    finished->markDone();
    select({1});

    EXPECT_EQ(view->clearListAndCountRunning(), 1);
    EXPECT_EQ(rowsOf(*view), QStringList({QStringLiteral("*") + folder(QStringLiteral("hot")), "/in/queued.png",
                                          "/in/running.png", "/in/finished.png"}));
    EXPECT_FALSE(view->selectionModel()->hasSelection());
    for (const auto& job : {done, failed}) {
        EXPECT_EQ(job->status(), JobStatus::Cancelled);
        EXPECT_EQ(job->progress(), 100);
    }
    EXPECT_EQ(queued->status(), JobStatus::Queued);

    queued->markDone();
    running->markDone();
    finishBatch();
    EXPECT_EQ(view->clearListAndCountRunning(), 0);
    EXPECT_EQ(rowsOf(*view), QStringList({QStringLiteral("*") + folder(QStringLiteral("hot"))}));
}

// Hot-folder rows: one per watched folder but the submit folder, the last
// watched on top; removing one stops its watch and drops its bookmark.
TEST_F(JobListView, HotFolderRows)
{
    const QString first = folder(QStringLiteral("first"));
    const QString submit = folder(QStringLiteral("submit"));
    const QString second = folder(QStringLiteral("second"));
    watcher.addPaths({first, submit, second});
    addJob(QStringLiteral("a.png"));
    view->setSubmitFolder(submit);
    EXPECT_EQ(view->submitFolder(), submit);
    EXPECT_EQ(rowsOf(*view), QStringList({QStringLiteral("*") + second, QStringLiteral("*") + first, "/in/a.png"}));
    const TransformJobState* row = jobAt(*view, 0);
    EXPECT_EQ(row->owner(), nullptr);
    EXPECT_EQ(row->destination(), QString());

    // Only an exact match is the submit folder: paths are case-sensitive.
    const QString near = folder(QStringLiteral("Submit"));
    watcher.addPath(near);
    view->refreshHotFolderRows();
    EXPECT_EQ(rowsOf(*view).first(), QStringLiteral("*") + near);

    select({1});
    view->deleteSelected();
    EXPECT_FALSE(watcher.directories().contains(second));
    EXPECT_EQ(bookmarks.removed, QStringList({second}));
    EXPECT_EQ(rowsOf(*view), QStringList({QStringLiteral("*") + near, QStringLiteral("*") + first,
                                          "/in/a.png"}));
    EXPECT_TRUE(watcher.directories().contains(submit));
}

// Rebuilding the hot-folder rows keeps the selection on the jobs that were
// selected, so Remove selected takes exactly those.
TEST_F(JobListView, SelectionFollowsItsJobsAcrossARebuild)
{
    const QString first = folder(QStringLiteral("first"));
    watcher.addPath(first);
    view->refreshHotFolderRows();
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"})
        addJob(QString::fromLatin1(name))->markDone();
    select({2, 4});  // 2.png and 4.png
    watcher.addPaths({folder(QStringLiteral("second")), folder(QStringLiteral("third"))});
    view->refreshHotFolderRows();
    QStringList selected;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        selected.append(index.data().value<TransformJobState*>()->source());
    selected.sort();
    EXPECT_EQ(selected, QStringList({"/in/2.png", "/in/4.png"}));

    view->deleteSelected();
    EXPECT_EQ(rowsOf(*view).mid(3), QStringList({"/in/1.png", "/in/3.png"}));
    EXPECT_EQ(watcher.directories().size(), 3);
    EXPECT_TRUE(bookmarks.removed.isEmpty());
}

// The wait animation moves one frame each tick and wraps after eight.
TEST_F(JobListView, TickerAdvancesTheAnimation)
{
    const int start = TransformJobDelegate::animationPhase();
    for (int tick = 1; tick <= 9; ++tick) {
        view->ticker();
        EXPECT_EQ(TransformJobDelegate::animationPhase(), (start + tick) % 8);
    }
}

class JobListTooltips : public JobListView {
protected:
    // The tooltip shown for the row, as a tooltip event over it shows it.
    QString tooltipOver(int row)
    {
        const QPoint at = view->visualRect(model->index(row)).center();
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // An 8-bit RGB JPEG of 100 x 50 pixels.
    QString writePhoto()
    {
        const QString photo = root.filePath(QStringLiteral("photo.jpg"));
        jpegtest::JpegRecipe recipe;
        recipe.width = 100;
        recipe.height = 50;
        writeFile(photo, jpegtest::makeJpeg(recipe));
        return photo;
    }
    void showView()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->doItemsLayout();
    }
};

TEST_F(JobListTooltips, DescribeTheRowsFile)
{
    const QString photo = writePhoto();
    watcher.addPath(folder(QStringLiteral("hot")));
    view->refreshHotFolderRows();
    auto converted = model->addJob(photo, QStringLiteral("/out/photo.jpg"), false);
    auto erased = model->addJob(photo, QStringLiteral("/out/photo2.jpg"), true);
    converted->setFormatId(int(FileFormat::Jpeg));
    converted->markDone();
    showView();

    EXPECT_EQ(tooltipOver(0), QStringLiteral("Hot folder"));
    EXPECT_EQ(tooltipOver(2), QStringLiteral("file submitted to hot folder and erased"));
    const QString html = tooltipOver(1);
    EXPECT_TRUE(html.contains(QStringLiteral("8 bits RGB"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("100x50 px.")));
    EXPECT_TRUE(html.contains(QStringLiteral("[14.6 Kb uncompressed]")));
    EXPECT_EQ(converted->tooltipCache(), html);
    // The cached text is shown from then on, without a probe.
    QFile::remove(photo);
    EXPECT_EQ(tooltipOver(1), html);
}

// A queued job's type may not be known yet: what it shows then is not kept,
// and the tooltip after its conversion describes the file.
TEST_F(JobListTooltips, QueuedJobsTooltipIsNotKept)
{
    const QString photo = writePhoto();
    auto job = model->addJob(photo, QStringLiteral("/out/photo.jpg"), false);
    showView();

    EXPECT_EQ(tooltipOver(0), QStringLiteral("Unknown file format."));
    EXPECT_EQ(job->tooltipCache(), QString());
    job->setFormatId(int(FileFormat::Jpeg));
    job->setProgress(50);
    job->markDone();
    EXPECT_TRUE(tooltipOver(0).contains(QStringLiteral("[14.6 Kb uncompressed]")));

    // A file of no known type settled by the policy keeps its text.
    auto other = model->addJob(root.filePath(QStringLiteral("notes.txt")), QStringLiteral("/out/notes.txt"), false);
    other->markDone();
    EXPECT_EQ(tooltipOver(1), QStringLiteral("Unknown file format."));
    EXPECT_EQ(other->tooltipCache(), QStringLiteral("Unknown file format."));
}

// Away from the rows the list's own tooltip shows.
TEST_F(JobListTooltips, OffTheRowsTheListsOwn)
{
    addJob(QStringLiteral("a.png"));
    showView();
    const QPoint below(10, view->viewport()->height() - 5);
    ASSERT_FALSE(view->indexAt(below).isValid());
    QHelpEvent event(QEvent::ToolTip, below, view->viewport()->mapToGlobal(below));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("<b>File List</b>")))
        << QToolTip::text().toStdString();
}

}  // namespace

#include "joblistview_test.moc"
