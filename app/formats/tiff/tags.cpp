/*
 * Translates between TIFF tags and the engine's pixel format word, and fills the output's
 * directory. On the reading side tiffPixelType builds the word from the source's tags, and
 * tiffImageWithinLimits uses such a word to size a pixel. On the writing side tiffWriteFormatTags
 * turns the output's word back into tags, while tiffCopyTags brings over what does not depend on
 * the pixel layout, through one small copier per value type. The functions work on whichever
 * directory is current in the handle, and a refused tag ends the copying with false.
 */
#include "formats/tiff/tags.h"

#include "formats/limits.h"
#include "settings/settings.h"
#include "tiff/formatter.h"

#include "engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace cms;

namespace {

// kMaxExtra also sizes the array of kinds in tiffWriteFormatTags, so a change here reaches the
// writing side too.
constexpr uint32_t kMaxExtra = 7;
constexpr uint32_t kMaxChannels = 15;

// The colour space of a directory's Photometric and colour channel count, 0
// when the converter does not take them.
uint32_t pixelSpace(uint16_t photometric, uint32_t channels)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return channels == 1 ? PixelSpace::Gray : 0;
    case PHOTOMETRIC_RGB:
        return channels == 3 ? PixelSpace::Rgb : 0;
    case PHOTOMETRIC_SEPARATED:
        // Ink spaces by their count; four inks (CMYK) are not taken.
        if (channels == 1)
            return PixelSpace::Gray;
        // Two inks give 16, three give 17 and, below, five give 19 and fifteen give 29.
        // tiffWriteFormatTags relies on the same numbering when it takes 16 to 29 for ink spaces.
        if (channels == 2 || channels == 3)
            return 14 + channels;
        if (channels >= 5 && channels <= 15)
            return 14 + channels;
        return 0;
    default:
        return 0;
    }
}

// A quality setting 1..12 as a codec's percentage.
int qualityPercent(QSettings* settings, const char* key)
{
    const int setting = settingInt(settings, QLatin1String(key));
    // Setting 1 gives 8, 6 gives 50, 10 gives 83 and 12 gives 100. The clamp holds a stored
    // setting outside 1..12 to a valid percentage: 0 becomes 1 and 13, which would be 108, becomes
    // 100.
    const int percent = int(std::lround(setting * 100.0 / 12.0));
    return std::clamp(percent, 1, 100);
}

// Codecs whose Predictor the source may carry.
bool predictedCompression(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_PIXARLOG:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
        return true;
    default:
        return false;
    }
}

// The source's Predictor where it fits the output: horizontal differencing
// of integers, or the floating-point predictor of floats. Either on the
// other kind of sample fails every strip.
bool copyPredictor(TIFF* input, TIFF* output, bool isFloat)
{
    uint16_t predictor = 0;
    if (!TIFFGetField(input, TIFFTAG_PREDICTOR, &predictor))
        return true;
    const bool fits = predictor == PREDICTOR_NONE ||
                      (predictor == PREDICTOR_HORIZONTAL && !isFloat) ||
                      (predictor == PREDICTOR_FLOATINGPOINT && isFloat);
    // A predictor that does not fit is left out and counts as success, so the output is then
    // written without it. The output's compression must already be set, because the library knows
    // the Predictor tag only through the codec that uses it.
    return !fits || TIFFSetField(output, TIFFTAG_PREDICTOR, predictor);
}

// The list a tag stands in fixes the copier it goes through, and so the size of the variable the
// library writes into. A 32-bit tag placed here would overrun copyShortTag's 16-bit value.
constexpr uint32_t kPresentationShortTags[] = {
    TIFFTAG_THRESHHOLDING, TIFFTAG_CELLWIDTH, TIFFTAG_CELLLENGTH, TIFFTAG_FILLORDER,
    TIFFTAG_ORIENTATION,   TIFFTAG_RESOLUTIONUNIT,
};
constexpr uint32_t kPresentationFloatTags[] = {
    TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION,
};
// These are the texts that "remove_info" holds back, together with the Photoshop block.
constexpr uint32_t kDescriptiveTexts[] = {
    TIFFTAG_DOCUMENTNAME, TIFFTAG_COPYRIGHT, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,
    TIFFTAG_MODEL,        TIFFTAG_PAGENAME,  TIFFTAG_SOFTWARE,         TIFFTAG_DATETIME,
    TIFFTAG_ARTIST,       TIFFTAG_HOSTCOMPUTER,
};

}  // namespace

