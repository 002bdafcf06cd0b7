// The seeds of the "profileentry" fuzz target (tests/fuzz/corpus/profileentry/),
// made by the profile selectors' fixture generator: each kind of profile a
// selector tells apart (versions, links, abstract profiles with a sheet or
// a reference name as 'targ', several languages). The engine's profile
// seeds are listed in profileentry.dirs.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='ProfileEntryFuzzSeeds.*'
#include "color/entryfixtures.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The target's -max_len.
constexpr qsizetype kLargestSeed = 32768;

TEST(ProfileEntryFuzzSeeds, AreSmallCommittedAndAlone)
{
    const QString folder = QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/profileentry");
    const bool write = std::getenv("PALAVEX_WRITE_FUZZ_SEEDS") != nullptr;
    if (write) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    std::set<std::string> names;
    for (const entrytest::Fixture& fixture : entrytest::fixtures()) {
        // The press profile's tables are far beyond a seed's size; the
        // engine's seeds hold small CMYK profiles.
        if (fixture.bytes.size() > kLargestSeed)
            continue;
        const std::string name = fixture.fileName.toStdString();
        SCOPED_TRACE(name);
        names.insert(name);
        QFile file(folder + QLatin1Char('/') + fixture.fileName);
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(fixture.bytes), fixture.bytes.size());
            file.close();
        }
        EXPECT_TRUE(file.exists()) << "not committed: run the generator (see the file's head)";
    }
    EXPECT_GE(names.size(), 10u);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(names.count(name.toStdString())) << name.toStdString() << " is no generated seed";
}

}  // namespace
