#pragma once

// The JPEG converter and its probe. A source is decoded row by row, each row
// converted at once and encoded as a new baseline JPEG file of the same size
// and resolution, with the output profile in APP2 markers and the source's
// other markers carried over; only one row of each side is held in memory.

#include "convert/job.h"

#include <QSettings>
#include <QString>
#include <QtGlobal>

// The converter of FileFormat::Jpeg; the contract is in worker.h, the policy
// key "jpeg/unhandled". The encoder's quality is the source's estimated
// quality, or, with "jpeg/recompress" set or when the estimate fails, the
// one "jpeg/quality" stands for; from quality 70 on the colour is not
// subsampled. Output to "*lab" is stored as T.42 Lab with a "G3FAX" marker,
// CMYK output inverted as YCCK with an Adobe marker. CMYK, YCCK and Lab
// sources, and images larger than the program takes (formats/limits.h), are
// refused as unsupported variants before anything is decoded; a damaged
// source fails as corrupted at the library's first warning, and a source
// that ends before its end-of-image marker as soon as its end is read
// (source.h).
bool convertJpeg(QSettings* settings, TransformJobState* job);

// The job list's look at a JPEG file: the pixel format it would be read in,
// its size, the kind and description of its embedded profile (0 and empty
// without one), "Q <estimated quality>" as details and "JPEG" as the format
// name. Reads the header only, never the image. False when the file cannot
// be opened or read or is a variant or size the converter refuses.
bool probeJpeg(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName);
