#include "formats/jpeg/convert.h"

#include "formats/jpeg/lab.h"
#include "formats/jpeg/markers.h"
#include "formats/jpeg/quality.h"
#include "formats/jpeg/setup.h"
#include "formats/jpeg/source.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "color/standardspace.h"
#include "convert/outputfile.h"
#include "convert/worker.h"

#include "engine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>

using namespace cms;

namespace {

// Everything the library calls touch, kept outside the frames that save the
// jump points: the jump leaves those frames, and this record tells what to
// free afterwards. Plain data only, zero-initialised (a zeroed decompressor
// or compressor is safe to destroy).
struct JpegConversion {
    FILE* source;
    FILE* destination;  // the output's stream; its OutputFile closes it
    JpegErrorManager errors;
    jpeg_progress_mgr scanLimit;
    jpeg_decompress_struct decoder;
    jpeg_compress_struct encoder;
    ProfileHandle* labProfile;  // the built "*lab" output profile
    Transform* transform;       // the converter's SharedTransform holds it
    JSAMPLE* inputRow;
    JSAMPLE* outputRow;
};

// What the encoding needs from the settings and the colour set-up, read
// before the library is called again.
struct EncodeOptions {
    TransformJobState* job;
    int favorSpeed;
    bool recompress;
    int qualitySetting;
    uint32_t outputFormat;
    bool labOutput;
    bool embed;
    bool profileReady;  // the bytes to embed could be made
    const uint8_t* profile;
    size_t profileSize;
    bool keepMarkers;
};

// A library failure while the output holds a write error is a failed write,
// one of the program's limits an unsupported variant, anything else a
// damaged source.
int jumpFailure(const JpegConversion* c)
{
    if (c->destination && std::ferror(c->destination))
        return JobError::CannotWriteFile;
    return c->errors.overLimit ? JobError::UnsupportedVariant : JobError::FileCorrupted;
}

void freeRows(JpegConversion* c)
{
    std::free(c->inputRow);
    std::free(c->outputRow);
    c->inputRow = nullptr;
    c->outputRow = nullptr;
}

// Frees everything and closes the source; the output's stream is its
// OutputFile's.
void closeConversion(JpegConversion* c)
{
    freeRows(c);
    jpeg_destroy_decompress(&c->decoder);
    jpeg_destroy_compress(&c->encoder);
    c->transform = nullptr;
    CloseProfileHandle(c->labProfile);
    c->labProfile = nullptr;
    if (c->source)
        std::fclose(c->source);
    c->source = nullptr;
    c->destination = nullptr;
}

// The header with every APP marker kept, the EXIF resolution, the
// compressor, and the pixel layout of the source.
int readSourceBody(JpegConversion* c, uint32_t* inputFormat)
{
    c->decoder.err = &c->errors.base;
    jpeg_create_decompress(&c->decoder);
    jpegFileSource(&c->decoder, c->source);
    limitJpegDecoder(&c->decoder, &c->scanLimit);
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(&c->decoder, JPEG_APP0 + app, 0xFFFF);
    if (jpeg_read_header(&c->decoder, TRUE) != JPEG_HEADER_OK)
        return JobError::FileCorrupted;
    // A sound file of a size the program does not take: the user is told
    // the file is of a kind it does not convert, not that it is damaged.
    if (!jpegWithinImageLimits(&c->decoder))
        return JobError::UnsupportedVariant;
    readExifDensity(&c->decoder);

    c->encoder.err = &c->errors.base;
    jpeg_create_compress(&c->encoder);
    jpeg_stdio_dest(&c->encoder, c->destination);

    *inputFormat = jpegPixelType(&c->decoder);
    return *inputFormat ? JobError::kNoError : JobError::UnsupportedVariant;
}

// The jump point lives in a frame of its own with no locals: the work is
// done in the frame below it, which the jump abandons as a whole.
int readSource(JpegConversion* c, uint32_t* inputFormat)
{
    if (setjmp(c->errors.jump))
        return jumpFailure(c);
    return readSourceBody(c, inputFormat);
}

int encoderQuality(j_decompress_ptr decoder, const EncodeOptions* o)
{
    int quality = o->recompress ? recompressQuality(o->qualitySetting)
                                : estimateJpegQuality(decoder);
    // 0 means that the source's tables match no quality; the library would
    // take it for its lowest quality.
    if (quality == 0)
        quality = recompressQuality(o->qualitySetting);
    return std::min(quality, 100);
}

int encodeBody(JpegConversion* c, const EncodeOptions* o)
{
    j_decompress_ptr decoder = &c->decoder;
    j_compress_ptr encoder = &c->encoder;

    // Refuses what a compressor cannot take (lossless and 12-bit data among
    // others) and sets the size.
    jpeg_copy_critical_parameters(decoder, encoder);
    const bool accurate = o->favorSpeed == 0;
    const J_DCT_METHOD dct = jpegDctMethod(o->favorSpeed);
    decoder->dct_method = dct;
    decoder->do_fancy_upsampling = accurate;
    decoder->do_block_smoothing = accurate;
    const int quality = encoderQuality(decoder, o);

    JpegColorSetup setup;
    if (!jpegColorSetup(o->outputFormat, &setup))
        return JobError::UnsupportedVariant;
    // jpeg_set_colorspace resets the component set-up and the two marker
    // switches, jpeg_set_defaults everything else: this order keeps them.
    encoder->in_color_space = setup.given;
    encoder->input_components = setup.components;
    jpeg_set_defaults(encoder);
    jpeg_set_colorspace(encoder, setup.stored);
    jpeg_set_quality(encoder, quality, TRUE);
    if (quality >= 70) {
        for (int i = 0; i < encoder->num_components; ++i) {
            encoder->comp_info[i].h_samp_factor = 1;
            encoder->comp_info[i].v_samp_factor = 1;
        }
    }
    encoder->density_unit = decoder->density_unit;
    encoder->X_density = decoder->X_density;
    encoder->Y_density = decoder->Y_density;
    encoder->write_JFIF_header = TRUE;
    encoder->write_Adobe_marker = TRUE;
    encoder->dct_method = dct;

    jpeg_start_decompress(decoder);
    jpeg_start_compress(encoder, TRUE);
    if (o->labOutput)
        writeG3FaxMarker(encoder);
    if (o->embed && !(o->profileReady && writeIccMarkers(encoder, o->profile, o->profileSize)))
        return JobError::CannotSaveBuiltinProfile;
    if (o->keepMarkers)
        copyMarkers(decoder, encoder);

    const JDIMENSION width = decoder->output_width;
    c->inputRow = static_cast<JSAMPLE*>(
        std::malloc(size_t(width) * size_t(decoder->output_components)));
    c->outputRow = static_cast<JSAMPLE*>(
        std::malloc(size_t(encoder->image_width) * size_t(encoder->input_components)));
    if (!c->inputRow || !c->outputRow)
        return JobError::CannotAllocate;

    JSAMPROW input = c->inputRow;
    JSAMPROW output = c->outputRow;
    const uint64_t height = decoder->output_height;
    int reported = -1;
    while (decoder->output_scanline < decoder->output_height) {
        if (jpeg_read_scanlines(decoder, &input, 1) != 1)
            return JobError::FileCorrupted;
        const int percent = int(uint64_t(decoder->output_scanline) * 100 / height);
        if (percent != reported) {
            o->job->setProgress(percent);
            reported = percent;
        }
        ApplyTransform(c->transform, input, output, width);
        jpeg_write_scanlines(encoder, &output, 1);
    }
    freeRows(c);
    jpeg_finish_decompress(decoder);
    jpeg_finish_compress(encoder);
    return JobError::kNoError;
}

int encode(JpegConversion* c, const EncodeOptions* o)
{
    if (setjmp(c->errors.jump))
        return jumpFailure(c);
    return encodeBody(c, o);
}

// The profile embedded in the source, when it opens and describes the
// source's pixels.
ProfileHandle* embeddedProfile(j_decompress_ptr decoder, uint32_t inputFormat)
{
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!readIccMarkers(decoder, &bytes, &size))
        return nullptr;
    ProfileHandle* profile = OpenProfileFromMemory(bytes, uint32_t(size));
    std::free(bytes);
    if (profile &&
        ColorSpaceToPixelType(GetProfileColorSpace(profile)) != FormatColorSpace(inputFormat)) {
        CloseProfileHandle(profile);
        profile = nullptr;
    }
    return profile;
}

