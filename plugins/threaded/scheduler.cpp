// The plug-in record and the scheduler: the first slice of a call runs on
// the calling thread, every other on a thread of its own, and the call
// returns when all are done. No thread outlives the call that started it.
#include "threaded.h"

#include <new>
#include <thread>

namespace cms {

namespace {

// The lowest engine version the plug-in works with.
constexpr uint32_t RequiredEngineVersion = 2140;

ParallelPlugin ThreadedPlugin = {
    {PluginMagicNumber, RequiredEngineVersion, uint32_t(PluginType::Parallel), nullptr},
    -1,
    0,
    ThreadedScheduler};

// What a started thread runs. The thread owns it and frees it when done; it
// carries its own copy of the slice and the strides, so even a thread that
// could not be joined never reads memory its call has freed.
struct ThreadStartBlock {
    TransformWorker Worker;
    TransformSlice Slice;
    BufferStrides Strides;
};

// The scheduler's record of one slice's thread.
struct SliceThread {
    std::thread Thread;
    bool Started = false;
};

void RunSlice(TransformWorker worker, const TransformSlice& slice)
{
    worker(slice.Transform, slice.Input, slice.Output, slice.PixelsPerLine, slice.LineCount,
           slice.Strides);
}

void SliceThreadRoutine(void* argument)
{
    auto* block = static_cast<ThreadStartBlock*>(argument);
    RunSlice(block->Worker, block->Slice);
    ContextFree(nullptr, block);
}

// Starts a thread for the slice; false when none was started.
bool StartSlice(const ThreadServices* services, TransformWorker worker, const TransformSlice& slice,
                std::thread* thread)
{
    auto* block = static_cast<ThreadStartBlock*>(ContextAlloc(nullptr, sizeof(ThreadStartBlock)));
    if (!block) return false;
    block->Worker = worker;
    block->Slice = slice;
    block->Strides = *slice.Strides;
    block->Slice.Strides = &block->Strides;
    if (services->StartThread(thread, SliceThreadRoutine, block)) return true;
    ContextFree(nullptr, block);
    return false;
}

}  // namespace

ParallelPlugin* ConfigureThreadedTransformsPlugin(int32_t maxWorkers, uint32_t workerFlags)
{
    ThreadedPlugin.MaxWorkers = maxWorkers;
    ThreadedPlugin.WorkerFlags = workerFlags;
    return &ThreadedPlugin;
}

void ThreadedScheduler(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    const TransformWorker worker = QueryTransformInnerWorker(transform);
    // The slice computations fill in zero line byte counts: in this copy
    // only, never in the caller's record.
    BufferStrides local = *strides;
    const TransformSlice whole = {transform,
                                  static_cast<const uint8_t*>(input),
                                  static_cast<uint8_t*>(output),
                                  pixelsPerLine,
                                  lineCount,
                                  &local};
    const uint32_t count = CountSlices(transform, QueryTransformMaxWorkers(transform),
                                       pixelsPerLine, lineCount, &local);
    if (count <= 1) {
        RunSlice(worker, whole);
        return;
    }

    EngineContext* context = QueryTransformContext(transform);
    auto* slices =
        static_cast<TransformSlice*>(ContextAllocArray(context, count, sizeof(TransformSlice)));
    auto* threads =
        static_cast<SliceThread*>(ContextAllocArray(context, count, sizeof(SliceThread)));
    if (!slices || !threads || !SplitIntoSlices(&whole, count, slices)) {
        ContextFree(context, slices);
        ContextFree(context, threads);
        RunSlice(worker, whole);
        return;
    }

    const ThreadServices* services = CurrentThreadServices();
    for (uint32_t i = 0; i < count; ++i) new (&threads[i]) SliceThread;
    for (uint32_t i = 1; i < count; ++i) {
        threads[i].Started = StartSlice(services, worker, slices[i], &threads[i].Thread);
        if (!threads[i].Started)
            ReportError(context, ErrorCode::Unspecified, "Cannot create thread");
    }
    RunSlice(worker, slices[0]);
    // A slice without a thread is converted here: the call never returns
    // with pixels left unconverted.
    for (uint32_t i = 1; i < count; ++i)
        if (!threads[i].Started) RunSlice(worker, slices[i]);
    for (uint32_t i = 1; i < count; ++i) {
        if (!threads[i].Started || services->JoinThread(&threads[i].Thread)) continue;
        ReportError(context, ErrorCode::Unspecified, "Cannot join thread");
        // The thread owns what it reads; let it finish on its own rather
        // than end the process on destroying a joinable thread.
        if (threads[i].Thread.joinable()) {
            try {
                threads[i].Thread.detach();
            } catch (...) {
            }
        }
    }
    // Every started thread has been joined (or let go) by now.
    for (uint32_t i = 0; i < count; ++i)
        if (!threads[i].Thread.joinable()) threads[i].Thread.~thread();
    ContextFree(context, threads);
    ContextFree(context, slices);
}

}  // namespace cms
