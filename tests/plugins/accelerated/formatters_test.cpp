// The 15-bit and dithered formatters, run through transforms that only
// unpack and pack (FormatsOnly), against the stock 16-bit and 8-bit
// formatters of the same layouts.
#include "support.h"

#include <barrier>
#include <thread>

namespace cms {
namespace {

using namespace test;

constexpr uint32_t FifteenBitWords[] = {
    0x403000A, 0x403008A, 0x403080A, 0x403088A, 0x403108A, 0x403200A, 0x404001A,
    0x404009A, 0x404041A, 0x404049A, 0x404081A, 0x404089A, 0x4040C1A, 0x4040C9A,
    0x404101A, 0x404109A, 0x404141A, 0x404149A, 0x404409A, 0x404449A, 0x4044C9A,
    0x405001A, 0x405041A, 0x405081A, 0x405101A, 0x4060022, 0x4060422, 0x4060822,
    0x4060C22, 0x4061022, 0x4062022, 0x4064022, 0x4064822, 0x4066022,
};
constexpr uint32_t DitheredWords[] = {0x8030009, 0x8040019, 0x8040099, 0x8040419,
                                      0x8040499, 0x8060021, 0x8060421};
// The one word that stores ink as its distance from 0x8000.
constexpr uint32_t InkFromFullScale = 0x4060022;

TransformPtr FormatsOnly(EngineContext* context, uint32_t input, uint32_t output)
{
    uint32_t flags = TransformFlag::FormatsOnly;
    return TransformPtr(AssembleTransform(context, nullptr, 0, &input, &output, &flags));
}

// The plain chunky 16-bit word of the same colour channels.
uint32_t PlainWords(uint32_t format)
{
    return (format & (PixelFormat::ChannelsField | PixelFormat::ColorSpaceField)) |
           PixelFormat::Bytes(2);
}

size_t SamplesOf(uint32_t format)
{
    return FormatChannels(format) + FormatExtra(format);
}

uint16_t Swap(uint16_t v)
{
    return uint16_t((v << 8) | (v >> 8));
}

// A stored 15-bit sample of `word` read as the engine's 16-bit value.
uint16_t DecodeFifteen(uint32_t word, uint16_t stored)
{
    uint32_t u = (word & PixelFormat::SwapBytes) ? Swap(stored) : stored;
    if (word & PixelFormat::Inverted) u = 0xFFFF - u;
    if (word == InkFromFullScale) u = 0x8000 - std::min<uint32_t>(u, 0x8000);
    u = std::min<uint32_t>(u, 0x8000);
    return uint16_t((u * 65535 + 0x4000) >> 15);
}

// What the word stores for a stored stock 16-bit sample of the same layout.
uint16_t FifteenFromStock(uint32_t word, uint16_t stock)
{
    const bool swap = (word & PixelFormat::SwapBytes) != 0;
    const bool inverted = (word & PixelFormat::Inverted) != 0;
    uint32_t v = swap ? Swap(stock) : stock;
    if (inverted) v = 0xFFFF - v;
    uint32_t s = v * 32768 / 65535;
    if (word == InkFromFullScale) s = 0x8000 - s;
    if (inverted) s = 0xFFFF - s;
    return swap ? Swap(uint16_t(s)) : uint16_t(s);
}

uint16_t StockFromValue(uint32_t word, uint16_t v)
{
    if (word & PixelFormat::Inverted) v = uint16_t(0xFFFF - v);
    return (word & PixelFormat::SwapBytes) ? Swap(v) : v;
}

TEST(AcceleratedFormatters, ProviderServesOnlyItsWords)
{
    const auto provided = [](uint32_t word, uint32_t direction, uint32_t precision) {
        return AcceleratedFormatterProvider(word, direction, precision).Any;
    };
    for (uint32_t word : FifteenBitWords) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        EXPECT_NE(provided(word, FormatterInput, Formatter16), nullptr);
        EXPECT_NE(provided(word, FormatterOutput, Formatter16), nullptr);
        EXPECT_EQ(provided(word, FormatterInput, FormatterFloat), nullptr);
        EXPECT_EQ(provided(word, FormatterOutput, FormatterFloat), nullptr);
        // Every other bit must be clear; bit 21 is ignored on output only.
        EXPECT_EQ(provided(word | (1u << 15), FormatterInput, Formatter16), nullptr);
        EXPECT_EQ(provided(word | PixelFormat::Optimized, FormatterInput, Formatter16), nullptr);
        EXPECT_EQ(provided(word | PixelFormat::Optimized, FormatterOutput, Formatter16),
                  provided(word, FormatterOutput, Formatter16));
    }
    for (uint32_t word : DitheredWords) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        EXPECT_EQ(provided(word, FormatterInput, Formatter16), nullptr);
        EXPECT_NE(provided(word, FormatterOutput, Formatter16), nullptr);
        EXPECT_EQ(provided(word, FormatterOutput, FormatterFloat), nullptr);
    }
    EXPECT_EQ(provided(Rgb16, FormatterInput, Formatter16), nullptr);
    EXPECT_EQ(provided(0x404001A | PixelFormat::Planar | PixelFormat::ExtraFirst, FormatterInput,
                       Formatter16),
              nullptr);
}

