/*
 * Describes a WebP file without decoding its pixels. The file is loaded whole, its header gives
 * size, alpha and kind, a quality estimate completes the name, and a mux over the same bytes then
 * supplies the embedded profile and metadata notes. Only opening, loading and header parsing can
 * fail the probe; a container the mux does not take just leaves the profile and notes empty.
 */
#include "formats/webp/convert.h"

#include "formats/webp/container.h"
#include "formats/webp/frame.h"
#include "formats/webp/quality.h"
#include "color/standardspace.h"
#include "convert/worker.h"

#include <webp/decode.h>

#include <cstdio>

namespace {

// The format name by the first bitstream's kind.
QString formatNameOf(const WebPBitstreamFeatures& features, int estimate)
{
    QString name = QStringLiteral("WebP");
    if (features.format == 1) {
        name = QStringLiteral("WebP - lossy");
        if (estimate >= 1 && estimate <= 99)
            name += QStringLiteral(" [Estimated quality %1]").arg(estimate);
    } else if (features.format == 2) {
        name = QStringLiteral("WebP - loseless");
    }
    // Added whatever the kind, so an animated file whose format is neither 1 nor 2 reads "WebP
    // animation".
    if (features.has_animation)
        name += QStringLiteral(" animation");
    return name;
}

// The embedded profile and the metadata notes, from the container.
void describeContainer(const FileBytes& bytes, QString* profileDescription, int* profileKind,
                       QString* details)
{
    uint32_t flags = 0;
    const MuxPtr mux = openMux(bytes, &flags);
    if (!mux)
        return;
    if (flags & ICCP_FLAG) {
        WebPData iccp{};
        // iccp becomes a view into the mux's data, not an allocation, so it is not cleared here.
        if (WebPMuxGetChunk(mux.get(), "ICCP", &iccp) != WEBP_MUX_OK)
            return;
        int kind = ProfileKind::None;
        QString description;
        if (profileKindAndDescriptionFromBytes(iccp.bytes, qint64(iccp.size), kind, description)) {
            *profileKind = kind;
            *profileDescription = description;
        }
    }
    if (flags & XMP_FLAG)
        *details = QStringLiteral("Has XMP metadata. ");
    if (flags & EXIF_FLAG)
        *details = QStringLiteral("Has EXIF metadata. ");
}

}  // namespace

bool probeWebp(const QString& path, uint* pixelFormat, quint64* width, quint64* height,
               QString* profileDescription, int* profileKind, QString* details,
               QString* formatName)
{
    FILE* file = openFile(path, false);
    if (!file)
        return false;
    *formatName = QStringLiteral("WebP");
    // formatName is already set at this point and stays "WebP" when the load or the header parse
    // fails; the other outputs are written only after both succeed.
    FileBytes bytes;
    const ReadResult read = readWholeFile(file, &bytes);
    std::fclose(file);
    WebPBitstreamFeatures features;
    if (read != ReadResult::Read ||
        WebPGetFeatures(bytes.data.get(), bytes.size, &features) != VP8_STATUS_OK)
        return false;

    *width = quint64(features.width);
    *height = quint64(features.height);
    *formatName = formatNameOf(features, estimateWebpQuality(bytes.data.get(), bytes.size));
    *pixelFormat = webpPixelFormat(features.has_alpha);
    *profileKind = ProfileKind::None;
    // Emptied before the container is looked at, since describeContainer writes only what it
    // finds.
    profileDescription->clear();
    details->clear();
    describeContainer(bytes, profileDescription, profileKind, details);
    return true;
}
