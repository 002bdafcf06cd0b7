// Localized texts: a list of (language, country) entries over one pool of
// 16-bit units, with the lookup that falls back from the exact pair to the
// language and then to the first entry.
#include "internal.h"

#include <cstring>

namespace cms {

namespace {

// Texts are appended to a pool that grows by doubling, while a parallel array of entries remembers
// where each text lies. The pool is typed as 16-bit units, yet offsets, lengths, PoolSize and
// PoolUsed all count bytes. Both setters convert their input and go through AddLocalizedEntry,
// which refuses a pair already present; both getters go through FindText, which checks the range
// before a byte is read. The list keeps the context it was made with, and growth and release use
// that same context.
constexpr uint32_t FirstPoolSize = 256;
// Growth stops once the pool has reached this many bytes. A size below 2^31 doubles to less than
// 2^32, so the result still fits the 32-bit PoolSize.
constexpr uint64_t PoolSizeLimit = uint64_t(1) << 31;

// Codes are packed from unsigned bytes so that V2UnicodeCode gives 0xFFFF
// whatever the signedness of char.
uint16_t PackCode(const char code[3])
{
    // The second character is read only after the first is known not to be a terminator. For "en"
    // the bytes 0x65 and 0x6E give 0x656E.
    if (!code || code[0] == '\0') return 0;
    return uint16_t((uint32_t(uint8_t(code[0])) << 8) | uint8_t(code[1]));
}

// The entry the getters read, or null. Every candidate, the exact match
// included, must lie inside the pool: lists decoded from files carry
// offsets and lengths that were never produced by the adder.
const LocalizedEntry* FindText(const MultiLocalizedUnicode* list, uint16_t language,
                               uint16_t country)
{
    if (!list || list->Capacity == 0 || !list->Entries) return nullptr;
    // Count is cut to Capacity so that a list with an inconsistent header cannot send the loop
    // past the allocated entries.
    const uint32_t count = list->Count < list->Capacity ? list->Count : list->Capacity;
    if (count == 0 || !list->Pool) return nullptr;

    // Index 0 is the answer when no language matches. With entries (en,US), (de,DE), (de,AT), a
    // request for de,AT first picks 1 and then ends at 2, de,CH stays at 1, and fr,FR gets 0.
    uint32_t chosen = 0;
    bool languageSeen = false;
    bool exact = false;
    for (uint32_t i = 0; i < count && !exact; ++i) {
        const LocalizedEntry& e = list->Entries[i];
        if (e.Language != language) continue;
        if (!languageSeen) {
            languageSeen = true;
            chosen = i;
        }
        if (e.Country == country) {
            chosen = i;
            exact = true;
        }
    }
    const LocalizedEntry* e = &list->Entries[chosen];
    // The sum is made in 64 bits because two large 32-bit values could wrap round to a small one
    // and pass. A chosen entry that fails here gives null; no other entry is tried.
    if (uint64_t(e->Offset) + e->Length > list->PoolSize) return nullptr;
    return e;
}

const uint8_t* TextBytes(const MultiLocalizedUnicode* list, const LocalizedEntry* e)
{
    // Offset is in bytes, so the pool pointer must become a byte pointer before the addition;
    // adding to the uint16_t pointer would move twice as far.
    return reinterpret_cast<const uint8_t*>(list->Pool) + e->Offset;
}

}  // namespace

MultiLocalizedUnicode* NewMultiLocalizedUnicode(EngineContext* context, uint32_t expectedEntries)
{
    // Zero is replaced by two entries, so the array is allocated from the start. The pool stays
    // null until the first text is added.
    if (expectedEntries == 0) expectedEntries = 2;
    auto* list = static_cast<MultiLocalizedUnicode*>(
        ContextAllocZeroed(context, sizeof(MultiLocalizedUnicode)));
    if (!list) return nullptr;
    list->Context = context;
    list->Entries = static_cast<LocalizedEntry*>(
        ContextAllocArray(context, expectedEntries, sizeof(LocalizedEntry)));
    if (!list->Entries) {
        ContextFree(context, list);
        return nullptr;
    }
    list->Capacity = expectedEntries;
    return list;
}

// Makes a deep copy whose memory belongs to the given context, which may differ from the source's.
// Entry offsets stay valid because the pool is copied from its first byte.
MultiLocalizedUnicode* CopyLocalizedInto(EngineContext* context,
                                         const MultiLocalizedUnicode* list)
{
    if (!list) return nullptr;
    // Hand-made or decoded lists are copied defensively: never more entries
    // than were allocated, never more pool than exists.
    const uint32_t count = list->Entries ? (list->Count < list->Capacity ? list->Count
                                                                          : list->Capacity)
                                         : 0;
    // At least one entry is requested, so a source with Capacity 0 still gives a copy with an
    // entry array.
    const uint32_t capacity = list->Capacity > 0 ? list->Capacity : 1;
    const uint32_t used = list->Pool ? (list->PoolUsed < list->PoolSize ? list->PoolUsed
                                                                        : list->PoolSize)
                                     : 0;

    auto* copy = static_cast<MultiLocalizedUnicode*>(
        ContextAllocZeroed(context, sizeof(MultiLocalizedUnicode)));
    if (!copy) return nullptr;
    copy->Context = context;
    copy->Entries = static_cast<LocalizedEntry*>(
        ContextAllocArray(context, capacity, sizeof(LocalizedEntry)));
    if (!copy->Entries) {
        // The record was allocated zeroed, so members not yet filled are null rather than garbage
        // when the half-built copy is destroyed.
        DestroyMultiLocalizedUnicode(copy);
        return nullptr;
    }
    copy->Capacity = capacity;
    if (count > 0)
        std::memcpy(copy->Entries, list->Entries, size_t(count) * sizeof(LocalizedEntry));
    copy->Count = count;
    if (used > 0) {
        copy->Pool = static_cast<uint16_t*>(ContextDupMemory(context, list->Pool, used));
        if (!copy->Pool) {
            DestroyMultiLocalizedUnicode(copy);
            return nullptr;
        }
        // The copy's pool has no spare room: its size is just the bytes in use, so the next
        // non-empty text added to it makes the pool grow.
        copy->PoolSize = used;
        copy->PoolUsed = used;
    }
    return copy;
}

MultiLocalizedUnicode* CopyMultiLocalizedUnicode(const MultiLocalizedUnicode* list)
{
    if (!list) return nullptr;
    return CopyLocalizedInto(list->Context, list);
}

void DestroyMultiLocalizedUnicode(MultiLocalizedUnicode* list)
{
    if (!list) return;
    ContextFree(list->Context, list->Entries);
    ContextFree(list->Context, list->Pool);
    // The record goes last because the two calls before it still read Context, Entries and Pool
    // from it.
    ContextFree(list->Context, list);
}

// Appends one text and returns false on a duplicate pair, a size limit or a failed allocation. The
// entry and both counters are written only after all the steps that can fail, so a refused add
// leaves the existing texts as they were, though the entry array may already have grown.
bool AddLocalizedEntry(MultiLocalizedUnicode* list, uint32_t byteLength, const void* units,
                       uint16_t language, uint16_t country)
{
    if (!list || (byteLength > 0 && !units)) return false;
    for (uint32_t i = 0; i < list->Count; ++i)
        if (list->Entries[i].Language == language && list->Entries[i].Country == country)
            return false;

    if (list->Count >= list->Capacity) {
        // The doubling is done in 64 bits: from 2^31 entries it gives 2^32, which the next line
        // can then reject instead of seeing a wrapped 0.
        const uint64_t capacity = list->Capacity > 0 ? uint64_t(list->Capacity) * 2 : 2;
        if (capacity > 0xFFFFFFFFu) return false;
        void* grown = ContextRealloc(list->Context, list->Entries,
                                     uint64_t(capacity) * sizeof(LocalizedEntry));
        if (!grown) return false;
        list->Entries = static_cast<LocalizedEntry*>(grown);
        list->Capacity = uint32_t(capacity);
    }

    const uint64_t needed = uint64_t(list->PoolUsed) + byteLength;
    if (needed > list->PoolSize) {
        uint64_t size = list->PoolSize;
        // Doubles until the text fits. With 250 bytes used of 256, adding 20 needs 270 and gives
        // 512; a first text of 600 bytes goes 0, 256, 512, 1024.
        while (size < needed) {
            if (size >= PoolSizeLimit) return false;
            size = size == 0 ? FirstPoolSize : size * 2;
        }
        void* grown = ContextRealloc(list->Context, list->Pool, size);
        if (!grown) return false;
        list->Pool = static_cast<uint16_t*>(grown);
        list->PoolSize = uint32_t(size);
    }

    if (byteLength > 0)
        std::memcpy(reinterpret_cast<uint8_t*>(list->Pool) + list->PoolUsed, units, byteLength);
    LocalizedEntry& e = list->Entries[list->Count];
    e.Language = language;
    e.Country = country;
    e.Offset = list->PoolUsed;
    e.Length = byteLength;
    list->PoolUsed += byteLength;
    ++list->Count;
    return true;
}

bool SetLocalizedAscii(MultiLocalizedUnicode* list, const char language[3], const char country[3],
                       const char* text)
{
    if (!list || !text) return false;
    const size_t length = std::strlen(text);
    if (length == 0) {
        // An empty text is stored as one zero unit. With a length of 0 a list holding nothing else
        // would have no pool, and FindText would report no text at all.
        const uint16_t zero = 0;
        return AddLocalizedEntry(list, sizeof zero, &zero, PackCode(language), PackCode(country));
    }
    if (uint64_t(length) * 2 > PoolSizeLimit) return false;
    auto* units =
        static_cast<uint16_t*>(ContextAllocArray(list->Context, length, sizeof(uint16_t)));
    if (!units) return false;
    // Going through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes 0x00E9,
    // not 0xFFE9.
    for (size_t i = 0; i < length; ++i) units[i] = uint8_t(text[i]);
    const bool ok = AddLocalizedEntry(list, uint32_t(length * 2), units, PackCode(language),
                                      PackCode(country));
    // The widened text is only a temporary, since AddLocalizedEntry has copied it into the pool;
    // it is freed whether or not the add succeeded.
    ContextFree(list->Context, units);
    return ok;
}

bool SetLocalizedWide(MultiLocalizedUnicode* list, const char language[3], const char country[3],
                      const char16_t* text)
{
    if (!list || !text) return false;
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
        // Testing inside the scan ends it at the limit and keeps the byte count within the 32-bit
        // cast below.
        if (uint64_t(length) * 2 > PoolSizeLimit) return false;
    }
    if (length == 0) {
        const uint16_t zero = 0;
        return AddLocalizedEntry(list, sizeof zero, &zero, PackCode(language), PackCode(country));
    }
    return AddLocalizedEntry(list, uint32_t(length * 2), text, PackCode(language),
                             PackCode(country));
}

