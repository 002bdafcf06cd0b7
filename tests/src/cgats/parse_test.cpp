// CGATS documents: sniffing, lexing, parsing, includes and hostile input.
#include "cgats/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cms {
namespace {

using namespace test;

// Takes the length explicitly so that zero bytes inside a literal survive; building the string
// from the pointer alone would stop at the first one. The count must stay within the literal,
// escapes counting as one byte each.
std::string TextBytes(const char* text, size_t n)
{
    return std::string(text, n);
}

// The expected value is the number of words on the first line when that is one or two, and 0 for
// text that is refused. Tabs and spaces both separate words, and a quoted string counts as one
// word.
TEST(CgatsSniff, FirstLineDecidesTheKind)
{
    struct Case {
        std::string Text;
        int Expected;
    };
    // The rows of X after the first line keep the texts longer than the 9-byte case, so a 0 there
    // comes from the first line itself and not from the length. The literal with \x80 is split in
    // two because a hex escape takes every hex digit that follows, and would swallow the 17.
    const Case cases[] = {
        {"CGATS.17\nNUMBER_OF_FIELDS 1\n", 1},
        {"NUMBER_OF_FIELDS 3\nXXXX\n", 2},
        {"A\tB\nXXXXXXXXX\n", 2},
        {"CGATS.17 \t \nXXXXXXX\n", 1},                 // trailing blanks add no word
        {"SHEET \"a b\"\nXXXXXXX\n", 2},                  // blanks inside quotes do not count
        {"ONE TWO THREE\nXXXXXX\n", 0},                   // three words
        {"CGATS.17\n", 0},                                // 9 bytes
        {std::string(140, 'A') + "\n", 0},                // no line end in 132 bytes
        {"CGATS\x80" "17\nXXXXXXX\n", 0},                 // a byte from 128 on
        {"ONE \"open\nXXXXXXXXX\n", 0},                   // quote still open
        {"\x80GATS.17\nXXXXXXX\n", 1},                    // the first byte is not examined
    };
    for (const Case& c : cases)
        EXPECT_EQ(SniffCgatsText(reinterpret_cast<const uint8_t*>(c.Text.data()),
                                 uint32_t(c.Text.size())),
                  c.Expected)
            << c.Text;
    // The size given is well above the 9 bytes refused as too short, so the 0 has to come from the
    // null pointer, before a byte is read.
    EXPECT_EQ(SniffCgatsText(nullptr, 40), 0);
}

// Each source text becomes the VALUE cell of a one-row table and is read back by patch and column
// name. Numbers come back reformatted from their value, while quoted text and identifiers keep
// their characters without the quotes.
TEST(CgatsLexer, CellsAreStoredAsTheEnginePrintsThem)
{
    struct Case {
        std::string Source;
        std::string Stored;
    };
    // Worked values: 0x1F is 1 * 16 + 15 = 31, 0b101 is 4 + 1 = 5, and 2147483648 is one more than
    // a signed 32-bit integer holds. The literal with \xff is split before B because B is a hex
    // digit and would join the escape.
    const Case cases[] = {
        {"1.23456789012345", "1.23456789"},
        {"0x1F", "31"},
        {"007", "7"},
        {"0b101", "5"},
        {"-0x10", "16"},  // hexadecimal and binary forms drop the sign
        {"2147483648", "2147483648"},  // beyond 32 bits: a real
        {"-2147483648", "-2147483648"},
        {"1.5e3", "1500"},
        {"2.5E-2", "0.025"},
        {"1.", "1"},
        {"0." + std::string(400, '9'), "1"},  // long fractions stay finite
        {"\"quoted text\"", "quoted text"},
        {"'say \"hi\"'", "say \"hi\""},
        {"'#not a comment'", "#not a comment"},
        {"12AB", "12AB"},  // digits followed by letters: an identifier
        {"-5x", "-5x"},
        {"5e3", "5e3"},  // an exponent needs a fraction point
        {"+5", "+5"},
        {".5", ".5"},
        {"\"A\xff" "B\"", "A\xff" "B"},  // 0xFF is a character, not the end
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        // A new collector for each source, so that the check for no reports speaks of this parse
        // alone.
        ReportCollector reports(ctx);
        CgatsPtr doc = ParseCgats(ctx, CgatsTableText({"SAMPLE_ID", "VALUE"}, {{"P1", c.Source}}));
        ASSERT_NE(doc, nullptr) << c.Source << " " << reports.last();
        const char* cell = GetCgatsCellText(doc.get(), "P1", "VALUE");
        // This must stop the test on null, since the next check builds a std::string from the
        // pointer, which is undefined for null.
        ASSERT_NE(cell, nullptr) << c.Source;
        EXPECT_EQ(std::string(cell), c.Stored) << c.Source;
        EXPECT_TRUE(reports.empty()) << c.Source << " " << reports.last();
    }
}

// One word on the first line is taken as the sheet type. Two words are read as a property with its
// value, and the sheet type then falls back to CGATS.17.
TEST(CgatsParser, FirstLineIsTheSheetTypeOrAHeaderLine)
{
    ScopedContext ctx;
    CgatsPtr sheet = ParseCgats(ctx, "IT8.7/2\nORIGINATOR \"me\"\n");
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(GetCgatsSheetType(sheet.get()), "IT8.7/2");

    // The first line is not used up by the test for a sheet type: NUMBER_OF_FIELDS has to be
    // stored as a property with the value 3.
    CgatsPtr header = ParseCgats(ctx, "NUMBER_OF_FIELDS 3\nORIGINATOR \"me\"\n");
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(GetCgatsSheetType(header.get()), "CGATS.17");
    EXPECT_STREQ(GetCgatsPropertyText(header.get(), "NUMBER_OF_FIELDS"), "3");

    EXPECT_EQ(ParseCgats(ctx, "ONE TWO THREE\nORIGINATOR \"me\"\n"), nullptr);
}

// A data section with no cells at all is counted as one set, so the announced count has to be 1
// for it to load; an announced 0 is a mismatch.
TEST(CgatsParser, DataSectionWithoutCellsCountsAsOneSet)
{
    ScopedContext ctx;
    // Five lines that stop short of NUMBER_OF_SETS, so that each parse below can append its own
    // count.
    const std::string head = "CGATS.17\nNUMBER_OF_FIELDS 1\nBEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\n";
    {
        // The inner block ends this collector before the next one is set up on the same context.
        ReportCollector reports(ctx);
        EXPECT_NE(ParseCgats(ctx, head + "NUMBER_OF_SETS 1\nBEGIN_DATA\nEND_DATA\n"), nullptr);
        EXPECT_TRUE(reports.empty()) << reports.last();
    }
    ReportCollector reports(ctx);
    EXPECT_EQ(ParseCgats(ctx, head + "NUMBER_OF_SETS 0\nBEGIN_DATA\nEND_DATA\n"), nullptr);
    EXPECT_EQ(reports.last(), ": Line 9, Count mismatch. NUMBER_OF_SETS was 0, found 1\n");
    EXPECT_EQ(reports.lastCode(), ErrorCode::CorruptData);
}

// The file ends after five cells of a three-column table. They fill one row and leave two cells
// over, so the count found is 1 against the 2 announced, and the load fails instead of keeping a
// partial row.
TEST(CgatsParser, TruncatedLastSetIsACountMismatch)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    // Two sets announced, the file ends inside the second row.
    const std::string text = "CGATS.17\nNUMBER_OF_FIELDS 3\nNUMBER_OF_SETS 2\n"
                             "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G\nEND_DATA_FORMAT\n"
                             "BEGIN_DATA\nP1 1 2\nP2 3";
    EXPECT_EQ(ParseCgats(ctx, text), nullptr);
    EXPECT_TRUE(reports.contains("Count mismatch. NUMBER_OF_SETS was 2, found 1\n"))
        << reports.last();
    // The same rows complete load.
    EXPECT_NE(ParseCgats(ctx, text + " 4\nEND_DATA\n"), nullptr);
}

