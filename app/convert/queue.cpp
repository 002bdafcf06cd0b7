#include "convert/queue.h"

#include "convert/worker.h"

#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <utility>

// Qt's thread pool passes a task to a pool thread through locks inside Qt,
// which the race detector of the ThreadSanitizer build cannot see (Debian's
// Qt is not built for it). The task therefore marks its own hand-over: all
// that the queueing thread did before starting the task happens before the
// task runs. The task is complete before it is marked, and nothing of it is
// read on the pool thread before the mark is taken.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
static void markHandOver(void* task) { __tsan_release(task); }
static void takeHandOver(void* task) { __tsan_acquire(task); }
#else
static void markHandOver(void*) {}
static void takeHandOver(void*) {}
#endif

namespace {

class JobTask final : public QRunnable {
public:
    JobTask(std::shared_ptr<TransformJobState> job, QSettings* settings)
        : job_(std::move(job)), settings_(settings)
    {
        promise_.start();
    }

    QFuture<void> future() { return promise_.future(); }

    void run() override
    {
        takeHandOver(this);
        processJob(job_, settings_);
        promise_.finish();
    }

private:
    std::shared_ptr<TransformJobState> job_;
    QSettings* settings_;
    QPromise<void> promise_;
};

}  // namespace

QFuture<void> queueJob(QThreadPool* pool, std::shared_ptr<TransformJobState> job, QSettings* settings)
{
    auto* task = new JobTask(std::move(job), settings);  // the pool deletes it
    QFuture<void> future = task->future();
    markHandOver(task);
    pool->start(task);
    return future;
}
