// The job list's look at OpenEXR files.
#include "colorsupport.h"
#include "formats/exr/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "color/standardspace.h"
#include "formats/exr/attribute.h"
#include "formats/exr/convert.h"

#include "engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace exrtest;

namespace {

// Writes small OpenEXR files into a temporary folder, runs probeOpenExr on them and compares what
// it reports with expected values. A case starts as PartSpec descriptions, which writeExr turns
// into bytes; writeFile stores them, and probe() makes the call and gathers its results in one
// ProbeResult. The first test covers files that are taken and checks each result, the second
// covers files that are not, where just the format name is compared.
struct ProbeResult {
    // These defaults are what a test sees for a value probeOpenExr leaves unset; two of the
    // refused files rely on formatName starting empty.
    bool taken = false;
    uint format = 0;
    quint64 width = 0, height = 0;
    QString description, details, formatName;
    int kind = -1;
};

ProbeResult probe(const QString& file)
{
    ProbeResult r;
    r.taken = probeOpenExr(file, &r.format, &r.width, &r.height, &r.description, &r.kind,
                           &r.details, &r.formatName);
    return r;
}

TEST(ExrProbe, FormatSizeProfileAndDetails)
{
    ensureColorEngine();
    registerIccProfileAttribute();
    QTemporaryDir dir;
    PartSpec twoParts = rgbaPart(Imf::HALF, 21, 9);
    // The empty comment must add no line: the expected details end at "Studio", with no "<br />"
    // after it.
    twoParts.texts = {{"owner", "Studio"}, {"comments", ""}};
    // The parts of a file share their chromaticities.
    PartSpec second;
    second.channels = channelsOf({"Y"}, Imf::FLOAT);
    second.chromaticities = twoParts.chromaticities;
    // A PartSpec is 16 x 12 unless told otherwise, so the size is copied to match the first part.
    second.width = twoParts.width;
    second.height = twoParts.height;
    PartSpec gray;
    gray.channels = channelsOf({"Y"}, Imf::FLOAT);
    gray.compression = Imf::DWAB_COMPRESSION;
    gray.iccProfile = toVector(serialised(openProfile(QStringLiteral("*gray22"))));
    // The markup is expected back unescaped in the details.
    gray.texts = {{"comments", "a <b>note</b>"}};
    PartSpec tiled = rgbaPart(Imf::FLOAT, 30, 40);
    tiled.type = Imf::TILEDIMAGE;
    tiled.levelMode = Imf::MIPMAP_LEVELS;
    tiled.compression = Imf::NO_COMPRESSION;
    // The columns run from -10 to 19, yet the expected width is 30: it must come from both edges,
    // not from the right one alone.
    tiled.minX = -10;
    // rgbaPart sets chromaticities; with them gone and no profile embedded, nothing describes the
    // colours, hence ProfileKind::None and an empty description.
    tiled.chromaticities.reset();
    const struct {
        const char* name;
        std::vector<PartSpec> parts;
        uint format;
        quint64 width, height;
        int kind;
        QString description;
        QString details;
        QString formatName;
    } cases[] = {
        {"two ZIP scan-line parts", {twoParts, second}, 0x44041A, 21, 9, ProfileKind::IccV4,
         QStringLiteral("(linear space from chromaticities)"),
         QStringLiteral("scanlineimage, 2 parts, ZIP\n<br />part0<br />Studio"), QStringLiteral("OpenEXR 2")},
        {"gray with a profile", {gray}, 0x43000C, 16, 12, ProfileKind::IccV4,
         QStringLiteral("Gray color space (gamma 2.2)"),
         QStringLiteral("scanlineimage, 1 parts, DWAB\n<br />a <b>note</b>"),
         QStringLiteral("OpenEXR 2")},
        {"tiled, no description", {tiled}, 0x44041C, 30, 40, ProfileKind::None, QString(),
         QStringLiteral("tiledimage, 1 parts, Uncompressed\n"), QStringLiteral("OpenEXR 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so names must differ within the table.
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".exr"));
        std::string error;
        const std::vector<uint8_t> bytes = writeExr(c.parts, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        writeFile(file, toBytes(bytes));
        const ProbeResult r = probe(file);
        ASSERT_TRUE(r.taken);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.description, c.description) << r.description.toStdString();
        EXPECT_EQ(r.details, c.details) << r.details.toStdString();
        EXPECT_EQ(r.formatName, c.formatName);
    }
}

// The format name is given once the file reads, even when its first part
// is one the converter does not convert.
TEST(ExrProbe, RefusedFiles)
{
    registerIccProfileAttribute();
    QTemporaryDir dir;
    PartSpec layered;
    layered.channels = channelsOf({"diffuse.R", "diffuse.G", "diffuse.B"}, Imf::HALF);
    // The default value is Rec. 709 with D65 white, equal to what rgbaPart sets, so both parts
    // agree.
    layered.chromaticities = Imf::Chromaticities();
    const QByteArray whole = toBytes(writeExr({rgbaPart(Imf::HALF)}));
    const struct {
        const char* name;
        QByteArray bytes;  // none: the file does not exist
        QString formatName;
    } cases[] = {
        {"layered first part", toBytes(writeExr({layered, rgbaPart(Imf::HALF)})),
         QStringLiteral("OpenEXR 2")},
        {"cut inside the header", whole.left(30), QString()},
        {"missing", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // If writeExr refused the layered file, its bytes would be empty too and no file would be
        // written; the format name check would then fail.
        if (!c.bytes.isEmpty())
            writeFile(file, c.bytes);
        const ProbeResult r = probe(file);
        EXPECT_FALSE(r.taken);
        EXPECT_EQ(r.formatName, c.formatName);
    }
}

}  // namespace