// One document with each form of header line: a name alone, a quoted value, a name not known
// beforehand, the two declaring keywords and a number. None of them may cause a report.
TEST(CgatsParser, HeaderLines)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ParseCgats(ctx,
                              "CGATS.17\n"
                              "ORIGINATOR\n"
                              "DESCRIPTOR \"a quoted value\"\n"
                              "MY_NOTE free_text\n"
                              "KEYWORD \"MY_KEY\"\n"
                              "DATA_FORMAT_IDENTIFIER \"MY_COLUMN\"\n"
                              "CREATED 2024\n");
    ASSERT_NE(doc, nullptr) << reports.last();
    EXPECT_TRUE(reports.empty()) << reports.last();
    // A name followed directly by its line end is a property with an empty value. That differs
    // from a property that is not there, for which the lookup gives null, as ABSENT shows below.
    ASSERT_NE(GetCgatsPropertyText(doc.get(), "ORIGINATOR"), nullptr);
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "ORIGINATOR"), "");
    // Property names are matched without regard to case: the text has DESCRIPTOR in capitals.
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "descriptor"), "a quoted value");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "MY_NOTE"), "free_text");
    EXPECT_DOUBLE_EQ(GetCgatsPropertyNumber(doc.get(), "CREATED"), 2024);
    EXPECT_EQ(GetCgatsPropertyText(doc.get(), "ABSENT"), nullptr);

    CgatsHandle* h = doc.get();
    // The write mode records how the value stood in the text: DESCRIPTOR was quoted, CREATED was a
    // bare number.
    const CgatsListNode* quoted = FindCgatsKey(h->Tables[0].Header, "DESCRIPTOR");
    EXPECT_EQ(quoted->WriteMode, CgatsWriteMode::Quoted);
    EXPECT_EQ(FindCgatsKey(h->Tables[0].Header, "CREATED")->WriteMode, CgatsWriteMode::Plain);
    // Unknown names and declared ones become known.
    EXPECT_NE(FindCgatsKey(h->ValidProperties, "MY_NOTE"), nullptr);
    // KEYWORD declares a property name and DATA_FORMAT_IDENTIFIER a column name, so the two go
    // into different lists. MY_NOTE above got into the property list merely by being used.
    EXPECT_NE(FindCgatsKey(h->ValidProperties, "MY_KEY"), nullptr);
    EXPECT_NE(FindCgatsKey(h->ValidSamples, "MY_COLUMN"), nullptr);
}

// The quoted value is split into pairs at the semicolons and each pair at its comma, with the
// blanks around the parts dropped: \"A, 1; B , 2 \" gives A with 1 and B with 2. Each pair becomes
// a node of its own under the same key.
TEST(CgatsParser, WeightingFunctionHoldsPairs)
{
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nWEIGHTING_FUNCTION \"A, 1; B , 2 \"\n");
    ASSERT_NE(doc, nullptr);
    const CgatsListNode* first = FindCgatsKey(doc->Tables[0].Header, "WEIGHTING_FUNCTION");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Subkey, "A");
    EXPECT_STREQ(first->Value, "1");
    EXPECT_EQ(first->WriteMode, CgatsWriteMode::Pair);
    const CgatsListNode* second = first->NextSubkey;
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Subkey, "B");
    EXPECT_STREQ(second->Value, "2");
    // The second pair is linked twice: NextSubkey joins the nodes that share a key, Next joins the
    // whole header. Both lead to the same node here because no other property stands between the
    // pairs.
    EXPECT_EQ(first->Next, second);
}

// The keys of a list in order, with "=value" and "/subkey" where present.
std::vector<std::string> ListKeys(const CgatsListNode* list)
{
    std::vector<std::string> keys;
    // Follows Next alone, which reaches the pairs of a key too, so each node gives one entry, such
    // as WEIGHTING_FUNCTION/A=3. Subkey and Value may be null and are tested before a string is
    // made from them.
    for (const CgatsListNode* n = list; n; n = n->Next)
        keys.push_back(std::string(n->Key) + (n->Subkey ? "/" + std::string(n->Subkey) : "") +
                       (n->Value ? "=" + std::string(n->Value) : ""));
    return keys;
}

