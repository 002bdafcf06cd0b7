/*
 * Checks the tag types with a simple layout: chromaticities, colorant order, signatures, dates,
 * measurement and viewing data, data blocks, screening, number arrays and video codes. Valid
 * objects mostly go through ExpectRoundTrip, which writes them in a version 2.1 and a 4.4 profile,
 * compares the saved bytes and passes the loaded object to a check. Edge cases of reading start
 * from hand-made bytes. Objects travel as untyped pointers, so the type code and the C++ type
 * given together must agree.
 */
#include "profile/tagtypes/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t Chrm = FourCC("chrm");
constexpr uint32_t Clro = FourCC("clro");
constexpr uint32_t Sf32 = FourCC("sf32");
constexpr uint32_t Uf32 = FourCC("uf32");
constexpr uint32_t Sig = FourCC("sig ");
constexpr uint32_t Dtim = FourCC("dtim");
constexpr uint32_t Meas = FourCC("meas");
constexpr uint32_t View = FourCC("view");
constexpr uint32_t Data = FourCC("data");
constexpr uint32_t Cicp = FourCC("cicp");
constexpr uint32_t Scrn = FourCC("scrn");

// Stores `object` under `tag` in a 2.1 and a 4.4 profile of a context in
// which TestTag takes `type`, saves, reopens and loads it: the saved tag
// must be exactly `body` and the loaded object must pass `check`.
template <typename T>
void ExpectRoundTrip(uint32_t type, uint32_t tag, const T& object, const std::vector<uint8_t>& body,
                     const std::function<void(const T&)>& check, uint32_t elements = 1)
{
    // The element count applies to TestTag. A tag such as 'chad' keeps the rule it already has,
    // which is why the default of 1 also serves for its nine numbers.
    SingleTypeTagContext context(type, elements);
    for (double version : {2.1, 4.4}) {
        SCOPED_TRACE(testing::Message() << "type " << SignatureText(type).Text << ", tag "
                                        << SignatureText(tag).Text << ", version " << version);
        // The loaded object is used only while trip is in scope. Both versions must give the same
        // bytes, since the same body is compared on each pass.
        RoundTrip trip = RoundTripTag(context, version, tag, &object);
        ASSERT_NE(trip.Object, nullptr);
        EXPECT_EQ(StoredTagType(trip.Reopened.get(), tag), type);
        EXPECT_EQ(trip.Tag, body);
        check(*static_cast<const T*>(trip.Object));
    }
}

void ExpectXyz(const XyzColor& actual, const XyzColor& expected)
{
    // Exact comparison works because the test values are whole multiples of 1/65536 and so survive
    // the trip unchanged; 0.0625, for example, is stored as 0x1000.
    EXPECT_EQ(actual.X, expected.X);
    EXPECT_EQ(actual.Y, expected.Y);
    EXPECT_EQ(actual.Z, expected.Z);
}

// ---------------------------------------------------------------------------
// Round trips

TEST(FixedTagTypes, ChromaticityRoundTripsWithUnitLuminance)
{
    Primaries p{};
    // The third value of each primary is deliberately not 1. It has no place in the saved body, so
    // the reader supplies 1.0 for all three.
    p.Red = {Fx(41984), Fx(21632), 0.25};
    p.Green = {Fx(19661), Fx(39322), 0.5};
    p.Blue = {Fx(9830), Fx(3932), 0.0};
    const auto body = BodyBuilder(Chrm).U16(3).U16(0).Fixed(41984).Fixed(21632).Fixed(19661)
                          .Fixed(39322).Fixed(9830).Fixed(3932);
    ExpectRoundTrip<Primaries>(Chrm, Chrm, p, body, [&](const Primaries& got) {
        const XyYColor* want[] = {&p.Red, &p.Green, &p.Blue};
        const XyYColor* have[] = {&got.Red, &got.Green, &got.Blue};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(have[i]->x, want[i]->x);
            EXPECT_EQ(have[i]->y, want[i]->y);
            EXPECT_EQ(have[i]->Y, 1.0);
        }
    });
}

