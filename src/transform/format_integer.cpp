// The 16-bit path's formatters of 8-bit and 16-bit samples: the generic
// chunky and planar routines and the fixed layouts. A fixed routine is the
// generic code run on a layout known at compile time, so it gives the same
// bytes by construction and the compiler unrolls its loops.
#include "transform/format.h"

#include <algorithm>

namespace cms {

namespace {

using namespace PixelFormat;

// 8-bit samples carry 16-bit values as v x 257 and go back by rounding.
template <uint32_t Size>
struct IntegerSample;

// Makes a byte look like a 16-bit value to the templates below, so arithmetic on alpha, inversion
// and clamping is written once for both sizes. 0x80 reads as 0x8080, and 0xFF as 0xFFFF, so full
// scale stays full scale. The unnamed flag keeps the signature equal to that of the word version.
template <>
struct IntegerSample<1> {
    static uint32_t Read(const uint8_t* p, bool) { return ByteToWord(*p); }
    static void Write(uint8_t* p, uint32_t v, bool) { *p = WordToByte(v); }
};

// The byte order is dealt with at the buffer's edge, so the templates always compute on native
// values. Write keeps the low 16 bits, and callers therefore have to pass a value no larger than
// 0xFFFF.
template <>
struct IntegerSample<2> {
    static uint32_t Read(const uint8_t* p, bool swap) { return LoadWord(p, swap); }
    static void Write(uint8_t* p, uint32_t v, bool swap) { StoreWord(p, uint16_t(v), swap); }
};

// Premultiplied samples are divided by the alpha before they are inverted;
// an alpha of 0 leaves them as stored.
template <uint32_t Size, bool Planar, bool Premultiplied>
inline uint8_t* UnpackPixel(const PixelLayout& l, uint16_t values[16], uint8_t* p,
                            uint32_t planeBytes)
{
    using Sample = IntegerSample<Size>;
    // Planar buffers keep each sample in its own plane, planeBytes apart; chunky ones keep them
    // side by side. Slots are multiplied by this step, so the rest of the code does not care which
    // it is.
    const size_t step = Planar ? planeBytes : Size;
    // The template argument comes first, so instances built without premultiplication lose the
    // alpha code at compile time. Instances built with it still ask the layout and serve plain
    // formats as well.
    const bool premultiplied = Premultiplied && l.Premultiplied;
    uint32_t factor = 0;
    // The factor expresses the alpha against 65536, as the division below and the multiplication
    // in PackPixel show. It is read once, before the loop, because it applies to every colour of
    // the pixel.
    if (premultiplied) factor = AlphaFactor(Sample::Read(p + l.AlphaSlot * step, l.SwapBytes));
    for (uint32_t k = 0; k < l.Channels; ++k) {
        uint32_t v = Sample::Read(p + l.Slot[k] * step, l.SwapBytes);
        // Testing the factor also keeps the division away from 0.
        if (premultiplied && factor != 0)
            v = uint32_t(std::min<uint64_t>(uint64_t(v) * 65536u / factor, 0xFFFFu));
        // Needs v to be at most 0xFFFF, which the clamp above ensures; a larger value would wrap
        // around in unsigned arithmetic.
        if (l.Inverted) v = 0xFFFFu - v;
        values[k] = uint16_t(v);
    }
    // The next planar pixel is one sample further in the same plane. A chunky pixel is as long as
    // its samples together, extras included, so three byte channels with one extra advance by 4.
    return Planar ? p + Size : p + size_t(l.Samples) * Size;
}

// Premultiplying packers invert first and multiply after, by the alpha the
// extra-channel copier has already placed in the output.
template <uint32_t Size, bool Planar, bool Premultiplied>
inline uint8_t* PackPixel(const PixelLayout& l, const uint16_t values[16], uint8_t* p,
                          uint32_t planeBytes)
{
    using Sample = IntegerSample<Size>;
    // Must be chosen as in UnpackPixel, or a buffer would not be written in the arrangement in
    // which it is read.
    const size_t step = Planar ? planeBytes : Size;
    const bool premultiplied = Premultiplied && l.Premultiplied;
    uint32_t factor = 0;
    // This reads from the output buffer, so the alpha sample has to be in place before the pixel
    // is packed. Packing first and copying the extras afterwards would multiply by stale data.
    if (premultiplied) factor = AlphaFactor(Sample::Read(p + l.AlphaSlot * step, l.SwapBytes));
    for (uint32_t k = 0; k < l.Channels; ++k) {
        // A 32-bit working copy leaves room for the product below and keeps values unchanged for
        // the caller.
        uint32_t v = values[k];
        if (l.Inverted) v = 0xFFFFu - v;
        // The added 0x8000 rounds to nearest: a factor of 32768 turns 65535 into 32768. For
        // factors up to 65536 the sum stays within 32 bits, at most 65536 x 65535 + 32768 =
        // 4294934528, and the shifted result within 16. A factor of 0 gives 0, where the reader
        // would have left the sample alone.
        if (premultiplied) v = (factor * v + 0x8000u) >> 16;
        Sample::Write(p + l.Slot[k] * step, v, l.SwapBytes);
    }
    return Planar ? p + Size : p + size_t(l.Samples) * Size;
}

// Evaluated by the compiler once per format, so a fixed routine does not work out a layout for
// each pixel as the generic ones do.
template <uint32_t Format>
constexpr PixelLayout Fixed = LayoutOf(Format, true);

// Fixed routines handle chunky pixels without premultiplication, which is why both flags are false
// and the plane distance is 0. The sample size comes from Format and must be 1 or 2, the sizes
// IntegerSample is defined for. The transform's own format is not looked at, so the table row has
// to admit exactly the layout named here, with only the colour space left free.
template <uint32_t Format>
inline uint8_t* UnpackFixed(uint16_t values[16], uint8_t* p)
{
    return UnpackPixel<FormatBytes(Format), false, false>(Fixed<Format>, values, p, 0);
}

// The packing twin of UnpackFixed, under the same conditions.
template <uint32_t Format>
inline uint8_t* PackFixed(uint16_t values[16], uint8_t* p)
{
    return PackPixel<FormatBytes(Format), false, false>(Fixed<Format>, values, p, 0);
}

// The one-channel readers fill three values, so gray feeds RGB-shaped
// pipelines as well.
template <uint32_t Format>
inline uint8_t* UnpackGrayTo3(uint16_t values[16], uint8_t* p)
{
    // Writes values[0] only, as the formats used here have one channel, so the copies have to come
    // after it. A byte of 0x80 ends as 0x8080 in the three values.
    uint8_t* next = UnpackFixed<Format>(values, p);
    values[1] = values[2] = values[0];
    return next;
}

constexpr uint32_t B1 = Bytes(1);
constexpr uint32_t B2 = Bytes(2);

// Lab version 2 buffers hold three samples; the 16-bit values are version 4.
template <uint32_t Size>
inline uint8_t* UnpackLabV2(Transform* t, uint16_t values[16], uint8_t* p, uint32_t planeBytes)
{
    // The layout is taken from the format at run time because the byte reader serves two stock
    // rows, one of them with a leading extra sample.
    const PixelLayout l = LayoutOf(t->InputFormat, true);
    const PixelSpan span = SpanOf(t->InputFormat, planeBytes);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint8_t* q = p + l.Slot[k] * span.Step;
        if constexpr (Size == 1) {
            // A byte needs no recoding between the versions: 128 widens to 0x8080, the version 4
            // neutral, and 255 to 0xFFFF.
            values[k] = ByteToWord(*q);
        } else {
            const uint16_t v = LoadWord(q, false);
            // Version 2 full scale is 0xFF00, so the high byte is repeated in the low one to reach
            // the version 4 scale: 0xFF00 becomes 0xFFFF and 0x8000 becomes 0x8080. Without it a
            // neutral colour would decode slightly off neutral.
            values[k] = uint16_t(v | (v >> 8));
        }
    }
    return p + span.Next;
}

template <uint32_t Size>
inline uint8_t* PackLabV2(Transform* t, const uint16_t values[16], uint8_t* p, uint32_t planeBytes)
{
    const PixelLayout l = LayoutOf(t->OutputFormat, true);
    const PixelSpan span = SpanOf(t->OutputFormat, planeBytes);
    for (uint32_t k = 0; k < 3; ++k) {
        // Scales by 256/257 from version 4 to version 2, with 128 added to round to nearest.
        // 0xFFFF gives 0xFF00 and 0x8080 gives 0x8000, undoing what UnpackLabV2 does to those
        // words. The product stays below 2 to the 24th, so 32 bits are enough.
        const uint32_t w = (uint32_t(values[k]) * 256u + 128u) / 257u;
        uint8_t* q = p + l.Slot[k] * span.Step;
        if constexpr (Size == 1)
            *q = WordToByte(w);
        else
            StoreWord(q, uint16_t(w), false);
    }
    return p + span.Next;
}

}  // namespace

