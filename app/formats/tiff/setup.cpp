/*
 * Connects the TIFF library and the colour engine to the program, and keeps the library's last
 * error for the thread that caused it. Both kinds of error handler end in recordError, which fills
 * the thread's flag and text until clearTiffError resets them.
 */
#include "formats/tiff/setup.h"

#include "color/setup.h"
#include "tiff/formatter.h"

#include "engine.h"

#include <cstdio>
#include <cstring>

using namespace cms;

thread_local bool tiffErrorRaised = false;
thread_local char tiffErrorText[200] = {};

namespace {

// The handlers the library had before initTiffSupport; restored by
// shutdownTiffSupport. Start-up and shut-down run on one thread, before and
// after every job.
bool handlersInstalled = false;
TIFFErrorHandler earlierErrorHandler = nullptr;
TIFFErrorHandler earlierWarningHandler = nullptr;

void recordError(const char* format, va_list arguments)
{
    // The flag is raised apart from the text because a message that cannot be formatted leaves the
    // text empty, yet still counts as an error.
    tiffErrorRaised = true;
    if (std::vsnprintf(tiffErrorText, sizeof tiffErrorText, format, arguments) < 0)
        tiffErrorText[0] = '\0';
}

bool registerInto(EngineContext* context)
{
    return context && RegisterContextPlugins(context, tiffFormatterPlugin());
}

}  // namespace

void clearTiffError()
{
    tiffErrorRaised = false;
    tiffErrorText[0] = '\0';
}

void tiffErrorHandler(const char*, const char* format, va_list arguments)
{
    recordError(format, arguments);
}

void tiffWarningHandler(const char*, const char*, va_list)
{
}

int tiffHandleErrorHandler(TIFF*, void*, const char*, const char* format, va_list arguments)
{
    recordError(format, arguments);
    // A nonzero result keeps the library from passing the message on to the process-wide handler
    // too.
    return 1;
}

int tiffHandleWarningHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

bool initTiffSupport()
{
    bool registered = RegisterGlobalPlugins(tiffFormatterPlugin());
    // The call stands before && so that a failed registration does not skip the later ones.
    registered = registerInto(normalEngineContext()) && registered;
    registered = registerInto(speedEngineContext()) && registered;
    // A second start must not save this program's own handlers as the earlier ones.
    if (!handlersInstalled) {
        earlierErrorHandler = TIFFSetErrorHandler(tiffErrorHandler);
        earlierWarningHandler = TIFFSetWarningHandler(tiffWarningHandler);
        handlersInstalled = true;
    }
    return registered;
}

void shutdownTiffSupport()
{
    UnregisterGlobalPlugins();
    if (handlersInstalled) {
        TIFFSetErrorHandler(earlierErrorHandler);
        TIFFSetWarningHandler(earlierWarningHandler);
        handlersInstalled = false;
    }
}
