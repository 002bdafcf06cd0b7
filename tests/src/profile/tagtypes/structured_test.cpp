// Round trips, documented behaviours and messages of the structured tag
// types: 'clrt', 'ncl2', 'pseq', 'psid', 'dict', 'vcgt', 'MHC2', 'bfd '.
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

// A dictionary is stored under the tag signature 'meta' but written with the type signature Dict,
// so tests load and store by Meta and build bodies with BodyBuilder(Dict).
constexpr uint32_t Meta = FourCC("meta");

// Three zero bytes serve as both language and country code, when a text is set and when it is
// asked for, so the two sides of a comparison use the same key.
constexpr char NoCode[3] = {0, 0, 0};
// One version on each side of 4. The embedded texts of 'pseq' and 'psid' change form there, 'desc'
// below and 'mluc' from 4 on; the other types tested with both must give the same bytes for both.
constexpr double Versions[] = {2.1, 4.4};

using TextPtr = Owned<MultiLocalizedUnicode>;

// Builds a list holding one text under NoCode. The caller owns the result; to put it into a struct
// with raw pointers, it must call release on it.
TextPtr MakeText(EngineContext* context, const char* text)
{
    TextPtr list(NewMultiLocalizedUnicode(context, 1));
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(SetLocalizedAscii(list.get(), NoCode, NoCode, text));
    return list;
}

// Fetches the text that MakeText stores, for comparison as a string. The buffer bounds the texts
// usable here to 511 characters and a terminator.
std::string EnglishAsciiOf(const MultiLocalizedUnicode* list)
{
    char buffer[512] = {};
    // A result of 0 means the list had nothing to give. The marker keeps that case apart from an
    // empty text, which would otherwise compare equal to it.
    if (GetLocalizedAscii(list, NoCode, NoCode, buffer, sizeof buffer) == 0) return "<none>";
    return buffer;
}

// Pads a prefix up to the given length with letters chosen by position, so a name cut at the wrong
// place or shifted by one does not compare equal. Name("Spot ", 45) goes on with 'f', since
// position 5 gives 'a' + 5. A prefix already longer than the length comes back whole.
std::string Name(const char* prefix, size_t length)
{
    std::string s(prefix);
    while (s.size() < length) s += char('a' + s.size() % 26);
    return s;
}

// ---------------------------------------------------------------------------
// Named colours

using NamedListPtr = Owned<NamedColorList>;

// A 'clrt' entry is a 32-byte name field and three 16-bit PCS values, 38 bytes. With the 8-byte
// type base and the 4-byte count, two entries make a tag of 88 bytes.
TEST(StructuredTagTypes, ColorantTablesRoundTripWithNamesCutTo32Bytes)
{
    ScopedContext context;
    const std::string longName = Name("Reflex blue ", 40);
    // Zero colorants, so the colours below are added with a null pointer for their device values,
    // and the loaded list must report none either.
    NamedListPtr list(NewNamedColorList(context, 2, 0, "", ""));
    const uint16_t cyan[3] = {0x8000, 0x1234, 0xFEDC};
    const uint16_t blue[3] = {0x2000, 0x9000, 0x0001};
    ASSERT_TRUE(AddNamedColor(list.get(), "Cyan", cyan, nullptr));
    ASSERT_TRUE(AddNamedColor(list.get(), longName.c_str(), blue, nullptr));

    // "Cyan" is filled up with 28 zeros to 32 bytes. The 40-character name is cut to 32 and fills
    // its field, leaving no terminator in the file.
    const std::vector<uint8_t> body =
        BodyBuilder(Clrt)
            .U32(2)
            .Chars("Cyan").Zeros(28).U16(0x8000).U16(0x1234).U16(0xFEDC)
            .Chars(longName.substr(0, 32)).U16(0x2000).U16(0x9000).U16(1);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Clrt, list.get());
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, body);
        const auto* got = static_cast<const NamedColorList*>(trip.Object);
        ASSERT_EQ(CountNamedColors(got), 2u);
        EXPECT_EQ(got->ColorantCount, 0u);
        EXPECT_STREQ(got->Prefix, "");
        EXPECT_STREQ(got->Suffix, "");
        EXPECT_STREQ(got->Entries[0].Name, "Cyan");
        // The array is compared as a C string, so this also needs a terminator after the 32nd
        // character, which the reader has to supply because the file has none.
        EXPECT_EQ(got->Entries[1].Name, longName.substr(0, 32));
        EXPECT_EQ(std::memcmp(got->Entries[1].Pcs, blue, sizeof blue), 0);
    }
}

// An 'ncl2' entry adds the device values to the name and PCS values: with three colorants it takes
// 32 + 6 + 6 = 44 bytes. Names and affixes have fields of the same width on file but are cut
// differently on load, which is what the two long strings show.
TEST(StructuredTagTypes, NamedColorsKeep31AffixCharactersAnd32NameCharacters)
{
    ScopedContext context;
    const std::string prefix = Name("P", 32);  // fills all 32 bytes on file
    const std::string longName = Name("Spot ", 45);
    NamedListPtr list(NewNamedColorList(context, 2, 3, prefix.c_str(), "-s"));
    // The values differ between PCS and device and between the two colours, so swapped fields or
    // entries show up in the byte comparison.
    const uint16_t pcs1[3] = {1, 2, 3}, dev1[3] = {0xFFFF, 0, 0x7FFF};
    const uint16_t pcs2[3] = {40000, 50000, 60000}, dev2[3] = {7, 8, 9};
    ASSERT_TRUE(AddNamedColor(list.get(), "Warm red", pcs1, dev1));
    ASSERT_TRUE(AddNamedColor(list.get(), longName.c_str(), pcs2, dev2));

    // The three leading words are a zero, the number of colours and the number of device
    // coordinates. Then come the 32-byte prefix and suffix, here 32 + 0 and 2 + 30 bytes, and the
    // two entries.
    const std::vector<uint8_t> body = BodyBuilder(Ncl2)
                                          .U32(0).U32(2).U32(3)
                                          .Chars(prefix).Chars("-s").Zeros(30)
                                          .Chars("Warm red").Zeros(24).U16(1).U16(2).U16(3)
                                          .U16(0xFFFF).U16(0).U16(0x7FFF)
                                          .Chars(longName.substr(0, 32)).U16(40000).U16(50000)
                                          .U16(60000).U16(7).U16(8).U16(9);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Ncl2, list.get());
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, body);
        const auto* got = static_cast<const NamedColorList*>(trip.Object);
        // The tag compared above holds all 32 prefix characters, yet the loaded prefix has 31: the
        // loss happens in reading, not in writing. The colour names below keep all 32.
        EXPECT_EQ(got->Prefix, prefix.substr(0, 31));
        EXPECT_STREQ(got->Suffix, "-s");
        ASSERT_EQ(got->ColorantCount, 3u);
        ASSERT_EQ(CountNamedColors(got), 2u);
        EXPECT_STREQ(got->Entries[0].Name, "Warm red");
        EXPECT_EQ(got->Entries[1].Name, longName.substr(0, 32));
        EXPECT_EQ(std::memcmp(got->Entries[0].DeviceValues, dev1, sizeof dev1), 0);
        EXPECT_EQ(std::memcmp(got->Entries[1].Pcs, pcs2, sizeof pcs2), 0);
    }
}

