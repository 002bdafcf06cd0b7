// Whole transforms on a 4-megapixel image: megapixels per second of each
// kind of conversion the program makes (RGB matrix-shaper pairs in 8, 16,
// half and float samples, an RGB chain through Lab tables, CMYK through the
// ink limiter, RGB to and from the synthetic press), unoptimised (the
// program's default) and optimised, on 1, 2, 4 and all workers of the
// threaded plug-in, as one call per image and one call per row; the time to
// create each transform; and two yardsticks on the same image: Qt's own
// colour conversion (QImage::convertToColorSpace, sRGB to an Adobe-like RGB)
// and memcpy of a buffer of the same size, the most any conversion could
// reach.
//
// Qt's conversion is only measured here; nothing of the engine or the
// program uses it.
#include "press_profile.h"
#include "threaded.h"

#include <benchmark/benchmark.h>

#include <QColorSpace>
#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace cms;

constexpr uint32_t Width = 2048;
constexpr uint32_t Height = 2048;
constexpr double Megapixels = double(Width) * Height / 1e6;

constexpr uint32_t Format(uint32_t space, uint32_t channels, uint32_t bytes, bool isFloat = false)
{
    return PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) |
           PixelFormat::Bytes(bytes) | (isFloat ? PixelFormat::Float : 0u);
}
constexpr uint32_t Rgb8 = Format(PixelSpace::Rgb, 3, 1);
constexpr uint32_t Rgba8 = Rgb8 | PixelFormat::Extra(1);
// Qt's RGB32 in memory: blue, green, red, then the unused alpha byte.
constexpr uint32_t Bgrx8 = Rgba8 | PixelFormat::Reverse | PixelFormat::ExtraFirst;
constexpr uint32_t Rgb16 = Format(PixelSpace::Rgb, 3, 2);
constexpr uint32_t RgbHalf = Format(PixelSpace::Rgb, 3, 2, true);
constexpr uint32_t RgbFloat = Format(PixelSpace::Rgb, 3, 4, true);
constexpr uint32_t Cmyk8 = Format(PixelSpace::Cmyk, 4, 1);
constexpr uint32_t Cmyk16 = Format(PixelSpace::Cmyk, 4, 2);

// CPU time of every thread of the process, in seconds.
double ProcessCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Counters beside the rate: the CPU time all threads spent on one run,
// and how many threads were busy on average. On a machine shared with other
// work, a call whose CPU time stays that of one thread but whose busy count
// stays below its workers was kept waiting for processors, not slowed by
// its own threads.
struct CpuMeter {
    double Cpu = ProcessCpuSeconds();
    std::chrono::steady_clock::time_point Wall = std::chrono::steady_clock::now();

    void Report(benchmark::State& state) const
    {
        const double cpu = ProcessCpuSeconds() - Cpu;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall).count();
        const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["cpu-ms/run"] = cpu * 1e3 / runs;
        state.counters["busy"] = wall > 0 ? cpu / wall : 0;
    }
};

uint32_t PixelBytes(uint32_t format)
{
    return (FormatChannels(format) + FormatExtra(format)) * FormatSampleSize(format);
}

// ---------------------------------------------------------------------------
// Profiles, made once

ProfileHandle* AdobeLikeProfile()
{
    ToneCurve* curve = BuildGammaCurve(nullptr, 2.19921875);
    const ToneCurve* curves[3] = {curve, curve, curve};
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries adobe = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    ProfileHandle* profile = BuildRgbProfile(&d65, &adobe, curves);
    DestroyToneCurve(curve);
    return profile;
}

// An abstract Lab profile that takes 15 % of the chroma away through a
// 17-point grid: an RGB chain through it is a chain of tables.
ProfileHandle* LabAdjustmentProfile()
{
    PipelineStage* grid = NewClutStage16(nullptr, 17, 3, 3, nullptr);
    SampleClut16(
        grid,
        [](const uint16_t in[], uint16_t out[], void*) {
            float lab[3];
            Words16ToFloats(in, lab, 3);
            lab[1] = 0.5f + (lab[1] - 0.5f) * 0.85f;
            lab[2] = 0.5f + (lab[2] - 0.5f) * 0.85f;
            FloatsToWords16(lab, out, 3);
            return 1;
        },
        nullptr, 0);
    ColorPipeline* table = NewPipeline(nullptr, 3, 3);
    InsertStage(table, StagePosition::Tail, grid);
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Abstract);
    SetProfileColorSpace(profile, SpaceSig::Lab);
    SetProfilePcs(profile, SpaceSig::Lab);
    StoreTag(profile, TagSig::AToB0, table);
    DestroyPipeline(table);
    return profile;
}

