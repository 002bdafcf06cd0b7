// The stock transform workers, chosen once when a transform is assembled.
#pragma once

#include "internal.h"

namespace cms {

// Each first copies the extra channels (when the transform asks for it),
// then walks the lines and pixels of the call.
void CachedWorker(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
                  uint32_t lineCount, const BufferStrides* strides);
void CachedGamutWorker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);
void UncachedWorker(Transform* transform, const void* input, void* output,
                    uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);
void UncachedGamutWorker(Transform* transform, const void* input, void* output,
                         uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);
void FloatWorker(Transform* transform, const void* input, void* output, uint32_t pixelsPerLine,
                 uint32_t lineCount, const BufferStrides* strides);
void FormatsOnlyWorker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);
void FloatFormatsOnlyWorker(Transform* transform, const void* input, void* output,
                            uint32_t pixelsPerLine, uint32_t lineCount,
                            const BufferStrides* strides);
// Runs a plug-in's old per-line worker once for every line.
void LegacyWorkerAdapter(Transform* transform, const void* input, void* output,
                         uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);

// The pipeline's 16-bit result, or the context's alarm codes (one per
// output channel) when the gamut pipeline finds the input out of gamut.
void EvalWithGamutAlarm(const Transform* transform, const uint16_t in[], uint16_t out[]);

}  // namespace cms
