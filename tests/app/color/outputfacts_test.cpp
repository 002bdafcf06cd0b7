// What the options dialog reads of an output profile: header fields, the
// three device-link tables, the size that would be embedded and the
// standard space, for files, keywords and names that open nothing.
#include "colorsupport.h"
#include "color/entryfixtures.h"

#include "color/outputfacts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace cms;

// Runs readOutputProfileFacts over a table of names and compares each field of the result. A row
// gives either a builder, whose bytes are written to a file in a temporary folder, or a name
// passed on as it stands: a keyword, an empty string or a path that does not exist. Both kinds
// then take the same road through one parameterised test. Two plain tests add the null profile and
// the size of the fixture with sampled curves.
struct FactsCase {
    const char* name;
    QByteArray (*bytes)();  // null: file is a keyword or missing
    const char* keyword;    // the name when bytes is null
    bool readable;
    ProfileClass deviceClass;
    ColorSpaceCode colorSpace;
    ColorSpaceCode pcs;
    uint32_t headerIntent;
    bool b0, b1, b2;
    StandardSpace standard;
    int size;  // -1: the file's size; -2: more than 0
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const FactsCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutputFacts : public testing::TestWithParam<FactsCase> {
protected:
    // Runs before the first row, because the builders in the table are called inside the test body
    // and use the color engine.
    static void SetUpTestSuite() { apptest::ensureColorEngine(); }
};

TEST_P(OutputFacts, ReadFromTheHeaderTagsAndSize)
{
    const FactsCase& c = GetParam();
    QTemporaryDir dir;
    QString name = QString::fromLatin1(c.keyword);
    QByteArray bytes;
    // A row without a builder skips this block: name stays the keyword and bytes stays empty, so
    // such a row cannot use size -1.
    if (c.bytes) {
        bytes = c.bytes();
        ASSERT_FALSE(bytes.isEmpty());
        name = dir.filePath(QStringLiteral("profile.icc"));
        // The file object ends with this block, which closes it and flushes its buffer before the
        // facts are read from the same path.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const OutputProfileFacts facts = readOutputProfileFacts(name);
    ASSERT_EQ(facts.readable, c.readable);
    // An unreadable row stops here; its class, spaces and tables only fill the columns and are not
    // compared.
    if (!c.readable) {
        EXPECT_EQ(facts.byteSize, 0);
        EXPECT_FALSE(facts.isDeviceLink());
        return;
    }
    EXPECT_EQ(facts.deviceClass, c.deviceClass);
    EXPECT_EQ(facts.colorSpace, c.colorSpace);
    EXPECT_EQ(facts.pcs, c.pcs);
    EXPECT_EQ(facts.headerIntent, c.headerIntent);
    EXPECT_EQ(facts.hasAToB0, c.b0);
    EXPECT_EQ(facts.hasAToB1, c.b1);
    EXPECT_EQ(facts.hasAToB2, c.b2);
    EXPECT_EQ(facts.standard, c.standard);
    EXPECT_EQ(facts.isDeviceLink(), c.deviceClass == ProfileClass::Link);
    // With -1 the expected size is that of the bytes written above. The row lab_keyword carries a
    // real 0 and lands in the last branch: that keyword is readable but reports no size.
    if (c.size == -1)
        EXPECT_EQ(facts.byteSize, bytes.size());
    else if (c.size == -2)
        EXPECT_GT(facts.byteSize, 0);
    else
        EXPECT_EQ(facts.byteSize, c.size);
}

QByteArray srgbFile()
{
    return apptest::serialised(BuildSrgbProfile());
}
QByteArray plainRgb()
{
    return entrytest::plainRgbProfile(QStringLiteral("plain"));
}
QByteArray largeRgb()
{
    return entrytest::plainRgbProfile(QStringLiteral("large"), 20000);
}
QByteArray gray()
{
    return entrytest::grayProfile(QStringLiteral("gray"));
}
QByteArray cmyk()
{
    return entrytest::cmykProfile(QStringLiteral("cmyk"));
}
QByteArray lab()
{
    return entrytest::labProfile(QStringLiteral("lab"));
}
// The header intent (1) and the table number (0) differ on purpose, so a reader that took one from
// the other would fail. linkB1Only is the mirror case, intent 0 with only table 1.
QByteArray linkB0Intent1()
{
    return entrytest::rgbLinkWithIntent(QStringLiteral("b0 1"), 1, false);
}
QByteArray linkB1Only()
{
    return entrytest::rgbLinkWithIntent(QStringLiteral("b1"), 0, true);
}
QByteArray rgbToCmyk()
{
    return entrytest::rgbToCmykLink(QStringLiteral("to cmyk"));
}
// This file exists and opens, so it can only be refused because of its content, unlike the row
// with the missing path.
QByteArray notAProfile()
{
    return QByteArrayLiteral("this is no profile at all, only text that is long enough");
}

constexpr ProfileClass kMntr = ProfileClass::Display;
constexpr ProfileClass kLink = ProfileClass::Link;
constexpr ColorSpaceCode kRgb = SpaceSig::Rgb;
constexpr ColorSpaceCode kGray = SpaceSig::Gray;
constexpr ColorSpaceCode kCmyk = SpaceSig::Cmyk;
constexpr ColorSpaceCode kLab = SpaceSig::Lab;
constexpr ColorSpaceCode kXyz = SpaceSig::Xyz;

// The last argument turns the name column into the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, OutputFacts,
    testing::Values(
        FactsCase{"srgb_file", srgbFile, nullptr, true, kMntr, kRgb, kXyz, 0, false, false, false,
                  StandardSpace::Srgb, -1},
        FactsCase{"srgb_keyword", nullptr, "*srgb", true, kMntr, kRgb, kXyz, 0, false, false, false,
                  StandardSpace::Srgb, -2},
        FactsCase{"argb_keyword", nullptr, "*argb", true, kMntr, kRgb, kXyz, 0, false, false, false,
                  StandardSpace::AdobeRgb1998, -2},
        FactsCase{"plain_rgb", plainRgb, nullptr, true, kMntr, kRgb, kXyz, 0, false, false, false,
                  StandardSpace::Other, -1},
        FactsCase{"large_rgb", largeRgb, nullptr, true, kMntr, kRgb, kXyz, 0, false, false, false,
                  StandardSpace::Other, -1},
        FactsCase{"gray", gray, nullptr, true, kMntr, kGray, kXyz, 0, false, false, false,
                  StandardSpace::Other, -1},
        FactsCase{"cmyk", cmyk, nullptr, true, ProfileClass::Output, kCmyk, kLab, 0, true, true, true,
                  StandardSpace::Other, -1},
        FactsCase{"lab", lab, nullptr, true, ProfileClass::Abstract, kLab, kLab, 0, true, false, false,
                  StandardSpace::Other, -1},
        FactsCase{"lab_keyword", nullptr, "*lab", true, ProfileClass::Abstract, kLab, kLab, 0, true,
                  false, false, StandardSpace::Other, 0},
        FactsCase{"link_a2b0_intent1", linkB0Intent1, nullptr, true, kLink, kRgb, kRgb, 1, true, false,
                  false, StandardSpace::Other, -1},
        FactsCase{"link_a2b1_only", linkB1Only, nullptr, true, kLink, kRgb, kRgb, 0, false, true, false,
                  StandardSpace::Other, -1},
        FactsCase{"link_rgb_to_cmyk", rgbToCmyk, nullptr, true, kLink, kRgb, kCmyk, 0, true, false,
                  false, StandardSpace::Other, -1},
        FactsCase{"empty_name", nullptr, "", false, kMntr, {}, {}, 0, false, false, false,
                  StandardSpace::Other, 0},
        FactsCase{"missing_file", nullptr, "/nonexistent/palavex/profile.icc", false, kMntr, {}, {}, 0,
                  false, false, false, StandardSpace::Other, 0},
        FactsCase{"no_profile", notAProfile, nullptr, false, kMntr, {}, {}, 0, false, false, false,
                  StandardSpace::Other, 0},
        FactsCase{"bypass_keyword", nullptr, "*bypass", false, kMntr, {}, {}, 0, false, false, false,
                  StandardSpace::Other, 0}),
    [](const testing::TestParamInfo<FactsCase>& info) { return std::string(info.param.name); });

// The size passed in, 1234, must not show in the result: an unreadable profile reports 0.
TEST(OutputFacts, NullProfileIsUnreadable)
{
    const OutputProfileFacts facts = outputProfileFacts(nullptr, 1234);
    EXPECT_FALSE(facts.readable);
    EXPECT_EQ(facts.byteSize, 0);
}

TEST(OutputFacts, LargeCurvesMakeAProfileAboveTheBigMark)
{
    // Three different curves of 20000 entries at two bytes each take 3 * 20000 * 2 = 120000 bytes,
    // which is above 102400 (100 * 1024) before any other tag is counted.
    EXPECT_GT(entrytest::plainRgbProfile(QStringLiteral("large"), 20000).size(), 102400);
}

}  // namespace
