#include "formats/pdf/convert.h"

#include "formats/pdf/exception.h"
#include "formats/pdf/image.h"
#include "formats/pdf/transformer.h"
#include "convert/outputfile.h"
#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/scramble.h"
#include "settings/settings.h"

#include "engine.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QDir>

#include <cstdio>
#include <memory>
#include <vector>

using namespace cms;

namespace pdf {

void collectPageImage(PageImages& images, QPDFObjectHandle image, const std::string& name)
{
    images[{name, image.getObjGen()}] = image;
}

}  // namespace pdf

namespace {

using namespace pdf;

// What one conversion works with.
struct Conversion {
    QSettings* settings;
    QString source;
    FILE* input;
    FILE* output;
    QString outputName;
    ProfileHandle* outputProfile;
    ProgressReporter* progress;
};

// The stored password: Base64 of the scrambled bytes.
QByteArray storedPassword(const QSettings* settings)
{
    const QByteArray stored = settingString(settings, QStringLiteral("pdf/password")).toLatin1();
    return unscramble(QByteArray::fromBase64(stored), QString());
}

// Stand-in until spot colours are rewritten: nothing changes.
void mapDocumentSpotColors(const Conversion&, QPDF&) {}

// Stand-in until the output profile becomes the output intent: no
// converted document keeps the source's intent, which described the
// colours before the conversion.
void writeOutputIntent(const Conversion&, QPDF& document)
{
    document.getRoot().removeKey("/OutputIntents");
}

// Registers every image of the pages that is converted; the input profiles
// of the registered images go to profiles.
void registerPageImages(const Conversion& c, QPDF& document,
                        const std::shared_ptr<ImageTransformer>& transformer,
                        std::vector<OwnedProfile>& profiles)
{
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    int index = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        c.progress->report(int(i * 100 / pages.size()));
        QPDFPageObjectHelper page = pages[i];
        page.externalizeInlineImages(0, false);
        PageImages images;
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&,
                                    std::string const& name) {
            collectPageImage(images, image, name);
        });
        for (auto& [key, image] : images) {
            // Met before, under another name or on another page.
            if (transformer->holds(image.getObjGen()))
                continue;
            // Whether qpdf can undo every filter of the image.
            if (!image.pipeStreamData(nullptr, qpdf_ef_compress, qpdf_dl_all, false, false))
                continue;
            ImageAnalysis analysis;
            if (!analyseImage(image.getDict(), c.settings, c.outputProfile, analysis) ||
                !rewriteImageDictionary(image, image.getDict(), analysis.outputFormat,
                                        analysis.width, analysis.height))
                continue;
            registerImage(image, transformer, c.settings, analysis, c.outputProfile, index++);
            profiles.push_back(std::move(analysis.inputProfile));
        }
    }
}

void writeDocument(const Conversion& c)
{
    if (GetProfileDeviceClass(c.outputProfile) == ProfileClass::Link)
        throw Exception(QStringLiteral("Devicelink is not suitable"),
                        JobError::CannotAccessProfile);

    QPDF document;
    document.setSuppressWarnings(true);
    const QByteArray password = storedPassword(c.settings);
    document.processFile(c.source.toUtf8().constData(), c.input, false, password.constData());

    mapDocumentSpotColors(c, document);

    // The input profiles stay open until the document is written; the
    // images hold the provider, which the document lets go last.
    std::vector<OwnedProfile> profiles;
    auto transformer = std::make_shared<ImageTransformer>(c.source, c.progress);
    registerPageImages(c, document, transformer, profiles);

    writeOutputIntent(c, document);

    if (settingBool(c.settings, QStringLiteral("remove_info"))) {
        document.getTrailer().removeKey("/Info");
        document.getRoot().removeKey("/Metadata");
    }
    if (settingBool(c.settings, QStringLiteral("pdf/purge"))) {
        // Inherited resources pushed down to the pages (changes allowed, no
        // warnings), then what no page's content uses goes.
        QPDFPageDocumentHelper pages(document);
        pages.pushInheritedAttributesToPage();
        pages.removeUnreferencedResources();
    }

    QPDFWriter writer(document, "Processing", c.output, false);
    // The writer recompresses what it can undo without loss; JPEG data,
    // the provider's included, stays JPEG.
    writer.setDecodeLevel(qpdf_dl_generalized);
    // A decode level of its own makes the writer drop the encryption it
    // would otherwise keep: a protected document stays protected.
    if (document.isEncrypted())
        writer.copyEncryptionParameters(document);
    writer.setPreserveUnreferencedObjects(false);
    writer.setExtraHeaderText("% Generated by Varnelo color palavex");
    writer.setLinearization(settingBool(c.settings, QStringLiteral("pdf/linearize")));
    writer.write();
}

}  // namespace

bool convertPdf(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("pdf/unhandled");
    ProgressReporter progress(job);
    progress.report(0);

    ScopedFile input(openFile(source, false));
    if (!input)
        return handleUnhandledFile(job, JobError::CannotOpenFile, source, settings, policyKey,
                                   source, destination);
    OutputFile output(destination);
    if (!output.create())
        return handleUnhandledFile(job, JobError::CannotCreateFile, destination, settings,
                                   policyKey, source, destination);
    // Every failure discards the unfinished output, so an older destination
    // stays as it was, before the user's policy settles the file.
    auto fail = [&](int code, const QString& text) {
        output.discard();
        return handleUnhandledFile(job, code, text, settings, policyKey, source, destination);
    };

    const QString outputName = outputProfilePath(settings);
    const SharedProfile outputProfile = openOutputProfileCached(outputName);
    if (!outputProfile)
        return fail(JobError::CannotReadProfile, outputName);

    const Conversion conversion{settings,    source,  input.get(), output.stream(),
                                outputName,  outputProfile.get(), &progress};
    int code = JobError::UnsupportedVariant;
    QString text = source;
    try {
        writeDocument(conversion);
        if (!output.commit())
            return fail(JobError::CannotWriteFile, destination);
        return true;
    } catch (const QPDFExc& e) {
        code = e.getErrorCode() == qpdf_e_password ? JobError::PasswordRequired
                                                   : JobError::UnsupportedVariant;
        text = QString::fromUtf8(e.what());
    } catch (const Exception& e) {
        code = e.code();
        text = e.message();
    } catch (...) {
    }
    // Whatever qpdf made of it, a write that failed is a failed write.
    if (output.stream() && std::ferror(output.stream())) {
        code = JobError::CannotWriteFile;
        text = destination;
    }
    return fail(code, text);
}
