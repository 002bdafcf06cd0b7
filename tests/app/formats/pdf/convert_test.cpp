// The PDF converter run as a job: processJob with its settings in a
// temporary file, documents built and read back with qpdf. Samples are
// compared with what the program's own transform makes of the source's
// samples: exactly for raw data, within a tolerance for JPEG data.
#include "colorsupport.h"
#include "formats/pdf/conversion.h"
#include "formats/pdf/fixtures.h"
#include "support.h"

#include "convert/jobmodel.h"
#include "convert/worker.h"
#include "color/policy.h"
#include "color/profiles.h"
#include "formats/pdf/convert.h"
#include "settings/profiles.h"
#include "settings/scramble.h"
#include "settings/settings.h"

#include "engine.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace apptest;
using namespace cms;
using namespace pdftest;

namespace {

constexpr uint32_t kGray8 = PixelFormat::ColorSpace(PixelSpace::Gray) | PixelFormat::Channels(1) |
                            PixelFormat::Bytes(1);
constexpr uint32_t kGray16 = PixelFormat::ColorSpace(PixelSpace::Gray) |
                             PixelFormat::Channels(1) | PixelFormat::Bytes(2) |
                             PixelFormat::SwapBytes;
constexpr uint32_t kRgb16Swapped = kRgb16 | PixelFormat::SwapBytes;
constexpr uint32_t kCmyk16Swapped = PixelFormat::ColorSpace(PixelSpace::Cmyk) |
                                    PixelFormat::Channels(4) | PixelFormat::Bytes(2) |
                                    PixelFormat::SwapBytes;

// The largest difference of two sample strings of one size, and their mean
// difference.
struct Difference {
    int largest = 0;
    double mean = 0;
};
[[maybe_unused]] Difference differenceOf(const std::string& a, const std::vector<uint8_t>& b)
{
    Difference d;
    EXPECT_EQ(a.size(), b.size());
    const size_t n = std::min(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int diff = std::abs(int(uint8_t(a[i])) - int(b[i]));
        d.largest = std::max(d.largest, diff);
        sum += diff;
    }
    d.mean = n ? sum / double(n) : 0;
    return d;
}

std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}


class PdfConvert : public PdfConversionTest {
protected:
    // The samples through the transform the program's policy makes from the
    // default profile of a colour space to the output profile.
    std::vector<uint8_t> converted(int inputSpace, uint32_t inFormat, uint32_t outFormat,
                                   const std::vector<uint8_t>& samples)
    {
        return convertedFrom(defaultInputProfile(settings.get(), inputSpace), inFormat,
                             outFormat, samples.data(),
                             samples.size() / (FormatChannels(inFormat) * FormatSampleSize(inFormat)));
    }
    // The same from a given profile (taken over) and buffer.
    std::vector<uint8_t> convertedFrom(ProfileHandle* input, uint32_t inFormat,
                                       uint32_t outFormat, const void* samples, size_t pixels)
    {
        EXPECT_NE(input, nullptr);
        SharedProfile output = openOutputProfileCached(outputProfilePath(settings.get()));
        EXPECT_NE(output, nullptr);
        TransformPtr transform(
            createTransform(settings.get(), input, inFormat, output.get(), outFormat));
        EXPECT_NE(transform, nullptr);
        if (!transform)
            return {};
        std::vector<uint8_t> out(pixels * FormatChannels(outFormat) * FormatSampleSize(outFormat));
        ApplyTransform(transform.get(), samples, out.data(), uint32_t(pixels));
        return out;
    }
};

// An 8-bit RGB image to the CMYK press: an 8-bit CMYK image of the same
// size, without /Decode and /Metadata, whose samples are the source's
// through the program's transform.
TEST_F(PdfConvert, RgbImageBecomesCmyk)
{
    EXPECT_EQ(converterFor(FileFormat::Pdf), convertPdf);
    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    ImageRecipe recipe;
    QPDFObjectHandle metadata = b.stream("<x:xmpmeta/>", "<< /Type /Metadata /Subtype /XML >>");
    recipe.extra = "/Decode [0 1 0 1 0 1]";
    QPDFObjectHandle image = b.image(recipe);
    image.getDict().replaceKey("/Metadata", metadata);
    b.addPage({{"/Im0", image}});
    auto job = convert(b.write());
    ASSERT_DONE(job);
    EXPECT_EQ(job->formatId(), int(FileFormat::Pdf));

    PdfDocument out(outputBytes());
    const auto images = out.images();
    ASSERT_EQ(images.size(), 1u);
    const auto& converted8 = images[0];
    EXPECT_EQ(converted8.colorSpace, "/DeviceCMYK");
    EXPECT_EQ(converted8.bits, 8);
    EXPECT_EQ(converted8.width, recipe.width);
    EXPECT_EQ(converted8.height, recipe.height);
    EXPECT_FALSE(converted8.hasDecode);
    EXPECT_FALSE(converted8.hasMetadata);
    EXPECT_FALSE(converted8.hasDecodeParms);
    EXPECT_EQ(converted8.samples,
              asText(converted(4, kRgb8, kCmyk8, gradient(recipe.width, recipe.height, 3))));
}

