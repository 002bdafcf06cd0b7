#pragma once

// The CSV measurement lists' own reader: a small state table over the
// file's characters, so that quoted cells may hold commas, line feeds and
// doubled quotes.

#include <QList>
#include <QString>
#include <QStringList>

// A CSV document: its rows of cells, row 0 the header. Rows need not have
// equal lengths.
using CsvRows = QList<QStringList>;

enum class CsvReadResult {
    Read,
    CannotOpen,     // no regular file that opens for reading, or a read failed
    UnclosedQuote,  // the input ended inside quotes
    TooLarge,       // more bytes or cells than a list may have (formats/limits.h)
};

// Reads the file as text: UTF-8 unless a byte-order mark says otherwise,
// CR LF read as LF. Each character steps the table below (row: state,
// column: what was read), from state 0 at the start of every row:
//
//   state                       comma  quote  LF  other  end
//   0 in an unquoted cell         1      2    -1    0    -1
//   1 after a comma               1      2    -1    0    -1
//   2 after an opening quote      3      4     3    3    -2
//   3 inside quotes               3      4     3    3    -2
//   4 after a quote in quotes     1      3    -1    0    -1
//
// Entering 0 or 3 appends the character to the cell; 1 and -1 end the cell
// (trimmed of white space at both ends) and add it to the row; 2 and 4 do
// nothing; -1 ends the row, -2 the reading. So a quote opens quoted text
// anywhere, two quotes inside quoted text give one, and commas and line
// feeds inside quotes belong to the cell. A blank line is a row of one
// empty cell; a last line without a line feed is still a row; an empty
// file has no rows.
CsvReadResult readCsvFile(const QString& path, CsvRows* rows);

// readCsvFile as a yes or no.
bool readCsv(const QString& path, CsvRows* rows);
