// Runs the built convert_file on a folder of WebP files written by the
// converter tests' fixtures: stills and an animation that convert, a WAVE
// file (typed WebP by its RIFF header, refused by the mux library) and an
// animation whose second frame does not decode.

#include "convert_file_support.h"
#include "formats/webp/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace runnertest;
using namespace webptest;

class WebpFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("in"));
        destination = home.filePath(QStringLiteral("out"));
        const struct {
            const char* name;
            QByteArray bytes;
        } files[] = {
            {"lossy.webp", encodeStill(gradient(120, 80, false), 80)},
            {"lossless alpha.webp", encodeStill(gradient(64, 48, true), kLossless)},
            {"animation.webp", makeAnimation(threeFrames())},
            {"sound.wav", waveFile()},
            {"broken animation.webp", animationWithBrokenFrame(threeFrames(), 1)},
        };
        for (const auto& f : files) {
            const QString path = sources + QLatin1Char('/') + QString::fromLatin1(f.name);
            writeBytes(path, f.bytes);
            bytes.insert(path, f.bytes);
        }
        good = {path("lossy.webp"), path("lossless alpha.webp"), path("animation.webp")};
        wave = path("sound.wav");
        broken = path("broken animation.webp");
    }

    QString path(const char* name) const
    {
        return sources + QLatin1Char('/') + QString::fromLatin1(name);
    }
    QString outputOf(const QString& source) const
    {
        return destination + QLatin1Char('/') + QFileInfo(source).fileName();
    }
    // Every file of the source folder, on the pool or, when the test's
    // parameter says so, on the calling thread.
    QStringList arguments(const QStringList& options) const
    {
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        for (const QString& name : QDir(sources).entryList(QDir::Files))
            args << sources + QLatin1Char('/') + name;
        return args << destination;
    }

    QTemporaryDir home;
    QString sources, destination;
    QHash<QString, QByteArray> bytes;
    QStringList good;
    QString wave, broken;
};

TEST_P(WebpFolder, EachFileGetsItsStatusAndAFailureFailsTheRun)
{
    const RunResult run = runConvertFile(arguments({}), home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    ASSERT_EQ(run.lines, 5) << run.out.toStdString();

    for (const QString& source : good) {
        SCOPED_TRACE(source.toStdString());
        const JobLine& line = run.jobs[source];
        EXPECT_EQ(line.status, QLatin1String("Done"));
        EXPECT_EQ(line.format, QLatin1String("WebP"));
        EXPECT_EQ(line.message, QString());
        EXPECT_EQ(line.destination, outputOf(source));
        // The same frames, now with the output profile.
        const WebpFile in = readWebp(bytes[source]);
        const WebpFile out = readWebp(readBytes(outputOf(source)));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.frames.size(), in.frames.size());
        EXPECT_EQ(out.flags & ~ICCP_FLAG, in.flags & ~ICCP_FLAG);
        EXPECT_FALSE(out.iccp.isEmpty());
    }

    EXPECT_EQ(run.jobs[wave].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[wave].format, QLatin1String("WebP"));
    EXPECT_EQ(run.jobs[wave].message, QLatin1String("Couldn't allocate needed resources 'mux'"));
    EXPECT_EQ(run.jobs[broken].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[broken].format, QLatin1String("WebP"));
    // A frame that does not decode fails the job with the destination's
    // path as its message.
    EXPECT_EQ(run.jobs[broken].message, outputOf(broken));
    EXPECT_FALSE(QFile::exists(outputOf(wave)));
    EXPECT_FALSE(QFile::exists(outputOf(broken)));
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden).size(), good.size());
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 3 done, 2 failed")))
        << run.out.toStdString();
}

// Under "webp/unhandled" 2 the files that cannot be converted are copied
// unchanged and count as done: the run ends with 0.
TEST_P(WebpFolder, CopiedFailuresEndTheRunWithZero)
{
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("webp/unhandled=2")}), home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(run.lines, 5) << run.out.toStdString();
    for (const QString& source : run.jobs.keys())
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done")) << source.toStdString();
    EXPECT_EQ(readBytes(outputOf(wave)), bytes[wave]);
    EXPECT_EQ(readBytes(outputOf(broken)), bytes[broken]);
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 5 done, 0 failed")))
        << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ConvertFile, WebpFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CallingThread" : "Pool";
                         });

}  // namespace
