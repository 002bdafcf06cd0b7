// The stock workers and the two ways of applying a transform. Workers never
// write the transform: the one-pixel cache is a local copy of the primed
// pair, so a transform may be applied from several threads at once.
#include "transform/workers.h"

#include <cstdint>
#include <cstring>

namespace cms {

namespace {

// Capacity of the per-pixel arrays. The word loop copies and compares them whole, so the
// transform's CacheIn and CacheOut must also hold at least this many values.
constexpr uint32_t MaxValues = 16;

// The start of a line, computed from the buffer's start so that no position
// beyond the last line is ever formed and large images need no 32-bit sum.
inline const uint8_t* LineStart(const void* buffer, uint32_t line, uint32_t lineBytes)
{
    return static_cast<const uint8_t*>(buffer) + size_t(line) * lineBytes;
}
inline uint8_t* LineStart(void* buffer, uint32_t line, uint32_t lineBytes)
{
    return static_cast<uint8_t*>(buffer) + size_t(line) * lineBytes;
}

// What a per-pixel step does with one unpacked pixel.
enum class Evaluation { None, Pipeline, Gamut };

// The 16-bit road: unpack, evaluate (through the cache when asked), pack.
template <Evaluation Kind, bool Cached>
void WordLoop(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
              uint32_t lineCount, const BufferStrides* strides)
{
    CopyExtraChannels(transform, input, output, pixelsPerLine, lineCount, strides);

    // Zeroed because the cache compares all sixteen slots. Slots that the unpacker leaves alone
    // stay zero from pixel to pixel and cannot cause a false miss.
    uint16_t in[MaxValues] = {};
    uint16_t out[MaxValues] = {};
    // Left unset on purpose: these two are read only when Cached is true, and then the block below
    // fills them first.
    uint16_t cacheIn[MaxValues];
    uint16_t cacheOut[MaxValues];
    // Each call starts again from the transform's pair; results remembered during an earlier call
    // are not carried over.
    if (Cached) {
        std::memcpy(cacheIn, transform->CacheIn, sizeof cacheIn);
        std::memcpy(cacheOut, transform->CacheOut, sizeof cacheOut);
    }
    for (uint32_t line = 0; line < lineCount; ++line) {
        // Formatters take a writable position whatever the direction.
        auto* from = const_cast<uint8_t*>(LineStart(input, line, strides->LineBytesIn));
        uint8_t* to = LineStart(output, line, strides->LineBytesOut);
        for (uint32_t i = 0; i < pixelsPerLine; ++i) {
            // The unpacker returns the position of the next pixel, so the loop needs no pixel size
            // of its own. The packer does the same for the output.
            from = transform->Unpack16(transform, in, from, strides->PlaneBytesIn);
            // With no evaluation the unpacked values go straight to the packer, and neither out
            // nor the pipeline is touched.
            if (Kind == Evaluation::None) {
                to = transform->Pack16(transform, in, to, strides->PlaneBytesOut);
                continue;
            }
            // Only the last evaluated pair is kept. For pixels A A B A the second A is a hit, but
            // the last A is evaluated again because B has replaced it.
            if (Cached && std::memcmp(in, cacheIn, sizeof in) == 0) {
                std::memcpy(out, cacheOut, sizeof out);
            } else {
                // Alarm codes land in out like any other result, so they are cached too, and a run
                // of equal out-of-gamut pixels is checked once.
                if (Kind == Evaluation::Gamut)
                    EvalWithGamutAlarm(transform, in, out);
                else
                    transform->Pipeline->Evaluate16(in, out, transform->Pipeline->OptimizedData);
                if (Cached) {
                    // Both halves must change together; a new input beside an old output would
                    // give the next equal pixel the wrong colour.
                    std::memcpy(cacheIn, in, sizeof in);
                    std::memcpy(cacheOut, out, sizeof out);
                }
            }
            to = transform->Pack16(transform, out, to, strides->PlaneBytesOut);
        }
    }
}

// The float road: unpack floats, evaluate (or mark out-of-gamut pixels with
// -1), pack.
template <bool Evaluate>
void FloatLoop(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
               uint32_t lineCount, const BufferStrides* strides)
{
    CopyExtraChannels(transform, input, output, pixelsPerLine, lineCount, strides);

    // This road keeps no cache: with Evaluate set, every pixel is evaluated, even when it equals
    // the one before.
    float in[MaxValues] = {};
    float out[MaxValues] = {};
    for (uint32_t line = 0; line < lineCount; ++line) {
        auto* from = const_cast<uint8_t*>(LineStart(input, line, strides->LineBytesIn));
        uint8_t* to = LineStart(output, line, strides->LineBytesOut);
        for (uint32_t i = 0; i < pixelsPerLine; ++i) {
            from = transform->UnpackFloat(transform, in, from, strides->PlaneBytesIn);
            if (!Evaluate) {
                to = transform->PackFloat(transform, in, to, strides->PlaneBytesOut);
                continue;
            }
            // Reset for each pixel, so without a gamut pipeline it stays zero and the pixel is
            // evaluated normally. There is room for one float, so the gamut pipeline must have a
            // single output.
            float outOfGamut = 0.0f;
            if (transform->GamutPipeline)
                EvaluatePipelineFloat(in, &outOfGamut, transform->GamutPipeline);
            // Any value above zero marks the pixel: 0.5 gives -1 in every slot, while exactly 0
            // goes through the pipeline. Filling all sixteen slots avoids needing the output
            // channel count here.
            if (outOfGamut > 0.0f) {
                for (float& v : out) v = -1.0f;
            } else {
                // The float evaluator is handed the pipeline itself, unlike Evaluate16 above,
                // which is handed the pipeline's OptimizedData.
                transform->Pipeline->EvaluateFloat(in, out, transform->Pipeline);
            }
            to = transform->PackFloat(transform, out, to, strides->PlaneBytesOut);
        }
    }
}

}  // namespace

void CachedWorker(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
                  uint32_t lineCount, const BufferStrides* strides)
{
    WordLoop<Evaluation::Pipeline, true>(transform, input, output, pixelsPerLine, lineCount,
                                         strides);
}

void CachedGamutWorker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WordLoop<Evaluation::Gamut, true>(transform, input, output, pixelsPerLine, lineCount,
                                      strides);
}

