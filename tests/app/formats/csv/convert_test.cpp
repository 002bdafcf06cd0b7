// The CSV list converter run as a job: processJob with its settings in a
// temporary file, lists written as texts, outputs read back as text and
// with the converter's own reader.
#include "formats/cgats/fixtures.h"
#include "support.h"

#include "convert/worker.h"
#include "formats/csv/convert.h"
#include "formats/csv/reader.h"
#include "formats/csv/rows.h"
#include "settings/settings.h"

#include "engine.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace listtest;

namespace {

const QString kName = QStringLiteral("list.csv");

// The output is written in text mode: its lines end as the platform's do.
#ifdef Q_OS_WIN
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
#else
const QByteArray kLineEnd = QByteArrayLiteral("\n");
#endif

class CsvConvert : public ListJobs {
protected:
    // The source list.csv converted; expects it Done, with every line
    // ended by the platform's line end, and returns the output's text with
    // its line ends as "\n".
    QByteArray convertList(const QByteArray& text)
    {
        auto job = convert(text, kName);
        EXPECT_EQ(job->status(), JobStatus::Done) << messageOf(job);
        EXPECT_EQ(job->formatId(), int(FileFormat::Csv));
        QByteArray out = readFile(outputPath(kName));
        EXPECT_EQ(out.count(kLineEnd), out.count('\n'));
        EXPECT_TRUE(out.endsWith(kLineEnd));
        return out.replace(kLineEnd, "\n");
    }
    CsvRows outputRows()
    {
        CsvRows rows;
        EXPECT_TRUE(readCsv(outputPath(kName), &rows));
        return rows;
    }
    void expectFailed(const QByteArray& text, const QString& message)
    {
        ListJobs::expectFailed(kName, text, message);
    }
    QString withSource(const char* message) const
    {
        return QStringLiteral("%1 '%2'").arg(QLatin1String(message), sourcePath(kName));
    }
};

TEST_F(CsvConvert, TheConverterServesCsvJobs)
{
    EXPECT_NE(converterFor(FileFormat::Csv), nullptr);
    convertList(rgbCsvList(20));
    EXPECT_EQ(outputRows().size(), 21);
}

// The header in quotes, each cell followed by a comma; numbers fixed with
// three decimals; the platform's line end.
TEST_F(CsvConvert, OutputText)
{
    const QByteArray out = convertList("SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,255,127.5,0\n");
    EXPECT_EQ(out, "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n"
                   "\"A1\",255.000,127.500,0.000,\n");
}

TEST_F(CsvConvert, ColumnSetsAndSampleId)
{
    const struct {
        const char* name;
        int priority;
        QByteArray list;
        QByteArray output;
    } cases[] = {
        {"another column is ignored; no SAMPLE_ID column, no SAMPLE_ID", 0,
         "RGB_R,RGB_G,RGB_B,Comment\n10,20,30,first\n",
         "\"RGB_R\",\"RGB_G\",\"RGB_B\",\n10.000,20.000,30.000,\n"},
        {"a lower-case header is read with its values", 0,
         "sample_id,rgb_r,rgb_g,rgb_b\nA1,10,20,30\n",
         "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"A1\",10.000,20.000,30.000,\n"},
        {"priority 1 with RGB and CMYK: CMYK", 1,
         "SAMPLE_ID,RGB_R,RGB_G,RGB_B,CMYK_C,CMYK_M,CMYK_Y,CMYK_K\nA1,10,20,30,0,0,0,0\n",
         "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"A1\",255.000,255.000,255.000,\n"},
        {"an empty SAMPLE_ID cell stays empty", 0,
         "SAMPLE_ID,RGB_R,RGB_G,RGB_B\n,10,20,30\n",
         "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n,10.000,20.000,30.000,\n"},
        {"cells are trimmed", 0, "SAMPLE_ID , RGB_R,RGB_G ,RGB_B\n  A1  , 10 ,20, 30\n",
         "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"A1\",10.000,20.000,30.000,\n"},
        {"quotes in a patch are doubled", 0,
         "SAMPLE_ID,RGB_R,RGB_G,RGB_B\n\"A \"\"1\"\", x\",10,20,30\n",
         "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"A \"\"1\"\", x\",10.000,20.000,30.000,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("lists/priority", c.priority);
        // CMYK white through the press is not quite 255: compare the
        // structure for it, the text for the others.
        const QByteArray out = convertList(c.list);
        if (c.priority == 1) {
            const CsvRows rows = outputRows();
            ASSERT_EQ(rows.size(), 2);
            for (int i = 1; i <= 3; ++i)
                EXPECT_GT(rows[1][i].toDouble(), 240.0) << rows[1][i].toStdString();
        } else {
            EXPECT_EQ(out, c.output);
        }
    }
    // The patch with quotes and a comma reads back whole.
    EXPECT_EQ(outputRows()[1][0], QStringLiteral("A \"1\", x"));
}

// Blank lines, above all the last one of a file, are no patches.
TEST_F(CsvConvert, BlankLinesAreSkipped)
{
    convertList("SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,1,2,3\n\n , ,\nA2,4,5,6\n\n");
    const CsvRows rows = outputRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][0], QStringLiteral("A1"));
    EXPECT_EQ(rows[2][0], QStringLiteral("A2"));
}