TEST(FixedTagTypes, ColorantOrderWritesTheCountOfUsedEntriesFromTheStart)
{
    struct Case {
        std::vector<uint8_t> used;  // the leading entries; the rest are 0xFF
        std::vector<uint8_t> body;
    };
    const Case cases[] = {
        {{2, 0, 1}, BodyBuilder(Clro).U32(3).U8(2).U8(0).U8(1)},
        {{}, BodyBuilder(Clro).U32(0)},
        {{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         BodyBuilder(Clro).U32(16).U8(15).U8(14).U8(13).U8(12).U8(11).U8(10).U8(9).U8(8).U8(7).U8(6)
             .U8(5).U8(4).U8(3).U8(2).U8(1).U8(0)},
    };
    for (const Case& c : cases) {
        ColorantOrder order;
        // The record starts uninitialised and 0xFF marks an unused slot, so the whole array is
        // filled before the used entries are copied in.
        std::memset(order.Order, 0xFF, sizeof order.Order);
        std::copy(c.used.begin(), c.used.end(), order.Order);
        ExpectRoundTrip<ColorantOrder>(Clro, Clro, order, c.body, [&](const ColorantOrder& got) {
            // All sixteen slots are compared, though only the used ones are in the body. The
            // reader therefore has to put 0xFF back into the rest.
            EXPECT_EQ(std::memcmp(got.Order, order.Order, sizeof order.Order), 0);
        });
    }

    // The count is of the used entries wherever they are, and that many
    // entries are written from the start: a gap is written, the tail lost.
    ColorantOrder gapped;
    std::memset(gapped.Order, 0xFF, sizeof gapped.Order);
    // Slots 0 and 2 are used, so the count is 2 and the bytes are 4 and 0xFF. The 7 in slot 2 is
    // not written.
    gapped.Order[0] = 4;
    gapped.Order[2] = 7;
    SingleTypeTagContext context(Clro);
    RoundTrip trip = RoundTripTag(context, 4.4, Clro, &gapped);
    EXPECT_EQ(trip.Tag, std::vector<uint8_t>(BodyBuilder(Clro).U32(2).U8(4).U8(0xFF)));
}

TEST(FixedTagTypes, SignatureDateMeasurementViewingAndVideoRecordsRoundTrip)
{
    const uint32_t crt = FourCC("CRT ");
    ExpectRoundTrip<uint32_t>(Sig, FourCC("tech"), crt, BodyBuilder(Sig).U32(crt),
                              [&](const uint32_t& got) { EXPECT_EQ(got, crt); });

    // tm counts years from 1900 and months from 0, while the tag holds calendar values: 124 and 1
    // are written as 2024 and 2, and are turned back on loading. Only the six fields that the tag
    // stores are checked.
    tm when{};
    when.tm_year = 124;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 7;
    ExpectRoundTrip<tm>(Dtim, FourCC("calt"), when,
                        BodyBuilder(Dtim).U16(2024).U16(2).U16(29).U16(13).U16(45).U16(7),
                        [](const tm& got) {
                            EXPECT_EQ(got.tm_year, 124);
                            EXPECT_EQ(got.tm_mon, 1);
                            EXPECT_EQ(got.tm_mday, 29);
                            EXPECT_EQ(got.tm_hour, 13);
                            EXPECT_EQ(got.tm_min, 45);
                            EXPECT_EQ(got.tm_sec, 7);
                        });

    // The numbers differ from field to field so that swapped fields change the bytes. Integers are
    // written whole and the others in 1/65536 steps: a flare of 0.0625 becomes 0x1000 and a
    // backing of 0.25 becomes 0x4000.
    MeasurementRecord m{};
    m.Observer = 1;
    m.Backing = {0.25, 0.5, 0.125};
    m.Geometry = 2;
    m.Flare = 0.0625;
    m.IlluminantType = 3;
    ExpectRoundTrip<MeasurementRecord>(
        Meas, Meas, m,
        BodyBuilder(Meas).U32(1).Fixed(0x4000).Fixed(0x8000).Fixed(0x2000).U32(2).Fixed(0x1000).U32(
            3),
        [&](const MeasurementRecord& got) {
            EXPECT_EQ(got.Observer, 1u);
            ExpectXyz(got.Backing, m.Backing);
            EXPECT_EQ(got.Geometry, 2u);
            EXPECT_EQ(got.Flare, 0.0625);
            EXPECT_EQ(got.IlluminantType, 3u);
        });

    ViewingConditions v{};
    v.IlluminantXyz = {0.5, 1.0, 0.25};
    // The negative value shows that the numbers are signed: -0.125 * 65536 = -0x2000.
    v.SurroundXyz = {-0.125, 0.25, 0.0625};
    v.IlluminantType = 1;
    ExpectRoundTrip<ViewingConditions>(View, View, v,
                                       BodyBuilder(View).Fixed(0x8000).Fixed(0x10000).Fixed(0x4000)
                                           .Fixed(-0x2000).Fixed(0x4000).Fixed(0x1000).U32(1),
                                       [&](const ViewingConditions& got) {
                                           ExpectXyz(got.IlluminantXyz, v.IlluminantXyz);
                                           ExpectXyz(got.SurroundXyz, v.SurroundXyz);
                                           EXPECT_EQ(got.IlluminantType, 1u);
                                       });

    // The four codes take one byte each and follow a zero word, which gives the eight bytes after
    // the type header that the reader insists on.
    const VideoSignalCode code{9, 16, 0, 1};
    ExpectRoundTrip<VideoSignalCode>(Cicp, Cicp, code,
                                     BodyBuilder(Cicp).U32(0).U8(9).U8(16).U8(0).U8(1),
                                     [](const VideoSignalCode& got) {
                                         EXPECT_EQ(got.ColourPrimaries, 9);
                                         EXPECT_EQ(got.TransferCharacteristics, 16);
                                         EXPECT_EQ(got.MatrixCoefficients, 0);
                                         EXPECT_EQ(got.VideoFullRangeFlag, 1);
                                     });
}

TEST(FixedTagTypes, DataBlocksKeepTheirFlagsAndEveryByte)
{
    // A data block is a header followed by as many bytes as Length says, so it is built in raw
    // storage of the full size, aligned as the struct needs.
    alignas(DataBlock) uint8_t storage[DataBlockBytes(5)] = {};
    auto* block = reinterpret_cast<DataBlock*>(storage);
    block->Length = 5;
    block->Flags = 1;
    // Zeros at both ends would be lost if the bytes were treated as text, and 0x80 and 0xFF cover
    // values above the ASCII range.
    const uint8_t bytes[5] = {0, 1, 0x80, 0xFF, 0};
    std::memcpy(block->Bytes, bytes, 5);
    // The block is passed by reference all the way. A copy of the DataBlock struct would not take
    // along the bytes that follow it in the storage.
    ExpectRoundTrip<DataBlock>(Data, FourCC("ps2i"), *block,
                               BodyBuilder(Data).U32(1).U8(0).U8(1).U8(0x80).U8(0xFF).U8(0),
                               [&](const DataBlock& got) {
                                   EXPECT_EQ(got.Flags, 1u);
                                   ASSERT_EQ(got.Length, 5u);
                                   EXPECT_EQ(std::memcmp(got.Bytes, bytes, 5), 0);
                               });

    // With no bytes the body is just the flags word, and an empty block still has to load as an
    // object with length 0, not as null.
    DataBlock empty{};
    ExpectRoundTrip<DataBlock>(Data, FourCC("psd0"), empty, BodyBuilder(Data).U32(0),
                               [](const DataBlock& got) { EXPECT_EQ(got.Length, 0u); });
}

TEST(FixedTagTypes, ScreeningRoundTripsItsChannels)
{
    ScreeningRecord s{};
    s.Flag = 3;
    s.ChannelCount = 2;
    s.Channels[0] = {60.0, 45.0, 1};
    s.Channels[1] = {150.5, -15.25, 2};
    // Each channel takes twelve bytes: frequency and angle in 1/65536 steps, then the shape. 150.5
    // becomes 0x968000 and -15.25 becomes -0xF4000.
    const auto body = BodyBuilder(Scrn).U32(3).U32(2).Fixed(60 << 16).Fixed(45 << 16).U32(1)
                          .Fixed(0x968000).Fixed(-0xF4000).U32(2);
    ExpectRoundTrip<ScreeningRecord>(Scrn, Scrn, s, body, [&](const ScreeningRecord& got) {
        EXPECT_EQ(got.Flag, 3u);
        ASSERT_EQ(got.ChannelCount, 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got.Channels[i].Frequency, s.Channels[i].Frequency);
            EXPECT_EQ(got.Channels[i].ScreenAngle, s.Channels[i].ScreenAngle);
            EXPECT_EQ(got.Channels[i].SpotShape, s.Channels[i].SpotShape);
        }
    });
}

