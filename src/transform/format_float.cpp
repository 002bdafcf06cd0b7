// Formatters of floating-point samples (double, float, half) on both paths,
// Lab and XYZ in double and float buffers, and the float path's readers and
// writers of 8-bit and 16-bit samples.
//
// Floating-point buffers of ink spaces hold percentages (0..100), all others
// 0..1; inverting a sample takes it from that top. Every conversion to an
// integer truncates a value offset by 0.5 and saturates, NaN giving 0.
#include "transform/format.h"

namespace cms {

namespace {

// The three sample types share one interface, Load to double and Store from double, so the
// templates below are written once and take the storage type as K. The copy through memcpy lets p
// have any alignment, which packed pixel buffers need.
struct DoubleSample {
    static double Load(const uint8_t* p)
    {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    static void Store(uint8_t* p, double x) { std::memcpy(p, &x, sizeof x); }
};

// Load widens without loss; Store rounds the double to the nearest float.
struct FloatSample {
    static double Load(const uint8_t* p)
    {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    static void Store(uint8_t* p, double x)
    {
        const float f = float(x);
        std::memcpy(p, &f, sizeof f);
    }
};

// A half is held as a 16-bit word in unswapped order. Store narrows twice, from double to float
// and then to half.
struct HalfSample {
    static double Load(const uint8_t* p) { return HalfToFloat(LoadWord(p, false)); }
    static void Store(uint8_t* p, double x) { StoreWord(p, FloatToHalf(float(x)), false); }
};

// The top of a floating-point sample's scale.
inline double SampleTop(uint32_t format)
{
    // Everything that scales or inverts a sample must use the same top: 25 in an ink buffer and
    // 0.25 elsewhere mean the same amount, and inverted they become 75 and 0.75.
    return IsInkSpace(format) ? 100.0 : 1.0;
}

// ---------------------------------------------------------------------------
// 16-bit path

// A sample becomes a 16-bit value in single precision: a double is rounded
// to float first, then scaled by 65535 (655.35 for percentages).
template <typename K>
inline uint8_t* UnpackSamplesTo16(Transform* t, uint16_t values[16], uint8_t* p,
                                  uint32_t planeBytes)
{
    // Slot[k] * Step is the byte offset of channel k from p, for chunky and planar buffers alike,
    // and Next is what takes p to the following pixel. The format is read from the transform on
    // each call, so one routine covers every layout its table row allows.
    const uint32_t format = t->InputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    const double top = SampleTop(format);
    const double scale = IsInkSpace(format) ? 655.35 : 65535.0;
    for (uint32_t k = 0; k < l.Channels; ++k) {
        double x = double(float(K::Load(p + l.Slot[k] * span.Step)));
        // Inversion happens in the buffer's own units, before scaling. A sample of 0.25 becomes
        // 0.75, then 0.75 x 65535 + 0.5 = 49151.75, which truncates to 49151; uninverted it gives
        // 16384.
        if (l.Inverted) x = top - x;
        // Out-of-range samples are legal input here: 1.2 ends at 65535 and -0.1 at 0.
        values[k] = TruncateToWord(x * scale + 0.5);
    }
    return p + span.Next;
}

// The reverse of UnpackSamplesTo16. Only the colour slots are written; extra samples are stepped
// over and keep what the output already holds.
template <typename K>
inline uint8_t* PackSamplesFrom16(Transform* t, const uint16_t values[16], uint8_t* p,
                                  uint32_t planeBytes)
{
    const uint32_t format = t->OutputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    const double top = SampleTop(format);
    const double scale = IsInkSpace(format) ? 655.35 : 65535.0;
    for (uint32_t k = 0; k < l.Channels; ++k) {
        // The division gives buffer units directly: 65535 becomes 1.0, or 100.0 in an ink space.
        // That is why the inversion below can subtract from top.
        double x = values[k] / scale;
        if (l.Inverted) x = top - x;
        K::Store(p + l.Slot[k] * span.Step, x);
    }
    return p + span.Next;
}

// Lab samples are L 0..100 and a, b -128..127; XYZ samples are XYZ. Only the
// three colour samples are touched.
struct Three {
    // The samples in channel order, whatever their order in the buffer.
    double v[3];
};

// Looks up the slots through the layout, so extras and planes are handled without the callers
// knowing. The values come back in the buffer's own units, neither scaled nor inverted.
template <typename K>
inline Three LoadThree(uint32_t format, const uint8_t* p, uint32_t planeBytes)
{
    const PixelLayout l = LayoutOf(format, true);
    const size_t step = SpanOf(format, planeBytes).Step;
    return {{K::Load(p + l.Slot[0] * step), K::Load(p + l.Slot[1] * step),
             K::Load(p + l.Slot[2] * step)}};
}

// Counterpart of LoadThree. It returns nothing, so the callers work out the next pixel from SpanOf
// themselves.
template <typename K>
inline void StoreThree(uint32_t format, uint8_t* p, uint32_t planeBytes, double a, double b,
                       double c)
{
    const PixelLayout l = LayoutOf(format, true);
    const size_t step = SpanOf(format, planeBytes).Step;
    K::Store(p + l.Slot[0] * step, a);
    K::Store(p + l.Slot[1] * step, b);
    K::Store(p + l.Slot[2] * step, c);
}

// Buffers hold real Lab numbers, so they bypass the 0..1 scaling and go through the version 4
// encoding, in which L 100 is 65535 and a neutral a or b is 32896 (128 x 257).
template <typename K>
inline uint8_t* UnpackLabTo16(Transform* t, uint16_t values[16], uint8_t* p, uint32_t planeBytes)
{
    const Three s = LoadThree<K>(t->InputFormat, p, planeBytes);
    const LabColor lab{s.v[0], s.v[1], s.v[2]};
    LabToEncodedV4(values, &lab);
    return p + SpanOf(t->InputFormat, planeBytes).Next;
}

// Same path as UnpackLabTo16 with the XYZ encoding in place of the Lab one.
template <typename K>
inline uint8_t* UnpackXyzTo16(Transform* t, uint16_t values[16], uint8_t* p, uint32_t planeBytes)
{
    const Three s = LoadThree<K>(t->InputFormat, p, planeBytes);
    const XyzColor xyz{s.v[0], s.v[1], s.v[2]};
    XyzToEncoded(values, &xyz);
    return p + SpanOf(t->InputFormat, planeBytes).Next;
}

// Decodes the version 4 values back to real Lab numbers before storing. Just values[0] to
// values[2] matter here.
template <typename K>
inline uint8_t* PackLabFrom16(Transform* t, const uint16_t values[16], uint8_t* p,
                              uint32_t planeBytes)
{
    LabColor lab;
    EncodedV4ToLab(&lab, values);
    StoreThree<K>(t->OutputFormat, p, planeBytes, lab.L, lab.a, lab.b);
    return p + SpanOf(t->OutputFormat, planeBytes).Next;
}

// Same path as PackLabFrom16, with the decoded X, Y and Z stored in that order.
template <typename K>
inline uint8_t* PackXyzFrom16(Transform* t, const uint16_t values[16], uint8_t* p,
                              uint32_t planeBytes)
{
    XyzColor xyz;
    EncodedToXyz(&xyz, values);
    StoreThree<K>(t->OutputFormat, p, planeBytes, xyz.X, xyz.Y, xyz.Z);
    return p + SpanOf(t->OutputFormat, planeBytes).Next;
}

// ---------------------------------------------------------------------------
// Float path

// Float Lab is L/100, (a+128)/255, (b+128)/255; float XYZ is XYZ divided by
// the largest 1.15 fixed-point number.
inline void LabToFloatValues(float values[16], const LabColor& lab)
{
    // Nothing is clamped, so colours outside the usual range survive: L 110 gives 1.1. A neutral a
    // or b gives 128/255, about 0.502, and not 0.5.
    values[0] = float(lab.L / 100.0);
    values[1] = float((lab.a + 128.0) / 255.0);
    values[2] = float((lab.b + 128.0) / 255.0);
}

// Exact inverse of LabToFloatValues apart from float rounding. The two must change together, or
// Lab read from one buffer would come out shifted in the next.
inline LabColor FloatValuesToLab(const float values[16])
{
    return {double(values[0]) * 100.0, double(values[1]) * 255.0 - 128.0,
            double(values[2]) * 255.0 - 128.0};
}

// Premultiplied samples are divided by the alpha, scaled like them, when it
// is above 0.
template <typename K>
inline uint8_t* UnpackSamplesToFloat(Transform* t, float values[16], uint8_t* p,
                                     uint32_t planeBytes)
{
    const uint32_t format = t->InputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    const double top = SampleTop(format);
    // Staying at 0 for formats that are not premultiplied is what switches off the division in the
    // loop. A negative or NaN alpha fails the same test and leaves the samples as stored.
    double alpha = 0.0;
    // Dividing by top puts the alpha on 0..1 even in an ink buffer, where it is a percentage too:
    // a stored 50 becomes 0.5. AlphaSlot is read only for premultiplied layouts.
    if (l.Premultiplied) alpha = K::Load(p + l.AlphaSlot * span.Step) / top;
    for (uint32_t k = 0; k < l.Channels; ++k) {
        double x = K::Load(p + l.Slot[k] * span.Step);
        // The colour is recovered before it is inverted, because the alpha was applied to the
        // stored sample. With alpha 0.5 a stored 0.25 becomes 0.5; an ink sample of 20 becomes 40,
        // and 0.4 after the final division. The quotient is not clamped and may pass the top.
        if (alpha > 0.0) x /= alpha;
        if (l.Inverted) x = top - x;
        values[k] = float(x / top);
    }
    return p + span.Next;
}

// Scales the 0..1 pipeline values to the buffer's top without clamping, so values below 0 or above
// 1 reach the buffer. No alpha is applied, and extra samples are left alone.
template <typename K>
inline uint8_t* PackSamplesFromFloat(Transform* t, const float values[16], uint8_t* p,
                                     uint32_t planeBytes)
{
    const uint32_t format = t->OutputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    const double top = SampleTop(format);
    for (uint32_t k = 0; k < l.Channels; ++k) {
        double x = double(values[k]) * top;
        if (l.Inverted) x = top - x;
        K::Store(p + l.Slot[k] * span.Step, x);
    }
    return p + span.Next;
}

// Reads one unsigned sample at its native width. Bytes have no order to swap, so the flag matters
// for words alone.
template <uint32_t Size>
inline uint32_t LoadInteger(const uint8_t* p, bool swap)
{
    if constexpr (Size == 1)
        return *p;
    else
        return LoadWord(p, swap);
}

template <uint32_t Size>
inline uint8_t* UnpackIntegersToFloat(Transform* t, float values[16], uint8_t* p,
                                      uint32_t planeBytes)
{
    // The largest value of the sample type serves both as the inversion point and as the divisor,
    // so full scale comes out as exactly 1.0.
    constexpr uint32_t top = Size == 1 ? 0xFFu : 0xFFFFu;
    const uint32_t format = t->InputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    for (uint32_t k = 0; k < l.Channels; ++k) {
        uint32_t v = LoadInteger<Size>(p + l.Slot[k] * span.Step, l.SwapBytes);
        // Inverting in integers is exact and cannot wrap, since v never exceeds top. A byte of 51
        // reads as 0.2, and inverted as 204, which is 0.8.
        if (l.Inverted) v = top - v;
        values[k] = float(v) / float(top);
    }
    return p + span.Next;
}

// x x 65535, inverted if asked, rounded and saturated; 8-bit samples then
// take the 16-to-8 rule.
template <uint32_t Size>
inline uint8_t* PackIntegersFromFloat(Transform* t, const float values[16], uint8_t* p,
                                      uint32_t planeBytes)
{
    const uint32_t format = t->OutputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    for (uint32_t k = 0; k < l.Channels; ++k) {
        // Both sample sizes go through the 16-bit scale, so 8-bit output is rounded twice. For
        // example 0.2 becomes 13107, which is 51 x 257, and the byte written is 51, the one that
        // UnpackIntegersToFloat reads as 0.2.
        double d = double(values[k]) * 65535.0;
        if (l.Inverted) d = 65535.0 - d;
        // TruncateToWord has to see the value while it is still a double: 1.25 would give
        // 81918.75, which does not fit in a word, and it is saturated to 65535 here.
        const uint16_t w = TruncateToWord(d + 0.5);
        uint8_t* q = p + l.Slot[k] * span.Step;
        if constexpr (Size == 1)
            *q = WordToByte(w);
        else
            StoreWord(q, w, l.SwapBytes);
    }
    return p + span.Next;
}

// Lab version 2 samples read as version 4 16-bit values and decode to float
// Lab; float Lab goes out through the version 2 encoding, 8-bit samples
// keeping its high byte.
template <uint32_t Size>
inline uint8_t* UnpackLabV2ToFloat(Transform* t, float values[16], uint8_t* p, uint32_t planeBytes)
{
    const uint32_t format = t->InputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    // The decoder needs the three samples together, so they are gathered here first and converted
    // after the loop.
    uint16_t encoded[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t v = LoadInteger<Size>(p + l.Slot[k] * span.Step, false);
        // Version 2 puts full scale at 0xFF00 and version 4 at 0xFFFF. Copying the high byte into
        // the low one closes the gap: 0xFF00 becomes 0xFFFF, and the neutral 0x8000 becomes
        // 0x8080. A byte is widened by 257, so 128 also arrives at 0x8080 and decodes to 0.
        encoded[k] = Size == 1 ? ByteToWord(v) : uint16_t(v | (v >> 8));
    }
    LabColor lab;
    EncodedV4ToLab(&lab, encoded);
    LabToFloatValues(values, lab);
    return p + span.Next;
}

// Runs the float values back to real Lab first, because the version 2 encoder works from those.
// Only the three colour slots are written, and words go out unswapped.
template <uint32_t Size>
inline uint8_t* PackLabV2FromFloat(Transform* t, const float values[16], uint8_t* p,
                                   uint32_t planeBytes)
{
    const uint32_t format = t->OutputFormat;
    const PixelLayout l = LayoutOf(format, true);
    const PixelSpan span = SpanOf(format, planeBytes);
    const LabColor lab = FloatValuesToLab(values);
    uint16_t encoded[3];
    LabToEncodedV2(encoded, &lab);
    for (uint32_t k = 0; k < 3; ++k) {
        uint8_t* q = p + l.Slot[k] * span.Step;
        // The byte is cut from the encoded word, not rounded: a neutral a or b is 0x8000 and gives
        // 128, and any low byte is dropped.
        if constexpr (Size == 1)
            *q = uint8_t(encoded[k] >> 8);
        else
            StoreWord(q, encoded[k], false);
    }
    return p + span.Next;
}

// Real Lab numbers go straight to the float scaling, with no 16-bit step in between, so neither
// precision nor range is lost to an encoding.
template <typename K>
inline uint8_t* UnpackLabToFloat(Transform* t, float values[16], uint8_t* p, uint32_t planeBytes)
{
    const Three s = LoadThree<K>(t->InputFormat, p, planeBytes);
    LabToFloatValues(values, LabColor{s.v[0], s.v[1], s.v[2]});
    return p + SpanOf(t->InputFormat, planeBytes).Next;
}

template <typename K>
inline uint8_t* UnpackXyzToFloat(Transform* t, float values[16], uint8_t* p, uint32_t planeBytes)
{
    const Three s = LoadThree<K>(t->InputFormat, p, planeBytes);
    // A Y of 1.0 becomes about 0.50001, since the divisor is just under 2. PackXyzFromFloat
    // multiplies by the same constant, and the two have to stay a pair.
    for (uint32_t k = 0; k < 3; ++k) values[k] = float(s.v[k] / MaxEncodableXyz);
    return p + SpanOf(t->InputFormat, planeBytes).Next;
}

// Inverse of UnpackLabToFloat. Out-of-range colours are stored as they come, since neither step
// clamps.
template <typename K>
inline uint8_t* PackLabFromFloat(Transform* t, const float values[16], uint8_t* p,
                                 uint32_t planeBytes)
{
    const LabColor lab = FloatValuesToLab(values);
    StoreThree<K>(t->OutputFormat, p, planeBytes, lab.L, lab.a, lab.b);
    return p + SpanOf(t->OutputFormat, planeBytes).Next;
}

template <typename K>
inline uint8_t* PackXyzFromFloat(Transform* t, const float values[16], uint8_t* p,
                                 uint32_t planeBytes)
{
    // The product is taken in double, so a double buffer keeps the full result and a float buffer
    // is rounded once, in Store.
    StoreThree<K>(t->OutputFormat, p, planeBytes, double(values[0]) * MaxEncodableXyz,
                  double(values[1]) * MaxEncodableXyz, double(values[2]) * MaxEncodableXyz);
    return p + SpanOf(t->OutputFormat, planeBytes).Next;
}

}  // namespace

// ---------------------------------------------------------------------------
// 16-bit path

uint8_t* UnpackLabDoubleTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // The exported functions from here on give the template instances plain names and one common
    // signature, which is what the rows in format_find.cpp store. The sample type in the template
    // argument must agree with the Float and Bytes part of the row, as nothing checks it at run
    // time.
    return UnpackLabTo16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* UnpackXyzDoubleTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackXyzTo16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* UnpackLabFloatTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabTo16<FloatSample>(t, v, p, planeBytes);
}
uint8_t* UnpackXyzFloatTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackXyzTo16<FloatSample>(t, v, p, planeBytes);
}
// Gray fills three values, so it feeds RGB-shaped pipelines as well.
uint8_t* UnpackGrayDoubleTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    // The stock row for this routine accepts one channel and no extras or flags, so the call fills
    // v[0] only and the copies must follow it. A gray of 1.0 gives 65535 three times.
    uint8_t* next = UnpackSamplesTo16<DoubleSample>(t, v, p, planeBytes);
    v[1] = v[2] = v[0];
    return next;
}
// Gray doubles with extras, planes or inversion arrive here instead of at UnpackGrayDoubleTo16,
// and then v[0] alone is filled.
uint8_t* UnpackDoubleTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesTo16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* UnpackFloatTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesTo16<FloatSample>(t, v, p, planeBytes);
}
// Scaling is done after the half has been widened, so the 16-bit value is limited only by the
// half's own precision.
uint8_t* UnpackHalfTo16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesTo16<HalfSample>(t, v, p, planeBytes);
}

