// Whole TIFF files through the program's conversion road: the 24-megapixel
// sample chart (6000 x 4000, untagged sRGB) written by the benchmark as
// 8-bit RGB in LZW strips of 16 rows, as 16-bit RGB in Deflate tiles of
// 256 x 256, and as 32-bit float RGB in plain strips; converted to the CMYK
// press behind "*swop" and to the Adobe-like RGB behind "*argb", keeping
// the source's compression ("tiff/compression" -2) or writing JPEG (7, with
// "tiff/outbps" 8: JPEG holds 8-bit samples only), with "favor_speed" 0 and
// 2.
//
//  - TiffFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; megapixels per second of the whole job.
//  - TiffPhases: the converter's loops done again here with a clock around
//    each library call and each transform call, so that the time splits
//    into making the transform and the output's tags, decoding,
//    transforming and encoding; each phase's share of the whole.
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "color/outputformat.h"
#include "color/policy.h"
#include "formats/tiff/file.h"
#include "formats/tiff/profile.h"
#include "formats/tiff/tags.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <QFile>

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace cms;
using namespace convertbench;

// Indexed by the benchmark's second argument. The strings are both the setting's value and part of
// the row's label.
const char* const kOutputs[] = {"*swop", "*argb"};
// Indexed by the source kind, so the order must match the cases in writeSource: 0 is 8-bit LZW, 1
// is 16-bit Deflate in tiles, 2 is float.
const char* const kSources[] = {"8-bit LZW strips", "16-bit Deflate tiles",
                                "32-bit float strips"};
// Both constants shape the sources and are used again in convertPieces for buffer sizes and row
// numbers, so the writing and the reading side must keep to the same values.
constexpr uint32_t kStripRows = 16;
constexpr uint32_t kTile = 256;

// Ends the whole process, not just one row of the benchmark. std::exit does not unwind the stack,
// so open TIFF handles in the callers are not closed by destructors.
[[noreturn]] void giveUp(const char* what)
{
    std::fprintf(stderr, "convert_bench: %s\n", what);
    std::exit(1);
}

// The chart in one of the three layouts, written once.
QString writeSource(int kind)
{
    const QString path = benchPath(QStringLiteral("in/chart%1.tif").arg(kind));
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        giveUp("cannot write a TIFF source");
    const uint16_t bits = kind == 0 ? 8 : kind == 1 ? 16 : 32;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Without this tag readers take the samples for unsigned integers, which is right for the
    // other two kinds but would misread 32-bit floats.
    if (kind == 2)
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                 kind == 0   ? COMPRESSION_LZW
                 : kind == 1 ? COMPRESSION_ADOBE_DEFLATE
                             : COMPRESSION_NONE);
    if (kind == 1) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kStripRows);
    }
    // The chart's samples at the file's depth.
    const std::vector<uint8_t>& chart = chartPixels();
    const size_t sample = bits / 8;
    const size_t row = size_t(kWidth) * 3 * sample;
    // Holds the whole image at the target depth. For the float source that is 6000 * 3 * 4 = 72000
    // bytes a row, 288 MB in all.
    std::vector<uint8_t> pixels(row * kHeight);
    for (size_t i = 0; i < chart.size(); ++i) {
        if (bits == 8) {
            pixels[i] = chart[i];
        } else if (bits == 16) {
            // Multiplying by 257 repeats the byte in both halves, so the full range is kept: 255
            // becomes 65535 and 128 becomes 32896 (0x8080).
            const uint16_t v = uint16_t(chart[i] * 257);
            std::memcpy(pixels.data() + 2 * i, &v, 2);
        } else {
            // Floats run from 0.0 to 1.0, with 255 landing exactly on 1.0.
            const float v = chart[i] / 255.0f;
            std::memcpy(pixels.data() + 4 * i, &v, 4);
        }
    }
    bool ok = true;
    if (kind == 1) {
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)));
        const size_t tileRow = size_t(kTile) * 3 * sample;
        for (uint32_t y = 0; ok && y < uint32_t(kHeight); y += kTile)
            for (uint32_t x = 0; ok && x < uint32_t(kWidth); x += kTile) {
                // Tiles at the right and bottom edges are only partly covered by the image.
                // Clearing first keeps pixels of the previous tile out of the padding.
                std::fill(tile.begin(), tile.end(), 0);
                // The last column starts at x = 23 * 256 = 5888 and has 112 pixels left of 6000.
                // The last row of tiles starts at y = 3840 and has 160 lines left of 4000, which
                // the loop's second condition cuts off.
                const uint32_t w = std::min<uint32_t>(kTile, kWidth - x);
                for (uint32_t r = 0; r < kTile && y + r < uint32_t(kHeight); ++r)
                    std::memcpy(tile.data() + r * tileRow,
                                pixels.data() + (y + r) * row + x * 3 * sample, w * 3 * sample);
                ok = TIFFWriteTile(tiff, tile.data(), x, y, 0, 0) >= 0;
            }
    } else {
        // Scanlines go in ascending order, as compressed strips need; libtiff gathers each 16 of
        // them into a strip, 250 strips for 4000 rows.
        for (uint32_t y = 0; ok && y < uint32_t(kHeight); ++y)
            ok = TIFFWriteScanline(tiff, pixels.data() + y * row, y, 0) >= 0;
    }
    if (!ok || !TIFFWriteDirectory(tiff))
        giveUp("cannot write a TIFF source's pixels");
    TIFFClose(tiff);
    return path;
}

