#pragma once

// The main window's job list: a list view over the job list model, which it
// owns, with the list's actions and context menu, the rows of the watched hot
// folders, the tooltips that describe a file, and the two timers that
// animate the list (90 ms) and compute the batch totals (600 ms). GUI thread
// only.
//
// The owner (the main window) is reached by slot signature, so the view
// needs no more of it than these slots: queryUserToAddJob(),
// queryUserToAddHotFolder(), paste(), openContainingFolder(),
// progress(int,int), start() and done_progress().

#include <QKeySequence>
#include <QListView>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QContextMenuEvent;
class QFileSystemWatcher;
class QMenu;
class QTimer;
class SecureBookmarkCollection;
class TransformJobState;
class TransformJobStateModel;

class ContextedListView : public QListView {
    Q_OBJECT

public:
    // Creates the model and the delegate, connects the model's progress,
    // start and done signals to the owner's progress, start and
    // done_progress slots, the actions to their targets, and starts both
    // timers. watcher and bookmarks are the main window's hot folders.
    ContextedListView(QObject* owner, QFileSystemWatcher* watcher, SecureBookmarkCollection* bookmarks,
                      QWidget* parent = nullptr);
    ~ContextedListView() override;

    TransformJobStateModel* jobModel() const { return jobList; }

    QAction* selectAllAction() const { return selectAllAct; }
    QAction* clearListAction() const { return clearListAct; }
    QAction* pasteAction() const { return pasteAct; }
    QAction* addJobAction() const { return addJobAct; }
    QAction* addHotFolderAction() const { return addHotFolderAct; }
    QAction* removeSelectedAction() const { return removeSelectedAct; }
    QAction* openContainingFolderAction() const { return openFolderAct; }
    QTimer* tickerTimer() const { return tickTimer; }
    QTimer* progressTimer() const { return totalsTimer; }

    // The watched folder through which a second start hands files over: it
    // is watched but never shown as a hot-folder row. Rebuilds the rows.
    void setSubmitFolder(const QString& folder);
    QString submitFolder() const { return submitFolderPath; }

    // Runs clearList, then counts the Running jobs: the main window closes
    // only when none is left.
    int clearListAndCountRunning();
    // Add image(s)... and Add hot-folder together: on exactly while a
    // destination folder is set.
    void setAddActionsEnabled(bool enabled);
    // Rebuilds the hot-folder rows from the watcher: one per watched folder
    // but the submit folder, the last watched on top.
    void refreshHotFolderRows();

    // The context menu's enabling rules: Paste while the clipboard holds
    // URLs, Select all and Clear list while there are rows, Remove selected
    // and Open containing folder while rows are selected.
    void updateMenuActions();
    // The context menu, in its order, over the view's actions.
    QMenu* createContextMenu(QWidget* parent);

public slots:
    // Removes the selected rows that are not Running. A hot-folder row stops
    // watching its folder and drops its bookmark; any other job is cancelled
    // first. Then the hot-folder rows are rebuilt.
    void deleteSelected();
    // Removes the rows of finished batches (archived jobs); the rows of the
    // batch under way and the hot-folder rows stay. Clears the selection.
    void clearList();
    // Advances the wait animation and repaints the list.
    void ticker();
    // The batch totals (TransformJobStateModel::computeProgress).
    void computeProgress();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Shows the tooltip of the row under viewportPos; false when there is
    // none to show.
    bool showRowToolTip(const QPoint& viewportPos, const QPoint& globalPos);
    QAction* addViewAction(const QString& text, const QKeySequence& shortcut);
    // Removes the rows among rows (ascending) whose job take accepts; take
    // does what must come before its row goes.
    void removeRowsWhere(const QList<int>& rows, const std::function<bool(TransformJobState*)>& take);

    QObject* owner;
    TransformJobStateModel* jobList;
    QAction* selectAllAct;
    QAction* clearListAct;
    QAction* pasteAct;
    QAction* addJobAct;
    QAction* addHotFolderAct;
    QAction* removeSelectedAct;
    QAction* openFolderAct;
    QTimer* tickTimer;
    QTimer* totalsTimer;
    QFileSystemWatcher* watcher;
    SecureBookmarkCollection* bookmarks;
    QString submitFolderPath;
};
