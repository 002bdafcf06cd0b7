#pragma once

// Spot colours: a Separation colour space whose colorant the program's
// named-colour list knows is given the output profile's device space as its
// alternate and a PostScript-calculator tint function that reproduces that
// named colour, converted from its Lab value to the output profile.
// Separations of other colorants are left as they are.

#include "engine.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QSettings>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pdf {

// Lab to the output profile for the spot colours of one document: absolute
// colorimetric in the engine's global context (whose adaptation state the
// colour set-up keeps at 0), doubles in and out, unoptimised.
class NamedColorMapper {
public:
    // Throws Exception 14 when no transform can be made.
    explicit NamedColorMapper(cms::ProfileHandle* output);
    virtual ~NamedColorMapper();
    NamedColorMapper(const NamedColorMapper&) = delete;
    NamedColorMapper& operator=(const NamedColorMapper&) = delete;

    cms::Transform* transform = nullptr;
    // By PDF name with its slash: "/" prefix " " name " " suffix, the
    // blanks only where the prefix or the suffix is there.
    std::map<std::string, cms::LabColor> names;
    cms::ColorSpaceCode outputSpace = cms::SpaceSig::Rgb;
};

// The converter's step: rewrites the spot colours the "*named" list knows,
// converted to output. A document without Separation colour spaces opens
// no named-colour profile. Throws Exception 14 when no transform can be
// made, 7 when a known spot colour meets an output space other than CMYK,
// RGB or gray.
void rewriteSpotColors(QSettings* settings, QPDF& document, cms::ProfileHandle* output);

// Whether the document holds a Separation array (stored as an object of
// its own or directly inside another) of a colorant other than /All and
// /Black.
bool hasSpotColors(QPDF& document);

// Fills the mapper's names from the profile's named-colour list; none when
// the profile (or its list) is missing. A later colour of one key replaces
// an earlier one.
void loadNamedColors(NamedColorMapper& mapper, cms::ProfileHandle* namedProfile);

// Rewrites every Separation array of the document whose colorant the mapper
// knows; /All, /Black and /None stay as they are.
void mapSpotColors(NamedColorMapper& mapper, QPDF& document);

// Makes array [/Separation name alternate tint] into [/Separation name
// <device space> <tint function of the converted colour>], all at once:
// nothing changes when it throws (Exception 7 for an output space other
// than CMYK, RGB or gray).
void rewriteSeparation(QPDF& document, QPDFObjectHandle array, const std::string& name,
                       cms::ColorSpaceCode outputSpace, cms::Transform* transform,
                       const cms::LabColor& lab);

// The Type 4 function of a converted colour (values as the engine gives
// them: CMYK in percent, RGB and gray 0..1). For CMYK each component is
// the tint times the ink; for RGB and gray, whose zero is black,
// 1 - tint x (1 - value), so that no tint is white. Throws Exception 7 for
// another output space.
QPDFObjectHandle makeTintFunction(QPDF& document, cms::ColorSpaceCode outputSpace,
                                  const double values[]);

// The program text of makeTintFunction, factors printed with six decimals
// whatever the locale.
std::string tintProgram(cms::ColorSpaceCode outputSpace, const double values[]);

// A PDF array of real numbers, in order.
QPDFObjectHandle makeNumberArray(const std::vector<double>& values);

// Whether array is exactly [/Separation name alternate-space function].
bool isSeparationArray(QPDFObjectHandle array);

// Calls visit for every array stored in the document: the indirect objects
// and, without following references, the arrays and dictionaries directly
// inside them (a stream's dictionary too). Stops when visit returns false.
void forEachArray(QPDF& document, const std::function<bool(QPDFObjectHandle&)>& visit);

}  // namespace pdf
