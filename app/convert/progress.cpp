#include "convert/progress.h"

#include <algorithm>

void JobProgress::report(uint64_t done)
{
    uint64_t whole = total;
    uint64_t part = std::min(done, whole);
    // done x 100 must not overflow: counts that large lose their low bits,
    // which no whole percentage can show.
    while (whole > UINT64_MAX / 100) {
        whole >>= 1;
        part >>= 1;
    }
    const int percent = whole == 0 ? 100 : int(part * 100 / whole);
    if (percent == reported)
        return;
    reported = percent;
    job->setProgress(percent);
}
