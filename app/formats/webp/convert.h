#pragma once

// The WebP converter and its probe. Still and animated files, lossy or
// lossless, with or without alpha: every frame is decoded whole, converted
// and encoded again, and a new file is assembled with libwebp's mux library
// around the frames, with the output profile as its "ICCP" chunk and the
// source's "EXIF" and "XMP " chunks, animation parameters, canvas and frame
// placement.

#include "convert/job.h"

#include <QSettings>
#include <QString>
#include <QtGlobal>

// The converter of FileFormat::Webp; the contract is in worker.h, the
// policy key "webp/unhandled". Each frame is encoded at the quality that
// "webp/quality" stands for when "webp/recompress" is set, else at the
// quality estimated from the frame itself (a lossless frame stays
// lossless). The source's profile is used when it is an RGB one, else the
// default RGB profile. Only RGB output profiles (and device links to RGB)
// can be written. Any frame that cannot be read, decoded, converted,
// encoded or added, and an assembly that fails, fail the job with the
// destination path as the message; nothing is left at the destination.
bool convertWebp(QSettings* settings, TransformJobState* job);

// The job list's look at a WebP file: the pixel format it would be read
// in, the canvas size, the kind and description of an embedded profile,
// notes on its metadata as details, and as the format name "WebP - lossy"
// (with the estimated quality when it is 1..99), "WebP - loseless" or
// "WebP", followed by " animation" for an animated file. False when the
// file cannot be read or its first bitstream not parsed.
bool probeWebp(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName);
