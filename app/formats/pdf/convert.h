#pragma once

// The PDF converter. The document is read with qpdf; the raster images its
// pages draw (image XObjects, and inline images turned into XObjects first)
// are converted from their own colour space to the output profile while
// qpdf writes the document, one image at a time. Everything else (colours
// that content streams set, shadings, annotations) is written as it is.

#include "formats/pdf/image.h"
#include "formats/pdf/transformer.h"
#include "convert/job.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QSettings>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The converter of FileFormat::Pdf; the contract is in worker.h, the policy
// key "pdf/unhandled". Reads "pdf/password" (scrambled), "dont_embed",
// "remove_info", "pdf/purge", "pdf/linearize", "pdf/compression" and
// "pdf/outbps". An image the converter does not handle (another colour
// space or depth, a filter qpdf cannot undo, a /Decode, mask or size it
// cannot honour) is written unchanged; only a damaged document, a missing
// password, an unusable output profile or an image that cannot be
// converted fails the job.
bool convertPdf(QSettings* settings, TransformJobState* job);

namespace pdf {

// The images of one page by resource name and object, in name order: two
// images under one name (in two form XObjects) are both kept, one image
// under two names once per name.
using PageImages = std::map<std::pair<std::string, QPDFObjGen>, QPDFObjectHandle>;

// The action for qpdf's walk over a page's images: stores image under its
// resource name.
void collectPageImage(PageImages& images, QPDFObjectHandle image, const std::string& name);

// Walks the pages in order, reporting i x 100 / n for page i of n: turns
// their inline images into image XObjects, collects their images (through
// form XObjects too) and registers every image that is converted; the
// input profiles of the registered images go to profiles, which must stay
// open until the document is written.
void registerPageImages(QSettings* settings, QPDF& document, cms::ProfileHandle* output,
                        const std::shared_ptr<ImageTransformer>& transformer,
                        std::vector<OwnedProfile>& profiles, ProgressReporter& progress);

// The writer as the converter sets it up: generalized decoding (JPEG data
// stays JPEG), the document's own encryption, no unreferenced objects, the
// converter's header line, linearised when "pdf/linearize" says so.
void setUpWriter(QPDFWriter& writer, QPDF& document, QSettings* settings);

}  // namespace pdf
