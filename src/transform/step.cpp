// The conversion between two neighbouring profiles of a chain, acting on
// the connection space: absolute colorimetric white scaling under partial
// adaptation, and black-point compensation.
#include "transform/link.h"

#include <cmath>

namespace cms {

namespace {

// The temperatures WhitePointFromTemp has a daylight white for.
constexpr double MinDaylightTemperature = 4000.0;
constexpr double MaxDaylightTemperature = 25000.0;

// Temperatures closer than this count as the same white.
constexpr double SameTemperature = 0.01;

// The largest summed deviation from the identity that still is one.
constexpr double IdentityTolerance = 0.002;

void SetDiagonal(Matrix3x3* out, double x, double y, double z)
{
    SetVector3(&out->v[0], x, 0.0, 0.0);
    SetVector3(&out->v[1], 0.0, y, 0.0);
    SetVector3(&out->v[2], 0.0, 0.0, z);
}

}  // namespace

double TemperatureOfAdaptedWhite(const Matrix3x3* adaptation)
{
    Matrix3x3 inverse;
    if (!InvertMatrix(adaptation, &inverse)) return -1.0;
    Vector3 d50, white;
    SetVector3(&d50, D50X, D50Y, D50Z);
    MatrixTimesVector(&white, &inverse, &d50);
    const XyzColor xyz = {white.n[0], white.n[1], white.n[2]};
    XyYColor chromaticity;
    XyzToXyY(&chromaticity, &xyz);
    double temperature = 0.0;
    if (!TemperatureFromWhitePoint(&temperature, &chromaticity)) return -1.0;
    return temperature;
}

bool AbsoluteIntentMatrix(double adaptationState, const XyzColor* previousWhite,
                          const Matrix3x3* previousAdaptation, const XyzColor* currentWhite,
                          const Matrix3x3* currentAdaptation, Matrix3x3* out)
{
    Matrix3x3 scale;
    SetDiagonal(&scale, previousWhite->X / currentWhite->X, previousWhite->Y / currentWhite->Y,
                previousWhite->Z / currentWhite->Z);

    // Fully adapted: the observer sees only the media whites.
    if (adaptationState == 1.0) {
        *out = scale;
        return true;
    }

    Matrix3x3 previousInverse;
    if (!InvertMatrix(previousAdaptation, &previousInverse)) return false;

    // Not adapted at all: both profiles' adaptations are undone.
    if (adaptationState == 0.0) {
        Matrix3x3 scaled;
        MultiplyMatrices(&scaled, currentAdaptation, &scale);
        MultiplyMatrices(out, &scaled, &previousInverse);
        return true;
    }

    Matrix3x3 m;
    MultiplyMatrices(&m, &previousInverse, &scale);
    const double previousTemperature = TemperatureOfAdaptedWhite(previousAdaptation);
    const double currentTemperature = TemperatureOfAdaptedWhite(currentAdaptation);
    if (previousTemperature < 0.0 || currentTemperature < 0.0) return false;

    if (IsIdentityMatrix(&scale) &&
        std::fabs(previousTemperature - currentTemperature) < SameTemperature) {
        SetIdentityMatrix(out);
        return true;
    }

    // Partly adapted: the observer's white lies between the two.
    const double temperature =
        (1.0 - adaptationState) * currentTemperature + adaptationState * previousTemperature;
    // Outside the daylight locus there is no white to adapt to, and no
    // sensible matrix: the step fails rather than guess one.
    if (!(temperature >= MinDaylightTemperature && temperature <= MaxDaylightTemperature))
        return false;
    XyYColor daylight;
    if (!WhitePointFromTemp(&daylight, temperature)) return false;
    XyzColor daylightXyz;
    XyYToXyz(&daylightXyz, &daylight);
    Matrix3x3 toD50;
    if (!ChromaticAdaptationMatrix(&toD50, nullptr, &daylightXyz, D50WhitePointXyz()))
        return false;
    MultiplyMatrices(out, &m, &toD50);
    return true;
}

void BlackPointScaling(const XyzColor* input, const XyzColor* output, Matrix3x3* matrix,
                       Vector3* offset)
{
    const double in[3] = {input->X, input->Y, input->Z};
    const double out[3] = {output->X, output->Y, output->Z};
    const double white[3] = {D50X, D50Y, D50Z};
    double scale[3];
    for (int c = 0; c < 3; ++c) {
        scale[c] = (out[c] - white[c]) / (in[c] - white[c]);
        offset->n[c] = -white[c] * (out[c] - in[c]) / (in[c] - white[c]);
    }
    SetDiagonal(matrix, scale[0], scale[1], scale[2]);
}

bool ComputeStepConversion(uint32_t index, ProfileHandle* const profiles[], uint32_t intent,
                           uint32_t blackPointCompensation, double adaptationState,
                           Matrix3x3* matrix, Vector3* offset)
{
    ProfileHandle* previous = profiles[index - 1];
    ProfileHandle* current = profiles[index];
    SetIdentityMatrix(matrix);
    SetVector3(offset, 0.0, 0.0, 0.0);

    if (intent == RenderingIntent::AbsoluteColorimetric) {
        XyzColor previousWhite, currentWhite;
        Matrix3x3 previousAdaptation, currentAdaptation;
        if (!ReadMediaWhite(&previousWhite, previous) ||
            !ReadAdaptationMatrix(&previousAdaptation, previous) ||
            !ReadMediaWhite(&currentWhite, current) ||
            !ReadAdaptationMatrix(&currentAdaptation, current))
            return false;
        if (!AbsoluteIntentMatrix(adaptationState, &previousWhite, &previousAdaptation,
                                  &currentWhite, &currentAdaptation, matrix))
            return false;
    } else if (blackPointCompensation) {
        // An estimate that fails leaves a zero black point (some leave the
        // result untouched, hence the start values).
        XyzColor input = {0.0, 0.0, 0.0};
        XyzColor output = {0.0, 0.0, 0.0};
        EstimateInputBlackPoint(&input, previous, intent);
        EstimateOutputBlackPoint(&output, current, intent);
        if (input.X != output.X || input.Y != output.Y || input.Z != output.Z)
            BlackPointScaling(&input, &output, matrix, offset);
    }

    // The pipelines carry XYZ divided by the largest 1.15 fixed-point value.
    for (double& component : offset->n) component /= MaxEncodableXyz;
    return true;
}

bool IsIdentityConversion(const Matrix3x3* matrix, const Vector3* offset)
{
    double deviation = 0.0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            deviation += std::fabs(matrix->v[row].n[column] - (row == column ? 1.0 : 0.0));
    for (double component : offset->n) deviation += std::fabs(component);
    return deviation < IdentityTolerance;
}

}  // namespace cms
