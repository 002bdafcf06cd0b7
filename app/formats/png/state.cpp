#include "formats/png/state.h"

#include "convert/job.h"
#include "convert/worker.h"
#include "formats/limits.h"

#include <QString>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kSignatureBytes = 6;

PNG* stateOf(png_const_structrp png)
{
    return static_cast<PNG*>(png_get_mem_ptr(png));
}

// Silent: the job's message comes from its code. png_longjmp goes to the
// structure's own jump point, which is libpng's while a structure is being
// created and runGuardedPng's afterwards.
[[noreturn]] void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
}

png_voidp pngMalloc(png_structp png, png_alloc_size_t size)
{
    void* block = std::malloc(size);
    if (!block)
        stateOf(png)->outOfMemory = true;
    return block;
}

void pngFree(png_structp, png_voidp block)
{
    std::free(block);
}

void pngWriteData(png_structp png, png_bytep data, size_t length)
{
    PNG* state = stateOf(png);
    if (std::fwrite(data, 1, length, state->output) != length) {
        state->writeFailed = true;
        png_error(png, "write failed");
    }
}

void pngFlushData(png_structp png)
{
    PNG* state = stateOf(png);
    if (std::fflush(state->output) != 0) {
        state->writeFailed = true;
        png_error(png, "flush failed");
    }
}

// A failed output is a failed write whatever libpng made of it; memory
// that ran out is not a damaged file.
int failureAfterJump(const PNG* png, int libraryFailure)
{
    if (png->writeFailed || (png->output && std::ferror(png->output)))
        return JobError::CannotWriteFile;
    return png->outOfMemory ? JobError::CannotAllocate : libraryFailure;
}

}  // namespace

PNG* createPng(bool readOnly)
{
    PNG* png = new (std::nothrow) PNG;
    if (!png)
        return nullptr;
    png->read = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, png, pngError, pngWarning, png,
                                         pngMalloc, pngFree);
    if (png->read) {
        png->readInfo = png_create_info_struct(png->read);
        png->endInfo = png_create_info_struct(png->read);
    }
    if (!readOnly) {
        png->write = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, png, pngError, pngWarning,
                                               png, pngMalloc, pngFree);
        if (png->write)
            png->writeInfo = png_create_info_struct(png->write);
    }
    if (!png->read || !png->readInfo || !png->endInfo ||
        (!readOnly && (!png->write || !png->writeInfo))) {
        deletePng(png);
        return nullptr;
    }
    // Embedded profiles are used as they are; whether one is sRGB is
    // decided by the colour engine, not by libpng's list of known ones.
    png_set_option(png->read, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_user_limits(png->read, ConversionLimits::kPngMaxWidth,
                        ConversionLimits::kPngMaxHeight);
    png_set_chunk_malloc_max(png->read, ConversionLimits::kPngMaxChunkBytes);
    png_set_chunk_cache_max(png->read, ConversionLimits::kPngMaxCachedChunks);
    return png;
}

void deletePng(PNG* png)
{
    if (!png)
        return;
    std::free(png->inputRow);
    std::free(png->outputRow);
    std::free(png->image);
    if (png->read)
        png_destroy_read_struct(&png->read, &png->readInfo, &png->endInfo);
    if (png->write)
        png_destroy_write_struct(&png->write, &png->writeInfo);
    if (png->input)
        std::fclose(png->input);
    delete png;
}

bool openPng(PNG* png, const QString& path)
{
    png->input = openFile(path, false);
    if (!png->input)
        return false;
    png_byte signature[kSignatureBytes];
    if (std::fseek(png->input, 0, SEEK_SET) != 0 ||
        std::fread(signature, 1, kSignatureBytes, png->input) != kSignatureBytes ||
        png_sig_cmp(signature, 0, kSignatureBytes) != 0)
        return false;
    png_init_io(png->read, png->input);
    png_set_sig_bytes(png->read, int(kSignatureBytes));
    return true;
}

bool pngChunksWithinFile(PNG* png)
{
    FILE* file = png->input;
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    // The chunks start after the signature's eight bytes.
    bool within = end >= 8;
    for (uint64_t offset = 8; within && offset + 8 <= uint64_t(end);) {
        png_byte header[8];
        if (std::fseek(file, long(offset), SEEK_SET) != 0 ||
            std::fread(header, 1, sizeof header, file) != sizeof header) {
            within = false;
            break;
        }
        const uint64_t length = png_get_uint_32(header);
        // Data and CRC.
        const uint64_t next = offset + 8 + length + 4;
        if (next > uint64_t(end)) {
            // Image data is read as a stream, never buffered whole: a file
            // cut inside it fails where the data ends, as a cut file.
            within = std::memcmp(header + 4, "IDAT", 4) == 0;
            break;
        }
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        offset = next;
    }
    return std::fseek(file, start, SEEK_SET) == 0 && within;
}

void attachPngOutput(PNG* png, FILE* output)
{
    png->output = output;
    png_set_write_fn(png->write, png, pngWriteData, pngFlushData);
}

int runGuardedPng(PNG* png, int (*body)(PNG* png, void* data), void* data, int libraryFailure)
{
    if (setjmp(png_jmpbuf(png->read)))
        return failureAfterJump(png, libraryFailure);
    if (png->write) {
        if (setjmp(png_jmpbuf(png->write)))
            return failureAfterJump(png, libraryFailure);
    }
    return body(png, data);
}
