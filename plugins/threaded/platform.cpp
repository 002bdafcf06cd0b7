// The operating-system services of the scheduler: the processors this
// process may use, and threads that are started and joined.
#include "threaded.h"

#include <sched.h>

#include <atomic>
#include <thread>

namespace cms {

namespace {

uint32_t SystemProcessorCount()
{
    // The affinity mask, not the machine: a process confined to some
    // processors (taskset, a container's cpuset) gets no more workers.
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) count = CPU_COUNT(&set);
    if (count < 1) count = int(std::thread::hardware_concurrency());
    return count < 1 ? 1u : uint32_t(count);
}

bool StartSystemThread(std::thread* thread, void (*routine)(void*), void* argument)
{
    try {
        *thread = std::thread(routine, argument);
        return true;
    } catch (...) {  // std::system_error when the system has no thread to give
        return false;
    }
}

bool JoinSystemThread(std::thread* thread)
{
    try {
        thread->join();
        return true;
    } catch (...) {
        return false;
    }
}

const ThreadServices SystemServices = {SystemProcessorCount, StartSystemThread, JoinSystemThread};

std::atomic<const ThreadServices*> Current{&SystemServices};

}  // namespace

const ThreadServices* SystemThreadServices() { return &SystemServices; }

void SetThreadServices(const ThreadServices* services)
{
    Current.store(services ? services : &SystemServices, std::memory_order_release);
}

const ThreadServices* CurrentThreadServices() { return Current.load(std::memory_order_acquire); }

}  // namespace cms
