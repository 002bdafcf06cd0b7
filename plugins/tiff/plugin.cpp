// The TIFF formatter plug-in's record, its provider and the palette record.
#include "tiff/formatter.h"

using namespace cms;

namespace {

// The lowest engine version whose formatter plug-ins this record fits.
constexpr uint32_t kRequiredEngineVersion = 2000;

FormatterPlugin tiffRecord = {
    {PluginMagicNumber, kRequiredEngineVersion, uint32_t(PluginType::Formatter), nullptr},
    tiffFormatterFactory,
};

FormatterRoutine routine(WordFormatter formatter)
{
    FormatterRoutine r{};
    r.Word = formatter;
    return r;
}

FormatterRoutine signedLabRoutine(uint32_t format, uint32_t direction)
{
    // The routines read and write chunky pixels only: a planar layout would
    // be scrambled, so it finds none. They read and write three samples of
    // one or two bytes: another count would leave channels unset (the
    // fourth of a CMYK word kept whatever the previous pixel left), another
    // size would be read as words.
    if (format & PixelFormat::Planar)
        return {};
    if (FormatChannels(format) != 3 || IsFloatFormat(format) ||
        (FormatBytes(format) != 1 && FormatBytes(format) != 2))
        return {};
    const bool bytes = FormatBytes(format) == 1;
    if (direction == FormatterInput)
        return routine(bytes ? unpackTiffLab8 : unpackTiffLab16);
    switch (FormatExtra(format)) {
    case 0:
        return routine(bytes ? packTiffLab8 : packTiffLab16);
    case 1:
        return routine(bytes ? packTiffLab8Alpha : packTiffLab16Alpha);
    default:
        return {};
    }
}

}  // namespace

PluginHeader* tiffFormatterPlugin()
{
    return &tiffRecord.Base;
}

FormatterRoutine tiffFormatterFactory(uint32_t format, uint32_t direction, uint32_t precision)
{
    const bool floatPrecision = (precision & 1u) != 0;
    if ((format & PixelFormat::SignedLab) && !floatPrecision)
        return signedLabRoutine(format, direction);
    if (direction == FormatterInput && format == kTiffPaletteFormat) {
        FormatterRoutine r{};
        if (floatPrecision)
            r.Float = unpackTiffPaletteFloat;
        else
            r.Word = unpackTiffPalette;
        return r;
    }
    return {};
}

TiffPalette* newTiffPalette(EngineContext* context)
{
    return static_cast<TiffPalette*>(ContextAllocZeroed(context, sizeof(TiffPalette)));
}

void freeTiffPalette(EngineContext* context, void* palette)
{
    ContextFree(context, palette);
}
