// Whole PDF documents through the program's conversion road: eight pages,
// each a 3-megapixel JPEG (/DCTDecode) RGB image of the sample test chart
// (2000 x 1500), and 1,000 Separation colour spaces in the pages'
// resources (half of them colours of the "*named" list, half stored
// directly in the resources, the others as objects of their own), to the
// CMYK press behind "*swop" and to "*srgb", with "favor_speed" 0 and 2,
// written plain and linearised, the output intent made.
//
//  - PdfFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; image megapixels per second of the whole job.
//  - PdfPhases: the converter's own steps (read, spot colours, register the
//    images, output intent, write) with a clock around the spot colours and
//    the provider's clocks: the shares of the spot colours, of decoding, of
//    making and applying the transforms and of encoding in the whole, the
//    rest being qpdf's reading and writing; and how often qpdf asked for
//    each image's data.
//  - PdfSpots: the spot-colour step alone, on a document read anew each
//    time (not timed).
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "sample_jpeg.h"

#include "formats/pdf/document.h"
#include "formats/pdf/intent.h"
#include "formats/pdf/spot.h"
#include "formats/pdf/transformer.h"
#include "convert/jobmodel.h"
#include "color/profiles.h"
#include "settings/profiles.h"

#include "engine.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace convertbench;

constexpr int kPages = 8;
constexpr int kImageWidth = 2000;
constexpr int kImageHeight = 1500;
constexpr double kDocumentMegapixels = double(kPages) * kImageWidth * kImageHeight / 1e6;
constexpr int kQuality = 92;
constexpr int kSeparations = 1000;

const char* const kOutputs[] = {"*swop", "*srgb"};

// The colorants of the "*named" list, as the converter keys them.
std::vector<std::string> namedKeys()
{
    std::vector<std::string> keys;
    cms::ProfileHandle* named = openProfile(QStringLiteral("*named"));
    const auto* list =
        named ? static_cast<const cms::NamedColorList*>(cms::LoadTag(named, cms::TagSig::NamedColor2))
              : nullptr;
    for (uint32_t i = 0; i < cms::CountNamedColors(list); ++i) {
        char name[cms::NamedColorNameSize], prefix[cms::NamedColorAffixSize],
            suffix[cms::NamedColorAffixSize];
        if (cms::GetNamedColor(list, i, name, prefix, suffix, nullptr, nullptr))
            keys.push_back(std::string("/") + (prefix[0] ? std::string(prefix) + " " : "") +
                           name + (suffix[0] ? " " + std::string(suffix) : ""));
    }
    cms::CloseProfileHandle(named);
    if (keys.empty()) {
        std::fprintf(stderr, "convert_bench: no named colours\n");
        std::exit(1);
    }
    return keys;
}

struct Source {
    QString path;
    QByteArray bytes;
};

// The document, made once: eight image objects of the same JPEG data, so
// that every page's image is converted.
const Source& source()
{
    static const Source made = [] {
        std::string error;
        const std::vector<uint8_t> jpeg =
            sample::chartJpeg(kImageWidth, kImageHeight, kQuality, &error);
        if (jpeg.empty()) {
            std::fprintf(stderr, "convert_bench: no sample: %s\n", error.c_str());
            std::exit(1);
        }
        QPDF pdf;
        pdf.emptyPDF();
        const std::string data(jpeg.begin(), jpeg.end());
        const std::vector<std::string> keys = namedKeys();
        int separation = 0;
        for (int i = 0; i < kPages; ++i) {
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, data);
            image.getDict().replaceKey(
                "/Type", QPDFObjectHandle::newName("/XObject"));
            image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(kImageWidth));
            image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(kImageHeight));
            image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            image.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 600 450] /Resources << /XObject << >> >> >>"));
            page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
            // Known and unknown colorants alternate; every other pair is
            // stored as an object of its own.
            QPDFObjectHandle spaces = QPDFObjectHandle::newDictionary();
            for (int k = 0; k < kSeparations / kPages; ++k, ++separation) {
                QPDFObjectHandle array = QPDFObjectHandle::parse(
                    "[/Separation /X /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                    "/C0 [0 0 0 0] /C1 [0 1 0.5 0] /N 1 >>]");
                const std::string colorant =
                    separation % 2 == 0 ? keys[size_t(separation / 2) % keys.size()]
                                        : "/Unlisted " + std::to_string(separation);
                array.setArrayItem(1, QPDFObjectHandle::newName(colorant));
                if ((separation / 2) % 2 == 1)
                    array = pdf.makeIndirectObject(array);
                spaces.replaceKey("/CS" + std::to_string(k), array);
            }
            page.getKey("/Resources").replaceKey("/ColorSpace", spaces);
            page.replaceKey("/Contents",
                            QPDFObjectHandle::newStream(&pdf, "q 600 0 0 450 0 0 cm /Im0 Do Q\n"));
            QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
        }
        std::string out;
        Pl_String sink("document", nullptr, out);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&sink);
        writer.write();
        Source s;
        s.bytes = QByteArray(out.data(), qsizetype(out.size()));
        s.path = writeBenchFile(QStringLiteral("in/chart.pdf"), s.bytes);
        return s;
    }();
    return made;
}

