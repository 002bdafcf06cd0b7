// Fuzz target "transform": two profiles, two pixel format words, an intent
// and flags (the layout is in transform_input.h). Both profiles are opened
// in a counted context, alone or with the program's plug-ins registered
// (accelerated, threaded with one worker or a few, purity intents, TIFF
// formatters), and a transform is made between them. A refusal must be
// clean. A transform that is made is applied to buffers of exactly the size
// the words describe, each its own heap block so that the sanitizers see a
// byte too far: once over the whole buffer, once pixel by pixel and once
// through ApplyTransformStrided with padded lines. The three must compute
// the same pixels (but for dithered outputs, whose remainders run from pixel
// to pixel) and the padding must stay as it was. Last, the whole run is
// repeated with allocations failing from a point the input chooses: every
// failure path must release what it took.
#include "fuzz_support.h"
#include "transform_input.h"

#include "accelerated/accelerated.h"
#include "purity/purity.h"
#include "threaded.h"
#include "tiff/formatter.h"

#include <cstring>
#include <memory>
#include <vector>

namespace cms::fuzz {
namespace {

namespace in = transforminput;

// Grids are resampled with at most this many points per input (the
// default, 17 to 33, is used by no run): building a transform is the slow
// part of a run, and its cost grows with the points to the power of the
// inputs. A CMYK transform on the default grid took over a second under
// the sanitizers; the code that fills and reads a grid is the same at 9.
constexpr uint32_t MaxGridPoints = 9;
// Past four inputs the points are lowered further, so that no grid has
// more nodes than a CMYK one of 9 points: a six-colour profile resampled at
// 9 points (531,441 nodes, each through the whole chain) took six seconds.
constexpr uint32_t MaxGridNodes = 9 * 9 * 9 * 9;

uint32_t GridPointsFor(uint32_t inputs, uint32_t points)
{
    while (points > 2) {
        uint64_t nodes = 1;
        for (uint32_t i = 0; i < inputs && nodes <= MaxGridNodes; ++i) nodes *= points;
        if (nodes <= MaxGridNodes) break;
        --points;
    }
    return points;
}
// Bytes written into the padding of the strided buffers.
constexpr uint8_t InputPadding = 0x5A;
constexpr uint8_t OutputPadding = 0xA5;

struct ProfileCloser {
    void operator()(ProfileHandle* p) const { CloseProfileHandle(p); }
};
using Profile = std::unique_ptr<ProfileHandle, ProfileCloser>;

struct TransformFreer {
    void operator()(Transform* t) const { FreeTransform(t); }
};
using TransformPtr = std::unique_ptr<Transform, TransformFreer>;

// An exact heap block: one byte past its end is outside any allocation.
using Block = std::unique_ptr<uint8_t[]>;
Block NewBlock(size_t size, uint8_t fill)
{
    Block block(new uint8_t[size]);
    if (size) std::memset(block.get(), fill, size);
    return block;
}

struct Input {
    uint8_t Options = 0;
    uint32_t Intent = 0;
    uint32_t Flags = 0;
    uint32_t InputFormat = 0;
    uint32_t OutputFormat = 0;
    uint32_t Pixels = 0;
    uint16_t FailAt = 0;
    const uint8_t* First = nullptr;
    size_t FirstSize = 0;
    const uint8_t* Second = nullptr;
    size_t SecondSize = 0;
    const uint8_t* Fill = nullptr;
    size_t FillSize = 0;
};

// A length and the bytes behind it, cut to what the input holds.
void TakeProfile(const uint8_t*& data, size_t& size, const uint8_t** bytes, size_t* length)
{
    size_t declared = 0;
    for (int i = 0; i < 4; ++i) {
        declared = declared << 8 | (size ? *data : 0);
        if (size) ++data, --size;
    }
    *length = declared < size ? declared : size;
    *bytes = data;
    data += *length;
    size -= *length;
}

Input Parse(const uint8_t* data, size_t size)
{
    uint8_t header[in::HeaderBytes] = {};
    std::memcpy(header, data, size < in::HeaderBytes ? size : in::HeaderBytes);
    const size_t used = size < in::HeaderBytes ? size : in::HeaderBytes;
    data += used;
    size -= used;

    Input input;
    input.Options = header[0];
    static const uint32_t Intents[] = {0, 1, 2, 3, 20, 21, 22};
    input.Intent = header[1] % 8 < 7 ? Intents[header[1] % 8] : header[1];
    input.Flags = uint32_t(header[2]) << 24 | uint32_t(header[3]) << 16 |
                  uint32_t(header[4]) << 8 | header[5];
    const uint32_t points = (input.Flags & TransformFlag::GridPointsField) >> 16;
    if (points == 0 || points > MaxGridPoints)
        input.Flags = (input.Flags & ~TransformFlag::GridPointsField) |
                      TransformFlag::GridPoints(2 + points % (MaxGridPoints - 1));
    input.InputFormat = in::FormatWord(header + 6);
    input.OutputFormat = in::FormatWord(header + 11);
    const uint32_t chosen = (input.Flags & TransformFlag::GridPointsField) >> 16;
    input.Flags = (input.Flags & ~TransformFlag::GridPointsField) |
                  TransformFlag::GridPoints(GridPointsFor(FormatChannels(input.InputFormat), chosen));
    input.Pixels = header[16] % (in::MaxPixels + 1);
    input.FailAt = uint16_t(header[17] << 8 | header[18]);
    TakeProfile(data, size, &input.First, &input.FirstSize);
    TakeProfile(data, size, &input.Second, &input.SecondSize);
    input.Fill = data;
    input.FillSize = size;
    return input;
}

// Where each sample of each pixel lies in a buffer of one format.
struct BufferShape {
    uint32_t Word;
    uint32_t Sample;   // bytes of one sample
    uint32_t Samples;  // per pixel: colour and extra
    bool Planar;

