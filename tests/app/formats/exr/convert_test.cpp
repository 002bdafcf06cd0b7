// The OpenEXR converter run as a job: processJob with its settings in a
// temporary file, sources written and outputs read with the OpenEXR library.
#include "colorsupport.h"
#include "convertertest.h"
#include "formats/exr/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "convert/jobmodel.h"
#include "convert/worker.h"
#include "formats/exr/attribute.h"
#include "formats/exr/convert.h"

#include "engine.h"

#include <ImfChannelList.h>
#include <ImfChromaticitiesAttribute.h>
#include <ImfStringAttribute.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace apptest;
using namespace cms;
using namespace exrtest;

namespace {

// The serialised bytes of a profile the factory opens.
std::vector<uint8_t> serialisedProfile(const QString& name)
{
    const std::vector<uint8_t> bytes = toVector(serialised(openProfile(name)));
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

constexpr uint32_t kRgbFloatReversed = kRgbFloat | PixelFormat::Reverse;

std::vector<std::string> channelNames(const Imf::Header& header)
{
    std::vector<std::string> names;
    for (auto c = header.channels().begin(); c != header.channels().end(); ++c)
        names.push_back(c.name());
    return names;
}

Imf::PixelType typeOf(const Imf::Header& header, const char* channel)
{
    const Imf::Channel* c = header.channels().findChannel(channel);
    EXPECT_NE(c, nullptr) << channel;
    return c ? c->type : Imf::NUM_PIXELTYPES;
}

// A linear RGB profile of the Rec. 709 primaries and D65 white, as the
// library's default "chromaticities" describe.
ProfileHandle* rec709Linear()
{
    ToneCurve* linear = BuildGammaCurve(nullptr, 1.0);
    const Imf::Chromaticities c;
    const XyYColor white{c.white.x, c.white.y, 1.0};
    const Primaries primaries{
        {c.red.x, c.red.y, 1.0}, {c.green.x, c.green.y, 1.0}, {c.blue.x, c.blue.y, 1.0}};
    const ToneCurve* const curves[3] = {linear, linear, linear};
    ProfileHandle* profile = BuildRgbProfile(&white, &primaries, curves);
    DestroyToneCurve(linear);
    return profile;
}

// B, G, R of a level as one interleaved float buffer, as the engine takes it
// reversed.
std::vector<float> interleavedBgr(const Level& level)
{
    std::vector<float> pixels;
    const auto& b = level.samples.at("B");
    const auto& g = level.samples.at("G");
    const auto& r = level.samples.at("R");
    for (size_t i = 0; i < b.size(); ++i) {
        pixels.push_back(b[i]);
        pixels.push_back(g[i]);
        pixels.push_back(r[i]);
    }
    return pixels;
}

// The B, G, R of a decoded level through a transform made outside the
// program's policy (the automatic intent), as floats.
std::vector<float> transformedBgr(ProfileHandle* input, ProfileHandle* output, const Level& level)
{
    ProfilePtr in(input), out(output);
    TransformPtr transform(NewTwoProfileTransform(input, kRgbFloatReversed, output,
                                                  kRgbFloatReversed, kAutomaticIntent,
                                                  kAutomaticFlags));
    EXPECT_NE(transform, nullptr);
    std::vector<float> pixels = interleavedBgr(level);
    if (!transform)
        return {};
    std::vector<float> result(pixels.size());
    ApplyTransform(transform.get(), pixels.data(), result.data(), uint32_t(pixels.size() / 3));
    return result;
}

class ExrConvert : public ConverterTest {
protected:
    ExrConvert() : ConverterTest(QStringLiteral(".exr"), QStringLiteral("image")) {}

    void SetUp() override
    {
        ConverterTest::SetUp();
        ASSERT_TRUE(registerIccProfileAttribute());
    }

    QByteArray exr(const std::vector<PartSpec>& parts)
    {
        std::string error;
        const std::vector<uint8_t> file = writeExr(parts, &error);
        EXPECT_FALSE(file.empty()) << error;
        return toBytes(file);
    }
    Decoded output(const QString& name = QStringLiteral("image"))
    {
        return readExr(readFile(outputPath(name)));
    }
    // Converts and expects the job done with a readable output.
    Decoded convertDone(const QByteArray& source, const QString& name = QStringLiteral("image"))
    {
        auto job = convert(source, name);
        EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
        const Decoded out = output(name);
        EXPECT_TRUE(out.ok) << out.error;
        return out;
    }
    void expectFailed(const QByteArray& source, int code, const QString& text,
                      const QString& name = QStringLiteral("image"))
    {
        auto job = convert(source, name);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), jobErrorMessage(code, text)) << job->message().toStdString();
        EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
    }
};

