// The JPEG converter run as a job: processJob with its settings in a
// temporary file, sources written and outputs read with the JPEG library.
// Pixels are compared within a tolerance, never the encoded bytes.
#include "colorsupport.h"
#include "convertertest.h"
#include "formats/jpeg/fixtures.h"
#include "support.h"

#include "convert/jobmodel.h"
#include "color/profiles.h"
#include "color/transformcache.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "formats/limits.h"

#include "engine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace apptest;
using namespace cms;
using namespace jpegtest;

namespace {

constexpr uint32_t kGray8 = PixelFormat::ColorSpace(PixelSpace::Gray) | PixelFormat::Channels(1) |
                            PixelFormat::Bytes(1);

// What re-encoding moves a sample by at quality 100: the encoder's colour
// conversion and rounding.
constexpr int kBestQualityLoss = 4;

std::vector<uint8_t> inverted(std::vector<uint8_t> values)
{
    for (uint8_t& v : values)
        v = uint8_t(255 - v);
    return values;
}

std::vector<const Marker*> markersOf(const DecodedJpeg& jpeg, int code, const QByteArray& prefix)
{
    std::vector<const Marker*> found;
    for (const Marker& m : jpeg.markers) {
        if (m.code == code && m.data.startsWith(prefix))
            found.push_back(&m);
    }
    return found;
}

QByteArray reassembledProfile(const DecodedJpeg& jpeg)
{
    std::vector<std::pair<int, QByteArray>> chunks;
    for (const Marker* m : markersOf(jpeg, JPEG_APP0 + 2, QByteArray("ICC_PROFILE", 12)))
        chunks.push_back({uint8_t(m->data[12]), m->data.mid(14)});
    std::sort(chunks.begin(), chunks.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray profile;
    for (const auto& chunk : chunks)
        profile += chunk.second;
    return withoutBuildTime(profile);
}

// A CMYK printer profile of one grey ink: every Lab value is printed with
// equal C, M and Y by its lightness, K unused; the ink gives back a neutral
// of the lightness it was printed for.
ProfileHandle* buildGreyInkPrinter()
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Output);
    SetProfileColorSpace(profile, SpaceSig::Cmyk);
    SetProfilePcs(profile, SpaceSig::Lab);
    auto store = [&](uint32_t tag, uint32_t inputs, uint32_t outputs, uint32_t points,
                     GridSampler16 sampler) {
        // Version-4 tables keep curves on both sides of the grid.
        ColorPipeline* pipeline = NewPipeline(nullptr, inputs, outputs);
        PipelineStage* grid = NewClutStage16(nullptr, points, inputs, outputs, nullptr);
        const uint32_t tail = StagePosition::Tail;
        const bool ok =
            InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, inputs)) &&
            InsertStage(pipeline, tail, grid) &&
            InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, outputs)) &&
            SampleClut16(grid, sampler, nullptr, 0) && StoreTag(profile, tag, pipeline);
        DestroyPipeline(pipeline);
        EXPECT_TRUE(ok);
    };
    store(TagSig::AToB0, 4, 3, 9, [](const uint16_t in[], uint16_t out[], void*) {
        const double ink = std::min(1.0, (in[0] + in[1] + in[2]) / (3 * 65535.0) + in[3] / 65535.0);
        const LabColor lab{100.0 * (1.0 - ink), 0, 0};
        LabToEncodedV4(out, &lab);
        return 1;
    });
    store(TagSig::BToA0, 3, 4, 17, [](const uint16_t in[], uint16_t out[], void*) {
        LabColor lab;
        EncodedV4ToLab(&lab, in);
        const double ink = std::clamp(1.0 - lab.L / 100.0, 0.0, 1.0);
        out[0] = out[1] = out[2] = uint16_t(ink * 65535.0 + 0.5);
        out[3] = 0;
        return 1;
    });
    const XyzColor* white = D50WhitePointXyz();
    StoreTag(profile, TagSig::MediaWhitePoint, white);
    return profile;
}

