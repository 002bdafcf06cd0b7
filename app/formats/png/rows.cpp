#include "formats/png/rows.h"

#include "formats/png/setup.h"
#include "formats/limits.h"
#include "convert/progress.h"

#include <cstdlib>

using namespace cms;

namespace {

// The compressed rows are pushed into the file every this many rows: a zlib
// sync point and the end of an IDAT chunk each time, which bounds what the
// writer holds back, at the cost of a little compression.
constexpr int kFlushRows = 1024;

struct RowsTask {
    Transform* transform;
    uint64_t inputRowBytes;
    uint64_t outputRowBytes;
    TransformJobState* job;
};

uint8_t* allocate(PNG* png, uint64_t bytes)
{
    if (!ConversionLimits::bufferWithinLimits(bytes, 1))
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (!block)
        png->outOfMemory = true;
    return block;
}

// Source and output of the same interlacing: one row buffer on each side,
// rows as the file holds them. An Adam7 file holds its passes as seven
// small images (every eighth pixel of every eighth row, and so on): with
// neither side asked to interlace, libpng reads and writes the rows of
// those images as they are, so every pixel is transformed once and the
// output's passes have the source's geometry.
int transformRowByRow(PNG* png, const RowsTask* task, bool interlaced)
{
    const int passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    JobProgress progress{task->job, uint64_t(png->width) * png->height};
    uint64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(png->width, pass) : png->width;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(png->height, pass) : png->height;
        // libpng skips an empty pass on both sides.
        if (columns == 0)
            continue;
        for (png_uint_32 row = 0; row < rows; ++row) {
            progress.report(done);
            png_read_row(png->read, png->inputRow, nullptr);
            ApplyTransform(task->transform, png->inputRow, png->outputRow, columns);
            png_write_row(png->write, png->outputRow);
            done += columns;
        }
    }
    return kPngNoFailure;
}

// An Adam7 source written without interlacing: libpng puts the pixels of
// each pass in their places of the whole rows, so every row has a buffer
// of its own until the last pass; then each row is transformed and
// written.
int transformWholeImage(PNG* png, const RowsTask* task, int passes)
{
    const uint64_t height = png->height;
    if (!ConversionLimits::bufferWithinLimits(height, task->inputRowBytes))
        return JobError::CannotAllocate;
    png->image = allocate(png, task->inputRowBytes * height);
    if (!png->image)
        return JobError::CannotAllocate;
    JobProgress progress{task->job, uint64_t(passes + 1) * height};
    for (int pass = 0; pass < passes; ++pass) {
        for (uint64_t row = 0; row < height; ++row) {
            progress.report(uint64_t(pass) * height + row);
            png_read_row(png->read, png->image + row * task->inputRowBytes, nullptr);
        }
    }
    for (uint64_t row = 0; row < height; ++row) {
        progress.report(uint64_t(passes) * height + row);
        ApplyTransform(task->transform, png->image + row * task->inputRowBytes, png->outputRow,
                       png->width);
        png_write_row(png->write, png->outputRow);
    }
    return kPngNoFailure;
}

int rowsBody(PNG* png, void* data)
{
    const auto* task = static_cast<const RowsTask*>(data);
    const bool sourceInterlaced = png->interlace == PNG_INTERLACE_ADAM7;
    const bool outputInterlaced =
        png_get_interlace_type(png->write, png->writeInfo) == PNG_INTERLACE_ADAM7;
    // The output is interlaced only when the source is (writePngHeader).
    if (outputInterlaced && !sourceInterlaced)
        return JobError::UnsupportedVariant;
    const bool whole = sourceInterlaced && !outputInterlaced;
    const int passes = whole ? png_set_interlace_handling(png->read) : 1;
    png_read_update_info(png->read, png->readInfo);
    png_write_info(png->write, png->writeInfo);
    png_set_flush(png->write, kFlushRows);
    // Whole rows on both sides (the rows of an Adam7 pass are shorter).
    if (png_get_rowbytes(png->read, png->readInfo) != task->inputRowBytes ||
        png_get_rowbytes(png->write, png->writeInfo) != task->outputRowBytes)
        return JobError::UnsupportedVariant;

    png->outputRow = allocate(png, task->outputRowBytes);
    if (!png->outputRow)
        return JobError::CannotAllocate;
    int result = kPngNoFailure;
    if (whole) {
        result = transformWholeImage(png, task, passes);
    } else {
        png->inputRow = allocate(png, task->inputRowBytes);
        if (!png->inputRow)
            return JobError::CannotAllocate;
        result = transformRowByRow(png, task, sourceInterlaced);
    }
    if (result != kPngNoFailure)
        return result;
    png_read_end(png->read, png->endInfo);
    png_write_end(png->write, nullptr);
    std::free(png->inputRow);
    std::free(png->outputRow);
    std::free(png->image);
    png->inputRow = png->outputRow = png->image = nullptr;
    return kPngNoFailure;
}

}  // namespace

int transformRows(PNG* png, Transform* transform, uint32_t inputFormat, uint32_t outputFormat,
                  TransformJobState* job)
{
    RowsTask task{transform, pixelBytes(inputFormat) * png->width,
                  pixelBytes(outputFormat) * png->width, job};
    return runGuardedPng(png, rowsBody, &task, JobError::FileCorrupted);
}
