#pragma once

// The folder bookmarks that GTK file choosers and the file managers of the
// desktop share: a text file of one "URI label" a line, the label optional
// and separated by the first blank. The program shows the local folders among
// them in the sidebar of Qt's own file dialog; native dialogs show them
// themselves.

#include <QByteArrayView>
#include <QList>
#include <QString>

struct FolderBookmark {
    QString path;   // an existing local folder, absolute and clean
    QString label;  // as written; may be empty
};

// Bytes read from a bookmarks file at most; a real one holds a few lines.
inline constexpr qsizetype maxBookmarksFileSize = 256 * 1024;

// $XDG_CONFIG_HOME/gtk-3.0/bookmarks, ~/.config/gtk-3.0/bookmarks when the
// configuration home is not set or not absolute.
QString gtkBookmarksFile();

// The bookmarks of a file's text, in order, each folder once. A line is
// skipped when it is not UTF-8, when its URI is malformed, is no file: URI
// or names another host, when its path is relative or holds a NUL, and when
// the path is no existing folder. Text past maxBookmarksFileSize is ignored.
QList<FolderBookmark> parseGtkBookmarks(QByteArrayView text);

// The bookmarks of a file; none when it is missing or unreadable.
QList<FolderBookmark> readGtkBookmarks(const QString& file = gtkBookmarksFile());
