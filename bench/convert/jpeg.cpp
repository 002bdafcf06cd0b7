// Whole JPEG files through the program's conversion road: a 24-megapixel
// untagged sRGB photograph (the sample test chart at 6000 x 4000) decoded,
// transformed and encoded again, to the CMYK press behind "*swop" and to
// the Adobe-like RGB behind "*argb", with "favor_speed" 0, 1 and 2.
//
//  - JpegFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; megapixels per second of the whole job.
//  - JpegPhases: the converter's row loop done again here with a clock
//    around each library call, so that the time splits into making the
//    transform, decoding, transforming and encoding; each phase's share of
//    the whole.
//  - JpegBatch16: sixteen such files as sixteen tasks on Qt's global thread
//    pool, as the program queues a dropped folder; megapixels per second of
//    the batch.
//  - JpegSmallPhases: the JpegPhases loop over a batch of 500 small files
//    (the chart at 600 x 400), one after another on one thread: how much of
//    such a batch making the transforms takes (the "link%" counter).
//  - JpegSmallBatch: 500 small files (those of JpegSmallPhases, each a file
//    of its own) as one batch of the job list, each job through processJob
//    on the calling thread, with the batch's kept transforms (kept 1) or
//    with the batch closed at once so that every job links (kept 0, the
//    road before transforms were kept).
//  - JpegDct: the JpegPhases loop of a speed job on the chart at qualities
//    below 90, with the accurate or the fast integer DCT: what the fast one
//    would save where its error hides in the quantisation.
//
// Wall-clock time throughout: the pool and the threaded plug-in work on
// other threads than the one that is timed.
#include "common.h"

#include "sample_jpeg.h"

#include "convert/jobmodel.h"
#include "convert/queue.h"
#include "convert/worker.h"
#include "formats/jpeg/markers.h"
#include "formats/jpeg/quality.h"
#include "formats/jpeg/setup.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "color/profiles.h"
#include "color/transformcache.h"
#include "settings/profiles.h"

#include "engine.h"

#include <QFuture>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cms;
using namespace convertbench;

constexpr int kBatch = 16;
constexpr int kQuality = 92;

const char* const kOutputs[] = {"*swop", "*argb"};

// The source files, made once.
struct Sources {
    QString source;
    std::vector<QString> batch;
    QByteArray sourceBytes;
};

// The chart encoded at quality, made once per quality.
const QByteArray& chartJpeg(int quality)
{
    static std::map<int, QByteArray> made;
    QByteArray& bytes = made[quality];
    if (bytes.isEmpty()) {
        std::string error;
        const std::vector<uint8_t> jpeg =
            sample::encodeJpeg(chartPixels(), kWidth, kHeight, quality, &error);
        if (jpeg.empty()) {
            std::fprintf(stderr, "convert_bench: no sample: %s\n", error.c_str());
            std::exit(1);
        }
        bytes = QByteArray(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
    }
    return bytes;
}

Sources* sources()
{
    static Sources* s = [] {
        auto* made = new Sources;
        made->sourceBytes = chartJpeg(kQuality);
        made->source = writeBenchFile(QStringLiteral("in/photo.jpg"), made->sourceBytes);
        for (int i = 0; i < kBatch; ++i)
            made->batch.push_back(
                writeBenchFile(QStringLiteral("in/photo%1.jpg").arg(i), made->sourceBytes));
        return made;
    }();
    return s;
}

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", QString::fromLatin1(kOutputs[state.range(0)])},
                      {"favor_speed", int(state.range(1))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(kOutputs[state.range(0)]) + " favor_speed " +
                   std::to_string(state.range(1)));
}

void JpegFile(benchmark::State& state)
{
    configureRow(state);
    runFileJobs(state, sources()->source);
    label(state);
}

