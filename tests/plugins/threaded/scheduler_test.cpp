// The scheduler as transforms run it: which slices reach the worker, on
// which threads, and what happens when threads cannot be started or joined.
#include "support.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace cms::test {
namespace {

// The record restored for the tests that follow.
struct PluginReset {
    // Configuring changes a single shared record, so a worker limit set by one test would reach
    // the next. A destructor does this even when an ASSERT leaves the test early.
    ~PluginReset() { ConfigureThreadedTransformsPlugin(-1, 0); }
};

TEST(ThreadedPlugin, IsOneParallelRecordThatRegistrationCopies)
{
    PluginReset reset;
    ParallelPlugin* plugin = ConfigureThreadedTransformsPlugin(3, 0x55);
    EXPECT_EQ(plugin->Base.MagicNumber, PluginMagicNumber);
    EXPECT_EQ(plugin->Base.RequiredVersion, 2140u);
    EXPECT_EQ(plugin->Base.Type, uint32_t(PluginType::Parallel));
    EXPECT_EQ(plugin->Base.Next, nullptr);
    EXPECT_EQ(plugin->MaxWorkers, 3);
    EXPECT_EQ(plugin->WorkerFlags, 0x55u);
    EXPECT_EQ(plugin->Scheduler, &ThreadedScheduler);
    // The same address comes back, so this call has also overwritten the 3 and 0x55 checked above;
    // they are set again before the first context is made.
    EXPECT_EQ(ConfigureThreadedTransformsPlugin(-1, 0), plugin);

    ConfigureThreadedTransformsPlugin(3, 0x55);
    ScopedContext three(&plugin->Base);
    ASSERT_NE(three.context, nullptr);
    // A later configuration reaches contexts made later only.
    ConfigureThreadedTransformsPlugin(-1, 0);
    ScopedContext all(&plugin->Base);
    ProfilePtr srgb = SrgbProfile();
    // Both contexts were given the same record, yet the first still reports 3 workers after the
    // record went back to -1. That can only hold if registration took its own copy.
    for (auto [context, workers] : {std::pair{three.context, 3}, std::pair{all.context, -1}}) {
        TransformPtr t(
            NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(), Rgb8, 1, 0));
        ASSERT_TRUE(t);
        EXPECT_EQ(QueryTransformMaxWorkers(t.get()), workers);
        EXPECT_NE(QueryTransformInnerWorker(t.get()), nullptr);
    }
}

// One call of the scheduler, as the recording worker should see it.
struct ScheduleCase {
    // MaxWorkers of -1 sets no limit of its own, so the processors and the size of the call
    // decide. An explicit limit may exceed the processors, as the case with 16 workers shows. The
    // formats must be 8-bit RGB, since the test works out line bytes at 3 bytes a pixel.
    const char* Name;
    uint32_t Processors;
    int32_t MaxWorkers;
    uint32_t InputFormat, OutputFormat;
    uint32_t Pixels, Lines;
    uint32_t LineBytesIn, LineBytesOut;  // 0: one line through ApplyTransform
    // Expected calls in buffer order: input and output offsets, pixels, lines.
    std::vector<std::array<uint64_t, 4>> Calls;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.Name; }

// Slice i starts i * lines whole lines into each buffer: with 125 lines of 3000 bytes, slice 2
// starts at byte 750000. The caller must adjust the last slice when the lines do not divide
// evenly.
std::vector<std::array<uint64_t, 4>> EvenLines(uint32_t slices, uint32_t lines, uint64_t lineIn,
                                               uint64_t lineOut, uint32_t pixels)
{
    std::vector<std::array<uint64_t, 4>> calls;
    for (uint32_t i = 0; i < slices; ++i)
        calls.push_back({i * lines * lineIn, i * lines * lineOut, pixels, lines});
    return calls;
}

