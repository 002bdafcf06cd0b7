// The "iccProfile" attribute type and the converter's own streams.
#include "formats/exr/fixtures.h"

#include "formats/exr/attribute.h"
#include "formats/exr/streams.h"
#include "formats/limits.h"

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfStdIO.h>
#include <ImfStringAttribute.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace exrtest;

namespace {

// The zero in the middle shows up code that would treat the bytes as a C string; the differing
// values show which prefix was kept.
const std::vector<uint8_t> kBytes = {'a', 'c', 's', 'p', 0, 1, 2, 3};

// Null data and an empty profile both come out as an empty vector, so tests that care about the
// difference look at data() itself.
std::vector<uint8_t> bytesOf(const iccProfileAttribute& attribute)
{
    if (!attribute.data())
        return {};
    return std::vector<uint8_t>(attribute.data(), attribute.data() + attribute.size());
}

TEST(ExrIccProfileAttribute, RegisteredOnceUnderItsTypeName)
{
    EXPECT_TRUE(registerIccProfileAttribute());
    // The library throws when a type name is registered twice, so the second call has to notice
    // the first and still report success.
    EXPECT_TRUE(registerIccProfileAttribute());
    EXPECT_TRUE(Imf::Attribute::knownType("iccProfile"));
    // newAttribute hands over ownership, hence the delete at the end. The cast also proves that
    // the factory made this class and not an opaque attribute.
    Imf::Attribute* made = Imf::Attribute::newAttribute("iccProfile");
    auto* profile = dynamic_cast<iccProfileAttribute*>(made);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->data(), nullptr);
    EXPECT_EQ(profile->size(), 0u);
    EXPECT_STREQ(profile->typeName(), "iccProfile");
    delete made;
}

TEST(ExrIccProfileAttribute, CopiesHoldTheirOwnBytes)
{
    iccProfileAttribute attribute(kBytes.data(), kBytes.size());
    EXPECT_EQ(bytesOf(attribute), kBytes);
    Imf::Attribute* copy = attribute.copy();
    // Copying from an empty attribute empties this one. Had copy() shared the buffer, the next
    // check would see the loss in the copy.
    attribute.copyValueFrom(iccProfileAttribute());
    EXPECT_EQ(bytesOf(*dynamic_cast<iccProfileAttribute*>(copy)), kBytes);

    // Starts with three bytes and takes eight, so both the size and the buffer must be replaced,
    // not just overwritten in place.
    iccProfileAttribute target(kBytes.data(), 3);
    target.copyValueFrom(*copy);
    EXPECT_EQ(bytesOf(target), kBytes);
    target.copyValueFrom(iccProfileAttribute());
    EXPECT_EQ(target.data(), nullptr);
    EXPECT_EQ(target.size(), 0u);
    delete copy;
}

TEST(ExrIccProfileAttribute, ErrorsCarryTheirTexts)
{
    iccProfileAttribute attribute(kBytes.data(), kBytes.size());
    try {
        attribute.copyValueFrom(Imf::StringAttribute("text"));
        ADD_FAILURE() << "no exception";
    } catch (const Iex::TypeExc& e) {
        EXPECT_STREQ(e.what(), "Expected an iccProfile attribute.");
    }
    // The type is checked before anything is released: a refused copy leaves the old bytes in
    // place.
    EXPECT_EQ(bytesOf(attribute), kBytes);

    Imf::StdOSStream out;
    try {
        iccProfileAttribute().writeValueTo(out, 2);
        ADD_FAILURE() << "no exception";
    } catch (const Iex::NullExc& e) {
        EXPECT_STREQ(e.what(), "Profile not initialized.");
    }
    // Uses the same stream as the refused write. The exact match below therefore also shows that
    // the empty attribute put nothing out before it threw, and that the value is written without a
    // length of its own.
    attribute.writeValueTo(out, 2);
    EXPECT_EQ(out.str(), std::string(kBytes.begin(), kBytes.end()));
}