TEST_F(ExrConvert, TheConverterServesOpenExrJobs)
{
    EXPECT_NE(converterFor(FileFormat::OpenExr), nullptr);
    auto job = convert(exr({rgbaPart(Imf::HALF)}));
    EXPECT_EQ(job->formatId(), int(FileFormat::OpenExr));
    EXPECT_EQ(job->status(), JobStatus::Done) << job->message().toStdString();
    EXPECT_EQ(job->progress(), 100);
    expectOutputFolder({QStringLiteral("image.exr")});
}

// An RGBA HALF part described by "chromaticities" goes to a P3 display
// profile: B, G, R are converted as the engine converts from the linear
// space of those chromaticities, A is carried through, the output profile
// is embedded and the source's chromaticities are gone.
TEST_F(ExrConvert, RgbaHalfToDisplayP3ConvertsColourAndKeepsAlpha)
{
    set("icc/output_prf", QStringLiteral("*dcip3"));
    const QByteArray source = exr({rgbaPart(Imf::HALF, 13, 7)});
    const Decoded in = readExr(source);
    const Decoded out = convertDone(source);
    ASSERT_TRUE(in.ok && out.ok);
    ASSERT_EQ(out.parts.size(), 1u);
    const DecodedPart& part = out.parts[0];
    EXPECT_EQ(channelNames(part.header), (std::vector<std::string>{"A", "B", "G", "R"}));
    for (const char* c : {"A", "B", "G", "R"})
        EXPECT_EQ(typeOf(part.header, c), Imf::HALF) << c;
    EXPECT_EQ(part.levels[0].samples.at("A"), in.parts[0].levels[0].samples.at("A"));
    const std::vector<float> expected =
        transformedBgr(rec709Linear(), openProfile(QStringLiteral("*dcip3")), in.parts[0].levels[0]);
    // HALF holds about three decimal digits.
    EXPECT_LT(largestDifference(interleavedBgr(part.levels[0]), expected), 2e-3f);
    EXPECT_GT(largestDifference(interleavedBgr(part.levels[0]),
                                interleavedBgr(in.parts[0].levels[0])),
              0.01f);
    EXPECT_EQ(withoutBuildTime(toBytes(iccProfileOf(part.header))),
              embedded(QStringLiteral("*dcip3")));
    EXPECT_EQ(part.header.findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities"),
              nullptr);
}

// Into the linear space the chromaticities describe, the pixels stay.
TEST_F(ExrConvert, ChromaticitiesOfTheOutputSpaceKeepThePixels)
{
    set("icc/output_prf", QStringLiteral("*srgblin"));
    for (Imf::PixelType type : {Imf::HALF, Imf::FLOAT}) {
        SCOPED_TRACE(int(type));
        const QByteArray source = exr({rgbaPart(type)});
        const Decoded in = readExr(source);
        const Decoded out = convertDone(source);
        ASSERT_TRUE(out.ok);
        for (const char* c : {"B", "G", "R"})
            EXPECT_LT(largestDifference(out.parts[0].levels[0].samples.at(c),
                                        in.parts[0].levels[0].samples.at(c)),
                      type == Imf::HALF ? 2e-3f : 5e-4f)
                << c;
    }
}