struct Profiles {
    ProfileHandle* Srgb = BuildSrgbProfile();
    ProfileHandle* AdobeLike = AdobeLikeProfile();
    ProfileHandle* LabAdjustment = LabAdjustmentProfile();
    ProfileHandle* InkLimiter = BuildInkLimitingLink(SpaceSig::Cmyk, 300.0);
    // The synthetic coated press: 16-bit tables both ways.
    ProfileHandle* Press = press::OpenPressProfile(
        press::BuildPressProfileBytes(nullptr, press::DefaultPressSettings));
};

const Profiles& SharedProfiles()
{
    static const Profiles profiles;
    return profiles;
}

// ---------------------------------------------------------------------------
// Worker counts: one context each, with the threaded plug-in

struct Workers {
    const char* Name;
    int32_t Count;  // -1: one per processor
};
const Workers WorkerCounts[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"all", -1}};

EngineContext* ContextWith(int32_t workers)
{
    static std::vector<std::pair<int32_t, EngineContext*>> contexts;
    for (auto& [count, context] : contexts)
        if (count == workers) return context;
    // Registration copies the record's settings, so one record serves all.
    EngineContext* context =
        CreateEngineContext(&ConfigureThreadedTransformsPlugin(workers, 0)->Base, nullptr);
    ConfigureThreadedTransformsPlugin(-1, 0);
    contexts.emplace_back(workers, context);
    return context;
}

// ---------------------------------------------------------------------------
// Conversions

enum class Chain { MatrixShaper, LabTables, InkLimiter, ToPress, FromPress };

struct Case {
    const char* Name;
    Chain Profiles;
    uint32_t InputFormat, OutputFormat;
    uint32_t Flags;
};

const Case Cases[] = {
    {"Rgb8", Chain::MatrixShaper, Rgb8, Rgb8, 0},
    {"Rgba8", Chain::MatrixShaper, Rgba8, Rgba8, TransformFlag::CopyExtraChannels},
    {"Rgb32Layout8", Chain::MatrixShaper, Bgrx8, Bgrx8, 0},
    {"Rgb8LabTables", Chain::LabTables, Rgb8, Rgb8, 0},
    {"Rgb16", Chain::MatrixShaper, Rgb16, Rgb16, 0},
    {"Cmyk8InkLimit", Chain::InkLimiter, Cmyk8, Cmyk8, 0},
    {"Cmyk16InkLimit", Chain::InkLimiter, Cmyk16, Cmyk16, 0},
    {"Rgb8ToPressCmyk8", Chain::ToPress, Rgb8, Cmyk8, 0},
    {"PressCmyk8ToRgb8", Chain::FromPress, Cmyk8, Rgb8, 0},
    {"RgbFloat", Chain::MatrixShaper, RgbFloat, RgbFloat, 0},
    {"RgbHalf", Chain::MatrixShaper, RgbHalf, RgbHalf, 0},
};

Transform* MakeTransform(EngineContext* context, const Case& c, bool optimised)
{
    const Profiles& p = SharedProfiles();
    const uint32_t flags = c.Flags | (optimised ? 0u : TransformFlag::NoOptimization);
    switch (c.Profiles) {
    case Chain::MatrixShaper: {
        ProfileHandle* chain[2] = {p.Srgb, p.AdobeLike};
        return NewTransformFromProfiles(context, chain, 2, c.InputFormat, c.OutputFormat,
                                        RenderingIntent::Perceptual, flags);
    }
    case Chain::LabTables: {
        ProfileHandle* chain[3] = {p.Srgb, p.LabAdjustment, p.AdobeLike};
        return NewTransformFromProfiles(context, chain, 3, c.InputFormat, c.OutputFormat,
                                        RenderingIntent::Perceptual, flags);
    }
    case Chain::InkLimiter: {
        ProfileHandle* chain[1] = {p.InkLimiter};
        return NewTransformFromProfiles(context, chain, 1, c.InputFormat, c.OutputFormat,
                                        RenderingIntent::Perceptual, flags);
    }
    case Chain::ToPress:
    case Chain::FromPress: {
        ProfileHandle* chain[2] = {p.Srgb, p.Press};
        if (c.Profiles == Chain::FromPress) std::swap(chain[0], chain[1]);
        return NewTransformFromProfiles(context, chain, 2, c.InputFormat, c.OutputFormat,
                                        RenderingIntent::Perceptual, flags);
    }
    }
    return nullptr;
}