TEST(AcceleratedFormatters, FifteenBitFullScaleAndHalf)
{
    AcceleratedContext fast;
    const uint32_t gray15 = 0x403000A;
    TransformPtr pack = FormatsOnly(fast, Gray16, gray15);
    TransformPtr unpack = FormatsOnly(fast, gray15, Gray16);
    ASSERT_TRUE(pack && unpack);
    EXPECT_EQ(Apply(pack.get(), std::vector<uint16_t>{65535, 0, 32768}, 3, 1),
              (std::vector<uint16_t>{0x8000, 0, 0x4000}));
    EXPECT_EQ(Apply(unpack.get(), std::vector<uint16_t>{0x8000, 0x4000, 0}, 3, 1),
              (std::vector<uint16_t>{65535, 32768, 0}));

    TransformPtr ink = FormatsOnly(fast, Cmyk16, InkFromFullScale);
    ASSERT_TRUE(ink);
    EXPECT_EQ(Apply(ink.get(), std::vector<uint16_t>{65535, 0, 65535, 0}, 1, 4),
              (std::vector<uint16_t>{0, 0x8000, 0, 0x8000}));
}

// Each word's packer writes, at the places the stock 16-bit packer of the
// same layout writes, that sample in 15 bits, and leaves the rest alone.
TEST(AcceleratedFormatters, FifteenBitPackersFollowTheStockLayouts)
{
    AcceleratedContext fast;
    ScopedContext stock;
    const size_t pixels = 64;
    for (uint32_t word : FifteenBitWords) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        const uint32_t plain = PlainWords(word);
        const uint32_t stockWord = word & ~PixelFormat::FifteenBit;
        TransformPtr ours = FormatsOnly(fast, plain, word);
        TransformPtr reference = FormatsOnly(stock, plain, stockWord);
        ASSERT_TRUE(ours && reference);
        std::vector<uint16_t> input(pixels * FormatChannels(word));
        const std::vector<uint8_t> bytes = RandomBytes(input.size() * 2, word);
        std::memcpy(input.data(), bytes.data(), bytes.size());
        input[0] = 0xFFFF;
        input[1] = 0;

        const size_t size = pixels * SamplesOf(word);
        std::vector<uint16_t> got(size, 0x5A5A), written(size, 0x5A5A), untouched(size, 0xA5A5);
        ApplyTransform(ours.get(), input.data(), got.data(), uint32_t(pixels));
        ApplyTransform(reference.get(), input.data(), written.data(), uint32_t(pixels));
        ApplyTransform(reference.get(), input.data(), untouched.data(), uint32_t(pixels));
        for (size_t k = 0; k < size; ++k) {
            if (written[k] != untouched[k])
                ASSERT_EQ(got[k], 0x5A5A) << k;
            else
                ASSERT_EQ(got[k], FifteenFromStock(word, written[k])) << k;
        }
    }
}

// Each word's unpacker reads what the stock 16-bit unpacker of the same
// layout reads from the samples converted to 16 bits; samples above 0x8000
// read as full scale.
TEST(AcceleratedFormatters, FifteenBitUnpackersFollowTheStockLayouts)
{
    AcceleratedContext fast;
    ScopedContext stock;
    const size_t pixels = 64;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> fifteen(0, 0x8000);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (uint32_t word : FifteenBitWords) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        const uint32_t plain = PlainWords(word);
        const uint32_t stockWord = word & ~PixelFormat::FifteenBit;
        TransformPtr ours = FormatsOnly(fast, word, plain);
        TransformPtr reference = FormatsOnly(stock, stockWord, plain);
        ASSERT_TRUE(ours && reference);
        const size_t size = pixels * SamplesOf(word);
        std::vector<uint16_t> stored(size), converted(size);
        for (size_t k = 0; k < size; ++k) {
            stored[k] = uint16_t(k % 7 == 0 ? any(random) : fifteen(random));
            converted[k] = StockFromValue(stockWord, DecodeFifteen(word, stored[k]));
        }
        EXPECT_EQ(Apply(ours.get(), stored, pixels, FormatChannels(word)),
                  Apply(reference.get(), converted, pixels, FormatChannels(word)));
    }
}

