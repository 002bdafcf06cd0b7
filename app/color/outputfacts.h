#pragma once

// What the options dialog needs to know of the chosen output profile, read
// in one place: the header fields that decide which pages, intents and
// embedding choices make sense, the three perceptual/colorimetric/saturation
// tables of a device link, the size that would be embedded and whether the
// profile is one of the standard RGB spaces. The dialog reads nothing else
// of the profile, so this function alone meets a hostile file.

#include "color/standardspace.h"
#include "engine.h"

#include <QString>
#include <QtGlobal>

struct OutputProfileFacts {
    // False when the name opened nothing; every other field is then as
    // initialised here.
    bool readable = false;
    cms::ProfileClass deviceClass = cms::ProfileClass::Display;
    cms::ColorSpaceCode colorSpace{};
    // For a device link: its output side.
    cms::ColorSpaceCode pcs{};
    uint32_t headerIntent = 0;
    bool hasAToB0 = false;
    bool hasAToB1 = false;
    bool hasAToB2 = false;
    // Bytes that embedding would write: 0 for "*lab", the serialised size
    // of any other keyword, the size of a file.
    qint64 byteSize = 0;
    StandardSpace standard = StandardSpace::Other;

    bool isDeviceLink() const { return readable && deviceClass == cms::ProfileClass::Link; }
};

// Opens name (a file path or keyword, as openProfile takes it), reads its
// facts and closes it. An empty name or one that does not open gives
// readable false.
OutputProfileFacts readOutputProfileFacts(const QString& name);

// The facts of a profile already open (it stays open), with the byte size
// the caller knows. A null profile gives readable false.
OutputProfileFacts outputProfileFacts(cms::ProfileHandle* profile, qint64 byteSize);
