// Runs the built convert_file over every file of the fuzz corpus, one run
// per seed folder of the road target (tests/fuzz/corpus/road.dirs: the
// generators' seeds and the hostile files of each format), on the pool and
// on the calling thread. Every run must end, every file must end Done or
// Failed with a message, every source must stay as it was, a failed file
// must leave no output and the destination folder nothing but the outputs
// of the done ones.

#include "convert_file_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace runnertest;

const QString kFuzzDir = QStringLiteral(PALAVEX_FUZZ_DIR);

// The checkout's seed folders the road target reads, by their names.
std::vector<std::string> corpusFolders()
{
    std::vector<std::string> names;
    QFile list(kFuzzDir + QStringLiteral("/corpus/road.dirs"));
    if (!list.open(QIODevice::ReadOnly))
        return names;
    const QString prefix = QStringLiteral("tests/fuzz/corpus/");
    QTextStream in(&list);
    for (QString line; in.readLineInto(&line);) {
        if (line.startsWith(prefix) && QFileInfo(kFuzzDir + QStringLiteral("/corpus/") +
                                                 line.mid(prefix.size()))
                                           .isDir())
            names.push_back(line.mid(prefix.size()).toStdString());
    }
    return names;
}

class CorpusFolder : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(CorpusFolder, EveryFileEndsDoneOrFailedAndLeavesNothingElse)
{
    const auto& [folder, callingThread] = GetParam();
    const QDir corpus(kFuzzDir + QStringLiteral("/corpus/") + QString::fromStdString(folder));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString sources = home.filePath(QStringLiteral("in"));
    const QString destination = home.filePath(QStringLiteral("out"));

    QStringList files;
    std::vector<QByteArray> originals;
    for (const QString& name : corpus.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = sources + QLatin1Char('/') + name;
        originals.push_back(readBytes(corpus.filePath(name)));
        writeBytes(path, originals.back());
        files << path;
    }
    ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();

    QStringList arguments;
    if (callingThread)
        arguments << QStringLiteral("--calling-thread");
    const RunResult run = runConvertFile(arguments + files + QStringList{destination}, home.path());
    ASSERT_NE(run.exitCode, -1) << "the run did not end";
    EXPECT_EQ(run.lines, files.size()) << run.out.toStdString();

    QStringList outputs;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& source = files[i];
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(run.jobs.contains(source)) << run.out.toStdString();
        const JobLine& job = run.jobs[source];
        EXPECT_TRUE(job.status == QLatin1String("Done") || job.status == QLatin1String("Failed"))
            << job.status.toStdString();
        EXPECT_EQ(readBytes(source), originals[size_t(i)]) << "the source changed";
        const QString output = destination + QLatin1Char('/') + QFileInfo(source).fileName();
        if (job.status == QLatin1String("Failed")) {
            EXPECT_FALSE(job.message.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(output));
        } else if (job.status == QLatin1String("Done")) {
            EXPECT_TRUE(QFileInfo::exists(output));
            outputs << QFileInfo(output).fileName();
        }
    }
    outputs.sort();
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                          QDir::Name),
              outputs);
}

INSTANTIATE_TEST_SUITE_P(
    ConvertFile, CorpusFolder,
    ::testing::Combine(::testing::ValuesIn(corpusFolders()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
        return std::get<0>(info.param) + (std::get<1>(info.param) ? "_CallingThread" : "_Pool");
    });

}  // namespace
