/*
 * Carries a few descriptive chunks from the reader's info structure to the writer's, inside a
 * guarded body, so the source's header must have been read and the output's not yet written.
 */
#include "formats/png/chunks.h"

#include "convert/job.h"

namespace {

int copyChunks(PNG* png, void* data)
{
    const bool keepText = *static_cast<const bool*>(data);
    png_structp read = png->read;
    png_infop from = png->readInfo;
    png_structp write = png->write;
    png_infop to = png->writeInfo;

    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(read, from, &x, &y, &unit) != 0)
        png_set_pHYs(write, to, x, y, unit);

    png_charp width = nullptr;
    png_charp height = nullptr;
    // The string form of the call passes the two sizes on as text, so neither is rounded on a way
    // through floating point.
    if (png_get_sCAL_s(read, from, &unit, &width, &height) != 0)
        png_set_sCAL_s(write, to, unit, width, height);

    png_timep time = nullptr;
    if (png_get_tIME(read, from, &time) != 0)
        png_set_tIME(write, to, time);

    png_textp texts = nullptr;
    int count = 0;
    if (keepText && png_get_text(read, from, &texts, &count) > 0)
        png_set_text(write, to, texts, count);
    return kPngNoFailure;
}

}  // namespace

int copyPngChunks(PNG* png, bool keepText)
{
    bool text = keepText;
    return runGuardedPng(png, copyChunks, &text, JobError::FileCorrupted);
}