// ---------------------------------------------------------------------------
// Profile sequences

using SequencePtr = Owned<ProfileSequenceDescription>;

// Builds two profiles whose fields differ from each other, for the 'pseq' and 'psid' tests. Each
// type carries only part of an entry: 'pseq' the device fields, technology, manufacturer and
// model, 'psid' the ID and the description.
SequencePtr MakeSequence(EngineContext* context)
{
    SequencePtr sequence(NewProfileSequenceDescription(context, 2));
    const char* manufacturers[] = {"Maker one", "Second maker"};
    // The empty model makes the sequence also carry a text of no characters through the embedded
    // form.
    const char* models[] = {"Model A", ""};
    const char* descriptions[] = {"First profile", "Second"};
    for (uint32_t i = 0; i < 2; ++i) {
        ProfileSequenceEntry& e = sequence->Entries[i];
        e.DeviceManufacturer = FourCC("MAKR") + i;
        // The four bytes differ within each value, 0x01020304 and then 0x02040608, so a mistake in
        // byte order cannot go unnoticed.
        e.DeviceModel = 0x01020304u * (i + 1);
        // The first entry has the highest and the lowest of the 64 bits set, so losing or swapping
        // either 32-bit half changes the value. The second has only bit 62.
        e.Attributes = 0x8000000000000001ull >> i;
        e.Technology = FourCC("CRT ") + i;
        // IDs run from 1 to 16 in the first entry and from 17 to 32 in the second, so no byte is
        // zero and none is shared between the two.
        for (uint8_t b = 0; b < 16; ++b) e.ProfileId[b] = uint8_t(16 * i + b + 1);
        // The entry holds raw pointers, so release hands each list over to the sequence; with get
        // the list would be destroyed at the end of the statement and the entry left dangling.
        e.Manufacturer = MakeText(context, manufacturers[i]).release();
        e.Model = MakeText(context, models[i]).release();
        e.Description = MakeText(context, descriptions[i]).release();
    }
    return sequence;
}

// The object stored is the same for both versions; only the form of the embedded texts follows the
// profile version. The texts are compared by content, so a 'desc' and an 'mluc' that say the same
// pass alike.
TEST(StructuredTagTypes, SequenceDescriptionsEmbedDescTextsInVersion2AndMlucInVersion4)
{
    ScopedContext context;
    SequencePtr sequence = MakeSequence(context);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Pseq, sequence.get());
        ASSERT_NE(trip.Object, nullptr);
        // count, then the first profile's 20 bytes of fields, then its text.
        ASSERT_GT(trip.Tag.size(), 36u);
        // The count follows the 8-byte type base. The first profile's fields run from 12 to 31, so
        // its manufacturer text starts at 32 with its own type signature.
        EXPECT_EQ(Get32(trip.Tag, 8), 2u);
        EXPECT_EQ(Get32(trip.Tag, 32), version < 4 ? Desc : Mluc);

        const auto* got = static_cast<const ProfileSequenceDescription*>(trip.Object);
        ASSERT_EQ(got->Count, 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            const ProfileSequenceEntry& want = sequence->Entries[i];
            const ProfileSequenceEntry& have = got->Entries[i];
            EXPECT_EQ(have.DeviceManufacturer, want.DeviceManufacturer);
            EXPECT_EQ(have.DeviceModel, want.DeviceModel);
            EXPECT_EQ(have.Attributes, want.Attributes);
            EXPECT_EQ(have.Technology, want.Technology);
            EXPECT_EQ(EnglishAsciiOf(have.Manufacturer), EnglishAsciiOf(want.Manufacturer));
            EXPECT_EQ(EnglishAsciiOf(have.Model), EnglishAsciiOf(want.Model));
            EXPECT_EQ(have.Description, nullptr);  // 'pseq' carries no descriptions
        }
    }
}

// A 'psid' holds a count, a table of offset and size pairs, and the elements. Each element is a
// 16-byte profile ID followed by an embedded text. The test reads the table by hand first, then
// checks that the engine's reader finds the same elements.
TEST(StructuredTagTypes, SequenceIdsLocateEachElementThroughThePositionTable)
{
    ScopedContext context;
    SequencePtr sequence = MakeSequence(context);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Psid, sequence.get());
        ASSERT_NE(trip.Object, nullptr);
        const std::vector<uint8_t>& tag = trip.Tag;
        ASSERT_GE(tag.size(), 28u);
        EXPECT_EQ(Get32(tag, 8), 2u);
        // The elements follow the table back to back and end the tag.
        const uint32_t offset0 = Get32(tag, 12), size0 = Get32(tag, 16);
        // Each pair takes 8 bytes, so the second one starts at 12 + 8 = 20.
        const uint32_t offset1 = Get32(tag, 20), size1 = Get32(tag, 24);
        // The table ends at 8 + 4 + 2 * 8 = 28. The offsets count from the start of the tag, type
        // base included.
        EXPECT_EQ(offset0, 28u);
        EXPECT_EQ(offset1, offset0 + size0);
        EXPECT_EQ(size_t(offset1) + size1, tag.size());
        // Keeps the two reads below inside the vector: 16 bytes of ID and the 8-byte type base of
        // the text after it.
        ASSERT_LE(size_t(offset1) + 24, tag.size());
        EXPECT_EQ(std::memcmp(&tag[offset1], sequence->Entries[1].ProfileId, 16), 0);
        // The description starts straight after the ID, with a full type base of its own.
        EXPECT_EQ(Get32(tag, offset1 + 16), version < 4 ? Desc : Mluc);

        const auto* got = static_cast<const ProfileSequenceDescription*>(trip.Object);
        ASSERT_EQ(got->Count, 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(std::memcmp(got->Entries[i].ProfileId, sequence->Entries[i].ProfileId, 16),
                      0);
            EXPECT_EQ(EnglishAsciiOf(got->Entries[i].Description),
                      EnglishAsciiOf(sequence->Entries[i].Description));
        }
    }
}

