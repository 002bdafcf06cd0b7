// Formatter lookup, the profile's pixel format and the 8-bit and 16-bit
// sample rules.
#include "transform/format_support.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace cms {
namespace {

using namespace test::fmt;
using test::Find16;
using test::FindFloat;
using test::FormatTransform;
using test::Get;
using test::Put;

// ---------------------------------------------------------------------------
// Lookup

struct RowKey {
    // 0 is input, which unpacks samples into values, and 1 is output, which packs them.
    uint32_t Direction;
    // 0 selects the tables of the 16-bit path and 1 those of the float path.
    uint32_t Precision;
    // Left at 0 in the list of words that must find nothing, where it is not read.
    uint32_t Row;  // 1-based, in table order
    // The pixel format word to look up. To prove its row is reachable it has to miss the rows
    // above, so a new row placed earlier in a table may call for another word and shifts the
    // numbers after it.
    uint32_t Word;
};

// For every stock row a word that the row, and no row before it, serves.
const RowKey StockRowKeys[] = {
    // 16-bit input
    {0, 0, 1, Dbl | Ch(3) | Lab | Ex(1) | Planar},
    {0, 0, 2, Dbl | Ch(3) | Xyz},
    {0, 0, 3, Single | Ch(3) | Lab | Planar},
    {0, 0, 4, Single | Ch(3) | Xyz | Ex(2)},
    {0, 0, 5, Dbl | Ch(1) | Gray},
    {0, 0, 6, Dbl | Ch(4) | Cmyk | Inverted | Planar},
    {0, 0, 7, Single | Ch(3) | Ex(1) | Rgb | Reverse},
    {0, 0, 8, Half | Ch(3) | Ex(1) | Rgb | ExtraFirst},
    {0, 0, 9, B1 | Ch(1) | Gray},
    {0, 0, 10, B1 | Ch(1) | Ex(1) | Gray},
    {0, 0, 11, B1 | Ch(1) | Ex(2)},
    {0, 0, 12, B1 | Ch(1) | Inverted | Gray},
    {0, 0, 13, B1 | Ch(2) | Cs(16)},
    {0, 0, 14, B1 | Ch(3) | LabV2},
    {0, 0, 15, B1 | Ch(3) | Ex(1) | ExtraFirst | LabV2},
    {0, 0, 16, B2 | Ch(3) | LabV2},
    {0, 0, 17, B1 | Ch(3) | Rgb},
    {0, 0, 18, B1 | Ch(3) | Reverse | Rgb},
    {0, 0, 19, B1 | Ch(3) | Ex(1) | Reverse | Rgb},
    {0, 0, 20, B1 | Ch(3) | Ex(1) | ExtraFirst | Rgb},
    {0, 0, 21, B1 | Ch(3) | Ex(1) | Reverse | ExtraFirst | Rgb},
    {0, 0, 22, B1 | Ch(4) | Cmyk},
    {0, 0, 23, B1 | Ch(4) | Inverted | Cmyk},
    {0, 0, 24, B1 | Ch(4) | ExtraFirst | Cmyk},
    {0, 0, 25, B1 | Ch(4) | Reverse | Cmyk},
    {0, 0, 26, B1 | Ch(4) | Reverse | ExtraFirst},
    {0, 0, 27, B1 | Ch(3) | Planar | Rgb},
    {0, 0, 28, B1 | Ch(3) | Ex(1) | Premultiplied | Rgb},
    {0, 0, 29, B2 | Ch(1) | Gray},
    {0, 0, 30, B2 | Ch(1) | Inverted},
    {0, 0, 31, B2 | Ch(1) | Ex(3)},
    {0, 0, 32, B2 | Ch(2) | Cs(16)},
    {0, 0, 33, B2 | Ch(3) | Rgb},
    {0, 0, 34, B2 | Ch(4) | Cmyk},
    {0, 0, 35, B2 | Ch(3) | Reverse},
    {0, 0, 36, B2 | Ch(3) | Ex(1) | ExtraFirst},
    {0, 0, 37, B2 | Ch(3) | Ex(1) | Reverse},
    {0, 0, 38, B2 | Ch(4) | Inverted},
    {0, 0, 39, B2 | Ch(4) | ExtraFirst},
    {0, 0, 40, B2 | Ch(4) | Reverse},
    {0, 0, 41, B2 | Ch(4) | Reverse | ExtraFirst},
    {0, 0, 42, B2 | Ch(3) | Planar | SwapBytes},
    {0, 0, 43, B2 | Ch(3) | SwapBytes | Rgb},
    {0, 0, 44, B2 | Ch(3) | Ex(1) | Planar | Premultiplied},
    {0, 0, 45, B2 | Ch(3) | Ex(1) | Premultiplied | Rgb},
    // float input
    {0, 1, 1, Dbl | Ch(3) | Lab | Planar},
    {0, 1, 2, Single | Ch(3) | Lab},
    {0, 1, 3, Dbl | Ch(3) | Xyz | Ex(1)},
    {0, 1, 4, Single | Ch(3) | Xyz},
    {0, 1, 5, Single | Ch(4) | Cmyk | Planar},
    {0, 1, 6, Dbl | Ch(3) | Ex(1) | Premultiplied | Rgb},
    {0, 1, 7, B1 | Ch(3) | LabV2},
    {0, 1, 8, B1 | Ch(3) | Ex(1) | ExtraFirst | LabV2},
    {0, 1, 9, B2 | Ch(3) | LabV2},
    {0, 1, 10, B1 | Ch(3) | Planar | Rgb},
    {0, 1, 11, B2 | Ch(4) | ExtraFirst | Cmyk},
    {0, 1, 12, Half | Ch(3) | Reverse | Rgb},
    // 16-bit output
    {1, 0, 1, Dbl | Ch(3) | Lab},
    {1, 0, 2, Dbl | Ch(3) | Xyz | Planar},
    {1, 0, 3, Single | Ch(3) | Lab | Ex(1)},
    {1, 0, 4, Single | Ch(3) | Xyz},
    {1, 0, 5, Dbl | Ch(4) | Cmyk | Inverted},
    {1, 0, 6, Single | Ch(3) | Planar | Rgb},
    {1, 0, 7, Half | Ch(3) | Ex(1) | Rgb},
    {1, 0, 8, B1 | Ch(1) | Gray},
    {1, 0, 9, B1 | Ch(1) | Ex(1)},
    {1, 0, 10, B1 | Ch(1) | Ex(1) | ExtraFirst},
    {1, 0, 11, B1 | Ch(1) | Inverted},
    {1, 0, 12, B1 | Ch(3) | LabV2},
    {1, 0, 13, B1 | Ch(3) | Ex(1) | ExtraFirst | LabV2},
    {1, 0, 14, B2 | Ch(3) | LabV2},
    {1, 0, 15, B1 | Ch(3) | Rgb},
    {1, 0, 16, B1 | Ch(3) | Ex(1) | Rgb},
    {1, 0, 17, B1 | Ch(3) | Ex(1) | ExtraFirst},
    {1, 0, 18, B1 | Ch(3) | Ex(1) | Reverse | ExtraFirst},
    {1, 0, 19, B1 | Ch(3) | Ex(1) | Reverse},
    {1, 0, 20, B1 | Ch(3) | Reverse},
    {1, 0, 21, B1 | Ch(4) | Cmyk},
    {1, 0, 22, B1 | Ch(4) | Inverted},
    {1, 0, 23, B1 | Ch(4) | ExtraFirst},
    {1, 0, 24, B1 | Ch(4) | Reverse},
    {1, 0, 25, B1 | Ch(4) | Reverse | ExtraFirst},
    {1, 0, 26, B1 | Ch(6) | Cs(20)},
    {1, 0, 27, B1 | Ch(6) | Reverse},
    {1, 0, 28, B1 | Ch(3) | Ex(1) | Premultiplied | Rgb},
    {1, 0, 29, B1 | Ch(4) | Planar | Cmyk},
    {1, 0, 30, B2 | Ch(1)},
    {1, 0, 31, B2 | Ch(1) | Ex(1)},
    {1, 0, 32, B2 | Ch(1) | Ex(1) | ExtraFirst},
    {1, 0, 33, B2 | Ch(1) | Inverted},
    {1, 0, 34, B2 | Ch(1) | SwapBytes},
    {1, 0, 35, B2 | Ch(3) | Rgb},
    {1, 0, 36, B2 | Ch(3) | Reverse},
    {1, 0, 37, B2 | Ch(3) | SwapBytes},
    {1, 0, 38, B2 | Ch(3) | Ex(1)},
    {1, 0, 39, B2 | Ch(3) | Ex(1) | Reverse},
    {1, 0, 40, B2 | Ch(3) | Ex(1) | ExtraFirst},
    {1, 0, 41, B2 | Ch(3) | Ex(1) | Reverse | ExtraFirst},
    {1, 0, 42, B2 | Ch(4)},
    {1, 0, 43, B2 | Ch(4) | Inverted},
    {1, 0, 44, B2 | Ch(4) | Reverse},
    {1, 0, 45, B2 | Ch(4) | SwapBytes},
    {1, 0, 46, B2 | Ch(6)},
    {1, 0, 47, B2 | Ch(6) | Reverse},
    {1, 0, 48, B2 | Ch(5) | Ex(2) | SwapBytes | Premultiplied},
    {1, 0, 49, B2 | Ch(3) | Planar},
    // float output
    {1, 1, 1, Single | Ch(3) | Lab},
    {1, 1, 2, Single | Ch(3) | Xyz | Planar},
    {1, 1, 3, Dbl | Ch(3) | Lab | Ex(1)},
    {1, 1, 4, Dbl | Ch(3) | Xyz},
    {1, 1, 5, B1 | Ch(3) | LabV2 | Planar},
    {1, 1, 6, B2 | Ch(3) | LabV2 | Ex(1)},
    {1, 1, 7, Single | Ch(4) | Cmyk | Inverted},
    {1, 1, 8, Dbl | Ch(3) | Planar | Rgb},
    {1, 1, 9, B2 | Ch(3) | Ex(1) | ExtraFirst | Rgb},
    {1, 1, 10, B1 | Ch(3) | Rgb},
    {1, 1, 11, Half | Ch(3) | Reverse | Rgb},
};

// Ties the key list and the stock tables together from both sides. Each key must lead to the
// routine of its row, and the number of distinct keys must equal the number of rows, so a row
// added without a key fails the test.
TEST(FormatterLookup, EveryStockRowIsFoundForItsKeyWord)
{
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> covered;
    for (const RowKey& key : StockRowKeys) {
        uint32_t rows = 0;
        const FormatterEntry* table = StockFormatterTable(key.Direction, key.Precision, &rows);
        // These two checks stop the test before the table is indexed with a row it does not have.
        ASSERT_NE(table, nullptr);
        ASSERT_LE(key.Row, rows);
        const FormatterRoutine found =
            FindFormatter(nullptr, key.Word, key.Direction, key.Precision);
        // Any compares the routine without regard to whether it is a 16-bit or a float one, so the
        // same line serves both precisions.
        EXPECT_EQ(found.Any, table[key.Row - 1].Routine.Any)
            << "direction " << key.Direction << " precision " << key.Precision << " row " << key.Row
            << " word 0x" << std::hex << key.Word;
        // The set drops repeated keys. Two keys for one row would therefore leave the size short
        // of the total instead of hiding a row without a key.
        covered.insert({key.Direction, key.Precision, key.Row});
    }
    // 45 + 12 + 49 + 11 rows, each reached.
    uint32_t total = 0;
    for (uint32_t direction : {FormatterInput, FormatterOutput})
        for (uint32_t precision : {Formatter16, FormatterFloat}) {
            uint32_t rows = 0;
            StockFormatterTable(direction, precision, &rows);
            // The sum comes from the tables themselves, not from the keys, so it notices rows that
            // were added or removed.
            total += rows;
        }
    EXPECT_EQ(total, 117u);
    EXPECT_EQ(covered.size(), size_t(117));
}

// Most of these words are ordinary layouts with one more bit or property that no row of the asked
// table ignores. The last two ask for a precision and a direction that do not exist and must give
// a null routine as well.
TEST(FormatterLookup, WordsWithoutAStockRowFindNothing)
{
    const RowKey none[] = {
        {0, 0, 0, Single | Ch(3) | SwapBytes},  // swapped floats
        {0, 1, 0, Single | Ch(3) | SwapBytes},
        {0, 1, 0, Single | Ch(3) | Inverted},               // inverted float input
        {1, 1, 0, Single | Ch(3) | Ex(1) | Premultiplied},  // premultiplied float out
        {1, 0, 0, Dbl | Ch(3) | Ex(1) | Premultiplied},
        {0, 0, 0, B2 | Ch(3) | Ex(1) | Planar | ExtraFirst},  // 16-bit planar extra-first
        {1, 0, 0, B2 | Ch(3) | Planar | ExtraFirst},
        {1, 1, 0, Half | Ch(3) | Planar},  // half output is chunky only
        {0, 0, 0, B1 | Ch(3) | AcceleratedMarker},
        {0, 0, 0, B1 | Ch(3) | FifteenBit},
        {1, 0, 0, B1 | Ch(3) | Dithered},
        {0, 0, 0, B1 | Ch(3) | SignedLab},
        {0, 0, 0, B1 | Ch(3) | Optimized},   // only outputs ignore it
        {0, 0, 0, Bytes(4) | Ch(3)},         // 32-bit integers
        {0, 0, 0, B1 | Ch(3) | (1u << 15)},  // unused bits
        {1, 0, 0, B1 | Ch(3) | (1u << 24)},
        {0, 2, 0, B1 | Ch(3)},  // unknown precision
        {2, 0, 0, B1 | Ch(3)},  // unknown direction
    };
    for (const RowKey& key : none)
        EXPECT_EQ(FindFormatter(nullptr, key.Word, key.Direction, key.Precision).Any, nullptr)
            << "word 0x" << std::hex << key.Word;
    // The same layouts that float input cannot take are served on the float
    // path where a row frees them.
    EXPECT_NE(FindFloat(B2 | Ch(3) | Ex(1) | Planar | ExtraFirst, FormatterInput), nullptr);
}

TEST(FormatterLookup, OptimizedBitIsIgnoredOnOutputOnly)
{
    // The bit must not change the choice on output: these words reach the same fixed packers as
    // they would without it, and the float path below ignores it likewise.
    EXPECT_EQ(Find16(B1 | Ch(3) | Rgb | Optimized, FormatterOutput), &Pack3Bytes);
    EXPECT_EQ(Find16(B1 | Ch(4) | Cmyk | Optimized, FormatterOutput), &Pack4Bytes);
    EXPECT_EQ(FindFloat(B1 | Ch(3) | Rgb | Optimized, FormatterOutput), &PackBytesFromFloat);
    // On input the bit takes part in the match, so a word that is served without it finds no row.
    EXPECT_EQ(Find16(B1 | Ch(3) | Rgb | Optimized, FormatterInput), nullptr);
}

// Providers that record what they are asked and answer from a marker.
uint8_t* MarkerA(Transform*, uint16_t[16], uint8_t* p, uint32_t)
{
    // The tests compare the address of this routine and never run it.
    return p + 1;
}
uint8_t* MarkerB(Transform*, uint16_t[16], uint8_t* p, uint32_t)
{
    // A step other than MarkerA's keeps the two bodies different. A linker that folds identical
    // functions could otherwise give both the same address, and the tests could not tell which
    // provider answered.
    return p + 2;
}

// What a provider was last asked, and how often. The count tells "not asked" from "asked and
// declined", which look the same in the result of a lookup.
struct ProviderCalls {
    uint32_t Count = 0;
    uint32_t LastWord = 0;
    uint32_t LastDirection = 0;
    uint32_t LastPrecision = 0;
};
// Providers are plain functions without a place for state of their own, so the records are
// globals. A test has to reset them before it relies on a count.
ProviderCalls CallsA, CallsB;

FormatterRoutine ProviderA(uint32_t word, uint32_t direction, uint32_t precision)
{
    // The old count is read before the assignment replaces the record, so Count goes on growing
    // while the other fields show the latest call only.
    CallsA = {CallsA.Count + 1, word, direction, precision};
    FormatterRoutine r{};
    // Takes up to four channels and declines the rest by returning a null routine, which lets the
    // search go on. A word with zero channels would be taken too, which the test below makes use
    // of.
    r.Word = FormatChannels(word) <= 4 ? &MarkerA : nullptr;
    return r;
}

// Serves only 3-channel words, so others reach the provider registered
// before it.
FormatterRoutine ProviderB(uint32_t word, uint32_t direction, uint32_t precision)
{
    CallsB = {CallsB.Count + 1, word, direction, precision};
    FormatterRoutine r{};
    r.Word = FormatChannels(word) == 3 ? &MarkerB : nullptr;
    return r;
}

// The provider registered last is asked first, and a null answer passes the question to the one
// before it, then to the stock tables. Three words with 3, 4 and 6 channels stop at these three
// stages in turn.
TEST(FormatterLookup, PluginsAreAskedNewestFirstBeforeTheStockTables)
{
    test::ScopedContext context;
    FormatterPlugin a{test::Header(PluginType::Formatter), &ProviderA};
    FormatterPlugin b{test::Header(PluginType::Formatter), &ProviderB};
    // The two plug-ins are registered in separate calls, so it is plain which is the newer: B,
    // although A would accept the 3-channel word as well.
    ASSERT_TRUE(RegisterContextPlugins(context, &a.Base));
    ASSERT_TRUE(RegisterContextPlugins(context, &b.Base));
    // Drops whatever was recorded up to here, so that the counts below come from the lookups of
    // this test.
    CallsA = CallsB = {};

    // The newest provider wins and sees the word as given, bit 21 included.
    const uint32_t rgb = B1 | Ch(3) | Rgb | Optimized;
    EXPECT_EQ(Find16(rgb, FormatterOutput, context), &MarkerB);
    EXPECT_EQ(CallsB.LastWord, rgb);
    EXPECT_EQ(CallsB.LastDirection, FormatterOutput);
    EXPECT_EQ(CallsB.LastPrecision, Formatter16);
    // The search ends at the first provider that answers, so the older one never hears of this
    // word.
    EXPECT_EQ(CallsA.Count, 0u);

    // Declined by the newest, answered by the older one.
    EXPECT_EQ(Find16(B1 | Ch(4) | Cmyk, FormatterInput, context), &MarkerA);
    EXPECT_EQ(CallsA.LastWord, B1 | Ch(4) | Cmyk);

    // Declined by both: the stock tables.
    EXPECT_EQ(Find16(B1 | Ch(6), FormatterOutput, context), &Pack6Bytes);

    // A pixel without colour channels has no formatter: no plug-in is asked.
    CallsA = CallsB = {};
    // ProviderA would accept zero channels, so a null result already shows that it was not
    // consulted; the counts below confirm it for both providers.
    EXPECT_EQ(FindFormatter(context, B1 | Ex(1), FormatterInput, Formatter16).Any, nullptr);
    EXPECT_EQ(FindFormatter(context, 0, FormatterOutput, FormatterFloat).Any, nullptr);
    EXPECT_EQ(CallsA.Count + CallsB.Count, 0u);

    // Another context keeps the stock answer.
    EXPECT_EQ(Find16(B1 | Ch(3) | Rgb, FormatterOutput), &Pack3Bytes);
}

// ---------------------------------------------------------------------------
// The pixel format of a profile

TEST(PixelFormatForProfile, TakesChannelsAndCodeOfTheProfileSpace)
{
    // One handle serves all the cases, as each sets the colour space anew before it asks for the
    // format.
    ProfileHandle* profile = NewProfileHandle(nullptr);
    ASSERT_NE(profile, nullptr);
    struct Case {
        ColorSpaceCode Space;
        // Bytes is the size of a sample. A size of 8 does not appear as such in the word: the
        // expected Dbl carries a zero size field. IsFloat counts as set when it is not zero, as
        // the case with 7 shows.
        uint32_t Bytes, IsFloat, Expected;
    } cases[] = {
        {SpaceSig::Cmyk, 2, 0, Ch(4) | Cmyk | B2},
        {SpaceSig::Rgb, 1, 0, Ch(3) | Rgb | B1},
        {SpaceSig::Gray, 4, 1, Ch(1) | Gray | Single},
        {SpaceSig::Lab, 8, 1, Ch(3) | Lab | Dbl},
        {SpaceSig::Xyz, 2, 7, Ch(3) | Xyz | Half},
        {FourCC("7CLR"), 1, 0, Ch(7) | Cs(PixelSpace::Generic1 + 6) | B1},
        {FourCC("MCHF"), 2, 0, Ch(15) | Cs(PixelSpace::Generic1 + 14) | B2},
        {FourCC("what"), 2, 0, 0},
    };
    for (const Case& c : cases) {
        SetProfileColorSpace(profile, c.Space);
        // A signature without a known channel count, like the last case, gives the word 0 rather
        // than a partial format. A null profile gives 0 too.
        EXPECT_EQ(PixelFormatForProfile(profile, c.Bytes, c.IsFloat), c.Expected)
            << SignatureText(c.Space).Text;
    }
    EXPECT_EQ(PixelFormatForProfile(nullptr, 2, 0), 0u);
    CloseProfileHandle(profile);
}

// ---------------------------------------------------------------------------
// 8-bit and 16-bit samples

uint8_t* Unpack(uint32_t format, uint8_t* buffer, uint16_t values[16], uint32_t planeBytes = 0)
{
    // Only the input side of the transform is filled in; the word that selects the routine is also
    // the one the routine finds in the record.
    Transform t = FormatTransform(format, 0);
    WordFormatter routine = Find16(format, FormatterInput);
    // An ASSERT cannot be used in a function that returns a value, so the failure is only recorded
    // here and the return line guards against calling a null routine.
    EXPECT_NE(routine, nullptr) << std::hex << format;
    return routine ? routine(&t, values, buffer, planeBytes) : nullptr;
}

uint8_t* Pack(uint32_t format, uint16_t values[16], uint8_t* buffer, uint32_t planeBytes = 0)
{
    // The mirror of Unpack, with the word on the output side. The buffer is more than a
    // destination: premultiplied formats read their alpha from it, so callers have to put the
    // alpha there first.
    Transform t = FormatTransform(0, format);
    WordFormatter routine = Find16(format, FormatterOutput);
    EXPECT_NE(routine, nullptr) << std::hex << format;
    return routine ? routine(&t, values, buffer, planeBytes) : nullptr;
}

TEST(IntegerSamples, EightBitWidensByRepetitionAndNarrowsToNearest)
{
    // The two ends of the range and the smallest step: 255 must reach 65535 exactly, and 1 becomes
    // 257, not 256.
    uint8_t in[3] = {255, 0, 1};
    uint16_t values[16] = {};
    Unpack(B1 | Ch(3) | Rgb, in, values);
    EXPECT_EQ(values[0], 65535);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 257);