// The byte totals count input and output together: 1000 * 1000 * 3 * 2 = 6000000. Lines are
// divided rounding down and the last slice takes the remainder, so 10 lines over 3 workers leave 1
// line over and the last slice gets 4.
const ScheduleCase ScheduleCases[] = {
    // 6000000 bytes on 8 processors: 8 slices of 125 lines.
    {"ImageOf1000x1000Rgb8", 8, -1, Rgb8, Rgb8, 1000, 1000, 3000, 3000,
     EvenLines(8, 125, 3000, 3000, 1000)},
    // 1200000 bytes, 3 workers: 3, 3 and 4 lines.
    {"TenLinesOverThreeWorkers", 8, 3, Rgb8, Rgb8, 20000, 10, 60000, 60000,
     {{0, 0, 20000, 3}, {180000, 180000, 20000, 3}, {360000, 360000, 20000, 4}}},
    // 600000 bytes: 4 runs of 25000 pixels.
    {"OneLineOf100000Pixels", 8, -1, Rgb8, Rgb8, 100000, 1, 0, 0,
     {{0, 0, 25000, 1}, {75000, 75000, 25000, 1}, {150000, 150000, 25000, 1},
      {225000, 225000, 25000, 1}}},
    {"OneWorkerNeverSplits", 8, 1, Rgb8, Rgb8, 1000, 1000, 3000, 3000, {{0, 0, 1000, 1000}}},
    {"OneProcessorNeverSplits", 1, -1, Rgb8, Rgb8, 1000, 1000, 3000, 3000, {{0, 0, 1000, 1000}}},
    // 262140 bytes.
    {"SmallCallStaysOnTheCaller", 8, -1, Rgb8, Rgb8, 43690, 1, 0, 0, {{0, 0, 43690, 1}}},
    // 1000 lines over 16 workers on 8 processors: 62 lines each, the last 70.
    {"MoreWorkersThanProcessors", 8, 16, Rgb8, Rgb8, 1000, 1000, 3000, 3000, [] {
         auto calls = EvenLines(16, 62, 3000, 3000, 1000);
         // 16 * 62 is 992, so the 8 lines left over join the last slice. Its offset stays as
         // computed, 15 * 62 * 3000 = 2790000.
         calls.back()[3] = 70;
         return calls;
     }()},
};

class Scheduling : public ::testing::TestWithParam<ScheduleCase> {};

