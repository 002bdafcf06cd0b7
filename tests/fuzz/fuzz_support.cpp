/*
 * Gives fuzz targets their common ground: a registry of target bodies, a failure report, an engine
 * context with counted memory, a reader that turns input bytes into typed values, and scratch
 * files. Registrars fill the registry, from which a runner takes a body to call. A body may create
 * a CountingContext, whose allocator and logger feed counters shared by the whole process, and
 * whose destructor compares the live blocks with those at its start. Broken rules end in Fail,
 * which calls the installed handler or aborts.
 */
#include "fuzz_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <unistd.h>

namespace cms::fuzz {

// ---------------------------------------------------------------------------
// Registry and failures

namespace {

// The list is built on first use, so a registrar that runs during static initialisation finds it
// ready whatever the order of the source files.
std::vector<Target>& MutableTargets()
{
    static std::vector<Target> targets;
    return targets;
}

FailureHandler CurrentHandler = nullptr;

}  // namespace

const std::vector<Target>& Targets()
{
    return MutableTargets();
}

// The pointer refers into the registry and can dangle once another target is registered. An
// unknown name gives null.
const Target* FindTarget(const std::string& name)
{
    for (const Target& t : Targets())
        if (name == t.Name) return &t;
    return nullptr;
}

TargetRegistrar::TargetRegistrar(const char* name, TargetBody body)
{
    MutableTargets().push_back({name, body});
}

void SetFailureHandler(FailureHandler handler)
{
    CurrentHandler = handler;
}

// Messages are cut at 1023 characters. With a handler installed this returns, so code after a
// failed check must cope with the broken state; without one the process aborts, which libFuzzer
// takes as a crash.
void Fail(const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (CurrentHandler) {
        CurrentHandler(message);
        return;
    }
    std::fprintf(stderr, "fuzz invariant broken: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

// ---------------------------------------------------------------------------
// Counted memory

namespace {

// Targets run one input at a time on one thread, so plain counters do.
int64_t LiveBlocks = 0;
// Running total of successful allocations and reallocations. It is not reset between contexts, so
// compare two readings.
uint64_t Granted = 0;
bool Armed = false;
uint64_t Allowance = 0;
uint64_t ReportCount = 0;

// Uses up one unit of the allowance per call while armed. After FailAfter(2) two requests pass,
// and the third and later ones are refused until StopFailing.
bool MayAllocate()
{
    if (!Armed) return true;
    if (Allowance == 0) return false;
    --Allowance;
    return true;
}

void* CountedAlloc(EngineContext*, uint32_t size)
{
    // The size is tested first, so a request refused for its size does not use up the allowance.
    if (size == 0 || size > MaxAllocationBytes || !MayAllocate()) return nullptr;
    void* block = std::malloc(size);
    if (block) {
        ++LiveBlocks;
        ++Granted;
    }
    return block;
}

void CountedFree(EngineContext*, void* block)
{
    if (!block) return;
    --LiveBlocks;
    std::free(block);
}

// A refusal leaves the old block valid and still counted as live. Size zero is refused here
// because realloc might free the block for it, which would upset the count.
void* CountedRealloc(EngineContext*, void* block, uint32_t size)
{
    if (size == 0 || size > MaxAllocationBytes || !MayAllocate()) return nullptr;
    void* moved = std::realloc(block, size);
    if (moved) {
        ++Granted;
        // Growing a block keeps the number of live ones; a null block makes this a fresh
        // allocation.
        if (!block) ++LiveBlocks;
    }
    return moved;
}

// PALAVEX_FUZZ_VERBOSE=1 prints every report, to see why an input fails.
const bool Verbose = std::getenv("PALAVEX_FUZZ_VERBOSE") != nullptr;

void CheckingLogger(EngineContext*, ErrorCode code, const char* text)
{
    ++ReportCount;
    if (Verbose) std::fprintf(stderr, "report %u: %s\n", unsigned(code), text ? text : "(null)");
    FUZZ_CHECK(text != nullptr, "a report without text (code %u)", unsigned(code));
    // Fail can return when a handler is set, so null is tested again before strlen.
    if (text) {
        const size_t length = std::strlen(text);
        FUZZ_CHECK(length <= 1023, "a report of %zu characters", length);
    }
}

}  // namespace

// The live count is noted before the engine context exists, so blocks the context itself leaves
// behind count as leaks too. Disarming first keeps an earlier FailAfter from refusing the
// creation.
CountingContext::CountingContext() : context_(nullptr), liveBefore_(LiveBlocks)
{
    Armed = false;
    MemoryPlugin plugin{};
    plugin.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::Memory), nullptr};
    plugin.Alloc = CountedAlloc;
    plugin.Free = CountedFree;
    plugin.Realloc = CountedRealloc;
    context_ = CreateEngineContext(&plugin.Base, nullptr);
    if (!context_) {
        Fail("no engine context");
        return;
    }
    SetContextLogger(context_, CheckingLogger);
}

// The counters are shared, so contexts that overlap must end in reverse order of creation, or one
// would count the other's blocks as leaked.
CountingContext::~CountingContext()
{
    Armed = false;
    DestroyEngineContext(context_);
    FUZZ_CHECK(LiveBlocks == liveBefore_, "%lld blocks leaked",
               static_cast<long long>(LiveBlocks - liveBefore_));
    // Takes the reported leak out of the count, so an enclosing context does not report it again.
    LiveBlocks = liveBefore_;
}

uint64_t CountingContext::Allocations() const
{
    return Granted;
}

void CountingContext::FailAfter(uint64_t count)
{
    Armed = true;
    Allowance = count;
}

void CountingContext::StopFailing()
{
    Armed = false;
}

uint64_t CountingContext::Reports() const
{
    return ReportCount;
}

// ---------------------------------------------------------------------------
// Typed input

uint8_t ByteReader::Byte()
{
    // Past the end of the input this yields zeros, so a short input still gives values to each
    // reader.
    return position_ < size_ ? data_[position_++] : 0;
}

uint16_t ByteReader::U16()
{
    // The high byte is read in a statement of its own, because the order of two calls within one
    // expression is not fixed. Bytes 0x12 and 0x34 give 0x1234.
    const uint16_t high = Byte();
    return uint16_t(high << 8 | Byte());
}

uint32_t ByteReader::U32()
{
    const uint32_t high = U16();
    return high << 16 | U16();
}

float ByteReader::RawFloat()
{
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ByteReader::RawDouble()
{
    const uint64_t bits = uint64_t(U32()) << 32 | U32();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ByteReader::Parameter()
{
    static const double Specials[] = {
        0.0, 1.0, -1.0, 0.5, 2.2, 2.4, 1.0 / 2.4, 0.055, 1.0 / 1.055, 12.92, 0.04045,
        1e-4, 9.9e-5, -1e-4, 1e-9, 65535.0, 1e22, -1e22, 1e300, -1e300, 5e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
        double(std::numeric_limits<int32_t>::max()), 0.9999999, 1.0000001, 100.0, -0.0,
    };
    // The low two bits choose the kind and the upper six the special value: 20 has remainder 0,
    // and 20 >> 2 = 5 picks 2.4.
    const uint8_t kind = Byte();
    switch (kind % 4) {
    case 0:
        return Specials[(kind >> 2) % (sizeof Specials / sizeof Specials[0])];
    case 1:  // a fraction of 1/256 steps, -128..128
        return double(int16_t(U16())) / 256.0;
    case 2:  // a fraction of 1/65536 steps, -0.5..0.5 around 1
        return 1.0 + double(int16_t(U16())) / 65536.0;
    default:
        return RawDouble();
    }
}

float ByteReader::Sample()
{
    const uint8_t kind = Byte();
    switch (kind % 4) {
    case 0:
        return float(U16()) / 65535.0f;
    case 1:
        // Covers -2 up to just under 2, so samples outside the 0 to 1 of the case above occur as
        // well.
        return float(int16_t(U16())) / 16384.0f;
    case 2:
        return float(Parameter());
    default:
        return RawFloat();
    }
}

// The limit itself is a possible result: with limit 3, byte 7 gives 7 % 4 = 3. Limits under 256
// cost one byte of input, larger ones two, and zero none.
uint32_t ByteReader::Below(uint32_t limit)
{
    if (limit == 0) return 0;
    const uint32_t raw = limit < 256 ? Byte() : U16();
    return raw % (limit + 1);
}

// ---------------------------------------------------------------------------
// Scratch files

namespace {

std::string& ScratchStorage()
{
    static std::string path;
    return path;
}

// Runs at exit, so errors go into an ignored code instead of being thrown.
void RemoveScratch()
{
    std::error_code ignored;
    if (!ScratchStorage().empty()) std::filesystem::remove_all(ScratchStorage(), ignored);
}

}  // namespace

const std::string& ScratchDirectory()
{
    std::string& path = ScratchStorage();
    if (path.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "palavex-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs this writable copy. The shared
        // path is set after success, which lets a later call try again.
        if (!mkdtemp(pattern.data())) {
            Fail("no scratch directory");
            return path;
        }
        path = pattern;
        // Registered after the path string was constructed, so it runs before that string is
        // destroyed. An abort skips it and leaves the directory behind.
        std::atexit(RemoveScratch);
    }
    return path;
}

std::string ScratchPath(const char* name)
{
    return ScratchDirectory() + "/" + name;
}

bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // The file is closed even after a failed write, and the result of closing counts because
    // buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace cms::fuzz
