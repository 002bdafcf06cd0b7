// The APP markers of JPEG files: ICC profiles over APP2 markers in both
// directions, the markers carried over to a converted file, the EXIF
// resolution, and the pixel layout a source is read in.
#include "formats/jpeg/fixtures.h"

#include "formats/jpeg/markers.h"

#include "engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace jpegtest;

namespace {

// The i / 251 term shifts the pattern by one every 251 bytes, so it doesn't repeat every 256: with
// seed 0, byte 0 is 0 and byte 256 is 1. Byte 65519, the first of a second full ICC chunk, is 142,
// so swapped or repeated chunks show in a comparison. The seed moves the start: 13, 26 and 39 for
// seeds 1, 2 and 3.
QByteArray patternBytes(int size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 13 + i / 251) & 0xFF);
    return bytes;
}

// The recipe's defaults stay in force apart from size and markers, so the file also has a JFIF
// marker of 72 x 72 dots per inch. exifDensity relies on that as the value an ignored EXIF block
// leaves behind.
QByteArray fileWithMarkers(const std::vector<Marker>& markers)
{
    JpegRecipe recipe;
    recipe.width = recipe.height = 8;
    recipe.markers = markers;
    return makeJpeg(recipe);
}

struct IccResult {
    bool found = false;
    QByteArray profile;
};

// withHeader takes a plain function pointer, so the lambda can't capture anything and the result
// travels through cargo. If the header can't be read, the expectation fails and the result stays
// at "not found" with an empty profile.
IccResult readProfile(const QByteArray& jpeg)
{
    IccResult result;
    EXPECT_TRUE(withHeader(
        jpeg,
        [](j_decompress_ptr decoder, void* cargo) {
            auto* r = static_cast<IccResult*>(cargo);
            uint8_t* bytes = nullptr;
            size_t size = 0;
            r->found = readIccMarkers(decoder, &bytes, &size);
            // QByteArray copies the bytes, so the profile outlives the buffer freed below.
            if (r->found)
                r->profile = QByteArray(reinterpret_cast<const char*>(bytes), int(size));
            // The buffer pointer must agree with the result: set when a profile was found, still
            // null when not.
            EXPECT_EQ(r->found, bytes != nullptr);
            // The caller owns the buffer and releases it with std::free; on failure the pointer is
            // null, which free accepts.
            std::free(bytes);
        },
        &result));
    return result;
}

struct IccWrite {
    const QByteArray* profile;
};

// The empty source array means the callback gets a null source decompressor, which it ignores.
// *written receives the result of writeIccMarkers, separately from whether the file itself could
// be made.
QByteArray writeProfile(const QByteArray& profile, bool* written)
{
    IccWrite cargo{&profile};
    return writeMarkers(
        [](j_decompress_ptr, j_compress_ptr out, void* c) {
            const QByteArray* p = static_cast<IccWrite*>(c)->profile;
            return writeIccMarkers(out, reinterpret_cast<const uint8_t*>(p->constData()),
                                   size_t(p->size()));
        },
        &cargo, QByteArray(), written);
}

}  // namespace

