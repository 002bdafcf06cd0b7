// Profile-sequence descriptions: one record per profile of a chain, with
// its device identity and three optional localized texts.
#include "internal.h"

#include <cstring>

namespace cms {

// Builds, deep-copies and frees a record that owns a separately allocated entry array, with both
// blocks taken from the context kept in the record. Creation zeroes the entries, so a copy that
// stops halfway holds null pointers, not garbage, in the texts it did not reach, and can go
// straight to the destroy function. Copying builds on creation and returns either a complete copy
// or null.
ProfileSequenceDescription* NewProfileSequenceDescription(EngineContext* context, uint32_t count)
{
    // An empty sequence is refused like an oversized one, so copying a record whose Count is 0
    // also gives null.
    if (count == 0 || count > MaxProfileSequenceCount) return nullptr;
    auto* sequence = static_cast<ProfileSequenceDescription*>(
        ContextAllocZeroed(context, sizeof(ProfileSequenceDescription)));
    if (!sequence) return nullptr;
    sequence->Context = context;
    sequence->Entries = static_cast<ProfileSequenceEntry*>(
        ContextAllocZeroed(context, size_t(count) * sizeof(ProfileSequenceEntry)));
    if (!sequence->Entries) {
        ContextFree(context, sequence);
        return nullptr;
    }
    sequence->Count = count;
    return sequence;
}

ProfileSequenceDescription* CopyProfileSequenceDescription(
    const ProfileSequenceDescription* sequence)
{
    if (!sequence) return nullptr;
    return CopySequenceInto(sequence->Context, sequence);
}

// The copy is allocated from, and later freed through, the context given here, which may differ
// from the source's.
ProfileSequenceDescription* CopySequenceInto(EngineContext* context,
                                             const ProfileSequenceDescription* sequence)
{
    if (!sequence || !sequence->Entries) return nullptr;
    ProfileSequenceDescription* copy = NewProfileSequenceDescription(context, sequence->Count);
    if (!copy) return nullptr;
    for (uint32_t i = 0; i < sequence->Count; ++i) {
        const ProfileSequenceEntry& from = sequence->Entries[i];
        ProfileSequenceEntry& to = copy->Entries[i];
        to.DeviceManufacturer = from.DeviceManufacturer;
        to.DeviceModel = from.DeviceModel;
        to.Attributes = from.Attributes;
        to.Technology = from.Technology;
        std::memcpy(to.ProfileId, from.ProfileId, sizeof to.ProfileId);
        // A null text stays null; a text that fails to copy fails the copy.
        bool ok = true;
        if (from.Manufacturer)
            ok = (to.Manufacturer = CopyLocalizedInto(context, from.Manufacturer)) != nullptr;
        // Testing ok first keeps a later text that copies well from hiding an earlier failure.
        if (ok && from.Model) ok = (to.Model = CopyLocalizedInto(context, from.Model)) != nullptr;
        if (ok && from.Description)
            ok = (to.Description = CopyLocalizedInto(context, from.Description)) != nullptr;
        if (!ok) {
            DestroyProfileSequenceDescription(copy);
            return nullptr;
        }
    }
    return copy;
}

void DestroyProfileSequenceDescription(ProfileSequenceDescription* sequence)
{
    if (!sequence) return;
    if (sequence->Entries) {
        for (uint32_t i = 0; i < sequence->Count; ++i) {
            DestroyMultiLocalizedUnicode(sequence->Entries[i].Manufacturer);
            DestroyMultiLocalizedUnicode(sequence->Entries[i].Model);
            DestroyMultiLocalizedUnicode(sequence->Entries[i].Description);
        }
        ContextFree(sequence->Context, sequence->Entries);
    }
    // The record goes last because its Context and Entries are still needed to free the array.
    ContextFree(sequence->Context, sequence);
}

}  // namespace cms
