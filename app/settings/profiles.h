#pragma once

// The profiles the settings name: the output profile (kept open between
// jobs), the default input profile of each colour space, and the bytes of
// the output profile that the converters embed in their files.

#include "engine.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

// A profile several jobs share. The last holder to let go closes it, so the
// cache can move on to another path while a job still converts with the old
// profile. Holders only read it; its tag reads are serialised by the
// profile's own lock.
using SharedProfile = std::shared_ptr<cms::ProfileHandle>;

// The value of prfKey when it is a keyword (starts with "*"); otherwise the
// canonical path of value(dirKey) + "/" + value(prfKey), empty when that is
// not an existing file.
QString profilePathFromSettings(const QSettings* settings, const QString& dirKey,
                                const QString& prfKey);
// profilePathFromSettings for "icc/output_dir" and "icc/output_prf".
QString outputProfilePath(const QSettings* settings);

// The profile of path, opened with openProfile, from a one-entry cache: the
// same path gives the same profile; another path replaces the entry, and one
// that fails to open empties it. Null on failure. A converter holds the
// result until its transform and output format are made and never closes
// the profile itself. Safe on any thread.
SharedProfile openOutputProfileCached(const QString& path);
// Empties the cache (the profile stays open while a holder keeps it).
void resetOutputProfileCache();
// When profile is the cached one: its fingerprint, made by make on the first
// request and kept with the entry (every job of a batch links the output
// profile). Otherwise empty.
QByteArray cachedOutputProfileFingerprint(cms::ProfileHandle* profile,
                                          QByteArray (*make)(cms::ProfileHandle*));

// A new profile (the caller's) for pixels of a colour-space code of the
// pixel format word: 2 "*named"; 3 gray, 4 RGB and 6 CMYK from their
// "icc/<space>_dir" and "icc/<space>_prf" settings; 9 "*xyz"; 10 "*lab".
// Null for any other code and when the profile does not open.
cms::ProfileHandle* defaultInputProfile(const QSettings* settings, int pixelColorSpace);

// The bytes to embed for the output profile name: true with no bytes for
// "*lab" and for a device link (neither describes the output pixels);
// otherwise a fresh copy of the profile, reduced to an input-class profile
// (no PCS-to-device tables, no gamut tag) when "convert_to_input" is set,
// flagged as embedded (header flags 3) and serialised into out. False when
// the profile does not open or cannot be serialised.
bool embeddedProfileBytes(const QSettings* settings, const QString& name, QByteArray& out);
