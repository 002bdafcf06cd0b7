#pragma once

// What the seed generators of the program's fuzz targets share (their
// app/<name>_seeds_test.cpp, in app_tests only): the check that every seed
// is small and committed and that the target's seed folder holds nothing
// else, and with PALAVEX_WRITE_FUZZ_SEEDS set the writing of the seeds into
// the source tree first.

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

using Seeds = std::vector<std::pair<std::string, QByteArray>>;

inline void checkSeedFolder(const char* target, const Seeds& seeds, qsizetype largestSeed)
{
    const QString folder = QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/") + QLatin1String(target);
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
