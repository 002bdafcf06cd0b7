// The 'dict' tag type (behind the 'meta' tag), held in memory as a
// Dictionary: a table of records naming, by offset and size from the tag
// start, each entry's name and value (16-bit units without terminator) and
// optionally its display name and display value ('mluc' bodies).
//
// The dictionary lists its entries in the order of the file's records, and
// a copy keeps the order, so that reading, storing and writing a dictionary
// never shuffles it.
#include "profile/tagtypes/handlers.h"

namespace cms {

namespace {

constexpr uint32_t TypeBaseBytes = 8;
constexpr uint32_t DictHeaderBytes = 8;  // count, record length

// Record lengths: name and value; with display names; with display values.
constexpr uint32_t PlainRecord = 16;
constexpr uint32_t NamedRecord = 24;
constexpr uint32_t FullRecord = 32;

// The offset/size pairs of a record, in file order.
enum Column : uint32_t { NameColumn = 0, ValueColumn = 1, DisplayNameColumn = 2,
                         DisplayValueColumn = 3 };

struct Span {
    uint32_t Offset;  // from the tag start; 0: absent
    uint32_t Size;    // bytes
};

// Whether `size` bytes at `offset` (from the tag start) lie in the body.
bool InBody(const Span& span, uint32_t bodySize)
{
    return span.Offset >= TypeBaseBytes &&
           uint64_t(span.Offset) + span.Size <= uint64_t(bodySize) + TypeBaseBytes;
}

// Appends entries behind the last one, so the list keeps the order in
// which they come.
struct DictionaryAppender {
    Dictionary* Target;
    DictionaryEntry* First = nullptr;
    DictionaryEntry** Link = &First;

    bool Append(const char16_t* name, const char16_t* value, const MultiLocalizedUnicode* dn,
                const MultiLocalizedUnicode* dv)
    {
        Target->Head = nullptr;
        const bool ok = AddDictionaryEntry(Target, name, value, dn, dv);
        if (ok) {
            *Link = Target->Head;
            Link = &Target->Head->Next;
        }
        Target->Head = First;
        return ok;
    }
};

// ---------------------------------------------------------------------------
// Reading

// The units of a name or value as a terminated text; *text stays null for
// an absent one (offset 0).
bool ReadUnits(EngineContext* context, ProfileStream* stream, uint32_t tagStart,
               const Span& span, uint32_t bodySize, char16_t** text)
{
    *text = nullptr;
    if (span.Offset == 0) return true;
    if (!InBody(span, bodySize) || !stream->Seek(stream, tagStart + span.Offset)) return false;
    const uint32_t count = span.Size / 2;
    auto* units =
        static_cast<char16_t*>(ContextAllocArray(context, size_t(count) + 1, sizeof(char16_t)));
    if (!units) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t unit = 0;
        if (!ReadBeU16(stream, &unit)) {
            ContextFree(context, units);
            return false;
        }
        units[i] = char16_t(unit);
    }
    units[count] = 0;
    *text = units;
    return true;
}

// A display text, read when both its offset and size are given.
bool ReadDisplayText(TagTypeOps* self, ProfileStream* stream, uint32_t tagStart,
                     const Span& span, uint32_t bodySize, MultiLocalizedUnicode** text)
{
    *text = nullptr;
    if (span.Offset == 0 || span.Size == 0) return true;
    if (!InBody(span, bodySize) || !stream->Seek(stream, tagStart + span.Offset)) return false;
    uint32_t count = 0;
    *text = static_cast<MultiLocalizedUnicode*>(
        MultiLocalizedUnicodeTypeHandlers.Read(self, stream, &count, span.Size));
    return *text != nullptr;
}

// Reads the record at the stream's position and appends its entry.
bool ReadRecord(TagTypeOps* self, ProfileStream* stream, uint32_t tagStart, uint32_t bodySize,
                uint32_t length, DictionaryAppender* appender)
{
    EngineContext* context = self->Context;
    Span spans[4] = {};
    for (uint32_t c = 0; c < length / 8; ++c)
        if (!ReadBeU32(stream, &spans[c].Offset) || !ReadBeU32(stream, &spans[c].Size))
            return false;

    char16_t* name = nullptr;
    char16_t* value = nullptr;
    MultiLocalizedUnicode* displayName = nullptr;
    MultiLocalizedUnicode* displayValue = nullptr;
    bool ok = ReadUnits(context, stream, tagStart, spans[NameColumn], bodySize, &name) &&
              ReadUnits(context, stream, tagStart, spans[ValueColumn], bodySize, &value) &&
              ReadDisplayText(self, stream, tagStart, spans[DisplayNameColumn], bodySize,
                              &displayName) &&
              ReadDisplayText(self, stream, tagStart, spans[DisplayValueColumn], bodySize,
                              &displayValue);
    // Only the name is required: an entry without value is written with
    // offset and size 0, and must read back.
    if (ok && !name) {
        ReportError(context, ErrorCode::CorruptData, "Bad dictionary Name/Value");
        ok = false;
    }
    if (ok) ok = appender->Append(name, value, displayName, displayValue);
    ContextFree(context, name);
    ContextFree(context, value);
    DestroyMultiLocalizedUnicode(displayName);
    DestroyMultiLocalizedUnicode(displayValue);
    return ok;
}

void* ReadDict(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
               uint32_t bodySize)
{
    *elementCount = 0;
    EngineContext* context = self->Context;
    if (bodySize < DictHeaderBytes) return nullptr;
    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return nullptr;
    const uint32_t tagStart = bodyStart - TypeBaseBytes;

    uint32_t count = 0, length = 0;
    if (!ReadBeU32(stream, &count) || !ReadBeU32(stream, &length)) return nullptr;
    if (length != PlainRecord && length != NamedRecord && length != FullRecord) {
        ReportError(context, ErrorCode::Unsupported, "Unknown record length in dictionary '%d'",
                    int(length));
        return nullptr;
    }
    // The records must all be in the body before anything is read for them.
    if (uint64_t(count) * length > bodySize - DictHeaderBytes) return nullptr;

    Dictionary* dictionary = NewDictionary(context);
    if (!dictionary) return nullptr;
    DictionaryAppender appender{dictionary};
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = bodyStart + DictHeaderBytes + i * length;
        if (!stream->Seek(stream, at) ||
            !ReadRecord(self, stream, tagStart, bodySize, length, &appender)) {
            DestroyDictionary(dictionary);
            return nullptr;
        }
    }
    *elementCount = 1;
    return dictionary;
}