// "exr/outbps" 32 writes FLOAT colour channels, 16 HALF, -2 the source's;
// the other channels keep their own type.
TEST_F(ExrConvert, OutputDepthFollowsTheSetting)
{
    const struct {
        Imf::PixelType source;
        int bits;
        Imf::PixelType output;
    } cases[] = {
        {Imf::HALF, -2, Imf::HALF},   {Imf::HALF, 32, Imf::FLOAT}, {Imf::HALF, 16, Imf::HALF},
        {Imf::FLOAT, -2, Imf::FLOAT}, {Imf::FLOAT, 16, Imf::HALF}, {Imf::FLOAT, 32, Imf::FLOAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.source) << " at " << c.bits);
        set("exr/outbps", c.bits);
        PartSpec part = rgbaPart(c.source);
        part.channels.push_back(ChannelSpec{"Z", Imf::UINT});
        const Decoded out = convertDone(exr({part}));
        ASSERT_TRUE(out.ok);
        for (const char* channel : {"B", "G", "R"})
            EXPECT_EQ(typeOf(out.parts[0].header, channel), c.output) << channel;
        EXPECT_EQ(typeOf(out.parts[0].header, "A"), c.source);
        EXPECT_EQ(typeOf(out.parts[0].header, "Z"), Imf::UINT);
    }
}

// An integer depth holds no OpenEXR channel set.
TEST_F(ExrConvert, IntegerDepthFailsAsUnsupportedOutput)
{
    set("exr/outbps", 8);
    expectFailed(exr({rgbaPart(Imf::HALF)}), JobError::UnsupportedOutputSpace,
                 outputPath(QStringLiteral("image")));
}

// Gray to RGB and RGB to gray: the reversed order belongs to the output's
// three channels, not to the input's.
TEST_F(ExrConvert, GrayToRgbAndRgbToGrayConvert)
{
    PartSpec gray;
    gray.channels = channelsOf({"Y"}, Imf::HALF);
    const Decoded rgb = convertDone(exr({gray}), QStringLiteral("gray"));
    ASSERT_TRUE(rgb.ok);
    EXPECT_EQ(channelNames(rgb.parts[0].header), (std::vector<std::string>{"B", "G", "R"}));
    // A neutral input stays neutral.
    const Level& level = rgb.parts[0].levels[0];
    EXPECT_LT(largestDifference(level.samples.at("R"), level.samples.at("G")), 2e-3f);
    EXPECT_LT(largestDifference(level.samples.at("B"), level.samples.at("G")), 2e-3f);

    set("icc/output_prf", QStringLiteral("*gray22"));
    const Decoded grayOut = convertDone(exr({rgbaPart(Imf::FLOAT)}), QStringLiteral("rgb"));
    ASSERT_TRUE(grayOut.ok);
    EXPECT_EQ(channelNames(grayOut.parts[0].header), (std::vector<std::string>{"A", "Y"}));
    EXPECT_EQ(typeOf(grayOut.parts[0].header, "Y"), Imf::FLOAT);
}

// A single-part file need not name its type: it is read as the scan-line
// part it is and written with its type named.
TEST_F(ExrConvert, SinglePartWithoutTypeConverts)
{
    PartSpec part = rgbaPart(Imf::HALF);
    part.untyped = true;
    const QByteArray source = exr({part});
    const Decoded out = convertDone(source);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.parts[0].type, Imf::SCANLINEIMAGE);
    EXPECT_FALSE(iccProfileOf(out.parts[0].header).empty());
}

// A CMYK output profile fails every job: OpenEXR holds no CMYK here.
TEST_F(ExrConvert, CmykOutputFailsAsUnsupported)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    expectFailed(exr({rgbaPart(Imf::HALF)}), JobError::UnsupportedOutputSpace,
                 outputPath(QStringLiteral("image")));
}

// "*lab" has no bytes to embed and no channel set: it fails the same way,
// with "dont_embed" too.
TEST_F(ExrConvert, LabOutputFailsAsUnsupported)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    for (bool dontEmbed : {false, true}) {
        SCOPED_TRACE(dontEmbed);
        set("dont_embed", dontEmbed);
        expectFailed(exr({rgbaPart(Imf::HALF)}), JobError::UnsupportedOutputSpace,
                     outputPath(QStringLiteral("image")));
    }
}

