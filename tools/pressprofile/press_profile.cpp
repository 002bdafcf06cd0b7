// The synthetic press: an ink model, its separation, and the profile the
// engine makes of both.
//
// The model works in three steps. Spectra: each of the sixteen overprints
// of solid inks (paper, C, M, Y, K, the two-, three- and four-colour
// overprints) is paper reflectance times the transmittance of the ink
// films, laid down K, C, M, Y; an ink printed over wet ink takes only part
// of its film (trapping), and every inked area reflects a little light off
// its surface before any is absorbed. Colour: the spectra are seen by the
// standard observer under a warm daylight and taken relative to the paper.
// Halftone: the dot areas grow on press (dot gain) and the sixteen colours
// mix by their Demichel area weights in a Yule-Nielsen space, which stands
// in for the light that scatters in the paper under the dots.
#include "press_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cms::press {

namespace {

// ---------------------------------------------------------------------------
// Spectra

constexpr int WavelengthCount = 31;  // 400..700 nm every 10 nm

double Wavelength(int i)
{
    return 400.0 + 10.0 * i;
}

// A bell with different widths below and above its peak.
double Lobe(double x, double peak, double widthBelow, double widthAbove)
{
    const double t = (x - peak) / (x < peak ? widthBelow : widthAbove);
    return std::exp(-0.5 * t * t);
}

double Logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

// The CIE 1931 standard observer, as the analytic multi-lobe fit of Wyman,
// Sloan and Shirley (2013): close enough to the tabulated functions for
// reflection colours.
void Observer(double nm, double xyz[3])
{
    xyz[0] = 1.056 * Lobe(nm, 599.8, 37.9, 31.0) + 0.362 * Lobe(nm, 442.0, 16.0, 26.7) -
             0.065 * Lobe(nm, 501.1, 20.4, 26.2);
    xyz[1] = 0.821 * Lobe(nm, 568.8, 46.9, 40.5) + 0.286 * Lobe(nm, 530.9, 16.3, 31.1);
    xyz[2] = 1.217 * Lobe(nm, 437.0, 11.8, 36.0) + 0.681 * Lobe(nm, 459.0, 26.0, 13.8);
}

// A black body at the temperature of D50: smooth daylight for viewing prints.
double Illuminant(double nm)
{
    const double metres = nm * 1e-9;
    const double secondRadiation = 1.4388e-2;  // metre kelvin
    return 1.0 / (std::pow(metres, 5.0) * (std::exp(secondRadiation / (metres * 5003.0)) - 1.0));
}

// A coated stock with a little optical brightener (the bump near 440 nm)
// and the usual loss at the violet end.
double PaperReflectance(double nm)
{
    return 0.875 + 0.03 * Lobe(nm, 440.0, 20.0, 20.0) - 0.05 * Logistic((410.0 - nm) / 6.0);
}

enum Ink { Cyan, Magenta, Yellow, Black, InkCount };

// Optical density of a solid film of each ink. Cyan absorbs the reds and a
// little blue, magenta the greens and some blue (its usual impurity),
// yellow the blues, black everything slightly less towards the red.
double InkDensity(int ink, double nm)
{
    switch (ink) {
    case Cyan: return 2.18 * (Logistic((nm - 586.0) / 28.8) + 0.10 * Lobe(nm, 470.0, 40.0, 40.0));
    case Magenta:
        return 2.6 * (Lobe(nm, 538.0, 26.8, 26.8) + 0.46 * Logistic((450.0 - nm) / 15.0) + 0.03);
    case Yellow: return 1.51 * (Logistic((490.0 - nm) / 9.2) + 0.03);
    default: return 1.96 * (1.0 - 0.06 * (nm - 400.0) / 300.0);
    }
}

// Light reflected off the ink surface before it enters the film.
constexpr double SurfaceReflection = 0.01;
// The share of its film an ink keeps when printed over wet ink.
constexpr double Trapping = 0.7;
// Dot gain at 50 % area, for C, M, Y and K.
constexpr double DotGain[InkCount] = {0.14, 0.14, 0.14, 0.17};
// The Yule-Nielsen factor of the halftone mix.
constexpr double YuleNielsen = 2.0;

// The order the inks go down on press.
constexpr int LaydownOrder[InkCount] = {Black, Cyan, Magenta, Yellow};

// The overprint of the inks whose bits are set (bit i: ink i).
double OverprintReflectance(uint32_t inks, double nm)
{
    const double paper = PaperReflectance(nm);
    if (inks == 0) return paper;
    double density = 0.0;
    bool first = true;
    for (int ink : LaydownOrder) {
        if (!(inks & (1u << ink))) continue;
        density += InkDensity(ink, nm) * (first ? 1.0 : Trapping);
        first = false;
    }
    return SurfaceReflection + (1.0 - SurfaceReflection) * paper * std::pow(10.0, -density);
}

struct InkModel {
    // The sixteen overprints in the Yule-Nielsen space: media-relative XYZ
    // to the power 1/n.
    double Primaries[16][3];
    XyzColor Paper;  // absolute
};

InkModel BuildModel()
{
    double observer[WavelengthCount][3];
    double perfectWhite[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < WavelengthCount; ++i) {
        Observer(Wavelength(i), observer[i]);
        const double light = Illuminant(Wavelength(i));
        for (int k = 0; k < 3; ++k) {
            observer[i][k] *= light;
            perfectWhite[k] += observer[i][k];
        }
    }
    const double d50[3] = {D50X, D50Y, D50Z};
    auto absolute = [&](uint32_t inks, double out[3]) {
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int i = 0; i < WavelengthCount; ++i)
                sum += OverprintReflectance(inks, Wavelength(i)) * observer[i][k];
            out[k] = d50[k] * sum / perfectWhite[k];
        }
    };

    InkModel model{};
    double paper[3];
    absolute(0, paper);
    model.Paper = {paper[0], paper[1], paper[2]};
    for (uint32_t inks = 0; inks < 16; ++inks) {
        double xyz[3];
        absolute(inks, xyz);
        for (int k = 0; k < 3; ++k)
            model.Primaries[inks][k] = std::pow(d50[k] * xyz[k] / paper[k], 1.0 / YuleNielsen);
    }
    return model;
}

