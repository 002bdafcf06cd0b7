// The TIFF converter's failure table row by row, a write that fails as on a
// full disk, ink spaces with and without their profile, and jobs on the
// pool that fail at the same time, each with its own message.
#include "formats/tiff/harness.h"

#include "convert/queue.h"
#include "convert/worker.h"
#include "formats/tiff/convert.h"
#include "formats/tiff/file.h"
#include "formats/tiff/pixels.h"
#include "formats/tiff/setup.h"
#include "formats/tiff/tags.h"
#include "settings/settings.h"
#include "color/profiles.h"

#include "engine.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QThreadPool>

#include <algorithm>

#include <unistd.h>

namespace tifftest {
namespace {

using namespace cms;
using TiffFailures = TiffConvertTest;

TEST_F(TiffFailures, SourceThatCannotBeOpened)
{
    // processJob finds such a file unreadable before any converter: the
    // converter is called directly.
    const QString missing = sourcePath(QStringLiteral("missing"));
    auto job = model.addJob(missing, outputPath(QStringLiteral("missing")), false);
    EXPECT_FALSE(convertTiff(settings.get(), job.get()));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), jobErrorMessage(JobError::CannotOpenFile, missing));
    EXPECT_FALSE(QFile::exists(outputPath(QStringLiteral("missing"))));
}

TEST_F(TiffFailures, DestinationThatCannotBeCreated)
{
    // The destination's folder is a file.
    apptest::writeFile(path(QStringLiteral("out")), "not a folder");
    auto job = convert({TiffPage()});
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), jobErrorMessage(JobError::CannotCreateFile,
                                              outputPath(QStringLiteral("image"))));
}

TEST_F(TiffFailures, ProfilesAndTransformsThatCannotBeHad)
{
    TiffPage gray;
    gray.samples = 1;
    gray.photometric = PHOTOMETRIC_MINISBLACK;
    TiffPage twoInks;
    twoInks.samples = 2;
    twoInks.photometric = PHOTOMETRIC_SEPARATED;
    twoInks.inkSet = INKSET_MULTIINK;
    twoInks.numberOfInks = 2;
    const QString source = sourcePath(QStringLiteral("image"));
    const QString destination = outputPath(QStringLiteral("image"));
    const struct {
        const char* what;
        const char* key;
        QVariant value;
        TiffPage page;
        QString message;
    } cases[] = {
        {"an output profile file that is missing", "icc/output_prf",
         QStringLiteral("missing.icc"), TiffPage(),
         jobErrorMessage(JobError::CannotReadProfile, source)},
        // No default profile stands for two inks.
        {"inks without their profile", "intent", 0, twoInks,
         jobErrorMessage(JobError::CannotAccessProfile, destination)},
        // Only repacking, and gray is no RGB.
        {"no transform", "only_embed", true, gray,
         jobErrorMessage(JobError::CannotCreateTransform, source)},
        // XYZ has no Photometric.
        {"an output space TIFF cannot store", "icc/output_prf", QStringLiteral("*xyz"),
         TiffPage(), jobErrorMessage(JobError::CannotWriteFile, source)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
        set(c.key, c.value);
        auto job = convert({c.page});
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), c.message);
        EXPECT_FALSE(QFile::exists(destination));
    }
}

// A press of n inks: Lab from the mean ink, light to dark.
QByteArray inkProfile(uint32_t inks)
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Output);
    SetProfileColorSpace(profile, PixelTypeToColorSpace(14 + inks));
    SetProfilePcs(profile, SpaceSig::Lab);
    ColorPipeline* pipeline = NewPipeline(nullptr, inks, 3);
    PipelineStage* grid = NewClutStage16(nullptr, 3, inks, 3, nullptr);
    const uint32_t tail = StagePosition::Tail;
    static uint32_t channels;
    channels = inks;
    const bool ok =
        InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, inks)) &&
        InsertStage(pipeline, tail, grid) &&
        InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, 3)) &&
        SampleClut16(grid,
                     [](const uint16_t in[], uint16_t out[], void*) {
                         double ink = 0;
                         for (uint32_t i = 0; i < channels; ++i)
                             ink += in[i] / 65535.0;
                         const LabColor lab{100.0 * (1.0 - ink / channels), 0, 0};
                         LabToEncodedV4(out, &lab);
                         return 1;
                     },
                     nullptr, 0) &&
        StoreTag(profile, TagSig::AToB0, pipeline) &&
        StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz());
    DestroyPipeline(pipeline);
    EXPECT_TRUE(ok);
    uint32_t size = 0;
    EXPECT_TRUE(SerializeProfileToMemory(profile, nullptr, &size));
    QByteArray bytes(qsizetype(size), '\0');
    EXPECT_TRUE(SerializeProfileToMemory(profile, bytes.data(), &size));
    CloseProfileHandle(profile);
    return bytes;
}

// Separated images of 2, 3 and 5 inks convert through their embedded
// profile: no ink is white, full ink black.
TEST_F(TiffFailures, InkSpacesConvertThroughTheirProfile)
{
    for (uint16_t inks : {2, 3, 5}) {
        SCOPED_TRACE(inks);
        TiffPage page;
        page.width = 2;
        page.height = 1;
        page.samples = inks;
        page.photometric = PHOTOMETRIC_SEPARATED;
        page.inkSet = INKSET_MULTIINK;
        page.numberOfInks = inks;
        page.icc = inkProfile(inks);
        page.pixels.assign(size_t(inks), 0);
        page.pixels.resize(size_t(2 * inks), 255);
        auto job = convert({page});
        ASSERT_EQ(job->status(), JobStatus::Done) << messageOf(*job);
        const TiffImage out = output()[0];
        ASSERT_EQ(out.pixels.size(), 6u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(out.pixels[c], 250) << c;
            EXPECT_LE(out.pixels[3 + c], 5) << c;
        }
    }
}