struct JpegProbe {
    FILE* file;
    JpegErrorManager errors;
    jpeg_decompress_struct decoder;
    uint32_t format;
    int quality;
    uint8_t* profile;  // std::malloc
    size_t profileSize;
};

bool probeBody(JpegProbe* p)
{
    p->decoder.err = &p->errors.base;
    jpeg_create_decompress(&p->decoder);
    jpegFileSource(&p->decoder, p->file);
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(&p->decoder, JPEG_APP0 + app, 0xFFFF);
    if (jpeg_read_header(&p->decoder, TRUE) != JPEG_HEADER_OK ||
        !jpegWithinImageLimits(&p->decoder))
        return false;
    p->format = jpegPixelType(&p->decoder);
    if (!p->format)
        return false;
    p->quality = estimateJpegQuality(&p->decoder);
    readIccMarkers(&p->decoder, &p->profile, &p->profileSize);
    return true;
}

bool probe(JpegProbe* p)
{
    if (setjmp(p->errors.jump))
        return false;
    return probeBody(p);
}

}  // namespace

bool convertJpeg(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("jpeg/unhandled");

    // Outside the conversion record: the kept transform of the batch may be
    // shared with other jobs.
    SharedTransform transform;
    JpegConversion c{};
    OutputFile written(destination);
    // Every failure frees and closes everything and discards the unfinished
    // output before the user's policy settles the file.
    auto fail = [&](int code, const QString& text) {
        closeConversion(&c);
        written.discard();
        return handleUnhandledFile(job, code, text, settings, policyKey, source, destination);
    };

    c.source = openFile(source, false);
    if (!c.source)
        return fail(JobError::CannotOpenFile, source);
    if (std::fseek(c.source, 0, SEEK_SET) != 0)
        return fail(JobError::CannotSeekFile, source);
    if (!written.create())
        return fail(JobError::CannotCreateFile, destination);
    c.destination = written.stream();

    initJpegErrorManager(&c.errors);
    uint32_t inputFormat = 0;
    if (const int code = readSource(&c, &inputFormat); code != JobError::kNoError)
        return fail(code, source);

    const QString outputName = outputProfilePath(settings);
    const bool labOutput = outputName == QLatin1String("*lab");
    SharedProfile cached;
    ProfileHandle* output = nullptr;
    if (labOutput) {
        c.labProfile = buildT42LabOutputProfile();
        output = c.labProfile;
    } else {
        cached = openOutputProfileCached(outputName);
        output = cached.get();
    }
    if (!output)
        return fail(JobError::CannotReadProfile, source);

    // A device link starts from the source's pixels itself.
    ProfileHandle* input = nullptr;
    if (GetProfileDeviceClass(output) != ProfileClass::Link) {
        input = embeddedProfile(&c.decoder, inputFormat);
        if (!input)
            input = defaultInputProfile(settings, int(FormatColorSpace(inputFormat)));
        if (!input)
            return fail(JobError::CannotReadProfile, source);
    }

    uint32_t outputFormat = outputPixelFormat(output, inputFormat, -1);
    // CMYK goes into JPEG files inverted, as the Adobe marker declares.
    if (FormatColorSpace(outputFormat) == PixelSpace::Cmyk)
        outputFormat |= PixelFormat::Inverted;
    transform = createSharedTransform(settings, input, inputFormat, output, outputFormat);
    c.transform = transform.get();
    if (!c.transform)
        return fail(JobError::CannotCreateTransform, source);
    // The transform keeps no profile.
    cached.reset();
    CloseProfileHandle(c.labProfile);
    c.labProfile = nullptr;

    const bool embed = !settingBool(settings, QStringLiteral("dont_embed"));
    QByteArray profileBytes;
    const bool profileReady =
        !embed || embeddedProfileBytes(settings, outputName, profileBytes);
    const EncodeOptions options{
        job,
        settingInt(settings, QStringLiteral("favor_speed")),
        settingBool(settings, QStringLiteral("jpeg/recompress")),
        settingInt(settings, QStringLiteral("jpeg/quality")),
        outputFormat,
        labOutput,
        embed,
        profileReady,
        reinterpret_cast<const uint8_t*>(profileBytes.constData()),
        size_t(profileBytes.size()),
        !settingBool(settings, QStringLiteral("remove_info")),
    };
    if (const int code = encode(&c, &options); code != JobError::kNoError) {
        const QString text = code == JobError::CannotAllocate    ? QString()
                             : code == JobError::CannotWriteFile ? destination
                                                                 : source;
        return fail(code, text);
    }
    closeConversion(&c);
    if (!written.commit())
        return fail(JobError::CannotWriteFile, destination);
    return true;
}

bool probeJpeg(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName)
{
    JpegProbe p{};
    p.file = openFile(path, false);
    if (!p.file)
        return false;
    *formatName = QStringLiteral("JPEG");
    initJpegErrorManager(&p.errors);
    const bool ok = probe(&p);
    if (ok) {
        *pixelFormat = p.format;
        *width = p.decoder.image_width;
        *height = p.decoder.image_height;
        int kind = ProfileKind::None;
        QString description;
        if (!p.profile ||
            !profileKindAndDescriptionFromBytes(p.profile, qint64(p.profileSize), kind,
                                                description)) {
            kind = ProfileKind::None;
            description.clear();
        }
        *profileKind = kind;
        *profileDescription = description;
        *details = QStringLiteral("Q %1").arg(p.quality);
    }
    std::free(p.profile);
    jpeg_destroy_decompress(&p.decoder);
    std::fclose(p.file);
    return ok;
}