const InkModel& Model()
{
    static const InkModel model = BuildModel();
    return model;
}

// The CIE lightness function and its slope.
constexpr double LabEpsilon = (6.0 / 29.0) * (6.0 / 29.0) * (6.0 / 29.0);
constexpr double LabSlope = 1.0 / (3.0 * (6.0 / 29.0) * (6.0 / 29.0));

double LabF(double t)
{
    return t > LabEpsilon ? std::cbrt(t) : LabSlope * t + 4.0 / 29.0;
}

double LabFSlope(double t)
{
    if (!(t > LabEpsilon)) return LabSlope;
    const double root = std::cbrt(t);
    return 1.0 / (3.0 * root * root);
}

// The eight colour-ink overprints mixed with black at one black level:
// with black held, the halftone mix is multilinear in C, M and Y alone.
struct BlackSlice {
    double Corners[8][3];  // bit 0 C, bit 1 M, bit 2 Y
};

BlackSlice SliceAt(double black)
{
    const InkModel& model = Model();
    const double k = std::clamp(black, 0.0, 1.0);
    const double area = k + 4.0 * DotGain[Black] * k * (1.0 - k);
    BlackSlice slice;
    for (uint32_t inks = 0; inks < 8; ++inks)
        for (int c = 0; c < 3; ++c)
            slice.Corners[inks][c] = (1.0 - area) * model.Primaries[inks][c] +
                                     area * model.Primaries[inks | 8u][c];
    return slice;
}

