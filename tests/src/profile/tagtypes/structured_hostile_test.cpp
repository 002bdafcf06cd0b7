// Hostile bodies of the structured tag types: offsets outside the tag,
// counts larger than the tag, counts whose products wrap. Each body is read
// by its type's routine from a stream that goes on well past the tag, so
// that a reader trusting the body could succeed; the read must fail without
// asking for a byte beyond the tag and without a request larger than the
// tag could justify.
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

// The tag each type is loaded under in a profile.
uint32_t TagFor(uint32_t type)
{
    if (type == Dict) return FourCC("meta");
    return type;
}

// Stands in front of a stream's Read and remembers the furthest byte any
// read asked for, whether or not the stream could give it.
struct ReadFence {
    static inline StreamReadRoutine Original = nullptr;
    static inline uint64_t Furthest = 0;
    static uint32_t Read(ProfileStream* stream, void* buffer, uint32_t size, uint32_t count)
    {
        const uint64_t end = uint64_t(stream->Tell(stream)) + uint64_t(size) * count;
        if (end > Furthest) Furthest = end;
        return Original(stream, buffer, size, count);
    }
};

struct Outcome {
    bool Loaded = false;
    uint64_t Furthest = 0;  // from the start of the tag
    uint64_t Largest = 0;   // bytes
    int Leaked = 0;         // blocks
};

// Bytes past the tag, there to be read by a reader that trusts the body.
constexpr size_t TrailerBytes = 65536;