// The declared size is a file's claim: bytes are read as they come, a file
// that ends early throws, and a size above the cap is refused unread.
TEST(ExrIccProfileAttribute, ReadsWhatTheFileHolds)
{
    const std::string bytes(kBytes.begin(), kBytes.end());
    const struct {
        const char* name;
        int declared;
        bool reads;
    } cases[] = {
        {"all", int(bytes.size()), true},
        {"part", 3, true},
        {"more than the file", int(bytes.size()) + 1, false},
        {"60 MiB in 8 bytes", 60 << 20, false},
        {"above the cap", int(ConversionLimits::kMaxEmbeddedBytes) + 1, false},
        {"negative", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Imf::StdISStream in;
        in.str(bytes);
        // The attribute starts out with two bytes so that a failed read has something to clear.
        // Afterwards data() must be null: neither the old profile nor a half-read one may remain.
        iccProfileAttribute attribute(kBytes.data(), 2);
        if (c.reads) {
            attribute.readValueFrom(in, c.declared, 2);
            EXPECT_EQ(bytesOf(attribute),
                      std::vector<uint8_t>(kBytes.begin(), kBytes.begin() + c.declared));
        } else {
            EXPECT_THROW(attribute.readValueFrom(in, c.declared, 2), Iex::InputExc);
            EXPECT_EQ(attribute.data(), nullptr);
        }
    }
}

// A FILE whose writes fail once limit bytes have been written in all,
// wherever they go: the chunk tables the library writes last are refused.
struct LimitedSink {
    size_t limit;
    // Counts every byte accepted and never goes down, so going back to overwrite a chunk table
    // uses up the limit as well.
    size_t written = 0;
    off64_t position = 0;
};

// The FILE keeps a pointer to the sink, which must outlive it. No close function is set, so fclose
// leaves the counts readable.
FILE* limitedFile(LimitedSink* sink)
{
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char*, size_t size) -> ssize_t {
        auto* s = static_cast<LimitedSink*>(cookie);
        // A write that would pass the limit is refused whole and not counted, so written stays the
        // sum of the accepted writes.
        if (s->written + size > s->limit)
            return -1;
        s->written += size;
        s->position += off64_t(size);
        return ssize_t(size);
    };
    // The new position must go back through offset, as stdio takes it from there. SEEK_END is
    // refused, because the sink stores no data and keeps no end.
    functions.seek = [](void* cookie, off64_t* offset, int whence) {
        auto* s = static_cast<LimitedSink*>(cookie);
        if (whence == SEEK_SET)
            s->position = *offset;
        else if (whence == SEEK_CUR)
            s->position += *offset;
        else
            return -1;
        *offset = s->position;
        return 0;
    };
    FILE* file = fopencookie(sink, "w", functions);
    // Without a buffer each write reaches the sink at once; with one, a failure could first appear
    // in fclose, after the stream's state has been read.
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// Writes a small file through an ExrOutputStream on file: whether the
// stream failed, and what the library reported (empty: nothing).
struct WriteResult {
    bool failed = false;
    std::string reported;
};

WriteResult writeSmallFile(FILE* file)
{
    WriteResult result;
    // Declared outside the try block so that it outlives the output object, whose destructor still
    // writes to it.
    ExrOutputStream stream(file, "limited");
    // Both corners are inclusive: 0 to 7 is 8 by 8, the 64 pixels below. A HALF takes 2 bytes, so
    // a line is 16 bytes, which gives the slice its strides.
    const Imath::Box2i window(Imath::V2i(0, 0), Imath::V2i(7, 7));
    Imf::Header header(window, window);
    header.channels().insert("Y", Imf::Channel(Imf::HALF));
    header.compression() = Imf::NO_COMPRESSION;
    header.setType(Imf::SCANLINEIMAGE);
    std::vector<half> pixels(64, half(0.5f));
    try {
        Imf::MultiPartOutputFile output(stream, &header, 1);
        Imf::OutputPart part(output, 0);
        Imf::FrameBuffer frame;
        frame.insert("Y", Imf::Slice(Imf::HALF, reinterpret_cast<char*>(pixels.data()), 2, 16));
        part.setFrameBuffer(frame);
        part.writePixels(8);
    } catch (const std::exception& e) {
        result.reported = e.what();
    }
    // Must be read after the try block: the chunk table is written when output is destroyed at the
    // block's end, and an earlier look would miss that failure.
    result.failed = stream.failed();
    return result;
}

// The library writes its chunk table last, while its output file object
// is destroyed, and says nothing when that write fails: the stream
// remembers.
TEST(ExrOutputStream, RemembersAFailureTheLibrarySwallows)
{
    // The first run measures how many bytes the file takes in all. Both runs write the same
    // content, so a limit one byte lower lets everything through except the write that completes
    // the total.
    LimitedSink unlimited{size_t(-1)};
    FILE* file = limitedFile(&unlimited);
    ASSERT_NE(file, nullptr);
    const WriteResult whole = writeSmallFile(file);
    std::fclose(file);
    EXPECT_FALSE(whole.failed);
    EXPECT_EQ(whole.reported, "");

    LimitedSink sink{unlimited.written - 1};
    file = limitedFile(&sink);
    ASSERT_NE(file, nullptr);
    const WriteResult cut = writeSmallFile(file);
    std::fclose(file);
    EXPECT_TRUE(cut.failed);
    // The empty report is the point of the test: no exception came out of the library, and only
    // failed() tells that the file is incomplete.
    EXPECT_EQ(cut.reported, "");
}

TEST(ExrOutputStream, ShortWriteThrows)
{
    // Linux fails each write to this device as if the disk were full. The stream is unbuffered so
    // that the error comes in write() itself and not at a later flush.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    ExrOutputStream stream(full, "/dev/full");
    EXPECT_THROW(stream.write("abcd", 4), Iex::IoExc);
    EXPECT_TRUE(stream.failed());
    std::fclose(full);
}

TEST(ExrInputStream, ReadPastTheEndThrows)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("abcdef", file);
    std::rewind(file);
    ExrInputStream stream(file, "six bytes");
    char buffer[8] = {};
    EXPECT_TRUE(stream.read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(stream.tellg(), 4u);
    // Only two of the six bytes are left, and a short read must not pass for a full one. After
    // clear() and a seek the stream is usable again.
    EXPECT_THROW(stream.read(buffer, 4), Iex::InputExc);
    stream.clear();
    stream.seekg(1);
    EXPECT_TRUE(stream.read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "bc");
    // 2^63 is one more than a signed 64-bit file offset can hold, so it must be refused rather
    // than turn negative.
    EXPECT_THROW(stream.seekg(uint64_t(1) << 63), Iex::InputExc);
    std::fclose(file);
}

}  // namespace

