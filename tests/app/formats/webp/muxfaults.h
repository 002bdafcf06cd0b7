#pragma once

// Faults of libwebp's mux library on demand. The test program defines the
// mux calls that the converter's failure paths hang on (reading a frame,
// pushing one, assembling the file) and passes each on to the library,
// unless a test has asked for a fault: the library reports these failures
// for damage a test cannot write into a file (a frame it cannot give back,
// an assembly it refuses or that yields nothing), and the converter must
// not take them for success.

#include <functional>

namespace webptest {

struct MuxFaults {
    int unreadableFrame = 0;      // WebPMuxGetFrame of this frame (from 1) gives BAD_DATA
    bool assemblyFails = false;   // WebPMuxAssemble gives MEMORY_ERROR
    bool assemblyEmpty = false;   // WebPMuxAssemble gives OK with no bytes
    std::function<void()> beforePush;  // called at each WebPMuxPushFrame
};

// Puts the faults in force on the calling thread until it goes. Mux calls
// on other threads and outside such a scope reach the library untouched.
class ScopedMuxFaults {
public:
    explicit ScopedMuxFaults(MuxFaults faults);
    ~ScopedMuxFaults();
    ScopedMuxFaults(const ScopedMuxFaults&) = delete;
    ScopedMuxFaults& operator=(const ScopedMuxFaults&) = delete;
};

}  // namespace webptest
