// The output pixel layout derived from the output profile and the settings.
#include "colorsupport.h"

#include "color/outputformat.h"
#include "color/profiles.h"

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
namespace PF = cms::PixelFormat;

namespace {

// Checks how outputPixelFormat puts the output layout together: colour space and channel count
// follow the output profile, the sample depth follows the bit setting, and extra channels and
// ordering bits follow the input format. A table covers profiles opened by keyword, then an sRGB
// profile with its colour space overwritten reaches further signatures. The last test checks the
// map from channel count to space code, whose values for 2 and 15 channels also appear in the
// second test.
constexpr uint32_t kGray8Alpha =
    PF::ColorSpace(PixelSpace::Gray) | PF::Channels(1) | PF::Extra(1) | PF::Bytes(1);

TEST(OutputPixelFormat, SpaceFromTheProfileLayoutFromTheInputDepthFromTheSetting)
{
    ProfilePtr rgb(openProfile(QStringLiteral("*srgb")));
    ProfilePtr gray(openProfile(QStringLiteral("*gray22")));
    ProfilePtr lab(openProfile(QStringLiteral("*lab")));
    ProfilePtr xyz(openProfile(QStringLiteral("*xyz")));
    ProfilePtr named(openProfile(QStringLiteral("*named")));
    // A CMYK-to-CMYK link: its output side is its PCS field.
    ProfilePtr link(BuildInkLimitingLink(SpaceSig::Cmyk, 300));

    // Used twice: at depth -2 it comes back whole, at 8 bits it loses only SwapBytes, since a
    // sample of one byte has no byte order. Planar stays in both.
    const uint32_t rgb16Swapped = PF::ColorSpace(PixelSpace::Rgb) | PF::Channels(3) |
                                  PF::Bytes(2) | PF::SwapBytes | PF::Planar;
    // Of these bits Reverse and Premultiplied survive, while Optimized goes along with Inverted
    // and ExtraFirst. The single gray channel becomes three and the one extra channel is kept.
    const uint32_t busy = kGray8Alpha | PF::Reverse | PF::Premultiplied | PF::Inverted |
                          PF::ExtraFirst | PF::Optimized;
    struct Case {
        const char* what;
        ProfileHandle* profile;
        uint32_t input;
        // -2 keeps the input's depth, 8 and 16 give one and two bytes, 32 gives four bytes with
        // the float bit, and 0 gives Bytes(0) with the float bit.
        int bits;
        uint32_t expected;
    };
    const Case cases[] = {
        {"gray + alpha to 16-bit RGB", rgb.get(), kGray8Alpha, 16,
         PF::ColorSpace(PixelSpace::Rgb) | PF::Channels(3) | PF::Extra(1) | PF::Bytes(2)},
        {"keep the depth", rgb.get(), kRgbFloat, -2, kRgbFloat},
        {"32 bits are floats", gray.get(), kRgb8, 32,
         PF::ColorSpace(PixelSpace::Gray) | PF::Channels(1) | PF::Bytes(4) | PF::Float},
        {"0 bits are doubles", lab.get(), kRgb8, 0,
         PF::ColorSpace(PixelSpace::Lab) | PF::Channels(3) | PF::Bytes(0) | PF::Float},
        {"XYZ has three channels", xyz.get(), kRgb8, 16,
         PF::ColorSpace(PixelSpace::Xyz) | PF::Channels(3) | PF::Bytes(2)},
        {"a link produces its PCS side", link.get(), kCmyk8, 8, kCmyk8},
        {"layout bits kept, inverted and extra-first dropped", rgb.get(), busy, 8,
         PF::ColorSpace(PixelSpace::Rgb) | PF::Channels(3) | PF::Extra(1) | PF::Bytes(1) |
             PF::Reverse | PF::Premultiplied},
        {"swapped bytes kept for 16 bits", rgb.get(), rgb16Swapped, -2, rgb16Swapped},
        {"swapped bytes dropped for 8 bits", rgb.get(), rgb16Swapped, 8,
         PF::ColorSpace(PixelSpace::Rgb) | PF::Channels(3) | PF::Bytes(1) | PF::Planar},
        {"named colours give device RGB", named.get(), kRgb8, 8, kRgb8},
        {"no profile", nullptr, kRgb8, 8, 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(outputPixelFormat(row.profile, row.input, row.bits), row.expected) << row.what;
}

TEST(OutputPixelFormat, SpacesWithoutAChannelCountGiveNoFormat)
{
    for (ColorSpaceCode space : {SpaceSig::Hsv, SpaceSig::Hls, SpaceSig::Yxy, SpaceSig::LuvK,
                                 FourCC("1CLR")}) {
        // A new profile for each signature, because the next line changes the handle's colour
        // space.
        ProfilePtr profile(openProfile(QStringLiteral("*srgb")));
        SetProfileColorSpace(profile.get(), space);
        EXPECT_EQ(outputPixelFormat(profile.get(), kRgb8, 8), 0u) << space;
    }
    ProfilePtr profile(openProfile(QStringLiteral("*srgb")));
    // The first character is the channel count as a hexadecimal digit: F gives 15 channels and
    // code 29, and 2 gives 2 channels and code 16.
    SetProfileColorSpace(profile.get(), FourCC("FCLR"));
    EXPECT_EQ(outputPixelFormat(profile.get(), kRgb8, 8),
              PF::ColorSpace(29) | PF::Channels(15) | PF::Bytes(1));
    SetProfileColorSpace(profile.get(), FourCC("2CLR"));
    EXPECT_EQ(outputPixelFormat(profile.get(), kRgb8, 8),
              PF::ColorSpace(16) | PF::Channels(2) | PF::Bytes(1));
}

TEST(ColorSpaceForChannelCount, EveryCount)
{
    // Most listed codes are the count plus 14, as 5 gives 19 and 15 gives 29; 1 and 4 break the
    // pattern with 3 and 6. The counts outside 1 to 15 give -1.
    const std::pair<int, int> cases[] = {{1, 3},   {2, 16},  {3, 17},  {4, 6},   {5, 19},
                                         {6, 20},  {10, 24}, {15, 29}, {0, -1},  {16, -1},
                                         {-3, -1}};
    for (const auto& [channels, code] : cases)
        EXPECT_EQ(colorSpaceForChannelCount(channels), code) << channels;
}

}  // namespace
