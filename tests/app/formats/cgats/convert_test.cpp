// The CGATS/IT8 list converter run as a job: processJob with its settings in
// a temporary file, lists written as texts, outputs read back with the
// engine's CGATS reader and as text.
#include "colorsupport.h"
#include "formats/cgats/fixtures.h"
#include "support.h"

#include "color/profiles.h"
#include "convert/worker.h"
#include "formats/cgats/columns.h"
#include "formats/cgats/rows.h"
#include "settings/settings.h"

#include "engine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace apptest;
using namespace cms;
using namespace listtest;

namespace {

const QStringList kRgbLab = {QStringLiteral("SAMPLE_ID"), QStringLiteral("RGB_R"),
                             QStringLiteral("RGB_G"),     QStringLiteral("RGB_B"),
                             QStringLiteral("LAB_L"),     QStringLiteral("LAB_A"),
                             QStringLiteral("LAB_B")};
const QStringList kRgb = {QStringLiteral("SAMPLE_ID"), QStringLiteral("RGB_R"),
                          QStringLiteral("RGB_G"), QStringLiteral("RGB_B")};
const QStringList kLab = {QStringLiteral("SAMPLE_ID"), QStringLiteral("LAB_L"),
                          QStringLiteral("LAB_A"), QStringLiteral("LAB_B")};
const QStringList kNamed = {QStringLiteral("SAMPLE_ID"), QStringLiteral("NAME")};

class CgatsConvert : public ListJobs {
protected:
    // The source list.cgats converted; expects it Done.
    CgatsOutput convertList(const QByteArray& text)
    {
        auto job = convert(text, QStringLiteral("list.cgats"));
        EXPECT_EQ(job->status(), JobStatus::Done) << messageOf(job);
        EXPECT_EQ(job->formatId(), int(FileFormat::Cgats));
        return readCgatsOutput(outputPath(QStringLiteral("list.cgats")));
    }
    void expectFailed(const QByteArray& text, const QString& message)
    {
        ListJobs::expectFailed(QStringLiteral("list.cgats"), text, message);
    }
    QString unsupported() const
    {
        return QStringLiteral("Unsupported format variant '%1'")
            .arg(sourcePath(QStringLiteral("list.cgats")));
    }
};

TEST_F(CgatsConvert, TheConverterServesCgatsJobs)
{
    EXPECT_NE(converterFor(FileFormat::Cgats), nullptr);
    const CgatsOutput out = convertList(rgbCgatsList(20));
    EXPECT_TRUE(out.loaded);
    EXPECT_EQ(out.numberOfSets, 20);
    EXPECT_EQ(out.rows.size(), 20);
}

// The header of every output: the program's texts and the output profile's
// description, the comment, the counts, and the columns of its space.
TEST_F(CgatsConvert, OutputHeaderAndColumns)
{
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    const CgatsOutput out = convertList(rgbCgatsList(3));
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.manufacturer, QStringLiteral("Varnelo"));
    EXPECT_EQ(out.originator, QStringLiteral("Color Palavex"));
    EXPECT_EQ(out.descriptor, descriptionOf(srgb.get()));
    EXPECT_FALSE(out.descriptor.isEmpty());
    EXPECT_TRUE(out.text.contains("#\n# Data follows\n#\n")) << out.text.toStdString();
    EXPECT_EQ(out.numberOfFields, 4);
    EXPECT_EQ(out.columns, kRgb);
}

