// What the TIFF converter reads from a directory's tags and writes into the
// output's: the pixel format word, the format's own tags, and the tags
// carried over, each kind of tag through its own copier.
#include "formats/tiff/harness.h"

#include "formats/tiff/tags.h"
#include "tiff/formatter.h"

#include "engine.h"

#include <QFile>

#include <cstring>
#include <memory>

namespace tifftest {
namespace {

using namespace cms;

// These tests check how the converter reads and writes TIFF tags, using small files built from
// TiffPage descriptions. A source page goes to disk and is reopened for reading, while an output
// is a fresh write handle whose fields are queried in memory. The first two tests cover the pixel
// format word in each direction, from directory to word and from word to tags. The others run the
// single-tag copiers, then tiffCopyTags, from a source handle to an output handle. An expected
// word of 0 stands for a directory that is refused.
class TiffTags : public TiffConvertTest {
protected:
    // The page written and opened again for reading.
    TiffPtr reopened(const TiffPage& page, const QString& name = QStringLiteral("tags"))
    {
        // A failed write is only recorded here, because a fatal assertion cannot be used in a
        // function that returns a value. The open is still tried, so callers have to check the
        // handle for null.
        std::string error;
        EXPECT_TRUE(writeTiff(path(name + QStringLiteral(".tif")), {page}, false, &error))
            << error;
        // The "m" in the mode turns off libtiff's memory mapping. Two pages that are open at the
        // same time need different names, since the name alone decides the path.
        return TiffPtr(TIFFOpen(QFile::encodeName(path(name + QStringLiteral(".tif"))).constData(),
                                "rm"));
    }
    // A new file open for writing; its fields are read back from the handle.
    TiffPtr written(const QString& name = QStringLiteral("written"))
    {
        // Mode "w" truncates an existing file, so loops can use the default name again once the
        // previous handle is closed.
        return TiffPtr(
            TIFFOpen(QFile::encodeName(path(name + QStringLiteral(".tif"))).constData(), "w"));
    }
};

// Takes a plain number as well as a PixelSpace constant, which the multi-ink cases need for codes
// such as 16 and 29.
constexpr uint32_t space(uint32_t code)
{
    return PixelFormat::ColorSpace(code);
}

TEST_F(TiffTags, PixelTypeOfEachKindOfDirectory)
{
    using namespace PixelFormat;
    struct Case {
        const char* what;
        TiffPage page;
        // The word tiffPixelType has to return, compared whole, so an extra flag fails the case
        // just as a missing one does.
        uint32_t format;
    };
    std::vector<Case> cases;
    // Each case starts from the default page at 4 by 2 pixels and alters only what its callback
    // touches. The callback runs at once and the page is stored by value, so callbacks may capture
    // loop variables by reference.
    auto add = [&](const char* what, uint32_t format, auto change) {
        Case c{what, TiffPage(), format};
        c.page.width = 4;
        c.page.height = 2;
        change(c.page);
        cases.push_back(c);
    };
    // The empty callback shows what the other cases build on: the default page is 8-bit RGB with
    // three interleaved samples.
    add("8-bit RGB", space(PixelSpace::Rgb) | Channels(3) | Bytes(1), [](TiffPage&) {});
    // In MinIsWhite data zero means white, so the word must carry Inverted or the grays would come
    // out as negatives.
    add("16-bit MinIsWhite", space(PixelSpace::Gray) | Channels(1) | Bytes(2) | Inverted,
        [](TiffPage& p) {
            p.bits = 16;
            p.samples = 1;
            p.photometric = PHOTOMETRIC_MINISWHITE;
        });
    add("8-bit MinIsBlack", space(PixelSpace::Gray) | Channels(1) | Bytes(1), [](TiffPage& p) {
        p.samples = 1;
        p.photometric = PHOTOMETRIC_MINISBLACK;
    });
    // A single associated alpha sets Premultiplied. Four samples split into three colour channels
    // and one extra.
    add("float RGBA, associated",
        space(PixelSpace::Rgb) | Channels(3) | Extra(1) | Bytes(4) | Float | Premultiplied,
        [](TiffPage& p) {
            p.bits = 32;
            p.sampleFormat = SAMPLEFORMAT_IEEEFP;
            p.samples = 4;
            p.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
        });
    add("half-float gray", space(PixelSpace::Gray) | Channels(1) | Bytes(2) | Float,
        [](TiffPage& p) {
            p.bits = 16;
            p.sampleFormat = SAMPLEFORMAT_IEEEFP;
            p.samples = 1;
            p.photometric = PHOTOMETRIC_MINISBLACK;
        });
    // Five samples give three channels and two extras. Premultiplied is absent although the first
    // extra is associated, unlike the case with a lone alpha.
    add("RGB and two extras, the first associated",
        space(PixelSpace::Rgb) | Channels(3) | Extra(2) | Bytes(1), [](TiffPage& p) {
            p.samples = 5;
            p.extraSamples = {EXTRASAMPLE_ASSOCALPHA, EXTRASAMPLE_UNSPECIFIED};
        });
    add("planar RGB", space(PixelSpace::Rgb) | Channels(3) | Bytes(1) | Planar,
        [](TiffPage& p) { p.planar = PLANARCONFIG_SEPARATE; });
    // With one sample there is only one plane, which is laid out like interleaved data, so the
    // Planar flag is not expected.
    add("planar of one sample", space(PixelSpace::Gray) | Channels(1) | Bytes(1),
        [](TiffPage& p) {
            p.samples = 1;
            p.photometric = PHOTOMETRIC_MINISBLACK;
            p.planar = PLANARCONFIG_SEPARATE;
        });
    // The expected word equals that of unsigned 16-bit RGB: the signed sample format leaves no
    // trace in it.
    add("signed 16-bit, read as unsigned", space(PixelSpace::Rgb) | Channels(3) | Bytes(2),
        [](TiffPage& p) {
            p.bits = 16;
            p.sampleFormat = SAMPLEFORMAT_INT;
        });
    // Among the multi-ink words listed, the space code is the ink count plus 14: 2 gives 16, 5
    // gives 19 and 15 gives 29. A single ink is treated as inverted gray, because more ink means
    // darker.
    const struct {
        uint16_t inks;
        uint32_t format;
    } inks[] = {
        {1, space(PixelSpace::Gray) | Channels(1) | Bytes(1) | Inverted},
        {2, space(16) | Channels(2) | Bytes(1)},
        {3, space(17) | Channels(3) | Bytes(1)},
        {4, 0},
        {5, space(19) | Channels(5) | Bytes(1)},
        {15, space(29) | Channels(15) | Bytes(1)},
    };
    for (const auto& ink : inks)
        add("separated", ink.format, [&](TiffPage& p) {
            p.samples = ink.inks;
            p.photometric = PHOTOMETRIC_SEPARATED;
        });
    add("palette", kTiffPaletteFormat, [](TiffPage& p) {
        p.samples = 1;
        p.photometric = PHOTOMETRIC_PALETTE;
        // A TIFF colour map holds one table each for red, green and blue with an entry per index,
        // so 8-bit indices need 3 * 256 = 768 values.
        p.colorMap.assign(3 * 256, 0x1234);
    });
    // Doubles are refused on input, although the output test below expects 64-bit float tags to be
    // written.
    add("64-bit float", 0, [](TiffPage& p) {
        p.bits = 64;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
    });
    // The sample format stays at its default here, so 32 bits are accepted as float in the case
    // above but not as integers.
    add("32-bit integers", 0, [](TiffPage& p) { p.bits = 32; });
    add("YCbCr", 0, [](TiffPage& p) { p.photometric = PHOTOMETRIC_YCBCR; });
    for (const Case& c : cases) {
        // The sample count is part of the trace because all the ink cases share the name
        // "separated".
        SCOPED_TRACE(testing::Message() << c.what << ", " << c.page.samples << " samples");
        TiffPtr tiff = reopened(c.page);
        ASSERT_NE(tiff, nullptr);
        EXPECT_EQ(tiffPixelType(tiff.get()), c.format);
    }
}

TEST_F(TiffTags, FormatTagsOfEachOutputLayout)
{
    using namespace PixelFormat;
    const struct {
        const char* what;
        uint32_t format;
        // False means the function must refuse the format; the remaining columns are then
        // placeholders that are not compared.
        bool written;
        // The bit depth follows the byte count, except that Bytes(0) stands for 8-byte samples and
        // so expects 64. Signed Lab maps to CIELAB, while float and version-2 Lab map to ICCLAB. A
        // 0 for inkSet or inks means the tag is not expected.
        uint16_t bits, samples, photometric, sampleFormat, planar, inkSet, inks;
        std::vector<uint16_t> extras;
    } cases[] = {
        {"8-bit RGB", space(PixelSpace::Rgb) | Channels(3) | Bytes(1), true, 8, 3,
         PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"16-bit gray", space(PixelSpace::Gray) | Channels(1) | Bytes(2), true, 16, 1,
         PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"float RGBA, premultiplied",
         space(PixelSpace::Rgb) | Channels(3) | Extra(1) | Bytes(4) | Float | Premultiplied, true,
         32, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, PLANARCONFIG_CONTIG, 0, 0,
         {EXTRASAMPLE_ASSOCALPHA}},
        {"planar RGB and two alphas", space(PixelSpace::Rgb) | Channels(3) | Extra(2) | Bytes(1) |
                                          Planar,
         true, 8, 5, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, PLANARCONFIG_SEPARATE, 0, 0,
         {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNASSALPHA}},
        {"doubles", space(PixelSpace::Gray) | Channels(1) | Bytes(0) | Float, true, 64, 1,
         PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"CMYK", space(PixelSpace::Cmyk) | Channels(4) | Bytes(1), true, 8, 4,
         PHOTOMETRIC_SEPARATED, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, INKSET_CMYK, 0, {}},
        {"five inks", space(19) | Channels(5) | Bytes(2), true, 16, 5, PHOTOMETRIC_SEPARATED,
         SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, INKSET_MULTIINK, 5, {}},
        {"signed Lab", space(PixelSpace::Lab) | Channels(3) | Bytes(1) | SignedLab, true, 8, 3,
         PHOTOMETRIC_CIELAB, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"float Lab", space(PixelSpace::Lab) | Channels(3) | Bytes(4) | Float, true, 32, 3,
         PHOTOMETRIC_ICCLAB, SAMPLEFORMAT_IEEEFP, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"version-2 Lab", space(PixelSpace::LabV2) | Channels(3) | Bytes(2), true, 16, 3,
         PHOTOMETRIC_ICCLAB, SAMPLEFORMAT_UINT, PLANARCONFIG_CONTIG, 0, 0, {}},
        {"XYZ", space(PixelSpace::Xyz) | Channels(3) | Bytes(2), false, 0, 0, 0, 0, 0, 0, 0, {}},
        {"CMY", space(PixelSpace::Cmy) | Channels(3) | Bytes(1), false, 0, 0, 0, 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiffPtr tiff = written();
        ASSERT_NE(tiff, nullptr);
        bool isFloat = false;
        // The result is asserted for refused formats too, before the loop skips their tag checks.
        ASSERT_EQ(tiffWriteFormatTags(tiff.get(), c.format, &isFloat), c.written);
        if (!c.written)
            continue;
        EXPECT_EQ(isFloat, IsFloatFormat(c.format));
        // TIFFGetField leaves its argument alone when a tag is not set, so these starting values
        // are what an absent tag compares as.
        uint16_t bits = 0, samples = 0, photometric = 0, planar = 0;
        // Unsigned is the TIFF default, so a directory without this tag passes as unsigned.
        uint16_t sampleFormat = SAMPLEFORMAT_UINT, inkSet = 0, inks = 0;
        TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetField(tiff.get(), TIFFTAG_SAMPLEFORMAT, &sampleFormat);
        TIFFGetField(tiff.get(), TIFFTAG_INKSET, &inkSet);
        TIFFGetField(tiff.get(), TIFFTAG_NUMBEROFINKS, &inks);
        uint16_t extraCount = 0;
        uint16_t* extras = nullptr;
        std::vector<uint16_t> extraKinds;
        // The array belongs to the library and lives no longer than the handle, so it is copied.
        // Without the tag the vector stays empty, which matches cases without extras.
        if (TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extras))
            extraKinds.assign(extras, extras + extraCount);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(photometric, c.photometric);
        EXPECT_EQ(sampleFormat, c.sampleFormat);
        EXPECT_EQ(planar, c.planar);
        EXPECT_EQ(inkSet, c.inkSet);
        EXPECT_EQ(inks, c.inks);
        EXPECT_EQ(extraKinds, c.extras);
    }
}

// Each copier carries its kind of tag over as it is, and leaves a tag the
// source lacks out.
TEST_F(TiffTags, EachKindOfTagIsCopiedAsItIs)
{
    TiffPage page;
    page.orientation = ORIENTATION_LEFTBOT;
    page.subfileType = FILETYPE_PAGE;
    // A fractional value that a float holds exactly, so a copier passing the resolution through an
    // integer would be caught.
    page.xResolution = 299.5f;
    page.yResolution = 72;
    page.texts = {{TIFFTAG_ARTIST, "someone"}};
    // The length is given because the block contains zero bytes; read as a C string it would end
    // after 6 of its 14 bytes.
    page.photoshop = QByteArray("8BIM\x04\x0c\0\0\0\0\0\x02\xAB\xCD", 14);
    // Number and count differ, so swapping the two values of this tag would show.
    page.pageNumber = 4;
    page.pageCount = 9;
    // Both sources stay open together, hence the separate file names.
    TiffPtr full = reopened(page, QStringLiteral("full"));
    TiffPtr bare = reopened(TiffPage(), QStringLiteral("bare"));
    ASSERT_NE(full, nullptr);
    ASSERT_NE(bare, nullptr);

    TiffPtr out = written();
    EXPECT_TRUE(copyShortTag(full.get(), out.get(), TIFFTAG_ORIENTATION));
    EXPECT_TRUE(copyLongTag(full.get(), out.get(), TIFFTAG_SUBFILETYPE));
    EXPECT_TRUE(copyFloatTag(full.get(), out.get(), TIFFTAG_XRESOLUTION));
    EXPECT_TRUE(copyAsciiTag(full.get(), out.get(), TIFFTAG_ARTIST));
    EXPECT_TRUE(copyBlockTag(full.get(), out.get(), TIFFTAG_PHOTOSHOP));
    EXPECT_TRUE(copyPageNumber(full.get(), out.get()));
    uint16_t orientation = 0, pageNumber = 0, pageCount = 0;
    uint32_t subfile = 0, size = 0;
    float resolution = 0;
    // The text and block pointers refer to memory owned by the output handle, which must stay open
    // until they have been compared.
    const char* artist = nullptr;
    const void* block = nullptr;
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_ORIENTATION, &orientation));
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_SUBFILETYPE, &subfile));
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_XRESOLUTION, &resolution));
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_ARTIST, &artist));
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_PHOTOSHOP, &size, &block));
    ASSERT_TRUE(TIFFGetField(out.get(), TIFFTAG_PAGENUMBER, &pageNumber, &pageCount));
    EXPECT_EQ(orientation, ORIENTATION_LEFTBOT);
    EXPECT_EQ(subfile, uint32_t(FILETYPE_PAGE));
    EXPECT_FLOAT_EQ(resolution, 299.5f);
    EXPECT_STREQ(artist, "someone");
    EXPECT_EQ(QByteArray(static_cast<const char*>(block), qsizetype(size)), page.photoshop);
    EXPECT_EQ(pageNumber, 4);
    EXPECT_EQ(pageCount, 9);

    TiffPtr empty = written(QStringLiteral("empty"));
    // True here means that nothing went wrong, not that something was copied: a missing tag is no
    // failure.
    EXPECT_TRUE(copyShortTag(bare.get(), empty.get(), TIFFTAG_ORIENTATION));
    EXPECT_TRUE(copyLongTag(bare.get(), empty.get(), TIFFTAG_SUBFILETYPE));
    EXPECT_TRUE(copyFloatTag(bare.get(), empty.get(), TIFFTAG_XRESOLUTION));
    EXPECT_TRUE(copyAsciiTag(bare.get(), empty.get(), TIFFTAG_ARTIST));
    EXPECT_TRUE(copyBlockTag(bare.get(), empty.get(), TIFFTAG_PHOTOSHOP));
    EXPECT_TRUE(copyPageNumber(bare.get(), empty.get()));
    // Only the return values count from here on; the variables may still hold what was read from
    // the first output.
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_ORIENTATION, &orientation));
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_SUBFILETYPE, &subfile));
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_XRESOLUTION, &resolution));
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_ARTIST, &artist));
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_PHOTOSHOP, &size, &block));
    EXPECT_FALSE(TIFFGetField(empty.get(), TIFFTAG_PAGENUMBER, &pageNumber, &pageCount));
}

