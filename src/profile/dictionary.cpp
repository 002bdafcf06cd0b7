// Dictionaries: name/value pairs of 16-bit texts with optional localized
// display texts, kept as a list with the newest entry first.
#include "internal.h"

namespace cms {

namespace {

// A copy of a zero-terminated 16-bit text, terminator included.
char16_t* DuplicateText(EngineContext* context, const char16_t* text)
{
    // The count leaves out the terminator, which is added when copying: a text of two units takes
    // (2 + 1) * 2 = 6 bytes. The text must not be null; callers test it first.
    uint64_t units = 0;
    while (text[units] != 0) {
        ++units;
        // Checked inside the loop, so an overlong or unterminated text is given up as soon as its
        // copy would pass the allocation limit.
        if ((units + 1) * sizeof(char16_t) > MaxAllocationBytes) return nullptr;
    }
    return static_cast<char16_t*>(
        ContextDupMemory(context, text, size_t(units + 1) * sizeof(char16_t)));
}

// Also takes half-filled entries, whose unreached fields are still null from the zeroed
// allocation. It neither unlinks the entry nor saves Next, so the caller must have read that
// already.
void FreeEntry(EngineContext* context, DictionaryEntry* entry)
{
    ContextFree(context, entry->Name);
    ContextFree(context, entry->Value);
    DestroyMultiLocalizedUnicode(entry->DisplayName);
    DestroyMultiLocalizedUnicode(entry->DisplayValue);
    ContextFree(context, entry);
}

}  // namespace

Dictionary* NewDictionary(EngineContext* context)
{
    // Zeroed memory leaves Head null, which is the empty dictionary.
    auto* dictionary = static_cast<Dictionary*>(ContextAllocZeroed(context, sizeof(Dictionary)));
    if (!dictionary) return nullptr;
    dictionary->Context = context;
    return dictionary;
}

bool AddDictionaryEntry(Dictionary* dictionary, const char16_t* name, const char16_t* value,
                        const MultiLocalizedUnicode* displayName,
                        const MultiLocalizedUnicode* displayValue)
{
    // Only the name is required. A missing value stays null in the entry, distinct from an empty
    // text. Existing names are not searched, so adding a name twice keeps both entries.
    if (!dictionary || !name) return false;
    EngineContext* context = dictionary->Context;
    auto* entry =
        static_cast<DictionaryEntry*>(ContextAllocZeroed(context, sizeof(DictionaryEntry)));
    if (!entry) return false;
    // Each copy is tried only while the earlier ones succeeded, so one test at the end covers them
    // all.
    bool ok = (entry->Name = DuplicateText(context, name)) != nullptr;
    if (ok && value) ok = (entry->Value = DuplicateText(context, value)) != nullptr;
    if (ok && displayName)
        ok = (entry->DisplayName = CopyLocalizedInto(context, displayName)) != nullptr;
    if (ok && displayValue)
        ok = (entry->DisplayValue = CopyLocalizedInto(context, displayValue)) != nullptr;
    if (!ok) {
        FreeEntry(context, entry);
        return false;
    }
    // The entry is linked only once complete, so a failed call leaves the dictionary as it was.
    entry->Next = dictionary->Head;
    dictionary->Head = entry;
    return true;
}

const DictionaryEntry* FirstDictionaryEntry(const Dictionary* dictionary)
{
    return dictionary ? dictionary->Head : nullptr;
}

const DictionaryEntry* NextDictionaryEntry(const DictionaryEntry* entry)
{
    return entry ? entry->Next : nullptr;
}

Dictionary* CopyDictionary(const Dictionary* dictionary)
{
    if (!dictionary) return nullptr;
    Dictionary* copy = NewDictionary(dictionary->Context);
    if (!copy) return nullptr;
    for (const DictionaryEntry* e = dictionary->Head; e; e = e->Next) {
        // Adding duplicates every text, so the copy shares no entry with its source. If one entry
        // fails, the partial copy is destroyed and the caller gets null.
        if (!AddDictionaryEntry(copy, e->Name, e->Value, e->DisplayName, e->DisplayValue)) {
            DestroyDictionary(copy);
            return nullptr;
        }
    }
    return copy;
}

void DestroyDictionary(Dictionary* dictionary)
{
    if (!dictionary) return;
    DictionaryEntry* entry = dictionary->Head;
    while (entry) {
        // Next has to be read before the entry holding it is freed.
        DictionaryEntry* next = entry->Next;
        FreeEntry(dictionary->Context, entry);
        entry = next;
    }
    ContextFree(dictionary->Context, dictionary);
}

}  // namespace cms
