// Whole OpenEXR files through the program's conversion road: the sample
// test chart at 6000 x 4000 written by the benchmark as RGBA HALF (the
// chart's 8-bit values over 255, alpha 1) with the Rec. 709
// "chromaticities", once in ZIP scan lines and once in PIZ tiles of
// 64 x 64, converted to the linear Adobe-like RGB behind "*argblin" with
// "exr/outbps" -2 (HALF kept) and 32 (FLOAT), with "favor_speed" 0 and 2.
//
//  - ExrFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; megapixels per second of the whole job.
//  - ExrPhases: the converter's line and tile loops done again here with a
//    clock around each library call and each transform, so that the time
//    splits into making the transform, decoding, transforming and encoding;
//    each phase's share.
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "formats/exr/attribute.h"
#include "formats/exr/channels.h"
#include "formats/exr/convert.h"
#include "color/policy.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <ImfChromaticitiesAttribute.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfTiledInputPart.h>
#include <ImfTiledOutputPart.h>
#include <half.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cms;
using namespace convertbench;

// Box2i includes its maximum corner, so the last pixel is (5999, 3999) for 6000 x 4000.
const Imath::Box2i kWindow(Imath::V2i(0, 0), Imath::V2i(kWidth - 1, kHeight - 1));

Imf::Header chartHeader(bool tiled)
{
    Imf::Header header(kWindow, kWindow);
    for (const char* c : {"R", "G", "B", "A"})
        header.channels().insert(c, Imf::Channel(Imf::HALF));
    header.insert("chromaticities", Imf::ChromaticitiesAttribute(Imf::Chromaticities()));
    header.setType(tiled ? Imf::TILEDIMAGE : Imf::SCANLINEIMAGE);
    header.compression() = tiled ? Imf::PIZ_COMPRESSION : Imf::ZIP_COMPRESSION;
    // The tile size must agree with the 64 used for the buffers and slices in convertOnce, which
    // does not read it from the header.
    if (tiled)
        header.setTileDescription(Imf::TileDescription(64, 64, Imf::ONE_LEVEL));
    return header;
}

// The sources, made once: [0] ZIP scan lines, [1] PIZ tiles.
const QString& source(int tiled)
{
    // The first call writes both files, whichever one is asked for. The rows call this before
    // their timed loop, so making the samples is not measured, and the attribute type is
    // registered before any EXR file is opened here.
    static const QString* paths = [] {
        static QString made[2];
        registerIccProfileAttribute();
        const std::vector<uint8_t>& rgb = chartPixels();
        // Every sample starts at 1, and the loop below overwrites only the first three of each
        // four, which leaves alpha opaque. A chart value of 255 becomes 1.0 and 128 about 0.502.
        std::vector<half> rgba(size_t(kWidth) * kHeight * 4, half(1.0f));
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
            for (size_t c = 0; c < 3; ++c)
                rgba[4 * p + c] = half(float(rgb[3 * p + c]) / 255.0f);
        for (int i = 0; i < 2; ++i) {
            made[i] = benchPath(i == 1 ? QStringLiteral("in/chart-tiled.exr")
                                       : QStringLiteral("in/chart.exr"));
            try {
                const Imf::Header header = chartHeader(i == 1);
                Imf::MultiPartOutputFile file(made[i].toUtf8().constData(), &header, 1);
                Imf::FrameBuffer frame;
                const char* names[] = {"R", "G", "B", "A"};
                // The channels are interleaved: a pixel is four halves of 2 bytes, hence a step of
                // 8 bytes, and a row is 48,000 bytes. Channel c starts c halves into the first
                // pixel.
                for (size_t c = 0; c < 4; ++c)
                    frame.insert(names[c],
                                 Imf::Slice(Imf::HALF, reinterpret_cast<char*>(rgba.data() + c),
                                            8, 8 * size_t(kWidth)));
                if (i == 1) {
                    Imf::TiledOutputPart part(file, 0);
                    part.setFrameBuffer(frame);
                    // Tile ranges include their ends. 6000 / 64 and 4000 / 64 round up to 94 and
                    // 63 tiles, the last column and row being partly filled.
                    part.writeTiles(0, part.numXTiles() - 1, 0, part.numYTiles() - 1);
                } else {
                    Imf::OutputPart part(file, 0);
                    part.setFrameBuffer(frame);
                    part.writePixels(kHeight);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "convert_bench: no OpenEXR sample: %s\n", e.what());
                std::exit(1);
            }
        }
        return made;
    }();
    return paths[tiled];
}

