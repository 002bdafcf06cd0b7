// The CSV lists' reader: its state table on texts written by the test,
// byte-order marks and line ends, and what it refuses.
#include "formats/csv/reader.h"

#include "formats/limits.h"
#include "support.h"

#include <QByteArray>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apptest::writeFile;

// Each test gets a fresh temporary folder, which goes away with the fixture, so the files written
// by one test cannot reach another.
class CsvReader : public ::testing::Test {
protected:
    // The bytes take the way a user's list takes, through a file on disk, so opening and decoding
    // are tested along with the state table.
    CsvReadResult read(const QByteArray& bytes, CsvRows* rows)
    {
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        writeFile(path, bytes);
        return readCsvFile(path, rows);
    }
    QTemporaryDir dir;
};

// The mark has to be asked for, since it is what the UTF-16 cases are about. encode() returns an
// object that still refers to the encoder; converting it to QByteArray in the return statement
// does the work while the encoder is alive.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TEST_F(CsvReader, StateTable)
{
    // In the case of the kept quote the first quote opens the text, the second and third stand for
    // one quote and the fourth closes it, so the comma after it separates cells. The NUL case
    // passes its length of 6, because a plain literal would end at the NUL. A line feed ends a row
    // but starts none: "a\n\nb\n\n" is four rows, not five.
    const struct {
        const char* name;
        QByteArray text;
        CsvRows rows;
    } cases[] = {
        {"quoted commas and doubled quotes", "a,\"b,c\",\"d\"\"e\"\n", {{"a", "b,c", "d\"e"}}},
        {"cells trimmed", "a , b\n", {{"a", "b"}}},
        {"a quote opens quoted text anywhere", "ab\"c,d\"e\n", {{"abc,de"}}},
        {"a quote after a closing quote is kept", "\"x\"\"\",y\n", {{"x\"", "y"}}},
        {"line feed inside quotes", "\"one\ntwo\",3\n", {{"one\ntwo", "3"}}},
        {"empty cells", ",,\n", {{"", "", ""}}},
        {"empty quoted cell", "\"\",x\n", {{"", "x"}}},
        {"last line without line feed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"blank lines are rows of one empty cell", "a\n\nb\n\n", {{"a"}, {""}, {"b"}, {""}}},
        {"CR LF is a line feed", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a lone CR stays in the cell", "a\rb,c\n", {{"a\rb", "c"}}},
        {"rows of any length", "a,b,c\nd\n", {{"a", "b", "c"}, {"d"}}},
        {"NUL bytes are characters", QByteArray("a\0b,c\n", 6), {{QString(QChar(u'a')) + QChar(0) + u'b', "c"}}},
        {"UTF-8", "Gr\xC3\xBCn,1\n", {{QStringLiteral("Gr\u00FCn"), "1"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFRGB_R,RGB_G\n", {{"RGB_R", "RGB_G"}}},
        {"UTF-16 LE byte-order mark", utf16(QStringLiteral("RGB_R,\"x\u00FC\"\r\n1,2\r\n"),
                                            QStringConverter::Utf16LE),
         {{"RGB_R", QStringLiteral("x\u00FC")}, {"1", "2"}}},
        {"UTF-16 BE byte-order mark", utf16(QStringLiteral("a,b\n"), QStringConverter::Utf16BE),
         {{"a", "b"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvRows rows;
        // The empty file counts as read too: having no rows is not an error.
        EXPECT_EQ(read(c.text, &rows), CsvReadResult::Read);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(CsvReader, Refusals)
{
    // Commas separate cells, so a line of kMaxCsvCells commas has one cell more than the limit.
    const struct {
        const char* name;
        QByteArray text;
        CsvReadResult result;
    } cases[] = {
        {"quote not closed on the last line", "a,b\nc,\"d\n", CsvReadResult::UnclosedQuote},
        {"quote opened and never closed", "\"a,b\nc,d\n", CsvReadResult::UnclosedQuote},
        {"more cells than a list may have",
         QByteArray(qsizetype(ConversionLimits::kMaxCsvCells), ','), CsvReadResult::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvRows rows;
        EXPECT_EQ(read(c.text, &rows), c.result);
        // Holds even where the complete line "a,b" comes before the fault: a refused list hands
        // out no partial rows.
        EXPECT_TRUE(rows.isEmpty());
    }
    CsvRows rows;
    EXPECT_EQ(readCsvFile(dir.filePath(QStringLiteral("missing.csv")), &rows),
              CsvReadResult::CannotOpen);
    // A folder exists but cannot be read as a list, and gets the same answer as a missing file.
    EXPECT_EQ(readCsvFile(dir.path(), &rows), CsvReadResult::CannotOpen);
    EXPECT_FALSE(readCsv(dir.filePath(QStringLiteral("missing.csv")), &rows));
}

// One line of a megabyte is one cell; a file beyond the size a list may
// have is refused before it is read.
TEST_F(CsvReader, LongLinesAndLargeFiles)
{
    CsvRows rows;
    const QByteArray line = "RGB_R,\"" + QByteArray(1 << 20, 'x') + "\"\n";
    ASSERT_EQ(read(line, &rows), CsvReadResult::Read);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].size(), 1 << 20);

    const QString path = dir.filePath(QStringLiteral("large.csv"));
    writeFile(path, "RGB_R,RGB_G\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Growing the file by resize passes the limit by one byte without writing the data.
    ASSERT_TRUE(file.resize(qint64(ConversionLimits::kMaxListBytes) + 1));  // sparse
    file.close();
    EXPECT_EQ(readCsvFile(path, &rows), CsvReadResult::TooLarge);
}

}  // namespace
