// The 16-bit path's 8-bit and 16-bit formatters against the layout rules,
// over a table of layouts, and the fixed-layout routines against the generic
// ones.
#include "transform/format_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace cms {
namespace {

using namespace test::fmt;
using test::BufferBytes;
using test::Find16;
using test::FormatTransform;
using test::RandomBytes;
using test::SlotOffset;
using test::StoredOrder;

// SetAlphas lists one alpha per pixel, so this count and its table change together: a smaller
// count would not compile, and a larger one would leave the added pixels with alpha zero.
constexpr size_t Pixels = 3;

// Builds the trace text for a failing format. Any sample size but one byte is named 16-bit, so the
// text fits integer formats of one or two bytes, which are what the tests here pass in.
std::string Describe(uint32_t format)
{
    std::ostringstream s;
    s << (FormatBytes(format) == 1 ? "8-bit" : "16-bit") << " " << FormatChannels(format) << "+"
      << FormatExtra(format) << " space " << FormatColorSpace(format);
    if (format & Planar) s << " planar";
    if (format & Reverse) s << " reverse";
    if (format & Inverted) s << " inverted";
    if (format & ExtraFirst) s << " extra-first";
    if (format & SwapBytes) s << " swap";
    if (format & Premultiplied) s << " premultiplied";
    return s.str();
}

// The model of one integer sample as a 16-bit value.
uint32_t ReadSample(uint32_t format, const std::vector<uint8_t>& buffer, size_t offset)
{
    // Multiplying by 257 (0x0101) repeats the byte in both halves of the word: 0x40 becomes 0x4040
    // and 255 becomes 65535, so both ends of the range are reached exactly.
    if (FormatBytes(format) == 1) return buffer[offset] * 257u;
    const uint32_t first = buffer[offset], second = buffer[offset + 1];
    // Native order is little-endian here; SwapBytes stores big-endian.
    return (format & SwapBytes) ? (first << 8 | second) : (second << 8 | first);
}

void WriteSample(uint32_t format, std::vector<uint8_t>& buffer, size_t offset, uint32_t v)
{
    if (FormatBytes(format) == 1) {
        // Adding 128 before the division rounds to the nearest byte: 128 gives 0, 129 gives 1, and
        // 65535 gives 255, so the result always fits the byte.
        buffer[offset] = uint8_t((v + 128) / 257);
        return;
    }
    const uint8_t high = uint8_t(v >> 8), low = uint8_t(v);
    buffer[offset] = (format & SwapBytes) ? high : low;
    buffer[offset + 1] = (format & SwapBytes) ? low : high;
}

// The divisor of a premultiplied pixel: the alpha, one more from half up.
uint32_t Divisor(uint32_t alpha)
{
    // The extra one turns a full alpha of 65535 into 65536, which makes multiplying and dividing
    // exact. With 65535 as the factor, packing 65535 would give (65535 x 65535 + 0x8000) >> 16,
    // which is 65534.
    return alpha >= 0x8000 ? alpha + 1 : alpha;
}

bool IsPremultiplied(uint32_t format)
{
    // The flag counts only when there is an extra sample to hold the alpha. Callers test this
    // before they use AlphaSlot.
    return (format & Premultiplied) && FormatExtra(format) > 0;
}

// The slot of the pixel's first extra sample.
size_t AlphaSlot(const std::vector<int>& order)
{
    // Without an extra in the order, find returns the end and the result is the slot just past the
    // pixel, which must not be read.
    return size_t(std::find(order.begin(), order.end(), -1) - order.begin());
}

// Every layout of the table: both sample sizes, chunky and planar, 1 to 15
// channels with 0 to 7 extras, each combination of the layout flags, and
// colour spaces that the rows leave free.
std::vector<uint32_t> LayoutTable()
{
    std::vector<uint32_t> formats;
    const uint32_t spaces[] = {0,
                               PixelSpace::Gray,
                               PixelSpace::Rgb,
                               PixelSpace::Cmyk,
                               PixelSpace::Generic1 + 1,
                               PixelSpace::Generic1 + 5};
    const uint32_t extras[] = {0, 1, 2, 3, 7};
    // Counts the formats kept so far, across all the loops. An 8-bit row adds 16 formats and a
    // 16-bit row 32, neither a multiple of the six spaces, so the same flags meet a different
    // space in the next row.
    uint32_t pick = 0;
    for (uint32_t bytes : {1u, 2u})
        for (uint32_t planar : {0u, Planar})
            for (uint32_t n = 1; n <= 15; ++n)
                for (uint32_t e : extras)
                    for (uint32_t flags = 0; flags < 32; ++flags) {
                        // At most 15 channels keep each channel index inside the 16-entry value
                        // arrays of the tests. Extras have no value there, so they may take a
                        // pixel beyond 16 samples.
                        uint32_t format = Bytes(bytes) | Channels(n) | Extra(e) | planar;
                        if (flags & 1) format |= Reverse;
                        if (flags & 2) format |= Inverted;
                        if (flags & 4) format |= ExtraFirst;
                        if (flags & 8) format |= Premultiplied;
                        if (flags & 16) {
                            // A one-byte sample has no bytes to swap. The table thus holds 16 flag
                            // sets per 8-bit shape and 32 per 16-bit one: 2 x 15 x 5 x 48, or 7200
                            // formats.
                            if (bytes == 1) continue;
                            format |= SwapBytes;
                        }
                        format |= ColorSpace(spaces[pick++ % std::size(spaces)]);
                        formats.push_back(format);
                    }
    return formats;
}

// Sets the alpha of the three pixels to full, zero and something between.
void SetAlphas(uint32_t format, std::vector<uint8_t>& buffer, size_t planeBytes)
{
    if (!IsPremultiplied(format)) return;
    const bool planar = (format & Planar) != 0;
    // The early return has made sure of an extra here, so the second argument of StoredOrder makes
    // no difference; it matters only for formats without extras.
    const size_t slot = AlphaSlot(StoredOrder(format, !planar));
    // Zero is the alpha that cannot be divided by. The last one lies above the half, so its
    // divisor is one more than the alpha: 37429 for 16-bit samples. As a byte it is stored as 146,
    // which reads back as 37522.
    const uint32_t alphas[Pixels] = {0xFFFF, 0, 0x8000 + 0x1234};
    for (size_t i = 0; i < Pixels; ++i)
        WriteSample(format, buffer, SlotOffset(format, i, slot, planeBytes), alphas[i]);
}

TEST(FormatterLayouts, UnpackersFollowTheLayoutRules)
{
    // The fixed seed makes each run use the same bytes, so a failure can be repeated.
    std::mt19937 random(17);
    for (const uint32_t format : LayoutTable()) {
        SCOPED_TRACE(Describe(format));
        const bool planar = (format & Planar) != 0;
        WordFormatter routine = Find16(format, FormatterInput);
        // 16-bit planar formats with ExtraFirst have no stock formatter.
        if (FormatBytes(format) == 2 && planar && (format & ExtraFirst)) {
            EXPECT_EQ(routine, nullptr);
            continue;
        }
        ASSERT_NE(routine, nullptr);

        const size_t size = FormatBytes(format);
        const size_t planeBytes = planar ? Pixels * size + 1 : 0;  // odd: unaligned planes
        std::vector<uint8_t> buffer = RandomBytes(random, BufferBytes(format, Pixels, planeBytes));
        SetAlphas(format, buffer, planeBytes);
        // The integer planar routines take ExtraFirst only as the extras' place.
        const std::vector<int> order = StoredOrder(format, !planar);

        Transform t = FormatTransform(format, 0);
        uint8_t* position = buffer.data();
        for (size_t pixel = 0; pixel < Pixels; ++pixel) {
            uint16_t values[16] = {};
            position = routine(&t, values, position, uint32_t(planeBytes));
            // A chunky routine moves past the whole pixel, extras included. A planar one moves by
            // a single sample, as it reaches the other planes through planeBytes: with 16-bit 3+1
            // pixels the steps are 8 and 2 bytes.
            ASSERT_EQ(size_t(position - buffer.data()),
                      planar ? (pixel + 1) * size : SlotOffset(format, pixel + 1, 0, 0));
            // Zero stands both for a format that is not premultiplied and for a pixel whose alpha
            // is zero. In both cases the colour is expected as stored.
            uint32_t divisor = 0;
            if (IsPremultiplied(format))
                divisor = Divisor(ReadSample(
                    format, buffer, SlotOffset(format, pixel, AlphaSlot(order), planeBytes)));
            for (size_t slot = 0; slot < order.size(); ++slot) {
                if (order[slot] < 0) continue;
                uint32_t v =
                    ReadSample(format, buffer, SlotOffset(format, pixel, slot, planeBytes));
                // Random colours may be larger than their alpha, so the quotient is clamped:
                // 0xFFFF over the divisor 37429 would give 114747.
                if (divisor != 0)
                    v = std::min<uint32_t>(uint32_t(uint64_t(v) * 65536 / divisor), 0xFFFF);
                // The complement comes after the division, and swapping the two changes the
                // result. For 0x4000 and a divisor of 32769 this order gives 32767 and then 32768;
                // complementing first would saturate to 65535.
                if (format & Inverted) v = 0xFFFF - v;
                ASSERT_EQ(values[order[slot]], v)
                    << "pixel " << pixel << " channel " << order[slot];
            }
        }
    }
}

TEST(FormatterLayouts, PackersFollowTheLayoutRulesAndLeaveExtrasAlone)
{
    std::mt19937 random(18);
    for (const uint32_t format : LayoutTable()) {
        SCOPED_TRACE(Describe(format));
        const bool planar = (format & Planar) != 0;
        WordFormatter routine = Find16(format, FormatterOutput);
        if (FormatBytes(format) == 2 && planar && (format & ExtraFirst)) {
            EXPECT_EQ(routine, nullptr);
            continue;
        }
        ASSERT_NE(routine, nullptr);

        const size_t size = FormatBytes(format);
        // The odd byte between two planes belongs to no sample, so the comparison of whole buffers
        // also shows a packer that writes into it.
        const size_t planeBytes = planar ? Pixels * size + 1 : 0;
        std::vector<uint8_t> buffer = RandomBytes(random, BufferBytes(format, Pixels, planeBytes));
        SetAlphas(format, buffer, planeBytes);
        // The model starts from the same random bytes and writes colour slots only. Extras and
        // gaps therefore keep their old content in it, and the packer has to leave them alone to
        // match.
        std::vector<uint8_t> expected = buffer;
        const std::vector<int> order = StoredOrder(format, !planar);

        Transform t = FormatTransform(0, format);
        uint8_t* position = buffer.data();
        for (size_t pixel = 0; pixel < Pixels; ++pixel) {
            uint16_t values[16];
            for (uint16_t& v : values) v = uint16_t(random());
            uint32_t divisor = 0;
            bool premultiplied = IsPremultiplied(format);
            // Packing takes the alpha already in the destination. Here a zero alpha is no special
            // case, unlike in unpacking: (0 x v + 0x8000) >> 16 is 0, so the colour becomes zero.
            if (premultiplied)
                divisor = Divisor(ReadSample(
                    format, expected, SlotOffset(format, pixel, AlphaSlot(order), planeBytes)));
            for (size_t slot = 0; slot < order.size(); ++slot) {
                if (order[slot] < 0) continue;
                uint32_t v = values[order[slot]];
                // The reverse of the unpacking order: complement first, then multiply. The product
                // cannot overflow 32 bits, as 65536 x 65535 + 0x8000 is still below 2^32.
                if (format & Inverted) v = 0xFFFF - v;
                if (premultiplied) v = (divisor * v + 0x8000) >> 16;
                WriteSample(format, expected, SlotOffset(format, pixel, slot, planeBytes), v);
            }
            position = routine(&t, values, position, uint32_t(planeBytes));
            ASSERT_EQ(size_t(position - buffer.data()),
                      planar ? (pixel + 1) * size : SlotOffset(format, pixel + 1, 0, 0));
        }
        ASSERT_EQ(buffer, expected);
    }
}

// The generic routine that serves a fixed row's layouts too.
WordFormatter GenericFor(uint32_t type, uint32_t direction)
{
    // Valid for chunky integer formats only. The caller skips float and planar rows before it
    // asks.
    const bool bytes = FormatBytes(type) == 1;
    if (direction == FormatterInput) return bytes ? &UnpackChunkyBytes : &UnpackChunkyWords;
    return bytes ? &PackChunkyBytes : &PackChunkyWords;
}

TEST(FormatterLayouts, FixedRoutinesGiveTheGenericBytes)
{
    std::mt19937 random(19);
    const uint32_t spaces[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 15, 16, 18, 19, 29, 31};
    uint32_t fixedRows = 0;
    for (uint32_t direction : {FormatterInput, FormatterOutput}) {
        uint32_t rows = 0;
        const FormatterEntry* table = StockFormatterTable(direction, Formatter16, &rows);
        for (uint32_t r = 0; r < rows; ++r) {
            const FormatterEntry& row = table[r];
            // Fixed rows: 8- or 16-bit chunky integer samples of a fixed
            // shape, in any space or in code 16; Lab version 2 has its own
            // rules.
            if (IsFloatFormat(row.Type) || (row.Type & Planar)) continue;
            if (row.Mask != ColorSpaceField && !(row.Mask == 0 && FormatColorSpace(row.Type) == 16))
                continue;
            ++fixedRows;
            const WordFormatter fixed = row.Routine.Word;
            const WordFormatter generic = GenericFor(row.Type, direction);
            // If both were the same routine, the comparison below would hold whatever the routine
            // did.
            ASSERT_NE(fixed, generic) << "row " << r + 1;
            for (uint32_t space : spaces) {
                // A row with a zero mask matches one exact word, so its space stays as it is and
                // the loop merely repeats the check with new random bytes. For the other rows the
                // OR needs the space bits of Type to be zero.
                const uint32_t format = row.Mask ? (row.Type | ColorSpace(space)) : row.Type;
                SCOPED_TRACE("row " + std::to_string(r + 1) + ": " + Describe(format));
                // The lookup must lead to this very row's routine in each space, which shows that
                // no earlier row takes the word first.
                ASSERT_EQ(FindFormatter(nullptr, format, direction, Formatter16).Word, fixed);
                const size_t bytes = BufferBytes(format, Pixels, 0);
                const std::vector<uint8_t> start = RandomBytes(random, bytes);
                std::vector<uint8_t> a = start, b = start;
                Transform t = FormatTransform(format, format);
                uint8_t* pa = a.data();
                uint8_t* pb = b.data();
                for (size_t pixel = 0; pixel < Pixels; ++pixel) {
                    uint16_t va[16], vb[16];
                    // Both arrays start with the same random values. For packers they are the
                    // input; for unpackers they expose a channel that one routine fills and the
                    // other leaves alone.
                    for (uint32_t k = 0; k < 16; ++k) va[k] = vb[k] = uint16_t(random());
                    pa = fixed(&t, va, pa, 0);
                    pb = generic(&t, vb, pb, 0);
                    ASSERT_EQ(pa - a.data(), pb - b.data());
                    const uint32_t n = FormatChannels(format);
                    for (uint32_t k = 0; k < n; ++k) ASSERT_EQ(va[k], vb[k]) << "value " << k;
                    // The one-channel readers fill three values.
                    if (direction == FormatterInput && n == 1) {
                        EXPECT_EQ(va[1], va[0]);
                        EXPECT_EQ(va[2], va[0]);
                    }
                }
                // For packers this compares the output, extras included. For unpackers it shows
                // that neither routine changed its source differently from the other.
                ASSERT_EQ(a, b);
            }
        }
    }
    // 28 fixed unpackers, 35 fixed packers.
    EXPECT_EQ(fixedRows, 63u);
}

TEST(FormatterLayouts, IntegerSamplesRoundTripThroughEveryStockRow)
{
    std::mt19937 random(20);
    for (uint32_t direction : {FormatterInput, FormatterOutput}) {
        uint32_t rows = 0;
        const FormatterEntry* table = StockFormatterTable(direction, Formatter16, &rows);
        for (uint32_t r = 0; r < rows; ++r) {
            uint32_t format = table[r].Type;
            // Lab version 2 does not survive the round trip in 8 bits: a byte of 255 reads as
            // 0xFFFF, which is written back as 254.
            if (IsFloatFormat(format) || FormatColorSpace(format) == PixelSpace::LabV2) continue;
            // The lookup finds nothing for a word without colour channels, so a row that leaves
            // the count open gets a concrete shape of five channels and two extras.
            if (FormatChannels(format) == 0) format |= Channels(5) | Extra(2);
            SCOPED_TRACE("row " + std::to_string(r + 1) + ": " + Describe(format));
            const WordFormatter unpack = Find16(format, FormatterInput);
            const WordFormatter pack = Find16(format, FormatterOutput);
            if (!unpack || !pack) continue;  // a layout only one direction serves
            const size_t planeBytes = (format & Planar) ? Pixels * FormatBytes(format) : 0;
            const std::vector<uint8_t> start =
                RandomBytes(random, BufferBytes(format, Pixels, planeBytes));
            std::vector<uint8_t> copy = start;
            Transform t = FormatTransform(format, format);
            // Both positions walk the same buffer, and each pixel is packed over the bytes it was
            // just read from. The extras are in place that way, and the final comparison covers
            // them too.
            uint8_t* in = copy.data();
            uint8_t* out = copy.data();
            for (size_t pixel = 0; pixel < Pixels; ++pixel) {
                uint16_t values[16] = {};
                in = unpack(&t, values, in, uint32_t(planeBytes));
                out = pack(&t, values, out, uint32_t(planeBytes));
                ASSERT_EQ(in, out);
            }
            EXPECT_EQ(copy, start);
        }
    }
}

}  // namespace
}  // namespace cms
