// Runs the built profile_info program and checks what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Status stays -1 when the tool could not be started or did not exit normally, so it never matches
// an expected exit code.
struct RunResult {
    int Status = -1;
    std::string Output;  // standard output and standard error together
};

// Runs the tool with the arguments and `input` as its standard input.
RunResult RunTool(const std::string& arguments, const std::string& input)
{
    // ctest runs the cases as parallel processes: each input file is its own.
    static int calls = 0;
    // The process id separates parallel processes and the counter separates calls within one, as
    // in profile_info_input_4242_1.txt.
    const std::string inputPath = ::testing::TempDir() + "profile_info_input_" +
                                  std::to_string(getpid()) + "_" + std::to_string(++calls) + ".txt";
    {
        // The inner block closes the file, which flushes it, before the shell opens it as the
        // tool's input.
        std::ofstream file(inputPath, std::ios::binary | std::ios::trunc);
        file << input;
    }
    // The arguments go to the shell as they are, so one string can hold several. A path among them
    // must bring its own quotes, as CorpusProfile's result does.
    const std::string command =
        std::string("'") + PROFILE_INFO_PATH + "' " + arguments + " < '" + inputPath + "' 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, got);
    // pclose waits for the tool to end, so the input file can be removed only after it.
    const int status = pclose(pipe);
    std::remove(inputPath.c_str());
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Returns the path already quoted for the shell, or an empty string when no corpus is configured.
// It does not check that the file exists, so tests can pass any name to ask whether there is a
// corpus.
std::string CorpusProfile(const char* name)
{
    const std::string corpus = PALAVEX_CORPUS_DIR;
    if (corpus.empty()) return "";
    return "'" + (std::filesystem::path(corpus) / "icc" / "real" / name).string() + "'";
}

// Blank lines are kept, but the newline at the end adds no extra line: "a\n\nb\n" gives three
// entries.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The evaluated colours: the numbers after "->" on each result line.
std::vector<std::vector<double>> Outputs(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& line : Lines(text)) {
        const size_t arrow = line.find(" -> ");
        // The Pipeline line also has an arrow, as in "3 -> 3 channels", and would otherwise be
        // taken for a result.
        if (arrow == std::string::npos || line.rfind("Pipeline", 0) == 0) continue;
        std::istringstream numbers(line.substr(arrow + 4));
        std::vector<double> row;
        // Reading stops at the first word that is not a number, so text after the values, such as
        // a decoded Lab, stays out of the row.
        for (double v; numbers >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The Lab the tool decoded from each result (the last "Lab" on the line).
std::vector<std::vector<double>> DecodedLab(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& line : Lines(text)) {
        const size_t arrow = line.find(" -> ");
        const size_t lab = line.rfind("Lab ");
        // A Lab found before the arrow belongs to the input colour, not to the result.
        if (arrow == std::string::npos || lab == std::string::npos || lab < arrow) continue;
        std::istringstream numbers(line.substr(lab + 4));
        // Sized up front, so callers can index all three values even if fewer were read.
        std::vector<double> row(3);
        numbers >> row[0] >> row[1] >> row[2];
        rows.push_back(row);
    }
    return rows;
}

// Turns the rows of one run into the input of the next. Nine significant digits are enough to tell
// any two floats apart, so this step does not round float values further.
std::string Join(const std::vector<std::vector<double>>& rows)
{
    std::ostringstream text;
    text.precision(9);
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) text << (i ? " " : "") << row[i];
        text << "\n";
    }
    return text.str();
}

