// The TIFF converter run as a job: processJob with its settings in a
// temporary file, sources written and outputs read with the TIFF library.
// An untagged RGB source converted to the default output "*srgb" is copied
// sample for sample (the policy's smart step), so layouts are checked by
// exact equality; other conversions against transforms made here.
#include "formats/tiff/harness.h"

#include "color/policy.h"
#include "color/profiles.h"
#include "convert/worker.h"
#include "settings/profiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace tifftest {
namespace {

using TiffConvert = TiffConvertTest;

// The shortest whole round trip: convert() writes a page with TiffPage's defaults as the source
// and runs the job, and output() reads the written file back. An untagged RGB page needs no colour
// change, so pixel equality is expected here.
TEST_F(TiffConvert, TheConverterServesTiffJobs)
{
    EXPECT_NE(converterFor(FileFormat::Tiff), nullptr);
    TiffPage page;
    auto job = convert({page});
    EXPECT_EQ(job->formatId(), int(FileFormat::Tiff));
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    EXPECT_EQ(job->progress(), 100);
    const std::vector<TiffImage> pages = output();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].pixels, patternPixels(page));
    // An ICC header holds a creation date and time, so both sides are compared with it taken out
    // of account; a plain byte comparison could differ from run to run.
    EXPECT_EQ(apptest::withoutBuildTime(pages[0].icc), embedded());
    EXPECT_FALSE(pages[0].bigTiff);
}

// 40 by 23 is chosen against the strip and tile sizes used below. 23 is no multiple of 3, 4, 5, 6,
// 7, 8 or 16, and 40 is none of 16 or 32, so last strips are short and edge tiles partly filled.
// Another size could lose those edge cases without any test failing.
TiffPage rgbPage(uint16_t bits, uint16_t format = SAMPLEFORMAT_UINT)
{
    TiffPage page;
    page.width = 40;
    page.height = 23;
    page.bits = bits;
    page.sampleFormat = format;
    return page;
}

