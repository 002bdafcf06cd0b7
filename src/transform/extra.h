// Where a pixel format keeps its extra (alpha) samples: what the
// extra-channel copier and its tests share.
#pragma once

#include "internal.h"

#include <cstddef>

namespace cms {

// A format has at most this many extra channels (the Extra field is 3 bits).
constexpr uint32_t MaxExtraSamples = 7;

// For each extra channel of a chunky format: its byte offset inside the
// pixel and the bytes from one pixel to the next. False (nothing written)
// when channels plus extras is outside 1..15.
bool ChunkyExtraOffsets(uint32_t format, size_t offsets[MaxExtraSamples],
                        size_t increments[MaxExtraSamples]);

// The same for a planar format whose planes lie `planeBytes` apart: the
// offset is that of the channel's plane, the increment one sample.
bool PlanarExtraOffsets(uint32_t format, uint32_t planeBytes, size_t offsets[MaxExtraSamples],
                        size_t increments[MaxExtraSamples]);

}  // namespace cms
