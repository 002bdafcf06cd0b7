#pragma once

// Recognising the two standard RGB spaces by what a profile does rather than
// by its bytes: a matrix-shaper RGB profile is reduced to a fingerprint (the
// XYZ of its primaries and white, and the luminance ramp of each channel)
// that is compared with those of the engine's sRGB and of "*argb". The
// transform policy replaces recognised spaces by the version-4 resource
// profiles; the job list and the panels show the kind of a profile.
//
// The fingerprints are made in a context of their own, under a lock of their
// own: they need the unadapted absolute intent, and setting that in a shared
// context would change the transforms that the pool threads make there at
// the same moment.

#include "engine.h"

#include <QString>
#include <QtGlobal>

enum class StandardSpace : int {
    Other = 0,
    Srgb = 1,
    AdobeRgb1998 = 2,
};

// What the tooltips and panels say about a profile.
namespace ProfileKind {
enum Value : int {
    None = 0,      // no profile, or one that cannot be read
    IccV2 = 1,     // ICC version below 4
    IccV4 = 2,     // ICC version 4 or later
    Standard = 3,  // a recognised standard space
};
}

// Creates the fingerprint context and the fingerprints of the two standard
// spaces; false when either fingerprint cannot be made. Called by
// initColorEngine; until then, and after shutdownStandardSpaces, nothing is
// recognised.
bool initStandardSpaces();
void shutdownStandardSpaces();

// Other when the profile is no RGB matrix-shaper or matches neither
// standard space (sRGB is tried first). Safe on any thread.
StandardSpace identifyStandardSpace(cms::ProfileHandle* profile);

// kind: Standard when the space is recognised, else IccV4 or IccV2 by the
// header version (None for a null profile); description: the 'desc' text
// ("EN"/"us", which falls back to the profile's first text), trimmed, or
// empty. Always true.
bool profileKindAndDescription(cms::ProfileHandle* profile, int& kind, QString& description);
// The same for the bytes of a profile (for instance one embedded in a file);
// false when they do not open as a profile.
bool profileKindAndDescriptionFromBytes(const void* bytes, qint64 size, int& kind,
                                        QString& description);
