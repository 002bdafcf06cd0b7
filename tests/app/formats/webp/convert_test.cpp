// The WebP converter run as a job: processJob with its settings in a
// temporary file, sources written with libwebp and outputs read back with
// its demux library. Pixels are compared within a tolerance where a lossy
// coding lies between, exactly where only lossless ones do.
#include "colorsupport.h"
#include "convertertest.h"
#include "formats/webp/fixtures.h"
#include "formats/webp/muxfaults.h"
#include "support.h"

#include "color/profiles.h"
#include "convert/jobmodel.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "formats/webp/quality.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace apptest;
using namespace cms;
using namespace webptest;

namespace {

constexpr uint32_t kRgba8 = kRgb8 | PixelFormat::Extra(1);

// How far a quality estimate may lie from the quality a frame was encoded
// at (see quality_test.cpp).
constexpr int kQualityTolerance = 4;
// What a lossy coding at the qualities used here moves the colour samples
// of opaque pixels by, on average.
constexpr double kLossyLoss = 3.0;
// What two makings of one transform (the policy's and the test's) differ by.
constexpr int kTransformLoss = 2;

int estimateOf(const QByteArray& bitstream)
{
    return estimateWebpQuality(reinterpret_cast<const uint8_t*>(bitstream.constData()),
                               size_t(bitstream.size()));
}

// The mean difference of the colour samples of the pixels that are opaque
// in a (all of them without alpha): under transparent pixels a lossy coder
// may put any colour.
double meanColourDifference(const Image& a, const Image& b)
{
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 255;
    const size_t step = size_t(a.channels);
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); i += step) {
        if (step == 4 && a.pixels[i + 3] != 255)
            continue;
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
        count += 3;
    }
    return count ? sum / double(count) : 0;
}

std::vector<uint8_t> alphaOf(const Image& image)
{
    std::vector<uint8_t> alpha;
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        alpha.push_back(image.pixels[i]);
    return alpha;
}

// An RGB device link that raises every channel to the power 1.8 (darker
// mid tones, black and white kept).
ProfileHandle* buildDarkeningLink()
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Link);
    SetProfileColorSpace(profile, SpaceSig::Rgb);
    SetProfilePcs(profile, SpaceSig::Rgb);
    ToneCurve* curve = BuildGammaCurve(nullptr, 1.8);
    const ToneCurve* curves[3] = {curve, curve, curve};
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    const bool ok = InsertStage(pipeline, StagePosition::Tail, NewCurveSetStage(nullptr, 3, curves)) &&
                    StoreTag(profile, TagSig::AToB0, pipeline);
    EXPECT_TRUE(ok);
    DestroyPipeline(pipeline);
    DestroyToneCurve(curve);
    return profile;
}

class WebpConvert : public ConverterTest {
protected:
    WebpConvert() : ConverterTest(QStringLiteral(".webp"), QStringLiteral("image")) {}

    // Every frame lossless: only the transform moves the pixels.
    void encodeLossless()
    {
        set("webp/recompress", true);
        set("webp/quality", 13);
    }

