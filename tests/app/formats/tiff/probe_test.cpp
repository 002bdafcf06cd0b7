// probeTiff: what the job list shows of a TIFF file.
#include "formats/tiff/harness.h"

#include "color/profiles.h"
#include "color/standardspace.h"
#include "formats/tiff/convert.h"
#include "tiff/formatter.h"

#include "engine.h"

namespace tifftest {
namespace {

using namespace cms;
using TiffProbe = TiffConvertTest;

// Takes all that probeTiff reports, with ok as its return value. A field that a failing probe
// leaves alone keeps the default given here, so nothing carries over from an earlier file.
struct Probe {
    bool ok = false;
    uint format = 0;
    quint64 width = 0, height = 0;
    QString description, details, name;
    int kind = -1;
};

Probe probe(const QString& file)
{
    Probe p;
    p.ok = probeTiff(file, &p.format, &p.width, &p.height, &p.description, &p.kind, &p.details,
                     &p.name);
    return p;
}

QByteArray srgbBytes()
{
    apptest::ProfilePtr profile(openProfile(QStringLiteral("*srgb")));
    uint32_t size = 0;
    // The first call has no buffer and only yields the size; the second fills a buffer of that
    // size.
    SerializeProfileToMemory(profile.get(), nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    SerializeProfileToMemory(profile.get(), bytes.data(), &size);
    return bytes;
}

TEST_F(TiffProbe, DescribesTheFirstDirectory)
{
    TiffPage page;
    page.width = 21;
    page.height = 13;
    page.bits = 16;
    page.icc = srgbBytes();
    // A lone 0xE9 byte is é in Latin-1 but invalid as UTF-8, so this text tells the two readings
    // apart.
    page.texts = {{TIFFTAG_IMAGEDESCRIPTION, "caf\xE9"}, {TIFFTAG_COPYRIGHT, "(c) us"}};
    TiffPage second;
    // Differs from the first page's 21, so a probe that went on to the second directory would show
    // in the width.
    second.width = 99;
    std::string error;
    const QString file = path(QStringLiteral("probe.tif"));
    ASSERT_TRUE(writeTiff(file, {page, second}, false, &error)) << error;
    const Probe p = probe(file);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.name, QStringLiteral("TIFF"));
    // The depth counts in bytes per sample: 16 bits give 2.
    EXPECT_EQ(p.format, PixelFormat::ColorSpace(PixelSpace::Rgb) | PixelFormat::Channels(3) |
                            PixelFormat::Bytes(2));
    EXPECT_EQ(p.width, 21u);
    EXPECT_EQ(p.height, 13u);
    // Latin-1, a space between the two texts.
    EXPECT_EQ(p.details, QStringLiteral("caf\u00E9 (c) us"));
    // The embedded sRGB profile has to be recognised as a standard one; its description may have
    // any wording, as long as there is some.
    EXPECT_EQ(p.kind, int(ProfileKind::Standard));
    EXPECT_FALSE(p.description.isEmpty());
}

TEST_F(TiffProbe, TextsAndProfilesThatAreMissing)
{
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, std::string>> texts;
        QByteArray icc;
        bool big;
        QString details, name;
    } cases[] = {
        {"description only", {{TIFFTAG_IMAGEDESCRIPTION, "a"}}, {}, false,
         QStringLiteral("a "), QStringLiteral("TIFF")},
        {"copyright only", {{TIFFTAG_COPYRIGHT, "b"}}, {}, true, QStringLiteral("b"),
         QStringLiteral("Big TIFF")},
        {"a profile that does not open", {}, QByteArray("no profile here, only words"), false,
         QString(), QStringLiteral("TIFF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiffPage page;
        page.samples = 1;
        page.photometric = PHOTOMETRIC_PALETTE;
        // Three channels of 256 entries, one for each 8-bit index; all zero will do, as only the
        // format is checked, not the colours.
        page.colorMap.assign(3 * 256, 0);
        page.texts = c.texts;
        page.icc = c.icc;
        std::string error;
        const QString file = path(QStringLiteral("probe.tif"));
        ASSERT_TRUE(writeTiff(file, {page}, c.big, &error)) << error;
        const Probe p = probe(file);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.format, kTiffPaletteFormat);
        EXPECT_EQ(p.details, c.details);
        EXPECT_EQ(p.name, c.name);
        // Holds for all the cases, whether the profile is absent or unreadable.
        EXPECT_EQ(p.kind, int(ProfileKind::None));
        EXPECT_TRUE(p.description.isEmpty());
    }
}

TEST_F(TiffProbe, FilesItCannotDescribe)
{
    TiffPage cmyk;
    cmyk.samples = 4;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    std::string error;
    const QString file = path(QStringLiteral("cmyk.tif"));
    ASSERT_TRUE(writeTiff(file, {cmyk}, false, &error)) << error;
    // The file was written successfully and can be opened, yet the probe returns false, so a
    // caller has to check ok even when a name came back.
    Probe p = probe(file);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.name, QStringLiteral("TIFF"));  // set once the file opened

    apptest::writeFile(path(QStringLiteral("text.tif")), "II*\0 and then text, no directory");
    EXPECT_FALSE(probe(path(QStringLiteral("text.tif"))).ok);
    EXPECT_FALSE(probe(path(QStringLiteral("missing.tif"))).ok);
    EXPECT_FALSE(probe(dir.path()).ok);  // a folder
}

}  // namespace
}  // namespace tifftest
