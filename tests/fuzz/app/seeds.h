#pragma once

// What the seed generators of the program's fuzz targets share (included by
// the app/<name>_seeds_test.cpp files, which app_tests runs): the check that
// the generated seeds are small, committed and alone in their folder, and,
// run with PALAVEX_WRITE_FUZZ_SEEDS=1, their writing into the source tree.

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

// Seeds by file name.
using Seeds = std::vector<std::pair<std::string, QByteArray>>;

// Every seed is non-empty, at most largest bytes (the target's -max_len)
// and committed in corpus/<target>/, and the folder holds nothing else: a
// fuzzer pointed at it as its corpus would fill it with its own inputs.
inline void expectSeedsCommitted(const char* target, const Seeds& seeds, qsizetype largest)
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
        EXPECT_LE(bytes.size(), largest);
        QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
        }
        EXPECT_TRUE(file.exists()) << "not committed: run the generator (see the file's head)";
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(names.count(name.toStdString())) << name.toStdString() << " is no generated seed";
}

}  // namespace appfuzz