TEST(FixedTagTypes, NumberArraysWriteTheElementCountOfTheirRule)
{
    // 'chad' needs nine s15Fixed16 numbers.
    const int32_t raw[9] = {68674, 1502, -3290, 1940, 64912, -1, -723, 1951, 49261};
    double matrix[9];
    BodyBuilder chad(Sf32);
    for (int i = 0; i < 9; ++i) {
        matrix[i] = Fx(raw[i]);
        chad.Fixed(raw[i]);
    }
    using Nine = double[9];
    ExpectRoundTrip<Nine>(Sf32, TagSig::ChromaticAdaptation, matrix, chad, [&](const Nine& got) {
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], matrix[i]) << i;
    });

    // Unsigned 16.16 numbers, rounded to the nearest 1/65536 and kept inside
    // the 32-bit range.
    using Four = double[4];
    // The second value is the largest the type can hold, 0xFFFFFFFF / 65536, just below 65536. A
    // double represents it exactly, so it has to come back unchanged.
    const Four values = {1.5, 0xFFFFFFFFu / 65536.0, 0.0, 2.0 / 65536.0};
    ExpectRoundTrip<Four>(
        Uf32, TestTag, values, BodyBuilder(Uf32).U32(0x18000).U32(0xFFFFFFFFu).U32(0).U32(2),
        [&](const Four& got) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], values[i]) << i;
        },
        4);
    // Below zero becomes 0, 70000 is above the range and becomes 0xFFFFFFFF, not-a-number becomes
    // 0, and 0.49 of a step rounds down to 0. Only the bytes are checked, as these values cannot
    // come back.
    const Four outside = {-2.0, 70000.0, NAN, 0.49 / 65536.0};
    SingleTypeTagContext context(Uf32, 4);
    RoundTrip trip = RoundTripTag(context, 2.1, TestTag, &outside);
    EXPECT_EQ(trip.Tag,
              std::vector<uint8_t>(BodyBuilder(Uf32).U32(0).U32(0xFFFFFFFFu).U32(0).U32(0)));
}