// Every filter of a converted image is undone and its data replaced: the
// provider's raw samples get the writer's Flate, and no /DecodeParms of the
// source's filters is left.
TEST_F(PdfConvert, EveryFilterOfAConvertedImageIsUndone)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const struct {
        const char* name;
        Encoding encoding;
    } cases[] = {
        {"raw", Encoding::Raw},
        {"flate", Encoding::Flate},
        {"flate with predictor", Encoding::FlatePredictor},
        {"ascii85 and flate", Encoding::Ascii85Flate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRecipe recipe;
        recipe.encoding = c.encoding;
        const auto image = convertedImage(oneImageDocument(recipe));
        EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
        EXPECT_EQ(image.filter, "/FlateDecode");
        EXPECT_FALSE(image.hasDecodeParms);
        EXPECT_EQ(image.samples,
                  asText(converted(4, kRgb8, kCmyk8, gradient(recipe.width, recipe.height, 3))));
    }
}

// "pdf/compression" -2 keeps JPEG data JPEG and other data raw (which the
// writer compresses with Flate), 1 makes every converted image JPEG, 0 none;
// "pdf/outbps" 16 makes none JPEG. "pdf/outbps" -2 keeps a 16-bit image at
// 16 bits, 8 makes it 8 bits, any other value keeps the source's depth.
TEST_F(PdfConvert, CompressionAndDepthFollowTheSettings)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const struct {
        const char* name;
        int compression;
        int outbps;
        Encoding encoding;
        int bits;
        int components;
        const char* space;
        const char* filter;  // of the output
        int outBits;
    } cases[] = {
        {"jpeg kept jpeg", -2, -2, Encoding::Dct, 8, 3, "/DeviceRGB", "/DCTDecode", 8},
        {"flate kept raw", -2, -2, Encoding::Flate, 8, 3, "/DeviceRGB", "/FlateDecode", 8},
        {"every image jpeg", 1, -2, Encoding::Flate, 8, 3, "/DeviceRGB", "/DCTDecode", 8},
        {"no image jpeg", 0, -2, Encoding::Dct, 8, 3, "/DeviceRGB", "/FlateDecode", 8},
        {"16 bits never jpeg", 1, 16, Encoding::Dct, 8, 3, "/DeviceRGB", "/FlateDecode", 16},
        {"16-bit gray kept", -2, -2, Encoding::Flate, 16, 1, "/DeviceGray", "/FlateDecode", 16},
        {"16-bit gray to 8", -2, 8, Encoding::Flate, 16, 1, "/DeviceGray", "/FlateDecode", 8},
        {"16-bit rgb to 8 jpeg", 1, 8, Encoding::Flate, 16, 3, "/DeviceRGB", "/DCTDecode", 8},
        // Depths a PDF image cannot have keep the source's.
        {"32 bits kept at 16", -2, 32, Encoding::Flate, 16, 1, "/DeviceGray", "/FlateDecode", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("pdf/compression", c.compression);
        set("pdf/outbps", c.outbps);
        ImageRecipe recipe;
        recipe.width = 24;
        recipe.height = 16;
        recipe.encoding = c.encoding;
        recipe.bits = c.bits;
        recipe.components = c.components;
        recipe.colorSpace = c.space;
        const QByteArray source = oneImageDocument(recipe);
        const auto image = convertedImage(source);
        EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
        EXPECT_EQ(image.filter, c.filter);
        EXPECT_EQ(image.bits, c.outBits);
        const uint32_t inFormat = c.bits == 16 ? (c.components == 1 ? kGray16 : kRgb16Swapped)
                                               : (c.components == 1 ? kGray8 : kRgb8);
        const uint32_t outFormat = c.outBits == 16 ? kCmyk16Swapped : kCmyk8;
        const std::vector<uint8_t> expected =
            converted(c.components == 1 ? 3 : 4, inFormat, outFormat,
                      bytesOf(PdfDocument(source).images()[0].samples));
        const Difference d = differenceOf(image.samples, expected);
        // The library's default JPEG quality moves a small image's samples a
        // few levels; a wrong conversion would move them by tens.
        if (std::string(c.filter) == "/DCTDecode") {
            EXPECT_LE(d.mean, 8.0);
        } else {
            EXPECT_EQ(d.largest, 0);
        }
    }
}

