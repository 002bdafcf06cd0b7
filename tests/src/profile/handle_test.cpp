/*
 * Exercises ICC profile handles from opening to saving: header and directory checks, loading,
 * storing, linking and deleting tags, plug-ins, memory failures and concurrent loads. A typical
 * test builds a byte image with IccImage, opens it, works on tags through the handle, saves it,
 * and then inspects the bytes with Directory and FindEntry or opens them again. A ReportCollector
 * has to exist before the call whose message is checked. Tests that need special rules, handlers
 * or a memory limit use a context of their own, which leaves the null context unchanged for the
 * others.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t Wtpt = TagSig::MediaWhitePoint;
constexpr uint32_t Bkpt = FourCC("bkpt");
constexpr uint32_t RXyz = TagSig::RedColorant;
constexpr uint32_t GXyz = TagSig::GreenColorant;
constexpr uint32_t BXyz = TagSig::BlueColorant;
constexpr uint32_t Lumi = FourCC("lumi");
// This signature has no rule in a plain context, so storing or loading it needs a tag plug-in.
// Messages print it in hexadecimal as 70726976.
constexpr uint32_t Private = FourCC("priv");
constexpr uint32_t XyzType = FourCC("XYZ ");

// A body of the given type holding three s15Fixed16 numbers.
std::vector<uint8_t> XyzBody(int32_t x, int32_t y, int32_t z, uint32_t type = XyzType)
{
    // 4 bytes of type signature, 4 zero bytes and three 4-byte numbers make 20, the size that the
    // directory entries in these tests use. Passing another type gives a body whose signature does
    // not fit its tag.
    std::vector<uint8_t> body(20, 0);
    const uint32_t words[] = {type, 0, uint32_t(x), uint32_t(y), uint32_t(z)};
    for (int w = 0; w < 5; ++w) Put32(body, 4 * w, words[w]);
    return body;
}

// One 12-byte directory record, with its fields in the order they have in the file.
struct DirectoryEntry {
    uint32_t Signature, Offset, Size;
};
std::vector<DirectoryEntry> Directory(const std::vector<uint8_t>& file)
{
    std::vector<DirectoryEntry> entries;
    // The count follows the header directly and the records follow the count. It is not compared
    // with the length of the file, so this is meant for complete images and for saves that
    // succeeded.
    const uint32_t count = Get32(file, IccHeaderSize);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = IccHeaderSize + 4 + 12 * size_t(i);
        entries.push_back({Get32(file, at), Get32(file, at + 4), Get32(file, at + 8)});
    }
    return entries;
}
const DirectoryEntry* FindEntry(const std::vector<DirectoryEntry>& entries, uint32_t signature)
{
    // The result points into the given vector, so callers must keep that vector in a variable for
    // as long as they use the entry. A missing signature gives null.
    for (const DirectoryEntry& e : entries)
        if (e.Signature == signature) return &e;
    return nullptr;
}

XyzColor LoadXyz(ProfileHandle* profile, uint32_t tag)
{
    const auto* xyz = static_cast<const XyzColor*>(LoadTag(profile, tag));
    // A failed load becomes NaN, which compares unequal to everything, so the caller's value
    // checks fail without a separate null check. The value is copied; the object stays with the
    // profile.
    return xyz ? *xyz : XyzColor{NAN, NAN, NAN};
}

void ExpectXyz(const XyzColor& actual, int32_t x, int32_t y, int32_t z)
{
    // The expected values are raw s15Fixed16 numbers: 0x10000 stands for 1.0 and 0x4000 for 0.25.
    // Dividing by 65536 is exact in a double, so plain equality is enough.
    EXPECT_EQ(actual.X, x / 65536.0);
    EXPECT_EQ(actual.Y, y / 65536.0);
    EXPECT_EQ(actual.Z, z / 65536.0);
}

// ---------------------------------------------------------------------------
// Opening and the header

TEST(ProfileHandle, NewProfileStartsAsAnEmptyVersion2Display)
{
    ProfilePtr p(NewProfileHandle(nullptr));
    ASSERT_NE(p, nullptr);
    // The digits of version 2.1 sit in the upper half of the word.
    EXPECT_EQ(GetProfileVersionWord(p.get()), 0x02100000u);
    EXPECT_EQ(GetProfileDeviceClass(p.get()), ProfileClass::Display);
    EXPECT_EQ(GetProfileColorSpace(p.get()), 0u);
    EXPECT_EQ(GetProfilePcs(p.get()), 0u);
    EXPECT_EQ(p->Cmm, FourCC("tavo"));
    EXPECT_EQ(p->Creator, FourCC("tavo"));
    EXPECT_EQ(p->Platform, FourCC("MSFT"));
    EXPECT_EQ(p->TagCount, 0u);
    // tm_year counts from 1900, so 124 is the year 2024; later years pass too.
    EXPECT_GE(p->Created.tm_year, 124);  // the current year
    EXPECT_EQ(p->Stream, nullptr);
    EXPECT_FALSE(CloseProfileHandle(nullptr));
}

TEST(ProfileHandle, VersionBytesAreClampedDigitByDigit)
{
    struct Case {
        uint32_t raw;
        uint32_t kept;  // 0 with a message: refused
        const char* message;
    };
    // The lower 16 bits are dropped and each minor digit above 9 becomes 9: 0x021A turns into
    // 0x0219. 0x0AFF becomes 0x0999, and the message shows that clamped word. Exactly 5.0 still
    // opens, while 5.01 is refused.
    const Case cases[] = {
        {0x04401234u, 0x04400000u, nullptr},
        {0x021A0000u, 0x02190000u, nullptr},
        {0x05000000u, 0x05000000u, nullptr},
        {0x00000000u, 0x00000000u, nullptr},
        {0x0AFF0000u, 0, "Unsupported profile version '0x9990000'"},
        {0x05010000u, 0, "Unsupported profile version '0x5010000'"},
    };
    for (const Case& c : cases) {
        // An image without tags is enough, because the version is judged from the header.
        IccImage image(0, c.raw);
        ReportCollector reports(nullptr);
        ProfilePtr p = OpenProfileMemory(image.bytes);
        if (c.message) {
            EXPECT_EQ(p, nullptr) << std::hex << c.raw;
            EXPECT_EQ(reports.last(), c.message);
            EXPECT_EQ(reports.lastCode(), ErrorCode::Unsupported);
        } else {
            ASSERT_NE(p, nullptr) << std::hex << c.raw;
            EXPECT_EQ(GetProfileVersionWord(p.get()), c.kept);
        }
    }
}

TEST(ProfileHandle, VersionNumbersTravelThroughDecimalDigits)
{
    ProfilePtr p(NewProfileHandle(nullptr));
    ASSERT_NE(p, nullptr);
    struct Case {
        double number;
        uint32_t word;
        double readBack;
    };
    // The number is scaled by 100, rounded, and its decimal digits are reread as hexadecimal ones:
    // 2.45 gives 245, then 0x245, then 0x02450000. 4.2999 rounds to 430 and so reads back as 4.3.
    // Negative numbers and NaN give version 0.
    const Case cases[] = {
        {4.4, 0x04400000u, 4.4}, {2.1, 0x02100000u, 2.1},   {4.3, 0x04300000u, 4.3},
        {4.2999, 0x04300000u, 4.3}, {5.0, 0x05000000u, 5.0}, {2.45, 0x02450000u, 2.45},
        {-1.0, 0, 0.0},           {NAN, 0, 0.0},
    };
    // One handle serves all cases, so each call must replace the whole word and leave nothing of
    // the previous version.
    for (const Case& c : cases) {
        EXPECT_EQ(SetProfileVersionNumber(p.get(), c.number), c.word) << c.number;
        EXPECT_EQ(GetProfileVersionWord(p.get()), c.word) << c.number;
        EXPECT_DOUBLE_EQ(GetProfileVersionNumber(p.get()), c.readBack) << c.number;
    }
    // The digits 4, 4, 0 are taken out in base 16 and put together again in base 10; the next line
    // goes the other way.
    EXPECT_EQ(RebaseDigits(0x440, 16, 10), 440u);
    EXPECT_EQ(RebaseDigits(255, 10, 16), 0x255u);
    EXPECT_EQ(RebaseDigits(0, 10, 16), 0u);
}

TEST(ProfileHandle, HeaderChecksRefuseWhatIsNotAProfile)
{
    // One white point tag, then the damage.
    auto build = [](const std::function<void(IccImage&)>& damage) {
        IccImage image(1);
        image.AddTag(0, Wtpt, XyzBody(1, 2, 3));
        // The damage is applied to a finished, valid image, so each case has a single reason to be
        // refused.
        damage(image);
        return image.bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;  // null: the profile opens; "": any report
        ErrorCode code;
    };
    // The helper above makes images with one tag, so the duplicate needs its own. The two bodies
    // differ: the repeated signature alone is what gets refused.
    IccImage duplicate(2);
    duplicate.AddTag(0, Wtpt, XyzBody(1, 2, 3));
    duplicate.AddTag(1, Wtpt, XyzBody(4, 5, 6));
    // 'xxxx' is 0x78 four times, hence the number in its message. Class 0 and the device link
    // class must open, which is why these two cases carry no message.
    const Case cases[] = {
        {"bad magic", build([](IccImage& i) { i.Put32(36, FourCC("ascp")); }),
         "not an ICC profile, invalid signature", ErrorCode::NotAnIccProfile},
        {"unknown class", build([](IccImage& i) { i.Put32(12, FourCC("xxxx")); }),
         "Unsupported device class '0x78787878'", ErrorCode::Unsupported},
        {"class 0", build([](IccImage& i) { i.Put32(12, 0); }), nullptr, ErrorCode::Unspecified},
        {"device link", build([](IccImage& i) { i.Put32(12, FourCC("link")); }), nullptr,
         ErrorCode::Unspecified},
        {"short header", build([](IccImage& i) { i.bytes.resize(100); }), "",
         ErrorCode::Unspecified},
        {"directory cut short",
         build([](IccImage& i) {
             // The directory promises two records, but the image ends 6 bytes into the second one,
             // so reading the directory has to fail halfway.
             i.Put32(IccHeaderSize, 2);
             i.bytes.resize(IccHeaderSize + 4 + 12 + 6);
         }),
         "", ErrorCode::Unspecified},
        {"duplicate tag", duplicate.bytes, "Duplicate tag found", ErrorCode::OutOfRange},
    };
    for (const Case& c : cases) {
        ReportCollector reports(nullptr);
        ProfilePtr p = OpenProfileMemory(c.bytes);
        if (!c.message) {
            EXPECT_NE(p, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(p, nullptr) << c.name;
        EXPECT_FALSE(reports.empty()) << c.name;
        // An empty message asks only for some report, whatever its text and code.
        if (*c.message) {
            EXPECT_EQ(reports.last(), c.message) << c.name;
            EXPECT_EQ(reports.lastCode(), c.code) << c.name;
        }
    }
}

TEST(ProfileHandle, AHundredTagsOpenButNotAHundredAndOne)
{
    for (uint32_t count : {100u, 101u}) {
        IccImage image(count);
        // One body is enough for all entries, which keeps the image small and leaves the number of
        // tags as the only thing out of the ordinary.
        const uint32_t body = image.AddBody(XyzBody(1, 2, 3));
        // Private signatures have no rule, so the shared body makes no links.
        for (uint32_t i = 0; i < count; ++i) image.SetEntry(i, 0x70000000u + i, body, 20);
        ReportCollector reports(nullptr);
        ProfilePtr p = OpenProfileMemory(image.bytes);
        if (count == 100) {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(HasTag(p.get(), 0x70000000u));
            // 0x63 is 99, the last of the hundred entries.
            EXPECT_TRUE(HasTag(p.get(), 0x70000063u));
            // A deleted slot still counts until the profile is closed.
            EXPECT_TRUE(StoreTag(p.get(), 0x70000005u, nullptr));
            EXPECT_FALSE(HasTag(p.get(), 0x70000005u));
            const XyzColor white{0.9642, 1.0, 0.8249};
            // Wtpt is not in the profile yet and needs a slot of its own. The deletion above did
            // not free one, so the store is refused although only 99 tags are present.
            EXPECT_FALSE(StoreTag(p.get(), Wtpt, &white));
            EXPECT_EQ(reports.last(), "Too many tags (100)");
            EXPECT_FALSE(MakeTagLink(p.get(), Bkpt, 0x70000000u));
        } else {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(reports.last(), "Too many tags (101)");
            EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
        }
    }
}

TEST(ProfileHandle, EntriesOutsideTheProfileVanishSilently)
{
    IccImage image(6);
    image.AddTag(0, Wtpt, XyzBody(10, 20, 30));
    const uint32_t body = image.AddBody(XyzBody(1, 2, 3));
    image.SetEntry(1, Bkpt, 0, 20);                    // offset 0
    image.SetEntry(2, Lumi, body, 0);                  // size 0
    // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, which would look like an end inside the file, so the
    // range check must not wrap.
    image.SetEntry(3, RXyz, 0xFFFFFFF0u, 0x20);        // wraps past 2^32
    image.SetEntry(4, GXyz, body, 40);                 // ends past the file
    // The same offset as the refused entries, but with the true size: bad neighbours must not drag
    // a good entry down.
    image.SetEntry(5, BXyz, body, 20);
    // The header claims more than the file holds: the file's end counts.
    image.Put32(0, uint32_t(image.bytes.size()) + 100);

    // The dropped entries are not errors: the profile opens and the collector must stay empty.
    ReportCollector reports(nullptr);
    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    for (uint32_t gone : {Bkpt, Lumi, RXyz, GXyz})
        EXPECT_FALSE(HasTag(p.get(), gone)) << Text(gone);
    ExpectXyz(LoadXyz(p.get(), Wtpt), 10, 20, 30);
    ExpectXyz(LoadXyz(p.get(), BXyz), 1, 2, 3);
    EXPECT_TRUE(reports.empty());

    // A header that claims less than the file drops the bodies past its end.
    image.Put32(0, body);
    // The claimed size ends exactly where the second body begins. The white point lies before that
    // and stays, while BXyz, readable a moment ago, is dropped.
    ProfilePtr cut = OpenProfileMemory(image.bytes);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(HasTag(cut.get(), Wtpt));
    EXPECT_FALSE(HasTag(cut.get(), BXyz));
}

// ---------------------------------------------------------------------------
// Saving

TEST(ProfileSave, ResaveRewritesTheHeaderAndCopiesUntouchedBodies)
{
    // The header fields get values that differ from those of a new profile, so the comparison
    // after saving can tell a field that was kept from one that was filled in anew.
    IccImage image(3, 0x04300000u, FourCC("prtr"));
    image.Put32(4, FourCC("ADBE"));
    image.Put32(16, SpaceSig::Cmyk);
    image.Put32(20, SpaceSig::Lab);
    const uint8_t date[12] = {0x07, 0xE6, 0, 3, 0, 14, 0, 15, 0, 9, 0, 26};
    std::memcpy(&image.bytes[24], date, 12);
    image.Put32(40, FourCC("APPL"));
    image.Put32(44, 0x00010002u);
    image.Put32(48, FourCC("EPSO"));
    image.Put32(52, 0x12345678u);
    for (int i = 0; i < 8; ++i) image.bytes[56 + i] = uint8_t(i + 1);
    image.Put32(64, 2);
    for (int i = 0; i < 12; ++i) image.bytes[68 + i] = 0x11;  // not D50
    image.Put32(80, FourCC("test"));
    for (int i = 0; i < 16; ++i) image.bytes[84 + i] = uint8_t(0xA0 + i);
    // Nonzero filler in the reserved bytes makes it visible below that the save clears them
    // instead of copying them.
    for (int i = 0; i < 28; ++i) image.bytes[100 + i] = 0xEE;
    image.AddTag(0, Wtpt, XyzBody(0xF6D6, 0x10000, 0xD32D));
    // Bodies of odd sizes, one of a type the engine may not know at all.
    image.AddTag(1, FourCC("targ"), {'t', 'e', 'x', 't', 0, 0, 0, 0, 'a', 'b', 'c'});
    // Bodies of 11 and 13 bytes force padding, so the alignment checks below have something to
    // find.
    image.AddTag(2, FourCC("zzzz"), {'z', 'z', 'z', 'z', 0, 0, 0, 0, 1, 2, 3, 4, 5});

    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    uint64_t attributes = 0;
    GetProfileAttributes(p.get(), &attributes);
    // The eight bytes 1 to 8 are read as one 64-bit number with the first byte highest.
    EXPECT_EQ(attributes, 0x0102030405060708ull);
    EXPECT_EQ(GetProfileManufacturer(p.get()), FourCC("EPSO"));
    EXPECT_EQ(GetProfileModel(p.get()), 0x12345678u);
    EXPECT_EQ(GetProfileIntent(p.get()), 2u);
    EXPECT_EQ(GetProfileDeviceClass(p.get()), ProfileClass::Output);
    uint8_t id[16];
    GetProfileId(p.get(), id);
    EXPECT_EQ(id[0], 0xA0);
    EXPECT_EQ(id[15], 0xAF);

    std::vector<uint32_t> offsetsBefore;
    // Saving gives the tags new places in the output, while the handle still has to find the
    // untouched bodies at their old places in the source. The offsets in the handle must therefore
    // be the same after the save.
    for (uint32_t i = 0; i < p->TagCount; ++i) offsetsBefore.push_back(p->Tags[i].Offset);
    const std::vector<uint8_t> out = SaveProfileBytes(p.get());
    ASSERT_FALSE(out.empty());
    // If the first save had left its own offsets in the handle, this second one would copy the
    // wrong bytes.
    EXPECT_EQ(SaveProfileBytes(p.get()), out);  // saving twice gives the same bytes
    for (uint32_t i = 0; i < p->TagCount; ++i) EXPECT_EQ(p->Tags[i].Offset, offsetsBefore[i]);

    EXPECT_EQ(Get32(out, 0), out.size());
    EXPECT_EQ(out.size() % 4, 0u);
    // Everything from the CMM to the rendering intent is kept as read.
    EXPECT_TRUE(std::equal(out.begin() + 4, out.begin() + 68, image.bytes.begin() + 4));
    // The illuminant is written anew as D50 whatever was read: 0xF6D6 / 65536 is about 0.9642,
    // 0x10000 is 1.0, and 0xD32D / 65536 is about 0.8249.
    EXPECT_EQ(Get32(out, 68), 0x0000F6D6u);
    EXPECT_EQ(Get32(out, 72), 0x00010000u);
    EXPECT_EQ(Get32(out, 76), 0x0000D32Du);
    EXPECT_TRUE(std::equal(out.begin() + 80, out.begin() + 100, image.bytes.begin() + 80));
    for (int i = 100; i < 128; ++i) EXPECT_EQ(out[i], 0) << i;

    const auto in = Directory(image.bytes);
    const auto written = Directory(out);
    ASSERT_EQ(written.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(written[i].Signature, in[i].Signature);
        // The directory keeps the true sizes 11 and 13; the padding shows up only in the offsets
        // and in the total.
        EXPECT_EQ(written[i].Size, in[i].Size);
        EXPECT_EQ(written[i].Offset % 4, 0u);
        ASSERT_LE(uint64_t(written[i].Offset) + written[i].Size, out.size());
        EXPECT_TRUE(std::equal(out.begin() + written[i].Offset,
                               out.begin() + written[i].Offset + written[i].Size,
                               image.bytes.begin() + in[i].Offset))
            << Text(in[i].Signature);
    }
}

TEST(ProfileSave, WhitePointRoundTripsThroughFileCStreamAndMemory)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ProfilePtr p(NewProfileHandle(nullptr));
    ASSERT_NE(p, nullptr);
    const XyzColor white{0.9505, 1.0, 1.0890};
    ASSERT_TRUE(StoreTag(p.get(), Wtpt, &white));

    uint32_t size = 0;
    // Without a buffer the call only works out the size, which the caller then allocates for the
    // second call.
    ASSERT_TRUE(SerializeProfileToMemory(p.get(), nullptr, &size));
    std::vector<uint8_t> memory(size);
    ASSERT_TRUE(SerializeProfileToMemory(p.get(), memory.data(), &size));
    EXPECT_EQ(Get32(memory, 0), size);

    const std::string path = dir.File("white.icc");
    ProfileStream* file = NewFileStream(nullptr, path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The result is the number of bytes written, and it must agree with the size worked out for
    // memory.
    EXPECT_EQ(SerializeProfile(p.get(), file), size);
    EXPECT_TRUE(CloseProfileStream(file));
    EXPECT_EQ(ReadFile(path), memory);

    FILE* c = std::tmpfile();
    ASSERT_NE(c, nullptr);
    ProfileStream* cstream = NewStdioStream(nullptr, c);
    ASSERT_NE(cstream, nullptr);
    EXPECT_EQ(SerializeProfile(p.get(), cstream), size);
    // One spare byte lets fread return more than expected, so trailing bytes in the file would be
    // noticed.
    std::vector<uint8_t> fromC(size + 1);
    // The data is read back through the same FILE before the stream is closed, because a temporary
    // file vanishes once it is closed. Flushing and rewinding are needed when going from writing
    // to reading.
    std::fflush(c);
    std::rewind(c);
    EXPECT_EQ(std::fread(fromC.data(), 1, fromC.size(), c), size);
    fromC.resize(size);
    EXPECT_TRUE(CloseProfileStream(cstream));
    EXPECT_EQ(fromC, memory);

    std::vector<ProfilePtr> reopened;
    reopened.push_back(OpenProfileMemory(memory));
    reopened.emplace_back(OpenProfileFromFile(path.c_str(), "r"));
    reopened.emplace_back(OpenProfileFromStdio(std::fopen(path.c_str(), "rb"), "r"));
    for (ProfilePtr& again : reopened) {
        ASSERT_NE(again, nullptr);
        // This save must come before the load below: loading decodes the tag, and from then on the
        // save takes the path through the encoder. Both paths have to give the same bytes.
        EXPECT_EQ(SaveProfileBytes(again.get()), memory);  // untouched: copied raw
        const XyzColor loaded = LoadXyz(again.get(), Wtpt);
        // Half a step of s15Fixed16 is the largest error that rounding to the nearest value can
        // cause.
        EXPECT_NEAR(loaded.X, white.X, 0.5 / 65536);
        EXPECT_NEAR(loaded.Y, white.Y, 0.5 / 65536);
        EXPECT_NEAR(loaded.Z, white.Z, 0.5 / 65536);
        EXPECT_EQ(StoredTagType(again.get(), Wtpt), XyzType);
        EXPECT_EQ(SaveProfileBytes(again.get()), memory);  // loaded: encoded again, same bytes
    }
}

TEST(ProfileSave, ProfilesOpenedForWritingAreWrittenOnClose)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // All three values are exact in s15Fixed16 (0.25 is 0x4000), so the check after reopening can
    // ask for equality.
    const XyzColor white{0.25, 0.5, 0.75};
    const std::string named = dir.File("named.icc");
    const std::string viaC = dir.File("stdio.icc");
    // Plain pointers, because closing is the step under test and its result must be checked; a
    // smart pointer would discard it.
    std::vector<ProfileHandle*> writers = {
        OpenProfileFromFile(named.c_str(), "w"),
        OpenProfileFromStdio(std::fopen(viaC.c_str(), "wb"), "w"),
    };
    for (ProfileHandle* w : writers) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->WriteOnClose);
        SetProfileVersionNumber(w, 4.4);
        ASSERT_TRUE(StoreTag(w, Wtpt, &white));
        // The bytes go out in this call, so the files can be read only after it.
        EXPECT_TRUE(CloseProfileHandle(w));
    }
    for (const std::string& path : {named, viaC}) {
        ProfilePtr p(OpenProfileFromFile(path.c_str(), "r"));
        ASSERT_NE(p, nullptr) << path;
        EXPECT_EQ(GetProfileVersionWord(p.get()), 0x04400000u);
        ExpectXyz(LoadXyz(p.get(), Wtpt), 0x4000, 0x8000, 0xC000);
    }
}

// A save on close that fails removes the half-written file and nothing
// else: a name longer than the stream keeps for its messages must not be
// cut into the name of another file.
TEST(ProfileSave, FailedSaveOnCloseRemovesOnlyItsOwnFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string base = dir.File("");
    // Keeps the subtraction below from wrapping around when the temporary path is already long.
    ASSERT_LT(base.size(), MaxPhysicalFileName - 1);
    // `victim` is exactly what a long name below it would be cut to.
    const std::string victim = base + std::string(MaxPhysicalFileName - 1 - base.size(), 'a');
    // With the second folder the target is the victim's name plus "b/out.icc", so cutting it to
    // the kept length gives exactly the victim's name. The first folder is the plain case with a
    // short name.
    for (const std::string& folder : {base + "short", victim + "b"}) {
        // The victim is created again in each round, because the end of the loop removes it.
        std::FILE* keep = std::fopen(victim.c_str(), "wb");
        ASSERT_NE(keep, nullptr);
        std::fputs("keep", keep);
        std::fclose(keep);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const std::string target = folder + "/out.icc";

        ProfileHandle* w = OpenProfileFromFile(target.c_str(), "w");
        ASSERT_NE(w, nullptr);
        MultiLocalizedUnicode* empty = NewMultiLocalizedUnicode(nullptr, 1);
        // Storing succeeds; the missing text matters only when the tag is encoded, so the failure
        // comes at closing, after the file has been created.
        ASSERT_TRUE(StoreTag(w, FourCC("targ"), empty));  // holds no text: cannot be written
        // StoreTag does not take over the caller's object, so it is destroyed here.
        DestroyMultiLocalizedUnicode(empty);
        EXPECT_FALSE(CloseProfileHandle(w));
        EXPECT_FALSE(std::filesystem::exists(target)) << target.size() << " characters";
        EXPECT_TRUE(std::filesystem::exists(victim)) << target.size() << " characters";
        std::filesystem::remove_all(folder);
        std::filesystem::remove(victim);
    }
}

TEST(ProfileSave, ShortMemoryBufferFailsAndTellsTheSizeNeeded)
{
    ProfilePtr p(NewProfileHandle(nullptr));
    const XyzColor white{0.9642, 1.0, 0.8249};
    ASSERT_TRUE(StoreTag(p.get(), Wtpt, &white));
    uint32_t needed = 0;
    ASSERT_TRUE(SerializeProfileToMemory(p.get(), nullptr, &needed));

    std::vector<uint8_t> buffer(needed + 8, 0xAB);
    // One byte less than needed is the closest size that must fail; the call replaces it with the
    // size required.
    uint32_t size = needed - 1;
    ReportCollector reports(nullptr);
    EXPECT_FALSE(SerializeProfileToMemory(p.get(), buffer.data(), &size));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(reports.lastCode(), ErrorCode::WriteFailed);
    // The whole buffer still holds the filler: a save that does not fit must not write its
    // beginning either.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAB), std::ptrdiff_t(buffer.size()));

    // A larger buffer is fine; the size is left as given.
    size = needed + 8;
    EXPECT_TRUE(SerializeProfileToMemory(p.get(), buffer.data(), &size));
    EXPECT_EQ(size, needed + 8);
    EXPECT_EQ(Get32(buffer, 0), needed);

    // A stream that keeps fewer bytes than the save wrote fails the save too.
    ProfileStream* shortStream = NewMemoryStream(nullptr, buffer.data(), needed - 4, "w");
    EXPECT_EQ(SerializeProfile(p.get(), shortStream), 0u);
    CloseProfileStream(shortStream);
}

// A rule for 'priv' whose decided type has no handler from version 4.0 on.
uint32_t DecideVanishingType(double version, const void*)
{
    // The version decides the type, so a tag stored under version 2 can lose its handler when the
    // version is raised before saving.
    return version < 4.0 ? XyzType : FourCC("nope");
}

TEST(ProfileSave, ATagWithoutHandlerIsListedWithoutBytes)
{
    TagPlugin rule{};
    rule.Base = Header(PluginType::Tag);
    rule.Rule.Signature = Private;
    rule.Rule.ElementCount = 1;
    // Both types are allowed by the rule, so what goes wrong later is the missing handler and not
    // a forbidden type.
    rule.Rule.TypeCount = 2;
    rule.Rule.AllowedTypes[0] = XyzType;
    rule.Rule.AllowedTypes[1] = FourCC("nope");
    rule.Rule.DecideType = DecideVanishingType;
    ScopedContext context(&rule.Base);
    ReportCollector reports(context);

    ProfilePtr p(NewProfileHandle(context));
    const XyzColor a{0.1, 0.2, 0.3};
    // The new profile is at version 2.1, so the type decided here is 'XYZ ' and the store
    // succeeds. Raising the version has to come after this.
    ASSERT_TRUE(StoreTag(p.get(), Private, &a));
    ASSERT_TRUE(StoreTag(p.get(), Wtpt, &a));
    SetProfileVersionNumber(p.get(), 4.4);
    const std::vector<uint8_t> out = SaveProfileBytes(p.get());
    // The missing handler is reported, but the save as a whole still succeeds.
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(reports.contains("(Internal) no handler for tag 70726976"));
    const auto entries = Directory(out);
    ASSERT_NE(FindEntry(entries, Private), nullptr);
    EXPECT_EQ(FindEntry(entries, Private)->Size, 0u);

    ProfilePtr again = OpenProfileBytes(context, out);
    ASSERT_NE(again, nullptr);
    // An entry of size 0 is dropped on opening, so the tag is gone although the directory lists
    // it. The white point saved next to it must be unharmed.
    EXPECT_FALSE(HasTag(again.get(), Private));
    EXPECT_NEAR(LoadXyz(again.get(), Wtpt).Y, 0.2, 1e-4);
}

bool FailingWrite(TagTypeOps*, ProfileStream*, void*, uint32_t)
{
    // Failing without a report of its own leaves it to the save to name the type.
    return false;
}

TEST(ProfileSave, AHandlerWriteFailureFailsTheSave)
{
    TagTypePlugin type{};
    type.Base = Header(PluginType::TagType);
    // A copy of the standard handler with one routine exchanged: storing the tag still works, and
    // the error shows up only in the save.
    type.Handler = *FindTagTypeOps(nullptr, XyzType);
    type.Handler.Write = FailingWrite;
    ScopedContext context(&type.Base);
    ReportCollector reports(context);
    ProfilePtr p(NewProfileHandle(context));
    const XyzColor a{0.1, 0.2, 0.3};
    ASSERT_TRUE(StoreTag(p.get(), Wtpt, &a));
    // Even without a stream the save runs the handlers to work out the size, so the failure
    // already appears here.
    EXPECT_EQ(SerializeProfile(p.get(), nullptr), 0u);
    EXPECT_EQ(reports.last(), "Couldn't write type 'XYZ '");
    EXPECT_EQ(reports.lastCode(), ErrorCode::WriteFailed);
    uint32_t size = 123;
    EXPECT_FALSE(SerializeProfileToMemory(p.get(), nullptr, &size));
}

// ---------------------------------------------------------------------------
// Tags

TEST(ProfileTags, SharedBodiesBecomeLinksOnlyBetweenEqualRules)
{
    IccImage image(7);
    // AddTag gives back the offset of the body, and the SetEntry calls below reuse it to make tags
    // share the same bytes.
    const uint32_t xyz = image.AddTag(0, RXyz, XyzBody(100, 200, 300));
    image.SetEntry(1, GXyz, xyz, 20);
    image.SetEntry(2, Wtpt, xyz, 20);
    image.SetEntry(3, Lumi, xyz, 20);  // 'XYZ ' only: another rule
    const uint32_t text = image.AddTag(4, FourCC("desc"), {'d', 'e', 's', 'c', 0, 0, 0, 0, 1});
    image.SetEntry(5, TagSig::Copyright, text, 9);  // same types, another order
    image.AddTag(6, BXyz, XyzBody(7, 8, 9));

    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    // A tag becomes a link when its offset and size equal those of an earlier tag and both have
    // the same rule. The links form a chain here: Wtpt to GXyz, GXyz to RXyz.
    EXPECT_EQ(p->Tags[1].LinkedTo, RXyz);
    EXPECT_EQ(p->Tags[2].LinkedTo, GXyz);  // the last earlier match wins
    EXPECT_EQ(p->Tags[3].LinkedTo, 0u);
    EXPECT_EQ(p->Tags[5].LinkedTo, 0u);

    void* red = LoadTag(p.get(), RXyz);
    ASSERT_NE(red, nullptr);
    // Loading follows the chain to its end, so all three tags give the same object, not equal
    // copies.
    EXPECT_EQ(LoadTag(p.get(), GXyz), red);
    EXPECT_EQ(LoadTag(p.get(), Wtpt), red);
    void* lumi = LoadTag(p.get(), Lumi);
    ASSERT_NE(lumi, nullptr);
    // The same bytes without a link are decoded separately, so changing one object cannot affect
    // the other.
    EXPECT_NE(lumi, red);
    ExpectXyz(*static_cast<XyzColor*>(lumi), 100, 200, 300);

    const auto out = Directory(SaveProfileBytes(p.get()));
    const DirectoryEntry* r = FindEntry(out, RXyz);
    for (uint32_t linked : {GXyz, Wtpt}) {
        // Links are saved as shared entries again, with the offset and size of the tag they lead
        // to.
        EXPECT_EQ(FindEntry(out, linked)->Offset, r->Offset) << Text(linked);
        EXPECT_EQ(FindEntry(out, linked)->Size, r->Size) << Text(linked);
    }
    // Bodies that were shared in the file without a link are written once per tag, so their
    // offsets now differ.
    EXPECT_NE(FindEntry(out, Lumi)->Offset, r->Offset);
    EXPECT_NE(FindEntry(out, TagSig::Copyright)->Offset, FindEntry(out, FourCC("desc"))->Offset);
}

TEST(ProfileTags, DeletingMissingAndPresentTags)
{
    IccImage image(2);
    image.AddTag(0, Wtpt, XyzBody(1, 2, 3));
    image.AddTag(1, Bkpt, XyzBody(4, 5, 6));
    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    // Deleting a tag that is not there gives false, while deleting an existing one gives true.
    EXPECT_FALSE(StoreTag(p.get(), Lumi, nullptr));
    EXPECT_TRUE(StoreTag(p.get(), Wtpt, nullptr));
    EXPECT_FALSE(HasTag(p.get(), Wtpt));
    EXPECT_EQ(LoadTag(p.get(), Wtpt), nullptr);
    // The slot stays in the handle, so code that walks the slots must expect deleted ones. The
    // saved directory leaves them out, hence the single entry below.
    EXPECT_EQ(p->TagCount, 2u);
    const auto out = Directory(SaveProfileBytes(p.get()));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Signature, Bkpt);
}

TEST(ProfileTags, StoringATagsOwnObjectBackKeepsIt)
{
    IccImage image(1);
    image.AddTag(0, Wtpt, XyzBody(11, 22, 33));
    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    // The new value is the very object the tag already owns. Freeing the old object before copying
    // the new one would read freed memory.
    EXPECT_TRUE(StoreTag(p.get(), Wtpt, LoadTag(p.get(), Wtpt)));
    ExpectXyz(LoadXyz(p.get(), Wtpt), 11, 22, 33);
    ExpectXyz(LoadXyz(OpenProfileMemory(SaveProfileBytes(p.get())).get(), Wtpt), 11, 22, 33);
}

TEST(ProfileTags, ChangingALinkedToTagLeavesItsLinksTheOldData)
{
    const XyzColor replacement{0.5, 0.25, 0.125};
    struct Case {
        const char* name;
        // Each change hits RXyz, the tag that holds the data the others link to.
        std::function<bool(ProfileHandle*)> change;
        bool redRemains;
    };
    const Case cases[] = {
        {"replace", [&](ProfileHandle* p) { return StoreTag(p, RXyz, &replacement); }, true},
        {"delete", [](ProfileHandle* p) { return StoreTag(p, RXyz, nullptr); }, false},
        {"relink", [](ProfileHandle* p) { return MakeTagLink(p, RXyz, GXyz); }, true},
    };
    for (const Case& c : cases) {
        // Without loading, the links must keep their data as raw bytes of the source; after
        // loading, they must keep the decoded object. Both ways have to end with the same values.
        for (bool loadFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (loadFirst ? " after loading" : ""));
            IccImage image(4);
            const uint32_t shared = image.AddTag(0, RXyz, XyzBody(100, 200, 300));
            // Wtpt links to RXyz and BXyz to Wtpt, the last earlier match, so the change has to be
            // handled for a chain and not only for a direct link.
            image.SetEntry(1, Wtpt, shared, 20);
            image.SetEntry(2, BXyz, shared, 20);
            image.AddTag(3, GXyz, XyzBody(7, 8, 9));
            ProfilePtr p = OpenProfileMemory(image.bytes);
            ASSERT_NE(p, nullptr);
            const XyzColor* held =
                loadFirst ? static_cast<const XyzColor*>(LoadTag(p.get(), Wtpt)) : nullptr;

            ASSERT_TRUE(c.change(p.get()));
            // The pointer was obtained before the change and is used after it, so the old object
            // must have passed to the remaining links instead of being freed.
            if (held) ExpectXyz(*held, 100, 200, 300);  // still alive
            ExpectXyz(LoadXyz(p.get(), Wtpt), 100, 200, 300);
            ExpectXyz(LoadXyz(p.get(), BXyz), 100, 200, 300);

            const std::vector<uint8_t> saved = SaveProfileBytes(p.get());
            ProfilePtr again = OpenProfileMemory(saved);
            ASSERT_NE(again, nullptr);
            ExpectXyz(LoadXyz(again.get(), Wtpt), 100, 200, 300);
            ExpectXyz(LoadXyz(again.get(), BXyz), 100, 200, 300);
            EXPECT_EQ(HasTag(again.get(), RXyz), c.redRemains);
            // Wrapping one side in std::string compares the texts; two plain pointers would be
            // compared by address.
            if (c.name == std::string("replace")) {
                EXPECT_NEAR(LoadXyz(again.get(), RXyz).X, 0.5, 1e-9);
            }
            if (c.name == std::string("relink")) {
                ExpectXyz(LoadXyz(again.get(), RXyz), 7, 8, 9);
            }
            // No entry may be saved without its body, which a link to a deleted tag could cause. A
            // complete body has 20 bytes.
            for (const DirectoryEntry& e : Directory(saved))
                EXPECT_GE(e.Size, 20u) << Text(e.Signature);
        }
    }
}

TEST(ProfileTags, MakeTagLinkRefusesLinksThatCannotHold)
{
    IccImage image(3);
    image.AddTag(0, RXyz, XyzBody(1, 2, 3));
    image.AddTag(1, Lumi, XyzBody(4, 5, 6));
    image.AddTag(2, Wtpt, XyzBody(7, 8, 9));
    ProfilePtr p = OpenProfileMemory(image.bytes);
    ASSERT_NE(p, nullptr);
    ReportCollector reports(nullptr);
    struct Case {
        uint32_t tag, target;
        const char* message;
    };
    // Each row breaks one condition. The target in the second row is absent from the image, and
    // 'lumi' has another rule than 'rXYZ'.
    const Case refused[] = {
        {RXyz, RXyz, "Tag 'rXYZ' cannot link to itself"},
        {BXyz, GXyz, "Tag 'bXYZ' cannot link to missing tag 'gXYZ'"},
        {Lumi, RXyz, "Tag 'lumi' cannot link to tag 'rXYZ' of another kind"},
        {Private, RXyz, "Unsupported tag '70726976'"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(MakeTagLink(p.get(), c.tag, c.target)) << c.message;
        EXPECT_EQ(reports.last(), c.message);
    }
    // BXyz and GXyz are not in the image, so linking creates their slots. The chain is now GXyz to
    // BXyz to RXyz, and a link from RXyz to GXyz would close it into a loop.
    ASSERT_TRUE(MakeTagLink(p.get(), BXyz, RXyz));
    ASSERT_TRUE(MakeTagLink(p.get(), GXyz, BXyz));
    EXPECT_FALSE(MakeTagLink(p.get(), RXyz, GXyz));
    EXPECT_EQ(reports.last(), "Tag 'rXYZ' cannot link to 'gXYZ': the links would form a loop");

    // The refused link must not have discarded the data of RXyz, on which the other two depend.
    EXPECT_EQ(LoadTag(p.get(), GXyz), LoadTag(p.get(), RXyz));
    EXPECT_EQ(StoredTagType(p.get(), GXyz), XyzType);
    const auto out = Directory(SaveProfileBytes(p.get()));
    // Three tags from the image and two created by linking.
    ASSERT_EQ(out.size(), 5u);
    for (uint32_t linked : {BXyz, GXyz}) {
        EXPECT_EQ(FindEntry(out, linked)->Offset, FindEntry(out, RXyz)->Offset);
        EXPECT_EQ(FindEntry(out, linked)->Size, 20u);
    }
}

TEST(ProfileTags, FailedLoadsReportAndLetTheNextLoadTryAgain)
{
    struct Case {
        const char* name;
        uint32_t tag;
        std::vector<uint8_t> body;
        uint32_t size;          // directory size (0: the body's)
        const char* message;    // empty: no report
    };
    std::vector<uint8_t> truncated = XyzBody(1, 2, 3);
    // 10 bytes are the 8 of type signature and zeros plus 2 of the first number, so the type is
    // recognised but its values cannot be read.
    truncated.resize(10);
    const Case cases[] = {
        {"type not allowed", Wtpt, XyzBody(1, 2, 3, TypeSig::Curve), 0, ""},
        {"type signature 0", Wtpt, XyzBody(1, 2, 3, 0), 0, ""},
        {"smaller than a type base", Wtpt, XyzBody(1, 2, 3), 4, ""},
        {"body cut short", Wtpt, truncated, 0, "Corrupted tag 'wtpt'"},
        {"tag without rule", Private, XyzBody(1, 2, 3), 0, "Unknown tag type 'priv' found."},
    };
    for (const Case& c : cases) {
        IccImage image(1);
        const uint32_t offset = image.AddTag(0, c.tag, c.body);
        // Shrinks the directory entry while the body itself stays complete, so the size alone
        // decides.
        if (c.size) image.SetEntry(0, c.tag, offset, c.size);
        ProfilePtr p = OpenProfileMemory(image.bytes);
        ASSERT_NE(p, nullptr) << c.name;
        ReportCollector reports(nullptr);
        // A failed load must leave the tag listed and cache nothing, or the second attempt would
        // find something other than null.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(LoadTag(p.get(), c.tag), nullptr) << c.name;
            EXPECT_TRUE(HasTag(p.get(), c.tag)) << c.name;
        }
        if (*c.message) {
            EXPECT_EQ(reports.last(), c.message) << c.name;
        } else {
            // A type that is not allowed, or a body too small to carry one, fails without a
            // report.
            EXPECT_TRUE(reports.empty()) << c.name << ": " << reports.last();
        }
    }
}

TEST(ProfileTags, ATypeWithoutRoutinesFailsCleanly)
{
    // A tag-type plug-in row without routines takes 'XYZ ' over in its
    // context: such a type must fail to load and to store without harm, and
    // its body is still copied raw by a save.
    TagTypePlugin empty{};
    empty.Base = Header(PluginType::TagType);
    // Only the signature is set; the routine pointers stay null, so the engine must check them
    // before calling.
    empty.Handler.Signature = FourCC("XYZ ");
    ScopedContext context(&empty.Base);
    ASSERT_NE(context.context, nullptr);
    const uint32_t tag = TagSig::MediaWhitePoint;

    IccImage image(1);
    std::vector<uint8_t> body(20, 0);
    Put32(body, 0, FourCC("XYZ "));
    image.AddTag(0, tag, body);
    ProfilePtr p = OpenProfileBytes(context, image.bytes);
    ASSERT_NE(p, nullptr);
    ReportCollector reports(context);
    // Reading needs a routine that is missing here, so the load gives null with a report instead
    // of calling through a null pointer.
    EXPECT_EQ(LoadTag(p.get(), tag), nullptr);
    char expected[64];
    std::snprintf(expected, sizeof expected, "(Internal) no handler for tag %x", unsigned(tag));
    EXPECT_EQ(reports.last(), expected);

    const XyzColor white = {0.9642, 1.0, 0.8249};
    EXPECT_FALSE(StoreTag(p.get(), tag, &white));
    EXPECT_EQ(reports.last(), "Unsupported type 'XYZ ' for tag 'wtpt'");
    const auto entries = Directory(SaveProfileBytes(p.get()));
    const DirectoryEntry* e = FindEntry(entries, tag);
    ASSERT_NE(e, nullptr);
    // The body was never decoded, so the save copies its 20 bytes without needing a handler.
    EXPECT_EQ(e->Size, 20u);
}

TEST(ProfileTags, ACachedObjectOfAnotherTypeIsRefusedButKept)
{
    ScopedContext context;
    IccImage image(2);
    const uint32_t shared = image.AddTag(0, RXyz, XyzBody(1, 2, 3));
    // BXyz becomes a link to RXyz, so loading it leads to the object that RXyz has cached.
    image.SetEntry(1, BXyz, shared, 20);
    ProfilePtr p = OpenProfileBytes(context, image.bytes);
    ASSERT_NE(p, nullptr);
    const auto* red = static_cast<const XyzColor*>(LoadTag(p.get(), RXyz));
    ASSERT_NE(red, nullptr);

    // From now on the linked tag allows another type only.
    TagPlugin rule{};
    rule.Base = Header(PluginType::Tag);
    rule.Rule.Signature = BXyz;
    rule.Rule.ElementCount = 1;
    rule.Rule.TypeCount = 1;
    rule.Rule.AllowedTypes[0] = FourCC("sf32");
    // The rule is registered after the load, which makes the cached 'XYZ ' object unfit for BXyz.
    // Using a separate context keeps the changed rule away from other tests.
    ASSERT_TRUE(RegisterContextPlugins(context, &rule.Base));
    EXPECT_EQ(LoadTag(p.get(), BXyz), nullptr);
    ExpectXyz(*red, 1, 2, 3);  // not freed
    // RXyz still owns the object and still allows its type, so the refusal for BXyz must not
    // disturb it.
    EXPECT_EQ(LoadTag(p.get(), RXyz), red);
}

TEST(ProfileTags, PrivateTagsNeedATagPlugin)
{
    auto makeRule = [](uint32_t elements) {
        TagPlugin rule{};
        rule.Base = Header(PluginType::Tag);
        rule.Rule.Signature = Private;
        rule.Rule.ElementCount = elements;
        rule.Rule.TypeCount = 1;
        rule.Rule.AllowedTypes[0] = XyzType;
        return rule;
    };
    TagPlugin one = makeRule(1);
    TagPlugin two = makeRule(2);
    // Three contexts differ in a single point: one element allowed for 'priv', two required, or no
    // rule at all.
    ScopedContext withRule(&one.Base);
    ScopedContext needsTwo(&two.Base);
    ScopedContext plain;
    const XyzColor value{0.5, 0.25, 0.75};

    ReportCollector plainReports(plain);
    ProfilePtr without(NewProfileHandle(plain));
    EXPECT_FALSE(StoreTag(without.get(), Private, &value));
    EXPECT_EQ(plainReports.last(), "Unsupported tag '70726976'");
    EXPECT_EQ(plainReports.lastCode(), ErrorCode::Unsupported);

    ProfilePtr with(NewProfileHandle(withRule));
    ASSERT_TRUE(StoreTag(with.get(), Private, &value));
    // These bytes are opened in all three contexts below, so differences in loading come from the
    // rules and not from the data.
    const std::vector<uint8_t> saved = SaveProfileBytes(with.get());

    ProfilePtr back = OpenProfileBytes(withRule, saved);
    ASSERT_NE(back, nullptr);
    ExpectXyz(LoadXyz(back.get(), Private), 0x8000, 0x4000, 0xC000);

    ProfilePtr elsewhere = OpenProfileBytes(plain, saved);
    // An unknown tag does not keep a profile from opening; the missing rule matters only when the
    // tag is loaded.
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(LoadTag(elsewhere.get(), Private), nullptr);
    EXPECT_EQ(plainReports.last(), "Unknown tag type 'priv' found.");

    ReportCollector twoReports(needsTwo);
    ProfilePtr tooFew = OpenProfileBytes(needsTwo, saved);
    ASSERT_NE(tooFew, nullptr);
    EXPECT_EQ(LoadTag(tooFew.get(), Private), nullptr);
    // The body holds one XYZ value, so reading it works, and it is the count that breaks the rule.
    EXPECT_EQ(twoReports.last(), "'priv' Inconsistent number of items: expected 2, got 1");
}

struct SeenByPlugin {
    EngineContext* Context;
    uint32_t Version;
};
// The handler is a plain function and cannot capture variables, so it hands over what it saw
// through this global.
SeenByPlugin Seen{};

void* FixedXyzRead(TagTypeOps* self, ProfileStream*, uint32_t* count, uint32_t)
{
    Seen = {self->Context, self->IccVersion};
    // The profile takes the object over, so it is allocated through the context that the handler
    // received. A failed allocation comes back as null.
    auto* xyz = static_cast<XyzColor*>(ContextAlloc(self->Context, sizeof(XyzColor)));
    if (xyz) *xyz = XyzColor{1, 2, 3};
    *count = 1;
    return xyz;
}

TEST(ProfileTags, ATypePluginReadsTagsOfItsContextOnly)
{
    TagTypePlugin type{};
    type.Base = Header(PluginType::TagType);
    type.Handler = *FindTagTypeOps(nullptr, XyzType);
    // Everything but reading stays standard. The fixed result 1, 2, 3 cannot come from the body,
    // which holds 10, 20 and 30 in units of 1/65536.
    type.Handler.Read = FixedXyzRead;
    ScopedContext context(&type.Base);

    IccImage image(1, 0x04400000u);
    image.AddTag(0, Wtpt, XyzBody(10, 20, 30));
    ProfilePtr inPlugin = OpenProfileBytes(context, image.bytes);
    ProfilePtr plain = OpenProfileMemory(image.bytes);
    ASSERT_NE(inPlugin, nullptr);
    ASSERT_NE(plain, nullptr);
    const XyzColor fixed = LoadXyz(inPlugin.get(), Wtpt);
    EXPECT_EQ(fixed.X, 1);
    EXPECT_EQ(fixed.Z, 3);
    // The handler has to be given the context and the version word of the profile being read, not
    // those of the place it was copied from.
    EXPECT_EQ(Seen.Context, context.context);
    EXPECT_EQ(Seen.Version, 0x04400000u);
    ExpectXyz(LoadXyz(plain.get(), Wtpt), 10, 20, 30);
}

TEST(ProfileTags, NothingLeaksWhenMemoryRunsOutAnywhere)
{
    IccImage image(3);
    const uint32_t shared = image.AddTag(0, RXyz, XyzBody(1, 2, 3));
    image.SetEntry(1, GXyz, shared, 20);
    image.AddTag(2, Wtpt, XyzBody(4, 5, 6));
    // Declared before the context that uses it, so it is destroyed after the context.
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    ASSERT_NE(context.context, nullptr);
    const XyzColor value{0.5, 0.5, 0.5};
    bool completed = false;
    // Each round allows one allocation more, so the failure moves step by step through opening,
    // loading, storing and saving until a round succeeds. The bound of 200 stops the loop if that
    // does not happen.
    for (int allowed = 0; allowed < 200 && !completed; ++allowed) {
        SCOPED_TRACE(allowed);
        // The context holds blocks of its own, so the comparison is with the number before the
        // round and not with zero.
        const int before = LimitedMemory::LiveBlocks;
        LimitedMemory::AllocationsLeft = allowed;
        {
            ProfilePtr p = OpenProfileBytes(context, image.bytes);
            if (p) {
                const bool loaded = LoadTag(p.get(), GXyz) != nullptr;
                const bool stored = StoreTag(p.get(), RXyz, &value);
                const bool saved = !SaveProfileBytes(p.get()).empty();
                // The three results were computed separately, so storing and saving are tried even
                // after a failed load.
                completed = loaded && stored && saved;
            }
        }
        LimitedMemory::AllocationsLeft = -1;
        // The inner block has ended by now, so the profile is closed and whatever is still alive
        // beyond the earlier number has leaked.
        EXPECT_EQ(LimitedMemory::LiveBlocks, before);
    }
    // Without this check the test would also pass if no round had ever got through.
    EXPECT_TRUE(completed);
}

// ---------------------------------------------------------------------------
// Locking

TEST(ProfileThreads, ConcurrentLoadsShareOneDecodedObjectPerTag)
{
    // A context with the default mutex routines, and one without any.
    ScopedContext withMutex;
    ScopedContext noMutex;
    // Afterwards the mutex slot of this context has no routines, which the next line confirms
    // before the test relies on it.
    UnregisterContextPlugins(noMutex);
    ASSERT_EQ(SlotRecord<MutexFunctions>(noMutex, ContextSlot::Mutex)->Create, nullptr);

    const uint32_t tags[] = {Wtpt, Bkpt, RXyz, GXyz, BXyz, Lumi};
    IccImage image(6);
    // Each tag gets its own body with its index as X, so there are no links and a thread can tell
    // whether it received the right tag.
    for (uint32_t i = 0; i < 6; ++i) image.AddTag(i, tags[i], XyzBody(int32_t(i), 2, 3));

    for (EngineContext* context : {withMutex.context, noMutex.context}) {
        ProfilePtr p = OpenProfileBytes(context, image.bytes);
        ASSERT_NE(p, nullptr);
        // Without mutex routines in the context the profile has to bring its own lock.
        EXPECT_EQ(p->PrivateMutex, context == noMutex.context);
        constexpr int Threads = 8;
        // Each thread writes only to its own row, so the table needs no lock; the rows are
        // compared after the threads have ended.
        std::vector<std::vector<const void*>> seen(Threads, std::vector<const void*>(6));
        std::atomic<int> wrong{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            // The thread number is captured by value because the loop goes on changing it. The
            // references stay valid because all threads are joined before the variables go out of
            // scope.
            workers.emplace_back([&, t] {
                for (int round = 0; round < 50; ++round) {
                    for (uint32_t i = 0; i < 6; ++i) {
                        const auto* xyz = static_cast<const XyzColor*>(LoadTag(p.get(), tags[i]));
                        if (!xyz || xyz->X != i / 65536.0) ++wrong;
                        // The first round has nothing to compare with; from then on the same tag
                        // must give the same pointer.
                        if (round > 0 && seen[t][i] != xyz) ++wrong;
                        seen[t][i] = xyz;
                        if (StoredTagType(p.get(), tags[i]) != XyzType) ++wrong;
                    }
                }
            });
        }
        for (std::thread& w : workers) w.join();
        EXPECT_EQ(wrong.load(), 0);
        // Equal rows mean that all threads received the same objects, so no tag was decoded twice
        // with both results handed out.
        for (int t = 1; t < Threads; ++t) EXPECT_EQ(seen[t], seen[0]);
    }
}

// ---------------------------------------------------------------------------
// The corpus

bool IsListedDeviceClass(uint32_t deviceClass)
{
    for (uint32_t listed : {FourCC("scnr"), FourCC("mntr"), FourCC("prtr"), FourCC("link"),
                            FourCC("spac"), FourCC("abst"), FourCC("nmcl")})
        if (deviceClass == listed) return true;
    // Class 0 is accepted as well, in line with the header test above.
    return deviceClass == 0;
}

// Loads every tag (types without routines fail cleanly), then saves,
// reopens and saves again: the second save must equal the first.
void ExerciseProfile(ProfileHandle* p, const std::string& name)
{
    for (uint32_t i = 0; i < p->TagCount; ++i) {
        const uint32_t tag = p->Tags[i].Signature;
        if (LoadTag(p, tag)) {
            EXPECT_NE(StoredTagType(p, tag), 0u) << name;
        }
    }
    // Loaded tags are encoded anew in this save, while tags that failed to load are copied raw.
    const std::vector<uint8_t> first = SaveProfileBytes(p);
    // A failing ASSERT leaves only this function; the loop of the calling test goes on with the
    // next profile.
    ASSERT_FALSE(first.empty()) << name;
    ProfilePtr again = OpenProfileMemory(first);
    ASSERT_NE(again, nullptr) << name;
    // Nothing was loaded from the reopened profile, so this save copies the bodies raw and must
    // reproduce the first one byte for byte.
    EXPECT_EQ(SaveProfileBytes(again.get()), first) << name;
}

TEST(ProfileCorpus, RealProfilesOpenLoadAndSaveStably)
{
    const auto files = CorpusFiles("real");
    // The corpus may be absent, and then the test is skipped instead of failing.
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file);
        // Makes sure that the class at byte 12 can be read directly from the file below.
        ASSERT_GE(bytes.size(), IccHeaderSize) << file;
        // The class is taken from the raw bytes and not from the handle, because a refused profile
        // has no handle to ask.
        const uint32_t deviceClass = Get32(bytes, 12);
        ReportCollector reports(nullptr);
        ProfilePtr p(OpenProfileFromFile(file.c_str(), "r"));
        if (!IsListedDeviceClass(deviceClass)) {
            // Newer classes (such as the colour-encoding class 'cenc') are
            // outside what the engine handles.
            EXPECT_EQ(p, nullptr) << file;
            char expected[64];
            std::snprintf(expected, sizeof expected, "Unsupported device class '0x%x'",
                          unsigned(deviceClass));
            EXPECT_EQ(reports.last(), expected) << file;
            continue;
        }
        ASSERT_NE(p, nullptr) << file;
        EXPECT_GT(p->TagCount, 0u) << file;
        ExerciseProfile(p.get(), file);
    }
}

TEST(ProfileCorpus, HostileProfilesOpenOrFailCleanly)
{
    const auto files = CorpusFiles("edge");
    if (files.empty()) GTEST_SKIP() << "no profile corpus";
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file);
        ProfilePtr p = OpenProfileMemory(bytes);
        // Opening and refusing are both fine here. A profile that opens must still survive loading
        // and give stable saves.
        if (p) ExerciseProfile(p.get(), file);
        // Every prefix of the file is a truncated profile.
        for (size_t cut : {size_t(0), size_t(127), size_t(131), bytes.size() / 2}) {
            // 127 is one byte short of the header and 131 one byte short of the tag count behind
            // it. A cut at or past the end would not shorten the file, and for an empty file every
            // cut is skipped.
            if (cut >= bytes.size()) continue;
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
            ProfilePtr q = OpenProfileMemory(part);
            if (q) ExerciseProfile(q.get(), file + " cut");
        }
    }
}

}  // namespace
}  // namespace cms
