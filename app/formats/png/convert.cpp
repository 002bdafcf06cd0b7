/*
 * Converts one PNG file into another through a colour transform, and describes a file for the job
 * list without converting it. The conversion opens the source and derives its pixel format, picks
 * the profiles, makes the transform, fills in the output's header, profile and copied chunks, and
 * then runs the rows. All steps share one PNG state that holds both libpng structures, and their
 * order is fixed: the formats need the header, and the output's info must be complete before the
 * rows start. Failures leave through one lambda that cleans up and applies the policy for
 * unhandled files.
 */
#include "formats/png/convert.h"

#include "formats/png/chunks.h"
#include "formats/png/profile.h"
#include "formats/png/rows.h"
#include "formats/png/setup.h"
#include "formats/png/state.h"
#include "formats/limits.h"
#include "color/outputformat.h"
#include "color/policy.h"
#include "color/standardspace.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include "engine.h"

#include <QByteArray>
#include <QDir>

#include <memory>

using namespace cms;

namespace {

// Releases through deletePng, which also closes the source and frees the row buffers that a libpng
// jump left behind.
struct PngDeleter {
    void operator()(PNG* png) const { deletePng(png); }
};
using PngPtr = std::unique_ptr<PNG, PngDeleter>;

// "png/outbps": 8 or 16 bits; anything else (the factory's -2) keeps the
// source's depth, since a PNG file holds no other.
int outputBits(const QSettings* settings)
{
    const int bits = settingInt(settings, QStringLiteral("png/outbps"));
    return bits == 8 || bits == 16 ? bits : -2;
}

}  // namespace

