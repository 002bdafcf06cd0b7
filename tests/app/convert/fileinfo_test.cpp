// What the job list's tooltips say about a file: the probe table, the file
// description built from a probe, the pixel format and byte size texts.
#include "colorsupport.h"
#include "formats/jpeg/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "color/standardspace.h"
#include "convert/fileinfo.h"
#include "formats/exr/convert.h"
#include "formats/jpeg/convert.h"
#include "formats/png/convert.h"
#include "formats/tiff/convert.h"
#include "formats/webp/convert.h"

#include "engine.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace jpegtest;

namespace {

// The text for id 0 alone; any other id without a usable probe result gives kUnsupported.
const QString kUnknown = QStringLiteral("Unknown file format.");
const QString kUnsupported = QStringLiteral("Unsupported variant");

// Pass 0 as bytes for double samples, as kLabDouble does by leaving the depth out. Float is not a
// parameter: callers add the flag to the result.
constexpr uint32_t pixelWord(uint32_t space, uint32_t channels, uint32_t extra, uint32_t bytes)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) | PixelFormat::Extra(extra) |
           PixelFormat::Bytes(bytes);
}

// A probe whose answer the test sets, standing in for a converter's.
struct StandInAnswer {
    // The defaults describe a probe that succeeds but finds nothing to report. The test table
    // fills these fields by position, so their order must match its rows.
    bool result = true;
    uint pixelFormat = 0;
    quint64 width = 0;
    quint64 height = 0;
    QString description;
    int kind = ProfileKind::None;
    QString details;
    QString formatName;
};
// A probe is a plain function that cannot carry state, so its answer lives in this global. A test
// sets it before calling fileInfoHtml() and resets it afterwards.
StandInAnswer answer;

bool standInProbe(const QString&, uint* pixelFormat, quint64* width, quint64* height, QString* description,
                  int* kind, QString* details, QString* formatName)
{
    *formatName = answer.formatName;
    *pixelFormat = answer.pixelFormat;
    *width = answer.width;
    *height = answer.height;
    *description = answer.description;
    *kind = answer.kind;
    *details = answer.details;
    // The outputs are filled in even when the result is false, so the "refused" case shows that
    // they are then ignored.
    return answer.result;
}

// The stand-in in the row of a format the program has no probe for, for
// as long as the scope lives.
class ScopedProbe {
public:
    explicit ScopedProbe(FileFormat format) : format_(format), previous_(registerProbe(format, standInProbe)) {}
    ~ScopedProbe() { registerProbe(format_, previous_); }
    // A copy would restore the row a second time, possibly while another scope is still using it.
    ScopedProbe(const ScopedProbe&) = delete;
    ScopedProbe& operator=(const ScopedProbe&) = delete;

private:
    FileFormat format_;
    ProbeFunction previous_;
};

// The size of an encoded file depends on the encoder, so expectations compute this text instead of
// spelling it out. The FormatByteSize tests check the wording itself.
QString sizeOf(const QString& file)
{
    return formatByteSize(double(QFileInfo(file).size()));
}

}  // namespace

