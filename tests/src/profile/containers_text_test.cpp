// Localized texts: storage as 16-bit units, the lookup fallbacks, the
// getters' cutting rules, growth, copies and failure paths.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

using MluPtr = Owned<MultiLocalizedUnicode>;

// A miss must stay distinguishable from an empty text, which reads back as "", so misses get a
// marker of their own.
constexpr const char* None = "<none>";

// The ASCII text a lookup finds, or None when the getter gives 0.
std::string Ascii(const MultiLocalizedUnicode* list, const char* language, const char* country)
{
    // There is room for 511 characters and the terminator. The getter cuts longer texts to the
    // buffer, so a longer expected text would compare unequal here.
    char buffer[512];
    const uint32_t n = GetLocalizedAscii(list, language, country, buffer, sizeof buffer);
    // The result counts the terminator, so even an empty text gives a nonzero value and comes back
    // as "", while 0 is left for a miss.
    return n ? std::string(buffer) : None;
}

std::u16string Wide(const MultiLocalizedUnicode* list, const char* language, const char* country)
{
    char16_t buffer[512];
    // The size goes in as bytes, here 1024, not as a number of units, and the result is in bytes
    // too.
    const uint32_t n = GetLocalizedWide(list, language, country, buffer, sizeof buffer);
    return n ? std::u16string(buffer) : u"<none>";
}

std::vector<uint16_t> StoredUnits(const MultiLocalizedUnicode* list, uint32_t entry)
{
    // Offset and Length count bytes, so the pool is addressed through a byte pointer, and a Length
    // of 6 gives 3 units. Nothing is checked against the size of the pool: this suits lists filled
    // by the setters, not the hand-laid records further down.
    const LocalizedEntry& e = list->Entries[entry];
    std::vector<uint16_t> units(e.Length / 2);
    std::memcpy(units.data(), reinterpret_cast<const uint8_t*>(list->Pool) + e.Offset, e.Length);
    return units;
}

TEST(LocalizedText, AsciiBytesBecomeUnitsOfTheSameValue)
{
    ScopedContext ctx;
    struct Case {
        const char* text;
        std::vector<uint16_t> units;  // what the pool holds
        // Stored units plus the terminator: 3 + 1 for "abc". The empty text has one stored zero
        // unit, so it needs 2 and not 1.
        uint32_t size;                // GetLocalizedAscii with no buffer
        const char* readBack;
    } cases[] = {
        {"abc", {0x61, 0x62, 0x63}, 4, "abc"},
        {"", {0x0000}, 2, ""},  // an empty text is one stored zero unit
        {"caf\xE9", {0x63, 0x61, 0x66, 0x00E9}, 5, "caf\xE9"},
        {"\xFF!", {0x00FF, 0x21}, 3, "?!"},  // 0xFF itself already reads back as '?'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
        ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", c.text));
        ASSERT_EQ(list->Count, 1u);
        EXPECT_EQ(list->Entries[0].Length, 2 * c.units.size());
        EXPECT_EQ(StoredUnits(list.get(), 0), c.units);
        EXPECT_EQ(GetLocalizedAscii(list.get(), "en", "US", nullptr, 0), c.size);
        char buffer[16];
        EXPECT_EQ(GetLocalizedAscii(list.get(), "en", "US", buffer, sizeof buffer), c.size);
        // Comparing by length instead of up to the first zero covers the stored zero of the empty
        // text: with size 2 one character is compared, and "" supplies it through its own
        // terminator.
        EXPECT_EQ(std::string(buffer, c.size - 1), std::string(c.readBack, c.size - 1));
        EXPECT_EQ(buffer[c.size - 1], '\0');
    }
}

TEST(LocalizedText, WideTextsKeepTheirUnitsAndReadAsAsciiWithQuestionMarks)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    // The units lie on both sides of the narrow getter's limit: 0x00FE passes through, while
    // 0x00FF, 0x0100 and 0x4E2D each become '?'. Five units take the 10 bytes checked below.
    const std::u16string text = u"A\u00FE\u00FF\u0100\u4E2D";
    ASSERT_TRUE(SetLocalizedWide(list.get(), "ja", "JP", text.c_str()));
    EXPECT_EQ(list->Entries[0].Length, 10u);
    EXPECT_EQ(Wide(list.get(), "ja", "JP"), text);
    EXPECT_EQ(Ascii(list.get(), "ja", "JP"), "A\xFE???");

    // An empty wide text is stored as one zero unit too.
    ASSERT_TRUE(SetLocalizedWide(list.get(), "ja", "", u""));
    // The empty country makes another pair than "ja" with "JP", so this text becomes a second
    // entry instead of being refused as a duplicate.
    EXPECT_EQ(list->Entries[1].Length, 2u);
    // Two bytes for the stored zero unit and two for the terminator that the getter adds.
    EXPECT_EQ(GetLocalizedWide(list.get(), "ja", "", nullptr, 0), 4u);
    EXPECT_EQ(Wide(list.get(), "ja", ""), u"");
}