// Plain Euclidean distance in Lab: (50, 0, 0) and (50, 3, 4) are 5 apart. Both rows need three
// values.
double DeltaE(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Six greys from black to white; ExpectNeutralRamp relies on that number and on the rising order.
const char* const NeutralRamp =
    "0 0 0\n0.1 0.1 0.1\n0.25 0.25 0.25\n0.5 0.5 0.5\n0.75 0.75 0.75\n1 1 1\n";

void ExpectNeutralRamp(const std::string& output)
{
    // Each row is L, a, b. A grey must have a and b within 0.5 of zero, L must rise at every step,
    // and the last colour, white, must reach an L of about 100.
    const auto labs = DecodedLab(output);
    ASSERT_EQ(labs.size(), 6u) << output;
    for (size_t i = 0; i < labs.size(); ++i) {
        EXPECT_NEAR(labs[i][1], 0.0, 0.5) << i;
        EXPECT_NEAR(labs[i][2], 0.0, 0.5) << i;
        if (i > 0) {
            EXPECT_GT(labs[i][0], labs[i - 1][0]) << i;
        }
    }
    EXPECT_NEAR(labs.back()[0], 100.0, 0.5);
}

// Big-endian writers for the profile bytes below.
void Put16(std::string* bytes, uint32_t value)
{
    // Each cast keeps the low eight bits, so 0x1234 is written as 0x12, 0x34.
    bytes->push_back(char(value >> 8));
    bytes->push_back(char(value));
}

void Put32(std::string* bytes, uint32_t value)
{
    Put16(bytes, value >> 16);
    Put16(bytes, value & 0xFFFF);
}

// Takes exactly four bytes, so shorter signatures carry their padding: "RGB " ends in a space.
void PutText(std::string* bytes, const char* text)
{
    bytes->append(text, 4);
}

// A version-2 RGB input profile whose only tag is an identity A2B0 ('mft2':
// identity matrix, two-entry curves, a 2x2x2 grid), written byte by byte as
// the file format lays it out, in the test's temporary folder.
std::string WriteA2B0OnlyProfile()
{
    std::string lut;
    PutText(&lut, "mft2");
    Put32(&lut, 0);
    lut += std::string{3, 3, 2, 0};  // inputs, outputs, grid points, padding
    // Indices 0, 4 and 8 are the diagonal of the 3x3 matrix, and 0x10000 is 1.0 in 16.16 fixed
    // point.
    for (int i = 0; i < 9; ++i) Put32(&lut, i % 4 == 0 ? 0x10000 : 0);
    Put16(&lut, 2);  // input curve entries
    Put16(&lut, 2);  // output curve entries
    // One curve per channel, from 0 to 0xFFFF: two entries with linear interpolation make a
    // straight line.
    for (int i = 0; i < 3; ++i) {
        Put16(&lut, 0);
        Put16(&lut, 0xFFFF);
    }
    // The first channel is the highest bit of the node number, since the grid varies the last
    // input fastest. Node 5, binary 101, stores 0xFFFF, 0, 0xFFFF, which is its own position.
    for (int node = 0; node < 8; ++node)
        for (int channel = 0; channel < 3; ++channel)
            Put16(&lut, (node >> (2 - channel)) & 1 ? 0xFFFF : 0);
    for (int i = 0; i < 3; ++i) {
        Put16(&lut, 0);
        Put16(&lut, 0xFFFF);
    }

    // The header, the tag count and one directory entry make 144 bytes, which is also the offset
    // of the table. With its 124 bytes the profile is 268 bytes long.
    constexpr uint32_t HeaderAndDirectory = 128 + 4 + 12;
    std::string profile;
    Put32(&profile, HeaderAndDirectory + uint32_t(lut.size()));
    Put32(&profile, 0);
    Put32(&profile, 0x02100000);
    PutText(&profile, "scnr");
    PutText(&profile, "RGB ");
    PutText(&profile, "Lab ");
    profile.append(12, '\0');  // date
    // The six fields of four bytes and the 12-byte date before it put this signature at offset 36,
    // where the format requires it.
    PutText(&profile, "acsp");
    // Zeros fill the rest of the header, so the tag count that follows starts at byte 128.
    profile.append(128 - profile.size(), '\0');
    Put32(&profile, 1);
    PutText(&profile, "A2B0");
    Put32(&profile, HeaderAndDirectory);
    Put32(&profile, uint32_t(lut.size()));
    profile += lut;

    const std::string path =
        ::testing::TempDir() + "profile_info_a2b0_" + std::to_string(getpid()) + ".icc";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << profile;
    return path;
}

// The tool tells two kinds of failure apart: status 2 for a wrong command line, 1 for a file it
// cannot read.
TEST(ProfileInfo, HelpAndUsageErrors)
{
    RunResult help = RunTool("--help", "");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Output.find("usage: profile_info FILE"), std::string::npos);
    EXPECT_EQ(RunTool("", "").Status, 2);
    EXPECT_EQ(RunTool("--builtin srgb --intent 7", "").Status, 2);
    EXPECT_EQ(RunTool("--builtin cmyk", "").Status, 2);
    RunResult missing = RunTool("/nonexistent/profile.icc", "");
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Output.find("cannot read /nonexistent/profile.icc"), std::string::npos);
}

