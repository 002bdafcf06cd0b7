/*
 * Checks how the text types 'text', 'desc', 'mluc' and 'crdi' are encoded and decoded, and how
 * texts are embedded one after another in a stream. Lists of localized texts are stored, saved and
 * reopened through RoundTripTag, and the saved bytes are compared with bodies laid out by hand.
 * Malformed or shortened bodies go straight to the reader through LoadHandMadeTag, which either
 * refuses them with a report or keeps the part that fits. Ascii and Wide turn a loaded list into a
 * string for comparison. A loaded list belongs to the reopened profile, so the RoundTrip or holder
 * must live as long as the list is read.
 */
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t TextType = FourCC("text");
constexpr uint32_t Crdi = FourCC("crdi");
// The same four characters as the type Desc, under a second name because here they name a tag. The
// type written for that tag depends on the profile version.
constexpr uint32_t DescTag = FourCC("desc");
// Sized 3 so that it fits the parameters that take two code letters and a terminator.
constexpr char None[3] = "";

using ListPtr = Owned<MultiLocalizedUnicode>;

ListPtr NewList()
{
    return ListPtr(NewMultiLocalizedUnicode(nullptr, 0));
}

std::string Ascii(const MultiLocalizedUnicode* list, const char language[3], const char country[3])
{
    // The first call has no buffer and only asks for the size; the second fills a buffer of
    // exactly that size.
    const uint32_t size = GetLocalizedAscii(list, language, country, nullptr, 0);
    if (size == 0) return "<none>";
    std::string text(size, '\0');
    GetLocalizedAscii(list, language, country, text.data(), size);
    return std::string(text.c_str());  // a stored zero ends the text
}

std::u16string Wide(const MultiLocalizedUnicode* list, const char language[3],
                    const char country[3])
{
    // Sizes are in bytes here, not in units: a result of 12 bytes needs a string of 6 char16_t,
    // and the second call is given the 12 again.
    const uint32_t bytes = GetLocalizedWide(list, language, country, nullptr, 0);
    if (bytes == 0) return u"<none>";
    std::u16string text(bytes / 2, u'\0');
    GetLocalizedWide(list, language, country, text.data(), bytes);
    return std::u16string(text.c_str());  // a stored zero ends the text
}

// The pointer is borrowed from the profile that loaded the object, so it must not be destroyed or
// put in a ListPtr.
const MultiLocalizedUnicode* AsList(const void* object)
{
    return static_cast<const MultiLocalizedUnicode*>(object);
}

// The body of a version-2 text description as this engine writes it.
BodyBuilder DescBody(const std::string& ascii, const std::u16string& unicode)
{
    // The count includes the terminator and serves both parts, so "abc" gives 4. The Unicode text
    // must not be longer than the ASCII text, or more units would follow than the count announces.
    const auto n = uint32_t(ascii.size() + 1);
    BodyBuilder b(Desc);
    // After the ASCII part come a zero Unicode code and the Unicode count. A shorter Unicode text
    // is filled with zero units up to n, so the part always takes 2 x n bytes.
    b.U32(n).Chars(ascii).U8(0).U32(0).U32(n).Units(unicode);
    for (size_t i = unicode.size(); i < n; ++i) b.U16(0);
    // The ScriptCode part is a 2-byte code, a 1-byte count and a fixed field of 67 bytes, all
    // zero. With the fields before it the body has 90 + 3 x n bytes before padding.
    b.U16(0).U8(0).Zeros(67);
    while (b.bytes.size() % 4) b.U8(0);
    return b;
}

// ---------------------------------------------------------------------------
// 'text'

TEST(TextTagTypes, TextRoundTripsWithItsTerminatorInEitherVersion)
{
    ListPtr list = NewList();
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "Copyright (c) 2024 Example"));
    // The private tag takes only 'text', so version 4.4 cannot switch to another type and both
    // passes expect the same bytes.
    SingleTypeTagContext context(TextType);
    for (double version : {2.1, 4.4}) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, TestTag, list.get());
        ASSERT_NE(trip.Object, nullptr);
        // Written from the fallback entry, read back without language.
        EXPECT_EQ(trip.Tag, std::vector<uint8_t>(
                                BodyBuilder(TextType).Chars("Copyright (c) 2024 Example").U8(0)));
        const MultiLocalizedUnicode* loaded = AsList(trip.Object);
        EXPECT_EQ(loaded->Count, 1u);
        EXPECT_EQ(loaded->Entries[0].Language, 0);
        EXPECT_EQ(loaded->Entries[0].Country, 0);
        EXPECT_EQ(Ascii(loaded, None, None), "Copyright (c) 2024 Example");
    }
    // 'targ' is always 'text'; 'cprt' is 'text' before version 4.
    RoundTrip targ = RoundTripTag(nullptr, 4.4, FourCC("targ"), list.get());
    EXPECT_EQ(targ.WrittenType(), TextType);
    RoundTrip cprt = RoundTripTag(nullptr, 2.1, TagSig::Copyright, list.get());
    EXPECT_EQ(cprt.WrittenType(), TextType);
}