// A photograph-like image: smooth gradients, a little noise, and flat
// areas where neighbouring pixels repeat. Sample v of pixel (x, y) in 0..1.
double ImageSample(uint32_t x, uint32_t y, uint32_t channel)
{
    const double u = double(x) / Width, v = double(y) / Height;
    const double flat = (x / 256 + y / 256) % 5 == 0 ? 0.0 : 1.0;
    const double noise = double((x * 7919u + y * 104729u + channel * 31u) % 97) / 97.0 - 0.5;
    const double base[4] = {u, v, 0.5 + 0.5 * std::sin(6.0 * u * v), 0.3 * (1.0 - u)};
    return std::clamp(base[channel % 4] + flat * 0.04 * noise, 0.0, 1.0);
}

// The image in the format's sample type, with its channels in memory order.
std::vector<uint8_t> MakeImage(uint32_t format)
{
    const uint32_t samples = FormatChannels(format) + FormatExtra(format);
    const uint32_t size = FormatSampleSize(format);
    std::vector<uint8_t> image(size_t(Width) * Height * samples * size);
    uint8_t* at = image.data();
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            for (uint32_t s = 0; s < samples; ++s, at += size) {
                const double v = ImageSample(x, y, s);
                if (IsFloatFormat(format) && size == 4) {
                    const float f = float(v);
                    std::memcpy(at, &f, 4);
                } else if (IsFloatFormat(format)) {
                    const uint16_t h = FloatToHalf(float(v));
                    std::memcpy(at, &h, 2);
                } else if (size == 2) {
                    const uint16_t w = uint16_t(std::lround(v * 65535.0));
                    std::memcpy(at, &w, 2);
                } else {
                    *at = uint8_t(std::lround(v * 255.0));
                }
            }
    return image;
}