// Colour names in any case and form; empty and unknown names leave their
// rows out.
TEST_F(CsvConvert, NamedColours)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    convertList("SAMPLE_ID,name\nN1,varnelo 100 c\nN2,\nN3,nope\nN4,101\n");
    const CsvRows rows = outputRows();
    ASSERT_EQ(rows.size(), 3);
    // Every line ends with a comma: the reader sees an empty last cell.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("SAMPLE_ID"), QStringLiteral("NAME"),
                                    QStringLiteral("LAB_L"), QStringLiteral("LAB_A"),
                                    QStringLiteral("LAB_B"), QString()}));
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{QStringLiteral("N1"), QStringLiteral("VARNELO 100 C")}));
    EXPECT_NEAR(rows[1][2].toDouble(), 25.0, 0.5);
    EXPECT_EQ(rows[2].mid(0, 2), (QStringList{QStringLiteral("N4"), QStringLiteral("101")}));
    EXPECT_NEAR(rows[2][2].toDouble(), 30.0, 0.5);
}

TEST_F(CsvConvert, ClipGamut)
{
    const QByteArray list = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nX,300,-20,128\n";
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        set("lists/clip_gamut", clip);
        EXPECT_EQ(convertList(list),
                  QByteArray("\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"X\",") +
                      (clip ? "255.000,0.000,128.000,\n" : "300.000,-20.000,128.000,\n"));
    }
    // Gray is clipped to 0..1 before it is scaled.
    set("icc/output_prf", QStringLiteral("*gray22"));
    set("icc/gray_prf", QStringLiteral("*gray22"));
    EXPECT_EQ(convertList("GRAY,Comment\n300,above white\n"), "\"GRAY\",\n255.000,\n");
}