TEST(JpegIccMarkers, ReassemblyFollowsTheSequenceNumbers)
{
    // The three chunks differ in length and content, so a wrong order or a dropped chunk can't
    // give the expected profile.
    const QByteArray a = patternBytes(100, 1), b = patternBytes(70, 2), c = patternBytes(5, 3);
    // At 16 bytes this marker is longer than the 14-byte ICC header, so only its signature tells
    // it apart from a chunk. The explicit length keeps the NUL bytes, at which a plain string
    // constructor would stop.
    const Marker fpxr{JPEG_APP0 + 2, QByteArray("FPXR\0\0\0\0\0\0\0\0\0\0\0\0", 16)};
    // A marker with the header alone carries no chunk and is not counted.
    const Marker headerOnly{JPEG_APP0 + 2, QByteArray("ICC_PROFILE\0\x01\x01", 14)};
    // headerOnly says "1 of 1" while the chunks around it say "of 2": if it were counted, both the
    // repeated number 1 and the differing count would make the reader refuse the profile. Every
    // refused case expects an empty profile, not the part that could be put together.
    const struct {
        const char* name;
        std::vector<Marker> markers;
        bool found;
        QByteArray profile;
    } cases[] = {
        {"one marker", {iccMarker(1, 1, a)}, true, a},
        {"file order differs",
         {iccMarker(3, 3, c), iccMarker(1, 3, a), iccMarker(2, 3, b)},
         true,
         a + b + c},
        {"other APP2 markers between",
         {iccMarker(1, 2, a), fpxr, headerOnly, iccMarker(2, 2, b)},
         true,
         a + b},
        {"no markers", {fpxr}, false, {}},
        {"a sequence number missing", {iccMarker(1, 3, a), iccMarker(3, 3, c)}, false, {}},
        {"a sequence number twice", {iccMarker(1, 2, a), iccMarker(1, 2, b)}, false, {}},
        {"counts differ", {iccMarker(1, 2, a), iccMarker(2, 3, b)}, false, {}},
        {"sequence 0", {iccMarker(0, 1, a), iccMarker(1, 1, b)}, false, {}},
        {"sequence above the count", {iccMarker(1, 1, a), iccMarker(2, 1, b)}, false, {}},
        {"count 0", {iccMarker(1, 0, a)}, false, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const IccResult result = readProfile(fileWithMarkers(test.markers));
        EXPECT_EQ(result.found, test.found);
        EXPECT_EQ(result.profile, test.profile);
    }
}

// Chunks of 65519 bytes, the rest in the last marker, every marker with the
// count; a profile of 70,000 bytes takes two.
TEST(JpegIccMarkers, WritingSplitsIntoFullChunks)
{
    // A marker's 16-bit length holds at most 65535 and includes its own 2 bytes; the signature,
    // sequence and count take 14 more, which leaves 65519 for the chunk. So 65520 bytes spill one
    // byte into a second marker, and 70000 leave 70000 - 65519 = 4481.
    const struct {
        int size;
        std::vector<int> chunks;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {65519, {65519}},
        {65520, {65519, 1}},
        {70000, {65519, 4481}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray profile = patternBytes(c.size);
        bool written = false;
        const DecodedJpeg jpeg = decodeJpeg(writeProfile(profile, &written));
        ASSERT_TRUE(jpeg.ok);
        // An empty profile counts as written too, although it gives no marker at all.
        EXPECT_TRUE(written);
        const std::vector<IccChunk> chunks = iccChunks(jpeg);
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (size_t i = 0; i < chunks.size(); ++i) {
            // Sequence numbers start at 1, not 0.
            EXPECT_EQ(chunks[i].sequence, int(i) + 1);
            EXPECT_EQ(chunks[i].count, int(c.chunks.size()));
            EXPECT_EQ(chunks[i].size, c.chunks[i]);
        }
        // The chunk layout was checked with the fixtures' own reader; here readIccMarkers reads
        // what writeIccMarkers wrote, so the two must also agree with each other.
        QByteArray file = writeProfile(profile, &written);
        const IccResult back = readProfile(file);
        // A file without ICC markers has no profile, so size 0 comes back as not found.
        EXPECT_EQ(back.found, c.size > 0);
        EXPECT_EQ(back.profile, c.size > 0 ? profile : QByteArray());
    }
}

// The count byte holds at most 255: one byte more than 255 full chunks is
// refused before anything is written.
TEST(JpegIccMarkers, WritingStopsAt255Markers)
{
    const int largest = 255 * 65519;
    ASSERT_EQ(largest, 16707345);
    bool written = false;
    const DecodedJpeg fits = decodeJpeg(writeProfile(patternBytes(largest), &written));
    ASSERT_TRUE(fits.ok);
    EXPECT_TRUE(written);
    const std::vector<IccChunk> chunks = iccChunks(fits);
    ASSERT_EQ(chunks.size(), 255u);
    EXPECT_EQ(chunks.back().sequence, 255);
    EXPECT_EQ(chunks.back().count, 255);
    EXPECT_EQ(chunks.back().size, 65519);

    // One byte more would need a 256th marker, a number that the sequence and count bytes can't
    // hold. The refusal only concerns the profile: the file is still finished and decodes without
    // a warning, but carries no ICC marker.
    const DecodedJpeg refused = decodeJpeg(writeProfile(patternBytes(largest + 1), &written));
    ASSERT_TRUE(refused.ok);
    EXPECT_FALSE(written);
    EXPECT_TRUE(iccChunks(refused).empty());
}

// The converter writes its own JFIF, Adobe and ICC markers; XMP and
// Photoshop blocks and the Lab label would describe the old pixels. Each
// kind is recognised only with its whole signature.
TEST(JpegMarkerCopy, KeepsAllButTheReplacedKinds)
{
    // The explicit length keeps the NUL after the address, which belongs to the signature. Without
    // it the array would end there and equal the entry in kept that has no NUL.
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42);
    // Several of these share a marker code with a dropped kind and differ only in signature or
    // length, so a copy that went by the code alone would lose them. The last one has no data and
    // must still be copied.
    const std::vector<Marker> kept = {
        {JPEG_APP0 + 1, exifBlock({true, {{300, 1}}, {{300, 1}}, 2})},
        {JPEG_APP0, QByteArray("JFXX\0\x10", 6)},
        {JPEG_APP0 + 2, QByteArray("FPXR\0\0\0\0\0\0\0\0", 12)},
        {JPEG_APP0 + 5, QByteArray("private data")},
        {JPEG_APP0 + 13, QByteArray("Photoshop")},  // 9 bytes: too short for the block
        {JPEG_APP0 + 1, QByteArray("http://ns.adobe.com/xap/1.0/")},  // no NUL after it
        {JPEG_APP0 + 1, QByteArray("G3FAX")},  // 5 bytes: too short for the label
        {JPEG_APP0 + 15, QByteArray("")},
    };
    // The ICC signature appears both with a chunk and alone, without sequence and count bytes;
    // neither may be carried over.
    const std::vector<Marker> dropped = {
        {JPEG_APP0, QByteArray("JFIF\0\x01\x02\x00\x00\x01\x00\x01\x00\x00", 14)},
        {JPEG_APP0 + 14, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12)},
        iccMarker(1, 1, patternBytes(40)),
        {JPEG_APP0 + 2, QByteArray("ICC_PROFILE\0", 12)},
        {JPEG_APP0 + 1, xmp},
        {JPEG_APP0 + 13, QByteArray("Photoshop 3.0\0", 14)},
        {JPEG_APP0 + 1, QByteArray("G3FAX\0\x07\xCA\x00\xC8", 10)},
    };
    // Interleaved, so the order of what is kept shows.
    std::vector<Marker> all;
    // There is one kept marker more than dropped ones, 8 against 7, so the list both starts and
    // ends with a kept marker.
    for (size_t i = 0; i < kept.size(); ++i) {
        all.push_back(kept[i]);
        if (i < dropped.size())
            all.push_back(dropped[i]);
    }
    JpegRecipe recipe;
    recipe.width = recipe.height = 8;
    // The only JFIF marker of the source is then the one in dropped, and it stands after another
    // marker.
    recipe.jfif = false;
    recipe.markers = all;
    bool written = false;
    const QByteArray copy = writeMarkers(
        [](j_decompress_ptr source, j_compress_ptr out, void*) {
            copyMarkers(source, out);
            return true;
        },
        nullptr, makeJpeg(recipe), &written);
    const DecodedJpeg result = decodeJpeg(copy);
    ASSERT_TRUE(result.ok);
    // The writer's own JFIF marker comes first.
    ASSERT_EQ(result.markers.size(), kept.size() + 1);
    EXPECT_EQ(result.markers[0].code, JPEG_APP0);
    EXPECT_TRUE(result.markers[0].data.startsWith("JFIF"));
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.markers[i + 1].code, kept[i].code);
        EXPECT_EQ(result.markers[i + 1].data, kept[i].data);
    }
}