TEST(LocalizedText, LookupFallsBackToTheLanguageThenToTheFirstEntry)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    // The insertion order carries this test. "fr" comes first and so is the last resort, and
    // "de-DE" stands before "de-AT", so a lookup that stopped at the first language match would
    // give the wrong text for "de" with "AT".
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "fr", "FR", "fr-FR"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "de", "DE", "de-DE"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "de", "AT", "de-AT"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), "en", "US", u"en-US"));
    struct Case {
        const char* language;
        const char* country;
        const char* expected;
    } cases[] = {
        {"de", "AT", "de-AT"},    // the exact pair wins over an earlier language match
        {"de", "CH", "de-DE"},    // first entry of the language
        {"en", "GB", "en-US"},
        {"it", "IT", "fr-FR"},    // nothing matches: entry 0
        {nullptr, nullptr, "fr-FR"},
        {"", "", "fr-FR"},
        {"fr", nullptr, "fr-FR"},
    };
    for (const Case& c : cases) {
        // A null code cannot be appended to a std::string, so the trace names it instead.
        SCOPED_TRACE(std::string(c.language ? c.language : "null") + "/" +
                     (c.country ? c.country : "null"));
        EXPECT_EQ(Ascii(list.get(), c.language, c.country), c.expected);
        const std::string expected = c.expected;
        // Widening character by character is right because the expected texts are plain ASCII.
        // Both getters must choose the same entry, whichever setter stored it.
        EXPECT_EQ(Wide(list.get(), c.language, c.country),
                  std::u16string(expected.begin(), expected.end()));
    }

    // The two-entry list: a language match and entry 0 coincide.
    MluPtr two(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(two.get(), "en", "US", "colour"));
    ASSERT_TRUE(SetLocalizedAscii(two.get(), "de", "DE", "Farbe"));
    // "en" with "GB" arrives here through its language, "fr" with "FR" through the last resort.
    // Both end at entry 0, so it takes the "de" lookup to show that the second entry can be
    // reached.
    EXPECT_EQ(Ascii(two.get(), "en", "GB"), "colour");
    EXPECT_EQ(Ascii(two.get(), "fr", "FR"), "colour");
    EXPECT_EQ(Ascii(two.get(), "de", "DE"), "Farbe");
}

TEST(LocalizedText, CodesArePackedFirstCharacterHigh)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "a"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), nullptr, nullptr, "b"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), V2UnicodeCode, V2UnicodeCode, u"c"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "PS", "#0", "d"));
    // The first character goes into the high byte: 'e' 0x65 and 'n' 0x6E give 0x656E, '#' 0x23 and
    // '0' 0x30 give 0x2330. Null codes become 0, and V2UnicodeCode fills all 16 bits.
    const uint16_t expected[4][2] = {{0x656E, 0x5553}, {0, 0}, {0xFFFF, 0xFFFF}, {0x5053, 0x2330}};
    ASSERT_EQ(list->Count, 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list->Entries[i].Language, expected[i][0]) << i;
        EXPECT_EQ(list->Entries[i].Country, expected[i][1]) << i;
    }
    // A miss would fall back to entry 0 and give "a", so "c" here and "b" below prove exact
    // matches.
    EXPECT_EQ(Ascii(list.get(), V2UnicodeCode, V2UnicodeCode), "c");
    EXPECT_EQ(Ascii(list.get(), "", ""), "b");  // empty and null are the same code
}

