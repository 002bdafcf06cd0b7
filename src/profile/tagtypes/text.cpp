// The text tag types, all held in memory as a MultiLocalizedUnicode:
//   'text' plain ASCII, 'desc' the version-2 text description (ASCII, an
//   optional Unicode form and a ScriptCode part), 'mluc' texts per language
//   and country, 'crdi' the five counted texts of the CRD information.
// Also the embedded texts that profile-sequence bodies carry.
#include "profile/tagtypes/handlers.h"

#include <cstring>

namespace cms {

namespace {


constexpr uint32_t TypeBaseBytes = 8;
constexpr char NoCode[3] = {0, 0, 0};

// The first version that embeds texts as 'mluc' (4.0).
constexpr uint32_t FirstVersion4 = 0x04000000u;

// Reads `count` raw bytes into a new zero-terminated buffer, or null.
char* ReadTextBytes(EngineContext* context, ProfileStream* stream, uint32_t count)
{
    auto* text = static_cast<char*>(ContextAlloc(context, size_t(count) + 1));
    if (!text) return nullptr;
    if (count > 0 && stream->Read(stream, text, count, 1) != 1) {
        ContextFree(context, text);
        return nullptr;
    }
    text[count] = '\0';
    return text;
}

// Reads `count` bytes and stores them (cut at their first zero) as the text
// of a language and country.
bool ReadAsciiEntry(MultiLocalizedUnicode* list, ProfileStream* stream, uint32_t count,
                    const char language[3], const char country[3])
{
    char* text = ReadTextBytes(list->Context, stream, count);
    if (!text) return false;
    const bool ok = SetLocalizedAscii(list, language, country, text);
    ContextFree(list->Context, text);
    return ok;
}

// The ASCII text of a language and country with its fallbacks, in a new
// buffer; *size receives the bytes including the terminator (0 and an
// empty buffer when there is no text).
char* GetAsciiCopy(EngineContext* context, const MultiLocalizedUnicode* list,
                   const char language[3], const char country[3], uint32_t* size)
{
    *size = GetLocalizedAscii(list, language, country, nullptr, 0);
    auto* text = static_cast<char*>(ContextAllocZeroed(context, *size > 0 ? *size : 1));
    if (text && *size > 0) GetLocalizedAscii(list, language, country, text, *size);
    return text;
}

bool WriteBytes(ProfileStream* stream, const void* bytes, uint32_t count)
{
    return count == 0 || stream->Write(stream, count, bytes);
}

void* DuplicateText(TagTypeOps* self, const void* object, uint32_t)
{
    return CopyLocalizedInto(self->Context, static_cast<const MultiLocalizedUnicode*>(object));
}

void FreeText(TagTypeOps*, void* object)
{
    DestroyMultiLocalizedUnicode(static_cast<MultiLocalizedUnicode*>(object));
}

// ---------------------------------------------------------------------------
// 'text': the body is the text.

MultiLocalizedUnicode* ReadTextBody(EngineContext* context, ProfileStream* stream,
                                    uint32_t bodySize)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, 1);
    if (!list) return nullptr;
    if (!ReadAsciiEntry(list, stream, bodySize, NoCode, NoCode)) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }
    return list;
}

void* ReadText(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t bodySize)
{
    *elementCount = 0;
    MultiLocalizedUnicode* list = ReadTextBody(self->Context, stream, bodySize);
    if (list) *elementCount = 1;
    return list;
}

bool WriteTextBody(EngineContext* context, ProfileStream* stream, const MultiLocalizedUnicode* list)
{
    uint32_t size = 0;
    char* text = GetAsciiCopy(context, list, NoCode, NoCode, &size);
    if (!text) return false;
    const bool ok = size > 0 && WriteBytes(stream, text, size);
    ContextFree(context, text);
    return ok;
}

bool WriteText(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    return WriteTextBody(self->Context, stream, static_cast<const MultiLocalizedUnicode*>(object));
}

// ---------------------------------------------------------------------------
// 'desc': ASCII count and bytes, Unicode language, count and units,
// ScriptCode code, count and 67 bytes.

constexpr uint32_t DescriptionScriptBytes = 67;
// Code (u16), count (u8) and the bytes.
constexpr uint32_t DescriptionScriptPart = 2 + 1 + DescriptionScriptBytes;
// A tag of a text of `len` characters takes 93 + 3 x len bytes, type base
// included: the base, the three counts and codes, the ScriptCode part, the
// two terminators (one byte, one unit), then one byte and one unit per
// character.
constexpr uint32_t DescriptionFixedBytes =
    TypeBaseBytes + 4 + 4 + 4 + DescriptionScriptPart + 1 + 2;

