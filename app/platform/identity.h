#pragma once

// The names by which the desktop and the maker's web site know the program.

#include <QString>

// The id of the program's desktop entry, the name of its .desktop file
// without the extension; the launcher-entry signal names the program by it.
QString desktopFileId();

// The platform's word in the query of the update page, so that the page can
// offer the matching download: "win" in a Windows build, "linux" here.
QString updatePlatformWord();
