// Tags of a profile: lookup, lazy cached loading, storing, deleting and
// links between tags that share one body.
#include "internal.h"

namespace cms {

namespace {


// The slot whose data a tag uses: its own, or the end of its chain of links.
// A chain longer than the directory can only be a loop: nothing is found.
int32_t ResolveTagSlot(const ProfileHandle* profile, uint32_t tagSignature)
{
    // A link to a tag that is not in the directory also gives -1, which ends the loop.
    int32_t index = FindTagSlot(profile, tagSignature);
    for (uint32_t steps = 0; index >= 0 && profile->Tags[index].LinkedTo != 0; ++steps) {
        if (steps >= MaxProfileTags) return -1;
        index = FindTagSlot(profile, profile->Tags[index].LinkedTo);
    }
    return index;
}

// Whether following the links from `from` reaches `tagSignature`.
bool ChainReaches(const ProfileHandle* profile, uint32_t from, uint32_t tagSignature)
{
    // The start itself counts as reached. If A links to B, a request to link B to A starts at A,
    // moves on to B and returns true, so the request is refused.
    uint32_t current = from;
    for (uint32_t steps = 0; steps <= MaxProfileTags; ++steps) {
        if (current == tagSignature) return true;
        const int32_t index = FindTagSlot(profile, current);
        if (index < 0 || profile->Tags[index].LinkedTo == 0) return false;
        current = profile->Tags[index].LinkedTo;
    }
    return true;  // a loop already: refuse to join it
}

// Bodies that never came from this profile's source cannot be read again.
bool HasTagSource(const ProfileHandle* profile)
{
    // Saving uses the same condition to decide whether undecoded bodies can be copied from the
    // stream, so the two should change together.
    return profile->Stream && !profile->WriteOnClose;
}

// Before a tag's data is replaced, deleted or turned into a link, the tags
// that link to it keep what they shared: the first of them takes over the
// data (source body, cached object and its row), the others now link to it.
// Objects handed out by earlier LoadTag calls stay alive that way.
void DetachDependents(ProfileHandle* profile, uint32_t index)
{
    // Must run before FreeTagObject on the same slot. If B and C link to A and A is deleted, B
    // takes A's data and C now links to B; A is left with no object to free.
    TagDirectoryEntry& slot = profile->Tags[index];
    if (slot.Signature == 0) return;
    TagDirectoryEntry* heir = nullptr;
    for (uint32_t i = 0; i < profile->TagCount; ++i) {
        TagDirectoryEntry& other = profile->Tags[i];
        // Only direct links need changing. A tag that links to one of these dependents still
        // reaches the data through it.
        if (i == index || other.Signature == 0 || other.LinkedTo != slot.Signature) continue;
        if (!heir) {
            heir = &other;
            // When the slot is itself a link, the heir inherits its target. With C linked to B and
            // B linked to A, replacing B leaves C linked to A.
            heir->LinkedTo = slot.LinkedTo;
            heir->Offset = slot.Offset;
            heir->Size = slot.Size;
            heir->Object = slot.Object;
            heir->Handler = slot.Handler;
            heir->HasHandler = slot.HasHandler;
            // The object moves rather than being shared, so one slot owns it and it is freed once.
            slot.Object = nullptr;
            slot.HasHandler = false;
        } else {
            other.LinkedTo = heir->Signature;
        }
    }
}

// Finds the tag's slot, or takes the next free one (counted from then on).
int32_t TakeTagSlot(ProfileHandle* profile, uint32_t tagSignature, bool* isNew)
{
    const int32_t index = FindTagSlot(profile, tagSignature);
    *isNew = index < 0;
    if (index >= 0) return index;
    // Slots emptied by deletion are not reused, so they still count towards this limit.
    if (profile->TagCount >= MaxProfileTags) {
        ReportError(profile->Context, ErrorCode::OutOfRange, "Too many tags (%d)",
                    int(MaxProfileTags));
        return -1;
    }
    const uint32_t fresh = profile->TagCount++;
    // The fresh slot has signature 0 and is skipped by lookups until the caller fills in a
    // signature.
    profile->Tags[fresh] = TagDirectoryEntry{};
    return int32_t(fresh);
}

void* LoadTagLocked(ProfileHandle* profile, uint32_t tagSignature)
{
    EngineContext* context = profile->Context;
    const int32_t index = ResolveTagSlot(profile, tagSignature);
    if (index < 0) return nullptr;
    TagDirectoryEntry& slot = profile->Tags[index];
    // The rule belongs to the tag asked for, not to the end of the link chain, so a linked tag is
    // held to its own allowed types.
    const TagRule* rule = FindTagRule(context, tagSignature);

    if (slot.Object) {
        // A cached object of a type this tag does not allow is refused, but
        // never freed: whoever loaded it may still hold it.
        if (slot.HasHandler && slot.Handler.Signature != 0 &&
            RuleAcceptsType(rule, slot.Handler.Signature))
            return slot.Object;
        return nullptr;
    }
    // Also keeps the subtraction of TypeBaseSize further down from wrapping. Slots with neither an
    // object nor a source body have size 0 and end here without an error report.
    if (slot.Size < TypeBaseSize) return nullptr;
    // This comes after the cache check, so stored objects can be loaded from a profile that has no
    // source.
    if (!HasTagSource(profile)) {
        ReportError(context, ErrorCode::CorruptData, "Corrupted built-in profile.");
        return nullptr;
    }
    ProfileStream* stream = profile->Stream;
    if (!stream->Seek(stream, slot.Offset)) return nullptr;
    if (!rule) {
        ReportError(context, ErrorCode::Unsupported, "Unknown tag type '%s' found.",
                    SignatureText(tagSignature).Text);
        return nullptr;
    }
    const uint32_t type = ReadTypeSignature(stream);
    if (type == 0 || !RuleAcceptsType(rule, type)) return nullptr;
    const TagTypeOps* row = FindTagTypeOps(context, type);
    if (!row) return nullptr;
    if (!row->Read) {
        ReportError(context, ErrorCode::Internal, "(Internal) no handler for tag %x",
                    unsigned(tagSignature));
        return nullptr;
    }
    TagTypeOps work = WorkingTypeOps(row, profile->Context, profile->Version);
    uint32_t count = 0;
    void* object = row->Read(&work, stream, &count, slot.Size - TypeBaseSize);
    if (!object) {
        ReportError(context, ErrorCode::CorruptData, "Corrupted tag '%s'",
                    SignatureText(tagSignature).Text);
        return nullptr;
    }
    // More items than the rule asks for are accepted; fewer are not. "chad" needs 9, so a body
    // with 6 is refused. The object is not in the slot yet, so it has to be freed here.
    if (count < rule->ElementCount) {
        ReportError(context, ErrorCode::CorruptData,
                    "'%s' Inconsistent number of items: expected %d, got %d",
                    SignatureText(tagSignature).Text, int(rule->ElementCount), int(count));
        if (row->Free)
            row->Free(&work, object);
        else
            ContextFree(context, object);
        return nullptr;
    }
    slot.Object = object;
    // The row is kept by value so that FreeTagObject can later use the same handler without
    // another registry lookup. Its Next is cleared because the copy is not part of a list.
    slot.Handler = *row;
    slot.Handler.Next = nullptr;
    slot.HasHandler = true;
    return object;
}

// Works on the tag's own slot, not the end of its chain: deleting a link leaves the body it
// pointed to in place.
bool DeleteTagLocked(ProfileHandle* profile, uint32_t tagSignature)
{
    const int32_t index = FindTagSlot(profile, tagSignature);
    if (index < 0) return false;
    // Detaching first hands the object to a dependent, if there is one; freeing first would leave
    // that dependent without it.
    DetachDependents(profile, uint32_t(index));
    TagDirectoryEntry& slot = profile->Tags[index];
    FreeTagObject(profile, &slot);
    // The slot keeps its place (and counts) until the profile is closed.
    slot = TagDirectoryEntry{};
    return true;
}

bool StoreTagLocked(ProfileHandle* profile, uint32_t tagSignature, const void* object)
{
    EngineContext* context = profile->Context;
    // Storing null deletes the tag, and returns false if the tag was not there.
    if (!object) return DeleteTagLocked(profile, tagSignature);
    // Signature 0 marks deleted slots; no tag can carry it.
    if (tagSignature == 0) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported tag '%x'", 0u);
        return false;
    }