TEST(LocalizedText, ASecondTextForTheSamePairIsRefused)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "first"));
    EXPECT_FALSE(SetLocalizedAscii(list.get(), "en", "US", "second"));
    EXPECT_FALSE(SetLocalizedWide(list.get(), "en", "US", u"third"));
    EXPECT_EQ(list->Count, 1u);
    // Still the five units of "first": a refused text must not leave bytes behind in the pool.
    EXPECT_EQ(list->PoolUsed, 10u);
    EXPECT_EQ(Ascii(list.get(), "en", "US"), "first");
    // The pair is the key, not the language alone, so another country is accepted.
    EXPECT_TRUE(SetLocalizedAscii(list.get(), "en", "GB", "other country"));

    ASSERT_TRUE(SetLocalizedAscii(list.get(), nullptr, nullptr, "untagged"));
    // Null and "" both pack to 0, and "untagged" already holds that pair. The three entries are
    // "first", "other country" and "untagged".
    EXPECT_FALSE(SetLocalizedAscii(list.get(), "", "", "empty codes are no codes"));
    EXPECT_EQ(list->Count, 3u);
}

TEST(LocalizedText, GettersCutTheTextToTheBuffer)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "abcde"));  // 10 bytes

    // The terminator takes its place out of the given size: 3 bytes hold "ab" and the zero. With
    // 40 bytes the result stops at the 6 really needed, and with 0 nothing is written, not even a
    // terminator.
    struct AsciiCase {
        uint32_t size;
        uint32_t result;
        const char* text;
    } asciiCases[] = {{0, 0, nullptr}, {1, 1, ""}, {3, 3, "ab"}, {6, 6, "abcde"}, {40, 6, "abcde"}};
    for (const AsciiCase& c : asciiCases) {
        SCOPED_TRACE(c.size);
        char buffer[48];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetLocalizedAscii(list.get(), "en", "US", buffer, c.size), c.result);
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
        }
        // Counting starts at the result, so for size 0 the whole buffer must still hold the
        // filler.
        for (uint32_t i = c.result; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
    }
    EXPECT_EQ(GetLocalizedAscii(list.get(), "en", "US", nullptr, 0), 6u);

    // Sizes are bytes here: 6 hold two units and the terminator. One byte cannot hold the two-byte
    // terminator, so the result is 0. The odd size 3 has room for the terminator alone, yet the
    // result is 3.
    struct WideCase {
        uint32_t bytes;
        uint32_t result;
        const char16_t* text;
    } wideCases[] = {{0, 0, nullptr}, {1, 0, nullptr}, {2, 2, u""}, {3, 3, u""},
                     {6, 6, u"ab"}, {12, 12, u"abcde"}, {40, 12, u"abcde"}};
    for (const WideCase& c : wideCases) {
        SCOPED_TRACE(c.bytes);
        char16_t buffer[24];
        // The filler makes every unit nonzero beforehand, so a missing terminator would show up in
        // the text comparison below.
        std::memset(buffer, 0x23, sizeof buffer);
        EXPECT_EQ(GetLocalizedWide(list.get(), "en", "US", buffer, c.bytes), c.result);
        if (c.text) {
            EXPECT_EQ(std::u16string(buffer), c.text);
        }
        // Nothing is written past the bytes the result accounts for.
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
        for (uint32_t i = c.result; i < sizeof buffer; ++i) ASSERT_EQ(bytes[i], 0x23) << i;
    }
    EXPECT_EQ(GetLocalizedWide(list.get(), "en", "US", nullptr, 0), 12u);
}

TEST(LocalizedText, NullEmptyAndRefusedArguments)
{
    ScopedContext ctx;
    char buffer[8] = "x";
    char16_t wide[8] = u"x";
    EXPECT_EQ(GetLocalizedAscii(nullptr, "en", "US", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLocalizedWide(nullptr, "en", "US", wide, sizeof wide), 0u);
    EXPECT_FALSE(SetLocalizedAscii(nullptr, "en", "US", "a"));
    EXPECT_FALSE(SetLocalizedWide(nullptr, "en", "US", u"a"));
    EXPECT_EQ(CopyMultiLocalizedUnicode(nullptr), nullptr);
    // There is no result to check; the call passes by returning normally.
    DestroyMultiLocalizedUnicode(nullptr);

    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(list);
    // Asking for 0 entries still gives room for 2, while the pool stays null until a text is
    // added.
    EXPECT_EQ(list->Capacity, 2u);
    EXPECT_EQ(list->Pool, nullptr);
    // No entries: nothing to fall back on.
    EXPECT_EQ(GetLocalizedAscii(list.get(), "en", "US", nullptr, 0), 0u);
    EXPECT_EQ(GetLocalizedWide(list.get(), "en", "US", nullptr, 0), 0u);
    // A null text is refused, unlike an empty one, which is stored as a zero unit. The Count check
    // below shows that no entry was begun.
    EXPECT_FALSE(SetLocalizedAscii(list.get(), "en", "US", nullptr));
    EXPECT_FALSE(SetLocalizedWide(list.get(), "en", "US", nullptr));
    EXPECT_EQ(list->Count, 0u);
    EXPECT_FALSE(AddLocalizedEntry(list.get(), 4, nullptr, 0, 0));

    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "abc"));
    list->Capacity = 0;  // a list that claims no entries finds nothing
    EXPECT_EQ(Ascii(list.get(), "en", "US"), None);
    // Count stayed 1 throughout, so the miss above came from Capacity alone, and restoring it
    // brings the text back.
    list->Capacity = 2;
    EXPECT_EQ(Ascii(list.get(), "en", "US"), "abc");
}

