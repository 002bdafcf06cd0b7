/*
 * Maps between CSV cells and engine channel values by way of the header in row 0. For input, the
 * header picks the column set and every number is looked up by column name. For output,
 * makeCsvHeader must run first, because appendCsvRow shapes each row after the header it finds
 * there. Number parsing and printing both use locales stripped of digit groups.
 */
#include "formats/csv/rows.h"

#include "formats/cgats/columns.h"

#include <algorithm>

using namespace cms;

namespace {

const QString kSampleId = QStringLiteral("SAMPLE_ID");
const QString kName = QStringLiteral("NAME");

QLocale withoutDigitGroups(QLocale locale)
{
    // Omit acts on printing and Reject on parsing, so one helper serves both directions.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator |
                            QLocale::RejectGroupSeparator);
    return locale;
}

}  // namespace

QLocale csvReadingLocale()
{
    return withoutDigitGroups(QLocale());
}

int pickCsvColumnSet(const QSettings* settings, const CsvRows& rows)
{
    if (rows.isEmpty())
        return -1;
    // The picker asks about one column name at a time, and the lambda answers from the header.
    return pickMeasurementColumnSet(listPriority(settings), [&rows](const char* column) {
        return csvColumnIndex(rows, QString::fromLatin1(column)) >= 0;
    });
}

int csvColumnIndex(const CsvRows& rows, const QString& column)
{
    if (rows.isEmpty())
        return -1;
    const QStringList& header = rows.first();
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header[i].compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

double csvCellNumber(const CsvRows& rows, int dataRow, const QString& column,
                     const QLocale& locale)
{
    const int index = csvColumnIndex(rows, column);
    // Row 0 is the header: with 3 rows in all, data rows 0 and 1 exist, and dataRow 2 is refused
    // because 2 + 1 >= 3.
    if (index < 0 || dataRow < 0 || dataRow + 1 >= rows.size())
        return 0;
    const QStringList& row = rows[dataRow + 1];
    // Rows may be shorter than the header, so the index is checked against this row as well.
    if (index >= row.size())
        return 0;
    bool ok = false;
    double value = locale.toDouble(row[index], &ok);
    // A list written where the decimal point is a full stop (by instruments,
    // by this program under such a locale) would read as zeros where it is
    // a comma: what the locale cannot read is read as a C number.
    if (!ok) {
        // Under a locale with a decimal comma and a full stop for groups, "127.500" is rejected
        // above and read here as 127.5.
        static const QLocale c = withoutDigitGroups(QLocale::c());
        value = c.toDouble(row[index], &ok);
    }
    return ok ? value : 0;
}

bool readCsvRow(const CsvRows& rows, int dataRow, ColorSpaceCode space, double* values,
                const QLocale& locale)
{
    const QStringList columns = measurementColumns(space);
    if (columns.isEmpty())
        return false;
    // A missing or unreadable cell counts as 0 and does not make the row fail.
    for (qsizetype i = 0; i < columns.size(); ++i)
        values[i] = listValueToEngine(space, csvCellNumber(rows, dataRow, columns[i], locale));
    return true;
}

CsvNumberFormat csvNumberFormat()
{
    CsvNumberFormat format;
    // Digit groups would put the group separator, often a comma, into the
    // cells; nothing reads them back as part of one number in every locale.
    format.locale = withoutDigitGroups(QLocale());
    format.quoted = format.locale.decimalPoint() == QStringLiteral(",");
    return format;
}

bool makeCsvHeader(CsvRows* rows, ColorSpaceCode space, bool named, bool withSampleId)
{
    const QStringList columns = measurementColumns(space);
    // Checked before the clear below, so a failure leaves rows untouched.
    if (columns.isEmpty())
        return false;
    QStringList header;
    if (withSampleId)
        header << kSampleId;
    if (named)
        header << kName;
    header << columns;
    rows->clear();
    rows->append(header);
    return true;
}

bool appendCsvRow(CsvRows* rows, ColorSpaceCode space, const double* values, const QString& name,
                  const QString& patch, bool clip, const CsvNumberFormat& format)
{
    const QStringList columns = measurementColumns(space);
    if (columns.isEmpty() || rows->isEmpty())
        return false;
    const QStringList& header = rows->first();
    // Starting from a copy of the header gives the row its length; the loop then replaces the
    // cells in place.
    QStringList row = header;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString& column = header[i];
        // An exact comparison is enough, as makeCsvHeader writes these same constants.
        if (column == kSampleId) {
            // A row without a patch has an empty cell, never the column's name.
            row[i].clear();
            if (!patch.isEmpty())
                setQuotedCell(&row, int(i), patch);
            continue;
        }
        if (column == kName) {
            row[i].clear();
            if (!name.isEmpty())
                setQuotedCell(&row, int(i), name);
            continue;
        }
        // The value is found by the column's name, not its position, since SAMPLE_ID and NAME may
        // stand before it.
        const qsizetype channel = columns.indexOf(column);
        if (channel < 0)
            continue;
        // Gray is clamped in the engine's range before scaling, so 1.2 becomes 1.0 when clip is
        // set, and engineToListValue is then told not to clip.
        const double value =
            space == SpaceSig::Gray
                ? engineToListValue(space, clipCsvUnit(values[channel], clip), false)
                : engineToListValue(space, values[channel], clip);
        // A value of 0.5 prints as 0.500, or as "0,500" with its quotes where the decimal point is
        // a comma.
        QString text = format.locale.toString(value, 'f', 3);
        if (format.quoted)
            text = QLatin1Char('"') + text + QLatin1Char('"');
        row[i] = text;
    }
    rows->append(row);
    return true;
}

void setQuotedCell(QStringList* row, int column, const QString& text)
{
    if (column < 0 || column >= row->size())
        return;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, which must stay single: 5" becomes
    // "5""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    (*row)[column] = QLatin1Char('"') + quoted + QLatin1Char('"');
}

double clipCsvUnit(double value, bool clip)
{
    return clip ? std::clamp(value, 0.0, 1.0) : value;
}