// Media-relative Lab of C, M, Y over a black slice and, when asked, its
// derivatives by C, M and Y (jacobian[row L, a, b][ink C, M, Y]).
LabColor Evaluate(const BlackSlice& slice, const double cmy[3], double jacobian[3][3])
{
    double area[3], grow[3];
    for (int i = 0; i < 3; ++i) {
        const double a = std::clamp(cmy[i], 0.0, 1.0);
        area[i] = a + 4.0 * DotGain[i] * a * (1.0 - a);
        grow[i] = 1.0 + 4.0 * DotGain[i] * (1.0 - 2.0 * a);
    }
    // Reduce along C, then M, then Y; the slope along an ink is the mix
    // with that ink full less the mix with it bare.
    double alongC[4][3], dC[4][3];
    for (int my = 0; my < 4; ++my)
        for (int k = 0; k < 3; ++k) {
            const double bare = slice.Corners[my << 1][k];
            const double full = slice.Corners[(my << 1) | 1][k];
            alongC[my][k] = bare + area[0] * (full - bare);
            dC[my][k] = full - bare;
        }
    double mix[3], slope[3][3];  // slope[ink][XYZ]
    for (int k = 0; k < 3; ++k) {
        const double y0 = alongC[0][k] + area[1] * (alongC[1][k] - alongC[0][k]);
        const double y1 = alongC[2][k] + area[1] * (alongC[3][k] - alongC[2][k]);
        mix[k] = y0 + area[2] * (y1 - y0);
        slope[2][k] = y1 - y0;
        slope[1][k] = (1.0 - area[2]) * (alongC[1][k] - alongC[0][k]) +
                      area[2] * (alongC[3][k] - alongC[2][k]);
        const double c0 = dC[0][k] + area[1] * (dC[1][k] - dC[0][k]);
        const double c1 = dC[2][k] + area[1] * (dC[3][k] - dC[2][k]);
        slope[0][k] = c0 + area[2] * (c1 - c0);
    }
    static_assert(YuleNielsen == 2.0, "the mix is squared back");
    const double d50[3] = {D50X, D50Y, D50Z};
    double ratio[3], f[3];
    for (int k = 0; k < 3; ++k) {
        ratio[k] = mix[k] * mix[k] / d50[k];
        f[k] = LabF(ratio[k]);
    }
    const LabColor lab = {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
    if (jacobian) {
        for (int i = 0; i < 3; ++i) {
            double df[3];
            for (int k = 0; k < 3; ++k)
                df[k] = LabFSlope(ratio[k]) * 2.0 * mix[k] * slope[i][k] * grow[i] / d50[k];
            jacobian[0][i] = 116.0 * df[1];
            jacobian[1][i] = 500.0 * (df[0] - df[1]);
            jacobian[2][i] = 200.0 * (df[1] - df[2]);
        }
    }
    return lab;
}

double Distance2(const LabColor& a, const LabColor& b)
{
    const double dL = a.L - b.L, da = a.a - b.a, db = a.b - b.b;
    return dL * dL + da * da + db * db;
}

// ---------------------------------------------------------------------------
// Separation

// Solves m x = r by elimination with partial pivoting over the first n
// unknowns; false when singular.
bool SolveSmall(int n, double m[3][3], double r[3], double x[3])
{
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        if (!(std::fabs(m[pivot][col]) > 1e-300)) return false;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            std::swap(r[pivot], r[col]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double f = m[row][col] / m[col][col];
            for (int c = col; c < n; ++c) m[row][c] -= f * m[col][c];
            r[row] -= f * r[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double v = r[row];
        for (int c = row + 1; c < n; ++c) v -= m[row][c] * x[c];
        x[row] = v / m[row][row];
    }
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

// The closest point of the box 0..1 with c + m + y <= cap.
void Project(double x[3], double cap)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        x[i] = std::clamp(x[i], 0.0, 1.0);
        sum += x[i];
    }
    if (sum <= cap) return;
    // Lower every value by the same amount (those at 0 stay there).
    double lo = 0.0, hi = 1.0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double shift = 0.5 * (lo + hi);
        double s = 0.0;
        for (int i = 0; i < 3; ++i) s += std::clamp(x[i] - shift, 0.0, 1.0);
        (s > cap ? lo : hi) = shift;
    }
    for (int i = 0; i < 3; ++i) x[i] = std::clamp(x[i] - hi, 0.0, 1.0);
}

constexpr double Bound = 1e-9;

