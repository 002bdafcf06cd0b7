// The runner on PDF documents: written here object by object, encrypted and
// looked at with qpdf's command line, never rendered.

#include "convert_file_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace runnertest;

// A document of one page that draws one 8-bit RGB image, stored raw, with
// a correct cross-reference table; colorSpaces, when given, is the PDF text
// of the page's /ColorSpace resources, and extra objects follow the others.
QByteArray documentWithImage(int width, int height, const QByteArray& colorSpaces = QByteArray(),
                             const std::vector<QByteArray>& extra = {})
{
    // Samples go row by row, three bytes per pixel, without padding, so the data is width * height
    // * 3 bytes: 384 for 16 by 8. The remainder keeps each sum within a byte; pixel (15, 7) has
    // 600 + 175 + 140 = 915 for blue, stored as 147.
    QByteArray samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                samples.append(char((x * 40 + y * 25 + c * 70) % 256));
    // An image fills the unit square in PDF, so the matrix scales it to the 100 by 100 page.
    const QByteArray content = "q 100 0 0 100 0 0 cm /Im0 Do Q\n";
    // An object's number is its index plus one, and the references in the texts rely on it:
    // catalog 1, page tree 2, page 3, image 4, content 5. Keep the order when changing this list.
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
        "/Resources << /XObject << /Im0 4 0 R >> " +
            (colorSpaces.isEmpty() ? QByteArray() : "/ColorSpace " + colorSpaces) +
            " >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
            QByteArray::number(height) +
            " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Length " +
            QByteArray::number(samples.size()) + " >>\nstream\n" + samples + "\nendstream",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
    };
    // Extra objects start at number 6, so a caller's colorSpaces text refers to the first one as
    // "6 0 R".
    objects.insert(objects.end(), extra.begin(), extra.end());
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at its "N 0 obj" line, as the
        // cross-reference table requires.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the list
    // of free objects.
    pdf += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) +
           "\n0000000000 65535 f \n";
    // A cross-reference entry is exactly 20 bytes long: ten digits, a blank, five digits, a blank,
    // "n", and a two-byte line end, here a blank and a newline. Readers find entries by that
    // length.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Size is the highest object number plus one, so 6 for the five basic objects; startxref
    // gives the byte offset of the "xref" line.
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Runs qpdf's command line; its standard output, or empty when it failed.
QByteArray qpdf(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), arguments);
    // waitForFinished is also false when qpdf could not be started. Exit code 3 means that qpdf
    // finished with warnings, and its output is still used.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        (process.exitCode() != 0 && process.exitCode() != 3)) {
        // Not fatal, since the function returns a value: the test is marked as failed and the
        // caller goes on with an empty result.
        ADD_FAILURE() << "qpdf " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The colour spaces of the images the first page draws, as qpdf reports
// them.
QStringList imageColorSpaces(const QString& path)
{
    const QByteArray json =
        qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"), path});
    QStringList spaces;
    // Empty or broken JSON turns into an empty array along this chain, so a failed qpdf call ends
    // in an empty list and not in a crash.
    const QJsonArray pages = QJsonDocument::fromJson(json).object()[QLatin1String("pages")].toArray();
    if (pages.isEmpty())
        return spaces;
    // Only a colour space given as a plain name, such as /DeviceRGB, yields text; one that qpdf
    // reports as an array gives an empty string.
    for (const QJsonValue& image : pages[0].toObject()[QLatin1String("images")].toArray())
        spaces << image.toObject()[QLatin1String("colorspace")].toString();
    return spaces;
}

// Three documents with the same page: a good one, one locked with a password and one cut in half.
class ConvertFilePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        destination = home.filePath(QStringLiteral("out"));
        good = home.filePath(QStringLiteral("in/good.pdf"));
        locked = home.filePath(QStringLiteral("in/locked.pdf"));
        damaged = home.filePath(QStringLiteral("in/damaged.pdf"));
        const QByteArray document = documentWithImage(16, 8);
        writeBytes(good, document);
        // qpdf takes the user password, the owner password and the key length in bits, up to the
        // "--". It reads the good file, which must be written first. The runner is given neither
        // password, so it cannot open the result.
        qpdf({QStringLiteral("--encrypt"), QStringLiteral("sesame"), QStringLiteral("owner"),
              QStringLiteral("256"), QStringLiteral("--"), good, locked});
        // Cut inside the image's data: no cross-reference table, no trailer.
        writeBytes(damaged, document.left(document.size() / 2));
    }
    QString outputOf(const QString& source) const
    {
        return destination + QLatin1Char('/') + QFileInfo(source).fileName();
    }

    QTemporaryDir home;
    QString destination, good, locked, damaged;
};