// The sRGB profile with a description long enough that its embedded form
// has exactly `size` bytes.
bool writeProfileOfSize(const QString& path, QSettings* settings, qint64 size)
{
    auto embeddedSize = [&](qint64 characters) -> qint64 {
        ProfileHandle* profile = openProfile(QStringLiteral("*srgb"));
        MultiLocalizedUnicode* text = NewMultiLocalizedUnicode(nullptr, 1);
        const QByteArray description(characters, 'd');
        const bool stored = SetLocalizedAscii(text, "en", "US", description.constData()) &&
                            StoreTag(profile, TagSig::Description, text);
        DestroyMultiLocalizedUnicode(text);
        const QByteArray bytes = serialised(profile);
        QByteArray embedded;
        if (!stored || bytes.isEmpty())
            return -1;
        writeFile(path, bytes);
        return embeddedProfileBytes(settings, path, embedded) ? embedded.size() : -1;
    };
    // The size grows by a fixed step per character, give or take padding.
    const qint64 low = 1000, high = 30000;
    const qint64 lowSize = embeddedSize(low), highSize = embeddedSize(high);
    if (lowSize < 0 || highSize <= lowSize)
        return false;
    const qint64 guess = low + (size - lowSize) * (high - low) / (highSize - lowSize);
    for (qint64 characters = guess - 4; characters <= guess + 4; ++characters) {
        if (embeddedSize(characters) == size)
            return true;
    }
    return false;
}

class JpegConvert : public ConverterTest {
protected:
    JpegConvert() : ConverterTest(QStringLiteral(".jpg"), QStringLiteral("photo")) {}

    DecodedJpeg output(const QString& name = QStringLiteral("photo"),
                       J_COLOR_SPACE space = JCS_UNKNOWN)
    {
        return decodeJpeg(readFile(outputPath(name)), space);
    }
};

TEST_F(JpegConvert, TheConverterServesJpegJobs)
{
    EXPECT_NE(converterFor(FileFormat::Jpeg), nullptr);
    JpegRecipe recipe;
    auto job = convert(makeJpeg(recipe));
    EXPECT_EQ(job->formatId(), int(FileFormat::Jpeg));
    EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
}

// With the factory defaults, an untagged sRGB source goes to "*srgb" without
// a colour change: only the re-encoding moves the pixels. The output keeps
// the size and the resolution and embeds the output profile.
TEST_F(JpegConvert, UntaggedSrgbToSrgbKeepsThePixels)
{
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    recipe.densityUnit = 2;
    recipe.xDensity = 50;
    recipe.yDensity = 60;
    const QByteArray source = makeJpeg(recipe);
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();

    const DecodedJpeg in = decodeJpeg(source);
    const DecodedJpeg out = output();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(out.height, 48);
    EXPECT_EQ(out.components, 3);
    EXPECT_LE(largestDifference(out.pixels, in.pixels), 2);
    EXPECT_TRUE(out.jfif);
    EXPECT_EQ(out.densityUnit, 2);
    EXPECT_EQ(out.xDensity, 50);
    EXPECT_EQ(out.yDensity, 60);
    EXPECT_TRUE(out.adobe);
    EXPECT_EQ(out.fileColorSpace, JCS_YCbCr);
    EXPECT_EQ(reassembledProfile(out), embedded(QStringLiteral("*srgb")));
}