void JpegBatch16(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    TransformJobStateModel model;
    for (auto _ : state) {
        std::vector<std::shared_ptr<TransformJobState>> jobs;
        std::vector<QFuture<void>> tasks;
        for (const QString& source : sources()->batch) {
            jobs.push_back(model.addJob(source, destinationOf(source), false));
            tasks.push_back(queueJob(QThreadPool::globalInstance(), jobs.back(), settings));
        }
        for (QFuture<void>& task : tasks)
            task.waitForFinished();
        // The sixteen are one batch, and share their link.
        model.computeProgress();
        for (const auto& job : jobs) {
            if (job->status() != JobStatus::Done) {
                state.SkipWithError(qPrintable(job->message()));
                break;
            }
        }
    }
    label(state);
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * kBatch,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// The phases: the converter's loop (jpeg.cpp) with a clock around each call.
// Plain data only between the library's jump points and its calls, as in
// the converter: the jump skips destructors.
struct PhaseRun {
    JpegErrorManager errors;
    jpeg_progress_mgr scanLimit;
    jpeg_decompress_struct decoder;
    jpeg_compress_struct encoder;
    const unsigned char* source;
    unsigned long sourceSize;
    uint32_t inputFormat;
    uint32_t outputFormat;
    int favorSpeed;
    int forcedDct;  // a J_DCT_METHOD in place of the converter's choice; -1: none
    const uint8_t* profile;
    size_t profileSize;
    unsigned char* encoded;
    unsigned long encodedSize;
    Transform* transform;
    JSAMPLE* inputRow;
    JSAMPLE* outputRow;
    PhaseTimes* times;
};

bool readHeaderBody(PhaseRun* r)
{
    const Clock::time_point start = Clock::now();
    jpeg_create_decompress(&r->decoder);
    jpeg_mem_src(&r->decoder, r->source, r->sourceSize);
    limitJpegDecoder(&r->decoder, &r->scanLimit);
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(&r->decoder, JPEG_APP0 + app, 0xFFFF);
    if (jpeg_read_header(&r->decoder, TRUE) != JPEG_HEADER_OK ||
        !jpegWithinImageLimits(&r->decoder))
        return false;
    r->inputFormat = jpegPixelType(&r->decoder);
    r->times->decode += seconds(start, Clock::now());
    return r->inputFormat != 0;
}

bool readHeader(PhaseRun* r)
{
    if (setjmp(r->errors.jump))
        return false;
    return readHeaderBody(r);
}

bool convertRowsBody(PhaseRun* r)
{
    PhaseTimes* t = r->times;
    Clock::time_point start = Clock::now();
    jpeg_create_compress(&r->encoder);
    jpeg_mem_dest(&r->encoder, &r->encoded, &r->encodedSize);
    jpeg_copy_critical_parameters(&r->decoder, &r->encoder);
    const bool accurate = r->favorSpeed == 0;
    const J_DCT_METHOD dct =
        r->forcedDct >= 0 ? J_DCT_METHOD(r->forcedDct) : jpegDctMethod(r->favorSpeed);
    r->decoder.dct_method = dct;
    r->decoder.do_fancy_upsampling = accurate;
    r->decoder.do_block_smoothing = accurate;
    int quality = estimateJpegQuality(&r->decoder);
    if (quality == 0)
        quality = recompressQuality(12);
    quality = std::min(quality, 100);
    JpegColorSetup setup;
    if (!jpegColorSetup(r->outputFormat, &setup))
        return false;
    r->encoder.in_color_space = setup.given;
    r->encoder.input_components = setup.components;
    jpeg_set_defaults(&r->encoder);
    jpeg_set_colorspace(&r->encoder, setup.stored);
    jpeg_set_quality(&r->encoder, quality, TRUE);
    if (quality >= 70) {
        for (int i = 0; i < r->encoder.num_components; ++i) {
            r->encoder.comp_info[i].h_samp_factor = 1;
            r->encoder.comp_info[i].v_samp_factor = 1;
        }
    }
    r->encoder.write_JFIF_header = TRUE;
    r->encoder.write_Adobe_marker = TRUE;
    r->encoder.dct_method = dct;
    Clock::time_point now = Clock::now();
    t->encode += seconds(start, now);

    start = now;
    jpeg_start_decompress(&r->decoder);
    now = Clock::now();
    t->decode += seconds(start, now);
    start = now;
    jpeg_start_compress(&r->encoder, TRUE);
    if (!writeIccMarkers(&r->encoder, r->profile, r->profileSize))
        return false;
    copyMarkers(&r->decoder, &r->encoder);
    const JDIMENSION width = r->decoder.output_width;
    r->inputRow = static_cast<JSAMPLE*>(
        std::malloc(size_t(width) * size_t(r->decoder.output_components)));
    r->outputRow = static_cast<JSAMPLE*>(std::malloc(size_t(width) * size_t(setup.components)));
    if (!r->inputRow || !r->outputRow)
        return false;
    t->encode += seconds(start, Clock::now());

    JSAMPROW in = r->inputRow;
    JSAMPROW out = r->outputRow;
    while (r->decoder.output_scanline < r->decoder.output_height) {
        const Clock::time_point a = Clock::now();
        if (jpeg_read_scanlines(&r->decoder, &in, 1) != 1)
            return false;
        const Clock::time_point b = Clock::now();
        ApplyTransform(r->transform, in, out, width);
        const Clock::time_point c = Clock::now();
        jpeg_write_scanlines(&r->encoder, &out, 1);
        const Clock::time_point d = Clock::now();
        t->decode += seconds(a, b);
        t->transform += seconds(b, c);
        t->encode += seconds(c, d);
    }
    start = Clock::now();
    jpeg_finish_decompress(&r->decoder);
    now = Clock::now();
    t->decode += seconds(start, now);
    jpeg_finish_compress(&r->encoder);
    t->encode += seconds(now, Clock::now());
    return true;
}

bool convertRows(PhaseRun* r)
{
    if (setjmp(r->errors.jump))
        return false;
    return convertRowsBody(r);
}

// The profiles and the transform, made as the converter makes them.
bool link(PhaseRun* r, QSettings* settings, const QString& output, QByteArray* profileBytes)
{
    const Clock::time_point start = Clock::now();
    SharedProfile outputProfile = openOutputProfileCached(output);
    if (!outputProfile)
        return false;
    ProfileHandle* input = defaultInputProfile(settings, int(FormatColorSpace(r->inputFormat)));
    if (!input)
        return false;
    r->outputFormat = outputPixelFormat(outputProfile.get(), r->inputFormat, -1);
    if (FormatColorSpace(r->outputFormat) == PixelSpace::Cmyk)
        r->outputFormat |= PixelFormat::Inverted;
    r->transform =
        createTransform(settings, input, r->inputFormat, outputProfile.get(), r->outputFormat);
    if (!r->transform || !embeddedProfileBytes(settings, output, *profileBytes))
        return false;
    r->profile = reinterpret_cast<const uint8_t*>(profileBytes->constData());
    r->profileSize = size_t(profileBytes->size());
    r->times->link += seconds(start, Clock::now());
    return true;
}

// One row's phases: the source through the converter's loop, with the
// converter's DCT or forcedDct.
void runPhases(benchmark::State& state, const char* output, int favorSpeed,
               QSettings* settings, const QByteArray& source, int forcedDct,
               double megapixels = kMegapixels)
{
    PhaseTimes total;
    for (auto _ : state) {
        PhaseRun r{};
        initJpegErrorManager(&r.errors);
        r.decoder.err = &r.errors.base;
        r.encoder.err = &r.errors.base;
        r.source = reinterpret_cast<const unsigned char*>(source.constData());
        r.sourceSize = static_cast<unsigned long>(source.size());
        r.favorSpeed = favorSpeed;
        r.forcedDct = forcedDct;
        r.times = &total;
        QByteArray profileBytes;
        const bool ok = readHeader(&r) &&
                        link(&r, settings, QString::fromLatin1(output), &profileBytes) &&
                        convertRows(&r);
        std::free(r.inputRow);
        std::free(r.outputRow);
        jpeg_destroy_decompress(&r.decoder);
        jpeg_destroy_compress(&r.encoder);
        std::free(r.encoded);
        FreeTransform(r.transform);
        if (!ok) {
            state.SkipWithError(r.errors.message[0] ? r.errors.message : "conversion failed");
            break;
        }
    }
    reportPhases(state, total, megapixels);
}

void JpegPhases(benchmark::State& state)
{
    const char* output = kOutputs[state.range(0)];
    const int favorSpeed = int(state.range(1));
    QSettings* settings = configureRow(state);
    runPhases(state, output, favorSpeed, settings, sources()->sourceBytes, -1);
    label(state);
}

// A small photograph: the chart at a tenth of its width and height (every
// tenth pixel of every tenth row), encoded once.
constexpr int kSmallWidth = kWidth / 10;
constexpr int kSmallHeight = kHeight / 10;
constexpr int kSmallBatch = 500;

const QByteArray& smallJpeg()
{
    static const QByteArray bytes = [] {
        const std::vector<uint8_t>& chart = chartPixels();
        std::vector<uint8_t> pixels(size_t(kSmallWidth) * kSmallHeight * 3);
        for (int y = 0; y < kSmallHeight; ++y)
            for (int x = 0; x < kSmallWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    pixels[(size_t(y) * kSmallWidth + x) * 3 + c] =
                        chart[(size_t(y) * 10 * kWidth + size_t(x) * 10) * 3 + c];
        std::string error;
        const std::vector<uint8_t> jpeg =
            sample::encodeJpeg(pixels, kSmallWidth, kSmallHeight, kQuality, &error);
        if (jpeg.empty()) {
            std::fprintf(stderr, "convert_bench: no small sample: %s\n", error.c_str());
            std::exit(1);
        }
        return QByteArray(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
    }();
    return bytes;
}

// One iteration is one small file: the 500 iterations are the batch, and
// the per-iteration milliseconds times 500 its time.
void JpegSmallPhases(benchmark::State& state)
{
    const char* output = kOutputs[state.range(0)];
    const int favorSpeed = int(state.range(1));
    QSettings* settings = configureRow(state);
    runPhases(state, output, favorSpeed, settings, smallJpeg(), -1,
              double(kSmallWidth) * kSmallHeight / 1e6);
    label(state);
}

// The small files of JpegSmallBatch, written once.
const std::vector<QString>& smallFiles()
{
    static const std::vector<QString> files = [] {
        std::vector<QString> made;
        for (int i = 0; i < kSmallBatch; ++i)
            made.push_back(
                writeBenchFile(QStringLiteral("small/photo%1.jpg").arg(i), smallJpeg()));
        return made;
    }();
    return files;
}

void JpegSmallBatch(benchmark::State& state)
{
    const bool kept = state.range(2) != 0;
    QSettings* settings = configureRow(state);
    const std::vector<QString>& files = smallFiles();
    double elapsed = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TransformJobStateModel model;
        std::vector<std::shared_ptr<TransformJobState>> jobs;
        for (const QString& source : files)
            jobs.push_back(model.addJob(source, destinationOf(source), false));
        // The list opened the batch with its first job.
        if (!kept)
            endTransformBatch();
        for (const auto& job : jobs) {
            processJob(job, settings);
            if (job->status() != JobStatus::Done) {
                state.SkipWithError(qPrintable(job->message()));
                break;
            }
        }
        if (!kept)
            beginTransformBatch();
        model.computeProgress();
        elapsed += seconds(start, Clock::now());
    }
    state.SetLabel(std::string(kOutputs[state.range(0)]) + " favor_speed " +
                   std::to_string(state.range(1)) + (kept ? " kept" : " linked"));
    if (state.iterations() > 0)
        state.counters["ms_per_file"] =
            elapsed * 1e3 / (double(kSmallBatch) * double(state.iterations()));
}

// What the fast integer DCT gains over the accurate one in a speed job
// ("favor_speed" 2): the chart at a source quality, decoded and encoded with
// JDCT_ISLOW (dct 0) or JDCT_IFAST (dct 1).
const J_DCT_METHOD kDctMethods[] = {JDCT_ISLOW, JDCT_IFAST};
const char* const kDctNames[] = {"islow", "ifast"};

void JpegDct(benchmark::State& state)
{
    const char* output = kOutputs[state.range(0)];
    const int quality = int(state.range(1));
    QSettings* settings = configure({{"icc/output_prf", QString::fromLatin1(output)},
                                     {"favor_speed", 2}});
    runPhases(state, output, 2, settings, chartJpeg(quality),
              int(kDctMethods[state.range(2)]));
    state.SetLabel(std::string(output) + " q" + std::to_string(quality) + " " +
                   kDctNames[state.range(2)]);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"out", "favor_speed"});
    for (int output = 0; output < 2; ++output)
        for (int favorSpeed = 0; favorSpeed <= 2; ++favorSpeed)
            b->Args({output, favorSpeed});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(JpegFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(JpegPhases)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(JpegDct)
    ->ArgNames({"out", "quality", "dct"})
    ->ArgsProduct({{0, 1}, {75, 85}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(JpegSmallPhases)
    ->ArgNames({"out", "favor_speed"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Iterations(kSmallBatch)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JpegSmallBatch)
    ->ArgNames({"out", "favor_speed", "kept"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JpegBatch16)->Apply(Arguments)->MinTime(4.0);

}  // namespace