TEST_F(ConvertFilePdf, EachDocumentGetsItsStatus)
{
    // A failed qpdf call in SetUp does not stop the test, so the locked file is checked here
    // before the run depends on it.
    ASSERT_TRUE(QFile::exists(locked));
    const RunResult run = runConvertFile(
        {QStringLiteral("--set"), QStringLiteral("icc/output_prf=*swop"), good, locked, damaged,
         destination},
        home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    ASSERT_EQ(run.lines, 3) << run.out.toStdString();

    // The message is only a prefix: an empty one matches any text, so nothing is asked of the good
    // file's message, and the damaged file's may go on after the path.
    const struct {
        QString source;
        const char* status;
        QString message;  // a prefix
    } table[] = {
        {good, "Done", QString()},
        {locked, "Failed", QStringLiteral("Password required")},
        {damaged, "Failed", QStringLiteral("Unsupported format variant '") + damaged},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.source.toStdString());
        ASSERT_TRUE(run.jobs.contains(e.source)) << run.out.toStdString();
        const JobLine& line = run.jobs[e.source];
        EXPECT_EQ(line.status, QLatin1String(e.status));
        EXPECT_EQ(line.format, QLatin1String("PDF"));
        EXPECT_TRUE(line.message.startsWith(e.message)) << line.message.toStdString();
        // Both directions in one check: the good document must have an output, and the two failed
        // ones must have none.
        EXPECT_EQ(QFile::exists(outputOf(e.source)), e.source == good);
    }
    // The image was written as /DeviceRGB, so this shows that it was converted to the press
    // profile's space and not just copied.
    EXPECT_EQ(imageColorSpaces(outputOf(good)), QStringList{QStringLiteral("/DeviceCMYK")});
}

// Under the policy that copies what cannot be converted, every job is done
// and the run ends with 0.
TEST_F(ConvertFilePdf, CopiedFailuresEndTheRunWithZero)
{
    // The same three documents as above; the policy alone makes the difference between exit code 1
    // and 0.
    const RunResult run = runConvertFile(
        {QStringLiteral("--set"), QStringLiteral("pdf/unhandled=2"), good, locked, damaged,
         destination},
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(run.lines, 3) << run.out.toStdString();
    for (const QString& source : {good, locked, damaged})
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
    // The copies must equal their sources byte for byte, so the locked one stays encrypted and the
    // damaged one stays cut.
    EXPECT_EQ(readBytes(outputOf(locked)), readBytes(locked));
    EXPECT_EQ(readBytes(outputOf(damaged)), readBytes(damaged));
    // The factory default output is sRGB.
    EXPECT_EQ(imageColorSpaces(outputOf(good)), QStringList{QStringLiteral("/DeviceRGB")});
}

// The Separation colour spaces of a document as qpdf reports its objects:
// colorant name, alternate space, and whether the tint transform is a
// calculator (Type 4) function stream.
struct Separation {
    // Stays empty when the alternate space is not a plain name.
    QString alternate;
    bool calculator = false;
};
QHash<QString, Separation> separations(const QString& path)
{
    // Only the object dump is requested, and stream data is left undecoded, as the dictionaries
    // alone are read here.
    const QByteArray json = qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                  QStringLiteral("--decode-level=none"), path});
    const QJsonArray parts = QJsonDocument::fromJson(json).object()[QLatin1String("qpdf")].toArray();
    QHash<QString, Separation> found;
    // The "qpdf" array holds a header first and the map of objects second; without both there is
    // nothing to search.
    if (parts.size() < 2)
        return found;
    const QJsonObject objects = parts[1].toObject();
    // A stack of values still to visit, in place of recursion. References appear as strings and
    // are not followed, so the walk ends even where objects refer to each other. The order of
    // visits does not matter, as results are keyed by name.
    std::vector<QJsonValue> pending;
    for (const QJsonValue& object : objects)
        pending.push_back(object);
    while (!pending.empty()) {
        const QJsonValue value = pending.back();
        pending.pop_back();
        if (value.isObject()) {
            for (const QJsonValue& child : value.toObject())
                pending.push_back(child);
            continue;
        }
        if (!value.isArray())
            continue;
        const QJsonArray array = value.toArray();
        // Children are queued before the array itself is judged, so a Separation nested in another
        // array is found too.
        for (const QJsonValue& child : array)
            pending.push_back(child);
        // A Separation space is an array of four: the family name, the colorant, the alternate
        // space and the tint transform.
        if (array.size() != 4 || array[0].toString() != QLatin1String("/Separation"))
            continue;
        Separation s;
        s.alternate = array[2].toString();
        // A reference such as "7 0 R" is looked up under the key "obj:7 0 R". A function written
        // directly into the array is no string, so the key matches no object and calculator stays
        // false.
        const QJsonObject function =
            objects[QStringLiteral("obj:") + array[3].toString()].toObject();
        s.calculator = function[QLatin1String("stream")]
                           .toObject()[QLatin1String("dict")]
                           .toObject()[QLatin1String("/FunctionType")]
                           .toInt() == 4;
        // The colorant keeps its leading slash, as in "/Unlisted". A name that occurs twice leaves
        // one entry.
        found.insert(array[1].toString(), s);
    }
    return found;
}