// A list laid out the way a decoder of stored records builds it: entries
// copied as found, the pool exactly as large as the bytes read.
MultiLocalizedUnicode* ListFromRecords(EngineContext* context,
                                       const std::vector<LocalizedEntry>& records,
                                       const std::u16string& pool)
{
    // Filling the arrays directly allows offsets and lengths that the setters would not produce.
    // The capacity must cover the records, because the memcpy below does not check it. The caller
    // owns the returned list.
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, uint32_t(records.size()));
    if (!list) return nullptr;
    std::memcpy(list->Entries, records.data(), records.size() * sizeof(LocalizedEntry));
    list->Count = uint32_t(records.size());
    // An empty pool leaves Pool null, the state that the case without a pool depends on.
    if (!pool.empty()) {
        const uint32_t bytes = uint32_t(pool.size() * 2);
        list->Pool = static_cast<uint16_t*>(ContextDupMemory(context, pool.data(), bytes));
        list->PoolSize = list->PoolUsed = bytes;
    }
    return list;
}

TEST(LocalizedText, EntriesReachingPastThePoolAreNeverRead)
{
    ScopedContext ctx;
    constexpr uint16_t En = 0x656E, De = 0x6465, Us = 0x5553, Gb = 0x4742, At = 0x4154;
    struct Case {
        const char* name;
        // Records read language, country, offset, length, the last two in bytes. "abcd" has 8
        // bytes: offset 2 with length 6 ends at 8 and fits, 4 with 6 ends at 10 and does not. In
        // 32 bits both 0xFFFFFFFE + 4 and 4 + 0xFFFFFFFE come to 2, so a plain sum would seem to
        // lie inside.
        std::vector<LocalizedEntry> records;
        std::u16string pool;
        const char* language;
        const char* country;
        // The entry is chosen first and its range checked afterwards: an exact or language match
        // that reaches past the pool gives nothing, although entry 0 could be read. A text of
        // length 0 inside a pool is found and reads as "".
        const char* expected;
    } cases[] = {
        {"exact match inside", {{En, Us, 0, 4}, {De, At, 4, 4}}, u"abcd", "de", "AT", "cd"},
        {"exact match ending at the pool end", {{En, Us, 0, 2}, {De, At, 2, 6}}, u"abcd", "de",
         "AT", "bcd"},
        {"exact match one unit too long", {{En, Us, 0, 4}, {De, At, 4, 6}}, u"abcd", "de", "AT",
         None},
        {"language fallback past the end", {{En, Us, 0, 4}, {De, At, 6, 4}}, u"abcd", "de", "CH",
         None},
        {"first-entry fallback past the end", {{En, Us, 2, 8}}, u"abcd", "fr", "FR", None},
        {"offset that wraps 32 bits", {{En, Us, 0xFFFFFFFEu, 4}}, u"abcd", "en", "US", None},
        {"length that wraps 32 bits", {{En, Us, 4, 0xFFFFFFFEu}}, u"abcd", "en", "US", None},
        {"records at the pool start, no pool", {{En, Us, 0, 0}, {En, Gb, 0, 0}}, u"", "en", "GB",
         None},
        {"empty text inside the pool", {{En, Us, 2, 0}}, u"ab", "en", "US", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MluPtr list(ListFromRecords(ctx, c.records, c.pool));
        ASSERT_TRUE(list);
        EXPECT_EQ(Ascii(list.get(), c.language, c.country), c.expected);
        const std::string expected = c.expected;
        EXPECT_EQ(Wide(list.get(), c.language, c.country),
                  std::u16string(expected.begin(), expected.end()));
        if (expected == None) {
            // Asking for the size must fail just as reading does, or a caller would allocate a
            // buffer for a text it cannot get.
            EXPECT_EQ(GetLocalizedAscii(list.get(), c.language, c.country, nullptr, 0), 0u);
            EXPECT_EQ(GetLocalizedWide(list.get(), c.language, c.country, nullptr, 0), 0u);
        }
        // A copy keeps the records and stays as careful.
        MluPtr copy(CopyMultiLocalizedUnicode(list.get()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(Ascii(copy.get(), c.language, c.country), c.expected);
    }
}

TEST(LocalizedText, EntriesAndPoolGrowByDoubling)
{
    ScopedContext ctx;
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "aa", "", "x"));
    EXPECT_EQ(list->PoolSize, 256u);
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "ab", "", "y"));
    EXPECT_EQ(list->Capacity, 2u);
    // The third entry exceeds the capacity of 2, and its 300 bytes bring the pool to 304, past
    // 256, so entries and pool both double once.
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "ac", "", std::string(150, 'z').c_str()));
    EXPECT_EQ(list->Capacity, 4u);
    EXPECT_EQ(list->PoolSize, 512u);  // 4 + 300 bytes
    // This fourth entry still fits the capacity of 4, so the pool grows alone: 304 + 4000 bytes
    // lead from 512 over 1024, 2048 and 4096 to 8192.
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "ad", "", std::string(2000, 'w').c_str()));
    EXPECT_EQ(list->PoolSize, 8192u);  // 4304 bytes: 512 doubled four times
    EXPECT_EQ(list->PoolUsed, 4304u);

    // Many more entries, each still found after every move of the arrays.
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        // The codes run from "ba" to "ir" (199 is 7 * 26 + 17). They are distinct and cannot meet
        // "aa" to "ad" above, so no add is refused as a duplicate.
        const char code[3] = {char('b' + i / 26), char('a' + i % 26), '\0'};
        texts.push_back("text " + std::to_string(i));
        ASSERT_TRUE(SetLocalizedAscii(list.get(), code, "XX", texts.back().c_str()));
    }
    EXPECT_EQ(list->Count, 204u);
    // Six doublings lead from 4 to 256, the first capacity that holds 204 entries.
    EXPECT_EQ(list->Capacity, 256u);
    // The running sum shows that the texts lie one after another in the pool, without gaps or
    // overlaps.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < list->Count; ++i) {
        EXPECT_EQ(list->Entries[i].Offset, offset) << "entries stay in insertion order";
        offset += list->Entries[i].Length;
    }
    EXPECT_EQ(offset, list->PoolUsed);
    for (int i = 0; i < 200; ++i) {
        const char code[3] = {char('b' + i / 26), char('a' + i % 26), '\0'};
        EXPECT_EQ(Ascii(list.get(), code, "XX"), texts[size_t(i)]);
    }
}