// One damped Gauss-Newton step over the inks that are free to move: an ink
// at 0 or 1 that the gradient pushes further out stays where it is, and on
// the ink cap the step keeps the total (it moves inks against one another).
bool ConstrainedStep(const double normal[3][3], const double gradient[3], const double cmy[3],
                     double cap, double damping, double step[3])
{
    bool fixed[3];
    double total = 0.0;
    for (int i = 0; i < 3; ++i) {
        total += cmy[i];
        fixed[i] = (cmy[i] <= Bound && gradient[i] > 0.0) ||
                   (cmy[i] >= 1.0 - Bound && gradient[i] < 0.0);
    }
    int free[3], n = 0;
    for (int i = 0; i < 3; ++i)
        if (!fixed[i]) free[n++] = i;
    step[0] = step[1] = step[2] = 0.0;
    if (n == 0) return false;

    double gradientSum = 0.0;
    for (int i = 0; i < n; ++i) gradientSum += gradient[free[i]];
    const bool onCap = total >= cap - Bound && gradientSum < 0.0;

    double m[3][3], r[3], x[3];
    if (!onCap) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) m[a][b] = normal[free[a]][free[b]];
            m[a][a] += damping * (normal[free[a]][free[a]] + 1e-6);
            r[a] = -gradient[free[a]];
        }
        if (!SolveSmall(n, m, r, x)) return false;
        for (int a = 0; a < n; ++a) step[free[a]] = x[a];
        return true;
    }
    // On the cap: the last free ink takes up what the others change.
    if (n == 1) return false;
    const int last = free[n - 1];
    const int reduced = n - 1;
    // Directions e_i - e_last for the first n-1 free inks.
    double g[3], h[3][3];
    for (int a = 0; a < reduced; ++a) {
        const int i = free[a];
        g[a] = gradient[i] - gradient[last];
        for (int b = 0; b < reduced; ++b) {
            const int j = free[b];
            h[a][b] = normal[i][j] - normal[i][last] - normal[last][j] + normal[last][last];
        }
    }
    for (int a = 0; a < reduced; ++a) {
        for (int b = 0; b < reduced; ++b) m[a][b] = h[a][b];
        m[a][a] += damping * (h[a][a] + 1e-6);
        r[a] = -g[a];
    }
    if (!SolveSmall(reduced, m, r, x)) return false;
    for (int a = 0; a < reduced; ++a) {
        step[free[a]] = x[a];
        step[last] -= x[a];
    }
    return true;
}

// The C, M, Y (within the box and the cap) that come closest to the target
// with black at k, by damped Gauss-Newton steps from the given start.
// Returns the remaining colour difference.
double SolveCmy(const LabColor& target, double k, double cap, double cmy[3])
{
    Project(cmy, cap);
    const BlackSlice slice = SliceAt(k);
    double jacobian[3][3];
    LabColor current = Evaluate(slice, cmy, jacobian);
    double error = Distance2(current, target);
    double damping = 1e-4;
    for (int iteration = 0; iteration < 30 && error > 1e-8; ++iteration) {
        const double residual[3] = {current.L - target.L, current.a - target.a,
                                    current.b - target.b};
        double normal[3][3], gradient[3];
        for (int r = 0; r < 3; ++r) {
            gradient[r] = 0.0;
            for (int i = 0; i < 3; ++i) gradient[r] += jacobian[i][r] * residual[i];
            for (int c = 0; c < 3; ++c) {
                normal[r][c] = 0.0;
                for (int i = 0; i < 3; ++i) normal[r][c] += jacobian[i][r] * jacobian[i][c];
            }
        }

        bool accepted = false;
        for (int attempt = 0; attempt < 10 && !accepted; ++attempt) {
            double step[3];
            if (!ConstrainedStep(normal, gradient, cmy, cap, damping, step)) break;
            double next[3] = {cmy[0] + step[0], cmy[1] + step[1], cmy[2] + step[2]};
            Project(next, cap);
            double nextJacobian[3][3];
            const LabColor reached = Evaluate(slice, next, nextJacobian);
            const double nextError = Distance2(reached, target);
            if (nextError < error) {
                const bool stalled = error - nextError < 1e-7 * error;
                for (int i = 0; i < 3; ++i) cmy[i] = next[i];
                std::copy(&nextJacobian[0][0], &nextJacobian[0][0] + 9, &jacobian[0][0]);
                current = reached;
                error = nextError;
                damping = std::max(damping / 4.0, 1e-9);
                accepted = !stalled;
                if (stalled) attempt = 10;
            } else {
                damping *= 8.0;
            }
        }
        if (!accepted) break;
    }
    return std::sqrt(error);
}

