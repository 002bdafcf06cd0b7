// Runs the built convert_file on a folder of OpenEXR files written with the
// OpenEXR library: scan-line, tiled and multi-part ones, a file of a layered
// part only and a truncated one, and checks each job's status, the exit
// code and the files it leaves.

#include "convert_file_support.h"
#include "formats/exr/fixtures.h"

#include <ImfChannelList.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exrtest;
using namespace runnertest;

// Each test gets a fresh temporary folder with five convertible OpenEXR files and two that must be
// refused, built in memory from part descriptions and written to disk. The runner is then started
// on the paths, and its job lines, exit code and output folder are compared with what was written.
// Outputs are decoded again with the same reader as the sources, so parts, levels and channels can
// be compared one by one. SetUp must have filled the paths before arguments() and outputOf() are
// of use, and goodPaths keeps the order of goods, so one index serves both.
QByteArray exrBytes(const std::vector<PartSpec>& parts)
{
    std::string error;
    const std::vector<uint8_t> file = writeExr(parts, &error);
    EXPECT_FALSE(file.empty()) << error;
    return toBytes(file);
}

// The name serves for the source and, through outputOf(), for the output. The parts are written in
// this order, and a converted file must have as many of them.
struct GoodExr {
    const char* name;
    std::vector<PartSpec> parts;
};

// 37 by 21 pixels are no multiple of the 16-pixel tile, so the last column is 5 pixels wide (37 -
// 2 * 16) and the last row 5 high (21 - 16): partial tiles are covered along with the level mode.
PartSpec tiled(Imf::LevelMode mode)
{
    PartSpec part = rgbaPart(Imf::FLOAT, 37, 21);
    part.type = Imf::TILEDIMAGE;
    part.tileWidth = 16;
    part.tileHeight = 16;
    part.levelMode = mode;
    return part;
}

// One half-float Y channel and no R, G or B. The default-constructed chromaticities are the Rec.
// 709 primaries with a D65 white point.
PartSpec gray()
{
    PartSpec part;
    part.channels = channelsOf({"Y"}, Imf::HALF);
    part.chromaticities = Imf::Chromaticities();
    return part;
}

// A deep part holds a variable number of samples per pixel, and OpenEXR accepts only some
// compressions for it, ZIPS being one. In parts.exr it stands between two flat parts, so the test
// sees whether their order survives.
PartSpec deep()
{
    PartSpec part;
    part.type = Imf::DEEPSCANLINE;
    part.compression = Imf::ZIPS_COMPRESSION;
    part.channels = channelsOf({"Z"}, Imf::FLOAT);
    part.chromaticities = Imf::Chromaticities();
    return part;
}

// The parameter is false for a run on the pool and true for one on the calling thread. GoogleTest
// builds a new fixture for each test, so no test sees the outputs of another.
class ExrFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no run starts without a
        // folder.
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("in"));
        destination = home.filePath(QStringLiteral("out"));
        for (const GoodExr& g : goods) {
            const QString path = sources + QLatin1Char('/') + QLatin1String(g.name);
            writeBytes(path, exrBytes(g.parts));
            goodPaths << path;
        }
        // All channels carry the layer prefix "diffuse.", so the file has no plain R, G, B or Y
        // channel.
        PartSpec layeredPart;
        layeredPart.channels = channelsOf({"diffuse.B", "diffuse.G", "diffuse.R"}, Imf::HALF);
        layered = sources + QStringLiteral("/layered.exr");
        writeBytes(layered, exrBytes({layeredPart}));
        // Cutting at half the length keeps the start of the file and drops the later data. The job
        // is therefore still reported as OpenEXR, although it fails.
        const QByteArray whole = exrBytes({rgbaPart(Imf::HALF, 120, 90)});
        truncated = sources + QStringLiteral("/truncated.exr");
        writeBytes(truncated, whole.left(whole.size() / 2));
    }

    QStringList arguments(const QStringList& options, const QStringList& files) const
    {
        // Options come first, then the sources, and the destination folder last.
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        return args + files + QStringList{destination};
    }
    QString outputOf(const QString& source) const
    {
        return destination + QLatin1Char('/') + QFileInfo(source).fileName();
    }

    // The summary text in the first test spells out the number of these entries, so adding one
    // means changing that text too; the other checks use goods.size().
    const std::vector<GoodExr> goods = {
        {"rgba-half.exr", {rgbaPart(Imf::HALF, 64, 48)}},
        {"gray.exr", {gray()}},
        {"mipmap.exr", {tiled(Imf::MIPMAP_LEVELS)}},
        {"ripmap.exr", {tiled(Imf::RIPMAP_LEVELS)}},
        {"parts.exr", {rgbaPart(Imf::HALF), deep(), gray()}},
    };
    QTemporaryDir home;
    QString sources, destination, layered, truncated;
    QStringList goodPaths;
};