    const TagRule* rule = FindTagRule(context, tagSignature);
    uint32_t type = 0;
    const TagTypeOps* row = nullptr;
    if (rule) {
        type = DecideRuleType(rule, GetProfileVersionNumber(profile), object);
        row = FindTagTypeOps(context, type);
        // A type outside the rule, or a handler that cannot duplicate, counts as no handler at
        // all; the error is reported further down.
        if (!RuleAcceptsType(rule, type) || (row && !row->Duplicate)) row = nullptr;
    }

    bool isNew = false;
    const int32_t index = TakeTagSlot(profile, tagSignature, &isNew);
    if (index < 0) return false;

    // The copy is made before the slot lets go of its old object, which may
    // be the very object the caller passed.
    void* copy = nullptr;
    TagTypeOps work{};
    if (row) {
        work = WorkingTypeOps(row, profile->Context, profile->Version);
        copy = row->Duplicate(&work, object, rule->ElementCount);
    }

    TagDirectoryEntry& slot = profile->Tags[index];
    if (!isNew) {
        DetachDependents(profile, uint32_t(index));
        FreeTagObject(profile, &slot);
    }
    // Storing to a tag that was a link gives it a body of its own; the former target keeps its
    // data.
    slot.LinkedTo = 0;

    if (!rule) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported tag '%x'",
                    unsigned(tagSignature));
        return false;
    }
    if (!row) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported type '%s' for tag '%s'",
                    SignatureText(type).Text, SignatureText(tagSignature).Text);
        return false;
    }
    slot.Signature = tagSignature;
    slot.Handler = *row;
    slot.Handler.Next = nullptr;
    slot.HasHandler = true;
    // The new object has no body in the source, so the old position must not be used to read or
    // copy one.
    slot.Size = 0;
    slot.Offset = 0;
    slot.Object = copy;
    // The tag stays in the directory without data: with no object and size 0, loading it returns
    // null and saving writes an entry of size 0.
    if (!copy) {
        ReportError(context, ErrorCode::CorruptData, "Malformed struct in type '%s' for tag '%s'",
                    SignatureText(type).Text, SignatureText(tagSignature).Text);
        return false;
    }
    return true;
}

