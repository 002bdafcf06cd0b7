// The accelerated plug-in's paths against the engine's own roads on the same
// buffers (a context without the plug-in, whose optimiser serves the same
// transform, and that context with optimisation turned off), each beside a
// memcpy of its input; and the whole-image yardstick: 8-bit RGB and RGBA
// from sRGB to an AdobeRGB-like space on one thread, the accelerated context
// against Qt's QImage::convertToColorSpace on the same pixels and a plain
// memcpy.
//
// Qt appears here only as a yardstick; the engine and its plug-ins never
// use it. Its conversion is held to one thread so that both sides do the
// same work.
#include "accelerated/common.h"

#include <QColorSpace>
#include <QImage>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

using namespace cms;

constexpr uint32_t Width = 1920;
constexpr uint32_t Height = 1080;
constexpr uint32_t Pixels = Width * Height;

constexpr uint32_t Format(uint32_t space, uint32_t channels, uint32_t bytes, bool isFloat = false)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) |
           PixelFormat::Bytes(bytes) | (isFloat ? PixelFormat::Float : 0u);
}
constexpr uint32_t Rgb8 = Format(PixelSpace::Rgb, 3, 1);
constexpr uint32_t Rgba8 = Rgb8 | PixelFormat::Extra(1);
constexpr uint32_t Bgra8 = Rgba8 | PixelFormat::Reverse | PixelFormat::ExtraFirst;
constexpr uint32_t Gray8 = Format(PixelSpace::Gray, 1, 1);
constexpr uint32_t Rgb15 = Format(PixelSpace::Rgb, 3, 2) | PixelFormat::FifteenBit;
constexpr uint32_t RgbFloat = Format(PixelSpace::Rgb, 3, 4, true);
constexpr uint32_t Rgb16 = Format(PixelSpace::Rgb, 3, 2);
constexpr uint32_t Cmyk8 = Format(PixelSpace::Cmyk, 4, 1);
constexpr uint32_t CmykFloat = Format(PixelSpace::Cmyk, 4, 4, true);
constexpr uint32_t LabFloat = Format(PixelSpace::Lab, 3, 4, true);

constexpr XyYColor D65 = {0.3127, 0.3290, 1.0};
constexpr Primaries SrgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
constexpr Primaries AdobePrimaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
constexpr double AdobeGamma = 2.19921875;

enum class Space {
    None,
    Srgb,
    AdobeLike,
    SrgbGamma22,
    Gray22,
    Gray18,
    LabAdjustment,  // an abstract Lab profile: a 17-point grid
    Lab,            // the Lab identity profile
    Press,          // a synthetic CMYK printer: 4 -> 3 and 3 -> 4 grids
    InkLimit,       // a CMYK device link that limits the ink to 300 %
};

ProfileHandle* TableProfile(ProfileClass kind, ColorSpaceCode space, ColorPipeline* aToB,
                            ColorPipeline* bToA)
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, kind);
    SetProfileColorSpace(profile, space);
    SetProfilePcs(profile, SpaceSig::Lab);
    if (aToB) StoreTag(profile, TagSig::AToB0, aToB);
    if (bToA) StoreTag(profile, TagSig::BToA0, bToA);
    DestroyPipeline(aToB);
    DestroyPipeline(bToA);
    return profile;
}

ColorPipeline* GridPipeline(uint32_t points, uint32_t inputs, uint32_t outputs,
                            GridSampler16 sampler)
{
    PipelineStage* grid = NewClutStage16(nullptr, points, inputs, outputs, nullptr);
    SampleClut16(grid, sampler, nullptr, 0);
    ColorPipeline* table = NewPipeline(nullptr, inputs, outputs);
    InsertStage(table, StagePosition::Tail, grid);
    return table;
}

// Takes 15 % of the chroma away: an RGB chain through it is a chain of
// tables.
int LabAdjustmentNode(const uint16_t in[], uint16_t out[], void*)
{
    float lab[3];
    Words16ToFloats(in, lab, 3);
    lab[1] = 0.5f + (lab[1] - 0.5f) * 0.85f;
    lab[2] = 0.5f + (lab[2] - 0.5f) * 0.85f;
    FloatsToWords16(lab, out, 3);
    return 1;
}

