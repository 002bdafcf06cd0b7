// Fuzz target "lists": the input is a measurement list, a file. It is read
// with the CSV lists' reader (readCsv), then converted as a job through
// processJob by the converter its type picks (CSV or CGATS; anything else
// ends as unrecognised), under settings picked by a hash of the input: the
// column set preferred ("lists/priority" 0..5, 5 the colour names of the
// "*named" profile), "lists/clip_gamut", the output "*swop" or "*lab", and
// the default locale (C or one whose decimal point is a comma). Besides
// what every job must leave (app/conversion.h), a converted list must read
// back: a CGATS output loads, declares as many sets as it holds and has no
// set without its SAMPLE_ID; a CSV output reads with its header's width in
// every row and, for a list of values, one row for every input row that
// is not blank.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "convert/detect.h"
#include "formats/cgats/columns.h"
#include "formats/cgats/rows.h"
#include "formats/csv/reader.h"
#include "formats/csv/rows.h"

#include "engine.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

using cms::fuzz::Outcome;

struct Choice {
    bool decimalComma;
    std::vector<appfuzz::Setting> settings;
};

Choice choose(uint64_t hash)
{
    const int priority = int(hash % 6);
    hash /= 6;
    const bool lab = hash & 1;
    return {bool(hash & 4),
            {
                {"icc/output_prf", lab ? QStringLiteral("*lab") : QStringLiteral("*swop")},
                {"lists/priority", priority},
                {"lists/clip_gamut", bool(hash & 2)},
                // A list that fails stays failed: no copy stands in for an output.
                {"lists/unhandled", 0},
                {"unhandled", 0},
            }};
}

// Sets the default locale for one run and the C locale again after it.
class RunLocale {
public:
    explicit RunLocale(bool decimalComma)
    {
        QLocale::setDefault(decimalComma ? QLocale(QLocale::German, QLocale::Germany)
                                         : QLocale::c());
    }
    ~RunLocale() { QLocale::setDefault(QLocale::c()); }
    RunLocale(const RunLocale&) = delete;
    RunLocale& operator=(const RunLocale&) = delete;
};

bool allEmpty(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

// The sets of a CGATS list with a patch name that can key its row.
int namedSets(cms::CgatsHandle* document)
{
    const double declared = cms::GetCgatsPropertyNumber(document, "NUMBER_OF_SETS");
    const int sets = declared >= 1 ? int(std::min(declared, 32766.0)) : 0;
    int named = 0;
    QByteArray patch;
    for (int i = 0; i < sets; ++i)
        named += cgatsPatchName(document, i, &patch);
    return named;
}

void checkCgats(const QString& source, const QString& output, int priority)
{
    cms::CgatsHandle* out = cms::LoadCgatsFile(nullptr, QFile::encodeName(output).constData());
    FUZZ_CHECK(out, "the output does not load as CGATS");
    if (!out)
        return;
    const int declared = int(cms::GetCgatsPropertyNumber(out, "NUMBER_OF_SETS"));
    const int written = namedSets(out);
    FUZZ_CHECK(declared >= 1 && written == declared,
               "the output declares %d sets and holds %d with a SAMPLE_ID", declared, written);
    cms::FreeCgatsHandle(out);

    // A list of values converts every set that has a patch name.
    cms::CgatsHandle* in = cms::LoadCgatsFile(nullptr, QFile::encodeName(source).constData());
    FUZZ_CHECK(in, "the converted source does not load again");
    if (!in)
        return;
    const int set = pickMeasurementColumnSet(priority, [in](const char* column) {
        return cms::FindCgatsColumn(in, column) >= 0;
    });
    const int sets = namedSets(in);
    if (set != kNamedColumnSet)
        FUZZ_CHECK(written == sets, "%d of %d sets written", written, sets);
    else
        FUZZ_CHECK(written <= sets, "%d sets written of a list of %d", written, sets);
    cms::FreeCgatsHandle(in);
}

void checkCsv(const CsvRows& input, const QString& output, int priority)
{
    CsvRows out;
    FUZZ_CHECK(readCsv(output, &out), "the output does not read as CSV");
    FUZZ_CHECK(!out.isEmpty(), "the output has no header");
    if (out.isEmpty())
        return;
    for (const QStringList& row : out)
        FUZZ_CHECK(row.size() == out.first().size(), "a row of %lld cells under a header of %lld",
                   qlonglong(row.size()), qlonglong(out.first().size()));
    const qsizetype inputRows =
        std::count_if(input.begin() + 1, input.end(), [](const QStringList& r) { return !allEmpty(r); });
    const int set = pickMeasurementColumnSet(priority, [&input](const char* column) {
        return csvColumnIndex(input, QString::fromLatin1(column)) >= 0;
    });
    if (set != kNamedColumnSet)
        FUZZ_CHECK(out.size() - 1 == inputRows, "%lld rows written of %lld",
                   qlonglong(out.size() - 1), qlonglong(inputRows));
    else
        FUZZ_CHECK(out.size() - 1 <= inputRows, "%lld rows written of %lld",
                   qlonglong(out.size() - 1), qlonglong(inputRows));
}

Outcome RunLists(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    const uint64_t hash = appfuzz::inputHash(data, size);
    const Choice choice = choose(hash);
    const int priority = int(hash % 6);
    QSettings* settings = appfuzz::settingsWith(choice.settings);
    RunLocale locale(choice.decimalComma);

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("list.txt"));
    CsvRows rows;
    const bool readAsCsv = readCsv(scratch.source(), &rows);
    const FileFormat type = detectFileType(scratch.source());

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    FUZZ_CHECK(type == FileFormat::Cgats || type == FileFormat::Csv,
               "a file of type %d was converted", int(type));
    if (type == FileFormat::Csv) {
        FUZZ_CHECK(readAsCsv, "a CSV list the reader refuses was converted");
        checkCsv(rows, scratch.destination(), priority);
    } else {
        checkCgats(scratch.source(), scratch.destination(), priority);
    }
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("lists", RunLists);
