#pragma once

// Opening profiles by name: the built-in colour spaces behind the keywords
// that start with "*", profile files and the profiles of the resource
// catalogue. Converters and the user interface never open a profile any
// other way. Every handle returned here belongs to the caller, who closes it
// with cms::CloseProfileHandle.

#include "engine.h"

#include <QString>
#include <QtGlobal>

// The 'cprt' text of every profile this program builds.
inline constexpr char16_t kBuiltinCopyright[] =
    u"Created by Varnelo palavex tool. No copyright, use freely.";

// A keyword of the built-in table ("*srgb", "*argb", ..., "*swop",
// "*named"), compared exactly; any other name is a file path opened with
// openProfileFile. "*bypass" marks an empty abstract slot and is no colour
// space: opened here it is a missing file. Null on failure.
cms::ProfileHandle* openProfile(const QString& name);

// Opens the file (its path as UTF-8) through the C runtime; the profile owns
// the stream from then on. Null when the file is missing or no profile.
cms::ProfileHandle* openProfileFile(const QString& path);

// Reads the whole resource (":/profiles/sRGBV4.icc"; an ordinary path works
// too) and opens a copy of its bytes. Null when it is missing, empty or no
// profile.
cms::ProfileHandle* openResourceProfile(const QString& resourcePath);

// The size of what a name opens, for the user interface: 0 for "*lab"; the
// serialised size of a built keyword (0 when it cannot be built); the size
// of a file (0 when it is missing).
qint64 profileByteSize(const QString& name);

// Stores 'desc' = text and 'cprt' = kBuiltinCopyright, both as localized
// texts for "en"/"US". True only when both are stored.
bool setProfileDescription(cms::ProfileHandle* profile, const QString& text);

// The profiles behind "*argb" and "*gray10", "*gray18", "*gray22", "*gray30"
// (a gray display profile of D50 white and the given gamma), with their
// descriptions.
cms::ProfileHandle* createAdobeRgbLikeProfile();
cms::ProfileHandle* createGrayProfile(double gamma);

// The resource paths of the profiles the program ships.
inline constexpr char kSrgbV4Resource[] = ":/profiles/sRGBV4.icc";
inline constexpr char kAdobeRgbV4Resource[] = ":/profiles/AdobeRGBV4.icc";
inline constexpr char kSwopResource[] = ":/profiles/SwopV4.icc";
inline constexpr char kNamedResource[] = ":/profiles/named.icc";
