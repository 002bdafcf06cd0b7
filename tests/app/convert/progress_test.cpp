// A converter's progress over equal units of work.
#include "convert/jobmodel.h"
#include "convert/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Reports whole percents rounded down, each only once, and makes the job
// Running from the first.
TEST(JobProgress, ReportsEachWholePercentOnce)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/a.png"), QStringLiteral("/out/a.png"), false);
    JobProgress progress{job.get(), 300};
    std::vector<int> seen;
    for (uint64_t done = 0; done <= 300; ++done) {
        progress.report(done);
        if (seen.empty() || seen.back() != job->progress())
            seen.push_back(job->progress());
        if (done == 0) {
            EXPECT_EQ(job->status(), JobStatus::Running);
        }
        if (done == 5) {
            EXPECT_EQ(job->progress(), 1);  // 1.67 %
        }
    }
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_EQ(progress.reported, 100);
}

TEST(JobProgress, HugeAndEmptyTotals)
{
    TransformJobStateModel model;
    auto job = model.addJob(QStringLiteral("/in/a.png"), QStringLiteral("/out/a.png"), false);
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const struct {
        uint64_t total, done;
        int percent;
    } cases[] = {
        {kMax, kMax / 2, 49},  // 49.99.. % after the low bits went
        {kMax, kMax, 100},
        {kMax / 3, kMax, 100},  // more done than the whole
        {0, 0, 100},            // nothing to do is all done
        {1000, 999, 99},
    };
    for (const auto& c : cases) {
        JobProgress progress{job.get(), c.total};
        progress.report(c.done);
        EXPECT_EQ(progress.reported, c.percent) << c.total << " " << c.done;
        EXPECT_EQ(job->progress(), c.percent);
    }
}

}  // namespace
