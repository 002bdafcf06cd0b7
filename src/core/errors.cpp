// Error reports, locale-free number text and small helpers.
#include "internal.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <sys/types.h>

namespace cms {

namespace {

// One "C" locale for the process, made on first use. uselocale() switches
// only the calling thread, so formatting never races with a program that
// changes the global locale.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Switches the thread's locale for the life of the object. `previous` stays zero if the C locale
// could not be made or uselocale() failed, and the destructor then changes nothing.
struct ScopedCLocale {
    locale_t previous = locale_t(0);
    ScopedCLocale()
    {
        if (locale_t c = CLocale()) previous = uselocale(c);
    }
    ~ScopedCLocale()
    {
        if (previous) uselocale(previous);
    }
};

// The C locale's toupper, whatever locale the process runs in.
int AsciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

}  // namespace

// Returns vsnprintf's count: the length the whole text needs, which can exceed what was stored, or
// a negative value on failure.
int FormatTextV(char* buffer, size_t size, const char* format, va_list args)
{
    ScopedCLocale scope;
    return std::vsnprintf(buffer, size, format, args);
}

int FormatText(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatTextV(buffer, size, format, args);
    va_end(args);
    return n;
}

double ParseDouble(const char* text, char** end)
{
    if (locale_t c = CLocale()) return strtod_l(text, end, c);
    return std::strtod(text, end);
}

// Text beyond 1023 characters is cut. The logger is handed the context as the caller gave it, even
// when the record found is the global one.
void ReportError(EngineContext* context, ErrorCode code, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // A formatting failure still reaches the logger, with empty text.
    if (FormatTextV(text, sizeof text, format, args) < 0) text[0] = 0;
    va_end(args);
    text[sizeof text - 1] = 0;
    auto* record = SlotRecord<LoggerSlotRecord>(context, ContextSlot::Logger);
    if (record && record->Logger) record->Logger(context, code, text);
}

void SetContextLogger(EngineContext* context, ErrorLogger logger)
{
    auto* record = SlotRecord<LoggerSlotRecord>(context, ContextSlot::Logger);
    if (record) record->Logger = logger;
}

// The record is copied into the context's own pool, so SetContextLogger on one context leaves the
// others alone. If the copy fails the slot stays null, and LookupContextSlot serves the global
// record.
void InitLoggerSlot(EngineContext* context, const EngineContext* source)
{
    static const LoggerSlotRecord defaults = {nullptr};  // reports are dropped
    const void* from = source ? source->Slots[size_t(ContextSlot::Logger)] : &defaults;
    void* record = PluginPoolDup(context, from, sizeof(LoggerSlotRecord));
    if (record) context->Slots[size_t(ContextSlot::Logger)] = record;
}

// The high byte comes first: 0x61626364 gives "abcd". The bytes are not checked for being
// printable.
void SignatureToText(char text[5], uint32_t signature)
{
    text[0] = char(signature >> 24);
    text[1] = char(signature >> 16);
    text[2] = char(signature >> 8);
    text[3] = char(signature);
    text[4] = 0;
}

// On success the stream is back at the position it had. A stream that cannot seek gives -1.
int64_t StreamLength(FILE* stream)
{
    const off_t here = ftello(stream);
    if (here < 0) return -1;
    if (fseeko(stream, 0, SEEK_END) != 0) return -1;
    const off_t length = ftello(stream);
    if (fseeko(stream, here, SEEK_SET) != 0) return -1;
    return length;
}

// "abc" against "ABD" stops at the third character and gives 67 - 68 = -1. A string that is a
// prefix of the other sorts first, because its closing 0 is compared.
int CompareNoCase(const char* a, const char* b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    while (AsciiUpper(*pa) == AsciiUpper(*pb)) {
        if (*pa == 0) return 0;
        ++pa;
        ++pb;
    }
    return AsciiUpper(*pa) - AsciiUpper(*pb);
}

}  // namespace cms