// A terminator is optional: the text runs to the first zero or, without one, to the end of the
// tag. A body with nothing after the type base still loads, as an empty text, and a byte above
// 0x7F comes back unchanged.
TEST(TextTagTypes, TextBodiesEndAtTheirFirstZeroOrAtTheTagEnd)
{
    const struct {
        std::vector<uint8_t> body;
        std::string text;
    } cases[] = {
        {BodyBuilder(TextType).Chars("no terminator"), "no terminator"},
        {BodyBuilder(TextType).Chars("cut").U8(0).Chars("hidden").U8(0), "cut"},
        {BodyBuilder(TextType), ""},
        {BodyBuilder(TextType).Chars("caf\xE9"), "caf\xE9"},
    };
    for (const auto& c : cases) {
        ProfilePtr holder;
        const void* object = LoadHandMadeTag(nullptr, FourCC("targ"), c.body, holder);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Ascii(AsList(object), None, None), c.text);
    }
}

// Storing an empty list succeeds because nothing is encoded yet. The failure appears when the
// profile is saved: 'text' has no form for a list without entries, so no file comes out.
TEST(TextTagTypes, AnEmptyListCannotBeWrittenAsText)
{
    ListPtr empty = NewList();
    ProfilePtr profile(NewProfileHandle(nullptr));
    ASSERT_TRUE(StoreTag(profile.get(), FourCC("targ"), empty.get()));
    ReportCollector reports(nullptr);
    EXPECT_TRUE(SaveProfileBytes(profile.get()).empty());
    EXPECT_EQ(reports.last(), "Couldn't write type 'text'");
}

// ---------------------------------------------------------------------------
// 'desc'

TEST(TextTagTypes, DescriptionOf13CharactersTakes132Bytes)
{
    ListPtr list = NewList();
    ASSERT_TRUE(SetLocalizedAscii(list.get(), None, None, "sRGB built-in"));
    SingleTypeTagContext context(Desc);
    for (double version : {2.1, 4.4}) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, TestTag, list.get());
        ASSERT_NE(trip.Object, nullptr);
        // 8 (type base) + 4 (count) + 14 (ASCII) + 4 (code) + 4 (count) + 28 (Unicode) + 2 + 1 +
        // 67 (ScriptCode) = 132, already a multiple of 4, so no padding is added.
        ASSERT_EQ(trip.Tag.size(), 132u);
        EXPECT_EQ(trip.Tag, std::vector<uint8_t>(DescBody("sRGB built-in", u"sRGB built-in")));
        const MultiLocalizedUnicode* loaded = AsList(trip.Object);
        // The ASCII part and the Unicode part become separate entries: the first without language,
        // the second under V2UnicodeCode.
        EXPECT_EQ(loaded->Count, 2u);
        EXPECT_EQ(Ascii(loaded, None, None), "sRGB built-in");
        EXPECT_EQ(Wide(loaded, V2UnicodeCode, V2UnicodeCode), u"sRGB built-in");
    }
}

TEST(TextTagTypes, DescriptionsArePaddedToAMultipleOf4)
{
    // 93 + 3 x length bytes, then zeros up to a multiple of 4.
    for (const std::string text : {"", "a", "ab", "abc", "abcd", "sRGB"}) {
        SCOPED_TRACE(text);
        ListPtr list = NewList();
        ASSERT_TRUE(SetLocalizedAscii(list.get(), None, None, text.c_str()));
        RoundTrip trip = RoundTripTag(nullptr, 2.1, DescTag, list.get());
        // "ab" gives 93 + 6 = 99 and is stored as 100 bytes, while "a" gives 96 and needs no
        // padding. The size comes from the tag directory, so the padding counts as part of the
        // tag.
        const size_t exact = 93 + 3 * text.size();
        EXPECT_EQ(trip.Tag.size(), (exact + 3) / 4 * 4);
        std::u16string wide(text.begin(), text.end());
        EXPECT_EQ(trip.Tag, std::vector<uint8_t>(DescBody(text, wide)));
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(Ascii(AsList(trip.Object), None, None), text);
    }
    // A list without texts is written as an empty description.
    ListPtr empty = NewList();
    RoundTrip trip = RoundTripTag(nullptr, 2.1, FourCC("scrd"), empty.get());
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(DescBody("", u"")));
}

