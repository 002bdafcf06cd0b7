// Faults the fuzzers found, each pinned by the behaviour that fixes it. The
// inputs themselves are replayed by regression_test.cpp.
#include "cgats/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace cms {
namespace {

using test::CgatsPtr;
using test::ParseCgats;
using test::ReportCollector;
using test::ScopedContext;

// A memory plug-in that remembers the largest block asked for.
struct LargestAllocation {
    static inline uint32_t Largest = 0;
    MemoryPlugin plugin{};

    LargestAllocation()
    {
        plugin.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::Memory), nullptr};
        plugin.Alloc = Alloc;
        plugin.Free = Free;
        plugin.Realloc = Realloc;
        Largest = 0;
    }
    static void* Alloc(EngineContext*, uint32_t size)
    {
        Largest = std::max(Largest, size);
        return std::malloc(size);
    }
    static void Free(EngineContext*, void* block) { std::free(block); }
    static void* Realloc(EngineContext*, void* block, uint32_t size)
    {
        Largest = std::max(Largest, size);
        return std::realloc(block, size);
    }
};

// A few bytes declaring 8000 x 8000 cells made the parser take and clear
// half a gigabyte before reading the one cell that followed: seconds per
// load under the sanitizers. Cells are now taken as they arrive.
TEST(CgatsDeclaredSize, HugeDeclarationTakesNoMemoryBeforeItsCells)
{
    LargestAllocation memory;
    ScopedContext ctx(&memory.plugin.Base);
    ReportCollector reports(ctx);
    EXPECT_EQ(ParseCgats(ctx, "CGATS.17\nNUMBER_OF_FIELDS 8000\nNUMBER_OF_SETS 8000\n"
                              "BEGIN_DATA\nX\nEND_DATA\n"),
              nullptr);
    EXPECT_TRUE(reports.contains("Count mismatch. NUMBER_OF_SETS was 8000")) << reports.last();
    EXPECT_LT(memory.Largest, 1u << 20);
}

// A table whose whole array can never be had is still refused at once.
TEST(CgatsDeclaredSize, ImpossibleTableIsRefusedBeforeItsCells)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    EXPECT_EQ(ParseCgats(ctx, "CGATS.17\nNUMBER_OF_FIELDS 20000\nNUMBER_OF_SETS 20000\n"
                              "BEGIN_DATA\nX\nEND_DATA\n"),
              nullptr);
    EXPECT_TRUE(reports.contains("AllocateDataSet: Unable to allocate data array"))
        << reports.last();
}

// Tables whose cells outgrow the first reserve, wide and narrow: every cell
// lands in place and the loaded table has its whole array, spare set
// included.
TEST(CgatsDeclaredSize, GrownTablesKeepEveryCell)
{
    struct Shape {
        int Fields;
        int Sets;
    };
    for (const Shape shape : {Shape{1, 1}, Shape{3, 3000}, Shape{700, 9}, Shape{5000, 2}}) {
        std::string text = "CGATS.17\nNUMBER_OF_FIELDS " + std::to_string(shape.Fields) +
                           "\nNUMBER_OF_SETS " + std::to_string(shape.Sets) +
                           "\nBEGIN_DATA_FORMAT\n";
        for (int f = 0; f < shape.Fields; ++f) text += "F" + std::to_string(f) + " ";
        text += "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
        for (int s = 0; s < shape.Sets; ++s) {
            for (int f = 0; f < shape.Fields; ++f)
                text += "c" + std::to_string(s) + "_" + std::to_string(f) + " ";
            text += "\n";
        }
        text += "END_DATA\n";
        ScopedContext ctx;
        CgatsPtr doc = ParseCgats(ctx, text);
        ASSERT_NE(doc, nullptr) << shape.Fields << " x " << shape.Sets;
        for (int s = 0; s < shape.Sets; ++s)
            for (int f = 0; f < shape.Fields; ++f) {
                const char* cell = GetCellByIndex(doc.get(), s, f);
                ASSERT_NE(cell, nullptr);
                ASSERT_EQ(std::string(cell), "c" + std::to_string(s) + "_" + std::to_string(f));
            }
        EXPECT_TRUE(SetCellByIndex(doc.get(), shape.Sets, shape.Fields - 1, "spare"));
    }
}