namespace {

// The headers are walked before the library reads them: an attribute that
// declares more than the file holds, or more than an embedded block may
// take, is refused before anything is allocated for it.
TEST(ExrHeaderWalk, RefusesAttributesLargerThanTheFile)
{
    PartSpec part = rgbaPart(Imf::HALF, 8, 6);
    part.texts = {{"owner", "someone"}};
    PartSpec second = part;
    const std::vector<uint8_t> single = writeExr({part});
    const std::vector<uint8_t> multi = writeExr({part, second});
    ASSERT_FALSE(single.empty());
    ASSERT_FALSE(multi.empty());
    // Takes the file by value: each case damages its own copy, and only the four size bytes
    // change.
    auto withSize = [](std::vector<uint8_t> file, const char* name, int32_t size) {
        const AttributePlace place = findAttribute(file, name);
        EXPECT_TRUE(place.found) << name;
        if (place.found)
            putInt32(file, place.sizeOffset, size);
        return file;
    };
    // An attribute's value starts after its size field, so a size equal to that of the whole file
    // is bound to run past the end.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool within;
    } cases[] = {
        {"one part", single, true},
        {"two parts", multi, true},
        {"a text of 1 GiB", withSize(single, "owner", 1 << 30), false},
        {"a text one byte past the file", withSize(single, "owner", int32_t(single.size())),
         false},
        {"negative size", withSize(single, "owner", -1), false},
        {"second part's list cut", std::vector<uint8_t>(multi.begin(), multi.begin() + 400),
         false},
        {"magic only", std::vector<uint8_t>(single.begin(), single.begin() + 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), file), c.bytes.size());
        // The walk has to start at the beginning wherever the file stands, and has to leave it
        // there, after a refusal too, for whoever reads next.
        std::fseek(file, 17, SEEK_SET);
        EXPECT_EQ(exrHeadersWithinLimits(file), c.within);
        EXPECT_EQ(std::ftell(file), 0);
        std::fclose(file);
    }
}

}  // namespace