TEST(FixedTagTypes, ReadingGivesAsManyNumbersAsTheBodyHolds)
{
    // Twelve numbers satisfy a rule that needs nine; a trailing partial
    // number is ignored.
    BodyBuilder body(Sf32);
    for (int i = 0; i < 12; ++i) body.Fixed(i << 16);
    // The body now has 50 bytes of data, and 50 / 4 gives twelve whole numbers with two bytes left
    // over.
    body.U16(0xFFFF);
    SingleTypeTagContext context(Sf32);
    ProfilePtr holder;
    const auto* values =
        static_cast<const double*>(LoadHandMadeTag(context, TagSig::ChromaticAdaptation, body, holder));
    ASSERT_NE(values, nullptr);
    // The returned pointer carries no length, so the test relies on knowing that twelve numbers
    // were written.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(values[i], double(i));
}

// ---------------------------------------------------------------------------
// Edge cases of reading

TEST(FixedTagTypes, ChromaticityBodyOf32BytesWithALeadingZeroSkipsAWord)
{
    // Appends the three x and y pairs, 24 bytes. With the count and the word after it that makes
    // the plain 28-byte body; one more word makes 32. The type header is not counted in either
    // size.
    const auto primaries = [](BodyBuilder b) {
        return b.Fixed(41984).Fixed(21632).Fixed(19661).Fixed(39322).Fixed(9830).Fixed(3932);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        bool loads;
    };
    // The extra word is skipped only when the body has 32 bytes and starts with a zero count. With
    // a count of 3 the last four bytes are ignored, in 28 bytes a zero count is refused, and a
    // second zero after the skip is refused too. The four-channel body has all 36 bytes it needs,
    // so its count alone fails it.
    const Case cases[] = {
        {"stray word before the count",
         primaries(BodyBuilder(Chrm).U16(0).U16(0x1234).U16(3).U16(0)), true},
        {"plain 28-byte body", primaries(BodyBuilder(Chrm).U16(3).U16(2)), true},
        {"32 bytes whose count is 3", primaries(BodyBuilder(Chrm).U16(3).U16(0)).Zeros(4), true},
        {"zero count in a 28-byte body", primaries(BodyBuilder(Chrm).U16(0).U16(3)), false},
        {"zero count twice", primaries(BodyBuilder(Chrm).U16(0).U16(0).U16(0).U16(0)), false},
        {"four channels", primaries(BodyBuilder(Chrm).U16(4).U16(0)).Fixed(0).Fixed(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfilePtr holder;
        const auto* p =
            static_cast<const Primaries*>(LoadHandMadeTag(nullptr, Chrm, c.body, holder));
        if (!c.loads) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Red.x, Fx(41984));
        EXPECT_EQ(p->Blue.y, Fx(3932));
        EXPECT_EQ(p->Green.Y, 1.0);
    }
}

TEST(FixedTagTypes, ColorantOrderReadFillsUnusedEntriesAndRefuses17)
{
    ProfilePtr holder;
    const auto* order = static_cast<const ColorantOrder*>(
        LoadHandMadeTag(nullptr, Clro, BodyBuilder(Clro).U32(2).U8(1).U8(0), holder));
    // The holder is used again for the second load below, so everything that reads this object
    // comes before it.
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Order[0], 1);
    EXPECT_EQ(order->Order[1], 0);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(order->Order[i], 0xFF) << i;

    BodyBuilder seventeen(Clro);
    seventeen.U32(17);
    // All seventeen bytes are present, so the refusal comes from the count exceeding the sixteen
    // slots and not from missing data.
    for (int i = 0; i < 17; ++i) seventeen.U8(uint8_t(i));
    ReportCollector reports(nullptr);
    EXPECT_EQ(LoadHandMadeTag(nullptr, Clro, seventeen, holder), nullptr);
    EXPECT_EQ(reports.last(), "Corrupted tag 'clro'");
}

