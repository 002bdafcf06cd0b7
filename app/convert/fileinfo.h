#pragma once

// What the job list says about a file: the probe table, one probe per file
// type whose converter has one, and the texts of the tooltips built from a
// probe's answer. Nothing here needs a display, so the runner and the tests
// describe files without one.

#include "convert/job.h"

#include <QString>
#include <QtGlobal>

// A converter's look at a file. It reads only as much of the file as it
// needs and never converts anything. It sets formatName (the format's short
// name) as soon as the file opens, then the pixel format word of the pixels
// as the converter would read them, the size in pixels, the kind
// (ProfileKind) and description of the embedded profile (0 and empty without
// one) and a free details text. False when the file cannot be opened or read,
// or is a variant that the converter does not take.
using ProbeFunction = bool (*)(const QString& path, uint* pixelFormat, quint64* width,
                               quint64* height, QString* profileDescription, int* profileKind,
                               QString* details, QString* formatName);

// The probe of format; null while its converter has none. The table sits
// beside the converter table (converters.cpp): each converter registers its
// probe there when it lands.
ProbeFunction probeFor(FileFormat format);
// Puts probe into format's row and returns the row's previous entry: a
// stand-in probe for tests. GUI thread only.
ProbeFunction registerProbe(FileFormat format, ProbeFunction probe);

// The tooltip of a file of type formatId (a FileFormat). formatId 0 gives
// "Unknown file format.", a type without a probe or a file its probe refuses
// "Unsupported variant", both as plain text. Otherwise rich text: the format
// name in bold, the embedded profile (a mini icon by its kind and its
// description), the pixel format, the size in pixels, the file's size and
// the size of its pixels uncompressed, and the probe's details. Texts that
// come from the file are escaped. Translated in the context of the job list
// view, which shows them.
QString fileInfoHtml(const QString& path, int formatId);

// "Gray", "RGB", "CMYK", "XYZ" or "Lab" ("???" for any other colour space),
// after "floating point " for float samples, followed by " + Alpha" when
// there are extra channels, all framed as "<bits> bits <text>" when the word
// gives the bytes per sample ("16 bits RGB + Alpha").
QString pixelFormatText(uint pixelFormat);

// bytes in bytes, Kb, Mb or Gb (powers of 1024, one decimal); each unit
// starts strictly above the previous one's end, so 1024 bytes stay bytes and
// 2^30 bytes read "1024.0 Mb". Never follows the user's locale.
QString formatByteSize(double bytes);
