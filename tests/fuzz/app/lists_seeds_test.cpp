// The seeds of the "lists" fuzz target (tests/fuzz/corpus/lists/), written
// by the list converters' fixture generators: CGATS/IT8 and CSV lists of
// every column set, the forms of colour names, and the damage the
// converters refuse. The engine's CGATS seeds join them through
// corpus/lists.dirs.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='ListsFuzzSeeds.*'
#include "formats/cgats/fixtures.h"
#include "support.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace listtest;

// The target's -max_len.
constexpr qsizetype kLargestSeed = 4096;

QStringList columns(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QLatin1String(name);
    return list;
}

apptest::FuzzSeeds listSeeds()
{
    apptest::FuzzSeeds seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };
    const QStringList rgb = columns({"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B"});

    // CGATS/IT8 lists of each column set.
    add("rgb.cgats", rgbCgatsList(4));
    add("rgb_and_lab.cgats",
        cgatsText(columns({"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B", "LAB_L", "LAB_A", "LAB_B"}),
                  {{"A1", "255", "255", "255", "50", "0", "0"}, {"A2", "300", "-20", "0", "1e2", "0x10", "-5"}}));
    add("cmyk.cgats", cgatsText(columns({"SAMPLE_ID", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}),
                                {{"C1", "100", "0", "0", "0"}, {"C2", "0", "0", "0", "100"}}));
    add("gray.cgats", cgatsText(columns({"SAMPLE_ID", "GRAY"}), {{"G1", "0"}, {"G2", "127.5"}}));
    add("xyz.cgats", cgatsText(columns({"SAMPLE_ID", "XYZ_X", "XYZ_Y", "XYZ_Z"}),
                               {{"W", "96.42", "100", "82.49"}, {"K", "0", "0", "0"}}));
    add("lab.it8", cgatsText(columns({"SAMPLE_ID", "LAB_L", "LAB_A", "LAB_B"}),
                             {{"P1", "53.24", "-0.0001234", "10"}, {"P2", "100", "0", "0"}},
                             "IT8.7/2"));
    add("named.cgats", cgatsText(columns({"SAMPLE_ID", "NAME"}),
                                 {{"N1", "\"varnelo 100\""},
                                  {"N2", "101"},
                                  {"N3", "\"VARNELO 102 C\""},
                                  {"N4", "\"103 c\""},
                                  {"N5", "unknown"},
                                  {"N6", "\"\""}}));
    add("skipped_sets.cgats", cgatsText(rgb, {{"A1", "1", "2", "3"}, {"\"\"", "4", "5", "6"}}));
    add("repeated_sample_id.cgats",
        cgatsText(rgb, {{"A1", "1", "2", "3"}, {"a1", "4", "5", "6"}}));
    add("no_sample_id.cgats", cgatsText(columns({"LAB_L", "LAB_A", "LAB_B"}),
                                        {{"10", "0", "0"}, {"20", "0", "0"}}));
    add("sets_that_lie.cgats", cgatsText(rgb, {{"A1", "1", "2", "3"}}, "CGATS.17", 5));
    QByteArray nul = rgbCgatsList(2);
    nul.insert(nul.indexOf("A2"), QByteArray(1, '\0'));
    add("nul.cgats", nul);

    // CSV lists.
    add("rgb.csv", rgbCsvList(4));
    add("quoted.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B,Comment\n"
                      "\"A,1\",255,127.5,0,\"say \"\"hi\"\"\"\n"
                      "\"A\n2\",0 , 0,0,plain\n"
                      "ab\"c,d\"e,1,2,3,x\n");
    add("crlf.csv", csvText({rgb, {"A1", "1", "2", "3"}}, "\r\n"));
    add("bom_utf8.csv", "\xEF\xBB\xBF" + rgbCsvList(2));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    add("bom_utf16.csv", utf16.encode(QString::fromLatin1(rgbCsvList(2))));
    add("blank_lines.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,1,2,3\n\n , ,\nA2,4,5,6\n\n");
    add("lower_case.csv", "sample_id,lab_l,lab_a,lab_b\nP1,50,10,-10\n");
    add("decimal_comma.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,\"127,5\",\"0,5\",1000\n");
    add("rgb_and_cmyk.csv",
        "SAMPLE_ID,RGB_R,RGB_G,RGB_B,CMYK_C,CMYK_M,CMYK_Y,CMYK_K\nA1,10,20,30,0,0,0,100\n");
    add("named.csv", "SAMPLE_ID,NAME\nN1,varnelo 100 c\nN2,\nN3,nope\nN4,101\n");
    add("empty_patch.csv", "SAMPLE_ID,XYZ_X,XYZ_Y,XYZ_Z\n,96.42,100,82.49\n");
    add("gray_no_sample_id.csv", "GRAY,Comment\n300,above white\n-5,below black\n");
    add("unclosed_quote.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,1,2,\"3\n");

    // Hostile lists: counts that lie far beyond what the file holds or
    // whose product passes 32 bits, numbers beyond every range, a line of
    // thousands of cells, a header of a thousand columns.
    add("hostile_sets_2_31.cgats",
        cgatsText(rgb, {{"A1", "1", "2", "3"}}, "CGATS.17", 2147483647));
    add("hostile_fields_times_sets_over_32_bits.cgats",
        "CGATS.17\nNUMBER_OF_FIELDS 65536\nNUMBER_OF_SETS 65537\nBEGIN_DATA_FORMAT\n"
        "SAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nBEGIN_DATA\nA1 1 2 3\nEND_DATA\n");
    add("hostile_fields_fewer_than_declared.cgats",
        "CGATS.17\nNUMBER_OF_FIELDS 9\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\n"
        "SAMPLE_ID RGB_R\nEND_DATA_FORMAT\nBEGIN_DATA\nA1 1 2 3 4 5 6 7 8 9 10\nEND_DATA\n");
    add("hostile_numbers_out_of_range.cgats",
        cgatsText(columns({"SAMPLE_ID", "LAB_L", "LAB_A", "LAB_B"}),
                  {{"A1", "1e308", "-1e308", "nan"}, {"A2", "inf", "1e-400", "0x7FFFFFFF"}}));
    add("hostile_numbers_out_of_range.csv",
        "SAMPLE_ID,CMYK_C,CMYK_M,CMYK_Y,CMYK_K\nA1,1e308,-1e308,nan,inf\nA2,1e-400,-0,99999999999999999999,x\n");
    QByteArray wide = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1";
    for (int i = 0; i < 1200; ++i)
        wide += ",1";
    add("hostile_line_of_1200_cells.csv", wide + "\n");
    QByteArray header = "SAMPLE_ID";
    for (int i = 0; i < 1000; ++i)
        header += ",C" + QByteArray::number(i % 10);
    add("hostile_header_of_1000_columns.csv", header + "\nA1,1,2,3\n");
    return seeds;
}

TEST(ListsFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/lists"), listSeeds(),
                            kLargestSeed);
}

}  // namespace