// An Indexed image becomes a full-colour image of the output space; an
// index past the entries its lookup holds takes the last entry.
TEST_F(PdfConvert, IndexedImageBecomesFullColour)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const std::string lookup("\xFF\x00\x00\x00\xC0\x40\x20\x20\xE0", 9);
    const std::vector<uint8_t> indices{0, 1, 2, 1, 0, 3, 9, 255};
    std::vector<uint8_t> expanded;
    for (uint8_t index : indices) {
        const size_t entry = std::min<size_t>(index, 2);
        expanded.insert(expanded.end(), lookup.begin() + long(3 * entry),
                        lookup.begin() + long(3 * entry + 3));
    }
    const struct {
        const char* name;
        bool lookupStream;
    } cases[] = {{"lookup string", false}, {"lookup stream", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder b;
        ImageRecipe recipe;
        recipe.width = 4;
        recipe.height = 2;
        recipe.components = 1;
        recipe.samples = indices;
        // The lookup claims 256 entries and holds 3.
        if (c.lookupStream) {
            QPDFObjectHandle table = b.stream(lookup);
            recipe.colorSpace = "[/Indexed /DeviceRGB 255 " + table.unparse() + "]";
        } else {
            recipe.colorSpace = "[/Indexed /DeviceRGB 255 " + hexString(lookup) + "]";
        }
        b.addPage({{"/Im0", b.image(recipe)}});
        const auto image = convertedImage(b.write());
        EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
        EXPECT_EQ(image.bits, 8);
        EXPECT_EQ(image.samples, asText(converted(4, kRgb8, kCmyk8, expanded)));
    }
}

