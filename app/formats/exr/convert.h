#pragma once

// The OpenEXR converter and its probe. Every scan-line or tiled part whose
// colour channels are B, G, R or Y (all HALF or all FLOAT) is converted
// line by line or tile by tile, on every level, its other channels carried
// through; every other part (deep data, layers, sub-sampled or unknown
// channel sets) is copied without decoding. The output has the same parts
// in the same order, the converted ones labelled with the output profile in
// an "iccProfile" attribute (attribute.h).

#include <QSettings>
#include <QString>
#include <QtGlobal>

#include "engine.h"

#include <ImfForward.h>

class TransformJobState;

// The converter of FileFormat::OpenExr; the contract is in worker.h, the
// policy key "exr/unhandled". Settings: "exr/outbps" (16 half, 32 float,
// else the source's), "exr/compression" (the library's codes 0..9 on the
// converted parts; else each part's own), "dont_embed". A damaged file
// fails as an unsupported variant with the source path; a failed write
// with the destination path and no output left.
bool convertOpenExr(QSettings* settings, TransformJobState* job);

// The job list's look at an OpenEXR file, from its first part: its pixel
// format, data window size and profile, "OpenEXR <version>" as the format
// name and the part's type, the number of parts and its compression as the
// details (then its "name", "owner" and "comments" texts). False when the
// file does not read or the first part has no channel set the converter
// converts.
bool probeOpenExr(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
                  QString* profileDescription, int* profileKind, QString* details,
                  QString* formatName);

// The layout a converted part is written in, for the output profile, the
// part's input layout and "exr/outbps": always floating point (16 half, 32
// float, else the input's size), and B, G, R stored last to first exactly
// when it has three channels, whatever the input was (Y to an RGB output
// gains the reversed order, B, G, R to a gray one loses it). 0 when the
// profile's space has no layout.
uint32_t exrOutputPixelFormat(cms::ProfileHandle* output, uint32_t inputFormat, int bitsSetting);

// The input profile a header declares: its "iccProfile" when that opens,
// else a linear RGB profile from its "chromaticities", else null. The
// caller's.
cms::ProfileHandle* profileFromExrHeader(const Imf::Header& header);

