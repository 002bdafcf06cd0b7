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
bool readName(FILE* file, size_t maxLength, std::string* name)
{
    name->clear();
    for (size_t length = 0; length <= maxLength; ++length) {
        const int c = std::fgetc(file);
        if (c == EOF)
            return false;
        if (c == 0)
            return true;
        name->push_back(char(c));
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

// The bytes the library's reader of a known type takes whatever size the
// header declares; 0 for the types it reads by the declared size.
uint64_t fixedValueBytes(const std::string& type)
{
    static const struct {
        const char* type;
        uint64_t bytes;
    } fixed[] = {
        {"box2i", 16},   {"box2f", 16},  {"chromaticities", 32}, {"compression", 1},
        {"deepImageState", 1}, {"double", 8}, {"envmap", 1},      {"float", 4},
        {"int", 4},      {"keycode", 28}, {"lineOrder", 1},      {"m33f", 36},
        {"m33d", 72},    {"m44f", 64},   {"m44d", 128},          {"rational", 8},
        {"tiledesc", 9}, {"timecode", 8}, {"v2i", 8},            {"v2f", 8},
        {"v2d", 16},     {"v3i", 12},    {"v3f", 12},            {"v3d", 24},
    };
    for (const auto& f : fixed)
        if (type == f.type)
            return f.bytes;
    return 0;
}

// Moves past one attribute value as the library's reader of its type would,
// checking every size it would allocate by against what is left of the file.
bool skipValue(FILE* file, off_t end, const std::string& type, uint32_t size)
{
    auto left = [&]() -> uint64_t {
        const off_t at = ftello(file);
        return at < 0 || at > end ? 0 : uint64_t(end - at);
    };
    auto skip = [&](uint64_t bytes) {
        return bytes <= left() && fseeko(file, off_t(bytes), SEEK_CUR) == 0;
    };
    if (const uint64_t fixed = fixedValueBytes(type))
        return skip(fixed);
    if (type == "chlist") {
        // Channels up to an empty name (of up to 255 bytes whatever the
        // version says), each 16 bytes after its name.
        for (std::string channel;;) {
            if (!readName(file, 255, &channel))
                return false;
            if (channel.empty())
                return true;
            if (!skip(16))
                return false;
        }
    }
    if (type == "preview") {
        // Width and height, then 4 bytes a pixel, allocated first.
        uint32_t width = 0, height = 0;
        if (!readLittle32(file, &width) || !readLittle32(file, &height))
            return false;
        const uint64_t bytes = uint64_t(width) * height * 4;
        return bytes <= ConversionLimits::kMaxEmbeddedBytes && skip(bytes);
    }
    if (size > ConversionLimits::kMaxEmbeddedBytes || size > left())
        return false;
    if (type == "stringvector") {
        // Strings of their own lengths until the declared size is read.
        for (uint64_t read = 0; read < size;) {
            uint32_t length = 0;
            if (!readLittle32(file, &length) || !skip(length))
                return false;
            read += 4 + uint64_t(length);
        }
        return true;
    }
    return skip(size);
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
    std::string name, type;
    for (bool firstOfHeader = true;;) {
        if (!readName(file, maxName, &name))
            return false;
        if (name.empty()) {
            if (!multiPart || firstOfHeader)
                return true;
            firstOfHeader = true;
            continue;
        }
        firstOfHeader = false;
        uint32_t size = 0;
        if (!readName(file, maxName, &type) || !readLittle32(file, &size) ||
            !skipValue(file, end, type, size))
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
