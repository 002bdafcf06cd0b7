// Fuzz target "jpeg": the input is a file. It is probed as the job list
// does (probeJpeg), then converted as a job through processJob, under
// settings picked by a hash of the input: the output space ("*srgb",
// "*swop", "*lab"), the speed mode, re-encoding at the quality setting or at
// the source's, and whether markers are kept and the profile embedded.
// Besides what every job must leave (app/conversion.h), it checks that a
// file the probe refuses is not converted, and that a converted file
// decodes, every line of it, to the probed size in the output's components.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "convert/worker.h"
#include "formats/jpeg/convert.h"
#include "formats/jpeg/setup.h"

#include <QString>

#include <cstdlib>
#include <vector>

namespace {

using cms::fuzz::Outcome;

struct Output {
    const char* profile;
    int components;  // of the decoded output
};
constexpr Output Outputs[] = {{"*srgb", 3}, {"*swop", 4}, {"*lab", 3}};

struct Choice {
    const Output* output;
    std::vector<appfuzz::Setting> settings;
};

Choice choose(uint64_t hash)
{
    const Output& output = Outputs[hash % 3];
    hash /= 3;
    // The speed modes optimise the transform into a grid, which costs more
    // than the rest of a run: one run in four takes one of them.
    constexpr int FavorSpeed[] = {0, 0, 0, 0, 0, 0, 1, 2};
    const int favorSpeed = FavorSpeed[hash % 8];
    hash /= 8;
    return {&output,
            {
                {"icc/output_prf", QString::fromLatin1(output.profile)},
                {"favor_speed", favorSpeed},
                {"jpeg/recompress", bool(hash & 1)},
                // Quality 90 and 100: at and above the bound of the fast DCT.
                {"jpeg/quality", hash & 2 ? 5 : 20},
                {"remove_info", bool(hash & 4)},
                {"dont_embed", bool(hash & 8)},
                // A file that fails stays failed: no copy stands in for an output.
                {"jpeg/unhandled", 0},
                {"unhandled", 0},
            }};
}

// A full decode of the output. The library's jumps leave decodeBody's frame;
// it keeps no object with a destructor, only the record below.
struct Decoding {
    FILE* file;
    JpegErrorManager errors;
    jpeg_decompress_struct decoder;
    JSAMPLE* row;
};

bool decodeBody(Decoding* d)
{
    d->decoder.err = &d->errors.base;
    jpeg_create_decompress(&d->decoder);
    jpeg_stdio_src(&d->decoder, d->file);
    if (jpeg_read_header(&d->decoder, TRUE) != JPEG_HEADER_OK)
        return false;
    jpeg_start_decompress(&d->decoder);
    d->row = static_cast<JSAMPLE*>(std::malloc(size_t(d->decoder.output_width) *
                                               size_t(d->decoder.output_components)));
    if (!d->row)
        return false;
    JSAMPROW rows[] = {d->row};
    while (d->decoder.output_scanline < d->decoder.output_height)
        if (jpeg_read_scanlines(&d->decoder, rows, 1) != 1)
            return false;
    jpeg_finish_decompress(&d->decoder);
    return true;
}

bool decode(Decoding* d)
{
    if (setjmp(d->errors.jump))
        return false;
    return decodeBody(d);
}

void checkOutput(const QString& path, const Output& output, quint64 width, quint64 height)
{
    Decoding d{};
    d.file = openFile(path, false);
    FUZZ_CHECK(d.file, "cannot open the output %s", qPrintable(path));
    if (!d.file)
        return;
    initJpegErrorManager(&d.errors);
    const bool decoded = decode(&d);
    FUZZ_CHECK(decoded, "the output does not decode: %s", d.errors.message);
    if (decoded) {
        FUZZ_CHECK(d.decoder.image_width == width && d.decoder.image_height == height,
                   "%ux%u converted into %ux%u", unsigned(width), unsigned(height),
                   unsigned(d.decoder.image_width), unsigned(d.decoder.image_height));
        FUZZ_CHECK(d.decoder.output_components == output.components,
                   "%d components in the output to %s", d.decoder.output_components,
                   output.profile);
    }
    std::free(d.row);
    jpeg_destroy_decompress(&d.decoder);
    std::fclose(d.file);
}

Outcome RunJpeg(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    const Choice choice = choose(appfuzz::inputHash(data, size));
    QSettings* settings = appfuzz::settingsWith(choice.settings);

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("photo.jpg"));
    const appfuzz::Probe probe = appfuzz::probeSource(scratch, probeJpeg);

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    FUZZ_CHECK(probe.taken, "a file the probe refuses was converted");
    checkOutput(scratch.destination(), *choice.output, probe.width, probe.height);
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("jpeg", RunJpeg);
