// Runs the built convert_file on a folder of measurement lists written by
// the test (CGATS/IT8 and CSV, good and refused) and checks the status of
// each job, the outputs and the exit code.

#include "convert_file_support.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace runnertest;

// One table drives all the tests: each entry holds a list's text together with the format, status
// and message its job must show. The fixture writes every entry into a fresh temporary folder, and
// each test picks the entries it passes to the runner with a predicate, then checks the job lines
// and outputs against the same entries. Six lists are good and two are refused, and the summary
// texts in the tests repeat these numbers, so a new entry means changing them too.
struct ListFile {
    const char* name;
    QByteArray text;
    const char* format;  // as the job line names it
    bool good;
    const char* message;  // of a refused list; the source's path follows when named
    bool namesSource;
};

// Ten patches with rising red and falling blue: the first row is "A1 0 128 255", the last "A10 225
// 128 30". The loop count must agree with NUMBER_OF_SETS and the four values per row with
// NUMBER_OF_FIELDS.
QByteArray rgbCgats()
{
    QByteArray text = "CGATS.17\nNUMBER_OF_FIELDS 4\nNUMBER_OF_SETS 10\nBEGIN_DATA_FORMAT\n"
                      "SAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (int i = 0; i < 10; ++i)
        text += QByteArray("A") + QByteArray::number(i + 1) + " " + QByteArray::number(i * 25) +
                " 128 " + QByteArray::number(255 - i * 25) + "\n";
    return text + "END_DATA\n";
}

// The table is built on the first call and then shared, so the references handed out stay valid
// for the whole run.
const QList<ListFile>& listFiles()
{
    // The good lists cover device values, Lab values and names without any colour values, plus
    // lower-case headings and CRLF line ends in lower.csv. In repeated.cgats the IDs "A1" and "a1"
    // differ only in case and still count as a repeat; in unclosed.csv the quote before the last
    // value is never closed.
    static const QList<ListFile> files = {
        {"rgb.cgats", rgbCgats(), "CGATS", true, "", false},
        {"lab.it8",
         "IT8.7/2\nNUMBER_OF_FIELDS 4\nNUMBER_OF_SETS 2\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
         "P1 50 10 -10\nP2 90 0 0\nEND_DATA\n",
         "CGATS", true, "", false},
        {"named.cgats",
         "CGATS.17\nNUMBER_OF_FIELDS 2\nNUMBER_OF_SETS 2\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID NAME\nEND_DATA_FORMAT\nBEGIN_DATA\nN1 \"varnelo 100 c\"\nN2 101\nEND_DATA\n",
         "CGATS", true, "", false},
        {"rgb.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,255,127.5,0\nA2,0,0,0\n", "CSV", true, "",
         false},
        {"lower.csv", "sample_id,lab_l,lab_a,lab_b\r\nP1,50,10,-10\r\n\r\n", "CSV", true, "",
         false},
        {"named.csv", "SAMPLE_ID,NAME\nN1,\"varnelo 102\"\nN2,103 C\n", "CSV", true, "", false},
        {"repeated.cgats",
         "CGATS.17\nNUMBER_OF_FIELDS 4\nNUMBER_OF_SETS 2\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
         "A1 1 2 3\na1 4 5 6\nEND_DATA\n",
         "CGATS", false, "Unsupported format variant", true},
        {"unclosed.csv", "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,1,2,\"3\n", "CSV", false,
         "Couldn't open file", false},
    };
    return files;
}

// The parameter chooses the pool (false) or the calling thread (true). Every test starts from its
// own folder, so the outputs found there come from its own run.
class ListFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("lists"));
        destination = home.filePath(QStringLiteral("converted"));
        // All lists are written, also those a test leaves out. The runner gets single paths and
        // not the folder, so a list that is left out takes no part in the run.
        for (const ListFile& file : listFiles())
            writeBytes(sourceOf(file), file.text);
    }

    // The same string is used as the runner's argument and as the key into run.jobs, so both must
    // come from here.
    QString sourceOf(const ListFile& file) const
    {
        return sources + QLatin1Char('/') + QLatin1String(file.name);
    }
    // An output keeps its source's file name, extension included, in the destination folder.
    QString outputOf(const ListFile& file) const
    {
        return destination + QLatin1Char('/') + QLatin1String(file.name);
    }

    // The runner's arguments for the lists that pass keep, on the pool or,
    // when the test's parameter says so, on the calling thread.
    QStringList arguments(const QStringList& options, bool (*keep)(const ListFile&)) const
    {
        // keep is a plain function pointer, so only lambdas that capture nothing can be passed.
        // The destination is added last, after the sources.
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        for (const ListFile& file : listFiles()) {
            if (keep(file))
                args << sourceOf(file);
        }
        return args << destination;
    }

    QTemporaryDir home;
    QString sources, destination;
};