// Each layout is read and written back as it was: depth, samples, planes,
// strips or tiles, compression and predictor.
TEST_F(TiffConvert, LayoutsAreKept)
{
    struct Case {
        const char* what;
        TiffPage page;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh 8-bit page and changes just the fields it is about, so nothing
    // carries over from the case before. The parameter is auto because every lambda has a type of
    // its own.
    auto add = [&](const char* what, auto change) {
        Case c{what, rgbPage(8)};
        change(c.page);
        cases.push_back(c);
    };
    add("8-bit strips of 5 rows", [](TiffPage& p) { p.rowsPerStrip = 5; });
    add("16-bit LZW, predictor 2", [](TiffPage& p) {
        p.bits = 16;
        p.compression = COMPRESSION_LZW;
        p.predictor = PREDICTOR_HORIZONTAL;
        p.rowsPerStrip = 4;
    });
    add("8-bit Deflate, predictor 2", [](TiffPage& p) {
        p.compression = COMPRESSION_ADOBE_DEFLATE;
        p.predictor = PREDICTOR_HORIZONTAL;
    });
    add("32-bit float Deflate, predictor 3", [](TiffPage& p) {
        p.bits = 32;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
        p.compression = COMPRESSION_ADOBE_DEFLATE;
        // The floating-point predictor is defined for IEEE float samples, so it goes together with
        // the sample format set above; integer cases use the horizontal one.
        p.predictor = PREDICTOR_FLOATINGPOINT;
        p.rowsPerStrip = 7;
    });
    // Depth alone does not tell this from the 16-bit integer case: the sample format makes it a
    // half float and has to survive as well.
    add("16-bit half float", [](TiffPage& p) {
        p.bits = 16;
        p.sampleFormat = SAMPLEFORMAT_IEEEFP;
    });
    add("PackBits", [](TiffPage& p) { p.compression = COMPRESSION_PACKBITS; });
    add("RGBA, unassociated", [](TiffPage& p) {
        p.samples = 4;
        // The fourth sample must be declared here. Four-sample RGB without an ExtraSamples entry
        // is one of the kinds refused in PixelKindsTheConverterRefuses.
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    });
    add("16-bit RGBA, associated", [](TiffPage& p) {
        p.bits = 16;
        p.samples = 4;
        p.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
        // Opaque: premultiplied colour comes back exactly only there.
        std::vector<uint16_t> words(size_t(p.width) * p.height * 4);
        // The pattern is taken after depth and sample count are set, since it is made for the page
        // as it stands; 40 * 23 * 4 gives 3680 words.
        const std::vector<int> pattern = samplesOf(patternPixels(p), 16);
        // Samples are interleaved, so indexes 3, 7, 11 and so on are alpha and become 65535, while
        // the others keep the pattern. For example, i = 7 is the alpha of the second pixel and i =
        // 8 the red of the third.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = i % 4 == 3 ? 65535 : uint16_t(pattern[i]);
        p.pixels = bytesOf(words);
    });
    add("planar", [](TiffPage& p) {
        p.planar = PLANARCONFIG_SEPARATE;
        // Planes are cut into strips separately: 23 rows in threes give 8 strips a plane, 24 in
        // all, with 2 rows in the last strip of a plane.
        p.rowsPerStrip = 3;
    });
    add("planar 16-bit RGBA, LZW", [](TiffPage& p) {
        p.bits = 16;
        p.samples = 4;
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        p.planar = PLANARCONFIG_SEPARATE;
        p.compression = COMPRESSION_LZW;
        p.rowsPerStrip = 6;
    });
    add("tiled with edge tiles", [](TiffPage& p) {
        // 16 by 16 tiles over 40 by 23 pixels make 3 across and 2 down. The right column holds 8
        // image columns and the bottom row 7 image rows; the rest of those tiles is padding that
        // must not show up in the pixels.
        p.tileWidth = 16;
        p.tileLength = 16;
    });
    add("planar tiles, 16-bit, Deflate", [](TiffPage& p) {
        p.bits = 16;
        p.planar = PLANARCONFIG_SEPARATE;
        // Two tiles across and two down for each plane, 12 in all; the right ones hold 8 of their
        // 32 columns.
        p.tileWidth = 32;
        p.tileLength = 16;
        p.compression = COMPRESSION_ADOBE_DEFLATE;
    });
    // The ASSERTs leave the whole test, so a failed job or a wrong page count also ends the cases
    // after it; the trace names the case that did it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = convert({c.page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const std::vector<TiffImage> pages = output();
        ASSERT_EQ(pages.size(), 1u);
        const TiffImage& out = pages[0];
        // Empty pixels in a page stand for the generated pattern. Just the associated-alpha case
        // brings its own, and it is then compared with those.
        EXPECT_EQ(out.pixels, c.page.pixels.empty() ? patternPixels(c.page) : c.page.pixels);
        EXPECT_EQ(out.bits, c.page.bits);
        EXPECT_EQ(out.sampleFormat, c.page.sampleFormat);
        EXPECT_EQ(out.samples, c.page.samples);
        EXPECT_EQ(out.extraSamples, c.page.extraSamples);
        EXPECT_EQ(out.planar, c.page.planar);
        EXPECT_EQ(out.compression, c.page.compression);
        EXPECT_EQ(out.predictor, c.page.predictor);
        // A tile width of 0 marks a striped page, so the tile checks hold for strips too, with
        // zeros on both sides.
        EXPECT_EQ(out.tiled, c.page.tileWidth != 0);
        EXPECT_EQ(out.tileWidth, c.page.tileWidth);
        EXPECT_EQ(out.tileLength, c.page.tileLength);
        // Rows per strip mean nothing for tiles. For strips, 0 in the source page stands for a
        // single strip, which reads back as the full height of 23.
        if (!out.tiled) {
            EXPECT_EQ(out.rowsPerStrip, c.page.rowsPerStrip ? c.page.rowsPerStrip : c.page.height);
        }
    }
}