// Each unit gives one ASCII byte, so both parts here hold 8 characters and share the count 9. The
// expected ASCII text is joined from two literals because a hex escape directly before the 'e'
// would take it in as another digit.
TEST(TextTagTypes, DescriptionKeepsUnicodeAndMapsWideUnitsToQuestionMarks)
{
    // Only a wide text: the ASCII part keeps units below 0xFF as bytes and
    // shows the others as '?'; the Unicode part keeps every unit.
    const std::string shown = std::string("Gr\xFC\xDF") + "e ??";
    ListPtr list = NewList();
    ASSERT_TRUE(SetLocalizedWide(list.get(), "de", "DE", u"Gr\u00FC\u00DFe \u2603\u00FF"));
    RoundTrip trip = RoundTripTag(nullptr, 2.1, DescTag, list.get());
    ASSERT_NE(trip.Object, nullptr);
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(DescBody(shown, u"Gr\u00FC\u00DFe \u2603\u00FF")));
    const MultiLocalizedUnicode* loaded = AsList(trip.Object);
    EXPECT_EQ(Ascii(loaded, None, None), shown);
    EXPECT_EQ(Wide(loaded, V2UnicodeCode, V2UnicodeCode), u"Gr\u00FC\u00DFe \u2603\u00FF");
}

// Only the ASCII part is required. A Unicode part that is absent, cut or too large is dropped
// without failing the tag, and a ScriptCode part that is absent or cut does not cost the Unicode
// text before it.
TEST(TextTagTypes, DescriptionReadKeepsWhatFitsAfterTheAsciiPart)
{
    // The count 0x80000001 is chosen for its overflow: doubled to bytes in 32 bits it becomes 2,
    // which would seem to fit the 6 bytes left. "ScriptCode cut" supplies 63 of the 70 bytes of
    // that part.
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        uint32_t entries;
        std::u16string unicode;
    } cases[] = {
        {"ASCII only, no room for Unicode", BodyBuilder(Desc).U32(4).Chars("abc").U8(0), 1, u""},
        {"Unicode code without count", BodyBuilder(Desc).U32(4).Chars("abc").U8(0).U32(0), 1, u""},
        {"Unicode count too large",
         BodyBuilder(Desc).U32(4).Chars("abc").U8(0).U32(0).U32(0x80000001u).Units(u"xyz"), 1, u""},
        {"Unicode count zero", BodyBuilder(Desc).U32(4).Chars("abc").U8(0).U32(0).U32(0), 1, u""},
        {"Unicode, no ScriptCode",
         BodyBuilder(Desc).U32(4).Chars("abc").U8(0).U32(0).U32(3).Units(u"\u00E9t\u00E9"), 2,
         u"\u00E9t\u00E9"},
        {"Unicode, ScriptCode cut",
         BodyBuilder(Desc).U32(4).Chars("abc").U8(0).U32(0).U32(3).Units(u"xyz").Zeros(63), 2,
         u"xyz"},
        {"complete", DescBody("abc", u"xyz"), 2, u"xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfilePtr holder;
        const void* object = LoadHandMadeTag(nullptr, DescTag, c.body, holder);
        ASSERT_NE(object, nullptr);
        const MultiLocalizedUnicode* list = AsList(object);
        EXPECT_EQ(list->Count, c.entries);
        EXPECT_EQ(Ascii(list, None, None), "abc");
        // With one entry the Unicode text is missing, but a lookup can fall back to another entry
        // and would not show that. The entry count above settles those cases.
        if (c.entries == 2) {
            EXPECT_EQ(Wide(list, V2UnicodeCode, V2UnicodeCode), c.unicode);
        }
    }
}

// ---------------------------------------------------------------------------
// 'mluc'