// The jobs of one batch (the fixture's job list holds one open) link the
// sRGB source to the press once; a job outside any batch links its own and
// writes the same pixels.
TEST_F(JpegConvert, JobsOfABatchShareTheirLinkAndWriteWhatAJobAloneWrites)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    set("favor_speed", 2);
    dropKeptTransforms();
    JpegRecipe recipe;
    const QByteArray source = makeJpeg(recipe);
    for (const char* name : {"a", "b"}) {
        auto job = convert(source, QString::fromLatin1(name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        EXPECT_EQ(keptTransformCount(), 1);
    }
    // Closed while the job runs: nothing is kept, and it links alone.
    endTransformBatch();
    auto alone = convert(source, QStringLiteral("alone"));
    beginTransformBatch();
    ASSERT_EQ(alone->status(), JobStatus::Done) << alone->message().toStdString();
    EXPECT_EQ(keptTransformCount(), 0);

    const DecodedJpeg reference = output(QStringLiteral("alone"));
    ASSERT_TRUE(reference.ok);
    EXPECT_EQ(reference.components, 4);
    for (const char* name : {"a", "b"}) {
        const DecodedJpeg shared = output(QString::fromLatin1(name));
        ASSERT_TRUE(shared.ok);
        EXPECT_EQ(shared.pixels, reference.pixels) << name;
    }
}

// Whatever the source's coding, the output is baseline Huffman coded.
TEST_F(JpegConvert, CodingModesAreDecodedAndOutputIsBaseline)
{
    const struct {
        const char* name;
        bool progressive, arithmetic, subsample;
    } cases[] = {
        {"progressive", true, false, false},
        {"arithmetic", false, true, false},
        {"progressive arithmetic", true, true, false},
        {"4:2:0", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.progressive = c.progressive;
        recipe.arithmetic = c.arithmetic;
        recipe.subsample = c.subsample;
        const QByteArray source = makeJpeg(recipe);
        auto job = convert(source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const DecodedJpeg out = output(QString::fromLatin1(c.name));
        ASSERT_TRUE(out.ok);
        EXPECT_FALSE(out.progressive);
        EXPECT_FALSE(out.arithmetic);
        EXPECT_LE(largestDifference(out.pixels, decodeJpeg(source).pixels), 3);
    }
}

// The output's quality: the source's estimated quality, or the one
// "jpeg/quality" stands for when "jpeg/recompress" is set or the source's
// tables match no quality. Below 70 the library's 4:2:0 sampling stays.
TEST_F(JpegConvert, OutputQualityAndSampling)
{
    const struct {
        const char* name;
        int sourceQuality;
        bool noLuminanceTable;
        bool recompress;
        int setting;
        int expected;
    } cases[] = {
        {"estimated 90", 90, false, false, 12, 90},
        {"estimated 50", 50, false, false, 12, 50},
        {"estimated 69", 69, false, false, 1, 69},
        {"estimated 70", 70, false, false, 1, 70},
        {"recompress, setting 5", 60, false, true, 5, 90},
        {"recompress, setting 0", 95, false, true, 0, 78},
        {"recompress, setting 20", 60, false, true, 20, 100},
        {"recompress, setting -1", 60, false, true, -1, 100},
        {"no estimate, setting 5", 40, true, false, 5, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("jpeg/recompress", c.recompress);
        set("jpeg/quality", c.setting);
        JpegRecipe recipe;
        recipe.quality = c.sourceQuality;
        recipe.onlySecondTable = c.noLuminanceTable;
        auto job = convert(makeJpeg(recipe), QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const DecodedJpeg out = output(QString::fromLatin1(c.name));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.tables[0], standardTable(c.expected, 0));
        EXPECT_EQ(out.tables[1], standardTable(c.expected, 1));
        const int luminance = c.expected >= 70 ? 1 : 2;
        const std::vector<std::array<int, 2>> sampling = {{luminance, luminance}, {1, 1}, {1, 1}};
        EXPECT_EQ(out.sampling, sampling);
    }
}

// A photograph's grain on gradients: detail in every 8 x 8 block, where the
// DCT's precision shows.
std::vector<uint8_t> grainyPixels(int width, int height)
{
    std::vector<uint8_t> pixels = smoothPixels(width, height, 3);
    uint32_t state = 2024;
    for (uint8_t& v : pixels) {
        state = state * 1103515245u + 12345u;
        const int grain = int(state >> 27) - 16;
        v = uint8_t(std::clamp(int(v) + grain, 0, 255));
    }
    return pixels;
}

// The speed modes decode and encode with the accurate integer DCT. The fast
// one put this quality-98 source's samples 11 codes from the accurate
// conversion (mode 0, with the floating-point DCT). The accurate integer DCT
// stays within 3 codes of it, rounding differently when decoding and again
// when encoding; the bound of 5 leaves room for the floating-point DCT's
// SIMD and plain variants.
TEST_F(JpegConvert, SpeedModesKeepHighQualityPixels)
{
    JpegRecipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.quality = 98;
    recipe.pixels = grainyPixels(recipe.width, recipe.height);
    const QByteArray source = makeJpeg(recipe);
    set("favor_speed", 0);
    auto accurate = convert(source, QStringLiteral("accurate"));
    ASSERT_EQ(accurate->status(), JobStatus::Done) << accurate->message().toStdString();
    const DecodedJpeg reference = output(QStringLiteral("accurate"));
    ASSERT_TRUE(reference.ok);
    for (int favorSpeed : {1, 2}) {
        SCOPED_TRACE(favorSpeed);
        set("favor_speed", favorSpeed);
        const QString name = QStringLiteral("speed%1").arg(favorSpeed);
        auto job = convert(source, name);
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const DecodedJpeg out = output(name);
        ASSERT_TRUE(out.ok);
        EXPECT_LE(largestDifference(out.pixels, reference.pixels), 5);
    }
}

// The embedded profile is used when it is whole and describes the pixels;
// otherwise the default profile of the pixels' colour space is.
TEST_F(JpegConvert, EmbeddedProfileOrTheDefault)
{
    // Written at the best quality: the conversion steepens the source's
    // steps, which a lower quality would blur differently each time.
    set("jpeg/recompress", true);
    set("jpeg/quality", 12);
    const QByteArray wide = serialised(openProfile(QStringLiteral("*prophoto")));
    const QByteArray gray = serialised(openProfile(QStringLiteral("*gray22")));
    ASSERT_FALSE(wide.isEmpty());
    ASSERT_FALSE(gray.isEmpty());
    const int half = int(wide.size() / 2);
    const struct {
        const char* name;
        std::vector<Marker> markers;
        bool converted;  // from the wide space, not kept as sRGB
    } cases[] = {
        {"whole profile", iccMarkers(wide), true},
        {"in three markers", iccMarkers(wide, half - 1), true},
        {"a marker missing",
         {iccMarker(1, 3, wide.left(half)), iccMarker(3, 3, wide.mid(half))},
         false},
        {"gray profile in an RGB file", iccMarkers(gray), false},
        {"no profile at all", iccMarkers(QByteArray(300, 'x')), false},
    };
    ProfilePtr wideProfile(OpenProfileFromMemory(wide.constData(), uint32_t(wide.size())));
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.markers = c.markers;
        const QByteArray source = makeJpeg(recipe);
        auto job = convert(source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const std::vector<uint8_t> decoded = decodeJpeg(source).pixels;
        const std::vector<uint8_t> expected =
            c.converted ? transformed(wideProfile.get(), kRgb8, srgb.get(), kRgb8, decoded,
                                      kAutomaticIntent, kAutomaticFlags)
                        : decoded;
        const DecodedJpeg out = output(QString::fromLatin1(c.name));
        ASSERT_TRUE(out.ok);
        EXPECT_LE(largestDifference(out.pixels, expected), kBestQualityLoss);
        if (c.converted) {
            EXPECT_GT(largestDifference(out.pixels, decoded), 20);
        }
    }
}

// Gray, RGB-coded and YCbCr-coded sources each read with the default
// profile of their space.
TEST_F(JpegConvert, SourceLayouts)
{
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    ProfilePtr gray22(openProfile(QStringLiteral("*gray22")));
    const struct {
        const char* name;
        J_COLOR_SPACE given, stored;
    } cases[] = {
        {"gray", JCS_GRAYSCALE, JCS_GRAYSCALE},
        {"RGB coded", JCS_RGB, JCS_RGB},
        {"YCbCr coded", JCS_RGB, JCS_YCbCr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.given = c.given;
        recipe.stored = c.stored;
        recipe.jfif = c.stored != JCS_RGB;
        const QByteArray source = makeJpeg(recipe);
        auto job = convert(source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const std::vector<uint8_t> decoded = decodeJpeg(source).pixels;
        const std::vector<uint8_t> expected =
            c.given == JCS_GRAYSCALE
                ? transformed(gray22.get(), kGray8, srgb.get(), kRgb8, decoded, kAutomaticIntent,
                              kAutomaticFlags)
                : decoded;
        const DecodedJpeg out = output(QString::fromLatin1(c.name));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.components, 3);
        EXPECT_EQ(out.fileColorSpace, JCS_YCbCr);
        EXPECT_LE(largestDifference(out.pixels, expected), 3);
    }
}

// "*lab" output holds T.42 codes as YCbCr samples without conversion,
// labelled by the G3FAX marker and with no profile.
TEST_F(JpegConvert, LabOutputIsT42WithTheG3FaxMarker)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    set("jpeg/recompress", true);
    set("jpeg/quality", 12);
    JpegRecipe recipe;
    const QByteArray source = makeJpeg(recipe);
    auto job = convert(source);
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();

    const DecodedJpeg out = output(QStringLiteral("photo"), JCS_YCbCr);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.fileColorSpace, JCS_YCbCr);
    const auto g3fax = markersOf(out, JPEG_APP0 + 1, "G3FAX");
    ASSERT_EQ(g3fax.size(), 1u);
    EXPECT_EQ(g3fax[0]->data, QByteArray("G3FAX\0\x07\xCA\x00\xC8", 10));
    EXPECT_TRUE(iccChunks(out).empty());

    // The source's colours as Lab, encoded by the T.42 formulas and narrowed
    // to 8 bits as the engine narrows 16-bit samples.
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    const std::vector<uint8_t> decoded = decodeJpeg(source).pixels;
    TransformPtr toLab(NewTwoProfileTransform(srgb.get(), kRgb8, lab.get(), kLabDouble,
                                              kAutomaticIntent, kAutomaticFlags));
    ASSERT_NE(toLab, nullptr);
    std::vector<LabColor> colours(decoded.size() / 3);
    ApplyTransform(toLab.get(), decoded.data(), colours.data(), uint32_t(colours.size()));
    std::vector<uint8_t> expected;
    for (const LabColor& c : colours) {
        const double codes[3] = {c.L * 65535 / 100, c.a * 65535 / 170 + 32768,
                                 c.b * 65535 / 200 + 24576};
        for (double code : codes) {
            const uint32_t word = uint32_t(std::clamp(std::floor(code), 0.0, 65535.0));
            expected.push_back(uint8_t((word * 65281u + 0x800000u) >> 24));
        }
    }
    EXPECT_LE(largestDifference(out.pixels, expected), kBestQualityLoss);
}

// CMYK output goes into the file inverted, as YCCK with an Adobe marker:
// to the shipped press and to a printer profile of the user's.
TEST_F(JpegConvert, CmykOutputIsInvertedYcck)
{
    saveProfile(buildGreyInkPrinter(), path(QStringLiteral("icc/greyink.icc")));
    set("jpeg/recompress", true);
    set("jpeg/quality", 12);
    const QByteArray source = makeJpeg(JpegRecipe());
    const std::vector<uint8_t> decoded = decodeJpeg(source).pixels;
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    const struct {
        const char* setting;
        QString name;  // as the factory opens it
    } cases[] = {
        {"*swop", QStringLiteral("*swop")},
        {"greyink.icc", path(QStringLiteral("icc/greyink.icc"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        set("icc/output_prf", QString::fromLatin1(c.setting));
        const QString job = QStringLiteral("cmyk-") + QString::fromLatin1(c.setting).remove('*');
        auto converted = convert(source, job);
        ASSERT_EQ(converted->status(), JobStatus::Done) << converted->message().toStdString();

        const DecodedJpeg out = output(job);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.fileColorSpace, JCS_YCCK);
        EXPECT_TRUE(out.adobe);
        EXPECT_EQ(out.adobeTransform, 2);
        EXPECT_EQ(out.components, 4);
        ProfilePtr printer(openProfile(c.name));
        const std::vector<uint8_t> expected = transformed(
            srgb.get(), kRgb8, printer.get(), kCmyk8, decoded, kAutomaticIntent, kAutomaticFlags);
        EXPECT_LE(largestDifference(out.pixels, inverted(expected)), kBestQualityLoss);
        EXPECT_EQ(reassembledProfile(out), embedded(c.name));
    }
}

// The EXIF resolution replaces the JFIF density: 118.11 dots per
// centimetre is 300 dots per inch.
TEST_F(JpegConvert, ExifResolutionBecomesTheDensity)
{
    JpegRecipe recipe;
    recipe.markers = {{JPEG_APP0 + 1, exifBlock({true, {{11811, 100}}, {{11811, 100}}, 3})}};
    auto job = convert(makeJpeg(recipe));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const DecodedJpeg out = output();
    EXPECT_EQ(out.densityUnit, 1);
    EXPECT_EQ(out.xDensity, 300);
    EXPECT_EQ(out.yDensity, 300);
}

// A profile of 70,000 bytes is embedded in two APP2 markers of 65519 and
// 4481 bytes, both counting 2.
TEST_F(JpegConvert, LargeProfileInTwoMarkers)
{
    const QString big = path(QStringLiteral("icc/big.icc"));
    ASSERT_TRUE(writeProfileOfSize(big, settings.get(), 70000));
    set("icc/output_prf", QStringLiteral("big.icc"));
    auto job = convert(makeJpeg(JpegRecipe()));
    ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    const DecodedJpeg out = output();
    const std::vector<IccChunk> chunks = iccChunks(out);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].sequence, 1);
    EXPECT_EQ(chunks[1].sequence, 2);
    EXPECT_EQ(chunks[0].count, 2);
    EXPECT_EQ(chunks[1].count, 2);
    EXPECT_EQ(chunks[0].size, 65519);
    EXPECT_EQ(chunks[1].size, 4481);
    EXPECT_EQ(reassembledProfile(out), embedded(big));
}

// The source's EXIF and private markers are carried over unless metadata is
// removed; its profile, XMP and Photoshop blocks never are; the output
// profile is embedded unless embedding is off.
TEST_F(JpegConvert, MetadataAndEmbedding)
{
    const QByteArray exif = exifBlock({false, {{300, 1}}, {{300, 1}}, 2});
    const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42);
    JpegRecipe recipe;
    recipe.markers = {{JPEG_APP0 + 1, exif},
                    {JPEG_APP0 + 1, xmp},
                    {JPEG_APP0 + 13, QByteArray("Photoshop 3.0\0", 14)},
                    {JPEG_APP0 + 5, QByteArray("private")}};
    for (const Marker& m : iccMarkers(serialised(openProfile(QStringLiteral("*srgb")))))
        recipe.markers.push_back(m);
    const QByteArray source = makeJpeg(recipe);
    const struct {
        const char* name;
        bool removeInfo, dontEmbed;
    } cases[] = {
        {"defaults", false, false},
        {"metadata removed", true, false},
        {"no embedding", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("remove_info", c.removeInfo);
        set("dont_embed", c.dontEmbed);
        auto job = convert(source, QString::fromLatin1(c.name));
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const DecodedJpeg out = output(QString::fromLatin1(c.name));
        std::vector<int> expected = {JPEG_APP0, JPEG_APP0 + 14};  // JFIF, Adobe
        if (!c.dontEmbed)
            expected.push_back(JPEG_APP0 + 2);
        if (!c.removeInfo) {
            expected.push_back(JPEG_APP0 + 1);
            expected.push_back(JPEG_APP0 + 5);
        }
        std::vector<int> codes;
        for (const Marker& m : out.markers)
            codes.push_back(m.code);
        EXPECT_EQ(codes, expected);
        if (!c.removeInfo) {
            EXPECT_EQ(markersOf(out, JPEG_APP0 + 1, "Exif")[0]->data, exif);
        }
        EXPECT_EQ(reassembledProfile(out),
                  c.dontEmbed ? QByteArray() : embedded(QStringLiteral("*srgb")));
    }
}

// Sources the converter does not take fail by the policy, and leave no
// output behind.
TEST_F(JpegConvert, RefusedSources)
{
    JpegRecipe rgb;
    JpegRecipe cmyk;
    cmyk.given = JCS_CMYK;
    cmyk.stored = JCS_CMYK;
    cmyk.jfif = false;
    JpegRecipe ycck = cmyk;
    ycck.stored = JCS_YCCK;
    JpegRecipe lab;
    lab.given = lab.stored = JCS_YCbCr;
    lab.markers = {{JPEG_APP0 + 1, QByteArray("G3FAX\0\x07\xCA\x00\xC8", 10)}};
    const QByteArray whole = makeJpeg(rgb);
    // A file that ends too soon fails whatever its coding, also where the
    // decoder would take the missing data as zeros (arithmetic coding,
    // progressive scans) and also when only the end-of-image marker is
    // missing.
    auto truncated = [](bool progressive, bool arithmetic) {
        JpegRecipe recipe;
        recipe.progressive = progressive;
        recipe.arithmetic = arithmetic;
        const QByteArray bytes = makeJpeg(recipe);
        return bytes.left(bytes.size() * 2 / 3);
    };
    // Larger than the program takes (formats/limits.h), refused before a
    // row is decoded: the review's 232-byte arithmetic-coded file decoded
    // for minutes into a 285 MB output.
    JpegRecipe gray;
    gray.given = gray.stored = JCS_GRAYSCALE;
    const QByteArray hugeGray = withScanDataCut(withDeclaredSize(makeJpeg(gray), 40000, 30000), 8);
    const QString unsupported = QStringLiteral("Unsupported format variant '%1'");
    const QString corrupted = QStringLiteral("File is corrupted");
    const struct {
        const char* name;
        QByteArray source;
        QString message;  // %1: the source path
    } cases[] = {
        {"CMYK", makeJpeg(cmyk), unsupported},
        {"YCCK", makeJpeg(ycck), unsupported},
        {"Lab", makeJpeg(lab), unsupported},
        {"65500 x 65500 arithmetic bomb", arithmeticBomb(), unsupported},
        {"40000 x 30000 gray", hugeGray, unsupported},
        {"truncated", truncated(false, false), corrupted},
        {"truncated progressive", truncated(true, false), corrupted},
        {"truncated arithmetic", truncated(false, true), corrupted},
        {"truncated progressive arithmetic", truncated(true, true), corrupted},
        {"no end-of-image marker", whole.chopped(2), corrupted},
        {"header only", whole.left(200), corrupted},
        {"12-bit", withFrameHeader(whole, 0xC1, 12), corrupted},
        {"lossless", withFrameHeader(whole, 0xC3, 8), corrupted},
        {"garbage", QByteArray("\xFF\xD8\xFF") + QByteArray(200, '\x13'), corrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = convert(c.source, QString::fromLatin1(c.name));
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), c.message.contains(QLatin1String("%1"))
                                      ? c.message.arg(sourcePath(QString::fromLatin1(c.name)))
                                      : c.message);
        EXPECT_FALSE(QFileInfo::exists(outputPath(QString::fromLatin1(c.name))));
    }
}

// Each scan of a progressive file is a pass over the whole image: a file of
// more scans than the program takes is refused once the decoder reaches the
// first scan past the limit; a file of just that many converts.
TEST_F(JpegConvert, ProgressiveScansAreLimited)
{
    const struct {
        const char* name;
        int scans;
        bool converts;
    } cases[] = {
        {"at the limit", ConversionLimits::kMaxJpegScans, true},
        {"one past the limit", ConversionLimits::kMaxJpegScans + 1, false},
        {"a thousand scans", 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.width = recipe.height = 128;
        recipe.scans = scanScript(c.scans);
        const QByteArray source = makeJpeg(recipe);
        const QString name = QString::fromLatin1(c.name);
        auto job = convert(source, name);
        if (c.converts) {
            EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
            EXPECT_TRUE(output(name).ok);
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(),
                      QStringLiteral("Unsupported format variant '%1'").arg(sourcePath(name)));
            EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
        }
    }
}

// A corrupt source under each "jpeg/unhandled" policy: failed; failed with
// all work put on hold; copied unchanged.
TEST_F(JpegConvert, CorruptSourceUnderEachPolicy)
{
    const QByteArray whole = makeJpeg(JpegRecipe());
    expectEachPolicy(whole.left(whole.size() / 2), "jpeg/unhandled",
                     QStringLiteral("File is corrupted"));
}

TEST_F(JpegConvert, OutputThatCannotBeCreated)
{
    writeFile(path(QStringLiteral("out")), "a file where the folder should be");
    auto job = convert(makeJpeg(JpegRecipe()));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(),
              QStringLiteral("Couldn't create file '%1'").arg(outputPath(QStringLiteral("photo"))));
}

TEST_F(JpegConvert, MissingOutputProfile)
{
    set("icc/output_prf", QStringLiteral("missing.icc"));
    auto job = convert(makeJpeg(JpegRecipe()));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't read ICC profile '%1'")
                                  .arg(sourcePath(QStringLiteral("photo"))));
    EXPECT_FALSE(QFileInfo::exists(outputPath(QStringLiteral("photo"))));
}

