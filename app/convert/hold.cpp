#include "convert/hold.h"

std::atomic<bool> queueOnHold{false};
std::mutex queueHoldMutex;
std::condition_variable queueHoldCondition;

void waitWhileOnHold()
{
    std::unique_lock lock(queueHoldMutex);
    // A resume that is at once followed by a new pause must not let a woken
    // task run on.
    queueHoldCondition.wait(lock, [] { return !queueOnHold.load(); });
}

void setQueueOnHold(bool onHold)
{
    std::lock_guard lock(queueHoldMutex);
    queueOnHold.store(onHold);
    if (!onHold)
        queueHoldCondition.notify_all();
}