// The checks all come before the first change, so a refused link leaves the directory as it was.
// The target may itself be a link.
bool MakeTagLinkLocked(ProfileHandle* profile, uint32_t tagSignature, uint32_t targetSignature)
{
    EngineContext* context = profile->Context;
    const SignatureText tag(tagSignature), target(targetSignature);
    if (tagSignature == targetSignature) {
        ReportError(context, ErrorCode::Unsupported, "Tag '%s' cannot link to itself", tag.Text);
        return false;
    }
    if (FindTagSlot(profile, targetSignature) < 0) {
        ReportError(context, ErrorCode::Unsupported, "Tag '%s' cannot link to missing tag '%s'",
                    tag.Text, target.Text);
        return false;
    }
    const TagRule* rule = FindTagRule(context, tagSignature);
    if (!rule) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported tag '%x'",
                    unsigned(tagSignature));
        return false;
    }
    if (!TagRulesMatch(rule, FindTagRule(context, targetSignature))) {
        ReportError(context, ErrorCode::Unsupported,
                    "Tag '%s' cannot link to tag '%s' of another kind", tag.Text, target.Text);
        return false;
    }
    if (ChainReaches(profile, targetSignature, tagSignature)) {
        ReportError(context, ErrorCode::Unsupported,
                    "Tag '%s' cannot link to '%s': the links would form a loop", tag.Text,
                    target.Text);
        return false;
    }

    bool isNew = false;
    const int32_t index = TakeTagSlot(profile, tagSignature, &isNew);
    if (index < 0) return false;
    TagDirectoryEntry& slot = profile->Tags[index];
    if (!isNew) {
        // The target cannot be among the dependents relinked here, because its chain was just
        // found not to pass through this tag.
        DetachDependents(profile, uint32_t(index));
        FreeTagObject(profile, &slot);
    }
    slot = TagDirectoryEntry{};
    slot.Signature = tagSignature;
    slot.LinkedTo = targetSignature;
    return true;
}

}  // namespace

