// The runner on a folder of TIFF files written by the converter tests'
// fixtures: the ones the converter takes, a CMYK one it refuses and a
// damaged one; each job's status and the run's exit code.
#include "convert_file_support.h"

#include "formats/tiff/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace runnertest;
using namespace tifftest;

// Each test gets its own fixture, so its own temporary folder with eight source files in "in". The
// "out" folder is only named here, not created. The bool parameter decides whether run() adds
// --calling-thread.
class TiffFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("in"));
        destination = home.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(sources));

        // Each page starts from the fixture's defaults and changes just the fields its case is
        // about; rgb keeps them all.
        TiffPage rgb;
        TiffPage tiled;
        // 40 by 30 is no multiple of the 16 by 16 tile, so a plane needs 3 by 2 tiles (48 by 32)
        // and the right and bottom ones are partly padding.
        tiled.width = 40;
        tiled.height = 30;
        tiled.bits = 16;
        tiled.planar = PLANARCONFIG_SEPARATE;
        tiled.tileWidth = 16;
        tiled.tileLength = 16;
        tiled.compression = COMPRESSION_ADOBE_DEFLATE;
        TiffPage floats;
        floats.bits = 32;
        floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
        TiffPage palette;
        palette.samples = 1;
        palette.photometric = PHOTOMETRIC_PALETTE;
        // TIFF stores a colour map as all reds, then all greens, then all blues, so the channel is
        // the outer loop. The factor 257 widens 8 bits to 16: 255 becomes 65535, and entry 200 of
        // the second channel is 400 % 256 = 144, stored as 37008.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                palette.colorMap.push_back(uint16_t(((i * (c + 1)) % 256) * 257));
        TiffPage gray;
        gray.samples = 1;
        gray.photometric = PHOTOMETRIC_MINISWHITE;
        TiffPage cmyk;
        cmyk.samples = 4;
        cmyk.photometric = PHOTOMETRIC_SEPARATED;
        cmyk.inkSet = INKSET_CMYK;

        write(QStringLiteral("rgb.tif"), {rgb});
        write(QStringLiteral("tiled.tif"), {tiled});
        write(QStringLiteral("floats.tif"), {floats});
        write(QStringLiteral("palette.tif"), {palette});
        // Integer and float pages share one file, so the converter must choose the Lab encoding
        // page by page.
        write(QStringLiteral("pages.tif"), {rgb, gray, floats});
        write(QStringLiteral("big.tif"), {rgb}, true);
        write(QStringLiteral("cmyk.tif"), {cmyk});
        // Its strip lies past the end of the file.
        writeBytes(sources + QStringLiteral("/damaged.tif"),
                   rawTiff({rawGrayEntriesWith(8, 4, {rawLongs(TIFFTAG_STRIPOFFSETS, {1u << 20})})},
                           QByteArray(32, '\x10')));
    }

    // A failed assertion returns from this helper alone, so SetUp goes on to the next file. The
    // failure is still fatal for the test: GoogleTest does not run the body after it.
    void write(const QString& name, const std::vector<TiffPage>& pages, bool big = false)
    {
        std::string error;
        ASSERT_TRUE(writeTiff(sources + QLatin1Char('/') + name, pages, big, &error)) << error;
    }

    QString source(const char* name) const { return sources + QLatin1Char('/') + name; }
    QString output(const char* name) const { return destination + QLatin1Char('/') + name; }

    // The destination has to be the last argument, after the options and all the sources.
    RunResult run(const QStringList& options)
    {
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        // These paths are spelled exactly as source() builds them, which matters because the tests
        // look jobs up by that string.
        for (const QFileInfo& file : QDir(sources).entryInfoList(QDir::Files, QDir::Name))
            args << file.filePath();
        return runConvertFile(args << destination, home.path());
    }

    // Deletes the folder and all it holds when the fixture is destroyed.
    QTemporaryDir home;
    QString sources, destination;
};