    // v / 257 rounded: 128 is below half of 257, 129 above.
    const struct {
        // The pair 385 and 386 lies around one and a half steps: (385 + 128) / 257 is 1 and (386 +
        // 128) / 257 is 2. 32896 is 128 x 257, so it narrows back without any rounding.
        uint16_t Value;
        uint8_t Byte;
    } cases[] = {{65535, 255}, {128, 0}, {129, 1}, {385, 1}, {386, 2}, {32896, 128}, {0, 0}};
    for (const auto& c : cases) {
        uint16_t out[16] = {c.Value, c.Value, c.Value};
        // 7 is not the expected byte of any case, so a packer that writes nothing cannot pass.
        uint8_t bytes[3] = {7, 7, 7};
        Pack(B1 | Ch(3) | Rgb, out, bytes);
        EXPECT_EQ(bytes[0], c.Byte) << c.Value;
        // The generic packer follows the same rule.
        uint8_t generic[5] = {7, 7, 7, 7, 7};
        Pack(B1 | Ch(5), out, generic);
        EXPECT_EQ(generic[0], c.Byte) << c.Value;
    }
    // Every 16-bit value narrows to the nearest byte.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) ASSERT_EQ(WordToByte(v), uint8_t((v + 128) / 257)) << v;
}

TEST(IntegerSamples, ExtraFirstWithoutExtrasStoresTheLastChannelFirst)
{
    // KCMY: K is stored first and read into the fourth value.
    uint8_t kcmy[4] = {40, 10, 20, 30};
    uint16_t values[16] = {};
    // The returned pointer lies four bytes on, since the channel moved to the front is still one
    // of the four and no extra is added.
    EXPECT_EQ(Unpack(B1 | Ch(4) | ExtraFirst | Cmyk, kcmy, values), kcmy + 4);
    EXPECT_EQ(values[0], 10 * 257);
    EXPECT_EQ(values[1], 20 * 257);
    EXPECT_EQ(values[2], 30 * 257);
    EXPECT_EQ(values[3], 40 * 257);

    uint8_t out[4] = {};
    Pack(B1 | Ch(4) | ExtraFirst | Cmyk, values, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(kcmy, kcmy + 4));

    // With Reverse too the last channel keeps the place an extra would
    // take: YMCK stored, CMYK values.
    uint8_t ymck[4] = {30, 20, 10, 40};
    Unpack(B1 | Ch(4) | Reverse | ExtraFirst, ymck, values);
    // The colours are stored last to first, so the third byte, 10, is value 0, while the 40 at the
    // end is still value 3.
    EXPECT_EQ(values[0], 10 * 257);
    EXPECT_EQ(values[3], 40 * 257);
    Pack(B1 | Ch(4) | Reverse | ExtraFirst, values, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(ymck, ymck + 4));
}

