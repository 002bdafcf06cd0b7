#pragma once

// The file managers of the Linux desktops (Files, Dolphin, Nemo, Caja,
// Thunar) own the session bus name org.freedesktop.FileManager1, whose
// ShowItems(uris, startup_id) opens a file's folder with the file selected.
// Without that service, or when it answers with an error or not in time,
// the folder's URL goes to the desktop's URL handler instead.

#include <QString>

class QDBusConnection;

inline constexpr char fileManagerService[] = "org.freedesktop.FileManager1";
inline constexpr char fileManagerPath[] = "/org/freedesktop/FileManager1";
inline constexpr char fileManagerInterface[] = "org.freedesktop.FileManager1";
// A file manager that does not answer in this time counts as absent.
inline constexpr int fileManagerTimeoutMs = 5000;

// showFileInFolder through a given bus. The call is asynchronous: the
// window never waits for the file manager, and the fallback, when one is
// needed, runs from the event loop.
void showFileInFolder(const QString& file, const QDBusConnection& bus,
                      int timeoutMs = fileManagerTimeoutMs);
