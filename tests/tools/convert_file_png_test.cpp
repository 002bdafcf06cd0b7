// Runs the built convert_file on a folder of PNG files written with libpng:
// good ones of several layouts, a truncated one, and an RGB one sent to a
// CMYK output, and checks each job's status, the exit code and the files
// it leaves.

#include "convert_file_support.h"
#include "png_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace runnertest;

QByteArray pngBytes(const pngfiles::Recipe& recipe)
{
    std::string error;
    const std::vector<uint8_t> file = pngfiles::writePng(recipe, &error);
    EXPECT_FALSE(file.empty()) << error;
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

pngfiles::Decoded readPng(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    return pngfiles::readPng(std::vector<uint8_t>(bytes.begin(), bytes.end()), false);
}

pngfiles::Recipe recipe(int colorType, int bitDepth, uint32_t width, uint32_t height,
                        bool interlaced)
{
    pngfiles::Recipe r;
    r.colorType = colorType;
    r.bitDepth = bitDepth;
    r.width = width;
    r.height = height;
    r.interlaced = interlaced;
    return r;
}

struct GoodPng {
    const char* name;
    pngfiles::Recipe recipe;
    int colorType;  // of the output
    int bitDepth;
};

class PngFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("in"));
        destination = home.filePath(QStringLiteral("out"));
        for (const GoodPng& g : goods) {
            const QString path = sources + QLatin1Char('/') + QLatin1String(g.name);
            writeBytes(path, pngBytes(g.recipe));
            goodPaths << path;
        }
        const QByteArray whole = pngBytes(recipe(PNG_COLOR_TYPE_RGB, 8, 120, 90, false));
        truncated = sources + QStringLiteral("/truncated.png");
        writeBytes(truncated, whole.left(whole.size() / 2));
    }

    // The runner's arguments, on the pool or, when the test's parameter
    // says so, on the calling thread.
    QStringList arguments(const QStringList& options, const QStringList& files) const
    {
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        return args + files + QStringList{destination};
    }
    QString outputOf(const QString& source) const
    {
        return destination + QLatin1Char('/') + QFileInfo(source).fileName();
    }

    const std::vector<GoodPng> goods = {
        {"rgb.png", recipe(PNG_COLOR_TYPE_RGB, 8, 64, 48, false), PNG_COLOR_TYPE_RGB, 8},
        {"rgba16-adam7.png", recipe(PNG_COLOR_TYPE_RGB_ALPHA, 16, 33, 21, true),
         PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"gray1.png", recipe(PNG_COLOR_TYPE_GRAY, 1, 40, 10, false), PNG_COLOR_TYPE_RGB, 8},
        {"palette.png", recipe(PNG_COLOR_TYPE_PALETTE, 4, 17, 13, false), PNG_COLOR_TYPE_RGB, 8},
    };
    QTemporaryDir home;
    QString sources, destination, truncated;
    QStringList goodPaths;
};

// Under the factory defaults (sRGB output) every good file is converted and
// the truncated one fails as corrupted, which fails the run.
TEST_P(PngFolder, GoodFilesAreDoneAndATruncatedOneFailsTheRun)
{
    const RunResult run = runConvertFile(arguments({}, goodPaths + QStringList{truncated}),
                                         home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.lines, int(goods.size()) + 1) << run.out.toStdString();
    for (size_t i = 0; i < goods.size(); ++i) {
        const QString& source = goodPaths[qsizetype(i)];
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(run.jobs.contains(source)) << run.out.toStdString();
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
        EXPECT_EQ(run.jobs[source].format, QLatin1String("PNG"));
        EXPECT_EQ(run.jobs[source].destination, outputOf(source));
        const pngfiles::Decoded out = readPng(outputOf(source));
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.width, goods[i].recipe.width);
        EXPECT_EQ(out.height, goods[i].recipe.height);
        EXPECT_EQ(out.colorType, goods[i].colorType);
        EXPECT_EQ(out.bitDepth, goods[i].bitDepth);
        EXPECT_EQ(out.interlaced, goods[i].recipe.interlaced);
        EXPECT_TRUE(out.hasProfile);
    }
    ASSERT_TRUE(run.jobs.contains(truncated)) << run.out.toStdString();
    EXPECT_EQ(run.jobs[truncated].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[truncated].message, QLatin1String("File is corrupted"));
    EXPECT_FALSE(QFile::exists(outputOf(truncated)));
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 4 done, 1 failed")))
        << run.out.toStdString();
    // Nothing but the outputs of the good files, no temporary file.
    QStringList expected;
    for (const GoodPng& g : goods)
        expected << QLatin1String(g.name);
    expected.sort();
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// A PNG file holds no CMYK: with the CMYK press as the output profile the
// RGB file fails, and with it the run.
TEST_P(PngFolder, RgbToCmykFails)
{
    const QString rgb = goodPaths.first();
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*swop")}, {rgb}),
        home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    ASSERT_EQ(run.lines, 1) << run.out.toStdString();
    EXPECT_EQ(run.jobs[rgb].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[rgb].format, QLatin1String("PNG"));
    EXPECT_EQ(run.jobs[rgb].message, QLatin1String("Format does not support output color space"));
    EXPECT_FALSE(QFile::exists(outputOf(rgb)));
}

// With only good files the run ends with 0; a gray output profile makes
// gray files, without interlacing when "png/interlace" is 0.
TEST_P(PngFolder, EveryFileDoneEndsTheRunWithZero)
{
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*gray22"),
                   QStringLiteral("--set"), QStringLiteral("png/interlace=0")},
                  goodPaths),
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.lines, int(goods.size()));
    for (const QString& source : goodPaths) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
        const pngfiles::Decoded out = readPng(outputOf(source));
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_FALSE(out.interlaced);
        EXPECT_TRUE(out.colorType == PNG_COLOR_TYPE_GRAY ||
                    out.colorType == PNG_COLOR_TYPE_GRAY_ALPHA);
    }
}

INSTANTIATE_TEST_SUITE_P(ConvertFile, PngFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CallingThread" : "Pool";
                         });

}  // namespace
