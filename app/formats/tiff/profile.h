#pragma once

// The input profile of a TIFF directory.

#include "engine.h"

#include <QSettings>

#include <tiffio.h>

// In this order: the profile embedded in tag 34675 when it opens and its
// colour space is the pixels' (format's); for RGB pixels a profile built
// from the directory's colorimetry (tiffColorimetryProfile); the default
// input profile of the pixels' colour space from the settings. Null when
// none is found. The profile is the caller's.
cms::ProfileHandle* tiffInputProfile(QSettings* settings, TIFF* tiff, uint32_t format);

// An RGB profile from PrimaryChromaticities (319) and WhitePoint (318), each
// chromaticity with Y = 1, and three tone curves: from the whole of each
// TransferFunction (301) table (2^BitsPerSample entries) for 8- and 16-bit
// samples when the directory has one, else the gamma 2.2 that the tag's
// absence stands for. Null without both chromaticity tags, or when they
// describe no RGB space.
cms::ProfileHandle* tiffColorimetryProfile(TIFF* tiff, uint32_t format);