// Mixes thousands of properties with declared keywords and column names, then checks that each of
// the three lists kept the order of the text and that names are still found in another case.
TEST(CgatsKeyedLists, ManyDistinctPropertiesKeepTheirOrderAndValues)
{
    // Has to stay a multiple of 4: the expected list sizes below use Count / 4 for the number of K
    // names and of C names, here 5000 each.
    constexpr int Count = 20000;
    std::string text = "CGATS.17\n";
    for (int i = 0; i < Count; ++i) {
        text += "P" + std::to_string(i) + " " + std::to_string(i) + "\n";
        if (i % 4 == 0) text += "KEYWORD K" + std::to_string(i) + "\n";
        if (i % 4 == 1) text += "DATA_FORMAT_IDENTIFIER C" + std::to_string(i) + "\n";
    }
    // A second value for a property keeps its place and takes the value.
    text += "p7 again\n";
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ParseCgats(ctx, text);
    ASSERT_NE(doc, nullptr) << reports.last();
    CgatsHandle* h = doc.get();

    const std::vector<std::string> header = ListKeys(h->Tables[0].Header);
    // The last line, p7, reuses the node of P7, and the two declaring keywords leave no entry in
    // the header, so the header holds exactly one node for each i.
    ASSERT_EQ(header.size(), size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const std::string value = i == 7 ? "again" : std::to_string(i);
        // An assertion that stops the test, so a wrong order gives one failure instead of up to
        // 20000.
        ASSERT_EQ(header[i], "P" + std::to_string(i) + "=" + value);
        // Found in any case, with the same node as a walk finds.
        const std::string lower = "p" + std::to_string(i);
        ASSERT_STREQ(GetCgatsPropertyText(h, lower.c_str()), value.c_str());
    }
    // Known names: the standard ones first, then those of the text in order.
    const std::vector<std::string> properties = ListKeys(h->ValidProperties);
    const std::vector<std::string> samples = ListKeys(h->ValidSamples);
    // The 26 standard property names, 20000 used names and 5000 declared ones make 25026. The
    // spelling p7 adds nothing, as P7 is known by then. The columns are 41 standard names and 5000
    // declared ones, 5041 in all.
    ASSERT_EQ(properties.size(), 26u + Count + Count / 4);
    ASSERT_EQ(samples.size(), 41u + Count / 4);
    // Both positions start just behind the standard names. P0 is then at 26, K0 at 27, P1 at 28
    // and P2 at 29, while C1 opens the declared columns at 41.
    size_t p = 26;
    size_t s = 41;
    for (int i = 0; i < Count; ++i) {
        ASSERT_EQ(properties[p++], "P" + std::to_string(i));
        if (i % 4 == 0) {
            ASSERT_EQ(properties[p++], "K" + std::to_string(i));
        }
        if (i % 4 == 1) {
            ASSERT_EQ(samples[s++], "C" + std::to_string(i));
        }
    }
    // One past the last name that was written; P2000, which is a prefix of it, must not be taken
    // for a match.
    EXPECT_EQ(GetCgatsPropertyText(h, "P20000"), nullptr);
}

// Builds lists through the parser and through direct calls, then compares the lookup that takes
// the handle and the list's head with a plain walk over the nodes. The two have to agree on hits
// and on misses.
TEST(CgatsKeyedLists, IndexedLookupFindsWhatTheWalkFinds)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ParseCgats(ctx,
                              "CGATS.17\nAlpha 1\nbeta 2\nALPHA 3\n"
                              "WEIGHTING_FUNCTION \"A, 1; b, 2\"\n"
                              "weighting_function \"a, 3; C, 4\"\n"
                              "KEYWORD gamma\nDATA_FORMAT_IDENTIFIER Delta\n");
    ASSERT_NE(doc, nullptr) << reports.last();
    CgatsHandle* h = doc.get();
    // Comments are nodes of the header as well, stored under the key \"# \". Two of them stay two
    // nodes, where a repeated property would reuse the first one.
    ASSERT_TRUE(AddCgatsComment(h, "a note"));
    ASSERT_TRUE(AddCgatsComment(h, "another"));
    CgatsListNode** header = &h->Tables[0].Header;
    // Reused nodes keep their first spelling and place; a new subkey joins
    // the end of its key's chain.
    EXPECT_EQ(ListKeys(*header),
              (std::vector<std::string>{"Alpha=3", "beta=2", "WEIGHTING_FUNCTION/A=3",
                                        "WEIGHTING_FUNCTION/b=2", "weighting_function/C=4",
                                        "# =a note", "# =another"}));
    // The chain runs A, b, C. The node for C was read under the lower-case spelling of the key and
    // still belongs to the same chain, since keys are compared without case.
    const CgatsListNode* chain = FindCgatsListKey(h, header, "Weighting_Function");
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->NextSubkey, nullptr);
    ASSERT_NE(chain->NextSubkey->NextSubkey, nullptr);
    EXPECT_STREQ(chain->NextSubkey->NextSubkey->Subkey, "C");

    struct Case {
        CgatsListNode** List;
        const char* Key;
    };
    // The keys cover names in other cases, comment keys, an empty key, names that live in a
    // different list, and LAB_DE_200, which is only the beginning of the standard LAB_DE_2000.
    const Case cases[] = {
        {header, "alpha"}, {header, "BETA"}, {header, "weighting_FUNCTION"}, {header, "# "},
        {header, "#"}, {header, ""}, {header, "gamma"}, {&h->ValidProperties, "GAMMA"},
        {&h->ValidProperties, "alpha"}, {&h->ValidProperties, "number_of_sets"},
        {&h->ValidProperties, "Delta"}, {&h->ValidSamples, "delta"},
        {&h->ValidSamples, "lab_de_2000"}, {&h->ValidSamples, "LAB_DE_200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCgatsListKey(h, c.List, c.Key), FindCgatsKey(*c.List, c.Key)) << c.Key;
    // The loop above accepts two nulls as agreement, so one miss and one hit are fixed here
    // outright. Comment nodes are in the list but cannot be found by their key.
    EXPECT_EQ(FindCgatsListKey(h, header, "# "), nullptr);
    EXPECT_NE(FindCgatsListKey(h, &h->ValidProperties, "GAMMA"), nullptr);

    // The counts still cannot be given twice, whatever the case.
    bool duplicate = false;
    ASSERT_NE(AddToList(h, header, "NUMBER_OF_SETS", nullptr, "1", CgatsWriteMode::Plain), nullptr);
    // The refusal shows in three ways: null is returned, the flag is set and a report is made. The
    // first value, 1, stays in place.
    EXPECT_EQ(AddToList(h, header, "number_of_sets", nullptr, "2", CgatsWriteMode::Plain,
                        &duplicate),
              nullptr);
    EXPECT_TRUE(duplicate);
    EXPECT_TRUE(reports.contains("duplicate key <number_of_sets>")) << reports.last();
    EXPECT_STREQ(GetCgatsPropertyText(h, "NUMBER_OF_SETS"), "1");

    // A list emptied behind its index's back starts again from nothing.
    *header = nullptr;
    // The old nodes are no longer in the list, so the lookup must notice the changed head and not
    // return a node it remembered.
    EXPECT_EQ(FindCgatsListKey(h, header, "alpha"), nullptr);
    ASSERT_NE(AddToList(h, header, "alpha", nullptr, "9", CgatsWriteMode::Plain), nullptr);
    // The new node has the spelling alpha and stands alone. If the old Alpha node had been reused,
    // its spelling would show here.
    EXPECT_EQ(ListKeys(*header), std::vector<std::string>{"alpha=9"});

    // A list of the caller's own is walked.
    CgatsListNode* own = nullptr;
    // The head is a local variable and not one of the handle's own lists, yet the same rules hold:
    // k reuses the node of K and replaces its value, and L with a subkey becomes a second node.
    ASSERT_NE(AddToList(h, &own, "K", nullptr, "1", CgatsWriteMode::Plain), nullptr);
    ASSERT_NE(AddToList(h, &own, "k", nullptr, "2", CgatsWriteMode::Plain), nullptr);
    ASSERT_NE(AddToList(h, &own, "L", "s", "3", CgatsWriteMode::Pair), nullptr);
    EXPECT_EQ(ListKeys(own), (std::vector<std::string>{"K=2", "L/s=3"}));
    EXPECT_EQ(FindCgatsListKey(h, &own, "l"), own->Next);
}

// A repeated count is not a fatal error: one report is made, the first value stands and parsing
// goes on, as AFTER_IT shows. Had the 5 been taken over, the format with its single column would
// no longer match.
TEST(CgatsParser, DuplicateCountIsReportedAndIgnored)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ParseCgats(ctx,
                              "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_FIELDS 5\nNUMBER_OF_SETS 1\n"
                              "AFTER_IT yes\nBEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\n"
                              "BEGIN_DATA\n7\nEND_DATA\n");
    ASSERT_NE(doc, nullptr) << reports.last();
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.last(), ": Line 3, duplicate key <NUMBER_OF_FIELDS>");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "NUMBER_OF_FIELDS"), "1");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "AFTER_IT"), "yes");
}