void Apply(benchmark::State& state, const Case& c, bool optimised, int32_t workers, bool rows)
{
    Transform* t = MakeTransform(ContextWith(workers), c, optimised);
    if (!t) {
        state.SkipWithError("no transform");
        return;
    }
    const std::vector<uint8_t> in = MakeImage(c.InputFormat);
    std::vector<uint8_t> out(size_t(Width) * Height * PixelBytes(c.OutputFormat));
    const uint32_t lineIn = Width * PixelBytes(c.InputFormat);
    const uint32_t lineOut = Width * PixelBytes(c.OutputFormat);
    const CpuMeter meter;
    for (auto _ : state) {
        if (rows) {
            for (uint32_t y = 0; y < Height; ++y)
                ApplyTransform(t, &in[size_t(y) * lineIn], &out[size_t(y) * lineOut], Width);
        } else {
            ApplyTransformStrided(t, in.data(), out.data(), Width, Height, lineIn, lineOut, 0, 0);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    meter.Report(state);
    state.counters["Mpx/s"] =
        benchmark::Counter(Megapixels, benchmark::Counter::kIsIterationInvariantRate);
    FreeTransform(t);
}

void Create(benchmark::State& state, const Case& c, bool optimised)
{
    EngineContext* context = ContextWith(1);
    for (auto _ : state) {
        Transform* t = MakeTransform(context, c, optimised);
        if (!t) {
            state.SkipWithError("no transform");
            return;
        }
        FreeTransform(t);
    }
}

// ---------------------------------------------------------------------------
// Yardsticks

// Qt 6 converts an image in segments on QThreadPool::globalInstance(); its
// maximum thread count decides how many run at once.
void QtConvert(benchmark::State& state, QImage::Format qtFormat, uint32_t sameLayout,
               bool allThreads)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int previous = pool->maxThreadCount();
    pool->setMaxThreadCount(allThreads ? QThread::idealThreadCount() : 1);
    std::vector<uint8_t> pixels = MakeImage(sameLayout);
    QImage image(pixels.data(), int(Width), int(Height), qsizetype(Width) * 4, qtFormat);
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const CpuMeter meter;
    for (auto _ : state) {
        // The conversion works in place (RGB32) or on Qt's own copy in
        // another format (RGBA8888); either way the pixels it leaves cost the
        // same to convert again.
        image.setColorSpace(srgb);
        image.convertToColorSpace(adobe);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    meter.Report(state);
    state.counters["Mpx/s"] =
        benchmark::Counter(Megapixels, benchmark::Counter::kIsIterationInvariantRate);
    pool->setMaxThreadCount(previous);
}

void Memcpy(benchmark::State& state, uint32_t bytesPerPixel)
{
    const size_t size = size_t(Width) * Height * bytesPerPixel;
    std::vector<uint8_t> in(size, 0x5A), out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(Megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

// What the machine gives at this moment: a fixed amount of arithmetic cut
// into equal slices, the first on the calling thread and each other on a
// thread of its own, as the threaded plug-in does. On a machine shared with
// other work its N-thread speed-up is the ceiling for ours.
void Ceiling(benchmark::State& state, uint32_t threads)
{
    constexpr uint64_t Steps = 1u << 26;
    const auto slice = [](uint64_t from, uint64_t to, double* sum) {
        double s = 0;
        for (uint64_t i = from; i < to; ++i) s += std::sqrt(double(i));
        *sum = s;
    };
    std::vector<double> sums(threads);
    const CpuMeter meter;
    for (auto _ : state) {
        std::vector<std::thread> started;
        for (uint32_t k = 1; k < threads; ++k)
            started.emplace_back(slice, Steps * k / threads, Steps * (k + 1) / threads, &sums[k]);
        slice(0, Steps / threads, &sums[0]);
        for (std::thread& t : started) t.join();
        benchmark::DoNotOptimize(sums.data());
    }
    meter.Report(state);
}

// Our 8-bit conversion and Qt's must do the same work: the largest
// difference of any sample between them, on the benchmark image.
int LargestDifferenceFromQt(uint32_t format, QImage::Format qtFormat)
{
    const Case c = {"", Chain::MatrixShaper, format, format, 0};
    Transform* t = MakeTransform(ContextWith(1), c, true);
    if (!t) return -1;
    const std::vector<uint8_t> in = MakeImage(format);
    std::vector<uint8_t> ours(in);
    ApplyTransform(t, in.data(), ours.data(), Width * Height);
    FreeTransform(t);
    QImage image(in.data(), int(Width), int(Height), qsizetype(Width) * 4, qtFormat);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const QImage theirs = image.convertedToColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    int largest = 0;
    for (uint32_t y = 0; y < Height; ++y) {
        const uint8_t* a = &ours[size_t(y) * Width * 4];
        const uint8_t* b = theirs.constScanLine(int(y));
        for (uint32_t i = 0; i < Width * 4; ++i)
            if ((i & 3) != 3)  // alpha, or the unused byte of RGB32
                largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

void RegisterAll()
{
    for (const Case& c : Cases)
        for (const bool optimised : {false, true}) {
            const std::string name =
                std::string(c.Name) + (optimised ? "/optimised" : "/unoptimised");
            for (const bool rows : {false, true})
                for (const Workers& w : WorkerCounts)
                    benchmark::RegisterBenchmark(
                        ("Apply/" + name + (rows ? "/rows" : "/image") + "/workers:" + w.Name)
                            .c_str(),
                        [&c, optimised, w, rows](benchmark::State& s) {
                            Apply(s, c, optimised, w.Count, rows);
                        })
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
            const auto create = [&c, optimised](benchmark::State& s) { Create(s, c, optimised); };
            benchmark::RegisterBenchmark(("Create/" + name).c_str(), create)
                ->Unit(benchmark::kMicrosecond);
        }
    struct QtRow {
        const char* Name;
        QImage::Format Format;
        uint32_t Ours;
    };
    for (const QtRow& q : {QtRow{"RGB32", QImage::Format_RGB32, Bgrx8},
                           QtRow{"RGBA8888", QImage::Format_RGBA8888, Rgba8}})
        for (const bool all : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("Qt/") + q.Name + (all ? "/threads:all" : "/threads:1")).c_str(),
                [q, all](benchmark::State& s) { QtConvert(s, q.Format, q.Ours, all); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    for (const uint32_t threads : {1u, 2u, 4u, std::max(1u, std::thread::hardware_concurrency())})
        benchmark::RegisterBenchmark(("Ceiling/threads:" + std::to_string(threads)).c_str(),
                                     [threads](benchmark::State& s) { Ceiling(s, threads); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const uint32_t bytes : {3u, 4u, 6u, 8u, 12u})
        benchmark::RegisterBenchmark(("Memcpy/bytes-per-pixel:" + std::to_string(bytes)).c_str(),
                                     [bytes](benchmark::State& s) { Memcpy(s, bytes); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    benchmark::AddCustomContext("image", std::to_string(Width) + "x" + std::to_string(Height));
    benchmark::AddCustomContext(
        "largest difference from Qt, RGBA8888",
        std::to_string(LargestDifferenceFromQt(Rgba8, QImage::Format_RGBA8888)));
    benchmark::AddCustomContext(
        "largest difference from Qt, RGB32",
        std::to_string(LargestDifferenceFromQt(Bgrx8, QImage::Format_RGB32)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