// ---------------------------------------------------------------------------
// 8-bit unpackers

uint8_t* UnpackGrayByteTo3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The template arguments from here on repeat the types of the matching rows in
    // format_find.cpp, less the colour space. When one changes the other must follow, or the
    // routine would read a layout the buffer does not have.
    return UnpackGrayTo3<B1 | Channels(1)>(v, p);
}
uint8_t* UnpackGrayByteExtraTo3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The extra byte is not read; it only lengthens the pixel, so p advances by 2.
    return UnpackGrayTo3<B1 | Channels(1) | Extra(1)>(v, p);
}
uint8_t* UnpackGrayByteExtra2To3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackGrayTo3<B1 | Channels(1) | Extra(2)>(v, p);
}
uint8_t* UnpackGrayByteInvertedTo3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Black and white trade places before the copies are made, so a byte of 0 gives 65535 in all
    // three values.
    return UnpackGrayTo3<B1 | Channels(1) | Inverted>(v, p);
}
// Its stock row is tied to a single colour space. Two-channel bytes of other spaces go to
// UnpackChunkyBytes, which computes the same values.
uint8_t* UnpackTwoBytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(2)>(v, p);
}
uint8_t* UnpackLabV2Bytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabV2<1>(t, v, p, planeBytes);
}
uint8_t* UnpackLabV2Words(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabV2<2>(t, v, p, planeBytes);
}
uint8_t* Unpack3Bytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(3)>(v, p);
}
uint8_t* Unpack3BytesReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(3) | Reverse>(v, p);
}
uint8_t* Unpack3BytesExtraReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Where the extra byte lies when Reverse and ExtraFirst are combined or used alone is decided
    // by LayoutOf, for this routine as for the generic reader. Check the slots there and do not
    // rely on the function name.
    return UnpackFixed<B1 | Channels(3) | Extra(1) | Reverse>(v, p);
}
uint8_t* Unpack3BytesExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(3) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Unpack3BytesExtraReverseFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(3) | Extra(1) | Reverse | ExtraFirst>(v, p);
}
uint8_t* Unpack4Bytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(4)>(v, p);
}
uint8_t* Unpack4BytesInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(4) | Inverted>(v, p);
}
uint8_t* Unpack4BytesExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The format has no extra samples, so ExtraFirst here concerns the order of the four colours.
    // LayoutOf takes it that way because Fixed passes true as its second argument.
    return UnpackFixed<B1 | Channels(4) | ExtraFirst>(v, p);
}
uint8_t* Unpack4BytesReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(4) | Reverse>(v, p);
}
uint8_t* Unpack4BytesReverseExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B1 | Channels(4) | Reverse | ExtraFirst>(v, p);
}
// Planar 8-bit samples take ExtraFirst only as the place of the extras.
uint8_t* UnpackPlanarBytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // The alpha support is compiled in and switched by the layout, so the one routine reads plain
    // and premultiplied planes.
    return UnpackPixel<1, true, true>(LayoutOf(t->InputFormat, false), v, p, planeBytes);
}
uint8_t* UnpackChunkyBytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The plane distance is ignored and 0 passed on, since a chunky pixel takes its step from the
    // sample size.
    return UnpackPixel<1, false, true>(LayoutOf(t->InputFormat, true), v, p, 0);
}