// A crude printer, smooth enough to stand for a real one: inks multiply
// the light of three primaries, which give unit Lab roughly; and back, the
// grey component partly replaced by black.
int PressToLabNode(const uint16_t in[], uint16_t out[], void*)
{
    float ink[4];
    Words16ToFloats(in, ink, 4);
    const float paper = 1.0f - 0.85f * ink[3];
    const float r = (1.0f - 0.9f * ink[0]) * paper;
    const float g = (1.0f - 0.9f * ink[1]) * paper;
    const float b = (1.0f - 0.9f * ink[2]) * paper;
    const float lab[3] = {std::cbrt(0.3f * r + 0.6f * g + 0.1f * b),
                          0.5f + 0.4f * (r - g), 0.5f + 0.4f * (g - b)};
    FloatsToWords16(lab, out, 3);
    return 1;
}

int LabToPressNode(const uint16_t in[], uint16_t out[], void*)
{
    float lab[3];
    Words16ToFloats(in, lab, 3);
    const float y = lab[0] * lab[0] * lab[0];
    const float g = y - 0.3f * (lab[1] - 0.5f) / 0.4f + 0.1f * (lab[2] - 0.5f) / 0.4f;
    const float r = g + (lab[1] - 0.5f) / 0.4f;
    const float b = g - (lab[2] - 0.5f) / 0.4f;
    float ink[4] = {1.0f - r, 1.0f - g, 1.0f - b, 0.0f};
    for (float& v : ink) v = std::clamp(v, 0.0f, 1.0f);
    ink[3] = 0.6f * std::min({ink[0], ink[1], ink[2]});
    for (int c = 0; c < 3; ++c) ink[c] = std::clamp(ink[c] - ink[3], 0.0f, 1.0f);
    FloatsToWords16(ink, out, 4);
    return 1;
}

ProfileHandle* MakeProfile(Space space)
{
    switch (space) {
    case Space::None: return nullptr;
    case Space::LabAdjustment:
        return TableProfile(ProfileClass::Abstract, SpaceSig::Lab,
                            GridPipeline(17, 3, 3, LabAdjustmentNode), nullptr);
    case Space::Lab: return BuildLabV4Profile(nullptr);
    case Space::Press:
        return TableProfile(ProfileClass::Output, SpaceSig::Cmyk,
                            GridPipeline(9, 4, 3, PressToLabNode),
                            GridPipeline(17, 3, 4, LabToPressNode));
    case Space::InkLimit: return BuildInkLimitingLink(SpaceSig::Cmyk, 300.0);
    case Space::Srgb: return BuildSrgbProfile();
    case Space::AdobeLike:
    case Space::SrgbGamma22: {
        const bool adobe = space == Space::AdobeLike;
        ToneCurve* curve = BuildGammaCurve(nullptr, adobe ? AdobeGamma : 2.2);
        const ToneCurve* curves[3] = {curve, curve, curve};
        ProfileHandle* p = BuildRgbProfile(&D65, adobe ? &AdobePrimaries : &SrgbPrimaries, curves);
        DestroyToneCurve(curve);
        return p;
    }
    case Space::Gray22:
    case Space::Gray18: {
        ToneCurve* curve = BuildGammaCurve(nullptr, space == Space::Gray22 ? 2.2 : 1.8);
        ProfileHandle* p = BuildGrayProfile(&D65, curve);
        DestroyToneCurve(curve);
        return p;
    }
    }
    return nullptr;
}

// A photograph-like image: smooth gradients with a little noise.
std::vector<uint8_t> Image(uint32_t samples)
{
    std::vector<uint8_t> bytes(size_t(Pixels) * samples);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            uint8_t* p = &bytes[(size_t(y) * Width + x) * samples];
            const int base[4] = {int(x * 255 / Width), int(y * 255 / Height),
                                 int((x + y) * 255 / (Width + Height)), 255};
            for (uint32_t c = 0; c < samples; ++c)
                p[c] = uint8_t(std::clamp(base[c % 4] + (c < 3 ? noise(random) : 0), 0, 255));
        }
    return bytes;
}