// A write that fails part-way (the file-size limit of a child process, whose
// signal is ignored so that the write returns an error) fails the job with
// "Couldn't write to file" and removes what was written.
TEST_F(JpegConvert, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;

    // Noise does not compress: the output is far above the limit.
    JpegRecipe recipe;
    recipe.width = recipe.height = 256;
    recipe.pixels = noise(256 * 256 * 3);
    writeFile(sourcePath(QStringLiteral("noise")), makeJpeg(recipe));
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(QStringLiteral("noise")), older);

    const ChildRun child = convertInChild(QStringLiteral("noise"), fileSizeLimit(20000));
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [Couldn't write to file '%2']")
                                 .arg(int(JobStatus::Failed))
                                 .arg(outputPath(QStringLiteral("noise")));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    EXPECT_EQ(readFile(outputPath(QStringLiteral("noise"))), older);
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("noise.jpg")});
}

// A progressive file is decoded into coefficient buffers of the whole image,
// made before the first row. The DC-only bomb's 1.2 MB ask for 1.2 GB: the
// decoder's working memory is bounded, so the job fails at once as an
// unsupported variant and the process's peak memory hardly moves. Measured
// in a child process, whose peak is its own; the bound leaves room for the
// sanitizers' own bookkeeping.
TEST_F(JpegConvert, CoefficientMemoryIsBounded)
{
    if (convertAsChild())
        return;
    const QString name = QStringLiteral("dc bomb");
    writeFile(sourcePath(name), dcOnlyBomb());
    const ChildRun child = convertInChild(name);
    ASSERT_TRUE(child.finished) << child.errors.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [Unsupported format variant '%2']")
                                 .arg(int(JobStatus::Failed))
                                 .arg(sourcePath(name));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    const QRegularExpression peakGrowth(QStringLiteral("peak growth (\\d+) kB"));
    const QRegularExpressionMatch growth = peakGrowth.match(QString::fromUtf8(child.output));
    ASSERT_TRUE(growth.hasMatch()) << child.output.toStdString();
    EXPECT_LT(growth.captured(1).toLongLong(), 256 * 1024);
    EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
}

