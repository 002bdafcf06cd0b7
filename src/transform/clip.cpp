// Forces a Lab value into an a*/b* box, as encoders of Lab images with a
// limited a*/b* range need: the hue's ray is cut at the box's edge.
#include "internal.h"

namespace cms {

bool ClipLabToAbBox(LabColor* lab, double aMax, double aMin, double bMax, double bMin)
{
    if (lab->L < 0.0) {
        *lab = {0.0, 0.0, 0.0};
        return false;
    }
    if (lab->L > 100.0) lab->L = 100.0;

    if (lab->a >= aMin && lab->a <= aMax && lab->b >= bMin && lab->b <= bMax) return true;

    // The hue's slope is infinite on the b* axis.
    if (lab->a == 0.0) {
        lab->b = lab->b < 0.0 ? bMin : bMax;
        return true;
    }

    const double h = HueAngle(lab->b, lab->a);
    const double slope = lab->b / lab->a;
    if ((h >= 0.0 && h < 45.0) || (h >= 315.0 && h <= 360.0)) {
        lab->a = aMax;
        lab->b = slope * aMax;
    } else if (h >= 45.0 && h < 135.0) {
        lab->b = bMax;
        lab->a = bMax / slope;
    } else if (h >= 135.0 && h < 225.0) {
        lab->a = aMin;
        lab->b = slope * aMin;
    } else if (h >= 225.0 && h < 315.0) {
        lab->b = bMin;
        lab->a = bMin / slope;
    } else {
        ReportError(nullptr, ErrorCode::OutOfRange, "Invalid angle");
        return false;
    }

    // The sectors are those of a square box; in any other box the cut may
    // still lie beyond the shorter side.
    if (lab->a > aMax) lab->a = aMax;
    if (lab->a < aMin) lab->a = aMin;
    if (lab->b > bMax) lab->b = bMax;
    if (lab->b < bMin) lab->b = bMin;
    return true;
}

}  // namespace cms
