// 3x3 matrix algebra for colorimetric transforms.
#include "internal.h"

#include <cmath>

namespace cms {

namespace {

// Below this magnitude a determinant is treated as singular: matrices of
// colour primaries and cone responses are far from it, while inverting
// anything closer would only amplify rounding noise.
constexpr double SingularDeterminant = 1e-4;

// 1/65535: one step of a 16-bit encoding.
constexpr double IdentityTolerance = 1.0 / 65535.0;

// Determinant by cofactor expansion along the first row, and the cofactors
// of that row.
double Determinant(const Matrix3x3& a)
{
    const double c0 = a.v[1].n[1] * a.v[2].n[2] - a.v[1].n[2] * a.v[2].n[1];
    const double c1 = a.v[1].n[2] * a.v[2].n[0] - a.v[1].n[0] * a.v[2].n[2];
    const double c2 = a.v[1].n[0] * a.v[2].n[1] - a.v[1].n[1] * a.v[2].n[0];
    return a.v[0].n[0] * c0 + a.v[0].n[1] * c1 + a.v[0].n[2] * c2;
}

// A NaN or infinite determinant is refused too: its "inverse" would be all
// NaN or zeros and callers would take it for a valid matrix.
bool IsInvertible(double determinant)
{
    return std::isfinite(determinant) && std::fabs(determinant) >= SingularDeterminant;
}

}  // namespace

void SetVector3(Vector3* out, double x, double y, double z)
{
    out->n[0] = x;
    out->n[1] = y;
    out->n[2] = z;
}

void SetIdentityMatrix(Matrix3x3* out)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->v[i].n[j] = i == j ? 1.0 : 0.0;
}

void MatrixTimesVector(Vector3* out, const Matrix3x3* m, const Vector3* v)
{
    Vector3 r;
    for (int i = 0; i < 3; ++i)
        r.n[i] = m->v[i].n[0] * v->n[0] + m->v[i].n[1] * v->n[1] + m->v[i].n[2] * v->n[2];
    *out = r;
}

void MultiplyMatrices(Matrix3x3* out, const Matrix3x3* a, const Matrix3x3* b)
{
    Matrix3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.v[i].n[j] = a->v[i].n[0] * b->v[0].n[j] + a->v[i].n[1] * b->v[1].n[j] +
                          a->v[i].n[2] * b->v[2].n[j];
    *out = r;
}

bool InvertMatrix(const Matrix3x3* in, Matrix3x3* out)
{
    const Matrix3x3& a = *in;
    const double det = Determinant(a);
    if (!IsInvertible(det)) return false;

    // Adjugate (transposed cofactors) divided by the determinant.
    Matrix3x3 r;
    r.v[0].n[0] = (a.v[1].n[1] * a.v[2].n[2] - a.v[1].n[2] * a.v[2].n[1]) / det;
    r.v[0].n[1] = (a.v[0].n[2] * a.v[2].n[1] - a.v[0].n[1] * a.v[2].n[2]) / det;
    r.v[0].n[2] = (a.v[0].n[1] * a.v[1].n[2] - a.v[0].n[2] * a.v[1].n[1]) / det;
    r.v[1].n[0] = (a.v[1].n[2] * a.v[2].n[0] - a.v[1].n[0] * a.v[2].n[2]) / det;
    r.v[1].n[1] = (a.v[0].n[0] * a.v[2].n[2] - a.v[0].n[2] * a.v[2].n[0]) / det;
    r.v[1].n[2] = (a.v[0].n[2] * a.v[1].n[0] - a.v[0].n[0] * a.v[1].n[2]) / det;
    r.v[2].n[0] = (a.v[1].n[0] * a.v[2].n[1] - a.v[1].n[1] * a.v[2].n[0]) / det;
    r.v[2].n[1] = (a.v[0].n[1] * a.v[2].n[0] - a.v[0].n[0] * a.v[2].n[1]) / det;
    r.v[2].n[2] = (a.v[0].n[0] * a.v[1].n[1] - a.v[0].n[1] * a.v[1].n[0]) / det;
    *out = r;
    return true;
}

bool IsIdentityMatrix(const Matrix3x3* m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            // Written so that a NaN element is not the identity.
            if (!(std::fabs(m->v[i].n[j] - expected) <= IdentityTolerance)) return false;
        }
    return true;
}

bool SolveLinear3(Vector3* x, const Matrix3x3* a, const Vector3* b)
{
    Matrix3x3 inverse;
    if (!InvertMatrix(a, &inverse)) return false;
    MatrixTimesVector(x, &inverse, b);
    return true;
}

}  // namespace cms
