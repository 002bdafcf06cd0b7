/*
 * Converts the pixels of an OpenEXR file through a colour transform into a new file, and describes
 * such a file without converting it. convertFile works in two passes over the parts: the first
 * decides from the headers what happens to each part and builds the output headers, the second
 * opens the output and copies or converts each part by its plan. Failures come back as a code and
 * a text, which convertOpenExr hands to handleUnhandledFile. The probe shares the layout test and
 * the profile lookup with the conversion. The library reports its errors by exception, so both
 * entry paths catch everything around their use of it.
 */
#include "formats/exr/convert.h"

#include "formats/exr/attribute.h"
#include "formats/exr/channels.h"
#include "formats/exr/copy.h"
#include "formats/exr/streams.h"
#include "formats/limits.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "color/profiles.h"
#include "color/standardspace.h"
#include "convert/job.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <ImfChromaticitiesAttribute.h>
#include <ImfDeepScanLineInputPart.h>
#include <ImfDeepScanLineOutputPart.h>
#include <ImfDeepTiledInputPart.h>
#include <ImfDeepTiledOutputPart.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfStringAttribute.h>
#include <ImfThreading.h>
#include <ImfTiledInputPart.h>
#include <ImfTiledOutputPart.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

using namespace cms;

namespace {

constexpr char kIccProfile[] = "iccProfile";
constexpr char kChromaticities[] = "chromaticities";

// unique_ptr skips its deleter for a null pointer, so fclose is not called when the file could not
// be opened.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct TransformDeleter {
    void operator()(Transform* transform) const { FreeTransform(transform); }
};
using TransformPtr = std::unique_ptr<Transform, TransformDeleter>;


// What the converter does with one part.
struct PartPlan {
    // False sends the part to copyExrPart, and the other fields are then not used.
    bool convert = false;
    uint32_t inputFormat = 0;
    uint32_t outputFormat = 0;
    Imf::ChannelList matched;
    Imf::ChannelList others;
    // Only the channels the transform writes. The output header lists these and others together,
    // but the two sets live in separate buffers.
    Imf::ChannelList outputChannels;
};

// The header without the named attributes. The library's own
// Header::erase forgets an attribute without freeing it.
Imf::Header withoutAttributes(const Imf::Header& header, std::initializer_list<const char*> names)
{
    // A default Header already holds the standard attributes, such as the data window; insert
    // replaces their values with the source's. A dropped name is simply never inserted.
    Imf::Header result;
    for (auto i = header.begin(); i != header.end(); ++i) {
        bool dropped = false;
        for (const char* name : names)
            dropped = dropped || std::strcmp(i.name(), name) == 0;
        if (!dropped)
            result.insert(i.name(), i.attribute());
    }
    return result;
}

struct DataWindow {
    int minX = 0, minY = 0, maxY = 0;
    uint64_t width = 0, height = 0;
};

DataWindow dataWindowOf(const Imf::Header& header)
{
    const Imath::Box2i& box = header.dataWindow();
    DataWindow window;
    window.minX = box.min.x;
    window.minY = box.min.y;
    window.maxY = box.max.y;
    // The box includes both ends, hence the 1: from -5 to 10 is 16 pixels. The subtraction runs in
    // 64 bits because the distance between two ints may not fit an int.
    window.width = uint64_t(int64_t(box.max.x) - box.min.x + 1);
    window.height = uint64_t(int64_t(box.max.y) - box.min.y + 1);
    return window;
}

// Reports floor(done * 100 / total) when it changed.
class PartProgress {
public:
    PartProgress(TransformJobState* job, uint64_t total) : job_(job), total_(total) {}
    void at(uint64_t done)
    {
        // Callers pass the number of lines or tile rows already finished, so the last call stays
        // below 100: of 200 lines the last one reports 99. There is no test for a total of 0; the
        // callers only get here from inside a loop over that total.
        const int percent = int(std::floor(double(done) * 100.0 / double(total_)));
        if (percent != last_) {
            last_ = percent;
            job_->setProgress(percent);
        }
    }

private:
    TransformJobState* job_;
    uint64_t total_;
    // No percentage is -1, so the first call reports 0. Each converted part has its own object,
    // and the job's progress starts again from 0 with it.
    int last_ = -1;
};