// Every output space with columns gets its own, named lists a NAME column
// after SAMPLE_ID; the values are scaled to the file's ranges.
TEST_F(CgatsConvert, OutputSpaces)
{
    writeDeviceProfile(path(QStringLiteral("icc/six.icc")), FourCC("MCH6"), 6);
    set("icc/output_dir", path(QStringLiteral("icc")));
    const struct {
        const char* profile;
        QStringList columns;
        const char* probe;  // a column of white's output
        double white;       // its value, within 1 %
    } cases[] = {
        {"*srgb", kRgb, "RGB_G", 255},
        {"*lab", kLab, "LAB_L", 100},
        {"*xyz",
         {QStringLiteral("SAMPLE_ID"), QStringLiteral("XYZ_X"), QStringLiteral("XYZ_Y"),
          QStringLiteral("XYZ_Z")},
         "XYZ_Y",
         100},
        {"*gray22", {QStringLiteral("SAMPLE_ID"), QStringLiteral("GRAY")}, "GRAY", 255},
        {"*swop",
         {QStringLiteral("SAMPLE_ID"), QStringLiteral("CMYK_C"), QStringLiteral("CMYK_M"),
          QStringLiteral("CMYK_Y"), QStringLiteral("CMYK_K")},
         "CMYK_K",
         0},
        {"six.icc",
         {QStringLiteral("SAMPLE_ID"), QStringLiteral("6CLR_1"), QStringLiteral("6CLR_2"),
          QStringLiteral("6CLR_3"), QStringLiteral("6CLR_4"), QStringLiteral("6CLR_5"),
          QStringLiteral("6CLR_6")},
         "6CLR_6",
         100},
    };
    const QByteArray white = cgatsText(kRgb, {{"W", "255", "255", "255"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        set("icc/output_prf", QString::fromLatin1(c.profile));
        const CgatsOutput out = convertList(white);
        EXPECT_TRUE(out.loaded);
        EXPECT_EQ(out.columns, c.columns);
        EXPECT_EQ(out.numberOfFields, c.columns.size());
        EXPECT_NEAR(out.number(QStringLiteral("W"), QLatin1String(c.probe)), c.white, 1.0);
    }
}

// "lists/priority" picks the set when the list has it, else the first set
// of the table the list has; values outside 0..5 read as 0.
TEST_F(CgatsConvert, ColumnSetByPriority)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    // White as RGB, mid grey as Lab.
    const QByteArray both = cgatsText(kRgbLab, {{"A1", "255", "255", "255", "50", "0", "0"}});
    const QByteArray cmykOnly =
        cgatsText({QStringLiteral("SAMPLE_ID"), QStringLiteral("CMYK_C"), QStringLiteral("CMYK_M"),
                   QStringLiteral("CMYK_Y"), QStringLiteral("CMYK_K")},
                  {{"A1", "0", "0", "0", "100"}});
    const struct {
        const char* name;
        const QByteArray* list;
        int priority;
        double lightness;  // of the output, within 1
    } cases[] = {
        {"RGB and Lab, priority 0: RGB", &both, 0, 100},
        {"RGB and Lab, priority 3: Lab", &both, 3, 50},
        {"RGB and Lab, priority 1 (absent): the first present, RGB", &both, 1, 100},
        {"priority 9 reads as 0", &both, 9, 100},
        {"priority -1 reads as 0", &both, -1, 100},
        {"CMYK only, priority 0: CMYK", &cmykOnly, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("lists/priority", c.priority);
        const CgatsOutput out = convertList(*c.list);
        const double l = out.number(QStringLiteral("A1"), QStringLiteral("LAB_L"));
        if (c.lightness >= 0)
            EXPECT_NEAR(l, c.lightness, 1.0);
        else
            EXPECT_LT(l, 40.0);  // full black ink
    }
}

// Each input space is read with its own columns and scaling: white in each
// is white in Lab.
TEST_F(CgatsConvert, InputSpaces)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    const struct {
        const char* name;
        QStringList columns;
        QStringList white;
    } cases[] = {
        {"RGB 0..255", kRgb, {"W", "255", "255", "255"}},
        {"Gray 0..255", {QStringLiteral("SAMPLE_ID"), QStringLiteral("GRAY")}, {"W", "255"}},
        {"XYZ 0..100",
         {QStringLiteral("SAMPLE_ID"), QStringLiteral("XYZ_X"), QStringLiteral("XYZ_Y"),
          QStringLiteral("XYZ_Z")},
         {"W", "96.42", "100", "82.49"}},
        {"Lab as it is", kLab, {"W", "100", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CgatsOutput out = convertList(cgatsText(c.columns, {c.white}));
        EXPECT_NEAR(out.number(QStringLiteral("W"), QStringLiteral("LAB_L")), 100.0, 0.5);
        EXPECT_NEAR(out.number(QStringLiteral("W"), QStringLiteral("LAB_A")), 0.0, 0.5);
    }
    // An IT8.7 sheet type reads as well.
    const CgatsOutput it8 = convertList(cgatsText(kLab, {{"W", "50", "10", "-10"}}, "IT8.7/2"));
    EXPECT_NEAR(it8.number(QStringLiteral("W"), QStringLiteral("LAB_A")), 10.0, 0.5);
}

// Without "lists/clip_gamut" the values leave 0..255 as the transform gives
// them; with it they stay inside. Lab is never clipped.
TEST_F(CgatsConvert, ClipGamut)
{
    // Saturated green of the Adobe-like space is outside sRGB; 300 and -20
    // are outside 0..255 from the start (sRGB to sRGB copies them).
    set("icc/rgb_prf", QStringLiteral("*argb"));
    const QByteArray wide = cgatsText(kRgb, {{"G", "0", "255", "0"}});
    const QByteArray outside = cgatsText(kRgb, {{"X", "300", "-20", "128"}});
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        set("lists/clip_gamut", clip);
        set("icc/rgb_prf", QStringLiteral("*argb"));
        const CgatsOutput green = convertList(wide);
        const double red = green.number(QStringLiteral("G"), QStringLiteral("RGB_R"));
        const double greenValue = green.number(QStringLiteral("G"), QStringLiteral("RGB_G"));
        if (clip) {
            EXPECT_GE(red, 0.0);
            EXPECT_LE(greenValue, 255.0);
        } else {
            EXPECT_TRUE(red < 0.0 || greenValue > 255.0) << red << " " << greenValue;
        }

        set("icc/rgb_prf", QStringLiteral("*srgb"));
        const CgatsOutput out = convertList(outside);
        EXPECT_EQ(out.cell(QStringLiteral("X"), QStringLiteral("RGB_R")),
                  clip ? QStringLiteral("255") : QStringLiteral("300"));
        EXPECT_EQ(out.cell(QStringLiteral("X"), QStringLiteral("RGB_G")),
                  clip ? QStringLiteral("0") : QStringLiteral("-20"));
        EXPECT_EQ(out.cell(QStringLiteral("X"), QStringLiteral("RGB_B")), QStringLiteral("128"));

        set("icc/output_prf", QStringLiteral("*lab"));
        const CgatsOutput lab = convertList(cgatsText(kLab, {{"L", "53.24", "-20.5", "110.123"}}));
        EXPECT_EQ(lab.cell(QStringLiteral("L"), QStringLiteral("LAB_L")), QStringLiteral("53.24"));
        EXPECT_EQ(lab.cell(QStringLiteral("L"), QStringLiteral("LAB_A")), QStringLiteral("-20.5"));
        EXPECT_EQ(lab.cell(QStringLiteral("L"), QStringLiteral("LAB_B")), QStringLiteral("110.1"));
        set("icc/output_prf", QStringLiteral("*srgb"));
    }
}

// Colour names of the "*named" profile, in any case, alone or with its
// prefix and suffix; the output's NAME is the upper-case form of the cell.
// Sets whose name is empty or unknown are left out.
TEST_F(CgatsConvert, NamedColours)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const CgatsOutput out = convertList(cgatsText(kNamed, {
                                                              {"N1", "\"varnelo 100\""},
                                                              {"N2", "101"},
                                                              {"N3", "\"Varnelo 102 c\""},
                                                              {"N4", "\"102 C\""},
                                                              {"N5", "unknown"},
                                                              {"N6", "\"\""},
                                                          }));
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.columns,
              (QStringList{QStringLiteral("SAMPLE_ID"), QStringLiteral("NAME"),
                           QStringLiteral("CMYK_C"), QStringLiteral("CMYK_M"),
                           QStringLiteral("CMYK_Y"), QStringLiteral("CMYK_K")}));
    EXPECT_EQ(out.numberOfFields, 6);
    EXPECT_EQ(out.numberOfSets, 4);
    ASSERT_EQ(out.rows.size(), 4);
    EXPECT_EQ(out.cell(QStringLiteral("N1"), QStringLiteral("NAME")),
              QStringLiteral("\"VARNELO 100\""));
    EXPECT_EQ(out.cell(QStringLiteral("N2"), QStringLiteral("NAME")), QStringLiteral("101"));
    EXPECT_EQ(out.cell(QStringLiteral("N3"), QStringLiteral("NAME")),
              QStringLiteral("\"VARNELO 102 C\""));
    // Colours 100 and 101 differ; two names of 102 give the same values.
    auto inks = [&out](const char* patch) {
        QStringList values;
        for (const char* column : {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"})
            values << out.cell(QLatin1String(patch), QLatin1String(column));
        return values;
    };
    EXPECT_NE(inks("N1"), inks("N2"));
    for (const char* column : {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}) {
        const double value = out.number(QStringLiteral("N3"), QLatin1String(column));
        EXPECT_EQ(value, out.number(QStringLiteral("N4"), QLatin1String(column)));
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 100.0);
    }
}

// A named colour converts as its Lab would: spot colour 100 is Lab 25, -64,
// -63 (the resource's first colour).
TEST_F(CgatsConvert, NamedColourConvertsAsItsLab)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    const CgatsOutput named = convertList(cgatsText(kNamed, {{"N", "100"}}));
    EXPECT_NEAR(named.number(QStringLiteral("N"), QStringLiteral("LAB_L")), 25.0, 0.5);
    EXPECT_NEAR(named.number(QStringLiteral("N"), QStringLiteral("LAB_A")), -64.0, 0.5);
    EXPECT_NEAR(named.number(QStringLiteral("N"), QStringLiteral("LAB_B")), -63.0, 0.5);
}

