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

    // Hostile files: a canvas whose pixel count passes 32 bits, a chunk
    // size beyond the file, a lossless bitstream cut inside its data, a
    // frame placed outside its canvas, profiles cut short or declaring a
    // huge size.
    auto le = [](uint32_t value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i)));
        return out;
    };
    auto riff = [&le](const QByteArray& chunks) {
        return QByteArray("RIFF") + le(uint32_t(chunks.size() + 4), 4) + "WEBP" + chunks;
    };
    const QByteArray vp8 = lossy.mid(12);
    add("hostile_canvas_over_32_bits.webp",
        riff(QByteArray("VP8X") + le(10, 4) + QByteArray(4, '\0') + le(0xFFFFFF, 3) +
             le(0xFFFFFF, 3) + vp8));
    QByteArray lyingChunk = lossy;
    lyingChunk.replace(16, 4, le(0xFFFFFFF0u, 4));
    add("hostile_chunk_size_beyond_file.webp", lyingChunk);
    {
        QByteArray cut = lossless.left(lossless.size() * 2 / 3);
        cut.replace(16, 4, le(uint32_t(cut.size() - 20), 4));
        add("hostile_lossless_cut.webp", withRiffSize(cut, uint32_t(cut.size() - 8)));
    }
    {
        QByteArray outside = makeAnimation(smallAnimation(false));
        const qsizetype frame = outside.indexOf("ANMF", outside.indexOf("ANMF") + 4);
        EXPECT_GT(frame, 0);
        if (frame > 0)
            outside.replace(frame + 8, 6, le(0x7FFFFF, 3) + le(0x7FFFFF, 3));
        add("hostile_frame_outside_canvas.webp", outside);
    }
    QByteArray huge = srgb.left(132);
    huge.replace(0, 4, QByteArray("\x7F\xFF\xFF\xFF", 4));
    add("hostile_icc_cut_in_half.webp", withChunks(lossless, {srgb.left(srgb.size() / 2), {}, {}}));
    add("hostile_icc_declares_2_gib.webp", withChunks(lossless, {huge, {}, {}}));
    return seeds;
}

TEST(WebpFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/webp"), webpSeeds(),
                            kLargestSeed);
}

}  // namespace