QString outputOf(const benchmark::State& state)
{
    return QString::fromLatin1(kOutputs[state.range(0)]);
}

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", outputOf(state)},
                      {"favor_speed", int(state.range(1))},
                      {"pdf/linearize", state.range(2) != 0}});
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(kOutputs[state.range(0)]) + " favor_speed " +
                   std::to_string(state.range(1)) + (state.range(2) ? " linearised" : " plain"));
}

void PdfFile(benchmark::State& state)
{
    configureRow(state);
    runFileJobs(state, source().path, kDocumentMegapixels);
    label(state);
}

void PdfPhases(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    TransformJobStateModel model;
    auto job = model.addJob(source().path, destinationOf(source().path), false);
    double whole = 0;
    double spots = 0;
    pdf::ImageTransformer::Timings total;
    int images = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        SharedProfile output = openOutputProfileCached(outputOf(state));
        pdf::ProgressReporter progress(job.get());
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("chart", source().bytes.constData(),
                                   size_t(source().bytes.size()));
        pdf::externalizeInlineImages(document);
        const Clock::time_point spotsStart = Clock::now();
        pdf::rewriteSpotColors(settings, document, output.get());
        spots += seconds(spotsStart, Clock::now());
        std::vector<pdf::OwnedProfile> profiles;
        auto transformer = std::make_shared<pdf::ImageTransformer>(source().path, &progress);
        pdf::registerPageImages(settings, document, output.get(), transformer, profiles,
                                progress);
        if (!pdf::embedOutputIntent(settings, document, outputOf(state))) {
            state.SkipWithError("no output intent");
            break;
        }
        Pl_Discard discard;
        QPDFWriter writer(document);
        writer.setOutputPipeline(&discard);
        pdf::setUpWriter(writer, document, settings);
        writer.write();
        whole += seconds(start, Clock::now());

        const pdf::ImageTransformer::Timings& t = transformer->timings();
        total.decode += t.decode;
        total.transform += t.transform;
        total.encode += t.encode;
        total.calls += t.calls;
        total.conversions += t.conversions;
        images += transformer->count();
    }
    label(state);
    const double n = double(state.iterations());
    if (n <= 0 || whole <= 0 || images == 0)
        return;
    state.counters["spots_ms"] = spots / n * 1e3;
    state.counters["spots%"] = spots / whole * 100;
    state.counters["decode%"] = total.decode / whole * 100;
    state.counters["transform%"] = total.transform / whole * 100;
    state.counters["encode%"] = total.encode / whole * 100;
    state.counters["qpdf%"] =
        (whole - spots - total.decode - total.transform - total.encode) / whole * 100;
    state.counters["calls/image"] = double(total.calls) / images;
    state.counters["conversions/image"] = double(total.conversions) / images;
    state.counters["MP/s"] =
        benchmark::Counter(kDocumentMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

// The spot-colour step alone: find the Separation arrays, make the mapper,
// load the named colours, rewrite the known ones.
void PdfSpots(benchmark::State& state)
{
    QSettings* settings = configureRow(state);
    SharedProfile output = openOutputProfileCached(outputOf(state));
    int rewritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("chart", source().bytes.constData(),
                                   size_t(source().bytes.size()));
        state.ResumeTiming();
        pdf::rewriteSpotColors(settings, document, output.get());
        state.PauseTiming();
        rewritten = 0;
        for (QPDFObjectHandle& object : document.getAllObjects()) {
            if (object.isStream() && object.getDict().getKey("/FunctionType").isInteger())
                ++rewritten;
        }
        state.ResumeTiming();
    }
    state.SetLabel(std::string(kOutputs[state.range(0)]));
    state.counters["rewritten"] = rewritten;
    state.counters["separations/s"] =
        benchmark::Counter(kSeparations, benchmark::Counter::kIsIterationInvariantRate);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"out", "favor_speed", "linearize"});
    for (int output = 0; output < 2; ++output)
        for (int favorSpeed : {0, 2})
            for (int linearize : {0, 1})
                b->Args({output, favorSpeed, linearize});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void SpotArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"out", "favor_speed", "linearize"});
    for (int output = 0; output < 2; ++output)
        b->Args({output, 0, 0});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(PdfFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(PdfPhases)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(PdfSpots)->Apply(SpotArguments)->MinTime(1.0);

}  // namespace