// Reads `body` (which follows the type base) with the routine of `type`,
// from a stream holding the tag and TrailerBytes of zeros after it.
Outcome ReadThroughFence(EngineContext* context, uint32_t type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes = BodyBuilder(type);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.resize(bytes.size() + TrailerBytes, 0);

    Outcome outcome;
    TagTypeOps work = WorkingOps(context, type, Version4);
    EXPECT_NE(work.Read, nullptr);
    if (!work.Read) return outcome;
    ProfileStream* stream = NewMemoryStream(context, bytes.data(), uint32_t(bytes.size()), "r");
    if (!stream || !stream->Seek(stream, 8)) return outcome;
    ReadFence::Original = stream->Read;
    ReadFence::Furthest = 8;
    stream->Read = ReadFence::Read;

    const int liveBefore = LimitedMemory::LiveBlocks.load();
    LimitedMemory::Largest = 0;
    uint32_t count = 0;
    void* object = work.Read(&work, stream, &count, uint32_t(body.size()));
    outcome.Loaded = object != nullptr;
    outcome.Furthest = ReadFence::Furthest;
    outcome.Largest = LimitedMemory::Largest.load();
    if (object) work.Free(&work, object);
    outcome.Leaked = LimitedMemory::LiveBlocks.load() - liveBefore;
    CloseProfileStream(stream);
    return outcome;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Embedded texts: an 'mluc' of one entry "ab" (body 24 bytes) and a
// complete version-2 'desc' of "ab".
std::vector<uint8_t> MlucBodyAb()
{
    return BodyBuilder().U32(1).U32(12).U16(0x656E).U16(0x5553).U32(4).U32(28).Units(u"ab");
}
std::vector<uint8_t> EmbeddedMlucAb()
{
    return Concat({BodyBuilder(Mluc), MlucBodyAb()});
}
std::vector<uint8_t> EmbeddedEmptyMluc()
{
    return BodyBuilder(Mluc).U32(0).U32(12);
}
std::vector<uint8_t> EmbeddedDescAb()
{
    return BodyBuilder(Desc).U32(3).Chars("ab").U8(0).U32(0).U32(3).Units(u"ab").U16(0)
        .U16(0).U8(0).Zeros(67);
}

struct BodyCase {
    const char* what;
    uint32_t type;
    std::vector<uint8_t> body;  // after the type base
};

// Well-formed bodies of every type: the fence lets them through.
std::vector<BodyCase> ValidBodies()
{
    return {
        {"clrt", Clrt, BodyBuilder().U32(1).Chars("Cyan").Zeros(28).U16(1).U16(2).U16(3)},
        {"ncl2", Ncl2,
         BodyBuilder().U32(0).U32(1).U32(2).Chars("pre").Zeros(29).Chars("suf").Zeros(29)
             .Chars("Red").Zeros(29).U16(1).U16(2).U16(3).U16(4).U16(5)},
        {"pseq", Pseq,
         Concat({BodyBuilder().U32(1).Zeros(20), EmbeddedMlucAb(), EmbeddedDescAb()})},
        {"psid", Psid,
         Concat({BodyBuilder().U32(1).U32(20).U32(32).Zeros(16), EmbeddedEmptyMluc()})},
        {"dict", Dict,
         Concat({BodyBuilder().U32(1).U32(32).U32(48).U32(2).U32(50).U32(2).U32(52).U32(24)
                     .U32(76).U32(24).Units(u"n").Units(u"v"),
                 MlucBodyAb(), MlucBodyAb()})},
        {"vcgt table", Vcgt,
         BodyBuilder().U32(0).U16(3).U16(4).U16(2).U16(0).U16(100).U16(200).U16(65535).U16(0)
             .U16(10).U16(20).U16(30).U16(5).U16(6).U16(7).U16(8)},
        {"vcgt formula", Vcgt,
         BodyBuilder().U32(1).Fixed(144179).Fixed(0).Fixed(65536).Fixed(131072).Fixed(655)
             .Fixed(64880).Fixed(163840).Fixed(0).Fixed(65536)},
        {"MHC2", Mhc2,
         BodyBuilder().U32(0).U32(2).Fixed(0).Fixed(65536).U32(40).U32(88).U32(96).U32(104)
             .Fixed(65536).Fixed(0).Fixed(0).Fixed(0).Fixed(0).Fixed(65536).Fixed(0).Fixed(0)
             .Fixed(0).Fixed(0).Fixed(65536).Fixed(100).Fixed(0).Fixed(65536).Fixed(0)
             .Fixed(65536).Fixed(0).Fixed(65536)},
        {"bfd", Bfd, BodyBuilder().U32(2).U16(0).U16(65535).U32(1).U16(5).Chars("desc").U8(0)},
    };
}

std::vector<BodyCase> HostileBodies()
{
    const std::vector<uint8_t> idAndText = Concat({BodyBuilder().Zeros(16), EmbeddedEmptyMluc()});
    return {
        // Position tables ('psid').
        {"psid: count beyond the tag", Psid, BodyBuilder().U32(255).Zeros(16)},
        {"psid: count whose table size wraps", Psid, BodyBuilder().U32(0x20000000).Zeros(16)},
        {"psid: offset outside the tag", Psid,
         Concat({BodyBuilder().U32(1).U32(2000).U32(32), idAndText})},
        {"psid: element ending past the tag", Psid,
         Concat({BodyBuilder().U32(1).U32(20).U32(100), idAndText})},
        {"psid: offset + size wrapping", Psid,
         Concat({BodyBuilder().U32(1).U32(0xFFFFFFF0u).U32(0x20), idAndText})},
        {"psid: offset inside the type base", Psid,
         Concat({BodyBuilder().U32(1).U32(4).U32(32), idAndText})},
        {"psid: element too small for an ID", Psid,
         Concat({BodyBuilder().U32(1).U32(20).U32(8), idAndText})},
        {"psid: description running past its element", Psid,
         Concat({BodyBuilder().U32(1).U32(20).U32(28).Zeros(16), BodyBuilder(Desc).U32(400),
                 BodyBuilder().Zeros(64)})},
        // Profile sequence descriptions.
        {"pseq: count beyond the tag", Pseq, BodyBuilder().U32(255).Zeros(20)},
        {"pseq: count whose field size wraps", Pseq, BodyBuilder().U32(0x0CCCCCCDu).Zeros(40)},
        {"pseq: text longer than the tag", Pseq,
         Concat({BodyBuilder().U32(1).Zeros(20), BodyBuilder(Desc).U32(200).Chars("abc")})},
        {"pseq: localized text ending past the tag", Pseq,
         Concat({BodyBuilder().U32(1).Zeros(20),
                 BodyBuilder(Mluc).U32(1).U32(12).U16(0).U16(0).U32(100).U32(28).Units(u"ab")})},
        {"pseq: second profile past the tag", Pseq,
         Concat({BodyBuilder().U32(2).Zeros(20), EmbeddedEmptyMluc(), EmbeddedEmptyMluc(),
                 BodyBuilder().Zeros(10)})},
        // Dictionaries.
        {"dict: count beyond the tag", Dict, BodyBuilder().U32(1000).U32(16).Zeros(16)},
        {"dict: count x 16 wrapping", Dict, BodyBuilder().U32(0x10000000).U32(16).Zeros(32)},
        {"dict: count x 32 wrapping", Dict, BodyBuilder().U32(0x08000000).U32(32).Zeros(64)},
        {"dict: name outside the tag", Dict,
         BodyBuilder().U32(1).U32(16).U32(500).U32(2).U32(0).U32(0).Units(u"n")},
        {"dict: name offset + size wrapping", Dict,
         BodyBuilder().U32(1).U32(16).U32(0xFFFFFFFEu).U32(4).U32(0).U32(0).Units(u"n")},
        {"dict: value ending past the tag", Dict,
         BodyBuilder().U32(1).U32(16).U32(32).U32(2).U32(34).U32(1000).Units(u"nv")},
        {"dict: name inside the type base", Dict,
         BodyBuilder().U32(1).U32(16).U32(4).U32(2).U32(0).U32(0).Units(u"n")},
        {"dict: display name outside the tag", Dict,
         Concat({BodyBuilder().U32(1).U32(24).U32(40).U32(2).U32(0).U32(0).U32(4000).U32(24)
                     .Units(u"n").Zeros(6),
                 MlucBodyAb()})},
        {"dict: display name's text ending past its size", Dict,
         BodyBuilder().U32(1).U32(24).U32(40).U32(2).U32(0).U32(0).U32(42).U32(24).Units(u"n")
             .U32(1).U32(12).U16(0).U16(0).U32(100).U32(28).Units(u"ab")},
        // Display hardware calibration.
        {"MHC2: header cut short", Mhc2, BodyBuilder().U32(0).U32(1).Zeros(12)},
        {"MHC2: curves beyond the tag", Mhc2,
         BodyBuilder().U32(0).U32(4096).Fixed(0).Fixed(65536).U32(0).U32(40).U32(40).U32(40)},
        {"MHC2: matrix outside the tag", Mhc2,
         BodyBuilder().U32(0).U32(1).Fixed(0).Fixed(65536).U32(1000).U32(40).U32(40).U32(40)
             .Zeros(4)},
        {"MHC2: curve offset + size wrapping", Mhc2,
         BodyBuilder().U32(0).U32(4).Fixed(0).Fixed(65536).U32(0).U32(0xFFFFFFF8u).U32(40)
             .U32(40).Zeros(16)},
        {"MHC2: curve at offset 0", Mhc2,
         BodyBuilder().U32(0).U32(1).Fixed(0).Fixed(65536).U32(0).U32(0).U32(40).U32(40).Zeros(4)},
        // Video card gamma.
        {"vcgt: entries beyond the tag", Vcgt,
         BodyBuilder().U32(0).U16(3).U16(65535).U16(2).Zeros(100)},
        {"vcgt: formula cut short", Vcgt, BodyBuilder().U32(1).Zeros(20)},
        {"vcgt: table header cut short", Vcgt, BodyBuilder().U32(0).U16(3)},
        // Under-colour removal and black generation.
        {"bfd: UCR count beyond the tag", Bfd, BodyBuilder().U32(1000).Zeros(10)},
        {"bfd: UCR count x 2 wrapping", Bfd, BodyBuilder().U32(0x80000000u).Zeros(16)},
        {"bfd: BG count beyond the tag", Bfd, BodyBuilder().U32(1).U16(0).U32(0x7FFFFFFF).Zeros(8)},
        {"bfd: no room for the BG count", Bfd, BodyBuilder().U32(1).U16(0)},
        // Named colours.
        {"ncl2: colours beyond the tag", Ncl2, BodyBuilder().U32(0).U32(65536).U32(16).Zeros(64)},
        {"ncl2: header cut short", Ncl2, BodyBuilder().U32(0).U32(1).U32(0).Zeros(40)},
        {"clrt: colorants beyond the tag", Clrt, BodyBuilder().U32(16).Zeros(38)},
    };
}

TEST(StructuredTagTypesHostile, ValidBodiesLoadWithoutReadingPastTheirTag)
{
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    for (const BodyCase& c : ValidBodies()) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = ReadThroughFence(context, c.type, c.body);
        EXPECT_TRUE(outcome.Loaded);
        EXPECT_LE(outcome.Furthest, 8 + c.body.size());
        EXPECT_EQ(outcome.Leaked, 0);
    }
}