uint32_t tiffPixelType(TIFF* tiff)
{
    uint16_t photometric = 0;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return 0;
    // The values a directory without the tag has.
    uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    uint16_t extra = 0;
    uint16_t* extraKinds = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds))
        extra = 0;

    // The index is looked up in the colour map as one byte.
    if (photometric == PHOTOMETRIC_PALETTE)
        return bits == 8 && samples == 1 && extra == 0 ? kTiffPaletteFormat : 0;

    const bool isFloat = sampleFormat == SAMPLEFORMAT_IEEEFP;
    // Floats pass with 16 or 32 bits, integers with 8 or 16; other depths are refused before the
    // format word is built, so bits / 8 below is exact.
    if (isFloat ? bits != 16 && bits != 32 : bits != 8 && bits != 16)
        return 0;
    if (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE)
        return 0;
    // More would spill into the word's other fields.
    if (extra > kMaxExtra || extra >= samples || uint32_t(samples - extra) > kMaxChannels)
        return 0;
    // The check above keeps this at 1 or more. An RGB file with one alpha has 4 samples and 1
    // extra, which leaves 3 colour channels, the count pixelSpace expects for RGB.
    const uint32_t channels = samples - extra;
    const uint32_t space = pixelSpace(photometric, channels);
    if (space == 0)
        return 0;

    uint32_t format = PixelFormat::ColorSpace(space) | PixelFormat::Channels(channels) |
                      PixelFormat::Extra(extra) | PixelFormat::Bytes(bits / 8u);
    if (isFloat)
        format |= PixelFormat::Float;
    // MinIsWhite, and one ink, whose 0 is no ink: both are stored inverted.
    if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_SEPARATED)
        format |= space == PixelSpace::Gray ? PixelFormat::Inverted : 0;
    // Only a single extra sample can mark the colour as premultiplied; with two or more, the kinds
    // are not looked at.
    if (extra == 1 && extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA)
        format |= PixelFormat::Premultiplied;
    // With one sample per pixel, separate planes and contiguous samples are the same bytes, so the
    // planar flag is left off.
    if (planar == PLANARCONFIG_SEPARATE && samples != 1)
        format |= PixelFormat::Planar;
    return format;
}

bool tiffImageWithinLimits(TIFF* tiff, uint32_t format)
{
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
        return false;
    // Extra samples count as well: 16-bit RGB with alpha takes (3 + 1) x 2 = 8 bytes a pixel. The
    // 64-bit type is there for the limit check's arithmetic on large images.
    const uint64_t pixelBytes =
        uint64_t(FormatChannels(format) + FormatExtra(format)) * FormatSampleSize(format);
    return ConversionLimits::imageWithinLimits(width, height, pixelBytes);
}

uint16_t tiffOutputCompression(TIFF* input, int setting)
{
    // Compression is a 16-bit tag, so zero, negative values and those above 65535 fall through to
    // the source's code, or to no compression when the source states none.
    if (setting > 0 && setting <= 0xFFFF)
        return uint16_t(setting);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(input, TIFFTAG_COMPRESSION, &compression);
    return compression;
}

bool tiffRowCompression(uint16_t compression)
{
    return compression == COMPRESSION_JPEG || compression == COMPRESSION_WEBP;
}

