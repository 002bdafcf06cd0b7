#pragma once

// The folder the platform's colour management keeps ICC profiles in: the
// default folder of every profile setting.

#include <QString>
#include <QStringList>

// Linux has no system colour folder; the user's profile folder of the XDG data
// home stands in for it ($XDG_DATA_HOME/icc, else ~/.local/share/icc). It is
// created when missing. Empty when it cannot be made.
QString systemColorDirectory();

// The folders Linux keeps ICC profiles in, for the sidebar of the profile
// folder dialogs: systemColorDirectory, then the "color/icc" folder of each
// folder of $XDG_DATA_DIRS (by default /usr/local/share and /usr/share)
// that exists. Absolute, clean and each once, in that order.
QStringList profileFolders();