TEST(StructuredTagTypesHostile, MalformedBodiesFailInsideTheirTagAndTheirSize)
{
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    for (const BodyCase& c : HostileBodies()) {
        SCOPED_TRACE(c.what);
        const size_t tagSize = 8 + c.body.size();
        const Outcome outcome = ReadThroughFence(context, c.type, c.body);
        EXPECT_FALSE(outcome.Loaded);
        EXPECT_LE(outcome.Furthest, tagSize);
        // No request beyond a small multiple of what the tag holds; the
        // counts these bodies declare would ask for far more.
        EXPECT_LE(outcome.Largest, 16 * tagSize);
        EXPECT_EQ(outcome.Leaked, 0);

        // The same body as the last tag of a profile fails to load too.
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(context, TagFor(c.type), Concat({BodyBuilder(c.type), c.body}),
                                  holder),
                  nullptr);
    }
}

// Every allocation of reading, copying and writing a valid body may fail;
// none of them may leave a block behind.
TEST(StructuredTagTypesHostile, NothingLeaksWhenMemoryRunsOut)
{
    for (const BodyCase& c : ValidBodies()) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Concat({BodyBuilder(c.type), c.body});
        BudgetContext context;
        const TagTypeOps* row = FindTagTypeOps(context, c.type);
        ASSERT_NE(row, nullptr);
        const int failures = WalkAllocationFailures([&] {
            // The streams come from the global context, outside the budget.
            ProfileStream* in = NewMemoryStream(nullptr, bytes.data(), uint32_t(bytes.size()), "r");
            ProfileStream* out = NewNullStream(nullptr);
            TagTypeOps work = WorkingOps(context, c.type, Version4);
            uint32_t count = 0;
            void* object = in->Seek(in, 8) ? row->Read(&work, in, &count,
                                                       uint32_t(c.body.size()))
                                           : nullptr;
            void* copy = object ? row->Duplicate(&work, object, 1) : nullptr;
            const bool written = copy && WriteTypeSignature(out, c.type) &&
                                 row->Write(&work, out, copy, 1);
            if (copy) row->Free(&work, copy);
            if (object) row->Free(&work, object);
            CloseProfileStream(in);
            CloseProfileStream(out);
            return written;
        });
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
}  // namespace cms