// The three buffers of one line or tile: the colour channels as read, as
// converted, and the other channels, which both frame buffers share.
struct PixelBuffers {
    std::vector<uint8_t> input, output, other;
};

// Sizes the three buffers for the given number of pixels, or returns false with none of them
// touched. It must run before the slices are made, and the vectors must keep their size
// afterwards, because the frame buffers hold raw pointers into them.
bool allocate(PixelBuffers& buffers, uint64_t pixels, uint64_t inputBytes, uint64_t outputBytes,
              uint64_t otherBytes)
{
    if (!ConversionLimits::bufferWithinLimits(pixels, inputBytes) ||
        !ConversionLimits::bufferWithinLimits(pixels, outputBytes) ||
        !ConversionLimits::bufferWithinLimits(pixels, otherBytes))
        return false;
    buffers.input.assign(size_t(pixels * inputBytes), 0);
    buffers.output.assign(size_t(pixels * outputBytes), 0);
    // A part without other channels has otherBytes 0: the vector stays empty and the frame buffers
    // get no slices for it.
    buffers.other.assign(size_t(pixels * otherBytes), 0);
    return true;
}

// Converts a scan-line part with memory for a single line. Both frame buffers are set once, before
// the loop, and stay bound to the same three buffers, so each round only has to read, transform
// and write.
int convertScanLines(Imf::MultiPartInputFile& input, Imf::MultiPartOutputFile& output, int index,
                     const PartPlan& plan, Transform* transform, TransformJobState* job)
{
    Imf::InputPart in(input, index);
    Imf::OutputPart out(output, index);
    const DataWindow window = dataWindowOf(in.header());
    const uint64_t inBytes = exrBytesPerPixel(plan.matched);
    const uint64_t outBytes = exrBytesPerPixel(plan.outputChannels);
    const uint64_t otherBytes = exrBytesPerPixel(plan.others);
    PixelBuffers line;
    if (!allocate(line, window.width, inBytes, outBytes, otherBytes))
        return JobError::CannotAllocate;

    Imf::FrameBuffer read, written;
    addLineSlices(read, plan.matched, line.input.data(), inBytes, window.minX);
    // Reading and writing use the same memory for the other channels, which is how they reach the
    // output unchanged and without a copying step.
    addLineSlices(read, plan.others, line.other.data(), otherBytes, window.minX);
    addLineSlices(written, plan.outputChannels, line.output.data(), outBytes, window.minX);
    addLineSlices(written, plan.others, line.other.data(), otherBytes, window.minX);
    in.setFrameBuffer(read);
    out.setFrameBuffer(written);

    // The library takes the lines in the order the output's header names:
    // a file stored from the bottom up is read and written that way.
    const bool decreasing = out.header().lineOrder() == Imf::DECREASING_Y;
    PartProgress progress(job, window.height);
    for (uint64_t k = 0; k < window.height; ++k) {
        // y is in the file's own coordinates, which may be negative: minY -2 and maxY 1 give 1, 0,
        // -1, -2 when decreasing. The reading order has to follow the output's, because
        // writePixels takes no y and simply writes the next line in that order.
        const int y = decreasing ? int(int64_t(window.maxY) - int64_t(k))
                                 : int(int64_t(window.minY) + int64_t(k));
        in.readPixels(y);
        ApplyTransform(transform, line.input.data(), line.output.data(), uint32_t(window.width));
        progress.at(k);
        // Must come before the next readPixels, which overwrites the buffers: with a y stride of 0
        // each line uses the same place.
        out.writePixels(1);
    }
    return JobError::kNoError;
}

