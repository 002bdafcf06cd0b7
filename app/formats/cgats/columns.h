#pragma once

// What the two measurement-list converters (CGATS/IT8 and CSV) share about
// a list's columns: which sets of columns make a list of which colour
// space, the names of the value columns of every colour space a list can
// be written in, and how a file's values map to the engine's floating-point
// ranges and back.

#include "engine.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// One recognised input column set: the column whose presence picks it, the
// list's colour space and the pixel format its values are handed to the
// transform in (doubles, or the 16-bit index of a named colour).
struct MeasurementColumnSet {
    const char* firstColumn;
    cms::ColorSpaceCode space;
    uint32_t inputFormat;
};

// The colour space of a list of colour names ('nmcl').
inline constexpr cms::ColorSpaceCode kNamedColorSpace = cms::FourCC("nmcl");
// The input format of colour names: the index into the named-colour list,
// one 16-bit channel.
inline constexpr uint32_t kNamedColorIndexFormat = 0x0A;

// The sets in table order: RGB_R, CMYK_C, GRAY, LAB_L, XYZ_X, NAME. The
// index is the value of "lists/priority".
extern const std::array<MeasurementColumnSet, 6> kMeasurementColumnSets;
inline constexpr int kNamedColumnSet = 5;

// "lists/priority": 0..5; any other value reads as 0, the default.
int listPriority(const QSettings* settings);

// The set a list is read as: the priority's set when the list has its first
// column, else the first set in table order whose first column it has; -1
// when it has none. hasColumn answers for one column name.
int pickMeasurementColumnSet(int priority, const std::function<bool(const char*)>& hasColumn);

// The value columns of a colour space, in order: RGB_R, RGB_G, RGB_B;
// CMYK_C .. CMYK_K; GRAY; LAB_L ..; XYZ_X ..; colorantColumnName for each
// channel of the spaces of 2 to 15 colorants (2CLR..FCLR, MCH2..MCHF).
// Empty for any other space (CMY, YCbr, HSV, ...): no list is written in it.
QStringList measurementColumns(cms::ColorSpaceCode space);

// The channel count in decimal, "CLR_" and index + 1: 6CLR_1 .. 6CLR_6.
QString colorantColumnName(cms::ColorSpaceCode space, int index);

// A file's value as the engine takes it: RGB and Gray / 255, XYZ / 100, the
// others as they are.
double listValueToEngine(cms::ColorSpaceCode space, double value);
// An engine value as a file holds it: with clip, RGB, Gray and XYZ are
// clipped to 0..1 and colorant spaces (CMYK and n colours) to 0..100 first
// (Lab never); then RGB and Gray x 255, XYZ x 100, the others as they are.
double engineToListValue(cms::ColorSpaceCode space, double value, bool clip);