bool tiffWriteFormatTags(TIFF* output, uint32_t format, bool* isFloat)
{
    *isFloat = IsFloatFormat(format);
    const uint32_t space = FormatColorSpace(format);
    const uint32_t channels = FormatChannels(format);
    const uint32_t extra = FormatExtra(format);

    // Each branch below sets this or returns false, so no tag is written for a colour space
    // without a Photometric. inkSet stays 0 except for ink spaces, and that 0 is what skips the
    // InkSet tag later.
    uint16_t photometric;
    uint16_t inkSet = 0;
    if (space == PixelSpace::Gray) {
        photometric = PHOTOMETRIC_MINISBLACK;
    } else if (space == PixelSpace::Rgb) {
        photometric = PHOTOMETRIC_RGB;
    } else if (space == PixelSpace::Cmyk) {
        photometric = PHOTOMETRIC_SEPARATED;
        inkSet = INKSET_CMYK;
    } else if (space == PixelSpace::Lab) {
        // Float Lab is tagged ICCLAB and integer Lab CIELAB, while LabV2 below takes ICCLAB
        // whatever its samples are.
        photometric = *isFloat ? PHOTOMETRIC_ICCLAB : PHOTOMETRIC_CIELAB;
    } else if (space == PixelSpace::LabV2) {
        photometric = PHOTOMETRIC_ICCLAB;
    } else if (space >= 16 && space <= 29) {
        // The reverse of pixelSpace's 14 + count: 16 stands for two inks and 29 for fifteen. The
        // number of inks itself is written from the channel count further down.
        photometric = PHOTOMETRIC_SEPARATED;
        inkSet = INKSET_MULTIINK;
    } else {
        return false;
    }

    // SamplesPerPixel has to be set before ExtraSamples, because the library refuses more extra
    // samples than the pixel has samples.
    bool ok = TIFFSetField(output, TIFFTAG_BITSPERSAMPLE, FormatSampleSize(format) * 8) &&
              TIFFSetField(output, TIFFTAG_SAMPLESPERPIXEL, channels + extra) &&
              TIFFSetField(output, TIFFTAG_PHOTOMETRIC, photometric) &&
              TIFFSetField(output, TIFFTAG_PLANARCONFIG,
                           format & PixelFormat::Planar ? PLANARCONFIG_SEPARATE
                                                        : PLANARCONFIG_CONTIG);
    if (ok && extra > 0) {
        // All extra samples get the same kind, and only the first of them, as many as the format
        // has, are passed on.
        uint16_t kinds[kMaxExtra];
        const uint16_t kind = format & PixelFormat::Premultiplied ? EXTRASAMPLE_ASSOCALPHA
                                                                   : EXTRASAMPLE_UNASSALPHA;
        std::fill(std::begin(kinds), std::end(kinds), kind);
        ok = TIFFSetField(output, TIFFTAG_EXTRASAMPLES, uint16_t(extra), kinds);
    }
    if (ok && inkSet != 0)
        ok = TIFFSetField(output, TIFFTAG_INKSET, inkSet);
    if (ok && inkSet == INKSET_MULTIINK)
        ok = TIFFSetField(output, TIFFTAG_NUMBEROFINKS, uint16_t(channels));
    // Integer output needs no SampleFormat, since a directory without the tag means unsigned
    // integers.
    if (ok && *isFloat)
        ok = TIFFSetField(output, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    return ok;
}

uint32_t tiffRowsPerStrip(TIFF* tiff)
{
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    uint32_t rows = 0;
    // The tag's default is 4294967295, meaning one strip for the whole image; for a height of 100
    // that becomes 100.
    if (!TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rows) || rows == 0 || rows > height)
        rows = height;
    return rows;
}

