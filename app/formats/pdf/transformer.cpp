/*
 * Converts image samples late, when qpdf asks for the stream data of a registered image.
 * Registration stores a copy of the original stream with the formats and profiles to use, and
 * makes the transformer the image's data provider. A request then decodes the copy, expands a
 * palette or a Lab range where there is one, runs the colour transform and compresses the result
 * as JPEG if wanted. The last result is kept, so repeated requests for one image in a row convert
 * it only once. An image must be registered before its data is requested.
 */
#include "formats/pdf/transformer.h"

#include "formats/pdf/exception.h"
#include "formats/pdf/streamdata.h"
#include "color/policy.h"

#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_String.hh>

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

using namespace cms;

namespace pdf {

namespace {

struct TransformFreer {
    void operator()(Transform* transform) const { FreeTransform(transform); }
};
using OwnedTransform = std::unique_ptr<Transform, TransformFreer>;

using Clock = std::chrono::steady_clock;

// Adds the time since start to total; the time now.
Clock::time_point lap(Clock::time_point start, double& total)
{
    const Clock::time_point now = Clock::now();
    total += std::chrono::duration<double>(now - start).count();
    return now;
}

// Computed in 64 bits, so that the products with width and height in convert do not wrap at 32.
uint64_t pixelBytes(uint32_t format)
{
    return uint64_t(FormatChannels(format)) * FormatSampleSize(format);
}

// The palette entry of each index; an index past the lookup takes its last
// entry.
std::string expandPalette(const std::string& indices, const std::string& palette,
                          uint64_t entryBytes, uint64_t pixels)
{
    // Needs at least one whole entry, or entries - 1 would wrap. A 6-byte RGB palette of 8-bit
    // samples has two entries, so index 7 is read as index 1.
    const uint64_t entries = palette.size() / entryBytes;
    std::string expanded(size_t(pixels * entryBytes), '\0');
    char* out = expanded.data();
    for (uint64_t i = 0; i < pixels; ++i) {
        const uint64_t index = std::min<uint64_t>(uint8_t(indices[size_t(i)]), entries - 1);
        std::memcpy(out, palette.data() + index * entryBytes, size_t(entryBytes));
        out += entryBytes;
    }
    return expanded;
}

// Lab samples of 8 or 16 bits (big-endian) through the colour space's range
// into L*, a*, b* doubles.
std::vector<double> labThroughRange(const std::string& samples, uint32_t storedFormat,
                                    uint64_t pixels, const LabRange& range)
{
    const bool wide = FormatBytes(storedFormat) == 2;
    const double top = wide ? 65535.0 : 255.0;
    const auto* in = reinterpret_cast<const uint8_t*>(samples.data());
    std::vector<double> lab(size_t(pixels * 3));
    for (size_t i = 0; i < lab.size(); ++i) {
        // The 16-bit value is put together byte by byte, which works whatever the machine's byte
        // order. It is then scaled to 0..1 and stretched over the range: with a from -100 to 100,
        // the 8-bit sample 51 becomes 0.2 and then -60.
        double v = wide ? double((uint32_t(in[2 * i]) << 8) | in[2 * i + 1]) : double(in[i]);
        v /= top;
        switch (i % 3) {
        case 0:
            lab[i] = v * 100.0;
            break;
        case 1:
            lab[i] = range.aMin + v * (range.aMax - range.aMin);
            break;
        default:
            lab[i] = range.bMin + v * (range.bMax - range.bMin);
            break;
        }
    }
    return lab;
}

J_COLOR_SPACE jpegColorSpace(uint32_t format)
{
    switch (FormatColorSpace(format)) {
    case PixelSpace::Gray:
        return JCS_GRAYSCALE;
    case PixelSpace::Rgb:
        return JCS_RGB;
    case PixelSpace::Cmyk:
        return JCS_CMYK;
    default:
        return JCS_UNKNOWN;
    }
}

}  // namespace

void ProgressReporter::report(int percent)
{
    // Repeated values are dropped, so a document with many images does not call the job again for
    // the same percentage.
    if (percent == last_)
        return;
    last_ = percent;
    job_->setProgress(percent);
}

// Passing false tells qpdf that the provider takes no retry or warning flags, so it calls the
// two-argument provideStreamData. The empty document exists to own the copied images.
ImageTransformer::ImageTransformer(const QString& source, ProgressReporter* progress)
    : QPDFObjectHandle::StreamDataProvider(false), source_(source), progress_(progress)
{
    document_.emptyPDF();
    document_.setSuppressWarnings(true);
}

ImageTransformer::~ImageTransformer() = default;

// A key that is already present keeps its first record, as emplace does not overwrite.
void ImageTransformer::add(QPDFObjGen image, ImageConversionRecord record)
{
    records_.emplace(image, std::move(record));
}

void ImageTransformer::provideStreamData(QPDFObjGen const& image, Pipeline* pipeline)
{
    ++timings_.calls;
    auto found = records_.find(image);
    if (found == records_.end())
        throw Exception(source_, JobError::UnsupportedVariant);
    ImageConversionRecord& record = found->second;
    // qpdf may ask for one stream more than once, so only the first request counts towards
    // progress. The report comes before the increment and therefore tells the images already
    // begun: with a count of 4 the steps are 0, 25, 50 and 75.
    if (!record.started) {
        progress_->report(started_ * 100 / count());
        record.started = true;
        ++started_;
    }
    if (!haveLast_ || !(lastImage_ == image)) {
        // Forgotten first, so that a failed conversion leaves nothing that
        // could be handed out as this image's data.
        haveLast_ = false;
        // The old result is released before the next conversion, so that two large images are not
        // held in memory together.
        lastData_.clear();
        lastData_.shrink_to_fit();
        convert(record, lastData_);
        lastImage_ = image;
        haveLast_ = true;
    }
    pipeline->write(reinterpret_cast<const unsigned char*>(lastData_.data()), lastData_.size());
    pipeline->finish();
}

// Expects out to be empty, because the JPEG path appends to it. Large buffers are let go as soon
// as the next stage has its own copy, which keeps the peak memory down.
void ImageTransformer::convert(ImageConversionRecord& r, std::string& out)
{
    ++timings_.conversions;
    Clock::time_point start = Clock::now();
    const uint64_t pixels = uint64_t(r.width) * r.height;
    const bool indexed = !r.palette.empty();
    // Indexed samples take one byte per pixel, because storedFormat describes a palette entry and
    // not the index. A 100 by 50 image needs 5000 bytes when indexed and 15000 as 8-bit RGB.
    const uint64_t storedSize = pixels * (indexed ? 1 : pixelBytes(r.storedFormat));
    std::string samples;
    // The size is tested as well because readDecoded also succeeds for a stream that ends early
    // without an error. The loops below and the engine read storedSize bytes without checking.
    if (!readDecoded(r.imageCopy, storedSize, samples) || samples.size() < storedSize)
        throw Exception(source_, JobError::UnsupportedVariant);
    // Must come before the Lab step, which reads full colour samples: a palette may itself hold
    // Lab entries.
    if (indexed)
        samples = expandPalette(samples, r.palette, pixelBytes(r.storedFormat), pixels);

    std::vector<double> lab;
    const void* input = samples.data();
    if (r.lab.mapped) {
        lab = labThroughRange(samples, r.storedFormat, pixels, r.lab);
        std::string().swap(samples);
        input = lab.data();
    }
    start = lap(start, timings_.decode);

    // The engine packs floating-point results into 16-bit samples only in
    // the machine's byte order: those are swapped here afterwards.
    const bool swapAfter = IsFloatFormat(r.inputFormat) && FormatBytes(r.outputFormat) == 2 &&
                           (r.outputFormat & PixelFormat::SwapBytes);
    // The transform is made without the swap flag, and the loop after it exchanges the bytes of
    // each pair: 0x1234 stored as 34 12 becomes 12 34.
    const uint32_t outputFormat =
        swapAfter ? r.outputFormat & ~PixelFormat::SwapBytes : r.outputFormat;
    OwnedTransform transform(createTransform(r.settings, r.inputProfile, r.inputFormat,
                                             r.outputProfile, outputFormat, true));
    if (!transform)
        throw Exception(QStringLiteral("Unsupported color transform"),
                        JobError::CannotCreateTransform);
    // The input line follows inputFormat and not storedFormat, since after the Lab range the
    // engine reads doubles instead of the stored samples.
    const uint64_t lineIn = uint64_t(r.width) * pixelBytes(r.inputFormat);
    const uint64_t lineOut = uint64_t(r.width) * pixelBytes(r.outputFormat);
    std::string converted(size_t(lineOut * r.height), '\0');
    ApplyTransformStrided(transform.get(), input, converted.data(), r.width, r.height,
                          uint32_t(lineIn), uint32_t(lineOut), 0, 0);
    transform.reset();
    if (swapAfter) {
        for (size_t i = 0; i + 1 < converted.size(); i += 2)
            std::swap(converted[i], converted[i + 1]);
    }
    std::string().swap(samples);
    std::vector<double>().swap(lab);
    start = lap(start, timings_.transform);

    if (!r.useDct) {
        out = std::move(converted);
        return;
    }
    // The encoder writes through to out, so the data is complete only after finish.
    Pl_String encoded("converted image", nullptr, out);
    Pl_DCT dct("JPEG DCT", &encoded, r.width, r.height, int(FormatChannels(r.outputFormat)),
               jpegColorSpace(r.outputFormat));
    dct.write(reinterpret_cast<const unsigned char*>(converted.data()), converted.size());
    // The compressor keeps a copy of its own until it finishes.
    std::string().swap(converted);
    dct.finish();
    lap(start, timings_.encode);
}

// Sets up the conversion but reads no samples. The record borrows both profiles and the settings
// as plain pointers, so analysis and outputProfile must stay alive until the data has been
// provided for the last time.
void registerImage(QPDFObjectHandle image, const std::shared_ptr<ImageTransformer>& provider,
                   QSettings* settings, const ImageAnalysis& analysis,
                   ProfileHandle* outputProfile, int index)
{
    const QPDFObjGen key = image.getObjGen();
    // An image reached a second time is already set up. Going on would copy the stream whose data
    // now comes from the provider itself.
    if (provider->holds(key))
        return;
    ImageConversionRecord record;
    record.settings = settings;
    // Has to precede replaceStreamData: the copy keeps the original data with its /Filter and
    // /DecodeParms, which convert needs for decoding.
    record.imageCopy = provider->document().copyForeignObject(image);
    record.inputProfile = analysis.inputProfile.get();
    record.outputProfile = outputProfile;
    record.storedFormat = analysis.storedFormat;
    record.inputFormat = analysis.inputFormat;
    record.outputFormat = analysis.outputFormat;
    record.width = analysis.width;
    record.height = analysis.height;
    record.useDct = analysis.useDct;
    record.palette = analysis.palette;
    record.lab = analysis.lab;
    record.index = index;
    provider->add(key, std::move(record));
    // JPEG output is already encoded and is labelled /DCTDecode; otherwise the null filter marks
    // the data as plain samples. The old decode parameters go in both cases, as they belonged to
    // the former filter.
    image.replaceStreamData(provider,
                            analysis.useDct ? QPDFObjectHandle::newName("/DCTDecode")
                                            : QPDFObjectHandle::newNull(),
                            QPDFObjectHandle::newNull());
}

}  // namespace pdf
