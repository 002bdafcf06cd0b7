/*
 * Defines three mux calls in the program itself, so they are found before the shared library's
 * own; each returns a fault or forwards to the real function. ScopedMuxFaults sets the
 * thread-local pointer that the three consult.
 */
#include "formats/webp/muxfaults.h"

#include <webp/mux.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace webptest {
namespace {

// Null outside a scope. Use one scope at a time per thread, and destroy it on the thread that made
// it.
thread_local MuxFaults* active = nullptr;

// The library's own definition of a mux call that this program defines too.
template <typename Function>
Function library(Function, const char* name)
{
    // RTLD_NEXT skips this program's definition, which would otherwise call itself without end.
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "muxfaults: libwebpmux has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

ScopedMuxFaults::ScopedMuxFaults(MuxFaults faults)
{
    active = new MuxFaults(std::move(faults));
}

ScopedMuxFaults::~ScopedMuxFaults()
{
    delete active;
    active = nullptr;
}

}  // namespace webptest

using webptest::active;
using webptest::library;

extern "C" WebPMuxError WebPMuxGetFrame(const WebPMux* mux, uint32_t nth, WebPMuxFrameInfo* frame)
{
    static const auto real = library(&WebPMuxGetFrame, "WebPMuxGetFrame");
    // The > 0 test keeps the default 0 from matching nth 0, which the library reads as the last
    // frame.
    if (active && active->unreadableFrame > 0 && nth == uint32_t(active->unreadableFrame))
        return WEBP_MUX_BAD_DATA;
    return real(mux, nth, frame);
}

extern "C" WebPMuxError WebPMuxPushFrame(WebPMux* mux, const WebPMuxFrameInfo* frame,
                                         int copyData)
{
    static const auto real = library(&WebPMuxPushFrame, "WebPMuxPushFrame");
    if (active && active->beforePush)
        active->beforePush();
    return real(mux, frame, copyData);
}

extern "C" WebPMuxError WebPMuxAssemble(WebPMux* mux, WebPData* assembled)
{
    static const auto real = library(&WebPMuxAssemble, "WebPMuxAssemble");
    if (active && active->assemblyFails)
        return WEBP_MUX_MEMORY_ERROR;
    if (active && active->assemblyEmpty) {
        WebPDataInit(assembled);
        return WEBP_MUX_OK;
    }
    return real(mux, assembled);
}