// "exr/compression" applies to converted parts only; the deep part beside
// them keeps its compression and comes out with the same samples, and the
// layered part is copied as it was.
TEST_F(ExrConvert, CompressionSettingAppliesToConvertedPartsOnly)
{
    set("exr/compression", 4);
    PartSpec deep;
    deep.type = Imf::DEEPSCANLINE;
    deep.channels = channelsOf({"Z"}, Imf::FLOAT);
    deep.compression = Imf::ZIPS_COMPRESSION;
    PartSpec layered;
    layered.channels = channelsOf({"diffuse.B", "diffuse.G", "diffuse.R"}, Imf::HALF);
    layered.compression = Imf::RLE_COMPRESSION;
    layered.chromaticities = Imf::Chromaticities();
    PartSpec rgb = rgbaPart(Imf::HALF);
    rgb.compression = Imf::ZIP_COMPRESSION;
    const QByteArray source = exr({rgb, deep, layered});
    const Decoded in = readExr(source);
    const Decoded out = convertDone(source);
    ASSERT_TRUE(in.ok && out.ok);
    ASSERT_EQ(out.parts.size(), 3u);
    EXPECT_EQ(out.parts[0].header.compression(), Imf::PIZ_COMPRESSION);
    EXPECT_EQ(out.parts[1].type, Imf::DEEPSCANLINE);
    EXPECT_EQ(out.parts[1].header.compression(), Imf::ZIPS_COMPRESSION);
    EXPECT_EQ(out.parts[1].deepCounts, in.parts[1].deepCounts);
    EXPECT_EQ(out.parts[1].deepSamples, in.parts[1].deepSamples);
    EXPECT_FALSE(out.parts[1].deepSamples.empty());
    EXPECT_EQ(out.parts[2].header.compression(), Imf::RLE_COMPRESSION);
    EXPECT_EQ(out.parts[2].levels[0].samples, in.parts[2].levels[0].samples);
    // The parts of a file share one "chromaticities": the copied part loses
    // it with the converted ones.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(out.parts[i].header.findTypedAttribute<Imf::ChromaticitiesAttribute>(
                      "chromaticities"),
                  nullptr);
    EXPECT_TRUE(iccProfileOf(out.parts[2].header).empty());
    EXPECT_FALSE(iccProfileOf(out.parts[0].header).empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(out.parts[i].header.name(), in.parts[i].header.name());
}

