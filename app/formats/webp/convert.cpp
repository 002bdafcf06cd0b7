#include "formats/webp/convert.h"

#include "formats/limits.h"
#include "formats/webp/container.h"
#include "formats/webp/frame.h"
#include "formats/webp/quality.h"
#include "color/policy.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "convert/outputfile.h"
#include "convert/worker.h"

#include "engine.h"

#include <QByteArray>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace cms;

namespace {

constexpr char kIccpChunk[] = "ICCP";
constexpr char kExifChunk[] = "EXIF";
constexpr char kXmpChunk[] = "XMP ";

struct ProfileClose {
    void operator()(ProfileHandle* profile) const { CloseProfileHandle(profile); }
};
using ProfilePtr = std::unique_ptr<ProfileHandle, ProfileClose>;

struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

// How every frame of one file is coded again.
struct FrameCoding {
    Transform* transform;
    bool alpha;       // the file's alpha flag: every frame is read as RGBA
    bool recompress;  // "webp/recompress": every frame at quality
    int quality;      // of "webp/quality"; also where no estimate can be made
};

// The source's profile when it opens as an RGB profile; a chunk beyond the
// size any real profile has is not looked at.
ProfilePtr embeddedRgbProfile(const WebPData& chunk)
{
    if (chunk.size == 0 || chunk.size > ConversionLimits::kMaxEmbeddedBytes)
        return nullptr;
    ProfilePtr profile(OpenProfileFromMemory(chunk.bytes, uint32_t(chunk.size)));
    if (profile && GetProfileColorSpace(profile.get()) != SpaceSig::Rgb)
        profile.reset();
    return profile;
}

// Decodes, converts and encodes one frame's bitstream into encoded. The
// source bitstream is freed once it is decoded, each buffer as soon as the
// next step has its result. A still image reports its progress by step
// through stillJob (null for a frame of an animation).
bool recodeFrame(OwnedFrame* frame, const FrameCoding& coding, TransformJobState* stillJob,
                 EncodedFrame* encoded)
{
    const WebPData& bitstream = frame->info.bitstream;
    int quality = coding.quality;
    if (!coding.recompress) {
        // Data that yields no estimate will not decode either; the setting
        // stands in all the same.
        const int estimate = estimateWebpQuality(bitstream.bytes, bitstream.size);
        if (estimate != WebpQuality::kUnknown)
            quality = estimate;
    }
    FramePixels decoded;
    if (!decodeFrame(bitstream.bytes, bitstream.size, coding.alpha, &decoded))
        return false;
    frame->clearBitstream();
    if (stillJob)
        stillJob->setProgress(25);

    FramePixels converted;
    if (!convertFrame(coding.transform, decoded, &converted))
        return false;
    decoded = FramePixels();
    if (stillJob)
        stillJob->setProgress(75);

    if (!encodeFrame(converted, quality, encoded))
        return false;
    if (stillJob)
        stillJob->setProgress(100);
    return true;
}

// The conversion up to the commit of the output; JobError::kNoError, or the failure's
// code with its text. Everything it holds is freed when it returns, before
// the caller applies the policy.
int convertFile(QSettings* settings, TransformJobState* job, const QString& source,
                const QString& destination, QString* text)
{
    *text = source;
    FilePtr file(openFile(source, false));
    if (!file)
        return JobError::CannotOpenFile;
    OutputFile written(destination);
    if (!written.create()) {
        *text = destination;
        return JobError::CannotCreateFile;
    }
    FileBytes bytes;
    const ReadResult read = readWholeFile(file.get(), &bytes);
    file.reset();
    if (read == ReadResult::TooLarge) {
        text->clear();
        return JobError::CannotAllocate;
    }
    if (read != ReadResult::Read)
        return JobError::CannotReadFile;

    uint32_t flags = 0;
    MuxPtr mux = openMux(bytes, &flags);
    if (!mux) {
        *text = QStringLiteral("mux");
        return JobError::CannotAllocate;
    }
    const bool alpha = flags & ALPHA_FLAG;
    const bool animated = flags & ANIMATION_FLAG;
    const uint32_t format = webpPixelFormat(alpha);
    // Views into the source, which stays until the output is assembled.
    WebPData exif{}, xmp{};
    const bool hasExif = (flags & EXIF_FLAG) && WebPMuxGetChunk(mux.get(), kExifChunk, &exif) ==
                                                    WEBP_MUX_OK;
    const bool hasXmp = (flags & XMP_FLAG) && WebPMuxGetChunk(mux.get(), kXmpChunk, &xmp) ==
                                                  WEBP_MUX_OK;

    const QString outputName = outputProfilePath(settings);
    SharedProfile output = openOutputProfileCached(outputName);
    if (!output) {
        *text = outputName;
        return JobError::CannotReadProfile;
    }
    // A device link starts from the source's pixels itself.
    ProfilePtr input;
    if (GetProfileDeviceClass(output.get()) != ProfileClass::Link) {
        if (flags & ICCP_FLAG) {
            WebPData iccp{};
            if (WebPMuxGetChunk(mux.get(), kIccpChunk, &iccp) != WEBP_MUX_OK)
                return JobError::CannotReadProfile;
            input = embeddedRgbProfile(iccp);
        }
        if (!input)
            input.reset(defaultInputProfile(settings, int(PixelSpace::Rgb)));
        if (!input) {
            *text = QStringLiteral("default input");
            return JobError::CannotAccessProfile;
        }
    }

    const bool recompress = settingBool(settings, QStringLiteral("webp/recompress"));
    const int quality = webpQualityForSetting(settingInt(settings, QStringLiteral("webp/quality")));
    const bool embed = !settingBool(settings, QStringLiteral("dont_embed"));
    const bool keepInfo = !settingBool(settings, QStringLiteral("remove_info"));

    MuxPtr assembly(WebPMuxNew());
    if (!assembly) {
        *text = QStringLiteral("mux");
        return JobError::CannotAllocate;
    }
    if (embed) {
        QByteArray profile;
        if (!embeddedProfileBytes(settings, outputName, profile)) {
            *text = outputName;
            return JobError::CannotSaveBuiltinProfile;
        }
        // A device link describes no output pixels: nothing to embed.
        if (!profile.isEmpty()) {
            const WebPData chunk{reinterpret_cast<const uint8_t*>(profile.constData()),
                                 size_t(profile.size())};
            if (WebPMuxSetChunk(assembly.get(), kIccpChunk, &chunk, 1) != WEBP_MUX_OK) {
                *text = destination;
                return JobError::CannotEmbedProfile;
            }
        }
    }
    if (keepInfo) {
        if (hasXmp)
            WebPMuxSetChunk(assembly.get(), kXmpChunk, &xmp, 1);
        if (hasExif)
            WebPMuxSetChunk(assembly.get(), kExifChunk, &exif, 1);
    }

    // Any failure from here on is the destination's.
    *text = destination;
    SharedTransform transform =
        createSharedTransform(settings, input.release(), format, output.get(), format);
    if (!transform)
        return JobError::CannotCreateTransform;
    output.reset();  // the transform keeps no profile
    const FrameCoding coding{transform.get(), alpha, recompress, quality};

    int frames = 1;
    if (animated) {
        WebPMuxAnimParams params;
        if (WebPMuxGetAnimationParams(mux.get(), &params) == WEBP_MUX_OK)
            WebPMuxSetAnimationParams(assembly.get(), &params);
        // The canvas is the source's: assembled from its frames alone it
        // would shrink to the area they cover.
        int width = 0, height = 0;
        if (WebPMuxGetCanvasSize(mux.get(), &width, &height) == WEBP_MUX_OK)
            WebPMuxSetCanvasSize(assembly.get(), width, height);
        int count = 0;
        if (WebPMuxNumChunks(mux.get(), WEBP_CHUNK_ANMF, &count) == WEBP_MUX_OK)
            frames = count;
    }

    int reported = -1;
    for (int i = 1; i <= frames; ++i) {
        // A frame that cannot be read is lost data, as one that does not
        // decode.
        OwnedFrame frame;
        if (WebPMuxGetFrame(mux.get(), uint32_t(i), &frame.info) != WEBP_MUX_OK)
            return JobError::Custom;
        if (!animated)
            job->setProgress(0);
        EncodedFrame encoded;
        if (!recodeFrame(&frame, coding, animated ? nullptr : job, &encoded))
            return JobError::Custom;
        const WebPData data{encoded.bytes.get(), encoded.size};
        if (!animated) {
            if (WebPMuxSetImage(assembly.get(), &data, 1) != WEBP_MUX_OK)
                return JobError::Custom;
            break;
        }
        // The frame keeps its placement, duration, dispose and blend
        // methods; only its bitstream is the new one.
        WebPMuxFrameInfo placed = frame.info;
        placed.bitstream = data;
        if (WebPMuxPushFrame(assembly.get(), &placed, 1) != WEBP_MUX_OK)
            return JobError::Custom;
        const int percent = int(std::floor(i * 100.0 / frames));
        if (percent != reported) {
            job->setProgress(percent);
            reported = percent;
        }
    }
    transform.reset();
    // The output holds copies of all it takes from the source.
    mux.reset();
    bytes = FileBytes();

    // An assembly that fails (libwebp refuses, for one, an animation without
    // frames) writes nothing.
    OwnedWebPData assembled;
    if (WebPMuxAssemble(assembly.get(), &assembled.data) != WEBP_MUX_OK ||
        assembled.data.size == 0)
        return JobError::Custom;
    assembly.reset();
    if (std::fwrite(assembled.data.bytes, 1, assembled.data.size, written.stream()) !=
            assembled.data.size ||
        !written.commit())
        return JobError::CannotWriteFile;
    return JobError::kNoError;
}

}  // namespace

bool convertWebp(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    QString text;
    const int code = convertFile(settings, job, source, destination, &text);
    if (code == JobError::kNoError)
        return true;
    return handleUnhandledFile(job, code, text, settings, QStringLiteral("webp/unhandled"), source,
                               destination);
}
