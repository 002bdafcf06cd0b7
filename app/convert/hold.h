#pragma once

// The hold gate: while processing is paused, every task waits here, before its
// converter and at each progress report.

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

// Written under queueHoldMutex; the job list's delegate reads the flag without
// the lock to paint.
extern std::atomic<bool> queueOnHold;
extern QMutex queueHoldMutex;
extern QWaitCondition queueHoldCondition;

// Blocks while processing is on hold.
void waitWhileOnHold();
// Pauses or resumes processing; resuming wakes every waiting task.
void setQueueOnHold(bool onHold);
