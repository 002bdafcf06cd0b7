#pragma once

// The library's streams over the C files the converter opens itself: the
// source through openFile (regular files only), the output through
// OutputFile's temporary file. Both throw the library's exceptions, as its
// own file streams do.

#include <ImfIO.h>

#include <cstdio>

// Reads a FILE* it does not own. A read past the end throws Iex::InputExc.
class ExrInputStream : public Imf::IStream {
public:
    ExrInputStream(FILE* file, const char* name);
    bool read(char c[], int n) override;
    uint64_t tellg() override;
    void seekg(uint64_t pos) override;
    void clear() override;

private:
    FILE* file_;
};

// Writes a FILE* it does not own. A short write throws Iex::IoExc and is
// remembered: the library writes its chunk tables while its file object is
// destroyed and swallows the exceptions there, so failed() is what tells
// afterwards that the output is incomplete.
class ExrOutputStream : public Imf::OStream {
public:
    ExrOutputStream(FILE* file, const char* name);
    void write(const char c[], int n) override;
    uint64_t tellp() override;
    void seekp(uint64_t pos) override;

    bool failed() const { return failed_; }

private:
    [[noreturn]] void fail(const char* what);

    FILE* file_;
    bool failed_ = false;
};

// Walks the headers of the OpenEXR file open in file (from its start) the
// way the library reads them, and tells whether every attribute's declared
// size fits both the rest of the file and ConversionLimits::
// kMaxEmbeddedBytes. The library allocates an attribute of a type it does
// not know at the size its header declares, before it reads a byte of it:
// a few bytes of header could make it take 2 GiB. False also when the
// headers end early or are malformed; the file is left at its start.
bool exrHeadersWithinLimits(FILE* file);