// Black levels tried first; the search refines between them.
constexpr int ScanSteps = 9;

// Colour differences this close to the best count as reaching the colour.
constexpr double ReachTolerance = 0.3;

// The share of the black range black generation takes at a lightness.
double BlackShare(BlackGeneration black, double L)
{
    double start, full, most;
    switch (black) {
    case BlackGeneration::Light:
        start = 75.0, full = 20.0, most = 0.35;
        break;
    case BlackGeneration::Heavy:
        start = 97.0, full = 50.0, most = 0.9;
        break;
    default: return 0.0;
    }
    const double t = std::clamp((start - L) / (start - full), 0.0, 1.0);
    return most * t * t * (3.0 - 2.0 * t);
}

// Separates the B2A nodes in grid order; each node starts from what the
// previous one found, so neighbouring nodes land on neighbouring inks.
struct Separator {
    BlackGeneration Black;
    double Limit;  // total ink, 1..4
    double Scan[ScanSteps][3];

    explicit Separator(const PressSettings& settings)
        : Black(settings.Black), Limit(settings.InkLimit / 100.0)
    {
        for (auto& cmy : Scan) cmy[0] = cmy[1] = cmy[2] = 0.3;
    }

    double Cap(double k) const { return std::clamp(Limit - k, 0.0, 3.0); }
    static double ScanBlack(int j) { return double(j) / double(ScanSteps - 1); }

    // The error at black k, starting from the nearest scanned black.
    double ErrorAt(const LabColor& target, double k, double cmy[3]) const
    {
        const int nearest = std::clamp(int(std::lround(k * (ScanSteps - 1))), 0, ScanSteps - 1);
        for (int i = 0; i < 3; ++i) cmy[i] = Scan[nearest][i];
        return SolveCmy(target, k, Cap(k), cmy);
    }

    // The black level between `inside` (reaches) and `outside` (does not)
    // where the colour stops being reached.
    double Edge(const LabColor& target, double inside, double outside, double reach) const
    {
        double cmy[3];
        for (int i = 0; i < 5; ++i) {
            const double middle = 0.5 * (inside + outside);
            (ErrorAt(target, middle, cmy) <= reach ? inside : outside) = middle;
        }
        return inside;
    }

    void Separate(const LabColor& target, double cmyk[4])
    {
        // Every black level, each from the same level's inks at the
        // previous node.
        double errors[ScanSteps];
        int best = 0;
        for (int j = 0; j < ScanSteps; ++j) {
            errors[j] = SolveCmy(target, ScanBlack(j), Cap(ScanBlack(j)), Scan[j]);
            if (errors[j] < errors[best]) best = j;
        }

        // The best black level between the scanned ones (golden section).
        double lo = ScanBlack(std::max(best - 1, 0));
        double hi = ScanBlack(std::min(best + 1, ScanSteps - 1));
        double bestError = errors[best];
        double bestBlack = ScanBlack(best);
        double cmy[3];
        const double ratio = 0.6180339887498949;
        // A colour one of the levels already reaches needs no refining.
        for (int i = 0; i < 6 && bestError > ReachTolerance / 4.0; ++i) {
            const double a = hi - ratio * (hi - lo);
            const double b = lo + ratio * (hi - lo);
            const double ea = ErrorAt(target, a, cmy);
            const double eb = ErrorAt(target, b, cmy);
            if (std::min(ea, eb) < bestError) {
                bestError = std::min(ea, eb);
                bestBlack = ea < eb ? a : b;
            }
            (ea < eb ? hi : lo) = ea < eb ? b : a;
        }

        // The range of black levels that reach the colour (or come as
        // close as any), and the share of it black generation takes.
        const double reach = bestError + ReachTolerance;
        int first = best, last = best;
        while (first > 0 && errors[first - 1] <= reach) --first;
        while (last < ScanSteps - 1 && errors[last + 1] <= reach) ++last;
        const double insideLow = errors[best] <= reach ? ScanBlack(first) : bestBlack;
        const double insideHigh = errors[best] <= reach ? ScanBlack(last) : bestBlack;
        const double minimum =
            first > 0 ? Edge(target, insideLow, ScanBlack(first - 1), reach) : insideLow;
        const double maximum = last < ScanSteps - 1
                                   ? Edge(target, insideHigh, ScanBlack(last + 1), reach)
                                   : insideHigh;

        const double L = std::clamp(target.L, 0.0, 100.0);
        const double k = minimum + BlackShare(Black, L) * (maximum - minimum);
        ErrorAt(target, k, cmy);
        cmyk[0] = cmy[0];
        cmyk[1] = cmy[1];
        cmyk[2] = cmy[2];
        cmyk[3] = k;
    }
};

