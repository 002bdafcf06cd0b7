/*
 * Gives the PDF job tests their results in comparable form: convertedImage narrows convertedImages
 * to a single image, which is parsed from the output file once the job is Done.
 */
#include "formats/pdf/conversion.h"

#include <QFile>

namespace pdftest {

std::string profileBytes(cms::ProfileHandle* profile)
{
    uint32_t size = 0;
    // With a null buffer the call only reports the size; the second call fills a string of that
    // length. A null profile fails both checks and yields an empty string.
    EXPECT_TRUE(profile && cms::SerializeProfileToMemory(profile, nullptr, &size));
    std::string bytes(size, '\0');
    EXPECT_TRUE(profile && cms::SerializeProfileToMemory(profile, bytes.data(), &size));
    return bytes;
}

std::vector<PdfDocument::Image> PdfConversionTest::convertedImages(const QByteArray& source,
                                                                   const QString& name)
{
    auto job = convert(source, name);
    EXPECT_DONE(job);
    // EXPECT_DONE records a failure without leaving the function, so this return keeps a failed
    // job's output from being parsed.
    if (job->status() != JobStatus::Done)
        return {};
    return PdfDocument(outputBytes(name)).images();
}

PdfDocument::Image PdfConversionTest::convertedImage(const QByteArray& source,
                                                     const QString& name)
{
    std::vector<PdfDocument::Image> images = convertedImages(source, name);
    if (images.size() != 1) {
        ADD_FAILURE() << images.size() << " images";
        return PdfDocument::Image();
    }
    return images[0];
}

QByteArray PdfConversionTest::outputBytes(const QString& name) const
{
    return apptest::readFile(outputPath(name));
}

bool PdfConversionTest::outputExists(const QString& name) const
{
    return QFile::exists(outputPath(name));
}

}  // namespace pdftest