// The six of the eight sources that convert. A file added to SetUp also changes the line counts
// and the summary text the tests expect.
constexpr const char* kConverted[] = {"rgb.tif",   "tiled.tif", "floats.tif",
                                      "palette.tif", "pages.tif", "big.tif"};

// Into Lab at the sources' depths: signed CIELab from the formatter plug-in
// that the runner's start-up registers, ICCLab floats from floats.
TEST_P(TiffFolder, EachFileGetsItsStatusAndAFailureFailsTheRun)
{
    const RunResult result = run({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*lab")});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(result.lines, 8) << result.out.toStdString();
    for (const char* name : kConverted) {
        SCOPED_TRACE(name);
        // value() yields a default JobLine when the path has no entry, so a job that was never
        // reported shows up in the checks below.
        const JobLine line = result.jobs.value(source(name));
        EXPECT_EQ(line.status, QLatin1String("Done")) << line.message.toStdString();
        EXPECT_EQ(line.format, QLatin1String("TIFF"));
        EXPECT_EQ(line.destination, output(name));
        std::vector<TiffImage> pages;
        std::string error;
        ASSERT_TRUE(readTiff(output(name), &pages, &error)) << error;
        std::vector<TiffImage> in;
        ASSERT_TRUE(readTiff(source(name), &in, &error)) << error;
        // Both lists are indexed with the same i below, so unequal page counts must stop the test
        // here.
        ASSERT_EQ(pages.size(), in.size());
        EXPECT_EQ(pages[0].bigTiff, in[0].bigTiff);
        for (size_t i = 0; i < pages.size(); ++i) {
            // The encoding follows the source page: for pages.tif the first two pages are expected
            // as CIELab and the third, which holds floats, as ICCLab. Gray and palette sources
            // also end up with three samples.
            const bool floats = in[i].sampleFormat == SAMPLEFORMAT_IEEEFP;
            EXPECT_EQ(pages[i].photometric, floats ? PHOTOMETRIC_ICCLAB : PHOTOMETRIC_CIELAB);
            EXPECT_EQ(pages[i].bits, in[i].bits);
            EXPECT_EQ(pages[i].samples, 3);
        }
    }
    const JobLine cmyk = result.jobs.value(source("cmyk.tif"));
    EXPECT_EQ(cmyk.status, QLatin1String("Failed"));
    EXPECT_EQ(cmyk.message,
              QStringLiteral("Unsupported format variant '%1'").arg(source("cmyk.tif")));
    const JobLine damaged = result.jobs.value(source("damaged.tif"));
    EXPECT_EQ(damaged.status, QLatin1String("Failed"));
    EXPECT_TRUE(damaged.message.startsWith(QStringLiteral("Read error")))
        << damaged.message.toStdString();
    // A failed job must leave nothing under its output name.
    EXPECT_FALSE(QFileInfo::exists(output("cmyk.tif")));
    EXPECT_FALSE(QFileInfo::exists(output("damaged.tif")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("summary: 6 done, 2 failed")))
        << result.out.toStdString();
}

// Under policy 2 the two it cannot convert are copied, and the run succeeds.
TEST_P(TiffFolder, CopiedFilesCountAsDone)
{
    const RunResult result = run({QStringLiteral("--set"), QStringLiteral("tiff/unhandled=2")});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    EXPECT_EQ(result.lines, 8);
    for (const char* name : {"cmyk.tif", "damaged.tif"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(result.jobs.value(source(name)).status, QLatin1String("Done"));
        // Byte equality shows that the file was copied and not decoded and written again, which
        // the damaged one would not survive.
        EXPECT_EQ(readBytes(output(name)), readBytes(source(name)));
    }
}

// Every test runs twice, once per value, with names such as
// ConvertFile/TiffFolder.CopiedFilesCountAsDone/Pool.
INSTANTIATE_TEST_SUITE_P(ConvertFile, TiffFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CallingThread" : "Pool";
                         });

}  // namespace
