// Whole PNG files through the program's conversion road: the sample test
// chart at 6000 x 4000 written as an untagged 8-bit RGB PNG by libpng at
// its default compression, once without interlacing and once Adam7,
// converted under the factory defaults ("png/interlace" -2 keeps the
// source's interlacing) to the Adobe-like RGB behind "*argb", at 8 and at
// 16 bits ("png/outbps"), with "favor_speed" 0 and 2.
//
//  - PngFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; megapixels per second of the whole job.
//  - PngPhases: the converter's row loop done again here with a clock
//    around each library call and each transform, so that the time splits
//    into making the transform, decoding, transforming and encoding (at
//    the converter's compression level 9); each phase's share. The output
//    keeps the source's interlacing, as in PngFile.
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "png_files.h"

#include "formats/png/chunks.h"
#include "formats/png/setup.h"
#include "formats/png/state.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "convert/job.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace cms;
using namespace convertbench;

// The sources, made once: [0] not interlaced, [1] Adam7.
const QString& source(int interlaced)
{
    static const QString* paths = [] {
        static QString made[2];
        for (int i = 0; i < 2; ++i) {
            pngfiles::Recipe recipe;
            recipe.width = kWidth;
            recipe.height = kHeight;
            recipe.interlaced = i == 1;
            recipe.pixels = chartPixels();
            std::string error;
            const std::vector<uint8_t> file = pngfiles::writePng(recipe, &error);
            if (file.empty()) {
                std::fprintf(stderr, "convert_bench: no PNG sample: %s\n", error.c_str());
                std::exit(1);
            }
            made[i] = writeBenchFile(i == 1 ? QStringLiteral("in/chart-adam7.png")
                                            : QStringLiteral("in/chart.png"),
                                     QByteArray(reinterpret_cast<const char*>(file.data()),
                                                qsizetype(file.size())));
        }
        return made;
    }();
    return paths[interlaced];
}

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", QStringLiteral("*argb")},
                      {"png/outbps", int(state.range(1))},
                      {"png/interlace", -2},
                      {"favor_speed", int(state.range(2))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(0) ? "Adam7" : "plain") + " to *argb " +
                   std::to_string(state.range(1)) + "-bit favor_speed " +
                   std::to_string(state.range(2)));
}

void PngFile(benchmark::State& state)
{
    configureRow(state);
    runFileJobs(state, source(int(state.range(0))));
    label(state);
}

// The phases: the converter's loop (rows.cpp) with a clock around each
// call, beneath the converter's own guard against libpng's jumps. Plain
// data only.
struct PhaseRun {
    Transform* transform;
    uint64_t inputRowBytes;
    uint64_t outputRowBytes;
    PhaseTimes* times;
};

int phaseRows(PNG* png, void* data)
{
    auto* r = static_cast<PhaseRun*>(data);
    PhaseTimes* t = r->times;
    Clock::time_point start = Clock::now();
    png_read_update_info(png->read, png->readInfo);
    Clock::time_point now = Clock::now();
    t->decode += seconds(start, now);
    start = now;
    png_write_info(png->write, png->writeInfo);
    png_set_flush(png->write, 1024);
    png->inputRow = static_cast<uint8_t*>(std::malloc(size_t(r->inputRowBytes)));
    png->outputRow = static_cast<uint8_t*>(std::malloc(size_t(r->outputRowBytes)));
    if (!png->inputRow || !png->outputRow)
        return JobError::CannotAllocate;
    t->encode += seconds(start, Clock::now());

    // Source and output of the same interlacing, pass by pass.
    const bool interlaced = png->interlace == PNG_INTERLACE_ADAM7;
    for (int pass = 0; pass < (interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1); ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(png->width, pass) : png->width;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(png->height, pass) : png->height;
        for (png_uint_32 row = 0; columns > 0 && row < rows; ++row) {
            const Clock::time_point a = Clock::now();
            png_read_row(png->read, png->inputRow, nullptr);
            const Clock::time_point b = Clock::now();
            ApplyTransform(r->transform, png->inputRow, png->outputRow, columns);
            const Clock::time_point c = Clock::now();
            png_write_row(png->write, png->outputRow);
            const Clock::time_point d = Clock::now();
            t->decode += seconds(a, b);
            t->transform += seconds(b, c);
            t->encode += seconds(c, d);
        }
    }
    start = Clock::now();
    png_read_end(png->read, png->endInfo);
    now = Clock::now();
    t->decode += seconds(start, now);
    png_write_end(png->write, nullptr);
    t->encode += seconds(now, Clock::now());
    return kPngNoFailure;
}

// One conversion of the source into output; false when any step fails.
bool convertOnce(QSettings* settings, const QString& from, const QString& to, PhaseTimes* t)
{
    PNG* png = createPng(false);
    FILE* output = std::fopen(to.toLocal8Bit().constData(), "wb");
    Transform* transform = nullptr;
    bool ok = png && output && openPng(png, from);

    Clock::time_point start = Clock::now();
    uint32_t inputFormat = 0;
    ok = ok && pngPixelFormat(png, &inputFormat) == kPngNoFailure;
    t->decode += seconds(start, Clock::now());

    start = Clock::now();
    const QString outputName = outputProfilePath(settings);
    SharedProfile outputProfile = ok ? openOutputProfileCached(outputName) : nullptr;
    ProfileHandle* input =
        outputProfile ? defaultInputProfile(settings, int(FormatColorSpace(inputFormat))) : nullptr;
    const int bits = settingInt(settings, QStringLiteral("png/outbps"));
    const uint32_t outputFormat =
        outputProfile ? withPngByteOrder(outputPixelFormat(outputProfile.get(), inputFormat, bits))
                      : 0;
    if (input)
        transform = createTransform(settings, input, inputFormat, outputProfile.get(), outputFormat);
    QByteArray profile;
    ok = transform && embeddedProfileBytes(settings, outputName, profile);
    t->link += seconds(start, Clock::now());

    if (ok) {
        start = Clock::now();
        attachPngOutput(png, output);
        ok = writePngHeader(png, outputFormat, true) == kPngNoFailure &&
             writePngProfile(png, reinterpret_cast<const uint8_t*>(profile.constData()),
                             uint32_t(profile.size())) == kPngNoFailure &&
             copyPngChunks(png, true) == kPngNoFailure;
        t->encode += seconds(start, Clock::now());
    }
    if (ok) {
        PhaseRun run{transform, pixelBytes(inputFormat) * png->width,
                     pixelBytes(outputFormat) * png->width, t};
        ok = runGuardedPng(png, phaseRows, &run, JobError::FileCorrupted) == kPngNoFailure;
    }
    FreeTransform(transform);
    deletePng(png);
    if (output) {
        start = Clock::now();
        ok = std::fclose(output) == 0 && ok;
        t->encode += seconds(start, Clock::now());
    }
    return ok;
}

void PngPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    const QString& from = source(int(state.range(0)));
    const QString to = benchPath(QStringLiteral("out/phases.png"));
    PhaseTimes total;
    for (auto _ : state) {
        if (!convertOnce(settings, from, to, &total)) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    label(state);
    reportPhases(state, total);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"adam7", "bits", "favor_speed"});
    for (int interlaced = 0; interlaced <= 1; ++interlaced)
        for (int bits : {8, 16})
            for (int favorSpeed : {0, 2})
                b->Args({interlaced, bits, favorSpeed});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(PngFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(PngPhases)->Apply(Arguments)->MinTime(2.0);

}  // namespace
