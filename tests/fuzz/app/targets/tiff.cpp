// Fuzz target "tiff": the input is a file. It is probed as the job list
// does (probeTiff), then converted as a job through processJob under
// settings picked by a hash of the input: the output's depth ("tiff/outbps"
// 8, 16 or 32), its compression ("tiff/compression" -2, 1, 5, 7 or 50001)
// and its space ("*swop" or "*lab"). Besides what every job must leave
// (app/conversion.h), it checks that a file whose first directory the probe
// refuses is not converted, and that a converted file opens again in the
// TIFF library with as many directories as the source, each of the source's
// size.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "formats/tiff/convert.h"
#include "formats/tiff/file.h"

#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace {

using cms::fuzz::Outcome;

constexpr int OutputBits[] = {8, 16, 32};
constexpr int Compressions[] = {-2, 1, 5, 7, 50001};
constexpr const char* Outputs[] = {"*swop", "*lab"};

// Files that declare more samples than this (strips and whole tiles
// counted), or more rows, are probed, not converted: the converter takes
// them, within its limits, at the pace of any large image, and a minute is
// better spent on many small files than on one large one. Rows count apart:
// JPEG and WebP outputs are written in strips of 8 rows, and each WebP strip
// starts the encoder afresh (about 4 ms here), so a column of 8 x 32774
// pixels takes 18 s.
constexpr uint64_t MostSamples = uint64_t(1) << 22;
constexpr uint64_t MostRows = 4096;
constexpr int MostDirectories = 64;

std::vector<appfuzz::Setting> choose(uint64_t hash)
{
    const int bits = OutputBits[hash % 3];
    hash /= 3;
    const int compression = Compressions[hash % 5];
    hash /= 5;
    return {
        {"icc/output_prf", QString::fromLatin1(Outputs[hash % 2])},
        {"tiff/outbps", bits},
        {"tiff/compression", compression},
        // A file that fails stays failed: no copy stands in for an output.
        {"tiff/unhandled", 0},
        {"unhandled", 0},
    };
}

// The size of each directory, as many as the library reads before it stops
// (at the end, or at a directory it refuses); samples summed, saturating.
struct Extent {
    bool opened = false;
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    uint64_t samples = 0;
    uint64_t rows = 0;
};

Extent measure(const QString& path)
{
    Extent extent;
    TIFF* tiff = openTiff(path, "r");
    if (!tiff)
        return extent;
    extent.opened = true;
    do {
        uint32_t width = 0, height = 0, tileWidth = 0, tileLength = 0;
        uint16_t samples = 1;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        uint64_t pixels = uint64_t(width) * height;
        if (TIFFIsTiled(tiff) && TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) &&
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) && tileWidth && tileLength)
            pixels = ((uint64_t(width) + tileWidth - 1) / tileWidth) * tileWidth *
                     (((uint64_t(height) + tileLength - 1) / tileLength) * tileLength);
        extent.samples = std::min(extent.samples + pixels * samples, uint64_t(1) << 62);
        extent.rows += height;
        extent.sizes.push_back({width, height});
    } while (int(extent.sizes.size()) <= MostDirectories && TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return extent;
}

Outcome RunTiff(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    QSettings* settings = appfuzz::settingsWith(choose(appfuzz::inputHash(data, size)));

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("image.tif"));
    uint pixelFormat = 0;
    quint64 width = 0, height = 0;
    QString description, details, formatName;
    int profileKind = 0;
    const bool probed = probeTiff(scratch.source(), &pixelFormat, &width, &height, &description,
                                  &profileKind, &details, &formatName);
    FUZZ_CHECK(!probed || pixelFormat != 0, "the probe took a file of format 0");

    const Extent source = measure(scratch.source());
    if (source.samples > MostSamples || source.rows > MostRows ||
        int(source.sizes.size()) > MostDirectories)
        return Outcome::Rejected;

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    FUZZ_CHECK(probed, "a file whose first directory the probe refuses was converted");
    const Extent output = measure(scratch.destination());
    FUZZ_CHECK(output.opened, "the output does not open");
    FUZZ_CHECK(output.sizes == source.sizes, "%zu directories in, %zu out, or of other sizes",
               source.sizes.size(), output.sizes.size());
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("tiff", RunTiff);