// The same image in 15-bit or float samples.
std::vector<uint16_t> FifteenBitImage()
{
    const std::vector<uint8_t> bytes = Image(3);
    std::vector<uint16_t> words(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) words[i] = uint16_t(bytes[i] * 32768u / 255u);
    return words;
}

std::vector<float> FloatImage(uint32_t samples)
{
    const std::vector<uint8_t> bytes = Image(samples);
    std::vector<float> values(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) values[i] = bytes[i] / 255.0f;
    return values;
}

// Stock is the engine's optimised road; Unoptimised the same context with
// TransformFlag::NoOptimization (the pipeline evaluated stage by stage).
enum class Road { Accelerated, Stock, Unoptimised };

struct Case {
    Space From;
    Space To;  // None: the chain is From alone (a device link)
    uint32_t Input;
    uint32_t Output;
    uint32_t Flags;
    bool NoSse2;  // the integer 8-bit path instead of the SSE2 one
    Space Via = Space::None;  // a profile between the two
};

// One whole image per iteration, as one call of Height lines.
template <typename In, typename Out>
void RunTransform(benchmark::State& state, const Case& c, Road road, const std::vector<In>& input)
{
    if (c.NoSse2) OverrideSse2ForTesting(0);
    EngineContext* context =
        CreateEngineContext(road == Road::Accelerated ? GetAcceleratedTransformsPlugin() : nullptr,
                            nullptr);
    ProfileHandle* chain[3] = {};
    uint32_t count = 0;
    for (Space space : {c.From, c.Via, c.To})
        if (space != Space::None) chain[count++] = MakeProfile(space);
    const uint32_t flags =
        c.Flags | (road == Road::Unoptimised ? TransformFlag::NoOptimization : 0u);
    Transform* t = NewTransformFromProfiles(context, chain, count, c.Input, c.Output, 0, flags);
    OverrideSse2ForTesting(-1);
    if (!t) {
        state.SkipWithError("no transform");
    } else {
        const uint32_t inSamples = FormatChannels(c.Input) + FormatExtra(c.Input);
        const uint32_t outSamples = FormatChannels(c.Output) + FormatExtra(c.Output);
        std::vector<Out> output(size_t(Pixels) * outSamples);
        const uint32_t inLine = uint32_t(Width * inSamples * sizeof(In));
        const uint32_t outLine = uint32_t(Width * outSamples * sizeof(Out));
        for (auto _ : state) {
            ApplyTransformStrided(t, input.data(), output.data(), Width, Height, inLine, outLine,
                                  0, 0);
            benchmark::DoNotOptimize(output.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * Pixels);
        state.SetLabel(QueryTransformPluginData(t) ? "fast path" : "stock");
    }
    FreeTransform(t);
    for (uint32_t i = 0; i < count; ++i) CloseProfileHandle(chain[i]);
    DestroyEngineContext(context);
}

// ---------------------------------------------------------------------------
// Each path against the stock road

const std::vector<uint8_t>& Rgb8Image()
{
    static const std::vector<uint8_t> image = Image(3);
    return image;
}
const std::vector<uint8_t>& Rgba8Image()
{
    static const std::vector<uint8_t> image = Image(4);
    return image;
}
const std::vector<uint8_t>& Gray8Image()
{
    static const std::vector<uint8_t> image = Image(1);
    return image;
}

const Case SrgbToAdobe8 = {Space::Srgb, Space::AdobeLike, Rgb8, Rgb8, 0, false};
const Case SrgbToAdobe8Integer = {Space::Srgb, Space::AdobeLike, Rgb8, Rgb8, 0, true};
const Case SrgbToAdobeRgba8 = {Space::Srgb, Space::AdobeLike, Rgba8, Rgba8,
                               TransformFlag::CopyExtraChannels, false};
const Case SrgbToAdobeBgra8 = {Space::Srgb, Space::AdobeLike, Bgra8, Bgra8,
                               TransformFlag::CopyExtraChannels, false};
const Case ByteCurves = {Space::Srgb, Space::SrgbGamma22, Rgb8, Rgb8, 0, false};
const Case ByteCopy = {Space::Srgb, Space::Srgb, Rgb8, Rgb8, 0, false};
const Case GrayCurves = {Space::Gray22, Space::Gray18, Gray8, Gray8, 0, false};
const Case FifteenBit = {Space::Srgb, Space::AdobeLike, Rgb15, Rgb15, 0, false};
const Case FloatCurves = {Space::Srgb, Space::SrgbGamma22, RgbFloat, RgbFloat, 0, false};
const Case FloatMatrixShaper = {Space::Srgb, Space::AdobeLike, RgbFloat, RgbFloat, 0, false};

void BM_ByteMatrixShaperSse2(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobe8, r, Rgb8Image());
}
void BM_ByteMatrixShaperInteger(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobe8Integer, r, Rgb8Image());
}
void BM_ByteMatrixShaperRgba(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobeRgba8, r, Rgba8Image());
}
void BM_ByteCurves(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, ByteCurves, r, Rgb8Image());
}
void BM_ByteCopy(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, ByteCopy, r, Rgb8Image());
}
void BM_GrayByteCurves(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, GrayCurves, r, Gray8Image());
}
void BM_FifteenBitMatrixShaper(benchmark::State& s, Road r)
{
    static const std::vector<uint16_t> image = FifteenBitImage();
    // The stock roads need the plug-in's 15-bit formatters: they are the same
    // context with the fast paths declined.
    Case c = FifteenBit;
    if (r != Road::Accelerated) c.Flags |= TransformFlag::NoAcceleration;
    if (r == Road::Unoptimised) c.Flags |= TransformFlag::NoOptimization;
    RunTransform<uint16_t, uint16_t>(s, c, Road::Accelerated, image);
}
void BM_FloatCurves(benchmark::State& s, Road r)
{
    static const std::vector<float> image = FloatImage(3);
    RunTransform<float, float>(s, FloatCurves, r, image);
}
void BM_FloatMatrixShaper(benchmark::State& s, Road r)
{
    static const std::vector<float> image = FloatImage(3);
    RunTransform<float, float>(s, FloatMatrixShaper, r, image);
}

