#pragma once

// The TIFF converter and its probe. Every directory (page) of a TIFF or
// BigTIFF source is converted in turn into a directory of an output of the
// same kind, which keeps the source's layout (strips or tiles, planes,
// extra samples), its compression or the one the settings choose, its
// presentation tags and, unless "remove_info", its descriptive tags, and
// embeds the output profile in tag 34675 unless "dont_embed".

#include "convert/job.h"

#include <QSettings>
#include <QString>
#include <QtGlobal>

// The converter of FileFormat::Tiff; the contract is in worker.h, the policy
// key "tiff/unhandled". A directory the converter does not take (see
// tiffPixelType), or one above the size limits, fails the job with code 7;
// a failure of the library fails it with the library's message (code 0),
// a failed write with code 12 and the destination. Any failure removes the
// output, the pages already converted with it.
bool convertTiff(QSettings* settings, TransformJobState* job);

// The job list's look at a TIFF file's first directory: the pixel format the
// converter would read, the size, the kind and description of its embedded
// profile (0 and empty without one, or with one that does not open), the
// ImageDescription and Copyright texts (Latin-1) as details and "TIFF" or
// "Big TIFF" as the format name. False when the file cannot be opened or
// its pixels are not taken.
bool probeTiff(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName);