// Reads `count` big-endian units and stores them (cut at their first zero)
// as the Unicode form.
bool ReadUnicodeEntry(MultiLocalizedUnicode* list, ProfileStream* stream, uint32_t count,
                      bool* readFailed)
{
    EngineContext* context = list->Context;
    auto* units =
        static_cast<char16_t*>(ContextAllocArray(context, size_t(count) + 1, sizeof(char16_t)));
    if (!units) return false;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint16_t unit = 0;
        ok = ReadBeU16(stream, &unit);
        units[i] = char16_t(unit);
    }
    if (ok) {
        units[count] = 0;
        ok = SetLocalizedWide(list, V2UnicodeCode, V2UnicodeCode, units);
    } else {
        *readFailed = true;
    }
    ContextFree(context, units);
    return ok;
}

MultiLocalizedUnicode* ReadDescriptionBody(EngineContext* context, ProfileStream* stream,
                                           uint32_t bodySize)
{
    if (bodySize <= 3) return nullptr;
    uint32_t asciiCount = 0;
    if (!ReadBeU32(stream, &asciiCount)) return nullptr;
    if (asciiCount > bodySize - 4) return nullptr;

    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, 2);
    if (!list) return nullptr;
    if (!ReadAsciiEntry(list, stream, asciiCount, NoCode, NoCode)) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }

    // From here on, a part that does not fit ends the text with what was
    // read; only memory and the ScriptCode bytes can fail it.
    uint64_t left = uint64_t(bodySize) - 4 - asciiCount;
    if (left < 8) return list;
    uint32_t unicodeCount = 0;
    if (!ReadBeU32(stream, nullptr) || !ReadBeU32(stream, &unicodeCount)) return list;
    left -= 8;
    if (unicodeCount != 0) {
        const uint64_t unicodeBytes = uint64_t(unicodeCount) * 2;
        if (unicodeBytes > left) return list;
        bool readFailed = false;
        if (!ReadUnicodeEntry(list, stream, unicodeCount, &readFailed)) {
            if (readFailed) return list;
            DestroyMultiLocalizedUnicode(list);
            return nullptr;
        }
        left -= unicodeBytes;
    }
    if (left < DescriptionScriptPart) return list;
    uint8_t scriptBytes[DescriptionScriptBytes];
    if (!ReadBeU16(stream, nullptr) || !ReadBeU8(stream, nullptr)) return list;
    if (stream->Read(stream, scriptBytes, DescriptionScriptBytes, 1) != 1) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }
    return list;
}

void* ReadDescription(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                      uint32_t bodySize)
{
    *elementCount = 0;
    MultiLocalizedUnicode* list = ReadDescriptionBody(self->Context, stream, bodySize);
    if (list) *elementCount = 1;
    return list;
}

