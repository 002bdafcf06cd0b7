/*
 * Checks how numbers, dates and signatures are converted and how they travel through profile
 * streams as big-endian bytes. Most tests run a table of cases and use SCOPED_TRACE to name the
 * one that fails. Written collects the bytes a writer produces, Reader turns given bytes into a
 * stream, and StreamGuard closes a stream when its scope ends. RecordingStream sits between the
 * code and a real stream to log the size of each read and write.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace cms {
namespace {

using test::Inf;
using test::NaN;
using test::ReportCollector;
using test::ScopedContext;
using ByteVector = std::vector<uint8_t>;


// A memory stream over a private copy of `bytes`.
ProfileStream* Reader(EngineContext* context, ByteVector bytes)
{
    // Taken before the extra byte is added, so that byte is not part of the readable stream.
    const uint32_t size = uint32_t(bytes.size());
    bytes.push_back(0);  // never a null block, even for size 0
    // The vector is destroyed on return, so this relies on a stream opened with "r" having copied
    // the data.
    return NewMemoryStream(context, bytes.data(), size, "r");
}

// Closes a stream at the end of the scope.
struct StreamGuard {
    // Owned by the guard and not to be closed elsewhere. Copying a guard would close the stream
    // twice; a null stream is skipped.
    ProfileStream* stream;
    ~StreamGuard()
    {
        if (stream) CloseProfileStream(stream);
    }
};

// Runs `write` over a memory stream and returns the bytes it produced.
ByteVector Written(EngineContext* context, const std::function<bool(ProfileStream*)>& write)
{
    ByteVector block(256, 0xEE);  // larger than anything a test writes: writes past it are cut
    // With "w" the stream writes straight into the caller's block, so the block must outlive the
    // stream.
    ProfileStream* stream = NewMemoryStream(context, block.data(), uint32_t(block.size()), "w");
    if (!stream) return {};
    const bool ok = write(stream);
    // Read before closing, since the stream may not be used afterwards.
    const uint32_t used = stream->UsedSpace;
    CloseProfileStream(stream);
    // An empty result stands for a failed write as well as for a writer that produced no bytes.
    if (!ok) return {};
    block.resize(used);
    return block;
}

// ---------------------------------------------------------------------------
// Fixed point

TEST(FixedPoint, DoubleToS15Fixed16RoundsHalfUpAndSaturates)
{
    // The value is scaled by 65536, rounded as floor(x + 0.5) and clamped to the 32-bit range. For
    // 0.9642 the scaled value is about 63189.8, which rounds to 63190, or 0xF6D6. NaN has no place
    // in the range and becomes 0.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {1.0, 0x00010000},
        {-1.0, -65536},
        {0.5 / 65536, 1},     // exactly half rounds up
        {-0.5 / 65536, 0},    // floor(-0.5 + 0.5)
        {-1.5 / 65536, -1},
        {0.9642, 0x0000F6D6},  // the D50 white as written in every header
        {0.8249, 0x0000D32D},
        {32767.0 + 65535.0 / 65536, INT32_MAX},
        {-32768.0, INT32_MIN},
        {40000.0, INT32_MAX},
        {-40000.0, INT32_MIN},
        {1e300, INT32_MAX},
        {Inf, INT32_MAX},
        {-Inf, INT32_MIN},
        {NaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DoubleToS15Fixed16(c.in), c.out);
    }
}

TEST(FixedPoint, S15Fixed16ToDoubleIsExactAndRoundTrips)
{
    // A double has 53 bits of precision, so any 32-bit value divided by 65536 is exact and can be
    // compared with plain equality, including the two ends of the range.
    const struct {
        int32_t in;
        double out;
    } cases[] = {
        {0x00010000, 1.0},
        {-65536, -1.0},
        {1, 1.0 / 65536},
        {INT32_MIN, -32768.0},
        {INT32_MAX, 32767.0 + 65535.0 / 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(S15Fixed16ToDouble(c.in), c.out);
        EXPECT_EQ(DoubleToS15Fixed16(S15Fixed16ToDouble(c.in)), c.in);
    }
}

TEST(FixedPoint, DoubleToU8Fixed8RoundsAt16BitsThenShifts)
{
    // The value is first converted to 16.16 and then shifted right by 8. For 2.2 that is 144179,
    // or 0x23333, and the shift leaves 0x0233. Half of the smallest step, 1/512, is 128 in 16.16
    // and shifts to 0.
    const struct {
        double in;
        uint16_t out;
    } cases[] = {
        {2.2, 0x0233},
        {1.999, 0x01FF},  // 16.16 rounding gives 0x1FFBE; the shift drops, never rounds
        {1.0, 0x0100},
        {0.0, 0x0000},
        {255.0 + 255.0 / 256, 0xFFFF},
        {1.0 / 512, 0x0000},
        {-1.0, 0xFF00},  // arithmetic shift, then the low 16 bits
        {NaN, 0x0000},
        {Inf, 0xFFFF},  // the saturated 0x7FFFFFFF shifted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DoubleToU8Fixed8(c.in), c.out);
    }
    // 0x0233 is 563, and 563 / 256 is 2.19921875, so 2.2 does not survive the round trip exactly.
    EXPECT_EQ(U8Fixed8ToDouble(0x0233), 563.0 / 256);
    EXPECT_EQ(U8Fixed8ToDouble(0xFFFF), 65535.0 / 256);
}

// ---------------------------------------------------------------------------
// Byte swaps

TEST(ByteSwap, ReversesTheBytes)
{
    EXPECT_EQ(SwapEndian32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapEndian32(0x000000FFu), 0xFF000000u);
    // Swapping twice gives the value back, so the same function serves for reading and for
    // writing.
    EXPECT_EQ(SwapEndian32(SwapEndian32(0xDEADBEEFu)), 0xDEADBEEFu);

    uint64_t out = 0;
    SwapEndian64(&out, 0x0102030405060708ull);
    EXPECT_EQ(out, 0x0807060504030201ull);
    SwapEndian64(&out, 0xFF00000000000000ull);
    EXPECT_EQ(out, 0xFFull);
    SwapEndian64(nullptr, 1);  // the output is required: nothing happens
}

// ---------------------------------------------------------------------------
// Dates

// 2024-02-29 12:34:56 as stored in a profile header.
const ByteVector LeapDay = {0x07, 0xE8, 0x00, 0x02, 0x00, 0x1D, 0x00, 0x0C, 0x00, 0x22, 0x00, 0x38};

TEST(DateTime, LeapDayDecodesIntoTm)
{
    DateTimeNumber stored;
    // The bytes are copied as they are, so the fields of stored hold big-endian values and can't
    // be read directly as host numbers.
    std::memcpy(&stored, LeapDay.data(), sizeof stored);
    tm out{};
    // These three fields get odd values first, which shows what the conversion does to each: the
    // weekday becomes -1, the daylight flag 0, and the day of the year is not touched.
    out.tm_yday = 77;
    out.tm_isdst = 1;
    out.tm_wday = 3;
    DateTimeNumberToTm(&stored, &out);
    // tm counts years from 1900 and months from 0, so 2024 is 124 and February is 1.
    EXPECT_EQ(out.tm_year, 124);
    EXPECT_EQ(out.tm_mon, 1);
    EXPECT_EQ(out.tm_mday, 29);
    EXPECT_EQ(out.tm_hour, 12);
    EXPECT_EQ(out.tm_min, 34);
    EXPECT_EQ(out.tm_sec, 56);
    EXPECT_EQ(out.tm_wday, -1);
    EXPECT_EQ(out.tm_isdst, 0);
    EXPECT_EQ(out.tm_yday, 77);  // left as it was
}

TEST(DateTime, TmEncodesBigEndianAndRoundTrips)
{
    tm in{};
    in.tm_year = 124;
    in.tm_mon = 1;
    in.tm_mday = 29;
    in.tm_hour = 12;
    in.tm_min = 34;
    in.tm_sec = 56;
    DateTimeNumber stored;
    TmToDateTimeNumber(&stored, &in);
    // Sized from the struct, so the comparison with the 12 bytes of LeapDay also fails if the
    // struct contains padding.
    ByteVector bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);
    EXPECT_EQ(bytes, LeapDay);

    tm back{};
    DateTimeNumberToTm(&stored, &back);
    EXPECT_EQ(back.tm_year, in.tm_year);
    EXPECT_EQ(back.tm_mon, in.tm_mon);
    EXPECT_EQ(back.tm_mday, in.tm_mday);
    EXPECT_EQ(back.tm_sec, in.tm_sec);
}

// Each converter is called with either argument null. The output that was given, if there is one,
// must keep its old contents: 99 for the year and the LeapDay bytes for the stored date.
TEST(DateTime, NullArgumentsChangeNothing)
{
    DateTimeNumber stored;
    std::memcpy(&stored, LeapDay.data(), sizeof stored);
    tm out{};
    out.tm_year = 99;
    DateTimeNumberToTm(nullptr, &out);
    DateTimeNumberToTm(&stored, nullptr);
    TmToDateTimeNumber(&stored, nullptr);
    TmToDateTimeNumber(nullptr, &out);
    EXPECT_EQ(out.tm_year, 99);
    EXPECT_EQ(std::memcmp(&stored, LeapDay.data(), sizeof stored), 0);
    EXPECT_FALSE(CurrentUtcTime(nullptr));
}

TEST(DateTime, CurrentUtcTimeFollowsTheClock)
{
    // Clock readings before and after the call bracket the result, so the test holds even when the
    // second changes in between.
    const time_t before = std::time(nullptr);
    tm now{};
    ASSERT_TRUE(CurrentUtcTime(&now));
    const time_t after = std::time(nullptr);
    const time_t back = timegm(&now);  // UTC fields, no time zone applied
    EXPECT_GE(back, before);
    EXPECT_LE(back, after);
}

// ---------------------------------------------------------------------------
// Writers

TEST(BigEndianIo, WritersStoreMostSignificantByteFirst)
{
    const XyzColor d50 = {0.9642, 1.0, 0.8249};
    const uint16_t values[] = {0x0001, 0xFFFE};
    const struct {
        // Each case names a writer and the exact bytes it must produce. In 16.16, -1.0 is
        // 0xFFFF0000. A type signature takes 8 bytes: the four characters and four zero bytes.
        const char* name;
        std::function<bool(ProfileStream*)> write;
        ByteVector expected;
    } cases[] = {
        {"u8", [](ProfileStream* s) { return WriteBeU8(s, 0xAB); }, {0xAB}},
        {"u16", [](ProfileStream* s) { return WriteBeU16(s, 0x1234); }, {0x12, 0x34}},
        {"u32", [](ProfileStream* s) { return WriteBeU32(s, 0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
        {"u64", [](ProfileStream* s) { return WriteBeU64(s, 0x0102030405060708ull); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"float", [](ProfileStream* s) { return WriteBeFloat32(s, 1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"float inf, no range test",
         [](ProfileStream* s) { return WriteBeFloat32(s, std::numeric_limits<float>::infinity()); },
         {0x7F, 0x80, 0x00, 0x00}},
        {"s15Fixed16", [](ProfileStream* s) { return WriteBeS15Fixed16(s, -1.0); },
         {0xFF, 0xFF, 0x00, 0x00}},
        {"xyz", [&](ProfileStream* s) { return WriteBeXyz(s, &d50); },
         {0x00, 0x00, 0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD3, 0x2D}},
        {"u16 array", [&](ProfileStream* s) { return WriteBeU16Array(s, 2, values); },
         {0x00, 0x01, 0xFF, 0xFE}},
        {"empty u16 array", [&](ProfileStream* s) { return WriteBeU16Array(s, 0, values); }, {}},
        {"type signature", [](ProfileStream* s) { return WriteTypeSignature(s, FourCC("XYZ ")); },
         {0x58, 0x59, 0x5A, 0x20, 0, 0, 0, 0}},
    };
    ScopedContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stream, so the bytes compared come from one writer only.
        EXPECT_EQ(Written(context, c.write), c.expected);
    }
}

TEST(BigEndianIo, WritersFailWhenTheStreamOrValuesAreMissing)
{
    ScopedContext context;
    // Creation succeeds without a block, but the stream has no room, so each write below must
    // fail.
    ProfileStream* noBlock = NewMemoryStream(context, nullptr, 0, "w");
    ASSERT_NE(noBlock, nullptr);
    StreamGuard guard{noBlock};
    const XyzColor white = {1, 1, 1};
    const uint16_t one = 1;
    EXPECT_FALSE(WriteBeU8(noBlock, 1));
    EXPECT_FALSE(WriteBeU16(noBlock, 1));
    EXPECT_FALSE(WriteBeU32(noBlock, 1));
    EXPECT_FALSE(WriteBeU64(noBlock, 1));
    EXPECT_FALSE(WriteBeFloat32(noBlock, 1));
    EXPECT_FALSE(WriteBeS15Fixed16(noBlock, 1));
    EXPECT_FALSE(WriteBeXyz(noBlock, &white));
    EXPECT_FALSE(WriteBeU16Array(noBlock, 1, &one));
    EXPECT_FALSE(WriteTypeSignature(noBlock, 1));

    // This stream takes writes without storing them, so the two failures below come from the
    // missing values and not from lack of space.
    ProfileStream* counter = NewNullStream(context);
    ASSERT_NE(counter, nullptr);
    StreamGuard counterGuard{counter};
    EXPECT_FALSE(WriteBeU16Array(counter, 1, nullptr));
    EXPECT_FALSE(WriteBeXyz(counter, nullptr));
    // Still 0: the null values were refused before anything was written.
    EXPECT_EQ(counter->UsedSpace, 0u);
    EXPECT_FALSE(WriteBeU32(nullptr, 1));
}

// ---------------------------------------------------------------------------
// Readers

TEST(BigEndianIo, EveryValueRoundTripsThroughMemory)
{
    // -1.5 and 32767.0 fit 16.16 exactly, but 0.9642 does not, so the check on X further down
    // compares with the rounded value.
    const XyzColor xyz = {0.9642, -1.5, 32767.0};
    const uint16_t array[] = {0, 0x8000, 0xFFFF};
    // The last two are near the edges that ReadBeFloat32 accepts: the float just below 1e20 and
    // the smallest normal number.
    const float floats[] = {0.0f, -0.0f, 1.0f, -3.25f, 9.9999993e19f,
                            std::numeric_limits<float>::min()};
    ScopedContext context;
    const ByteVector bytes = Written(context, [&](ProfileStream* s) {
        // The chain stops at the first failed write. Written then returns no bytes and the size
        // check below ends the test.
        bool ok = WriteBeU8(s, 0x80) && WriteBeU16(s, 0xBEEF) && WriteBeU32(s, 0xCAFEF00Du) &&
                  WriteBeU64(s, 0xFEDCBA9876543210ull) && WriteBeS15Fixed16(s, -2.25) &&
                  WriteBeXyz(s, &xyz) && WriteBeU16Array(s, 3, array) &&
                  WriteTypeSignature(s, TypeSig::MultiLocalizedUnicode);
        for (float f : floats) ok = ok && WriteBeFloat32(s, f);
        return ok;
    });
    ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 12 + 6 + 8 + 4 * std::size(floats));

    ProfileStream* in = Reader(context, bytes);
    ASSERT_NE(in, nullptr);
    StreamGuard guard{in};
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    double fixed = 0;
    XyzColor back = {};
    uint16_t backArray[3] = {};
    // The stream carries no marks between values, so they must be read in the order they were
    // written.
    EXPECT_TRUE(ReadBeU8(in, &u8));
    EXPECT_EQ(u8, 0x80);
    EXPECT_TRUE(ReadBeU16(in, &u16));
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_TRUE(ReadBeU32(in, &u32));
    EXPECT_EQ(u32, 0xCAFEF00Du);
    EXPECT_TRUE(ReadBeU64(in, &u64));
    EXPECT_EQ(u64, 0xFEDCBA9876543210ull);
    EXPECT_TRUE(ReadBeS15Fixed16(in, &fixed));
    EXPECT_EQ(fixed, -2.25);
    EXPECT_TRUE(ReadBeXyz(in, &back));
    EXPECT_EQ(back.X, S15Fixed16ToDouble(DoubleToS15Fixed16(0.9642)));
    EXPECT_EQ(back.Y, -1.5);
    EXPECT_EQ(back.Z, 32767.0);
    EXPECT_TRUE(ReadBeU16Array(in, 3, backArray));
    EXPECT_EQ(std::memcmp(backArray, array, sizeof array), 0);
    EXPECT_EQ(ReadTypeSignature(in), TypeSig::MultiLocalizedUnicode);
    for (float f : floats) {
        // Not one of the expected values, so a reader that stores nothing is noticed.
        float got = 42.0f;
        EXPECT_TRUE(ReadBeFloat32(in, &got)) << f;
        EXPECT_EQ(std::memcmp(&got, &f, sizeof f), 0) << f;  // bit for bit, -0 included
    }
    // The position at the end shows that each reader consumed as many bytes as its writer
    // produced.
    EXPECT_EQ(in->Tell(in), uint32_t(bytes.size()));
}

TEST(BigEndianIo, ShortReadLeavesTheOutputUntouched)
{
    // Each reader gets one byte fewer than it needs.
    const struct {
        const char* name;
        size_t available;
        std::function<bool(ProfileStream*)> read;  // reads and checks its sentinel
    } cases[] = {
        {"u8", 0, [](ProfileStream* s) { uint8_t v = 7; return !ReadBeU8(s, &v) && v == 7; }},
        {"u16", 1, [](ProfileStream* s) { uint16_t v = 7; return !ReadBeU16(s, &v) && v == 7; }},
        {"u32", 3, [](ProfileStream* s) { uint32_t v = 7; return !ReadBeU32(s, &v) && v == 7; }},
        {"u64", 7, [](ProfileStream* s) { uint64_t v = 7; return !ReadBeU64(s, &v) && v == 7; }},
        {"float", 3,
         [](ProfileStream* s) { float v = 7; return !ReadBeFloat32(s, &v) && v == 7; }},
        {"s15Fixed16", 3,
         [](ProfileStream* s) { double v = 7; return !ReadBeS15Fixed16(s, &v) && v == 7; }},
        {"xyz", 11,
         [](ProfileStream* s) {
             XyzColor v = {7, 7, 7};
             // All three channels must keep their 7. The 12 bytes are read in one call, so a short
             // read can't fill just X and Y.
             return !ReadBeXyz(s, &v) && v.X == 7 && v.Y == 7 && v.Z == 7;
         }},
        {"type signature", 7, [](ProfileStream* s) { return ReadTypeSignature(s) == 0; }},
    };
    ScopedContext context;
    ReportCollector reports(context);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the reports of the previous case, so the code checked below belongs to this one.
        reports.clear();
        ProfileStream* in = Reader(context, ByteVector(c.available, 0x41));
        ASSERT_NE(in, nullptr);
        StreamGuard guard{in};
        EXPECT_TRUE(c.read(in));
        EXPECT_EQ(reports.lastCode(), ErrorCode::ReadFailed);  // the stream's own report
        // A failed read does not move the position, even though some bytes were available.
        EXPECT_EQ(in->Tell(in), 0u);
    }
}

// A null output still moves the stream by the full size of the value, so callers can use the
// readers to step over fields.
TEST(BigEndianIo, NullOutputReadsAndDiscards)
{
    ScopedContext context;
    // The filler byte matters for the float: 0x41414141 is about 12.08, well within the accepted
    // range.
    ProfileStream* in = Reader(context, ByteVector(64, 0x41));
    ASSERT_NE(in, nullptr);
    StreamGuard guard{in};
    EXPECT_TRUE(ReadBeU8(in, nullptr));
    EXPECT_TRUE(ReadBeU16(in, nullptr));
    EXPECT_TRUE(ReadBeU32(in, nullptr));
    EXPECT_TRUE(ReadBeU64(in, nullptr));
    EXPECT_TRUE(ReadBeFloat32(in, nullptr));
    EXPECT_TRUE(ReadBeS15Fixed16(in, nullptr));
    EXPECT_TRUE(ReadBeXyz(in, nullptr));
    EXPECT_TRUE(ReadBeU16Array(in, 3, nullptr));
    // The sizes in the order of the calls, 41 bytes in total.
    EXPECT_EQ(in->Tell(in), 1u + 2 + 4 + 8 + 4 + 4 + 12 + 6);
}

// Five bytes hold two whole values and half of a third. The array is read value by value, so the
// first two are kept and the third element stays 7.
TEST(BigEndianIo, ArrayReadKeepsTheValuesBeforeTheFailure)
{
    ScopedContext context;
    ProfileStream* in = Reader(context, {0x12, 0x34, 0xAB, 0xCD, 0xFF});
    ASSERT_NE(in, nullptr);
    StreamGuard guard{in};
    uint16_t values[3] = {7, 7, 7};
    EXPECT_FALSE(ReadBeU16Array(in, 3, values));
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], 0xABCD);
    EXPECT_EQ(values[2], 7);
}

TEST(BigEndianIo, Float32RefusesOutOfRangeAfterStoring)
{
    // Infinities, NaN, subnormal numbers and magnitudes above 1e20 are refused, while zero of
    // either sign passes. 0x60AD78EB and 0x60AD78EC are neighbouring floats on the two sides of
    // 1e20.
    const struct {
        ByteVector bytes;
        bool accepted;
        const char* what;
    } cases[] = {
        {{0x7F, 0x80, 0x00, 0x00}, false, "infinity"},
        {{0xFF, 0x80, 0x00, 0x00}, false, "minus infinity"},
        {{0x7F, 0xC0, 0x00, 0x00}, false, "NaN"},
        {{0x00, 0x00, 0x00, 0x01}, false, "smallest subnormal"},
        {{0x00, 0x7F, 0xFF, 0xFF}, false, "largest subnormal"},
        {{0x00, 0x80, 0x00, 0x00}, true, "smallest normal"},
        {{0x80, 0x00, 0x00, 0x00}, true, "minus zero"},
        {{0x00, 0x00, 0x00, 0x00}, true, "zero"},
        {{0x3F, 0x80, 0x00, 0x00}, true, "one"},
        {{0x60, 0xAD, 0x78, 0xEB}, true, "largest float below 1e20"},
        {{0x60, 0xAD, 0x78, 0xEC}, false, "the float nearest 1e20, just above it"},
        {{0xE0, 0xAD, 0x78, 0xEC}, false, "its negative"},
        {{0xE0, 0xAD, 0x78, 0xEB}, true, "largest negative magnitude allowed"},
    };
    ScopedContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileStream* in = Reader(context, c.bytes);
        ASSERT_NE(in, nullptr);
        StreamGuard guard{in};
        float value = 42.0f;
        EXPECT_EQ(ReadBeFloat32(in, &value), c.accepted);
        // Stored whether accepted or not.
        const uint32_t bits = test::Get32(c.bytes, 0);
        uint32_t stored;
        std::memcpy(&stored, &value, sizeof stored);
        EXPECT_EQ(stored, bits);
    }
}

TEST(BigEndianIo, TypeSignatureIgnoresTheReservedBytes)
{
    ScopedContext context;
    ProfileStream* in = Reader(context, {'X', 'Y', 'Z', ' ', 0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    ASSERT_NE(in, nullptr);
    StreamGuard guard{in};
    // The four bytes after the signature hold nonzero values here; they are consumed without being
    // checked.
    EXPECT_EQ(ReadTypeSignature(in), 0x58595A20u);
    EXPECT_EQ(in->Tell(in), 8u);
    // A failed read gives 0, so 0 can't be told apart from a stored signature of 0.
    EXPECT_EQ(ReadTypeSignature(in), 0u);  // one byte left
}

// ---------------------------------------------------------------------------
// Alignment

TEST(Alignment, SkipReadsUpToTheNextMultipleOfFour)
{
    // A position that is already a multiple of four, here 0 and 8, reads nothing. From 5 the call
    // reads 3 bytes and ends at 8.
    const struct {
        uint32_t from, to;
    } cases[] = {{0, 0}, {1, 4}, {5, 8}, {6, 8}, {7, 8}, {8, 8}};
    ScopedContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ProfileStream* in = Reader(context, ByteVector(12, 0));
        ASSERT_NE(in, nullptr);
        StreamGuard guard{in};
        ASSERT_TRUE(in->Seek(in, c.from));
        EXPECT_TRUE(SkipAlignmentPadding(in));
        EXPECT_EQ(in->Tell(in), c.to);
    }
}

TEST(Alignment, SkipFailsWhenThePaddingIsMissing)
{
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* in = Reader(context, ByteVector(10, 0));
    ASSERT_NE(in, nullptr);
    StreamGuard guard{in};
    // From 9 the next multiple of four is 12, so 3 bytes are needed while only 1 of the 10 is
    // left.
    ASSERT_TRUE(in->Seek(in, 9));
    EXPECT_FALSE(SkipAlignmentPadding(in));
    EXPECT_EQ(reports.last(), "Read from memory error. Got 1 bytes, block should be of 3 bytes");
    EXPECT_EQ(in->Tell(in), 9u);
}

TEST(Alignment, WritePaddingAddsZerosUpToTheNextMultipleOfFour)
{
    const struct {
        uint32_t from, padding;
    } cases[] = {{0, 0}, {1, 3}, {5, 3}, {6, 2}, {7, 1}, {8, 0}};
    ScopedContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Filled with a nonzero byte, so the zeros of the padding stand out and a write past them
        // is seen.
        ByteVector block(16, 0xEE);
        ProfileStream* out = NewMemoryStream(context, block.data(), 16, "w");
        ASSERT_NE(out, nullptr);
        StreamGuard guard{out};
        ASSERT_TRUE(out->Write(out, c.from, block.data()));
        EXPECT_TRUE(WriteAlignmentPadding(out));
        // From 5 the padding is 3 bytes, so 8 are used in total.
        EXPECT_EQ(out->UsedSpace, c.from + c.padding);
        for (uint32_t i = c.from; i < c.from + c.padding; ++i) EXPECT_EQ(block[i], 0) << i;
        EXPECT_EQ(block[c.from + c.padding], 0xEE);
    }
}

// ---------------------------------------------------------------------------
// Call pattern: every value is exactly one stream call of its bytes, so a
// tag handler's reads map one to one onto the stream's error reports.

struct RecordingStream {
    // The stream handed to the code under test. Its calls are logged and then passed on to inner,
    // which does the real work.
    ProfileStream record{};
    // Owned by this object and closed by its destructor.
    ProfileStream* inner = nullptr;
    std::vector<uint32_t> reads;   // bytes asked per Read
    std::vector<uint32_t> writes;  // bytes per Write
    int writesAllowed = -1;        // -1: no limit

    static RecordingStream* Self(ProfileStream* s)
    {
        // The stream callbacks are plain functions without captures, so the object is found again
        // through the stream's Stream pointer.
        return static_cast<RecordingStream*>(s->Stream);
    }
    explicit RecordingStream(ProfileStream* wrapped) : inner(wrapped)
    {
        // Ties the stream to this address. A copied or moved object would still point at the old
        // one, so the object has to stay where it was built.
        record.Stream = this;
        record.Read = [](ProfileStream* s, void* buffer, uint32_t size, uint32_t count) {
            // Logged before the call is passed on, so reads that fail are counted too.
            Self(s)->reads.push_back(size * count);
            return Self(s)->inner->Read(Self(s)->inner, buffer, size, count);
        };
        record.Write = [](ProfileStream* s, uint32_t size, const void* data) {
            RecordingStream* self = Self(s);
            self->writes.push_back(size);
            // A write refused here has already been logged. With -1 neither this test nor the next
            // applies, and the number of writes is not limited.
            if (self->writesAllowed == 0) return false;
            if (self->writesAllowed > 0) --self->writesAllowed;
            return self->inner->Write(self->inner, size, data);
        };
        // Tell and Seek are passed on without being logged. The alignment helpers need the
        // position to work out how much padding is due.
        record.Tell = [](ProfileStream* s) { return Self(s)->inner->Tell(Self(s)->inner); };
        record.Seek = [](ProfileStream* s, uint32_t offset) {
            return Self(s)->inner->Seek(Self(s)->inner, offset);
        };
    }
    ~RecordingStream() { CloseProfileStream(inner); }
    ProfileStream* stream() { return &record; }
};

TEST(BigEndianIo, EachValueIsOneStreamCallOfItsBytes)
{
    ScopedContext context;
    // The filler is nonzero, so the signature read below can't be mistaken for the 0 that reports
    // a failure.
    RecordingStream in(Reader(context, ByteVector(64, 0x01)));
    ASSERT_NE(in.inner, nullptr);
    ASSERT_TRUE(ReadBeXyz(in.stream(), nullptr));
    ASSERT_TRUE(ReadBeU16Array(in.stream(), 3, nullptr));
    ASSERT_TRUE(ReadTypeSignature(in.stream()) != 0);
    ASSERT_TRUE(ReadBeU64(in.stream(), nullptr));
    // Places the stream 3 bytes short of 36, which gives the last entry in the list of reads.
    ASSERT_TRUE(in.inner->Seek(in.inner, 33));
    ASSERT_TRUE(SkipAlignmentPadding(in.stream()));
    // An XYZ triple is one call of 12 bytes, the array is one call for each element, and a type
    // signature is one call of 8.
    EXPECT_EQ(in.reads, (std::vector<uint32_t>{12, 2, 2, 2, 8, 8, 3}));

    ByteVector block(64);
    RecordingStream out(NewMemoryStream(context, block.data(), 64, "w"));
    ASSERT_NE(out.inner, nullptr);
    const XyzColor xyz = {1, 1, 1};
    const uint16_t values[2] = {1, 2};
    ASSERT_TRUE(WriteBeXyz(out.stream(), &xyz));
    ASSERT_TRUE(WriteBeU16Array(out.stream(), 2, values));
    ASSERT_TRUE(WriteTypeSignature(out.stream(), 1));
    ASSERT_TRUE(WriteBeU8(out.stream(), 1));
    ASSERT_TRUE(WriteAlignmentPadding(out.stream()));
    // The writes before the padding add up to 12 + 4 + 8 + 1 = 25 bytes, so 3 more are needed to
    // reach 28.
    EXPECT_EQ(out.writes, (std::vector<uint32_t>{12, 2, 2, 8, 1, 3}));
}

TEST(BigEndianIo, ArrayWriteStopsAtTheFirstFailedWrite)
{
    ScopedContext context;
    ByteVector block(16, 0xEE);
    RecordingStream out(NewMemoryStream(context, block.data(), 16, "w"));
    ASSERT_NE(out.inner, nullptr);
    // The first two writes pass and the third fails.
    out.writesAllowed = 2;
    const uint16_t values[4] = {0x0101, 0x0202, 0x0303, 0x0404};
    EXPECT_FALSE(WriteBeU16Array(out.stream(), 4, values));
    EXPECT_EQ(out.writes.size(), 3u);  // two written, the third failed, no fourth
    // The second value fills bytes 2 and 3, and byte 4, where the third would start, still has its
    // filler. Values written before the failure are not taken back.
    EXPECT_EQ(block[3], 0x02);
    EXPECT_EQ(block[4], 0xEE);
}

}  // namespace
}  // namespace cms