// A source that fails part-way leaves an older file of the destination's
// name byte for byte, and no temporary file beside it.
TEST_F(JpegConvert, FailedSourceLeavesTheOlderDestinationAsItWas)
{
    const QByteArray whole = makeJpeg(JpegRecipe());
    const QByteArray older = makeJpeg(JpegRecipe()) + QByteArray("last week");
    writeFile(outputPath(QStringLiteral("photo")), older);
    auto job = convert(whole.left(whole.size() / 2));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(readFile(outputPath(QStringLiteral("photo"))), older);
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("photo.jpg")});
}

// A watcher of the destination folder never sees the final name with part
// of the new content: while rows are being converted the folder holds the
// older file, untouched, and a hidden temporary file; the new file takes the
// name only once it is whole.
TEST_F(JpegConvert, AWatcherNeverSeesAPartialOutput)
{
    JpegRecipe recipe;
    recipe.width = 1200;
    recipe.height = 800;
    writeFile(sourcePath(QStringLiteral("photo")), makeJpeg(recipe));
    const QByteArray older = "the older output";
    const QDir out(path(QStringLiteral("out")));

    // The watcher holds processing while the converter is between rows: the
    // converter then stops at its next progress report, which comes before
    // the report of 100 % and so before the commit. What the watcher sees
    // while the hold lasts is the folder of a conversion under way. A run in
    // which the watcher came too late to hold it before 99 % proves nothing
    // and is tried again.
    bool lookedMidway = false;
    for (int attempt = 0; attempt < 5 && !lookedMidway; ++attempt) {
        writeFile(outputPath(QStringLiteral("photo")), older);
        auto job = model.addJob(sourcePath(QStringLiteral("photo")),
                                outputPath(QStringLiteral("photo")), false);
        std::atomic<bool> held{false};
        QStringList names;
        QByteArray seen;
        std::thread watcher([&] {
            while (job->status() != JobStatus::Running && job->status() != JobStatus::Failed &&
                   job->status() != JobStatus::Done)
                std::this_thread::yield();
            if (job->status() != JobStatus::Running)
                return;
            setQueueOnHold(true);
            if (job->progress() <= 98) {
                names = out.entryList(QDir::Files | QDir::Hidden);
                seen = readFile(outputPath(QStringLiteral("photo")));
                held = true;
            }
            setQueueOnHold(false);
        });
        processJob(job, settings.get());
        watcher.join();
        ASSERT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        if (!held)
            continue;
        lookedMidway = true;
        EXPECT_EQ(seen, older);
        EXPECT_EQ(names.size(), 2) << names.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [](const QString& n) { return isTemporaryOutputName(n); }))
            << names.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(lookedMidway);
    const DecodedJpeg converted = output();
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(converted.width, 1200);
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("photo.jpg")});
}