// Converts a tiled part one tile at a time, over all its resolution levels. It follows the pattern
// of convertScanLines, with slices in tile coordinates, so the same buffers serve a tile at any
// position and level.
int convertTiles(Imf::MultiPartInputFile& input, Imf::MultiPartOutputFile& output, int index,
                 const PartPlan& plan, Transform* transform, TransformJobState* job)
{
    Imf::TiledInputPart in(input, index);
    Imf::TiledOutputPart out(output, index);
    const uint64_t tileWidth = in.tileXSize();
    const uint64_t pixels = tileWidth * uint64_t(in.tileYSize());
    const uint64_t inBytes = exrBytesPerPixel(plan.matched);
    const uint64_t outBytes = exrBytesPerPixel(plan.outputChannels);
    const uint64_t otherBytes = exrBytesPerPixel(plan.others);
    PixelBuffers tile;
    if (!allocate(tile, pixels, inBytes, outBytes, otherBytes))
        return JobError::CannotAllocate;

    Imf::FrameBuffer read, written;
    addImageSlices(read, plan.matched, tile.input.data(), inBytes, tileWidth);
    addImageSlices(read, plan.others, tile.other.data(), otherBytes, tileWidth);
    addImageSlices(written, plan.outputChannels, tile.output.data(), outBytes, tileWidth);
    addImageSlices(written, plan.others, tile.other.data(), otherBytes, tileWidth);
    in.setFrameBuffer(read);
    out.setFrameBuffer(written);

    // Every level of a mipmap, every pair of levels of a ripmap.
    struct Level {
        int x, y;
    };
    std::vector<Level> levels;
    // A ripmap scales x and y independently, so its levels are pairs, and the library's numLevels
    // throws for it. An 8 by 4 image rounded down has 4 x levels and 3 y levels, 12 pairs; as a
    // mipmap it has 4 levels. A part without smaller levels yields just 0, 0.
    if (in.levelMode() == Imf::RIPMAP_LEVELS) {
        for (int y = 0; y < in.numYLevels(); ++y)
            for (int x = 0; x < in.numXLevels(); ++x)
                levels.push_back({x, y});
    } else {
        for (int l = 0; l < in.numLevels(); ++l)
            levels.push_back({l, l});
    }
    // Progress counts tile rows over all levels, and done runs on from level to level instead of
    // restarting.
    uint64_t rows = 0;
    for (const Level& level : levels)
        rows += uint64_t(in.numYTiles(level.y));
    PartProgress progress(job, rows);
    uint64_t done = 0;
    for (const Level& level : levels) {
        const int tileRows = in.numYTiles(level.y);
        const int tileColumns = in.numXTiles(level.x);
        for (int m = 0; m < tileRows; ++m, ++done) {
            progress.at(done);
            for (int c = 0; c < tileColumns; ++c) {
                in.readTile(c, m, level.x, level.y);
                // The whole tile is transformed even where the image's edge cuts it short. At 100
                // pixels of width and tiles of 64, the second tile has 36 valid columns; the rest
                // holds zeros or an earlier tile's pixels, and writeTile does not store it.
                ApplyTransform(transform, tile.input.data(), tile.output.data(),
                               uint32_t(pixels));
                // The tile is named by its column, row and level, so unlike the line loop this one
                // does not look at the header's line order.
                out.writeTile(c, m, level.x, level.y);
            }
        }
    }
    return JobError::kNoError;
}