// A tag body is padded to a multiple of 4 (counted with its type base); an
// embedded one is not.
bool WriteDescriptionBody(EngineContext* context, ProfileStream* stream,
                          const MultiLocalizedUnicode* list, bool pad)
{
    uint32_t asciiSize = 0;
    char* ascii = GetAsciiCopy(context, list, NoCode, NoCode, &asciiSize);
    if (!ascii) return false;
    // The Unicode form in a buffer of as many units as the ASCII one; units
    // past its end stay zero.
    const uint32_t units = asciiSize > 0 ? asciiSize : 1;
    auto* wide =
        static_cast<char16_t*>(ContextAllocZeroed(context, size_t(units) * sizeof(char16_t)));
    if (!wide) {
        ContextFree(context, ascii);
        return false;
    }
    if (asciiSize > 0) GetLocalizedWide(list, V2UnicodeCode, V2UnicodeCode, wide, asciiSize * 2);

    const auto length = uint32_t(std::strlen(ascii));  // below asciiSize
    const uint32_t n = length + 1;
    static const uint8_t zeros[DescriptionScriptBytes] = {};
    bool ok = WriteBeU32(stream, n) && WriteBytes(stream, ascii, n) && WriteBeU32(stream, 0) &&
              WriteBeU32(stream, n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = WriteBeU16(stream, uint16_t(wide[i]));
    ok = ok && WriteBeU16(stream, 0) && WriteBeU8(stream, 0) &&
         WriteBytes(stream, zeros, DescriptionScriptBytes);
    if (ok && pad) {
        const uint64_t total = DescriptionFixedBytes + 3 * uint64_t(length);
        const auto padding = uint32_t((4 - total % 4) % 4);
        ok = WriteBytes(stream, zeros, padding);
    }
    ContextFree(context, wide);
    ContextFree(context, ascii);
    return ok;
}

bool WriteDescription(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    return WriteDescriptionBody(self->Context, stream,
                                static_cast<const MultiLocalizedUnicode*>(object), true);
}

// ---------------------------------------------------------------------------
// 'mluc': a record count, the record size (12), the records {language,
// country, length, offset from the tag start}, then a pool of 16-bit units.

constexpr uint32_t MlucRecordSize = 12;
constexpr uint32_t MlucHeaderBytes = TypeBaseBytes + 8;  // base, count, record size

MultiLocalizedUnicode* ReadMultiLocalizedBody(EngineContext* context, ProfileStream* stream,
                                              uint32_t bodySize)
{
    if (bodySize < 8) return nullptr;
    uint32_t count = 0, recordSize = 0;
    if (!ReadBeU32(stream, &count) || !ReadBeU32(stream, &recordSize)) return nullptr;
    if (recordSize != MlucRecordSize) {
        ReportError(context, ErrorCode::Unsupported,
                    "multiLocalizedUnicodeType of len != 12 is not supported.");
        return nullptr;
    }
    // The records must lie inside the tag before any memory is taken for them.
    const uint64_t recordBytes = uint64_t(count) * MlucRecordSize;
    if (recordBytes > bodySize - 8) return nullptr;
    const uint64_t poolStart = MlucHeaderBytes + recordBytes;
    const uint64_t tagEnd = uint64_t(bodySize) + TypeBaseBytes;

    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, count);
    if (!list) return nullptr;
    uint64_t poolEnd = poolStart;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint16_t language = 0, country = 0;
        uint32_t length = 0, offset = 0;
        ok = ReadBeU16(stream, &language) && ReadBeU16(stream, &country) &&
             ReadBeU32(stream, &length) && ReadBeU32(stream, &offset);
        if (!ok) break;
        const uint64_t end = uint64_t(offset) + length;
        ok = (offset % 2) == 0 && offset >= poolStart && end <= 0xFFFFFFFFull && end <= tagEnd;
        if (!ok) break;
        LocalizedEntry& e = list->Entries[i];
        e.Language = language;
        e.Country = country;
        e.Offset = uint32_t(offset - poolStart);
        e.Length = length;
        if (end > poolEnd) poolEnd = end;
    }
    if (ok) list->Count = count;

    const uint64_t poolBytes = poolEnd - poolStart;
    if (ok && poolBytes > 0) {
        ok = poolBytes % 2 == 0;
        if (ok) {
            const auto unitCount = uint32_t(poolBytes / 2);
            list->Pool =
                static_cast<uint16_t*>(ContextAllocArray(context, unitCount, sizeof(uint16_t)));
            ok = list->Pool && ReadBeU16Array(stream, unitCount, list->Pool);
            if (list->Pool) {
                list->PoolSize = uint32_t(poolBytes);
                list->PoolUsed = uint32_t(poolBytes);
            }
        }
    }
    if (!ok) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }
    return list;
}

void* ReadMultiLocalized(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                         uint32_t bodySize)
{
    *elementCount = 0;
    MultiLocalizedUnicode* list = ReadMultiLocalizedBody(self->Context, stream, bodySize);
    if (list) *elementCount = 1;
    return list;
}

bool WriteMultiLocalizedBody(ProfileStream* stream, const MultiLocalizedUnicode* list)
{
    if (!list) return WriteBeU32(stream, 0) && WriteBeU32(stream, MlucRecordSize);
    // A hand-made list is trusted no further than what it allocated.
    const uint32_t count =
        list->Entries ? (list->Count < list->Capacity ? list->Count : list->Capacity) : 0;
    const uint32_t used =
        list->Pool ? (list->PoolUsed < list->PoolSize ? list->PoolUsed : list->PoolSize) : 0;
    const uint64_t poolStart = MlucHeaderBytes + uint64_t(count) * MlucRecordSize;
    if (!WriteBeU32(stream, count) || !WriteBeU32(stream, MlucRecordSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const LocalizedEntry& e = list->Entries[i];
        const uint64_t offset = poolStart + e.Offset;
        if (offset > 0xFFFFFFFFull) return false;
        if (!WriteBeU16(stream, e.Language) || !WriteBeU16(stream, e.Country) ||
            !WriteBeU32(stream, e.Length) || !WriteBeU32(stream, uint32_t(offset)))
            return false;
    }
    if (used < 2) return true;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list->Pool);
    for (uint32_t i = 0; i + 1 < used; i += 2) {
        uint16_t unit = 0;
        std::memcpy(&unit, bytes + i, sizeof unit);
        if (!WriteBeU16(stream, unit)) return false;
    }
    return true;
}

