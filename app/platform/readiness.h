#pragma once

// Whether a file that appeared in a hot folder is whole. Linux lets a file
// be opened for writing while its writer still writes it, so opening it is
// no test. A file is taken when it is a regular file with an intake name,
// its size and times have not moved between two looks some time apart, and,
// where the kernel grants one, a write lease shows that no other process has
// it open. Network shares and files of another owner grant no lease: there
// the looks decide alone. Nothing here writes or moves a file.

#include <QHash>
#include <QString>

// A name the hot folders take: not hidden (a hand-off writes under a dot name
// and renames), not a download's or an editor's temporary name (".part",
// ".crdownload", "~" at the end).
bool isIntakeName(const QString& fileName);

// What one look at a file sees; two looks compare equal when nothing was
// written, truncated or replaced in between.
struct FileLook {
    bool regular = false;  // a regular file (also behind a link)
    qint64 size = -1;
    qint64 modifiedNs = 0;  // content time
    qint64 changedNs = 0;   // status time: a rename over the name moves it
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileLook& other) const
    {
        return regular == other.regular && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileLook& other) const { return !(*this == other); }
};
FileLook lookAtFile(const QString& path);

enum class LeaseAnswer {
    Granted,      // no other process has the file open
    Busy,         // another process has it open
    Unavailable,  // no lease here (network share, other owner, no kernel support)
};
// Takes a write lease on a read-only descriptor and releases it at once. A
// lease break would send a signal: it is set to one whose default action is
// to ignore it, so a break in the instant the lease is held cannot end the
// process.
LeaseAnswer tryWriteLease(const QString& path);

// The regular files with intake names at the top of a folder, each with its
// look: what a poll compares with its last listing.
using FolderListing = QHash<QString, FileLook>;
FolderListing listHotFolder(const QString& folder);