// The conversion up to the output's commit: JobError::kNoError, or the failure's code
// with its text. Everything it holds is freed when it returns, before the
// caller applies the policy; an output it began is discarded.
int convertFile(QSettings* settings, TransformJobState* job, const QString& source,
                const QString& destination, QString* text)
{
    *text = source;
    const bool dontEmbed = settingBool(settings, QStringLiteral("dont_embed"));
    const int bits = settingInt(settings, QStringLiteral("exr/outbps"));
    const int compression = settingInt(settings, QStringLiteral("exr/compression"));

    // The text already names the source, so this return and the later ones that leave it alone are
    // reported against the source file.
    FilePtr file(openFile(source, false));
    if (!file)
        return JobError::CannotOpenFile;
    OutputFile written(destination);
    // Empty until the output has been created. It is declared outside the try so that the catch
    // blocks can ask it about write errors, and after written so that it is destroyed before the
    // file it writes to.
    std::optional<ExrOutputStream> stream;
    const QByteArray sourceName = source.toUtf8();
    const QByteArray destinationName = destination.toUtf8();
    // Checked on the bare file, before the library gets to parse the headers.
    if (!exrHeadersWithinLimits(file.get()))
        return JobError::UnsupportedVariant;
    const uint64_t fileSize = uint64_t(QFileInfo(source).size());
    try {
        ExrInputStream in(file.get(), sourceName.constData());
        // One thread for reading; the true lets the library rebuild a missing or incomplete table
        // of chunk offsets. The stream is declared first because the input file uses it until its
        // own destruction.
        Imf::MultiPartInputFile input(in, 1, true);
        const int parts = input.parts();

        const QString outputName = outputProfilePath(settings);
        QByteArray profile;
        if (!dontEmbed && !embeddedProfileBytes(settings, outputName, profile)) {
            *text = destination;
            return JobError::CannotEmbedProfile;
        }
        // Held for the whole conversion, because the header pass picks the output layouts from it
        // and every transform in the write pass is created with it.
        SharedProfile output = openOutputProfileCached(outputName);
        if (!output) {
            *text = outputName;
            return JobError::CannotReadProfile;
        }
        const bool deviceLink = GetProfileDeviceClass(output.get()) == ProfileClass::Link;
        // No bytes: a device link, which describes no output pixels and is
        // not embedded, or "*lab", which no OpenEXR channel set holds.
        std::optional<iccProfileAttribute> attribute;
        if (!dontEmbed && !profile.isEmpty()) {
            attribute.emplace(profile.constData(), uint64_t(profile.size()));
        } else if (!dontEmbed && !deviceLink) {
            *text = destination;
            return JobError::UnsupportedOutputSpace;
        }

        std::vector<Imf::Header> headers;
        // Indexed by part number, as are headers, the input and the output. The write pass relies
        // on the same index meaning the same part in all four.
        std::vector<PartPlan> plans(static_cast<size_t>(parts));
        bool someConverted = false;
        for (int i = 0; i < parts; ++i) {
            // A copy. The input's own header keeps its iccProfile and chromaticities, which the
            // write pass still needs to find the part's input profile after they have been removed
            // here.
            Imf::Header header = input.header(i);
            PartPlan& plan = plans[size_t(i)];
            const std::string type = partTypeOf(header);
            // What cannot be carried over whole fails the file: an output
            // missing a part, or one the library cannot open, is no copy.
            if (!isKnownPartType(type))
                return JobError::UnsupportedVariant;
            if ((type == Imf::DEEPSCANLINE || type == Imf::DEEPTILE) &&
                !deepChunksFitIn(input, i, fileSize))
                return JobError::UnsupportedVariant;
            int layers = 0;
            // An image part that fails the layout test, for instance one with layers, is no error
            // here: its plan keeps convert false and it is copied.
            if (isImagePart(type) &&
                exrInputPixelFormat(header.channels(), plan.inputFormat, plan.matched, layers,
                                    plan.others)) {
                plan.convert = true;
                someConverted = true;
                // A setting outside the library's range, such as -1, keeps the source's
                // compression. Parts that are copied keep theirs in either case.
                if (compression >= 0 && compression < Imf::NUM_COMPRESSION_METHODS)
                    header.compression() = Imf::Compression(compression);
                // A layout of 0 means that none was found. exrOutputChannels then finds no row and
                // clears ok, the loop over the other channels does not start, and the file fails
                // with UnsupportedOutputSpace.
                plan.outputFormat = exrOutputPixelFormat(output.get(), plan.inputFormat, bits);
                bool ok = false;
                exrOutputChannels(plan.outputChannels, plan.outputFormat, ok);
                // A copy, since plan.outputChannels must go on naming the converted channels
                // alone: the write pass computes the pixel size of the converted buffer from it.
                Imf::ChannelList channels = plan.outputChannels;
                for (auto c = plan.others.begin(); c != plan.others.end() && ok; ++c) {
                    // An other channel of an output channel's name (Y beside
                    // B, G, R under a gray output) would overwrite one of them.
                    ok = channels.findChannel(c.name()) == nullptr;
                    channels.insert(c.name(), c.channel());
                }
                if (!ok) {
                    *text = destination;
                    return JobError::UnsupportedOutputSpace;
                }
                const DataWindow window = dataWindowOf(header);
                if (!ConversionLimits::imageWithinLimits(
                        window.width, window.height,
                        exrBytesPerPixel(plan.matched) + exrBytesPerPixel(plan.others)))
                    return JobError::UnsupportedVariant;
                // The source's colour description no longer fits the pixels.
                header = withoutAttributes(header, {kChromaticities, kIccProfile});
                // There is no attribute with dont_embed or a device link. The output then has no
                // iccProfile at all, as the source's was removed above.
                if (attribute)
                    header.insert(kIccProfile, *attribute);
                header.channels() = channels;
            }
            headers.push_back(header);
        }
        // A file in which no part can be converted is not passed off as a plain copy; the caller's
        // policy decides what happens to it.
        if (!someConverted)
            return JobError::UnsupportedVariant;
        // The parts of one file share their "chromaticities" (the library
        // refuses a file whose parts differ): once the converted parts have
        // lost the source's, the copied ones cannot keep it either.
        if (parts > 1)
            for (Imf::Header& header : headers)
                header = withoutAttributes(header, {kChromaticities});

        // The output is created only after the header pass, so a refusal there leaves nothing to
        // discard.
        if (!written.create()) {
            *text = destination;
            return JobError::CannotCreateFile;
        }
        stream.emplace(written.stream(), destinationName.constData());
        {
            // The false keeps the library from overriding attributes that the parts must share:
            // parts with different display windows, for instance, make it throw. The enclosing
            // block ends this object's life before the stream is asked for errors and the output
            // is committed.
            Imf::MultiPartOutputFile outputFile(*stream, headers.data(), parts, false,
                                                Imf::globalThreadCount());
            for (int j = 0; j < parts; ++j) {
                const PartPlan& plan = plans[size_t(j)];
                if (!plan.convert) {
                    copyExrPart(input, outputFile, j);
                    continue;
                }
                // Stays null for a device link, which already contains both ends of the
                // conversion.
                ProfileHandle* inputProfile = nullptr;
                if (!deviceLink) {
                    const uint32_t space = FormatColorSpace(plan.inputFormat);
                    inputProfile = profileFromExrHeader(input.header(j));
                    // A profile for another colour space than the channels', such as a gray one on
                    // B, G, R, cannot feed this layout. It is closed and the default for the
                    // part's space takes its place.
                    if (inputProfile &&
                        ColorSpaceToPixelType(GetProfileColorSpace(inputProfile)) != space) {
                        CloseProfileHandle(inputProfile);
                        inputProfile = nullptr;
                    }
                    if (!inputProfile)
                        inputProfile = defaultInputProfile(settings, int(space));
                    if (!inputProfile) {
                        *text = QStringLiteral("input");
                        return JobError::CannotAccessProfile;
                    }
                }
                // Created anew for each converted part, because the input profile and both layouts
                // can differ from part to part.
                TransformPtr transform(createTransform(settings, inputProfile, plan.inputFormat,
                                                       output.get(), plan.outputFormat));
                if (!transform) {
                    text->clear();
                    return JobError::CannotCreateTransform;
                }
                // Two cases are enough: only parts that passed isImagePart have convert set, and
                // those are tiled or scan-line.
                const int code =
                    partTypeOf(input.header(j)) == Imf::TILEDIMAGE
                        ? convertTiles(input, outputFile, j, plan, transform.get(), job)
                        : convertScanLines(input, outputFile, j, plan, transform.get(), job);
                if (code != JobError::kNoError) {
                    text->clear();
                    return code;
                }
            }
        }
        // The library wrote its chunk tables while the output file object
        // went, and swallowed any error there.
        if (stream->failed() || !written.commit()) {
            *text = destination;
            return JobError::CannotWriteFile;
        }
        return JobError::kNoError;
    } catch (const std::bad_alloc&) {
        // Caught apart from the rest, since running out of memory says nothing about either file;
        // the text is therefore empty.
        text->clear();
        return JobError::CannotAllocate;
    } catch (...) {
        // An exception may come from reading or from writing, and the output stream's own flag
        // tells which. Before the output exists there is no stream, and the source is to blame.
        if (stream && stream->failed()) {
            *text = destination;
            return JobError::CannotWriteFile;
        }
        *text = source;
        return JobError::UnsupportedVariant;
    }
}

