#include "formats/exr/streams.h"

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
