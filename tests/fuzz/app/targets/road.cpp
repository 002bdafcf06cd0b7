// Fuzz target "road": the input is a file of any type. It goes the whole
// conversion road as one job through processJob on the calling thread (as
// tools/convert_file --calling-thread runs it): the type is detected from
// its bytes and the converter of that type runs, under settings picked by a
// hash of the input from a small table: the output "*srgb", "*swop", "*lab",
// "*gray22" or a CMYK device link the target makes at start; a row of the
// depth and compression keys of every format; "favor_speed"; and now and
// then "unhandled" true, so that a file of no known type is copied. Besides
// what every job must leave (app/conversion.h: Done or Failed, the source
// unchanged and alone, a failed job's folder empty), a copied file must be
// an exact copy. Leaks are LeakSanitizer's, and an input that runs past the
// target's timeout is a finding. The threaded plug-in runs with one worker
// (fuzzers run side by side) but for one input in sixteen. Seeds: every
// per-format seed folder, through road.dirs.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "color/setup.h"
#include "convert/detect.h"
#include "convert/worker.h"
#include "settings/settings.h"

#include "engine.h"
#include "threaded.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstring>
#include <vector>

namespace {

using cms::fuzz::Outcome;

constexpr const char* kLinkName = "road_ink_limit.icc";
constexpr const char* Outputs[] = {"*srgb", "*swop", "*lab", "*gray22", kLinkName};

// The depth and compression keys of every format, one row at a time: the
// source's own, 8-bit and uncompressed, 16-bit and compressed without loss,
// the widest depths and the lossy codecs.
struct FormatRow {
    int pngBits, pngInterlace;
    int tiffBits, tiffCompression;
    int pdfBits, pdfCompression;
    int exrBits, exrCompression;
    int jpegQuality;
    int webpQuality;
    bool webpRecompress;
};
constexpr FormatRow Rows[] = {
    {-2, -2, -2, -2, -2, -2, -2, -2, 12, 12, true},
    {8, 0, 8, 1, 8, 1, 16, -2, 12, 12, false},
    {16, -2, 16, 5, 16, -2, 32, -2, 10, 13, true},
    {-2, 0, 32, 50001, -2, 1, -2, -2, 5, 5, true},
    {8, -2, 8, 7, 8, -2, 16, -2, 5, 12, true},
};

std::vector<appfuzz::Setting> choose(uint64_t hash)
{
    const char* output = Outputs[hash % 5];
    hash /= 5;
    const FormatRow& row = Rows[hash % 5];
    hash /= 5;
    const int speed = hash % 4 == 3 ? 1 : 0;
    hash /= 4;
    const bool unhandled = hash % 8 == 0;
    return {
        {"icc/output_prf", QString::fromLatin1(output)},
        {"favor_speed", speed},
        {"png/outbps", row.pngBits},
        {"png/interlace", row.pngInterlace},
        {"tiff/outbps", row.tiffBits},
        {"tiff/compression", row.tiffCompression},
        {"pdf/outbps", row.pdfBits},
        {"pdf/compression", row.pdfCompression},
        {"exr/outbps", row.exrBits},
        {"exr/compression", row.exrCompression},
        {"jpeg/quality", row.jpegQuality},
        {"webp/quality", row.webpQuality},
        {"webp/recompress", row.webpRecompress},
        {"unhandled", unhandled},
    };
}

// The device link among the outputs: a CMYK ink limit, written once into
// the colour folder the settings name.
void makeLink()
{
    static bool made = false;
    if (made)
        return;
    const QString folder = QFile::decodeName(cms::fuzz::ScratchPath("icc").c_str());
    FUZZ_CHECK(QDir().mkpath(folder), "cannot make %s", qPrintable(folder));
    const QString path = folder + QLatin1Char('/') + QLatin1String(kLinkName);
    cms::ProfileHandle* link = cms::BuildInkLimitingLink(0x434D594Bu /* 'CMYK' */, 250.0);
    FUZZ_CHECK(link != nullptr, "no ink-limiting link");
    uint32_t size = 0;
    QByteArray bytes;
    if (link && cms::SerializeProfileToMemory(link, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        if (!cms::SerializeProfileToMemory(link, bytes.data(), &size))
            bytes.clear();
    }
    cms::CloseProfileHandle(link);
    FUZZ_CHECK(!bytes.isEmpty(), "the link does not serialise");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
               "cannot write %s", qPrintable(path));
    made = true;
}

// The threaded plug-in's workers in both of the program's contexts.
void setWorkers(int32_t workers)
{
    for (cms::EngineContext* context : {speedEngineContext(), normalEngineContext()})
        if (context)
            FUZZ_CHECK(cms::RegisterContextPlugins(
                           context, &cms::ConfigureThreadedTransformsPlugin(workers, 0)->Base),
                       "the threaded plug-in did not register");
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Outcome RunRoad(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    const uint64_t hash = appfuzz::inputHash(data, size);
    QSettings* settings = appfuzz::settingsWith(choose(hash));
    makeLink();

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("road"));
    const FileFormat type = detectFileType(scratch.source());
    const bool copied = settingBool(settings, QStringLiteral("unhandled")) &&
                        type != FileFormat::Unreadable && !converterFor(type);

    setWorkers(hash % 16 == 15 ? 3 : 1);
    const TransformJobState& job = scratch.run(settings);
    // The program's own: one worker per processor.
    setWorkers(-1);

    if (copied) {
        FUZZ_CHECK(job.status() == JobStatus::Done, "an unhandled file was not copied: %s",
                   qPrintable(job.message()));
        const QByteArray copy = contentsOf(scratch.destination());
        FUZZ_CHECK(copy.size() == qsizetype(size) &&
                       (size == 0 || std::memcmp(copy.constData(), data, size) == 0),
                   "the copy of an unhandled file differs from it");
    }
    return job.status() == JobStatus::Done ? Outcome::Accepted : Outcome::Rejected;
}

}  // namespace

PALAVEX_FUZZ_TARGET("road", RunRoad);
