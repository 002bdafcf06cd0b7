// Fuzz target "webp": the input is a file. Its bytes are estimated
// (estimateWebpQuality, which must give -1..101), it is probed as the job
// list does (probeWebp), then converted as a job through processJob under
// settings picked by a hash of the input: each frame re-encoded lossless
// ("webp/quality" 13) or at its own estimated quality ("webp/recompress"
// false), metadata removed or kept, the profile embedded or not. Besides
// what every job must leave (app/conversion.h), it checks that a converted
// file decodes again, every frame of it, with as many frames as the
// source. Files whose canvas or a frame declares more than a megapixel
// are left alone: a few bytes of lossless bitstream can describe millions
// of pixels, and encoding them again would only time the codec.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "formats/webp/convert.h"
#include "formats/webp/quality.h"

#include <QFile>
#include <QString>

#include <algorithm>

#include <webp/decode.h>
#include <webp/mux.h>

namespace {

using cms::fuzz::Outcome;

// What a run decodes at most, per canvas and per frame.
constexpr uint64_t kLargestArea = uint64_t(1) << 20;

std::vector<appfuzz::Setting> choose(uint64_t hash)
{
    return {
        {"webp/recompress", bool(hash & 1)},
        {"webp/quality", 13},
        {"remove_info", bool(hash & 2)},
        {"dont_embed", bool(hash & 4)},
        // A file that fails stays failed: no copy stands in for an output.
        {"webp/unhandled", 0},
        {"unhandled", 0},
    };
}

// The number of frames the mux library reads in the bytes (0 when it does
// not read them); with decodeAll, only those that also decode to the size
// their header gives. largest: the largest area of the canvas and of any
// frame.
int framesOf(const uint8_t* data, size_t size, uint64_t* largest, bool decodeAll = false)
{
    *largest = 0;
    const WebPData bytes{data, size};
    WebPMux* mux = WebPMuxCreate(&bytes, 0);
    uint32_t flags = 0;
    if (!mux || WebPMuxGetFeatures(mux, &flags) != WEBP_MUX_OK) {
        WebPMuxDelete(mux);
        return 0;
    }
    int width = 0, height = 0;
    if (WebPMuxGetCanvasSize(mux, &width, &height) == WEBP_MUX_OK)
        *largest = uint64_t(width) * uint64_t(height);
    int frames = 1;
    if (flags & ANIMATION_FLAG)
        WebPMuxNumChunks(mux, WEBP_CHUNK_ANMF, &frames);
    int counted = 0;
    for (int i = 1; i <= frames; ++i) {
        WebPMuxFrameInfo frame{};
        if (WebPMuxGetFrame(mux, uint32_t(i), &frame) != WEBP_MUX_OK)
            continue;
        WebPBitstreamFeatures features;
        const WebPData& bitstream = frame.bitstream;
        if (WebPGetFeatures(bitstream.bytes, bitstream.size, &features) == VP8_STATUS_OK) {
            *largest = std::max(*largest, uint64_t(features.width) * uint64_t(features.height));
            if (decodeAll) {
                int w = 0, h = 0;
                uint8_t* pixels = WebPDecodeRGBA(bitstream.bytes, bitstream.size, &w, &h);
                counted += pixels && w == features.width && h == features.height;
                WebPFree(pixels);
            } else {
                ++counted;
            }
        }
        WebPDataClear(&frame.bitstream);
    }
    WebPMuxDelete(mux);
    return decodeAll ? counted : frames;
}

// The output, read back with the mux library as any reader of the format:
// as many frames as the source, each of which decodes to its size.
void checkOutput(const QString& path, int sourceFrames)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "cannot open the output %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    uint64_t largest = 0;
    const int frames = framesOf(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                size_t(bytes.size()), &largest, true);
    FUZZ_CHECK(frames == sourceFrames, "%d frames converted into %d readable ones", sourceFrames,
               frames);
}

Outcome RunWebp(const uint8_t* data, size_t size)
{
    const int estimate = estimateWebpQuality(data, size);
    FUZZ_CHECK(estimate >= WebpQuality::kUnknown && estimate <= WebpQuality::kLossless,
               "estimated quality %d", estimate);
    uint64_t largest = 0;
    const int sourceFrames = framesOf(data, size, &largest);
    if (largest > kLargestArea)
        return Outcome::Rejected;

    appfuzz::startProgram();
    QSettings* settings = appfuzz::settingsWith(choose(appfuzz::inputHash(data, size)));
    appfuzz::ScratchJob scratch(data, size, QStringLiteral("image.webp"));
    uint pixelFormat = 0;
    quint64 width = 0, height = 0;
    QString description, details, formatName;
    int profileKind = 0;
    const bool probed = probeWebp(scratch.source(), &pixelFormat, &width, &height, &description,
                                  &profileKind, &details, &formatName);
    FUZZ_CHECK(!probed || (width > 0 && height > 0 && pixelFormat != 0),
               "the probe took a file of %llux%llu pixels, format %u", width, height,
               pixelFormat);

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    FUZZ_CHECK(sourceFrames > 0, "a file the mux library does not read was converted");
    checkOutput(scratch.destination(), sourceFrames);
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("webp", RunWebp);
