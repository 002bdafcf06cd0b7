#pragma once

// The WebP container as the converter and the probe read it: the whole file
// in memory, and libwebp's mux library over it, with owners that free what
// the library hands out.

#include <QString>

#include <webp/mux.h>

#include <cstdint>
#include <cstdio>
#include <memory>

// A whole file's bytes.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

enum class ReadResult {
    Read,
    Empty,     // no bytes, or the reading failed
    TooLarge,  // over the one-buffer limit, or no memory for it
};

// Reads the rest of an open file, up to the size it had when it was
// looked at. The file stays open.
ReadResult readWholeFile(FILE* file, FileBytes* out);

struct MuxDelete {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using MuxPtr = std::unique_ptr<WebPMux, MuxDelete>;

// A mux over bytes, which it reads in place (nothing is copied, so the file
// is held once): the bytes must outlive the mux and every chunk taken from
// it. Null when the library does not take the bytes or cannot tell their
// feature flags.
MuxPtr openMux(const FileBytes& bytes, uint32_t* flags);

// Data the library allocated for the caller (a frame's bitstream, an
// assembled file), cleared with WebPDataClear when it goes.
class OwnedWebPData {
public:
    OwnedWebPData() { WebPDataInit(&data); }
    ~OwnedWebPData() { WebPDataClear(&data); }
    OwnedWebPData(const OwnedWebPData&) = delete;
    OwnedWebPData& operator=(const OwnedWebPData&) = delete;
    void clear() { WebPDataClear(&data); }

    WebPData data;
};

// The frame of a mux that WebPMuxGetFrame gives, its bitstream owned.
class OwnedFrame {
public:
    OwnedFrame() { info = WebPMuxFrameInfo{}; }
    ~OwnedFrame() { clearBitstream(); }
    OwnedFrame(const OwnedFrame&) = delete;
    OwnedFrame& operator=(const OwnedFrame&) = delete;
    void clearBitstream() { WebPDataClear(&info.bitstream); }

    WebPMuxFrameInfo info;
};
