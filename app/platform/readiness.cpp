#include "readiness.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isIntakeName(const QString& fileName)
{
    return !fileName.isEmpty() && !fileName.startsWith(QLatin1Char('.')) &&
           !fileName.endsWith(QLatin1String(".part")) && !fileName.endsWith(QLatin1String(".crdownload")) &&
           !fileName.endsWith(QLatin1Char('~'));
}

FileLook lookAtFile(const QString& path)
{
    FileLook look;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return look;
    look.regular = S_ISREG(status.st_mode);
    look.size = static_cast<qint64>(status.st_size);
    look.modifiedNs = static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    look.changedNs = static_cast<qint64>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    look.device = static_cast<quint64>(status.st_dev);
    look.inode = static_cast<quint64>(status.st_ino);
    return look;
}

LeaseAnswer tryWriteLease(const QString& path)
{
    // Read-only and non-blocking: the test only reads, and a pipe swapped in
    // for the name cannot make it wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LeaseAnswer::Unavailable;
    struct stat status;
    LeaseAnswer answer = LeaseAnswer::Unavailable;
    // SIGURG is ignored unless a handler is installed; the default of the
    // lease's own signal, SIGIO, ends the process.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            answer = LeaseAnswer::Granted;
        } else if (errno == EAGAIN || errno == EBUSY) {
            answer = LeaseAnswer::Busy;
        }
    }
    ::close(fd);
    return answer;
}

FolderListing listHotFolder(const QString& folder)
{
    FolderListing listing;
    // Files only, without QDir::System: no pipes, sockets or devices.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!isIntakeName(name))
            continue;
        const FileLook look = lookAtFile(dir.filePath(name));
        if (look.regular)
            listing.insert(name, look);
    }
    return listing;
}