// The packers take v as a non-const array to fit the shared signature, although the helpers they
// call do not modify it.
uint8_t* PackLabDoubleFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabFrom16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* PackXyzDoubleFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackXyzFrom16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* PackLabFloatFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabFrom16<FloatSample>(t, v, p, planeBytes);
}
uint8_t* PackXyzFloatFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackXyzFrom16<FloatSample>(t, v, p, planeBytes);
}
// Colour spaces other than Lab and XYZ end up here through the generic row, as do Lab and XYZ
// layouts whose flags the narrow rows do not allow.
uint8_t* PackDoubleFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFrom16<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* PackFloatFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFrom16<FloatSample>(t, v, p, planeBytes);
}
uint8_t* PackHalfFrom16(Transform* t, uint16_t v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFrom16<HalfSample>(t, v, p, planeBytes);
}

// ---------------------------------------------------------------------------
// Float path

uint8_t* UnpackLabDoubleToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    // Lab and XYZ readers look at the slots and the span only; an alpha or an inversion in the
    // format would have no effect in them.
    return UnpackLabToFloat<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* UnpackLabFloatToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabToFloat<FloatSample>(t, v, p, planeBytes);
}
uint8_t* UnpackXyzDoubleToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackXyzToFloat<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* UnpackXyzFloatToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackXyzToFloat<FloatSample>(t, v, p, planeBytes);
}
// The stock rows for float and double samples are the ones on this path that admit premultiplied
// buffers; the division is done in UnpackSamplesToFloat.
uint8_t* UnpackFloatToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesToFloat<FloatSample>(t, v, p, planeBytes);
}
uint8_t* UnpackDoubleToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesToFloat<DoubleSample>(t, v, p, planeBytes);
}
// Serves both the plain three-byte layout and the one with a leading extra byte, as the slots are
// taken from the format at run time.
uint8_t* UnpackLabV2BytesToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabV2ToFloat<1>(t, v, p, planeBytes);
}
uint8_t* UnpackLabV2WordsToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackLabV2ToFloat<2>(t, v, p, planeBytes);
}
uint8_t* UnpackBytesToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackIntegersToFloat<1>(t, v, p, planeBytes);
}
uint8_t* UnpackWordsToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackIntegersToFloat<2>(t, v, p, planeBytes);
}
// Shares the float reader, but its stock row does not free Premultiplied, so the alpha branch
// stays idle for formats found through that row.
uint8_t* UnpackHalfToFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return UnpackSamplesToFloat<HalfSample>(t, v, p, planeBytes);
}

