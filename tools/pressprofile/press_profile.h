// Synthetic CMYK press profiles, for the tests, the benchmarks and the
// tools that need a printer profile without shipping a published one.
//
// The profile describes a made-up coated offset press: four process inks
// on a slightly bluish paper, modelled from ink absorption spectra (with
// trapping of wet-on-wet overprints and the ink surface's own gloss), dot
// gain and a Yule-Nielsen halftone mix. It is made by the engine itself: a
// version 2.1 output profile ('prtr', CMYK / Lab) whose A2B0..2 and
// B2A0..2 are 16-bit LUTs ('mft2') and whose 'gamt' flags the colours the
// press cannot print. The separation (B2A) keeps every colour within the
// total ink limit and replaces the grey component of dark colours with
// black as the chosen black generation says.
//
// Not part of the engine's interface: link the palavex_pressprofile library.
#pragma once

#include "engine.h"

#include <cstdint>
#include <vector>

namespace cms::press {

// How much of the grey component black ink takes over.
enum class BlackGeneration : uint32_t {
    None,   // black only where the colour inks cannot reach the darkness
    Light,  // black from the mid-tones down, a third of what it could take
    Heavy,  // black from the highlights down, nearly all it could take
};

struct PressSettings {
    BlackGeneration Black;
    double InkLimit;                // total of the four inks in percent, 100..400
    uint32_t SeparationGridPoints;  // B2A grid points per Lab axis, 2..255
};

inline constexpr PressSettings DefaultPressSettings = {BlackGeneration::Light, 300.0, 33};

// The colour the press prints for device CMYK (each 0..1): media-relative
// Lab against D50, so that bare paper is (100, 0, 0).
LabColor PrintedLab(const double cmyk[4]);

// The paper's colour as measured (absolute XYZ, D50): the profile's 'wtpt'.
XyzColor PaperWhite();

// The whole profile file; empty when the settings are out of range or the
// engine fails. Building takes a moment (every B2A node is a search), so
// callers that need the profile often keep the bytes.
std::vector<uint8_t> BuildPressProfileBytes(EngineContext* context,
                                            const PressSettings& settings);

// The profile opened from such bytes (in the global context), or null.
ProfileHandle* OpenPressProfile(const std::vector<uint8_t>& bytes);

}  // namespace cms::press