// Runs one call with a worker that records its arguments and thread, then compares the slices with
// the table. Besides the cuts it checks that the first slice, or the whole of an unsplit call,
// stays on the calling thread.
TEST_P(Scheduling, SlicesReachTheWorkerFirstOnTheCallerOthersOnTheirThreads)
{
    const ScheduleCase& c = GetParam();
    PluginReset reset;
    RecordingTransforms recording;
    // Both plug-ins must be in one chain before the context is made: one supplies the recording
    // worker, the other the scheduler that calls it.
    recording.plugin.Base.Next = &ConfigureThreadedTransformsPlugin(c.MaxWorkers, 0)->Base;
    ScopedContext context(&recording.plugin.Base);
    ASSERT_NE(context.context, nullptr);
    ProfilePtr srgb = SrgbProfile();
    TransformPtr t(NewTwoProfileTransformInContext(context, srgb.get(), c.InputFormat, srgb.get(),
                                                   c.OutputFormat, 1, 0));
    ASSERT_TRUE(t);

    Machine machine;
    machine.Processors = c.Processors;
    MachineScope scope(machine);
    // 8-bit RGB throughout: 3 bytes a pixel.
    const size_t lineIn = c.LineBytesIn ? c.LineBytesIn : size_t(c.Pixels) * 3;
    const size_t lineOut = c.LineBytesOut ? c.LineBytesOut : size_t(c.Pixels) * 3;
    std::vector<uint8_t> in(lineIn * c.Lines), out(lineOut * c.Lines);
    // Takes away whatever was recorded before, so that the next Take holds the calls of this
    // transform alone.
    RecordingTransforms::Take();
    if (c.LineBytesIn)
        ApplyTransformStrided(t.get(), in.data(), out.data(), c.Pixels, c.Lines, c.LineBytesIn,
                              c.LineBytesOut, 0, 0);
    else
        ApplyTransform(t.get(), in.data(), out.data(), c.Pixels);
    std::vector<RecordedCall> calls = RecordingTransforms::Take();

    // Slices run at the same time and are recorded in no fixed order. Sorting by input address
    // restores buffer order, which the table uses.
    std::sort(calls.begin(), calls.end(),
              [](const RecordedCall& a, const RecordedCall& b) { return a.Input < b.Input; });
    // This has to stop the test, because the loop below indexes the expected calls by the same i.
    ASSERT_EQ(calls.size(), c.Calls.size());
    std::set<std::thread::id> threads;
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uint64_t(calls[i].Input - in.data()), c.Calls[i][0]);
        EXPECT_EQ(uint64_t(calls[i].Output - out.data()), c.Calls[i][1]);
        EXPECT_EQ(calls[i].PixelsPerLine, c.Calls[i][2]);
        EXPECT_EQ(calls[i].LineCount, c.Calls[i][3]);
        // The worker sees the line bytes of a whole line even when the
        // caller gave none.
        EXPECT_EQ(calls[i].Strides.LineBytesIn, c.LineBytesIn ? c.LineBytesIn : c.Pixels * 3);
        EXPECT_EQ(calls[i].Strides.LineBytesOut, c.LineBytesOut ? c.LineBytesOut : c.Pixels * 3);
        EXPECT_EQ(calls[i].Thread == std::this_thread::get_id(), i == 0);
        threads.insert(calls[i].Thread);
    }
    // As many threads as slices, so no thread took two. The caller does one slice itself, which
    // leaves one start fewer than there are calls, and none for an unsplit call.
    EXPECT_EQ(threads.size(), calls.size());
    EXPECT_EQ(machine.Started, int(calls.size()) - 1);
    EXPECT_EQ(machine.Joined, machine.Started.load());
}