TEST(FixedTagTypes, ScreeningReadsAtMost15Channels)
{
    BodyBuilder body(Scrn);
    body.U32(0).U32(17);
    // Frequency is i + 1 and shape is i, so the last channel kept, index 14, has frequency 15 and
    // shape 14.
    for (int i = 0; i < 17; ++i) body.Fixed((i + 1) << 16).Fixed(i << 16).U32(uint32_t(i));
    ProfilePtr holder;
    const auto* s =
        static_cast<const ScreeningRecord*>(LoadHandMadeTag(nullptr, Scrn, body, holder));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ChannelCount, 15u);
    EXPECT_EQ(s->Channels[14].Frequency, 15.0);
    EXPECT_EQ(s->Channels[14].SpotShape, 14u);
    // Slot 15 exists in the record, but the reader stops before it, so it still holds zero
    // although the body had data for a sixteenth channel.
    EXPECT_EQ(s->Channels[15].Frequency, 0.0);

    // A record claiming more channels than it holds writes the ones it has.
    ScreeningRecord many{};
    many.ChannelCount = 40;
    for (uint32_t i = 0; i < MaxScreeningChannels; ++i) many.Channels[i].SpotShape = i;
    SingleTypeTagContext context(Scrn);
    RoundTrip trip = RoundTripTag(context, 4.4, Scrn, &many);
    // 16 bytes come before the channels: signature, reserved word, flag and count. The size shows
    // that the writer cut the claimed 40 to MaxScreeningChannels, and the count at offset 12 has
    // to agree with it.
    ASSERT_EQ(trip.Tag.size(), 16u + 12u * MaxScreeningChannels);
    EXPECT_EQ(Get32(trip.Tag, 12), MaxScreeningChannels);
    ASSERT_NE(trip.Object, nullptr);
    EXPECT_EQ(static_cast<const ScreeningRecord*>(trip.Object)->ChannelCount, 15u);
}