// The first call writes all three files, whichever kind is asked for; later calls only return a
// path. Both benchmarks call it before their timed work begins, so making the sources is not
// measured.
const QString& source(int kind)
{
    static const QString sources[3] = {writeSource(0), writeSource(1), writeSource(2)};
    return sources[kind];
}

// The first argument is not used here because it picks the source file, not a setting. TiffPhases
// needs the returned settings for its own steps.
QSettings* configureRow(const benchmark::State& state)
{
    const bool jpeg = state.range(2) == 7;
    return configure({{"icc/output_prf", QString::fromLatin1(kOutputs[state.range(1)])},
                      {"tiff/compression", int(state.range(2))},
                      {"tiff/outbps", jpeg ? 8 : -2},
                      {"favor_speed", int(state.range(3))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(kSources[state.range(0)]) + " to " + kOutputs[state.range(1)] +
                   ", compression " + std::to_string(state.range(2)) + ", favor_speed " +
                   std::to_string(state.range(3)));
}

void TiffFile(benchmark::State& state)
{
    configureRow(state);
    // The source is an argument, so it exists before runFileJobs starts.
    runFileJobs(state, source(int(state.range(0))));
    label(state);
}

// The converter's work on one file with a clock around each step.
struct PhaseRun {
    TIFF* input = nullptr;
    TIFF* output = nullptr;
    // openTiffOutput receives this member's address. The destructor's body closes the output
    // before members are destroyed, so the file object outlives the handle.
    TiffOutputFile file;
    Transform* transform = nullptr;
    std::vector<uint8_t> in, out;
    PhaseTimes* times = nullptr;

    // Releases whatever a failed or finished run has opened. The struct owns raw handles, so it is
    // passed by pointer; a copy would release them twice.
    ~PhaseRun()
    {
        FreeTransform(transform);
        if (input)
            TIFFClose(input);
        if (output)
            TIFFClose(output);
    }
};

// Builds the transform and sets the output's tags. It must run before convertPieces, which takes
// the output's line and tile sizes from these tags. The compression actually chosen comes back
// through the pointer and decides how strips are written.
bool link(PhaseRun* r, QSettings* settings, uint16_t* compression)
{
    const Clock::time_point start = Clock::now();
    const uint32_t inputFormat = tiffPixelType(r->input);
    SharedProfile output = openOutputProfileCached(outputProfilePath(settings));
    if (!inputFormat || !output)
        return false;
    ProfileHandle* input = tiffInputProfile(settings, r->input, inputFormat);
    const uint32_t outputFormat = outputPixelFormat(
        output.get(), inputFormat, settingInt(settings, QStringLiteral("tiff/outbps")));
    r->transform = createTransform(settings, input, inputFormat, output.get(), outputFormat);
    QByteArray profile;
    bool isFloat = false;
    // The chain's order matters: tiffWriteFormatTags fills isFloat, which tiffCopyTags then reads.
    // The first failing step stops the rest. The embedded profile comes from the same path as the
    // transform's output profile, so the two agree.
    const bool ok =
        r->transform &&
        embeddedProfileBytes(settings, outputProfilePath(settings), profile) &&
        TIFFSetField(r->output, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.constData()) &&
        tiffWriteFormatTags(r->output, outputFormat, &isFloat) &&
        tiffCopyTags(settings, r->input, r->output, isFloat,
                     settingInt(settings, QStringLiteral("tiff/compression")), compression);
    r->times->link += seconds(start, Clock::now());
    return ok;
}

// Strip or tile i: read, convert, write.
bool convertPieces(PhaseRun* r, bool tiled, bool rows)
{
    PhaseTimes* t = r->times;
    const tmsize_t inSize = tiled ? TIFFTileSize(r->input) : TIFFStripSize(r->input);
    const tmsize_t outLine = tiled ? TIFFTileRowSize(r->output) : TIFFScanlineSize(r->output);
    const tmsize_t inLine = tiled ? TIFFTileRowSize(r->input) : TIFFScanlineSize(r->input);
    // Tiles are converted at full width, padding included, because a tile is stored whole even at
    // the image's edge.
    const uint32_t width = tiled ? kTile : uint32_t(kWidth);
    const uint32_t lines = tiled ? kTile : kStripRows;
    // Sized for as many rows as an input strip holds, since one input strip is converted at a
    // time.
    const tmsize_t outSize = tiled ? TIFFTileSize(r->output) : outLine * lines;
    // Both buffers are allocated once, ahead of the clocks, and reused for each piece.
    r->in.assign(size_t(inSize), 0);
    r->out.assign(size_t(outSize), 0);
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(r->input) : TIFFNumberOfStrips(r->input);
    for (uint32_t i = 0; i < pieces; ++i) {
        Clock::time_point start = Clock::now();
        const tmsize_t got = tiled ? TIFFReadEncodedTile(r->input, i, r->in.data(), inSize)
                                   : TIFFReadEncodedStrip(r->input, i, r->in.data(), inSize);
        if (got < 0)
            return false;
        // The decoded byte count tells how many rows a strip holds, so a shorter last strip would
        // be handled too. For the 8-bit source 288000 / 18000 gives 16.
        const uint32_t here = tiled ? lines : uint32_t(got / inLine);
        Clock::time_point next = Clock::now();
        t->decode += seconds(start, next);
        start = next;
        // One call converts the whole piece, so the clock is read per strip or tile and not per
        // row. Input and output lines have separate sizes because channels and depth can differ.
        ApplyTransformStrided(r->transform, r->in.data(), r->out.data(), width, here,
                              uint32_t(inLine), uint32_t(outLine), uint32_t(inSize),
                              uint32_t(outSize));
        next = Clock::now();
        t->transform += seconds(start, next);
        start = next;
        bool written = true;
        // Here the strip is handed over row by row under its absolute row number: row 5 of strip 3
        // is 3 * 16 + 5 = 53. Otherwise strip i of the input becomes strip i of the output, with
        // only the rows read.
        if (rows) {
            for (uint32_t y = 0; written && y < here; ++y)
                written = TIFFWriteScanline(r->output, r->out.data() + y * outLine,
                                            i * kStripRows + y, 0) >= 0;
        } else {
            written = (tiled ? TIFFWriteEncodedTile(r->output, i, r->out.data(), outSize)
                             : TIFFWriteEncodedStrip(r->output, i, r->out.data(), here * outLine)) >=
                      0;
        }
        t->encode += seconds(start, Clock::now());
        if (!written)
            return false;
    }
    const Clock::time_point start = Clock::now();
    // Writing the directory also flushes data libtiff still holds back, so its time belongs to
    // encoding.
    const bool closed = TIFFWriteDirectory(r->output);
    t->encode += seconds(start, Clock::now());
    return closed;
}

void TiffPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    const QString& from = source(int(state.range(0)));
    const QString to = benchPath(QStringLiteral("out/phases.tif"));
    // Adds up over all iterations of this call.
    PhaseTimes total;
    for (auto _ : state) {
        // Each iteration starts from an empty file that already exists when openTiffOutput is
        // called. This time falls into the iteration but into no phase.
        QFile::remove(to);
        QFile created(to);
        if (!created.open(QIODevice::WriteOnly))
            giveUp("cannot create the phases' output");
        created.close();
        // Declared inside the loop so that its destructor closes both files before the next
        // iteration removes the output, and also on the way out after a failure.
        PhaseRun r;
        r.times = &total;
        r.input = openTiff(from, "r");
        r.output = openTiffOutput(to, false, &r.file);
        uint16_t compression = 0;
        // Evaluated left to right: link has to succeed before convertPieces runs, and it fills
        // compression before tiffRowCompression reads it. Tiled sources never take the row path.
        const bool ok = r.input && r.output && link(&r, settings, &compression) &&
                        convertPieces(&r, TIFFIsTiled(r.input),
                                      !TIFFIsTiled(r.input) && tiffRowCompression(compression));
        if (!ok) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    label(state);
    reportPhases(state, total);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"source", "out", "compression", "favor_speed"});
    // Gives 3 * 2 * 2 * 2 = 24 rows for each benchmark. The order inside Args must match the range
    // indices read in configureRow and label.
    for (int kind = 0; kind < 3; ++kind)
        for (int output = 0; output < 2; ++output)
            for (int compression : {-2, 7})
                for (int favorSpeed : {0, 2})
                    b->Args({kind, output, compression, favorSpeed});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(TiffFile)->Apply(Arguments)->MinTime(1.0);
BENCHMARK(TiffPhases)->Apply(Arguments)->MinTime(1.0);

}  // namespace