TEST(IntegerSamples, InvertedSamplesAreComplemented)
{
    uint8_t cmyk[4] = {0, 255, 100, 1};
    uint16_t values[16] = {};
    Unpack(B1 | Ch(4) | Inverted | Cmyk, cmyk, values);
    EXPECT_EQ(values[0], 65535);
    EXPECT_EQ(values[1], 0);
    // The complement is taken on the full word: 65535 - 25700 is 39835, or 155 x 257. As 65535 is
    // 255 x 257, this equals widening the complement of the byte.
    EXPECT_EQ(values[2], 155 * 257);
    EXPECT_EQ(values[3], 254 * 257);

    uint16_t words[1] = {1000};
    Unpack(B2 | Ch(1) | Inverted, reinterpret_cast<uint8_t*>(words), values);
    // For 16-bit samples the complement is simply 65535 - 1000.
    EXPECT_EQ(values[0], 64535);
    EXPECT_EQ(values[1], 64535);  // gray fills three values
    EXPECT_EQ(values[2], 64535);

    uint16_t out[16] = {0, 65535, 257 * 100, 128};
    uint8_t bytes[4] = {};
    Pack(B1 | Ch(4) | Inverted, out, bytes);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    // 65535 - 128 is 65407, and (65407 + 128) / 257 is 255, so a value that narrows to 0 gives the
    // full byte when inverted.
    EXPECT_EQ(bytes[2], 155);
    EXPECT_EQ(bytes[3], 255);
}