QString compressionName(Imf::Compression compression)
{
    switch (compression) {
    case Imf::RLE_COMPRESSION:
        return QStringLiteral("RLE");
    case Imf::ZIPS_COMPRESSION:
        return QStringLiteral("ZIPS");
    case Imf::ZIP_COMPRESSION:
        return QStringLiteral("ZIP");
    case Imf::PIZ_COMPRESSION:
        return QStringLiteral("PIZ");
    case Imf::PXR24_COMPRESSION:
        return QStringLiteral("PXR24");
    case Imf::B44_COMPRESSION:
        return QStringLiteral("B44");
    case Imf::B44A_COMPRESSION:
        return QStringLiteral("B44A");
    case Imf::DWAA_COMPRESSION:
        return QStringLiteral("DWAA");
    case Imf::DWAB_COMPRESSION:
        return QStringLiteral("DWAB");
    // NO_COMPRESSION has no case of its own and ends here, as does any method not listed above.
    default:
        return QStringLiteral("Uncompressed");
    }
}

}  // namespace

// Turns the layout that outputPixelFormat chooses into one exrOutputChannels can look up: floating
// point, and for three channels in reverse order, because the channel list sorts them as B, G, R.
// A layout that still matches no row there fails the conversion.
uint32_t exrOutputPixelFormat(ProfileHandle* output, uint32_t inputFormat, int bitsSetting)
{
    uint32_t format = outputPixelFormat(output, inputFormat, bitsSetting);
    // Tested before the flags are set, which would turn the failure value into an ordinary-looking
    // layout.
    if (format == 0)
        return 0;
    format |= PixelFormat::Float;
    if (FormatChannels(format) == 3)
        format |= PixelFormat::Reverse;
    else
        format &= ~PixelFormat::Reverse;
    return format;
}