TEST(LocalizedText, CopiesAreDeepAndKeepOnlyTheUsedPool)
{
    ScopedContext ctx;
    // A nonzero capacity is kept as given. Finding 5 in the copy shows that it comes from the
    // source's Capacity and not from its Count of 3.
    MluPtr list(NewMultiLocalizedUnicode(ctx, 5));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "colour"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), "ja", "JP", u"\u8272"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "de", "DE", "Farbe"));
    MluPtr copy(CopyMultiLocalizedUnicode(list.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Pool, list->Pool);
    EXPECT_EQ(copy->Context, list->Context);
    EXPECT_EQ(copy->Capacity, 5u);
    EXPECT_EQ(copy->Count, 3u);
    EXPECT_EQ(copy->PoolUsed, list->PoolUsed);
    // The used part is 12 + 2 + 10 = 24 bytes; the spare room of the source's pool is not copied.
    EXPECT_EQ(copy->PoolSize, list->PoolUsed);
    // The source is destroyed before the copy is read, so a copy that still pointed into the old
    // arrays would fail below.
    list.reset();
    EXPECT_EQ(Ascii(copy.get(), "en", "US"), "colour");
    EXPECT_EQ(Wide(copy.get(), "ja", "JP"), u"\u8272");
    EXPECT_EQ(Ascii(copy.get(), "de", "DE"), "Farbe");
    // The copy grows on from its exact pool.
    ASSERT_TRUE(SetLocalizedAscii(copy.get(), "fr", "FR", "couleur"));
    // The copied pool had no spare byte, so adding "couleur" forced it to grow; the new text and
    // an old one must both be readable afterwards.
    EXPECT_EQ(Ascii(copy.get(), "fr", "FR"), "couleur");
    EXPECT_EQ(Ascii(copy.get(), "en", "US"), "colour");

    MluPtr empty(NewMultiLocalizedUnicode(ctx, 0));
    MluPtr emptyCopy(CopyMultiLocalizedUnicode(empty.get()));
    ASSERT_TRUE(emptyCopy);
    EXPECT_EQ(emptyCopy->Pool, nullptr);
    EXPECT_EQ(emptyCopy->Count, 0u);
}