// The stream of an opened profile goes on past a tag's end, so an embedded text that overruns the
// tag could still be read. The bound has to come from the size in the tag table.
TEST(StructuredTagTypes, SequenceTextsMayNotRunPastTheTagEnd)
{
    // Two profiles. The second one's manufacturer is a 'desc' of 40 ASCII
    // bytes followed by an empty 'mluc' model. Declared with its full size
    // the tag loads; declared to end 8 bytes into those ASCII bytes (the
    // file still holds every byte) the text would run past the tag's end,
    // and the tag must fail.
    const std::vector<uint8_t> emptyMluc = BodyBuilder(Mluc).U32(0).U32(12);
    // The first profile is complete and small: 20 bytes of zero fields and two 16-byte empty
    // texts. With the base and the count it ends at 64, so only the second profile can be hurt by
    // the cut.
    BodyBuilder body(Pseq);
    body.U32(2).Zeros(20);
    body.bytes.insert(body.bytes.end(), emptyMluc.begin(), emptyMluc.end());
    body.bytes.insert(body.bytes.end(), emptyMluc.begin(), emptyMluc.end());
    // After the second profile's fields the 'desc' starts at 84 and its ASCII bytes at 96. The 40
    // bytes carry no terminator. The 78 zeros are the two empty Unicode words (8) and the script
    // part (2 + 1 + 67).
    body.Zeros(20).U32(Desc).U32(0).U32(40).Chars(std::string(40, 'm')).Zeros(8 + 70);
    body.bytes.insert(body.bytes.end(), emptyMluc.begin(), emptyMluc.end());

    ScopedContext context;
    // The whole tag has 230 bytes. The cut drops 32 of the 40 ASCII bytes, the 78 zeros and the
    // 16-byte model, which leaves 104 = 96 + 8.
    for (uint32_t cut : {0u, 32u + 78 + 16}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> file = OneTagProfile(Pseq, body);
        const auto size = uint32_t(body.bytes.size() - cut);
        // The tag count follows the header, then the first tag's signature, offset and size of 4
        // bytes each, so the size sits 12 bytes after the header. Only this field changes; the
        // bytes of the tag stay in the file.
        Put32(file, IccHeaderSize + 12, size);
        ProfilePtr profile = OpenProfileBytes(context, file);
        ASSERT_NE(profile, nullptr);
        const auto* got =
            static_cast<const ProfileSequenceDescription*>(LoadTag(profile.get(), Pseq));
        // Demands success for the full size as well as failure for the cut one, so a body refused
        // for some other reason cannot make the test pass.
        EXPECT_EQ(got != nullptr, cut == 0);
        if (got) {
            EXPECT_EQ(EnglishAsciiOf(got->Entries[1].Manufacturer), std::string(40, 'm'));
        }
    }
}

// ---------------------------------------------------------------------------
// Dictionaries

using DictionaryPtr = Owned<Dictionary>;

// One expected or wanted entry, given by pointers to literals it does not own. It serves both to
// build a dictionary and to check one.
struct EntrySpec {
    // Must not be null: ExpectEntries makes a string of it without a test. An empty name is
    // allowed.
    const char16_t* Name;
    const char16_t* Value;        // null: no value
    const char* DisplayName;      // null: none
    const char* DisplayValue;     // null: none
};

// A dictionary listing the entries in the given order.
DictionaryPtr MakeDictionary(EngineContext* context, const std::vector<EntrySpec>& entries)
{
    DictionaryPtr dictionary(NewDictionary(context));
    // Entries are added from last to first because a new one comes to stand at the head of the
    // list. For {A, Bb}, adding Bb and then A makes A the first entry again.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        // Null stays null for an absent display text; an empty list in its place would count as
        // present.
        TextPtr dn = e->DisplayName ? MakeText(context, e->DisplayName) : nullptr;
        TextPtr dv = e->DisplayValue ? MakeText(context, e->DisplayValue) : nullptr;
        // The display texts are passed with get, so they remain owned here and are destroyed at
        // the end of each pass.
        EXPECT_TRUE(AddDictionaryEntry(dictionary.get(), e->Name, e->Value, dn.get(), dv.get()));
    }
    return dictionary;
}

// Walks the list and the expected entries side by side, so order counts. The function returns void
// so that it may use ASSERT; a failed one ends only this function, and the calling test goes on.
void ExpectEntries(const Dictionary* dictionary, const std::vector<EntrySpec>& entries)
{
    const DictionaryEntry* e = FirstDictionaryEntry(dictionary);
    for (const EntrySpec& want : entries) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::u16string(e->Name), std::u16string(want.Name));
        if (want.Value) {
            // Checked before the string is built, since making one from a null pointer is
            // undefined.
            ASSERT_NE(e->Value, nullptr);
            EXPECT_EQ(std::u16string(e->Value), std::u16string(want.Value));
        } else {
            // An absent value must load as null. An empty one must load as a string of no
            // characters, so the two cases are told apart.
            EXPECT_EQ(e->Value, nullptr);
        }
        EXPECT_EQ(e->DisplayName ? EnglishAsciiOf(e->DisplayName) : "<null>",
                  want.DisplayName ? want.DisplayName : "<null>");
        EXPECT_EQ(e->DisplayValue ? EnglishAsciiOf(e->DisplayValue) : "<null>",
                  want.DisplayValue ? want.DisplayValue : "<null>");
        e = NextDictionaryEntry(e);
    }
    // Nothing may follow the expected entries; for an empty expectation this is the check that the
    // list is empty.
    EXPECT_EQ(e, nullptr);
}

// One record length holds for the whole table. 16 bytes locate the name and the value, 24 add the
// display name, 32 add the display value. A single entry with a display text is enough to lengthen
// the records of all.
TEST(StructuredTagTypes, DictionariesRoundTripWithTheRecordLengthTheirDisplayTextsNeed)
{
    struct Case {
        const char* what;
        std::vector<EntrySpec> entries;
        // The value expected in the word at offset 12 of the tag. A display value needs 32 even
        // without any display name, because the display name's pair comes before its own.
        uint32_t recordLength;
    };
    const Case cases[] = {
        {"names and values only",
         {{u"Model", u"X-100", nullptr, nullptr},
          {u"No value", nullptr, nullptr, nullptr},
          {u"Empty value", u"", nullptr, nullptr},
          {u"", u"empty name", nullptr, nullptr}},
         16},
        {"a display name",
         {{u"a", u"1", nullptr, nullptr}, {u"b", u"2", "Bee", nullptr}},
         24},
        {"a display value without display names",
         {{u"a", u"1", nullptr, "One"}, {u"b", nullptr, nullptr, nullptr}},
         32},
        {"both display texts", {{u"k", u"v", "Key", "Value"}}, 32},
        {"no entries", {}, 16},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        DictionaryPtr dictionary = MakeDictionary(context, c.entries);
        for (double version : Versions) {
            SCOPED_TRACE(testing::Message() << c.what << ", version " << version);
            RoundTrip trip = RoundTripTag(context, version, Meta, dictionary.get());
            ASSERT_NE(trip.Object, nullptr);
            // Stored under 'meta', the tag must still begin with the dictionary's type signature.
            EXPECT_EQ(trip.WrittenType(), Dict);
            // 16 bytes are the type base, the count and the record length, which is all that a
            // dictionary without entries needs.
            ASSERT_GE(trip.Tag.size(), 16u);
            EXPECT_EQ(Get32(trip.Tag, 8), uint32_t(c.entries.size()));
            EXPECT_EQ(Get32(trip.Tag, 12), c.recordLength);
            ExpectEntries(static_cast<const Dictionary*>(trip.Object), c.entries);
        }
    }
}