// Under the factory defaults (sRGB output) every good file is converted,
// part for part; the layered file has nothing to convert and the truncated
// one is damaged: both fail as unsupported, and with them the run.
TEST_P(ExrFolder, GoodFilesAreDoneLayeredAndTruncatedOnesFail)
{
    // No option is set here, which leaves the runner on its defaults.
    const RunResult run = runConvertFile(
        arguments({}, goodPaths + QStringList{layered, truncated}), home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // One job line per file, refused ones included: 5 + 2 = 7.
    EXPECT_EQ(run.lines, int(goods.size()) + 2) << run.out.toStdString();
    for (size_t i = 0; i < goods.size(); ++i) {
        const QString& source = goodPaths[qsizetype(i)];
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(run.jobs.contains(source)) << run.out.toStdString();
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
        EXPECT_EQ(run.jobs[source].format, QLatin1String("OpenEXR"));
        EXPECT_EQ(run.jobs[source].destination, outputOf(source));
        // The expected part types and level counts come from decoding the source, not from the
        // PartSpec, so the level count of the mipmap and ripmap files need not be worked out here.
        const Decoded in = readExr(readBytes(source));
        const Decoded out = readExr(readBytes(outputOf(source)));
        ASSERT_TRUE(out.ok) << out.error;
        // Must be fatal, because the loop below uses one index for the parts of both files.
        ASSERT_EQ(out.parts.size(), goods[i].parts.size());
        for (size_t p = 0; p < out.parts.size(); ++p) {
            EXPECT_EQ(out.parts[p].type, in.parts[p].type);
            EXPECT_EQ(out.parts[p].levels.size(), in.parts[p].levels.size());
            // This checks both directions: a flat part must carry an ICC profile and a deep one
            // must not. In parts.exr, parts 0 and 2 have one and part 1 has none.
            EXPECT_EQ(iccProfileOf(out.parts[p].header).empty(),
                      out.parts[p].type == Imf::DEEPSCANLINE);
        }
    }
    for (const QString& failed : {layered, truncated}) {
        SCOPED_TRACE(failed.toStdString());
        ASSERT_TRUE(run.jobs.contains(failed)) << run.out.toStdString();
        EXPECT_EQ(run.jobs[failed].status, QLatin1String("Failed"));
        EXPECT_EQ(run.jobs[failed].format, QLatin1String("OpenEXR"));
        EXPECT_EQ(run.jobs[failed].message,
                  QStringLiteral("Unsupported format variant '%1'").arg(failed));
        EXPECT_FALSE(QFile::exists(outputOf(failed)));
    }
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 5 done, 2 failed")))
        << run.out.toStdString();
    // The folder is listed by name, so the expected names are sorted as well. Hidden files are
    // listed too, so a leftover whose name starts with a dot also fails the comparison.
    QStringList expected;
    for (const GoodExr& g : goods)
        expected << QLatin1String(g.name);
    expected.sort();
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Only good files end the run with 0; a gray output makes Y parts, in
// FLOAT under "exr/outbps" 32.
TEST_P(ExrFolder, EveryFileDoneEndsTheRunWithZero)
{
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*gray22"),
                   QStringLiteral("--set"), QStringLiteral("exr/outbps=32")},
                  goodPaths),
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.lines, int(goods.size()));
    for (const QString& source : goodPaths) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
        const Decoded out = readExr(readBytes(outputOf(source)));
        ASSERT_TRUE(out.ok) << out.error;
        // findChannel gives a null pointer for an absent channel, hence the fatal check before the
        // type is read. Part 0 is a flat part in all five files, so Y is expected in each.
        const Imf::Channel* y = out.parts[0].header.channels().findChannel("Y");
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->type, Imf::FLOAT);
        EXPECT_EQ(out.parts[0].header.channels().findChannel("R"), nullptr);
    }
}

// A CMYK output fails every OpenEXR file, and with them the run.
TEST_P(ExrFolder, CmykOutputFails)
{
    // One RGB file is enough here, as the refusal concerns the output colour space; the message
    // carries no path, unlike that of the unsupported files.
    const QString rgb = goodPaths.first();
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*swop")}, {rgb}),
        home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    ASSERT_EQ(run.lines, 1) << run.out.toStdString();
    EXPECT_EQ(run.jobs[rgb].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[rgb].message, QLatin1String("Format does not support output color space"));
    EXPECT_FALSE(QFile::exists(outputOf(rgb)));
}

// Both values run all the tests above; the names end in /Pool or /CallingThread.
INSTANTIATE_TEST_SUITE_P(ConvertFile, ExrFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CallingThread" : "Pool";
                         });

}  // namespace
