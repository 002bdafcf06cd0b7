/*
 * Ties the job list model to the view, its actions and the owner's slots. User commands arrive
 * through the actions, whether from a shortcut, the context menu or a double click; those that
 * take rows away go through removeRowsWhere, which asks a callback about each job before its row
 * goes. Hot-folder rows are never edited singly: the watcher's folder list is the truth, and
 * refreshHotFolderRows rebuilds the rows from it after a change. One timer drives the repainting,
 * the other the totals. Tooltips are built on demand and kept in the job once its type is settled.
 */
#include "ui/joblistview.h"

#include "convert/fileinfo.h"
#include "convert/jobmodel.h"
#include "ui/jobdelegate.h"
#include "ui/securebookmark.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace {

TransformJobState* jobAt(const QModelIndex& index)
{
    // An index without a job gives an invalid QVariant, which converts to a null pointer, so
    // callers must test the result.
    return index.data().value<TransformJobState*>();
}

// The selected rows in row order.
QList<int> selectedRows(const QItemSelectionModel* selection)
{
    QList<int> rows;
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        rows.append(index.row());
    // selectedIndexes() promises no order. removeRowsWhere needs ascending rows without repeats:
    // it joins neighbours by number and must not ask about a row twice.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

ContextedListView::ContextedListView(QObject* owner, QFileSystemWatcher* watcher,
                                     SecureBookmarkCollection* bookmarks, QWidget* parent)
    : QListView(parent),
      owner(owner),
      jobList(new TransformJobStateModel(this)),
      watcher(watcher),
      bookmarks(bookmarks)
{
    if (owner) {
        // These connections are looked up by name at run time. A renamed or missing slot in the
        // owner still compiles and shows up only as a warning when the view is created.
        connect(jobList, SIGNAL(progress(int,int)), owner, SLOT(progress(int,int)));
        connect(jobList, SIGNAL(done()), owner, SLOT(done_progress()));
        connect(jobList, SIGNAL(start()), owner, SLOT(start()));
    }
    setModel(jobList);

    setStyleSheet(QStringLiteral("QListView { color: black; background: white; } "));
    setViewMode(QListView::ListMode);
    setSpacing(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    // The view does not take ownership of a delegate; passing this as the parent is what gets it
    // deleted.
    setItemDelegate(new TransformJobDelegate(this));

    setToolTip(QStringLiteral("<b>") + tr("File List") + QStringLiteral("</b>") + QStringLiteral(": ") +
               tr("Drag and Drop raster graphics files to this list to get them color-translated into the "
                  "destination folder."));

    selectAllAct = addViewAction(tr("Select all"), QKeySequence(QStringLiteral("Ctrl+A")));
    connect(selectAllAct, &QAction::triggered, this, &QListView::selectAll);
    clearListAct = addViewAction(tr("Clear list"), QKeySequence());
    connect(clearListAct, &QAction::triggered, this, &ContextedListView::clearList);
    addJobAct = addViewAction(tr("Add image(s)..."), QKeySequence(Qt::Key_Insert));
    addHotFolderAct = addViewAction(tr("Add hot-folder"), QKeySequence(QStringLiteral("Ctrl+Ins")));
    removeSelectedAct = addViewAction(tr("Remove selected"), QKeySequence(Qt::Key_Delete));
    connect(removeSelectedAct, &QAction::triggered, this, &ContextedListView::deleteSelected);
    pasteAct = addViewAction(tr("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    openFolderAct = addViewAction(tr("Open containing folder"), QKeySequence());
    if (owner) {
        connect(addJobAct, SIGNAL(triggered()), owner, SLOT(queryUserToAddJob()));
        connect(addHotFolderAct, SIGNAL(triggered()), owner, SLOT(queryUserToAddHotFolder()));
        connect(pasteAct, SIGNAL(triggered()), owner, SLOT(paste()));
        connect(openFolderAct, SIGNAL(triggered()), owner, SLOT(openContainingFolder()));
    }
    // The double click goes through the action rather than straight to the owner, so it does
    // nothing while the action is disabled.
    connect(this, &QAbstractItemView::doubleClicked, openFolderAct, &QAction::trigger);

    tickTimer = new QTimer(this);
    connect(tickTimer, &QTimer::timeout, this, &ContextedListView::ticker);
    tickTimer->start(90);
    totalsTimer = new QTimer(this);
    connect(totalsTimer, &QTimer::timeout, this, &ContextedListView::computeProgress);
    totalsTimer->start(600);
}

ContextedListView::~ContextedListView() = default;

QAction* ContextedListView::addViewAction(const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    // Adding the action to the widget is what makes its shortcut work without the menu being open.
    // An empty key sequence gives the action no shortcut.
    addAction(action);
    return action;
}

void ContextedListView::setSubmitFolder(const QString& folder)
{
    submitFolderPath = folder;
    refreshHotFolderRows();
}

int ContextedListView::clearListAndCountRunning()
{
    // clearList takes away archived jobs only, so the batch under way is still there to be
    // counted. Jobs still Queued do not count.
    clearList();
    int running = 0;
    for (int row = 0; row < jobList->rowCount(); ++row) {
        const TransformJobState* job = jobAt(jobList->index(row));
        if (job && job->status() == JobStatus::Running)
            ++running;
    }
    return running;
}

void ContextedListView::setAddActionsEnabled(bool enabled)
{
    addJobAct->setEnabled(enabled);
    addHotFolderAct->setEnabled(enabled);
}

void ContextedListView::refreshHotFolderRows()
{
    QStringList folders;
    if (watcher) {
        for (const QString& folder : watcher->directories()) {
            // A plain string comparison: the submit folder is left out only if it is spelled
            // exactly as the watcher lists it.
            if (folder != submitFolderPath)
                folders.append(folder);
        }
    }
    jobList->replaceHotFolderRows(folders);
}

void ContextedListView::updateMenuActions()
{
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    // mimeData() may return null, which counts as nothing to paste.
    pasteAct->setEnabled(clipboard && clipboard->hasUrls());
    const bool hasRows = jobList->rowCount() > 0;
    selectAllAct->setEnabled(hasRows);
    clearListAct->setEnabled(hasRows);
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    removeSelectedAct->setEnabled(hasSelection);
    openFolderAct->setEnabled(hasSelection);
}

QMenu* ContextedListView::createContextMenu(QWidget* parent)
{
    // The actions belong to the view and the menu only refers to them, so deleting the menu leaves
    // them and their shortcuts in place.
    auto* menu = new QMenu(parent);
    menu->addAction(selectAllAct);
    menu->addSeparator();
    menu->addAction(clearListAct);
    menu->addAction(removeSelectedAct);
    menu->addSeparator();
    menu->addAction(addJobAct);
    menu->addAction(addHotFolderAct);
    menu->addSeparator();
    menu->addAction(pasteAct);
    menu->addSeparator();
    menu->addAction(openFolderAct);
    return menu;
}

void ContextedListView::contextMenuEvent(QContextMenuEvent* event)
{
    updateMenuActions();
    QMenu* menu = createContextMenu(this);
    // exec() returns only when the menu has closed, so the rules set just before it hold for as
    // long as the menu is open. The two add actions are left out of the loop below because their
    // state belongs to setAddActionsEnabled.
    menu->exec(event->globalPos());
    delete menu;
    // The rules hold for the menu only: the actions' shortcuts (Ctrl+A,
    // Delete, Ctrl+V) and the double click must not stay off because the
    // menu was once shown over an empty list. Their targets do nothing
    // where there is nothing to do.
    for (QAction* action : {selectAllAct, clearListAct, removeSelectedAct, pasteAct, openFolderAct})
        action->setEnabled(true);
    event->accept();
}

void ContextedListView::deleteSelected()
{
    // The callback does the job's own clean-up and then answers whether the row may go. A row
    // without a job has nothing to clean up and is simply removed.
    removeRowsWhere(selectedRows(selectionModel()), [this](TransformJobState* job) {
        // A running job is never taken: its batch goes on.
        if (job && job->status() == JobStatus::Running)
            return false;
        if (job && job->status() == JobStatus::HotFolder) {
            const QString folder = QDir::fromNativeSeparators(job->source());
            // The folder must leave the watcher before the rebuild at the end, or
            // refreshHotFolderRows would bring its row back.
            if (watcher)
                watcher->removePath(folder);
            if (bookmarks)
                bookmarks->remove(folder);
        } else if (job) {
            job->markCancelled();
        }
        return true;
    });
    refreshHotFolderRows();
}

void ContextedListView::clearList()
{
    // Every row counts as selected; the rows of finished batches go.
    QList<int> rows(jobList->rowCount());
    // Fills the list with 0, 1, 2 and so on, which is already the ascending order removeRowsWhere
    // needs; an empty model gives an empty list.
    std::iota(rows.begin(), rows.end(), 0);
    removeRowsWhere(rows, [](TransformJobState* job) {
        // Only archived jobs pass. Hot-folder rows leave through deleteSelected, which also stops
        // the watching.
        if (!job || job->status() == JobStatus::HotFolder || !job->archived())
            return false;
        job->markCancelled();
        return true;
    });
    clearSelection();
}

void ContextedListView::removeRowsWhere(const QList<int>& rows, const std::function<bool(TransformJobState*)>& take)
{
    // From the last row up, neighbours in one removal: the rows above a
    // removal keep their numbers, and a long selection goes in a few calls.
    int first = -1;
    int last = -1;
    auto flush = [&] {
        if (first >= 0)
            jobList->removeRows(first, last - first + 1);
        first = last = -1;
    };
    // With rows 2, 3, 4 and 7 all accepted, 7 starts a run; 4 is no neighbour, so removeRows(7, 1)
    // is called and a new run starts, which 3 and 2 extend downwards. The flush after the loop
    // then calls removeRows(2, 3).
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (!take(jobAt(jobList->index(*row)))) {
            // A refused row ends the run, since it must stay between those removed below it and
            // those above.
            flush();
            continue;
        }
        if (first >= 0 && *row == first - 1) {
            first = *row;
            continue;
        }
        flush();
        first = last = *row;
    }
    flush();
}

void ContextedListView::ticker()
{
    // Eight frames at 90 ms make one turn of the wait icon in 720 ms. The counter must move before
    // the repaint is asked for, or the list would show the old frame.
    TransformJobDelegate::advanceAnimation();
    viewport()->update();
}

void ContextedListView::computeProgress()
{
    jobList->computeProgress();
}

bool ContextedListView::showRowToolTip(const QPoint& viewportPos, const QPoint& globalPos)
{
    // indexAt expects viewport coordinates; a point below the last row gives an invalid index and
    // so no row tooltip.
    const QModelIndex index = indexAt(viewportPos);
    TransformJobState* job = index.isValid() ? jobAt(index) : nullptr;
    if (!job)
        return false;
    QString text;
    if (job->status() == JobStatus::HotFolder) {
        text = tr("Hot folder");
    } else if (job->eraseSource()) {
        // Here the source may already be gone, so this text replaces the probing of the file.
        text = tr("file submitted to hot folder and erased");
    } else {
        text = job->tooltipCache();
        if (text.isEmpty()) {
            // Probing the file blocks the GUI thread, hence the wait cursor. Override cursors
            // stack, so each set needs its restore.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Read before the probe: a job is Queued until after its type
            // is detected, so a job seen past Queued has its final type.
            const bool queued = job->status() == JobStatus::Queued;
            text = fileInfoHtml(QDir::fromNativeSeparators(job->source()), job->formatId());
            QApplication::restoreOverrideCursor();
            // A queued job may not have its type detected yet: its tooltip is
            // kept only once the job has left Queued.
            if (!queued)
                job->setTooltipCache(text);
        }
    }
    if (text.isEmpty())
        return false;
    QToolTip::showText(globalPos, text, this);
    return true;
}

bool ContextedListView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Here the position is relative to the whole view, frame included, so it is mapped to the
        // viewport first; viewportEvent gets it in viewport coordinates already. When there is no
        // row tooltip, the base class handles the event.
        if (showRowToolTip(viewport()->mapFrom(this, help->pos()), help->globalPos())) {
            event->accept();
            return true;
        }
    }
    return QListView::event(event);
}

bool ContextedListView::viewportEvent(QEvent* event)
{
    // Tooltips over the rows reach the viewport first.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (showRowToolTip(help->pos(), help->globalPos())) {
            event->accept();
            return true;
        }
    }
    return QListView::viewportEvent(event);
}