// Two entries laid out as the engine writes them: the record table, then
// each entry's name and value units.
std::vector<uint8_t> TwoEntryDictBody(uint32_t firstValueOffset, uint32_t firstValueSize)
{
    // The records take 16 to 47, so the units start at 48: "A" at 48, "1" at 50, "Bb" at 52 and
    // "2" at 56. The arguments replace only where the first record says its value is; the unit "1"
    // stays at 50 whatever they are.
    return BodyBuilder(Dict)
        .U32(2).U32(16)
        .U32(48).U32(2).U32(firstValueOffset).U32(firstValueSize)
        .U32(52).U32(4).U32(56).U32(2)
        .Units(u"A").Units(u"1").Units(u"Bb").Units(u"2");
}

TEST(StructuredTagTypes, LoadedDictionariesKeepTheFileOrderWhenWrittenBack)
{
    ScopedContext context;
    // Offset 50 and size 2 locate the "1" just where the writer would put it. Only with that
    // layout can the saved tag be expected to match byte for byte.
    const std::vector<uint8_t> body = TwoEntryDictBody(50, 2);
    ProfilePtr profile = OpenProfileBytes(context, OneTagProfile(Meta, body));
    ASSERT_NE(profile, nullptr);
    const auto* dictionary = static_cast<const Dictionary*>(LoadTag(profile.get(), Meta));
    ASSERT_NE(dictionary, nullptr);
    ExpectEntries(dictionary, {{u"A", u"1", nullptr, nullptr}, {u"Bb", u"2", nullptr, nullptr}});
    // The loaded object is written anew, the same bytes again.
    EXPECT_EQ(TagBytes(SaveProfileBytes(profile.get()), Meta), body);
}

// The dictionary writer seeks back to fill in its offsets; saving to a file
// must not count the rewritten bytes twice.
TEST(StructuredTagTypes, ProfilesWithSeekingWritersSaveToFiles)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.File("meta.icc");
    // Held as a plain handle, not a ProfilePtr, because the result of closing it is part of the
    // test.
    ProfileHandle* out = OpenProfileFromFile(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // The handle was opened without a context of its own, so the dictionary is built in the global
    // one as well.
    DictionaryPtr dictionary = MakeDictionary(nullptr, {{u"A", u"1", "shown", nullptr},
                                                        {u"Bb", nullptr, nullptr, nullptr}});
    ASSERT_TRUE(StoreTag(out, Meta, dictionary.get()));
    // The file is opened again right after this, so it has to be complete once closing has
    // succeeded. A failed save must stop the test here.
    ASSERT_TRUE(CloseProfileHandle(out));

    ProfilePtr back(OpenProfileFromFile(file.c_str(), "r"));
    ASSERT_NE(back, nullptr);
    const auto* loaded = static_cast<const Dictionary*>(LoadTag(back.get(), Meta));
    ASSERT_NE(loaded, nullptr);
    ExpectEntries(loaded, {{u"A", u"1", "shown", nullptr}, {u"Bb", nullptr, nullptr, nullptr}});
}

// The two halves differ in which pair of a record is zero. Without a value the entry loads and
// nothing is reported; without a name the whole dictionary is refused.
TEST(StructuredTagTypes, DictionaryEntriesNeedANameButNotAValue)
{
    ScopedContext context;
    ReportCollector reports(context);
    ProfilePtr holder;
    // A value at offset 0 with size 0 is no value.
    const auto* dictionary = static_cast<const Dictionary*>(
        LoadHandMadeTag(context, Meta, TwoEntryDictBody(0, 0), holder));
    ASSERT_NE(dictionary, nullptr);
    // Checked before the holder is used for another load, since it keeps the profile that this
    // dictionary was loaded from.
    ExpectEntries(dictionary, {{u"A", nullptr, nullptr, nullptr}, {u"Bb", u"2", nullptr, nullptr}});
    EXPECT_TRUE(reports.empty());

    // The single record ends at 32, where its value "v" lies with the right size. The missing name
    // is therefore the one reason to refuse it.
    const std::vector<uint8_t> nameless =
        BodyBuilder(Dict).U32(1).U32(16).U32(0).U32(0).U32(32).U32(2).Units(u"v");
    EXPECT_EQ(LoadHandMadeTag(context, Meta, nameless, holder), nullptr);
    ASSERT_FALSE(reports.empty());
    // The first report is the one of the type's reader, which gives the cause. The general message
    // about the corrupted tag comes after it.
    EXPECT_EQ(reports.reports().front().Code, ErrorCode::CorruptData);
    EXPECT_EQ(reports.reports().front().Text, "Bad dictionary Name/Value");
}

// ---------------------------------------------------------------------------
// Messages of refused bodies

TEST(StructuredTagTypes, RefusedBodiesReportWhy)
{
    // The signature the body is loaded under, which for a dictionary is Meta and not its type. The
    // last message names this one.
    struct Case {
        uint32_t tag;
        std::vector<uint8_t> body;
        ErrorCode code;
        std::string message;
    };
    // The bodies are long enough for what they declare, or at least for their header, so the
    // announced limit is met and not the end of the tag. 17 colorants come with 17 * 38 bytes, and
    // the 'ncl2' entry of 17 coordinates with 32 + 6 + 34 = 72. An entry size of 3 bytes is
    // reported as 24 bits.
    const Case cases[] = {
        {Clrt, BodyBuilder(Clrt).U32(17).Zeros(17 * 38), ErrorCode::OutOfRange,
         "Too many colorants '17'"},
        {Ncl2, BodyBuilder(Ncl2).U32(0).U32(1).U32(17).Zeros(64 + 38 + 34), ErrorCode::OutOfRange,
         "Too many device coordinates '17'"},
        {Ncl2, BodyBuilder(Ncl2).U32(0).U32(65537).U32(0).Zeros(64), ErrorCode::OutOfRange,
         "Too many named colors '65537'"},
        {Meta, BodyBuilder(Dict).U32(1).U32(20).Zeros(20), ErrorCode::Unsupported,
         "Unknown record length in dictionary '20'"},
        {Vcgt, BodyBuilder(Vcgt).U32(2).Zeros(40), ErrorCode::Unsupported,
         "Unsupported tag type for VCGT '2'"},
        {Vcgt, BodyBuilder(Vcgt).U32(0).U16(1).U16(2).U16(2).Zeros(4), ErrorCode::Unsupported,
         "Unsupported number of channels for VCGT '1'"},
        {Vcgt, BodyBuilder(Vcgt).U32(0).U16(3).U16(2).U16(3).Zeros(18), ErrorCode::Unsupported,
         "Unsupported bit depth for VCGT '24'"},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ReportCollector reports(context);
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(context, c.tag, c.body, holder), nullptr);
        const auto all = reports.reports();
        // Exactly two reports: the reader's own, then the one about the tag. An additional message
        // from opening the profile would fail here too.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].Code, c.code);
        EXPECT_EQ(all[0].Text, c.message);
        EXPECT_EQ(all[1].Text, "Corrupted tag '" + std::string(SignatureText(c.tag).Text) + "'");
    }
}

// ---------------------------------------------------------------------------
// Video card gamma

struct CurveTriple {
    // The array decays to a pointer to three curve pointers, the form in which a 'vcgt' object is
    // stored and loaded. Slots start null, so a triple may be left partly filled, as twoRamps is
    // below.
    ToneCurve* Curves[3] = {};
    // The struct owns its curves. It must not be copied, as both copies would destroy the same
    // three.
    ~CurveTriple() { DestroyToneCurveTriple(Curves); }
};

