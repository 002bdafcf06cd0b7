#pragma once

// What the tests of the profile factory and the transform policy share: the
// colour set-up started once for the test program, a recording intent
// plug-in in both of its contexts, owning pointers for engine objects, and
// a few profiles written as files.

#include "engine.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace apptest {

struct ProfileCloser {
    void operator()(cms::ProfileHandle* profile) const { cms::CloseProfileHandle(profile); }
};
using ProfilePtr = std::unique_ptr<cms::ProfileHandle, ProfileCloser>;

struct TransformFreer {
    void operator()(cms::Transform* transform) const { cms::FreeTransform(transform); }
};
using TransformPtr = std::unique_ptr<cms::Transform, TransformFreer>;

// Pixel formats the tests use.
constexpr uint32_t kRgb8 = cms::PixelFormat::ColorSpace(cms::PixelSpace::Rgb) |
                           cms::PixelFormat::Channels(3) | cms::PixelFormat::Bytes(1);
constexpr uint32_t kRgb16 = cms::PixelFormat::ColorSpace(cms::PixelSpace::Rgb) |
                            cms::PixelFormat::Channels(3) | cms::PixelFormat::Bytes(2);
constexpr uint32_t kRgbFloat = cms::PixelFormat::ColorSpace(cms::PixelSpace::Rgb) |
                               cms::PixelFormat::Channels(3) | cms::PixelFormat::Bytes(4) |
                               cms::PixelFormat::Float;
constexpr uint32_t kCmyk8 = cms::PixelFormat::ColorSpace(cms::PixelSpace::Cmyk) |
                            cms::PixelFormat::Channels(4) | cms::PixelFormat::Bytes(1);
constexpr uint32_t kCmykFloat = cms::PixelFormat::ColorSpace(cms::PixelSpace::Cmyk) |
                                cms::PixelFormat::Channels(4) | cms::PixelFormat::Bytes(4) |
                                cms::PixelFormat::Float;
constexpr uint32_t kLabDouble = cms::PixelFormat::ColorSpace(cms::PixelSpace::Lab) |
                                cms::PixelFormat::Channels(3) | cms::PixelFormat::Float;

// Starts the colour set-up the first time it is called and registers the
// recording intent plug-in into both contexts.
void ensureColorEngine();
// Shuts the set-up down and starts it again, as a restart of the program
// does, and registers the plug-in into the new contexts.
void restartColorEngine();

// One call of a link routine of intents 0-3 in the program's contexts, as
// the recording plug-in saw it. The purity intents (20-22) are the
// program's own plug-in: only the ordinary links they make inside are
// recorded.
struct LinkRecord {
    cms::EngineContext* context = nullptr;
    std::vector<uint32_t> intents;
    std::vector<uint32_t> blackPointCompensation;
    std::vector<double> adaptationStates;
    std::vector<QString> descriptions;  // of each profile of the chain
    std::vector<cms::ProfileClass> classes;
    uint32_t flags = 0;
};
// The calling thread's records since the last clear, in order (the first is
// the chain itself; black-point detection links chains of its own).
const std::vector<LinkRecord>& linkRecords();
void clearLinkRecords();

// The 'desc' text of a profile (its first entry), or empty.
QString descriptionOf(cms::ProfileHandle* profile);

// Serialises a profile (closing it) into a file; fails the test when it
// cannot.
void saveProfile(cms::ProfileHandle* profile, const QString& path);

// A version-4 abstract Lab profile that raises L (0..1) to the power 1.5,
// so that every mid tone becomes darker and white and black stay.
cms::ProfileHandle* buildDarkeningAbstract();
inline const QString kDarkeningDescription = QStringLiteral("darkening abstract for tests");

// 8-bit RGB pixels on a 5 x 5 x 5 grid from black to white.
std::vector<uint8_t> rgbGrid8();

// The bytes of a profile, which is closed here; empty when it cannot be
// serialised.
QByteArray serialised(cms::ProfileHandle* profile);

// A profile built for embedding carries the time it was built, and its ID
// covers that time: a conversion and the test's own build of the same
// profile may fall in different seconds. The bytes with both zeroed.
QByteArray withoutBuildTime(QByteArray profile);

// What the default intent (automatic) does with an input that is no
// standard space: relative colorimetric with black point compensation, not
// optimised under the default "favor_speed".
constexpr uint32_t kAutomaticIntent = cms::RenderingIntent::RelativeColorimetric;
constexpr uint32_t kAutomaticFlags =
    cms::TransformFlag::BlackPointCompensation | cms::TransformFlag::NoOptimization;

// The pixels through a transform made outside the program's policy (extra
// channels copied); the formats' channels and extras say how many pixels.
std::vector<uint8_t> transformed(cms::ProfileHandle* input, uint32_t inFormat,
                                 cms::ProfileHandle* output, uint32_t outFormat,
                                 const std::vector<uint8_t>& pixels, uint32_t intent,
                                 uint32_t flags);

// The largest difference between two sample arrays of one size.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
float largestDifference(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace apptest