TEST(TextTagTypes, MultiLocalizedTextsRoundTripInEitherVersion)
{
    ListPtr list = NewList();
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "Hello"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), "de", "DE", u"Gr\u00FC\u00DFe"));
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "fr", "", ""));
    // Records {language, country, byte length, offset from the tag start};
    // the pool starts after 16 + 3 x 12 bytes.
    BodyBuilder body(Mluc);
    // Three records follow, each 12 bytes long.
    body.U32(3).U32(12);
    body.U16(0x656E).U16(0x5553).U32(10).U32(52);  // en US
    body.U16(0x6465).U16(0x4445).U32(10).U32(62);  // de DE
    body.U16(0x6672).U16(0).U32(2).U32(72);        // fr, an empty text: one zero unit
    // The texts lie back to back without terminators, so the offsets follow from the lengths: 52 +
    // 10 = 62 and 62 + 10 = 72. Only the empty text takes a zero unit of its own.
    body.Units(u"Hello").Units(u"Gr\u00FC\u00DFe").U16(0);
    SingleTypeTagContext context(Mluc);
    for (double version : {2.1, 4.4}) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(context, version, TestTag, list.get());
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, body.bytes);
        const MultiLocalizedUnicode* loaded = AsList(trip.Object);
        EXPECT_EQ(loaded->Count, 3u);
        EXPECT_EQ(Wide(loaded, "en", "US"), u"Hello");
        EXPECT_EQ(Wide(loaded, "de", "DE"), u"Gr\u00FC\u00DFe");
        EXPECT_EQ(Wide(loaded, "fr", ""), u"");
        // There is no entry for Austria, so the lookup falls back to the other German one.
        EXPECT_EQ(Ascii(loaded, "de", "AT"),
                  std::string("Gr\xFC\xDF") + "e");
    }
    // The description tags use 'mluc' from version 4, 'desc' before.
    EXPECT_EQ(RoundTripTag(nullptr, 4.4, DescTag, list.get()).WrittenType(), Mluc);
    EXPECT_EQ(RoundTripTag(nullptr, 2.1, DescTag, list.get()).WrittenType(), Desc);
    // 'dscm' is the exception among the description tags: it is written as 'mluc' in a version 2
    // profile too.
    EXPECT_EQ(RoundTripTag(nullptr, 2.1, FourCC("dscm"), list.get()).WrittenType(), Mluc);

    // A null list is written as no records.
    TagTypeOps self{};
    self.Context = nullptr;
    // Filled with a nonzero pattern, so that zero bytes the writer failed to write would not pass
    // the comparison below.
    std::vector<uint8_t> buffer(64, 0xAA);
    ProfileStream* stream = NewMemoryStream(nullptr, buffer.data(), uint32_t(buffer.size()), "w");
    ASSERT_NE(stream, nullptr);
    // The handler is called directly and writes only what follows the type base. The 8 bytes
    // expected are therefore the record count 0 and the record size 12, without a signature.
    EXPECT_TRUE(MultiLocalizedUnicodeTypeHandlers.Write(&self, stream, nullptr, 1));
    EXPECT_EQ(stream->UsedSpace, 8u);
    CloseProfileStream(stream);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8),
              std::vector<uint8_t>(BodyBuilder().U32(0).U32(12)));
}

TEST(TextTagTypes, MultiLocalizedRecordsAreCheckedBeforeUse)
{
    // One record, so the pool starts at 28.
    const auto one = [](uint32_t length, uint32_t offset) {
        return BodyBuilder(Mluc).U32(1).U32(12).U16(0x656E).U16(0x5553).U32(length).U32(offset);
    };
    // Lengths and offsets are in bytes, must be even and must stay between the end of the records
    // and the end of the tag. "length wraps" adds up to 16 in 32 bits (0xFFFFFFF0 + 32). "records
    // beyond the tag" asks for 0x15555555 x 12 = 0xFFFFFFFC bytes, which wraps to 12 once the 16
    // bytes before the records are added.
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        bool loads;
        std::u16string text;  // of en/US when it loads
    } cases[] = {
        {"plain", one(4, 28).Units(u"ok"), true, u"ok"},
        {"after a gap", one(4, 32).Units(u"--ok"), true, u"ok"},
        {"ends exactly at the tag end", one(6, 30).Units(u"-abc"), true, u"abc"},
        {"empty text at the pool start", one(0, 28), true, u"<none>"},
        {"odd offset", one(4, 29).Units(u"okay"), false, u""},
        {"offset inside the records", one(4, 24).Units(u"ok"), false, u""},
        {"ends beyond the tag", one(6, 28).Units(u"ok"), false, u""},
        {"length wraps", one(0xFFFFFFF0u, 32).Units(u"ok"), false, u""},
        {"odd pool", one(3, 28).Units(u"ok"), false, u""},
        {"record cut", BodyBuilder(Mluc).U32(1).U32(12).U16(0x656E).U16(0x5553).U32(4), false, u""},
        {"records beyond the tag", BodyBuilder(Mluc).U32(0x15555555u).U32(12).Zeros(24), false,
         u""},
        {"no count", BodyBuilder(Mluc).U32(0), false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case keeps its reports apart from those of the other cases.
        SingleTypeTagContext context(Mluc);
        ReportCollector reports(context);
        ProfilePtr holder;
        const void* object = LoadHandMadeTag(context, TestTag, c.body, holder);
        EXPECT_EQ(object != nullptr, c.loads);
        if (object) {
            EXPECT_EQ(Wide(AsList(object), "en", "US"), c.text);
        } else {
            EXPECT_EQ(reports.last(), "Corrupted tag 'tst1'");
        }
    }
}