// What the converter does not handle is written as it was: the same colour
// space and depth, and the same samples (the same stored bytes where qpdf
// cannot undo the filter). Filter chains and predictors of such images stay
// readable.
TEST_F(PdfConvert, ImagesItDoesNotHandleAreWrittenUnchanged)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const std::string tint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>";
    auto oneBit = [](ImageRecipe& r) {
        r.bits = 1;
        r.components = 1;
        r.colorSpace = "/DeviceGray";
    };
    const struct {
        const char* name;
        std::function<void(PdfBuilder&, ImageRecipe&)> recipe;
        std::function<void(PdfBuilder&, QPDFObjectHandle&)> after;  // may be empty
    } cases[] = {
        {"1-bit", [&](PdfBuilder&, ImageRecipe& r) { oneBit(r); }, {}},
        {"1-bit ascii85 and flate",
         [&](PdfBuilder&, ImageRecipe& r) {
             oneBit(r);
             r.encoding = Encoding::Ascii85Flate;
         },
         {}},
        {"1-bit flate with predictor",
         [&](PdfBuilder&, ImageRecipe& r) {
             oneBit(r);
             r.encoding = Encoding::FlatePredictor;
         },
         {}},
        {"image mask",
         [&](PdfBuilder&, ImageRecipe& r) {
             oneBit(r);
             r.colorSpace.clear();
             r.extra = "/ImageMask true";
         },
         {}},
        {"4-bit rgb",
         [](PdfBuilder&, ImageRecipe& r) {
             r.bits = 4;
             r.samples = gradient(r.width * 3 / 2, r.height, 1);
         },
         {}},
        {"separation",
         [&](PdfBuilder&, ImageRecipe& r) {
             r.components = 1;
             r.colorSpace = "[/Separation /Spot /DeviceCMYK " + tint + "]";
         },
         {}},
        {"devicen",
         [&](PdfBuilder&, ImageRecipe& r) {
             r.components = 2;
             r.colorSpace = "[/DeviceN [/Spot /Black] /DeviceCMYK " + tint + "]";
         },
         {}},
        {"calrgb",
         [](PdfBuilder&, ImageRecipe& r) {
             r.colorSpace = "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]";
         },
         {}},
        {"filter qpdf cannot undo",
         [](PdfBuilder&, ImageRecipe& r) {
             r.encoding = Encoding::Raw;
             r.extra = "/Filter /JBIG2Decode";
         },
         {}},
        {"colour-key mask",
         [](PdfBuilder&, ImageRecipe& r) { r.extra = "/Mask [0 40 0 40 0 40]"; }, {}},
        {"soft mask with a matte colour", [](PdfBuilder&, ImageRecipe&) {},
         [](PdfBuilder& b, QPDFObjectHandle& image) {
             ImageRecipe mask;
             mask.components = 1;
             mask.colorSpace = "/DeviceGray";
             mask.extra = "/Matte [0.5 0.5 0.5]";
             image.getDict().replaceKey("/SMask", b.image(mask));
         }},
        {"decode of its own",
         [](PdfBuilder&, ImageRecipe& r) { r.extra = "/Decode [0 0.5 0 1 0 1]"; }, {}},
        {"decode of another channel count",
         [](PdfBuilder&, ImageRecipe& r) { r.extra = "/Decode [1 0]"; }, {}},
        {"inverted indexed",
         [](PdfBuilder&, ImageRecipe& r) {
             r.components = 1;
             r.colorSpace = "[/Indexed /DeviceRGB 1 <ff000000ff00>]";
             r.samples = std::vector<uint8_t>(size_t(r.width * r.height), 1);
             r.extra = "/Decode [1 0]";
         },
         {}},
        {"16-bit indexed",
         [](PdfBuilder&, ImageRecipe& r) {
             r.components = 1;
             r.bits = 16;
             r.colorSpace = "[/Indexed /DeviceRGB 1 <ff000000ff00>]";
         },
         {}},
        {"empty lookup",
         [](PdfBuilder&, ImageRecipe& r) {
             r.components = 1;
             r.colorSpace = "[/Indexed /DeviceRGB 1 <>]";
         },
         {}},
        {"lab without a white", [](PdfBuilder&, ImageRecipe& r) { r.colorSpace = "[/Lab << >>]"; },
         {}},
        // The samples would be read with the wrong stride.
        {"icc profile of another channel count than its /N",
         [](PdfBuilder& b, ImageRecipe& r) {
             ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
             r.components = 1;
             r.colorSpace =
                 "[/ICCBased " + b.stream(profileBytes(srgb.get()), "<< /N 1 >>").unparse() + "]";
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder b;
        ImageRecipe recipe;
        c.recipe(b, recipe);
        QPDFObjectHandle image = b.image(recipe);
        if (c.after)
            c.after(b, image);
        b.addPage({{"/Im0", image}});
        const QByteArray source = b.write();
        const auto before = PdfDocument(source).images();
        const auto after = convertedImage(source);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(after.family, before[0].family);
        EXPECT_EQ(after.bits, before[0].bits);
        EXPECT_EQ(after.hasDecode, before[0].hasDecode);
        if (before[0].filter == "/JBIG2Decode") {
            EXPECT_EQ(after.raw, before[0].raw);
            EXPECT_EQ(after.filter, "/JBIG2Decode");
        } else {
            EXPECT_FALSE(before[0].samples.empty());
            EXPECT_EQ(after.samples, before[0].samples);
        }
    }
}

// An image drawn on two pages and under two names is converted once: every
// page keeps drawing the one converted image.
TEST_F(PdfConvert, AnImageOnTwoPagesIsConvertedOnce)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    ImageRecipe recipe;
    QPDFObjectHandle image = b.image(recipe);
    b.addPage({{"/A", image}, {"/B", image}});
    b.addPage({{"/C", image}});
    ASSERT_DONE(convert(b.write()));
    PdfDocument out(outputBytes());
    const auto first = out.images(0);
    const auto second = out.images(1);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].id, second[0].id);
    EXPECT_EQ(first[1].id, second[0].id);
    EXPECT_EQ(second[0].colorSpace, "/DeviceCMYK");
    EXPECT_EQ(second[0].samples,
              asText(converted(4, kRgb8, kCmyk8, gradient(recipe.width, recipe.height, 3))));
}

// Two different images under one resource name on one page (in two form
// XObjects) are both converted.
TEST_F(PdfConvert, TwoImagesUnderOneNameAreBothConverted)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    ImageRecipe wide;
    wide.width = 10;
    ImageRecipe gray;
    gray.components = 1;
    gray.colorSpace = "/DeviceGray";
    QPDFObjectHandle first = b.form({{"/Im0", b.image(wide)}});
    QPDFObjectHandle second = b.form({{"/Im0", b.image(gray)}});
    b.addPage({{"/Fm0", first}, {"/Fm1", second}});
    auto images = convertedImages(b.write());
    ASSERT_EQ(images.size(), 2u);
    std::sort(images.begin(), images.end(),
              [](const auto& a, const auto& b) { return a.width < b.width; });
    for (const auto& image : images)
        EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
    EXPECT_EQ(images[0].samples,
              asText(converted(3, kGray8, kCmyk8, gradient(gray.width, gray.height, 1))));
    EXPECT_EQ(images[1].samples,
              asText(converted(4, kRgb8, kCmyk8, gradient(wide.width, wide.height, 3))));
}