// Values are in native order on the inside, so reading big-endian bytes and writing them back must
// restore them. The three formats differ in colour space and in the premultiplied flag, and all
// carry an extra sample that the packer may not touch.
TEST(IntegerSamples, SwappedWordsRoundTripUnchanged)
{
    // Big-endian 0x1234, 0xABCD, 0x00FF and an extra sample.
    const std::vector<uint8_t> stored = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x55, 0x66};
    for (uint32_t format : {B2 | Ch(3) | Ex(1) | SwapBytes | Rgb, B2 | Ch(3) | Ex(1) | SwapBytes,
                            B2 | Ch(3) | Ex(1) | SwapBytes | Premultiplied}) {
        std::vector<uint8_t> in = stored;
        uint16_t values[16] = {};
        if (format & Premultiplied) {  // a full alpha leaves the colour as stored
            // 0xFFFF reads the same in either byte order and gives the divisor 65536. With the
            // stored 0x5566 as the alpha, 0xABCD would be divided up beyond the range and
            // saturate.
            in[6] = in[7] = 0xFF;
        }
        EXPECT_EQ(Unpack(format, in.data(), values), in.data() + 8);
        EXPECT_EQ(values[0], 0x1234);
        EXPECT_EQ(values[1], 0xABCD);
        EXPECT_EQ(values[2], 0x00FF);
        std::vector<uint8_t> out = in;
        // Clears the three colours but keeps the last two bytes. The packer does not write the
        // extra sample, and for the premultiplied format it reads its alpha there.
        std::fill(out.begin(), out.begin() + 6, 0);
        EXPECT_EQ(Pack(format, values, out.data()), out.data() + 8);
        EXPECT_EQ(out, in) << std::hex << format;
    }
    // The fixed swapped packers.
    for (uint32_t format :
         {B2 | Ch(1) | SwapBytes, B2 | Ch(3) | SwapBytes, B2 | Ch(4) | SwapBytes}) {
        uint16_t values[16] = {0x1234, 0xABCD, 0x00FF, 0x8001};
        std::vector<uint8_t> out(8, 0);
        Pack(format, values, out.data());
        const uint8_t expected[8] = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x01};
        // The buffer has room for four channels, so the comparison stops after the bytes that the
        // format's own channel count fills.
        for (uint32_t i = 0; i < 2 * FormatChannels(format); ++i)
            EXPECT_EQ(out[i], expected[i]) << std::hex << format << " byte " << i;
    }
}