// The last strip of an image holds only its own rows: nothing of the
// buffer beyond them reaches the file.
TEST_F(TiffConvert, TheLastStripHoldsOnlyItsRows)
{
    TiffPage page = rgbPage(8);  // 23 rows in strips of 5: 3 rows last
    page.rowsPerStrip = 5;
    auto job = convert({page});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    // The file is opened directly because the test needs the stored byte counts, not decoded
    // pixels; "m" turns off the library's memory mapping.
    TIFF* tiff = TIFFOpen(QFile::encodeName(outputPath(QStringLiteral("image"))).constData(), "rm");
    ASSERT_NE(tiff, nullptr);
    const uint64_t* counts = nullptr;
    // The array belongs to the open TIFF: it is not freed here and must be read before TIFFClose.
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts));
    // This has to stop the test on a mismatch, because counts is indexed up to 4 below.
    ASSERT_EQ(TIFFNumberOfStrips(tiff), 5u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i], 5u * 40 * 3);
    // 360 bytes against 600 for a full strip; together 4 * 600 + 360 = 2760, exactly 40 * 23 * 3.
    // A last strip padded to five rows would count 600.
    EXPECT_EQ(counts[4], 3u * 40 * 3);
    TIFFClose(tiff);
}

TEST_F(TiffConvert, EveryPageIsConvertedInOrder)
{
    std::vector<TiffPage> pages(3, rgbPage(8));
    for (int i = 0; i < 3; ++i) {
        pages[i].width = 10 + i;  // told apart by their size
        pages[i].subfileType = FILETYPE_PAGE;
        pages[i].pageNumber = i;
        pages[i].pageCount = 3;
    }
    // The pages now differ in kind, 8-bit RGB, 16-bit RGB and 8-bit gray, so a format or transform
    // wrongly carried from one page to the next would change depth, samples or pixels.
    pages[1].bits = 16;
    pages[2].samples = 1;
    pages[2].photometric = PHOTOMETRIC_MINISBLACK;
    auto job = convert(pages);
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    const std::vector<TiffImage> out = output();
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].width, 10u + i);
        EXPECT_TRUE(out[i].hasPageNumber);
        EXPECT_EQ(out[i].pageNumber, i);
        EXPECT_EQ(out[i].pageCount, 3);
        EXPECT_EQ(out[i].icc.isEmpty(), false);
    }
    EXPECT_EQ(out[0].pixels, patternPixels(pages[0]));
    EXPECT_EQ(out[1].pixels, patternPixels(pages[1]));
    EXPECT_EQ(out[1].bits, 16);
    // Gray to "*srgb" is a conversion: three samples out.
    EXPECT_EQ(out[2].samples, 3);
}

// A page the converter does not take ends the job: the pages before it go
// with the output, and an older file of the destination's name stays.
TEST_F(TiffConvert, APageThatFailsRemovesTheOutput)
{
    std::vector<TiffPage> pages(3, rgbPage(8));
    // The first two pages are convertible and just the third is CMYK, so the refusal comes when
    // the job has already taken pages.
    pages[2].samples = 4;
    pages[2].photometric = PHOTOMETRIC_SEPARATED;
    pages[2].inkSet = INKSET_CMYK;
    const QByteArray older = "last week's output";
    // The older file is put at the destination before the job runs, so that the checks below can
    // tell an untouched file from a replaced or deleted one.
    apptest::writeFile(outputPath(QStringLiteral("image")), older);
    auto job = convert(pages);
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), jobErrorMessage(JobError::UnsupportedVariant,
                                              sourcePath(QStringLiteral("image"))));
    EXPECT_EQ(apptest::readFile(outputPath(QStringLiteral("image"))), older);
    // Hidden files are listed too: a partial output left under a dotted name would appear here as
    // a second entry.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("image.tif")});
}

