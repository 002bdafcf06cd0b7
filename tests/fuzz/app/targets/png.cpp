// Fuzz target "png": the input is a file. It is probed as the job list does
// (probePng), then converted as a job through processJob under settings
// picked by a hash of the input: the output ("*srgb", "*argb" at 16 bits,
// "*gray22"), "png/outbps", "png/interlace" 0 or the source's, the speed
// mode, "remove_info" and "dont_embed". Besides what every job must leave
// (app/conversion.h), it checks that a file the probe refuses is not
// converted, and that a converted file reads again with libpng, every row,
// at the probed size in the layout the settings ask for.
//
// Three runs in four first give every whole chunk its right CRC: a mutation
// of a chunk's data then reaches the chunk's reader instead of its CRC
// check. Inputs whose header declares more than two megapixels are left
// alone: converting them takes longer and more memory than a run may.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "convert/worker.h"
#include "formats/png/convert.h"
#include "formats/png/setup.h"
#include "formats/png/state.h"

#include "engine.h"

#include <QString>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace cms;
using cms::fuzz::Outcome;

constexpr uint64_t kLargestImage = 2000000;  // pixels
constexpr size_t kSignatureBytes = 8;

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The declared size and interlacing, when the file starts with a signature
// and an IHDR chunk.
struct Header {
    bool found = false;
    uint64_t width = 0;
    uint64_t height = 0;
    bool interlaced = false;
};

Header headerOf(const std::vector<uint8_t>& file)
{
    Header header;
    if (file.size() < 29 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return header;
    header.found = true;
    header.width = bigEndian32(file.data() + 16);
    header.height = bigEndian32(file.data() + 20);
    header.interlaced = file[28] == 1;
    return header;
}

// Every whole chunk after the signature gets the CRC of its type and data.
void repairChecksums(std::vector<uint8_t>& file)
{
    size_t at = kSignatureBytes;
    while (at + 12 <= file.size()) {
        const uint64_t length = bigEndian32(file.data() + at);
        if (length > file.size() - at - 12)
            break;
        const uint32_t crc = uint32_t(crc32(0, file.data() + at + 4, uInt(length + 4)));
        uint8_t* field = file.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i)
            field[i] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + size_t(length);
    }
}

struct Output {
    const char* profile;
    int bitsSetting;  // "png/outbps"
    uint32_t channels;
};
constexpr Output Outputs[] = {{"*srgb", -2, 3}, {"*argb", 16, 3}, {"*gray22", 8, 1}};

struct Choice {
    const Output* output;
    bool keepInterlace;
    std::vector<appfuzz::Setting> settings;
};

Choice choose(uint64_t hash)
{
    const Output& output = Outputs[hash % 3];
    hash /= 3;
    // The speed modes optimise the transform into a grid, which costs more
    // than the rest of a small run: one run in four takes one of them.
    constexpr int FavorSpeed[] = {0, 0, 0, 0, 0, 0, 1, 2};
    const int favorSpeed = FavorSpeed[hash % 8];
    hash /= 8;
    const bool keepInterlace = (hash & 1) != 0;
    return {&output,
            keepInterlace,
            {
                {"icc/output_prf", QString::fromLatin1(output.profile)},
                {"png/outbps", output.bitsSetting},
                {"png/interlace", keepInterlace ? -2 : 0},
                {"favor_speed", favorSpeed},
                {"remove_info", bool(hash & 2)},
                {"dont_embed", bool(hash & 4)},
                // A file that fails stays failed: no copy stands in for an output.
                {"png/unhandled", 0},
                {"unhandled", 0},
            }};
}

// Every row of every pass, beneath the converter's guard against libpng's
// jumps.
int readAllRows(PNG* png, void*)
{
    const int passes = png_set_interlace_handling(png->read);
    png_read_update_info(png->read, png->readInfo);
    png->inputRow = static_cast<uint8_t*>(std::malloc(png_get_rowbytes(png->read, png->readInfo)));
    if (!png->inputRow)
        return 1;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 row = 0; row < png->height; ++row)
            png_read_row(png->read, png->inputRow, nullptr);
    png_read_end(png->read, png->endInfo);
    return kPngNoFailure;
}

void checkOutput(const QString& path, const Choice& choice, uint32_t sourceFormat,
                 const Header& source, quint64 width, quint64 height)
{
    PNG* png = createPng(true);
    FUZZ_CHECK(png && openPng(png, path), "cannot open the output %s", qPrintable(path));
    uint32_t format = 0;
    const bool read = png && png->input && pngPixelFormat(png, &format) == kPngNoFailure &&
                      runGuardedPng(png, readAllRows, nullptr, 1) == kPngNoFailure;
    FUZZ_CHECK(read, "the output does not read again");
    if (read) {
        FUZZ_CHECK(png->width == width && png->height == height, "%llux%llu converted into %ux%u",
                   width, height, unsigned(png->width), unsigned(png->height));
        const uint32_t bytes = choice.output->bitsSetting > 0
                                   ? uint32_t(choice.output->bitsSetting / 8)
                                   : FormatBytes(sourceFormat);
        FUZZ_CHECK(FormatChannels(format) == choice.output->channels &&
                       FormatExtra(format) == FormatExtra(sourceFormat) &&
                       FormatBytes(format) == bytes,
                   "output rows 0x%x from source rows 0x%x to %s", format, sourceFormat,
                   choice.output->profile);
        const bool interlaced = png->interlace == PNG_INTERLACE_ADAM7;
        FUZZ_CHECK(interlaced == (choice.keepInterlace && source.interlaced),
                   "interlacing %d from a source of %d", int(interlaced), int(source.interlaced));
    }
    deletePng(png);
}

Outcome RunPng(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    uint64_t hash = appfuzz::inputHash(data, size);
    if (hash % 4 != 0)
        repairChecksums(file);
    hash /= 4;
    const Header header = headerOf(file);
    if (header.found && (header.width > kLargestImage || header.height > kLargestImage ||
                         header.width * header.height > kLargestImage))
        return Outcome::Rejected;

    appfuzz::startProgram();
    const Choice choice = choose(hash);
    QSettings* settings = appfuzz::settingsWith(choice.settings);

    appfuzz::ScratchJob scratch(file.data(), file.size(), QStringLiteral("image.png"));
    const appfuzz::Probe probe = appfuzz::probeSource(scratch, probePng);

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    FUZZ_CHECK(probe.taken, "a file the probe refuses was converted");
    checkOutput(scratch.destination(), choice, probe.pixelFormat, header, probe.width, probe.height);
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("png", RunPng);