TEST(IntegerSamples, LabVersion2MapsToVersion4)
{
    const uint32_t lab16 = B2 | Ch(3) | LabV2;
    const uint32_t lab8 = B1 | Ch(3) | LabV2;
    // Version 2 puts the top of L at 0xFF00 and version 4 at 0xFFFF, so the words scale by 257 /
    // 256: 0x8000 becomes 0x8080 and 0x0100 becomes 0x0101.
    uint16_t in[3] = {0xFF00, 0x8000, 0x0100};
    uint16_t values[16] = {};
    Unpack(lab16, reinterpret_cast<uint8_t*>(in), values);
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[1], 0x8080);
    EXPECT_EQ(values[2], 0x0101);

    uint8_t bytes[3] = {255, 128, 0};
    // Bytes widen to version 4 words by repetition here too: 255 gives 0xFFFF and 128 gives
    // 0x8080.
    Unpack(lab8, bytes, values);
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[1], 0x8080);
    EXPECT_EQ(values[2], 0);

    // Alpha first: A L a b.
    uint8_t alab[4] = {9, 255, 128, 0};
    // The leading alpha is stepped over: L comes from the second byte and the pointer moves by
    // four.
    EXPECT_EQ(Unpack(lab8 | Ex(1) | ExtraFirst, alab, values), alab + 4);
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[2], 0);

    uint16_t v4[16] = {0xFFFF, 0x8080, 0};
    uint16_t out[3] = {};
    Pack(lab16, v4, reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 0xFF00);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0);
    Pack(lab8, v4, bytes);
    // The result is 254, not 255, because the version 2 word for full L is 0xFF00, and (65280 +
    // 128) / 257 is 254. Reading and writing 8-bit Lab version 2 is therefore not symmetric at the
    // top.
    EXPECT_EQ(bytes[0], 254);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    uint8_t alabOut[4] = {9, 0, 0, 0};
    Pack(lab8 | Ex(1) | ExtraFirst, v4, alabOut);
    // The 9 put there beforehand must survive, as the packer skips the alpha and starts with L in
    // the second byte.
    EXPECT_EQ(alabOut[0], 9);
    EXPECT_EQ(alabOut[1], 254);
}