#define PATH_ROWS(name)                                                                 \
    BENCHMARK_CAPTURE(name, accelerated, Road::Accelerated)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(name, stock, Road::Stock)->Unit(benchmark::kMillisecond);             \
    BENCHMARK_CAPTURE(name, unoptimised, Road::Unoptimised)->Unit(benchmark::kMillisecond)

PATH_ROWS(BM_ByteMatrixShaperSse2);
PATH_ROWS(BM_ByteMatrixShaperInteger);
PATH_ROWS(BM_ByteMatrixShaperRgba);
PATH_ROWS(BM_ByteCurves);
PATH_ROWS(BM_ByteCopy);
PATH_ROWS(BM_GrayByteCurves);
PATH_ROWS(BM_FifteenBitMatrixShaper);
PATH_ROWS(BM_FloatCurves);
PATH_ROWS(BM_FloatMatrixShaper);

// ---------------------------------------------------------------------------
// The grid paths: chains through tables, which only a grid can join

// The same image in 16-bit samples, and in CMYK and Lab numbers.
std::vector<uint16_t> WordImage()
{
    const std::vector<uint8_t> bytes = Image(3);
    std::vector<uint16_t> words(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) words[i] = uint16_t(bytes[i] * 257u);
    return words;
}

std::vector<float> PercentImage(uint32_t samples)
{
    std::vector<float> values = FloatImage(samples);
    for (float& v : values) v *= 100.0f;
    return values;
}

