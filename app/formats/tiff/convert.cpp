#include "formats/tiff/convert.h"

#include "formats/tiff/file.h"
#include "formats/tiff/palette.h"
#include "formats/tiff/pixels.h"
#include "formats/tiff/profile.h"
#include "formats/tiff/setup.h"
#include "formats/tiff/tags.h"
#include "formats/limits.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "color/standardspace.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "tiff/formatter.h"

#include "engine.h"

#include <QByteArray>
#include <QDir>

#include <optional>

using namespace cms;

namespace {

// What a failed step hands to the user's policy.
struct Failure {
    int code;
    QString text;
};

// The open files and the transform of one conversion; whatever is left open
// is closed when it goes.
struct TiffConversion {
    TIFF* input = nullptr;
    TIFF* output = nullptr;
    TiffOutputFile file;
    // Shared with the other jobs of the batch, unless a palette is attached.
    SharedTransform transform;

    TiffConversion() = default;
    ~TiffConversion() { close(); }
    TiffConversion(const TiffConversion&) = delete;
    TiffConversion& operator=(const TiffConversion&) = delete;

    void close()
    {
        transform.reset();
        if (input)
            TIFFClose(input);
        input = nullptr;
        if (output)
            TIFFClose(output);
        output = nullptr;
    }
};

// The settings read once per file.
struct Options {
    int outputBits;
    bool embed;
    int compression;
    QString outputName;
};

// The output profile's bytes, made for the first directory and embedded in
// every one.
struct Embedding {
    bool made = false;
    bool ready = false;
    QByteArray bytes;
};

// A step the library failed: a failed write of the output is that; else the
// library's own message when it reported one.
Failure libraryFailure(const TiffConversion& c, const QString& destination)
{
    if (c.file.failed)
        return {JobError::CannotWriteFile, destination};
    if (tiffErrorRaised)
        return {JobError::Custom, QString::fromLocal8Bit(tiffErrorText)};
    return {JobError::CannotWriteFile, destination};
}

// The output's pixel layout: the settings' depth, TIFF's signed Lab for
// integer Lab, and contiguous samples where planes cannot be written (the
// row codecs stop at the second plane, the signed Lab packers know no
// planes, and Lab is written contiguous at every depth).
uint32_t tiffOutputFormat(ProfileHandle* output, uint32_t inputFormat, int bits,
                          uint16_t compression)
{
    uint32_t format = outputPixelFormat(output, inputFormat, bits);
    if (format == 0)
        return 0;
    if (FormatColorSpace(format) == PixelSpace::Lab && !IsFloatFormat(format))
        format |= PixelFormat::SignedLab;
    const uint32_t space = FormatColorSpace(format);
    if (tiffRowCompression(compression) || space == PixelSpace::Lab || space == PixelSpace::LabV2)
        format &= ~PixelFormat::Planar;
    return format;
}

uint32_t planesOf(uint32_t format)
{
    return format & PixelFormat::Planar ? FormatChannels(format) + FormatExtra(format) : 1;
}

TiffPixelResult convertPixels(TiffConversion& c, uint16_t compression, uint32_t inputPlanes,
                              uint32_t outputPlanes, TransformJobState* job)
{
    if (TIFFIsTiled(c.input))
        return convertTiffTiles(c.transform.get(), c.input, c.output, inputPlanes, outputPlanes, job);
    if (tiffRowCompression(compression))
        return convertTiffScanlines(c.transform.get(), c.input, c.output, inputPlanes, outputPlanes,
                                    job);
    return convertTiffStrips(c.transform.get(), c.input, c.output, inputPlanes, outputPlanes, job);
}

// The current directory of the source into a new directory of the output.
std::optional<Failure> convertDirectory(QSettings* settings, TiffConversion& c,
                                        const Options& options, Embedding& embedding,
                                        TransformJobState* job, const QString& source,
                                        const QString& destination)
{
    clearTiffError();
    const uint32_t inputFormat = tiffPixelType(c.input);
    if (inputFormat == 0 || !tiffImageWithinLimits(c.input, inputFormat))
        return Failure{JobError::UnsupportedVariant, source};

    SharedProfile output = openOutputProfileCached(options.outputName);
    if (!output)
        return Failure{JobError::CannotReadProfile, source};
    // A device link starts from the source's pixels itself.
    ProfileHandle* input = nullptr;
    if (GetProfileDeviceClass(output.get()) != ProfileClass::Link) {
        input = tiffInputProfile(settings, c.input, inputFormat);
        if (!input)
            return Failure{JobError::CannotAccessProfile, destination};
    }
    const uint16_t compression = tiffOutputCompression(c.input, options.compression);
    const uint32_t outputFormat =
        tiffOutputFormat(output.get(), inputFormat, options.outputBits, compression);
    // The palette is attached to the transform: that one is the job's own.
    if (inputFormat == kTiffPaletteFormat)
        c.transform = SharedTransform(
            createTransform(settings, input, inputFormat, output.get(), outputFormat),
            FreeTransform);
    else
        c.transform =
            createSharedTransform(settings, input, inputFormat, output.get(), outputFormat);
    if (!c.transform)
        return Failure{JobError::CannotCreateTransform, source};
    // The transform keeps no profile.
    output.reset();

    if (options.embed) {
        if (!embedding.made) {
            embedding.ready =
                embeddedProfileBytes(settings, options.outputName, embedding.bytes);
            embedding.made = true;
        }
        if (!embedding.ready)
            return Failure{JobError::CannotSaveBuiltinProfile, options.outputName};
        if (!embedding.bytes.isEmpty() &&
            !TIFFSetField(c.output, TIFFTAG_ICCPROFILE, uint32_t(embedding.bytes.size()),
                          embedding.bytes.constData()))
            return Failure{JobError::CannotEmbedProfile, destination};
    }

    bool isFloat = false;
    if (!tiffWriteFormatTags(c.output, outputFormat, &isFloat))
        return Failure{JobError::CannotWriteFile, source};
    uint16_t written = COMPRESSION_NONE;
    if (!tiffCopyTags(settings, c.input, c.output, isFloat, options.compression, &written))
        return libraryFailure(c, destination);
    if (inputFormat == kTiffPaletteFormat && !attachTiffPalette(c.input, c.transform.get()))
        return Failure{JobError::CannotCreateTransform, source};

    clearTiffError();
    switch (convertPixels(c, written, planesOf(inputFormat), planesOf(outputFormat), job)) {
    case TiffPixelResult::Done:
        break;
    case TiffPixelResult::TooLarge:
        return Failure{JobError::UnsupportedVariant, source};
    case TiffPixelResult::NoMemory:
        return Failure{JobError::CannotAllocate, QString()};
    case TiffPixelResult::Failed:
        return libraryFailure(c, destination);
    }
    if (!TIFFWriteDirectory(c.output))
        return libraryFailure(c, destination);
    c.transform.reset();
    return std::nullopt;
}

}  // namespace

