#pragma once

// The CSV measurement-list converter: a comma-separated list whose first
// row names its columns as the CGATS lists do (SAMPLE_ID, NAME, RGB_R,
// CMYK_C, LAB_L, ...), converted row by row to the output profile and
// written as a new CSV list whose header names the output space's columns.

#include "convert/job.h"

#include <QSettings>

// The converter of FileFormat::Csv; the contract is in worker.h, the policy
// key "lists/unhandled". The list's colour space is picked by its header
// ("lists/priority" first, columns.h); columns are found without regard to
// case. A row whose cells are all empty, and a named row whose name is
// empty or unknown, is left out. Numbers are read in the default locale
// without digit groups (or as C numbers where it cannot read them) and
// printed in it (in quotes where its decimal point is a comma).
// Fails with
//  - CannotOpenFile (9) when the file cannot be read or a quoted cell is
//    not closed;
//  - UnsupportedVariant (7) when the header names no known set of columns
//    (an empty file too), or when the file is larger than a list may be;
//  - CannotReadProfile (4, "output"), Custom "Couldnt't create output CSV"
//    (an output space without columns), UnsupportedOutputSpace (19),
//    CannotCreateTransform (14) from the colour set-up;
//  - Custom "Couldnt't create output CSV" when the destination cannot be
//    created, CannotWriteFile (12) with the destination when it cannot be
//    written whole.
bool convertCsv(QSettings* settings, TransformJobState* job);
