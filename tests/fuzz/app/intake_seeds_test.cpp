// The seeds of the "intake" fuzz target (tests/fuzz/corpus/intake/): the
// drop and paste bodies of the intake tests (platform/intakefixtures.h), over
// a fixed root, each behind the byte that picks its form, and the URI list
// once more as a drop's data.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='IntakeFuzzSeeds.*'
#include "platform/intakefixtures.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

// The target's -max_len.
constexpr qsizetype kLargestSeed = 4096;

TEST(IntakeFuzzSeeds, AreSmallCommittedAndAlone)
{
    const intaketest::Tree tree{QStringLiteral("/tmp/palavex-intake")};
    apptest::FuzzSeeds seeds;
    for (const intaketest::Sample& sample : intaketest::samples(tree, false)) {
        seeds.emplace_back(sample.name, char(int(sample.form)) + sample.body);
        if (sample.form == intaketest::Form::UriList)
            seeds.emplace_back(std::string(sample.name) + "_dropped", char(3) + sample.body);
        if (sample.form == intaketest::Form::GnomeCopiedFiles)
            seeds.emplace_back(std::string(sample.name) + "_pasted", char(4) + sample.body);
    }
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/intake"), seeds, kLargestSeed);
}

}  // namespace
