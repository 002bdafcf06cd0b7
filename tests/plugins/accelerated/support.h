// Contexts, profiles and buffers the accelerated plug-in's tests share.
#pragma once

#include "accelerated/common.h"
#include "transform/transform_support.h"

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace cms::test {

// Format words and flags the plug-in's tests share beyond the engine's.
constexpr uint32_t Rgb15 = Rgb16 | PixelFormat::FifteenBit;
constexpr uint32_t Bgra8 = Rgba8 | PixelFormat::Reverse | PixelFormat::ExtraFirst;
constexpr uint32_t RgbPlanar8 = Rgb8 | PixelFormat::Planar;
constexpr uint32_t Copy = TransformFlag::CopyExtraChannels;

// A context with the plug-in chain registered.
struct AcceleratedContext : ScopedContext {
    AcceleratedContext() : ScopedContext(GetAcceleratedTransformsPlugin()) {}
};

// Makes the SSE2 path see no SSE2 for the scope.
struct NoSse2Scope {
    NoSse2Scope() { OverrideSse2ForTesting(0); }
    ~NoSse2Scope() { OverrideSse2ForTesting(-1); }
    NoSse2Scope(const NoSse2Scope&) = delete;
    NoSse2Scope& operator=(const NoSse2Scope&) = delete;
};

// The worker the 8-bit RGB and CMYK grid path installs on this processor.
inline TransformWorker ByteGridWorker()
{
    return ProcessorHasSse2() ? ByteCmykClutSse2Worker : ByteCmykClutWorker;
}

// The profiles of the tests, built by the engine.
enum class Space { Srgb, AdobeLike, SrgbGamma22, Gray22, Gray18 };

inline ProfilePtr MakeProfile(Space space)
{
    switch (space) {
    case Space::Srgb: return BuildModelProfile(SrgbModel);
    case Space::AdobeLike: return BuildModelProfile(AdobeLikeModel);
    case Space::SrgbGamma22: {
        // sRGB primaries with another curve: the matrices cancel, the curves
        // do not.
        const RgbModel model = {"sRGB gamma 2.2", D65, SrgbPrimaries, 1, {2.2}};
        return BuildModelProfile(model);
    }
    case Space::Gray22:
    case Space::Gray18: {
        CurvePtr curve(BuildGammaCurve(nullptr, space == Space::Gray22 ? 2.2 : 1.8));
        return ProfilePtr(BuildGrayProfile(&D65, curve.get()));
    }
    }
    return nullptr;
}

inline TransformPtr MakeTransform(EngineContext* context, Space from, uint32_t inputFormat,
                                  Space to, uint32_t outputFormat, uint32_t flags = 0,
                                  uint32_t intent = 0)
{
    ProfilePtr a = MakeProfile(from);
    ProfilePtr b = MakeProfile(to);
    return TransformPtr(NewTwoProfileTransformInContext(context, a.get(), inputFormat, b.get(),
                                                        outputFormat, intent, flags));
}

// Bytes per pixel of a chunky format.
inline size_t PixelBytes(uint32_t format)
{
    return size_t(FormatSampleSize(format)) * (FormatChannels(format) + FormatExtra(format));
}

// Deterministic random bytes.
inline std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = uint8_t(byte(random));
    return bytes;
}

// Every 8-bit RGB pixel of a 16-step cube (0, 17, ..., 255 on each axis),
// then random ones: `count` pixels of `samples` bytes, the colour first.
inline std::vector<uint8_t> BytePixels(size_t samples, size_t count = 6000)
{
    std::vector<uint8_t> pixels = RandomBytes(count * samples, 11);
    size_t i = 0;
    for (int r = 0; r <= 255 && i < count; r += 17)
        for (int g = 0; g <= 255 && i < count; g += 17)
            for (int b = 0; b <= 255 && i < count; b += 17, ++i) {
                pixels[i * samples] = uint8_t(r);
                if (samples > 1) pixels[i * samples + 1] = uint8_t(g);
                if (samples > 2) pixels[i * samples + 2] = uint8_t(b);
            }
    return pixels;
}

// Converts `pixels` pixels into a new buffer of output samples of type Out
// (the input's sample type unless given).
template <typename Out = void, typename In>
inline auto Apply(Transform* transform, const std::vector<In>& input, size_t pixels,
                  size_t outputValuesPerPixel)
{
    using Sample = std::conditional_t<std::is_void_v<Out>, In, Out>;
    std::vector<Sample> output(pixels * outputValuesPerPixel);
    ApplyTransform(transform, input.data(), output.data(), uint32_t(pixels));
    return output;
}

// The largest difference between two buffers of equal size.
template <typename T>
inline double MaxDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
    return worst;
}

}  // namespace cms::test