bool convertPng(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("png/unhandled");

    PngPtr png(createPng(false));
    SharedTransform transform;
    OutputFile written(destination);
    // Every failure frees everything, closes the source and discards the
    // unfinished output before the user's policy settles the file.
    auto fail = [&](int code, const QString& text) {
        transform.reset();
        png.reset();
        written.discard();
        return handleUnhandledFile(job, code, text, settings, policyKey, source, destination);
    };
    // The text of a failure with a job code from the library's side.
    auto failWith = [&](int code) {
        // The message names the file at fault: none when memory ran out, the destination for a
        // failed write, and the source for the remaining codes.
        const QString text = code == JobError::CannotAllocate    ? QString()
                             : code == JobError::CannotWriteFile ? destination
                                                                 : source;
        return fail(code, text);
    };

    if (!png)
        return fail(JobError::CannotAllocate, QString());
    // A file that opens but does not begin with the PNG signature ends here too, with the same
    // code.
    if (!openPng(png.get(), source))
        return fail(JobError::CannotOpenFile, source);
    uint32_t inputFormat = 0;
    if (const int code = pngPixelFormat(png.get(), &inputFormat); code != kPngNoFailure)
        return failWith(code);
    // A sound file of a size the program does not take, as the JPEG
    // converter says of one: a kind it does not convert, not a damaged file.
    if (!ConversionLimits::imageWithinLimits(png->width, png->height, pixelBytes(inputFormat)))
        return fail(JobError::UnsupportedVariant, source);

    // The path is kept because it serves again below, where the bytes to embed are fetched by name
    // after the open profile has been let go.
    const QString outputName = outputProfilePath(settings);
    SharedProfile output = openOutputProfileCached(outputName);
    if (!output)
        return fail(JobError::CannotReadProfile, outputName);

    // A device link starts from the source's pixels itself.
    const bool deviceLink = GetProfileDeviceClass(output.get()) == ProfileClass::Link;
    ProfileHandle* input = nullptr;
    if (!deviceLink) {
        // Null only means that the file gives no usable colour description. The default is then
        // chosen by the colour space of the rows as read, so a palette image asks for the RGB one.
        input = pngInputProfile(png.get());
        if (!input)
            input = defaultInputProfile(settings, int(FormatColorSpace(inputFormat)));
        if (!input)
            return fail(JobError::CannotReadProfile, QStringLiteral("input"));
    }

    // A device link has no connection space of its own: that header field names the colour space
    // of the pixels it produces, so the check for gray or RGB looks there.
    const uint32_t outputSpace = ColorSpaceToPixelType(deviceLink ? GetProfilePcs(output.get())
                                                                  : GetProfileColorSpace(output.get()));
    if (outputSpace != PixelSpace::Gray && outputSpace != PixelSpace::Rgb) {
        // No transform has been made from the input profile yet, so this exit closes it itself.
        CloseProfileHandle(input);
        return fail(JobError::UnsupportedOutputSpace, source);
    }

    // The transform writes 16-bit samples in the file's byte order straight away, so the rows go
    // to libpng without a swap on its side.
    const uint32_t outputFormat =
        withPngByteOrder(outputPixelFormat(output.get(), inputFormat, outputBits(settings)));
    transform = createSharedTransform(settings, input, inputFormat, output.get(), outputFormat);
    if (!transform)
        return fail(JobError::CannotCreateTransform, source);
    // The transform keeps no profile.
    output.reset();

    // The output is created only now, so a bad source, profile or transform is reported before
    // there is anything to discard.
    if (!written.create())
        return fail(JobError::CannotCreateFile, destination);
    attachPngOutput(png.get(), written.stream());

    // The header goes first, because libpng checks the profile set below against the colour type
    // given there. These steps only fill in the writer's info; the bytes go out when transformRows
    // writes it.
    const bool keepInterlace = settingInt(settings, QStringLiteral("png/interlace")) != 0;
    if (const int code = writePngHeader(png.get(), outputFormat, keepInterlace);
        code != kPngNoFailure)
        return failWith(code);

    if (!settingBool(settings, QStringLiteral("dont_embed"))) {
        QByteArray profile;
        // The size is tested before it is narrowed to 32 bits for libpng.
        if (!embeddedProfileBytes(settings, outputName, profile) ||
            !ConversionLimits::bufferWithinLimits(uint64_t(profile.size()), 1))
            return fail(JobError::CannotEmbedProfile, source);
        // A device link describes no output pixels: nothing to embed.
        if (!profile.isEmpty()) {
            const int code =
                writePngProfile(png.get(), reinterpret_cast<const uint8_t*>(profile.constData()),
                                uint32_t(profile.size()));
            if (code != kPngNoFailure)
                return failWith(code);
        }
    }

    // This setting drops the texts alone; resolution, scale and time are copied either way.
    const bool keepText = !settingBool(settings, QStringLiteral("remove_info"));
    if (const int code = copyPngChunks(png.get(), keepText); code != kPngNoFailure)
        return failWith(code);

    if (const int code = transformRows(png.get(), transform.get(), inputFormat, outputFormat, job);
        code != kPngNoFailure)
        return failWith(code);

    // The writer still points at the output's stream, so it is freed before commit settles that
    // file. The source is closed by the same reset.
    transform.reset();
    png.reset();
    if (!written.commit())
        return fail(JobError::CannotWriteFile, destination);
    return true;
}

bool probePng(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
              QString* profileDescription, int* profileKind, QString* details,
              QString* formatName)
{
    // Read-only: no write structure is made, as nothing is written.
    PngPtr png(createPng(true));
    if (!png)
        return false;
    const bool opened = openPng(png.get(), path);
    // The input stays set when the signature does not match, so the name is given for every file
    // that could be opened, even when the probe then returns false.
    if (png->input)
        *formatName = QStringLiteral("PNG");
    uint32_t format = 0;
    // Returning false here leaves the size, the format and the profile's outputs as the caller had
    // them.
    if (!opened || pngPixelFormat(png.get(), &format) != kPngNoFailure)
        return false;
    *pixelFormat = format;
    *width = png->width;
    *height = png->height;
    details->clear();
    int kind = ProfileKind::None;
    QString description;
    if (ProfileHandle* profile = pngInputProfile(png.get())) {
        // A profile that opens but cannot be described does not fail the probe; the description
        // carries a marker instead.
        if (!profileKindAndDescription(profile, kind, description)) {
            kind = ProfileKind::None;
            description = QStringLiteral("*ERROR*");
        }
        CloseProfileHandle(profile);
    }
    *profileKind = kind;
    *profileDescription = description;
    return true;
}
