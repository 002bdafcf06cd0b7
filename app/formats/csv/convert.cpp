/*
 * Converts a CSV measurement list in memory and writes the result only at the end. The header
 * picks the column set, which decides the colour set-up; then each data row is read, converted and
 * appended to the output rows. Every failure goes through one lambda that releases the transform,
 * drops the output file and hands the job to the policy for unhandled files.
 */
#include "formats/csv/convert.h"

#include "formats/cgats/columns.h"
#include "formats/cgats/listcolor.h"
#include "formats/csv/reader.h"
#include "formats/csv/rows.h"
#include "formats/csv/writer.h"
#include "convert/outputfile.h"
#include "convert/worker.h"

#include "engine.h"

#include <QDir>

#include <algorithm>

using namespace cms;

namespace {

bool allCellsEmpty(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

// An absent column (-1) and a row shorter than the header both give an empty string.
QString cellAt(const QStringList& row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : QString();
}

}  // namespace

bool convertCsv(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("lists/unhandled");
    const QString cannotCreate = QStringLiteral("Couldnt't create output CSV");

    ListColor color;
    OutputFile written(destination);
    // Captures color and written by reference, so it cleans up whatever state they have reached
    // when it is called.
    auto fail = [&](int code, const QString& text) {
        FreeTransform(color.transform);
        color.transform = nullptr;
        color.output.reset();
        written.discard();
        return handleUnhandledFile(job, code, text, settings, policyKey, source, destination);
    };

    CsvRows rows;
    switch (readCsvFile(source, &rows)) {
    case CsvReadResult::Read:
        break;
    case CsvReadResult::TooLarge:
        return fail(JobError::UnsupportedVariant, source);
    case CsvReadResult::CannotOpen:
    case CsvReadResult::UnclosedQuote:
        return fail(JobError::CannotOpenFile, source);
    }
    // No rows (a file emptied since its type was detected) names no set.
    const int columnSet = pickCsvColumnSet(settings, rows);
    if (columnSet < 0)
        return fail(JobError::UnsupportedVariant, source);

    if (const int code = makeListColor(settings, columnSet, &color); code != kListColorReady)
        return fail(code, listColorFailureText(code, cannotCreate));
    // Nothing below uses color.output, so it is released before the rows are converted.
    color.output.reset();

    const int sampleIdColumn = csvColumnIndex(rows, QStringLiteral("SAMPLE_ID"));
    const int nameColumn = csvColumnIndex(rows, QStringLiteral("NAME"));
    CsvRows output;
    if (!makeCsvHeader(&output, color.outputSpace, color.named, sampleIdColumn >= 0))
        return fail(JobError::Custom, cannotCreate);

    const ColorSpaceCode inputSpace = kMeasurementColumnSets[size_t(columnSet)].space;
    const QLocale locale = csvReadingLocale();
    const CsvNumberFormat format = csvNumberFormat();
    // A column set was found, so there is a header row and this is at least 0.
    const int dataRows = int(rows.size()) - 1;
    ListProgress progress(job, dataRows);
    for (int i = 0; i < dataRows; ++i) {
        const QStringList& row = rows[i + 1];
        double result[kMaxListChannels] = {};
        // Blank lines, a file's last one above all, are no patches.
        if (!allCellsEmpty(row)) {
            const QString patch = cellAt(row, sampleIdColumn);
            // Unnamed lists go by their channel values, named ones by the NAME cell alone.
            if (!color.named) {
                double values[kMaxListChannels] = {};
                readCsvRow(rows, i, inputSpace, values, locale);
                convertListValues(color, values, result);
                appendCsvRow(&output, color.outputSpace, result, QString(), patch, color.clip,
                             format);
            } else {
                // The output row carries the name in this upper-cased form too.
                const QString name = cellAt(row, nameColumn).toUpper();
                if (!name.isEmpty() && convertListName(color, name, result))
                    appendCsvRow(&output, color.outputSpace, result, name, patch, color.clip,
                                 format);
            }
        }
        // Counted for rows left out as well, so that progress reaches dataRows.
        progress.entryDone(i + 1);
    }
    FreeTransform(color.transform);
    // The fail calls below free color.transform again, so it must not keep the freed pointer.
    color.transform = nullptr;

    if (!written.create())
        return fail(JobError::Custom, cannotCreate);
    // The commit is tried only after all rows were written, so a partly written list is never
    // committed.
    if (!writeCsvRows(written.stream(), output) || !written.commit())
        return fail(JobError::CannotWriteFile, destination);
    return true;
}
