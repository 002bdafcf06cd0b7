// The seeds of the "fileinfo" fuzz target (tests/fuzz/corpus/fileinfo/),
// made by the JPEG converter's fixture generator as the job list's tooltip
// tests make them: an 8-bit RGB file of 100 x 50 pixels, files carrying a
// version-2, a version-4 and a standard sRGB profile, a gray one, a
// truncated one, and a file of no known type. The other probes' files come
// from their converters' seeds, listed in fileinfo.dirs.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='FileInfoFuzzSeeds.*'
#include "colorsupport.h"
#include "formats/jpeg/fixtures.h"
#include "support.h"

#include "color/profiles.h"

#include "engine.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

using namespace jpegtest;

// The target's -max_len.
constexpr qsizetype kLargestSeed = 16384;

JpegRecipe tooltipCase()
{
    JpegRecipe recipe;
    recipe.width = 100;
    recipe.height = 50;
    recipe.quality = 60;
    return recipe;
}

QByteArray withProfile(const QString& keyword, double version = 0)
{
    cms::ProfileHandle* profile = openProfile(keyword);
    EXPECT_NE(profile, nullptr) << keyword.toStdString();
    if (profile && version != 0)
        cms::SetProfileVersionNumber(profile, version);
    JpegRecipe recipe = tooltipCase();
    recipe.markers = iccMarkers(apptest::serialised(profile));
    return makeJpeg(recipe);
}

apptest::FuzzSeeds fileInfoSeeds()
{
    apptest::ensureColorEngine();
    apptest::FuzzSeeds seeds;
    const QByteArray rgb = makeJpeg(tooltipCase());
    seeds.emplace_back("rgb_100x50.jpg", rgb);
    seeds.emplace_back("profile_v2.jpg", withProfile(QStringLiteral("*applergb"), 2.1));
    seeds.emplace_back("profile_v4.jpg", withProfile(QStringLiteral("*prophoto")));
    seeds.emplace_back("profile_srgb.jpg", withProfile(QStringLiteral("*srgb")));
    JpegRecipe gray = tooltipCase();
    gray.given = gray.stored = JCS_GRAYSCALE;
    seeds.emplace_back("gray.jpg", makeJpeg(gray));
    seeds.emplace_back("truncated.jpg", rgb.left(100));
    seeds.emplace_back("unknown_type.txt", QByteArray("a file of no known type\n"));
    return seeds;
}

TEST(FileInfoFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/fileinfo"), fileInfoSeeds(), kLargestSeed);
}

}  // namespace
