/*
 * Feeds the JPEG decoder from a FILE in 64 KiB blocks through the library's source callbacks.
 * jpegFileSource installs them with an empty buffer, so the decoder's first need for a byte calls
 * fillInputBuffer, which skipInputData also uses to move past the buffered data. Running out of
 * data leaves through the error manager and does not return to the decoder.
 */
#include "formats/jpeg/source.h"

#include <jerror.h>

namespace {

constexpr size_t kBlockBytes = 65536;

struct FileSource {
    jpeg_source_mgr base;  // first: the library hands back a pointer to it
    FILE* file;
    JOCTET* buffer;
    bool startOfFile;
};

void initSource(j_decompress_ptr decoder)
{
    reinterpret_cast<FileSource*>(decoder->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr decoder)
{
    auto* source = reinterpret_cast<FileSource*>(decoder->src);
    const size_t read = std::fread(source->buffer, 1, kBlockBytes, source->file);
    // A short block is accepted; only a read of nothing fails, be it the end of the file or a read
    // error. startOfFile then tells an empty file from one that was cut off.
    if (read == 0) {
        // Where the library's source would make up an end-of-image marker.
        if (source->startOfFile)
            ERREXIT(decoder, JERR_INPUT_EMPTY);
        ERREXIT(decoder, JERR_INPUT_EOF);
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = read;
    source->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr decoder, long count)
{
    jpeg_source_mgr* base = decoder->src;
    if (count <= 0)
        return;
    // Skipping 100000 bytes with 30000 buffered leaves 70000, then 4464 after a full block of
    // 65536, and the pointer moves 4464 into the next block. A skip of exactly the buffered count
    // leaves the buffer empty for the next refill.
    while (size_t(count) > base->bytes_in_buffer) {
        count -= long(base->bytes_in_buffer);
        fillInputBuffer(decoder);  // never returns FALSE: it fails instead
    }
    base->next_input_byte += count;
    base->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

}  // namespace

void jpegFileSource(j_decompress_ptr decoder, FILE* file)
{
    // In the decoder's permanent pool, freed when the decoder is destroyed.
    auto* source = static_cast<FileSource*>((*decoder->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, sizeof(FileSource)));
    source->buffer = static_cast<JOCTET*>((*decoder->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, kBlockBytes));
    source->file = file;
    source->startOfFile = true;
    source->base.init_source = initSource;
    source->base.fill_input_buffer = fillInputBuffer;
    source->base.skip_input_data = skipInputData;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = termSource;
    source->base.next_input_byte = nullptr;
    source->base.bytes_in_buffer = 0;
    decoder->src = &source->base;
}