// Inline images are turned into image XObjects and converted like them.
TEST_F(PdfConvert, InlineImagesAreConverted)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const std::vector<uint8_t> samples = gradient(4, 2, 3);
    std::string hex = hexString(asText(samples));
    hex = hex.substr(1, hex.size() - 2) + ">";
    PdfBuilder b;
    b.addPage({}, "q 10 0 0 10 0 0 cm BI /W 4 /H 2 /BPC 8 /CS /RGB /F /AHx ID " + hex +
                      " EI Q\n");
    const auto image = convertedImage(b.write());
    EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
    EXPECT_EQ(image.samples, asText(converted(4, kRgb8, kCmyk8, samples)));
}

// An ICC-based image is read through its own profile.
TEST_F(PdfConvert, IccBasedImagesUseTheirProfile)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    ProfilePtr adobe(createAdobeRgbLikeProfile());
    const std::string bytes = profileBytes(adobe.get());
    PdfBuilder b;
    ImageRecipe recipe;
    // The profile stream compressed, as writers store it.
    recipe.colorSpace = "[/ICCBased " +
                        b.stream(deflated(bytes),
                                 "<< /N 3 /Filter /FlateDecode >>")
                            .unparse() +
                        "]";
    b.addPage({{"/Im0", b.image(recipe)}});
    const auto image = convertedImage(b.write());
    EXPECT_EQ(image.colorSpace, "/DeviceCMYK");
    const std::vector<uint8_t> samples = gradient(recipe.width, recipe.height, 3);
    EXPECT_EQ(image.samples,
              asText(convertedFrom(OpenProfileFromMemory(bytes.data(), uint32_t(bytes.size())),
                                   kRgb8, kCmyk8, samples.data(), samples.size() / 3)));
}

// A CMYK JPEG stored inverted, as many are, with /Decode [1 0 1 0 1 0 1 0]
// gets the colours its /Decode means: those of the same image stored the
// plain way.
TEST_F(PdfConvert, InvertedCmykJpegGetsTheColoursItsDecodeMeans)
{
    set("pdf/compression", 0);
    ImageRecipe plain;
    plain.width = 32;
    plain.height = 16;
    plain.components = 4;
    plain.colorSpace = "/DeviceCMYK";
    plain.encoding = Encoding::Dct;
    plain.samples = gradient(plain.width, plain.height, 4);
    ImageRecipe inverted = plain;
    for (uint8_t& v : inverted.samples)
        v = uint8_t(255 - v);
    inverted.extra = "/Decode [1 0 1 0 1 0 1 0]";

    std::string outputs[2];
    int i = 0;
    for (const ImageRecipe* recipe : {&plain, &inverted}) {
        const auto image =
            convertedImage(oneImageDocument(*recipe), QStringLiteral("cmyk%1").arg(i));
        EXPECT_EQ(image.colorSpace, "/DeviceRGB");
        EXPECT_FALSE(image.hasDecode);
        outputs[i++] = image.samples;
    }
    // Only the JPEG coding of the two stored forms differs.
    const Difference d = differenceOf(outputs[1], bytesOf(outputs[0]));
    EXPECT_LE(d.mean, 2.0);
    EXPECT_LE(d.largest, 24);
}