// ---------------------------------------------------------------------------
// 16-bit unpackers

uint8_t* UnpackGrayWordTo3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackGrayTo3<B2 | Channels(1)>(v, p);
}
uint8_t* UnpackGrayWordInvertedTo3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackGrayTo3<B2 | Channels(1) | Inverted>(v, p);
}
uint8_t* UnpackGrayWordExtra3To3(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // One word of gray and three unread ones, so the pixel is 8 bytes long.
    return UnpackGrayTo3<B2 | Channels(1) | Extra(3)>(v, p);
}
uint8_t* UnpackTwoWords(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(2)>(v, p);
}
uint8_t* Unpack3Words(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The fixed word readers expect native byte order. Their rows do not free SwapBytes, so
    // swapped input is left to UnpackChunkyWords.
    return UnpackFixed<B2 | Channels(3)>(v, p);
}
uint8_t* Unpack4Words(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(4)>(v, p);
}
uint8_t* Unpack3WordsReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(3) | Reverse>(v, p);
}
uint8_t* Unpack3WordsExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(3) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Unpack3WordsExtraReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(3) | Extra(1) | Reverse>(v, p);
}
uint8_t* Unpack4WordsInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(4) | Inverted>(v, p);
}
uint8_t* Unpack4WordsExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(4) | ExtraFirst>(v, p);
}
uint8_t* Unpack4WordsReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(4) | Reverse>(v, p);
}
uint8_t* Unpack4WordsReverseExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return UnpackFixed<B2 | Channels(4) | Reverse | ExtraFirst>(v, p);
}
uint8_t* UnpackPlanarWords(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // Built without alpha support, so it must not be given premultiplied formats; its row leaves
    // that flag out and they pass on to the routine below that has it. The row does not admit
    // ExtraFirst either.
    return UnpackPixel<2, true, false>(LayoutOf(t->InputFormat, false), v, p, planeBytes);
}
uint8_t* UnpackChunkyWords(Transform* t, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The chunky counterpart, with the same split between plain and premultiplied formats.
    return UnpackPixel<2, false, false>(LayoutOf(t->InputFormat, true), v, p, 0);
}
uint8_t* UnpackPlanarWordsPremultiplied(Transform* t, uint16_t v[16], uint8_t* p,
                                        uint32_t planeBytes)
{
    return UnpackPixel<2, true, true>(LayoutOf(t->InputFormat, false), v, p, planeBytes);
}
uint8_t* UnpackChunkyWordsPremultiplied(Transform* t, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Reached for premultiplied words only, because the plain row stands earlier in the table and
    // takes the others.
    return UnpackPixel<2, false, true>(LayoutOf(t->InputFormat, true), v, p, 0);
}