TEST(FormatByteSize, UnitsStartAboveTheirBound)
{
    // A bound still belongs to the smaller unit: 1024 is "1024 bytes", while 1025 / 1024 = 1.001
    // becomes "1.0 Kb". Plain bytes keep their own decimals and the larger units show exactly one.
    // Gb is the last unit, so 1.0e15 / 1073741824 stays at 931322.6 Gb.
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 bytes"},
        {512.5, "512.5 bytes"},
        {1024, "1024 bytes"},
        {1025, "1.0 Kb"},
        {1536, "1.5 Kb"},
        {15000, "14.6 Kb"},
        {1048576, "1024.0 Kb"},
        {1048577, "1.0 Mb"},
        {1073741824, "1024.0 Mb"},
        {1073741825, "1.0 Gb"},
        // A 25,000-pixel-square RGBA image in 16 bits.
        {25000.0 * 25000.0 * 4 * 2, "4.7 Gb"},
        {1.0e15, "931322.6 Gb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatByteSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// Numbers are written the C way whatever the user's locale says.
TEST(FormatByteSize, IgnoresTheUserLocale)
{
    const QLocale before;
    // German writes a decimal comma and groups thousands with a dot, so a text formatted by locale
    // would differ in each of the three results.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString kb = formatByteSize(1536);
    const QString bytes = formatByteSize(1000.5);
    const QString gb = formatByteSize(5.0e12);
    // The default locale applies to the whole process, so it is put back before the results are
    // compared.
    QLocale::setDefault(before);
    EXPECT_EQ(kb, QStringLiteral("1.5 Kb"));
    EXPECT_EQ(bytes, QStringLiteral("1000.5 bytes"));
    EXPECT_EQ(gb, QStringLiteral("4656.6 Gb"));
}

TEST(PixelFormatText, NamesDepthSpaceAndAlpha)
{
    const struct {
        uint32_t format;
        const char* text;
    } cases[] = {
        {pixelWord(PixelSpace::Rgb, 3, 0, 1), "8 bits RGB"},
        {pixelWord(PixelSpace::Rgb, 3, 1, 2), "16 bits RGB + Alpha"},
        {pixelWord(PixelSpace::Gray, 1, 0, 1), "8 bits Gray"},
        {pixelWord(PixelSpace::Gray, 1, 1, 2), "16 bits Gray + Alpha"},
        {pixelWord(PixelSpace::Cmyk, 4, 0, 1), "8 bits CMYK"},
        {pixelWord(PixelSpace::Xyz, 3, 0, 4) | PixelFormat::Float, "32 bits floating point XYZ"},
        {pixelWord(PixelSpace::Lab, 3, 0, 2) | PixelFormat::Float, "16 bits floating point Lab"},
        // A double word gives no bytes: no depth frame.
        {pixelWord(PixelSpace::Lab, 3, 0, 0) | PixelFormat::Float, "floating point Lab"},
        {pixelWord(PixelSpace::Rgb, 3, 2, 0), "RGB + Alpha"},
        // Any other space replaces what was written before it.
        {pixelWord(PixelSpace::YCbCr, 3, 0, 1), "8 bits ???"},
        {pixelWord(PixelSpace::Cmy, 3, 0, 4) | PixelFormat::Float, "32 bits ???"},
        {pixelWord(PixelSpace::Generic1 + 5, 6, 1, 0), "??? + Alpha"},
        {0, "???"},
    };
    // The failing word is printed in hexadecimal, which suits a value packed from bit fields.
    for (const auto& c : cases)
        EXPECT_EQ(pixelFormatText(c.format), QString::fromLatin1(c.text)) << std::hex << c.format;
}

// The image formats' converters register their probes; documents, lists
// and the reset marker have none, and the table has no row outside the
// formats.
TEST(ProbeTable, HoldsTheConvertersProbes)
{
    EXPECT_EQ(probeFor(FileFormat::Jpeg), &probeJpeg);
    EXPECT_EQ(probeFor(FileFormat::Tiff), &probeTiff);
    EXPECT_EQ(probeFor(FileFormat::Png), &probePng);
    EXPECT_EQ(probeFor(FileFormat::Webp), &probeWebp);
    EXPECT_EQ(probeFor(FileFormat::OpenExr), &probeOpenExr);
    // The last two values lie past either end of the table, so the lookup has to check its range
    // before indexing.
    for (FileFormat none : {FileFormat::Unreadable, FileFormat::Unhandled, FileFormat::Pdf,
                            FileFormat::Cgats, FileFormat::Csv, FileFormat::Control, FileFormat(10), FileFormat(-7)})
        EXPECT_EQ(probeFor(none), nullptr) << int(none);

    // Neither the unhandled row nor a row past the table takes a probe.
    EXPECT_EQ(registerProbe(FileFormat::Unhandled, standInProbe), nullptr);
    // A null from registerProbe() may also mean that the row was empty before, so the lookup is
    // what proves that nothing was stored.
    EXPECT_EQ(probeFor(FileFormat::Unhandled), nullptr);
    EXPECT_EQ(registerProbe(FileFormat(10), standInProbe), nullptr);
    EXPECT_EQ(probeFor(FileFormat(10)), nullptr);
    {
        ScopedProbe exr(FileFormat::OpenExr);
        EXPECT_EQ(probeFor(FileFormat::OpenExr), &standInProbe);
    }
    EXPECT_EQ(probeFor(FileFormat::OpenExr), &probeOpenExr);
}

// Type 0, a type without a probe, and a file its probe refuses give their
// texts without the HTML frame.
TEST(FileInfoHtml, PlainTextsWhenThereIsNothingToDescribe)
{
    QTemporaryDir dir;
    const QByteArray jpeg = makeJpeg(JpegRecipe());
    const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
    const QString truncated = dir.filePath(QStringLiteral("truncated.jpg"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(whole, jpeg);
    // Keeps the beginning of a real JPEG, so this file differs from the plain text one: it starts
    // correctly and is still refused.
    writeFile(truncated, jpeg.left(100));
    writeFile(text, "these are no pixels\n");
    const struct {
        const char* name;
        QString path;
        // The id alone selects the probe. A complete JPEG with id 0 still gives kUnknown, so
        // fileInfoHtml() does not detect the type itself.
        int formatId;
        QString expected;
    } cases[] = {
        {"type not yet detected", whole, 0, kUnknown},
        {"file of no known type", text, 0, kUnknown},
        {"unreadable", whole, -1, kUnsupported},
        {"PDF has no probe", whole, 5, kUnsupported},
        {"CGATS has no probe", text, 7, kUnsupported},
        {"CSV has no probe", text, 8, kUnsupported},
        {"reset marker", text, 9, kUnsupported},
        {"no such type", whole, 42, kUnsupported},
        {"truncated JPEG", truncated, 1, kUnsupported},
        {"text taken for a JPEG", text, 1, kUnsupported},
        {"text taken for a PNG", text, 3, kUnsupported},
        {"text taken for a TIFF", text, 2, kUnsupported},
        {"text taken for a WebP", text, 6, kUnsupported},
        {"missing file", dir.filePath(QStringLiteral("gone.jpg")), 1, kUnsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileInfoHtml(c.path, c.formatId), c.expected) << c.name;
}

// An 8-bit RGB JPEG of 100 x 50 pixels: 15,000 bytes of pixels.
TEST(FileInfoHtml, DescribesAJpeg)
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 100;
    recipe.height = 50;
    // The probe receives just the file, so the "Q 90" at the end of the expected text has to be
    // recovered from the encoded data.
    recipe.quality = 90;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    writeFile(file, makeJpeg(recipe));
    // The parts come in a fixed order: format name, profile line, pixel format, dimensions, file
    // size, uncompressed size in brackets, and details. The last size is 100 x 50 x 3 = 15000
    // bytes, and 15000 / 1024 gives 14.6 Kb.
    EXPECT_EQ(fileInfoHtml(file, int(FileFormat::Jpeg)),
              QStringLiteral("<p style='white-space:pre'><b>JPEG</b><br />No embedded profile<br />"
                             "8 bits RGB<br />100x50 px. ") +
                  sizeOf(file) + QStringLiteral(" [14.6 Kb uncompressed]<br />Q 90</p>"));
}

// The profile line shows the kind of the embedded profile by its icon.
TEST(FileInfoHtml, ProfileLineByKind)
{
    ensureColorEngine();
    QTemporaryDir dir;
    ProfileHandle* apple = openProfile(QStringLiteral("*applergb"));
    ASSERT_TRUE(apple);
    // Changed on the open handle before it is serialised, so the embedded bytes declare version 2
    // and the row gets the version 2 icon.
    SetProfileVersionNumber(apple, 2.1);
    // serialised() closes the handle it is given, so each opened profile is used for one row. The
    // lines are compared exactly, including the two spaces after the version 4 icon. The sRGB row
    // expects the standard-space icon in place of a version icon.
    const struct {
        const char* name;
        QByteArray profile;
        QString line;
    } cases[] = {
        {"version 2", serialised(apple),
         QStringLiteral("<img src=':/mini_icc2.png'> AppleRGB-like color space<br />")},
        {"version 4", serialised(openProfile(QStringLiteral("*prophoto"))),
         QStringLiteral("<img src=':/mini_icc4.png'>  ProPhotoRGB-like<br />")},
        {"standard space", serialised(openProfile(QStringLiteral("*srgb"))),
         QStringLiteral("<img src=':/mini_smart.png'> sRGB-like color space<br />")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.width = 100;
        recipe.height = 50;
        recipe.quality = 80;
        // The embedded profile adds to the file's size, but the uncompressed size counts pixels
        // alone and is the same in the three cases.
        recipe.markers = iccMarkers(c.profile);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        writeFile(file, makeJpeg(recipe));
        EXPECT_EQ(fileInfoHtml(file, int(FileFormat::Jpeg)),
                  QStringLiteral("<p style='white-space:pre'><b>JPEG</b><br />") + c.line +
                      QStringLiteral("8 bits RGB<br />100x50 px. ") + sizeOf(file) +
                      QStringLiteral(" [14.6 Kb uncompressed]<br />Q 80</p>"));
    }
}

// What a probe reports from the file is text, never markup; parts without
// a value are left out; the uncompressed size does not overflow.
TEST(FileInfoHtml, FramesWhatTheProbeReports)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.exr"));
    writeFile(file, QByteArray(3000, 'x'));
    const QString size = sizeOf(file);
    // Pins the text to a literal once, so the expectations built from it below do not rest on
    // formatByteSize() alone.
    ASSERT_EQ(size, QStringLiteral("2.9 Kb"));
    ScopedProbe probe(FileFormat::OpenExr);
    const QString head = QStringLiteral("<p style='white-space:pre'><b>");
    // The uncompressed size is width x height x (channels + extras) x bytes: 2 x 3 x 4 x 2 = 48.
    // For doubles it is 10 x 10 x 3 x 8 = 2400 bytes, or 2.3 Kb. The largest case needs 2^40 x
    // 2^40 x 4 = 2^82 bytes, beyond a 64-bit integer, and gives 2^52 Gb. Without a pixel format
    // the bracket is left out but its line break stays. An unknown profile kind drops the whole
    // profile line, description included.
    const struct {
        const char* name;
        StandInAnswer answer;
        QString expected;
    } cases[] = {
        {"markup in the texts",
         {true, pixelWord(PixelSpace::Rgb, 3, 1, 2), 2, 3, QStringLiteral("<img src='x'> & co"), ProfileKind::IccV4,
          QStringLiteral("<b>bold</b>"), QStringLiteral("EXR <i>")},
         head + QStringLiteral("EXR &lt;i&gt;</b><br /><img src=':/mini_icc4.png'>  &lt;img src='x'&gt; "
                               "&amp; co<br />16 bits RGB + Alpha<br />2x3 px. ") +
             size + QStringLiteral(" [48 bytes uncompressed]<br />&lt;b&gt;bold&lt;/b&gt;</p>")},
        {"no pixel format, size or details",
         {true, 0, 0, 0, QString(), ProfileKind::None, QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br />No embedded profile<br />") + size + QStringLiteral(" <br /></p>")},
        {"a size without a pixel format",
         {true, 0, 640, 480, QString(), ProfileKind::None, QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br />No embedded profile<br />640x480 px. ") + size +
             QStringLiteral(" <br /></p>")},
        {"25,000 pixels square in 16-bit RGBA",
         {true, pixelWord(PixelSpace::Rgb, 3, 1, 2), 25000, 25000, QStringLiteral("s"), ProfileKind::Standard,
          QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br /><img src=':/mini_smart.png'> s<br />16 bits RGB + Alpha<br />"
                               "25000x25000 px. ") +
             size + QStringLiteral(" [4.7 Gb uncompressed]<br /></p>")},
        {"sizes beyond any file",
         {true, pixelWord(PixelSpace::Cmyk, 4, 0, 1), quint64(1) << 40, quint64(1) << 40, QString(),
          ProfileKind::IccV2, QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br /><img src=':/mini_icc2.png'> <br />8 bits CMYK<br />"
                               "1099511627776x1099511627776 px. ") +
             size + QStringLiteral(" [4503599627370496.0 Gb uncompressed]<br /></p>")},
        // A double sample's word gives no bytes: it counts as 8.
        {"doubles", {true, pixelWord(PixelSpace::Lab, 3, 0, 0) | PixelFormat::Float, 10, 10, QString(),
                     ProfileKind::None, QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br />No embedded profile<br />floating point Lab<br />10x10 px. ") + size +
             QStringLiteral(" [2.3 Kb uncompressed]<br /></p>")},
        {"an unknown profile kind", {true, 0, 0, 0, QStringLiteral("d"), 9, QString(), QStringLiteral("EXR")},
         head + QStringLiteral("EXR</b><br />") + size + QStringLiteral(" <br /></p>")},
        {"refused", {false, pixelWord(PixelSpace::Rgb, 3, 0, 1), 1, 1, QString(), 0, QString(), QStringLiteral("EXR")},
         kUnsupported},
    };
    for (const auto& c : cases) {
        // Must be set before the call, since the probe reads the global while fileInfoHtml() runs.
        answer = c.answer;
        EXPECT_EQ(fileInfoHtml(file, int(FileFormat::OpenExr)), c.expected) << c.name;
    }
    // Returns the shared answer to its defaults, so nothing from the last row reaches a later
    // test.
    answer = StandInAnswer();
}