uint32_t GetLocalizedAscii(const MultiLocalizedUnicode* list, const char language[3],
                           const char country[3], char* buffer, uint32_t bufferSize)
{
    const LocalizedEntry* e = FindText(list, PackCode(language), PackCode(country));
    if (!e) return 0;
    uint32_t units = e->Length / 2;
    // Without a buffer the result is the size to allocate, terminator included. A 10-byte text has
    // 5 units and gives 6; with a bufferSize of 4, three characters and the terminator are written
    // and 4 is returned.
    if (!buffer) return units + 1;
    if (bufferSize == 0) return 0;
    if (units > bufferSize - 1) units = bufferSize - 1;
    const uint8_t* source = TextBytes(list, e);
    for (uint32_t i = 0; i < units; ++i) {
        uint16_t unit;
        // A decoded entry may have an odd offset, so the unit is copied bytewise rather than read
        // through a possibly misaligned pointer.
        std::memcpy(&unit, source + size_t(i) * 2, sizeof unit);
        buffer[i] = unit < 0xFF ? char(unit) : '?';
    }
    buffer[units] = '\0';
    return units + 1;
}

uint32_t GetLocalizedWide(const MultiLocalizedUnicode* list, const char language[3],
                          const char country[3], char16_t* buffer, uint32_t bufferBytes)
{
    const LocalizedEntry* e = FindText(list, PackCode(language), PackCode(country));
    if (!e) return 0;
    uint32_t bytes = e->Length;
    if (!buffer) return bytes + 2;
    if (bufferBytes < 2) return 0;
    // Sizes here are bytes, unlike in GetLocalizedAscii, and two are kept back for the terminator.
    // A 10-byte text in an 8-byte buffer is cut to 6 bytes, the zero goes to index 3, and 8 is
    // returned.
    if (bytes > bufferBytes - 2) bytes = bufferBytes - 2;
    if (bytes > 0) std::memcpy(buffer, TextBytes(list, e), bytes);
    buffer[bytes / 2] = 0;
    return bytes + 2;
}

}  // namespace cms