TEST(IntegerSamples, GrayAndTwoValueReaders)
{
    uint16_t values[16] = {};
    uint8_t grayAlpha[6] = {200, 1, 2, 100, 3, 4};
    // The buffer holds two pixels and one call reads the first: the gray byte is used, the two
    // extras are skipped, and the pointer stops at the 100.
    EXPECT_EQ(Unpack(B1 | Ch(1) | Ex(2) | Gray, grayAlpha, values), grayAlpha + 3);
    EXPECT_EQ(values[0], 200 * 257);
    EXPECT_EQ(values[1], 200 * 257);
    EXPECT_EQ(values[2], 200 * 257);

    uint16_t grayExtras[4] = {1234, 1, 2, 3};
    // One gray word and three extra words make a step of eight bytes.
    EXPECT_EQ(Unpack(B2 | Ch(1) | Ex(3), reinterpret_cast<uint8_t*>(grayExtras), values),
              reinterpret_cast<uint8_t*>(grayExtras) + 8);
    EXPECT_EQ(values[2], 1234);

    uint8_t two[2] = {3, 250};
    // With two channels each byte gets its own value, whereas a lone gray sample is copied into
    // three.
    EXPECT_EQ(Unpack(B1 | Ch(2) | Cs(16), two, values), two + 2);
    EXPECT_EQ(values[0], 3 * 257);
    EXPECT_EQ(values[1], 250 * 257);
}

