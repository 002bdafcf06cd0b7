// Damaged and hostile TIFF files, and files the library cannot write:
// every one ends its job Failed with the code and text of the failure
// table, or copied under policy 2; the source is only read, no output is
// left, and nothing is allocated beyond the limits.
#include "formats/tiff/harness.h"

#include "convert/worker.h"

#include <QDir>
#include <QFile>

namespace tifftest {
namespace {

using TiffDamaged = TiffConvertTest;

QByteArray grayPixels(uint32_t width, uint32_t height)
{
    QByteArray pixels(int(width * height), '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 5);
    return pixels;
}

struct Damage {
    const char* what;
    QByteArray file;
    int code;         // the job's code
    bool sourceText;  // the job's message is the code's with the source path; else
                      // the library's message
};

std::vector<Damage> damagedFiles()
{
    const QByteArray pixels = grayPixels(8, 4);
    std::vector<Damage> cases;
    cases.push_back({"strips outside the file",
                     rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_STRIPOFFSETS, {1u << 20})})}, pixels),
                     JobError::Custom, false});
    cases.push_back({"zero byte counts, LZW",
                     rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_LZW}),
                                              rawLongs(TIFFTAG_STRIPBYTECOUNTS, {0})})},
                             pixels),
                     JobError::Custom, false});
    cases.push_back({"SamplesPerPixel 65535",
                     rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_SAMPLESPERPIXEL, {65535}),
                                              rawShorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_RGB})})},
                             pixels),
                     JobError::UnsupportedVariant, true});
    cases.push_back({"ExtraSamples 20",
                     rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_SAMPLESPERPIXEL, {21}),
                                              rawShorts(TIFFTAG_EXTRASAMPLES,
                                                        std::vector<uint16_t>(20, 2))})},
                             pixels),
                     JobError::UnsupportedVariant, true});
    // The library refuses to read a directory again without a word: the
    // file is corrupted.
    cases.push_back({"a directory that links back to itself",
                     rawTiff({rawGrayEntries(8, 4)}, pixels, true), JobError::FileCorrupted,
                     true});
    cases.push_back({"a loop of two directories",
                     rawTiff({rawGrayEntries(8, 4), rawGrayEntries(8, 4)}, pixels, true),
                     JobError::FileCorrupted, true});
    cases.push_back({"tiles of 2^31 pixels",
                     rawTiff({rawGrayEntriesWith(16, 16, {rawLongs(TIFFTAG_TILEWIDTH, {65536}),
                                                rawLongs(TIFFTAG_TILELENGTH, {32768}),
                                                rawLongs(TIFFTAG_TILEOFFSETS, {8}),
                                                rawLongs(TIFFTAG_TILEBYTECOUNTS, {256})})},
                             pixels),
                     JobError::UnsupportedVariant, true});
    cases.push_back({"an image of 10^10 pixels",
                     rawTiff({rawGrayEntriesWith(100000, 100000, {})}, pixels), JobError::UnsupportedVariant,
                     true});
    cases.push_back({"no Photometric",
                     rawTiff({rawGrayEntries(8, 4, {TIFFTAG_PHOTOMETRIC})}, pixels),
                     JobError::UnsupportedVariant, true});
    cases.push_back({"LZW data that is none",
                     rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_LZW})})},
                             pixels),
                     JobError::Custom, false});
    cases.push_back({"a directory of no entries", QByteArray("II*\0\x08\0\0\0", 8) +
                                                      QByteArray(8, '\0'),
                     JobError::CannotOpenFile, true});
    return cases;
}

TEST_F(TiffDamaged, FailCleanlyWithTheirCodeAndLeaveNothing)
{
    for (const Damage& d : damagedFiles()) {
        SCOPED_TRACE(d.what);
        const QString name = QStringLiteral("damaged");
        auto job = convertBytes(d.file, name);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        if (d.sourceText) {
            EXPECT_EQ(job->message(), jobErrorMessage(d.code, sourcePath(name)));
        } else {
            // The library's own message, not the write failure that stands
            // in when the library said nothing.
            EXPECT_FALSE(job->message().isEmpty());
            EXPECT_NE(job->message(),
                      jobErrorMessage(JobError::CannotWriteFile, outputPath(name)));
        }
        EXPECT_EQ(apptest::readFile(sourcePath(name)), d.file);
        EXPECT_TRUE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Under policy 2 the damaged source is copied as it is and the job is done.
TEST_F(TiffDamaged, PolicyTwoCopiesTheSource)
{
    set("tiff/unhandled", 2);
    for (const Damage& d : damagedFiles()) {
        SCOPED_TRACE(d.what);
        auto job = convertBytes(d.file, QStringLiteral("copied"));
        EXPECT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        EXPECT_EQ(apptest::readFile(outputPath(QStringLiteral("copied"))), d.file);
    }
}

// Codecs the library only decodes, kept under "tiff/compression" -2, and
// JPEG or WebP asked for samples they cannot hold: the library's message.
TEST_F(TiffDamaged, CodecsThatCannotWriteFailWithTheLibrarysText)
{
    const QByteArray pixels = grayPixels(8, 4);
    auto coded = [&](uint16_t compression) {
        return rawTiff({rawGrayEntriesWith(8, 4, {rawShorts(TIFFTAG_COMPRESSION, {compression})})}, pixels);
    };
    struct Case {
        const char* what;
        QByteArray file;
        int compressionSetting;
        const char* outputProfile;
        const char* says;  // part of the library's message
    };
    auto written = [&](const TiffPage& page) {
        std::string error;
        const QString file = path(QStringLiteral("written.tif"));
        EXPECT_TRUE(writeTiff(file, {page}, false, &error)) << error;
        return apptest::readFile(file);
    };
    TiffPage rgb16;
    rgb16.bits = 16;
    TiffPage gray;
    gray.samples = 1;
    gray.photometric = PHOTOMETRIC_MINISBLACK;
    const Case cases[] = {
        {"old-style JPEG", coded(COMPRESSION_OJPEG), -2, "*srgb", "JPEG tables"},
        {"ThunderScan", coded(COMPRESSION_THUNDERSCAN), -2, "*srgb", "Thunder decoder"},
        {"NeXT", coded(COMPRESSION_NEXT), -2, "*srgb", "BitsPerSample = 8"},
        {"JPEG of 16-bit samples", written(rgb16), 7, "*srgb", "not allowed for JPEG"},
        {"WebP of one channel", written(gray), 50001, "*gray22", "WEBP"},
        {"WebP of 16-bit samples", written(rgb16), 50001, "*srgb", "8 bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("tiff/compression", c.compressionSetting);
        set("icc/output_prf", QLatin1String(c.outputProfile));
        auto job = convertBytes(c.file, QStringLiteral("codec"));
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_FALSE(job->message().isEmpty());
        EXPECT_NE(job->message(),
                  jobErrorMessage(JobError::CannotWriteFile, outputPath(QStringLiteral("codec"))));
        EXPECT_TRUE(job->message().contains(QLatin1String(c.says))) << messageOf(*job);
        EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("codec"))));
    }
}

}  // namespace
}  // namespace tifftest