TEST(TextTagTypes, MultiLocalizedSpecialShapes)
{
    // Each load puts a new profile in the holder, so an object has to be examined before the next
    // load replaces its owner.
    ProfilePtr holder;
    ReportCollector reports(nullptr);
    // Only 12-byte records are understood.
    EXPECT_EQ(LoadHandMadeTag(nullptr, FourCC("dscm"),
                              BodyBuilder(Mluc).U32(1).U32(16).Zeros(16).Units(u"ab"), holder),
              nullptr);
    // The reader reports the exact cause first and at least one more report follows it, so the
    // cause is looked up by index and not with last().
    ASSERT_GE(reports.reports().size(), 2u);
    EXPECT_EQ(reports.reports()[0].Text,
              "multiLocalizedUnicodeType of len != 12 is not supported.");
    EXPECT_EQ(reports.reports()[0].Code, ErrorCode::Unsupported);

    // No records: a list without texts.
    const void* object =
        LoadHandMadeTag(nullptr, FourCC("dscm"), BodyBuilder(Mluc).U32(0).U32(12), holder);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(AsList(object)->Count, 0u);
    EXPECT_EQ(AsList(object)->Pool, nullptr);

    // Two records may share one text.
    object = LoadHandMadeTag(nullptr, FourCC("dscm"),
                             BodyBuilder(Mluc).U32(2).U32(12).U16(0x656E).U16(0x5553).U32(6).U32(40)
                                 .U16(0x656E).U16(0x4742).U32(6).U32(40).Units(u"abc"),
                             holder);
    ASSERT_NE(object, nullptr);
    // The two records end at 16 + 2 x 12 = 40, where the only text lies; both may point there
    // because overlapping texts are not refused.
    EXPECT_EQ(Wide(AsList(object), "en", "US"), u"abc");
    EXPECT_EQ(Wide(AsList(object), "en", "GB"), u"abc");
}

// ---------------------------------------------------------------------------
// 'crdi'

TEST(TextTagTypes, CrdInfoRoundTripsItsFiveTexts)
{
    // The five texts are told apart by country code under the language "PS". The order here is the
    // order in the body: the name first, then one text for each rendering intent.
    static const char* const countries[] = {"nm", "#0", "#1", "#2", "#3"};
    static const char* const texts[] = {"Product", "Perceptual", "Relative", "Saturation",
                                        "Absolute"};
    ListPtr list = NewList();
    BodyBuilder body(Crdi);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(SetLocalizedAscii(list.get(), "PS", countries[i], texts[i]));
        // Each text has its own count, terminator included, and no padding follows: "Product"
        // takes 4 + 8 bytes.
        body.U32(uint32_t(std::string(texts[i]).size() + 1)).Chars(texts[i]).U8(0);
    }
    for (double version : {2.1, 4.4}) {
        SCOPED_TRACE(version);
        RoundTrip trip = RoundTripTag(nullptr, version, Crdi, list.get());
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(trip.Tag, std::vector<uint8_t>(body));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Ascii(AsList(trip.Object), "PS", countries[i]), texts[i]);
    }

    // Missing names fall back to the first "PS" text; an empty list writes
    // five empty counts.
    ListPtr nameOnly = NewList();
    ASSERT_TRUE(SetLocalizedAscii(nameOnly.get(), "PS", "nm", "X"));
    RoundTrip trip = RoundTripTag(nullptr, 2.1, Crdi, nameOnly.get());
    BodyBuilder fallback(Crdi);
    // The count 2 covers the "X" and its terminator, repeated for the name and the four intents.
    for (int i = 0; i < 5; ++i) fallback.U32(2).Chars("X").U8(0);
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(fallback));
    ListPtr empty = NewList();
    trip = RoundTripTag(nullptr, 2.1, Crdi, empty.get());
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(BodyBuilder(Crdi).U32(0).U32(0).U32(0).U32(0).U32(0)));
    ASSERT_NE(trip.Object, nullptr);
    // A count of 0 has no terminator after it, yet it reads back as an empty text and not as a
    // missing one.
    EXPECT_EQ(Ascii(AsList(trip.Object), "PS", "#3"), "");
}

