#pragma once

// Linux has no taskbar object of its own. KDE Plasma's task manager and the
// docks of GNOME (Dash to Dock, Ubuntu's dock) show a progress bar on a
// launcher when the program broadcasts the launcher-entry signal
// com.canonical.Unity.LauncherEntry.Update(app_uri, properties) on the
// session bus, app_uri naming the program's desktop entry.

#include "taskbar.h"

#include <QString>

class QDBusConnection;

inline constexpr char launcherEntryInterface[] = "com.canonical.Unity.LauncherEntry";
inline constexpr char launcherEntrySignal[] = "Update";

// "application://" + the desktop file id + ".desktop".
QString launcherEntryUri(const QString& desktopFileId);

// The launcher entry of a desktop file id on bus; null when the bus is not
// connected. Each state or value is one signal: a state sets
// "progress-visible" and "urgent", a value sets "progress".
std::unique_ptr<TaskbarButton> createLauncherEntry(const QDBusConnection& bus,
                                                   const QString& desktopFileId);
