/*
 * Gives the whole-file benchmark rows their common ground: a temporary folder and one settings
 * object, made on first use, with the job loop and the counters built on them. Sample and output
 * paths come from benchPath inside that folder. configure changes the same settings object that
 * runFileJobs hands to processJob, so a row must configure before it runs its jobs. Failing to
 * make the folder or to write a sample ends the program, while a failed job only skips its row.
 */
#include "common.h"

#include "sample_jpeg.h"

#include "convert/jobmodel.h"
#include "convert/worker.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace convertbench {

namespace {

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

Folder* folder()
{
    static Folder* f = [] {
        auto* made = new Folder;
        if (!made->dir.isValid()) {
            std::fprintf(stderr, "convert_bench: no temporary folder\n");
            std::exit(1);
        }
        made->settings = std::make_unique<QSettings>(
            made->dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        resetToDefaults(made->settings.get(), made->dir.filePath(QStringLiteral("icc")));
        return made;
    }();
    return f;
}

}  // namespace

const std::vector<uint8_t>& chartPixels()
{
    static const std::vector<uint8_t> pixels = sample::chartPixels(kWidth, kHeight);
    return pixels;
}

QString benchPath(const QString& relative)
{
    const QString path = folder()->dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString writeBenchFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = benchPath(relative);
    QFile file(path);
    // A short write counts as a failure, and the flush brings out errors on bytes still held in
    // QFile's buffer, so no row goes on to measure a truncated sample.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "convert_bench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

QString destinationOf(const QString& source)
{
    return benchPath(QStringLiteral("out/") + QFileInfo(source).fileName());
}

QSettings* configure(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QSettings* settings = folder()->settings.get();
    for (const auto& [key, value] : values)
        settings->setValue(QLatin1String(key), value);
    settings->sync();
    return settings;
}

void runFileJobs(benchmark::State& state, const QString& source, double megapixels)
{
    QSettings* settings = folder()->settings.get();
    TransformJobStateModel model;
    for (auto _ : state) {
        auto job = model.addJob(source, destinationOf(source), false);
        processJob(job, settings);
        // Each job a batch of its own, as a file dropped alone: it links.
        model.computeProgress();
        if (job->status() != JobStatus::Done) {
            state.SkipWithError(qPrintable(job->message()));
            break;
        }
    }
    // This kind of counter is multiplied by the iterations and divided by the elapsed time: 24
    // megapixels over 10 iterations in 5 seconds give 48 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void reportPhases(benchmark::State& state, const PhaseTimes& total, double megapixels)
{
    const double sum = total.link + total.decode + total.transform + total.encode;
    const double n = double(state.iterations());
    // Both values are divisors below; without them the row gets no counters at all.
    if (sum <= 0 || n <= 0)
        return;
    // The totals are seconds summed over the run: 3 s of linking in 10 iterations give 300 ms. The
    // shares are of the four timed phases, not of the loop's wall time.
    state.counters["link_ms"] = total.link / n * 1e3;
    state.counters["decode_ms"] = total.decode / n * 1e3;
    state.counters["transform_ms"] = total.transform / n * 1e3;
    state.counters["encode_ms"] = total.encode / n * 1e3;
    state.counters["link%"] = total.link / sum * 100;
    state.counters["decode%"] = total.decode / sum * 100;
    state.counters["transform%"] = total.transform / sum * 100;
    state.counters["encode%"] = total.encode / sum * 100;
    state.counters["MP/s"] =
        benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace convertbench