    WebpFile output(const QString& name = QStringLiteral("image"))
    {
        return readWebp(readFile(outputPath(name)));
    }
    // The destination holds the older file (or nothing when older is
    // null), and no temporary file is left beside it.
    void expectNothingWritten(const QString& name, const QByteArray& older = QByteArray())
    {
        if (older.isNull())
            EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
        else
            EXPECT_EQ(readFile(outputPath(name)), older);
        for (const QString& file :
             QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(isTemporaryOutputName(file)) << file.toStdString();
    }
};

TEST_F(WebpConvert, TheConverterServesWebpJobs)
{
    EXPECT_NE(converterFor(FileFormat::Webp), nullptr);
    auto job = convert(encodeStill(gradient(48, 32, false), 80));
    EXPECT_EQ(job->formatId(), int(FileFormat::Webp));
    EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
}

// Under the factory defaults an untagged still goes from "*srgb" to "*srgb"
// without a colour change, re-encoded at quality 100 ("webp/quality" 12),
// with the output profile embedded.
TEST_F(WebpConvert, StillImageUnderTheFactoryDefaults)
{
    const Image image = gradient(96, 64, false);
    const QByteArray source = encodeStill(image, 90);
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_EQ(job->progress(), 100);

    const WebpFile out = output();
    ASSERT_TRUE(out.ok);
    EXPECT_FALSE(out.flags & ANIMATION_FLAG);
    EXPECT_TRUE(out.flags & ICCP_FLAG);
    EXPECT_EQ(out.canvasWidth, 96);
    EXPECT_EQ(out.canvasHeight, 64);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_FALSE(out.frames[0].lossless);
    EXPECT_NEAR(estimateOf(out.frames[0].bitstream), 100, kQualityTolerance);
    EXPECT_LE(largestDifference(decode(out.frames[0].bitstream, false).pixels,
                                decode(source, false).pixels),
              8);
    EXPECT_EQ(withoutBuildTime(out.iccp), embedded(QStringLiteral("*srgb")));
}

// Each frame's coding: with "webp/recompress" the quality "webp/quality"
// stands for (13: lossless), else the quality estimated from the frame
// itself, a lossless frame staying lossless.
TEST_F(WebpConvert, QualityAndCoding)
{
    const Image image = gradient(256, 192, false);
    const QByteArray lossy75 = encodeStill(image, 75);
    const QByteArray lossy90 = encodeStill(image, 90);
    const QByteArray lossless = encodeStill(image, kLossless);
    const struct {
        const char* name;
        QByteArray source;
        bool recompress;
        int setting;
        int quality;  // kLossless: a lossless frame
    } cases[] = {
        {"lossy 75 kept", lossy75, false, 12, 75},
        {"lossy 90 kept", lossy90, false, 1, 90},
        {"lossless kept", lossless, false, 1, kLossless},
        {"recompressed at 12", lossy75, true, 12, 100},
        {"recompressed at 6", lossy90, true, 6, 50},
        {"recompressed at 13", lossy75, true, 13, kLossless},
        {"lossless recompressed at 9", lossless, true, 9, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("webp/recompress", c.recompress);
        set("webp/quality", c.setting);
        auto job = convert(c.source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const WebpFile out = output(QString::fromLatin1(c.name));
        ASSERT_EQ(out.frames.size(), 1u);
        const FrameInfo& frame = out.frames[0];
        EXPECT_EQ(frame.lossless, c.quality == kLossless);
        if (c.quality == kLossless) {
            // Lossless all the way from a lossless source: the pixels as
            // they were (the transform is sRGB to sRGB).
            if (c.source == lossless) {
                EXPECT_EQ(decode(frame.bitstream, false).pixels, image.pixels);
            }
        } else {
            EXPECT_NEAR(estimateOf(frame.bitstream), c.quality, kQualityTolerance);
        }
    }
}

// Alpha goes through the transform unchanged: with "webp/quality" 13 every
// alpha value of the source is in the output, from lossy and lossless
// sources alike.
TEST_F(WebpConvert, AlphaIsKeptExactly)
{
    encodeLossless();
    const Image image = gradient(64, 40, true);
    const struct {
        const char* name;
        int quality;
    } cases[] = {{"lossy RGBA", 80}, {"lossless RGBA", kLossless}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray source = encodeStill(image, c.quality);
        auto job = convert(source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const WebpFile out = output(QString::fromLatin1(c.name));
        ASSERT_EQ(out.frames.size(), 1u);
        EXPECT_TRUE(out.flags & ALPHA_FLAG);
        EXPECT_TRUE(out.frames[0].lossless);
        const Image converted = decode(out.frames[0].bitstream, true);
        ASSERT_EQ(converted.pixels.size(), image.pixels.size());
        EXPECT_EQ(alphaOf(converted), alphaOf(image));
        EXPECT_EQ(alphaOf(converted), alphaOf(decode(source, true)));
    }
}

// An animation keeps its frames and their placement, timing and methods,
// its loop count, background colour and canvas; each frame is coded again
// at its own estimated quality (the lossless third frame stays lossless),
// and the progress moves by whole frames.
TEST_F(WebpConvert, AnimationKeepsItsFramesAndTheirPlacement)
{
    set("webp/recompress", false);
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const QString name = alpha ? QStringLiteral("rgba") : QStringLiteral("rgb");
        const AnimationRecipe recipe = threeFrames(alpha);
        const QByteArray source = makeAnimation(recipe);
        const WebpFile in = readWebp(source);
        ASSERT_TRUE(in.ok);
        ASSERT_EQ(in.frames.size(), 3u);

        writeFile(sourcePath(name), source);
        auto job = model.addJob(sourcePath(name), outputPath(name), false);
        std::vector<int> progressAtPush;
        {
            MuxFaults faults;
            faults.beforePush = [&] { progressAtPush.push_back(job->progress()); };
            ScopedMuxFaults scope(faults);
            processJob(job, settings.get());
        }
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        EXPECT_EQ(progressAtPush, (std::vector<int>{0, 33, 66}));
        EXPECT_EQ(job->progress(), 100);

        const WebpFile out = output(name);
        ASSERT_TRUE(out.ok);
        EXPECT_TRUE(out.flags & ANIMATION_FLAG);
        EXPECT_EQ(bool(out.flags & ALPHA_FLAG), alpha);
        EXPECT_EQ(out.canvasWidth, recipe.canvasWidth);
        EXPECT_EQ(out.canvasHeight, recipe.canvasHeight);
        EXPECT_EQ(out.loopCount, recipe.loopCount);
        EXPECT_EQ(out.background, recipe.background);
        ASSERT_EQ(out.frames.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i + 1);
            const FrameInfo& a = in.frames[i];
            const FrameInfo& b = out.frames[i];
            EXPECT_EQ(b.x, a.x);
            EXPECT_EQ(b.y, a.y);
            EXPECT_EQ(b.width, a.width);
            EXPECT_EQ(b.height, a.height);
            EXPECT_EQ(b.duration, a.duration);
            EXPECT_EQ(b.dispose, a.dispose);
            EXPECT_EQ(b.blend, a.blend);
            EXPECT_EQ(b.lossless, a.lossless);
            if (!a.lossless) {
                EXPECT_NEAR(estimateOf(b.bitstream), estimateOf(a.bitstream), kQualityTolerance);
            }
            const Image before = decode(a.bitstream, alpha);
            const Image after = decode(b.bitstream, alpha);
            EXPECT_LE(meanColourDifference(before, after), kLossyLoss);
            if (alpha) {
                EXPECT_EQ(alphaOf(after), alphaOf(before));
            }
        }
    }
}

// The source's profile is its input profile when it is an RGB one;
// otherwise the default RGB profile is. The output profile is embedded
// unless "dont_embed"; "EXIF" and "XMP " are carried over unless
// "remove_info".
TEST_F(WebpConvert, ProfilesAndMetadata)
{
    encodeLossless();
    set("intent", 3);  // relative colorimetric: the test makes the same transform
    const QByteArray srgb = serialised(openProfile(QStringLiteral("*srgb")));
    const QByteArray wide = serialised(openProfile(QStringLiteral("*prophoto")));
    const QByteArray swop = serialised(openResourceProfile(QLatin1String(kSwopResource)));
    ASSERT_FALSE(srgb.isEmpty() || wide.isEmpty() || swop.isEmpty());
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0", 20);
    const QByteArray xmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    const Image image = gradient(48, 32, false);
    const QByteArray still = encodeStill(image, kLossless);

    const struct {
        const char* name;
        Chunks chunks;
        const char* output;
        bool dontEmbed, removeInfo;
        QByteArray input;  // the profile the pixels are read in
    } cases[] = {
        {"sRGB profile to P3", {srgb, {}, {}}, "*dcip3", false, false, srgb},
        {"wide profile to sRGB", {wide, {}, {}}, "*srgb", false, false, wide},
        {"CMYK profile on RGB pixels", {swop, {}, {}}, "*srgb", false, false, srgb},
        {"no embedding", {srgb, {}, {}}, "*dcip3", true, false, srgb},
        {"metadata kept", {{}, exif, xmp}, "*srgb", false, false, srgb},
        {"metadata removed", {{}, exif, xmp}, "*srgb", false, true, srgb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("icc/output_prf", QString::fromLatin1(c.output));
        set("dont_embed", c.dontEmbed);
        set("remove_info", c.removeInfo);
        auto job = convert(withChunks(still, c.chunks), QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const WebpFile out = output(QString::fromLatin1(c.name));
        ASSERT_EQ(out.frames.size(), 1u);

        EXPECT_EQ(bool(out.flags & ICCP_FLAG), !c.dontEmbed);
        EXPECT_EQ(withoutBuildTime(out.iccp),
                  c.dontEmbed ? QByteArray() : embedded(QString::fromLatin1(c.output)));
        const bool keepInfo = !c.removeInfo;
        EXPECT_EQ(out.exif, keepInfo ? c.chunks.exif : QByteArray());
        EXPECT_EQ(out.xmp, keepInfo ? c.chunks.xmp : QByteArray());
        EXPECT_EQ(bool(out.flags & EXIF_FLAG), keepInfo && !c.chunks.exif.isEmpty());

        ProfilePtr input(OpenProfileFromMemory(c.input.constData(), uint32_t(c.input.size())));
        ProfilePtr outputProfile(openProfile(QString::fromLatin1(c.output)));
        const std::vector<uint8_t> expected =
            transformed(input.get(), kRgb8, outputProfile.get(), kRgb8, image.pixels,
                        RenderingIntent::RelativeColorimetric, TransformFlag::NoOptimization);
        EXPECT_LE(largestDifference(decode(out.frames[0].bitstream, false).pixels, expected),
                  kTransformLoss);
    }
}

// A device link converts the pixels by itself and describes no output
// space: the file gets no "ICCP" chunk (libwebp would refuse one of no
// bytes and fail the job).
TEST_F(WebpConvert, DeviceLinkOutputEmbedsNoProfile)
{
    encodeLossless();
    saveProfile(buildDarkeningLink(), path(QStringLiteral("icc/darken.icc")));
    set("icc/output_prf", QStringLiteral("darken.icc"));
    const Image image = gradient(48, 32, false);
    auto job = convert(encodeStill(image, kLossless));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const WebpFile out = output();
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_FALSE(out.flags & ICCP_FLAG);
    EXPECT_TRUE(out.iccp.isEmpty());
    std::vector<uint8_t> expected;
    for (uint8_t v : image.pixels)
        expected.push_back(uint8_t(std::lround(255 * std::pow(v / 255.0, 1.8))));
    EXPECT_LE(largestDifference(decode(out.frames[0].bitstream, false).pixels, expected),
              kTransformLoss);
}

// Outputs that WebP cannot hold: no transform to a CMYK or gray profile,
// and nothing written.
TEST_F(WebpConvert, OutputSpacesOtherThanRgbFail)
{
    for (const char* output : {"*swop", "*gray22"}) {
        SCOPED_TRACE(output);
        set("icc/output_prf", QString::fromLatin1(output));
        const QString name = QString::fromLatin1(output).remove(QLatin1Char('*'));
        auto job = convert(encodeStill(gradient(32, 24, false), 80), name);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), QStringLiteral("Couldn't create color transform"));
        expectNothingWritten(name);
    }
}

// Damaged files fail by the table of the converter, leave an older
// destination as it was, write nothing beside it and are only read.
TEST_F(WebpConvert, DamagedSources)
{
    const QByteArray lossy = encodeStill(gradient(96, 64, false), 75);
    const QString mux = QStringLiteral("Couldn't allocate needed resources 'mux'");
    const QString frameFailure;  // the destination path
    const struct {
        const char* name;
        QByteArray source;
        QString message;  // empty: the destination path
    } cases[] = {
        {"a WAVE file", waveFile(), mux},
        {"RIFF size beyond the file", withRiffSize(lossy, uint32_t(lossy.size() + 1000)), mux},
        {"RIFF size short of the file", withRiffSize(lossy, uint32_t(lossy.size() / 2)), mux},
        {"file cut short", lossy.left(lossy.size() / 2), mux},
        {"VP8 bitstream cut short", cutShort(lossy, int(lossy.size() * 3 / 4)), frameFailure},
        {"first partition beyond the data", withLyingPartition(lossy), frameFailure},
        {"second frame does not decode", animationWithBrokenFrame(threeFrames(), 1),
         frameFailure},
    };
    const QByteArray older = "an older output of that name";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        writeFile(outputPath(name), older);
        auto job = convert(c.source, name);
        EXPECT_EQ(job->formatId(), int(FileFormat::Webp));
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), c.message.isEmpty() ? outputPath(name) : c.message);
        expectNothingWritten(name, older);
        EXPECT_EQ(readFile(sourcePath(name)), c.source);
    }
}