uint8_t* PackLabFloatFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabFromFloat<FloatSample>(t, v, p, planeBytes);
}
uint8_t* PackXyzFloatFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackXyzFromFloat<FloatSample>(t, v, p, planeBytes);
}
uint8_t* PackLabDoubleFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabFromFloat<DoubleSample>(t, v, p, planeBytes);
}
uint8_t* PackXyzDoubleFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackXyzFromFloat<DoubleSample>(t, v, p, planeBytes);
}
// Unlike the readers of the same encoding, its stock row also allows extras and planes; the slot
// and step lookup covers both.
uint8_t* PackLabV2BytesFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabV2FromFloat<1>(t, v, p, planeBytes);
}
uint8_t* PackLabV2WordsFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackLabV2FromFloat<2>(t, v, p, planeBytes);
}
uint8_t* PackFloatFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFromFloat<FloatSample>(t, v, p, planeBytes);
}
uint8_t* PackDoubleFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFromFloat<DoubleSample>(t, v, p, planeBytes);
}
// Words and bytes differ only in the last step of PackIntegersFromFloat, so a change of rounding
// there affects both.
uint8_t* PackWordsFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackIntegersFromFloat<2>(t, v, p, planeBytes);
}
uint8_t* PackBytesFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackIntegersFromFloat<1>(t, v, p, planeBytes);
}
// The value passes through float before it becomes a half. The stock row takes chunky buffers
// only, although the template itself could step over planes.
uint8_t* PackHalfFromFloat(Transform* t, float v[16], uint8_t* p, uint32_t planeBytes)
{
    return PackSamplesFromFloat<HalfSample>(t, v, p, planeBytes);
}

}  // namespace cms
