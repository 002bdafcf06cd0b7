#include "formats/exr/streams.h"

#include "formats/limits.h"

#include <Iex.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// fseeko takes an off_t: a position from a hostile chunk table may not fit.
bool seekTo(FILE* file, uint64_t pos)
{
    if (pos > uint64_t(std::numeric_limits<off_t>::max()))
        return false;
    return fseeko(file, off_t(pos), SEEK_SET) == 0;
}

}  // namespace

ExrInputStream::ExrInputStream(FILE* file, const char* name) : Imf::IStream(name), file_(file) {}

bool ExrInputStream::read(char c[], int n)
{
    if (n < 0)
        throw Iex::InputExc("Invalid read size.");
    const size_t got = std::fread(c, 1, size_t(n), file_);
    if (got != size_t(n)) {
        if (std::ferror(file_))
            throw Iex::InputExc(std::string("Cannot read ") + fileName() + ".");
        throw Iex::InputExc(std::string("Early end of file ") + fileName() + ".");
    }
    return true;
}

uint64_t ExrInputStream::tellg()
{
    const off_t at = ftello(file_);
    if (at < 0)
        throw Iex::InputExc(std::string("Cannot tell the position in ") + fileName() + ".");
    return uint64_t(at);
}

void ExrInputStream::seekg(uint64_t pos)
{
    if (!seekTo(file_, pos))
        throw Iex::InputExc(std::string("Cannot seek in ") + fileName() + ".");
}

void ExrInputStream::clear()
{
    std::clearerr(file_);
}

ExrOutputStream::ExrOutputStream(FILE* file, const char* name) : Imf::OStream(name), file_(file) {}

void ExrOutputStream::fail(const char* what)
{
    failed_ = true;
    throw Iex::IoExc(std::string(what) + fileName() + ".");
}

void ExrOutputStream::write(const char c[], int n)
{
    if (n < 0 || std::fwrite(c, 1, size_t(n), file_) != size_t(n))
        fail("Cannot write ");
}

uint64_t ExrOutputStream::tellp()
{
    const off_t at = ftello(file_);
    if (at < 0)
        fail("Cannot tell the position in ");
    return uint64_t(at);
}

void ExrOutputStream::seekp(uint64_t pos)
{
    if (!seekTo(file_, pos))
        fail("Cannot seek in ");
}

namespace {

// The version field's flags: names of up to 255 bytes, several parts.
constexpr uint32_t kLongNames = 0x400;
constexpr uint32_t kMultiPart = 0x1000;

// Reads a name ended by a zero byte; false past maxLength or the file's end.
// An empty name is reported through empty.
bool readName(FILE* file, size_t maxLength, bool* empty)
{
    for (size_t length = 0; length <= maxLength; ++length) {
        const int c = std::fgetc(file);
        if (c == EOF)
            return false;
        if (c == 0) {
            *empty = length == 0;
            return true;
        }
    }
    return false;
}

bool readLittle32(FILE* file, uint32_t* value)
{
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
             uint32_t(bytes[3]) << 24;
    return true;
}

bool walkHeaders(FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    const off_t end = ftello(file);
    if (end < 0 || fseeko(file, 0, SEEK_SET) != 0)
        return false;
    uint32_t magic = 0, version = 0;
    if (!readLittle32(file, &magic) || !readLittle32(file, &version))
        return false;
    const size_t maxName = (version & kLongNames) ? 255 : 31;
    const bool multiPart = (version & kMultiPart) != 0;
    // A header is attributes up to an empty name; a multi-part file's
    // headers end with an empty header.
    for (bool firstOfHeader = true;;) {
        bool empty = false;
        if (!readName(file, maxName, &empty))
            return false;
        if (empty) {
            if (!multiPart || firstOfHeader)
                return true;
            firstOfHeader = true;
            continue;
        }
        firstOfHeader = false;
        bool emptyType = false;
        uint32_t size = 0;
        if (!readName(file, maxName, &emptyType) || !readLittle32(file, &size))
            return false;
        const off_t at = ftello(file);
        if (at < 0 || size > ConversionLimits::kMaxEmbeddedBytes ||
            uint64_t(size) > uint64_t(end - at) || fseeko(file, off_t(size), SEEK_CUR) != 0)
            return false;
    }
}

}  // namespace

bool exrHeadersWithinLimits(FILE* file)
{
    const bool within = walkHeaders(file);
    std::clearerr(file);
    return fseeko(file, 0, SEEK_SET) == 0 && within;
}
