// What every fuzz target shares: the target registry, the check that turns
// a broken invariant into a finding, a context whose memory is counted (and
// can be made to fail), a reader of typed values from the input bytes, and
// a private scratch directory.
//
// A target is a plain function of the input bytes. The libFuzzer program of
// the target calls it from LLVMFuzzerTestOneInput; the ordinary test suite
// calls the same function on the inputs kept under tests/fixtures/fuzz, so
// the regular g++ build replays every past finding.
#pragma once

#include "internal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cms::fuzz {

// How the engine took an input. Rejected: it refused the input cleanly
// (the loader returned null). Accepted: it read the input and every
// operation on the result ran.
enum class Outcome { Rejected, Accepted };

using TargetBody = Outcome (*)(const uint8_t* data, size_t size);

struct Target {
    const char* Name;
    TargetBody Body;
};

// Every target linked into the program, in registration order.
const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

struct TargetRegistrar {
    TargetRegistrar(const char* name, TargetBody body);
};

// Registers a target body under a name; the name is also the name of its
// fuzzer program (fuzz_<name>), its seed folder (tests/fuzz/corpus/<name>)
// and its regression folder (tests/fixtures/fuzz/<name>).
#define PALAVEX_FUZZ_TARGET(name, body) \
    static const ::cms::fuzz::TargetRegistrar palavexFuzzTargetRegistrar_##body(name, body)

// A broken invariant. Under libFuzzer the message is printed and the
// process aborts, so the input is kept as a finding; the regression test
// installs a handler that records a test failure instead.
using FailureHandler = void (*)(const char* message);
void SetFailureHandler(FailureHandler handler);  // null: print and abort
void Fail(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
#define FUZZ_CHECK(condition, ...)                  \
    do {                                            \
        if (!(condition)) ::cms::fuzz::Fail(__VA_ARGS__); \
    } while (0)

// An engine context whose memory plug-in counts the blocks it hands out and,
// once armed, refuses every allocation after the given number. Every report
// is checked for length. Destroying it checks that no block is left: a leak
// is a finding even where no leak checker runs.
class CountingContext {
public:
    CountingContext();
    ~CountingContext();
    CountingContext(const CountingContext&) = delete;
    CountingContext& operator=(const CountingContext&) = delete;

    EngineContext* get() const { return context_; }
    operator EngineContext*() const { return context_; }

    // Allocations granted since the context was made.
    uint64_t Allocations() const;
    // Grants `count` more allocations, then refuses all of them.
    void FailAfter(uint64_t count);
    void StopFailing();
    uint64_t Reports() const;

private:
    EngineContext* context_;
    int64_t liveBefore_;
};

// Typed values taken from the front of the input; once it is used up every
// value is 0, so any input is a complete program.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }
    size_t Remaining() const { return size_ - position_; }
    uint8_t Byte();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    float RawFloat();    // any bit pattern: NaN, infinities, subnormals
    double RawDouble();  // likewise
    // Mostly values a caller would use (small fractions, the edges of
    // 0..1, the tiny limit, huge and non-finite ones), sometimes any bits.
    double Parameter();
    float Sample();
    // A value of 0..limit, drawn from 1 or 2 bytes by the size of limit.
    uint32_t Below(uint32_t limit);

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// A directory of this process under the system's temporary folder, made on
// first use and removed at exit.
const std::string& ScratchDirectory();
std::string ScratchPath(const char* name);
bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace cms::fuzz
