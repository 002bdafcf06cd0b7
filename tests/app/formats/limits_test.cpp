// The one table of sizes the converters take.
#include "formats/limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace ConversionLimits;

TEST(ConversionLimits, ImagesAtAndPastTheLimits)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const struct {
        uint64_t width, height, bytesPerPixel;
        bool within;
    } cases[] = {
        {0, 0, 8, true},
        {32768, 32768, 8, true},        // the largest image, 16-bit RGBA
        {32768, 32769, 1, false},       // one row too many
        {kMaxImagePixels, 1, 8, true},  // one very long row
        {kMaxImagePixels + 1, 1, 1, false},
        {32768, 32768, 9, false},       // more bytes than the largest image has
        {65500, 65500, 3, false},       // a JPEG header's largest size
        {uint64_t(1) << 32, uint64_t(1) << 32, 1, false},  // the product overflows 64 bits
        {kMax, kMax, kMax, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageWithinLimits(c.width, c.height, c.bytesPerPixel), c.within)
            << c.width << " x " << c.height << " x " << c.bytesPerPixel;
}

TEST(ConversionLimits, Buffers)
{
    EXPECT_TRUE(bufferWithinLimits(kMaxBufferBytes, 1));
    EXPECT_FALSE(bufferWithinLimits(kMaxBufferBytes + 1, 1));
    EXPECT_TRUE(bufferWithinLimits(kMaxBufferBytes / 8, 8));
    EXPECT_FALSE(bufferWithinLimits(kMaxBufferBytes / 8 + 1, 8));
    EXPECT_FALSE(bufferWithinLimits(std::numeric_limits<uint64_t>::max(), 2));
    EXPECT_TRUE(bufferWithinLimits(std::numeric_limits<uint64_t>::max(), 0));
}

}  // namespace
