/*
 * Turns an open file into one heap buffer, and that buffer into a libwebp mux with its feature
 * flags; the buffer and the mux are handed over only when their step succeeds.
 */
#include "formats/webp/container.h"

#include "formats/limits.h"

#include <new>

#include <sys/stat.h>

ReadResult readWholeFile(FILE* file, FileBytes* out)
{
    struct stat status;
    if (::fstat(::fileno(file), &status) != 0 || status.st_size <= 0)
        return ReadResult::Empty;
    const uint64_t size = uint64_t(status.st_size);
    if (!ConversionLimits::bufferWithinLimits(size, 1))
        return ReadResult::TooLarge;
    FileBytes bytes;
    bytes.data.reset(new (std::nothrow) uint8_t[size_t(size)]);
    if (!bytes.data)
        return ReadResult::TooLarge;
    // fread may deliver less than asked, so reading goes on from bytes.size until the measured
    // size is reached or a read gives 0. If the file shrank meanwhile, size is what was really
    // read.
    while (bytes.size < size) {
        const size_t read = std::fread(bytes.data.get() + bytes.size, 1, size_t(size) - bytes.size,
                                       file);
        if (read == 0)
            break;
        bytes.size += read;
    }
    if (std::ferror(file) || bytes.size == 0)
        return ReadResult::Empty;
    *out = std::move(bytes);
    return ReadResult::Read;
}

MuxPtr openMux(const FileBytes& bytes, uint32_t* flags)
{
    const WebPData data{bytes.data.get(), bytes.size};
    MuxPtr mux(WebPMuxCreate(&data, 0));
    if (!mux || WebPMuxGetFeatures(mux.get(), flags) != WEBP_MUX_OK)
        return nullptr;
    return mux;
}
