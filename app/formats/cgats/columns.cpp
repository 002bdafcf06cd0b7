/*
 * Decides which colour space a measurement list is in and moves its numbers between the file's
 * ranges and the engine's. The columns found in a list pick a row of the table, and that row's
 * space sets the scale on the way in. On the way out, the output space sets the column names, the
 * clipping range and the scale. Both directions must use the same factors, or values would shift
 * in a round trip.
 */
#include "formats/cgats/columns.h"

#include "settings/settings.h"

#include <algorithm>

using namespace cms;

namespace {

constexpr uint32_t doubles(uint32_t pixelSpace, uint32_t channels)
{
    // A byte count of 0 together with the float flag is how the format says 8-byte doubles.
    return PixelFormat::ColorSpace(pixelSpace) | PixelFormat::Channels(channels) |
           PixelFormat::Float | PixelFormat::Bytes(0);
}

// The channels of a space of 2 to 15 colorants ('2CLR'..'FCLR',
// 'MCH2'..'MCHF'); 0 for any other space.
int colorantCount(ColorSpaceCode space)
{
    const uint32_t pixelType = ColorSpaceToPixelType(space);
    // The range covers 15 consecutive pixel types from Generic1; the test for at least 2 channels
    // below then turns a single channel into 0.
    if (pixelType < PixelSpace::Generic1 || pixelType > PixelSpace::Generic1 + 14)
        return 0;
    const int channels = ColorSpaceChannelsStrict(space);
    return channels >= 2 ? channels : 0;
}

bool isUnitSpace(ColorSpaceCode space)
{
    return space == SpaceSig::Rgb || space == SpaceSig::Gray || space == SpaceSig::Xyz;
}

}  // namespace

// Reordering rows would change what stored priorities mean, and NAME must stay at index
// kNamedColumnSet, which makeListColor compares against.
const std::array<MeasurementColumnSet, 6> kMeasurementColumnSets = {{
    {"RGB_R", SpaceSig::Rgb, doubles(PixelSpace::Rgb, 3)},
    {"CMYK_C", SpaceSig::Cmyk, doubles(PixelSpace::Cmyk, 4)},
    {"GRAY", SpaceSig::Gray, doubles(PixelSpace::Gray, 1)},
    {"LAB_L", SpaceSig::Lab, doubles(PixelSpace::Lab, 3)},
    {"XYZ_X", SpaceSig::Xyz, doubles(PixelSpace::Xyz, 3)},
    {"NAME", kNamedColorSpace, kNamedColorIndexFormat},
}};

int listPriority(const QSettings* settings)
{
    const int priority = settingInt(settings, QStringLiteral("lists/priority"));
    return priority >= 0 && priority < int(kMeasurementColumnSets.size()) ? priority : 0;
}

int pickMeasurementColumnSet(int priority, const std::function<bool(const char*)>& hasColumn)
{
    // With priority 3 and a list that has RGB_R and CMYK_C but no LAB_L, this test fails and the
    // scan returns 0.
    if (priority >= 0 && priority < int(kMeasurementColumnSets.size()) &&
        hasColumn(kMeasurementColumnSets[size_t(priority)].firstColumn))
        return priority;
    for (size_t i = 0; i < kMeasurementColumnSets.size(); ++i) {
        if (hasColumn(kMeasurementColumnSets[i].firstColumn))
            return int(i);
    }
    return -1;
}

QStringList measurementColumns(ColorSpaceCode space)
{
    switch (space) {
    case SpaceSig::Rgb:
        return {QStringLiteral("RGB_R"), QStringLiteral("RGB_G"), QStringLiteral("RGB_B")};
    case SpaceSig::Xyz:
        return {QStringLiteral("XYZ_X"), QStringLiteral("XYZ_Y"), QStringLiteral("XYZ_Z")};
    case SpaceSig::Lab:
        return {QStringLiteral("LAB_L"), QStringLiteral("LAB_A"), QStringLiteral("LAB_B")};
    case SpaceSig::Gray:
        return {QStringLiteral("GRAY")};
    case SpaceSig::Cmyk:
        return {QStringLiteral("CMYK_C"), QStringLiteral("CMYK_M"), QStringLiteral("CMYK_Y"),
                QStringLiteral("CMYK_K")};
    default:
        break;
    }
    QStringList columns;
    // A count of 0 leaves the list empty, which makeListColor takes as a failure.
    const int channels = colorantCount(space);
    for (int i = 0; i < channels; ++i)
        columns << colorantColumnName(space, i);
    return columns;
}

QString colorantColumnName(ColorSpaceCode space, int index)
{
    return QStringLiteral("%1CLR_%2").arg(ColorSpaceChannels(space)).arg(index + 1);
}

double listValueToEngine(ColorSpaceCode space, double value)
{
    if (space == SpaceSig::Rgb || space == SpaceSig::Gray)
        return value / 255.0;
    if (space == SpaceSig::Xyz)
        return value / 100.0;
    return value;
}

double engineToListValue(ColorSpaceCode space, double value, bool clip)
{
    // The limits are in engine units, so clipping comes before scaling: an RGB value of 1.2 is
    // written as 255 with clip and as 306 without.
    if (clip) {
        // std::clamp keeps a NaN as it is: it stays a NaN in the file.
        if (isUnitSpace(space))
            value = std::clamp(value, 0.0, 1.0);
        else if (space == SpaceSig::Cmyk || colorantCount(space) > 0)
            value = std::clamp(value, 0.0, 100.0);
    }
    if (space == SpaceSig::Rgb || space == SpaceSig::Gray)
        return value * 255.0;
    if (space == SpaceSig::Xyz)
        return value * 100.0;
    return value;
}