// Curves that are not of the formula's shape are sampled. The tag is the 8-byte base, a 10-byte
// header and three channels of 256 entries of 2 bytes, 1554 bytes in all.
TEST(StructuredTagTypes, VcgtCurvesWithoutFormulasAreWrittenAs256TwoByteEntries)
{
    ScopedContext context;
    CurveTriple triple;
    const double gammas[3] = {1.8, 2.2, 2.4};
    for (int c = 0; c < 3; ++c) triple.Curves[c] = BuildGammaCurve(context, gammas[c]);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Vcgt, triple.Curves);
        ASSERT_NE(trip.Object, nullptr);
        ASSERT_EQ(trip.Tag.size(), 8u + 10 + 3 * 256 * 2);
        EXPECT_EQ(Get32(trip.Tag, 8), 0u);            // table form
        // Two 16-bit fields are read as one word: the upper half 0x0003 is the channel count, the
        // lower half 0x0100 the number of entries.
        EXPECT_EQ(Get32(trip.Tag, 12), 0x00030100u);  // 3 channels, 256 entries
        EXPECT_EQ(trip.Tag[16] * 256 + trip.Tag[17], 2);    // of 2 bytes
        const auto* curves = static_cast<ToneCurve* const*>(trip.Object);
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(GetCurveTableSize(curves[c]), 256u);
            const uint16_t* table = GetCurveTable(curves[c]);
            // Steps of 15 meet both ends, since 255 = 17 * 15. The tolerance of 2 out of 65535
            // leaves room for the rounding of the curve and of the sampling.
            for (uint32_t j = 0; j < 256; j += 15) {
                const double want = std::pow(j / 255.0, gammas[c]) * 65535.0;
                EXPECT_NEAR(table[j], want, 2.0) << "channel " << c << ", entry " << j;
                // The data start at 8 + 10 = 18, one channel after the other and not interleaved.
                // Entry 15 of the second channel lies at 18 + (256 + 15) * 2 = 560.
                const size_t at = 18 + (size_t(c) * 256 + j) * 2;
                EXPECT_EQ(trip.Tag[at] * 256 + trip.Tag[at + 1], table[j]);
            }
        }
    }
}

// A formula means y = (max - min) * x^gamma + min. To be written as three numbers, a curve has to
// be given as parametric type 5 in that shape, which the loop below builds from the raw values.
TEST(StructuredTagTypes, VcgtFormulasRoundTripAsGammaMinimumAndMaximum)
{
    ScopedContext context;
    // gamma, minimum, maximum as raw s15Fixed16 numbers.
    const int32_t raw[3][3] = {{147456, 8192, 57344}, {131072, 0, 65536}, {163840, 3277, 62259}};
    CurveTriple triple;
    BodyBuilder body(Vcgt);
    body.U32(1);
    for (int c = 0; c < 3; ++c) {
        const double g = Fx(raw[c][0]), lo = Fx(raw[c][1]), hi = Fx(raw[c][2]);
        // Type 5 computes (a*x + b)^g + e from d upwards. With b = 0, d = 0 and e = min, a must be
        // (max - min)^(1/g), so that raising it to g gives the range back. For the first channel,
        // gamma 2.25 from 0.125 to 0.875, a is 0.75^(1/2.25).
        const double params[10] = {g, std::pow(hi - lo, 1.0 / g), 0, 0, 0, lo, 0};
        triple.Curves[c] = BuildParametricCurve(context, 5, params);
        body.Fixed(raw[c][0]).Fixed(raw[c][1]).Fixed(raw[c][2]);
    }
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Vcgt, triple.Curves);
        ASSERT_NE(trip.Object, nullptr);
        // The writer has to get the maximum back from a and e. Rounded to 1/65536, it must give
        // the very number that went in.
        EXPECT_EQ(trip.Tag, body.bytes);
        const auto* curves = static_cast<ToneCurve* const*>(trip.Object);
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(GetCurveParametricType(curves[c]), 5);
            const double g = Fx(raw[c][0]), lo = Fx(raw[c][1]), hi = Fx(raw[c][2]);
            for (double x : {0.0, 0.25, 0.5, 1.0})
                EXPECT_NEAR(EvaluateCurveSegments(curves[c], x), (hi - lo) * std::pow(x, g) + lo,
                            1e-9);
        }
    }
}

// The declared entry size is obeyed except for one exact body length. The data bytes count up from
// 1, so the second red entry shows which width was used: bytes 3 and 4 give 0x0304, the single
// byte 2 widens to 0x0202.
TEST(StructuredTagTypes, VcgtTableLengths)
{
    struct Case {
        const char* what;
        uint16_t entries, entrySize;
        size_t dataBytes;    // after the 10-byte header
        bool loads;
        uint16_t expectFirst;  // entry 1 of the red channel
    };
    // With the 10-byte header, 1566 data bytes give the special length 1576 and 1565 miss it by
    // one. Three channels of 256 one-byte entries need 768 bytes, 1024 two-byte ones need 6144.
    // The last case needs 16 * 2 * 3 = 96 and has 95.
    const Case cases[] = {
        // 256 one-byte entries in a body of exactly 1576 bytes are two-byte.
        {"misdeclared 1576", 256, 1, 1566, true, 0x0304},
        {"one byte", 256, 1, 768, true, 0x0202},
        {"one byte in a larger body", 256, 1, 1565, true, 0x0202},
        {"two bytes", 1024, 2, 6144, true, 0x0304},
        {"one byte short", 16, 2, 95, false, 0},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyBuilder body(Vcgt);
        body.U32(0).U16(3).U16(c.entries).U16(c.entrySize);
        // The cast lets the values wrap after 255. Only the first four bytes matter to the check.
        for (size_t i = 0; i < c.dataBytes; ++i) body.U8(uint8_t(i + 1));
        ProfilePtr holder;
        const auto* curves =
            static_cast<ToneCurve* const*>(LoadHandMadeTag(context, Vcgt, body, holder));
        // Stops the case on a wrong outcome either way, so the curves are looked at only when they
        // were expected to load.
        ASSERT_EQ(curves != nullptr, c.loads);
        if (!curves) continue;
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(GetCurveTableSize(curves[ch]), c.entries);
        EXPECT_EQ(GetCurveTable(curves[0])[1], c.expectFirst);
    }
}