// ---------------------------------------------------------------------------
// Writing

bool WriteZeros(ProfileStream* stream, uint64_t count)
{
    static const uint8_t zeros[256] = {};
    while (count > 0) {
        const uint32_t piece = count < sizeof zeros ? uint32_t(count) : uint32_t(sizeof zeros);
        if (!stream->Write(stream, piece, zeros)) return false;
        count -= piece;
    }
    return true;
}

// Writes a name or value without its terminator; an absent one is 0, 0.
bool WriteUnits(ProfileStream* stream, uint32_t tagStart, const char16_t* text, Span* span)
{
    *span = Span{0, 0};
    if (!text) return true;
    const uint32_t start = stream->Tell(stream);
    uint64_t bytes = 0;
    for (const char16_t* u = text; *u; ++u, bytes += 2)
        if (!WriteBeU16(stream, uint16_t(*u))) return false;
    if (bytes > UINT32_MAX) return false;
    *span = Span{start - tagStart, uint32_t(bytes)};
    return true;
}

bool WriteDisplayText(TagTypeOps* self, ProfileStream* stream, uint32_t tagStart,
                      const MultiLocalizedUnicode* text, Span* span)
{
    *span = Span{0, 0};
    if (!text) return true;
    const uint32_t start = stream->Tell(stream);
    if (!MultiLocalizedUnicodeTypeHandlers.Write(self, stream,
                                                 const_cast<MultiLocalizedUnicode*>(text), 1))
        return false;
    *span = Span{start - tagStart, stream->Tell(stream) - start};
    return true;
}

bool WriteDict(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* dictionary = static_cast<const Dictionary*>(object);
    if (!dictionary) return false;
    EngineContext* context = self->Context;

    uint32_t count = 0;
    bool anyName = false, anyValue = false;
    for (const DictionaryEntry* e = dictionary->Head; e; e = e->Next) {
        if (!e->Name || count == UINT32_MAX) return false;
        ++count;
        anyName = anyName || e->DisplayName;
        anyValue = anyValue || e->DisplayValue;
    }
    const uint32_t length = anyValue ? FullRecord : anyName ? NamedRecord : PlainRecord;
    const uint32_t columns = length / 8;

    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return false;
    const uint32_t tagStart = bodyStart - TypeBaseBytes;
    if (!WriteBeU32(stream, count) || !WriteBeU32(stream, length)) return false;
    const uint32_t tableAt = stream->Tell(stream);
    if (!WriteZeros(stream, uint64_t(count) * length)) return false;
    if (count == 0) return true;

    auto* spans = static_cast<Span*>(ContextAllocArray(context, count, sizeof(Span) * columns));
    if (!spans) return false;
    bool ok = true;
    uint32_t i = 0;
    for (const DictionaryEntry* e = dictionary->Head; ok && e; e = e->Next, ++i) {
        Span* record = spans + size_t(i) * columns;
        ok = WriteUnits(stream, tagStart, e->Name, &record[NameColumn]) &&
             WriteUnits(stream, tagStart, e->Value, &record[ValueColumn]);
        if (ok && columns > DisplayNameColumn)
            ok = WriteDisplayText(self, stream, tagStart, e->DisplayName,
                                  &record[DisplayNameColumn]);
        if (ok && columns > DisplayValueColumn)
            ok = WriteDisplayText(self, stream, tagStart, e->DisplayValue,
                                  &record[DisplayValueColumn]);
    }

    // Fill the table in, then return to the end for the padding.
    const uint32_t end = stream->Tell(stream);
    ok = ok && stream->Seek(stream, tableAt);
    for (size_t k = 0; ok && k < size_t(count) * columns; ++k)
        ok = WriteBeU32(stream, spans[k].Offset) && WriteBeU32(stream, spans[k].Size);
    ok = ok && stream->Seek(stream, end);
    ContextFree(context, spans);
    return ok;
}

// ---------------------------------------------------------------------------
// Copies keep the order of the entries, and take their memory from the
// working context (the profile's).

void* DuplicateDict(TagTypeOps* self, const void* object, uint32_t)
{
    const auto* source = static_cast<const Dictionary*>(object);
    Dictionary* copy = NewDictionary(self->Context);
    if (!copy) return nullptr;
    DictionaryAppender appender{copy};
    for (const DictionaryEntry* e = source->Head; e; e = e->Next) {
        if (!appender.Append(e->Name, e->Value, e->DisplayName, e->DisplayValue)) {
            DestroyDictionary(copy);
            return nullptr;
        }
    }
    return copy;
}

void FreeDict(TagTypeOps*, void* object)
{
    DestroyDictionary(static_cast<Dictionary*>(object));
}

}  // namespace

const TagTypeHandlers DictTypeHandlers = {ReadDict, WriteDict, DuplicateDict, FreeDict};

}  // namespace cms
