#include "convert/outputfile.h"

#include "convert/worker.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kTemporarySuffix[] = ".part";
constexpr int kRandomLetters = 6;
// Random names that could collide are tried again a few times; a folder
// where a hundred of them exist already is not one to write into.
constexpr int kCreateAttempts = 100;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// ".name.XXXXXX.part", the name shortened as far as the file system's limit
// on one name needs (by bytes: a cut inside a multi-byte character still
// gives a valid Linux name, and the name is never shown).
QString temporaryName(const QString& folder, const QString& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random;
    for (int i = 0; i < kRandomLetters; ++i)
        random += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    QByteArray base = encoded(name);
    const qsizetype extra = 1 + 1 + kRandomLetters + qsizetype(sizeof kTemporarySuffix - 1);
    const qsizetype room = NAME_MAX - extra;
    if (base.size() > room)
        base.truncate(room);
    return folder + QLatin1Char('/') +
           QFile::decodeName(QByteArray(".") + base + '.' + random + kTemporarySuffix);
}

// Makes a rename in folder durable. Best effort: some file systems refuse to
// sync a folder, and the rename itself has already happened.
void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool syncPath(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

OutputFile::OutputFile(const QString& destination) : destination_(destination)
{
}

OutputFile::~OutputFile()
{
    if (!committed_)
        discard();
}

bool OutputFile::create()
{
    if (stream_ || !temporary_.isEmpty())
        return false;
    const QFileInfo target(destination_);
    const QString folder = target.absolutePath();
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const QString candidate = temporaryName(folder, target.fileName());
        // 0666 before the user's umask: what any newly created file gets.
        const int fd = ::open(encoded(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        stream_ = ::fdopen(fd, "wb");
        if (!stream_) {
            ::close(fd);
            ::unlink(encoded(candidate).constData());
            return false;
        }
        temporary_ = candidate;
        return true;
    }
    return false;
}

bool OutputFile::closeStream()
{
    if (!stream_)
        return !temporary_.isEmpty();
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    written = ::fsync(::fileno(stream_)) == 0 && written;
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    return written;
}

bool OutputFile::commit()
{
    if (temporary_.isEmpty() || committed_)
        return false;
    const bool hadStream = stream_ != nullptr;
    bool written = closeStream();
    // A library that wrote the file by name has closed it; its bytes are
    // made durable here before the name is given to them.
    if (written && !hadStream)
        written = syncPath(temporary_);
    if (!written || std::rename(encoded(temporary_).constData(),
                                encoded(destination_).constData()) != 0) {
        discard();
        return false;
    }
    committed_ = true;
    temporary_.clear();
    syncFolder(QFileInfo(destination_).absolutePath());
    return true;
}

void OutputFile::discard()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(encoded(temporary_).constData());
        temporary_.clear();
    }
}

bool isTemporaryOutputName(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.')) &&
           fileName.endsWith(QLatin1String(kTemporarySuffix));
}

bool copyThroughOutputFile(const QString& source, const QString& destination)
{
    FILE* input = openFile(source, false);
    if (!input)
        return false;
    OutputFile output(destination);
    bool copied = output.create();
    std::vector<char> buffer(1 << 16);
    while (copied) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), input);
        if (got > 0 && std::fwrite(buffer.data(), 1, got, output.stream()) != got)
            copied = false;
        if (got < buffer.size()) {
            copied = copied && !std::ferror(input);
            break;
        }
    }
    std::fclose(input);
    return copied && output.commit();
}
