// White points: D50, daylight whites from colour temperature and back,
// chromatic adaptation and RGB primaries to XYZ.
#include "internal.h"

#include <cmath>

namespace cms {

namespace {

// One isotemperature line of Robertson's method: reciprocal temperature in
// mireds, the CIE 1960 (u, v) of its point on the Planckian locus and its
// slope.
struct IsotemperatureLine {
    double Mired;
    double U;
    double V;
    double Slope;
};

constexpr IsotemperatureLine Isotemperature[] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},
    {20, 0.18133, 0.26846, -0.26876},  {30, 0.18208, 0.27119, -0.28539},
    {40, 0.18293, 0.27407, -0.3047},   {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},
    {80, 0.1874, 0.28668, -0.40955},   {90, 0.1888, 0.28997, -0.44278},
    {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901},
    {200, 0.21142, 0.32312, -1.0182},  {225, 0.21807, 0.32909, -1.2168},
    {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.2401, 0.34308, -2.0637},   {325, 0.24702, 0.34655, -2.4681},
    {350, 0.25591, 0.34951, -2.9641},  {375, 0.264, 0.352, -3.5814},
    {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},
    {500, 0.30505, 0.35907, -11.324},  {525, 0.3132, 0.35968, -15.628},
    {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.77},
    {600, 0.33724, 0.36051, -116.45},
};
static_assert(sizeof Isotemperature / sizeof Isotemperature[0] == 31);

// The Bradford cone-response matrix.
constexpr Matrix3x3 Bradford = {{
    {{0.8951, 0.2664, -0.1614}},
    {{-0.7502, 1.7135, 0.0367}},
    {{0.0389, -0.0685, 1.0296}},
}};

// Below this a cone response cannot carry a white: dividing by it would
// blow the adaptation up.
constexpr double MinimumConeResponse = 1e-4;

bool IsFinite(const Matrix3x3& m)
{
    for (const Vector3& row : m.v)
        for (double e : row.n)
            if (!std::isfinite(e)) return false;
    return true;
}

bool IsFinite(const XyYColor& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.Y);
}

// A white must be finite and have a positive luminance.
bool IsUsableWhite(const XyzColor& c)
{
    return std::isfinite(c.X) && std::isfinite(c.Y) && std::isfinite(c.Z) && c.Y > 0.0;
}

}  // namespace

const XyzColor* D50WhitePointXyz()
{
    static constexpr XyzColor d50 = {D50X, D50Y, D50Z};
    return &d50;
}

const XyYColor* D50WhitePointXyY()
{
    // Computed once (thread-safe static initialisation), never written again,
    // so concurrent callers only read it.
    static const XyYColor d50 = [] {
        XyYColor r;
        XyzToXyY(&r, D50WhitePointXyz());
        return r;
    }();
    return &d50;
}

bool WhitePointFromTemp(XyYColor* out, double temperature)
{
    const double t = temperature;
    const double t2 = t * t;
    const double t3 = t2 * t;
    double x;
    if (t >= 4000.0 && t <= 7000.0) {
        x = -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063;
    } else if (t > 7000.0 && t <= 25000.0) {
        x = -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.23704;
    } else {
        ReportError(nullptr, ErrorCode::OutOfRange, "WhitePointFromTemp: invalid temp");
        return false;
    }
    out->x = x;
    out->y = -3.0 * x * x + 2.87 * x - 0.275;
    out->Y = 1.0;
    return true;
}

bool TemperatureFromWhitePoint(double* temperature, const XyYColor* white)
{
    const double x = white->x;
    const double y = white->y;
    const double denominator = -x + 6.0 * y + 1.5;
    const double us = 2.0 * x / denominator;
    const double vs = 3.0 * y / denominator;

    double previous = 0.0;
    for (size_t j = 0; j < sizeof Isotemperature / sizeof Isotemperature[0]; ++j) {
        const IsotemperatureLine& line = Isotemperature[j];
        const double d = ((vs - line.V) - line.Slope * (us - line.U)) /
                         std::sqrt(1.0 + line.Slope * line.Slope);
        // The point lies between the previous line and this one.
        if (j > 0 && previous / d < 0.0) {
            const double lower = Isotemperature[j - 1].Mired;
            *temperature = 1.0e6 / (lower + previous / (previous - d) * (line.Mired - lower));
            return true;
        }
        previous = d;
    }
    return false;
}

bool ChromaticAdaptationMatrix(Matrix3x3* out, const Matrix3x3* cone, const XyzColor* source,
                               const XyzColor* destination)
{
    const Matrix3x3& c = cone ? *cone : Bradford;
    if (!IsFinite(c) || !IsUsableWhite(*source) || !IsUsableWhite(*destination)) return false;

    Matrix3x3 inverse;
    if (!InvertMatrix(&c, &inverse)) return false;

    Vector3 src, dst, s, d;
    SetVector3(&src, source->X, source->Y, source->Z);
    SetVector3(&dst, destination->X, destination->Y, destination->Z);
    MatrixTimesVector(&s, &c, &src);
    MatrixTimesVector(&d, &c, &dst);
    for (double e : s.n)
        if (std::fabs(e) < MinimumConeResponse) return false;

    // Scale each cone response from the source white to the destination's.
    Matrix3x3 scale = {};
    for (int i = 0; i < 3; ++i) scale.v[i].n[i] = d.n[i] / s.n[i];

    Matrix3x3 scaled, result;
    MultiplyMatrices(&scaled, &scale, &c);
    MultiplyMatrices(&result, &inverse, &scaled);
    if (!IsFinite(result)) return false;
    *out = result;
    return true;
}

bool PrimariesToXyzMatrix(Matrix3x3* out, const XyYColor* white, const Primaries* primaries)
{
    if (!IsFinite(*white) || !IsFinite(primaries->Red) || !IsFinite(primaries->Green) ||
        !IsFinite(primaries->Blue))
        return false;
    const double xn = white->x;
    const double yn = white->y;
    if (!(yn > 0.0)) return false;

    const double xr = primaries->Red.x, yr = primaries->Red.y;
    const double xg = primaries->Green.x, yg = primaries->Green.y;
    const double xb = primaries->Blue.x, yb = primaries->Blue.y;

    // Columns: the primaries' XYZ at unit sum.
    const Matrix3x3 p = {{
        {{xr, xg, xb}},
        {{yr, yg, yb}},
        {{1.0 - xr - yr, 1.0 - xg - yg, 1.0 - xb - yb}},
    }};
    Matrix3x3 inverse;
    if (!InvertMatrix(&p, &inverse)) return false;

    // Scale the primaries so that they add up to the white at Y = 1.
    Vector3 w, s;
    SetVector3(&w, xn / yn, 1.0, (1.0 - xn - yn) / yn);
    MatrixTimesVector(&s, &inverse, &w);

    Matrix3x3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.v[i].n[j] = s.n[j] * p.v[i].n[j];

    XyzColor whiteXyz;
    XyYToXyz(&whiteXyz, white);
    Matrix3x3 adaptation;
    if (!ChromaticAdaptationMatrix(&adaptation, nullptr, &whiteXyz, D50WhitePointXyz()))
        return false;

    Matrix3x3 result;
    MultiplyMatrices(&result, &adaptation, &m);
    if (!IsFinite(result)) return false;
    *out = result;
    return true;
}

}  // namespace cms