bool convertTiff(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("tiff/unhandled");

    TiffConversion c;
    OutputFile written(destination);
    // Every failure closes everything and removes the unfinished output
    // before the user's policy settles the file.
    auto fail = [&](const Failure& failure) {
        c.close();
        written.discard();
        return handleUnhandledFile(job, failure.code, failure.text, settings, policyKey, source,
                                   destination);
    };

    clearTiffError();
    c.input = openTiff(source, "r");
    if (!c.input)
        return fail({JobError::CannotOpenFile, source});
    // The library writes the temporary file through a descriptor of its own.
    if (!written.create() || !written.closeStream())
        return fail({JobError::CannotCreateFile, destination});
    c.output = openTiffOutput(written.temporaryPath(), TIFFIsBigTIFF(c.input), &c.file);
    if (!c.output)
        return fail({JobError::CannotCreateFile, destination});

    const Options options{
        settingInt(settings, QStringLiteral("tiff/outbps")),
        !settingBool(settings, QStringLiteral("dont_embed")),
        settingInt(settings, QStringLiteral("tiff/compression")),
        outputProfilePath(settings),
    };
    Embedding embedding;
    for (;;) {
        if (const auto failure =
                convertDirectory(settings, c, options, embedding, job, source, destination))
            return fail(*failure);
        if (TIFFLastDirectory(c.input))
            break;
        clearTiffError();
        if (!TIFFReadDirectory(c.input))
            return fail(tiffErrorRaised
                            ? Failure{JobError::Custom, QString::fromLocal8Bit(tiffErrorText)}
                            : Failure{JobError::FileCorrupted, source});
    }

    // Every directory is written; closing writes nothing more, but a failed
    // close of the descriptor counts.
    clearTiffError();
    const bool flushed = TIFFFlush(c.output) == 1;
    TIFFClose(c.output);
    c.output = nullptr;
    if (!flushed || c.file.failed)
        return fail(libraryFailure(c, destination));
    c.close();
    if (!written.commit())
        return fail({JobError::CannotWriteFile, destination});
    return true;
}

bool probeTiff(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName)
{
    TIFF* tiff = openTiff(path, "r");
    if (!tiff)
        return false;
    *formatName = TIFFIsBigTIFF(tiff) ? QStringLiteral("Big TIFF") : QStringLiteral("TIFF");
    const uint32_t format = tiffPixelType(tiff);
    if (format == 0) {
        TIFFClose(tiff);
        return false;
    }
    *pixelFormat = format;
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    *width = w;
    *height = h;

    QString text;
    const char* description = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) && description)
        text = QString::fromLatin1(description) + QLatin1Char(' ');
    const char* copyright = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_COPYRIGHT, &copyright) && copyright)
        text += QString::fromLatin1(copyright);
    *details = text;

    int kind = ProfileKind::None;
    QString name;
    uint32_t size = 0;
    const void* bytes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &bytes) && bytes &&
        size <= ConversionLimits::kMaxEmbeddedBytes &&
        !profileKindAndDescriptionFromBytes(bytes, qint64(size), kind, name)) {
        kind = ProfileKind::None;
        name.clear();
    }
    *profileKind = kind;
    *profileDescription = name;
    TIFFClose(tiff);
    return true;
}