// Spot colours of the program's list are given the output's device space
// and a calculator function, stored directly in the resources or as objects
// of their own; others stay as they were.
TEST(ConvertFilePdfSpots, KnownSpotColoursTakeTheOutputSpace)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // An exponential function with N 1, so it is linear: tint 0.5 gives 0 0.5 0 0, half magenta.
    // It is of type 2, so a calculator function in the output cannot have come from the source.
    const QByteArray tint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>";
    // The list's names carry the blanks of its prefix "VARNELO " and suffix " C".
    const QByteArray document = documentWithImage(
        4, 4,
        "<< /CS0 [/Separation /VARNELO#20#20100#20#20C /DeviceCMYK " + tint +
            "] /CS1 6 0 R /CS2 [/Separation /Unlisted /DeviceCMYK " + tint + "] >>",
        {"[/Separation /VARNELO#20#20101#20#20C /DeviceCMYK " + tint + "]"});
    const QString source = home.filePath(QStringLiteral("in/spots.pdf"));
    writeBytes(source, document);
    const struct {
        const char* output;
        const char* alternate;
    } outputs[] = {{"*swop", "/DeviceCMYK"}, {"*srgb", "/DeviceRGB"}};
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        // The + 1 skips the asterisk, giving the folders out-swop and out-srgb, so the two runs do
        // not share outputs.
        const QString destination = home.filePath(QStringLiteral("out-") + QLatin1String(o.output + 1));
        const RunResult run = runConvertFile(
            {QStringLiteral("--set"), QStringLiteral("icc/output_prf=") + QLatin1String(o.output),
             source, destination},
            home.path());
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.jobs[source].status, QLatin1String("Done"));
        const QHash<QString, Separation> found =
            separations(destination + QStringLiteral("/spots.pdf"));
        // Three names: two from the list, one written in the resources and one as object 6, and
        // /Unlisted. In the names, #20 is the escape for a blank, so VARNELO#20#20100#20#20C reads
        // as "VARNELO", two blanks, "100", two blanks, "C".
        ASSERT_EQ(found.size(), 3);
        for (const char* name : {"/VARNELO  100  C", "/VARNELO  101  C"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(found[QLatin1String(name)].alternate, QLatin1String(o.alternate));
            EXPECT_TRUE(found[QLatin1String(name)].calculator);
        }
        // The sRGB run is the telling one: there the listed colours move to /DeviceRGB while this
        // one must keep the /DeviceCMYK of the source.
        EXPECT_EQ(found[QStringLiteral("/Unlisted")].alternate, QStringLiteral("/DeviceCMYK"));
        EXPECT_FALSE(found[QStringLiteral("/Unlisted")].calculator);
    }
}

}  // namespace
