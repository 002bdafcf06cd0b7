#pragma once

// The type of a file, from its first bytes: magic numbers first, then a look
// at the first line for text lists.

#include "convert/job.h"

#include <QString>

// Reads up to 40 bytes of path. A file that cannot be opened, and anything
// that is not a regular file (a pipe, socket or device, also behind a link),
// is Unreadable; on platforms where a file that another program still writes
// cannot be opened, it is tried again for up to 20 s.
FileFormat detectFileType(const QString& path);

// A descriptor of path open for reading when path is a regular file (also
// behind links), else -1. Never waits on a pipe or device.
int openRegularFileForReading(const QString& path);