// Two conversions into one name at once (two instances of the program, two
// runner calls) each finish with a whole file: the one renamed last is the
// file left, never a mixture of the two.
TEST_F(JpegConvert, TwoConversionsIntoOneNameLeaveOneWholeFile)
{
    JpegRecipe light;
    light.width = light.height = 600;
    JpegRecipe dark = light;
    dark.pixels = smoothPixels(600, 600, 3);
    for (uint8_t& v : dark.pixels)
        v = uint8_t(v / 4);
    const QString first = path(QStringLiteral("a/photo.jpg"));
    const QString second = path(QStringLiteral("b/photo.jpg"));
    writeFile(first, makeJpeg(light));
    writeFile(second, makeJpeg(dark));
    const QString destination = outputPath(QStringLiteral("photo"));
    // Without a profile (which carries its build time) each source always
    // converts to the same bytes.
    set("dont_embed", true);

    // What each alone gives.
    std::vector<QByteArray> alone;
    for (const QString& source : {first, second}) {
        auto job = model.addJob(source, destination, false);
        processJob(job, settings.get());
        ASSERT_EQ(job->status(), JobStatus::Done);
        alone.push_back(readFile(destination));
    }
    ASSERT_NE(alone[0], alone[1]);

    for (int round = 0; round < 4; ++round) {
        auto a = model.addJob(first, destination, false);
        auto b = model.addJob(second, destination, false);
        std::thread other([&] { processJob(b, settings.get()); });
        processJob(a, settings.get());
        other.join();
        EXPECT_EQ(a->status(), JobStatus::Done);
        EXPECT_EQ(b->status(), JobStatus::Done);
        const QByteArray left = readFile(destination);
        EXPECT_TRUE(left == alone[0] || left == alone[1]) << "round " << round;
    }
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("photo.jpg")});
}

}  // namespace