// Lab images are read through their /Range onto the engine's Lab and
// converted from a Lab profile on their own white: a and b of -128..127
// read as the engine reads 8- and 16-bit Lab, other ranges map each sample
// through the range.
TEST_F(PdfConvert, LabImagesReadThroughTheirRangeAndWhite)
{
    set("pdf/compression", 0);
    const struct {
        const char* name;
        int bits;
        const char* range;  // PDF text, or empty for the default
        double aMin, aMax, bMin, bMax;
        XyzColor white;
    } cases[] = {
        {"engine range", 8, "[-128 127 -128 127]", -128, 127, -128, 127, {0.9642, 1, 0.8249}},
        {"engine range 16-bit", 16, "[-128 127 -128 127]", -128, 127, -128, 127,
         {0.9642, 1, 0.8249}},
        {"default range", 8, "", -100, 100, -100, 100, {0.9642, 1, 0.8249}},
        {"narrow range 16-bit", 16, "[-50 50 -20 80]", -50, 50, -20, 80, {0.9642, 1, 0.8249}},
        {"daylight white", 8, "[-128 127 -128 127]", -128, 127, -128, 127, {0.9505, 1, 1.089}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PdfBuilder b;
            ImageRecipe recipe;
            recipe.bits = c.bits;
            recipe.colorSpace = "[/Lab << /WhitePoint [" + std::to_string(c.white.X) + " " +
                                std::to_string(c.white.Y) + " " + std::to_string(c.white.Z) +
                                "]" + (c.range[0] ? std::string(" /Range ") + c.range : "") +
                                " >>]";
            const auto image = convertedImage(oneImageDocument(recipe));
            EXPECT_EQ(image.colorSpace, "/DeviceRGB");

            // What the samples mean, as doubles.
            const std::vector<uint8_t> samples = gradient(recipe.width, recipe.height, 3, c.bits);
            const double top = c.bits == 16 ? 65535 : 255;
            std::vector<double> lab;
            for (size_t i = 0; i < samples.size(); i += c.bits / 8) {
                const double v =
                    (c.bits == 16 ? (samples[i] << 8 | samples[i + 1]) : samples[i]) / top;
                const size_t channel = lab.size() % 3;
                lab.push_back(channel == 0   ? v * 100
                              : channel == 1 ? c.aMin + v * (c.aMax - c.aMin)
                                             : c.bMin + v * (c.bMax - c.bMin));
            }
            XyYColor white;
            XyzToXyY(&white, &c.white);
            const std::vector<uint8_t> expected =
                convertedFrom(BuildLabV4Profile(&white), kLabDouble,
                              c.bits == 16 ? kRgb16 : kRgb8, lab.data(), lab.size() / 3);
            if (c.bits == 8) {
                EXPECT_LE(differenceOf(image.samples, expected).largest, 1);
            } else {
                // Big-endian in the document, the machine's order here.
                const std::string& written = image.samples;
                ASSERT_EQ(written.size(), expected.size());
                int largest = 0;
                for (size_t i = 0; i + 1 < written.size(); i += 2) {
                    const int a = uint8_t(written[i]) << 8 | uint8_t(written[i + 1]);
                    uint16_t b;
                    std::memcpy(&b, expected.data() + i, 2);
                    largest = std::max(largest, std::abs(a - int(b)));
                }
                EXPECT_LE(largest, 2);
            }
        }
    }
}

// A document without images is still read and written again, with the
// converter's header line and the output intent.
TEST_F(PdfConvert, DocumentWithoutImagesIsRewritten)
{
    PdfBuilder b;
    b.addPage({}, "0 0 1 rg 10 10 50 50 re f\n");
    b.addPage({});
    const QByteArray source = b.write();
    ASSERT_DONE(convert(source));
    const QByteArray written = outputBytes();
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_TRUE(written.left(200).contains("\n% Generated by Varnelo color palavex\n"))
        << written.left(200).toStdString();
    PdfDocument out(written);
    EXPECT_EQ(out.pageCount(), 2);
    QPDFObjectHandle intents = out.pdf().getRoot().getKey("/OutputIntents");
    ASSERT_TRUE(intents.isArray());
    EXPECT_EQ(intents.getArrayNItems(), 1);
}

// "remove_info" drops the document information and the metadata; the
// output intents of the source, which describe the colours before the
// conversion, give way to the output profile's, or go with "dont_embed".
TEST_F(PdfConvert, InformationMetadataAndOutputIntents)
{
    const struct {
        bool dontEmbed;
        bool removeInfo;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dont_embed " << c.dontEmbed << " remove_info "
                                        << c.removeInfo);
        set("dont_embed", c.dontEmbed);
        set("remove_info", c.removeInfo);
        PdfBuilder b;
        b.addPage({{"/Im0", b.image(ImageRecipe())}});
        b.pdf().getTrailer().replaceKey("/Info", b.object("<< /Title (A title) >>"));
        b.pdf().getRoot().replaceKey(
            "/Metadata", b.stream("<x:xmpmeta/>", "<< /Type /Metadata /Subtype /XML >>"));
        b.pdf().getRoot().replaceKey(
            "/OutputIntents",
            b.object("[<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (One) >> "
                     "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Two) >>]"));
        ASSERT_DONE(convert(b.write()));
        PdfDocument out(outputBytes());
        EXPECT_EQ(out.pdf().getTrailer().hasKey("/Info"), !c.removeInfo);
        EXPECT_EQ(out.pdf().getRoot().hasKey("/Metadata"), !c.removeInfo);
        QPDFObjectHandle intents = out.pdf().getRoot().getKey("/OutputIntents");
        if (c.dontEmbed) {
            EXPECT_TRUE(intents.isNull());
        } else {
            ASSERT_TRUE(intents.isArray());
            EXPECT_EQ(intents.getArrayNItems(), 1);
        }
    }
}