    explicit BufferShape(uint32_t word)
        : Word(word), Sample(in::SampleBytes(word)),
          Samples(FormatChannels(word) + FormatExtra(word)),
          Planar((word & PixelFormat::Planar) != 0)
    {
    }
    size_t PixelBytes() const { return size_t(Sample) * Samples; }

    // The whole, unpadded buffer of `count` pixels: planes of exactly
    // `count` samples when planar.
    size_t Offset(uint32_t count, uint32_t pixel, uint32_t sample) const
    {
        return Planar ? (size_t(sample) * count + pixel) * Sample
                      : size_t(pixel) * PixelBytes() + size_t(sample) * Sample;
    }
};

// The padded layout of the strided pass: `lines` lines of `perLine` pixels.
struct Padded {
    BufferShape Shape;
    uint32_t PerLine;
    uint32_t Lines;
    uint32_t LineBytes;
    uint32_t PlaneBytes;
    size_t Size;

    Padded(const BufferShape& shape, uint32_t perLine, uint32_t lines, uint32_t padding)
        : Shape(shape), PerLine(perLine), Lines(lines)
    {
        if (shape.Planar) {
            LineBytes = perLine * shape.Sample + padding;
            PlaneBytes = lines * LineBytes;
            Size = shape.Samples == 0 ? 0
                                      : size_t(shape.Samples - 1) * PlaneBytes +
                                            size_t(lines - 1) * LineBytes + perLine * shape.Sample;
        } else {
            LineBytes = uint32_t(perLine * shape.PixelBytes() + padding);
            PlaneBytes = 0;
            Size = size_t(lines - 1) * LineBytes + perLine * shape.PixelBytes();
        }
    }
    size_t Offset(uint32_t pixel, uint32_t sample) const
    {
        const uint32_t line = pixel / PerLine;
        const uint32_t x = pixel % PerLine;
        return Shape.Planar ? size_t(sample) * PlaneBytes + size_t(line) * LineBytes +
                                  size_t(x) * Shape.Sample
                            : size_t(line) * LineBytes + x * Shape.PixelBytes() +
                                  size_t(sample) * Shape.Sample;
    }
    // Copies every sample between the unpadded layout and this one.
    void Scatter(const uint8_t* whole, uint8_t* padded, uint32_t count) const
    {
        for (uint32_t p = 0; p < count; ++p)
            for (uint32_t s = 0; s < Shape.Samples; ++s)
                std::memcpy(padded + Offset(p, s), whole + Shape.Offset(count, p, s), Shape.Sample);
    }
    void Gather(const uint8_t* padded, uint8_t* whole, uint32_t count) const
    {
        for (uint32_t p = 0; p < count; ++p)
            for (uint32_t s = 0; s < Shape.Samples; ++s)
                std::memcpy(whole + Shape.Offset(count, p, s), padded + Offset(p, s), Shape.Sample);
    }
    // Whether every byte outside the samples still holds `fill`.
    bool PaddingHolds(const uint8_t* padded, uint32_t count, uint8_t fill) const
    {
        std::vector<bool> sample(Size, false);
        for (uint32_t p = 0; p < count; ++p)
            for (uint32_t s = 0; s < Shape.Samples; ++s)
                for (uint32_t b = 0; b < Shape.Sample; ++b) sample[Offset(p, s) + b] = true;
        for (size_t i = 0; i < Size; ++i)
            if (!sample[i] && padded[i] != fill) return false;
        return true;
    }
};

void RegisterPlugins(EngineContext* context, bool manyWorkers)
{
    // Fuzzers run side by side: one worker, but for the case that asks.
    PluginHeader* threaded = &ConfigureThreadedTransformsPlugin(manyWorkers ? 3 : 1, 0)->Base;
    for (PluginHeader* plugin : {GetAcceleratedTransformsPlugin(), threaded,
                                 purityIntentsPlugin(), tiffFormatterPlugin()})
        FUZZ_CHECK(RegisterContextPlugins(context, plugin), "a plug-in did not register");
}

Profile Open(EngineContext* context, const uint8_t* data, size_t size)
{
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(data), uint32_t(size), "r");
    if (!stream) return nullptr;
    return Profile(OpenProfileFromStream(context, stream, false));
}

// One run. `Strict` is off while allocations fail: then only leaks and
// memory errors count. Returns whether a transform was made.
bool RunOnce(const Input& input, CountingContext& context, bool strict)
{
    Profile first = Open(context, input.First, input.FirstSize);
    if (!first) return false;
    Profile second;
    if (input.SecondSize) {
        second = Open(context, input.Second, input.SecondSize);
        if (!second) return false;
    }
    TransformPtr transform(NewTwoProfileTransformInContext(
        context, first.get(), input.InputFormat, second.get(), input.OutputFormat, input.Intent,
        input.Flags));
    // The transform keeps nothing of its profiles.
    first.reset();
    second.reset();
    if (!transform) return false;

    if ((input.Options & in::option::Palette) && input.InputFormat == kTiffPaletteFormat &&
        !QueryTransformPluginData(transform.get())) {
        if (TiffPalette* palette = newTiffPalette(context)) {
            for (int i = 0; i < 256; ++i) {
                const uint16_t v = uint16_t(i * 257);
                palette->Red[i] = v;
                palette->Green[i] = uint16_t(0xFFFF - v);
                palette->Blue[i] = uint16_t(v ^ 0x5555);
            }
            SetTransformPluginData(transform.get(), palette, freeTiffPalette);
        }
    }

    const BufferShape from(input.InputFormat);
    const BufferShape to(input.OutputFormat);
    const uint32_t count = input.Pixels;
    const size_t inputSize = from.PixelBytes() * count;
    const size_t outputSize = to.PixelBytes() * count;

    Block source = NewBlock(inputSize, 0);
    for (size_t i = 0; i < inputSize && input.FillSize; ++i)
        source[i] = input.Fill[i % input.FillSize];

    // The whole buffer in one call.
    Block whole = NewBlock(outputSize, 0);
    ApplyTransform(transform.get(), source.get(), whole.get(), count);

    // Pixel by pixel: planar buffers as one line of one pixel whose planes
    // lie as far apart as in the whole buffer.
    Block single = NewBlock(outputSize, 0);
    for (uint32_t p = 0; p < count; ++p) {
        if (!from.Planar && !to.Planar) {
            ApplyTransform(transform.get(), source.get() + from.Offset(count, p, 0),
                           single.get() + to.Offset(count, p, 0), 1);
        } else {
            ApplyTransformStrided(transform.get(), source.get() + from.Offset(count, p, 0),
                                  single.get() + to.Offset(count, p, 0), 1, 1,
                                  uint32_t(from.PixelBytes()), uint32_t(to.PixelBytes()),
                                  from.Sample * count, to.Sample * count);
        }
    }

    // Padded lines.
    static const uint32_t Paddings[] = {1, 3, 8, 13};
    uint32_t lines = ((input.Options >> 4) & 3) + 1;
    if (count == 0 || count % lines) lines = 1;
    const uint32_t padding = Paddings[input.Options >> 6];
    Block strided;
    if (count) {
        const Padded paddedIn(from, count / lines, lines, padding);
        const Padded paddedOut(to, count / lines, lines, padding);
        Block sourceLines = NewBlock(paddedIn.Size, InputPadding);
        paddedIn.Scatter(source.get(), sourceLines.get(), count);
        Block outputLines = NewBlock(paddedOut.Size, OutputPadding);
        const Block zeros = NewBlock(outputSize, 0);
        paddedOut.Scatter(zeros.get(), outputLines.get(), count);
        ApplyTransformStrided(transform.get(), sourceLines.get(), outputLines.get(), count / lines,
                              lines, paddedIn.LineBytes, paddedOut.LineBytes,
                              paddedIn.PlaneBytes, paddedOut.PlaneBytes);
        FUZZ_CHECK(paddedIn.PaddingHolds(sourceLines.get(), count, InputPadding),
                   "the input's padding changed");
        FUZZ_CHECK(paddedOut.PaddingHolds(outputLines.get(), count, OutputPadding),
                   "a transform %08x -> %08x wrote into the padding of its lines",
                   unsigned(input.InputFormat), unsigned(input.OutputFormat));
        strided = NewBlock(outputSize, 0);
        paddedOut.Gather(outputLines.get(), strided.get(), count);
    }

    if (strict && !(input.OutputFormat & PixelFormat::Dithered) && outputSize) {
        FUZZ_CHECK(std::memcmp(whole.get(), single.get(), outputSize) == 0,
                   "a transform %08x -> %08x computes other pixels one by one",
                   unsigned(input.InputFormat), unsigned(input.OutputFormat));
        FUZZ_CHECK(std::memcmp(whole.get(), strided.get(), outputSize) == 0,
                   "a transform %08x -> %08x computes other pixels in padded lines",
                   unsigned(input.InputFormat), unsigned(input.OutputFormat));
    }
    return true;
}

Outcome TransformBody(const uint8_t* data, size_t size)
{
    const Input input = Parse(data, size);
    const bool plugins = input.Options & in::option::Plugins;
    const bool manyWorkers = input.Options & in::option::ManyWorkers;

    bool made = false;
    uint64_t allocations = 0;
    {
        CountingContext context;
        if (plugins) RegisterPlugins(context, manyWorkers);
        const uint64_t before = context.Allocations();
        made = RunOnce(input, context, true);
        allocations = context.Allocations() - before;
    }
    if (input.Options & in::option::FailingPass) {
        CountingContext context;
        if (plugins) RegisterPlugins(context, manyWorkers);
        context.FailAfter(input.FailAt % (allocations + 1));
        RunOnce(input, context, false);
        context.StopFailing();
    }
    return made ? Outcome::Accepted : Outcome::Rejected;
}

}  // namespace

PALAVEX_FUZZ_TARGET("transform", TransformBody);

}  // namespace cms::fuzz