TEST_F(TiffConvert, PixelKindsTheConverterRefuses)
{
    struct Case {
        const char* what;
        uint16_t photometric, samples, bits;
    } cases[] = {
        {"CMYK", PHOTOMETRIC_SEPARATED, 4, 8},
        {"YCbCr", PHOTOMETRIC_YCBCR, 3, 8},
        {"CIELab", PHOTOMETRIC_CIELAB, 3, 8},
        {"ICCLab", PHOTOMETRIC_ICCLAB, 3, 16},
        {"1-bit gray", PHOTOMETRIC_MINISBLACK, 1, 1},
        {"4-bit gray", PHOTOMETRIC_MINISBLACK, 1, 4},
        {"32-bit integer RGB", PHOTOMETRIC_RGB, 3, 32},
        {"RGB of four channels", PHOTOMETRIC_RGB, 4, 8},
        {"gray of two channels", PHOTOMETRIC_MINISBLACK, 2, 8},
        {"transparency mask", PHOTOMETRIC_MASK, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra samples stay empty whatever the case sets, which is what leaves the fourth RGB
        // channel and the second gray channel undeclared.
        TiffPage page = rgbPage(8);
        page.photometric = c.photometric;
        page.samples = c.samples;
        page.bits = c.bits;
        page.width = 16;  // whole bytes for 1- and 4-bit rows
        // Depths below a byte get their rows filled directly: 16 pixels take 2 bytes at 1 bit and
        // 8 bytes at 4 bits, so 46 and 184 bytes for 23 rows.
        if (c.bits < 8)
            page.pixels.assign(page.height * rowBytes(page), 0x5A);
        std::string error;
        const QString source = sourcePath(QStringLiteral("refused"));
        apptest::writeFile(source, QByteArray());
        ASSERT_TRUE(writeTiff(source, {page}, false, &error)) << error;
        // The job is put together by hand here, from a source already written, a new job for it
        // and processJob. The cases share one source and one output name, so an output left by one
        // case would also fail the check of the next.
        auto job = model.addJob(source, outputPath(QStringLiteral("refused")), false);
        processJob(job, settings.get());
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), jobErrorMessage(JobError::UnsupportedVariant, source));
        EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("refused"))));
    }
}

TEST_F(TiffConvert, BigTiffGivesBigTiff)
{
    // The last argument asks for a BigTIFF source. No setting is touched, so the kind of the
    // output has to follow from the input; the first test checks the classic counterpart.
    auto job = convert({rgbPage(16)}, QStringLiteral("big"), true);
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    const std::vector<TiffImage> out = output(QStringLiteral("big"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].bigTiff);
    EXPECT_EQ(out[0].pixels, patternPixels(rgbPage(16)));
}

TiffPage pageWithMetadata()
{
    TiffPage page = rgbPage(8);
    page.texts = {{TIFFTAG_DOCUMENTNAME, "document"},  {TIFFTAG_COPYRIGHT, "(c) nobody"},
                  {TIFFTAG_IMAGEDESCRIPTION, "a test"}, {TIFFTAG_MAKE, "maker"},
                  {TIFFTAG_MODEL, "model"},             {TIFFTAG_PAGENAME, "page one"},
                  {TIFFTAG_SOFTWARE, "the tests"},      {TIFFTAG_DATETIME, "2024:01:02 03:04:05"},
                  {TIFFTAG_ARTIST, "an artist"},        {TIFFTAG_HOSTCOMPUTER, "a host"},
                  {TIFFTAG_TARGETPRINTER, "a press"}};
    // The length is passed because the data contains zero bytes; without it the array would end at
    // the first of them.
    page.photoshop = QByteArray("8BIM\x04\x04\0\0\0\0\0\0", 12);
    // The two resolutions differ so that swapped axes would be noticed, and unit and orientation
    // are not TIFF's defaults of inch and top-left, so losing a tag shows as well.
    page.xResolution = 300;
    page.yResolution = 150;
    page.resolutionUnit = RESUNIT_CENTIMETER;
    page.orientation = ORIENTATION_BOTRIGHT;
    return page;
}

TEST_F(TiffConvert, MetadataIsCarriedOverUnlessRemoved)
{
    const TiffPage page = pageWithMetadata();
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "remove_info" : "kept");
        set("remove_info", remove);
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const std::vector<TiffImage> out = output();
        ASSERT_EQ(out.size(), 1u);
        // The whole map is compared, so a tag too many fails just like a missing one. Of the
        // eleven texts, one is expected to remain when information is removed.
        std::map<uint32_t, std::string> expected;
        if (remove)
            expected[TIFFTAG_TARGETPRINTER] = "a press";  // a presentation tag
        else
            expected.insert(page.texts.begin(), page.texts.end());
        EXPECT_EQ(out[0].texts, expected);
        EXPECT_EQ(out[0].photoshop, remove ? QByteArray() : page.photoshop);
        // Resolution and orientation stay.
        EXPECT_TRUE(out[0].hasResolution);
        EXPECT_FLOAT_EQ(out[0].xResolution, 300);
        EXPECT_FLOAT_EQ(out[0].yResolution, 150);
        EXPECT_EQ(out[0].resolutionUnit, RESUNIT_CENTIMETER);
        EXPECT_EQ(out[0].orientation, ORIENTATION_BOTRIGHT);
    }
}

