#pragma once

// What the PDF converter's job tests share: a temporary folder with the
// factory defaults, documents converted as jobs through processJob, and the
// written document's images.

#include "colorsupport.h"
#include "formats/pdf/fixtures.h"
#include "support.h"

#include "convert/jobmodel.h"

#include "engine.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#define EXPECT_DONE(job) \
    EXPECT_EQ((job)->status(), JobStatus::Done) << (job)->message().toStdString()
#define ASSERT_DONE(job) \
    ASSERT_EQ((job)->status(), JobStatus::Done) << (job)->message().toStdString()

namespace pdftest {

// A profile as the bytes of its file.
std::string profileBytes(cms::ProfileHandle* profile);

class PdfConversionTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sourcePath(const QString& name) const
    {
        return path(QStringLiteral("in/") + name + QStringLiteral(".pdf"));
    }
    QString outputPath(const QString& name) const
    {
        return path(QStringLiteral("out/") + name + QStringLiteral(".pdf"));
    }
    void set(const char* key, const QVariant& value)
    {
        settings.get()->setValue(QLatin1String(key), value);
    }

    // Writes the source and converts it as a job.
    std::shared_ptr<TransformJobState> convert(const QByteArray& source,
                                               const QString& name = QStringLiteral("doc"));
    // Converts source, which must end Done, and returns the images the
    // output's first page draws; their objects die with the document.
    std::vector<PdfDocument::Image> convertedImages(const QByteArray& source,
                                                    const QString& name = QStringLiteral("doc"));
    // The one image the output draws; an empty one when there is not
    // exactly one.
    PdfDocument::Image convertedImage(const QByteArray& source,
                                      const QString& name = QStringLiteral("doc"));
    QByteArray outputBytes(const QString& name = QStringLiteral("doc")) const;
    bool outputExists(const QString& name = QStringLiteral("doc")) const;

    QTemporaryDir dir;
    apptest::TempSettings settings;
    TransformJobStateModel model;
    apptest::WorkerStateGuard guard;
};

}  // namespace pdftest