// ---------------------------------------------------------------------------
// 8-bit packers

uint8_t* Pack1Byte(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(1)>(v, p);
}
uint8_t* Pack1ByteExtra(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The extra byte is skipped and not written, so whatever the extra-channel copier put there
    // stays.
    return PackFixed<B1 | Channels(1) | Extra(1)>(v, p);
}
uint8_t* Pack1ByteExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(1) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Pack1ByteInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(1) | Inverted>(v, p);
}
uint8_t* PackLabV2Bytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // The recoding to version 2 happens in PackLabV2; the stock rows leave no other flag free, so
    // inversion and premultiplication do not arise here.
    return PackLabV2<1>(t, v, p, planeBytes);
}
uint8_t* PackLabV2Words(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabV2<2>(t, v, p, planeBytes);
}
uint8_t* Pack3Bytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Each byte is rounded from its 16-bit value, so 0x8080 gives 0x80 and a byte read by
    // Unpack3Bytes is written back unchanged.
    return PackFixed<B1 | Channels(3)>(v, p);
}
uint8_t* Pack3BytesExtra(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(3) | Extra(1)>(v, p);
}
uint8_t* Pack3BytesExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(3) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Pack3BytesExtraReverseFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(3) | Extra(1) | Reverse | ExtraFirst>(v, p);
}
uint8_t* Pack3BytesExtraReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(3) | Extra(1) | Reverse>(v, p);
}
uint8_t* Pack3BytesReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(3) | Reverse>(v, p);
}
uint8_t* Pack4Bytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(4)>(v, p);
}
uint8_t* Pack4BytesInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Inversion is done at 16 bits before the rounding to a byte, so 65535 is written as 0.
    return PackFixed<B1 | Channels(4) | Inverted>(v, p);
}
uint8_t* Pack4BytesExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(4) | ExtraFirst>(v, p);
}
uint8_t* Pack4BytesReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(4) | Reverse>(v, p);
}
uint8_t* Pack4BytesReverseExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(4) | Reverse | ExtraFirst>(v, p);
}
uint8_t* Pack6Bytes(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Six-channel pixels have fixed packers but no fixed readers; on input they use the generic
    // chunky routine.
    return PackFixed<B1 | Channels(6)>(v, p);
}
uint8_t* Pack6BytesReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B1 | Channels(6) | Reverse>(v, p);
}
uint8_t* PackChunkyBytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t)
{
    // Works out the layout for each pixel, the price of accepting any channel count, extras and
    // flags. When the format is premultiplied, the alpha must already be in the output pixel.
    return PackPixel<1, false, true>(LayoutOf(t->OutputFormat, true), v, p, 0);
}
uint8_t* PackPlanarBytes(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // Passes false as UnpackPlanarBytes does, so the two agree on which plane holds which channel.
    return PackPixel<1, true, true>(LayoutOf(t->OutputFormat, false), v, p, planeBytes);
}

