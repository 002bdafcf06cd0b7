#pragma once

// The pixel layout a converter writes: derived from the output profile, the
// layout it read and the depth the settings ask for.

#include "engine.h"

// The output PixelFormat word for an output profile (for a device link, the
// space it produces), the input format and a depth setting in bits (below 0:
// keep the input's sample size and float flag; 32 and 0 give floats). Extra
// channels, reversed order, planar layout and premultiplied alpha are kept
// from the input, swapped bytes only for samples of 2 bytes or more. 0 when
// the space has no channel count here (LuvK, HSV, HLS, Yxy, one-channel
// generic spaces), so that no transform can be made for it.
uint32_t outputPixelFormat(cms::ProfileHandle* output, uint32_t inputFormat, int bitsSetting);

// The pixel colour-space code of a file whose channels have no known
// meaning: 1 gray, 2 MCH2, 3 MCH3, 4 CMYK, 5..15 MCH5..MCH15; -1 otherwise.
int colorSpaceForChannelCount(int channels);
