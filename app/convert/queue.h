#pragma once

// Hands a job to a thread pool: the one way the program queues a job's task.

#include "convert/job.h"

#include <QFuture>
#include <QSettings>

#include <memory>

class QThreadPool;

// Runs processJob(job, settings) as one task on pool (the program passes
// QThreadPool::globalInstance()). The future finishes when the task has
// ended; the job's outcome is its state.
QFuture<void> queueJob(QThreadPool* pool, std::shared_ptr<TransformJobState> job, QSettings* settings);
