// The 'bfd ' tag type: under-colour removal and black generation, two 16-bit
// tables and a description, held in memory as a UcrBgRecord.
#include "profile/tagtypes/handlers.h"

namespace cms {

namespace {

// A description longer than this is refused.
constexpr uint32_t MaxDescriptionBytes = 32000;
// Passed for both code arguments when the text is stored and again when it is fetched, so reading
// and writing must keep using the same value.
constexpr char NoCode[3] = {0, 0, 0};

// Rebuilds the curve from its table and segments in the given context; null comes back for a null
// source as well as for a failed build.
ToneCurve* CopyCurveInto(EngineContext* context, const ToneCurve* curve)
{
    if (!curve) return nullptr;
    return NewToneCurve(context, curve->TableEntries, curve->SegmentCount, curve->Segments,
                        curve->Table);
}

// Also clears up half-built records: after a failed read or duplicate, the members not reached yet
// are still null when they arrive here.
void FreeRecord(EngineContext* context, UcrBgRecord* record)
{
    DestroyToneCurve(record->Ucr);
    DestroyToneCurve(record->Bg);
    DestroyMultiLocalizedUnicode(record->Description);
    ContextFree(context, record);
}

// A count and that many u16 values as a tabulated curve; *left (the bytes
// of the body not read yet) must hold them all.
ToneCurve* ReadTable(EngineContext* context, ProfileStream* stream, uint64_t* left)
{
    uint32_t count = 0;
    if (*left < 4 || !ReadBeU32(stream, &count)) return nullptr;
    *left -= 4;
    // Widened before doubling: a count of 0x80000000 would wrap to 0 in 32 bits and pass the size
    // check below.
    const uint64_t bytes = uint64_t(count) * 2;
    if (bytes > *left) return nullptr;
    *left -= bytes;
    if (count == 0 || count > MaxCurveTableEntries) return nullptr;
    auto* values = static_cast<uint16_t*>(ContextAllocArray(context, count, sizeof(uint16_t)));
    if (!values) return nullptr;
    // The values are only a staging buffer, released below whether or not the read and the build
    // succeed.
    ToneCurve* curve =
        ReadBeU16Array(stream, count, values) ? BuildCurveFromTable16(context, count, values)
                                              : nullptr;
    ContextFree(context, values);
    return curve;
}

// The text that fills the rest of the body, stored without language.
MultiLocalizedUnicode* ReadDescription(EngineContext* context, ProfileStream* stream,
                                       uint32_t size)
{
    // One byte more than the body holds, for the terminator added below, because the stored text
    // need not end in one.
    auto* text = static_cast<char*>(ContextAlloc(context, size_t(size) + 1));
    if (!text) return nullptr;
    MultiLocalizedUnicode* list = nullptr;
    // The text is read as one item of size bytes, so a short stream fails as a whole. An empty
    // text skips the read and is stored as an empty string.
    if (size == 0 || stream->Read(stream, text, size, 1) == 1) {
        text[size] = '\0';
        list = NewMultiLocalizedUnicode(context, 1);
        if (list && !SetLocalizedAscii(list, NoCode, NoCode, text)) {
            DestroyMultiLocalizedUnicode(list);
            list = nullptr;
        }
    }
    ContextFree(context, text);
    return list;
}

void* ReadUcrBg(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                uint32_t bodySize)
{
    *elementCount = 0;
    EngineContext* context = self->Context;
    if (bodySize < 4) return nullptr;
    // Zeroed so that FreeRecord can run at any point of the chain below.
    auto* record = static_cast<UcrBgRecord*>(ContextAllocZeroed(context, sizeof(UcrBgRecord)));
    if (!record) return nullptr;
    uint64_t left = bodySize;
    // The order is the order in the stream, and the first failure stops the chain. For a body of
    // 21 bytes with tables of 2 and 1 entries, left goes 21, 13, 7, and the description takes
    // those 7 bytes.
    bool ok = (record->Ucr = ReadTable(context, stream, &left)) != nullptr &&
              (record->Bg = ReadTable(context, stream, &left)) != nullptr &&
              left <= MaxDescriptionBytes &&
              (record->Description = ReadDescription(context, stream, uint32_t(left))) !=
                  nullptr;
    if (!ok) {
        FreeRecord(context, record);
        return nullptr;
    }
    *elementCount = 1;
    return record;
}

bool HasTable(const ToneCurve* curve)
{
    return curve && curve->TableEntries > 0 && curve->Table;
}

// Mirrors ReadTable: the count, then the entries. A curve without a table is refused before its
// count goes out.
bool WriteTable(ProfileStream* stream, const ToneCurve* curve)
{
    if (!HasTable(curve)) return false;
    return WriteBeU32(stream, curve->TableEntries) &&
           WriteBeU16Array(stream, curve->TableEntries, curve->Table);
}

bool WriteUcrBg(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* record = static_cast<const UcrBgRecord*>(object);
    // The text follows the tables with no length of its own, since the reader takes whatever
    // remains of the body.
    if (!WriteTable(stream, record->Ucr) || !WriteTable(stream, record->Bg)) return false;
    // The text with its terminator; a missing text is written as an empty one.
    const uint32_t size = GetLocalizedAscii(record->Description, NoCode, NoCode, nullptr, 0);
    if (size == 0) return WriteBeU8(stream, 0);
    // The call above, without a buffer, only measured the text; the second one fills a buffer of
    // exactly that size.
    auto* text = static_cast<char*>(ContextAlloc(self->Context, size));
    if (!text) return false;
    GetLocalizedAscii(record->Description, NoCode, NoCode, text, size);
    const bool ok = stream->Write(stream, size, text);
    ContextFree(self->Context, text);
    return ok;
}

// Each member gets its own copy because FreeRecord destroys the members together with their
// record.
void* DuplicateUcrBg(TagTypeOps* self, const void* object, uint32_t)
{
    EngineContext* context = self->Context;
    const auto* source = static_cast<const UcrBgRecord*>(object);
    // Both tables are needed to write the tag again.
    if (!HasTable(source->Ucr) || !HasTable(source->Bg)) return nullptr;
    auto* copy = static_cast<UcrBgRecord*>(ContextAllocZeroed(context, sizeof(UcrBgRecord)));
    if (!copy) return nullptr;
    // A source without a description is valid and leaves the copy's null, whereas a description
    // that fails to copy fails the whole duplicate.
    const bool ok =
        (copy->Ucr = CopyCurveInto(context, source->Ucr)) != nullptr &&
        (copy->Bg = CopyCurveInto(context, source->Bg)) != nullptr &&
        (!source->Description ||
         (copy->Description = CopyLocalizedInto(context, source->Description)) != nullptr);
    if (!ok) {
        FreeRecord(context, copy);
        return nullptr;
    }
    return copy;
}

// The object must not be null, as its members are read before it is released.
void FreeUcrBg(TagTypeOps* self, void* object)
{
    FreeRecord(self->Context, static_cast<UcrBgRecord*>(object));
}

}  // namespace

const TagTypeHandlers UcrBgTypeHandlers = {ReadUcrBg, WriteUcrBg, DuplicateUcrBg, FreeUcrBg};

}  // namespace cms
