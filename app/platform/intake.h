#pragma once

// What a drop or a paste carries, turned into the local files and folders it
// names. File managers (Files, Dolphin, Thunar, Nemo) drag text/uri-list;
// GNOME Files, Nemo and Caja put "x-special/gnome-copied-files" on the
// clipboard ("copy" or "cut", then one URI a line); editors and terminals put
// text/plain. Only absolute local paths come out, each once, in the order
// given; remote URLs and anything malformed are skipped. Nothing here moves
// or opens a file: a "cut" is read like a "copy".

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QMimeData;

inline constexpr char uriListMimeType[] = "text/uri-list";
inline constexpr char gnomeCopiedFilesMimeType[] = "x-special/gnome-copied-files";
inline constexpr char plainTextMimeType[] = "text/plain";

// Bytes of one format read at most; a real drop of many thousand files is a
// fraction of it. Text past it is ignored, with the line it cuts.
inline constexpr qsizetype maxIntakeDataSize = 16 * 1024 * 1024;

// The clean absolute path a file: URI names: printable ASCII with
// percent-encoding, no host or "localhost", no query or fragment, an
// absolute path without NUL. Empty for anything else.
QString localPathOfUri(QByteArrayView uri);

// The lines of a text/uri-list body (CRLF or LF; '#' lines are comments).
QStringList pathsFromUriList(QByteArrayView body);
// A GNOME clipboard body: a first line "copy" or "cut", then URIs. Nothing
// when the first line is neither.
QStringList pathsFromGnomeCopiedFiles(QByteArrayView body);
// text/plain in UTF-8: lines that are file URIs or absolute paths, kept only
// when they name an existing file or folder (text is anything the user
// copied, not a list of files).
QStringList pathsFromPlainText(QByteArrayView body);

// A drop: text/uri-list only.
QStringList droppedPaths(const QMimeData* data);
// A paste: text/uri-list, else the GNOME form, else text/plain.
QStringList pastedPaths(const QMimeData* data);