TEST(LocalizedText, FailedAllocationsLeakNothing)
{
    BudgetContext ctx;
    EXPECT_EQ(WalkAllocationFailures([&] {
                  // 300 characters become 600 bytes, more than the first pool holds, and the list
                  // starts with a single entry. The walk therefore also meets failures while the
                  // entries and the pool are growing.
                  const std::string longText(300, 't');
                  MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(ctx, 1);
                  if (!list) return false;
                  // The chain stops at the first setter that fails, but the list is destroyed
                  // either way, so a partly filled list does not count as a leak.
                  const bool ok = SetLocalizedAscii(list, "en", "US", "one") &&
                                  SetLocalizedWide(list, "de", "DE", u"zwei") &&
                                  SetLocalizedAscii(list, "fr", "FR", longText.c_str());
                  DestroyMultiLocalizedUnicode(list);
                  return ok;
              }),
              8);

    // The source is built before the walk, so only the allocations of the copy count towards the 3
    // expected below.
    MluPtr source(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(source.get(), "en", "US", "one"));
    ASSERT_TRUE(SetLocalizedAscii(source.get(), "de", "DE", "zwei"));
    EXPECT_EQ(WalkAllocationFailures([&] {
                  MultiLocalizedUnicode* copy = CopyMultiLocalizedUnicode(source.get());
                  if (!copy) return false;
                  // Reached only with a list in hand: a copy that ran out of memory must come back
                  // as null, not as a list that lacks texts.
                  EXPECT_EQ(Ascii(copy, "de", "DE"), "zwei");
                  DestroyMultiLocalizedUnicode(copy);
                  return true;
              }),
              3);
}

TEST(LocalizedText, AFailedAddLeavesTheListAsItWas)
{
    BudgetContext ctx;
    // Two texts fill the initial capacity, so the next add needs more entries, and 14 + 400 bytes
    // are also more than the 256-byte pool holds.
    MluPtr list(NewMultiLocalizedUnicode(ctx, 0));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "one"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "de", "DE", "zwei"));
    const std::u16string longText(200, u'q');  // needs a larger pool
    // Budget 0: the entries cannot grow. Budget 1: they grow, the pool cannot.
    for (int budget = 0; budget < 2; ++budget) {
        SCOPED_TRACE(budget);
        LimitedMemory::AllocationsLeft = budget;
        EXPECT_FALSE(SetLocalizedWide(list.get(), "fr", "FR", longText.c_str()));
        // -1 lifts the limit again, so that the checks and the next round start without it.
        LimitedMemory::AllocationsLeft = -1;
        EXPECT_EQ(list->Count, 2u);
        // 6 bytes for "one" and 8 for "zwei".
        EXPECT_EQ(list->PoolUsed, 14u);
        EXPECT_EQ(Ascii(list.get(), "en", "US"), "one");
        EXPECT_EQ(Ascii(list.get(), "de", "DE"), "zwei");
        // Without a "fr" entry the lookup falls back to entry 0. A half-added entry would be found
        // here instead.
        EXPECT_EQ(Ascii(list.get(), "fr", "FR"), "one");
    }
    // The same pair is accepted now, so the failed attempts left no entry behind that would make
    // it a duplicate.
    ASSERT_TRUE(SetLocalizedWide(list.get(), "fr", "FR", longText.c_str()));
    EXPECT_EQ(Wide(list.get(), "fr", "FR"), longText);
}

}  // namespace
}  // namespace cms
