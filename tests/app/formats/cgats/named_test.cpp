// Colour names as the list converters look them up, in a list made here.
#include "formats/cgats/columns.h"
#include "formats/cgats/named.h"

#include "engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

using namespace cms;

// Lets unique_ptr release the list even when a failed ASSERT leaves the test early.
struct ListFreer {
    void operator()(NamedColorList* list) const { DestroyNamedColorList(list); }
};

TEST(NamedColorLookup, FormsInListOrder)
{
    std::unique_ptr<NamedColorList, ListFreer> list(
        NewNamedColorList(nullptr, 4, 0, "Pantone ", " c"));
    ASSERT_NE(list, nullptr);
    // Only names matter here, so the colours have no values. The order of adding gives the indices
    // 0 to 3 expected below.
    for (const char* name : {"185", "Gr\xC3\xBCn", "pantone 185", "186"})
        ASSERT_TRUE(AddNamedColor(list.get(), name, nullptr, nullptr));

    // Index -1 means not found. Colour 2 is reached only with the prefix put before its own name,
    // since its bare name is already a form of colour 0. "185" is asked twice to show that queries
    // in between change nothing.
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"185", 0},
        {"PANTONE 185", 0},  // colour 2's own name, but colour 0 has the form first
        {"185 C", 0},
        {"PANTONE 185 C", 0},
        {"PANTONE  185", -1},  // the affixes' own blanks are not part of the forms
        {"GR\xC3\x9CN", 1},    // Unicode upper case
        {"PANTONE PANTONE 185", 2},
        {"186 C", 3},
        {"185", 0},
        {"pantone 185", -1},  // the text is upper case already
        {"", -1},
        {"187", -1},
    };
    // The prepared lookup and the one-off search must agree on every text.
    const NamedColorLookup lookup(list.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookup.find(QString::fromUtf8(c.text)), c.index);
        EXPECT_EQ(findNamedColor(list.get(), QString::fromUtf8(c.text)), c.index);
    }
    EXPECT_EQ(NamedColorLookup(nullptr).find(QStringLiteral("185")), -1);
}

TEST(MeasurementColumns, SetsNamesAndScaling)
{
    // The index counts from 0 and the column name from 1. The last character of MCHF is a
    // hexadecimal digit, so it gives 15 colorants.
    EXPECT_EQ(colorantColumnName(FourCC("6CLR"), 0), QStringLiteral("6CLR_1"));
    EXPECT_EQ(colorantColumnName(FourCC("MCHF"), 14), QStringLiteral("15CLR_15"));
    EXPECT_EQ(measurementColumns(FourCC("MCH2")),
              (QStringList{QStringLiteral("2CLR_1"), QStringLiteral("2CLR_2")}));
    for (uint32_t space : {SpaceSig::YCbCr, SpaceSig::Cmy, SpaceSig::Hsv, FourCC("MCH1"),
                           FourCC("nmcl")})
        EXPECT_TRUE(measurementColumns(space).isEmpty()) << space;

    auto has = [](std::initializer_list<const char*> columns) {
        // Capturing the initializer_list copies no elements: its array lives until the end of the
        // full expression, so each predicate must be used in the expression that makes it.
        return [columns](const char* column) {
            for (const char* c : columns)
                if (std::strcmp(c, column) == 0)
                    return true;
            return false;
        };
    };
    // The first argument is the preferred set, taken when its columns are there. Otherwise another
    // set is found: preference 1 without CMYK columns gives 4, the XYZ set, ahead of NAME. Names
    // come last, and -1 means no set at all.
    EXPECT_EQ(pickMeasurementColumnSet(3, has({"RGB_R", "LAB_L"})), 3);
    EXPECT_EQ(pickMeasurementColumnSet(0, has({"RGB_R", "LAB_L"})), 0);
    EXPECT_EQ(pickMeasurementColumnSet(1, has({"XYZ_X", "NAME"})), 4);
    EXPECT_EQ(pickMeasurementColumnSet(0, has({"NAME"})), kNamedColumnSet);
    EXPECT_EQ(pickMeasurementColumnSet(0, has({"D_RED"})), -1);

    // RGB and Gray scale by 255 (1.2 becomes 306), XYZ by 100, while Lab, CMYK and 6CLR keep their
    // numbers. Clipping leaves Lab alone.
    const struct {
        uint32_t space;
        double engine, clipped, unclipped;
    } cases[] = {
        {SpaceSig::Rgb, 1.2, 255, 306},     {SpaceSig::Gray, -0.1, 0, -25.5},
        {SpaceSig::Xyz, 1.1, 100, 110},     {SpaceSig::Lab, -130, -130, -130},
        {SpaceSig::Cmyk, 120, 100, 120},    {FourCC("6CLR"), -5, 0, -5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(engineToListValue(c.space, c.engine, true), c.clipped) << c.space;
        EXPECT_DOUBLE_EQ(engineToListValue(c.space, c.engine, false), c.unclipped) << c.space;
        // The way back starts from the unclipped value, because clipping loses the original: 306 /
        // 255 is 1.2 again, but 255 would give 1.
        EXPECT_DOUBLE_EQ(listValueToEngine(c.space, c.unclipped), c.engine) << c.space;
    }
}

}  // namespace
