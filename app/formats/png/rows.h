#pragma once

// The rows of a PNG conversion: read, transformed and written.

#include "formats/png/state.h"

#include "convert/job.h"

#include "engine.h"

#include <cstdint>

// Reads every row of the source (whose header pngPixelFormat has read and
// set up), transforms it and writes it to the output (whose header is set),
// then finishes both files; progress goes to job. inputFormat and
// outputFormat are the transform's; the rows libpng reads and writes must
// have their layouts (JobError::UnsupportedVariant otherwise).
//
// Row by row, one row of each side in memory, when source and output have
// the same interlacing (Adam7 files pass by pass, each pixel transformed
// once). An interlaced source written without interlacing is read whole
// first: libpng fills only the pixels of the current pass into a row, so
// its seven passes must land in one buffer per row before a row is
// complete. That buffer is refused above ConversionLimits::kMaxBufferBytes
// (1 GiB) with JobError::CannotAllocate, as is any row that cannot be
// allocated.
//
// kPngNoFailure or the job's code.
int transformRows(PNG* png, cms::Transform* transform, uint32_t inputFormat,
                  uint32_t outputFormat, TransformJobState* job);
