// CGATS documents: access operations, number format and the writer.
#include "cgats/support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace cms {
namespace {

using namespace test;

// Saves into a temporary file and returns its bytes.
std::string SaveToText(CgatsHandle* doc, bool expectedResult = true)
{
    TempDir dir;
    // The marker keeps a missing directory apart from a save that wrote nothing, which gives an
    // empty string.
    if (!dir.ok()) return "<no temp dir>";
    const std::string path = dir.File("out.it8");
    // An ASSERT cannot be used in a function that returns a value. The file is read after a failed
    // save too, so callers can check what was written before the failure.
    EXPECT_EQ(SaveCgatsFile(doc, path.c_str()), expectedResult);
    return ReadTextFile(path);
}

// The document of the writer's worked example: four columns, two patches.
CgatsPtr ExampleDocument(EngineContext* context)
{
    CgatsPtr doc(NewCgatsHandle(context));
    // Expectations on a null handle would crash; the caller's ASSERT_NE reports it instead.
    if (!doc) return doc;
    CgatsHandle* h = doc.get();
    // Both counts go in before any name or cell, because the arrays for columns and cells depend
    // on them. Without NUMBER_OF_SETS there would be no set to put a patch in.
    EXPECT_TRUE(SetCgatsPropertyNumber(h, "NUMBER_OF_FIELDS", 4));
    EXPECT_TRUE(SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", 2));
    const char* columns[] = {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(SetCgatsColumnName(h, i, columns[i]));
    const struct {
        const char* Patch;
        double Rgb[3];
    } rows[] = {{"A1", {255, 0, 0}}, {"A2", {0, 127.5, 1}}};
    for (const auto& row : rows) {
        // Setting SAMPLE_ID for a new patch name takes the next free set. The numbers that follow
        // find their set through that name, so this call has to come first in each row.
        EXPECT_TRUE(SetCgatsCellText(h, row.Patch, "SAMPLE_ID", row.Patch));
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(SetCgatsCellNumber(h, row.Patch, columns[c + 1], row.Rgb[c]));
    }
    return doc;
}

// Pins the layout down to the byte: a tab between a keyword and its value and between cells, and
// one blank before the column names and before each row. Whole numbers print without a decimal
// point, so 255.0 becomes 255 while 127.5 keeps its fraction.
TEST(CgatsWriter, ExampleDocumentByteForByte)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ExampleDocument(ctx);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(SaveToText(doc.get()),
              "CGATS.17\n"
              "NUMBER_OF_FIELDS\t4\n"
              "NUMBER_OF_SETS\t2\n"
              "BEGIN_DATA_FORMAT\n"
              " SAMPLE_ID\tRGB_R\tRGB_G\tRGB_B\n"
              "END_DATA_FORMAT\n"
              "BEGIN_DATA\n"
              " A1\t255\t0\t0\n"
              " A2\t0\t127.5\t1\n"
              "END_DATA\n");
    EXPECT_TRUE(reports.empty()) << reports.last();
    // Patch and column names are found regardless of case.
    EXPECT_DOUBLE_EQ(GetCgatsCellNumber(doc.get(), "a2", "rgb_g"), 127.5);
}

TEST(CgatsAccess, PatchesAreNamedOneAfterTheOther)
{
    ScopedContext ctx;
    CgatsPtr doc = ExampleDocument(ctx);
    ASSERT_NE(doc, nullptr);
    ReportCollector reports(ctx);
    // A1 and A2 already fill the two sets, so a third name finds no free one and the call is
    // refused with a report.
    EXPECT_FALSE(SetCgatsCellText(doc.get(), "A3", "SAMPLE_ID", "A3"));
    EXPECT_EQ(reports.last(), ": Line 1, Couldn't add more patches 'A3'\n");
    // Unknown columns and patches are refused without a report.
    reports.clear();
    EXPECT_FALSE(SetCgatsCellText(doc.get(), "A1", "LAB_L", "5"));
    EXPECT_FALSE(SetCgatsCellText(doc.get(), "A9", "RGB_R", "5"));
    EXPECT_TRUE(reports.empty()) << reports.last();
    // Rows and columns count from 0, and -1 means not found. A3 gives -1, which shows that the
    // refused call above left no name behind.
    EXPECT_EQ(FindPatchRow(doc.get(), "a2"), 1);
    EXPECT_EQ(FindPatchRow(doc.get(), "A3"), -1);
    EXPECT_EQ(FindCgatsColumn(doc.get(), "rgb_b"), 3);
    EXPECT_EQ(FindCgatsColumn(doc.get(), "LAB_L"), -1);
}

TEST(CgatsAccess, NumberFormatPrintsEveryNumber)
{
    ScopedContext ctx;
    CgatsPtr doc = ExampleDocument(ctx);
    ASSERT_NE(doc, nullptr);
    CgatsHandle* h = doc.get();
    // Four significant digits turn 0.123456 into 0.1235 and 2/3 into 0.6667. Cells are kept as
    // text, so a format takes effect when a number is set; that is why each later change of format
    // is followed by a new set call.
    EXPECT_TRUE(SetCgatsNumberFormat(h, "%.4g"));
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.123456));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "0.1235");
    EXPECT_TRUE(SetCgatsPropertyNumber(h, "MY_NUMBER", 2.0 / 3.0));
    EXPECT_STREQ(GetCgatsPropertyText(h, "MY_NUMBER"), "0.6667");

    // Only one floating-point conversion is a format: anything else would
    // read arguments that are not there. The current format stays.
    ReportCollector reports(ctx);
    // The list mixes conversions for other argument types (%d, %s, %Lf), ones that take more than
    // one argument (%.4g %g, %*g), a very wide field, a text without a conversion, an unfinished
    // one, and length modifiers that do not belong to a double.
    for (const char* bad : {"%d", "%s", "%.4g %g", "%Lf", "%*g", "%9999g", "no number", "%.4",
                            "%llf", "%hf", "%ld", "%l", "%lLf"}) {
        EXPECT_FALSE(SetCgatsNumberFormat(h, bad)) << bad;
        EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange) << bad;
    }
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.123456));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "0.1235");

    // The length modifier 'l' changes nothing for a double.
    EXPECT_TRUE(SetCgatsNumberFormat(h, "%lf"));
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.5));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "0.500000");
    // Flags, width, precision and 'l' together are accepted. The result has ten characters, more
    // than the width of 8, so the zero flag adds no padding.
    EXPECT_TRUE(SetCgatsNumberFormat(h, "%+08.3le"));
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.5));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "+5.000e-01");

    // A doubled percent sign prints one sign and does not count as a conversion, so this format
    // still has exactly one.
    EXPECT_TRUE(SetCgatsNumberFormat(h, "%%%+.2f%%"));
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.5));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "%+0.50%");
    // Null brings back the default format, which keeps all six decimals where %.4g gave 0.1235.
    EXPECT_TRUE(SetCgatsNumberFormat(h, nullptr));
    EXPECT_TRUE(SetCgatsCellNumber(h, "A1", "RGB_G", 0.123456));
    EXPECT_STREQ(GetCgatsCellText(h, "A1", "RGB_G"), "0.123456");
}

