// The quality estimate of WebP bitstreams and the quality of the
// "webp/quality" setting.
#include "formats/webp/fixtures.h"

#include "formats/webp/quality.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace webptest;

namespace {

int estimate(const QByteArray& bytes)
{
    return estimateWebpQuality(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size()));
}

// How far an estimate may lie from the quality a frame was encoded at: the
// encoder rounds the quality onto one of 128 quantisers along a curve, and
// the estimate maps the quantiser back along a curve of its own.
constexpr int kTolerance = 4;

// Lossy frames at qualities across the scale are estimated near what they
// were encoded at, with and without alpha, large and small.
TEST(WebpQualityEstimate, LossyFramesNearTheirQuality)
{
    for (bool alpha : {false, true}) {
        for (int quality : {10, 25, 50, 60, 75, 80, 90, 95, 100}) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << (alpha ? " RGBA" : " RGB"));
            const int found = estimate(encodeStill(gradient(96, 64, alpha), quality));
            EXPECT_NEAR(found, quality, kTolerance);
        }
    }
}

TEST(WebpQualityEstimate, WhatIsNoLossyStillBitstream)
{
    const QByteArray lossy = encodeStill(gradient(32, 24, false), 75);
    const struct {
        const char* name;
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"lossless", encodeStill(gradient(32, 24, false), kLossless), WebpQuality::kLossless},
        {"lossless with alpha", encodeStill(gradient(32, 24, true), kLossless),
         WebpQuality::kLossless},
        {"animation", makeAnimation(threeFrames()), WebpQuality::kUnknown},
        {"empty", QByteArray(), WebpQuality::kUnknown},
        {"no WebP", QByteArray(200, 'x'), WebpQuality::kUnknown},
        {"a WAVE file", waveFile(), WebpQuality::kUnknown},
        {"a header without its frame header", lossy.left(30), WebpQuality::kUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimate(c.bytes), c.expected);
    }
    EXPECT_EQ(estimateWebpQuality(nullptr, 0), WebpQuality::kUnknown);
}

// Every prefix of a file, each in a buffer of exactly its length (so that
// a read past it is a fault the sanitizers see), gives a result in range;
// once the quantiser is in the prefix the estimate is the whole file's.
TEST(WebpQualityEstimate, EveryPrefixStaysInsideItsBytes)
{
    const QByteArray whole = encodeStill(gradient(40, 30, true), 60);
    const int full = estimate(whole);
    ASSERT_GT(full, 0);
    bool reachedFull = false;
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(length) + (length == 0)]);
        std::copy(whole.begin(), whole.begin() + length, exact.get());
        const int found = estimateWebpQuality(exact.get(), size_t(length));
        ASSERT_GE(found, WebpQuality::kUnknown) << length;
        ASSERT_LE(found, WebpQuality::kLossless) << length;
        ASSERT_TRUE(found == WebpQuality::kUnknown || found == full) << length;
        reachedFull = reachedFull || found == full;
    }
    EXPECT_TRUE(reachedFull);
}

TEST(WebpQualitySetting, ScaleOfTwelveAndLossless)
{
    const struct {
        int setting;
        int quality;
    } cases[] = {
        {1, 8}, {5, 42}, {6, 50}, {9, 75}, {11, 92}, {12, 100}, {13, 108},
        {0, 0}, {-1, 0}, {-2000000000, 0}, {2000000000, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(webpQualityForSetting(c.setting), c.quality);
    }
    EXPECT_GE(webpQualityForSetting(13), WebpQuality::kLossless);
    EXPECT_LT(webpQualityForSetting(12), WebpQuality::kLossless);
}

}  // namespace
