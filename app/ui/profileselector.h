#pragma once

// The profile selector: a prompt, a list of the profiles of one folder that
// suit the selector's purpose (after the built-in colour spaces named by
// keywords) and a folder button. Its choice is stored as a folder and a file
// name (or keyword) in two settings keys. The options dialog and its pages
// build one per profile setting.
//
// The folder is kept as the user gave it (the stored text is written back
// unchanged), but every listed path, and the path a stored name is looked
// for, is the folder's canonical path joined with the file's name: a folder
// reached through a symbolic link, with a trailing slash, "..", a relative
// one or an empty one (the process's current folder) still finds its stored
// profile.

#include "color/profileentry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class Picker;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class QSettings;

class ICCProfileSelector : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int space READ space WRITE setSpace)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt)
    Q_PROPERTY(QStringList builtins READ builtins WRITE setBuiltins)

public:
    // The keywords of a selector built without arguments, in their order.
    static QStringList defaultBuiltins();

    // kind is a ProfileSelectorKind value, space a ColorSpaceMask. The list
    // stays empty until the owner loads its settings.
    ICCProfileSelector(int kind, int space, const QString& prompt, const QStringList& builtins,
                       bool darkTheme, QWidget* parent = nullptr);
    // An output selector (kind 2) of every space (mask -1) with no prompt,
    // the white folder icon and defaultBuiltins().
    explicit ICCProfileSelector(QWidget* parent = nullptr);
    ~ICCProfileSelector() override;

    int space() const { return spaceMask; }
    // Takes effect at the next scan.
    void setSpace(int space) { spaceMask = space; }
    QString prompt() const;
    void setPrompt(const QString& prompt);
    QStringList builtins() const { return builtinKeywords; }
    // Replaces the keywords without a rescan.
    void setBuiltins(const QStringList& builtins) { builtinKeywords = builtins; }

    // The language and country whose descriptions the list shows, from the
    // index stored under "language" (0 English/US to 11 English/UK; any
    // other index English/US). Nothing is rescanned: the next scan reads
    // the descriptions in it.
    void setLanguage(int index);
    QString languageCode() const { return language; }
    QString countryCode() const { return country; }

    // Folder dialogs go through picker (not owned; null: the platform's
    // file dialog, whose sidebar lists the profile folders).
    void setPicker(Picker* picker);
    // The picker folder dialogs go through.
    Picker* folderPicker();

    // Lists directory and makes name (a file in it or a keyword) current.
    // Both null (missing settings): the empty folder, which is the process's
    // current folder, and "*srgb". A file name that does not open or does
    // not suit the selector: false, and the previous folder is scanned
    // again and kept with its current entry.
    bool select(const QString& directory, const QString& name);
    // select() of the two keys, read as strings.
    bool loadSettings(QSettings* settings, const QString& dirKey, const QString& prfKey);
    // Writes the folder as it was given and the current entry's file name
    // (a keyword is its own file name; empty when nothing is current).
    // Always true.
    bool saveSettings(QSettings* settings, const QString& dirKey, const QString& prfKey);
    // The current entry's path or keyword; null when nothing is current.
    QString currentPath() const;
    QString entryToolTip() const;
    // Lists the accepted keywords, then the accepted profile files of the
    // folder, and emits valueChanged.
    void scanProfiles();
    // Appends the entry of an open profile under name (a path or keyword).
    // Always true.
    bool addEntry(cms::ProfileHandle* profile, const QString& name);

    // What is listed, in the list's order.
    const QList<ProfileEntry>& listedEntries() const { return entries; }
    QString folder() const { return directory; }

signals:
    void valueChanged();

public slots:
    void slotButtonClicked();
    void slotValueChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The folder that is read: directory made absolute (empty: the current
    // folder) and canonical; empty when it does not exist.
    QString canonicalFolder() const;
    void fillCombo();
    // Makes the first entry of the path current, or none (index -1).
    void makeCurrent(const QString& path);

    QLabel* promptLabel;
    QString directory;
    int spaceMask;
    int kind;
    QString country = QStringLiteral("us");
    QString language = QStringLiteral("EN");
    QList<ProfileEntry> entries;
    QStringList builtinKeywords;
    QComboBox* combo;
    QPushButton* folderButton;
    Picker* picker = nullptr;
    std::unique_ptr<Picker> ownPicker;
};
