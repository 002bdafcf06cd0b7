// The threaded-transforms plug-in: a parallel ('prlH') plug-in whose
// scheduler cuts one worker call into slices (by lines, or by pixels for a
// single line), runs the first slice on the calling thread and every other
// on a thread of its own, and returns when all are done.
//
//   EngineContext* context =
//       CreateEngineContext(&ConfigureThreadedTransformsPlugin(-1, 0)->Base, nullptr);
//
// Every transform made in that context then runs through ThreadedScheduler.
#pragma once

#include "engine.h"

#include <cstdint>
#include <thread>

namespace cms {

// The plug-in record (one for the process): MaxWorkers and WorkerFlags are
// stored in it and the record returned, ready for registration, which
// copies them. -1 workers means one per processor. The flags are handed to
// the transforms and not read by the scheduler.
ParallelPlugin* ConfigureThreadedTransformsPlugin(int32_t maxWorkers, uint32_t workerFlags);

// The scheduler: a TransformWorker that runs the transform's inner worker
// on the slices of the call.
void ThreadedScheduler(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);

// One part of a worker call: whole lines, or a run of pixels of one line.
struct TransformSlice {
    cms::Transform* Transform;
    const uint8_t* Input;
    uint8_t* Output;
    uint32_t PixelsPerLine;
    uint32_t LineCount;
    const BufferStrides* Strides;  // shared by every slice of a call
};

// How many slices a call is worth: about one per 128 KiB of input and output
// together, at most one per processor (or maxWorkers when it is not -1; a
// count above the processors is used but warned about), and at least 1.
// Zero line byte counts in `strides` are filled in as ImageBytesForFormat
// does.
uint32_t CountSlices(Transform* transform, int32_t maxWorkers, uint32_t pixelsPerLine,
                     uint32_t lineCount, BufferStrides* strides);
// The bytes one buffer of the call spans: line count x line bytes for
// chunky formats, plane bytes x samples per pixel for planar ones. A zero
// *lineBytes is first set to the bytes of one line (left 0 when that does
// not fit 32 bits). Computed in 64 bits.
uint64_t ImageBytesForFormat(uint32_t format, uint32_t pixelsPerLine, uint32_t lineCount,
                             uint32_t* lineBytes, uint32_t planeBytes);
// Cuts the whole call into `count` slices: by lines, the last slice taking
// what the division leaves; a single line by pixels. False when the call
// has no pixels, a zero line byte count, or fewer lines (pixels) than
// slices.
bool SplitIntoSlices(const TransformSlice* whole, uint32_t count, TransformSlice slices[]);

// The operating-system services the scheduler uses. Tests put their own in
// place to play a machine of any size or a thread that cannot be started.
struct ThreadServices {
    // Processors this process may run on, at least 1.
    uint32_t (*ProcessorCount)();
    // Starts routine(argument) on a new thread held in *thread; false when
    // no thread was started (the routine then never runs).
    bool (*StartThread)(std::thread* thread, void (*routine)(void*), void* argument);
    // Waits without time limit for a started thread; false when the wait
    // failed.
    bool (*JoinThread)(std::thread* thread);
};
// The system's services: sched_getaffinity and std::thread.
const ThreadServices* SystemThreadServices();
// The services the scheduler calls from now on; null restores the system's.
// Not to be changed while a scheduler runs.
void SetThreadServices(const ThreadServices* services);
const ThreadServices* CurrentThreadServices();

}  // namespace cms
