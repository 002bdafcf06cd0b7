/*
 * Keeps the destination folder in step with the button's text, its actions and the stored key.
 * Start-up, the folder dialog and drops all meet in setFolder(), which makes the path canonical,
 * updates the button and emits valueChanged(). The lock is tested only by the drag and drop
 * handlers, so the menu actions still change a locked folder. Destruction writes the folder and
 * the lock once more.
 */
#include "destfolderselector.h"

#include "desktop.h"
#include "securebookmark.h"

#include "platform/picker.h"
#include "settings/settings.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

DestFolderSelector::DestFolderSelector(QSettings* settings, const QString& folderKey,
                                       const QString& lockKey, const QString& bookmarkKey,
                                       QWidget* parent)
    : QPushButton(parent),
      changeAction(new QAction(tr("Change destination folder"), this)),
      browseAction(new QAction(tr("Browse destination folder"), this)),
      lockAction(new QAction(tr("Lock destination"), this)),
      settings(settings),
      folderKey(folderKey),
      lockKey(lockKey),
      bookmarkKey(bookmarkKey),
      bookmark(new SecureBookmark(settings, this->bookmarkKey))
{
    setAcceptDrops(true);
    setToolTip(tr("Destination folder: Drop a folder here to set it as destination. Push to go there."));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFlat(true);
    setIcon(QIcon(QStringLiteral(":/buttons/dest_normal.png")));
    setIconSize(QSize(48, 48));
    connect(this, SIGNAL(clicked()), this, SLOT(browseDirectory()));

    changeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    changeAction->setShortcutVisibleInContextMenu(true);
    connect(changeAction, SIGNAL(triggered()), this, SLOT(askForDirectory()));
    browseAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    browseAction->setShortcutVisibleInContextMenu(true);
    connect(browseAction, SIGNAL(triggered()), this, SLOT(browseDirectory()));
    lockAction->setCheckable(true);

    // The context menu lists the button's actions; their shortcuts work
    // wherever the button's window has the focus.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(changeAction);
    addAction(lockAction);
    addAction(separator);
    addAction(browseAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Comes after the actions and the bookmark exist, because setFolder() uses both. The
    // valueChanged() it emits reaches nobody outside yet, so the owner has to read folder() itself
    // for the starting value.
    setFolder(settingString(settings, folderKey));
    lockAction->setChecked(settingBool(settings, lockKey));
}

DestFolderSelector::~DestFolderSelector()
{
    // The settings object must outlive the selector, which writes through it here.
    settings->setValue(folderKey, currentFolder);
    settings->setValue(lockKey, lockAction->isChecked());
    delete bookmark;
}

void DestFolderSelector::setPicker(Picker* picker)
{
    this->picker = picker;
}

Picker* DestFolderSelector::folderPicker()
{
    if (picker)
        return picker;
    // The lambda reads currentFolder when it is called, so the picker kept for later dialogs sees
    // the folder of that moment.
    if (!ownPicker)
        ownPicker = std::make_unique<FileDialogPicker>([this] { return QStringList{currentFolder}; });
    return ownPicker.get();
}

void DestFolderSelector::setFolder(const QString& path)
{
    QString canonical;
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        // canonicalFilePath() returns an empty text for a path that does not exist. The file
        // /data/out/a.tif therefore gives /data/out with links resolved, or nothing when /data/out
        // is missing, and nothing leads to the cleared state below.
        canonical = info.isDir() ? info.canonicalFilePath()
                                 : QFileInfo(info.absolutePath()).canonicalFilePath();
    }

    // A folder that no longer exists reads like none at all: the user sees
    // that a destination must be chosen.
    if (canonical.isEmpty()) {
        currentFolder.clear();
        setText(tr("Drop a folder here to set it as the destination."));
        setStyleSheet(QStringLiteral("border-width: 2px; border-style: dot-dash; border-color: gray; "));
        browseAction->setEnabled(false);
    } else {
        setStyleSheet(QString());
        // What resolve() returns is shown and stored, not the path that was passed in, so the key
        // and the button hold the same text.
        currentFolder = bookmark->resolve(canonical);
        setText(currentFolder);
        browseAction->setEnabled(true);
        settings->setValue(folderKey, currentFolder);
    }
    emit valueChanged();
}

void DestFolderSelector::askForDirectory()
{
    const QString chosen =
        folderPicker()->chooseFolder(nullptr, tr("Select the destination folder"), currentFolder);
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void DestFolderSelector::browseDirectory()
{
    if (currentFolder.isEmpty())
        askForDirectory();
    else
        openInFileManager(currentFolder);
}

void DestFolderSelector::dragEnterEvent(QDragEnterEvent* event)
{
    if (lockAction->isChecked()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    } else if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DestFolderSelector::dropEvent(QDropEvent* event)
{
    // Tested again because dragEnterEvent() accepts the event even while locked.
    if (lockAction->isChecked() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // A path that is gone is passed over: it would clear the destination.
    for (const QUrl& url : event->mimeData()->urls()) {
        // The first usable path wins and the rest are ignored: with a web link, a deleted file and
        // /data/out dropped together, /data/out is taken.
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo::exists(path))
            continue;
        setFolder(path);
        // A link action tells the source that nothing was moved, so it has no reason to delete its
        // own files.
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}