// ---------------------------------------------------------------------------
// 16-bit packers

uint8_t* Pack1Word(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(1)>(v, p);
}
uint8_t* Pack1WordExtra(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(1) | Extra(1)>(v, p);
}
uint8_t* Pack1WordExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(1) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Pack1WordInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(1) | Inverted>(v, p);
}
uint8_t* Pack1WordSwapped(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // SwapBytes is part of the fixed format, so the order is settled at compile time. Swapped
    // output with one, three or four channels and no other flags has packers like this one.
    return PackFixed<B2 | Channels(1) | SwapBytes>(v, p);
}
uint8_t* Pack3Words(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3)>(v, p);
}
uint8_t* Pack3WordsReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3) | Reverse>(v, p);
}
uint8_t* Pack3WordsSwapped(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3) | SwapBytes>(v, p);
}
uint8_t* Pack3WordsExtra(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // The extra word keeps its contents, and p still moves on by four words.
    return PackFixed<B2 | Channels(3) | Extra(1)>(v, p);
}
uint8_t* Pack3WordsExtraReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3) | Extra(1) | Reverse>(v, p);
}
uint8_t* Pack3WordsExtraFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3) | Extra(1) | ExtraFirst>(v, p);
}
uint8_t* Pack3WordsExtraReverseFirst(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(3) | Extra(1) | Reverse | ExtraFirst>(v, p);
}
uint8_t* Pack4Words(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(4)>(v, p);
}
uint8_t* Pack4WordsInverted(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(4) | Inverted>(v, p);
}
uint8_t* Pack4WordsReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(4) | Reverse>(v, p);
}
uint8_t* Pack4WordsSwapped(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(4) | SwapBytes>(v, p);
}
uint8_t* Pack6Words(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    // A pixel is 12 bytes long, six words without extras.
    return PackFixed<B2 | Channels(6)>(v, p);
}
uint8_t* Pack6WordsReverse(Transform*, uint16_t v[16], uint8_t* p, uint32_t)
{
    return PackFixed<B2 | Channels(6) | Reverse>(v, p);
}
uint8_t* PackChunkyWords(Transform* t, uint16_t v[16], uint8_t* p, uint32_t)
{
    // One routine covers plain and premultiplied words, where the input side has two, because
    // PackPixel asks the layout before it reads an alpha.
    return PackPixel<2, false, true>(LayoutOf(t->OutputFormat, true), v, p, 0);
}
uint8_t* PackPlanarWords(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // The alpha is looked up planeBytes * AlphaSlot away from p, so the alpha plane has to be
    // filled before the colour planes are packed.
    return PackPixel<2, true, true>(LayoutOf(t->OutputFormat, false), v, p, planeBytes);
}

}  // namespace cms