// The geometry, the compression with its codec's settings, and the
// Predictor, as tiffCopyTags leaves them on the output.
TEST_F(TiffTags, CompressionAndGeometry)
{
    // Strips of 6 rows are deliberately not a multiple of 8, so a codec that needs blocks of 8 has
    // to change them.
    TiffPage lzw;
    lzw.width = 30;
    lzw.height = 20;
    lzw.rowsPerStrip = 6;
    lzw.compression = COMPRESSION_LZW;
    lzw.predictor = PREDICTOR_HORIZONTAL;
    // Inherits the LZW compression and predictor and differs only in layout. TIFF requires tile
    // sides to be multiples of 16.
    TiffPage tiled = lzw;
    tiled.tileWidth = 16;
    tiled.tileLength = 16;
    const struct {
        const char* what;
        const TiffPage* page;
        // The compression asked for. Both negative values, -2 and -7, keep the source's LZW.
        int setting;
        uint16_t compression;
        uint32_t rowsPerStrip;  // 0: tiled
        // Expected only where the source's compression is kept; choosing a compression drops the
        // source's predictor.
        bool predictor;
        int quality;  // the codec's pseudo-tag; 0 none
        int webpLossless;
    } cases[] = {
        {"kept, with its predictor", &lzw, -2, COMPRESSION_LZW, 6, true, 0, 0},
        {"a value that is no compression keeps it", &lzw, -7, COMPRESSION_LZW, 6, true, 0, 0},
        {"chosen: no predictor", &lzw, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_ADOBE_DEFLATE, 6,
         false, 0, 0},
        {"none", &lzw, COMPRESSION_NONE, COMPRESSION_NONE, 6, false, 0, 0},
        {"JPEG in strips of 8", &lzw, COMPRESSION_JPEG, COMPRESSION_JPEG, 8, false, 58, 0},
        {"WebP, lossy", &lzw, COMPRESSION_WEBP, COMPRESSION_WEBP, 8, false, 58, 0},
        {"JPEG tiles", &tiled, COMPRESSION_JPEG, COMPRESSION_JPEG, 0, false, 58, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("jpeg/quality", 7);  // 58 %
        set("webp/quality", 7);
        TiffPtr in = reopened(*c.page);
        TiffPtr out = written();
        ASSERT_NE(in, nullptr);
        uint16_t compression = 0;
        ASSERT_TRUE(tiffCopyTags(settings.get(), in.get(), out.get(), false, c.setting,
                                 &compression));
        EXPECT_EQ(compression, c.compression);
        uint16_t stored = 0, predictor = 0;
        TIFFGetField(out.get(), TIFFTAG_COMPRESSION, &stored);
        // The compression reported to the caller and the one set on the output must agree, as both
        // are compared with the same column.
        EXPECT_EQ(stored, c.compression);
        // Tests whether the tag is present, not its value.
        EXPECT_EQ(TIFFGetField(out.get(), TIFFTAG_PREDICTOR, &predictor) == 1, c.predictor);
        uint32_t width = 0, length = 0, rows = 0;
        TIFFGetField(out.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(out.get(), TIFFTAG_IMAGELENGTH, &length);
        EXPECT_EQ(width, 30u);
        EXPECT_EQ(length, 20u);
        EXPECT_EQ(TIFFIsTiled(out.get()) != 0, c.rowsPerStrip == 0);
        if (c.rowsPerStrip) {
            // The source's 6 rows stay 6 for LZW, Deflate and no compression, and become 8 for
            // JPEG and WebP.
            TIFFGetField(out.get(), TIFFTAG_ROWSPERSTRIP, &rows);
            EXPECT_EQ(rows, c.rowsPerStrip);
        } else {
            // Width and length were already checked as image size, so they are reused for the tile
            // size.
            TIFFGetField(out.get(), TIFFTAG_TILEWIDTH, &width);
            TIFFGetField(out.get(), TIFFTAG_TILELENGTH, &length);
            EXPECT_EQ(width, 16u);
            EXPECT_EQ(length, 16u);
        }
        // Quality is a setting of the codec, so it is read only through the tag of the codec in
        // use. For other compressions it stays 0, as the table expects.
        int quality = 0;
        if (c.compression == COMPRESSION_JPEG)
            TIFFGetField(out.get(), TIFFTAG_JPEGQUALITY, &quality);
        if (c.compression == COMPRESSION_WEBP)
            TIFFGetField(out.get(), TIFFTAG_WEBP_LEVEL, &quality);
        EXPECT_EQ(quality, c.quality);
    }
}

TEST_F(TiffTags, WebpAboveNinetyNineIsLossless)
{
    // Two neighbouring settings on either side of the switch: 11 stands for level 92 and stays
    // lossy, 12 stands for level 100 and turns lossless on.
    for (int setting : {11, 12}) {
        SCOPED_TRACE(setting);
        set("webp/quality", setting);
        TiffPtr in = reopened(TiffPage());
        TiffPtr out = written();
        uint16_t compression = 0;
        ASSERT_TRUE(tiffCopyTags(settings.get(), in.get(), out.get(), false, COMPRESSION_WEBP,
                                 &compression));
        int level = 0, lossless = 0;
        TIFFGetField(out.get(), TIFFTAG_WEBP_LEVEL, &level);
        TIFFGetField(out.get(), TIFFTAG_WEBP_LOSSLESS, &lossless);
        EXPECT_EQ(level, setting == 11 ? 92 : 100);
        EXPECT_EQ(lossless, setting == 11 ? 0 : 1);
    }
}

}  // namespace
}  // namespace tifftest
