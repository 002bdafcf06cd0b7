#pragma once

// The rows of CSV measurement lists: the column set a header names, the
// values of a data row, and the rows of the output list. Columns are found
// by name without regard to case, for the set as for its values, the
// SAMPLE_ID and the NAME: a header in lower case is read as it is meant.

#include "formats/csv/reader.h"

#include "engine.h"

#include <QLocale>
#include <QSettings>
#include <QString>
#include <QStringList>

// The column set of the header (row 0), picked as columns.h says under
// "lists/priority"; -1 when there are no rows or no set's first column.
int pickCsvColumnSet(const QSettings* settings, const CsvRows& rows);

// The index of the first header cell that names column (any case), -1 when
// none does.
int csvColumnIndex(const CsvRows& rows, const QString& column);

// The locale a list's numbers are read in: the default one, without digit
// groups. Measured values have none, and a locale whose group separator is
// a full stop would read a C number such as 127.500 as 127500.
QLocale csvReadingLocale();

// The number in data row dataRow (row dataRow + 1) under column, read in
// locale, or as a C number (without digit groups) when locale cannot read
// it; 0 when the column, the cell or a number in it is missing.
double csvCellNumber(const CsvRows& rows, int dataRow, const QString& column,
                     const QLocale& locale);

// The values of a data row in the engine's ranges of space (the space of
// an input column set). False for a space without columns.
bool readCsvRow(const CsvRows& rows, int dataRow, cms::ColorSpaceCode space, double* values,
                const QLocale& locale);

// How the output prints its numbers: fixed with 3 decimals in the locale,
// without digit groups, between double quotes when the locale's decimal
// point is a comma (the cell would split in two otherwise).
struct CsvNumberFormat {
    QLocale locale;
    bool quoted = false;
};
// The format of the default locale (QLocale()).
CsvNumberFormat csvNumberFormat();

// Makes rows the output's header alone: SAMPLE_ID when withSampleId, NAME
// when named, then the value columns of space. False, and rows left as
// they were, for a space without columns.
bool makeCsvHeader(CsvRows* rows, cms::ColorSpaceCode space, bool named, bool withSampleId);

// Appends a data row under the header: the patch and the name between
// double quotes (empty cells when empty), the values clipped when clip
// (RGB and XYZ to 0..1, CMYK and n colours to 0..100, Gray through
// clipCsvUnit), scaled to the file's ranges and printed in format. False,
// and no row, for a space without columns.
bool appendCsvRow(CsvRows* rows, cms::ColorSpaceCode space, const double* values,
                  const QString& name, const QString& patch, bool clip,
                  const CsvNumberFormat& format);

// Sets cell column of row to text between double quotes, each quote in it
// doubled, as the reader reads it back.
void setQuotedCell(QStringList* row, int column, const QString& text);

// value clamped to 0..1 when clip, else value.
double clipCsvUnit(double value, bool clip);
