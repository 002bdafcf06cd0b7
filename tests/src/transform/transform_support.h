// Formats, profiles and references shared by the transform tests.
#pragma once

#include "transform/link_support.h"

#include <cmath>
#include <cstring>
#include <random>

namespace cms::test {

struct TransformDeleter {
    void operator()(Transform* t) const { FreeTransform(t); }
};
using TransformPtr = std::unique_ptr<Transform, TransformDeleter>;

// Format words of the common layouts.
constexpr uint32_t Format(uint32_t space, uint32_t channels, uint32_t bytes, bool isFloat = false)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) |
           PixelFormat::Bytes(bytes) | (isFloat ? PixelFormat::Float : 0u);
}
constexpr uint32_t Rgb8 = Format(PixelSpace::Rgb, 3, 1);
constexpr uint32_t Rgb16 = Format(PixelSpace::Rgb, 3, 2);
constexpr uint32_t RgbHalf = Format(PixelSpace::Rgb, 3, 2, true);
constexpr uint32_t RgbFloat = Format(PixelSpace::Rgb, 3, 4, true);
constexpr uint32_t RgbDouble = Format(PixelSpace::Rgb, 3, 0, true);
constexpr uint32_t Rgba8 = Rgb8 | PixelFormat::Extra(1);
constexpr uint32_t Lab16 = Format(PixelSpace::Lab, 3, 2);
constexpr uint32_t LabDouble = Format(PixelSpace::Lab, 3, 0, true);
constexpr uint32_t LabFloat = Format(PixelSpace::Lab, 3, 4, true);
constexpr uint32_t XyzDouble = Format(PixelSpace::Xyz, 3, 0, true);
constexpr uint32_t Cmyk8 = Format(PixelSpace::Cmyk, 4, 1);
constexpr uint32_t Cmyk16 = Format(PixelSpace::Cmyk, 4, 2);
constexpr uint32_t CmykFloat = Format(PixelSpace::Cmyk, 4, 4, true);
constexpr uint32_t CmykDouble = Format(PixelSpace::Cmyk, 4, 0, true);
constexpr uint32_t Gray8 = Format(PixelSpace::Gray, 1, 1);
constexpr uint32_t Gray16 = Format(PixelSpace::Gray, 1, 2);

// An RGB matrix-shaper profile of known curves: the tests compute what it
// must give from its colorant tags and these formulas.
struct RgbModel {
    const char* Name;
    XyYColor White;
    Primaries Colorants;
    int32_t CurveType;  // 1 (pure gamma) or 4 (sRGB-like)
    double Params[5];
};

inline const RgbModel SrgbModel = {
    "sRGB", D65, SrgbPrimaries, 4,
    {SrgbCurve[0], SrgbCurve[1], SrgbCurve[2], SrgbCurve[3], SrgbCurve[4]}};
inline const RgbModel AdobeLikeModel = {"AdobeLike", D65, WidePrimaries, 1, {2.19921875}};
inline const RgbModel ProPhotoLikeModel = {
    "ProPhotoLike",
    {0.3457, 0.3585, 1.0},
    {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
    1,
    {1.8}};

inline ProfilePtr BuildModelProfile(const RgbModel& model, EngineContext* context = nullptr)
{
    CurvePtr curve(BuildParametricCurve(context, model.CurveType, model.Params));
    if (!curve) return nullptr;
    const ToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    return ProfilePtr(BuildRgbProfileInContext(context, &model.White, &model.Colorants, curves));
}

// The model's curve and its inverse, written out independently.
inline double ModelLinear(const RgbModel& m, double v)
{
    const double* p = m.Params;
    if (m.CurveType == 1) return v <= 0 ? 0 : std::pow(v, p[0]);
    return v >= p[4] ? std::pow(p[1] * v + p[2], p[0]) : p[3] * v;
}
// The inverse curve as the engine defines it beyond 0..1 too: a pure gamma
// gives 0 below 0, the sRGB-like curve continues its straight segment.
inline double ModelEncoded(const RgbModel& m, double linear)
{
    const double* p = m.Params;
    if (m.CurveType == 1) return linear <= 0 ? 0 : std::pow(linear, 1.0 / p[0]);
    const double e = p[1] * p[4] + p[2];
    const double boundary = e < 0 ? 0 : std::pow(e, p[0]);
    return linear >= boundary ? (std::pow(linear, 1.0 / p[0]) - p[2]) / p[1] : linear / p[3];
}

// The colorant matrix of a profile, from its own rXYZ, gXYZ and bXYZ tags.
inline Matrix3x3 ColorantMatrix(ProfileHandle* profile)
{
    Matrix3x3 m{};
    const uint32_t tags[3] = {TagSig::RedColorant, TagSig::GreenColorant, TagSig::BlueColorant};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const XyzColor*>(LoadTag(profile, tags[c]));
        EXPECT_NE(xyz, nullptr);
        if (!xyz) return m;
        m.v[0].n[c] = xyz->X;
        m.v[1].n[c] = xyz->Y;
        m.v[2].n[c] = xyz->Z;
    }
    return m;
}

// Device RGB of a model profile to PCS XYZ (D50), in double precision.
inline XyzColor ModelToXyz(const RgbModel& model, const Matrix3x3& colorants, const double rgb[3])
{
    Vector3 linear;
    SetVector3(&linear, ModelLinear(model, rgb[0]), ModelLinear(model, rgb[1]),
               ModelLinear(model, rgb[2]));
    Vector3 xyz;
    MatrixTimesVector(&xyz, &colorants, &linear);
    return XyzColor{xyz.n[0], xyz.n[1], xyz.n[2]};
}

inline LabColor XyzToLabD50(const XyzColor& xyz)
{
    LabColor lab;
    XyzToLab(nullptr, &lab, &xyz);
    return lab;
}

// PCS XYZ to device RGB of a model profile; clipped to the device range
// for integer buffers, unbounded for floating-point ones. True when the
// colour lies inside the device's gamut.
inline bool XyzToModel(const RgbModel& model, const Matrix3x3& colorants, const XyzColor& xyz,
                       double rgb[3], bool clip = true)
{
    Matrix3x3 inverse;
    EXPECT_TRUE(InvertMatrix(&colorants, &inverse));
    Vector3 in;
    SetVector3(&in, xyz.X, xyz.Y, xyz.Z);
    Vector3 linear;
    MatrixTimesVector(&linear, &inverse, &in);
    bool inside = true;
    for (int c = 0; c < 3; ++c) {
        if (linear.n[c] < -1e-9 || linear.n[c] > 1 + 1e-9) inside = false;
        rgb[c] = clip ? std::clamp(ModelEncoded(model, std::clamp(linear.n[c], 0.0, 1.0)), 0.0, 1.0)
                      : ModelEncoded(model, linear.n[c]);
    }
    return inside;
}

// A deterministic spread of device values: the corners and edges of a
// 5-step cube, then random values.
inline std::vector<std::array<double, 3>> RgbSamples(size_t randomCount = 200)
{
    std::vector<std::array<double, 3>> samples;
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) samples.push_back({r / 4.0, g / 4.0, b / 4.0});
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (size_t i = 0; i < randomCount; ++i)
        samples.push_back({unit(random), unit(random), unit(random)});
    return samples;
}

}  // namespace cms::test
