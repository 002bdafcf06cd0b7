#pragma once

// What the program sets up around the TIFF library: the formatter plug-in
// in the engine contexts, and the library's error and warning handlers with
// the record of the last error.
//
// The library reports a failure by calling an error handler and returning a
// failure value. The handlers here keep the message for the converter, which
// shows it as the job's message. They keep it per thread: the library calls
// its handlers on the thread that made the call, and every TIFF call of a
// job runs on that job's pool thread, so jobs converting at the same time
// never see each other's messages.

#include <cstdarg>

#include <tiffio.h>

// The last error the TIFF library reported on this thread, at most 199
// characters, and whether one was reported since the converter last cleared
// the flag.
extern thread_local bool tiffErrorRaised;
extern thread_local char tiffErrorText[200];
// Clears the flag and the text.
void clearTiffError();

// The process-wide handlers (TIFFSetErrorHandler, TIFFSetWarningHandler):
// the error handler raises the flag and formats the message, without the
// module name, into the text; the warning handler ignores every message.
void tiffErrorHandler(const char* module, const char* format, va_list arguments);
void tiffWarningHandler(const char* module, const char* format, va_list arguments);
// The same two as per-handle handlers for the library's open options, so the
// converter's files report here whatever handler another part of the
// process installs. Both return 1: the message is handled.
int tiffHandleErrorHandler(TIFF* tiff, void* userData, const char* module, const char* format,
                           va_list arguments);
int tiffHandleWarningHandler(TIFF* tiff, void* userData, const char* module,
                             const char* format, va_list arguments);

// Registers the TIFF formatter plug-in in the engine's global context and in
// the normal and speed contexts of the colour set-up (so it runs after
// initColorEngine), then installs the two process-wide handlers. False when
// a registration failed or the colour set-up has no contexts.
bool initTiffSupport();
// Undoes initTiffSupport after shutdownColorEngine: unregisters the global
// context's plug-ins (the TIFF formatter is the program's only global one)
// and gives the library its earlier handlers back. The contexts' copies go
// with the contexts: the next start makes new ones and registers again.
void shutdownTiffSupport();
