#pragma once

// What the program's seed generators (app/<name>_seeds_test.cpp) share: the
// check that a target's generated seeds are small and committed and that
// its folder holds nothing else, writing them first into the source tree
// when PALAVEX_WRITE_FUZZ_SEEDS is set. Only app_tests compiles it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace appfuzz {

inline void checkGeneratedSeeds(const char* target,
                                const std::vector<std::pair<std::string, QByteArray>>& seeds,
                                qsizetype largestSeed)
{
    const QString folder =
        QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/") + QString::fromLatin1(target);
    const bool write = std::getenv("PALAVEX_WRITE_FUZZ_SEEDS") != nullptr;
    if (write) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    std::set<std::string> names;
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two seeds of one name";
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_LE(bytes.size(), largestSeed);
        QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
        }
        EXPECT_TRUE(file.exists()) << "not committed: run the generator (see the file's head)";
    }
    // Nothing else: a fuzzer pointed at this folder as its corpus would fill
    // it with its own inputs.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(names.count(name.toStdString())) << name.toStdString() << " is no generated seed";
}

}  // namespace appfuzz