std::vector<float> LabImage()
{
    std::vector<float> values = FloatImage(3);
    for (size_t i = 0; i < values.size(); i += 3) {
        values[i] *= 100.0f;
        values[i + 1] = values[i + 1] * 200.0f - 100.0f;
        values[i + 2] = values[i + 2] * 200.0f - 100.0f;
    }
    return values;
}

const Case TablesRgb8 = {Space::Srgb, Space::AdobeLike, Rgb8, Rgb8, 0, false,
                         Space::LabAdjustment};
const Case TablesRgb16 = {Space::Srgb, Space::AdobeLike, Rgb16, Rgb16, 0, false,
                          Space::LabAdjustment};
const Case TablesRgbFloat = {Space::Srgb, Space::AdobeLike, RgbFloat, RgbFloat, 0, false,
                             Space::LabAdjustment};
const Case RgbToPressFloat = {Space::Srgb, Space::Press, RgbFloat, CmykFloat, 0, false};
const Case PressToRgbFloat = {Space::Press, Space::Srgb, CmykFloat, RgbFloat, 0, false};
const Case LabToRgbFloat = {Space::Lab, Space::AdobeLike, LabFloat, RgbFloat, 0, false};
// 8-bit CMYK: the byte grid path.
const Case InkLimit8 = {Space::InkLimit, Space::None, Cmyk8, Cmyk8, 0, false};
const Case RgbToPress8 = {Space::Srgb, Space::Press, Rgb8, Cmyk8, 0, false};
const Case PressToRgb8 = {Space::Press, Space::Srgb, Cmyk8, Rgb8, 0, false};

const std::vector<uint8_t>& Cmyk8Image()
{
    static const std::vector<uint8_t> image = Image(4);
    return image;
}

void BM_GridBytePrelinearised(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, TablesRgb8, r, Rgb8Image());
}
void BM_GridWordRgb(benchmark::State& s, Road r)
{
    static const std::vector<uint16_t> image = WordImage();
    RunTransform<uint16_t, uint16_t>(s, TablesRgb16, r, image);
}
void BM_GridFloatRgb(benchmark::State& s, Road r)
{
    static const std::vector<float> image = FloatImage(3);
    RunTransform<float, float>(s, TablesRgbFloat, r, image);
}
void BM_GridFloatRgbToCmyk(benchmark::State& s, Road r)
{
    static const std::vector<float> image = FloatImage(3);
    RunTransform<float, float>(s, RgbToPressFloat, r, image);
}
void BM_GridFloatCmyk(benchmark::State& s, Road r)
{
    static const std::vector<float> image = PercentImage(4);
    RunTransform<float, float>(s, PressToRgbFloat, r, image);
}
void BM_GridFloatLab(benchmark::State& s, Road r)
{
    static const std::vector<float> image = LabImage();
    RunTransform<float, float>(s, LabToRgbFloat, r, image);
}
void BM_Cmyk8InkLimit(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, InkLimit8, r, Cmyk8Image());
}
void BM_Rgb8ToCmyk8(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, RgbToPress8, r, Rgb8Image());
}
void BM_Cmyk8ToRgb8(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, PressToRgb8, r, Cmyk8Image());
}

// 16-bit matrix-shaper: sRGB to the Adobe-like space.
const Case SrgbToAdobe16 = {Space::Srgb, Space::AdobeLike, Rgb16, Rgb16, 0, false};
void BM_WordMatrixShaper(benchmark::State& s, Road r)
{
    static const std::vector<uint16_t> image = WordImage();
    RunTransform<uint16_t, uint16_t>(s, SrgbToAdobe16, r, image);
}
// Inverted (Adobe) CMYK, as the JPEG converter writes and reads it.
const Case RgbToInvertedPress8 = {Space::Srgb, Space::Press, Rgb8,
                                  Cmyk8 | PixelFormat::Inverted, 0, false};
const Case PressToPress8 = {Space::Press, Space::Press, Cmyk8, Cmyk8, 0, false};
void BM_Rgb8ToInvertedCmyk8(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, RgbToInvertedPress8, r, Rgb8Image());
}
void BM_Cmyk8ToCmyk8(benchmark::State& s, Road r)
{
    RunTransform<uint8_t, uint8_t>(s, PressToPress8, r, Cmyk8Image());
}

