#pragma once

// What the tests of the purity intents share: the synthetic CMYK presses
// (built once per kind and kept), a context that holds only the purity
// plug-in, and a Lab abstract profile that turns hues.

#include "colorsupport.h"

#include "press_profile.h"

namespace apptest {

constexpr uint32_t kCmyk16 = cms::PixelFormat::ColorSpace(cms::PixelSpace::Cmyk) |
                             cms::PixelFormat::Channels(4) | cms::PixelFormat::Bytes(2);
// CMYK floats 0..1 (a float format without a colour space is not in percent).
constexpr uint32_t kCmykUnit = cms::PixelFormat::Channels(4) | cms::PixelFormat::Bytes(4) |
                               cms::PixelFormat::Float;

// The synthetic coated press separated for 300 % total ink with the given
// black generation (a 17-point separation grid, to build in a moment). Every
// kind prints the same colours; only the separation differs.
cms::ProfileHandle* openPress(cms::press::BlackGeneration black);
const std::vector<uint8_t>& pressBytes(cms::press::BlackGeneration black);

// A context of its own with the purity plug-in and nothing else; it lives as
// long as the test program.
cms::EngineContext* purityContext();

// A version-4 abstract Lab profile that turns every hue by `degrees` and
// leaves lightness and chroma as they are.
cms::ProfileHandle* buildHueTurningAbstract(double degrees);

// The Lab colour of device values through a chain ending in a Lab profile
// (relative colorimetric, unoptimised); the CMYK values are 0..1.
std::vector<cms::LabColor> labOf(cms::ProfileHandle* const chain[], uint32_t count,
                                 const std::vector<float>& cmyk);

// Signed difference of two hue angles, in -180..180.
double hueDifference(double a, double b);

}  // namespace apptest