bool tiffCopyTags(QSettings* settings, TIFF* input, TIFF* output, bool isFloat,
                  int compressionSetting, uint16_t* outputCompression)
{
    // The size and the geometry of strips or tiles: the pixel paths read
    // and write strip or tile i of the source and the output alike.
    const bool tiled = TIFFIsTiled(input);
    bool ok = copyLongTag(input, output, TIFFTAG_SUBFILETYPE) &&
              copyLongTag(input, output, TIFFTAG_IMAGEWIDTH) &&
              copyLongTag(input, output, TIFFTAG_IMAGELENGTH) &&
              copyLongTag(input, output, TIFFTAG_IMAGEDEPTH) &&
              copyLongTag(input, output, TIFFTAG_TILEDEPTH);
    // Setting the tile sizes is what makes the library treat the output as tiled. The strip height
    // written in the other branch is replaced by 8 further down when the codec takes rows.
    if (ok && tiled)
        ok = copyLongTag(input, output, TIFFTAG_TILEWIDTH) &&
             copyLongTag(input, output, TIFFTAG_TILELENGTH);
    else if (ok)
        ok = TIFFSetField(output, TIFFTAG_ROWSPERSTRIP, tiffRowsPerStrip(input));

    const uint16_t compression = tiffOutputCompression(input, compressionSetting);
    *outputCompression = compression;
    // Compression comes before the predictor and quality tags because the library accepts those
    // only once their codec is chosen.
    ok = ok && TIFFSetField(output, TIFFTAG_COMPRESSION, compression);
    // True when the source's code was used in place of the setting. With -2 and an LZW source the
    // code is 5, so the predictor is carried over; with LZW chosen as 5 it is not, even if the
    // source is LZW too.
    const bool kept = compression != compressionSetting;
    if (ok && kept && predictedCompression(compression))
        ok = copyPredictor(input, output, isFloat);
    if (ok && compression == COMPRESSION_WEBP) {
        const int level = qualityPercent(settings, "webp/quality");
        // Only a level of 100, which takes a quality setting of 12 or more, turns on lossless
        // coding; 11 gives 92 and stays lossy.
        ok = TIFFSetField(output, TIFFTAG_WEBP_LEVEL, level) &&
             (level <= 99 || TIFFSetField(output, TIFFTAG_WEBP_LOSSLESS, 1));
    } else if (ok && compression == COMPRESSION_JPEG) {
        // Both are settings for the library's codec and are not stored as tags in the file. The
        // colour mode says that the rows handed over are RGB.
        ok = TIFFSetField(output, TIFFTAG_JPEGQUALITY, qualityPercent(settings, "jpeg/quality")) &&
             TIFFSetField(output, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // Rows of these codecs are written in strips of 8.
    if (ok && tiffRowCompression(compression) && !tiled)
        ok = TIFFSetField(output, TIFFTAG_ROWSPERSTRIP, uint32_t(8));

    // Once ok is false the remaining copiers are not called, so the first refusal decides the
    // result.
    for (uint32_t tag : kPresentationShortTags)
        ok = ok && copyShortTag(input, output, tag);
    for (uint32_t tag : kPresentationFloatTags)
        ok = ok && copyFloatTag(input, output, tag);
    // Page number and target printer are copied whatever "remove_info" says.
    ok = ok && copyPageNumber(input, output) && copyAsciiTag(input, output, TIFFTAG_TARGETPRINTER);

    if (!settingBool(settings, QStringLiteral("remove_info"))) {
        for (uint32_t tag : kDescriptiveTexts)
            ok = ok && copyAsciiTag(input, output, tag);
        ok = ok && copyBlockTag(input, output, TIFFTAG_PHOTOSHOP);
    }
    return ok;
}

// The shape the copiers share: a failed read means the tag is absent and ends in true, so false
// can only come from the write. The variable's type must match the tag's, as the library writes
// through an untyped pointer.
bool copyShortTag(TIFF* input, TIFF* output, uint32_t tag)
{
    uint16_t value = 0;
    return !TIFFGetField(input, tag, &value) || TIFFSetField(output, tag, value);
}

bool copyLongTag(TIFF* input, TIFF* output, uint32_t tag)
{
    uint32_t value = 0;
    return !TIFFGetField(input, tag, &value) || TIFFSetField(output, tag, value);
}

bool copyFloatTag(TIFF* input, TIFF* output, uint32_t tag)
{
    float value = 0;
    // The library reads a rational as a double from its variable arguments; the cast spells out
    // the promotion a float would undergo there anyway.
    return !TIFFGetField(input, tag, &value) || TIFFSetField(output, tag, double(value));
}

bool copyAsciiTag(TIFF* input, TIFF* output, uint32_t tag)
{
    // The text belongs to the source's handle and is not freed here; the library makes its own
    // copy when the tag is set.
    const char* text = nullptr;
    return !TIFFGetField(input, tag, &text) || !text || TIFFSetField(output, tag, text);
}

bool copyBlockTag(TIFF* input, TIFF* output, uint32_t tag)
{
    // For tags whose count the library gives as 32 bits, such as Photoshop's. A tag with a 16-bit
    // count would leave half of this variable unwritten.
    uint32_t count = 0;
    const void* bytes = nullptr;
    return !TIFFGetField(input, tag, &count, &bytes) || !bytes ||
           TIFFSetField(output, tag, count, bytes);
}

bool copyPageNumber(TIFF* input, TIFF* output)
{
    // Both numbers travel in one tag, so they are read and written in one call. Pages count from
    // 0: the second page of five is 1 and 5.
    uint16_t page = 0, pages = 0;
    return !TIFFGetField(input, TIFFTAG_PAGENUMBER, &page, &pages) ||
           TIFFSetField(output, TIFFTAG_PAGENUMBER, page, pages);
}