PATH_ROWS(BM_WordMatrixShaper);
PATH_ROWS(BM_Rgb8ToInvertedCmyk8);
PATH_ROWS(BM_Cmyk8ToCmyk8);
PATH_ROWS(BM_GridBytePrelinearised);
PATH_ROWS(BM_GridWordRgb);
PATH_ROWS(BM_GridFloatRgb);
PATH_ROWS(BM_GridFloatRgbToCmyk);
PATH_ROWS(BM_GridFloatCmyk);
PATH_ROWS(BM_GridFloatLab);
PATH_ROWS(BM_Cmyk8InkLimit);
PATH_ROWS(BM_Rgb8ToCmyk8);
PATH_ROWS(BM_Cmyk8ToRgb8);

// A memcpy of an input image of each size the rows above read, for scale
// (bytes per pixel as the argument).
void BM_MemcpyInput(benchmark::State& state)
{
    const size_t bytes = size_t(Pixels) * size_t(state.range(0));
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Pixels);
}
BENCHMARK(BM_MemcpyInput)->Arg(1)->Arg(3)->Arg(4)->Arg(6)->Arg(12)->Arg(16)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The yardstick: a whole 8-bit image, one thread

QColorSpace AdobeLikeSpace()
{
    return QColorSpace(QPointF(D65.x, D65.y), QPointF(0.64, 0.33), QPointF(0.21, 0.71),
                       QPointF(0.15, 0.06), QColorSpace::TransferFunction::Gamma,
                       float(AdobeGamma));
}

// Qt converts in place; each iteration labels the buffer sRGB again, which
// touches no pixel. Its 8-bit RGB road makes temporary 32-bit images: one
// large block freed first lets the C library keep such blocks on its heap,
// as in any program that has run a while, instead of mapping fresh pages
// for every image (which made that row three to four times slower when it
// ran first).
void QtConvert(benchmark::State& state, QImage::Format format, const std::vector<uint8_t>& bytes,
               int bytesPerPixel)
{
    void* warm = std::malloc(size_t(16) << 20);
    benchmark::DoNotOptimize(warm);
    std::free(warm);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QImage image(int(Width), int(Height), format);
    for (uint32_t y = 0; y < Height; ++y)
        std::memcpy(image.scanLine(int(y)), &bytes[size_t(y) * Width * bytesPerPixel],
                    size_t(Width) * bytesPerPixel);
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace adobe = AdobeLikeSpace();
    for (auto _ : state) {
        image.setColorSpace(srgb);
        image.convertToColorSpace(adobe);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Pixels);
}

void BM_WholeImage_Rgb8_Accelerated(benchmark::State& s)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobe8, Road::Accelerated, Rgb8Image());
}
void BM_WholeImage_Rgb8_QtRgb888(benchmark::State& s)
{
    QtConvert(s, QImage::Format_RGB888, Rgb8Image(), 3);
}
void BM_WholeImage_Rgba8_Accelerated(benchmark::State& s)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobeRgba8, Road::Accelerated, Rgba8Image());
}
void BM_WholeImage_Rgba8_QtRgba8888(benchmark::State& s)
{
    QtConvert(s, QImage::Format_RGBA8888, Rgba8Image(), 4);
}
// Qt's own 32-bit layout (B, G, R, A in memory on little-endian machines).
void BM_WholeImage_Bgra8_Accelerated(benchmark::State& s)
{
    RunTransform<uint8_t, uint8_t>(s, SrgbToAdobeBgra8, Road::Accelerated, Rgba8Image());
}
void BM_WholeImage_Bgra8_QtArgb32(benchmark::State& s)
{
    QtConvert(s, QImage::Format_ARGB32, Rgba8Image(), 4);
}

