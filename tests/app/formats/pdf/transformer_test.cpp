// The image provider on its own: images registered as the converter
// registers them, and qpdf's calls made here in an order of the test's
// choosing.
#include "colorsupport.h"
#include "formats/pdf/fixtures.h"
#include "support.h"

#include "convert/jobmodel.h"
#include "formats/pdf/exception.h"
#include "formats/pdf/image.h"
#include "formats/pdf/transformer.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <qpdf/Pl_String.hh>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace apptest;
using namespace pdf;
using namespace pdftest;

namespace {

class PdfImageTransformer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureColorEngine();
        resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
        output = openOutputProfileCached(QStringLiteral("*swop"));
        ASSERT_NE(output, nullptr);
        job = model.addJob(QStringLiteral("in.pdf"), QStringLiteral("out.pdf"), false);
        progress = ProgressReporter(job.get());
        transformer = std::make_shared<ImageTransformer>(QStringLiteral("in.pdf"), &progress);
    }

    // Registers image as the converter does; false when it is not converted.
    bool add(QPDFObjectHandle image)
    {
        ImageAnalysis analysis;
        if (!analyseImage(image.getDict(), settings.get(), output.get(), analysis) ||
            !rewriteImageDictionary(image, image.getDict(), analysis.outputFormat,
                                    analysis.width, analysis.height))
            return false;
        registerImage(image, transformer, settings.get(), analysis, output.get(), index++);
        profiles.push_back(std::move(analysis.inputProfile));
        return true;
    }

    std::string provide(QPDFObjectHandle image)
    {
        std::string data;
        Pl_String sink("provided", nullptr, data);
        transformer->provideStreamData(image.getObjGen(), &sink);
        return data;
    }

    QTemporaryDir dir;
    TempSettings settings;
    TransformJobStateModel model;
    WorkerStateGuard guard;
    std::shared_ptr<TransformJobState> job;
    ProgressReporter progress{nullptr};
    SharedProfile output;
    std::vector<OwnedProfile> profiles;
    std::shared_ptr<ImageTransformer> transformer;
    int index = 0;
};

// qpdf asks for an image's data more than once, and not in the order of
// registration: every call for an image gives the same bytes, and the
// write's progress counts the images converted so far.
TEST_F(PdfImageTransformer, RepeatedCallsGiveTheSameBytesAndProgressCountsImages)
{
    PdfBuilder b;
    std::vector<QPDFObjectHandle> images;
    for (int i = 0; i < 4; ++i) {
        ImageRecipe recipe;
        recipe.width = 6 + i;
        recipe.encoding = i % 2 ? Encoding::Dct : Encoding::Flate;
        images.push_back(b.image(recipe));
        ASSERT_TRUE(add(images.back()));
    }
    EXPECT_EQ(transformer->count(), 4);

    const struct {
        int image;
        int progress;  // after the call
    } calls[] = {{2, 0}, {2, 0}, {0, 25}, {3, 50}, {0, 50}, {3, 50}, {1, 75}, {1, 75}};
    std::map<int, std::string> first;
    for (const auto& call : calls) {
        SCOPED_TRACE(call.image);
        const std::string data = provide(images[size_t(call.image)]);
        EXPECT_FALSE(data.empty());
        auto [at, inserted] = first.emplace(call.image, data);
        if (!inserted) {
            EXPECT_EQ(data, at->second);
        }
        EXPECT_EQ(job->progress(), call.progress);
    }
    EXPECT_EQ(transformer->timings().calls, 8);
    EXPECT_EQ(transformer->timings().conversions, 6);
    // The JPEG images were encoded as JPEG.
    EXPECT_EQ(first[1].substr(0, 2), std::string("\xFF\xD8", 2));
    EXPECT_NE(first[0].substr(0, 2), std::string("\xFF\xD8", 2));
}

// Data shorter than the image's size fails with the document's name and
// code 7, and leaves nothing that a later call could hand out.
TEST_F(PdfImageTransformer, ShortDataThrowsUnsupportedVariant)
{
    PdfBuilder b;
    ImageRecipe recipe;
    recipe.samples = gradient(recipe.width, recipe.height, 3);
    recipe.samples.pop_back();
    QPDFObjectHandle image = b.image(recipe);
    ASSERT_TRUE(add(image));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            provide(image);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.code(), JobError::UnsupportedVariant);
            EXPECT_STREQ(e.what(), "in.pdf");
        }
    }
}

// The converter's exception carries its code and at most 1023 bytes of its
// message, never half a character, through copies.
TEST(PdfException, CodeAndMessageSurviveCopies)
{
    const Exception short1(QStringLiteral("Devicelink is not suitable"), 3);
    const Exception copy = short1;
    EXPECT_EQ(copy.code(), 3);
    EXPECT_STREQ(copy.what(), "Devicelink is not suitable");
    const std::exception& base = copy;
    EXPECT_STREQ(base.what(), "Devicelink is not suitable");

    // 1022 ASCII bytes and a two-byte character: the character does not fit.
    const QString longText = QString(1022, QLatin1Char('x')) + QChar(0x00E9) + QStringLiteral("tail");
    const Exception cut(longText, 7);
    EXPECT_EQ(std::strlen(cut.what()), 1022u);
    EXPECT_EQ(cut.message(), QString(1022, QLatin1Char('x')));
    const QString fits = QString(1021, QLatin1Char('x')) + QChar(0x00E9) + QStringLiteral("tail");
    EXPECT_EQ(std::strlen(Exception(fits, 7).what()), 1023u);
}

}  // namespace