TEST_P(ListFolder, EachListGetsItsStatusAndARefusedOneFailsTheRun)
{
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*swop")},
                  [](const ListFile&) { return true; }),
        home.path());
    // Two refused lists are enough for exit code 1, though the other six are converted.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // Refused lists get a job line as well, so there are eight lines.
    EXPECT_EQ(run.lines, listFiles().size()) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 6 done, 2 failed")))
        << run.out.toStdString();

    for (const ListFile& file : listFiles()) {
        SCOPED_TRACE(file.name);
        // Fatal, so that a missing job is reported as such and not as a series of wrong fields.
        ASSERT_TRUE(run.jobs.contains(sourceOf(file))) << run.out.toStdString();
        const JobLine& line = run.jobs[sourceOf(file)];
        EXPECT_EQ(line.format, QLatin1String(file.format));
        EXPECT_EQ(line.destination, outputOf(file));
        if (file.good) {
            EXPECT_EQ(line.status, QStringLiteral("Done")) << line.message.toStdString();
            EXPECT_TRUE(line.message.isEmpty());
            // Every output is a CMYK list of the press.
            const QByteArray output = readBytes(outputOf(file));
            EXPECT_TRUE(output.contains("CMYK_C")) << output.toStdString();
        } else {
            // The message is compared whole. For repeated.cgats it is "Unsupported format variant"
            // followed by the source path in single quotes; for unclosed.csv it is "Couldn't open
            // file" and nothing more.
            QString message = QLatin1String(file.message);
            if (file.namesSource)
                message += QStringLiteral(" '%1'").arg(sourceOf(file));
            EXPECT_EQ(line.status, QStringLiteral("Failed"));
            EXPECT_EQ(line.message, message);
            // A refused list must not leave an empty or partial output behind.
            EXPECT_FALSE(QFileInfo::exists(outputOf(file)));
        }
    }
    // The outputs' first lines: the CGATS sheet type, the CSV header.
    const QByteArray cgats = readBytes(destination + QStringLiteral("/rgb.cgats"));
    EXPECT_TRUE(cgats.startsWith("CGATS.17\n")) << cgats.toStdString();
    // All ten patches of the source must be in the output.
    EXPECT_TRUE(cgats.contains("NUMBER_OF_SETS\t10\n")) << cgats.toStdString();
    // The CSV output quotes its column names and ends the header with a comma.
    EXPECT_TRUE(readBytes(destination + QStringLiteral("/rgb.csv"))
                    .startsWith("\"SAMPLE_ID\",\"CMYK_C\",\"CMYK_M\",\"CMYK_Y\",\"CMYK_K\",\n"));
    // The lower-case list's blank last line is no patch.
    EXPECT_EQ(readBytes(destination + QStringLiteral("/lower.csv")).count('\n'), 2);
}

TEST_P(ListFolder, GoodListsAloneEndTheRunWithZero)
{
    // No option is set, so this run also covers the default output profile; leaving out the two
    // refused lists is what turns the exit code to 0.
    const RunResult run = runConvertFile(arguments({}, [](const ListFile& f) { return f.good; }),
                                         home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 6 done, 0 failed")))
        << run.out.toStdString();
}

// Under the copy policy the refused lists are copied as they are.
TEST_P(ListFolder, RefusedListsAreCopiedUnderTheCopyPolicy)
{
    // Only the two refused lists are passed, so exit code 0 shows that a copied list counts as
    // done.
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("lists/unhandled=2")},
                  [](const ListFile& f) { return !f.good; }),
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    for (const ListFile& file : listFiles()) {
        if (file.good)
            continue;
        SCOPED_TRACE(file.name);
        // value() gives a default JobLine for a missing job, so a list without a line fails on its
        // status here.
        EXPECT_EQ(run.jobs.value(sourceOf(file)).status, QStringLiteral("Done"));
        // Compared with the text in the table, byte for byte, so a list that was parsed and
        // written anew would not pass.
        EXPECT_EQ(readBytes(outputOf(file)), file.text);
    }
}

// Each test runs once per value; the suffix tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Runner, ListFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CallingThread" : "Pool");
                         });

}  // namespace
