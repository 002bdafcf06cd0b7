// The named-colour tag types, both held in memory as a NamedColorList:
//   'clrt' a colorant table (names and PCS values, no device values),
//   'ncl2' named colours with a prefix, a suffix, PCS and device values.
#include "profile/tagtypes/handlers.h"

#include <cstring>

namespace cms {

namespace {

// Names, prefixes and suffixes take 32 bytes on file, zero-filled and not
// necessarily terminated.
constexpr uint32_t FileNameBytes = 32;
constexpr uint32_t PcsBytes = 3 * 2;

constexpr uint32_t MaxColorantTableEntries = 16;

// Flag, colour count, device coordinate count, prefix and suffix.
constexpr uint32_t NamedColor2HeaderBytes = 4 + 4 + 4 + 2 * FileNameBytes;

bool ReadBytes(ProfileStream* stream, void* buffer, uint32_t count)
{
    return stream->Read(stream, buffer, count, 1) == 1;
}

// Reads a 32-byte text field and keeps at most `keep` (32 or 31) characters.
bool ReadNameField(ProfileStream* stream, char (&text)[FileNameBytes + 1], uint32_t keep)
{
    if (!ReadBytes(stream, text, FileNameBytes)) return false;
    text[keep] = '\0';
    return true;
}

// Writes at most 32 characters of `text`, zero-filled to 32 bytes.
bool WriteNameField(ProfileStream* stream, const char* text, size_t limit)
{
    char field[FileNameBytes] = {};
    size_t n = 0;
    while (n < FileNameBytes && n < limit && text[n] != '\0') ++n;
    std::memcpy(field, text, n);
    return stream->Write(stream, FileNameBytes, field);
}

// Lists are public records: never trust their counts beyond what they hold.
uint32_t UsedColors(const NamedColorList* list)
{
    if (!list->Entries) return 0;
    return list->Count < list->Capacity ? list->Count : list->Capacity;
}

uint32_t UsedChannels(const NamedColorList* list)
{
    return list->ColorantCount < MaxNamedColorChannels ? list->ColorantCount
                                                       : MaxNamedColorChannels;
}

// A copy whose memory comes from the working context (the profile's), so
// the tag outlives the context of the list it was stored from.
void* DuplicateNamedColors(TagTypeOps* self, const void* object, uint32_t)
{
    const auto* source = static_cast<const NamedColorList*>(object);
    const uint32_t count = UsedColors(source);
    NamedColorList* copy = NewNamedColorList(self->Context, count, UsedChannels(source),
                                             source->Prefix, source->Suffix);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const NamedColor& c = source->Entries[i];
        if (!AddNamedColor(copy, c.Name, c.Pcs, c.DeviceValues)) {
            DestroyNamedColorList(copy);
            return nullptr;
        }
    }
    return copy;
}

void FreeNamedColors(TagTypeOps*, void* object)
{
    DestroyNamedColorList(static_cast<NamedColorList*>(object));
}

// ---------------------------------------------------------------------------
// 'clrt': count, then per colorant a 32-byte name and 3 PCS values.

void* ReadColorantTable(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                        uint32_t bodySize)
{
    *elementCount = 0;
    uint32_t count = 0;
    if (bodySize < 4 || !ReadBeU32(stream, &count)) return nullptr;
    if (count > MaxColorantTableEntries) {
        ReportError(self->Context, ErrorCode::OutOfRange, "Too many colorants '%d'", int(count));
        return nullptr;
    }
    if (uint64_t(count) * (FileNameBytes + PcsBytes) > bodySize - 4) return nullptr;

    NamedColorList* list = NewNamedColorList(self->Context, count, 0, "", "");
    if (!list) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        char name[FileNameBytes + 1];
        uint16_t pcs[3];
        if (!ReadNameField(stream, name, FileNameBytes) || !ReadBeU16Array(stream, 3, pcs) ||
            !AddNamedColor(list, name, pcs, nullptr)) {
            DestroyNamedColorList(list);
            return nullptr;
        }
    }
    *elementCount = 1;
    return list;
}

