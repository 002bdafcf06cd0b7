// The failures both list converters share, run as jobs of a CGATS and of a
// CSV list: the colour set-up, the user's policy, an output that cannot be
// created or written, and a file larger than a list may be.
#include "formats/cgats/fixtures.h"
#include "support.h"

#include "convert/worker.h"
#include "settings/settings.h"

#include "engine.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace apptest;
using namespace cms;
using namespace listtest;

namespace {

struct ListFormat {
    const char* name;
    const char* fileName;
    QByteArray (*list)(int count);
    const char* noColumns;  // the text of an output space without columns
    QByteArray broken;      // a list the converter refuses
    const char* brokenMessage;
    // The message when the output cannot be created: "Couldn't create file"
    // with the destination, or the list's own text alone.
    const char* cannotCreate;
    bool cannotCreateNamesDestination;
};

const ListFormat kCgats = {
    "Cgats",
    "list.cgats",
    rgbCgatsList,
    "Couldnt't create output CGATS",
    "CGATS.17\nNUMBER_OF_FIELDS 2\nNUMBER_OF_SETS 3\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R\n"
    "END_DATA_FORMAT\nBEGIN_DATA\nA1 1\nEND_DATA\n",
    "Unrecognized file format",
    "Couldn't create file",
    true,
};
const ListFormat kCsv = {
    "Csv",
    "list.csv",
    rgbCsvList,
    "Couldnt't create output CSV",
    "SAMPLE_ID,RGB_R\n\"A1,1\n",
    "Couldn't open file",
    "Couldnt't create output CSV",
    false,
};

class ListFailures : public ListJobs, public ::testing::WithParamInterface<const ListFormat*> {
protected:
    const ListFormat& format() const { return *GetParam(); }
    QString name() const { return QLatin1String(format().fileName); }

    void expectFailed(const QByteArray& text, const QString& message)
    {
        ListJobs::expectFailed(name(), text, message);
    }
};

TEST_P(ListFailures, FailuresOfTheColourSetUp)
{
    writeDeviceProfile(path(QStringLiteral("icc/ycc.icc")), SpaceSig::YCbCr, 3);
    const struct {
        const char* name;
        const char* key;
        const char* value;
        QString message;
    } cases[] = {
        {"missing output profile", "icc/output_prf", "missing.icc",
         QStringLiteral("Couldn't read ICC profile 'output'")},
        {"output space without columns", "icc/output_prf", "ycc.icc",
         QLatin1String(format().noColumns)},
        {"no default input profile", "icc/rgb_prf", "missing.icc",
         QStringLiteral("Format does not support output color space")},
        {"no transform", "intent", "99", QStringLiteral("Couldn't create color transform")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetToDefaults(settings.get(), path(QStringLiteral("icc")));
        set("icc/output_dir", path(QStringLiteral("icc")));
        set(c.key, QString::fromLatin1(c.value));
        expectFailed(format().list(2), c.message);
    }
}

TEST_P(ListFailures, BrokenListUnderEachPolicy)
{
    expectEachPolicy(format().broken, "lists/unhandled", QLatin1String(format().brokenMessage));
}

TEST_P(ListFailures, OutputThatCannotBeCreated)
{
    writeFile(path(QStringLiteral("out")), "a file where the folder should be");
    auto job = convert(format().list(2), name());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    QString expected = QLatin1String(format().cannotCreate);
    if (format().cannotCreateNamesDestination)
        expected += QStringLiteral(" '%1'").arg(outputPath(name()));
    EXPECT_EQ(job->message(), expected);
}

// A write that fails part-way (the file-size limit of a child process)
// fails the job with "Couldn't write to file" and the destination, and
// leaves the older destination as it was, with nothing beside it.
TEST_P(ListFailures, FailedWriteFailsTheJobAndLeavesNoOutput)
{
    if (convertAsChild())
        return;
    writeFile(sourcePath(name()), format().list(300));
    const QByteArray older = "an older output of that name";
    writeFile(outputPath(name()), older);
    const ChildRun child = convertInChild(name(), fileSizeLimit(2000));
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const QString expected = QStringLiteral("status %1 message [Couldn't write to file '%2']")
                                 .arg(int(JobStatus::Failed))
                                 .arg(outputPath(name()));
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(expected)) << child.output.toStdString();
    EXPECT_EQ(readFile(outputPath(name())), older);
    expectOutputFolder({name()});
}

// A list larger than a list may be is refused before it is read.
TEST_P(ListFailures, OversizedListIsRefused)
{
    writeFile(sourcePath(name()), format().list(2));
    QFile file(sourcePath(name()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(qint64(65) << 20));  // sparse: costs no disk
    file.close();
    auto job = model.addJob(sourcePath(name()), outputPath(name()), false);
    processJob(job, settings.get());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(),
              QStringLiteral("Unsupported format variant '%1'").arg(sourcePath(name())));
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFailures, ::testing::Values(&kCgats, &kCsv),
                         [](const ::testing::TestParamInfo<const ListFormat*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
