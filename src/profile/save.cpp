// Saving a profile: a first pass into a null stream lays out the tag bodies
// and measures the file, a second pass writes the header with the final
// directory and the bodies. Tags never decoded are copied byte for byte from
// the source; decoded or stored tags are encoded anew with the type the tag
// rules choose for the profile's version. The profile itself is not changed.
#include "internal.h"

#include <cstring>

namespace cms {

namespace {

constexpr uint32_t CopyChunkSize = 65536;
constexpr uint32_t ReservedHeaderBytes = 28;

// Where one slot's body lands in the file being written.
struct BodyPlace {
    uint32_t Offset;
    uint32_t Size;
};

struct SaveState {
    ProfileHandle* Profile;
    ProfileStream* Source;  // the stream untouched bodies are copied from, or null
    BodyPlace Places[MaxProfileTags];
};

bool WriteRaw(ProfileStream* stream, const void* bytes, uint32_t count)
{
    return stream->Write(stream, count, bytes);
}

bool WriteProfileHeader(const SaveState& state, ProfileStream* stream, uint32_t totalSize)
{
    const ProfileHandle* p = state.Profile;
    DateTimeNumber created{};
    TmToDateTimeNumber(&created, &p->Created);
    static const uint8_t zeros[ReservedHeaderBytes] = {};

    bool ok = WriteBeU32(stream, totalSize) && WriteBeU32(stream, p->Cmm) &&
              WriteBeU32(stream, p->Version) && WriteBeU32(stream, p->DeviceClass) &&
              WriteBeU32(stream, p->ColorSpace) && WriteBeU32(stream, p->Pcs) &&
              WriteRaw(stream, &created, sizeof created) && WriteBeU32(stream, IccMagicNumber) &&
              WriteBeU32(stream, p->Platform) && WriteBeU32(stream, p->Flags) &&
              WriteBeU32(stream, p->Manufacturer) && WriteBeU32(stream, p->Model) &&
              WriteBeU64(stream, p->Attributes) && WriteBeU32(stream, p->RenderingIntent) &&
              WriteBeXyz(stream, D50WhitePointXyz()) && WriteBeU32(stream, p->Creator) &&
              WriteRaw(stream, p->ProfileId, sizeof p->ProfileId) &&
              WriteRaw(stream, zeros, ReservedHeaderBytes);
    if (!ok) return false;

    uint32_t used = 0;
    for (uint32_t i = 0; i < p->TagCount; ++i)
        if (p->Tags[i].Signature != 0) ++used;
    if (!WriteBeU32(stream, used)) return false;
    for (uint32_t i = 0; i < p->TagCount; ++i) {
        const TagDirectoryEntry& slot = p->Tags[i];
        if (slot.Signature == 0) continue;
        if (!WriteBeU32(stream, slot.Signature) || !WriteBeU32(stream, state.Places[i].Offset) ||
            !WriteBeU32(stream, state.Places[i].Size))
            return false;
    }
    return true;
}

// Copies an untouched body from the source, in pieces so that a large tag
// needs no large buffer.
bool CopyRawBody(const SaveState& state, const TagDirectoryEntry& slot, ProfileStream* stream)
{
    ProfileStream* source = state.Source;
    if (!source->Seek(source, slot.Offset)) return false;
    EngineContext* context = state.Profile->Context;
    const uint32_t chunk = slot.Size < CopyChunkSize ? slot.Size : CopyChunkSize;
    auto* buffer = static_cast<uint8_t*>(ContextAlloc(context, chunk));
    if (!buffer) return false;
    bool ok = true;
    for (uint32_t left = slot.Size; ok && left > 0;) {
        const uint32_t piece = left < chunk ? left : chunk;
        ok = source->Read(source, buffer, piece, 1) == 1 && stream->Write(stream, piece, buffer);
        left -= piece;
    }
    ContextFree(context, buffer);
    return ok;
}

// Writes every body that is not a link, in slot order, each at a multiple of
// 4, and records where it went. A body that cannot be written is recorded
// with size 0 at the current position: its entry then describes no bytes.
bool WriteTagBodies(SaveState& state, ProfileStream* stream, uint32_t base)
{
    ProfileHandle* p = state.Profile;
    EngineContext* context = p->Context;
    const double version = GetProfileVersionNumber(p);

    for (uint32_t i = 0; i < p->TagCount; ++i) {
        const TagDirectoryEntry& slot = p->Tags[i];
        if (slot.Signature == 0 || slot.LinkedTo != 0) continue;
        BodyPlace& place = state.Places[i];
        place.Offset = stream->UsedSpace - base;
        place.Size = 0;

        if (!slot.Object) {
            if (!state.Source || slot.Size == 0) continue;
            if (!CopyRawBody(state, slot, stream)) return false;
            place.Size = slot.Size;
            if (!WriteAlignmentPadding(stream)) return false;
            continue;
        }

        const TagRule* rule = FindTagRule(context, slot.Signature);
        if (!rule) continue;
        const uint32_t type = DecideRuleType(rule, version, slot.Object);
        const TagTypeOps* row = FindTagTypeOps(context, type);
        if (!row || !row->Write) {
            ReportError(context, ErrorCode::Internal, "(Internal) no handler for tag %x",
                        unsigned(slot.Signature));
            continue;
        }
        if (!WriteTypeSignature(stream, type)) return false;
        TagTypeOps work = WorkingTypeOps(row, p->Context, p->Version);
        if (!row->Write(&work, stream, slot.Object, rule->ElementCount)) {
            ReportError(context, ErrorCode::WriteFailed, "Couldn't write type '%s'",
                        SignatureText(type).Text);
            return false;
        }
        place.Size = stream->UsedSpace - base - place.Offset;
        if (!WriteAlignmentPadding(stream)) return false;
    }
    return true;
}

// Links share the place of the body at the end of their chain; a link whose
// chain ends nowhere describes no bytes.
void PlaceLinks(SaveState& state)
{
    const ProfileHandle* p = state.Profile;
    for (uint32_t i = 0; i < p->TagCount; ++i) {
        const TagDirectoryEntry& slot = p->Tags[i];
        if (slot.Signature == 0 || slot.LinkedTo == 0) continue;
        int32_t target = FindTagSlot(p, slot.LinkedTo);
        for (uint32_t steps = 0; target >= 0 && p->Tags[target].LinkedTo != 0; ++steps)
            target = steps < MaxProfileTags ? FindTagSlot(p, p->Tags[target].LinkedTo) : -1;
        state.Places[i] = target >= 0 ? state.Places[target] : BodyPlace{0, 0};
    }
}

uint32_t SerializeLocked(ProfileHandle* profile, ProfileStream* target)
{
    SaveState state{};
    state.Profile = profile;
    state.Source = profile->WriteOnClose ? nullptr : profile->Stream;

    ProfileStream* counter = NewNullStream(profile->Context);
    if (!counter) return 0;
    bool ok = WriteProfileHeader(state, counter, 0) && WriteTagBodies(state, counter, 0);
    const uint32_t total = counter->UsedSpace;

    if (ok && target) {
        PlaceLinks(state);
        const uint32_t base = target->UsedSpace;
        ok = WriteProfileHeader(state, target, total) && WriteTagBodies(state, target, base);
        // Both passes must lay out the same bytes, and a destination that
        // silently kept fewer would hold a profile whose directory lies.
        if (ok && target->UsedSpace - base != total) {
            ReportError(profile->Context, ErrorCode::WriteFailed,
                        "Couldn't write profile: %u of %u bytes written",
                        unsigned(target->UsedSpace - base), unsigned(total));
            ok = false;
        }
    }
    const bool closed = CloseProfileStream(counter);
    return (ok && closed) ? total : 0;
}

}  // namespace

uint32_t SerializeProfile(ProfileHandle* profile, ProfileStream* target)
{
    if (!LockProfile(profile)) return 0;
    const uint32_t total = SerializeLocked(profile, target);
    UnlockProfile(profile);
    return total;
}

bool SerializeProfileToMemory(ProfileHandle* profile, void* buffer, uint32_t* size)
{
    if (!size || !LockProfile(profile)) return false;
    bool ok = false;
    const uint32_t needed = SerializeLocked(profile, nullptr);
    if (!buffer) {
        *size = needed;
        ok = needed != 0;
    } else if (needed != 0 && *size < needed) {
        // A cut profile would look complete to whoever reads the buffer.
        ReportError(profile->Context, ErrorCode::WriteFailed,
                    "Buffer too small for profile: %u bytes needed, %u given", unsigned(needed),
                    unsigned(*size));
        *size = needed;
    } else if (needed != 0) {
        ProfileStream* stream = NewMemoryStream(profile->Context, buffer, *size, "w");
        if (stream) {
            ok = SerializeLocked(profile, stream) != 0;
            ok = CloseProfileStream(stream) && ok;
        }
    }
    UnlockProfile(profile);
    return ok;
}

}  // namespace cms