// Lab output converts no image (and, with embedding on, fails: there is no
// profile to make the output intent of).
TEST_F(PdfConvert, LabOutputConvertsNoImage)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    set("dont_embed", true);
    const QByteArray source = oneImageDocument(ImageRecipe());
    const auto image = convertedImage(source);
    EXPECT_EQ(image.colorSpace, "/DeviceRGB");
    EXPECT_EQ(image.samples, PdfDocument(source).images()[0].samples);
}

// "purge" drops resources that no content uses; "linearize" writes a
// linearised file. The images are converted either way.
TEST_F(PdfConvert, PurgeAndLinearize)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    set("pdf/purge", true);
    set("pdf/linearize", true);
    PdfBuilder b;
    ImageRecipe recipe;
    QPDFObjectHandle used = b.image(recipe);
    QPDFObjectHandle page = b.addPage({{"/Im0", used}});
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Unused", b.image(recipe));
    b.addPage({{"/Im0", used}});
    ASSERT_DONE(convert(b.write()));
    const QByteArray written = outputBytes();
    EXPECT_TRUE(written.left(1024).contains("/Linearized"));
    PdfDocument out(written);
    ASSERT_EQ(out.images(0).size(), 1u);
    EXPECT_EQ(out.images(0)[0].name, "/Im0");
    EXPECT_EQ(out.images(1)[0].samples,
              asText(converted(4, kRgb8, kCmyk8, gradient(recipe.width, recipe.height, 3))));
}

// An encrypted document needs its password: without it the job fails with
// "Password required", with the stored password it converts, and the
// output is encrypted the same way.
TEST_F(PdfConvert, EncryptedDocumentNeedsItsPassword)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    b.addPage({{"/Im0", b.image(ImageRecipe())}});
    WriteOptions options;
    options.userPassword = "sesame";
    const QByteArray source = b.write(options);

    const struct {
        const char* password;
        bool done;
    } cases[] = {{"", false}, {"wrong", false}, {"sesame", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        set("pdf/password", scrambledPasswordText(QString::fromLatin1(c.password)));
        const QString name = QStringLiteral("locked-") + QString::fromLatin1(c.password);
        auto job = convert(source, name);
        if (!c.done) {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), QStringLiteral("Password required"));
            EXPECT_FALSE(outputExists(name));
            continue;
        }
        ASSERT_DONE(job);
        PdfDocument out(outputBytes(name), "sesame");
        EXPECT_TRUE(out.pdf().isEncrypted());
        const auto images = out.images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].colorSpace, "/DeviceCMYK");
    }
}

// A device link cannot be the output of a document: its images would have
// to start from one colour space.
TEST_F(PdfConvert, DeviceLinkOutputFails)
{
    saveProfile(BuildInkLimitingLink(SpaceSig::Cmyk, 300), path(QStringLiteral("icc/link.icc")));
    set("icc/output_prf", QStringLiteral("link.icc"));
    PdfBuilder b;
    b.addPage({{"/Im0", b.image(ImageRecipe())}});
    auto job = convert(b.write());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't access ICC profile 'Devicelink is not suitable'"));
    EXPECT_FALSE(outputExists());
}

