#include "hold.h"

std::atomic<bool> queueOnHold{false};
QMutex queueHoldMutex;
QWaitCondition queueHoldCondition;

void waitWhileOnHold()
{
    QMutexLocker lock(&queueHoldMutex);
    // A resume that is at once followed by a new pause must not let a woken
    // task run on.
    while (queueOnHold.load())
        queueHoldCondition.wait(&queueHoldMutex);
}

void setQueueOnHold(bool onHold)
{
    QMutexLocker lock(&queueHoldMutex);
    queueOnHold.store(onHold);
    if (!onHold)
        queueHoldCondition.wakeAll();
}