TEST(IntegerSamples, PremultipliedWordsDivideAndMultiplyByTheAlpha)
{
    const uint32_t rgba = B2 | Ch(3) | Ex(1) | Premultiplied | Rgb;
    uint16_t values[16] = {};

    // Alpha 0 leaves the colour as stored.
    uint16_t transparent[4] = {100, 2000, 65535, 0};
    // Dividing by zero is avoided by taking the colour as it is, even where it is larger than the
    // alpha, as all three are here.
    Unpack(rgba, reinterpret_cast<uint8_t*>(transparent), values);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], 2000);
    EXPECT_EQ(values[2], 65535);

    // Alpha 0x8000 divides by 32769 (a + 1 from the half up) and saturates.
    uint16_t half[4] = {0x4000, 0xFFFF, 0, 0x8000};
    Unpack(rgba, reinterpret_cast<uint8_t*>(half), values);
    EXPECT_EQ(values[0], 32767);  // 16384 x 65536 / 32769
    // 65535 x 65536 / 32769 is 131066, which is cut to the top of the range.
    EXPECT_EQ(values[1], 65535);
    EXPECT_EQ(values[2], 0);

    // Inverted: divided first, complemented after; packing the other way.
    Unpack(rgba | Inverted, reinterpret_cast<uint8_t*>(half), values);
    // The division gives 32767 as above, and its complement is 32768.
    EXPECT_EQ(values[0], 32768);
    uint16_t out[4] = {0, 0, 0, 0x8000};
    Pack(rgba | Inverted, values, reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 0x4000);  // (32769 x 32767 + 0x8000) >> 16
    EXPECT_EQ(out[3], 0x8000);  // the alpha is left alone

    // A full alpha changes nothing either way.
    uint16_t opaque[4] = {1, 30000, 65535, 65535};
    // With the divisor 65536 the division returns each stored value, and packing with (65536 x v +
    // 0x8000) >> 16 returns it again.
    Unpack(rgba, reinterpret_cast<uint8_t*>(opaque), values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 30000);
    uint16_t packed[4] = {0, 0, 0, 65535};
    Pack(rgba, values, reinterpret_cast<uint8_t*>(packed));
    EXPECT_EQ(std::vector<uint16_t>(packed, packed + 4), std::vector<uint16_t>(opaque, opaque + 4));

    // Packing reads the alpha already in the output: (32769 x v + 0x8000)
    // >> 16.
    uint16_t full[16] = {65535, 32768, 0};
    // The alpha has to be in the target before the call. With a zero there the colours would all
    // be packed as zero.
    uint16_t target[4] = {0, 0, 0, 0x8000};
    Pack(rgba, full, reinterpret_cast<uint8_t*>(target));
    EXPECT_EQ(target[0], 32768);
    // 32769 x 32768 + 0x8000 is exactly 16385 x 65536, so the result is one above half of 32768.
    EXPECT_EQ(target[1], 16385);
    EXPECT_EQ(target[2], 0);
}