TEST(ProfileInfo, BuiltinSrgbShowsItsTagsAndANeutralRamp)
{
    const RunResult run = RunTool("--builtin srgb", NeutralRamp);
    ASSERT_EQ(run.Status, 0) << run.Output;
    for (const char* expected :
         {"version       4.40 (0x04400000)", "class         'mntr'", "Tags (11)",
          "'bTRC'  offset", "same body as 'rTRC'", "description   sRGB built-in",
          "copyright     No copyright, use freely",
          "input   0:matrix-shaper  1:matrix-shaper  2:matrix-shaper  3:matrix-shaper",
          "output  0:matrix-shaper  1:matrix-shaper  2:matrix-shaper  3:matrix-shaper",
          "Pipeline (input, intent 0, float): 3 -> 3 channels, stages 'cvst' 'matf'"})
        EXPECT_NE(run.Output.find(expected), std::string::npos) << expected << "\n" << run.Output;
    ExpectNeutralRamp(run.Output);
}

TEST(ProfileInfo, IntentsWithoutATableOfTheirOwnShowTheFallback)
{
    const std::string path = WriteA2B0OnlyProfile();
    const std::string colours = "0.2 0.4 0.6\n0.9 0.1 0.5\n";
    const RunResult intent0 = RunTool("'" + path + "'", colours);
    const RunResult intent1 = RunTool("'" + path + "' --intent 1", colours);
    // Removed before the assertions, so the file is gone even if one of them ends the test.
    std::remove(path.c_str());
    ASSERT_EQ(intent0.Status, 0) << intent0.Output;
    ASSERT_EQ(intent1.Status, 0) << intent1.Output;
    for (const char* expected :
         {"input   0:A2B0  1:A2B0 (fallback)  2:A2B0 (fallback)  3:A2B0 (fallback)\n",
          "output  0:no  1:no  2:no  3:no\n", "Pipeline (input, intent 1, float): 3 -> 3"})
        EXPECT_NE(intent1.Output.find(expected), std::string::npos) << expected << "\n"
                                                                    << intent1.Output;
    // Intent 1 is evaluated through that same table.
    const auto rows = Outputs(intent1.Output);
    // Checked first because two runs without any results would also compare equal.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows, Outputs(intent0.Output));
}

TEST(ProfileInfo, NeutralRampThroughSrgbLikeCorpusProfilesIsNeutral)
{
    // Only the configured folder matters here; no file named "x" is needed.
    if (CorpusProfile("x").empty()) GTEST_SKIP() << "no corpus";
    for (const char* name :
         {"sRGB_parametric.icc", "sRGB_v4_ICC_preference.icc", "Kodak_sRGB.icc"}) {
        SCOPED_TRACE(name);
        // The same limits hold for both precisions, so neither the float nor the 16-bit path may
        // tint the greys.
        for (const char* precision : {"--float", "--16bit"}) {
            const RunResult run =
                RunTool(CorpusProfile(name) + " --input --intent 1 " + precision, NeutralRamp);
            ASSERT_EQ(run.Status, 0) << run.Output;
            ExpectNeutralRamp(run.Output);
        }
    }
}

