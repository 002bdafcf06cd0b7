#pragma once

// The rows of CGATS/IT8 measurement lists, read from and written into the
// engine's CGATS documents (the document's current table). Cells are found
// by patch name, the set's SAMPLE_ID, compared as the engine compares them:
// without regard to ASCII case.

#include "engine.h"

#include <QByteArray>
#include <QStringList>

// The SAMPLE_ID of set (the engine's patch name, as UTF-8 bytes). False for
// a set without one, and for one longer than the engine's 1023-byte patch
// buffer, which would find no row under its cut name.
bool cgatsPatchName(cms::CgatsHandle* document, int set, QByteArray* name);

// The values of set in the engine's ranges of space (columns and scaling of
// columns.h), each cell found by the set's patch name and read as a number
// (0 when missing). False for a set without patch name.
bool readCgatsRow(cms::CgatsHandle* document, int set, cms::ColorSpaceCode space,
                  double* values, QByteArray* patch);

// A new document for setCount converted sets of space: numbers printed
// with "%.4g"; MANUFACTURER "Varnelo", ORIGINATOR "Color Palavex",
// DESCRIPTOR the output profile's description (when it has one); a comment
// "Data follows"; NUMBER_OF_SETS and NUMBER_OF_FIELDS; the columns
// SAMPLE_ID, NAME when named, and the space's value columns. False (and no
// document) for a space without columns, or when the engine fails.
bool newOutputCgats(cms::CgatsHandle** document, cms::ColorSpaceCode space, int setCount,
                    cms::ProfileHandle* outputProfile, bool named);

// Names the next unnamed set of the output patch and writes its NAME (when
// name is not empty) and its values, clipped when clip and scaled to the
// file's ranges. False when the document refuses any of it.
bool writeCgatsRow(cms::CgatsHandle* document, cms::ColorSpaceCode space, const double* values,
                   const QByteArray& patch, const QByteArray& name, bool clip);
