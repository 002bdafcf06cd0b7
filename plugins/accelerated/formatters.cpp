// The formatters the stock tables do not have: 16-bit buffers whose samples
// hold 0..0x8000 (15-bit), and 8-bit output that carries each channel's
// rounding remainder on to the next pixel (dithered). The stock workers use
// them for the transforms no fast path takes.
#include "accelerated/common.h"
#include "transform/format.h"

namespace cms {

namespace {

// floor(v x 32768 / 65535): 65535 gives 0x8000. The product stays below 2^32.
constexpr uint16_t WordToFifteen(uint32_t v)
{
    // The division drops the fraction: 32768 gives 16384.25 and so 16384, and 1 gives 0.
    return uint16_t(v * 32768u / 65535u);
}

// Samples above 0x8000 lie outside the format: they read as full scale.
constexpr uint16_t FifteenToWord(uint32_t s)
{
    // Without the limit, a sample of 40000 would scale to about 79999 and wrap in the cast to 16
    // bits.
    if (s > FifteenBitMax) s = FifteenBitMax;
    // Adding 0x4000, half of the divisor 2^15, rounds to nearest: 0x4000 becomes 32768 and 0x8000
    // becomes 65535.
    return uint16_t((s * 65535u + 0x4000u) >> 15);
}

// Inverted samples hold the complement within 16 bits of the 15-bit value.
inline uint16_t ReadFifteen(const uint8_t* p, const PixelLayout& l)
{
    uint16_t s = LoadWord(p, l.SwapBytes);
    // A stored 0xFFFF reads as 0 and 0x7FFF as full scale. Anything stored below 0x7FFF
    // complements to more than 0x8000 and is limited by FifteenToWord.
    if (l.Inverted) s = uint16_t(0xFFFFu - s);
    return FifteenToWord(s);
}

inline void WriteFifteen(uint8_t* p, uint16_t v, const PixelLayout& l)
{
    uint16_t s = WordToFifteen(v);
    // The complement is taken after scaling, so full scale is stored as 0x7FFF and zero as 0xFFFF,
    // matching ReadFifteen.
    if (l.Inverted) s = uint16_t(0xFFFFu - s);
    StoreWord(p, s, l.SwapBytes);
}

inline uint16_t Load(const uint8_t* p)
{
    // No byte swap: the routines built on Load and Store serve fixed layouts, while swapped
    // samples go through ReadFifteen and WriteFifteen.
    return LoadWord(p, false);
}

inline void Store(uint8_t* p, uint16_t v)
{
    StoreWord(p, v, false);
}

// ---------------------------------------------------------------------------
// 15-bit routines of one word each

uint8_t* UnpackFifteenBitGray(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    // Only values[0] is set; the other entries keep what they held.
    values[0] = FifteenToWord(Load(p));
    return p + 2;
}

uint8_t* PackFifteenBitGray(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    Store(p, WordToFifteen(values[0]));
    return p + 2;
}

uint8_t* UnpackFifteenBitRgb(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    for (int c = 0; c < 3; ++c) values[c] = FifteenToWord(Load(p + 2 * c));
    return p + 6;
}

uint8_t* PackFifteenBitRgb(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    for (int c = 0; c < 3; ++c) Store(p + 2 * c, WordToFifteen(values[c]));
    return p + 6;
}

uint8_t* UnpackFifteenBitRgba(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    // The fourth word of the pixel is stepped over by the 8-byte advance and does not reach
    // values.
    for (int c = 0; c < 3; ++c) values[c] = FifteenToWord(Load(p + 2 * c));
    return p + 8;
}

uint8_t* PackFifteenBitRgba(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    // Three words are written but four are passed, so the fourth keeps what the output buffer
    // held.
    for (int c = 0; c < 3; ++c) Store(p + 2 * c, WordToFifteen(values[c]));
    return p + 8;
}

uint8_t* UnpackFifteenBitBgr(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    // The first word in memory goes to values[2] and the third to values[0], which puts the
    // channels back in the order the transform works in.
    for (int c = 0; c < 3; ++c) values[2 - c] = FifteenToWord(Load(p + 2 * c));
    return p + 6;
}

uint8_t* PackFifteenBitBgr(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    for (int c = 0; c < 3; ++c) Store(p + 2 * c, WordToFifteen(values[2 - c]));
    return p + 6;
}

// This one word stores ink as its distance from 0x8000 (0x8000 = no ink).
uint8_t* UnpackFifteenBitCmyk(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    for (int c = 0; c < 4; ++c) {
        uint32_t s = Load(p + 2 * c);
        // The limit must come before the subtraction. A sample of 0x8001 would otherwise wrap to a
        // huge unsigned number and read as full ink instead of none.
        if (s > FifteenBitMax) s = FifteenBitMax;
        // A stored 0x6000 is 0x2000 away from 0x8000, which scales to 16384, a quarter of full
        // ink.
        values[c] = FifteenToWord(FifteenBitMax - s);
    }
    return p + 8;
}

uint8_t* PackFifteenBitCmyk(Transform*, uint16_t values[16], uint8_t* p, uint32_t)
{
    // WordToFifteen returns at most 0x8000, so the difference cannot go below zero; full ink is
    // stored as 0.
    for (int c = 0; c < 4; ++c)
        Store(p + 2 * c, uint16_t(FifteenBitMax - WordToFifteen(values[c])));
    return p + 8;
}

// ---------------------------------------------------------------------------
// 15-bit routines by the layout rules

uint8_t* UnpackFifteenBitAny(Transform* transform, uint16_t values[16], uint8_t* p, uint32_t)
{
    // The layout is worked out again for each pixel from the transform's own format. Slot gives
    // the position of channel k counted in words, hence the factor 2.
    const PixelLayout l = LayoutOf(QueryTransformInputFormat(transform), true);
    for (uint32_t k = 0; k < l.Channels; ++k) values[k] = ReadFifteen(p + 2 * l.Slot[k], l);
    return p + 2 * l.Samples;
}

uint8_t* PackFifteenBitAny(Transform* transform, uint16_t values[16], uint8_t* p, uint32_t)
{
    const PixelLayout l = LayoutOf(QueryTransformOutputFormat(transform), true);
    for (uint32_t k = 0; k < l.Channels; ++k) WriteFifteen(p + 2 * l.Slot[k], values[k], l);
    // The step covers all samples of the pixel, including any that no channel was written to.
    return p + 2 * l.Samples;
}

uint8_t* UnpackFifteenBitPlanar(Transform* transform, uint16_t values[16], uint8_t* p,
                                uint32_t planeBytes)
{
    const PixelLayout l = LayoutOf(QueryTransformInputFormat(transform), true);
    // In planar data the slot selects a plane, not a word within the pixel. The size_t cast keeps
    // the offset from wrapping at 32 bits when planes are large.
    for (uint32_t k = 0; k < l.Channels; ++k)
        values[k] = ReadFifteen(p + size_t(l.Slot[k]) * planeBytes, l);
    return p + 2;
}

uint8_t* PackFifteenBitPlanar(Transform* transform, uint16_t values[16], uint8_t* p,
                              uint32_t planeBytes)
{
    const PixelLayout l = LayoutOf(QueryTransformOutputFormat(transform), true);
    for (uint32_t k = 0; k < l.Channels; ++k)
        WriteFifteen(p + size_t(l.Slot[k]) * planeBytes, values[k], l);
    // Only one sample is passed, because the next pixel's value follows it in the same plane.
    return p + 2;
}

// ---------------------------------------------------------------------------
// Dithered 8-bit packers

inline uint8_t DitherByte(uint32_t channel, uint16_t v)
{
    // What one pixel loses in rounding is added to the next. A steady v of 128 gives byte 0 with
    // remainder 128, then 0 with 256, then 1 with 127, so the average over many pixels approaches
    // 128 / 257.
    const uint32_t t = v + DitherRemainders[channel];
    DitherRemainders[channel] = t % 257u;
    return uint8_t(t / 257u);  // at most (65535 + 256) / 257 = 255
}

// The reversed words with an extra channel store it first, the others last.
uint8_t* PackDithered(Transform* transform, const uint16_t values[16], uint8_t* p, bool reverse)
{
    const uint32_t format = QueryTransformOutputFormat(transform);
    const uint32_t n = FormatChannels(format);
    const uint32_t extra = FormatExtra(format);
    // Extras lead when exactly one of the format's ExtraFirst bit and the reversed order applies;
    // when both do, they cancel and the extras trail. The extra bytes are skipped, not written.
    const bool extrasLead = extra > 0 && (((format & PixelFormat::ExtraFirst) != 0) != reverse);
    uint8_t* colour = p + (extrasLead ? extra : 0);
    if (reverse) {
        // With three channels, values[2] is written first and values[0] last. The remainder is
        // picked by channel k and not by position, so each channel carries on its own error.
        for (uint32_t k = n; k-- > 0;) colour[n - 1 - k] = DitherByte(k, values[k]);
    } else {
        for (uint32_t k = 0; k < n; ++k) colour[k] = DitherByte(k, values[k]);
    }
    return p + n + extra;
}

uint8_t* PackDithered8(Transform* transform, uint16_t values[16], uint8_t* p, uint32_t)
{
    return PackDithered(transform, values, p, false);
}

uint8_t* PackDithered8Reverse(Transform* transform, uint16_t values[16], uint8_t* p, uint32_t)
{
    return PackDithered(transform, values, p, true);
}

// ---------------------------------------------------------------------------
// The tables

struct FifteenBitWord {
    // Compared as a whole with the requested format, so one differing bit means no match.
    uint32_t Word;
    WordFormatter Unpack;
    WordFormatter Pack;
};

// Each macro fills two fields and must keep the order of Unpack, then Pack.
#define ANY UnpackFifteenBitAny, PackFifteenBitAny
#define PLANAR UnpackFifteenBitPlanar, PackFifteenBitPlanar
// Rows that name their own routines have a layout fixed in code and avoid the layout call per
// pixel; the others read the layout from the transform's format.
constexpr FifteenBitWord FifteenBitWords[] = {
    {0x403000A, UnpackFifteenBitGray, PackFifteenBitGray},
    {0x403008A, ANY},
    {0x403080A, ANY},
    {0x403088A, ANY},
    {0x403108A, PLANAR},
    {0x403200A, ANY},
    {0x404001A, UnpackFifteenBitRgb, PackFifteenBitRgb},
    {0x404009A, UnpackFifteenBitRgba, PackFifteenBitRgba},
    {0x404041A, UnpackFifteenBitBgr, PackFifteenBitBgr},
    {0x404049A, ANY},
    {0x404081A, ANY},
    {0x404089A, ANY},
    {0x4040C1A, ANY},
    {0x4040C9A, ANY},
    {0x404101A, PLANAR},
    {0x404109A, PLANAR},
    {0x404141A, PLANAR},
    {0x404149A, PLANAR},
    {0x404409A, ANY},
    {0x404449A, ANY},
    {0x4044C9A, ANY},
    {0x405001A, UnpackFifteenBitRgb, PackFifteenBitRgb},
    {0x405041A, UnpackFifteenBitBgr, PackFifteenBitBgr},
    {0x405081A, ANY},
    {0x405101A, PLANAR},
    {0x4060022, UnpackFifteenBitCmyk, PackFifteenBitCmyk},
    {0x4060422, ANY},
    {0x4060822, ANY},
    {0x4060C22, ANY},
    {0x4061022, PLANAR},
    {0x4062022, ANY},
    {0x4064022, ANY},
    {0x4064822, ANY},
    {0x4066022, ANY},
};
#undef ANY
#undef PLANAR

// Has no unpacker, as dithering applies to output alone.
struct DitheredWord {
    uint32_t Word;
    WordFormatter Pack;
};

constexpr DitheredWord DitheredWords[] = {
    {0x8030009, PackDithered8},        {0x8040019, PackDithered8},
    {0x8040099, PackDithered8},        {0x8040419, PackDithered8Reverse},
    {0x8040499, PackDithered8Reverse}, {0x8060021, PackDithered8},
    {0x8060421, PackDithered8Reverse},
};

}  // namespace

// Indexed by channel, with one entry for each of the 16 possible values. Each thread has its own
// set, so transforms running in parallel do not mix their remainders.
thread_local uint32_t DitherRemainders[16] = {};

// Looks the format up in the two tables and returns its routine, or one with a null Any for a
// request it does not serve.
FormatterRoutine AcceleratedFormatterProvider(uint32_t pixelFormat, uint32_t direction,
                                              uint32_t precision)
{
    FormatterRoutine none{};
    none.Any = nullptr;
    if (precision != Formatter16) return none;
    // The Optimized bit is removed before the comparison for output only; an input format has to
    // match its row with that bit as it stands.
    if (direction == FormatterOutput) pixelFormat &= ~PixelFormat::Optimized;
    else if (direction != FormatterInput) return none;

    for (const FifteenBitWord& w : FifteenBitWords)
        if (w.Word == pixelFormat) {
            FormatterRoutine r{};
            r.Word = direction == FormatterInput ? w.Unpack : w.Pack;
            return r;
        }
    // Dithered words are searched for output only, so asking for one as input ends with the null
    // routine.
    if (direction == FormatterOutput)
        for (const DitheredWord& w : DitheredWords)
            if (w.Word == pixelFormat) {
                FormatterRoutine r{};
                r.Word = w.Pack;
                return r;
            }
    return none;
}

}  // namespace cms