// The round trip is compared in Lab, not in ink amounts: four inks describe three coordinates, so
// different mixes can give the same colour. The numbers go to Lab, back to CMYK and to Lab again,
// and the two Lab results must lie within 1.5.
TEST(ProfileInfo, CmykToLabToCmykComesBackInGamut)
{
    if (CorpusProfile("x").empty()) GTEST_SKIP() << "no corpus";
    const std::string profile = CorpusProfile("Coated_FOGRA39_CMYK.icc");
    const std::string cmyk =
        "0.2 0.3 0.4 0.1\n0.5 0.5 0.5 0.2\n0.6 0.1 0.3 0.3\n0.1 0.6 0.6 0.1\n0.3 0.3 0.1 0.4\n";
    const RunResult toLab = RunTool(profile + " --input --intent 1", cmyk);
    ASSERT_EQ(toLab.Status, 0) << toLab.Output;
    // The tool's own output numbers, fed back in the same units; the decoded Lab values serve only
    // for the comparison at the end.
    const auto labUnits = Outputs(toLab.Output);
    ASSERT_EQ(labUnits.size(), 5u);
    const RunResult toCmyk = RunTool(profile + " --output --intent 1", Join(labUnits));
    ASSERT_EQ(toCmyk.Status, 0) << toCmyk.Output;
    const auto cmykBack = Outputs(toCmyk.Output);
    ASSERT_EQ(cmykBack.size(), 5u);
    for (const auto& row : cmykBack) EXPECT_EQ(row.size(), 4u);
    const RunResult again = RunTool(profile + " --input --intent 1", Join(cmykBack));
    ASSERT_EQ(again.Status, 0) << again.Output;
    const auto first = DecodedLab(toLab.Output), second = DecodedLab(again.Output);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_LT(DeltaE(first[i], second[i]), 1.5) << i;
}

TEST(ProfileInfo, EveryCorpusProfileEvaluatesTheIntentsItOffers)
{
    if (CorpusProfile("x").empty()) GTEST_SKIP() << "no corpus";
    // Counts the evaluations so that the test cannot pass by skipping nearly every profile.
    int evaluated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(PALAVEX_CORPUS_DIR) / "icc" / "real")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // With empty input the tool prints just its report, from which the loop learns what the
        // profile offers.
        const RunResult info = RunTool(CorpusProfile(name.c_str()), "");
        if (info.Output.find("not a usable ICC profile") != std::string::npos) continue;
        // Version-5 profiles list tables of types this engine does not read.
        if (info.Output.find("version       5.") != std::string::npos) continue;
        const std::vector<std::string> lines = Lines(info.Output);
        // Any colour space other than CMYK or GRAY is taken to have three channels.
        int channels = 3;
        if (info.Output.find("colour space  'CMYK'") != std::string::npos) channels = 4;
        if (info.Output.find("colour space  'GRAY'") != std::string::npos) channels = 1;
        for (const char* direction : {"input", "output"}) {
            const std::string prefix = std::string("  ") + direction;
            const auto offered =
                std::find_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
            ASSERT_NE(offered, lines.end()) << info.Output;
            for (int intent = 0; intent < 4; ++intent) {
                // A "(fallback)" entry counts as offered and must evaluate too; only "no" is
                // skipped.
                if (offered->find(std::to_string(intent) + ":no") != std::string::npos) continue;
                // Input goes from device channels to the connection space, output the other way,
                // where the colour has three values. A CMYK profile thus gets "0.5 0.5 0.5 0.5"
                // for input and "0.5 0.5 0.5" for output.
                const int inputs = std::string(direction) == "input" ? channels : 3;
                std::string colour;
                for (int i = 0; i < inputs; ++i) colour += i ? " 0.5" : "0.5";
                const RunResult run = RunTool(CorpusProfile(name.c_str()) + " --" + direction +
                                              " --intent " + std::to_string(intent),
                                          colour + "\n");
                EXPECT_EQ(run.Status, 0) << direction << " " << intent << "\n" << run.Output;
                const auto rows = Outputs(run.Output);
                // Must hold before rows[0] is read below.
                ASSERT_EQ(rows.size(), 1u) << run.Output;
                for (double v : rows[0]) EXPECT_TRUE(std::isfinite(v));
                ++evaluated;
            }
        }
    }
    EXPECT_GT(evaluated, 100);
}

TEST(ProfileInfo, MalformedLinesAreReportedAndFailTheRun)
{
    const RunResult run = RunTool("--builtin srgb", "0.5 0.5\n\n0.1 0.2 0.3\nred\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Output.find("line 1: expected 3 numbers"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("line 4: expected 3 numbers"), std::string::npos) << run.Output;
    EXPECT_EQ(Outputs(run.Output).size(), 1u);  // the good line is still evaluated
}

}  // namespace
