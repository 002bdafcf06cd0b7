#pragma once

// The task body that converts one job on Qt's global thread pool, the policy
// for files that cannot be converted, and the table of converters by file
// type. Tasks pass the hold gate (hold.h) before their converter.

#include "convert/hold.h"
#include "convert/job.h"

#include <QSettings>
#include <QString>

#include <cstdio>
#include <memory>

class QObject;

// The value of each per-format key ("jpeg/unhandled", "png/unhandled",
// "tiff/unhandled", "webp/unhandled", "exr/unhandled", "pdf/unhandled",
// "lists/unhandled"); any other value counts as MarkAsError. The bool key
// "unhandled" set to true forces CopyOriginal, and is itself the key of files
// of no recognised type.
namespace UnhandledPolicy {
enum Value : int {
    MarkAsError = 0,  // fail the job, go on with the others
    PauseAll = 1,     // put all work on hold, then fail the job
    CopyOriginal = 2, // copy the source unchanged; the job counts as done
};
}

// Settles a file that could not be converted: fails the job with code and
// text (see jobErrorMessage) or copies source to destination unchanged, as
// policyKey and "unhandled" say. Returns true only when the source was copied.
// The copy is written through an OutputFile, so a failed copy leaves an older
// destination as it was. Equal source and destination fail with code 15 and
// touch nothing.
bool handleUnhandledFile(TransformJobState* job, int code, const QString& text, QSettings* settings,
                         const QString& policyKey, const QString& source, const QString& destination);

// Asks the pause target's slot setPauseAndError() on its own thread, through
// a zero-delay queued call, to put processing on hold and show the error.
// Returns at once. Without a target nothing happens.
void schedulePauseAndError();
// The object whose setPauseAndError() slot schedulePauseAndError calls: the
// main window once it exists. Null clears it.
void setPauseAndErrorTarget(QObject* target);

// The converter contract. Every converter is a free function of this shape,
// listed under its file type in the converter table (converters.cpp):
//  - It runs on the job's pool thread, only after processJob has detected its
//    type, found source and destination different, passed the hold gate and
//    made the destination's folder.
//  - It takes source and destination from the job, in '/' form, writes only
//    the destination and never touches the source (markDone erases a hot
//    folder's source). The source is opened with openFile (or another
//    reader of regular files only), first; failing to open it removes
//    nothing. The output is written through an OutputFile (outputfile.h):
//    a temporary file beside the destination, created second (so an
//    uncreatable destination is reported before the source is read),
//    renamed over the destination by its commit() after the last write.
//  - It reads its settings from the settings object it is given (the task's
//    own) with the typed readers of settings.h.
//  - It reports progress only through TransformJobState::setProgress, in
//    whole percents, only when the whole percentage changes and at most once
//    per unit of work (row, strip, tile, image, list entry). The call may
//    block while processing is on hold.
//  - It returns true only after every write, flush and close of its output
//    and the commit succeeded. A failed write, flush, close or commit
//    discards the temporary file (an older destination stays as it was) and
//    fails with JobError::CannotWriteFile: a hot-folder job that reported
//    success would delete its source.
//  - It never calls markFailed itself: it closes its files, frees what it
//    holds and returns handleUnhandledFile(job, code, text, settings, key,
//    source, destination) with its own policy key, so that every failure
//    obeys the user's per-format policy. The text is the source path as a
//    rule, the destination for CannotCreateFile, empty for CannotAllocate.
//  - An exception that escapes it fails the job with its text (code 0).
using ConverterFunction = bool (*)(QSettings* settings, TransformJobState* job);

// The converter that processJob calls for format; null while the format has
// none (processJob then settles the file as one of no recognised type).
ConverterFunction converterFor(FileFormat format);
// Puts converter into format's row and returns the row's previous entry: a
// stand-in converter for tests. Only while no job runs.
ConverterFunction registerConverter(FileFormat format, ConverterFunction converter);

// Converts job; its outcome is the job's state. A job that is not Queued when
// the task starts (a row removed before) is left alone. The task reads
// settings through its own settings object on the same file and group as
// settings, which may be written by the GUI thread meanwhile.
void processJob(std::shared_ptr<TransformJobState> job, QSettings* settings);

// Removes the reset marker, sets "settings_exist" to false, flushes the
// settings to their store and ends the process with exit code 0 at once,
// without running static destructors while other pool tasks still work. The
// next start writes the factory defaults.
[[noreturn]] void applyResetMarker(QSettings* settings, TransformJobState* job);

// Opens path through the C runtime ("wb" when write, else "rb"; wide-character
// names where the platform needs them). Null on failure, and for reading also
// when path is not a regular file (a pipe would block the task). Converters
// write through OutputFile instead of opening their destination.
FILE* openFile(const QString& path, bool write);

// The folder through which a second start hands files and the reset marker to
// the running instance of workspace: the generic data location, then
// "/color_palavex" and the workspace with no separator. Empty when the
// platform has no generic data location. The reset marker is honoured only
// here.
QString submitFolderPath(const QString& workspace);