bool WriteColorantTable(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* list = static_cast<const NamedColorList*>(object);
    const uint32_t count = UsedColors(list);
    if (!WriteBeU32(stream, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const NamedColor& c = list->Entries[i];
        if (!WriteNameField(stream, c.Name, NamedColorNameSize) ||
            !WriteBeU16Array(stream, 3, c.Pcs))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 'ncl2': vendor flag, colour count, device coordinate count, prefix and
// suffix, then per colour a 32-byte root name, 3 PCS values and the device
// values.

void* ReadNamedColor2(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                      uint32_t bodySize)
{
    *elementCount = 0;
    EngineContext* context = self->Context;
    if (bodySize < NamedColor2HeaderBytes) return nullptr;
    uint32_t count = 0, channels = 0;
    char prefix[FileNameBytes + 1], suffix[FileNameBytes + 1];
    // Prefix and suffix keep 31 characters: a file may fill all 32 bytes.
    if (!ReadBeU32(stream, nullptr) || !ReadBeU32(stream, &count) ||
        !ReadBeU32(stream, &channels) || !ReadNameField(stream, prefix, FileNameBytes - 1) ||
        !ReadNameField(stream, suffix, FileNameBytes - 1))
        return nullptr;
    if (channels > MaxNamedColorChannels) {
        ReportError(context, ErrorCode::OutOfRange, "Too many device coordinates '%d'",
                    int(channels));
        return nullptr;
    }
    if (count > MaxNamedColors) {
        ReportError(context, ErrorCode::OutOfRange, "Too many named colors '%d'", int(count));
        return nullptr;
    }
    // The colours must be in the tag before room is made for them.
    const uint64_t colorBytes = FileNameBytes + PcsBytes + 2 * uint64_t(channels);
    if (uint64_t(count) * colorBytes > bodySize - NamedColor2HeaderBytes) return nullptr;

    NamedColorList* list = NewNamedColorList(context, count, channels, prefix, suffix);
    if (!list) {
        ReportError(context, ErrorCode::OutOfRange, "Too many named colors '%d'", int(count));
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char name[FileNameBytes + 1];
        uint16_t pcs[3];
        uint16_t device[MaxNamedColorChannels] = {};
        if (!ReadNameField(stream, name, FileNameBytes) || !ReadBeU16Array(stream, 3, pcs) ||
            !ReadBeU16Array(stream, channels, device) ||
            !AddNamedColor(list, name, pcs, device)) {
            DestroyNamedColorList(list);
            return nullptr;
        }
    }
    *elementCount = 1;
    return list;
}

bool WriteNamedColor2(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* list = static_cast<const NamedColorList*>(object);
    const uint32_t count = UsedColors(list);
    const uint32_t channels = UsedChannels(list);
    if (!WriteBeU32(stream, 0) || !WriteBeU32(stream, count) || !WriteBeU32(stream, channels) ||
        !WriteNameField(stream, list->Prefix, NamedColorAffixSize) ||
        !WriteNameField(stream, list->Suffix, NamedColorAffixSize))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const NamedColor& c = list->Entries[i];
        if (!WriteNameField(stream, c.Name, NamedColorNameSize) ||
            !WriteBeU16Array(stream, 3, c.Pcs) ||
            !WriteBeU16Array(stream, channels, c.DeviceValues))
            return false;
    }
    return true;
}

}  // namespace

const TagTypeHandlers ColorantTableTypeHandlers = {ReadColorantTable, WriteColorantTable,
                                                   DuplicateNamedColors, FreeNamedColors};
const TagTypeHandlers NamedColor2TypeHandlers = {ReadNamedColor2, WriteNamedColor2,
                                                 DuplicateNamedColors, FreeNamedColors};

}  // namespace cms
