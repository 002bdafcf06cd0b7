#pragma once

// A converter's progress over work done in equal units (rows, passes of
// rows, strips, tiles, list entries): whole percents of the units done,
// reported through TransformJobState::setProgress only when the whole
// percentage changes, as the converter contract asks. Plain data with no
// destructor, so it may live in a frame that a library's error jump
// abandons.

#include "convert/job.h"

#include <cstdint>

struct JobProgress {
    TransformJobState* job = nullptr;
    uint64_t total = 0;  // units of the whole conversion
    int reported = -1;   // the last percentage reported; -1 before the first

    // Reports floor(done x 100 / total), clamped to 0..100, when it differs
    // from the last report. The report may wait while processing is on hold.
    void report(uint64_t done);
};
