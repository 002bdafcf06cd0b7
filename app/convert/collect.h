#pragma once

// The walk of a dropped folder: every file of its tree, with the path the
// output takes under the destination folder.

#include <QDir>
#include <QString>
#include <QStringList>

// Appends each regular file under folder (in the order the file system lists
// it) to absolutePaths, and prefix + "/" + its path inside folder to
// relativePaths. Hidden entries are left out, and so are pipes, sockets and
// devices (opening a pipe blocks). A folder reached twice through links (a
// link back up the tree) is walked once.
void collectFiles(QStringList& absolutePaths, QStringList& relativePaths, const QString& prefix,
                  const QDir& folder);
