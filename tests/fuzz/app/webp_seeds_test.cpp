// The seeds of the "webp" fuzz target (tests/fuzz/corpus/webp/), made by the
// WebP converter's fixture generators: one small file per kind the
// converter takes a path for (lossy, lossless, alpha, animations, the
// ICCP, EXIF and XMP chunks) and per damage its tests name. libFuzzer sees
// coverage only in the project's code, so the seeds are what carries the
// search into the library's container reader and decoders.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='WebpFuzzSeeds.*'
#include "colorsupport.h"
#include "formats/webp/fixtures.h"
#include "support.h"

#include "color/profiles.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

using namespace webptest;

// Larger seeds slow every execution down and pass the target's -max_len.
constexpr qsizetype kLargestSeed = 4096;

// Two frames of a few pixels, placed, timed and disposed differently, one
// lossy and one lossless, on a canvas larger than both.
AnimationRecipe smallAnimation(bool alpha)
{
    AnimationRecipe recipe;
    recipe.canvasWidth = 30;
    recipe.canvasHeight = 20;
    FrameRecipe first;
    first.image = gradient(16, 12, alpha, 0);
    first.quality = 70;
    first.duration = 40;
    FrameRecipe second;
    second.image = gradient(12, 8, alpha, 1);
    second.quality = kLossless;
    second.x = 14;
    second.y = 10;
    second.duration = 90;
    second.dispose = WEBP_MUX_DISPOSE_BACKGROUND;
    second.blend = WEBP_MUX_NO_BLEND;
    recipe.frames = {first, second};
    return recipe;
}

apptest::FuzzSeeds webpSeeds()
{
    apptest::ensureColorEngine();
    apptest::FuzzSeeds seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };
    const QByteArray lossy = encodeStill(gradient(24, 16, false), 75);
    const QByteArray lossless = encodeStill(gradient(16, 12, false), kLossless);
    add("lossy.webp", lossy);
    add("lossy_alpha.webp", encodeStill(gradient(16, 12, true), 60));
    add("lossless.webp", lossless);
    add("lossless_alpha.webp", encodeStill(gradient(16, 12, true), kLossless));
    add("animation.webp", makeAnimation(smallAnimation(false)));
    add("animation_alpha.webp", makeAnimation(smallAnimation(true)));

    const QByteArray srgb = apptest::serialised(openProfile(QStringLiteral("*srgb")));
    const QByteArray gray = apptest::serialised(openProfile(QStringLiteral("*gray22")));
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0", 20);
    const QByteArray xmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    add("icc_srgb.webp", withChunks(lossless, {srgb, {}, {}}));
    add("icc_gray_exif_xmp.webp", withChunks(lossy, {gray, exif, xmp}));
    AnimationRecipe tagged = smallAnimation(false);
    tagged.chunks = {srgb, exif, {}};
    add("animation_icc_exif.webp", makeAnimation(tagged));

    // Damage the converter tests name: a RIFF file of another kind, a RIFF
    // size that lies, a bitstream cut short, a first partition beyond the
    // data, an animation whose second frame does not decode.
    add("wave.wav", waveFile());
    add("riff_size_lies.webp", withRiffSize(lossy, uint32_t(lossy.size() * 2)));
    add("cut_short.webp", cutShort(lossy, int(lossy.size() * 3 / 4)));
    add("lying_partition.webp", withLyingPartition(lossy));
    add("broken_second_frame.webp", animationWithBrokenFrame(smallAnimation(false), 1));
    return seeds;
}

TEST(WebpFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/webp"), webpSeeds(),
                            kLargestSeed);
}

}  // namespace
