#include "convert/detect.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHeadSize = 40;
// Below this only the reset marker, which is shorter, is recognised.
constexpr int kMinimumTypedSize = 15;
#ifdef _WIN32
// How long a file that another program is still writing is waited for.
constexpr qint64 kBusyFileWaitMs = 20000;
#endif

constexpr char kControlMagic[] = "$$CPV$";

struct Magic {
    const char* bytes;
    int size;
    FileFormat format;
};

// First match wins.
constexpr Magic kMagics[] = {
    {"\x49\x49\x2A\x00", 4, FileFormat::Tiff},
    {"\x4D\x4D\x00\x2A", 4, FileFormat::Tiff},
    {"\x49\x49\x2B\x00", 4, FileFormat::Tiff},  // BigTIFF
    {"\x4D\x4D\x00\x2B", 4, FileFormat::Tiff},  // BigTIFF
    {"\xFF\xD8\xFF", 3, FileFormat::Jpeg},
    {"\x89\x50\x4E\x47", 4, FileFormat::Png},
    {"\x76\x2F\x31\x01", 4, FileFormat::OpenExr},
    {"RIFF", 4, FileFormat::Webp},  // any RIFF file; the WebP converter refuses the others
    {"WEBP", 4, FileFormat::Webp},
    {"%PDF", 4, FileFormat::Pdf},
    {kControlMagic, 6, FileFormat::Control},
    {"CGATS", 5, FileFormat::Cgats},
    {"IT8.7", 5, FileFormat::Cgats},
};

bool startsWith(const QByteArray& head, const char* bytes, int size)
{
    return head.size() >= size && std::memcmp(head.constData(), bytes, static_cast<size_t>(size)) == 0;
}

bool isPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7F;
}

bool isText(unsigned char c)
{
    return c == 0x09 || isPrintable(c);
}

FileFormat typeOfHead(const QByteArray& head)
{
    if (head.size() < kMinimumTypedSize)
        return startsWith(head, kControlMagic, 6) ? FileFormat::Control : FileFormat::Unhandled;

    for (const Magic& m : kMagics) {
        if (startsWith(head, m.bytes, m.size))
            return m.format;
    }

    qsizetype lineEnd = 0;
    while (lineEnd < head.size() && head[lineEnd] != '\r' && head[lineEnd] != '\n')
        ++lineEnd;
    const QByteArray line = head.left(lineEnd);

    bool allText = true;
    for (char c : line)
        allText = allText && isText(static_cast<unsigned char>(c));
    // Comma-separated lists are tested before CGATS, whose rule they also meet.
    if (allText && line.contains(','))
        return FileFormat::Csv;
    if (allText && !line.isEmpty() && isPrintable(static_cast<unsigned char>(line[0])))
        return FileFormat::Cgats;
    return FileFormat::Unhandled;
}

}  // namespace

int openRegularFileForReading(const QString& path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return -1;
#else
    // The type is looked at before the open: opening a device can act on it
    // (a tape rewinds, a terminal becomes the controlling one). The check is
    // repeated on the open descriptor, since the name may change in between;
    // O_NONBLOCK keeps a pipe swapped in meanwhile from waiting for a writer.
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Regular files ignore the flag; cleared so that nothing depends on it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
#endif
}

FileFormat detectFileType(const QString& path)
{
    QFile file(path);
#ifdef _WIN32
    QElapsedTimer clock;
    clock.start();
    // A file still being written by another program fails to open with a
    // sharing violation on the platforms that have one; it is tried again at
    // once until the wait is over.
    while (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
        if (!file.errorString().contains(QLatin1String("process")) || clock.elapsed() > kBusyFileWaitMs)
            return FileFormat::Unreadable;
    }
#else
    // Only regular files are read: a pipe, socket or device (also behind a
    // link) could block the task for ever or never end.
    const int fd = openRegularFileForReading(path);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                             QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return FileFormat::Unreadable;
    }
#endif
    QByteArray head;
    while (head.size() < kHeadSize) {
        const QByteArray chunk = file.read(kHeadSize - head.size());
        if (chunk.isEmpty())
            break;
        head += chunk;
    }
    file.close();
    return typeOfHead(head);
}