// ---------------------------------------------------------------------------
// Hostile bodies and memory

TEST(TextTagTypes, TruncatedAndOversizedBodiesFailCleanly)
{
    // Takes the builder by value and adds the given number of complete texts of 4 + 2 bytes, so a
    // case can break off at a chosen text.
    const auto five = [](BodyBuilder b, int complete) {
        for (int i = 0; i < complete; ++i) b.U32(2).Chars("a").U8(0);
        return b;
    };
    // Several values test 32-bit sums: offset 0xFFFFFFFE plus length 2 wraps to 0, and so does
    // 0xFFFFFFFC plus the 4 bytes of its own count. Unlike the Unicode part of 'desc', no 'crdi'
    // text is optional, so four out of five are refused.
    const struct {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> body;
    } cases[] = {
        {"desc of 3 bytes", Desc, BodyBuilder(Desc).U16(0).U8(0)},
        {"desc ASCII count beyond the body", Desc, BodyBuilder(Desc).U32(5).Chars("abcd")},
        {"desc ASCII count 0xFFFFFFFF", Desc, BodyBuilder(Desc).U32(0xFFFFFFFFu).Chars("abcd")},
        {"mluc empty", Mluc, BodyBuilder(Mluc)},
        {"mluc count 0xFFFFFFFF", Mluc, BodyBuilder(Mluc).U32(0xFFFFFFFFu).U32(12).Zeros(12)},
        {"mluc offset 0xFFFFFFFE", Mluc,
         BodyBuilder(Mluc).U32(1).U32(12).U32(0).U32(2).U32(0xFFFFFFFEu)},
        {"crdi empty", Crdi, BodyBuilder(Crdi)},
        {"crdi four texts", Crdi, five(BodyBuilder(Crdi), 4)},
        {"crdi last count cut", Crdi, five(BodyBuilder(Crdi), 4).U16(0)},
        {"crdi text beyond the body", Crdi, five(BodyBuilder(Crdi), 4).U32(3).Chars("a")},
        {"crdi count 0xFFFFFFFC", Crdi, five(BodyBuilder(Crdi), 2).U32(0xFFFFFFFCu).Zeros(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingleTypeTagContext context(c.type);
        ReportCollector reports(context);
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(context, TestTag, c.body, holder), nullptr);
        EXPECT_EQ(reports.last(), "Corrupted tag 'tst1'");
    }
}

TEST(TextTagTypes, NothingLeaksWhenMemoryRunsOut)
{
    // The list is built outside the limited context, so its own allocations take no part in the
    // walk. It also has entries under the codes that 'crdi' and 'desc' read back.
    ListPtr list = NewList();
    ASSERT_TRUE(SetLocalizedAscii(list.get(), "en", "US", "Hello"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), "PS", "#1", u"W\u00F6rld"));
    ASSERT_TRUE(SetLocalizedWide(list.get(), V2UnicodeCode, V2UnicodeCode, u"\u2603"));
    for (uint32_t type : {TextType, Desc, Mluc, Crdi}) {
        SCOPED_TRACE(SignatureText(type).Text);
        // Declared before the context so that it is destroyed after it: the context still needs
        // the memory plug-in while it is being torn down.
        LimitedMemory memory;
        SingleTypeTagContext context(type, 1, &memory.plugin.Base);
        // The lambda reports whether the whole round trip succeeded. The count must be above 0, or
        // the walk would have tested no failure at all.
        EXPECT_GT(WalkAllocationFailures([&] {
                      return RoundTripTag(context, 2.1, TestTag, list.get()).Object != nullptr;
                  }),
                  0);
    }
}

// ---------------------------------------------------------------------------
// Embedded texts

