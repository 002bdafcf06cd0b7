// How a worker call is cut: the slice count from the bytes the call moves,
// and the slices themselves. Byte counts and offsets are 64-bit: a large
// 16-bit or float image spans more than 4 GiB.
#include "threaded.h"

#include <algorithm>
#include <cstdint>

namespace cms {

namespace {

// A slice should move at least this many bytes of input and output together
// before a thread is worth starting for it.
constexpr uint64_t BytesPerSlice = 131072;

uint32_t SamplesPerPixel(uint32_t format) { return FormatChannels(format) + FormatExtra(format); }

bool IsPlanar(uint32_t format) { return (format & PixelFormat::Planar) != 0; }

// The distance between neighbouring pixels of one line.
uint64_t PixelStep(uint32_t format)
{
    const uint64_t sample = FormatSampleSize(format);
    return IsPlanar(format) ? sample : sample * SamplesPerPixel(format);
}

}  // namespace

uint64_t ImageBytesForFormat(uint32_t format, uint32_t pixelsPerLine, uint32_t lineCount,
                             uint32_t* lineBytes, uint32_t planeBytes)
{
    const uint64_t sample = FormatSampleSize(format);
    const uint64_t samples = SamplesPerPixel(format);
    if (IsPlanar(format)) {
        if (*lineBytes == 0) {
            const uint64_t line = uint64_t(pixelsPerLine) * sample;
            if (line <= UINT32_MAX) *lineBytes = uint32_t(line);
        }
        return uint64_t(planeBytes) * samples;
    }
    uint64_t line = *lineBytes;
    if (line == 0) {
        line = uint64_t(pixelsPerLine) * samples * sample;
        if (line <= UINT32_MAX) *lineBytes = uint32_t(line);
    }
    return uint64_t(lineCount) * line;
}

uint32_t CountSlices(Transform* transform, int32_t maxWorkers, uint32_t pixelsPerLine,
                     uint32_t lineCount, BufferStrides* strides)
{
    const uint64_t bytes =
        ImageBytesForFormat(QueryTransformInputFormat(transform), pixelsPerLine, lineCount,
                            &strides->LineBytesIn, strides->PlaneBytesIn) +
        ImageBytesForFormat(QueryTransformOutputFormat(transform), pixelsPerLine, lineCount,
                            &strides->LineBytesOut, strides->PlaneBytesOut);
    const uint64_t worth = bytes / BytesPerSlice;
    // The processor count costs a system call, about ten times a one-pixel
    // conversion: small calls skip it whenever it cannot change the count
    // or call for the warning (at most 1 worker never exceeds the
    // processors).
    if (worth <= 1 && maxWorkers <= 1) return 1;

    const uint32_t processors = CurrentThreadServices()->ProcessorCount();
    int64_t workers = processors;
    if (maxWorkers != -1) {
        if (maxWorkers > int64_t(processors))
            ReportError(nullptr, ErrorCode::OutOfRange,
                        "Warning: too many threads for actual processor (CPUs=%d, asked=%d)",
                        int(processors), int(maxWorkers));
        workers = maxWorkers;
    }
    if (worth == 0 || workers <= 1) return 1;
    return uint32_t(std::min<uint64_t>(uint64_t(workers), worth));
}

bool SplitIntoSlices(const TransformSlice* whole, uint32_t count, TransformSlice slices[])
{
    const BufferStrides* strides = whole->Strides;
    if (count == 0 || whole->PixelsPerLine == 0 || strides->LineBytesIn == 0 ||
        strides->LineBytesOut == 0)
        return false;

    if (whole->LineCount > 1) {
        const uint32_t per = whole->LineCount / count;
        if (per == 0) return false;
        uint32_t left = whole->LineCount;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t firstLine = uint64_t(i) * per;
            slices[i] = *whole;
            slices[i].Input = whole->Input + firstLine * strides->LineBytesIn;
            slices[i].Output = whole->Output + firstLine * strides->LineBytesOut;
            slices[i].LineCount = i + 1 == count ? left : std::min(per, left);
            left -= slices[i].LineCount;
        }
        return true;
    }

    const uint32_t per = whole->PixelsPerLine / count;
    if (per == 0) return false;
    const uint64_t stepIn = PixelStep(QueryTransformInputFormat(whole->Transform));
    const uint64_t stepOut = PixelStep(QueryTransformOutputFormat(whole->Transform));
    uint32_t left = whole->PixelsPerLine;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t firstPixel = uint64_t(i) * per;
        slices[i] = *whole;
        slices[i].Input = whole->Input + firstPixel * stepIn;
        slices[i].Output = whole->Output + firstPixel * stepOut;
        slices[i].PixelsPerLine = i + 1 == count ? left : std::min(per, left);
        left -= slices[i].PixelsPerLine;
    }
    return true;
}

}  // namespace cms