// 16-bit and float RGB with a fourth, unused sample: Qt's RGBX64 and
// RGBX32FPx4 against ours on the same samples (the fourth copied).
constexpr uint32_t Rgbx16 = Rgb16 | PixelFormat::Extra(1);
constexpr uint32_t RgbxFloat = RgbFloat | PixelFormat::Extra(1);
const Case SrgbToAdobeRgbx16 = {Space::Srgb, Space::AdobeLike, Rgbx16, Rgbx16,
                                TransformFlag::CopyExtraChannels, false};
const Case SrgbToAdobeRgbxFloat = {Space::Srgb, Space::AdobeLike, RgbxFloat, RgbxFloat,
                                   TransformFlag::CopyExtraChannels, false};

const std::vector<uint16_t>& Rgbx16Image()
{
    static const std::vector<uint16_t> image = [] {
        const std::vector<uint8_t>& bytes = Rgba8Image();
        std::vector<uint16_t> words(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) words[i] = uint16_t(bytes[i] * 257u);
        return words;
    }();
    return image;
}
const std::vector<float>& RgbxFloatImage()
{
    static const std::vector<float> image = FloatImage(4);
    return image;
}
template <typename T>
std::vector<uint8_t> AsBytes(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

void BM_WholeImage_Rgbx16_Accelerated(benchmark::State& s)
{
    RunTransform<uint16_t, uint16_t>(s, SrgbToAdobeRgbx16, Road::Accelerated, Rgbx16Image());
}
void BM_WholeImage_Rgbx16_QtRgbx64(benchmark::State& s)
{
    static const std::vector<uint8_t> bytes = AsBytes(Rgbx16Image());
    QtConvert(s, QImage::Format_RGBX64, bytes, 8);
}
void BM_WholeImage_RgbxFloat_Accelerated(benchmark::State& s)
{
    RunTransform<float, float>(s, SrgbToAdobeRgbxFloat, Road::Accelerated, RgbxFloatImage());
}
void BM_WholeImage_RgbxFloat_QtRgbx32FPx4(benchmark::State& s)
{
    static const std::vector<uint8_t> bytes = AsBytes(RgbxFloatImage());
    QtConvert(s, QImage::Format_RGBX32FPx4, bytes, 16);
}

void Memcpy(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Pixels);
}
void BM_WholeImage_Rgb8_Memcpy(benchmark::State& s)
{
    Memcpy(s, Rgb8Image());
}
void BM_WholeImage_Rgba8_Memcpy(benchmark::State& s)
{
    Memcpy(s, Rgba8Image());
}
void BM_WholeImage_Rgbx16_Memcpy(benchmark::State& s)
{
    static const std::vector<uint8_t> bytes = AsBytes(Rgbx16Image());
    Memcpy(s, bytes);
}
void BM_WholeImage_RgbxFloat_Memcpy(benchmark::State& s)
{
    static const std::vector<uint8_t> bytes = AsBytes(RgbxFloatImage());
    Memcpy(s, bytes);
}

// Qt runs its conversion on a pool thread while the calling thread waits:
// wall time is the measure of every row, and the CPU time of the whole
// process shows that one thread did the work.
#define WHOLE_IMAGE_ROW(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
WHOLE_IMAGE_ROW(BM_WholeImage_Rgb8_Accelerated);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgb8_QtRgb888);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgb8_Memcpy);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgba8_Accelerated);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgba8_QtRgba8888);
WHOLE_IMAGE_ROW(BM_WholeImage_Bgra8_Accelerated);
WHOLE_IMAGE_ROW(BM_WholeImage_Bgra8_QtArgb32);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgba8_Memcpy);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgbx16_Accelerated);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgbx16_QtRgbx64);
WHOLE_IMAGE_ROW(BM_WholeImage_Rgbx16_Memcpy);
WHOLE_IMAGE_ROW(BM_WholeImage_RgbxFloat_Accelerated);
WHOLE_IMAGE_ROW(BM_WholeImage_RgbxFloat_QtRgbx32FPx4);
WHOLE_IMAGE_ROW(BM_WholeImage_RgbxFloat_Memcpy);

}  // namespace