// The factor (max - min)^(1/gamma) does not exist for gamma 0, and is not a number for a negative
// range under a fractional exponent. Such formulas must be loaded as sampled ramps, and the ends
// show which values they take.
TEST(StructuredTagTypes, VcgtFormulasOutsideAPowerLawAreSampledWithoutNaN)
{
    struct Case {
        const char* what;
        int32_t gamma, minimum, maximum;  // raw s15Fixed16
        double atZero, atOne;             // expected ends of the ramp
        uint32_t writtenForm;             // 0 table, 1 formula
    };
    // Gamma 0 gives the maximum everywhere, also at 0. Gamma -1 would be infinite at 0 and is
    // expected as 1.0 there, while at 1 it gives 0.5. A flat ramp has a range of 0, which the
    // power law can express, so it stays a formula.
    const Case cases[] = {
        {"gamma 0", 0, 6554, 58982, Fx(58982), Fx(58982), 0},
        {"maximum below minimum", 65536 * 2, 58982, 6554, Fx(58982), Fx(6554), 0},
        {"negative gamma", -65536, 0, 32768, 1.0, 0.5, 0},
        {"flat", 65536, 32768, 32768, 0.5, 0.5, 1},
    };
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyBuilder body(Vcgt);
        body.U32(1);
        for (int ch = 0; ch < 3; ++ch) body.Fixed(c.gamma).Fixed(c.minimum).Fixed(c.maximum);
        ProfilePtr holder;
        const auto* curves =
            static_cast<ToneCurve* const*>(LoadHandMadeTag(context, Vcgt, body, holder));
        ASSERT_NE(curves, nullptr);
        for (int ch = 0; ch < 3; ++ch) {
            for (int i = 0; i <= 64; ++i) {
                const float y = EvaluateCurveFloat(curves[ch], float(i / 64.0));
                // Tested at 65 points including both ends. A value that is not finite ends the
                // test at once and does not repeat itself for the remaining points.
                ASSERT_TRUE(std::isfinite(y)) << "at " << i / 64.0;
            }
            EXPECT_NEAR(EvaluateCurveFloat(curves[ch], 0.0f), c.atZero, 1e-4);
            EXPECT_NEAR(EvaluateCurveFloat(curves[ch], 1.0f), c.atOne, 1e-4);
        }
        // Sampled curves are written back as tables.
        RoundTrip trip = RoundTripTag(context, 4.4, Vcgt, curves);
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(Get32(trip.Tag, 8), c.writtenForm);
    }
}

// Needs profiles from outside the source tree. A skip returns from the test, so one missing file
// also leaves out the checks that would come after it.
TEST(StructuredTagTypes, RealVcgtTablesSurviveASave)
{
    const std::string corpus = CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no profile corpus";
    ScopedContext context;
    for (const char* name : {"HD_709.icc", "calibrated_nonzero_black.icc"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = ReadFile(corpus + "/icc/real/" + name);
        if (file.empty()) GTEST_SKIP() << "missing " << name;
        ProfilePtr profile = OpenProfileBytes(context, file);
        ASSERT_NE(profile, nullptr);
        const auto* curves = static_cast<ToneCurve* const*>(LoadTag(profile.get(), Vcgt));
        ASSERT_NE(curves, nullptr);
        RoundTrip trip = RoundTripTag(context, 2.1, Vcgt, curves);
        ASSERT_NE(trip.Object, nullptr);
        const auto* again = static_cast<ToneCurve* const*>(trip.Object);
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(GetCurveTableSize(curves[c]), 256u);
            ASSERT_EQ(GetCurveTableSize(again[c]), 256u);
            // 512 bytes are 256 entries of 2 bytes. The two sizes are asserted first so that the
            // comparison stays inside both tables.
            EXPECT_EQ(std::memcmp(GetCurveTable(curves[c]), GetCurveTable(again[c]), 512), 0);
        }
    }

    // A hostile one declares no channels.
    const std::vector<uint8_t> hostile = ReadFile(corpus + "/icc/edge/negative_g_para.icc");
    if (hostile.empty()) GTEST_SKIP() << "missing negative_g_para.icc";
    ProfilePtr profile = OpenProfileBytes(context, hostile);
    ASSERT_NE(profile, nullptr);
    // Attached after the profile is open, so that it collects what loading the tag reports.
    ReportCollector reports(context);
    EXPECT_EQ(LoadTag(profile.get(), Vcgt), nullptr);
    EXPECT_TRUE(reports.contains("Unsupported number of channels for VCGT '0'"));
}

// ---------------------------------------------------------------------------
// Display hardware calibration

struct Mhc2Holder {
    // Points into the three vectors below, so it is valid only as long as the holder lives. A
    // copied holder's record would still point to the vectors of the first.
    Mhc2Record record{};
    std::vector<double> red, green, blue;
    // The curves must have the same length, because the record has one count for all three and it
    // is taken from the red one.
    Mhc2Holder(std::vector<double> r, std::vector<double> g, std::vector<double> b)
        : red(std::move(r)), green(std::move(g)), blue(std::move(b))
    {
        // The body reads the members and not the parameters, which have been moved from by now.
        record.CurveEntries = uint32_t(red.size());
        record.RedCurve = red.data();
        record.GreenCurve = green.data();
        record.BlueCurve = blue.data();
    }
};

// A matrix offset of 0 in the tag means that there is no matrix and that the identity applies. The
// first part writes a matrix that needs storing, the second one that does not.
TEST(StructuredTagTypes, Mhc2RoundTripsWithItsMatrixOnlyWhenItIsNotTheIdentity)
{
    ScopedContext context;
    Mhc2Holder h({0, 0.5, 1}, {0, 0.25, 1}, {0.125, 0.75, 1});
    h.record.MinLuminance = 0.5;
    h.record.PeakLuminance = 400;
    // These numbers, like the luminances and curve values, are exact in steps of 1/65536, so they
    // are compared below without a tolerance.
    const double matrix[3][4] = {{1.5, -0.25, 0, 0.125}, {0, 1, 0, 0}, {0, 0, 0.75, -0.5}};
    std::memcpy(h.record.Matrix, matrix, sizeof matrix);

    // The header with its four offsets ends at 40, where the matrix starts. Its 12 numbers take 48
    // bytes, so the curves of 3 * 4 bytes each begin at 88, 100 and 112.
    const std::vector<uint8_t> withMatrix =
        BodyBuilder(Mhc2)
            .U32(0).U32(3).Fixed(32768).Fixed(400 << 16).U32(40).U32(88).U32(100).U32(112)
            .Fixed(98304).Fixed(-16384).Fixed(0).Fixed(8192)
            .Fixed(0).Fixed(65536).Fixed(0).Fixed(0)
            .Fixed(0).Fixed(0).Fixed(49152).Fixed(-32768)
            .Fixed(0).Fixed(32768).Fixed(65536)
            .Fixed(0).Fixed(16384).Fixed(65536)
            .Fixed(8192).Fixed(49152).Fixed(65536);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Mhc2, &h.record);
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, withMatrix);
        const auto* got = static_cast<const Mhc2Record*>(trip.Object);
        ASSERT_EQ(got->CurveEntries, 3u);
        EXPECT_EQ(got->MinLuminance, 0.5);
        EXPECT_EQ(got->PeakLuminance, 400.0);
        EXPECT_EQ(std::memcmp(got->Matrix, matrix, sizeof matrix), 0);
        EXPECT_EQ(std::vector<double>(got->BlueCurve, got->BlueCurve + 3), h.blue);
    }

    // Within 1/65535 of the identity rows, the matrix is left out (offset 0)
    // and reads back as the identity.
    const double nearIdentity[3][4] = {{1, 0, 0, 1e-5}, {0, 1, 0, 0}, {0, 0, 1 - 1e-5, 0}};
    std::memcpy(h.record.Matrix, nearIdentity, sizeof nearIdentity);
    RoundTrip trip = RoundTripTag(context, 4.4, Mhc2, &h.record);
    ASSERT_NE(trip.Object, nullptr);
    // With no matrix stored, the red curve moves up to 40, straight after the header.
    EXPECT_EQ(Get32(trip.Tag, 24), 0u);
    EXPECT_EQ(Get32(trip.Tag, 28), 40u);
    const auto* got = static_cast<const Mhc2Record*>(trip.Object);
    const double identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The loaded matrix is the exact identity; the small deviations that were in the record are
    // gone.
    EXPECT_EQ(std::memcmp(got->Matrix, identity, sizeof identity), 0);
}