TEST(CgatsParser, ReportsEachSyntaxError)
{
    // Message need only be part of some report. Loads tells whether a document still comes back,
    // since an error does not always refuse the text.
    struct Case {
        std::string Text;
        std::string Message;
        bool Loads;
    };
    const std::string counts = "CGATS.17\nNUMBER_OF_FIELDS 2\nNUMBER_OF_SETS 1\n";
    const std::string format = "BEGIN_DATA_FORMAT\nSAMPLE_ID VALUE\nEND_DATA_FORMAT\n";
    // Some limits behind the cases: 0x80000000 is one above the largest signed 32-bit integer, and
    // 32 binary ones make 4294967295. ORIGINATOR at the very end of the text is an error because
    // no line end follows it; with one it would be an empty property, as in HeaderLines.
    const Case cases[] = {
        {"CGATS.17\n42 x\n", ": Line 2, expected keyword or identifier", false},
        {counts + "BEGIN_DATA_FORMAT\nSAMPLE_ID \"VALUE\"\nEND_DATA_FORMAT\n",
         "Sample type expected", false},
        {counts + "BEGIN_DATA_FORMAT SAMPLE_ID VALUE\nEND_DATA_FORMAT\n", "Expected separator",
         false},
        {counts + "BEGIN_DATA_FORMAT\nSAMPLE_ID VALUE EXTRA\nEND_DATA_FORMAT\n",
         "More than NUMBER_OF_FIELDS fields.", false},
        {counts + "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n",
         "Count mismatch. NUMBER_OF_FIELDS was 2, found 1\n", false},
        {"CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n",
         "AllocateDataFormat: Unknown NUMBER_OF_FIELDS", false},
        {counts + format + "BEGIN_DATA\nP1 KEYWORD\nEND_DATA\n", "Sample data expected", false},
        {counts + format + "BEGIN_DATA\nP1 1\nP2 2\nP3 3\nEND_DATA\n",
         "Patch 2 out of range, there are 1 patches", false},
        {counts + format + "BEGIN_DATA\nP1 0x80000000\nEND_DATA\n", "Invalid hexadecimal number",
         false},
        {counts + format + "BEGIN_DATA\nP1 0b" + std::string(32, '1') + "\nEND_DATA\n",
         "Invalid binary number", false},
        {"CGATS.17\nKEYWORD BEGIN_DATA\n", "Keyword expected", false},
        {"CGATS.17\nORIGINATOR", "Property data expected", false},
        {"CGATS.17\nWEIGHTING_FUNCTION 5\n",
         "Invalid value '5' for property 'WEIGHTING_FUNCTION'.", false},
        {"CGATS.17\nWEIGHTING_FUNCTION \"A1\"\n",
         "Invalid value for property 'WEIGHTING_FUNCTION'.", false},
        {"CGATS.17\nWEIGHTING_FUNCTION \"A, \"\n",
         "Invalid value for property 'WEIGHTING_FUNCTION'.", false},
        // Lexical errors end the input; what was read so far is the document.
        {"CGATS.17\nORIGINATOR x\n\x01\n", ": Line 3, Unrecognized character: 0x1", true},
        {counts + format + "BEGIN_DATA\nP1 1\nEND_DATA\n\x80\n", "Unrecognized character: 0x80",
         true},
        {"CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA\nX\nEND_DATA\n",
         "Undefined DATA_FORMAT", true},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        ReportCollector reports(ctx);
        CgatsPtr doc = ParseCgats(ctx, c.Text);
        EXPECT_EQ(doc != nullptr, c.Loads) << c.Text;
        EXPECT_TRUE(reports.contains(c.Message)) << c.Text << "\n got: " << reports.last();
        // The code is the same for texts that are refused and for those that load in spite of the
        // report.
        EXPECT_EQ(reports.lastCode(), ErrorCode::CorruptData) << c.Text;
    }
}

TEST(CgatsParser, LinesAreCountedAtEveryLineEnd)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    EXPECT_EQ(ParseCgats(ctx, "CGATS.17\r\nA 1\rB 2\nC 3\r\n42\n"), nullptr);
    EXPECT_EQ(reports.last(), ": Line 5, expected keyword or identifier");
}

TEST(CgatsParser, CtrlZEndsTheDocument)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    // The rest of the line holds an unknown character and an open quote, both of which would be
    // reported if the lexer went past the Ctrl-Z.
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nORIGINATOR x\n\x1a garbage \x01 \"\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(reports.empty()) << reports.last();
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "ORIGINATOR"), "x");
}

