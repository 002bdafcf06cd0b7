// A machine of any size for the scheduler tests, and a transform plug-in
// whose worker records the slices it is given.
#pragma once

#include "threaded.h"
#include "transform/transform_support.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cms::test {

// Thread services that play a machine of `Processors` processors. Threads
// are real; the start attempts listed in FailingStarts (counted from 0 since
// the machine was put in place) and, with FailJoins, every wait report
// failure. Start and join events go to Events when it is set.
struct Machine {
    uint32_t Processors = 8;
    std::vector<int> FailingStarts;
    bool FailJoins = false;
    std::atomic<int> ProcessorQueries{0};
    std::atomic<int> StartAttempts{0};
    std::atomic<int> Started{0};
    std::atomic<int> Joined{0};
    std::mutex EventsLock;
    std::vector<std::string>* Events = nullptr;

    void Note(const char* event)
    {
        std::lock_guard<std::mutex> lock(EventsLock);
        if (Events) Events->push_back(event);
    }

    static inline Machine* Active = nullptr;

    static uint32_t ProcessorCount()
    {
        ++Active->ProcessorQueries;
        return Active->Processors;
    }
    static bool StartThread(std::thread* thread, void (*routine)(void*), void* argument)
    {
        Machine& m = *Active;
        const int attempt = m.StartAttempts++;
        for (int failing : m.FailingStarts)
            if (failing == attempt) return false;
        if (!SystemThreadServices()->StartThread(thread, routine, argument)) return false;
        ++m.Started;
        m.Note("start");
        return true;
    }
    static bool JoinThread(std::thread* thread)
    {
        Machine& m = *Active;
        const bool joined = SystemThreadServices()->JoinThread(thread);
        ++m.Joined;
        m.Note("join");
        return joined && !m.FailJoins;
    }
};

// Puts a machine in place for the scope, then the system's services again.
class MachineScope {
public:
    explicit MachineScope(Machine& machine)
    {
        Machine::Active = &machine;
        SetThreadServices(&services_);
    }
    ~MachineScope()
    {
        SetThreadServices(nullptr);
        Machine::Active = nullptr;
    }
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

private:
    const ThreadServices services_ = {Machine::ProcessorCount, Machine::StartThread,
                                      Machine::JoinThread};
};

// One call of the recording worker.
struct RecordedCall {
    const uint8_t* Input;
    uint8_t* Output;
    uint32_t PixelsPerLine;
    uint32_t LineCount;
    BufferStrides Strides;
    std::thread::id Thread;
};

// A transform plug-in that takes every transform and gives it a worker that
// only records its calls (from any thread).
struct RecordingTransforms {
    static inline std::mutex Lock;
    static inline std::vector<RecordedCall> Calls;

    static void Worker(Transform*, const void* input, void* output, uint32_t pixelsPerLine,
                       uint32_t lineCount, const BufferStrides* strides)
    {
        std::lock_guard<std::mutex> lock(Lock);
        Calls.push_back({static_cast<const uint8_t*>(input), static_cast<uint8_t*>(output),
                         pixelsPerLine, lineCount, *strides, std::this_thread::get_id()});
    }
    static bool Factory(TransformWorker* worker, void**, PluginDataFree*, ColorPipeline**,
                        uint32_t*, uint32_t*, uint32_t*)
    {
        *worker = Worker;
        return true;
    }
    static std::vector<RecordedCall> Take()
    {
        std::lock_guard<std::mutex> lock(Lock);
        std::vector<RecordedCall> calls;
        calls.swap(Calls);
        return calls;
    }

    TransformPlugin plugin{Header(PluginType::Transform), Factory};
};

// sRGB and a wide-gamut RGB of pure gamma 2.2 (the primaries and curve of
// the common Adobe-like space).
inline ProfilePtr SrgbProfile(EngineContext* context = nullptr)
{
    return BuildModelProfile(SrgbModel, context);
}
inline ProfilePtr AdobeLikeProfile(EngineContext* context = nullptr)
{
    return BuildModelProfile(AdobeLikeModel, context);
}

}  // namespace cms::test