// Writes the texts one after the other with the version's embedded form,
// then reads them back in order, each limited by what is left.
std::vector<ListPtr> EmbedAndReadBack(uint32_t version,
                                      const std::vector<const MultiLocalizedUnicode*>& texts,
                                      std::vector<uint8_t>* written)
{
    std::vector<ListPtr> result;
    // Only the version is set, since it decides between 'desc' and 'mluc'.
    TagTypeOps self{};
    self.IccVersion = version;
    // All the texts of one call must fit in this buffer; it is cut to the used size before
    // reading.
    std::vector<uint8_t> buffer(4096, 0);
    ProfileStream* out = NewMemoryStream(nullptr, buffer.data(), uint32_t(buffer.size()), "w");
    for (const MultiLocalizedUnicode* text : texts)
        if (!WriteEmbeddedText(&self, out, text)) ADD_FAILURE() << "write failed";
    // The used size has to be read before the stream is closed.
    const uint32_t used = out->UsedSpace;
    CloseProfileStream(out);
    buffer.resize(used);
    *written = buffer;

    ProfileStream* in = NewMemoryStream(nullptr, buffer.data(), used, "r");
    for (size_t i = 0; i < texts.size(); ++i) {
        MultiLocalizedUnicode* read = nullptr;
        // An embedded text does not come with its size, so the reader gets everything left as an
        // upper limit and must stop exactly where the next text begins.
        const uint32_t left = used - in->Tell(in);
        if (!ReadEmbeddedText(&self, in, &read, left)) ADD_FAILURE() << "read " << i << " failed";
        result.emplace_back(read);
    }
    // Ending at the last written byte shows that no read took too much or too little.
    EXPECT_EQ(in->Tell(in), used);
    CloseProfileStream(in);
    return result;
}

TEST(EmbeddedText, WrittenAsDescBeforeVersion4AndAsMlucFrom4)
{
    ListPtr first = NewList();
    ASSERT_TRUE(SetLocalizedAscii(first.get(), "en", "US", "Maker"));
    ListPtr second = NewList();
    ASSERT_TRUE(SetLocalizedWide(second.get(), "en", "US", u"Model \u00C9"));

    std::vector<uint8_t> written;
    auto v2 = EmbedAndReadBack(0x02100000u, {first.get(), second.get(), nullptr}, &written);
    ASSERT_EQ(v2.size(), 3u);
    EXPECT_EQ(Get32(written, 0), Desc);
    // No padding after an embedded description: 90 + 3 x (5 + 1) bytes.
    EXPECT_EQ(Get32(written, 108), Desc);
    EXPECT_EQ(Ascii(v2[0].get(), None, None), "Maker");
    EXPECT_EQ(Ascii(v2[1].get(), None, None), "Model \xC9");
    EXPECT_EQ(Wide(v2[1].get(), V2UnicodeCode, V2UnicodeCode), u"Model \u00C9");
    // The second description takes 90 + 3 x 8 = 114 bytes, not a multiple of 4, so this third one
    // is found only if writer and reader agree that no padding lies between. A null text is
    // written as an empty description.
    EXPECT_EQ(Ascii(v2[2].get(), None, None), "");

    auto v4 = EmbedAndReadBack(0x04000000u, {first.get(), second.get(), nullptr}, &written);
    ASSERT_EQ(v4.size(), 3u);
    EXPECT_EQ(Get32(written, 0), Mluc);
    EXPECT_EQ(Wide(v4[0].get(), "en", "US"), u"Maker");
    EXPECT_EQ(Wide(v4[1].get(), "en", "US"), u"Model \u00C9");
    // From version 4 a null text becomes an 'mluc' without records.
    EXPECT_EQ(v4[2]->Count, 0u);
}

TEST(EmbeddedText, ReadingReplacesTheTextOnlyOnSuccess)
{
    TagTypeOps self{};
    const auto read = [&](const std::vector<uint8_t>& bytes, MultiLocalizedUnicode** text,
                          uint32_t limit) {
        ProfileStream* in = NewMemoryStream(nullptr, const_cast<uint8_t*>(bytes.data()),
                                            uint32_t(bytes.size()), "r");
        const bool ok = ReadEmbeddedText(&self, in, text, limit);
        CloseProfileStream(in);
        return ok;
    };
    // A raw pointer, because a successful read puts another list in its place. The test therefore
    // destroys whatever it holds at the end.
    MultiLocalizedUnicode* text = NewMultiLocalizedUnicode(nullptr, 0);
    ASSERT_TRUE(SetLocalizedAscii(text, None, None, "old"));

    // A 'text' body takes everything up to the limit.
    const std::vector<uint8_t> plain = BodyBuilder(TextType).Chars("new text");
    EXPECT_TRUE(read(plain, &text, uint32_t(plain.size())));
    EXPECT_EQ(Ascii(text, None, None), "new text");
    // The limit includes the 8-byte type base, so 11 leaves three characters.
    EXPECT_TRUE(read(plain, &text, 11));
    EXPECT_EQ(Ascii(text, None, None), "new");

    const std::vector<uint8_t> failing[] = {
        BodyBuilder(FourCC("XYZ ")).Zeros(12),  // another type
        BodyBuilder(Desc).U32(40).Chars("short"),
        BodyBuilder(TextType).Chars("x"),  // limited below its type base below
    };
    ReportCollector reports(nullptr);
    // The first two limits cover the whole body (8 + 12 and 8 + 4 + 5), so those reads fail on the
    // type and on the count of 40 with 5 bytes left. The third fails because 7 is less than a type
    // base.
    EXPECT_FALSE(read(failing[0], &text, 20));
    EXPECT_FALSE(read(failing[1], &text, 17));
    EXPECT_FALSE(read(failing[2], &text, 7));
    EXPECT_EQ(Ascii(text, None, None), "new");
    DestroyMultiLocalizedUnicode(text);
}