// After END_DATA further text opens another table. Its first line may be a bare word or a quoted
// string, which gives the sheet type, or already a property, which leaves the type empty and goes
// into the header.
TEST(CgatsParser, LaterTablesAndTheirSheetTypes)
{
    const std::string table = "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nA\n"
                              "END_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\n" + table + "SECOND  \t\n" + table +
                                       "\"third sheet\"\n" + table + "ORIGINATOR me\n" + table);
    ASSERT_NE(doc, nullptr) << reports.last();
    EXPECT_TRUE(reports.empty()) << reports.last();
    ASSERT_EQ(doc->TableCount, 4u);
    // Parsing leaves the first table current, whatever the number of tables read.
    EXPECT_EQ(doc->CurrentTable, 0u);
    EXPECT_STREQ(doc->Tables[1].SheetType, "SECOND");
    EXPECT_STREQ(doc->Tables[2].SheetType, "third sheet");
    EXPECT_STREQ(doc->Tables[3].SheetType, "");
    EXPECT_STREQ(FindCgatsKey(doc->Tables[3].Header, "ORIGINATOR")->Value, "me");
}

// A cell in the LABEL or $REF column that names a property is rewritten as name, table number and
// value. WHITE_POINT is found in table 1 with D50, so the cell becomes WHITE_POINT 1 D50. The
// properties stand after the cells in the text, so this can happen only once the later table has
// been read.
TEST(CgatsParser, LabelColumnsNameAPropertyOfSomeTable)
{
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx,
                              "CGATS.17\nNUMBER_OF_FIELDS 3\nNUMBER_OF_SETS 2\n"
                              "BEGIN_DATA_FORMAT\nSAMPLE_ID LABEL $REF\nEND_DATA_FORMAT\n"
                              "BEGIN_DATA\nP1 WHITE_POINT OTHER\nP2 NOTHING \"\"\nEND_DATA\n"
                              "SECOND\nWHITE_POINT \"D50\"\nOTHER 12\nNUMBER_OF_FIELDS 1\n"
                              "NUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n"
                              "BEGIN_DATA\nQ1\nEND_DATA\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(GetCgatsCellText(doc.get(), "P1", "LABEL"), "WHITE_POINT 1 D50");
    EXPECT_STREQ(GetCgatsCellText(doc.get(), "P1", "$REF"), "OTHER 1 12");
    // A name that is no property of any table stays as it was, and an empty cell in the other
    // column is read back as null.
    EXPECT_STREQ(GetCgatsCellText(doc.get(), "P2", "LABEL"), "NOTHING");
    EXPECT_EQ(GetCgatsCellText(doc.get(), "P2", "$REF"), nullptr);
    EXPECT_EQ(doc->Tables[0].SampleIdColumn, 0);
}

TEST(CgatsParser, LabelTakesTheLastTableWithTheProperty)
{
    // X is a property of tables 1 and 2 (spelt in another case in 2), Y of
    // tables 0 and 1, Z of table 0 only, W of none.
    const std::string minimalData =
        "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\n"
        "BEGIN_DATA\n1\nEND_DATA\n";
    ScopedContext ctx;
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nY \"a\"\nZ \"zero\"\nNUMBER_OF_FIELDS 2\n"
                                   "NUMBER_OF_SETS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID LABEL\n"
                                   "END_DATA_FORMAT\nBEGIN_DATA\nP1 X\nP2 Y\nP3 Z\nP4 W\nEND_DATA\n"
                                   "T1\nX \"one\"\nY \"b\"\n" + minimalData +
                                   "T2\nx \"two\"\n" + minimalData);
    ASSERT_NE(doc, nullptr);
    // When several tables have the property, the highest table number wins: X is in 1 and 2 and
    // gives 2. The cell keeps its own spelling X although table 2 has x. Z shows that table 0,
    // which holds the cells, is searched too.
    const struct {
        const char* Patch;
        const char* Cell;
    } cases[] = {{"P1", "X 2 two"}, {"P2", "Y 1 b"}, {"P3", "Z 0 zero"}, {"P4", "W"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetCgatsCellText(doc.get(), c.Patch, "LABEL"), c.Cell) << c.Patch;
}

// One table of 32766 cells X in the given column, then 254 tables that each
// have the property X with the given value. With the column LABEL, every
// cell was once copied for each of those tables.
std::string AmplifyingDocument(const std::string& column, const std::string& value)
{
    std::string text = "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 32766\nBEGIN_DATA_FORMAT\n" +
                       column + "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (int i = 0; i < 32766; ++i) text += "X\n";
    text += "END_DATA\n";
    // Runs from 1 to 254, which with the first table makes 255, the largest number the parser
    // takes. One copy per cell and table would be 32766 * 254 = 8322564 copies.
    for (int t = 1; t < 255; ++t)
        text += "T\nX " + value + "\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nA\n"
                "END_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
    return text;
}

// The bytes a load of the text asks for, or 0 when it fails.
uint64_t LoadCost(const std::string& text, const char* firstCell)
{
    // The context used here has its memory requests counted by LimitedMemory, which is what makes
    // the cost of the load readable below.
    BudgetContext ctx;
    CgatsPtr doc = ParseCgats(ctx, text);
    // 0 can stand for failure because callers require a cost above 0 before they use it.
    if (!doc) return 0;
    EXPECT_STREQ(GetCellByIndex(doc.get(), 0, 0), firstCell);
    // Index 32765 is the last of the 32766 rows; together with row 0 it shows that the expansion
    // reached both ends of the table.
    EXPECT_STREQ(GetCellByIndex(doc.get(), 32765, 0), firstCell);
    return LimitedMemory::Requested.load();
}

TEST(CgatsHostile, LabelExpansionCostsOneCopyPerCell)
{
    struct Case {
        std::string Value;
        std::string Expanded;
    };
    const std::string longValue(240, 'v');
    const Case cases[] = {{"v", "X 254 v"}, {longValue, "X 254 " + longValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expanded.size());
        // The same document without a reference column costs what parsing
        // alone costs.
        const uint64_t parsing = LoadCost(AmplifyingDocument("NAME", c.Value), "X");
        const std::string text = AmplifyingDocument("LABEL", c.Value);
        const uint64_t total = LoadCost(text, c.Expanded.c_str());
        // Both costs have to be valid before they are subtracted: they are unsigned, and a failed
        // load would give 0 and make the difference meaningless.
        ASSERT_GT(parsing, 0u);
        ASSERT_GT(total, 0u);
        // One copy of each expanded cell, with its terminator rounded up to
        // 8 bytes; the pool's doubling blocks may leave as much again unused.
        const uint64_t copy = (c.Expanded.size() + 8) / 8 * 8;
        EXPECT_LE(total - parsing, 2 * 32766 * copy + 65536);
    }
}

