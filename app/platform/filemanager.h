#pragma once

// Hands a file to the desktop's file manager.

#include <QString>

// Opens the folder that holds file in the file manager, with the file
// selected where the file manager can do that. Returns at once; a failure is
// not reported.
void showFileInFolder(const QString& file);
