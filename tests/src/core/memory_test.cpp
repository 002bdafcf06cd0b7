/*
 * Checks the services the rest of the engine stands on: allocation, the block pool, error reports,
 * small text helpers and context mutexes. The first test calls the default routines directly,
 * while the others mostly go through a scoped context. Many cases sit at an edge, such as the
 * largest accepted size or a product that wraps 32 bits.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace cms {
namespace {

using test::ReportCollector;
using test::ScopedContext;

TEST(MemoryFunctions, DefaultLimits)
{
    const MemoryFunctions& m = DefaultMemoryFunctions;
    EXPECT_EQ(m.Alloc(nullptr, 0), nullptr);
    // 0x20000000 bytes, 512 MiB, is the largest size accepted. One byte more is refused below by
    // Alloc, Realloc and DupMemory alike.
    void* largest = m.Alloc(nullptr, 0x20000000u);
    EXPECT_NE(largest, nullptr);
    m.Free(nullptr, largest);
    EXPECT_EQ(m.Alloc(nullptr, 0x20000001u), nullptr);
    EXPECT_EQ(m.Realloc(nullptr, nullptr, 0x20000001u), nullptr);
    EXPECT_EQ(m.DupMemory(nullptr, nullptr, 0x20000001u), nullptr);

    EXPECT_EQ(m.AllocArray(nullptr, 0x10000, 0x10000), nullptr);  // wraps 32 bits
    EXPECT_EQ(m.AllocArray(nullptr, 3, 0), nullptr);
    EXPECT_EQ(m.AllocArray(nullptr, 0, 3), nullptr);
    // 0x20000 * 0x1001 is 537001984, which fits 32 bits but exceeds the limit of 536870912, so
    // this case tests the limit and not the wrap.
    EXPECT_EQ(m.AllocArray(nullptr, 0x20000, 0x1001), nullptr);  // above 512 MiB

    auto* zeroed = static_cast<uint8_t*>(m.AllocArray(nullptr, 16, 4));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0);
    m.Free(nullptr, zeroed);
}

TEST(MemoryFunctions, WrappersGuardSizesAndKeepBlocks)
{
    ScopedContext ctx;
    // 64-bit sizes never wrap into small allocations.
    EXPECT_EQ(ContextAlloc(ctx, size_t(1) << 32), nullptr);
    // The product is 2^33, which would become 0 if it were cut to 32 bits.
    EXPECT_EQ(ContextAllocArray(ctx, size_t(1) << 31, 4), nullptr);
    EXPECT_EQ(ContextAllocArray(ctx, 0, 4), nullptr);

    // DupMemory with no source gives a block of the requested size.
    void* raw = ContextDupMemory(ctx, nullptr, 32);
    EXPECT_NE(raw, nullptr);
    ContextFree(ctx, raw);

    const char text[] = "profile";
    // sizeof counts the terminator, so 8 bytes are copied and the result can be read as a string.
    auto* copy = static_cast<char*>(ContextDupMemory(ctx, text, sizeof text));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "profile");

    // Realloc to zero bytes is refused and leaves the block alone.
    EXPECT_EQ(ContextRealloc(ctx, copy, 0), nullptr);
    EXPECT_STREQ(copy, "profile");
    copy = static_cast<char*>(ContextRealloc(ctx, copy, 4096));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "profile");
    ContextFree(ctx, copy);
    ContextFree(ctx, nullptr);
}

// Follows one pool through its growth. The checks depend on each other, because Used and Size
// describe the newest block only.
TEST(BlockPool, BumpsInEightsAndGrows)
{
    ScopedContext ctx;
    BlockPool* pool = NewBlockPool(ctx, 64);
    ASSERT_NE(pool, nullptr);
    auto* a = static_cast<uint8_t*>(PoolAlloc(pool, 1));
    auto* b = static_cast<uint8_t*>(PoolAlloc(pool, 1));
    // A request for 1 byte takes 8, so two of them use 16 bytes.
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(pool->Head->Used, 16u);

    // Not enough left: the next block doubles.
    PoolAlloc(pool, 56);
    // Of 64 bytes 48 are left, too few for 56, so a new block of 2 * 64 becomes Head.
    EXPECT_EQ(pool->Head->Size, 128u);
    EXPECT_EQ(pool->Head->Used, 56u);
    // Larger than twice the newest block: exactly its rounded size.
    PoolAlloc(pool, 1001);
    // 1001 rounds up to 1008, more than 2 * 128.
    EXPECT_EQ(pool->Head->Size, 1008u);
    EXPECT_EQ(pool->Head->Used, 1008u);

    EXPECT_EQ(PoolAlloc(pool, 0xFFFFFFFFu), nullptr);  // rounding would wrap
    // The smallest size that wraps: adding 7 to round up gives 0x100000000.
    EXPECT_EQ(PoolAlloc(pool, 0xFFFFFFF9u), nullptr);
    // Unlike ContextDupMemory, the pool gives nothing for a null source.
    EXPECT_EQ(PoolDupMemory(pool, nullptr, 8), nullptr);
    const int values[3] = {1, 2, 3};
    auto* dup = static_cast<int*>(PoolDupMemory(pool, values, sizeof values));
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup[2], 3);
    DestroyBlockPool(pool);

    BlockPool* defaultSized = NewBlockPool(ctx, 0);
    ASSERT_NE(defaultSized, nullptr);
    EXPECT_EQ(defaultSized->Head->Size, 20480u);
    DestroyBlockPool(defaultSized);
}

TEST(ErrorReports, MessagesAreCutAt1023Characters)
{
    ScopedContext ctx;
    ReportCollector log(ctx);
    const std::string longText(3000, 'x');
    ReportError(ctx, ErrorCode::OutOfRange, "%s", longText.c_str());
    EXPECT_EQ(log.last().size(), 1023u);
    EXPECT_EQ(log.lastCode(), ErrorCode::OutOfRange);
    ReportError(ctx, ErrorCode::Internal, "value %d of %.2f", 3, 1.5);
    EXPECT_EQ(log.last(), "value 3 of 1.50");
}

TEST(ErrorReports, DefaultLoggerDropsReports)
{
    ScopedContext ctx;
    ReportError(ctx, ErrorCode::Internal, "nobody listens");  // must not crash
    SUCCEED();
}

TEST(Helpers, SignatureToText)
{
    char text[5];
    // The most significant byte comes first: 6D is 'm', 66 'f', 74 't' and 32 '2'. The fifth
    // element of the array holds the terminator.
    SignatureToText(text, 0x6D667432);
    EXPECT_STREQ(text, "mft2");
    SignatureToText(text, FourCC("bfd "));
    EXPECT_STREQ(text, "bfd ");
}

TEST(Helpers, CompareNoCase)
{
    EXPECT_EQ(CompareNoCase("Number_Of_Fields", "number_of_fields"), 0);
    EXPECT_LT(CompareNoCase("Apple", "banana"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    // When one text is a prefix of the other, the shorter sorts first.
    EXPECT_LT(CompareNoCase("abc", "abcd"), 0);
    EXPECT_EQ(CompareNoCase("", ""), 0);
    // Bytes above 0x7F compare unsigned and are not case-folded.
    EXPECT_GT(CompareNoCase("\xE9", "E"), 0);
}

TEST(Helpers, StreamLengthKeepsPosition)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    // Starts away from both ends, so that a length found by seeking shows up if the position is
    // not put back.
    std::fseek(f, 3, SEEK_SET);
    EXPECT_EQ(StreamLength(f), 10);
    EXPECT_EQ(std::ftell(f), 3);
    std::fclose(f);
}

TEST(ContextMutex, DefaultMutexMayBeTakenAgainByItsThread)
{
    ScopedContext ctx;
    void* m = CreateContextMutex(ctx);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(LockContextMutex(ctx, m));
    EXPECT_TRUE(LockContextMutex(ctx, m));
    // Each lock needs its own unlock. With one missing, the thread below would wait forever.
    UnlockContextMutex(ctx, m);
    UnlockContextMutex(ctx, m);

    // Two threads add 1000 each. Without mutual exclusion some increments could be lost and the
    // sum fall below 2000.
    int counter = 0;
    std::thread t([&] {
        for (int i = 0; i < 1000; ++i) {
            LockContextMutex(ctx, m);
            ++counter;
            UnlockContextMutex(ctx, m);
        }
    });
    for (int i = 0; i < 1000; ++i) {
        LockContextMutex(ctx, m);
        ++counter;
        UnlockContextMutex(ctx, m);
    }
    // Joining first makes the counter readable without the lock and ensures that nobody uses the
    // mutex when it is destroyed.
    t.join();
    EXPECT_EQ(counter, 2000);
    DestroyContextMutex(ctx, m);
}

TEST(ContextMutex, ClearedRoutinesGiveNoMutexAndLockingSucceeds)
{
    ScopedContext ctx;
    // A null plug-in clears the mutex routines of this context.
    ASSERT_TRUE(InstallMutexPlugin(ctx, nullptr));
    EXPECT_EQ(CreateContextMutex(ctx), nullptr);
    EXPECT_TRUE(LockContextMutex(ctx, nullptr));
    UnlockContextMutex(ctx, nullptr);
    DestroyContextMutex(ctx, nullptr);
}

TEST(LocaleFreeText, FormatsAndParsesWithAPoint)
{
    char buffer[32];
    FormatText(buffer, sizeof buffer, "%.3f", 1.5);
    EXPECT_STREQ(buffer, "1.500");
    char* end = nullptr;
    // Parsing stops at the first character that can't belong to the number, and end is left
    // pointing there.
    EXPECT_DOUBLE_EQ(ParseDouble("2.25xyz", &end), 2.25);
    EXPECT_STREQ(end, "xyz");
}

}  // namespace
}  // namespace cms