// Lets the parse succeed and the memory run out during the expansion. The load must then give
// null, name the step that failed and hand back each block it took.
TEST(CgatsHostile, LabelExpansionWithoutMemoryFailsTheLoad)
{
    const std::string value(240, 'v');
    // Measured in a context of its own, which is gone when LoadCost returns, before the limited
    // context below is made.
    const uint64_t parsing = LoadCost(AmplifyingDocument("NAME", value), "X");
    ASSERT_GT(parsing, 0u);
    BudgetContext ctx;
    ReportCollector reports(ctx);
    // Taken after the context and the collector exist, so the comparison at the end covers only
    // the blocks of the failed load.
    const int live = LimitedMemory::LiveBlocks.load();
    // Enough to parse, not to expand 32766 cells of 247 characters.
    LimitedMemory::ByteCap = parsing + 4096;
    EXPECT_EQ(ParseCgats(ctx, AmplifyingDocument("LABEL", value)), nullptr);
    EXPECT_TRUE(reports.contains("SetCellByIndex: out of memory")) << reports.last();
    EXPECT_EQ(LimitedMemory::LiveBlocks.load(), live);
}

TEST(CgatsParser, AtMost255Tables)
{
    const std::string table = "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nA\n"
                              "END_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
    std::string text = "CGATS.17\n" + table;
    // Adds 254 tables to the first, 255 in all. The last parse below appends one more and has to
    // be refused as a whole, not cut down to the limit.
    for (int i = 1; i < 255; ++i) text += "T\n" + table;
    ScopedContext ctx;
    {
        CgatsPtr doc = ParseCgats(ctx, text);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->TableCount, 255u);
    }
    ReportCollector reports(ctx);
    EXPECT_EQ(ParseCgats(ctx, text + "T\n" + table), nullptr);
    EXPECT_TRUE(reports.contains("Too many tables")) << reports.last();
}

TEST(CgatsLoad, MemoryTextEndsAtItsLengthOrAZeroByte)
{
    ScopedContext ctx;
    // The 22 bytes are 9 for the first line, 4 each for A and B, the zero byte, and 4 for C. The
    // length covers C, so it is the zero byte that keeps it out.
    const std::string text = TextBytes("CGATS.17\nA 1\nB 2\n\0C 3\n", 22);
    CgatsPtr zero = ParseCgats(ctx, text);
    ASSERT_NE(zero, nullptr);
    EXPECT_STREQ(GetCgatsPropertyText(zero.get(), "B"), "2");
    EXPECT_EQ(GetCgatsPropertyText(zero.get(), "C"), nullptr);

    // 9 + 4 = 13 bytes. The text goes on behind them in the same buffer, so B would be found if
    // the length were not kept to.
    CgatsPtr shorter(LoadCgatsMemory(ctx, text.data(), 13));  // up to "A 1\n"
    ASSERT_NE(shorter, nullptr);
    EXPECT_STREQ(GetCgatsPropertyText(shorter.get(), "A"), "1");
    EXPECT_EQ(GetCgatsPropertyText(shorter.get(), "B"), nullptr);

    // No text and no length are both refused with null, not loaded as an empty document.
    EXPECT_EQ(LoadCgatsMemory(ctx, nullptr, 10), nullptr);
    EXPECT_EQ(LoadCgatsMemory(ctx, text.data(), 0), nullptr);
}

TEST(CgatsLoad, FileMessagesNameTheFileAndLine)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("list.it8");
    WriteTextFile(path, "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_FIELDS 5\nNUMBER_OF_SETS 1\n"
                        "BEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\nBEGIN_DATA\n0x10\nEND_DATA\n");
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc(LoadCgatsFile(ctx, path.c_str()));
    ASSERT_NE(doc, nullptr);
    // A document loaded from a file has its path in front of the line number, where one from
    // memory has nothing.
    EXPECT_EQ(reports.last(), path + ": Line 3, duplicate key <NUMBER_OF_FIELDS>");
    EXPECT_EQ(doc->CurrentTable, 0u);
    EXPECT_EQ(doc->Tables[0].Data[0], std::string("16"));
}

TEST(CgatsLoad, MissingOrSpecialFilesAreRefused)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ScopedContext ctx;
    // Listens without a context. The loads below are given ctx, yet the report about a missing
    // file arrives here.
    ReportCollector global(nullptr);
    const std::string missing = dir.File("missing.it8");
    // The raw result goes into a CgatsPtr even where null is expected, so a handle returned by
    // mistake is still released.
    EXPECT_EQ(CgatsPtr(LoadCgatsFile(ctx, missing.c_str())), nullptr);
    EXPECT_EQ(global.last(), "File '" + missing + "' not found");
    EXPECT_EQ(global.lastCode(), ErrorCode::FileError);

    // Neither a FIFO (whose open would wait for a writer) nor a directory.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(CgatsPtr(LoadCgatsFile(ctx, fifo.c_str())), nullptr);
    EXPECT_EQ(CgatsPtr(LoadCgatsFile(ctx, dir.path().c_str())), nullptr);

    // A file that is not CGATS text is refused without a report.
    global.clear();
    const std::string binary = dir.File("binary.bin");
    WriteTextFile(binary, TextBytes("II*\0\x08\0\0\0\x10\0\xfe\0\x04\0\n", 15));
    EXPECT_EQ(CgatsPtr(LoadCgatsFile(ctx, binary.c_str())), nullptr);
    EXPECT_TRUE(global.empty()) << global.last();
}

// ---------------------------------------------------------------------------
// Includes

const char* const DataTail = "NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\nBEGIN_DATA_FORMAT\nA\n"
                             "END_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";

// An include is looked up beside the file that contains the directive: more.txt is named by
// sub/part.txt and is found in sub, not beside main.it8. The table after the directive shows that
// reading returns to the main file.
TEST(CgatsInclude, RelativeNamesFollowTheIncludingFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    WriteTextFile(dir.File("main.it8"),
                  std::string("CGATS.17\n.INCLUDE \"sub/part.txt\"\n") + DataTail);
    // The directive is also accepted with a dollar sign, in lower case and with single quotes.
    WriteTextFile(dir.File("sub/part.txt"), "FROM_PART 1\n$include 'more.txt'\nAFTER_MORE 3\n");
    // There is no line end after the value, and still the property has to be complete and
    // AFTER_MORE has to be read as a line of its own.
    WriteTextFile(dir.File("sub/more.txt"), "FROM_MORE 2");
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc(LoadCgatsFile(ctx, dir.File("main.it8").c_str()));
    ASSERT_NE(doc, nullptr) << reports.last();
    EXPECT_TRUE(reports.empty()) << reports.last();
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "FROM_PART"), "1");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "FROM_MORE"), "2");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "AFTER_MORE"), "3");
    EXPECT_EQ(FindCgatsColumn(doc.get(), "A"), 0);
}

