// The synthetic press profiles the black-point, gamut and estimate tests
// share. Every build separates each node of the B2A grid, so a test program
// builds each kind once and keeps the bytes.
#pragma once

#include "transform/transform_support.h"

#include "press_profile.h"

#include <map>
#include <mutex>
#include <utility>

namespace cms::test {

// Small enough to build in a moment, fine enough to separate within a few
// delta E inside the gamut.
constexpr uint32_t TestSeparationGridPoints = 17;

inline press::PressSettings PressKind(press::BlackGeneration black, double inkLimit)
{
    return press::PressSettings{black, inkLimit, TestSeparationGridPoints};
}

inline const std::vector<uint8_t>& PressProfileBytes(
    const press::PressSettings& settings = PressKind(press::BlackGeneration::Light, 300.0))
{
    static std::mutex lock;
    static std::map<std::pair<uint32_t, double>, std::vector<uint8_t>> built;
    std::lock_guard<std::mutex> guard(lock);
    std::vector<uint8_t>& bytes = built[{uint32_t(settings.Black), settings.InkLimit}];
    if (bytes.empty()) bytes = press::BuildPressProfileBytes(nullptr, settings);
    return bytes;
}

inline ProfilePtr PressProfile(
    const press::PressSettings& settings = PressKind(press::BlackGeneration::Light, 300.0))
{
    return ProfilePtr(press::OpenPressProfile(PressProfileBytes(settings)));
}

// CMYK in percent (float formats of ink spaces) and CMYK 0..1 of the model.
inline LabColor ModelLab(const double percent[4])
{
    const double unit[4] = {percent[0] / 100.0, percent[1] / 100.0, percent[2] / 100.0,
                            percent[3] / 100.0};
    return press::PrintedLab(unit);
}

}  // namespace cms::test
