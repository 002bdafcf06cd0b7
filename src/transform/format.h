// What the formatter files share: the stock table rows, the layout of one
// pixel and the sample conversions, and every stock routine.
#pragma once

#include "internal.h"

#include <cstring>

namespace cms {

// A stock table row: a format F is served when (F AND NOT Mask) == Type.
struct FormatterEntry {
    uint32_t Type;
    uint32_t Mask;
    FormatterRoutine Routine;
};

// The stock table of a direction (FormatterInput/FormatterOutput) and a
// precision (Formatter16/FormatterFloat), in search order; null (and a count
// of 0) for any other direction or precision.
const FormatterEntry* StockFormatterTable(uint32_t direction, uint32_t precision, uint32_t* count);
constexpr uint32_t StockInput16Rows = 45;
constexpr uint32_t StockInputFloatRows = 12;
constexpr uint32_t StockOutput16Rows = 49;
constexpr uint32_t StockOutputFloatRows = 11;

// ---------------------------------------------------------------------------
// The layout of one pixel, in sample slots: slot s of a chunky pixel is s
// samples from its start, slot s of a planar pixel is s planes from it.

struct PixelLayout {
    uint32_t Channels;
    uint32_t Samples;    // colour and extra samples of one pixel
    uint32_t Slot[16];   // the slot holding colour value k
    uint32_t AlphaSlot;  // the first extra sample of the pixel (with extras only)
    bool Inverted;
    bool SwapBytes;
    bool Premultiplied;  // and there is an extra sample to hold the alpha
};

// The extras come first when ExtraFirst XOR Reverse, else last; colour
// samples are stored in order, or last to first with Reverse. ExtraFirst
// without extras stores the last colour channel as if it were the extra:
// a reader takes the samples in their order and moves the first value to
// the end (`rotate`; the 16-bit path's integer planar routines do not).
constexpr PixelLayout LayoutOf(uint32_t format, bool rotate)
{
    PixelLayout l{};
    const uint32_t n = FormatChannels(format);
    const uint32_t extra = FormatExtra(format);
    const bool reverse = (format & PixelFormat::Reverse) != 0;
    const bool extraFirst = (format & PixelFormat::ExtraFirst) != 0;
    const bool extrasLead = extra > 0 && (extraFirst != reverse);
    const uint32_t base = extrasLead ? extra : 0;
    uint32_t stored[16] = {};  // slot of value j before any rotation
    for (uint32_t j = 0; j < n; ++j) stored[j] = base + (reverse ? n - 1 - j : j);
    const bool rotated = rotate && extra == 0 && extraFirst && n > 0;
    for (uint32_t k = 0; k < n; ++k) l.Slot[k] = rotated ? stored[(k + 1) % n] : stored[k];
    l.Channels = n;
    l.Samples = n + extra;
    l.AlphaSlot = extrasLead ? 0 : n;
    l.Inverted = (format & PixelFormat::Inverted) != 0;
    l.SwapBytes = (format & PixelFormat::SwapBytes) != 0;
    // Without an extra sample the alpha would be read from the next pixel.
    l.Premultiplied = (format & PixelFormat::Premultiplied) != 0 && extra > 0;
    return l;
}

// Where the slots of one pixel are: slot s is s x Step bytes from the pixel's
// first byte, and the next pixel Next bytes further.
struct PixelSpan {
    size_t Step;
    size_t Next;
};
inline PixelSpan SpanOf(uint32_t format, uint32_t planeBytes)
{
    const size_t size = FormatSampleSize(format);
    if (format & PixelFormat::Planar) return {planeBytes, size};
    return {size, size * (FormatChannels(format) + FormatExtra(format))};
}

// ---------------------------------------------------------------------------
// Sample conversions

// v / 257 rounded to nearest; the product stays below 2^32.
constexpr uint8_t WordToByte(uint32_t v)
{
    return uint8_t((v * 65281u + 0x800000u) >> 24);
}
constexpr uint16_t ByteToWord(uint32_t v)
{
    return uint16_t(v * 257u);
}
constexpr uint16_t SwapWordBytes(uint16_t v)
{
    return uint16_t((v << 8) | (v >> 8));
}

// A value already offset by 0.5, truncated and saturated to 0..65535; NaN
// gives 0.
inline uint16_t TruncateToWord(double d)
{
    if (!(d > 0.0)) return 0;
    if (d >= 65535.0) return 0xFFFF;
    return uint16_t(d);
}

// Ink spaces (CMY, CMYK and the generic spaces of 5 to 15 channels) keep
// percentages in floating-point buffers.
constexpr bool IsInkSpace(uint32_t format)
{
    const uint32_t space = FormatColorSpace(format);
    return space == PixelSpace::Cmy || space == PixelSpace::Cmyk ||
           (space >= PixelSpace::Generic1 + 4 && space <= PixelSpace::Generic1 + 14);
}

// Buffers carry no alignment promise: samples are moved byte-wise.
inline uint16_t LoadWord(const uint8_t* p, bool swap)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return swap ? SwapWordBytes(v) : v;
}
inline void StoreWord(uint8_t* p, uint16_t v, bool swap)
{
    if (swap) v = SwapWordBytes(v);
    std::memcpy(p, &v, sizeof v);
}

