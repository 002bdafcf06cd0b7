#pragma once

// Every folder and file choice of the program goes through one picker: the
// windows ask it, the application object owns the one the program uses, and
// a test hands the windows a fake, so no test waits on a modal dialog.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

class Picker {
public:
    virtual ~Picker();
    // An existing folder the user chose, empty when the choice was cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Existing files to open, none when the choice was cancelled. filter is
    // in QFileDialog's form ("Images (*.png *.jpg);;All files (*.*)").
    virtual QStringList chooseFiles(QWidget* parent, const QString& title, const QString& start,
                                    const QString& filter) = 0;
};

// The file dialog of the platform: the desktop's own where the platform
// theme provides one (GTK, the desktop portal), which shows the user's
// bookmarks itself; otherwise Qt's own dialog, whose sidebar then lists the
// home folder, the program's own folders and the GTK bookmarks.
class FileDialogPicker : public Picker {
public:
    // places gives the program's own folders (the destination, the hot
    // folders) at the moment a dialog opens.
    explicit FileDialogPicker(std::function<QStringList()> places);

    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override;
    QStringList chooseFiles(QWidget* parent, const QString& title, const QString& start,
                            const QString& filter) override;

    // The sidebar of Qt's own dialog: the home folder, the places, then the
    // GTK bookmarks; existing folders only, each once, in that order.
    QList<QUrl> sidebar() const;

private:
    std::function<QStringList()> places_;
};