// ---------------------------------------------------------------------------
// Dithered output

// Runs `body` on a thread of its own, whose remainders start at zero.
template <typename Body>
void OnFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

TEST(AcceleratedFormatters, DitheredRemaindersCarryOnFromPixelToPixel)
{
    AcceleratedContext fast;
    TransformPtr t = FormatsOnly(fast, Gray16, 0x8030009);
    ASSERT_TRUE(t);
    OnFreshThread([&] {
        EXPECT_EQ(Apply<uint8_t>(t.get(), std::vector<uint16_t>{0x7F7F, 0x7F7F}, 2, 1),
                  (std::vector<uint8_t>{127, 127}));
        EXPECT_EQ(DitherRemainders[0], 0u);
    });
    OnFreshThread([&] {
        // 128, 256, then 384: one whole step; the remainders run on across calls.
        std::vector<uint8_t> written;
        std::vector<uint32_t> remainders;
        for (int i = 0; i < 3; ++i) {
            written.push_back(Apply<uint8_t>(t.get(), std::vector<uint16_t>{128}, 1, 1)[0]);
            remainders.push_back(DitherRemainders[0]);
        }
        EXPECT_EQ(written, (std::vector<uint8_t>{0, 0, 1}));
        EXPECT_EQ(remainders, (std::vector<uint32_t>{128, 256, 127}));
    });
}

// Threads packing at once each carry their own remainders: the same input
// gives every thread the same bytes, and the calling thread's remainders
// stay as they were.
TEST(AcceleratedFormatters, DitheredRemaindersBelongToTheirThread)
{
    AcceleratedContext fast;
    TransformPtr t = FormatsOnly(fast, Rgb16, 0x8040019);
    ASSERT_TRUE(t);
    const size_t pixels = 5000;
    std::vector<uint16_t> input(pixels * 3);
    for (size_t i = 0; i < input.size(); ++i) input[i] = uint16_t(i * 40503u);
    uint32_t before[16];
    std::memcpy(before, DitherRemainders, sizeof before);

    constexpr int Threads = 4;
    std::vector<std::vector<uint8_t>> outputs(Threads);
    std::barrier start(Threads);
    std::vector<std::thread> threads;
    for (int k = 0; k < Threads; ++k)
        threads.emplace_back([&, k] {
            start.arrive_and_wait();
            for (int round = 0; round < 20; ++round)
                outputs[k] = Apply<uint8_t>(t.get(), input, pixels, 3);
        });
    for (std::thread& thread : threads) thread.join();
    for (int k = 1; k < Threads; ++k) EXPECT_EQ(outputs[k], outputs[0]) << k;
    EXPECT_EQ(std::memcmp(before, DitherRemainders, sizeof before), 0);
}

// With remainders of zero, multiples of 257 are written exactly: each
// dithered word lays out its bytes as the stock 8-bit packer of its layout.
TEST(AcceleratedFormatters, DitheredPackersFollowTheStockLayouts)
{
    AcceleratedContext fast;
    ScopedContext stock;
    for (uint32_t word : DitheredWords) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        const uint32_t plain = PlainWords(word);
        TransformPtr ours = FormatsOnly(fast, plain, word);
        TransformPtr reference = FormatsOnly(stock, plain, word & ~PixelFormat::Dithered);
        ASSERT_TRUE(ours && reference);
        const size_t pixels = 50;
        std::vector<uint16_t> input(pixels * FormatChannels(word));
        for (size_t i = 0; i < input.size(); ++i) input[i] = uint16_t(257 * ((i * 37) % 256));
        const size_t size = pixels * SamplesOf(word);
        std::vector<uint8_t> got(size, 0x5A), want(size, 0x5A);
        OnFreshThread(
            [&] { ApplyTransform(ours.get(), input.data(), got.data(), uint32_t(pixels)); });
        ApplyTransform(reference.get(), input.data(), want.data(), uint32_t(pixels));
        EXPECT_EQ(got, want);
    }
}

}  // namespace
}  // namespace cms