// The alpha of a premultiplied pixel as a divisor: a + (a + 0x7FFF) / 0xFFFF
// (65535 gives 65536).
constexpr uint32_t AlphaFactor(uint32_t alpha)
{
    return alpha + (alpha + 0x7FFFu) / 0xFFFFu;
}

// ---------------------------------------------------------------------------
// The stock routines. Names say sample type and layout; "To16"/"From16"
// exchange 16-bit values, "ToFloat"/"FromFloat" float values.

// 16-bit path, unpackers of floating-point samples.
uint8_t* UnpackLabDoubleTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackXyzDoubleTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackLabFloatTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackXyzFloatTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayDoubleTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackDoubleTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackFloatTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackHalfTo16(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, packers into floating-point samples.
uint8_t* PackLabDoubleFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackXyzDoubleFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackLabFloatFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackXyzFloatFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackDoubleFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackFloatFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackHalfFrom16(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, 8-bit unpackers. "To3" writes the gray value into three.
uint8_t* UnpackGrayByteTo3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayByteExtraTo3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayByteExtra2To3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayByteInvertedTo3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackTwoBytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3BytesReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3BytesExtraReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3BytesExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3BytesExtraReverseFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4BytesInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4BytesExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4BytesReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4BytesReverseExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackPlanarBytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackChunkyBytes(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, 16-bit unpackers.
uint8_t* UnpackGrayWordTo3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayWordInvertedTo3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackGrayWordExtra3To3(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackTwoWords(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3WordsReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3WordsExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack3WordsExtraReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4WordsInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4WordsExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4WordsReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Unpack4WordsReverseExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
// The plain generic routines ignore Premultiplied; the rows after them take
// the premultiplied words.
uint8_t* UnpackPlanarWords(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackChunkyWords(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackPlanarWordsPremultiplied(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackChunkyWordsPremultiplied(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, Lab version 2 buffers of 8-bit and 16-bit samples.
uint8_t* UnpackLabV2Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* UnpackLabV2Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackLabV2Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackLabV2Words(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, 8-bit packers.
uint8_t* Pack1Byte(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1ByteExtra(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1ByteExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1ByteInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3BytesExtra(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3BytesExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3BytesExtraReverseFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3BytesExtraReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3BytesReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4BytesInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4BytesExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4BytesReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4BytesReverseExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack6Bytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack6BytesReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackChunkyBytes(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackPlanarBytes(Transform*, uint16_t[16], uint8_t*, uint32_t);

// 16-bit path, 16-bit packers.
uint8_t* Pack1Word(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1WordExtra(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1WordExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1WordInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack1WordSwapped(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsSwapped(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsExtra(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsExtraReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsExtraFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack3WordsExtraReverseFirst(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4WordsInverted(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4WordsReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack4WordsSwapped(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack6Words(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* Pack6WordsReverse(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackChunkyWords(Transform*, uint16_t[16], uint8_t*, uint32_t);
uint8_t* PackPlanarWords(Transform*, uint16_t[16], uint8_t*, uint32_t);

// Float path, unpackers.
uint8_t* UnpackLabDoubleToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackLabFloatToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackXyzDoubleToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackXyzFloatToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackFloatToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackDoubleToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackLabV2BytesToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackLabV2WordsToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackBytesToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackWordsToFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* UnpackHalfToFloat(Transform*, float[16], uint8_t*, uint32_t);

// Float path, packers.
uint8_t* PackLabFloatFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackXyzFloatFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackLabDoubleFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackXyzDoubleFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackLabV2BytesFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackLabV2WordsFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackFloatFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackDoubleFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackWordsFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackBytesFromFloat(Transform*, float[16], uint8_t*, uint32_t);
uint8_t* PackHalfFromFloat(Transform*, float[16], uint8_t*, uint32_t);

}  // namespace cms
