#pragma once

// How the PDF converter ends a document it cannot finish: its own exception,
// thrown from anywhere below convertPdf (also from inside qpdf's writer,
// which calls the image provider) and caught only there, and the holder of
// the source file, closed on every way out.
//
// Exception derives from std::exception and never from std::runtime_error:
// qpdf wraps a runtime_error that a stream-data provider throws into one of
// its own ("error while getting stream data for ..."), and the job's code
// would be lost; any other exception passes through the writer unchanged.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace pdf {

class Exception : public std::exception {
public:
    // code is a JobError; message is kept as UTF-8, cut to at most 1023
    // bytes (never inside a character).
    Exception(const QString& message, int code);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    const char* what() const noexcept override;
    int code() const { return code_; }
    QString message() const { return QString::fromUtf8(message_); }

private:
    int32_t code_;
    char message_[1024];
};

// Owns one C file and closes it when it goes.
class ScopedFile {
public:
    explicit ScopedFile(FILE* file) : file_(file) {}
    virtual ~ScopedFile();
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    FILE* get() const { return file_; }
    void close();
    explicit operator bool() const { return file_ != nullptr; }

private:
    FILE* file_;
};

}  // namespace pdf