// Writes that fail as on a full disk: the job fails with the destination,
// and an older file of that name stays as it was.
TEST_F(TiffFailures, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    TiffPage page;
    page.width = 256;
    page.height = 256;
    std::string error;
    apptest::writeFile(sourcePath(QStringLiteral("big")), QByteArray());
    ASSERT_TRUE(writeTiff(sourcePath(QStringLiteral("big")), {page}, false, &error)) << error;
    const QByteArray older = "an older output of that name";
    apptest::writeFile(outputPath(QStringLiteral("big")), older);
    // 16-bit output: twice the source's size.
    set("tiff/outbps", 16);

    // Large enough for the source (192 KiB), too small for the output.
    const apptest::ChildRun child = convertInLimitedChild(QStringLiteral("big"), 250000);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [%2]")
                                 .arg(int(JobStatus::Failed))
                                 .arg(jobErrorMessage(JobError::CannotWriteFile,
                                                      outputPath(QStringLiteral("big"))));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    EXPECT_EQ(apptest::readFile(outputPath(QStringLiteral("big"))), older);
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.tif")});
}

// A classic TIFF ends at 4 GiB. The output's file is made to end there
// (sparse, so nothing is written), and the strips that would follow are
// refused by the library: its message is the failure's.
TEST_F(TiffFailures, ClassicOutputPastFourGibFailsWithTheLibrarysText)
{
    TiffPage page;
    std::string error;
    apptest::writeFile(sourcePath(QStringLiteral("small")), QByteArray());
    ASSERT_TRUE(writeTiff(sourcePath(QStringLiteral("small")), {page}, false, &error)) << error;
    TIFF* input = openTiff(sourcePath(QStringLiteral("small")), "r");
    ASSERT_NE(input, nullptr);
    const QString target = path(QStringLiteral("huge.tif"));
    apptest::writeFile(target, QByteArray());
    TiffOutputFile file;
    TIFF* output = openTiffOutput(target, false, &file);
    ASSERT_NE(output, nullptr);
    const uint32_t format = tiffPixelType(input);
    bool isFloat = false;
    uint16_t compression = 0;
    ASSERT_TRUE(tiffWriteFormatTags(output, format, &isFloat));
    ASSERT_TRUE(tiffCopyTags(settings.get(), input, output, isFloat, -2, &compression));
    if (::ftruncate(file.fd, off_t(1) << 32) != 0)
        GTEST_SKIP() << "no sparse file of 4 GiB here";

    apptest::ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    apptest::TransformPtr copy(NewTwoProfileTransform(srgb.get(), format, srgb.get(), format,
                                                      RenderingIntent::Perceptual, 0));
    clearTiffError();
    EXPECT_EQ(convertTiffStrips(copy.get(), input, output, 1, 1, nullptr),
              TiffPixelResult::Failed);
    EXPECT_TRUE(tiffErrorRaised);
    EXPECT_TRUE(std::string(tiffErrorText).find("Maximum TIFF file size exceeded") !=
                std::string::npos)
        << tiffErrorText;
    EXPECT_FALSE(file.failed);  // the library refused; the file took every write
    TIFFClose(input);
    TIFFClose(output);
    QFile::remove(target);
}

// Jobs on the pool at the same time: each failed one carries the library's
// message of its own file, never another job's.
TEST_F(TiffFailures, ConcurrentJobsKeepTheirOwnMessages)
{
    const QByteArray pixels(64, '\x33');
    const QByteArray outside =
        rawTiff({rawGrayEntriesWith(8, 8, {rawLongs(TIFFTAG_STRIPOFFSETS, {1u << 20})})}, pixels);
    const QByteArray thunder =
        rawTiff({rawGrayEntriesWith(8, 8, {rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_THUNDERSCAN})})},
                pixels);
    const QByteArray good = rawTiff({rawGrayEntries(8, 8)}, pixels);

    QThreadPool pool;
    pool.setMaxThreadCount(6);
    std::vector<std::shared_ptr<TransformJobState>> jobs;
    std::vector<QFuture<void>> running;
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("job%1").arg(i);
        apptest::writeFile(sourcePath(name), i % 3 == 0 ? outside : i % 3 == 1 ? thunder : good);
        jobs.push_back(model.addJob(sourcePath(name), outputPath(name), false));
        running.push_back(queueJob(&pool, jobs.back(), settings.get()));
    }
    for (QFuture<void>& f : running)
        f.waitForFinished();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const QString message = jobs[i]->message();
        if (i % 3 == 2) {
            EXPECT_EQ(jobs[i]->status(), JobStatus::Done) << message.toStdString();
            continue;
        }
        EXPECT_EQ(jobs[i]->status(), JobStatus::Failed);
        if (i % 3 == 0)
            EXPECT_TRUE(message.startsWith(QStringLiteral("Read error"))) << message.toStdString();
        else
            EXPECT_TRUE(message.contains(QStringLiteral("Thunder"))) << message.toStdString();
    }
}

}  // namespace
}  // namespace tifftest