// Main includes f1, f1 includes f2, ... up to f<depth>.
void WriteIncludeChain(const TempDir& dir, int depth)
{
    WriteTextFile(dir.File("main.it8"), std::string("CGATS.17\n.INCLUDE \"f1.txt\"\n") + DataTail);
    for (int k = 1; k <= depth; ++k) {
        std::string text;
        // The directive comes before the file's own property, so DEPTH_k is read only after all
        // deeper files have ended. The last file of the chain has no directive.
        if (k < depth) text += ".INCLUDE \"f" + std::to_string(k + 1) + ".txt\"\n";
        text += "DEPTH_" + std::to_string(k) + " " + std::to_string(k) + "\n";
        WriteTextFile(dir.File("f" + std::to_string(k) + ".txt"), text);
    }
}

// With 19 includes open below the main file the whole chain loads. The twentieth is refused while
// f19.txt is being read, and the report names that file.
TEST(CgatsInclude, NineteenOpenIncludesAreTheLimit)
{
    ScopedContext ctx;
    {
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        WriteIncludeChain(dir, 19);
        ReportCollector reports(ctx);
        CgatsPtr doc(LoadCgatsFile(ctx, dir.File("main.it8").c_str()));
        ASSERT_NE(doc, nullptr) << reports.last();
        EXPECT_TRUE(reports.empty()) << reports.last();
        for (int k = 1; k <= 19; ++k)
            EXPECT_DOUBLE_EQ(GetCgatsPropertyNumber(doc.get(), ("DEPTH_" + std::to_string(k)).c_str()),
                             k);
    }
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    WriteIncludeChain(dir, 20);
    ReportCollector reports(ctx);
    CgatsPtr doc(LoadCgatsFile(ctx, dir.File("main.it8").c_str()));
    // The input ends at the directive; nothing after it was read.
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(reports.last(), dir.File("f19.txt") + ": Line 2, Too many recursion levels");
    // DEPTH_1 stands behind the directive in f1.txt. With the input ended at the deepest include,
    // none of the files gets as far as its own property.
    EXPECT_EQ(GetCgatsPropertyText(doc.get(), "DEPTH_1"), nullptr);
}

// A failed include ends the input at the directive but does not fail the load: BEFORE is kept and
// AFTER is never read. All messages listed for a case have to be reported.
TEST(CgatsInclude, ProblemsEndTheInput)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // A file that includes itself is stopped by the limit on open includes.
    WriteTextFile(dir.File("loop.txt"), ".INCLUDE \"loop.txt\"\n");
    struct Case {
        std::string Directive;
        std::vector<std::string> Messages;
    };
    const std::string longName(300, 'n');
    // /dev/zero never comes to an end, so it has to be refused by its file type before it is read.
    // The 300-character name is tried both as a relative and as an absolute path, and both must be
    // refused for their length.
    const Case cases[] = {
        {".INCLUDE \"nope.txt\"", {"File " + dir.File("nope.txt") + " not found"}},
        {".INCLUDE \"fifo\"", {"File " + dir.File("fifo") + " is not a regular file"}},
        {".INCLUDE \"/dev/zero\"", {"File /dev/zero is not a regular file"}},
        {".INCLUDE bare.txt", {"String expected", "Filename expected"}},
        {".INCLUDE \"" + longName + "\"", {"File path too long"}},
        {".INCLUDE \"/" + longName + "\"", {"File path too long"}},
        {".INCLUDE \"loop.txt\"", {"Too many recursion levels"}},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        WriteTextFile(dir.File("main.it8"), "CGATS.17\nBEFORE 1\n" + c.Directive + "\nAFTER 2\n");
        ReportCollector reports(ctx);
        CgatsPtr doc(LoadCgatsFile(ctx, dir.File("main.it8").c_str()));
        ASSERT_NE(doc, nullptr) << c.Directive;
        EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "BEFORE"), "1");
        EXPECT_EQ(GetCgatsPropertyText(doc.get(), "AFTER"), nullptr) << c.Directive;
        for (const std::string& m : c.Messages)
            EXPECT_TRUE(reports.contains(m)) << c.Directive << "\n got: " << reports.last();
    }
}

TEST(CgatsInclude, MemoryDocumentsOpenNoFiles)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    WriteTextFile(dir.File("part.txt"), "FROM_FILE 1\n");
    ScopedContext ctx;
    ReportCollector reports(ctx);
    // The path is absolute and the file exists, so it could be opened; only the rule for documents
    // from memory keeps FROM_FILE out. As with other include errors, the part before the directive
    // is still the document.
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nBEFORE 1\n.INCLUDE \"" + dir.File("part.txt") +
                                       "\"\nAFTER 2\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(reports.last(),
              ": Line 3, Include directives are not allowed in a document read from memory");
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "BEFORE"), "1");
    EXPECT_EQ(GetCgatsPropertyText(doc.get(), "FROM_FILE"), nullptr);
    EXPECT_EQ(GetCgatsPropertyText(doc.get(), "AFTER"), nullptr);
}

TEST(CgatsInclude, NameWithoutDirectoryIncludesFromTheWorkingDirectory)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    WriteTextFile(dir.File("main.it8"), "CGATS.17\n.INCLUDE \"part.txt\"\n");
    WriteTextFile(dir.File("part.txt"), "FROM_PART 1\n");
    char previous[4096];
    // The working directory belongs to the whole process, so it is saved here and must be restored
    // for the tests that follow.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc(LoadCgatsFile(ctx, "main.it8"));
    // Restored right after the load and before the result is checked, because a failed assertion
    // leaves the test at once.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "FROM_PART"), "1") << reports.last();
}

TEST(CgatsInclude, IncludesBesideALongFileNameAreRefusedNotGuessed)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The main file's name is longer than an include entry holds: its
    // directory cannot be known from the name kept.
    const std::string deep = dir.File(std::string(200, 'd') + "/" + std::string(60, 'e'));
    WriteTextFile(deep + "/main.it8", "CGATS.17\nBEFORE 1\n.INCLUDE \"part.txt\"\n");
    WriteTextFile(deep + "/part.txt", "FROM_PART 1\n");
    // The two directory names, the slash between them and /main.it8 make 200 + 60 + 1 + 9 = 270
    // characters, even without the temporary directory. The check guards the premise of the test
    // if these names are changed.
    ASSERT_GT((deep + "/main.it8").size(), 255u);
    ScopedContext ctx;
    ReportCollector reports(ctx);
    CgatsPtr doc(LoadCgatsFile(ctx, (deep + "/main.it8").c_str()));
    ASSERT_NE(doc, nullptr);
    // part.txt does exist beside the main file, so the missing FROM_PART below comes from the
    // refusal and not from an absent file.
    EXPECT_TRUE(reports.contains("File path too long")) << reports.last();
    EXPECT_STREQ(GetCgatsPropertyText(doc.get(), "BEFORE"), "1");
    EXPECT_EQ(GetCgatsPropertyText(doc.get(), "FROM_PART"), nullptr);
}

