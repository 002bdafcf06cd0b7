#pragma once

// The hold gate: while processing is paused, every task waits here, before its
// converter and at each progress report.

#include <atomic>
#include <condition_variable>
#include <mutex>

// Written under queueHoldMutex; the job list's delegate reads the flag without
// the lock to paint. The lock and the condition are the standard library's:
// their waits go through the system's threads library, where the race
// detector of the test builds sees them (Qt's own wait condition releases
// its lock out of the detector's sight).
extern std::atomic<bool> queueOnHold;
extern std::mutex queueHoldMutex;
extern std::condition_variable queueHoldCondition;

// Blocks while processing is on hold.
void waitWhileOnHold();
// Pauses or resumes processing; resuming wakes every waiting task.
void setQueueOnHold(bool onHold);