// ---------------------------------------------------------------------------
// The profile's tables

uint16_t ToWord(double unit)
{
    if (!(unit > 0.0)) return 0;
    return uint16_t(std::lround(std::min(unit, 1.0) * 65535.0));
}

// A2B: device CMYK at the node to version-2 encoded Lab.
int PrintSampler(const uint16_t in[], uint16_t out[], void*)
{
    const double cmyk[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
    const LabColor lab = PrintedLab(cmyk);
    LabToEncodedV2(out, &lab);
    return 1;
}

// B2A: the version-2 encoded Lab of the node to device CMYK.
int SeparationSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    LabColor lab;
    EncodedV2ToLab(&lab, in);
    double cmyk[4];
    static_cast<Separator*>(cargo)->Separate(lab, cmyk);
    for (int i = 0; i < 4; ++i) out[i] = ToWord(cmyk[i]);
    return 1;
}

// 'gamt': the gamut check, which reads version-4 Lab, at version-2 nodes.
int GamutTagSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    LabColor lab;
    EncodedV2ToLab(&lab, in);
    uint16_t v4[3];
    LabToEncodedV4(v4, &lab);
    EvaluatePipeline16(v4, out, static_cast<const ColorPipeline*>(cargo));
    return 1;
}

// The grid sizes of the device-to-Lab table and of the gamut tag.
constexpr uint32_t PrintGridPoints = 17;
constexpr uint32_t GamutTagGridPoints = 33;

// A pipeline of one grid filled by the sampler, or null.
ColorPipeline* SampledGrid(EngineContext* context, uint32_t points, uint32_t inputs,
                           uint32_t outputs, GridSampler16 sampler, void* cargo)
{
    ColorPipeline* pipeline = NewPipeline(context, inputs, outputs);
    if (!pipeline) return nullptr;
    PipelineStage* grid = NewClutStage16(context, points, inputs, outputs, nullptr);
    if (!InsertStage(pipeline, StagePosition::Tail, grid) ||
        !SampleClut16(grid, sampler, cargo, 0)) {
        DestroyPipeline(pipeline);
        return nullptr;
    }
    return pipeline;
}

bool StoreText(EngineContext* context, ProfileHandle* profile, uint32_t tag, const char* text)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, 1);
    const bool ok = list && SetLocalizedAscii(list, "en", "US", text) && StoreTag(profile, tag, list);
    DestroyMultiLocalizedUnicode(list);
    return ok;
}

// One table for all three intents: the press has no other rendering.
bool StoreForIntents(ProfileHandle* profile, const uint32_t tags[3], ColorPipeline* pipeline)
{
    const bool ok = pipeline && StoreTag(profile, tags[0], pipeline) &&
                    MakeTagLink(profile, tags[1], tags[0]) &&
                    MakeTagLink(profile, tags[2], tags[0]);
    DestroyPipeline(pipeline);
    return ok;
}

