#include "formats/png/rows.h"

#include "formats/png/setup.h"
#include "formats/limits.h"
#include "convert/progress.h"

#include <cstdlib>

using namespace cms;

namespace {

// The output is flushed every this many rows, so that a file cut short by
// a crash still shows its upper part.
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

// Whether a row is written in a pass: every row when there is one pass.
bool rowInPass(uint64_t row, int pass, int passes)
{
    return passes == 1 || PNG_ROW_IN_INTERLACE_PASS(row, pass) != 0;
}

// One row buffer on each side. With interlacing on both sides the reader
// fills in only the pass's pixels of a row and the writer takes only those;
// a row outside the pass is neither read nor written, so it is not
// transformed either.
int transformRowByRow(PNG* png, const RowsTask* task, int passes)
{
    const uint64_t height = png->height;
    JobProgress progress{task->job, uint64_t(passes) * height};
    for (int pass = 0; pass < passes; ++pass) {
        for (uint64_t row = 0; row < height; ++row) {
            progress.report(uint64_t(pass) * height + row);
            png_read_row(png->read, png->inputRow, nullptr);
            if (rowInPass(row, pass, passes))
                ApplyTransform(task->transform, png->inputRow, png->outputRow, png->width);
            png_write_row(png->write, png->outputRow);
        }
    }
    return kPngNoFailure;
}

// The source's passes into one buffer per row first, then each complete row
// transformed and written in the output's passes.
int transformWholeImage(PNG* png, const RowsTask* task, int passes, int writePasses)
{
    const uint64_t height = png->height;
    if (!ConversionLimits::bufferWithinLimits(height, task->inputRowBytes))
        return JobError::CannotAllocate;
    png->image = allocate(png, task->inputRowBytes * height);
    if (!png->image)
        return JobError::CannotAllocate;
    JobProgress progress{task->job, uint64_t(passes + writePasses) * height};
    for (int pass = 0; pass < passes; ++pass) {
        for (uint64_t row = 0; row < height; ++row) {
            progress.report(uint64_t(pass) * height + row);
            png_read_row(png->read, png->image + row * task->inputRowBytes, nullptr);
        }
    }
    for (int pass = 0; pass < writePasses; ++pass) {
        for (uint64_t row = 0; row < height; ++row) {
            progress.report(uint64_t(passes + pass) * height + row);
            if (rowInPass(row, pass, writePasses))
                ApplyTransform(task->transform, png->image + row * task->inputRowBytes,
                               png->outputRow, png->width);
            png_write_row(png->write, png->outputRow);
        }
    }
    return kPngNoFailure;
}

int rowsBody(PNG* png, void* data)
{
    const auto* task = static_cast<const RowsTask*>(data);
    const int passes = png_set_interlace_handling(png->read);
    png_read_update_info(png->read, png->readInfo);
    png_write_info(png->write, png->writeInfo);
    png_set_flush(png->write, kFlushRows);
    const int writePasses = png_set_interlace_handling(png->write);
    if (png_get_rowbytes(png->read, png->readInfo) != task->inputRowBytes ||
        png_get_rowbytes(png->write, png->writeInfo) != task->outputRowBytes)
        return JobError::UnsupportedVariant;

    png->outputRow = allocate(png, task->outputRowBytes);
    if (!png->outputRow)
        return JobError::CannotAllocate;
    int result = kPngNoFailure;
    if (passes == writePasses) {
        png->inputRow = allocate(png, task->inputRowBytes);
        if (!png->inputRow)
            return JobError::CannotAllocate;
        result = transformRowByRow(png, task, passes);
    } else {
        result = transformWholeImage(png, task, passes, writePasses);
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
