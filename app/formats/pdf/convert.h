#pragma once

// The PDF converter. The document is read with qpdf; the raster images its
// pages draw (image XObjects, and inline images turned into XObjects first)
// are converted from their own colour space to the output profile while
// qpdf writes the document, one image at a time; spot colours of the
// program's named-colour list get the output's device space, and the
// output profile becomes the output intent. Everything else (colours that
// content streams set, shadings, annotations) is written as it is. The
// steps work on qpdf's objects: document.h. This header includes none of
// qpdf's, which do not compile as C++20 under clang.

#include "convert/job.h"

#include <QSettings>

// The converter of FileFormat::Pdf; the contract is in worker.h, the policy
// key "pdf/unhandled". Reads "pdf/password" (scrambled), "dont_embed",
// "remove_info", "pdf/purge", "pdf/linearize", "pdf/compression" and
// "pdf/outbps". An image the converter does not handle (another colour
// space or depth, a filter qpdf cannot undo, a /Decode, mask or size it
// cannot honour) is written unchanged; only a damaged document, a missing
// password, an unusable output profile or an image that cannot be
// converted fails the job.
bool convertPdf(QSettings* settings, TransformJobState* job);