// ---------------------------------------------------------------------------
// Hostile input

TEST(CgatsHostile, HugeCountsAreRefused)
{
    struct Case {
        std::string Header;
        std::string Message;
    };
    const std::string format = "BEGIN_DATA_FORMAT\nA\nEND_DATA_FORMAT\n";
    // 0x7FFFFFFF is the largest value the lexer takes in hexadecimal, and the quoted digits get
    // past it as text and count only when the number is needed. In the last case the two counts
    // multiply to 1073610756 cells, and it is the array for the product that cannot be had.
    const Case cases[] = {
        {"NUMBER_OF_FIELDS 0x7FFFFFFF\nNUMBER_OF_SETS 1\n" + format,
         "AllocateDataFormat: Unable to allocate dataFormat array"},
        {"NUMBER_OF_FIELDS \"99999999999999999999\"\nNUMBER_OF_SETS 1\n" + format,
         "AllocateDataFormat: Unable to allocate dataFormat array"},
        {"NUMBER_OF_FIELDS -5\n" + format, "AllocateDataFormat: Unknown NUMBER_OF_FIELDS"},
        {"NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS \"99999999999999999999\"\n" + format +
             "BEGIN_DATA\n1\nEND_DATA\n",
         "AllocateDataSet: too much data"},
        {"NUMBER_OF_FIELDS 1\nNUMBER_OF_SETS -1\n" + format + "BEGIN_DATA\n1\nEND_DATA\n",
         "AllocateDataSet: too much data"},
        {"NUMBER_OF_FIELDS 32766\nNUMBER_OF_SETS 32766\nBEGIN_DATA\n1\nEND_DATA\n",
         "AllocateDataSet: Unable to allocate data array"},
    };
    ScopedContext ctx;
    for (const Case& c : cases) {
        ReportCollector reports(ctx);
        EXPECT_EQ(ParseCgats(ctx, "CGATS.17\n" + c.Header), nullptr) << c.Header;
        EXPECT_TRUE(reports.contains(c.Message)) << c.Header << "\n got: " << reports.last();
    }
}

TEST(CgatsHostile, HundredMegabyteTokenStopsTheFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("huge.it8");
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("CGATS.17\nORIGINATOR ", out);
        const std::string chunk(1 << 20, 'A');
        // 100 chunks of 1048576 bytes make one token of 104857600 bytes. Each write is checked,
        // since a full disk would otherwise leave a shorter token than the test is about.
        for (int i = 0; i < 100; ++i) ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), out), chunk.size());
        std::fputs("\n", out);
        ASSERT_EQ(std::fclose(out), 0);
    }
    ScopedContext ctx;
    ReportCollector reports(ctx);
    EXPECT_EQ(CgatsPtr(LoadCgatsFile(ctx, path.c_str())), nullptr);
    EXPECT_TRUE(reports.contains("Token too long")) << reports.last();
    // A single report: after the token is refused, the rest of the file must not cause further
    // errors.
    EXPECT_EQ(reports.reports().size(), 1u);
}

TEST(CgatsHostile, LongStringInMemoryIsASyntaxError)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    // The string is never closed and has as many characters as a text buffer may ever hold, so the
    // limit is reached before the end of the input.
    const std::string text = "CGATS.17\nORIGINATOR \"" + std::string(CgatsTextMaxCapacity, 'x');
    EXPECT_EQ(ParseCgats(ctx, text), nullptr);
    EXPECT_TRUE(reports.contains(": Line 2, Token too long")) << reports.last();
    // The longest token that fits is kept whole.
    const std::string longest(CgatsTextMaxCapacity - 2, 'y');
    CgatsPtr doc = ParseCgats(ctx, "CGATS.17\nNUMBER_OF_FIELDS 1\nNUMBER_OF_SETS 1\n"
                                   "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n" +
                                       longest + "\nEND_DATA\n");
    ASSERT_NE(doc, nullptr) << reports.last();
    // Compares lengths, so a token that was cut short on its way into the cell would show.
    EXPECT_EQ(std::strlen(GetCgatsPatchName(doc.get(), 0, nullptr)), longest.size());
}

// Every byte of a valid document replaced by each troublesome byte: each
// load succeeds or fails, and nothing reads or writes out of bounds.
TEST(CgatsHostile, MutatedDocumentsFailCleanly)
{
    // The document has a reference column, a property with pairs, a quoted patch name, a
    // hexadecimal number and one with an exponent, so that changed bytes reach many different
    // paths of the parser.
    const std::string valid = CgatsTableText({"SAMPLE_ID", "LABEL", "RGB_R"},
                                             {{"P1", "ORIGINATOR", "0x1F"}, {"\"P 2\"", "X", "1.5e2"}},
                                             "ORIGINATOR \"me\"\nWEIGHTING_FUNCTION \"A,1;B,2\"\n");
    // Among these are the bytes that end the text or the document, both quotes, the line end, the
    // minus sign and 0xFF, which must not be mistaken for the end of input.
    const char replacements[] = {'\0', '\x1a', '\xff', '"', '\'', '#', '\n', '-'};
    ScopedContext ctx;
    ReportCollector reports(ctx);
    int loaded = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
        for (char r : replacements) {
            std::string text = valid;
            text[i] = r;
            CgatsPtr doc = ParseCgats(ctx, text);
            if (!doc) continue;
            ++loaded;
            // The rows are 0 and 1, so set 2 also asks for one beyond the last. The results are
            // ignored, as a changed byte may have removed the name or the row; only the access
            // matters.
            for (int32_t set = 0; set < 3; ++set) GetCgatsPatchName(doc.get(), set, nullptr);
            GetCgatsCellText(doc.get(), "P1", "RGB_R");
        }
        // Cut short at every position as well.
        CgatsPtr cut(LoadCgatsMemory(ctx, valid.data(), uint32_t(i + 1)));
    }
    // Guards against a run in which every changed document is refused and the reads inside the
    // loop never happen.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace cms
