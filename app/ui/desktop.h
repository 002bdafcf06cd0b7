#pragma once

// What the program hands to the desktop: a path to show in the file manager
// and the maker's update page to open in the browser.

#include <QString>

// The maker's update host and the program's application identifier (a GUID
// in braces) in the update page's query.
inline constexpr char updateHost[] = "www.varnelo.com";
inline constexpr char applicationId[] = "{8E4B2C71-5F0A-4D93-B6E8-2A17C9D05F3E}";

// A folder opens as itself; a file opens its folder, with the file selected
// where the file manager can do that; a path that does not exist opens the
// folder it would be in. Failures are not reported.
void openInFileManager(const QString& path);

// Opens http://<updateHost>/update.php?app=<platform>_<applicationId>_<version>
// through the desktop's URL handler. Characters a query may not hold (the
// identifier's braces) are percent-encoded. A refused open is not reported.
void openUpdatePage(const QString& platform, const QString& applicationId, const QString& version);