// Sets without SAMPLE_ID are left out; NUMBER_OF_SETS counts the sets
// written and no row is left empty.
TEST_F(CgatsConvert, SkippedSetsLeaveNoEmptyRows)
{
    const CgatsOutput out = convertList(cgatsText(kRgb, {
                                                            {"A1", "1", "2", "3"},
                                                            {"\"\"", "4", "5", "6"},
                                                            {"A3", "7", "8", "9"},
                                                            {"\"\"", "10", "11", "12"},
                                                        }));
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.numberOfSets, 2);
    ASSERT_EQ(out.rows.size(), 2);
    for (const QStringList& row : out.rows) {
        EXPECT_EQ(row.size(), 4);
        EXPECT_FALSE(row.contains(QStringLiteral("\"\""))) << row.join(' ').toStdString();
    }
    EXPECT_EQ(out.cell(QStringLiteral("A3"), QStringLiteral("RGB_B")), QStringLiteral("9"));
}

// Cells are found by SAMPLE_ID without regard to case: two sets of one name
// would both read the first one's values, and the second could not be
// written. Such a list is refused before anything is written.
TEST_F(CgatsConvert, RepeatedSampleIdIsRefused)
{
    const struct {
        const char* name;
        QByteArray list;
    } cases[] = {
        {"same name", cgatsText(kRgb, {{"A1", "1", "2", "3"}, {"A1", "4", "5", "6"}})},
        {"differs in case", cgatsText(kRgb, {{"A1", "1", "2", "3"}, {"a1", "4", "5", "6"}})},
        // Without a SAMPLE_ID column the first column names the sets.
        {"no SAMPLE_ID column",
         cgatsText({QStringLiteral("RGB_R"), QStringLiteral("RGB_G"), QStringLiteral("RGB_B")},
                   {{"0", "1", "2"}, {"0", "4", "5"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailed(c.list, unsupported());
    }
    // Under the copy policy the list is copied as it is.
    set("lists/unhandled", 2);
    auto job = convert(cases[0].list, QStringLiteral("list.cgats"));
    EXPECT_EQ(job->status(), JobStatus::Done);
    EXPECT_EQ(readFile(outputPath(QStringLiteral("list.cgats"))), cases[0].list);
}

// A list of which no set converts cannot be written: the engine reads no
// document without sets.
TEST_F(CgatsConvert, NothingConvertedFails)
{
    expectFailed(cgatsText(kNamed, {{"N1", "unknown"}, {"N2", "\"\""}}), unsupported());
}

TEST_F(CgatsConvert, RefusedLists)
{
    const QString unrecognized = QStringLiteral("Unrecognized file format");
    QByteArray withNul = rgbCgatsList(3);
    withNul.insert(withNul.indexOf("A2"), QByteArray(1, '\0'));
    const struct {
        const char* name;
        QByteArray list;
    } cases[] = {
        {"NUMBER_OF_SETS that lies", cgatsText(kRgb, {{"A1", "1", "2", "3"}}, "CGATS.17", 3)},
        {"a NUL byte among the data", withNul},
        {"no CGATS at all", "CGATS.17 words\nand more words than a header has\n"},
        {"no known column set",
         cgatsText({QStringLiteral("SAMPLE_ID"), QStringLiteral("D_RED")}, {{"A1", "1.2"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailed(c.list, unrecognized);
    }
}

// The rows themselves: numbers printed with "%.4g", patches named one after
// the other, a row of an output without the columns refused.
TEST(CgatsRows, WrittenAndReadBack)
{
    ensureColorEngine();
    ProfilePtr lab(openProfile(QStringLiteral("*lab")));
    CgatsHandle* document = nullptr;
    ASSERT_TRUE(newOutputCgats(&document, SpaceSig::Lab, 2, lab.get(), false));
    const double first[3] = {53.24, -0.0001234, 10};
    const double second[3] = {0.123456, 1e6, -128};
    EXPECT_TRUE(writeCgatsRow(document, SpaceSig::Lab, first, "P1", QByteArray(), true));
    EXPECT_TRUE(writeCgatsRow(document, SpaceSig::Lab, second, "P2", QByteArray(), true));
    // Every set is named: a third has no row.
    EXPECT_FALSE(writeCgatsRow(document, SpaceSig::Lab, second, "P3", QByteArray(), true));
    EXPECT_STREQ(GetCgatsCellText(document, "P1", "LAB_L"), "53.24");
    EXPECT_STREQ(GetCgatsCellText(document, "P1", "LAB_A"), "-0.0001234");
    EXPECT_STREQ(GetCgatsCellText(document, "P2", "LAB_L"), "0.1235");
    EXPECT_STREQ(GetCgatsCellText(document, "P2", "LAB_A"), "1e+06");

    double values[3] = {};
    QByteArray patch;
    EXPECT_TRUE(readCgatsRow(document, 1, SpaceSig::Lab, values, &patch));
    EXPECT_EQ(patch, QByteArray("P2"));
    EXPECT_DOUBLE_EQ(values[2], -128);
    FreeCgatsHandle(document);

    // Counts are whole numbers, not "%.4g" ones.
    ASSERT_TRUE(newOutputCgats(&document, SpaceSig::Lab, 12345, lab.get(), true));
    EXPECT_STREQ(GetCgatsPropertyText(document, "NUMBER_OF_SETS"), "12345");
    EXPECT_STREQ(GetCgatsPropertyText(document, "NUMBER_OF_FIELDS"), "5");
    FreeCgatsHandle(document);

    EXPECT_FALSE(newOutputCgats(&document, SpaceSig::YCbCr, 2, lab.get(), false));
    EXPECT_EQ(document, nullptr);
}

// A profile description that no header value could hold as it is (a line
// break, both quote marks) is written so that the document saves and reads
// back.
TEST(CgatsRows, DescriptorOfAnyProfileIsWritten)
{
    ensureColorEngine();
    ProfilePtr srgb(openProfile(QStringLiteral("*srgb")));
    ASSERT_TRUE(setProfileDescription(srgb.get(), QStringLiteral("Line one\nsays \"two\" isn't")));
    CgatsHandle* document = nullptr;
    ASSERT_TRUE(newOutputCgats(&document, SpaceSig::Rgb, 1, srgb.get(), false));
    const double values[3] = {0.5, 0.25, 1};
    ASSERT_TRUE(writeCgatsRow(document, SpaceSig::Rgb, values, "P1", QByteArray(), false));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.cgats"));
    EXPECT_TRUE(SaveCgatsFile(document, QFile::encodeName(path).constData()));
    FreeCgatsHandle(document);
    const CgatsOutput out = readCgatsOutput(path);
    EXPECT_TRUE(out.loaded);
    EXPECT_EQ(out.descriptor, QStringLiteral("Line one says 'two' isn't"));
    EXPECT_EQ(out.cell(QStringLiteral("P1"), QStringLiteral("RGB_G")), QStringLiteral("63.75"));
}

// A patch name the engine's 1023-byte buffer would cut names no row.
TEST(CgatsRows, OverlongPatchNameIsNoKey)
{
    const QByteArray longName(1100, 'p');
    const QByteArray text = cgatsText(kRgb, {{QString::fromLatin1(longName), "1", "2", "3"},
                                             {"short", "4", "5", "6"}});
    CgatsHandle* document = LoadCgatsMemory(nullptr, text.constData(), uint32_t(text.size()));
    ASSERT_NE(document, nullptr);
    QByteArray name;
    EXPECT_FALSE(cgatsPatchName(document, 0, &name));
    EXPECT_TRUE(cgatsPatchName(document, 1, &name));
    EXPECT_EQ(name, QByteArray("short"));
    FreeCgatsHandle(document);
}

}  // namespace
