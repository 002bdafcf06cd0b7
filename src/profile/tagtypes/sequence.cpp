// The profile-sequence tag types, both held in memory as a
// ProfileSequenceDescription:
//   'pseq' per profile the device fields and the manufacturer and model texts;
//   'psid' per profile its ID and description, found through a position
//          table.
// Also the position tables that 'psid' and the multi-process elements use.
#include "profile/tagtypes/handlers.h"

namespace cms {

namespace {

constexpr uint32_t TypeBaseBytes = 8;
constexpr uint32_t PositionPairBytes = 8;

// Manufacturer, model, attributes (u64) and technology.
constexpr uint32_t SequenceFieldBytes = 4 + 4 + 8 + 4;
constexpr uint32_t ProfileIdBytes = 16;

// A copy whose memory (texts included) comes from the working context.
void* DuplicateSequence(TagTypeOps* self, const void* object, uint32_t)
{
    return CopySequenceInto(self->Context, static_cast<const ProfileSequenceDescription*>(object));
}

void FreeSequence(TagTypeOps*, void* object)
{
    DestroyProfileSequenceDescription(static_cast<ProfileSequenceDescription*>(object));
}

// Sequences are public records: never trust the count beyond 1..255.
bool UsableSequence(const ProfileSequenceDescription* sequence)
{
    return sequence->Entries && sequence->Count >= 1 &&
           sequence->Count <= MaxProfileSequenceCount;
}

// ---------------------------------------------------------------------------
// 'pseq': count, then per profile the four device fields and two embedded
// texts.

// The bytes from the stream's position to the tag end, or 0 when the
// position is not inside the tag.
uint32_t LeftInTag(ProfileStream* stream, uint64_t tagEnd)
{
    const uint32_t position = stream->Tell(stream);
    return position < tagEnd ? uint32_t(tagEnd - position) : 0;
}

void* ReadSequenceDesc(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                       uint32_t bodySize)
{
    *elementCount = 0;
    if (bodySize < 4) return nullptr;
    const uint64_t tagEnd = uint64_t(stream->Tell(stream)) + bodySize;
    uint32_t count = 0;
    if (!ReadBeU32(stream, &count)) return nullptr;
    // Every profile needs its fields in the body before room is made for it.
    if (uint64_t(count) * SequenceFieldBytes > bodySize - 4) return nullptr;
    ProfileSequenceDescription* sequence = NewProfileSequenceDescription(self->Context, count);
    if (!sequence) return nullptr;

    // The texts may only use what is left of the tag, recounted from the
    // stream's position each time.
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        ProfileSequenceEntry& entry = sequence->Entries[i];
        ok = LeftInTag(stream, tagEnd) >= SequenceFieldBytes &&
             ReadBeU32(stream, &entry.DeviceManufacturer) &&
             ReadBeU32(stream, &entry.DeviceModel) && ReadBeU64(stream, &entry.Attributes) &&
             ReadBeU32(stream, &entry.Technology) &&
             ReadEmbeddedText(self, stream, &entry.Manufacturer, LeftInTag(stream, tagEnd)) &&
             ReadEmbeddedText(self, stream, &entry.Model, LeftInTag(stream, tagEnd));
    }
    if (!ok) {
        DestroyProfileSequenceDescription(sequence);
        return nullptr;
    }
    *elementCount = 1;
    return sequence;
}

bool WriteSequenceDesc(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    const auto* sequence = static_cast<const ProfileSequenceDescription*>(object);
    if (!UsableSequence(sequence) || !WriteBeU32(stream, sequence->Count)) return false;
    for (uint32_t i = 0; i < sequence->Count; ++i) {
        const ProfileSequenceEntry& entry = sequence->Entries[i];
        if (!WriteBeU32(stream, entry.DeviceManufacturer) ||
            !WriteBeU32(stream, entry.DeviceModel) || !WriteBeU64(stream, entry.Attributes) ||
            !WriteBeU32(stream, entry.Technology) ||
            !WriteEmbeddedText(self, stream, entry.Manufacturer) ||
            !WriteEmbeddedText(self, stream, entry.Model))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 'psid': count, a position table, and per profile its ID and an embedded
// description.

bool ReadSequenceIdElement(TagTypeOps* self, ProfileStream* stream, void* cargo, uint32_t index,
                           uint32_t size)
{
    auto* sequence = static_cast<ProfileSequenceDescription*>(cargo);
    ProfileSequenceEntry& entry = sequence->Entries[index];
    return size >= ProfileIdBytes &&
           stream->Read(stream, entry.ProfileId, ProfileIdBytes, 1) == 1 &&
           ReadEmbeddedText(self, stream, &entry.Description, size - ProfileIdBytes);
}

void* ReadSequenceId(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                     uint32_t bodySize)
{
    *elementCount = 0;
    if (bodySize < 4) return nullptr;
    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return nullptr;
    uint32_t count = 0;
    if (!ReadBeU32(stream, &count)) return nullptr;
    // The table must be in the body before room is made for the profiles.
    if (uint64_t(count) * PositionPairBytes > bodySize - 4) return nullptr;
    ProfileSequenceDescription* sequence = NewProfileSequenceDescription(self->Context, count);
    if (!sequence) return nullptr;
    if (!ReadPositionTable(self, stream, count, bodyStart - TypeBaseBytes, bodySize, sequence,
                           ReadSequenceIdElement)) {
        DestroyProfileSequenceDescription(sequence);
        return nullptr;
    }
    *elementCount = 1;
    return sequence;
}

bool WriteSequenceIdElement(TagTypeOps* self, ProfileStream* stream, void* cargo,
                            uint32_t index)
{
    const auto* sequence = static_cast<const ProfileSequenceDescription*>(cargo);
    const ProfileSequenceEntry& entry = sequence->Entries[index];
    return stream->Write(stream, ProfileIdBytes, entry.ProfileId) &&
           WriteEmbeddedText(self, stream, entry.Description);
}

bool WriteSequenceId(TagTypeOps* self, ProfileStream* stream, void* object, uint32_t)
{
    auto* sequence = static_cast<ProfileSequenceDescription*>(object);
    if (!UsableSequence(sequence)) return false;
    const uint32_t bodyStart = stream->Tell(stream);
    if (bodyStart < TypeBaseBytes) return false;
    return WriteBeU32(stream, sequence->Count) &&
           WritePositionTable(self, stream, sequence->Count, bodyStart - TypeBaseBytes, sequence,
                              WriteSequenceIdElement);
}

}  // namespace

// ---------------------------------------------------------------------------
// Position tables

bool ReadPositionTable(TagTypeOps* self, ProfileStream* stream, uint32_t count,
                       uint32_t tagStart, uint32_t bodySize, void* cargo,
                       PositionElementReader element)
{
    if (!self || !stream || !element) return false;
    if (count == 0) return true;
    const uint64_t bodyStart = uint64_t(tagStart) + TypeBaseBytes;
    const uint64_t tagEnd = bodyStart + bodySize;
    const uint64_t position = stream->Tell(stream);
    const uint64_t tableBytes = uint64_t(count) * PositionPairBytes;
    // The table must fit both the tag and the stream before it is read.
    if (position < bodyStart || position + tableBytes > tagEnd ||
        position + tableBytes > stream->ReportedSize)
        return false;

    auto* pairs = static_cast<uint32_t*>(ContextAllocArray(self->Context, count, 2 * 4));
    if (!pairs) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t& offset = pairs[2 * i];
        uint32_t& size = pairs[2 * i + 1];
        ok = ReadBeU32(stream, &offset) && ReadBeU32(stream, &size) &&
             offset >= TypeBaseBytes &&
             uint64_t(offset) + size <= TypeBaseBytes + uint64_t(bodySize);
    }
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = stream->Seek(stream, uint32_t(tagStart + pairs[2 * i])) &&
             element(self, stream, cargo, i, pairs[2 * i + 1]);
    ContextFree(self->Context, pairs);
    return ok;
}

bool WritePositionTable(TagTypeOps* self, ProfileStream* stream, uint32_t count,
                        uint32_t tagStart, void* cargo, PositionElementWriter element)
{
    if (!self || !stream || !element) return false;
    if (count == 0) return true;
    const uint32_t tableAt = stream->Tell(stream);
    if (tableAt < tagStart) return false;
    auto* pairs = static_cast<uint32_t*>(ContextAllocArray(self->Context, count, 2 * 4));
    if (!pairs) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < 2 * count; ++i) ok = WriteBeU32(stream, 0);
    for (uint32_t i = 0; ok && i < count; ++i) {
        const uint32_t start = stream->Tell(stream);
        ok = element(self, stream, cargo, i);
        pairs[2 * i] = start - tagStart;
        pairs[2 * i + 1] = stream->Tell(stream) - start;
    }
    // Fill the table in, then return to the end of the last element.
    const uint32_t end = stream->Tell(stream);
    ok = ok && stream->Seek(stream, tableAt);
    for (uint32_t i = 0; ok && i < 2 * count; ++i) ok = WriteBeU32(stream, pairs[i]);
    ok = ok && stream->Seek(stream, end);
    ContextFree(self->Context, pairs);
    return ok;
}

const TagTypeHandlers ProfileSequenceDescTypeHandlers = {ReadSequenceDesc, WriteSequenceDesc,
                                                         DuplicateSequence, FreeSequence};
const TagTypeHandlers ProfileSequenceIdTypeHandlers = {ReadSequenceId, WriteSequenceId,
                                                       DuplicateSequence, FreeSequence};

}  // namespace cms
