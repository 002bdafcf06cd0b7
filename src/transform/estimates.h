// The pieces of the black-point, gamut and ink estimators that callers of
// the engine never see: the helpers the black-point estimates are built
// from, and the two grid samplers with their cargo.
#pragma once

#include "internal.h"

namespace cms {

// The lightness of the profile's device black read through the profile as
// input under the intent, as a neutral XYZ (D50). L* outside 0..50 counts
// as 0. False, with (0, 0, 0), when the intent cannot be used as input,
// the colour space has no device black of the profile's channel count, or
// the transform cannot be made.
bool BlackPointFromDeviceBlack(ProfileHandle* profile, uint32_t intent, XyzColor* out);

// Lab -> profile (as output, under the intent) -> profile (as input,
// relative colorimetric) -> Lab, double Lab on both sides, without
// optimisation or pixel cache. Null when it cannot be made.
Transform* LabRoundTripTransform(ProfileHandle* profile, uint32_t intent);

// The larger root of the least-squares parabola through the points, kept
// within 0..50 (0 for fewer than four points, a singular fit or no real
// root).
double QuadraticFitRoot(uint32_t count, const double x[], const double y[]);

// What GamutCheckSampler needs: the chain's input values to Lab, and the
// round trip through the gamut profile.
struct GamutCheckCargo {
    Transform* InputToLab;      // chain input (16-bit) -> double Lab
    Transform* LabToGamut;      // double Lab -> gamut device (16-bit)
    Transform* GamutToLab;      // gamut device (16-bit) -> double Lab
    double Threshold;           // dE counted as "inside"
};

// 0 at a node whose colour survives two trips through the gamut profile,
// else how far out it lies (saturated to 16 bits). Always continues.
int GamutCheckSampler(const uint16_t in[], uint16_t out[], void* cargo);

// What InkCoverageSampler needs and finds.
struct InkCoverageCargo {
    Transform* LabToProfile;  // 16-bit Lab -> float device values (percent)
    uint32_t Channels;        // output channels summed
    float Largest;            // the largest sum so far
    uint16_t LargestAt[3];    // the Lab node where it was found
};

// Converts the Lab node and keeps the largest total of its device values.
// Never writes `out` and always continues.
int InkCoverageSampler(const uint16_t in[], uint16_t out[], void* cargo);

}  // namespace cms
