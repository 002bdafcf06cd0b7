#pragma once

// The PNG converter and its probe. A source is read row by row, each row
// converted at once and written into a new PNG file of the same size and
// interlacing (or without interlacing when the user asks), with the output
// profile in an iCCP chunk and the source's resolution, scale, time and
// texts carried over. PNG holds gray and RGB, with or without alpha: other
// output colour spaces are refused.

#include "convert/job.h"

#include <QSettings>
#include <QString>
#include <QtGlobal>

// The converter of FileFormat::Png; the contract is in worker.h, the policy
// key "png/unhandled". The output's depth is the source's (after 1, 2 and
// 4 bits become 8) or the 8 or 16 bits of "png/outbps"; "png/interlace" 0
// writes without interlacing. A damaged source fails as corrupted, a
// failed write as such, a source larger than the limits of limits.h as an
// unsupported variant, and buffers that cannot be allocated (the whole image
// of an Adam7 source written without interlacing above 1 GiB among them) as
// resources that cannot be allocated.
bool convertPng(QSettings* settings, TransformJobState* job);

// The job list's look at a PNG file: the pixel format it would be read in,
// its size, the kind and description of the profile its colour chunks
// describe (0 and empty without one), no details and "PNG" as the format
// name. False when the file cannot be opened or read or is a variant the
// converter refuses.
bool probePng(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
              QString* profileDescription, int* profileKind, QString* details,
              QString* formatName);