namespace {

struct Density {
    int unit, x, y;
    bool operator==(const Density&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Density's namespace;
// failures then print the values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Density& d)
{
    return out << "unit " << d.unit << ", " << d.x << " x " << d.y;
}

// The density after readExifDensity of a file whose JFIF marker says 72 dpi.
Density exifDensity(const std::vector<QByteArray>& blocks)
{
    std::vector<Marker> markers;
    for (const QByteArray& block : blocks)
        markers.push_back({JPEG_APP0 + 1, block});
    // No file can give -1, so a callback that never ran can't pass for an unchanged density.
    Density density{-1, -1, -1};
    EXPECT_TRUE(withHeader(
        fileWithMarkers(markers),
        [](j_decompress_ptr decoder, void* cargo) {
            readExifDensity(decoder);
            *static_cast<Density*>(cargo) = {decoder->density_unit, decoder->X_density,
                                              decoder->Y_density};
        },
        &density));
    return density;
}

// Both resolutions are always present here; cases that leave one out call exifBlock directly.
QByteArray exif(std::array<uint32_t, 2> x, std::array<uint32_t, 2> y, std::optional<uint16_t> unit,
                bool littleEndian = true)
{
    return exifBlock({littleEndian, x, y, unit});
}

// A block with a value of its first directory entry replaced.
QByteArray patched(QByteArray block, int at, std::initializer_list<uint8_t> bytes)
{
    // The block is a copy, so the caller's stays as it was. Bytes are overwritten in place and
    // written as given: a value of several bytes must be listed in the block's own byte order, and
    // at must lie inside the block.
    for (uint8_t b : bytes)
        block[at++] = char(b);
    return block;
}

}  // namespace

TEST(JpegExifDensity, ResolutionBecomesDotsPerInch)
{
    const Density jfif{1, 72, 72};
    // Little-endian, so the patches below list the low byte first. A directory entry takes 12
    // bytes: the type lies at offset 2, the count at 4 and the offset of the value at 8.
    const QByteArray dpi300 = exif({300, 1}, {300, 1}, 2);
    // Centimetre values are multiplied by 2.54: 11811/100 gives 299.9994, rounded to 300, and
    // 5906/100 gives 150.01, so 150. 72.49 rounds to 72 and 72.50 to 73. The density fields have
    // 16 bits, hence the limit of 65535, and 1/10 would round to 0 but is held to 1. In the
    // wrapping case, offset 0xFFFFFFFC plus the 8 bytes of a rational is 4 in 32-bit arithmetic,
    // which a bounds check on that sum would accept.
    const struct {
        const char* name;
        std::vector<QByteArray> blocks;
        Density expected;
    } cases[] = {
        {"inch, little-endian", {dpi300}, {1, 300, 300}},
        {"inch, big-endian", {exif({300, 1}, {150, 1}, 2, false)}, {1, 300, 150}},
        {"centimetres", {exif({11811, 100}, {11811, 100}, 3)}, {1, 300, 300}},
        {"centimetres, big-endian", {exif({11811, 100}, {5906, 100}, 3, false)}, {1, 300, 150}},
        {"no unit means inch", {exif({240, 1}, {120, 1}, std::nullopt)}, {1, 240, 120}},
        {"rounded to the nearest", {exif({7249, 100}, {7250, 100}, 2)}, {1, 72, 73}},
        {"held to 65535", {exif({100000000, 1}, {70000, 1}, 2)}, {1, 65535, 65535}},
        {"held to 1", {exif({1, 10}, {0, 1}, 2)}, {1, 1, 1}},
        {"other unit stops", {exif({300, 1}, {300, 1}, 1)}, jfif},
        {"x alone", {exifBlock({true, {{300, 1}}, std::nullopt, 2})}, jfif},
        {"zero denominator", {exif({300, 0}, {300, 1}, 2)}, jfif},
        {"later marker wins", {dpi300, exif({150, 1}, {150, 1}, 2)}, {1, 150, 150}},
        {"later marker without both keeps",
         {dpi300, exifBlock({true, {{150, 1}}, std::nullopt, 2})},
         {1, 300, 300}},
        {"later unit stops the search",
         {dpi300, exif({150, 1}, {150, 1}, 4), exif({100, 1}, {100, 1}, 2)},
         {1, 300, 300}},
        {"not EXIF", {QByteArray("Exif") + exif({300, 1}, {300, 1}, 2).mid(6)}, jfif},
        // The first entry is XResolution: its count, type and offset.
        {"count 2", {patched(dpi300, kExifFirstEntry + 4, {2, 0, 0, 0})}, jfif},
        {"x as SHORT", {patched(dpi300, kExifFirstEntry + 2, {3, 0})}, jfif},
        {"offset past the end", {patched(dpi300, kExifFirstEntry + 8, {0xF0, 0xFF, 0, 0})}, jfif},
        {"offset wraps around",
         {patched(dpi300, kExifFirstEntry + 8, {0xFC, 0xFF, 0xFF, 0xFF})},
         jfif},
        {"directory past the end", {patched(dpi300, kExifTiffStart + 4, {0, 1, 0, 0})}, jfif},
        {"entries cut off", {dpi300.left(kExifFirstEntry + 12 + 6)}, jfif},
        {"header only", {dpi300.left(kExifTiffStart + 6)}, jfif},
        {"entry count too high",
         {patched(dpi300.left(kExifFirstEntry + 36), kExifFirstEntry - 2, {0xFF, 0xFF})},
         jfif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exifDensity(c.blocks), c.expected);
    }
}

// The marker's data may be followed by more bytes in memory: a reader that
// went past the marker's length would find the whole block there.
TEST(JpegExifDensity, NothingBeyondTheMarkerIsRead)
{
    // The array stays whole throughout; only the length given to the marker shrinks.
    QByteArray block = exif({300, 1}, {300, 1}, 2);
    const int full = int(block.size());
    // Both densities must stay at 72 in the cut cases, even where only the last rational is
    // damaged: one readable resolution is not applied alone. The directory cut at 30 bytes ends
    // halfway through its third entry.
    const struct {
        const char* name;
        int length;
        bool found;
    } cases[] = {
        {"whole", full, true},
        {"last rational cut", full - 4, false},
        {"last rational missing", full - 8, false},
        {"directory cut", kExifFirstEntry + 30, false},
        {"directory count cut", kExifFirstEntry - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jpeg_marker_struct marker{};
        marker.marker = JPEG_APP0 + 1;
        marker.data = reinterpret_cast<JOCTET*>(block.data());
        marker.data_length = unsigned(c.length);
        marker.original_length = unsigned(c.length);
        // This decoder is zeroed and never set up by the library, so it has no error manager. The
        // test works only as long as readExifDensity gets by with the marker list and the density
        // fields filled in here.
        jpeg_decompress_struct decoder{};
        decoder.marker_list = &marker;
        decoder.density_unit = 1;
        decoder.X_density = decoder.Y_density = 72;
        readExifDensity(&decoder);
        EXPECT_EQ(decoder.X_density, c.found ? 300 : 72);
        EXPECT_EQ(decoder.Y_density, c.found ? 300 : 72);
    }
}

namespace {

struct PixelType {
    uint32_t format;
    J_COLOR_SPACE out;
};

PixelType pixelTypeOf(const QByteArray& jpeg)
{
    // The format starts at ~0u because 0 is a real answer of jpegPixelType, expected below for
    // CMYK, YCCK and labelled Lab files.
    PixelType type{~0u, JCS_UNKNOWN};
    EXPECT_TRUE(withHeader(
        jpeg,
        [](j_decompress_ptr decoder, void* cargo) {
            auto* t = static_cast<PixelType*>(cargo);
            // This call comes before out_color_space is read because it may change it: for a YCbCr
            // file the library picks RGB output, but with the Lab label YCbCr is expected, so that
            // the stored values arrive unconverted.
            t->format = jpegPixelType(decoder);
            t->out = decoder->out_color_space;
        },
        &type));
    return type;
}

}  // namespace

TEST(JpegPixelType, ByTheFilesColorSpace)
{
    using namespace cms;
    const uint32_t gray8 = PixelFormat::ColorSpace(PixelSpace::Gray) | PixelFormat::Channels(1) |
                           PixelFormat::Bytes(1);
    const uint32_t rgb8 = PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) |
                          PixelFormat::Bytes(1);
    const Marker g3fax{JPEG_APP0 + 1, QByteArray("G3FAX\0\x07\xCA\x00\xC8", 10)};
    // Where given equals stored, the library writes the samples without a colour conversion. The
    // last two cases differ only in the label's length: five bytes are no label, and the file is
    // read as ordinary YCbCr.
    const struct {
        const char* name;
        J_COLOR_SPACE given, stored;
        std::vector<Marker> markers;
        uint32_t format;
        J_COLOR_SPACE out;
    } cases[] = {
        {"gray", JCS_GRAYSCALE, JCS_GRAYSCALE, {}, gray8, JCS_GRAYSCALE},
        {"YCbCr", JCS_RGB, JCS_YCbCr, {}, rgb8, JCS_RGB},
        {"RGB", JCS_RGB, JCS_RGB, {}, rgb8, JCS_RGB},
        {"CMYK", JCS_CMYK, JCS_CMYK, {}, 0, JCS_CMYK},
        {"YCCK", JCS_CMYK, JCS_YCCK, {}, 0, JCS_CMYK},
        {"Lab label", JCS_YCbCr, JCS_YCbCr, {g3fax}, 0, JCS_YCbCr},
        {"label too short", JCS_YCbCr, JCS_YCbCr, {{JPEG_APP0 + 1, "G3FAX"}}, rgb8, JCS_RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.width = recipe.height = 8;
        recipe.given = c.given;
        recipe.stored = c.stored;
        // The library takes any three-component file with a JFIF marker for YCbCr, so the RGB case
        // would be misread if it had one.
        recipe.jfif = c.stored == JCS_GRAYSCALE || c.stored == JCS_YCbCr;
        recipe.markers = c.markers;
        const PixelType type = pixelTypeOf(makeJpeg(recipe));
        EXPECT_EQ(type.format, c.format);
        EXPECT_EQ(type.out, c.out);
    }
}