// ---------------------------------------------------------------------------
// Real profiles

TEST(TextTagTypes, TextTagsOfRealProfilesRead)
{
    const auto files = CorpusFiles("real");
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    // Counts the texts checked, so the test cannot pass when no profile opened or none had these
    // tags.
    int texts = 0;
    for (const std::string& file : files) {
        ProfilePtr p(OpenProfileFromFile(file.c_str(), "r"));
        if (!p) continue;  // classes the engine does not handle
        for (uint32_t tag : {FourCC("desc"), TagSig::Copyright, FourCC("dmnd"), FourCC("dmdd")}) {
            if (!HasTag(p.get(), tag)) continue;
            SCOPED_TRACE(file + " " + SignatureText(tag).Text);
            const void* object = LoadTag(p.get(), tag);
            ASSERT_NE(object, nullptr);
            const uint32_t type = StoredTagType(p.get(), tag);
            EXPECT_TRUE(type == Desc || type == Mluc || type == TextType);
            // What a program would show: the English text, or the fallback.
            const std::string shown = Ascii(AsList(object), "en", "US");
            // Only control characters are refused. The cast keeps bytes from 0x80 up from
            // comparing as negative where char is signed, and an empty text passes.
            EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](char c) {
                return uint8_t(c) >= 0x20 && c != 0x7F;
            })) << shown;
            // Descriptions name something; a copyright may be left empty.
            if (tag != TagSig::Copyright) {
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](char c) {
                    // isalnum is defined only for values of unsigned char (and EOF), hence the
                    // cast.
                    return std::isalnum(uint8_t(c)) != 0;
                })) << shown;
            }
            ++texts;
        }
    }
    EXPECT_GT(texts, 0);
}

TEST(TextTagTypes, RealProfileTextsReadAsWritten)
{
    const std::string root = CorpusDir();
    if (root.empty()) GTEST_SKIP() << "no profile corpus";
    // Bytes above 0x7F in an ASCII part are expected unchanged, and a byte order mark in a Unicode
    // part stays in the text.
    const struct {
        const char* file;
        uint32_t tag;
        std::string ascii;
        std::u16string unicode;  // of a 'desc' Unicode part; empty: none
    } cases[] = {
        {"AdobeRGB.icc", FourCC("desc"), "Adobe RGB (1998)", u""},
        {"AdobeRGB.icc", TagSig::Copyright, "Copyright 1999 Adobe Systems Incorporated", u""},
        {"AdobeColorSpin.icc", TagSig::Copyright, "", u""},
        // A 'text' body without a terminator ends at the tag's end.
        {"Color_Spin_Gamma_18.icc", TagSig::Copyright, "Copyright 2005 Henricus Magnus", u""},
        {"SWOP_Coated_20_GCR_CMYK.icc", FourCC("desc"), "SWOP (Coated), 20%, GCR, \xBD\xCF\xC9\xD9",
         u"SWOP (Coated), 20%, GCR, \u8F83\u5C11"},
        {"Kodak_sRGB.icc", FourCC("dmnd"), "KODAK", u"\uFEFFKODAK"},
        {"sRGB_HP.icc", FourCC("dmdd"), "IEC 61966-2.1 Default RGB colour space - sRGB", u""},
        {"Display_P3_parametric.icc", FourCC("desc"), "Display P3", u""},
        {"Upper_Left.icc", FourCC("desc"), "e-sRGB", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + SignatureText(c.tag).Text);
        const std::string path = root + "/icc/real/" + c.file;
        // A corpus may lack some of these files; those cases are passed over, but a file that
        // exists must open.
        if (!std::filesystem::exists(path)) continue;
        ProfilePtr p(OpenProfileFromFile(path.c_str(), "r"));
        ASSERT_NE(p, nullptr);
        const void* object = LoadTag(p.get(), c.tag);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Ascii(AsList(object), "en", "US"), c.ascii);
        if (!c.unicode.empty()) {
            EXPECT_EQ(Wide(AsList(object), V2UnicodeCode, V2UnicodeCode), c.unicode);
        }
    }
}

}  // namespace
}  // namespace cms