TEST_F(TiffConvert, TheOutputProfileIsEmbeddedUnlessSwitchedOff)
{
    auto job = convert({rgbPage(8)});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    EXPECT_EQ(apptest::withoutBuildTime(output()[0].icc), embedded());
    // Without this, the comparison above could also hold for two empty arrays.
    EXPECT_FALSE(embedded().isEmpty());

    set("dont_embed", true);
    // The second run writes to the same output name, so the empty profile read below also shows
    // that the earlier file was replaced.
    job = convert({rgbPage(8)});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    EXPECT_TRUE(output()[0].icc.isEmpty());
}

// The embedded profile is the input's when its colour space is the pixels';
// a profile of another space, or bytes that are no profile, leave the
// default input profile.
TEST_F(TiffConvert, EmbeddedInputProfileOrTheDefault)
{
    // Takes ownership of the handle, which is released when the lambda returns. Serialising takes
    // two calls: with a null buffer the first gives the size, and the second fills an array of
    // that size. The checks are EXPECTs because an ASSERT cannot be used in a function that
    // returns a value.
    auto bytesOfProfile = [](cms::ProfileHandle* profile) {
        apptest::ProfilePtr owned(profile);
        uint32_t size = 0;
        EXPECT_TRUE(cms::SerializeProfileToMemory(profile, nullptr, &size));
        QByteArray bytes(qsizetype(size), '\0');
        EXPECT_TRUE(cms::SerializeProfileToMemory(profile, bytes.data(), &size));
        return bytes;
    };
    const QByteArray adobe = bytesOfProfile(openProfile(QStringLiteral("*argb")));
    const QByteArray gray = bytesOfProfile(openProfile(QStringLiteral("*gray22")));

    TiffPage page = rgbPage(8);
    page.icc = adobe;
    auto job = convert({page});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    // AdobeRGB to sRGB: saturated colours move.
    EXPECT_NE(output()[0].pixels, patternPixels(page));

    // Gray does not fit RGB pixels and the text is no profile. In both cases the job must still
    // end Done, and exact equality shows that the page was treated like an untagged one.
    for (const QByteArray& other : {gray, QByteArray("not a profile at all, not at all")}) {
        page.icc = other;
        job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        EXPECT_EQ(output()[0].pixels, patternPixels(page));
    }
}

// Gray stored as MinIsWhite and a single ink (0 is no ink) are the
// complement of MinIsBlack: the same picture converts to the same pixels.
TEST_F(TiffConvert, InvertedGraysConvertLikeMinIsBlack)
{
    for (uint16_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        TiffPage black = rgbPage(bits);
        black.samples = 1;
        black.photometric = PHOTOMETRIC_MINISBLACK;
        // The pattern is stored in the page explicitly, after the sample count is set, because the
        // complement below is computed from these bytes.
        black.pixels = patternPixels(black);
        TiffPage white = black;
        const int top = bits == 8 ? 255 : 65535;
        std::vector<int> values = samplesOf(black.pixels, bits);
        // Each sample v becomes top - v: 200 turns into 55 at 8 bits, and 1000 into 64535 at 16
        // bits. The 16-bit samples have to be subtracted as whole words, so they are unpacked and
        // packed again.
        if (bits == 8) {
            for (uint8_t& v : white.pixels)
                v = uint8_t(top - v);
        } else {
            std::vector<uint16_t> words;
            for (int v : values)
                words.push_back(uint16_t(top - v));
            white.pixels = bytesOf(words);
        }
        white.photometric = PHOTOMETRIC_MINISWHITE;
        // The ink page keeps the samples of the MinIsWhite page, since 0 means white paper in
        // both; what changes is how the file describes them.
        TiffPage ink = white;
        ink.photometric = PHOTOMETRIC_SEPARATED;
        ink.inkSet = INKSET_MULTIINK;
        ink.numberOfInks = 1;

        auto job = convert({black}, QStringLiteral("black"));
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const std::vector<uint8_t> expected = output(QStringLiteral("black"))[0].pixels;
        // The gray ramp is not flat after conversion.
        EXPECT_NE(expected.front(), expected.back());
        for (const TiffPage& page : {white, ink}) {
            job = convert({page}, QStringLiteral("other"));
            ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
            EXPECT_EQ(output(QStringLiteral("other"))[0].pixels, expected);
        }
    }
}

