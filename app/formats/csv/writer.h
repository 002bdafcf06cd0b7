#pragma once

// The text of a CSV measurement list as the converter writes it.

#include "formats/csv/reader.h"

#include <cstdio>

// Writes rows to stream as UTF-8 text without byte-order mark: the header
// (row 0) with each cell between double quotes, the data rows with their
// cells as they are, every cell followed by a comma and every row by a line
// end (the platform's: the stream is written in text mode). False when a
// write or the flush failed; the stream stays open.
bool writeCsvRows(FILE* stream, const CsvRows& rows);