TEST(CgatsAccess, TextToNumber)
{
    struct Case {
        const char* Text;
        double Expected;
    };
    // Reading stops at the first character that does not fit: "12abc" gives 12, "0x1F" gives the 0
    // before the x, and "1e" drops an exponent without digits. Leading blanks are not skipped, so
    // " 5" gives 0; strtod would differ on both the hexadecimal and the blank case. A zero
    // mantissa stays 0 however large the exponent is.
    const Case cases[] = {
        {"-1.5e2", -150}, {"12abc", 12}, {nullptr, 0}, {"+.5", 0.5},  {"1e", 1},
        {"abc", 0},       {".5e1", 5},   {"1.5E+2", 150}, {"0x1F", 0}, {" 5", 0},
        {"0e999", 0},     {"25e-1", 2.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextToNumber(c.Text), c.Expected) << (c.Text ? c.Text : "null");
    // The exponent has more digits than a 32-bit integer can hold. It must end in infinity and not
    // wrap around to some small or negative power.
    EXPECT_TRUE(std::isinf(TextToNumber("1e99999999999")));
}

TEST(CgatsAccess, PropertyNumberOfAHexadecimalCount)
{
    ScopedContext ctx;
    // The parser's number syntax is wider than that of TextToNumber: 0x10 is read as 16 and 0b10
    // as 2, while TextToNumber gives 0 for "0x1F".
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nNUMBER_OF_SETS 0x10\nNUMBER_OF_FIELDS 0b10\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(GetCgatsPropertyNumber(doc.get(), "NUMBER_OF_SETS"), 16);
    EXPECT_DOUBLE_EQ(GetCgatsPropertyNumber(doc.get(), "NUMBER_OF_FIELDS"), 2);
    // An absent property gives 0, the same as a stored zero; only the text getter tells them
    // apart, by returning null.
    EXPECT_DOUBLE_EQ(GetCgatsPropertyNumber(doc.get(), "ABSENT"), 0);
}

TEST(CgatsAccess, PropertySetters)
{
    ScopedContext ctx;
    CgatsPtr doc(NewCgatsHandle(ctx));
    ASSERT_NE(doc, nullptr);
    CgatsHandle* h = doc.get();
    // Empty and null texts are both refused, so no entry is created by either call.
    EXPECT_FALSE(SetCgatsPropertyText(h, "ORIGINATOR", ""));
    EXPECT_FALSE(SetCgatsPropertyText(h, "ORIGINATOR", nullptr));
    EXPECT_TRUE(SetCgatsPropertyText(h, "ORIGINATOR", "first"));
    // A second set under the same key, in whatever case, replaces the value.
    EXPECT_TRUE(SetCgatsPropertyText(h, "originator", "second"));
    EXPECT_STREQ(GetCgatsPropertyText(h, "ORIGINATOR"), "second");

    ReportCollector reports(ctx);
    EXPECT_TRUE(SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", 2));
    // NUMBER_OF_SETS can be set only once. Neither a number nor a text under a lower-case key
    // replaces the 2, and the attempt is reported as a duplicate key.
    EXPECT_FALSE(SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", 3));
    EXPECT_EQ(reports.last(), ": Line 1, duplicate key <NUMBER_OF_SETS>");
    EXPECT_FALSE(SetCgatsPropertyText(h, "number_of_sets", "4"));
    EXPECT_STREQ(GetCgatsPropertyText(h, "NUMBER_OF_SETS"), "2");

    // Comments are never replaced and never found by name.
    EXPECT_FALSE(AddCgatsComment(h, ""));
    EXPECT_TRUE(AddCgatsComment(h, "one"));
    EXPECT_TRUE(AddCgatsComment(h, "two"));
    EXPECT_EQ(GetCgatsPropertyText(h, "# "), nullptr);
    int comments = 0;
    // Comments sit in the same header list as properties, under keys that begin with '#'. Finding
    // two of them shows that the second did not replace the first.
    for (const CgatsListNode* n = h->Tables[0].Header; n; n = n->Next) comments += n->Key[0] == '#';
    EXPECT_EQ(comments, 2);
}

TEST(CgatsAccess, PatchNames)
{
    ScopedContext ctx;
    // Longer than the 1024-byte buffer used below, so that the copy has to be cut.
    const std::string longName(1500, 'L');
    CgatsPtr doc = ParseCgats(
        ctx, CgatsTableText({"VALUE", "SAMPLE_ID"}, {{"1", "P1"}, {"2", "P2"}, {"3", longName}, {"4", "\"\""}}));
    ASSERT_NE(doc, nullptr);
    CgatsHandle* h = doc.get();
    // SAMPLE_ID stands second on purpose: code that took column 0 for the patch name would return
    // "1" instead of "P1".
    EXPECT_EQ(h->Tables[0].SampleIdColumn, 1);
    EXPECT_STREQ(GetCgatsPatchName(h, 0, nullptr), "P1");
    char buffer[1024];
    // Filling the buffer first makes a missing terminator visible, since stray question marks
    // would follow the name.
    std::memset(buffer, '?', sizeof buffer);
    EXPECT_EQ(GetCgatsPatchName(h, 1, buffer), buffer);
    EXPECT_STREQ(buffer, "P2");
    EXPECT_EQ(GetCgatsPatchName(h, 2, buffer), buffer);
    // The copy is cut to 1023 characters plus the terminator. With a null buffer, as in the next
    // line, the full stored name of 1500 characters comes back.
    EXPECT_EQ(std::string(buffer), longName.substr(0, 1023));
    EXPECT_EQ(std::strlen(GetCgatsPatchName(h, 2, nullptr)), longName.size());
    EXPECT_EQ(GetCgatsPatchName(h, 3, buffer), nullptr);  // empty
    EXPECT_EQ(GetCgatsPatchName(h, 4, buffer), nullptr);  // no such set
    EXPECT_EQ(GetCgatsPatchName(h, -1, buffer), nullptr);
    EXPECT_DOUBLE_EQ(GetCgatsCellNumber(h, "p2", "value"), 2);
    // An unknown patch gives 0, like an absent property.
    EXPECT_DOUBLE_EQ(GetCgatsCellNumber(h, "P9", "VALUE"), 0);
}

TEST(CgatsAccess, TableOutOfSequenceFallsBackToTheFirst)
{
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx, "IT8.7/1\nORIGINATOR x\n");
    ASSERT_NE(doc, nullptr);
    ReportCollector reports(ctx);
    // The document has one table, so index 7 is past the end. The getter reports that and then
    // answers from table 0 instead of reading beyond the tables in use.
    doc->CurrentTable = 7;
    EXPECT_STREQ(GetCgatsSheetType(doc.get()), "IT8.7/1");
    EXPECT_TRUE(reports.contains("Table 7 out of sequence")) << reports.last();
}

TEST(CgatsWriter, CellsThatWouldNotReadBackAreQuoted)
{
    struct Case {
        std::string Cell;
        std::string Written;
    };
    // A cell may stay bare only if the parser would give back the same text. "1.50" would return
    // as 1.5, so it is quoted, while "1.5" prints as itself and stays bare; "+5" also keeps its
    // sign without quotes. "12AB" is read as one word, but "1.5abc" breaks into a number and a
    // word. Double quotes are the normal choice, and single quotes take over when the cell
    // contains a double quote.
    const Case cases[] = {
        {"a b", "\"a b\""},
        {"", "\"\""},
        {"a\tb", "\"a\tb\""},
        {"#x", "\"#x\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's", "\"it's\""},
        {"END_DATA", "\"END_DATA\""},  // a keyword would end the section
        {"$include", "\"$include\""},
        {"007", "\"007\""},  // would read back as 7
        {"1.50", "\"1.50\""},
        {"0x1F", "\"0x1F\""},
        {"1.5abc", "\"1.5abc\""},  // two tokens
        {"-", "\"-\""},
        {"A\xff", "\"A\xff\""},
        {"12AB", "12AB"},
        {"+5", "+5"},
        {"1.5", "1.5"},
        {"-3", "-3"},
        {"1e+20", "1e+20"},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        // A new document for each case keeps one cell's text out of the next case's file.
        CgatsPtr doc = ParseCgats(ctx, CgatsTableText({"SAMPLE_ID", "VALUE"}, {{"P1", "0"}}));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(SetCgatsCellText(doc.get(), "P1", "VALUE", c.Cell.c_str())) << c.Cell;
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        const std::string path = dir.File("cell.it8");
        ASSERT_TRUE(SaveCgatsFile(doc.get(), path.c_str()));
        const std::string text = ReadTextFile(path);
        // The line breaks at both ends of the pattern tie it to the whole row, so extra characters
        // after the cell would not go unnoticed.
        EXPECT_NE(text.find("\n P1\t" + c.Written + "\n"), std::string::npos) << c.Cell << "\n" << text;

        ReportCollector reports(ctx);
        CgatsPtr again(LoadCgatsFile(ctx, path.c_str()));
        ASSERT_NE(again, nullptr) << c.Cell << " " << reports.last();
        const char* cell = GetCgatsCellText(again.get(), "P1", "VALUE");
        // An empty cell may come back as null or as an empty text; both count as equal to the
        // empty cell that was set.
        EXPECT_EQ(cell ? std::string(cell) : std::string(), c.Cell);
    }
}

TEST(CgatsWriter, HeaderValuesByWriteMode)
{
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\n"
                                   "BEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n");
    ASSERT_NE(doc, nullptr);
    CgatsHandle* h = doc.get();
    // AddToList takes the address of the list head and an explicit write mode, so each mode can be
    // tried here with a value chosen for it.
    CgatsListNode** header = &h->Tables[0].Header;
    struct Entry {
        const char* Key;
        const char* Subkey;
        const char* Value;
        CgatsWriteMode Mode;
    };
    // Hexadecimal prints -1 as its 32-bit pattern, 0xFFFFFFFF, and binary prints 0 as a single
    // digit, 0b0. Plain adds quotes only where a blank needs them. An empty value leaves the tab
    // after the key, while a null one leaves the key alone on its line. A pair is written as
    // subkey, comma and value inside one quoted text.
    const Entry entries[] = {
        {"HEX", nullptr, "255", CgatsWriteMode::Hexadecimal},
        {"NEG", nullptr, "-1", CgatsWriteMode::Hexadecimal},
        {"BIN", nullptr, "5", CgatsWriteMode::Binary},
        {"ZERO", nullptr, "0", CgatsWriteMode::Binary},
        {"SPACED", nullptr, "x y", CgatsWriteMode::Plain},
        {"EMPTY", nullptr, "", CgatsWriteMode::Plain},
        {"NOVALUE", nullptr, nullptr, CgatsWriteMode::Plain},
        {"QUOTED", nullptr, "plain", CgatsWriteMode::Quoted},
        {"QUOTES", nullptr, "say \"hi\"", CgatsWriteMode::Quoted},
        {"PAIR", "A", "1", CgatsWriteMode::Pair},
    };
    for (const Entry& e : entries) ASSERT_NE(AddToList(h, header, e.Key, e.Subkey, e.Value, e.Mode), nullptr);
    const std::string expectedHeader = "CGATS.17\n"
                                       "NUMBER_OF_FIELDS\t1\n"
                                       "NUMBER_OF_SETS\t1\n"
                                       "HEX\t0xFF\n"
                                       "NEG\t0xFFFFFFFF\n"
                                       "BIN\t0b101\n"
                                       "ZERO\t0b0\n"
                                       "SPACED\t\"x y\"\n"
                                       "EMPTY\t\n"
                                       "NOVALUE\n"
                                       "QUOTED\t\"plain\"\n"
                                       "QUOTES\t'say \"hi\"'\n"
                                       "PAIR\t\"A,1\"\n";
    const std::string body = "BEGIN_DATA_FORMAT\n A\nEND_DATA_FORMAT\nBEGIN_DATA\n 1\nEND_DATA\n";
    EXPECT_EQ(SaveToText(h), expectedHeader + body);
    // Names written become known.
    EXPECT_NE(FindCgatsKey(h->ValidProperties, "HEX"), nullptr);

    // An unknown mode ends the header of its table; the rest is written.
    ReportCollector reports(ctx);
    // Neither BAD nor the valid LATER behind it shows up in the output, which equals the earlier
    // one byte for byte. SaveToText still expects the save to return true, so the report is the
    // only sign of the lost entries.
    ASSERT_NE(AddToList(h, header, "BAD", nullptr, "1", CgatsWriteMode(7)), nullptr);
    ASSERT_NE(AddToList(h, header, "LATER", nullptr, "2", CgatsWriteMode::Plain), nullptr);
    EXPECT_EQ(SaveToText(h), expectedHeader + body);
    EXPECT_TRUE(reports.contains("Unknown write mode 7")) << reports.last();
}

TEST(CgatsWriter, CommentsAreWrittenLineByLine)
{
    ScopedContext ctx;
    CgatsPtr doc = ExampleDocument(ctx);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(AddCgatsComment(doc.get(), "line one\nline two"));
    ASSERT_TRUE(AddCgatsComment(doc.get(), "cr\ralone"));
    const std::string text = SaveToText(doc.get());
    // Each comment is framed by bare '#' lines. A lone carriage return also gets a new '#' after
    // it, because a reader that takes it as a line end would otherwise see "alone" as part of the
    // document.
    EXPECT_NE(text.find("NUMBER_OF_SETS\t2\n#\n# line one\n# line two\n#\n#\n# cr\r# alone\n#\n"
                        "BEGIN_DATA_FORMAT\n"),
              std::string::npos)
        << text;
    ScopedContext other;
    CgatsPtr again = ParseCgats(other, text);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(GetCgatsCellText(again.get(), "A2", "RGB_G"), "127.5");
}

TEST(CgatsWriter, MissingFormatOrCellsFailsTheSave)
{
    ScopedContext ctx;
    CgatsPtr empty(NewCgatsHandle(ctx));
    ASSERT_NE(empty, nullptr);
    // A new handle has neither column names nor cells. ReadTextFile returns an empty string for an
    // empty file and for one that does not exist, so this checks only that no text was written.
    EXPECT_EQ(SaveToText(empty.get(), false), "");

    // The first table is written, the second has only a header.
    CgatsPtr two = ParseCgats(ctx, CgatsTableText({"SAMPLE_ID"}, {{"P1"}}) + "SECOND\nORIGINATOR x\n");
    ASSERT_NE(two, nullptr);
    // The word after END_DATA opens a second table and becomes its sheet type.
    ASSERT_EQ(two->TableCount, 2u);
    // The save returns false, yet the complete first table is in the file. A caller cannot take
    // the presence of output as success.
    const std::string text = SaveToText(two.get(), false);
    EXPECT_EQ(text, "CGATS.17\nNUMBER_OF_FIELDS\t1\nNUMBER_OF_SETS\t1\nBEGIN_DATA_FORMAT\n SAMPLE_ID\n"
                    "END_DATA_FORMAT\nBEGIN_DATA\n P1\nEND_DATA\n");
    // After the failed save the current table is the second one, index 1, where writing stopped.
    EXPECT_EQ(two->CurrentTable, 1u);
}

TEST(CgatsWriter, CountsThatDisagreeWithTheArraysWriteNoRows)
{
    ScopedContext ctx;
    CgatsPtr doc(NewCgatsHandle(ctx));
    ASSERT_NE(doc, nullptr);
    CgatsHandle* h = doc.get();
    // Only the column count is known at first, so the names for columns 0 and 1 are accepted and
    // index 2 is out of range.
    ASSERT_TRUE(SetCgatsPropertyNumber(h, "NUMBER_OF_FIELDS", 2));
    ASSERT_TRUE(SetCgatsColumnName(h, 0, "SAMPLE_ID"));
    ASSERT_TRUE(SetCgatsColumnName(h, 1, "VALUE"));
    EXPECT_FALSE(SetCgatsColumnName(h, 2, "SPARE"));  // the spare column is never named
    // Without NUMBER_OF_SETS the cell array has no set; the count set
    // afterwards does not match it.
    EXPECT_FALSE(SetCgatsCellText(h, "P1", "SAMPLE_ID", "P1"));
    ASSERT_TRUE(SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", 3));
    // The header shows the count of 3 as it was set, but no row follows. Three rows of two columns
    // would mean reading six cells from an array that has none.
    EXPECT_EQ(SaveToText(h), "CGATS.17\nNUMBER_OF_FIELDS\t2\nNUMBER_OF_SETS\t3\n"
                             "BEGIN_DATA_FORMAT\n SAMPLE_ID\tVALUE\nEND_DATA_FORMAT\n"
                             "BEGIN_DATA\nEND_DATA\n");
}

TEST(CgatsWriter, SpareColumnIsNeverWritten)
{
    ScopedContext ctx;
    // Cells lie row after row, at set * columns + column. With two columns, set 0 and column 2
    // give index 2, which is also set 1 and column 0, the cell that holds P2.
    CgatsPtr doc = ParseCgats(ctx, CgatsTableText({"SAMPLE_ID", "VALUE"}, {{"P1", "1"}, {"P2", "2"}}));
    ASSERT_NE(doc, nullptr);
    ReportCollector reports(ctx);
    // Column 2 of set 0 would be the first cell of set 1.
    EXPECT_FALSE(SetCellByIndex(doc.get(), 0, 2, "X"));
    EXPECT_EQ(reports.last(), ": Line 11, Sample 2 out of range, there are 2 samples");
    // P2 is unchanged, so the refused write did not spill into the next set.
    EXPECT_STREQ(GetCgatsPatchName(doc.get(), 1, nullptr), "P2");
}

TEST(CgatsWriter, FailedWritesFailTheSave)
{
    // On Linux this device can be opened for writing, but every write to it fails as if the disk
    // were full. Other systems may lack it, hence the skip.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    ScopedContext ctx;
    CgatsPtr doc = ExampleDocument(ctx);
    ASSERT_NE(doc, nullptr);
    // A collector on the null context receives the global reports; the write error arrives there
    // and not in the context of the document.
    ReportCollector global(nullptr);
    // The small document fits into the stream's buffer, so the error appears only when the buffer
    // is flushed at the close. Ignoring the result of the close would make this save look
    // successful.
    EXPECT_FALSE(SaveCgatsFile(doc.get(), "/dev/full"));
    EXPECT_EQ(global.last(), "Write to file error in CGATS parser");
    EXPECT_EQ(global.lastCode(), ErrorCode::WriteFailed);

    // A document larger than the stream's buffer fails at a write, not only
    // at the close, and is reported once.
    global.clear();
    ASSERT_TRUE(AddCgatsComment(doc.get(), std::string(100000, 'c').c_str()));
    EXPECT_FALSE(SaveCgatsFile(doc.get(), "/dev/full"));
    EXPECT_EQ(global.reports().size(), 1u);
    // Here the directory is missing, so the file cannot even be opened, and the save has to fail
    // as well.
    EXPECT_FALSE(SaveCgatsFile(doc.get(), "/no/such/dir/out.it8"));
}

// Every property (key, subkey, value, mode) and every cell of every table.
void ExpectSameDocument(CgatsHandle* a, CgatsHandle* b)
{
    // An ASSERT here leaves only this function; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(a->TableCount, b->TableCount);
    for (uint32_t t = 0; t < a->TableCount; ++t) {
        const CgatsTable& x = a->Tables[t];
        const CgatsTable& y = b->Tables[t];
        SCOPED_TRACE("table " + std::to_string(t));
        EXPECT_STREQ(x.SheetType, y.SheetType);
        const CgatsListNode* p = x.Header;
        const CgatsListNode* q = y.Header;
        // Both lists advance together. Comments are skipped only on the first side, so that side
        // has to be the document held in memory and the second the one read back.
        for (;; p = p->Next, q = q->Next) {
            while (p && p->Key[0] == '#') p = p->Next;  // comments are not read back
            if (!p || !q) break;
            EXPECT_STREQ(p->Key, q->Key);
            EXPECT_STREQ(p->Subkey ? p->Subkey : "-", q->Subkey ? q->Subkey : "-");
            EXPECT_STREQ(p->Value ? p->Value : "-", q->Value ? q->Value : "-") << p->Key;
            EXPECT_EQ(p->WriteMode, q->WriteMode) << p->Key;
        }
        // The loop ends as soon as one list runs out. Both pointers being null means that neither
        // document has a property left over.
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(q, nullptr);
        // These must be equal before the loops below, which use the counts of the first table to
        // index the arrays of both.
        ASSERT_EQ(x.FieldCount, y.FieldCount);
        ASSERT_EQ(x.SetCount, y.SetCount);
        for (int32_t f = 0; f < x.FieldCount; ++f) EXPECT_STREQ(x.DataFormat[f], y.DataFormat[f]);
        for (int32_t s = 0; s < x.SetCount; ++s)
            for (int32_t f = 0; f < x.FieldCount; ++f) {
                const char* c = x.Data[s * x.FieldCount + f];
                const char* d = y.Data[s * y.FieldCount + f];
                // A null cell and an empty one count as the same.
                EXPECT_EQ(std::string(c ? c : ""), std::string(d ? d : "")) << s << "," << f;
            }
    }
}

TEST(CgatsRoundTrip, ParseSaveParseKeepsEveryPropertyAndCell)
{
    // Gathers what is easily lost on a round trip: both kinds of quote marks, a '#' inside quotes,
    // a list of pairs, a keyword without a value, a hexadecimal cell, a tab, empty cells, and
    // cells that look like keywords or like numbers with another spelling. The second table has a
    // sheet type of two words.
    const std::string source =
        "CGATS.17\n"
        "ORIGINATOR \"Someone's lab\"\n"
        "DESCRIPTOR 'a \"quoted\" word'\n"
        "MY_NOTE plain_value\n"
        "CREATED \"2024-01-01 # not a comment\"\n"
        "WEIGHTING_FUNCTION \"ILLUMINANT, D50; OBSERVER, 2 degree\"\n"
        "EMPTY_ONE\n"
        "NUMBER_OF_FIELDS 5\n"
        "NUMBER_OF_SETS 3\n"
        "BEGIN_DATA_FORMAT\n"
        "SAMPLE_ID STRING LAB_L LAB_A LABEL\n"
        "END_DATA_FORMAT\n"
        "BEGIN_DATA\n"
        "P1 \"has # hash\" 50.5 -12 MY_NOTE\n"
        "P2 \"tab\there\" 0x10 1.23456789012345 \"\"\n"
        "\"P 3\" 'dq \"inside\"' \"007\" \"\" 'END_DATA'\n"
        "END_DATA\n"
        "\"second table\"\n"
        "NUMBER_OF_FIELDS 2\n"
        "NUMBER_OF_SETS 2\n"
        "BEGIN_DATA_FORMAT\n"
        "SAMPLE_ID STRING\n"
        "END_DATA_FORMAT\n"
        "BEGIN_DATA\n"
        "Q1 \"$INCLUDE\"\n"
        "Q2 \"1.50\"\n"
        "END_DATA\n";
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr first = ParseCgats(ctx, source);
    ASSERT_NE(first, nullptr) << reports.last();
    // A bare cell that names a header property is not kept as that word: MY_NOTE turns into a
    // longer text ending in the property's value. It now contains blanks, so the writer has to
    // quote it.
    EXPECT_STREQ(GetCgatsCellText(first.get(), "P1", "LABEL"), "MY_NOTE 0 plain_value");
    // The comment exists only in the first document, because reading drops comments. Its block of
    // four lines is therefore cut from the first output before the two outputs are compared at the
    // end.
    ASSERT_TRUE(AddCgatsComment(first.get(), "written\nby a test"));

    const std::string saved = SaveToText(first.get());
    CgatsPtr second = ParseCgats(ctx, saved);
    ASSERT_NE(second, nullptr) << reports.last() << "\n" << saved;
    // The collector has been active since before the first parse, so this covers both parses and
    // the save between them.
    EXPECT_TRUE(reports.empty()) << reports.last();
    ExpectSameDocument(first.get(), second.get());
    // Saving what was read back gives the same bytes (comments aside).
    EXPECT_EQ(SaveToText(second.get()),
              std::string(saved).erase(saved.find("#\n# written"),
                                       std::strlen("#\n# written\n# by a test\n#\n")));
}

// Saves into a temporary file; true when the save succeeds and the file
// reads back with the same properties and cells.
bool SavesAndReadsBack(EngineContext* ctx, CgatsHandle* doc)
{
    TempDir dir;
    if (!dir.ok()) return false;
    const std::string path = dir.File("out.it8");
    // A refused save is an expected outcome for some callers, so it returns false without
    // recording a failure.
    if (!SaveCgatsFile(doc, path.c_str())) return false;
    CgatsPtr again(LoadCgatsFile(ctx, path.c_str()));
    // A file that was saved but cannot be loaded is a failure in its own right. Without this
    // expectation, the false returned below would look the same as a refused save.
    EXPECT_NE(again, nullptr) << ReadTextFile(path);
    if (!again) return false;
    // Differences are recorded as test failures inside the call and do not change the result,
    // which stays true.
    ExpectSameDocument(doc, again.get());
    return true;
}

TEST(CgatsWriter, CellsThatCannotReadBackFailTheSave)
{
    struct Case {
        std::string Cell;
        bool Saves;
    };
    // A quoted text has no escape for its own mark, so a cell with both marks cannot be enclosed.
    // Line breaks are refused even inside quotes. The two long cells mark the exact limit:
    // CgatsTextMaxCapacity - 2 characters still read back, one more does not.
    const Case cases[] = {
        {"say \"it's\" ok", false},  // both quote marks
        {"two\nlines", false},
        {"cr\rhere", false},
        {"ends\r\n", false},
        {"ctrl\x1aZ", false},  // ends the document
        {std::string(CgatsTextMaxCapacity - 1, 'x'), false},  // longer than a token
        {std::string(CgatsTextMaxCapacity - 2, 'x'), true},
        {"say \"hi\"", true},
        {"it's", true},
        {"tab\there 'q'", true},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cell.substr(0, 20));
        // The bad cell goes into the second row and second column, so the message must name set 1
        // and field 1, counted from 0. Fixed zeros in the message would not pass.
        CgatsPtr doc =
            ParseCgats(ctx, CgatsTableText({"SAMPLE_ID", "VALUE"}, {{"P1", "0"}, {"P2", "0"}}));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(SetCgatsCellText(doc.get(), "P2", "VALUE", c.Cell.c_str()));
        // Created after the cell is set, so that the count below covers only the save.
        ReportCollector reports(ctx);
        EXPECT_EQ(SavesAndReadsBack(ctx, doc.get()), c.Saves);
        if (!c.Saves) {
            // One bad cell gives one report, without a second one from closing or abandoning the
            // file.
            EXPECT_EQ(reports.reports().size(), 1u);
            EXPECT_TRUE(reports.contains("Cannot save table 0, set 1, field 1 'VALUE'"))
                << reports.last();
            EXPECT_EQ(reports.lastCode(), ErrorCode::WriteFailed);
        }
    }
}

TEST(CgatsWriter, HeaderTextsThatCannotReadBackFailTheSave)
{
    struct Case {
        const char* Name;
        std::function<void(CgatsHandle*)> Change;
        const char* Where;  // null: the save succeeds and reads back
    };
    // Each helper returns the change to make as a function, run later on a new document. The value
    // is captured by copy, since the parameter is gone by the time the function runs.
    auto quoted = [](std::string value) {
        return [=](CgatsHandle* h) {
            ASSERT_TRUE(SetCgatsPropertyText(h, "DESCRIPTOR", value.c_str()));
        };
    };
    // Only the pointer is captured here, which is enough because the cases pass string literals. A
    // temporary string would need a std::string parameter, as in the helper above.
    auto plain = [](const char* value) {
        return [=](CgatsHandle* h) {
            ASSERT_NE(AddToList(h, &h->Tables[0].Header, "MY_VALUE", nullptr, value,
                                CgatsWriteMode::Plain),
                      nullptr);
        };
    };
    auto pair = [](const char* subkey, const char* value) {
        return [=](CgatsHandle* h) {
            ASSERT_NE(AddToList(h, &h->Tables[0].Header, "WEIGHTING_FUNCTION", subkey, value,
                                CgatsWriteMode::Pair),
                      nullptr);
        };
    };
    auto property = [](std::string name) {
        return [=](CgatsHandle* h) { ASSERT_TRUE(SetCgatsPropertyText(h, name.c_str(), "v")); };
    };
    auto column = [](const char* name) {
        return [=](CgatsHandle* h) { ASSERT_TRUE(SetCgatsColumnName(h, 0, name)); };
    };
    auto sheet = [](uint32_t table, const char* text) {
        // Copies straight into the fixed array of the table, without a length check, so the text
        // must be shorter than CgatsSheetTypeSize.
        return [=](CgatsHandle* h) { std::strcpy(h->Tables[table].SheetType, text); };
    };
    // The longest header value that reads back, leaving one place for the terminator; one more
    // character makes the save fail.
    const std::string longest(CgatsSheetTypeSize - 1, 'v');
    const char* descriptor = "table 0, property 'DESCRIPTOR'";
    // In a pair, a semicolon would start the next pair. The last comma separates subkey from
    // value: "A,1,2" would return as subkey "A,1" and value "2", so a comma in the value fails,
    // while "A,B" as a subkey survives. Property and column names are written bare and must be
    // single words, names of up to 127 characters being accepted. The first sheet type is bare
    // too, whereas a later one can be quoted and may have two words.
    const Case cases[] = {
        {"quoted, both quotes", quoted("it's \"x\""), descriptor},
        {"quoted, line break", quoted("a\nb"), descriptor},
        {"quoted, too long", quoted(longest + "v"), descriptor},
        {"quoted, longest", quoted(longest), nullptr},
        {"quoted, double quote", quoted("a \"b\""), nullptr},
        {"plain, CR", plain("a\rb"), "table 0, property 'MY_VALUE'"},
        {"plain, a word", plain("12AB"), nullptr},
        {"pair, semicolon", pair("A", "1;2"), "table 0, property 'WEIGHTING_FUNCTION', pair 'A'"},
        {"pair, comma in value", pair("A", "1,2"), "pair 'A'"},
        {"pair, blank", pair(" A", "1"), "pair ' A'"},
        {"pair, empty value", pair("A", ""), "pair 'A'"},
        {"pair, both quotes", pair("a\"b", "it's"), "pair 'a\"b'"},
        {"pair, comma in subkey", pair("A,B", "it's"), nullptr},
        {"property name, two words", property("MY NAME"), "table 0, property name 'MY NAME'"},
        {"property name, quote", property("MY\"NAME"), "property name 'MY\"NAME'"},
        {"property name, comment sign", property("MY#NAME"), "property name 'MY#NAME'"},
        {"property name, longest", property(std::string(127, 'N')), nullptr},
        {"property name, too long", property(std::string(128, 'N')), "property name 'NNN"},
        {"column name, two words", column("MY FIELD"), "table 0, field 0 'MY FIELD'"},
        {"column name, empty", column(""), "table 0, field 0 ''"},
        {"column name, a word", column("MY_FIELD"), nullptr},
        {"first sheet type, two words", sheet(0, "two words"), "table 0, sheet type"},
        {"first sheet type, tab", sheet(0, "IT8\t7"), "table 0, sheet type"},
        {"first sheet type, leading blank", sheet(0, " IT8"), "table 0, sheet type"},
        {"first sheet type, empty", sheet(0, ""), nullptr},
        {"later sheet type, both quotes", sheet(1, "it's \"x\""), "table 1, sheet type"},
        {"later sheet type, two words", sheet(1, "two words"), nullptr},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Two complete tables are needed, because some cases change the sheet type of the second
        // one and expect its index in the message.
        CgatsPtr doc =
            ParseCgats(ctx, "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\n"
                            "A\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\nSECOND\n"
                            "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nB\n"
                            "END_DATA_FORMAT\nBEGIN_DATA\n2\nEND_DATA\n");
        ASSERT_NE(doc, nullptr);
        // The change runs before the collector exists, so whatever it reports itself is not
        // counted as a report of the save.
        c.Change(doc.get());
        ReportCollector reports(ctx);
        // A null Where stands for a save that must succeed and read back equal; otherwise the save
        // must be refused with one report naming the place.
        EXPECT_EQ(SavesAndReadsBack(ctx, doc.get()), c.Where == nullptr);
        if (c.Where) {
            EXPECT_EQ(reports.reports().size(), 1u);
            EXPECT_TRUE(reports.contains(c.Where)) << reports.last();
        }
    }
}

// Restores the C locale and LOCPATH however the test ends.
struct LocaleGuard {
    std::string previousPath;
    // Tells an unset variable from one set to an empty text, so the destructor can remove it again
    // instead of leaving it empty.
    bool hadPath = false;
    LocaleGuard()
    {
        if (const char* p = std::getenv("LOCPATH")) {
            hadPath = true;
            // Copied at once, because the pointer from getenv may no longer be valid after setenv.
            previousPath = p;
        }
    }
    ~LocaleGuard()
    {
        // The locale belongs to the whole process; left as it is, it would change number
        // formatting in the tests that run afterwards.
        std::setlocale(LC_ALL, "C");
        if (hadPath)
            setenv("LOCPATH", previousPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
};

TEST(CgatsLocale, DecimalCommaLocaleChangesNoNumber)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The locale is compiled into the temporary directory, so the test does not depend on which
    // locales are installed.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    // Has to be created before LOCPATH is changed, to save the former value. Its destructor also
    // runs when a skip or a failed ASSERT returns early.
    LocaleGuard guard;
    setenv("LOCPATH", dir.path().c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 cannot be selected";
    char probe[16];
    // Checks that printf really prints a comma now. Without that, the expectations below would
    // pass without testing anything.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    if (std::string(probe) != "1,5") GTEST_SKIP() << "the locale does not use a decimal comma";

    ScopedContext ctx;
    // The cell 2.25e1 comes back as 22.5, so the number has been both read and printed again under
    // the comma locale.
    CgatsPtr doc = ParseCgats(ctx, CgatsTableText({"SAMPLE_ID", "LAB_L", "LAB_A"}, {{"P1", "1.5", "2.25e1"}}));
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(GetCgatsCellText(doc.get(), "P1", "LAB_L"), "1.5");
    EXPECT_STREQ(GetCgatsCellText(doc.get(), "P1", "LAB_A"), "22.5");
    EXPECT_DOUBLE_EQ(GetCgatsCellNumber(doc.get(), "P1", "LAB_L"), 1.5);
    // Numbers set through the interface are formatted by another route than parsed ones, so a cell
    // and a property are checked as well.
    ASSERT_TRUE(SetCgatsCellNumber(doc.get(), "P1", "LAB_A", 0.125));
    ASSERT_TRUE(SetCgatsPropertyNumber(doc.get(), "MY_NUMBER", 2.5));
    const std::string text = SaveToText(doc.get());
    EXPECT_NE(text.find(" P1\t1.5\t0.125\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MY_NUMBER\t2.5\n"), std::string::npos) << text;
    // The document contains no text with a comma, so a single one in the output would come from a
    // number printed in the style of the locale.
    EXPECT_EQ(text.find(','), std::string::npos) << text;
}

}  // namespace
}  // namespace cms