// A file of layered or chroma sub-sampled parts only has nothing to
// convert; beside full-resolution chroma, Y is converted as gray and RY, BY
// pass through.
TEST_F(ExrConvert, PartsWithoutAChannelSetAreCopiedOrFail)
{
    PartSpec layered;
    layered.channels = channelsOf({"diffuse.B", "diffuse.G", "diffuse.R"}, Imf::HALF);
    PartSpec subsampled;
    subsampled.channels = {{"Y", Imf::HALF}, {"RY", Imf::HALF, 2, 2}, {"BY", Imf::HALF, 2, 2}};
    PartSpec integer;
    integer.channels = channelsOf({"B", "G", "R"}, Imf::UINT);
    PartSpec mixed;
    mixed.channels = {{"B", Imf::HALF}, {"G", Imf::FLOAT}, {"R", Imf::HALF}};
    const struct {
        const char* name;
        PartSpec part;
    } cases[] = {{"layered", layered},
                 {"subsampled", subsampled},
                 {"integer", integer},
                 {"mixed", mixed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        expectFailed(exr({c.part}), JobError::UnsupportedVariant, sourcePath(name), name);
    }

    PartSpec chroma;
    chroma.channels = channelsOf({"Y", "RY", "BY"}, Imf::HALF);
    const QByteArray source = exr({chroma});
    const Decoded in = readExr(source);
    const Decoded out = convertDone(source, QStringLiteral("chroma"));
    ASSERT_TRUE(in.ok && out.ok);
    EXPECT_EQ(channelNames(out.parts[0].header),
              (std::vector<std::string>{"B", "BY", "G", "R", "RY"}));
    for (const char* c : {"RY", "BY"})
        EXPECT_EQ(out.parts[0].levels[0].samples.at(c), in.parts[0].levels[0].samples.at(c));
}

// An "iccProfile" whose colour space does not fit the channels is passed
// over for the default input profile: the output is the one of a file that
// describes nothing. One that fits is used.
TEST_F(ExrConvert, EmbeddedProfileIsUsedOnlyWhenItsSpaceFits)
{
    PartSpec plain = rgbaPart(Imf::FLOAT);
    plain.chromaticities.reset();
    PartSpec cmyk = plain;
    cmyk.iccProfile = (serialisedProfile(QStringLiteral("*swop")));
    cmyk.chromaticities = Imf::Chromaticities(Imath::V2f(0.7f, 0.3f));
    PartSpec linear = plain;
    linear.iccProfile = (serialisedProfile(QStringLiteral("*srgblin")));
    set("icc/output_prf", QStringLiteral("*srgblin"));
    const Decoded fromPlain = convertDone(exr({plain}), QStringLiteral("plain"));
    const Decoded fromCmyk = convertDone(exr({cmyk}), QStringLiteral("cmyk"));
    const Decoded fromLinear = convertDone(exr({linear}), QStringLiteral("linear"));
    ASSERT_TRUE(fromPlain.ok && fromCmyk.ok && fromLinear.ok);
    EXPECT_EQ(fromCmyk.parts[0].levels[0].samples, fromPlain.parts[0].levels[0].samples);
    const Decoded in = readExr(exr({linear}));
    EXPECT_LT(largestDifference(interleavedBgr(fromLinear.parts[0].levels[0]),
                                interleavedBgr(in.parts[0].levels[0])),
              1e-4f);
    EXPECT_GT(largestDifference(interleavedBgr(fromPlain.parts[0].levels[0]),
                                interleavedBgr(in.parts[0].levels[0])),
              0.01f);
}

// "dont_embed": no profile is added, and the converted part loses the
// source's own description (its pixels are no longer in that space); a part
// that is only copied keeps its header as it was.
TEST_F(ExrConvert, DontEmbedDropsTheSourceDescriptionOfConvertedParts)
{
    set("dont_embed", true);
    PartSpec converted = rgbaPart(Imf::HALF);
    converted.iccProfile = (serialisedProfile(QStringLiteral("*argb")));
    converted.texts = {{"owner", "someone"}};
    PartSpec copied;
    copied.channels = channelsOf({"left.R", "left.G", "left.B"}, Imf::HALF);
    copied.iccProfile = converted.iccProfile;
    const Decoded out = convertDone(exr({converted, copied}));
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(iccProfileOf(out.parts[0].header).empty());
    EXPECT_EQ(out.parts[0].header.findTypedAttribute<Imf::ChromaticitiesAttribute>(
                  "chromaticities"),
              nullptr);
    const auto* owner = out.parts[0].header.findTypedAttribute<Imf::StringAttribute>("owner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->value(), "someone");
    EXPECT_EQ(iccProfileOf(out.parts[1].header), copied.iccProfile);
}

// Embedding replaces an input "iccProfile" with the output's.
TEST_F(ExrConvert, EmbeddingReplacesTheSourceProfile)
{
    PartSpec part = rgbaPart(Imf::HALF);
    part.iccProfile = (serialisedProfile(QStringLiteral("*argb")));
    const Decoded out = convertDone(exr({part}));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(withoutBuildTime(toBytes(iccProfileOf(out.parts[0].header))),
              embedded(QStringLiteral("*srgb")));
}

// Tiled parts with partial edge tiles: every level of a mipmap and every
// level pair of a ripmap is converted; into the chromaticities' own space
// every sample stays, and the levels keep their sizes.
TEST_F(ExrConvert, EveryLevelOfTiledPartsIsConverted)
{
    set("icc/output_prf", QStringLiteral("*srgblin"));
    for (Imf::LevelMode mode : {Imf::ONE_LEVEL, Imf::MIPMAP_LEVELS, Imf::RIPMAP_LEVELS}) {
        SCOPED_TRACE(int(mode));
        PartSpec tiled = rgbaPart(Imf::FLOAT, 21, 13);
        tiled.type = Imf::TILEDIMAGE;
        tiled.tileWidth = 8;
        tiled.tileHeight = 4;
        tiled.levelMode = mode;
        tiled.minX = -5;
        const QByteArray source = exr({tiled});
        const Decoded in = readExr(source);
        const QString name = QStringLiteral("tiled%1").arg(int(mode));
        const Decoded out = convertDone(source, name);
        ASSERT_TRUE(in.ok && out.ok);
        ASSERT_EQ(out.parts[0].levels.size(), in.parts[0].levels.size());
        EXPECT_EQ(out.parts[0].levels.size(),
                  mode == Imf::ONE_LEVEL ? 1u : mode == Imf::MIPMAP_LEVELS ? 5u : 20u);
        for (size_t l = 0; l < in.parts[0].levels.size(); ++l) {
            SCOPED_TRACE(l);
            const Level& a = in.parts[0].levels[l];
            const Level& b = out.parts[0].levels[l];
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            EXPECT_LT(largestDifference(interleavedBgr(a), interleavedBgr(b)), 5e-4f);
            EXPECT_EQ(a.samples.at("A"), b.samples.at("A"));
        }
    }
}

// The same through a real change of space: each level against the engine.
TEST_F(ExrConvert, TiledLevelsMatchTheEngine)
{
    set("icc/output_prf", QStringLiteral("*argblin"));
    PartSpec tiled = rgbaPart(Imf::FLOAT, 19, 11);
    tiled.type = Imf::TILEDIMAGE;
    tiled.tileWidth = 4;
    tiled.tileHeight = 4;
    tiled.levelMode = Imf::RIPMAP_LEVELS;
    const QByteArray source = exr({tiled});
    const Decoded in = readExr(source);
    const Decoded out = convertDone(source);
    ASSERT_TRUE(in.ok && out.ok);
    ASSERT_EQ(out.parts[0].levels.size(), in.parts[0].levels.size());
    for (size_t l = 0; l < in.parts[0].levels.size(); ++l) {
        SCOPED_TRACE(l);
        const std::vector<float> expected = transformedBgr(
            rec709Linear(), openProfile(QStringLiteral("*argblin")), in.parts[0].levels[l]);
        EXPECT_LT(largestDifference(interleavedBgr(out.parts[0].levels[l]), expected), 1e-5f);
    }
}

// A data window away from the origin, and lines stored from the bottom up,
// come out where they were.
TEST_F(ExrConvert, DataWindowAndLineOrderAreKept)
{
    set("icc/output_prf", QStringLiteral("*argblin"));
    for (Imf::LineOrder order : {Imf::INCREASING_Y, Imf::DECREASING_Y}) {
        SCOPED_TRACE(int(order));
        PartSpec part = rgbaPart(Imf::FLOAT, 17, 9);
        part.minX = -7;
        part.minY = 3;
        part.lineOrder = order;
        const QByteArray source = exr({part});
        const Decoded in = readExr(source);
        const QString name = QStringLiteral("order%1").arg(int(order));
        const Decoded out = convertDone(source, name);
        ASSERT_TRUE(in.ok && out.ok);
        EXPECT_EQ(out.parts[0].header.dataWindow(), in.parts[0].header.dataWindow());
        EXPECT_EQ(out.parts[0].header.lineOrder(), order);
        const std::vector<float> expected = transformedBgr(
            rec709Linear(), openProfile(QStringLiteral("*argblin")), in.parts[0].levels[0]);
        EXPECT_LT(largestDifference(interleavedBgr(out.parts[0].levels[0]), expected), 1e-5f);
        EXPECT_EQ(out.parts[0].levels[0].samples.at("A"), in.parts[0].levels[0].samples.at("A"));
    }
}

// Every compression the library has is read and, set by "exr/compression",
// written.
TEST_F(ExrConvert, EveryCompressionIsReadAndWritten)
{
    for (int compression = 0; compression < Imf::NUM_COMPRESSION_METHODS; ++compression) {
        SCOPED_TRACE(compression);
        PartSpec part = rgbaPart(Imf::HALF, 37, 35);
        part.compression = Imf::Compression(compression);
        const QString name = QStringLiteral("compression%1").arg(compression);
        set("exr/compression", -2);
        const Decoded kept = convertDone(exr({part}), name);
        ASSERT_TRUE(kept.ok);
        EXPECT_EQ(kept.parts[0].header.compression(), part.compression);
        set("exr/compression", compression);
        part.compression = Imf::NO_COMPRESSION;
        const Decoded set = convertDone(exr({part}), name + QStringLiteral("set"));
        ASSERT_TRUE(set.ok);
        EXPECT_EQ(set.parts[0].header.compression(), Imf::Compression(compression));
    }
}

// A device link makes the transform alone; nothing is embedded for it.
TEST_F(ExrConvert, DeviceLinkOutputEmbedsNothing)
{
    ProfileHandle* link = NewProfileHandle(nullptr);
    SetProfileVersionNumber(link, 4.4);
    SetProfileDeviceClass(link, ProfileClass::Link);
    SetProfileColorSpace(link, SpaceSig::Rgb);
    SetProfilePcs(link, SpaceSig::Rgb);
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    const bool stored =
        InsertStage(pipeline, StagePosition::Tail, NewIdentityCurveSetStage(nullptr, 3)) &&
        StoreTag(link, TagSig::AToB0, pipeline);
    DestroyPipeline(pipeline);
    EXPECT_TRUE(stored);
    saveProfile(link, path(QStringLiteral("icc/link.icc")));
    set("icc/output_dir", path(QStringLiteral("icc")));
    set("icc/output_prf", QStringLiteral("link.icc"));
    const QByteArray source = exr({rgbaPart(Imf::FLOAT)});
    const Decoded in = readExr(source);
    const Decoded out = convertDone(source);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(iccProfileOf(out.parts[0].header).empty());
    EXPECT_LT(largestDifference(interleavedBgr(out.parts[0].levels[0]),
                                interleavedBgr(in.parts[0].levels[0])),
              1e-3f);
}

// Damaged and hostile files fail as unsupported and leave no output, or
// are copied unchanged when the policy says so; none allocates what its
// header declares.
TEST_F(ExrConvert, DamagedFilesFailOrAreCopiedUnchanged)
{
    const std::vector<uint8_t> whole = toVector(exr({rgbaPart(Imf::HALF, 64, 64)}));
    std::vector<uint8_t> huge = whole;
    const AttributePlace window = findAttribute(huge, "dataWindow");
    ASSERT_TRUE(window.found);
    putInt32(huge, window.sizeOffset + 4 + 8, (1 << 30) - 1);
    putInt32(huge, window.sizeOffset + 4 + 12, (1 << 30) - 1);
    PartSpec withProfile = rgbaPart(Imf::HALF);
    withProfile.iccProfile = (serialisedProfile(QStringLiteral("*srgb")));
    std::vector<uint8_t> declared = toVector(exr({withProfile}));
    const AttributePlace profile = findAttribute(declared, "iccProfile");
    ASSERT_TRUE(profile.found);
    putInt32(declared, profile.sizeOffset, 0x7FFFFFFF);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut inside a chunk", toBytes(whole).left(qsizetype(whole.size()) - 100)},
        {"cut inside the header", toBytes(whole).left(40)},
        {"data window of 2^30 x 2^30", toBytes(huge)},
        {"iccProfile of 2 GiB", toBytes(declared)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("damaged%1").arg(n++);
        set("exr/unhandled", 0);
        expectFailed(c.bytes, JobError::UnsupportedVariant, sourcePath(name), name);
        // Copied unchanged under the copying policy.
        set("exr/unhandled", 2);
        auto job = convert(c.bytes, name);
        EXPECT_EQ(job->status(), JobStatus::Done);
        EXPECT_EQ(readFile(outputPath(name)), c.bytes);
    }
}

// A chunk table entry outside the file: the library finds the chunks again
// or the job fails; either way nothing else is left.
TEST_F(ExrConvert, ChunkOffsetOutsideTheFileIsRecoveredOrFails)
{
    const QByteArray source = exr({rgbaPart(Imf::HALF, 16, 64)});
    std::vector<uint8_t> bytes = toVector(source);
    putUint64(bytes, headerEnd(bytes), uint64_t(1) << 40);
    auto job = convert(toBytes(bytes));
    if (job->status() == JobStatus::Done) {
        const Decoded reference = convertDone(source, QStringLiteral("reference"));
        EXPECT_EQ(output().parts[0].levels[0].samples, reference.parts[0].levels[0].samples);
    } else {
        EXPECT_EQ(job->status(), JobStatus::Failed);
        EXPECT_EQ(job->message(), jobErrorMessage(JobError::UnsupportedVariant,
                                                  sourcePath(QStringLiteral("image"))));
        expectOutputFolder({});
    }
}

// A profile attribute that declares tens of megabytes in a small file costs
// no more memory than the file.
TEST_F(ExrConvert, DeclaredProfileSizeIsNotAllocatedAhead)
{
    if (convertAsChild())
        return;
    PartSpec part = rgbaPart(Imf::HALF);
    part.iccProfile = (serialisedProfile(QStringLiteral("*srgb")));
    std::vector<uint8_t> bytes = toVector(exr({part}));
    const AttributePlace profile = findAttribute(bytes, "iccProfile");
    ASSERT_TRUE(profile.found);
    putInt32(bytes, profile.sizeOffset, 60 << 20);
    writeFile(sourcePath(QStringLiteral("declared")), toBytes(bytes));
    const ChildRun child = convertInChild(QStringLiteral("declared"));
    ASSERT_TRUE(child.finished) << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [%2]")
                                 .arg(int(JobStatus::Failed))
                                 .arg(jobErrorMessage(JobError::UnsupportedVariant,
                                                      sourcePath(QStringLiteral("declared"))));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    const QRegularExpression peakGrowth(QStringLiteral("peak growth (\\d+) kB"));
    const QRegularExpressionMatch growth = peakGrowth.match(QString::fromUtf8(child.output));
    ASSERT_TRUE(growth.hasMatch()) << child.output.toStdString();
    EXPECT_LT(growth.captured(1).toLongLong(), 16 * 1024);
}

// A write that fails, in the pixels or in the chunk tables the library
// writes last, fails the job with the destination and leaves the older
// destination as it was.
TEST_F(ExrConvert, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    PartSpec first = rgbaPart(Imf::FLOAT, 96, 96);
    first.compression = Imf::NO_COMPRESSION;
    PartSpec second = first;
    second.type = Imf::TILEDIMAGE;
    second.tileWidth = 16;
    second.tileHeight = 16;
    const QByteArray source = exr({first, second});
    writeFile(sourcePath(QStringLiteral("full")), source);
    // The size of the output when nothing stops it.
    auto job = convert(source, QStringLiteral("whole"));
    ASSERT_EQ(job->status(), JobStatus::Done);
    const qint64 size = QFileInfo(outputPath(QStringLiteral("whole"))).size();
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(QStringLiteral("full")), older);
    for (qint64 limit : {qint64(20000), size - 9}) {
        SCOPED_TRACE(limit);
        const ChildRun child = convertInChild(QStringLiteral("full"), fileSizeLimit(limit));
        ASSERT_TRUE(child.finished) << child.errors.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
        const QString expected = QStringLiteral("status %1 message [%2]")
                                     .arg(int(JobStatus::Failed))
                                     .arg(jobErrorMessage(JobError::CannotWriteFile,
                                                          outputPath(QStringLiteral("full"))));
        EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected))
            << child.output.toStdString();
        EXPECT_EQ(readFile(outputPath(QStringLiteral("full"))), older);
    }
    expectOutputFolder({QStringLiteral("full.exr"), QStringLiteral("whole.exr")});
}

}  // namespace