// What the mux library reports as a failure fails the job: a frame it
// cannot give back (the frame would be lost), an assembly it refuses or
// that yields no bytes (an empty file would count as done).
TEST_F(WebpConvert, MuxFailuresFailTheJob)
{
    const QByteArray still = encodeStill(gradient(32, 24, false), 80);
    const QByteArray animation = makeAnimation(threeFrames());
    MuxFaults unreadableSecond;
    unreadableSecond.unreadableFrame = 2;
    MuxFaults unreadableFirst;
    unreadableFirst.unreadableFrame = 1;
    MuxFaults refused;
    refused.assemblyFails = true;
    MuxFaults empty;
    empty.assemblyEmpty = true;
    const struct {
        const char* name;
        QByteArray source;
        MuxFaults faults;
    } cases[] = {
        {"second frame unreadable", animation, unreadableSecond},
        {"still frame unreadable", still, unreadableFirst},
        {"animation not assembled", animation, refused},
        {"still not assembled", still, refused},
        {"animation assembled empty", animation, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        std::shared_ptr<TransformJobState> job;
        {
            ScopedMuxFaults scope(c.faults);
            job = convert(c.source, name);
        }
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), outputPath(name));
        expectNothingWritten(name);
    }
}

// A write that fails part-way (the file-size limit of a child process)
// fails the job with "Couldn't write to file" and leaves the older file.
TEST_F(WebpConvert, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    // Noise, lossless: the output is far above the limit.
    Image noise = gradient(256, 256, false);
    uint32_t state = 12345;
    for (uint8_t& v : noise.pixels) {
        state = state * 1103515245u + 12345u;
        v = uint8_t(state >> 23);
    }
    encodeLossless();
    writeFile(sourcePath(QStringLiteral("noise")), encodeStill(noise, kLossless));
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(QStringLiteral("noise")), older);

    const ChildRun child = convertInChild(QStringLiteral("noise"), fileSizeLimit(20000));
    ASSERT_TRUE(child.finished) << child.errors.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [Couldn't write to file '%2']")
                                 .arg(int(JobStatus::Failed))
                                 .arg(outputPath(QStringLiteral("noise")));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    expectNothingWritten(QStringLiteral("noise"), older);
}