TEST(FixedTagTypes, VideoSignalBodyMustBeExactly8Bytes)
{
    // Both one byte more and one byte less are refused. The first word is not checked: 7 loads as
    // well as the 0 that the writer puts there.
    const struct {
        std::vector<uint8_t> body;
        bool loads;
    } cases[] = {
        {BodyBuilder(Cicp).U32(7).U8(1).U8(13).U8(0).U8(1), true},  // 16-byte tag
        {BodyBuilder(Cicp).U32(0), false},                          // 12-byte tag
        {BodyBuilder(Cicp).U32(0).U8(1).U8(13).U8(0).U8(1).U8(0), false},
        {BodyBuilder(Cicp).U32(0).U8(1).U8(13).U8(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.size());
        ProfilePtr holder;
        const auto* code =
            static_cast<const VideoSignalCode*>(LoadHandMadeTag(nullptr, Cicp, c.body, holder));
        EXPECT_EQ(code != nullptr, c.loads);
        if (code) {
            EXPECT_EQ(code->ColourPrimaries, 1);
            EXPECT_EQ(code->TransferCharacteristics, 13);
            EXPECT_EQ(code->VideoFullRangeFlag, 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Hostile bodies

TEST(FixedTagTypes, TruncatedAndOversizedBodiesFailCleanly)
{
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t tag;
        std::vector<uint8_t> body;
        std::string message;
    };
    // Adds twelve bytes of numbers. Applied twice it supplies all six chromaticity values, so the
    // case with count 0xFFFF fails on its count and not on its length.
    const auto three = [](BodyBuilder b) { return b.Fixed(1).Fixed(2).Fixed(3); };
    // Number arrays fail differently from the rest. Two bytes of 'uf32' hold no whole number, and
    // the load is refused because the rule wants one. The huge 'scrn' count is limited to 15
    // channels, which still need 180 bytes where 24 are present.
    const Case cases[] = {
        {"chrm empty", Chrm, Chrm, BodyBuilder(Chrm), "Corrupted tag 'chrm'"},
        {"chrm two primaries", Chrm, Chrm, three(BodyBuilder(Chrm).U16(3).U16(0)).Fixed(0),
         "Corrupted tag 'chrm'"},
        {"chrm count 0xFFFF", Chrm, Chrm, three(three(BodyBuilder(Chrm).U16(0xFFFF).U16(0))),
         "Corrupted tag 'chrm'"},
        {"clro count 17", Clro, Clro, BodyBuilder(Clro).U32(17).Zeros(16), "Corrupted tag 'clro'"},
        {"clro count 0xFFFFFFFF", Clro, Clro, BodyBuilder(Clro).U32(0xFFFFFFFFu).Zeros(16),
         "Corrupted tag 'clro'"},
        {"clro five of three", Clro, Clro, BodyBuilder(Clro).U32(5).U8(0).U8(1).U8(2),
         "Corrupted tag 'clro'"},
        {"sf32 eight of nine", Sf32, TagSig::ChromaticAdaptation, BodyBuilder(Sf32).Zeros(9 * 4).Cut(4),
         "'chad' Inconsistent number of items: expected 9, got 8"},
        {"uf32 empty", Uf32, TestTag, BodyBuilder(Uf32).U16(1),
         "'tst1' Inconsistent number of items: expected 1, got 0"},
        {"sig three bytes", Sig, FourCC("tech"), BodyBuilder(Sig).U16(0).U8(0),
         "Corrupted tag 'tech'"},
        {"dtim eleven bytes", Dtim, FourCC("calt"), BodyBuilder(Dtim).Zeros(11),
         "Corrupted tag 'calt'"},
        {"meas without illuminant", Meas, Meas, BodyBuilder(Meas).Zeros(24),
         "Corrupted tag 'meas'"},
        {"view without illuminant type", View, View, BodyBuilder(View).Zeros(26),
         "Corrupted tag 'view'"},
        {"data without flags", Data, FourCC("ps2s"), BodyBuilder(Data).U8(0).U8(0).U8(0),
         "Corrupted tag 'ps2s'"},
        {"cicp short", Cicp, Cicp, BodyBuilder(Cicp).U32(0), "Corrupted tag 'cicp'"},
        {"scrn two channels of one", Scrn, Scrn,
         BodyBuilder(Scrn).U32(0).U32(2).Fixed(1).Fixed(2).U32(3).Fixed(1), "Corrupted tag 'scrn'"},
        {"scrn huge count", Scrn, Scrn, BodyBuilder(Scrn).U32(0).U32(0xFFFFFFFFu).Zeros(24),
         "Corrupted tag 'scrn'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SingleTypeTagContext context(c.type);
        // The collector is tied to the same context as the load, since that is where the reports
        // are made.
        ReportCollector reports(context);
        ProfilePtr holder;
        EXPECT_EQ(LoadHandMadeTag(context, c.tag, c.body, holder), nullptr);
        // A tag that cannot be decoded does not stop the profile from opening, so the holder must
        // be filled even though the object is null.
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(reports.last(), c.message);
        // The profile survives: saving copies the body it could not decode.
        EXPECT_EQ(TagBytes(SaveProfileBytes(holder.get()), c.tag), c.body);
    }
}

TEST(FixedTagTypes, NothingLeaksWhenMemoryRunsOut)
{
    alignas(DataBlock) uint8_t storage[DataBlockBytes(3)] = {};
    auto* block = reinterpret_cast<DataBlock*>(storage);
    block->Length = 3;
    // Zeroed records are enough here, because the test looks at whether a load succeeds and not at
    // the values.
    Primaries primaries{};
    ColorantOrder order{};
    const double numbers[9] = {};
    const uint32_t signature = 1;
    tm when{};
    MeasurementRecord measurement{};
    ViewingConditions viewing{};
    VideoSignalCode code{};
    ScreeningRecord screening{};
    // Two channels make the round trip handle channel data as well as the flag and the count.
    screening.ChannelCount = 2;
    const struct {
        uint32_t type;
        uint32_t elements;
        // The pointer is untyped, so each row has to pair a type code with an object of the
        // matching C++ type; the compiler cannot catch a mix-up.
        const void* object;
    } cases[] = {
        {Chrm, 1, &primaries}, {Clro, 1, &order}, {Sf32, 9, numbers},      {Uf32, 9, numbers},
        {Sig, 1, &signature},  {Dtim, 1, &when},  {Meas, 1, &measurement}, {View, 1, &viewing},
        {Data, 1, block},      {Cicp, 1, &code},  {Scrn, 1, &screening},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SignatureText(c.type).Text);
        LimitedMemory memory;
        // TestTag gets both the type and the element count of the row. The number arrays need 9
        // here, as the rule decides how many values are written from the bare pointer.
        SingleTypeTagContext context(c.type, c.elements, &memory.plugin.Base);
        const int failures = WalkAllocationFailures([&] {
            // The result is local to the lambda, so its profile and object are released before the
            // next attempt starts.
            RoundTrip trip = RoundTripTag(context, 4.4, TestTag, c.object);
            return trip.Object != nullptr;
        });
        // At least one allocation must have failed; otherwise the limited memory was not in use
        // and the walk proved nothing.
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
}  // namespace cms
