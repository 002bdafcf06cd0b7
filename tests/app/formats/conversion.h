#pragma once

// The frame of a converter's tests: a temporary folder with the sources in
// "in/" and the outputs in "out/", a settings file with the factory
// defaults (the folder's "icc/" as the colour folder), and one job through
// processJob per conversion, as a task of the pool runs it.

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

class ConversionTest : public ::testing::Test {
protected:
    // extension: of sources and outputs (".png"); defaultName: the file
    // name (without extension) convert() takes when given none.
    ConversionTest(const QString& extension, const QString& defaultName);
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
    // The embedded form of a profile name, without the time it was built.
    QByteArray embedded(const QString& name);
    // The output folder holds exactly these names (no temporary file).
    void expectOutputFolder(const QStringList& names) const;
    // Converts the source name to its output in a child process: this test
    // run again alone (runCurrentTestInChild), with the settings written so
    // far; beforeStart runs in the child before the program does. The child
    // prints "status <JobStatus> message [<message>]" and "peak growth <n>
    // kB", how far the conversion raised its peak memory.
    ChildRun convertInChild(const QString& name, const std::function<void()>& beforeStart = {});
    // The child's part of convertInChild, at the head of the test: true in
    // the child once it converted and printed (the test then returns), false
    // in the parent.
    bool convertAsChild();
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

// A profile built for embedding carries the time it was built, and its ID
// covers that time: a conversion and the test's own build of the same
// profile may fall in different seconds. Both are zeroed here.
QByteArray withoutBuildTime(QByteArray profile);

// A beforeStart for convertInChild: a file-size limit of bytes with its
// signal ignored, so that a write past it fails with an error, as on a full
// disc.
std::function<void()> fileSizeLimit(qint64 bytes);

// Bytes of pseudo-random noise, which no codec compresses: a large output
// from a small image.
std::vector<uint8_t> noise(size_t count);

}  // namespace apptest