// "*lab": TIFF's CIELab with signed a* and b* in 8 and 16 bits, ICCLab
// floats with "tiff/outbps" 32; never planar, and with no profile inside.
TEST_F(TiffConvert, LabOutputIsSignedCieLab)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    TiffPage page;
    page.width = 3;
    page.height = 1;
    page.pixels = {255, 255, 255, 0, 0, 0, 119, 119, 119};  // white, black, L* 50
    // The same interleaved bytes serve both pages and the same Lab values are expected, so the
    // planar source shows that its planes are joined for the contiguous output.
    TiffPage planar = page;
    planar.planar = PLANARCONFIG_SEPARATE;
    const struct {
        int outbps;
        uint16_t photometric, bits, format;
    } cases[] = {
        {8, PHOTOMETRIC_CIELAB, 8, SAMPLEFORMAT_UINT},
        {16, PHOTOMETRIC_CIELAB, 16, SAMPLEFORMAT_UINT},
        {32, PHOTOMETRIC_ICCLAB, 32, SAMPLEFORMAT_IEEEFP},
    };
    for (const auto& c : cases) {
        for (const TiffPage& source : {page, planar}) {
            SCOPED_TRACE(testing::Message() << c.outbps << " bits, planar config "
                                            << source.planar);
            set("tiff/outbps", c.outbps);
            auto job = convert({source});
            ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
            const TiffImage out = output()[0];
            EXPECT_EQ(out.photometric, c.photometric);
            EXPECT_EQ(out.bits, c.bits);
            EXPECT_EQ(out.sampleFormat, c.format);
            EXPECT_EQ(out.planar, PLANARCONFIG_CONTIG);
            EXPECT_TRUE(out.icc.isEmpty());
            // L*, a*, b* of the three pixels.
            std::vector<double> lab;
            // L* spreads 0 to 255 over 0 to 100, while a* and b* are signed bytes: 255 reads as
            // 100 in the first sample of a pixel but as -1 in the other two.
            if (c.bits == 8) {
                for (size_t i = 0; i < out.pixels.size(); ++i)
                    lab.push_back(i % 3 == 0 ? out.pixels[i] / 2.55 : int8_t(out.pixels[i]));
            } else if (c.bits == 16) {
                // Here 65280 reads as an L* of 100, and a* and b* are signed with 8 fractional
                // bits, so 0xFF00 is -1.0.
                const std::vector<int> v = samplesOf(out.pixels, 16);
                for (size_t i = 0; i < v.size(); ++i)
                    lab.push_back(i % 3 == 0 ? v[i] / 652.8 : int16_t(v[i]) / 256.0);
            } else {
                // The floats are the Lab values themselves and need no scaling.
                for (float v : floatsOf(out.pixels))
                    lab.push_back(v);
            }
            ASSERT_EQ(lab.size(), 9u);
            // The tolerance of 1.0 leaves room for 8-bit rounding: one step is about 0.39 in L*
            // and a full 1 in a* or b*. An L* of 50 is stored as 127 or 128, which reads as 49.8
            // or 50.2.
            const double expected[9] = {100, 0, 0, 0, 0, 0, 50, 0, 0};
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(lab[i], expected[i], 1.0) << i;
        }
    }
}

