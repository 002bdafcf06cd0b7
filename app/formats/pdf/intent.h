#pragma once

// The output profile as the document's one output intent: what the
// converted colours are meant for.

#include <qpdf/QPDF.hh>

#include <QSettings>
#include <QString>

namespace pdf {

// Sets the root's /OutputIntents to one PDF/X intent (/GTS_PDFX) whose
// /DestOutputProfile holds the output profile as embeddedProfileBytes makes
// it, and whose /Info and /OutputConditionIdentifier are the profile's
// description. False, with the document unchanged, when there are no bytes
// (for "*lab"), they do not open, or the profile's space is not gray, RGB
// or CMYK.
bool embedOutputIntent(QSettings* settings, QPDF& document, const QString& outputProfilePath);

}  // namespace pdf
