#pragma once

// What the TIFF converter's tests share: the colour and TIFF set-up, and a
// test fixture that writes sources with the TIFF library, converts them as
// jobs through processJob and reads the outputs back.

#include "formats/tiff/fixtures.h"

#include "colorsupport.h"
#include "support.h"

#include "convert/jobmodel.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tifftest {

// The colour set-up, then the TIFF set-up into its contexts (again after a
// restart of the colour set-up made new ones).
void ensureTiffSupport();

class TiffConvertTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sourcePath(const QString& name) const;
    QString outputPath(const QString& name) const;
    void set(const char* key, const QVariant& value);

    // Writes the pages as the source `name` (failing the test when the
    // library refuses them) and converts it as a job.
    std::shared_ptr<TransformJobState> convert(const std::vector<TiffPage>& pages,
                                               const QString& name = QStringLiteral("image"),
                                               bool bigTiff = false);
    // Converts bytes written as the source `name`.
    std::shared_ptr<TransformJobState> convertBytes(const QByteArray& bytes,
                                                    const QString& name = QStringLiteral("image"));
    // The output's directories; fails the test when it cannot be read.
    std::vector<TiffImage> output(const QString& name = QStringLiteral("image"));
    // The output profile's embedded bytes, without the time they were built.
    QByteArray embedded();

    // Converts the source `name` to its output in a child process whose
    // files may not grow past fileSizeLimit bytes (SIGXFSZ ignored: a write
    // past it fails as on a full disk); the calling test begins with
    // `if (convertAsChild()) return;`. The child prints "status <JobStatus>
    // message [<message>]".
    apptest::ChildRun convertInLimitedChild(const QString& name, qint64 fileSizeLimit);
    // The child's part: one conversion under the parent's settings. False in
    // the parent.
    bool convertAsChild();

    QTemporaryDir dir;
    apptest::TempSettings settings;
    TransformJobStateModel model;
    apptest::WorkerStateGuard guard;
};

// Text of a failed job's message, for assertions.
std::string messageOf(const TransformJobState& job);

// The samples of a pixel buffer as numbers (8 or 16 bits, machine order).
std::vector<int> samplesOf(const std::vector<uint8_t>& bytes, int bits);
std::vector<float> floatsOf(const std::vector<uint8_t>& bytes);
// Bytes of 16-bit or float samples.
std::vector<uint8_t> bytesOf(const std::vector<uint16_t>& words);
std::vector<uint8_t> bytesOf(const std::vector<float>& floats);

}  // namespace tifftest