// In a locale whose decimal point is a comma the numbers are read and
// printed with it, between quotes, so that each stays one cell. A list
// converts to the same values under the C locale and under such a locale,
// whether its numbers have a full stop or (quoted) a comma, and the output
// reads back in both.
TEST_F(CsvConvert, DecimalCommaLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // As the program writes it under the C locale.
    const QByteArray stop = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,255.000,127.500,1000.000\n";
    const QByteArray comma = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,255,\"127,5\",1000\n";
    const QByteArray cOutput =
        "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n\"A1\",255.000,127.500,1000.000,\n";
    const QByteArray germanOutput = "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",\n"
                                    "\"A1\",\"255,000\",\"127,500\",\"1000,000\",\n";
    const struct {
        const char* name;
        QLocale locale;
        const QByteArray* list;
        const QByteArray* output;
    } cases[] = {
        {"C", QLocale::c(), &stop, &cOutput},
        {"German, full stops", german, &stop, &germanOutput},
        {"German, quoted commas", german, &comma, &germanOutput},
        // Digit groups would split the cell in a locale whose group
        // separator is a comma.
        {"US English", QLocale(QLocale::English, QLocale::UnitedStates), &stop, &cOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultLocale locale(c.locale);
        EXPECT_EQ(convertList(*c.list), *c.output);
        // The output is a list of its own: it converts again, to the same.
        const QByteArray again = convertList(readFile(outputPath(kName)));
        EXPECT_EQ(again, *c.output);
        const CsvRows rows = outputRows();
        ASSERT_EQ(rows.size(), 2);
        ASSERT_EQ(rows[1].size(), 5);  // and the empty cell after the last comma
        EXPECT_DOUBLE_EQ(c.locale.toDouble(rows[1][2]), 127.5);
    }
}

TEST_F(CsvConvert, RefusedLists)
{
    const struct {
        const char* name;
        QByteArray list;
        QString message;
    } cases[] = {
        {"unclosed quote", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,1,2,\"3\n",
         QStringLiteral("Couldn't open file")},
        {"no known column set", "SAMPLE_ID,Comment\nA1,none\n",
         withSource("Unsupported format variant")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailed(c.list, c.message);
    }
}

// A file emptied after its type was detected has no header: no set of
// columns, and no row 0 is read.
QString emptiedSource;
bool emptyThenConvert(QSettings* settings, TransformJobState* job)
{
    QFile::resize(emptiedSource, 0);
    return convertCsv(settings, job);
}

TEST_F(CsvConvert, FileEmptiedAfterDetection)
{
    emptiedSource = sourcePath(kName);
    ScopedConverter emptying(FileFormat::Csv, emptyThenConvert);
    expectFailed(rgbCsvList(2), withSource("Unsupported format variant"));
}

TEST(CsvRows, QuotedCellsAndUnitClipping)
{
    QStringList row = {QStringLiteral("a"), QStringLiteral("b")};
    setQuotedCell(&row, 1, QStringLiteral("say \"hi\""));
    EXPECT_EQ(row[1], QStringLiteral("\"say \"\"hi\"\"\""));
    setQuotedCell(&row, 5, QStringLiteral("out of the row"));
    EXPECT_EQ(row.size(), 2);

    EXPECT_EQ(clipCsvUnit(1.5, true), 1.0);
    EXPECT_EQ(clipCsvUnit(-0.5, true), 0.0);
    EXPECT_EQ(clipCsvUnit(1.5, false), 1.5);

    CsvRows rows = {{QStringLiteral("x")}};
    EXPECT_FALSE(makeCsvHeader(&rows, SpaceSig::YCbCr, false, true));
    EXPECT_EQ(rows, (CsvRows{{QStringLiteral("x")}}));
    ASSERT_TRUE(makeCsvHeader(&rows, FourCC("6CLR"), true, false));
    EXPECT_EQ(rows, (CsvRows{{QStringLiteral("NAME"), QStringLiteral("6CLR_1"),
                              QStringLiteral("6CLR_2"), QStringLiteral("6CLR_3"),
                              QStringLiteral("6CLR_4"), QStringLiteral("6CLR_5"),
                              QStringLiteral("6CLR_6")}}));
}

TEST(CsvRows, CellNumbers)
{
    const CsvRows rows = {{QStringLiteral("SAMPLE_ID"), QStringLiteral("Lab_L")},
                          {QStringLiteral("A1"), QStringLiteral("53.5")},
                          {QStringLiteral("A2")},
                          {QStringLiteral("A3"), QStringLiteral("n/a")}};
    const QLocale c = QLocale::c();
    EXPECT_EQ(csvCellNumber(rows, 0, QStringLiteral("LAB_L"), c), 53.5);
    EXPECT_EQ(csvCellNumber(rows, 1, QStringLiteral("LAB_L"), c), 0);  // no cell
    EXPECT_EQ(csvCellNumber(rows, 2, QStringLiteral("LAB_L"), c), 0);  // no number
    EXPECT_EQ(csvCellNumber(rows, 0, QStringLiteral("LAB_A"), c), 0);  // no column
    EXPECT_EQ(csvCellNumber(rows, 3, QStringLiteral("LAB_L"), c), 0);  // no row

    // A locale with a decimal comma reads its own numbers and C ones; the
    // full stop is never its digit group.
    DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
    const QLocale german = csvReadingLocale();
    const struct {
        const char* cell;
        double value;
    } cases[] = {{"53,5", 53.5}, {"53.5", 53.5}, {"127.500", 127.5}, {"1.000", 1.0},
                 {"1.234,5", 0}, {"-0,25", -0.25}, {"n/a", 0}};
    for (const auto& c : cases) {
        const CsvRows column = {{QStringLiteral("LAB_L")}, {QLatin1String(c.cell)}};
        EXPECT_EQ(csvCellNumber(column, 0, QStringLiteral("LAB_L"), german), c.value) << c.cell;
    }
}

}  // namespace
