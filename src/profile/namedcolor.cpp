// Named-colour lists (also the colorant tables) and the "ncl " stage that
// maps a colour index to the colour's PCS or device values.
#include "internal.h"

#include <cstring>

namespace cms {

namespace {

// The capacity grows 64, 128, 256, ...; a growth past this limit fails, so
// the largest capacity is 65536.
constexpr uint32_t FirstNamedColorCapacity = 64;
constexpr uint32_t NamedColorGrowthLimit = 102400;
// Ten doublings of 64 give 65536, which is also the number of colours a 16-bit index can select.
// Changing one of these constants means checking the others.
static_assert(MaxNamedColors == FirstNamedColorCapacity << 10, "the last growth that fits");

// The capacity after one growth, or 0 when the list may not grow.
uint32_t GrownCapacity(uint32_t capacity)
{
    // An empty list starts at 64 and any other doubles. From 65536 the next value is 131072,
    // beyond the limit, so the result is 0.
    const uint64_t next = capacity == 0 ? FirstNamedColorCapacity : uint64_t(capacity) * 2;
    return next > NamedColorGrowthLimit ? 0 : uint32_t(next);
}

// Serves for the first allocation as well as for growth, since a new list's Entries is null.
// Pointer and capacity change together and only on success; Count is left to the caller.
bool ResizeEntries(NamedColorList* list, uint32_t capacity)
{
    void* grown =
        ContextRealloc(list->Context, list->Entries, size_t(capacity) * sizeof(NamedColor));
    if (!grown) return false;
    list->Entries = static_cast<NamedColor*>(grown);
    list->Capacity = capacity;
    return true;
}

// Copies at most `limit` characters of `source` (null: none) and terminates.
void CopyCut(char* target, const char* source, size_t limit)
{
    // The limit leaves out the terminator, so the target needs limit + 1 bytes; callers pass the
    // array size less one. It is tested before the character is read, so no more than limit
    // characters of the source are touched.
    size_t n = 0;
    if (source)
        while (n < limit && source[n] != '\0') ++n;
    if (n > 0) std::memcpy(target, source, n);
    target[n] = '\0';
}

// Lists are public records: never trust ColorantCount beyond the array.
uint32_t UsedChannels(const NamedColorList* list)
{
    return list->ColorantCount < MaxNamedColorChannels ? list->ColorantCount
                                                       : MaxNamedColorChannels;
}

// The colour an "ncl " stage input selects, or null after reporting an
// index beyond the list.
const NamedColor* StageColor(const float in[], const PipelineStage* stage)
{
    const auto* list = static_cast<const NamedColorList*>(stage->Data);
    // The input is on the 0 to 1 scale of 16-bit words, where 1.0 stands for 65535, so it is
    // scaled back to get an index.
    const uint16_t index = SaturateToWord(double(in[0]) * 65535.0 + 0.5);
    if (index >= list->Count) {
        ReportError(stage->Context, ErrorCode::OutOfRange, "Color %d out of range", int(index));
        return nullptr;
    }
    return &list->Entries[index];
}

void EvaluateNamedColorPcs(const float in[], float out[], const PipelineStage* stage)
{
    const NamedColor* color = StageColor(in, stage);
    if (!color) {
        // An evaluator has no return value to signal failure, so a bad index gives zeros rather
        // than leaving the output unset.
        std::memset(out, 0, 3 * sizeof(float));
        return;
    }
    Words16ToFloats(color->Pcs, out, 3);
}

void EvaluateNamedColorDevice(const float in[], float out[], const PipelineStage* stage)
{
    const NamedColor* color = StageColor(in, stage);
    if (!color) {
        std::memset(out, 0, stage->OutputChannels * sizeof(float));
        return;
    }
    // The number of outputs was fixed from UsedChannels when the stage was made, which keeps this
    // read within the colour's device values.
    Words16ToFloats(color->DeviceValues, out, stage->OutputChannels);
}

// Duplicating a stage duplicates its list too, so that each stage can free its own data.
void* CopyNamedColorData(const PipelineStage* stage)
{
    return CopyNamedColorList(static_cast<const NamedColorList*>(stage->Data));
}

void FreeNamedColorData(PipelineStage* stage)
{
    DestroyNamedColorList(static_cast<NamedColorList*>(stage->Data));
    // Clearing the pointer keeps the stage from holding the address of a freed list.
    stage->Data = nullptr;
}

}  // namespace

NamedColorList* NewNamedColorList(EngineContext* context, uint32_t expectedCount,
                                  uint32_t colorantCount, const char* prefix, const char* suffix)
{
    if (colorantCount > MaxNamedColorChannels) return nullptr;
    uint32_t capacity = 0;
    while (capacity < expectedCount) {
        capacity = GrownCapacity(capacity);
        // This test is also what ends the loop: a capacity of 0 would otherwise start again at 64
        // and never reach the count. An expected count of 100 gives 128, 70000 fails here, and 0
        // skips the loop and allocates no entries.
        if (capacity == 0) return nullptr;
    }
    auto* list = static_cast<NamedColorList*>(ContextAllocZeroed(context, sizeof(NamedColorList)));
    if (!list) return nullptr;
    list->Context = context;
    list->ColorantCount = colorantCount;
    CopyCut(list->Prefix, prefix, NamedColorAffixSize - 1);
    CopyCut(list->Suffix, suffix, NamedColorAffixSize - 1);
    if (capacity > 0 && !ResizeEntries(list, capacity)) {
        // Only the record exists at this point, so freeing it alone is enough.
        ContextFree(context, list);
        return nullptr;
    }
    return list;
}

bool AddNamedColor(NamedColorList* list, const char* name, const uint16_t pcs[3],
                   const uint16_t deviceValues[])
{
    if (!list) return false;
    if (list->Count >= list->Capacity) {
        const uint32_t capacity = GrownCapacity(list->Capacity);
        if (capacity == 0 || !ResizeEntries(list, capacity)) return false;
    }
    // The reference is taken after any growth, because ResizeEntries may move the array and leave
    // an earlier reference dangling.
    NamedColor& color = list->Entries[list->Count];
    CopyCut(color.Name, name, NamedColorNameSize - 1);
    for (uint32_t i = 0; i < 3; ++i) color.Pcs[i] = pcs ? pcs[i] : 0;
    // The whole array is cleared first, so channels past the list's colorant count, or all of them
    // when no device values are given, read as 0.
    std::memset(color.DeviceValues, 0, sizeof color.DeviceValues);
    if (deviceValues)
        for (uint32_t i = 0; i < UsedChannels(list); ++i) color.DeviceValues[i] = deviceValues[i];
    // Counting the colour last means that a failed growth leaves the list with its former
    // contents.
    ++list->Count;
    return true;
}

// Each output may be null when the caller does not want it. The text buffers have no size
// argument: name must hold NamedColorNameSize characters, prefix and suffix NamedColorAffixSize
// each, and deviceValues one element for each used channel.
bool GetNamedColor(const NamedColorList* list, uint32_t index, char* name, char* prefix,
                   char* suffix, uint16_t pcs[3], uint16_t deviceValues[])
{
    if (!list || index >= list->Count) return false;
    const NamedColor& color = list->Entries[index];
    if (name) CopyCut(name, color.Name, NamedColorNameSize - 1);
    if (prefix) CopyCut(prefix, list->Prefix, NamedColorAffixSize - 1);
    if (suffix) CopyCut(suffix, list->Suffix, NamedColorAffixSize - 1);
    if (pcs)
        for (uint32_t i = 0; i < 3; ++i) pcs[i] = color.Pcs[i];
    if (deviceValues)
        for (uint32_t i = 0; i < UsedChannels(list); ++i) deviceValues[i] = color.DeviceValues[i];
    return true;
}

uint32_t CountNamedColors(const NamedColorList* list)
{
    return list ? list->Count : 0;
}

// The copy lives in the source's context and takes over its capacity, not just its count, so it
// has the same room left before it must grow.
NamedColorList* CopyNamedColorList(const NamedColorList* list)
{
    if (!list) return nullptr;
    auto* copy =
        static_cast<NamedColorList*>(ContextAllocZeroed(list->Context, sizeof(NamedColorList)));
    if (!copy) return nullptr;
    copy->Context = list->Context;
    copy->ColorantCount = list->ColorantCount;
    CopyCut(copy->Prefix, list->Prefix, NamedColorAffixSize - 1);
    CopyCut(copy->Suffix, list->Suffix, NamedColorAffixSize - 1);
    if (list->Capacity > 0) {
        if (!ResizeEntries(copy, list->Capacity)) {
            ContextFree(copy->Context, copy);
            return nullptr;
        }
        // A Count larger than the allocation is cut, so the copy below stays inside both arrays.
        const uint32_t count = list->Count < list->Capacity ? list->Count : list->Capacity;
        if (count > 0)
            std::memcpy(copy->Entries, list->Entries, size_t(count) * sizeof(NamedColor));
        copy->Count = count;
    }
    return copy;
}

void DestroyNamedColorList(NamedColorList* list)
{
    if (!list) return;
    ContextFree(list->Context, list->Entries);
    ContextFree(list->Context, list);
}

// The stage works on its own copy of the list, so the caller keeps ownership of the one passed in
// and may change or destroy it afterwards.
PipelineStage* NewNamedColorStage(const NamedColorList* list, bool usePcs)
{
    if (!list) return nullptr;
    // A list without colorants has no device values: NewStage refuses the
    // stage of 0 outputs.
    const uint32_t outputs = usePcs ? 3 : UsedChannels(list);
    PipelineStage* stage = NewStage(list->Context, StageSignature::NamedColor, 1, outputs,
                                    usePcs ? EvaluateNamedColorPcs : EvaluateNamedColorDevice,
                                    CopyNamedColorData, FreeNamedColorData, nullptr);
    if (!stage) return nullptr;
    // The data is attached only after the stage exists, so a refused stage leaves no list to
    // release.
    stage->Data = CopyNamedColorList(list);
    if (!stage->Data) {
        // Data is still null here; FreeNamedColorData copes with that because
        // DestroyNamedColorList returns at once on null.
        DestroyStage(stage);
        return nullptr;
    }
    return stage;
}

}  // namespace cms
