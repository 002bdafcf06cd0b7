#pragma once

// The folder the platform's colour management keeps ICC profiles in: the
// default folder of every profile setting.

#include <QString>

// Linux has no system colour folder; the user's profile folder of the XDG data
// home stands in for it ($XDG_DATA_HOME/icc, else ~/.local/share/icc). It is
// created when missing. Empty when it cannot be made.
QString systemColorDirectory();
