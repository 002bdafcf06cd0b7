#pragma once

// The CGATS/IT8 measurement-list converter: a list of colour values or
// colour names, one set per patch, converted patch by patch to the output
// profile and written as a new CGATS document of the patches' SAMPLE_IDs
// and converted values.

#include "convert/job.h"

#include <QSettings>

// The converter of FileFormat::Cgats; the contract is in worker.h, the
// policy key "lists/unhandled". The list's colour space is picked by its
// columns ("lists/priority" first, columns.h); every set is converted in
// memory first, so the output's NUMBER_OF_SETS counts exactly the sets
// written: a set without SAMPLE_ID, or a named set whose name is empty or
// unknown, is left out. Fails with
//  - UnrecognizedFormat (6) when the text is no CGATS or has no known set
//    of columns;
//  - UnsupportedVariant (7) when the file is larger than a list may be,
//    when two sets share a SAMPLE_ID (compared as the engine's look-up
//    does, without regard to case: their cells could not be told apart),
//    or when no set could be converted (an empty list cannot be written);
//  - CannotReadProfile (4, "output"), Custom "Couldnt't create output
//    CGATS" (an output space without columns), UnsupportedOutputSpace
//    (19), CannotCreateTransform (14) from the colour set-up;
//  - CannotCreateFile (10) or CannotWriteFile (12) with the destination
//    when the output cannot be written whole.
bool convertCgats(QSettings* settings, TransformJobState* job);
