#pragma once

// The main window's destination-folder button: it shows the folder, takes a
// dropped folder (or a dropped file's folder) unless the destination is
// locked, and offers change (Ctrl+F), lock and browse (Ctrl+G) in its
// context menu. The folder is written at every change and, with the lock,
// when the selector goes.

#include <QPushButton>
#include <QString>

#include <memory>

class Picker;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QSettings;
class SecureBookmark;

class DestFolderSelector : public QPushButton {
    Q_OBJECT

public:
    // Starts from the folder and the lock stored under the keys.
    DestFolderSelector(QSettings* settings, const QString& folderKey, const QString& lockKey,
                       const QString& bookmarkKey, QWidget* parent = nullptr);
    // Writes the folder and the lock.
    ~DestFolderSelector() override;

    // The folder of path (path itself when it is a folder, else the folder
    // holding it), canonical. An empty path, or one whose folder does not
    // exist (a disk no longer mounted), clears the destination: the button
    // asks for a folder with a dashed border, and the key is not written.
    // Otherwise the folder is shown and written. Emits valueChanged either
    // way.
    void setFolder(const QString& path);
    QString folder() const { return currentFolder; }
    bool hasFolder() const { return !currentFolder.isEmpty(); }

    // Folder dialogs go through picker (not owned; null: the platform's
    // file dialog).
    void setPicker(Picker* picker);
    // The picker folder dialogs go through.
    Picker* folderPicker();

    QAction* changeDestinationAction() const { return changeAction; }
    QAction* browseDestinationAction() const { return browseAction; }
    QAction* lockDestinationAction() const { return lockAction; }

signals:
    void valueChanged();

public slots:
    // Opens the folder in the file manager; without one, asks for one.
    void browseDirectory();
    // A folder dialog; the chosen folder becomes the destination.
    void askForDirectory();

protected:
    // While locked, drops are refused; the actions still change the folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString currentFolder;
    QAction* changeAction;
    QAction* browseAction;
    QAction* lockAction;
    QSettings* settings;
    QString folderKey;
    QString lockKey;
    QString bookmarkKey;
    SecureBookmark* bookmark;
    Picker* picker = nullptr;
    std::unique_ptr<Picker> ownPicker;
};
