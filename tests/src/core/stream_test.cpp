/*
 * Checks the profile streams through the function pointers held in a ProfileStream record, for
 * named files, C streams, memory blocks and a stream that stores nothing. Most tests build a
 * stream under a ScopedContext, call Read, Write, Seek or Tell through the record, compare
 * ReportedSize and UsedSpace with worked numbers, and finish with CloseProfileStream. Expected
 * failures come back through a ReportCollector bound to the same context, so the collector has to
 * exist before the failing call. The last two tests ration allocations through static counters in
 * LimitedMemory, which they set back straight after the call under test.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cms {
namespace {

using namespace test;


// The byte at offset k holds k + 1, so a value read back tells where it came from: offset 40 gives
// 41. Values wrap to 0 at the 256th byte, so larger blocks no longer identify a position uniquely.
std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i + 1);
    return bytes;
}

bool IsOpenDescriptor(int fd)
{
    // Only EBADF means the descriptor is closed; another error still counts as open. errno is
    // looked at only after fcntl returned -1, since a successful call need not reset it.
    // Descriptor numbers are reused, so ask before anything else is opened.
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// ---------------------------------------------------------------------------
// Named files

struct AccessModeCase {
    const char* mode;
    const char* message;  // null: refused without a report
};

TEST(FileStream, RefusesMalformedAccessModes)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.WriteFile("p.icc", Counting(8));
    // One 'r' or 'w' is required and a second one is refused, with the report quoting the letter
    // that came too late: "rw" names 'w', "wr" names 'r'. An 'e' in between does not hide the
    // repeat, as "rer" shows. The last three rows hold no direction letter at all and give null
    // silently.
    const AccessModeCase cases[] = {
        {"rw", "Access mode already specified 'w'"},
        {"wr", "Access mode already specified 'r'"},
        {"rer", "Access mode already specified 'r'"},
        {"rx", "Wrong access mode 'x'"},
        {"r+", "Wrong access mode '+'"},
        {"b", "Wrong access mode 'b'"},
        {"", nullptr},
        {"e", nullptr},
        {"ee", nullptr},
    };
    ScopedContext context;
    // Declared after the context, so it is destroyed first, while the context it was given still
    // exists.
    ReportCollector reports(context);
    for (const AccessModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Without this, reports from earlier rows would pile up and break both the count of one
        // and the empty check below.
        reports.clear();
        EXPECT_EQ(NewFileStream(context, file.c_str(), c.mode), nullptr);
        if (c.message) {
            ASSERT_EQ(reports.reports().size(), 1u);
            EXPECT_EQ(reports.lastCode(), ErrorCode::FileError);
            EXPECT_EQ(reports.last(), c.message);
        } else {
            EXPECT_TRUE(reports.empty());
        }
    }
}

TEST(FileStream, CloseOnExecLetterReachesTheOpenMode)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The file has to exist for the "r" rows. The "w" rows may overwrite it, which does no harm
    // because its contents are not compared.
    const std::string file = dir.WriteFile("p.icc", Counting(8));
    const struct {
        const char* mode;
        bool closeOnExec;
    } cases[] = {{"r", false}, {"re", true}, {"er", true}, {"w", false}, {"we", true}};
    ScopedContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ProfileStream* stream = NewFileStream(context, file.c_str(), c.mode);
        ASSERT_NE(stream, nullptr);
        // For file streams the Stream field holds a FILE*, and close-on-exec is a flag of the
        // descriptor beneath it, hence the way through fileno.
        const int flags = fcntl(fileno(static_cast<FILE*>(stream->Stream)), F_GETFD);
        // -1 has every bit set, so an unnoticed failure would pass for a descriptor with
        // FD_CLOEXEC on.
        ASSERT_NE(flags, -1);
        EXPECT_EQ((flags & FD_CLOEXEC) != 0, c.closeOnExec);
        EXPECT_TRUE(CloseProfileStream(stream));
    }
}

// Writers that fill in offsets afterwards seek back and rewrite: the used
// space is the furthest position written, for files as for memory, and a C
// stream handed over mid-file counts from where it stands.
TEST(FileStream, RewritesAfterSeekingBackDoNotCountTwice)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ScopedContext context;
    const std::vector<uint8_t> bytes = Counting(8);

    ProfileStream* out = NewFileStream(context, dir.File("seek.icc").c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write(out, 8, bytes.data()));
    // The next write covers offsets 2 and 3 and ends at 4, short of the 8 already reached, so
    // UsedSpace stays 8. A running total of bytes written would give 10.
    ASSERT_TRUE(out->Seek(out, 2));
    EXPECT_TRUE(out->Write(out, 2, bytes.data()));
    EXPECT_EQ(out->UsedSpace, 8u);
    // Back at the furthest point, four more bytes do extend the file: 8 + 4 = 12.
    ASSERT_TRUE(out->Seek(out, 8));
    EXPECT_TRUE(out->Write(out, 4, bytes.data()));
    EXPECT_EQ(out->UsedSpace, 12u);
    EXPECT_TRUE(CloseProfileStream(out));

    FILE* f = std::fopen(dir.File("mid.icc").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    // These five bytes go in before the record exists, so UsedSpace has to start from the current
    // position of the C stream. The three written through the record then bring it to 8.
    std::fwrite(bytes.data(), 1, 5, f);
    ProfileStream* c = NewStdioStream(context, f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->UsedSpace, 5u);
    EXPECT_TRUE(c->Write(c, 3, bytes.data()));
    EXPECT_EQ(c->UsedSpace, 8u);
    // This also closes f, so there is no fclose for it here.
    EXPECT_TRUE(CloseProfileStream(c));
}

TEST(FileStream, WrittenBytesReadBackWithLengthAndName)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.File("out.icc");
    ScopedContext context;
    ReportCollector reports(context);

    ProfileStream* out = NewFileStream(context, file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->ReportedSize, 0u);
    EXPECT_STREQ(out->PhysicalFile, file.c_str());
    const std::vector<uint8_t> bytes = Counting(7);
    EXPECT_TRUE(out->Write(out, 0, nullptr));  // nothing to write succeeds at once
    EXPECT_TRUE(out->Write(out, 4, bytes.data()));
    // Carries on at offset 4 where the previous write stopped, so the two pieces together make up
    // the seven bytes compared later.
    EXPECT_TRUE(out->Write(out, 3, bytes.data() + 4));
    EXPECT_EQ(out->UsedSpace, 7u);
    EXPECT_EQ(out->Tell(out), 7u);
    // Closing comes before the file is opened again, because the C library may still hold written
    // bytes in its buffer and the reader would then measure a shorter file.
    EXPECT_TRUE(CloseProfileStream(out));

    ProfileStream* in = NewFileStream(context, file.c_str(), "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReportedSize, 7u);
    // UsedSpace counts writing only; a stream opened for reading starts at 0 whatever the file's
    // length.
    EXPECT_EQ(in->UsedSpace, 0u);
    std::vector<uint8_t> back(7);
    EXPECT_EQ(in->Read(in, back.data(), 1, 7), 7u);
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(in->Seek(in, 2));
    uint8_t pair[2] = {};
    // Read takes an element size and a count and returns whole elements, so two bytes read as one
    // element give 1. Tell counts bytes: from offset 2 it moves to 4.
    EXPECT_EQ(in->Read(in, pair, 2, 1), 1u);
    EXPECT_EQ(pair[0], 3);
    EXPECT_EQ(pair[1], 4);
    EXPECT_EQ(in->Tell(in), 4u);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(CloseProfileStream(in));
}

TEST(FileStream, ShortReadReportsBytesGotAndAsked)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.WriteFile("p.icc", Counting(10));
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* stream = NewFileStream(context, file.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    // Offset 6 of 10 leaves four bytes for a request of eight. The result is 0, not the partial
    // count 4; the report is where the shortfall shows.
    ASSERT_TRUE(stream->Seek(stream, 6));
    uint8_t buffer[8] = {};
    EXPECT_EQ(stream->Read(stream, buffer, 1, 8), 0u);
    EXPECT_EQ(reports.lastCode(), ErrorCode::FileError);
    EXPECT_EQ(reports.last(), "Read error. Got 4 bytes, block should be of 8 bytes");

    // Counted in elements: 2 whole 3-byte elements of 4 wanted.
    ASSERT_TRUE(stream->Seek(stream, 3));
    uint8_t big[12] = {};
    // Seven bytes remain after offset 3. They hold two whole elements, reported as 2 x 3 = 6 bytes
    // got, and the odd seventh byte is not counted; 3 x 4 = 12 were asked for.
    EXPECT_EQ(stream->Read(stream, big, 3, 4), 0u);
    EXPECT_EQ(reports.last(), "Read error. Got 6 bytes, block should be of 12 bytes");
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(FileStream, OpenFailuresNameTheFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string missing = dir.File("missing.icc");
    // The parent directories do not exist, and opening for writing does not create them, so this
    // fails even though the mode allows a new file.
    const std::string noDirectory = dir.File("no/such/dir.icc");
    const struct {
        std::string name;
        const char* mode;
        std::string message;
    } cases[] = {
        {missing, "r", "File '" + missing + "' not found"},
        {noDirectory, "w", "Couldn't create '" + noDirectory + "'"},
    };
    ScopedContext context;
    ReportCollector reports(context);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        EXPECT_EQ(NewFileStream(context, c.name.c_str(), c.mode), nullptr);
        EXPECT_EQ(reports.lastCode(), ErrorCode::FileError);
        EXPECT_EQ(reports.last(), c.message);
    }
    // A failed open for reading must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(FileStream, LongFileNameIsCutTo255Characters)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Splitting the length over a folder and a file makes the path exceed 255 characters (200 + 1
    // + 124 already do) while each single name stays under the 255 limit common to file systems.
    const std::string folder = dir.File(std::string(200, 'd'));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/" + std::string(120, 'f') + ".icc";
    ASSERT_GT(file.size(), 255u);
    ScopedContext context;
    ProfileStream* stream = NewFileStream(context, file.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    // Building a string from the field relies on its terminating zero, so this checks the end of
    // the cut name as well as its 255 characters.
    EXPECT_EQ(std::string(stream->PhysicalFile), file.substr(0, 255));
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(FileStream, SeekAndTellFailuresAreReported)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.WriteFile("p.icc", Counting(4));
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* stream = NewFileStream(context, file.c_str(), "r");
    ASSERT_NE(stream, nullptr);

    // Put an unseekable C stream under the record for the two calls.
    int fds[2];
    // A pipe has no position, so both fseek and ftell fail on it.
    ASSERT_EQ(pipe(fds), 0);
    FILE* pipeEnd = fdopen(fds[0], "rb");
    ASSERT_NE(pipeEnd, nullptr);
    // The real FILE* is kept aside and put back before closing. Otherwise CloseProfileStream would
    // act on the pipe, the file would stay open, and the pipe would be closed a second time below.
    void* own = stream->Stream;
    stream->Stream = pipeEnd;
    EXPECT_FALSE(stream->Seek(stream, 0));
    EXPECT_EQ(reports.lastCode(), ErrorCode::FileError);
    EXPECT_EQ(reports.last(), "Seek error; probably corrupted file");
    // A failed Tell returns 0, which is also a valid position; only the report tells the two
    // apart.
    EXPECT_EQ(stream->Tell(stream), 0u);
    EXPECT_EQ(reports.last(), "Tell error; probably corrupted file");
    EXPECT_EQ(reports.reports().size(), 2u);
    stream->Stream = own;

    // fclose also closes fds[0], so just the write end is left to close by hand.
    std::fclose(pipeEnd);
    close(fds[1]);
    EXPECT_TRUE(CloseProfileStream(stream));
}

// ---------------------------------------------------------------------------
// C streams

TEST(StdioStream, MeasuresWholeLengthAndKeepsPosition)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.WriteFile("p.icc", Counting(100));
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, 40, SEEK_SET), 0);
    // Taken now because f may no longer be used once the stream has closed it.
    const int fd = fileno(f);

    ScopedContext context;
    ProfileStream* stream = NewStdioStream(context, f);
    ASSERT_NE(stream, nullptr);
    // The size is that of the whole file, not the 60 bytes left after offset 40. Measuring must
    // also put the position back, which the next two checks confirm from the C side and from the
    // record.
    EXPECT_EQ(stream->ReportedSize, 100u);
    EXPECT_EQ(ftello(f), 40);
    EXPECT_EQ(stream->Tell(stream), 40u);
    EXPECT_STREQ(stream->PhysicalFile, "");
    uint8_t byte = 0;
    EXPECT_EQ(stream->Read(stream, &byte, 1, 1), 1u);
    EXPECT_EQ(byte, 41);

    // Closing the stream closes the caller's C stream.
    ASSERT_TRUE(IsOpenDescriptor(fd));
    EXPECT_TRUE(CloseProfileStream(stream));
    EXPECT_FALSE(IsOpenDescriptor(fd));
}

TEST(StdioStream, UnseekableStreamIsRefusedAndLeftOpen)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* f = fdopen(fds[0], "rb");
    ASSERT_NE(f, nullptr);
    ScopedContext context;
    ReportCollector reports(context);
    // Without a measurable length no stream is made, and ownership of f passes over only on
    // success, so the test closes it itself.
    EXPECT_EQ(NewStdioStream(context, f), nullptr);
    EXPECT_EQ(reports.lastCode(), ErrorCode::FileError);
    EXPECT_EQ(reports.last(), "Cannot get size of stream");
    EXPECT_TRUE(IsOpenDescriptor(fds[0]));  // still the caller's
    std::fclose(f);
    close(fds[1]);
}

// ---------------------------------------------------------------------------
// Memory blocks

TEST(MemoryStream, EmptyBlockFailsTheHeaderRead)
{
    // A null block is refused for reading, so an empty block still needs a real address.
    uint8_t unused = 0;
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* stream = NewMemoryStream(context, &unused, 0, "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReportedSize, 0u);
    uint8_t header[128];
    // The header is asked for as one element of 128 bytes, so nothing short of the full 128 could
    // return 1.
    EXPECT_EQ(stream->Read(stream, header, sizeof header, 1), 0u);
    EXPECT_EQ(reports.lastCode(), ErrorCode::ReadFailed);
    EXPECT_EQ(reports.last(), "Read from memory error. Got 0 bytes, block should be of 128 bytes");
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(MemoryStream, SeekToTheEndSucceedsOneFurtherFails)
{
    std::vector<uint8_t> bytes = Counting(16);
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* stream = NewMemoryStream(context, bytes.data(), 16, "r");
    ASSERT_NE(stream, nullptr);
    // A position equal to the size is valid and means nothing is left to read. Offset 17 is the
    // first one refused, and the refusal leaves the position at 16.
    EXPECT_TRUE(stream->Seek(stream, 16));
    EXPECT_EQ(stream->Tell(stream), 16u);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(stream->Seek(stream, 17));
    EXPECT_EQ(reports.lastCode(), ErrorCode::SeekFailed);
    EXPECT_EQ(reports.last(), "Too few data; probably corrupted profile");
    EXPECT_EQ(stream->Tell(stream), 16u);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(MemoryStream, ReadPastTheEndKeepsPositionAndBuffer)
{
    std::vector<uint8_t> bytes = Counting(10);
    ScopedContext context;
    ReportCollector reports(context);
    ProfileStream* stream = NewMemoryStream(context, bytes.data(), 10, "r");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Seek(stream, 6));

    // Four bytes remain after offset 6, so each row asks for too much. In the last two rows the
    // product is exactly 2 to the power 32, which 32-bit arithmetic would turn into 0 and let
    // through. Their message shows 2147483647, the largest signed 32-bit value, in place of the
    // true size.
    const struct {
        uint32_t size, count;
        const char* message;
    } cases[] = {
        {2, 3, "Read from memory error. Got 4 bytes, block should be of 6 bytes"},
        {5, 1, "Read from memory error. Got 4 bytes, block should be of 5 bytes"},
        // size x count wraps 32 bits: still past the end, never a small read.
        {0x80000000u, 2, "Read from memory error. Got 4 bytes, block should be of 2147483647 bytes"},
        {0x10000u, 0x10000u, "Read from memory error. Got 4 bytes, block should be of 2147483647 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        uint8_t buffer[8];
        // 0xEE does not occur among the source bytes 1 to 10, so finding it afterwards shows that
        // a refused read copied nothing to the start of the buffer.
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(stream->Read(stream, buffer, c.size, c.count), 0u);
        EXPECT_EQ(reports.lastCode(), ErrorCode::ReadFailed);
        EXPECT_EQ(reports.last(), c.message);
        EXPECT_EQ(stream->Tell(stream), 6u);
        EXPECT_EQ(buffer[0], 0xEE);
    }
    uint8_t rest[4] = {};
    // The refused reads left the position at 6, so the last four bytes, 7 to 10, still arrive as
    // two elements of two.
    EXPECT_EQ(stream->Read(stream, rest, 2, 2), 2u);
    EXPECT_EQ(rest[0], 7);
    EXPECT_EQ(rest[3], 10);
    EXPECT_EQ(stream->Tell(stream), 10u);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(MemoryStream, ReadingUsesAPrivateCopy)
{
    std::vector<uint8_t> bytes = Counting(6);
    ScopedContext context;
    ProfileStream* stream = NewMemoryStream(context, bytes.data(), 6, "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReportedSize, 6u);
    // Zeroes the caller's bytes after the stream was made. A stream still reading from this memory
    // would return zeros instead of 1 to 6.
    bytes.assign(6, 0);
    bytes.shrink_to_fit();
    uint8_t back[6] = {};
    EXPECT_EQ(stream->Read(stream, back, 6, 1), 1u);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[5], 6);
    EXPECT_EQ(stream->UsedSpace, 0u);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(MemoryStream, WriteIsCutAtTheEndOfTheBlock)
{
    uint8_t target[8];
    std::memset(target, 0xEE, sizeof target);
    const std::vector<uint8_t> bytes = Counting(10);
    ScopedContext context;
    ReportCollector reports(context);
    // The stream is told of four bytes although target has eight; the upper four are a guard area
    // where an overrun would show.
    ProfileStream* stream = NewMemoryStream(context, target, 4, "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReportedSize, 0u);

    // Ten bytes are offered, four stored, and the call still succeeds without a report. A true
    // result therefore does not mean everything was stored; UsedSpace shows how much was.
    EXPECT_TRUE(stream->Write(stream, 10, bytes.data()));
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[3], 4);
    EXPECT_EQ(target[4], 0xEE);  // nothing beyond the block
    EXPECT_EQ(stream->UsedSpace, 4u);
    EXPECT_EQ(stream->Tell(stream), 4u);

    // At the end of the block nothing is stored, and target[0] shows that the write did not start
    // again from the front.
    EXPECT_TRUE(stream->Write(stream, 2, bytes.data()));
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[4], 0xEE);
    EXPECT_EQ(stream->UsedSpace, 4u);

    // Overwriting earlier bytes does not lower the used space.
    ASSERT_TRUE(stream->Seek(stream, 1));
    // bytes[8] is 9. The write ends at position 2, below the furthest point 4.
    EXPECT_TRUE(stream->Write(stream, 1, bytes.data() + 8));
    EXPECT_EQ(target[1], 9);
    EXPECT_EQ(stream->UsedSpace, 4u);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(CloseProfileStream(stream));
    EXPECT_EQ(target[1], 9);  // the caller's block is not freed
}

TEST(MemoryStream, WritingWithoutABlockFails)
{
    ScopedContext context;
    // Unlike reading, writing accepts a null block at construction even with a size of 100; the
    // failure comes with the first write and leaves position and used space at 0.
    ProfileStream* stream = NewMemoryStream(context, nullptr, 100, "w");
    ASSERT_NE(stream, nullptr);
    const uint8_t byte = 1;
    EXPECT_FALSE(stream->Write(stream, 1, &byte));
    EXPECT_EQ(stream->Tell(stream), 0u);
    EXPECT_EQ(stream->UsedSpace, 0u);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(MemoryStream, ConstructorChecksBlockAndAccessMode)
{
    uint8_t block[4] = {1, 2, 3, 4};
    // In the rows without a message the code is only a filler, as the success branch below does
    // not compare it.
    const struct {
        void* block;
        const char* mode;
        ErrorCode code;
        const char* message;  // null: a stream is made
    } cases[] = {
        {nullptr, "r", ErrorCode::ReadFailed, "Couldn't read profile from NULL pointer"},
        {block, "x", ErrorCode::Unsupported, "Unknown access mode 'x'"},
        {block, "a", ErrorCode::Unsupported, "Unknown access mode 'a'"},
        {block, "rx", ErrorCode::Unspecified, nullptr},  // only the first letter counts
        {block, "w+", ErrorCode::Unspecified, nullptr},
    };
    ScopedContext context;
    ReportCollector reports(context);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        reports.clear();
        ProfileStream* stream = NewMemoryStream(context, c.block, 4, c.mode);
        if (c.message) {
            EXPECT_EQ(stream, nullptr);
            EXPECT_EQ(reports.lastCode(), c.code);
            EXPECT_EQ(reports.last(), c.message);
        } else {
            ASSERT_NE(stream, nullptr);
            EXPECT_TRUE(reports.empty());
            // A reading stream reports the block's size, while a writing stream starts from 0 even
            // though its block holds four bytes.
            EXPECT_EQ(stream->ReportedSize, c.mode[0] == 'r' ? 4u : 0u);
            EXPECT_TRUE(CloseProfileStream(stream));
        }
    }
}

// ---------------------------------------------------------------------------
// The null stream

TEST(NullStream, CountsPositionAndUsedSpace)
{
    ScopedContext context;
    ProfileStream* stream = NewNullStream(context);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReportedSize, 0u);
    std::vector<uint8_t> bytes(128);
    EXPECT_TRUE(stream->Write(stream, 128, bytes.data()));
    EXPECT_TRUE(stream->Seek(stream, 10));
    // Ends at 10 + 4 = 14, below the 128 reached before, so the used space does not change.
    EXPECT_TRUE(stream->Write(stream, 4, bytes.data()));
    EXPECT_EQ(stream->Tell(stream), 14u);
    EXPECT_EQ(stream->UsedSpace, 128u);

    uint8_t untouched = 0xEE;
    // Two elements of three bytes move the position by 6, from 14 to 20. A single byte is enough
    // as destination because this stream stores nothing in it.
    EXPECT_EQ(stream->Read(stream, &untouched, 3, 2), 2u);
    EXPECT_EQ(untouched, 0xEE);
    EXPECT_EQ(stream->Tell(stream), 20u);
    EXPECT_EQ(stream->UsedSpace, 128u);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(NullStream, PositionNeverWrapsPast32Bits)
{
    ScopedContext context;
    ProfileStream* stream = NewNullStream(context);
    ASSERT_NE(stream, nullptr);
    // Seeking is not bound by what was written. From here 0x0F more bytes reach exactly
    // 0xFFFFFFFF, the highest 32-bit position, and that write still succeeds.
    ASSERT_TRUE(stream->Seek(stream, 0xFFFFFFF0u));
    EXPECT_TRUE(stream->Write(stream, 0x0F, nullptr));
    EXPECT_EQ(stream->UsedSpace, 0xFFFFFFFFu);
    // One byte more would wrap the position to 0, so the write fails, the read returns no
    // elements, and the position stays where it was.
    EXPECT_FALSE(stream->Write(stream, 1, nullptr));
    EXPECT_EQ(stream->Read(stream, nullptr, 1, 1), 0u);
    EXPECT_EQ(stream->Tell(stream), 0xFFFFFFFFu);
    EXPECT_TRUE(CloseProfileStream(stream));
}

TEST(ProfileStreamClose, NullStreamPointerIsRefused)
{
    // Constructors return null on failure, so such a result may be passed on to closing and gives
    // false.
    EXPECT_FALSE(CloseProfileStream(nullptr));
}

// ---------------------------------------------------------------------------
// Constructors release everything when memory runs out.

TEST(MemoryStream, FailedCopyIsReportedAndReleased)
{
    // Declared before the context, which uses its plugin: destruction runs in reverse order, so
    // the context goes first while the plugin still exists.
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    ASSERT_NE(context.context, nullptr);
    ReportCollector reports(context);
    std::vector<uint8_t> bytes = Counting(4096);
    // Taken once the context and the collector exist, so that blocks belonging to them are not
    // mistaken for leaks.
    const int before = LimitedMemory::LiveBlocks;
    LimitedMemory::AllocationsLeft = 2;  // the stream record and the block record, not the copy
    EXPECT_EQ(NewMemoryStream(context, bytes.data(), 4096, "r"), nullptr);
    // The counter is static and outlives this test; a small count left in place could refuse
    // allocations made after the call under test.
    LimitedMemory::AllocationsLeft = -1;
    EXPECT_EQ(reports.lastCode(), ErrorCode::ReadFailed);
    EXPECT_EQ(reports.last(), "Couldn't allocate 4096 bytes for profile");
    EXPECT_EQ(LimitedMemory::LiveBlocks, before);
}

TEST(ProfileStreamConstructors, ReleaseEverythingWhenMemoryRunsOut)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir.WriteFile("p.icc", Counting(8));
    LimitedMemory memory;
    ScopedContext context(&memory.plugin.Base);
    ASSERT_NE(context.context, nullptr);
    std::vector<uint8_t> bytes = Counting(8);

    using Make = ProfileStream* (*)(EngineContext*, const std::string&, uint8_t*);
    // Lambdas without captures convert to plain function pointers, so one signature serves all
    // four kinds, each ignoring the arguments it does not need.
    const struct {
        const char* name;
        Make make;
    } kinds[] = {
        {"file", [](EngineContext* c, const std::string& f, uint8_t*) {
             return NewFileStream(c, f.c_str(), "r");
         }},
        {"memory r", [](EngineContext* c, const std::string&, uint8_t* b) {
             return NewMemoryStream(c, b, 8, "r");
         }},
        {"memory w", [](EngineContext* c, const std::string&, uint8_t* b) {
             return NewMemoryStream(c, b, 8, "w");
         }},
        {"null", [](EngineContext* c, const std::string&, uint8_t*) { return NewNullStream(c); }},
    };
    for (const auto& kind : kinds) {
        // Each round lets the constructor get one allocation further before it fails. Reading from
        // memory takes three, as the test above shows, so "memory r" fails in all three rounds,
        // each time with more to release.
        for (int allowed = 0; allowed < 3; ++allowed) {
            SCOPED_TRACE(std::string(kind.name) + " after " + std::to_string(allowed));
            const int before = LimitedMemory::LiveBlocks;
            LimitedMemory::AllocationsLeft = allowed;
            ProfileStream* stream = kind.make(context, file, bytes.data());
            LimitedMemory::AllocationsLeft = -1;
            if (stream) {
                // Success is allowed, since kinds differ in how many blocks they need, but not
                // with zero allocations: the record itself takes one.
                EXPECT_GE(allowed, 1);
                EXPECT_TRUE(CloseProfileStream(stream));
            }
            // Holds on both paths: after a failure the constructor has released its blocks, after
            // a success closing has.
            EXPECT_EQ(LimitedMemory::LiveBlocks, before);
        }
    }

    // A C stream whose record cannot be made stays the caller's.
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    LimitedMemory::AllocationsLeft = 0;
    EXPECT_EQ(NewStdioStream(context, f), nullptr);
    LimitedMemory::AllocationsLeft = -1;
    // Reading 1, the file's first byte, shows that f is still open and still at its start after
    // the refusal.
    EXPECT_EQ(std::fgetc(f), 1);
    std::fclose(f);
}

}  // namespace
}  // namespace cms
