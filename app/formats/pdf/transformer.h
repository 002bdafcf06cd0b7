#pragma once

// The conversion of images while the document is written. Registration only
// records an image and hands its data over to the provider; qpdf's writer
// asks the provider for the new data when it writes the image, and the
// provider decodes, converts and encodes it then, one image at a time.

#include "formats/pdf/image.h"

#include "convert/job.h"

#include "engine.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QSettings>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace pdf {

// Reports whole percents to the job, only when the percentage changes. The
// page walk and the write share one, so each runs from 0 in turn.
class ProgressReporter {
public:
    explicit ProgressReporter(TransformJobState* job) : job_(job) {}
    void report(int percent);

private:
    TransformJobState* job_;
    int last_ = -1;
};

// One registered image.
struct ImageConversionRecord {
    QSettings* settings = nullptr;
    // The image copied into the transformer's own document, with its
    // encoded data as the source holds it.
    QPDFObjectHandle imageCopy;
    cms::ProfileHandle* inputProfile = nullptr;   // the converter's, closed after the write
    cms::ProfileHandle* outputProfile = nullptr;  // the shared output profile
    uint32_t storedFormat = 0;  // the decoded samples (one palette entry for Indexed)
    uint32_t inputFormat = 0;   // what the transform reads
    uint32_t outputFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int useDct = 0;
    std::string palette;
    LabRange lab;
    int index = 0;         // in the order of registration, from 0
    bool started = false;  // converted at least once
};

class ImageTransformer : public QPDFObjectHandle::StreamDataProvider {
public:
    // source names the document in the messages of its failures.
    ImageTransformer(const QString& source, ProgressReporter* progress);
    ~ImageTransformer() override;

    // qpdf's call while writing: the new data of one registered image. The
    // same image always gets the same bytes: the last image's bytes are
    // kept for qpdf's repeated calls (two per image, more when
    // linearising). Throws Exception 7 when the decoded data is short or
    // cannot be decoded, 14 when no transform can be made.
    void provideStreamData(QPDFObjGen const& image, Pipeline* pipeline) override;

    bool holds(QPDFObjGen image) const { return records_.count(image) != 0; }
    int count() const { return int(records_.size()); }
    QPDF& document() { return document_; }
    // Where the provider's time went, for the benchmarks: reading the
    // decoded samples (with the palette and the Lab range), making and
    // applying the transform, and encoding; how often qpdf asked and how
    // often an image was converted.
    struct Timings {
        double decode = 0;
        double transform = 0;
        double encode = 0;
        int calls = 0;
        int conversions = 0;
    };
    const Timings& timings() const { return timings_; }

    // Takes a record (the key's first one only).
    void add(QPDFObjGen image, ImageConversionRecord record);

private:
    void convert(ImageConversionRecord& record, std::string& out);

    QPDF document_;
    std::map<QPDFObjGen, ImageConversionRecord> records_;
    QString source_;
    ProgressReporter* progress_;
    int started_ = 0;
    Timings timings_;
    bool haveLast_ = false;
    QPDFObjGen lastImage_;
    std::string lastData_;
};

// Records the image with the provider (an image met again, under another
// name or on another page, keeps its first registration) and hands its data
// over to it: /Filter becomes /DCTDecode for JPEG data, else none, and
// /DecodeParms goes. The analysis keeps its input profile, which must stay
// open until the document is written.
void registerImage(QPDFObjectHandle image, const std::shared_ptr<ImageTransformer>& provider,
                   QSettings* settings, const ImageAnalysis& analysis,
                   cms::ProfileHandle* outputProfile, int index);

}  // namespace pdf