QSettings* configureRow(const benchmark::State& state)
{
    // Settings outlive a row, so all the keys this file varies or relies on are set each time. The
    // first argument is missing here because it picks the source file, not a setting.
    return configure({{"icc/output_prf", QStringLiteral("*argblin")},
                      {"exr/outbps", int(state.range(1))},
                      {"exr/compression", -2},
                      {"favor_speed", int(state.range(2))}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(0) ? "PIZ tiles" : "ZIP lines") + " to *argblin " +
                   std::to_string(state.range(1)) + " favor_speed " +
                   std::to_string(state.range(2)));
}

void ExrFile(benchmark::State& state)
{
    configureRow(state);
    // The source is an argument of the call, so it exists before the timed loop inside runFileJobs
    // starts.
    runFileJobs(state, source(int(state.range(0))));
    label(state);
}

// Lets a unique_ptr release the transform on every way out of convertOnce, exceptions included.
struct TransformDeleter {
    void operator()(Transform* transform) const { FreeTransform(transform); }
};

// One conversion of the one-part source into output, with the converter's
// buffers and slices; false when any step fails.
bool convertOnce(QSettings* settings, const QString& from, const QString& to, PhaseTimes* t)
{
    // OpenEXR reports its errors by throwing; the handler at the end turns them into the same
    // false as the checks in between.
    try {
        Clock::time_point start = Clock::now();
        Imf::MultiPartInputFile input(from.toUtf8().constData(), 1, true);
        Imf::Header header = input.header(0);
        uint32_t inputFormat = 0;
        Imf::ChannelList matched, others, outputChannels;
        int layers = 0;
        // Sorts the source's channels into those the transform reads and the others, which are
        // carried over as they are.
        if (!exrInputPixelFormat(header.channels(), inputFormat, matched, layers, others))
            return false;
        t->decode += seconds(start, Clock::now());

        start = Clock::now();
        const QString outputName = outputProfilePath(settings);
        SharedProfile output = openOutputProfileCached(outputName);
        QByteArray profile;
        if (!output || !embeddedProfileBytes(settings, outputName, profile))
            return false;
        const uint32_t outputFormat = exrOutputPixelFormat(
            output.get(), inputFormat, settingInt(settings, QStringLiteral("exr/outbps")));
        bool ok = false;
        exrOutputChannels(outputChannels, outputFormat, ok);
        // The source profile is taken from the header while it is still the source's own; the
        // output profile goes into that same header only afterwards.
        std::unique_ptr<Transform, TransformDeleter> transform(createTransform(
            settings, profileFromExrHeader(header), inputFormat, output.get(), outputFormat));
        if (!ok || !transform)
            return false;
        header.insert("iccProfile", iccProfileAttribute(profile.constData(), uint64_t(profile.size())));
        Imf::ChannelList channels = outputChannels;
        // The output holds the converted channels and the untouched others. The rest of the header
        // stays the source's, so window, part type, tile size and compression carry over to the
        // output.
        for (auto c = others.begin(); c != others.end(); ++c)
            channels.insert(c.name(), c.channel());
        header.channels() = channels;
        t->link += seconds(start, Clock::now());

        start = Clock::now();
        auto outputFile =
            std::make_unique<Imf::MultiPartOutputFile>(to.toUtf8().constData(), &header, 1);
        t->encode += seconds(start, Clock::now());
        const uint64_t inBytes = exrBytesPerPixel(matched);
        const uint64_t outBytes = exrBytesPerPixel(outputChannels);
        const uint64_t otherBytes = exrBytesPerPixel(others);
        const bool tiled = header.type() == Imf::TILEDIMAGE;
        // The buffers hold one tile of 4096 pixels or one line of 6000 and are refilled for each
        // step, so memory use does not grow with the image.
        const uint64_t pixels = tiled ? 64 * 64 : uint64_t(kWidth);
        std::vector<uint8_t> in(pixels * inBytes), out(pixels * outBytes), other(pixels * otherBytes);
        Imf::FrameBuffer read, written;
        if (tiled) {
            addImageSlices(read, matched, in.data(), inBytes, 64);
            // The other channels are read into and written from the same buffer, so they pass
            // through without the transform touching them.
            addImageSlices(read, others, other.data(), otherBytes, 64);
            addImageSlices(written, outputChannels, out.data(), outBytes, 64);
            addImageSlices(written, others, other.data(), otherBytes, 64);
            Imf::TiledInputPart inPart(input, 0);
            Imf::TiledOutputPart outPart(*outputFile, 0);
            // The slices point at fixed buffers, so setting them once before the loop serves every
            // tile.
            inPart.setFrameBuffer(read);
            outPart.setFrameBuffer(written);
            for (int m = 0; m < inPart.numYTiles(); ++m) {
                for (int c = 0; c < inPart.numXTiles(); ++c) {
                    const Clock::time_point a = Clock::now();
                    inPart.readTile(c, m);
                    // Each clock reading ends one phase and starts the next, so no time falls
                    // between decoding, transforming and encoding.
                    const Clock::time_point b = Clock::now();
                    // Edge tiles are transformed whole too: the last column has only 48 of 64
                    // pixels and the last row 32 of 64 lines. The leftover pixels are not written,
                    // but their time counts, about 24.26 million pixels transformed for an image
                    // of 24 million.
                    ApplyTransform(transform.get(), in.data(), out.data(), uint32_t(pixels));
                    const Clock::time_point d = Clock::now();
                    outPart.writeTile(c, m);
                    t->decode += seconds(a, b);
                    t->transform += seconds(b, d);
                    t->encode += seconds(d, Clock::now());
                }
            }
        } else {
            addLineSlices(read, matched, in.data(), inBytes, 0);
            addLineSlices(read, others, other.data(), otherBytes, 0);
            addLineSlices(written, outputChannels, out.data(), outBytes, 0);
            addLineSlices(written, others, other.data(), otherBytes, 0);
            Imf::InputPart inPart(input, 0);
            Imf::OutputPart outPart(*outputFile, 0);
            inPart.setFrameBuffer(read);
            outPart.setFrameBuffer(written);
            for (int y = 0; y < kHeight; ++y) {
                const Clock::time_point a = Clock::now();
                // ZIP packs 16 lines to a block, so the library's work comes in bursts rather than
                // evenly per line; the sums over the image are what count.
                inPart.readPixels(y);
                const Clock::time_point b = Clock::now();
                ApplyTransform(transform.get(), in.data(), out.data(), uint32_t(pixels));
                const Clock::time_point d = Clock::now();
                // writePixels continues from the line after the last one written, so the loop has
                // to run from the top down without gaps.
                outPart.writePixels(1);
                t->decode += seconds(a, b);
                t->transform += seconds(b, d);
                t->encode += seconds(d, Clock::now());
            }
        }
        // The library writes the chunk tables as its file object goes.
        start = Clock::now();
        // Destroyed by hand so that this last write falls between two clock readings and counts as
        // encoding. The output part ended with its block above, before the file it refers to.
        outputFile.reset();
        t->encode += seconds(start, Clock::now());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ExrPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    const QString& from = source(int(state.range(0)));
    const QString to = benchPath(QStringLiteral("out/phases.exr"));
    // Summed over all iterations; reportPhases divides by their number. Each iteration overwrites
    // the same output file.
    PhaseTimes total;
    for (auto _ : state) {
        if (!convertOnce(settings, from, to, &total)) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    label(state);
    reportPhases(state, total);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    // The names follow the order in which the rows read state.range: 0 picks the source, 1 the
    // output bits, 2 favor_speed. The loops give 2 x 2 x 2 = 8 rows for each benchmark.
    b->ArgNames({"tiled", "bits", "favor_speed"});
    for (int tiled = 0; tiled <= 1; ++tiled)
        for (int bits : {-2, 32})
            for (int favorSpeed : {0, 2})
                b->Args({tiled, bits, favorSpeed});
    // Real time also becomes the divisor of the MP/s rate, so work done on other threads is not
    // missed.
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// At least two seconds per row, so that conversions of a large file are repeated rather than
// judged by a very short run.
BENCHMARK(ExrFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(ExrPhases)->Apply(Arguments)->MinTime(2.0);

}  // namespace
