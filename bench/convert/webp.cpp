// Whole WebP files through the program's conversion road: the sample chart
// at 24 megapixels written as a lossy WebP at quality 92, converted under
// the factory defaults (untagged, read as "*srgb") to the Adobe-like RGB of
// "*argb", re-encoded at quality 100 ("webp/recompress" true, the factory
// "webp/quality" 12) or at the quality estimated from the source
// ("webp/recompress" false), with "favor_speed" 0 and 2.
//
//  - WebpFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; megapixels per second of the whole job.
//  - WebpPhases: the converter's steps done again here (frame.h is the
//    converter's own code for them) with a clock around each, so that the
//    time splits into making the transform, decoding (the container and
//    the bitstream), transforming and encoding (the bitstream and the
//    assembled file); each phase's share of the whole.
//  - WebpAnimation: an animation of ten frames of 1 megapixel each, cut
//    from the chart, as one job; frames per second.
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "color/policy.h"
#include "formats/webp/container.h"
#include "formats/webp/frame.h"
#include "formats/webp/quality.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace cms;
using namespace convertbench;

constexpr int kQuality = 92;
constexpr int kFrames = 10;
constexpr int kFrameSide = 1000;  // 1 megapixel

QByteArray encodeLossy(const uint8_t* pixels, int width, int height, int stride)
{
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeRGB(pixels, width, height, stride, float(kQuality), &out);
    if (size == 0) {
        std::fprintf(stderr, "convert_bench: the WebP encoder failed\n");
        std::exit(1);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

struct Sources {
    QByteArray stillBytes;
    QString still;
    QString animation;
};

// Ten frames cut from the chart along its diagonal, each shown 100 ms.
QByteArray makeAnimation()
{
    const std::vector<uint8_t>& chart = chartPixels();
    const int stride = kWidth * 3;
    WebPMux* mux = WebPMuxNew();
    std::vector<QByteArray> frames;
    for (int i = 0; i < kFrames; ++i) {
        const int x = i * (kWidth - kFrameSide) / (kFrames - 1);
        const int y = i * (kHeight - kFrameSide) / (kFrames - 1);
        frames.push_back(encodeLossy(chart.data() + size_t(y) * stride + size_t(x) * 3,
                                     kFrameSide, kFrameSide, stride));
        WebPMuxFrameInfo frame{};
        frame.bitstream = {reinterpret_cast<const uint8_t*>(frames.back().constData()),
                           size_t(frames.back().size())};
        frame.duration = 100;
        frame.id = WEBP_CHUNK_ANMF;
        frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
        frame.blend_method = WEBP_MUX_NO_BLEND;
        WebPMuxPushFrame(mux, &frame, 1);
    }
    const WebPMuxAnimParams params{0xFFFFFFFF, 0};
    WebPMuxSetAnimationParams(mux, &params);
    WebPData assembled;
    WebPDataInit(&assembled);
    if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) {
        std::fprintf(stderr, "convert_bench: the animation was not assembled\n");
        std::exit(1);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes),
                           qsizetype(assembled.size));
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return bytes;
}

Sources* sources()
{
    static Sources* s = [] {
        auto* made = new Sources;
        made->stillBytes = encodeLossy(chartPixels().data(), kWidth, kHeight, kWidth * 3);
        made->still = writeBenchFile(QStringLiteral("in/photo.webp"), made->stillBytes);
        made->animation = writeBenchFile(QStringLiteral("in/animation.webp"), makeAnimation());
        return made;
    }();
    return s;
}

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", QStringLiteral("*argb")},
                      {"webp/recompress", state.range(0) != 0},
                      {"webp/quality", 12},
                      {"favor_speed", int(state.range(1))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(0) ? "recompress q100" : "estimated quality") +
                   " favor_speed " + std::to_string(state.range(1)));
}

void WebpFile(benchmark::State& state)
{
    configureRow(state);
    runFileJobs(state, sources()->still);
    label(state);
}

// One still frame through the converter's steps, each timed.
bool convertPhases(QSettings* settings, const QByteArray& source, bool recompress,
                   PhaseTimes* t)
{
    Clock::time_point start = Clock::now();
    const SharedProfile output = openOutputProfileCached(outputProfilePath(settings));
    Transform* transform =
        output ? createTransform(settings, defaultInputProfile(settings, int(PixelSpace::Rgb)),
                                 kWebpRgb, output.get(), kWebpRgb)
               : nullptr;
    Clock::time_point now = Clock::now();
    t->link += seconds(start, now);
    if (!transform)
        return false;

    start = now;
    FileBytes bytes;
    bytes.data.reset(new uint8_t[size_t(source.size())]);
    bytes.size = size_t(source.size());
    std::copy(source.begin(), source.end(), bytes.data.get());
    uint32_t flags = 0;
    MuxPtr mux = openMux(bytes, &flags);
    OwnedFrame frame;
    FramePixels decoded;
    bool ok = mux && WebPMuxGetFrame(mux.get(), 1, &frame.info) == WEBP_MUX_OK;
    const WebPData& bitstream = frame.info.bitstream;
    int quality = webpQualityForSetting(12);
    if (!recompress) {
        const int estimate = estimateWebpQuality(bitstream.bytes, bitstream.size);
        if (estimate != WebpQuality::kUnknown)
            quality = estimate;
    }
    ok = ok && decodeFrame(bitstream.bytes, bitstream.size, false, &decoded);
    frame.clearBitstream();
    now = Clock::now();
    t->decode += seconds(start, now);

    start = now;
    FramePixels converted;
    ok = ok && convertFrame(transform, decoded, &converted);
    now = Clock::now();
    t->transform += seconds(start, now);
    FreeTransform(transform);

    start = Clock::now();
    EncodedFrame encoded;
    MuxPtr assembly(WebPMuxNew());
    OwnedWebPData assembled;
    ok = ok && encodeFrame(converted, quality, &encoded);
    const WebPData image{encoded.bytes.get(), encoded.size};
    ok = ok && WebPMuxSetImage(assembly.get(), &image, 1) == WEBP_MUX_OK &&
         WebPMuxAssemble(assembly.get(), &assembled.data) == WEBP_MUX_OK;
    t->encode += seconds(start, Clock::now());
    return ok;
}

void WebpPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    PhaseTimes total;
    for (auto _ : state) {
        if (!convertPhases(settings, sources()->stillBytes, state.range(0) != 0, &total)) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    label(state);
    reportPhases(state, total);
}

void WebpAnimation(benchmark::State& state)
{
    configure({{"icc/output_prf", QStringLiteral("*argb")},
               {"webp/recompress", true},
               {"webp/quality", 12},
               {"favor_speed", int(state.range(0))}});
    runFileJobs(state, sources()->animation, kFrames * double(kFrameSide) * kFrameSide / 1e6);
    state.counters["frames/s"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("ten 1-megapixel frames, recompress q100 favor_speed " +
                   std::to_string(state.range(0)));
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"recompress", "favor_speed"});
    for (int recompress : {1, 0})
        for (int favorSpeed : {0, 2})
            b->Args({recompress, favorSpeed});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(WebpFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(WebpPhases)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(WebpAnimation)
    ->ArgName("favor_speed")
    ->Arg(0)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