// The largest difference of two 8-bit buffers; 256 when their sizes differ.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // A byte difference is at most 255, so a start of 256 survives the loop, which runs over the
    // common length. Two empty buffers give 0.
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// "tiff/compression" 7 writes JPEG strips of 8 rows at the quality the
// setting stands for: the same pixels the library encodes at that quality
// itself.
TEST_F(TiffConvert, JpegOutputInStripsOfEightRows)
{
    set("tiff/compression", 7);
    set("jpeg/quality", 6);  // 50 %
    TiffPage page = rgbPage(8);
    // The source strips are deliberately not 8 rows high, so the 8 read back cannot be the
    // source's value kept. 23 rows then make strips of 8, 8 and 7.
    page.rowsPerStrip = 5;
    auto job = convert({page});
    ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
    const TiffImage out = output()[0];
    EXPECT_EQ(out.compression, COMPRESSION_JPEG);
    EXPECT_EQ(out.rowsPerStrip, 8u);
    EXPECT_EQ(out.strips, 3u);

    // The reference needs the same strip height as well as the same quality, because strips are
    // encoded separately and other cuts would give other blocks. The source reaches the encoder
    // unchanged, so the decoded pixels must match exactly.
    TiffPage reference = page;
    reference.compression = COMPRESSION_JPEG;
    reference.rowsPerStrip = 8;
    reference.jpegQuality = 50;
    std::string error;
    ASSERT_TRUE(writeTiff(path(QStringLiteral("reference.tif")), {reference}, false, &error))
        << error;
    std::vector<TiffImage> encoded;
    ASSERT_TRUE(readTiff(path(QStringLiteral("reference.tif")), &encoded, &error)) << error;
    EXPECT_EQ(out.pixels, encoded[0].pixels);
    // Shows that the samples really went through a lossy encoding and were not stored as they
    // were.
    EXPECT_GT(largestDifference(out.pixels, patternPixels(page)), 0);
}

// "tiff/compression" 50001 with "webp/quality" 12 is lossless; a lower
// quality is not. (The library's lossless coding keeps no colour under an
// alpha of 0: those pixels are left out of the comparison.)
TEST_F(TiffConvert, WebpOutputLosslessAtTheTopQuality)
{
    set("tiff/compression", 50001);
    for (int quality : {12, 9}) {
        SCOPED_TRACE(quality);
        set("webp/quality", quality);
        TiffPage page = rgbPage(8);
        page.samples = 4;
        page.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage out = output()[0];
        EXPECT_EQ(out.compression, COMPRESSION_WEBP);
        EXPECT_EQ(out.rowsPerStrip, 8u);
        const std::vector<uint8_t> in = patternPixels(page);
        // The loop below indexes both buffers by the size of the input, so a size mismatch has to
        // end the test here.
        ASSERT_EQ(out.pixels.size(), in.size());
        size_t differing = 0;
        // i / 4 * 4 + 3 is the alpha of the pixel that sample i belongs to: for i = 6 it is 7.
        // Where that alpha is 0, the pixel's four samples are not counted.
        for (size_t i = 0; i < in.size(); ++i)
            differing += in[i / 4 * 4 + 3] != 0 && out.pixels[i] != in[i];
        if (quality == 12)
            EXPECT_EQ(differing, 0u);
        else
            EXPECT_GT(differing, 0u);
    }
}

// JPEG and WebP sources are decoded and, kept, encoded again.
TEST_F(TiffConvert, JpegAndWebpSources)
{
    for (uint16_t compression : {COMPRESSION_JPEG, COMPRESSION_WEBP}) {
        SCOPED_TRACE(compression);
        TiffPage page = rgbPage(8);
        page.compression = compression;
        page.rowsPerStrip = 16;
        page.jpegQuality = 100;
        const QString name = QStringLiteral("coded");
        auto job = convert({page}, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        // A JPEG source already differs from the pattern, so the output is compared with what the
        // library decodes from the source file. This leaves just the loss of the second encoding
        // to measure.
        std::vector<TiffImage> source;
        std::string error;
        ASSERT_TRUE(readTiff(sourcePath(name), &source, &error)) << error;
        const TiffImage out = output(name)[0];
        EXPECT_EQ(out.compression, compression);
        // A second JPEG encoding at the top quality moves samples a little;
        // WebP at "webp/quality" 12 is lossless.
        EXPECT_LE(largestDifference(out.pixels, source[0].pixels),
                  compression == COMPRESSION_JPEG ? 6 : 0);
    }
}

}  // namespace
}  // namespace tifftest
