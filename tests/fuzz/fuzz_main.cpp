// The libFuzzer entry point of one target program: each fuzz_<name> program
// links this file, the support code and exactly one target body.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cms::fuzz::Target* target = [] {
        const auto& targets = cms::fuzz::Targets();
        if (targets.size() != 1) {
            std::fprintf(stderr, "a fuzzer program needs exactly one target, it has %zu\n",
                         targets.size());
            std::abort();
        }
        return &targets.front();
    }();
    target->Body(data, size);
    return 0;
}