TEST(IntegerSamples, PremultipliedBytesTakeTheirAlphaAsWords)
{
    // ARGB with alpha 128: 32896 as a word, so a divisor of 32897.
    const uint32_t argb = B1 | Ch(3) | Ex(1) | ExtraFirst | Premultiplied | Rgb;
    // The alpha leads the pixel and is widened before use: 128 x 257 is 32896, which is past the
    // half and so gets the extra one.
    uint8_t in[4] = {128, 64, 128, 0};
    uint16_t values[16] = {};
    EXPECT_EQ(Unpack(argb, in, values), in + 4);
    EXPECT_EQ(values[0], 32767);  // 16448 x 65536 / 32897
    // A colour equal to its alpha stops one short of 65535 here, because the divisor is one larger
    // than the alpha. Only a full alpha gives an exact result.
    EXPECT_EQ(values[1], 65534);  // 32896 x 65536 / 32897
    EXPECT_EQ(values[2], 0);

    // (32897 x v + 0x8000) >> 16, then narrowed: 65535 -> 32896 -> 128,
    // 32768 -> 16449 -> 64.
    uint16_t colour[16] = {65535, 32768, 0};
    // The first byte is the alpha that the packer reads and keeps. The other three hold values
    // that differ from the expected ones, so each must really be written.
    uint8_t out[4] = {128, 1, 2, 3};
    Pack(argb, colour, out);
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(out[1], 128);
    // The product is rounded to a word first and narrowed afterwards: (16449 + 128) / 257 is 64.
    EXPECT_EQ(out[2], 64);
    EXPECT_EQ(out[3], 0);
}

TEST(IntegerSamples, PremultipliedWithoutExtraReadsNoAlpha)
{
    // The alpha would lie in the next pixel: the format is read as plain.
    for (uint32_t format :
         {B1 | Ch(3) | Premultiplied, B2 | Ch(3) | Premultiplied,
          B1 | Ch(3) | Planar | Premultiplied, B2 | Ch(3) | Planar | Premultiplied}) {
        const uint32_t size = FormatBytes(format);
        // The buffer ends with the last colour sample, so there is no room for an alpha. The equal
        // bytes make the expected value the same for all channels, chunky or planar.
        std::vector<uint8_t> in(3 * size, 0x40);  // exactly one pixel
        uint16_t values[16] = {};
        // The sample size doubles as the distance between planes: with one pixel each plane is a
        // single sample long. Chunky formats get the same argument, and their step below is still
        // the whole pixel.
        uint8_t* next = Unpack(format, in.data(), values, size);
        EXPECT_EQ(next, in.data() + ((format & Planar) ? size : 3 * size));
        EXPECT_EQ(values[0], size == 1 ? 0x40 * 257 : 0x4040) << std::hex << format;
        std::vector<uint8_t> out(3 * size, 0);
        // Packing must give the original bytes back, which holds only if the colour is not scaled
        // in either direction.
        Pack(format, values, out.data(), size);
        EXPECT_EQ(out, in) << std::hex << format;
    }
}

}  // namespace
}  // namespace cms