INSTANTIATE_TEST_SUITE_P(Calls, Scheduling, ::testing::ValuesIn(ScheduleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Lines one worker call converted, and where.
struct LinesRun {
    uint32_t First;
    uint32_t Lines;
    std::thread::id Thread;
};

// A context whose transforms record their slices and run through the
// scheduler on a machine of 8 processors.
struct RecordingContext {
    // The order of the members matters. The context is built from the recording plug-in and the
    // shared record, so both come before it; destruction runs backwards and releases the transform
    // before its context.
    RecordingTransforms recording;
    PluginReset reset;
    ScopedContext context;
    ProfilePtr srgb = SrgbProfile();
    TransformPtr transform;

    // A plug-in passed as first goes to the head of the chain. The transform may come out null, so
    // each test asserts it before running an image.
    explicit RecordingContext(PluginHeader* first = nullptr)
        : context(Chain(first, &recording.plugin.Base))
    {
        transform.reset(NewTwoProfileTransformInContext(context, srgb.get(), Rgb8, srgb.get(),
                                                        Rgb8, 1, 0));
    }
    static PluginHeader* Chain(PluginHeader* first, PluginHeader* recording)
    {
        // The chain becomes first, recording, scheduler. Both Next fields are overwritten, so
        // first must be a single record and not the head of a longer chain.
        recording->Next = &ConfigureThreadedTransformsPlugin(-1, 0)->Base;
        if (!first) return recording;
        first->Next = recording;
        return first;
    }
    // A 1000 x 1000 RGB image: the slices it was cut into, in buffer order.
    std::vector<LinesRun> RunImage()
    {
        std::vector<uint8_t> in(3000000), out(3000000);
        // Drops earlier records, so the function can be called again on the same transform, as the
        // tests with loops do.
        RecordingTransforms::Take();
        ApplyTransformStrided(transform.get(), in.data(), out.data(), 1000, 1000, 3000, 3000, 0,
                              0);
        std::vector<LinesRun> runs;
        for (const RecordedCall& call : RecordingTransforms::Take()) {
            // Input and output have the same layout, so a slice must start at the same offset in
            // both.
            EXPECT_EQ(call.Input - in.data(), call.Output - out.data());
            const auto firstLine = uint32_t((call.Input - in.data()) / 3000);
            runs.push_back({firstLine, call.LineCount, call.Thread});
        }
        std::sort(runs.begin(), runs.end(),
                  [](const LinesRun& a, const LinesRun& b) { return a.First < b.First; });
        return runs;
    }
};

// The first line and line count of each run, in buffer order.
std::vector<std::pair<uint32_t, uint32_t>> Coverage(const std::vector<LinesRun>& runs)
{
    // Leaves out the threads, so that the cuts can be compared with EightSlices whichever thread
    // ran them.
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    for (const LinesRun& run : runs) lines.emplace_back(run.First, run.Lines);
    return lines;
}

const std::vector<std::pair<uint32_t, uint32_t>> EightSlices = {
    {0, 125}, {125, 125}, {250, 125}, {375, 125}, {500, 125}, {625, 125}, {750, 125}, {875, 125}};

TEST(SchedulerFailures, SliceWhoseThreadCannotStartRunsOnTheCaller)
{
    RecordingContext r;
    ASSERT_TRUE(r.transform);
    ReportCollector reports(r.context);
    // One start, some of them, and all seven fail. With 0, 3 and 6 failing, slices 1, 4 and 7 run
    // on the caller and 4 threads start.
    const std::vector<int> failingStarts[] = {{1}, {0, 3, 6}, {0, 1, 2, 3, 4, 5, 6}};
    for (const std::vector<int>& failing : failingStarts) {
        SCOPED_TRACE(failing.size());
        Machine machine;
        machine.FailingStarts = failing;
        MachineScope scope(machine);
        // The collector outlives the passes of the loop, while the count below is for one pass.
        reports.clear();
        const std::vector<LinesRun> calls = r.RunImage();
        EXPECT_EQ(Coverage(calls), EightSlices);
        // Start attempt k is slice k + 1.
        for (size_t i = 1; i < calls.size(); ++i) {
            // Slice 0 is left out of the loop because it belongs to the caller anyway. For the
            // others, being on the caller and having failed to start must go together.
            const bool failed = std::count(failing.begin(), failing.end(), int(i) - 1) > 0;
            EXPECT_EQ(calls[i].Thread == std::this_thread::get_id(), failed) << "slice " << i;
        }
        EXPECT_EQ(machine.Started, 7 - int(failing.size()));
        EXPECT_EQ(machine.Joined, machine.Started.load());
        ASSERT_EQ(reports.reports().size(), failing.size());
        for (const Report& report : reports.reports()) {
            EXPECT_EQ(report.Code, ErrorCode::Unspecified);
            EXPECT_EQ(report.Text, "Cannot create thread");
        }
    }
}

TEST(SchedulerFailures, FailedWaitIsReportedAndEverySliceStillRuns)
{
    RecordingContext r;
    ASSERT_TRUE(r.transform);
    ReportCollector reports(r.context);
    Machine machine;
    machine.FailJoins = true;
    MachineScope scope(machine);
    EXPECT_EQ(Coverage(r.RunImage()), EightSlices);
    // Eight slices need 7 threads, and each failed join is reported separately.
    ASSERT_EQ(reports.reports().size(), 7u);
    for (const Report& report : reports.reports()) {
        EXPECT_EQ(report.Code, ErrorCode::Unspecified);
        EXPECT_EQ(report.Text, "Cannot join thread");
    }
}

// Memory that can be refused from a moment on, and that notes every free
// into the machine's events.
struct WatchedMemory {
    // The callbacks receive no pointer to this object, so their state is static and shared by all
    // tests. A test that sets Refuse or Watcher has to put it back. The counters are atomic
    // because slice threads may use the same memory functions.
    static inline std::atomic<bool> Refuse{false};
    static inline std::atomic<int> Live{0};
    static inline Machine* Watcher = nullptr;
    MemoryPlugin plugin{Header(PluginType::Memory), Alloc, Free, Realloc, nullptr, nullptr,
                        nullptr};

    static void* Alloc(EngineContext*, uint32_t size)
    {
        if (Refuse) return nullptr;
        void* p = std::malloc(size);
        if (p) ++Live;
        return p;
    }
    static void Free(EngineContext*, void* p)
    {
        if (!p) return;
        --Live;
        // Noted before the block is really released, so the event cannot come later than the free
        // itself.
        if (Watcher) Watcher->Note("free");
        std::free(p);
    }
    static void* Realloc(EngineContext*, void* p, uint32_t size)
    {
        if (Refuse) return nullptr;
        void* q = std::realloc(p, size);
        // Only a block made from null is new; resizing one keeps the count. A failed realloc
        // leaves the old block alive, so the count stays right there too.
        if (!p && q) ++Live;
        return q;
    }
};

TEST(SchedulerFailures, WithoutMemoryForTheSlicesTheCallRunsWhole)
{
    WatchedMemory memory;
    RecordingContext r(&memory.plugin.Base);
    ASSERT_TRUE(r.transform);
    Machine machine;
    MachineScope scope(machine);
    // Set only after the context and transform exist, since they need memory themselves. It is
    // cleared before the first ASSERT, so that a failure cannot leave later tests without memory.
    WatchedMemory::Refuse = true;
    const std::vector<LinesRun> calls = r.RunImage();
    WatchedMemory::Refuse = false;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Lines, 1000u);
    EXPECT_EQ(calls[0].Thread, std::this_thread::get_id());
    // No thread was even tried, so the refusal has to be noticed before the first start and not
    // halfway through the slices.
    EXPECT_EQ(machine.StartAttempts, 0);
}

TEST(SchedulerFailures, SlicesAreFreedOnlyAfterEveryThreadJoined)
{
    WatchedMemory memory;
    RecordingContext r(&memory.plugin.Base);
    ASSERT_TRUE(r.transform);
    // With one start failing too, so the caller runs two slices while the
    // others may still be running.
    for (const std::vector<int>& failing : {std::vector<int>{}, {2}}) {
        Machine machine;
        machine.FailingStarts = failing;
        std::vector<std::string> events;
        machine.Events = &events;
        MachineScope scope(machine);
        // Taken after the transform was made, so its own blocks are in both counts and only what
        // the call leaves behind would show.
        const int live = WatchedMemory::Live;
        // Frees are noted just for the duration of the run. The pointer must be cleared before
        // this pass ends, because the machine is local to it.
        WatchedMemory::Watcher = &machine;
        EXPECT_EQ(Coverage(r.RunImage()), EightSlices);
        WatchedMemory::Watcher = nullptr;
        EXPECT_EQ(WatchedMemory::Live, live) << "every block of the call is freed";

        const auto firstStart = std::find(events.begin(), events.end(), "start");
        // Searching backwards finds the last join, and base() then points just past it. For start,
        // start, join, join, free it points at the free, so the range from firstStart to base()
        // holds everything up to and including the last join.
        const auto lastJoin = std::find(events.rbegin(), events.rend(), "join");
        ASSERT_NE(firstStart, events.end());
        ASSERT_NE(lastJoin, events.rend());
        EXPECT_EQ(std::count(events.begin(), events.end(), "join"), 7 - int(failing.size()));
        // A search that finds nothing returns the end of its range, so equality means no free was
        // noted between the first start and the last join.
        EXPECT_EQ(std::find(firstStart, lastJoin.base(), "free"), lastJoin.base())
            << "a block was freed while a slice thread could still run";
        // Requires that frees did follow the last join; otherwise the check above would also pass
        // if none had been noted at all.
        EXPECT_GE(std::count(lastJoin.base(), events.end(), "free"), 2);
    }
}

}  // namespace
}  // namespace cms::test
