#pragma once

// Opening TIFF files with the library: the source for reading, the
// output's temporary file for writing. Every handle gets the open options
// of the program: the per-handle error and warning handlers of setup.h and
// the cap on the library's single allocations (limits.h). No file is ever
// memory-mapped: a source cut short while mapped would end the process.

#include <QString>

#include <tiffio.h>

// Opens path for reading (mode "r" plus the library's modifiers; "m" is
// always added) when it is a regular file, never a pipe or a device. Null
// when it cannot be opened or is no TIFF file.
TIFF* openTiff(const QString& path, const char* mode);

// The output's side of the library's file calls: the descriptor and whether
// a write, seek or close of it failed. The record must outlive the handle.
struct TiffOutputFile {
    int fd = -1;
    bool failed = false;
};

// Opens the existing file at path (the OutputFile's temporary file) for the
// library to write a TIFF, or a BigTIFF when bigTiff, into it from the
// start. Null when it cannot; the record then holds no descriptor.
TIFF* openTiffOutput(const QString& path, bool bigTiff, TiffOutputFile* file);