std::vector<uint8_t> Save(ProfileHandle* profile)
{
    uint32_t size = 0;
    if (!SerializeProfileToMemory(profile, nullptr, &size) || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (!SerializeProfileToMemory(profile, bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

// The gamut tag of the profile saved as `bytes`, or null.
ColorPipeline* GamutTag(EngineContext* context, const std::vector<uint8_t>& bytes)
{
    ProfileHandle* press = OpenPressProfile(bytes);
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    ColorPipeline* tag = nullptr;
    if (press && lab) {
        ProfileHandle* const chain[1] = {lab};
        const uint32_t compensation[1] = {0};
        const uint32_t intents[1] = {RenderingIntent::RelativeColorimetric};
        const double states[1] = {1.0};
        ColorPipeline* check =
            BuildGamutCheckPipeline(context, 1, chain, compensation, intents, states, 1, press);
        if (check) tag = SampledGrid(context, GamutTagGridPoints, 3, 1, GamutTagSampler, check);
        DestroyPipeline(check);
    }
    CloseProfileHandle(lab);
    CloseProfileHandle(press);
    return tag;
}

const char* BlackName(BlackGeneration black)
{
    switch (black) {
    case BlackGeneration::None: return "no GCR";
    case BlackGeneration::Light: return "light GCR";
    default: return "heavy GCR";
    }
}

}  // namespace

LabColor PrintedLab(const double cmyk[4])
{
    return Evaluate(SliceAt(cmyk[3]), cmyk, nullptr);
}

XyzColor PaperWhite()
{
    return Model().Paper;
}

std::vector<uint8_t> BuildPressProfileBytes(EngineContext* context, const PressSettings& settings)
{
    if (!(settings.InkLimit >= 100.0 && settings.InkLimit <= 400.0) ||
        settings.SeparationGridPoints < 2 || settings.SeparationGridPoints > 255 ||
        uint32_t(settings.Black) > uint32_t(BlackGeneration::Heavy))
        return {};

    ProfileHandle* profile = NewProfileHandle(context);
    if (!profile) return {};
    SetProfileVersionNumber(profile, 2.1);
    SetProfileDeviceClass(profile, ProfileClass::Output);
    SetProfileColorSpace(profile, SpaceSig::Cmyk);
    SetProfilePcs(profile, SpaceSig::Lab);
    SetProfileIntent(profile, RenderingIntent::Perceptual);

    char description[128];
    std::snprintf(description, sizeof description, "Synthetic press, %s, %g%% ink",
                  BlackName(settings.Black), settings.InkLimit);
    const XyzColor paper = PaperWhite();
    bool ok = StoreText(context, profile, TagSig::Description, description) &&
              StoreText(context, profile, TagSig::Copyright, "No copyright, use freely") &&
              StoreTag(profile, TagSig::MediaWhitePoint, &paper);

    static constexpr uint32_t DeviceToLab[3] = {TagSig::AToB0, TagSig::AToB1, TagSig::AToB2};
    static constexpr uint32_t LabToDevice[3] = {TagSig::BToA0, TagSig::BToA1, TagSig::BToA2};
    ok = ok && StoreForIntents(profile, DeviceToLab,
                               SampledGrid(context, PrintGridPoints, 4, 3, PrintSampler, nullptr));
    Separator separator(settings);
    ok = ok && StoreForIntents(profile, LabToDevice,
                               SampledGrid(context, settings.SeparationGridPoints, 3, 4,
                                           SeparationSampler, &separator));

    // The gamut tag asks the finished tables which colours they print.
    std::vector<uint8_t> bytes;
    if (ok) bytes = Save(profile);
    ColorPipeline* gamut = bytes.empty() ? nullptr : GamutTag(context, bytes);
    ok = gamut && StoreTag(profile, TagSig::Gamut, gamut);
    DestroyPipeline(gamut);
    bytes = ok ? Save(profile) : std::vector<uint8_t>();
    CloseProfileHandle(profile);
    return bytes;
}

ProfileHandle* OpenPressProfile(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return nullptr;
    return OpenProfileFromMemory(bytes.data(), uint32_t(bytes.size()));
}

}  // namespace cms::press