// The body holds the three curves in full for either count and its offsets are right, so nothing
// but the limit on the entries can refuse the larger one.
TEST(StructuredTagTypes, Mhc2CurvesOfMoreThan4096EntriesAreRefused)
{
    ScopedContext context;
    for (uint32_t entries : {4096u, 4097u}) {
        SCOPED_TRACE(entries);
        // An entry takes 4 bytes, so 4097 entries make 16388 bytes and the curves lie at 40, 16428
        // and 32816.
        const uint32_t curveBytes = 4 * entries;
        const std::vector<uint8_t> body = BodyBuilder(Mhc2)
                                              .U32(0).U32(entries).Fixed(0).Fixed(65536)
                                              .U32(0).U32(40).U32(40 + curveBytes)
                                              .U32(40 + 2 * curveBytes)
                                              .Zeros(3 * size_t(curveBytes));
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(context, Mhc2, body, holder) != nullptr, entries <= 4096);
    }
}

// StoreTag keeps only what a save could write and a load read back.
TEST(StructuredTagTypes, ObjectsThatCouldNotBeWrittenAreNotStored)
{
    ScopedContext context;
    // One vector serves all three curves of the record. The record only borrows it and frees
    // nothing.
    std::vector<double> values(4097, 0.5);
    Mhc2Record bigMhc2{};
    bigMhc2.CurveEntries = 4097;
    bigMhc2.RedCurve = bigMhc2.GreenCurve = bigMhc2.BlueCurve = values.data();

    // The green slot, index 1, stays null.
    CurveTriple twoRamps;
    twoRamps.Curves[0] = BuildGammaCurve(context, 2.2);
    twoRamps.Curves[2] = BuildGammaCurve(context, 2.2);

    const uint16_t ramp[2] = {0, 65535};
    ToneCurve* table = BuildCurveFromTable16(context, 2, ramp);
    UcrBgRecord noBg{};
    // The record does not own the curve, so the test destroys it itself at the end. Bg stays null,
    // which is what has to be refused.
    noBg.Ucr = table;

    ProfileSequenceEntry entry{};
    // The entry pointer is valid although the count is 0, so the refusal must come from the count
    // and not from a null pointer.
    ProfileSequenceDescription emptySequence{0, context, &entry};

    struct Case {
        const char* what;
        uint32_t tag;
        const void* object;
    };
    const Case cases[] = {
        {"MHC2 curves of 4097 entries", Mhc2, &bigMhc2},
        {"vcgt without its green ramp", Vcgt, twoRamps.Curves},
        {"bfd without black generation", Bfd, &noBg},
        {"pseq of no profiles", Pseq, &emptySequence},
        {"psid of no profiles", Psid, &emptySequence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilePtr profile(NewProfileHandle(context));
        EXPECT_FALSE(StoreTag(profile.get(), c.tag, c.object));
        // A refused object must leave nothing behind: the new profile still has no such tag.
        EXPECT_EQ(LoadTag(profile.get(), c.tag), nullptr);
    }
    DestroyToneCurve(table);
}

// ---------------------------------------------------------------------------
// Under-colour removal and black generation

TEST(StructuredTagTypes, UcrBgRoundTripsBothTablesAndTheDescription)
{
    // The tag is a count and its entries for each table, then the text, which has no length of its
    // own and ends with the tag. Here it takes 8 + 10 + 8 + 10 = 36 bytes in both versions.
    ScopedContext context;
    const uint16_t ucr[3] = {0, 0x4000, 0xFFFF};
    const uint16_t bg[2] = {0x1111, 0xEEEE};
    UcrBgRecord record{};
    // The two curves are destroyed by hand after the loop, while the description stays with its
    // TextPtr and is only lent to the record.
    record.Ucr = BuildCurveFromTable16(context, 3, ucr);
    record.Bg = BuildCurveFromTable16(context, 2, bg);
    TextPtr description = MakeText(context, "Heavy GCR");
    record.Description = description.get();

    const std::vector<uint8_t> body = BodyBuilder(Bfd)
                                          .U32(3).U16(0).U16(0x4000).U16(0xFFFF)
                                          .U32(2).U16(0x1111).U16(0xEEEE)
                                          .Chars("Heavy GCR").U8(0);
    for (double version : Versions) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, Bfd, &record);
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, body);
        const auto* got = static_cast<const UcrBgRecord*>(trip.Object);
        ASSERT_EQ(GetCurveTableSize(got->Ucr), 3u);
        ASSERT_EQ(GetCurveTableSize(got->Bg), 2u);
        EXPECT_EQ(std::memcmp(GetCurveTable(got->Ucr), ucr, sizeof ucr), 0);
        EXPECT_EQ(std::memcmp(GetCurveTable(got->Bg), bg, sizeof bg), 0);
        EXPECT_EQ(EnglishAsciiOf(got->Description), "Heavy GCR");
    }
    DestroyToneCurve(record.Ucr);
    DestroyToneCurve(record.Bg);
}

