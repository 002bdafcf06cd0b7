/*
 * Opens TIFF handles on descriptors obtained here: the source through the library's own descriptor
 * calls, the output through the callbacks below, which share one TiffOutputFile as their handle. A
 * failed write, seek or close sets that record's failed flag, which stays set until the next
 * openTiffOutput, so a caller can still tell an output failure from other library errors after the
 * handle is closed. Both openers build an OpenOptions first and open nothing in the library
 * without it.
 */
#include "formats/tiff/file.h"

#include "formats/tiff/setup.h"
#include "convert/detect.h"
#include "formats/limits.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's open options: freed after the open, the handle keeps a copy.
struct OpenOptions {
    OpenOptions() : options(TIFFOpenOptionsAlloc())
    {
        if (!options)
            return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(
            options, tmsize_t(ConversionLimits::kMaxTiffLibraryAllocation));
        TIFFOpenOptionsSetErrorHandlerExtR(options, tiffHandleErrorHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, tiffHandleWarningHandler, nullptr);
    }
    ~OpenOptions() { TIFFOpenOptionsFree(options); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;
    TIFFOpenOptions* options;
};

TiffOutputFile* outputOf(thandle_t handle)
{
    return static_cast<TiffOutputFile*>(handle);
}

// Loops because a read may return fewer bytes than asked. At the end of the file the short count
// is returned: 5 for a request of 8 with 5 bytes left. Read errors do not set failed.
tmsize_t outputRead(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffOutputFile* file = outputOf(handle);
    auto* bytes = static_cast<char*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file->fd, bytes + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

tmsize_t outputWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffOutputFile* file = outputOf(handle);
    const auto* bytes = static_cast<const char*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(file->fd, bytes + done, size_t(size - done));
        if (put < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, otherwise the loop would never advance.
        if (put <= 0) {
            file->failed = true;
            return -1;
        }
        done += put;
    }
    return done;
}

toff_t outputSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffOutputFile* file = outputOf(handle);
    const off_t at = ::lseek(file->fd, off_t(offset), whence);
    if (at < 0) {
        file->failed = true;
        return toff_t(-1);
    }
    return toff_t(at);
}

int outputClose(thandle_t handle)
{
    TiffOutputFile* file = outputOf(handle);
    if (file->fd >= 0 && ::close(file->fd) != 0)
        file->failed = true;
    // Cleared whatever close returned, so the same number is never closed twice. A close error
    // reaches the caller through failed alone, as the result is 0 either way.
    file->fd = -1;
    return 0;
}

toff_t outputSize(thandle_t handle)
{
    struct stat status;
    if (::fstat(outputOf(handle)->fd, &status) != 0)
        return 0;
    return toff_t(status.st_size);
}

int noMap(thandle_t, void**, toff_t*)
{
    // Zero tells the library that mapping is unavailable, so it reads through outputRead instead.
    return 0;
}

void noUnmap(thandle_t, void*, toff_t)
{
}

}  // namespace

TIFF* openTiff(const QString& path, const char* mode)
{
    if (!mode || mode[0] != 'r')
        return nullptr;
    const int fd = openRegularFileForReading(path);
    if (fd < 0)
        return nullptr;
    const std::string unmapped = std::string(mode) + "m";
    OpenOptions open;
    const QByteArray name = QFile::encodeName(path);
    TIFF* tiff = open.options ? TIFFFdOpenExt(fd, name.constData(), unmapped.c_str(), open.options)
                              : nullptr;
    // The library takes over the descriptor only when the open succeeds; until then it is closed
    // here.
    if (!tiff)
        ::close(fd);
    return tiff;
}

TIFF* openTiffOutput(const QString& path, bool bigTiff, TiffOutputFile* file)
{
    const QByteArray name = QFile::encodeName(path);
    file->failed = false;
    // Without O_CREAT the file must already exist. It is opened for reading as well because the
    // library may read back what it wrote.
    file->fd = ::open(name.constData(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (file->fd < 0)
        return nullptr;
    OpenOptions open;
    TIFF* tiff = open.options
                     ? TIFFClientOpenExt(name.constData(), bigTiff ? "w8m" : "w4m", file,
                                         outputRead, outputWrite, outputSeek, outputClose,
                                         outputSize, noMap, noUnmap, open.options)
                     : nullptr;
    if (!tiff) {
        ::close(file->fd);
        file->fd = -1;
    }
    return tiff;
}
