#pragma once

// Lab in JPEG files: the ITU-T T.42 encoding that Lab JPEG files marked with
// a "G3FAX" APP1 marker carry, with L 0..100, a -85..85 and b -75..125 in
// 16 bits (L x 65535 / 100, a x 65535 / 170 + 32768, b x 65535 / 200 +
// 24576; 8-bit files hold the high bytes), and the output profile of
// "*lab", which turns the engine's Lab into it.

#include "engine.h"

#include <cstdint>

// Grid samplers for cms::SampleClut16 (the cargo is unused). encodeT42Lab
// takes the engine's 16-bit Lab (version-4 encoding), brings a and b into
// the T.42 box along the hue and gives the T.42 codes, each rounded down
// and held to 0..65535. decodeT42Lab goes the other way.
int encodeT42Lab(const uint16_t in[], uint16_t out[], void* cargo);
int decodeT42Lab(const uint16_t in[], uint16_t out[], void* cargo);

// The profile that "*lab" output converts to: a Lab colour-space profile
// whose PCS-to-device table (B2A0, a 33-point grid sampled by encodeT42Lab)
// gives T.42 codes. Null on failure; the caller closes it.
cms::ProfileHandle* buildT42LabOutputProfile();