// The destination is created before the source is read: an uncreatable one
// is reported first, even for a file the mux library would refuse.
TEST_F(WebpConvert, OutputThatCannotBeCreatedIsReportedFirst)
{
    writeFile(path(QStringLiteral("out")), "a file where the folder should be");
    for (const QByteArray& source : {encodeStill(gradient(32, 24, false), 80), waveFile()}) {
        auto job = convert(source);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), QStringLiteral("Couldn't create file '%1'")
                                      .arg(outputPath(QStringLiteral("image"))));
    }
}

TEST_F(WebpConvert, MissingOutputProfile)
{
    set("icc/output_prf", QStringLiteral("missing.icc"));
    auto job = convert(encodeStill(gradient(32, 24, false), 80));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    // The factory finds no file, so the path it gives is empty.
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't read ICC profile ''"));
    expectNothingWritten(QStringLiteral("image"));
}

// A file that fails under each "webp/unhandled" policy: failed; failed with
// all work put on hold; copied unchanged.
TEST_F(WebpConvert, DamagedSourceUnderEachPolicy)
{
    PauseTarget window;
    setPauseAndErrorTarget(&window);
    const QByteArray damaged = animationWithBrokenFrame(threeFrames(), 2);
    for (int policy : {0, 1, 2}) {
        SCOPED_TRACE(policy);
        window.calls = 0;
        setQueueOnHold(false);
        set("webp/unhandled", policy);
        const QString name = QStringLiteral("policy%1").arg(policy);
        auto job = convert(damaged, name);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.calls.load(), policy == 1 ? 1 : 0);
        EXPECT_EQ(queueOnHold.load(), policy == 1);
        if (policy == 2) {
            EXPECT_EQ(job->status(), JobStatus::Done);
            EXPECT_EQ(readFile(outputPath(name)), damaged);
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), outputPath(name));
            expectNothingWritten(name);
        }
    }
}

}  // namespace
