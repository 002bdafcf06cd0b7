/*
 * Runs modal file dialogs and returns the chosen paths, or an empty result on cancel. Both
 * choosers build the sidebar anew for each dialog, so changed places or bookmarks show up the next
 * time one opens.
 */
#include "picker.h"

#include "gtkbookmarks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>

Picker::~Picker() = default;

FileDialogPicker::FileDialogPicker(std::function<QStringList()> places) : places_(std::move(places))
{
}

QList<QUrl> FileDialogPicker::sidebar() const
{
    QStringList folders{QDir::homePath()};
    // An empty std::function throws when called, so a picker made without places skips this step.
    if (places_)
        folders += places_();
    for (const FolderBookmark& bookmark : readGtkBookmarks())
        folders.append(bookmark.path);

    QList<QUrl> urls;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        // Comparing absolute, clean paths makes "/data/" and "/data" one entry. Links are not
        // resolved, so a link and its target both stay.
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

QString FileDialogPicker::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setSidebarUrls(sidebar());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return dialog.selectedFiles().value(0);
}

QStringList FileDialogPicker::chooseFiles(QWidget* parent, const QString& title,
                                          const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setSidebarUrls(sidebar());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
