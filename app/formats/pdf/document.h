#pragma once

// The document-wide steps of the PDF converter (convert.h) on qpdf's
// objects: inline images made XObjects, the pages' images collected and
// registered with the image provider, and the writer set up.

#include "formats/pdf/image.h"
#include "formats/pdf/transformer.h"

#include "engine.h"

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

namespace pdf {

// The images of one page by resource name and object, in name order: two
// images under one name (in two form XObjects) are both kept, one image
// under two names once per name.
using PageImages = std::map<std::pair<std::string, QPDFObjGen>, QPDFObjectHandle>;

// The action for qpdf's walk over a page's images: stores image under its
// resource name.
void collectPageImage(PageImages& images, QPDFObjectHandle image, const std::string& name);

// Turns the inline images of every page (and of the forms it draws) into
// image XObjects.
void externalizeInlineImages(QPDF& document);

// Walks the pages in order, reporting i x 100 / n for page i of n: collects
// their images (through form XObjects too) and registers every image that
// is converted; the input profiles of the registered images go to profiles,
// which must stay open until the document is written. Inline images are
// turned into XObjects before (externalizeInlineImages).
void registerPageImages(QSettings* settings, QPDF& document, cms::ProfileHandle* output,
                        const std::shared_ptr<ImageTransformer>& transformer,
                        std::vector<OwnedProfile>& profiles, ProgressReporter& progress);

// The writer as the converter sets it up: generalized decoding (JPEG data
// stays JPEG), the document's own encryption, no unreferenced objects, the
// converter's header line, linearised when "pdf/linearize" says so.
void setUpWriter(QPDFWriter& writer, QPDF& document, QSettings* settings);

}  // namespace pdf
