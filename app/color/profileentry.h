#pragma once

// What a profile selector knows of a profile: whether it suits the
// selector's purpose, and the texts and flags it lists it with. Nothing here
// needs widgets, so the selectors' reading of hostile profile files is
// tested and fuzzed without a display.

#include "engine.h"

#include <QString>
#include <QtGlobal>

// What a selector is for. The value is a plain int in the selectors and
// their settings; values other than these four accept nothing.
enum class ProfileSelectorKind : qint32 {
    // The colour space in the mask, and class 'scnr', 'prtr' or 'spac', or
    // 'mntr' when the mask holds Gray or RGB.
    DeviceProfiles = 0,
    // Class 'nmcl', whatever the colour space.
    NamedColorProfiles = 1,
    // As DeviceProfiles; also device links whose output side (the header's
    // connection-space field) is Gray, RGB, CMYK or an n-colour space in the
    // mask, and the abstract keyword "*lab".
    OutputProfiles = 2,
    // Class 'abst', whatever the colour space.
    AbstractProfiles = 3,
};

// A set of colour spaces, one bit each (ColorSpaceBit); -1 takes every
// space that has a bit.
using ColorSpaceMask = qint32;

namespace ColorSpaceBit {
constexpr ColorSpaceMask Gray = 1;
constexpr ColorSpaceMask Rgb = 2;
constexpr ColorSpaceMask Cmyk = 4;
constexpr ColorSpaceMask Lab = 8;
// '2CLR' to 'FCLR' and 'MCH2' to 'MCHF'.
constexpr ColorSpaceMask MultiColor = 16;
constexpr ColorSpaceMask Any = -1;
}  // namespace ColorSpaceBit

// The bit of a colour-space signature; 0 for every space without one, so a
// profile of such a space is never a device or output profile.
ColorSpaceMask colorSpaceMask(cms::ColorSpaceCode space);

// Whether the profile suits a selector of this kind and mask. name decides
// only the abstract "*lab" of an output selector; files are asked with an
// empty name.
bool acceptsProfile(cms::ProfileHandle* profile, ProfileSelectorKind kind, ColorSpaceMask space,
                    const QString& name);

// One of the profile's information texts (cms::InfoText) in a language and
// country, without surrounding white space; empty when the profile has none.
// The codes are two letters each, in either case: ICC profiles store the
// language in small letters and the country in capitals, and the codes are
// passed to the engine that way, so "EN"/"us" finds an "en"/"US" text.
// Texts longer than 4095 UTF-16 units are cut there.
QString profileInfoText(cms::ProfileHandle* profile, uint32_t info, const QString& language,
                        const QString& country);

// One listed profile: texts only, no handle.
struct ProfileEntry {
    QString path;          // the profile file's path, or a built-in keyword
    QString manufacturer;  // info text 1
    QString model;         // info text 2
    QString description;   // info text 0: what the list shows
    QString copyright;     // info text 3
    bool version4 = false;  // version 4.0 or later
    bool builtIn = false;   // path begins with '*'
    // An abstract profile made from a CGATS sheet of type "ABSTRACTOR",
    // which its characterisation-target ('targ') text holds.
    bool abstractFromSheet = false;
    bool deviceLink = false;  // class 'link'
};

// The entry a selector lists for an open profile under the name (its path or
// keyword), with texts in the language and country. Reads the header, the
// four info texts and, for an abstract profile, its 'targ' text.
ProfileEntry readProfileEntry(cms::ProfileHandle* profile, const QString& name,
                              const QString& language, const QString& country);

// Whether a characterisation-target text parses as a CGATS document whose
// sheet type is "ABSTRACTOR". Text that is no CGATS gives false, quietly.
bool isAbstractorSheet(const QByteArray& text);
