/*
 * Builds the profiles and the context that colour tests work with, and measures the results. Press
 * bytes are made on first request and kept in a map, and a profile is opened from those bytes on
 * every later request. The abstract profile is assembled by hand from one matrix stage. To read
 * colours back, a Lab profile is appended to the caller's chain and floats are run through it; hue
 * angles are then compared around the circle.
 */
#include "presses.h"

#include "purity/purity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

using namespace cms;

namespace apptest {

const std::vector<uint8_t>& pressBytes(press::BlackGeneration black)
{
    static std::mutex lock;
    static std::map<press::BlackGeneration, std::vector<uint8_t>> built;
    std::lock_guard<std::mutex> guard(lock);
    // References into a std::map stay valid when other kinds are added, so the result can be used
    // after the lock is gone. An empty entry is built again on the next call.
    std::vector<uint8_t>& bytes = built[black];
    if (bytes.empty())
        bytes = press::BuildPressProfileBytes(nullptr, {black, 300.0, 17});
    return bytes;
}

cms::ProfileHandle* openPress(press::BlackGeneration black)
{
    return press::OpenPressProfile(pressBytes(black));
}

cms::EngineContext* purityContext()
{
    static EngineContext* context = CreateEngineContext(purityIntentsPlugin(), nullptr);
    return context;
}

cms::ProfileHandle* buildHueTurningAbstract(double degrees)
{
    // On the pipelines' unit Lab (L/100, (a+128)/255, (b+128)/255) a turn of
    // a* and b* about (0, 0) is a matrix with an offset.
    const double c = std::cos(degrees * std::numbers::pi / 180.0);
    const double s = std::sin(degrees * std::numbers::pi / 180.0);
    const double bias = 128.0 / 255.0;
    const double matrix[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    // The offset keeps neutral in place: at 90 degrees c is 0 and s is 1, so the offset is (0, 2 *
    // bias, 0) and (bias, bias) maps to itself.
    const double offset[3] = {0, bias - c * bias + s * bias, bias - s * bias - c * bias};
    ProfileHandle* profile = NewProfileHandle(nullptr);
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    bool ok = profile && pipeline &&
              InsertStage(pipeline, StagePosition::Tail,
                          NewMatrixStage(nullptr, 3, 3, matrix, offset));
    if (ok) {
        SetProfileVersionNumber(profile, 4.4);
        SetProfileDeviceClass(profile, ProfileClass::Abstract);
        SetProfileColorSpace(profile, SpaceSig::Lab);
        SetProfilePcs(profile, SpaceSig::Lab);
        ok = StoreTag(profile, TagSig::AToB0, pipeline) &&
             StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz());
    }
    DestroyPipeline(pipeline);
    if (!ok) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

std::vector<cms::LabColor> labOf(cms::ProfileHandle* const chain[], uint32_t count,
                                 const std::vector<float>& cmyk)
{
    ProfilePtr lab(BuildLabV4Profile(nullptr));
    std::vector<ProfileHandle*> profiles(chain, chain + count);
    profiles.push_back(lab.get());
    const std::vector<uint32_t> intents(profiles.size(), RenderingIntent::RelativeColorimetric);
    const std::vector<uint32_t> compensation(profiles.size(), 0);
    const std::vector<double> adaptation(profiles.size(), 1.0);
    TransformPtr toLab(NewTransformFromChain(nullptr, uint32_t(profiles.size()), profiles.data(),
                                             compensation.data(), intents.data(),
                                             adaptation.data(), nullptr, 0, kCmykUnit, kLabDouble,
                                             TransformFlag::NoOptimization));
    // Four floats make one pixel, and a failed transform still returns this many entries.
    std::vector<LabColor> out(cmyk.size() / 4);
    EXPECT_NE(toLab, nullptr);
    if (toLab)
        ApplyTransform(toLab.get(), cmyk.data(), out.data(), uint32_t(out.size()));
    return out;
}

double hueDifference(double a, double b)
{
    // 350 and 10 give 340, which becomes -20.
    return std::remainder(a - b, 360.0);
}

}  // namespace apptest
