#pragma once

// The type of a file, from its first bytes: magic numbers first, then a look
// at the first line for text lists.

#include "convert/job.h"

#include <QString>

// Reads up to 40 bytes of path. A file that cannot be opened is Unreadable;
// one that another program still holds open is tried again for up to 20 s.
FileFormat detectFileType(const QString& path);