// Tries the embedded profile first, then builds one from the chromaticities, and returns null when
// neither works. An embedded profile that does not open is no error, it just falls through to the
// second way. The caller gets a handle of its own to close.
ProfileHandle* profileFromExrHeader(const Imf::Header& header)
{
    // Null when the attribute is absent and also when it has another type, as it does while
    // "iccProfile" is not registered.
    if (const auto* embedded = header.findTypedAttribute<iccProfileAttribute>(kIccProfile)) {
        if (embedded->data() && embedded->size() <= ConversionLimits::kMaxEmbeddedBytes) {
            if (ProfileHandle* profile =
                    OpenProfileFromMemory(embedded->data(), uint32_t(embedded->size())))
                return profile;
        }
    }
    const auto* chromaticities =
        header.findTypedAttribute<Imf::ChromaticitiesAttribute>(kChromaticities);
    if (!chromaticities)
        return nullptr;
    const Imf::Chromaticities& c = chromaticities->value();
    // Coordinates from the file: a white or primary of no luminance, or not
    // a number, describes no colour space.
    for (const Imath::V2f& point : {c.red, c.green, c.blue, c.white})
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(point.y > 0.0f))
            return nullptr;
    // A gamma of 1.0 is a straight line, since chromaticities describe linear pixels. The one
    // curve serves all three channels and is released below whether or not the profile was built.
    ToneCurve* linear = BuildGammaCurve(nullptr, 1.0);
    if (!linear)
        return nullptr;
    const XyYColor white{c.white.x, c.white.y, 1.0};
    const Primaries primaries{
        {c.red.x, c.red.y, 1.0}, {c.green.x, c.green.y, 1.0}, {c.blue.x, c.blue.y, 1.0}};
    const ToneCurve* const curves[3] = {linear, linear, linear};
    ProfileHandle* profile = BuildRgbProfile(&white, &primaries, curves);
    DestroyToneCurve(linear);
    if (profile)
        setProfileDescription(profile, QStringLiteral("(linear space from chromaticities)"));
    return profile;
}


