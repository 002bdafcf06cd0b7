#pragma once

// The frame of the converters' job tests: a temporary folder whose in/
// holds the sources and out/ the outputs, the factory defaults in a
// temporary settings file (the profile folders are its icc/), a job list
// model and the worker state guard. A source is written to
// in/<name><extension> and converted as a job through processJob into
// out/<name><extension>.

#include "support.h"

#include "convert/jobmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace apptest {

class ConverterTest : public ::testing::Test {
protected:
    ConverterTest(const QString& extension, const QString& defaultName);
    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sourcePath(const QString& name) const;
    QString outputPath(const QString& name) const;
    void set(const char* key, const QVariant& value);

    // Writes the source and converts it as a job.
    std::shared_ptr<TransformJobState> convert(const QByteArray& source, const QString& name);
    std::shared_ptr<TransformJobState> convert(const QByteArray& source)
    {
        return convert(source, defaultName_);
    }
    // The bytes embedded for the output profile name, without the time they
    // were built (see withoutBuildTime).
    QByteArray embedded(const QString& name);

    // Converts source name to its output in a child process (the running
    // test alone, see runCurrentTestInChild) with these settings;
    // beforeStart runs in the child before the program does. The child's
    // output holds "status <JobStatus> message [<message>]" and "peak growth
    // <kB> kB", how far the conversion raised the process's peak memory.
    ChildRun convertInChild(const QString& name, const std::function<void()>& beforeStart = {});
    // The child's part of convertInChild, called first by the test: true in
    // the child, which has then converted; false in the parent.
    bool convertAsChild();
    // For beforeStart: a file-size limit of bytes, with SIGXFSZ ignored, so
    // that a write past it fails as on a full disk.
    static std::function<void()> fileSizeLimit(qint64 bytes);

    // The output folder holds exactly these names (no temporary file).
    void expectOutputFolder(const QStringList& names) const;
    // Converts a source that fails with message under each value of
    // policyKey: failed with no output; failed with all work put on hold;
    // copied unchanged and done.
    void expectEachPolicy(const QByteArray& source, const char* policyKey, const QString& message);

    QTemporaryDir dir;
    TempSettings settings;
    TransformJobStateModel model;
    WorkerStateGuard guard;

private:
    QString extension_;
    QString defaultName_;
};

// Bytes of pseudo-random noise, which no codec compresses: a large output
// from a small image.
std::vector<uint8_t> noise(size_t count);

}  // namespace apptest
