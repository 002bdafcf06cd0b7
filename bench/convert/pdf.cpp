// Whole PDF documents through the program's conversion road: eight pages,
// each a 3-megapixel JPEG (/DCTDecode) RGB image of the sample test chart
// (2000 x 1500), to the CMYK press behind "*swop", with "favor_speed" 0 and
// 2, written plain and linearised.
//
//  - PdfFile: one job through processJob on the calling thread, as a task
//    of the pool runs it; image megapixels per second of the whole job.
//  - PdfPhases: the converter's own steps (read, register the images,
//    write) with the provider's clocks: the shares of decoding, of making
//    and applying the transforms and of encoding in the whole, the rest
//    being qpdf's reading and writing; and how often qpdf asked for each
//    image's data.
//
// Wall-clock time throughout: the threaded plug-in works on other threads
// than the one that is timed.
#include "common.h"

#include "sample_jpeg.h"

#include "formats/pdf/convert.h"
#include "formats/pdf/transformer.h"
#include "convert/jobmodel.h"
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

QSettings* configureRow(const benchmark::State& state)
{
    return configure({{"icc/output_prf", QStringLiteral("*swop")},
                      {"favor_speed", int(state.range(0))},
                      {"pdf/linearize", state.range(1) != 0}});
}

void label(benchmark::State& state)
{
    state.SetLabel("*swop favor_speed " + std::to_string(state.range(0)) +
                   (state.range(1) ? " linearised" : " plain"));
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
    pdf::ImageTransformer::Timings total;
    int images = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        SharedProfile output = openOutputProfileCached(QStringLiteral("*swop"));
        pdf::ProgressReporter progress(job.get());
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("chart", source().bytes.constData(),
                                   size_t(source().bytes.size()));
        std::vector<pdf::OwnedProfile> profiles;
        auto transformer = std::make_shared<pdf::ImageTransformer>(source().path, &progress);
        pdf::registerPageImages(settings, document, output.get(), transformer, profiles,
                                progress);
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
    state.counters["decode%"] = total.decode / whole * 100;
    state.counters["transform%"] = total.transform / whole * 100;
    state.counters["encode%"] = total.encode / whole * 100;
    state.counters["qpdf%"] = (whole - total.decode - total.transform - total.encode) / whole * 100;
    state.counters["calls/image"] = double(total.calls) / images;
    state.counters["conversions/image"] = double(total.conversions) / images;
    state.counters["MP/s"] =
        benchmark::Counter(kDocumentMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"favor_speed", "linearize"});
    for (int favorSpeed : {0, 2})
        for (int linearize : {0, 1})
            b->Args({favorSpeed, linearize});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(PdfFile)->Apply(Arguments)->MinTime(2.0);
BENCHMARK(PdfPhases)->Apply(Arguments)->MinTime(2.0);

}  // namespace