bool convertOpenExr(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    QString text;
    // By the time this returns, the input is closed and an unfinished output discarded, so the
    // policy can act on both paths. The result is then whatever the policy returns.
    const int code = convertFile(settings, job, source, destination, &text);
    if (code == JobError::kNoError)
        return true;
    return handleUnhandledFile(job, code, text, settings, QStringLiteral("exr/unhandled"), source,
                               destination);
}

// Describes the first part only; the others show up just in the count of parts. The result
// pointers are written without a null test, so all must be valid, and some may already be set when
// the function returns false.
bool probeOpenExr(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
                  QString* profileDescription, int* profileKind, QString* details,
                  QString* formatName)
{
    FilePtr file(openFile(path, false));
    if (!file)
        return false;
    const QByteArray name = path.toUtf8();
    if (!exrHeadersWithinLimits(file.get()))
        return false;
    try {
        ExrInputStream in(file.get(), name.constData());
        Imf::MultiPartInputFile input(in, 1, true);
        const Imf::Header& header = input.header(0);
        *formatName = QStringLiteral("OpenEXR %1").arg(input.version() & 0xFF);
        uint32_t format = 0;
        Imf::ChannelList matched, others;
        int layers = 0;
        if (!exrInputPixelFormat(header.channels(), format, matched, layers, others))
            return false;
        *pixelFormat = format;
        const DataWindow window = dataWindowOf(header);
        *width = window.width;
        *height = window.height;
        int kind = ProfileKind::None;
        QString description;
        if (ProfileHandle* profile = profileFromExrHeader(header)) {
            // A profile that opens but cannot be described counts as none, and the description is
            // cleared so that no partial text remains.
            if (!profileKindAndDescription(profile, kind, description)) {
                kind = ProfileKind::None;
                description.clear();
            }
            CloseProfileHandle(profile);
        }
        *profileKind = kind;
        *profileDescription = description;
        *details = QStringLiteral("%1, %2 parts, %3\n")
                       .arg(QString::fromStdString(partTypeOf(header)))
                       .arg(input.parts())
                       .arg(compressionName(header.compression()));
        for (const char* key : {"name", "owner", "comments"}) {
            // Null for an attribute that is absent or not a string; such a key is left out, as is
            // an empty value.
            const auto* value = header.findTypedAttribute<Imf::StringAttribute>(key);
            if (value && !value->value().empty())
                // Plain text: the description escapes the details and shows
                // their line breaks as they are.
                *details += QStringLiteral("\n") + QString::fromStdString(value->value());
        }
        return true;
    } catch (...) {
        return false;
    }
}
