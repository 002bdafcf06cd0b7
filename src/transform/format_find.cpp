// Formatter lookup: the context's formatter plug-ins first, then the four
// stock tables, whose rows are searched in order; and the pixel format of a
// profile's colour space.
#include "transform/format.h"

#include <iterator>

namespace cms {

namespace {

using namespace PixelFormat;

// Shorthands for the sample size and kind from which the row types below are built. Half and B2
// share a byte size and differ by the Float flag alone. No mask in these tables frees Float, so a
// half buffer cannot land on a word row, nor a word buffer on a half row.
constexpr uint32_t B1 = Bytes(1);
constexpr uint32_t B2 = Bytes(2);
constexpr uint32_t Half = Float | Bytes(2);
constexpr uint32_t Single = Float | Bytes(4);
// A double is coded as byte size 0 together with Float. Size 0 without Float matches no row.
constexpr uint32_t Dbl = Float | Bytes(0);

// A whole field used as a mask frees that field: a row with AnySpace takes a format whatever
// colour space it names, while a row without it insists on the space in its own type.
constexpr uint32_t AnySpace = ColorSpaceField;
constexpr uint32_t AnyChannels = ChannelsField;
constexpr uint32_t AnyExtra = ExtraField;
// Spaces whose samples need a conversion of their own. LabV2 is kept apart from Lab because its
// 16-bit samples are recoded on the way in and out.
constexpr uint32_t LabSpace = ColorSpace(PixelSpace::Lab);
constexpr uint32_t XyzSpace = ColorSpace(PixelSpace::Xyz);
constexpr uint32_t LabV2Space = ColorSpace(PixelSpace::LabV2);

// Freedoms of the generic rows.
constexpr uint32_t AnyFloatLayout =
    AnyChannels | AnyExtra | Reverse | Planar | Inverted | ExtraFirst | AnySpace;
// Premultiplied is free here because UnpackSamplesToFloat can divide by the alpha. The
// floating-point readers of the 16-bit path have no such step, so AnyFloatLayout leaves the flag
// out and a premultiplied float buffer finds no stock row there.
constexpr uint32_t AnyFloatInput =
    AnyChannels | AnyExtra | Reverse | Planar | ExtraFirst | Premultiplied | AnySpace;
// The half row of InputFloat uses this mask too. SwapBytes, Inverted and Premultiplied stay
// outside it, so a format with one of them set does not match a row that relies on it.
constexpr uint32_t AnyIntegerToFloat =
    AnyChannels | AnyExtra | Reverse | Planar | ExtraFirst | AnySpace;
// Planar is not freed, so it has to agree with the row type: B1 | Planar takes planar buffers and
// plain B1 takes chunky ones, and neither row can catch the other's formats.
constexpr uint32_t AnyByteLayout =
    AnyChannels | AnyExtra | Reverse | Inverted | ExtraFirst | Premultiplied | AnySpace;
constexpr uint32_t AnyPlanarWords =
    AnyChannels | AnyExtra | Reverse | SwapBytes | Inverted | AnySpace;
// ExtraFirst is the one freedom chunky words have over planar words. Premultiplied is added in the
// rows themselves, where the routine can handle it.
constexpr uint32_t AnyChunkyWords = AnyPlanarWords | ExtraFirst;

// Builds a row for the 16-bit tables by setting the Word member. A row does not record which
// member it holds; the precision used to choose the table is what tells a caller which one to call
// through.
constexpr FormatterEntry W(uint32_t type, uint32_t mask, WordFormatter routine)
{
    return {type, mask, FormatterRoutine{.Word = routine}};
}
// The same for the float tables, whose routines take float values and are called through the Float
// member.
constexpr FormatterEntry F(uint32_t type, uint32_t mask, FloatFormatter routine)
{
    return {type, mask, FormatterRoutine{.Float = routine}};
}

// The first matching row wins, so narrow rows must stay above wide ones. The Lab and XYZ rows
// precede the Dbl and Single rows, whose AnySpace would match them as well and scale them as
// ordinary samples; the LabV2 word row precedes Unpack3Words for the same reason. A layout with no
// fixed row drops to a generic one: B1 | Channels(3) | Extra(1), with neither Reverse nor
// ExtraFirst, ends at UnpackChunkyBytes. The last two rows see only premultiplied words, since the
// two above them have already taken the rest.
constexpr FormatterEntry Input16[] = {
    W(Dbl | Channels(3) | LabSpace, AnyExtra | Planar, UnpackLabDoubleTo16),
    W(Dbl | Channels(3) | XyzSpace, AnyExtra | Planar, UnpackXyzDoubleTo16),
    W(Single | Channels(3) | LabSpace, AnyExtra | Planar, UnpackLabFloatTo16),
    W(Single | Channels(3) | XyzSpace, AnyExtra | Planar, UnpackXyzFloatTo16),
    W(Dbl | Channels(1) | ColorSpace(PixelSpace::Gray), 0, UnpackGrayDoubleTo16),
    W(Dbl, AnyFloatLayout, UnpackDoubleTo16),
    W(Single, AnyFloatLayout, UnpackFloatTo16),
    W(Half, AnyFloatLayout, UnpackHalfTo16),

    W(B1 | Channels(1), AnySpace, UnpackGrayByteTo3),
    W(B1 | Channels(1) | Extra(1), AnySpace, UnpackGrayByteExtraTo3),
    W(B1 | Channels(1) | Extra(2), AnySpace, UnpackGrayByteExtra2To3),
    W(B1 | Channels(1) | Inverted, AnySpace, UnpackGrayByteInvertedTo3),
    W(B1 | Channels(2) | ColorSpace(PixelSpace::Generic1 + 1), 0, UnpackTwoBytes),
    W(B1 | Channels(3) | LabV2Space, 0, UnpackLabV2Bytes),
    W(B1 | Channels(3) | Extra(1) | ExtraFirst | LabV2Space, 0, UnpackLabV2Bytes),
    W(B2 | Channels(3) | LabV2Space, 0, UnpackLabV2Words),
    W(B1 | Channels(3), AnySpace, Unpack3Bytes),
    W(B1 | Channels(3) | Reverse, AnySpace, Unpack3BytesReverse),
    W(B1 | Channels(3) | Extra(1) | Reverse, AnySpace, Unpack3BytesExtraReverse),
    W(B1 | Channels(3) | Extra(1) | ExtraFirst, AnySpace, Unpack3BytesExtraFirst),
    W(B1 | Channels(3) | Extra(1) | Reverse | ExtraFirst, AnySpace, Unpack3BytesExtraReverseFirst),
    W(B1 | Channels(4), AnySpace, Unpack4Bytes),
    W(B1 | Channels(4) | Inverted, AnySpace, Unpack4BytesInverted),
    W(B1 | Channels(4) | ExtraFirst, AnySpace, Unpack4BytesExtraFirst),
    W(B1 | Channels(4) | Reverse, AnySpace, Unpack4BytesReverse),
    W(B1 | Channels(4) | Reverse | ExtraFirst, AnySpace, Unpack4BytesReverseExtraFirst),
    W(B1 | Planar, AnyByteLayout, UnpackPlanarBytes),
    W(B1, AnyByteLayout, UnpackChunkyBytes),

    W(B2 | Channels(1), AnySpace, UnpackGrayWordTo3),
    W(B2 | Channels(1) | Inverted, AnySpace, UnpackGrayWordInvertedTo3),
    W(B2 | Channels(1) | Extra(3), AnySpace, UnpackGrayWordExtra3To3),
    W(B2 | Channels(2), AnySpace, UnpackTwoWords),
    W(B2 | Channels(3), AnySpace, Unpack3Words),
    W(B2 | Channels(4), AnySpace, Unpack4Words),
    W(B2 | Channels(3) | Reverse, AnySpace, Unpack3WordsReverse),
    W(B2 | Channels(3) | Extra(1) | ExtraFirst, AnySpace, Unpack3WordsExtraFirst),
    W(B2 | Channels(3) | Extra(1) | Reverse, AnySpace, Unpack3WordsExtraReverse),
    W(B2 | Channels(4) | Inverted, AnySpace, Unpack4WordsInverted),
    W(B2 | Channels(4) | ExtraFirst, AnySpace, Unpack4WordsExtraFirst),
    W(B2 | Channels(4) | Reverse, AnySpace, Unpack4WordsReverse),
    W(B2 | Channels(4) | Reverse | ExtraFirst, AnySpace, Unpack4WordsReverseExtraFirst),
    W(B2 | Planar, AnyPlanarWords, UnpackPlanarWords),
    W(B2, AnyChunkyWords, UnpackChunkyWords),
    W(B2 | Planar, AnyPlanarWords | Premultiplied, UnpackPlanarWordsPremultiplied),
    W(B2, AnyChunkyWords | Premultiplied, UnpackChunkyWordsPremultiplied),
};

// The LabV2 rows have to stay above the B1 and B2 rows, which accept any space and would divide
// the raw samples by their top without decoding them. The integer and half rows leave Planar free,
// so one routine serves both arrangements and takes its step from the format.
constexpr FormatterEntry InputFloat[] = {
    F(Dbl | Channels(3) | LabSpace, AnyExtra | Planar, UnpackLabDoubleToFloat),
    F(Single | Channels(3) | LabSpace, AnyExtra | Planar, UnpackLabFloatToFloat),
    F(Dbl | Channels(3) | XyzSpace, AnyExtra | Planar, UnpackXyzDoubleToFloat),
    F(Single | Channels(3) | XyzSpace, AnyExtra | Planar, UnpackXyzFloatToFloat),
    F(Single, AnyFloatInput, UnpackFloatToFloat),
    F(Dbl, AnyFloatInput, UnpackDoubleToFloat),
    F(B1 | Channels(3) | LabV2Space, 0, UnpackLabV2BytesToFloat),
    F(B1 | Channels(3) | Extra(1) | ExtraFirst | LabV2Space, 0, UnpackLabV2BytesToFloat),
    F(B2 | Channels(3) | LabV2Space, 0, UnpackLabV2WordsToFloat),
    F(B1, AnyIntegerToFloat, UnpackBytesToFloat),
    F(B2, AnyIntegerToFloat, UnpackWordsToFloat),
    F(Half, AnyIntegerToFloat, UnpackHalfToFloat),
};

// Ordered like Input16, narrow rows first. The fixed layouts differ from the input side: here B1 |
// Channels(3) | Extra(1) has its own packer, and some byte-swapped words do too, while two-channel
// pixels go to the generic rows. Premultiplied and plain words share one generic row per
// arrangement, because PackPixel decides from the layout whether to multiply.
constexpr FormatterEntry Output16[] = {
    W(Dbl | Channels(3) | LabSpace, AnyExtra | Planar, PackLabDoubleFrom16),
    W(Dbl | Channels(3) | XyzSpace, AnyExtra | Planar, PackXyzDoubleFrom16),
    W(Single | Channels(3) | LabSpace, AnyExtra | Planar, PackLabFloatFrom16),
    W(Single | Channels(3) | XyzSpace, AnyExtra | Planar, PackXyzFloatFrom16),
    W(Dbl, AnyFloatLayout, PackDoubleFrom16),
    W(Single, AnyFloatLayout, PackFloatFrom16),
    W(Half, AnyFloatLayout, PackHalfFrom16),

    W(B1 | Channels(1), AnySpace, Pack1Byte),
    W(B1 | Channels(1) | Extra(1), AnySpace, Pack1ByteExtra),
    W(B1 | Channels(1) | Extra(1) | ExtraFirst, AnySpace, Pack1ByteExtraFirst),
    W(B1 | Channels(1) | Inverted, AnySpace, Pack1ByteInverted),
    W(B1 | Channels(3) | LabV2Space, 0, PackLabV2Bytes),
    W(B1 | Channels(3) | Extra(1) | ExtraFirst | LabV2Space, 0, PackLabV2Bytes),
    W(B2 | Channels(3) | LabV2Space, 0, PackLabV2Words),
    W(B1 | Channels(3), AnySpace, Pack3Bytes),
    W(B1 | Channels(3) | Extra(1), AnySpace, Pack3BytesExtra),
    W(B1 | Channels(3) | Extra(1) | ExtraFirst, AnySpace, Pack3BytesExtraFirst),
    W(B1 | Channels(3) | Extra(1) | Reverse | ExtraFirst, AnySpace, Pack3BytesExtraReverseFirst),
    W(B1 | Channels(3) | Extra(1) | Reverse, AnySpace, Pack3BytesExtraReverse),
    W(B1 | Channels(3) | Reverse, AnySpace, Pack3BytesReverse),
    W(B1 | Channels(4), AnySpace, Pack4Bytes),
    W(B1 | Channels(4) | Inverted, AnySpace, Pack4BytesInverted),
    W(B1 | Channels(4) | ExtraFirst, AnySpace, Pack4BytesExtraFirst),
    W(B1 | Channels(4) | Reverse, AnySpace, Pack4BytesReverse),
    W(B1 | Channels(4) | Reverse | ExtraFirst, AnySpace, Pack4BytesReverseExtraFirst),
    W(B1 | Channels(6), AnySpace, Pack6Bytes),
    W(B1 | Channels(6) | Reverse, AnySpace, Pack6BytesReverse),
    W(B1, AnyByteLayout, PackChunkyBytes),
    W(B1 | Planar, AnyByteLayout, PackPlanarBytes),

    W(B2 | Channels(1), AnySpace, Pack1Word),
    W(B2 | Channels(1) | Extra(1), AnySpace, Pack1WordExtra),
    W(B2 | Channels(1) | Extra(1) | ExtraFirst, AnySpace, Pack1WordExtraFirst),
    W(B2 | Channels(1) | Inverted, AnySpace, Pack1WordInverted),
    W(B2 | Channels(1) | SwapBytes, AnySpace, Pack1WordSwapped),
    W(B2 | Channels(3), AnySpace, Pack3Words),
    W(B2 | Channels(3) | Reverse, AnySpace, Pack3WordsReverse),
    W(B2 | Channels(3) | SwapBytes, AnySpace, Pack3WordsSwapped),
    W(B2 | Channels(3) | Extra(1), AnySpace, Pack3WordsExtra),
    W(B2 | Channels(3) | Extra(1) | Reverse, AnySpace, Pack3WordsExtraReverse),
    W(B2 | Channels(3) | Extra(1) | ExtraFirst, AnySpace, Pack3WordsExtraFirst),
    W(B2 | Channels(3) | Extra(1) | Reverse | ExtraFirst, AnySpace, Pack3WordsExtraReverseFirst),
    W(B2 | Channels(4), AnySpace, Pack4Words),
    W(B2 | Channels(4) | Inverted, AnySpace, Pack4WordsInverted),
    W(B2 | Channels(4) | Reverse, AnySpace, Pack4WordsReverse),
    W(B2 | Channels(4) | SwapBytes, AnySpace, Pack4WordsSwapped),
    W(B2 | Channels(6), AnySpace, Pack6Words),
    W(B2 | Channels(6) | Reverse, AnySpace, Pack6WordsReverse),
    W(B2, AnyChunkyWords | Premultiplied, PackChunkyWords),
    W(B2 | Planar, AnyPlanarWords | Premultiplied, PackPlanarWords),
};

// No row frees Premultiplied, in keeping with the float packers, which do not read an alpha. The
// LabV2 rows allow extras and planes here and must stay above B2 and B1, whose AnySpace would take
// them.
constexpr FormatterEntry OutputFloat[] = {
    F(Single | Channels(3) | LabSpace, AnyExtra | Planar, PackLabFloatFromFloat),
    F(Single | Channels(3) | XyzSpace, AnyExtra | Planar, PackXyzFloatFromFloat),
    F(Dbl | Channels(3) | LabSpace, AnyExtra | Planar, PackLabDoubleFromFloat),
    F(Dbl | Channels(3) | XyzSpace, AnyExtra | Planar, PackXyzDoubleFromFloat),
    F(B1 | Channels(3) | LabV2Space, AnyExtra | Planar, PackLabV2BytesFromFloat),
    F(B2 | Channels(3) | LabV2Space, AnyExtra | Planar, PackLabV2WordsFromFloat),
    F(Single, AnyFloatLayout, PackFloatFromFloat),
    F(Dbl, AnyFloatLayout, PackDoubleFromFloat),
    F(B2, AnyFloatLayout, PackWordsFromFloat),
    F(B1, AnyFloatLayout, PackBytesFromFloat),
    F(Half, AnyChannels | AnyExtra | Reverse | Inverted | ExtraFirst | AnySpace, PackHalfFromFloat),
};

// StockFormatterTable reports these header constants as row counts, and FindFormatter uses them as
// its loop bound. Adding or removing a row means changing the constant as well, or the build stops
// here.
static_assert(std::size(Input16) == StockInput16Rows);
static_assert(std::size(InputFloat) == StockInputFloatRows);
static_assert(std::size(Output16) == StockOutput16Rows);
static_assert(std::size(OutputFloat) == StockOutputFloatRows);

}  // namespace

// Returns a table with static lifetime, which the caller must not free. A direction and precision
// pair outside the four gives null and a count of 0, so a loop over the count does nothing.
const FormatterEntry* StockFormatterTable(uint32_t direction, uint32_t precision, uint32_t* count)
{
    const FormatterEntry* table = nullptr;
    uint32_t rows = 0;
    if (direction == FormatterInput && precision == Formatter16) {
        table = Input16;
        rows = StockInput16Rows;
    } else if (direction == FormatterInput && precision == FormatterFloat) {
        table = InputFloat;
        rows = StockInputFloatRows;
    } else if (direction == FormatterOutput && precision == Formatter16) {
        table = Output16;
        rows = StockOutput16Rows;
    } else if (direction == FormatterOutput && precision == FormatterFloat) {
        table = OutputFloat;
        rows = StockOutputFloatRows;
    }
    // The count is optional, and it is written even when no table was found.
    if (count) *count = rows;
    return table;
}

// Tries the plug-ins, then the stock rows. A result whose Any is null means that nothing serves
// the format, so the caller has to test it before calling through Word or Float.
FormatterRoutine FindFormatter(EngineContext* context, uint32_t format, uint32_t direction,
                               uint32_t precision)
{
    const FormatterRoutine none{.Any = nullptr};
    // Not even a plug-in may serve a pixel without colour.
    if (FormatChannels(format) == 0) return none;

    // A context without a formatters record goes straight to the stock tables.
    if (const auto* slot = SlotRecord<FormattersSlotRecord>(context, ContextSlot::Formatters)) {
        for (const FormatterProviderNode* node = slot->Head; node; node = node->Next) {
            // Providers are asked from the head of the list and the first non-null answer ends the
            // search, so a plug-in can replace a stock routine. They get the format untouched,
            // including the Optimized flag that is cleared further down for outputs.
            const FormatterRoutine routine = node->Provider(format, direction, precision);
            if (routine.Any) return routine;
        }
    }

    uint32_t rows = 0;
    const FormatterEntry* table = StockFormatterTable(direction, precision, &rows);
    // The optimiser marks 8-bit outputs it has taken over; the stock packers
    // serve them all the same.
    if (direction == FormatterOutput) format &= ~Optimized;
    // Bits under the mask are ignored and the others must equal the type, zeros included. With
    // type B1 | Channels(3) and mask AnySpace, a chunky three-byte format matches in any space;
    // setting Planar leaves a bit that the type lacks, so the search moves on until B1 | Planar.
    for (uint32_t i = 0; i < rows; ++i)
        if ((format & ~table[i].Mask) == table[i].Type) return table[i].Routine;
    return none;
}

// Describes a chunky buffer without extras or other flags. A three-channel profile with bytes 2
// and isFloat 0 gives Channels(3), its pixel space and Bytes(2). For double samples pass bytes 0
// with isFloat set, which is how the Dbl rows code them.
uint32_t PixelFormatForProfile(ProfileHandle* profile, uint32_t bytes, uint32_t isFloat)
{
    if (!profile) return 0;
    const ColorSpaceCode space = GetProfileColorSpace(profile);
    const int32_t channels = ColorSpaceChannelsStrict(space);
    // The count is signed and has to be checked before the cast below, which would turn a negative
    // one into a huge channel number. The 0 returned has no channels, so FindFormatter refuses it.
    if (channels <= 0) return 0;
    uint32_t format =
        Channels(uint32_t(channels)) | ColorSpace(ColorSpaceToPixelType(space)) | Bytes(bytes);
    if (isFloat) format |= Float;
    return format;
}

}  // namespace cms
