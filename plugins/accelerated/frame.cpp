// The frame of every fast worker: where a format keeps each sample, how a
// call's lines are walked, and the aligned data blocks.
#include "accelerated/common.h"

#include <cstdint>

namespace cms {

// Sample indexes count the colours first and then the extras, whatever order the buffer stores
// them in; offsets and increments are in bytes. Entries from colour + extras up are left
// unwritten.
void ComputeComponentLayout(uint32_t format, uint32_t planeBytes, uint32_t* channels,
                            uint32_t* extra, size_t offsets[MaxLayoutSamples],
                            size_t increments[MaxLayoutSamples])
{
    const uint32_t colour = FormatChannels(format);
    const uint32_t extras = FormatExtra(format);
    const uint32_t n = colour + extras;
    const size_t size = FormatSampleSize(format);
    const bool reverse = (format & PixelFormat::Reverse) != 0;
    const bool extraFirst = (format & PixelFormat::ExtraFirst) != 0;
    const bool planar = (format & PixelFormat::Planar) != 0;
    *channels = colour;
    *extra = extras;
    for (uint32_t i = 0; i < n && i < MaxLayoutSamples; ++i) {
        // ExtraFirst rotates the order left by one: sample i takes the place
        // sample i + 1 would have had, and the first place goes to the last.
        const uint32_t k = extraFirst ? (i + 1) % n : i;
        // With three colours and one extra, ExtraFirst alone gives the orders 1, 2, 3, 0; with
        // Reverse as well they become 2, 1, 0, 3.
        const uint32_t order = reverse ? n - 1 - k : k;
        // Planar samples lie whole planes apart and advance by one sample; interleaved ones lie
        // side by side and advance by a whole pixel.
        offsets[i] = planar ? size_t(order) * planeBytes : size_t(order) * size;
        increments[i] = planar ? size : size * n;
    }
}

void PrepareFrame(const Transform* transform, const BufferStrides* strides, WorkerFrame* frame)
{
    const uint32_t inFormat = QueryTransformInputFormat(transform);
    const uint32_t outFormat = QueryTransformOutputFormat(transform);
    uint32_t inExtra = 0;
    uint32_t outExtra = 0;
    ComputeComponentLayout(inFormat, strides->PlaneBytesIn, &frame->Channels, &inExtra,
                           frame->InOffset, frame->InStep);
    ComputeComponentLayout(outFormat, strides->PlaneBytesOut, &frame->OutChannels, &outExtra,
                           frame->OutOffset, frame->OutStep);
    frame->CopyExtra = (QueryTransformFlags(transform) & TransformFlag::CopyExtraChannels) &&
                       outExtra > 0 && inExtra > 0;
    // Extras follow the colours in the layout, so the colour count is the index of the first
    // extra. The layout calls above must have set the counts.
    frame->InExtraIndex = frame->Channels;
    frame->OutExtraIndex = frame->OutChannels;
}

PixelRun LineRun(const WorkerFrame& frame, const void* input, void* output, uint32_t line,
                 uint32_t pixels, const BufferStrides* strides)
{
    const auto* in = static_cast<const uint8_t*>(input) + size_t(line) * strides->LineBytesIn;
    auto* out = static_cast<uint8_t*>(output) + size_t(line) * strides->LineBytesOut;
    // Zeroed, so pointers of unused channels, and of the extra when it is not copied, stay null.
    PixelRun run{};
    for (uint32_t c = 0; c < frame.Channels && c < MaxRunChannels; ++c)
        run.In[c] = in + frame.InOffset[c];
    for (uint32_t c = 0; c < frame.OutChannels && c < MaxRunChannels; ++c)
        run.Out[c] = out + frame.OutOffset[c];
    if (frame.CopyExtra) {
        run.InExtra = in + frame.InOffset[frame.InExtraIndex];
        run.OutExtra = out + frame.OutOffset[frame.OutExtraIndex];
    }
    // The layout gives every sample the same increment, so the first one serves all channels and
    // the extra.
    run.InStep = frame.InStep[0];
    run.OutStep = frame.OutStep[0];
    run.Count = pixels;
    return run;
}

// The result points into the block; *allocation keeps the block's own start, which is the pointer
// to free.
void* AllocAligned16(EngineContext* context, size_t size, void** allocation)
{
    *allocation = ContextAllocZeroed(context, size + 15);
    if (!*allocation) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(*allocation);
    // A start ending in 9 moves up 7 bytes; the outer mask turns 16 into 0 for an aligned start,
    // so the 15 spare bytes suffice.
    return static_cast<uint8_t*>(*allocation) + ((16 - (start & 15)) & 15);
}

}  // namespace cms
