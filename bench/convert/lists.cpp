// Measurement lists through the program's conversion road: CGATS and CSV
// lists of RGB patches converted to the CMYK press behind "*swop", with
// "favor_speed" 0 and 2.
//
//  - ListsFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; rows (patches) per second of the whole job.
//  - ListsPhases: the converter's steps done again here with a clock around
//    each, so that the time splits into reading (parsing the file and
//    finding each row's values), transforming (the transform, then one
//    entry at a time) and writing (building the output and saving it); each
//    phase's share of the whole.
//
// The CGATS converter finds every cell by its patch name through the
// engine's look-up, which walks the sets from the first: reading and writing
// grow with the square of the rows. The engine's reader takes at most 32766
// sets in a table, so the CGATS rows stop there (a list of 50,000 sets is
// refused as unrecognised); CSV rows go to 50,000.
#include "common.h"

#include "convert/worker.h"
#include "formats/cgats/listcolor.h"
#include "formats/cgats/rows.h"
#include "formats/csv/reader.h"
#include "formats/csv/rows.h"
#include "formats/csv/writer.h"

#include "engine.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace cms;
using namespace convertbench;

enum ListKind { Cgats = 0, Csv = 1 };

QByteArray listText(ListKind kind, int patches)
{
    QByteArray text;
    if (kind == Cgats)
        text = "CGATS.17\nNUMBER_OF_FIELDS 4\nNUMBER_OF_SETS " + QByteArray::number(patches) +
               "\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    else
        text = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\n";
    const char separator = kind == Cgats ? ' ' : ',';
    for (int i = 0; i < patches; ++i) {
        // Patch names as instruments write them: a row letter and a column.
        text += QByteArray(1, char('A' + i % 26)) + QByteArray::number(i / 26 + 1);
        for (int c = 0; c < 3; ++c)
            text += separator + QByteArray::number((i * (7 + 6 * c) + 11 * c) % 256);
        text += '\n';
    }
    if (kind == Cgats)
        text += "END_DATA\n";
    return text;
}

// The list of that kind and size, written once.
QString listFile(ListKind kind, int patches)
{
    static std::map<std::pair<int, int>, QString> made;
    QString& path = made[{int(kind), patches}];
    if (path.isEmpty())
        path = writeBenchFile(QStringLiteral("lists/rgb%1.%2")
                                  .arg(patches)
                                  .arg(kind == Cgats ? QStringLiteral("cgats")
                                                     : QStringLiteral("csv")),
                              listText(kind, patches));
    return path;
}

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", QStringLiteral("*swop")},
                      {"icc/rgb_prf", QStringLiteral("*srgb")},
                      {"favor_speed", int(state.range(2))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(0) == Cgats ? "CGATS " : "CSV ") +
                   std::to_string(state.range(1)) + " patches, favor_speed " +
                   std::to_string(state.range(2)));
}

void ListsFile(benchmark::State& state)
{
    configureRow(state);
    const auto patches = int(state.range(1));
    runFileJobs(state, listFile(ListKind(state.range(0)), patches));
    state.counters.erase("MP/s");
    state.counters["rows/s"] =
        benchmark::Counter(double(patches), benchmark::Counter::kIsIterationInvariantRate);
    label(state);
}

struct ListPhases {
    double read = 0;
    double link = 0;
    double transform = 0;
    double write = 0;
};

struct Converted {
    QByteArray patch;
    std::array<double, kMaxListChannels> values;
};

