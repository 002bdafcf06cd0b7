#pragma once

// The program's colour policy: every converter gets its transform from
// createTransform, which decides from the settings whether to convert at
// all, under which rendering intent and flags, through which abstract
// profiles and in which engine context.

#include "color/transformcache.h"
#include "engine.h"

#include <QMutex>
#include <QSettings>
#include <QString>

// Held for the whole of createTransform: the intent choices change state of
// the shared engine contexts (their adaptation state) that the transforms
// made there read.
extern QMutex transformMutex;

// The integer of "intent" and "intent_cmyk". The options dialog offers 0..7
// for "intent"; 8..13 have no button.
namespace IntentChoice {
enum Value : int {
    Automatic = 0,                      // the smart step, else as 4
    Perceptual = 1,
    SmartPerceptual = 2,                // the smart step, else as 1
    RelativeColorimetric = 3,
    RelativeColorimetricBpc = 4,        // with black point compensation
    AbsoluteColorimetric = 5,           // adaptation state 1 in both contexts
    LegacyAbsoluteColorimetric = 6,     // unadapted: adaptation state 0 in both
    Saturation = 7,
    PurityPerceptual = 8,               // intents 20, 21, 22
    PurityRelativeColorimetric = 9,
    PuritySaturation = 10,
    BlackPlanePerceptual = 11,          // intents 13, 14, 15
    BlackPlaneRelativeColorimetric = 12,
    BlackPlaneSaturation = 13,
};
}

// The transform from input to output under the settings, or null when there
// is none (the converter then fails with CannotCreateTransform). The input
// profile becomes createTransform's, which closes it, unless keepInput; the
// output profile stays the caller's. A null input means that the output is a
// device link (createDeviceLinkTransform). In order:
//  - "only_embed": no conversion; pixels only repacked when both formats
//    have the same colour space, else null;
//  - "intent" 0 and 2: the smart step. Two recognised standard spaces that
//    are equal, with no abstract slot used, give a transform that copies the
//    pixels; recognised spaces otherwise are replaced by the version-4
//    resource profiles and linked perceptually; else 0 is taken as 4 and 2
//    as 1;
//  - CMYK to CMYK with "intent_cmyk/on": "intent_cmyk" instead (negative:
//    perceptual; 0 and 2 give null);
//  - the IntentChoice table; an unmapped choice gives null;
//  - "clip_negatives" for float to float, "intent_cmyk/maxk" for the purity
//    intents (full black stays full black);
//  - "inklimit/on" with "inklimit/val" below 400 and a CMYK output: an ink
//    limiter ends the chain;
//  - createChainTransform.
cms::Transform* createTransform(QSettings* settings, cms::ProfileHandle* input, uint32_t inFormat,
                                cms::ProfileHandle* output, uint32_t outFormat,
                                bool keepInput = false);

// createTransform for a converter that only applies the transform: while a
// batch is open (transformcache.h) an equal link an earlier job of the batch
// made is shared instead of linked again, and this one is kept for the later
// jobs. Null where createTransform gives null. A converter that attaches data
// of its own to the transform takes createTransform's.
SharedTransform createSharedTransform(QSettings* settings, cms::ProfileHandle* input,
                                      uint32_t inFormat, cms::ProfileHandle* output,
                                      uint32_t outFormat, bool keepInput = false);

// Links [input, the used abstract slots 1..4, output, inkLimiter if given]
// under one intent; "favor_speed" 1 makes it in the normal context, 2 in the
// speed context, anything else in the normal context without optimisation.
// The abstract profiles are closed afterwards; the others stay the caller's.
cms::Transform* createChainTransform(QSettings* settings, cms::ProfileHandle* input,
                                     uint32_t inFormat, cms::ProfileHandle* output,
                                     uint32_t outFormat, cms::ProfileHandle* inkLimiter,
                                     uint32_t intent, uint32_t flags);

// The transform of a device link alone (no abstract profiles), with an ink
// limiter after it as createTransform would add one. Its intent follows
// "intent": 1 perceptual, 3 and 4 relative colorimetric, 7 saturation,
// anything else perceptual. The link stays the caller's.
cms::Transform* createDeviceLinkTransform(QSettings* settings, cms::ProfileHandle* link,
                                          uint32_t inFormat, uint32_t outFormat);

// Appends the profile of one abstract slot to list (advancing count) unless
// the slot is "*bypass". The slot holds a file name in the folder dirKey
// (keywords are not recognised); a file that does not open is left out
// without a word.
void appendAbstractProfile(const QSettings* settings, const QString& prfKey,
                           const QString& dirKey, cms::ProfileHandle** list, uint32_t& count);

// Whether the slot holds anything but "*bypass" (an empty value counts).
bool isAbstractSlotUsed(const QSettings* settings, const QString& prfKey);
