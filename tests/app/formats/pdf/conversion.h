#pragma once

// What the PDF converter's job tests share beside the converters' frame
// (convertertest.h): the written document's images, and the macros that
// say a job must have ended Done.

#include "colorsupport.h"
#include "convertertest.h"
#include "formats/pdf/fixtures.h"

#include "engine.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#define EXPECT_DONE(job) \
    EXPECT_EQ((job)->status(), JobStatus::Done) << (job)->message().toStdString()
#define ASSERT_DONE(job) \
    ASSERT_EQ((job)->status(), JobStatus::Done) << (job)->message().toStdString()

namespace pdftest {

// A profile as the bytes of its file.
std::string profileBytes(cms::ProfileHandle* profile);

// Sources in/<name>.pdf, outputs out/<name>.pdf, "doc" unless named.
class PdfConversionTest : public apptest::ConverterTest {
protected:
    PdfConversionTest() : ConverterTest(QStringLiteral(".pdf"), QStringLiteral("doc")) {}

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
};

}  // namespace pdftest