bool WriteMultiLocalized(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    return WriteMultiLocalizedBody(stream, static_cast<const MultiLocalizedUnicode*>(object));
}

// ---------------------------------------------------------------------------
// 'crdi': the product name and the CRD names of the four intents, each a
// byte count and the bytes.

constexpr uint32_t CrdTextCount = 5;
constexpr char CrdLanguage[3] = "PS";
constexpr char CrdCountries[CrdTextCount][3] = {"nm", "#0", "#1", "#2", "#3"};
constexpr uint32_t MaxCrdTextBytes = 0xFFFFFFFBu;

void* ReadCrdInfo(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                  uint32_t bodySize)
{
    *elementCount = 0;
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(self->Context, CrdTextCount);
    if (!list) return nullptr;
    uint64_t left = bodySize;
    for (uint32_t i = 0; i < CrdTextCount; ++i) {
        uint32_t count = 0;
        const bool ok = left >= 4 && ReadBeU32(stream, &count) && count <= MaxCrdTextBytes &&
                        uint64_t(count) + 4 <= left &&
                        ReadAsciiEntry(list, stream, count, CrdLanguage, CrdCountries[i]);
        if (!ok) {
            DestroyMultiLocalizedUnicode(list);
            return nullptr;
        }
        left -= uint64_t(count) + 4;
    }
    *elementCount = 1;
    return list;
}

bool WriteCrdInfo(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* list = static_cast<const MultiLocalizedUnicode*>(object);
    for (uint32_t i = 0; i < CrdTextCount; ++i) {
        uint32_t size = 0;
        char* text = GetAsciiCopy(self->Context, list, CrdLanguage, CrdCountries[i], &size);
        if (!text) return false;
        const bool ok = WriteBeU32(stream, size) && WriteBytes(stream, text, size);
        ContextFree(self->Context, text);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Embedded texts

bool ReadEmbeddedText(TagTypeOps* self, ProfileStream* stream, MultiLocalizedUnicode** text,
                      uint32_t sizeLimit)
{
    if (!self || !stream || !text || sizeLimit < TypeBaseBytes) return false;
    const uint32_t type = ReadTypeSignature(stream);
    const uint32_t bodySize = sizeLimit - TypeBaseBytes;
    MultiLocalizedUnicode* list = nullptr;
    switch (type) {
        case TypeSig::TextDescription:
            list = ReadDescriptionBody(self->Context, stream, bodySize);
            break;
        case TypeSig::MultiLocalizedUnicode:
            list = ReadMultiLocalizedBody(self->Context, stream, bodySize);
            break;
        case TypeSig::Text:
            list = ReadTextBody(self->Context, stream, bodySize);
            break;
        default:
            return false;
    }
    if (!list) return false;
    DestroyMultiLocalizedUnicode(*text);
    *text = list;
    return true;
}

bool WriteEmbeddedText(TagTypeOps* self, ProfileStream* stream, const MultiLocalizedUnicode* text)
{
    if (!self || !stream) return false;
    if (self->IccVersion >= FirstVersion4)
        return WriteTypeSignature(stream, TypeSig::MultiLocalizedUnicode) &&
               WriteMultiLocalizedBody(stream, text);
    return WriteTypeSignature(stream, TypeSig::TextDescription) &&
           WriteDescriptionBody(self->Context, stream, text, false);
}

const TagTypeHandlers TextTypeHandlers = {ReadText, WriteText, DuplicateText, FreeText};
const TagTypeHandlers TextDescriptionTypeHandlers = {ReadDescription, WriteDescription,
                                                     DuplicateText, FreeText};
const TagTypeHandlers MultiLocalizedUnicodeTypeHandlers = {ReadMultiLocalized, WriteMultiLocalized,
                                                           DuplicateText, FreeText};
const TagTypeHandlers CrdInfoTypeHandlers = {ReadCrdInfo, WriteCrdInfo, DuplicateText, FreeText};

}  // namespace cms