// Finds the tag's own slot without following links. Signature 0 is refused because deleted slots
// carry it and would match.
int32_t FindTagSlot(const ProfileHandle* profile, uint32_t tagSignature)
{
    if (!profile || tagSignature == 0) return -1;
    for (uint32_t i = 0; i < profile->TagCount; ++i)
        if (profile->Tags[i].Signature == tagSignature) return int32_t(i);
    return -1;
}

// Handlers get a private copy carrying the context and version of the call, so the shared registry
// row is left unchanged.
TagTypeOps WorkingTypeOps(const TagTypeOps* row, EngineContext* context, uint32_t iccVersion)
{
    TagTypeOps work = *row;
    work.Context = context;
    work.IccVersion = iccVersion;
    work.Next = nullptr;
    return work;
}

// Clears only the object and its handler flag; signature, link, offset and size are left for the
// caller to set. A second call does nothing, since the object is then null.
void FreeTagObject(ProfileHandle* profile, TagDirectoryEntry* slot)
{
    if (slot->Object) {
        if (slot->HasHandler && slot->Handler.Free) {
            TagTypeOps work = WorkingTypeOps(&slot->Handler, profile->Context, profile->Version);
            slot->Handler.Free(&work, slot->Object);
        } else {
            ContextFree(profile->Context, slot->Object);
        }
    }
    slot->Object = nullptr;
    slot->HasHandler = false;
}

// True for a link as well, even if its chain leads to no data, and for a tag whose body cannot be
// decoded.
bool HasTag(ProfileHandle* profile, uint32_t tagSignature)
{
    return FindTagSlot(profile, tagSignature) >= 0;
}

// The object returned still belongs to the profile, which frees it when the tag is replaced or
// deleted and no linked tag takes it over. The lock covers the load, not the caller's later use.
void* LoadTag(ProfileHandle* profile, uint32_t tagSignature)
{
    if (!LockProfile(profile)) return nullptr;
    void* object = LoadTagLocked(profile, tagSignature);
    UnlockProfile(profile);
    return object;
}

bool StoreTag(ProfileHandle* profile, uint32_t tagSignature, const void* object)
{
    if (!LockProfile(profile)) return false;
    const bool stored = StoreTagLocked(profile, tagSignature, object);
    UnlockProfile(profile);
    return stored;
}

bool MakeTagLink(ProfileHandle* profile, uint32_t tagSignature, uint32_t targetSignature)
{
    if (!LockProfile(profile)) return false;
    const bool linked = MakeTagLinkLocked(profile, tagSignature, targetSignature);
    UnlockProfile(profile);
    return linked;
}

// Reads nothing from the source: a tag that has not been loaded or stored yet gives 0, just like a
// missing one. Links report the type at the end of their chain.
uint32_t StoredTagType(ProfileHandle* profile, uint32_t tagSignature)
{
    const int32_t index = ResolveTagSlot(profile, tagSignature);
    if (index < 0) return 0;
    const TagDirectoryEntry& slot = profile->Tags[index];
    return slot.HasHandler ? slot.Handler.Signature : 0;
}

}  // namespace cms