// The text has no declared length, so its size is whatever is left of the tag after the two
// tables. The reader refuses more than 32000 bytes of it.
TEST(StructuredTagTypes, UcrBgDescriptionsUpTo32000BytesLoad)
{
    struct Case {
        size_t textBytes;
        bool loads;
    };
    const Case cases[] = {{0, true}, {1, true}, {32000, true}, {32001, false}};
    ScopedContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textBytes);
        BodyBuilder body(Bfd);
        // Each table has one entry, which makes 12 bytes before the text. The text is given
        // without a terminator, so the reader must add one.
        body.U32(1).U16(7).U32(1).U16(9).Chars(std::string(c.textBytes, 'd'));
        ProfilePtr holder;
        const auto* got =
            static_cast<const UcrBgRecord*>(LoadHandMadeTag(context, Bfd, body, holder));
        ASSERT_EQ(got != nullptr, c.loads);
        // The size counts the terminator; an empty text is one zero unit.
        if (got) {
            EXPECT_EQ(GetLocalizedAscii(got->Description, NoCode, NoCode, nullptr, 0),
                      c.textBytes > 0 ? c.textBytes + 1 : 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Writers that go back to fill in offsets leave the stream at their end, so
// what follows them lands after them.

TEST(StructuredTagTypes, TagsAfterSeekingWritersSurviveTheSave)
{
    // If a writer left the stream where it filled in an offset, the next tag would be written over
    // its data. The three types that seek are stored one after the other, with a plain tag behind
    // them.
    ScopedContext context;
    SequencePtr sequence = MakeSequence(context);
    DictionaryPtr dictionary =
        MakeDictionary(context, {{u"k", u"v", "Key", nullptr}, {u"n", nullptr, nullptr, "V"}});
    Mhc2Holder mhc2({0, 1}, {0, 1}, {0, 1});
    // Differs from the identity, so the matrix is stored and its offset has to be filled in.
    mhc2.record.Matrix[0][0] = 2;
    const XyzColor white{0.9642, 1.0, 0.8249};

    for (double version : Versions) {
        SCOPED_TRACE(version);
        ProfilePtr profile(NewProfileHandle(context));
        SetProfileVersionNumber(profile.get(), version);
        ASSERT_TRUE(StoreTag(profile.get(), Psid, sequence.get()));
        ASSERT_TRUE(StoreTag(profile.get(), Meta, dictionary.get()));
        ASSERT_TRUE(StoreTag(profile.get(), Mhc2, &mhc2.record));
        ASSERT_TRUE(StoreTag(profile.get(), TagSig::MediaWhitePoint, &white));
        const std::vector<uint8_t> file = SaveProfileBytes(profile.get());
        ASSERT_FALSE(file.empty());

        ProfilePtr reopened = OpenProfileBytes(context, file);
        ASSERT_NE(reopened, nullptr);
        const auto* ids =
            static_cast<const ProfileSequenceDescription*>(LoadTag(reopened.get(), Psid));
        ASSERT_NE(ids, nullptr);
        EXPECT_EQ(EnglishAsciiOf(ids->Entries[1].Description), "Second");
        ExpectEntries(static_cast<const Dictionary*>(LoadTag(reopened.get(), Meta)),
                      {{u"k", u"v", "Key", nullptr}, {u"n", nullptr, nullptr, "V"}});
        const auto* display = static_cast<const Mhc2Record*>(LoadTag(reopened.get(), Mhc2));
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->Matrix[0][0], 2.0);
        const auto* xyz = static_cast<const XyzColor*>(LoadTag(reopened.get(), TagSig::MediaWhitePoint));
        ASSERT_NE(xyz, nullptr);
        // The white point is stored in steps of 1/65536, about 1.5e-5, so it comes back only
        // nearly equal.
        EXPECT_NEAR(xyz->X, white.X, 1e-4);
    }
}

// ---------------------------------------------------------------------------
// Position tables on their own

struct Elements {
    // The cargo that the position table hands to its callbacks: texts is what WriteElement takes
    // by index, seen is what ReadElement collects in the order of its calls.
    std::vector<std::string> texts;
    std::vector<std::pair<uint32_t, std::string>> seen;  // size, bytes read
};

// The callback writes only the element's bytes. Its size is not passed back; the table has to find
// it from the stream position. An empty text writes nothing and still counts as a success.
bool WriteElement(TagTypeOps*, ProfileStream* stream, void* cargo, uint32_t index)
{
    const std::string& text = static_cast<Elements*>(cargo)->texts[index];
    return text.empty() || stream->Write(stream, uint32_t(text.size()), text.data());
}

// Trusts the size for its buffer, so the table's reader must have checked it against the tag
// before calling. With size 0 the stream is not asked at all, since a read of no bytes need not
// report one item.
bool ReadElement(TagTypeOps*, ProfileStream* stream, void* cargo, uint32_t, uint32_t size)
{
    std::string bytes(size, '\0');
    if (size > 0 && stream->Read(stream, bytes.data(), size, 1) != 1) return false;
    static_cast<Elements*>(cargo)->seen.emplace_back(size, bytes);
    return true;
}

// The tag starts at 4 and not at 0, so an offset counted from the start of the stream would come
// out 4 too large.
TEST(StructuredTagTypes, PositionTablesRecordOffsetsFromTheTagStartAndEndAfterTheElements)
{
    ScopedContext context;
    TagTypeOps self{};
    self.Context = context;
    // The filling is not zero, so bytes that the writer left out cannot pass for zeros it wrote.
    std::vector<uint8_t> block(256, 0xAA);
    ProfileStream* out = NewMemoryStream(context, block.data(), uint32_t(block.size()), "w");
    ASSERT_NE(out, nullptr);
    // A tag whose type base starts 4 bytes into the stream, with one u32
    // before its table.
    Elements elements{{"alpha", "", "gamma!"}, {}};
    ASSERT_TRUE(out->Write(out, 4, "pad!"));
    ASSERT_TRUE(WriteTypeSignature(out, FourCC("test")) && WriteBeU32(out, 3));
    ASSERT_TRUE(WritePositionTable(&self, out, 3, 4, &elements, WriteElement));
    // 4 bytes of padding, 8 of type base and 4 of count, then 3 * 8 of table and 5 + 0 + 6 of
    // elements: the stream must stand at 51, not back in the table.
    EXPECT_EQ(out->Tell(out), 4u + 12 + 24 + 11);
    CloseProfileStream(out);

    // The table lies at 16 to 39 of the stream. "alpha" at 40 is recorded as 40 - 4 = 36. The
    // empty element and "gamma!" share 41, as the first of them takes no room.
    const std::vector<uint8_t> table(block.begin() + 16, block.begin() + 40);
    EXPECT_EQ(table, std::vector<uint8_t>(
                         BodyBuilder().U32(36).U32(5).U32(41).U32(0).U32(41).U32(6)));

    // Read back from the table's position: each element with its size. The
    // tag runs from 4 to 51, a body of 39 bytes; the stream goes on to 56.
    ProfileStream* in = NewMemoryStream(context, block.data(), 56, "r");
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(in->Seek(in, 16));
    Elements read;
    // The arguments are the count, the tag's start and the size of the body without its type base:
    // 51 - 4 - 8 = 39. The last element ends at 41 + 6 = 47 from the tag's start, just at the
    // limit of 8 + 39.
    EXPECT_TRUE(ReadPositionTable(&self, in, 3, 4, 39, &read, ReadElement));
    ASSERT_EQ(read.seen.size(), 3u);
    EXPECT_EQ(read.seen[0], std::make_pair(5u, std::string("alpha")));
    EXPECT_EQ(read.seen[1], std::make_pair(0u, std::string()));
    EXPECT_EQ(read.seen[2], std::make_pair(6u, std::string("gamma!")));

    // A body that ends before the last element, or a table that passes the
    // stream's end, fails.
    ASSERT_TRUE(in->Seek(in, 16));
    // One byte less puts the limit at 46, inside "gamma!", though the stream still holds that
    // byte.
    EXPECT_FALSE(ReadPositionTable(&self, in, 3, 4, 38, &read, ReadElement));
    ASSERT_TRUE(in->Seek(in, 16));
    // Six pairs would run from 16 to 64, past the stream's 56 bytes. The large body size keeps the
    // tag's own limit out of the way.
    EXPECT_FALSE(ReadPositionTable(&self, in, 6, 4, 0xFFFF, &read, ReadElement));
    CloseProfileStream(in);
}

}  // namespace
}  // namespace cms