// The CGATS converter's steps: load, the colour set-up, each set read by
// its patch name and transformed, the output built set by set and saved.
bool cgatsPhases(QSettings* settings, const QString& source, ListPhases* t)
{
    Clock::time_point start = Clock::now();
    CgatsHandle* input = LoadCgatsFile(nullptr, QFile::encodeName(source).constData());
    if (!input)
        return false;
    const int sets = int(GetCgatsPropertyNumber(input, "NUMBER_OF_SETS"));
    Clock::time_point now = Clock::now();
    t->read += seconds(start, now);

    start = now;
    ListColor color;
    if (makeListColor(settings, 0, &color) != kListColorReady) {
        FreeCgatsHandle(input);
        return false;
    }
    now = Clock::now();
    t->link += seconds(start, now);

    std::vector<Converted> converted;
    converted.reserve(size_t(sets));
    for (int i = 0; i < sets; ++i) {
        const Clock::time_point a = Clock::now();
        Converted set;
        double values[kMaxListChannels] = {};
        const bool read = readCgatsRow(input, i, SpaceSig::Rgb, values, &set.patch);
        const Clock::time_point b = Clock::now();
        if (read) {
            convertListValues(color, values, set.values.data());
            converted.push_back(set);
        }
        t->read += seconds(a, b);
        t->transform += seconds(b, Clock::now());
    }
    FreeCgatsHandle(input);

    start = Clock::now();
    CgatsHandle* output = nullptr;
    bool ok = newOutputCgats(&output, color.outputSpace, int(converted.size()),
                             color.output.get(), false);
    for (size_t i = 0; ok && i < converted.size(); ++i)
        ok = writeCgatsRow(output, color.outputSpace, converted[i].values.data(),
                           converted[i].patch, QByteArray(), false);
    ok = ok && SaveCgatsFile(output, QFile::encodeName(destinationOf(source)).constData());
    FreeCgatsHandle(output);
    t->write += seconds(start, Clock::now());
    return ok;
}

// The CSV converter's steps: the file read into cells, the colour set-up,
// each row's values found and transformed and its output row made, the
// output written.
bool csvPhases(QSettings* settings, const QString& source, ListPhases* t)
{
    Clock::time_point start = Clock::now();
    CsvRows rows;
    if (!readCsv(source, &rows))
        return false;
    Clock::time_point now = Clock::now();
    t->read += seconds(start, now);

    start = now;
    ListColor color;
    if (makeListColor(settings, 0, &color) != kListColorReady)
        return false;
    CsvRows output;
    if (!makeCsvHeader(&output, color.outputSpace, false, true))
        return false;
    now = Clock::now();
    t->link += seconds(start, now);

    const QLocale locale = csvReadingLocale();
    const CsvNumberFormat format = csvNumberFormat();
    for (int i = 0; i + 1 < int(rows.size()); ++i) {
        const Clock::time_point a = Clock::now();
        double values[kMaxListChannels] = {};
        double result[kMaxListChannels] = {};
        readCsvRow(rows, i, SpaceSig::Rgb, values, locale);
        const Clock::time_point b = Clock::now();
        convertListValues(color, values, result);
        const Clock::time_point c = Clock::now();
        appendCsvRow(&output, color.outputSpace, result, QString(), rows[i + 1][0], false,
                     format);
        const Clock::time_point d = Clock::now();
        t->read += seconds(a, b);
        t->transform += seconds(b, c);
        t->write += seconds(c, d);
    }

    start = Clock::now();
    FILE* file = std::fopen(QFile::encodeName(destinationOf(source)).constData(), "w");
    bool ok = file && writeCsvRows(file, output);
    if (file)
        ok = std::fclose(file) == 0 && ok;
    t->write += seconds(start, Clock::now());
    return ok;
}

void ListsPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    const auto kind = ListKind(state.range(0));
    const auto patches = int(state.range(1));
    const QString source = listFile(kind, patches);
    ListPhases total;
    for (auto _ : state) {
        const bool ok = kind == Cgats ? cgatsPhases(settings, source, &total)
                                      : csvPhases(settings, source, &total);
        if (!ok) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    const double n = double(state.iterations());
    const double sum = total.read + total.link + total.transform + total.write;
    if (n > 0 && sum > 0) {
        state.counters["read_ms"] = total.read / n * 1e3;
        state.counters["link_ms"] = total.link / n * 1e3;
        state.counters["transform_ms"] = total.transform / n * 1e3;
        state.counters["write_ms"] = total.write / n * 1e3;
        state.counters["read%"] = total.read / sum * 100;
        state.counters["transform%"] = (total.link + total.transform) / sum * 100;
        state.counters["write%"] = total.write / sum * 100;
        state.counters["rows/s"] =
            benchmark::Counter(double(patches), benchmark::Counter::kIsIterationInvariantRate);
    }
    label(state);
}

void listArguments(benchmark::internal::Benchmark* b)
{
    for (int favorSpeed : {0, 2}) {
        for (int patches : {1000, 3000, 10000, 32766, 50000})
            b->Args({Cgats, patches, favorSpeed});
        for (int patches : {1000, 10000, 50000})
            b->Args({Csv, patches, favorSpeed});
    }
}

BENCHMARK(ListsFile)->Apply(listArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListsPhases)->Apply(listArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