void UncachedWorker(Transform* transform, const void* input, void* output,
                    uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WordLoop<Evaluation::Pipeline, false>(transform, input, output, pixelsPerLine, lineCount,
                                          strides);
}

void UncachedGamutWorker(Transform* transform, const void* input, void* output,
                         uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WordLoop<Evaluation::Gamut, false>(transform, input, output, pixelsPerLine, lineCount,
                                       strides);
}

void FormatsOnlyWorker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    // Cached is false because the loop moves on to the next pixel before it reaches the cache when
    // nothing is evaluated.
    WordLoop<Evaluation::None, false>(transform, input, output, pixelsPerLine, lineCount,
                                      strides);
}

void FloatWorker(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
                 uint32_t lineCount, const BufferStrides* strides)
{
    FloatLoop<true>(transform, input, output, pixelsPerLine, lineCount, strides);
}

void FloatFormatsOnlyWorker(Transform* transform, const void* input, void* output,
                            uint32_t pixelsPerLine, uint32_t lineCount,
                            const BufferStrides* strides)
{
    FloatLoop<false>(transform, input, output, pixelsPerLine, lineCount, strides);
}

void LegacyWorkerAdapter(Transform* transform, const void* input, void* output,
                         uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    CopyExtraChannels(transform, input, output, pixelsPerLine, lineCount, strides);
    // The old worker knows nothing of lines, so each call gets the start of one line, worked out
    // from the buffer's start rather than from where the previous call stopped.
    for (uint32_t line = 0; line < lineCount; ++line)
        transform->LegacyWorker(transform, LineStart(input, line, strides->LineBytesIn),
                                LineStart(output, line, strides->LineBytesOut), pixelsPerLine,
                                strides->PlaneBytesIn);
}

void ApplyTransform(Transform* transform, const void* input, void* output, uint32_t pixelCount)
{
    // One line; a planar buffer's planes are exactly pixelCount samples
    // long.
    const uint64_t planeIn = uint64_t(pixelCount) * FormatSampleSize(transform->InputFormat);
    const uint64_t planeOut = uint64_t(pixelCount) * FormatSampleSize(transform->OutputFormat);
    // Plane distances are 32-bit: a wrapped one would make every plane start
    // a few samples after the previous one and mix the channels.
    const bool inPlanar = (transform->InputFormat & PixelFormat::Planar) != 0;
    const bool outPlanar = (transform->OutputFormat & PixelFormat::Planar) != 0;
    // Only planar formats are refused. For 3,000,000,000 pixels with two-byte samples a plane is
    // 6,000,000,000 bytes, above the limit of 4,294,967,295. The products are 64-bit so that this
    // test sees the true size.
    if ((inPlanar && planeIn > UINT32_MAX) || (outPlanar && planeOut > UINT32_MAX)) {
        ReportError(transform->Context, ErrorCode::OutOfRange,
                    "Planes of %u pixels are too large for a planar buffer", pixelCount);
        // Nothing has been written to the output here, and the function returns no status, so the
        // reported error is the only sign of the refusal.
        return;
    }
    BufferStrides strides{};
    strides.PlaneBytesIn = uint32_t(planeIn);
    strides.PlaneBytesOut = uint32_t(planeOut);
    transform->Worker(transform, input, output, pixelCount, 1, &strides);
}

void ApplyTransformStrided(Transform* transform, const void* input, void* output,
                           uint32_t pixelsPerLine, uint32_t lineCount, uint32_t lineBytesIn,
                           uint32_t lineBytesOut, uint32_t planeBytesIn, uint32_t planeBytesOut)
{
    // The braces fill the members by position, and all four are 32-bit numbers, so a swapped pair
    // would still compile. The distances are passed on unchecked and must describe the caller's
    // buffers.
    const BufferStrides strides{lineBytesIn, lineBytesOut, planeBytesIn, planeBytesOut};
    transform->Worker(transform, input, output, pixelsPerLine, lineCount, &strides);
}

}  // namespace cms