// A cell the lexer reads as an integer is stored as "%d" prints it, so the
// writer may leave it bare only when it already reads so: "-0" (a real that
// underflowed to minus zero) came back as "0", and a cell set to "007" under
// the number format "%03.0f" as "7".
TEST(CgatsWriter, IntegerLikeCellsReadBackAsWritten)
{
    struct Case {
        const char* Format;
        const char* Cell;
    };
    const Case cases[] = {
        {"%.10g", "-0"}, {"%03.0f", "007"}, {"%.10g", "12"}, {"%.10g", "-7"}, {"%.4f", "1.5000"},
    };
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const Case& c : cases) {
        ScopedContext ctx;
        CgatsPtr doc(NewCgatsHandle(ctx));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(SetCgatsNumberFormat(doc.get(), c.Format));
        ASSERT_TRUE(SetCgatsPropertyNumber(doc.get(), "NUMBER_OF_FIELDS", 2));
        ASSERT_TRUE(SetCgatsPropertyNumber(doc.get(), "NUMBER_OF_SETS", 1));
        ASSERT_TRUE(SetCgatsColumnName(doc.get(), 0, "SAMPLE_ID"));
        ASSERT_TRUE(SetCgatsColumnName(doc.get(), 1, "D_VIS"));
        ASSERT_TRUE(SetCgatsCellText(doc.get(), "P1", "SAMPLE_ID", "P1"));
        ASSERT_TRUE(SetCgatsCellText(doc.get(), "P1", "D_VIS", c.Cell));
        const std::string path = dir.File("cells.cgats");
        ASSERT_TRUE(SaveCgatsFile(doc.get(), path.c_str()));
        CgatsPtr back(LoadCgatsFile(ctx, path.c_str()));
        ASSERT_NE(back, nullptr) << c.Cell;
        const char* cell = GetCgatsCellText(back.get(), "P1", "D_VIS");
        ASSERT_NE(cell, nullptr) << c.Cell;
        // A real in the document's own format may come back as the same
        // number in the reader's format ("1.5000" as "1.5").
        if (TextToNumber(c.Cell) == 1.5)
            EXPECT_EQ(TextToNumber(cell), 1.5);
        else
            EXPECT_STREQ(cell, c.Cell) << c.Format;
    }
}

// The lexer reads a minus sign followed by letters as "0" and the letters,
// so "-XYZ_X" names a column "0XYZ_X". Written as it is, such a name read
// back as a hexadecimal number and the saved document could not be loaded.
TEST(CgatsWriter, NamesMadeFromAMinusSignReadBack)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx,
                              "CGATS.17\n-BIAS 5\nNUMBER_OF_FIELDS 2\nNUMBER_OF_SETS 1\n"
                              "BEGIN_DATA_FORMAT\n-XYZ_X -b\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\n"
                              "END_DATA\n");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(FindCgatsColumn(doc.get(), "0XYZ_X"), 0);
    const std::string path = dir.File("names.cgats");
    ASSERT_TRUE(SaveCgatsFile(doc.get(), path.c_str()));
    ReportCollector reports(ctx);
    CgatsPtr back(LoadCgatsFile(ctx, path.c_str()));
    ASSERT_NE(back, nullptr) << reports.last();
    EXPECT_STREQ(GetCgatsPropertyText(back.get(), "0BIAS"), "5");
    EXPECT_EQ(FindCgatsColumn(back.get(), "0XYZ_X"), 0);
    EXPECT_EQ(FindCgatsColumn(back.get(), "0b"), 1);
}

// A file whose last token is an include of itself left its own level before
// the include was opened, so the include took that level again: the depth
// never grew and the file was read forever. Now each include nests.
TEST(CgatsIncludes, IncludeAtTheVeryEndOfAFileStillNests)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("self.cgats");
    test::WriteTextFile(path, "CGATS.17\nNOTE $INCLUDE \"self.cgats\"");
    ScopedContext ctx;
    ReportCollector reports(ctx);
    EXPECT_EQ(LoadCgatsFile(ctx, path.c_str()), nullptr);
    EXPECT_TRUE(reports.contains("Too many recursion levels")) << reports.last();
}

// The first line of a saved document is its sheet type, and sniffing, which
// decides whether a first line is one, skips the first byte of a text. An
// empty sheet type (a text that began with a line end) or one that opens a
// quote (a text that began with a blank) used to be written so that the
// line read back as a header line or not at all.
TEST(CgatsWriter, FirstSheetTypeReadsBackAsWritten)
{
    const char* firstLines[] = {"\r\n", " \"0.9642 1.0 0.8249\"\n", "\"AB\n", "CGATS.17\n",
                                "\x80IT8\n"};
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* first : firstLines) {
        ScopedContext ctx;
        CgatsPtr doc = ParseCgats(ctx, std::string(first) +
                                           "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\n"
                                           "BEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\n"
                                           "BEGIN_DATA\n1\nEND_DATA\n");
        ASSERT_NE(doc, nullptr) << first;
        const std::string sheet = GetCgatsSheetType(doc.get());
        const std::string path = dir.File("sheet.cgats");
        ASSERT_TRUE(SaveCgatsFile(doc.get(), path.c_str()));
        CgatsPtr back(LoadCgatsFile(ctx, path.c_str()));
        ASSERT_NE(back, nullptr) << first;
        EXPECT_EQ(GetCgatsSheetType(back.get()), sheet) << first;
    }
}

}  // namespace
}  // namespace cms
