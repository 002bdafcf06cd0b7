#pragma once

// The one road by which converters write their output: a hidden temporary
// file beside the destination, renamed over it only after the last write,
// flush and close succeeded. Until then the destination name shows either
// the older file of that name, untouched, or nothing: a watcher of the
// folder (the next hot folder of a chain, a print server, a sync client)
// never sees a half-written file, a failed job leaves the older file as it
// was, and two processes writing one name each leave a whole file (the last
// rename wins). A destination name that is a symbolic link is replaced by
// the new file, never written through.

#include <QString>

#include <cstdio>

class OutputFile {
public:
    // Nothing is created until create().
    explicit OutputFile(const QString& destination);
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the destination's folder, exclusively,
    // with the permissions any new file gets, and opens it for writing.
    // False when it cannot be created: the job fails with
    // JobError::CannotCreateFile and the destination path.
    bool create();

    // The open stream of the temporary file, from create() until
    // closeStream() or commit(); null otherwise.
    FILE* stream() const { return stream_; }
    // The temporary file's path, for libraries that open a file by name:
    // they write it after closeStream() and close it before commit().
    QString temporaryPath() const { return temporary_; }
    QString destination() const { return destination_; }

    // Closes the stream, checked, and keeps the temporary file. False when
    // the last bytes could not be written.
    bool closeStream();
    // Flushes and closes the stream if it is open, makes the file's bytes
    // durable and renames it over the destination in one step. False when
    // any of it failed: the temporary file is removed and the destination
    // is as it was; the job fails with JobError::CannotWriteFile and the
    // destination path.
    bool commit();
    // Closes and removes the temporary file; the destination is untouched.
    void discard();

private:
    QString destination_;
    QString temporary_;
    FILE* stream_ = nullptr;
    bool committed_ = false;
};

// True for the names OutputFile gives its temporary files: the folder scans
// of the program (hot folders, the submit folder) leave them alone, so the
// leftover of a crash is never taken for a job.
bool isTemporaryOutputName(const QString& fileName);

// Copies source to destination through an OutputFile, for files the user's
// policy copies unchanged. Only a regular file is copied. False when the
// source cannot be read or the copy not written; the destination is then as
// it was.
bool copyThroughOutputFile(const QString& source, const QString& destination);