// Damaged documents: what qpdf can mend converts, what it cannot fails the
// job with qpdf's message; an image whose data is short fails it too, and
// an image whose size is beyond the limits is left as it is.
TEST_F(PdfConvert, DamagedDocuments)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    ImageRecipe recipe;
    recipe.encoding = Encoding::Raw;
    PdfBuilder good;
    good.addPage({{"/Im0", good.image(recipe)}});
    const QByteArray whole = good.write();
    const qsizetype xref = whole.lastIndexOf("\nxref");
    ASSERT_GT(xref, 0);

    PdfBuilder shortData;
    ImageRecipe cut = recipe;
    cut.samples = gradient(recipe.width, recipe.height, 3);
    cut.samples.resize(cut.samples.size() / 2);
    shortData.addPage({{"/Im0", shortData.image(cut)}});

    PdfBuilder huge;
    QPDFObjectHandle wide = huge.image(recipe);
    wide.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(int64_t(1) << 31));
    huge.addPage({{"/Im0", wide}});

    // JPEG data of 16 x 16 pixels under a dictionary of 4000 x 4000: far
    // too short for the size, which the JPEG library would make up.
    PdfBuilder inflated;
    ImageRecipe small = recipe;
    small.width = small.height = 16;
    small.encoding = Encoding::Dct;
    QPDFObjectHandle bomb = inflated.image(small);
    bomb.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(4000));
    bomb.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(4000));
    inflated.addPage({{"/Im0", bomb}});

    // Every offset of the table one byte off: qpdf finds the objects again.
    QByteArray wrongOffsets = whole;
    for (qsizetype at = wrongOffsets.indexOf(" 00000 n", xref); at > 0;
         at = wrongOffsets.indexOf(" 00000 n", at + 1))
        wrongOffsets[at - 1] = char(wrongOffsets[at - 1] == '9' ? '0' : wrongOffsets[at - 1] + 1);

    QByteArray lying = whole;
    const QByteArray length = "/Length " + QByteArray::number(recipe.width * recipe.height * 3);
    ASSERT_TRUE(lying.contains(length));
    lying.replace(length, "/Length 9");

    // Failures are unsupported variants, with qpdf's message (which names
    // the file and the damage) or, for an image, the source path.
    const struct {
        const char* name;
        QByteArray source;
        bool done;
        bool converted;  // the image, when done
    } cases[] = {
        {"cut cross-reference table", whole.left(xref + 12), false, false},
        {"wrong cross-reference offsets", wrongOffsets, true, true},
        {"lying length", lying, true, true},
        {"width beyond the limits", huge.write(), true, false},
        {"jpeg data too short for its size", inflated.write(), true, false},
        {"short image data", shortData.write(), false, false},
        {"header only", whole.left(16), false, false},
        {"garbage", QByteArray("%PDF-1.7\n") + QByteArray(300, '\x13'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (c.done) {
            const auto image = convertedImage(c.source, name);
            EXPECT_EQ(image.colorSpace, c.converted ? "/DeviceCMYK" : "/DeviceRGB");
            continue;
        }
        auto job = convert(c.source, name);
        EXPECT_EQ(job->status(), JobStatus::Failed);
        if (std::string(c.name) == "short image data") {
            EXPECT_EQ(job->message(),
                      QStringLiteral("Unsupported format variant '%1'").arg(sourcePath(name)));
        } else {
            EXPECT_TRUE(job->message().startsWith(QStringLiteral("Unsupported format variant '") +
                                                  sourcePath(name)))
                << job->message().toStdString();
        }
        EXPECT_FALSE(outputExists(name));
    }
}

// Every failure leaves no output and an older file of the destination's
// name as it was, without a temporary file beside it; under policy 2 the
// source is copied unchanged.
TEST_F(PdfConvert, FailuresLeaveNoOutput)
{
    const QByteArray damaged = QByteArray("%PDF-1.7\n") + QByteArray(300, '\x13');
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(QStringLiteral("older")), older);
    EXPECT_EQ(convert(damaged, QStringLiteral("older"))->status(), JobStatus::Failed);
    EXPECT_EQ(readFile(outputPath(QStringLiteral("older"))), older);
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("older.pdf")});

    set("pdf/unhandled", 2);
    ASSERT_DONE(convert(damaged, QStringLiteral("copied")));
    EXPECT_EQ(readFile(outputPath(QStringLiteral("copied"))), damaged);
    set("pdf/unhandled", 0);

    set("icc/output_prf", QStringLiteral("missing.icc"));
    auto job = convert(damaged, QStringLiteral("profile"));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_TRUE(job->message().startsWith(QStringLiteral("Couldn't read ICC profile")));
    EXPECT_FALSE(outputExists(QStringLiteral("profile")));
    set("icc/output_prf", QStringLiteral("*srgb"));

    // "only_embed" makes no transform between two colour spaces.
    set("only_embed", true);
    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    b.addPage({{"/Im0", b.image(ImageRecipe())}});
    job = convert(b.write(), QStringLiteral("transform"));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't create color transform"));
    EXPECT_FALSE(outputExists(QStringLiteral("transform")));
    set("only_embed", false);

    writeFile(path(QStringLiteral("blocked")), "a file where the folder should be");
    writeFile(sourcePath(QStringLiteral("doc")), damaged);
    job = model.addJob(sourcePath(QStringLiteral("doc")), path(QStringLiteral("blocked/doc.pdf")),
                       false);
    processJob(job, settings.get());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't create file '%1'")
                                  .arg(path(QStringLiteral("blocked/doc.pdf"))));
}

// A write that fails part-way (the file-size limit of a child process)
// fails the job with "Couldn't write to file" and leaves the older output.
TEST_F(PdfConvert, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    // Noise does not compress: the output is far above the limit.
    PdfBuilder b;
    ImageRecipe recipe;
    recipe.width = recipe.height = 128;
    recipe.samples.resize(128 * 128 * 3);
    uint32_t state = 12345;
    for (uint8_t& v : recipe.samples) {
        state = state * 1103515245u + 12345u;
        v = uint8_t(state >> 23);
    }
    b.addPage({{"/Im0", b.image(recipe)}});
    writeFile(sourcePath(QStringLiteral("noise")), b.write());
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
              QStringList{QStringLiteral("noise.pdf")});
}

}  // namespace
