/*
 * Builds list texts as strings, reads a converter's output back in two ways, and makes the locale
 * and profile set-ups that list tests need. The RGB lists run the same generated rows through
 * cgatsText or csvText, so both formats carry identical patches. An output is split by hand into
 * columns and rows and then loaded by the engine, so a test can compare the written text with what
 * a reader makes of it. Lookups that miss record a test failure and let the test go on.
 */
#include "formats/cgats/fixtures.h"

#include "colorsupport.h"

#include <QFile>

using namespace cms;

namespace listtest {

// Nothing is checked or quoted: NUMBER_OF_FIELDS counts the columns even if a row has fewer cells,
// and a declaredSets of 0 is written as 0. Tests can so build lists that contradict themselves.
QByteArray cgatsText(const QStringList& columns, const QList<QStringList>& rows,
                     const char* sheetType, int declaredSets)
{
    QByteArray text = QByteArray(sheetType) + "\n";
    text += "ORIGINATOR\t\"list tests\"\n";
    text += "NUMBER_OF_FIELDS\t" + QByteArray::number(columns.size()) + "\n";
    text += "NUMBER_OF_SETS\t" +
            QByteArray::number(declaredSets >= 0 ? declaredSets : int(rows.size())) + "\n";
    text += "BEGIN_DATA_FORMAT\n" + columns.join(QLatin1Char('\t')).toUtf8() +
            "\nEND_DATA_FORMAT\n";
    text += "BEGIN_DATA\n";
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')).toUtf8() + "\n";
    text += "END_DATA\n";
    return text;
}

// Cells are joined as they are, so one that holds a comma or a quote must come already quoted. The
// last row gets lineEnd too.
QByteArray csvText(const QList<QStringList>& rows, const char* lineEnd)
{
    QByteArray text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char(',')).toUtf8() + lineEnd;
    return text;
}

namespace {

QList<QStringList> rgbRows(int count)
{
    QList<QStringList> rows;
    // The factors are odd, so each channel passes through all 256 values before it repeats. A1 is
    // 0, 0, 0, A2 is 7, 13, 29, and A38 (i = 37) wraps to 3, 225, 49.
    for (int i = 0; i < count; ++i)
        rows << QStringList{QStringLiteral("A%1").arg(i + 1), QString::number(i * 7 % 256),
                            QString::number(i * 13 % 256), QString::number(i * 29 % 256)};
    return rows;
}

const QStringList kRgbColumns = {QStringLiteral("SAMPLE_ID"), QStringLiteral("RGB_R"),
                                 QStringLiteral("RGB_G"), QStringLiteral("RGB_B")};

}  // namespace

QByteArray rgbCgatsList(int count)
{
    return cgatsText(kRgbColumns, rgbRows(count));
}

QByteArray rgbCsvList(int count)
{
    return csvText(QList<QStringList>{kRgbColumns} + rgbRows(count));
}

// A file that cannot be opened gives the defaults: loaded false and both counts -1.
CgatsOutput readCgatsOutput(const QString& path)
{
    CgatsOutput out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    out.text = file.readAll();
    const QList<QByteArray> lines = out.text.split('\n');
    enum { Header, Format, Data, After } part = Header;
    // Section markers are tested before the current part, so they are never stored as columns or
    // rows. Header lines match no branch and are passed over.
    for (const QByteArray& line : lines) {
        if (line == "BEGIN_DATA_FORMAT") {
            part = Format;
        } else if (line == "END_DATA_FORMAT") {
            part = Header;
        } else if (line == "BEGIN_DATA") {
            part = Data;
        } else if (line == "END_DATA") {
            part = After;
        } else if (part == Format) {
            // The writer starts the line with a blank.
            out.columns = QString::fromUtf8(line.mid(1)).split(QLatin1Char('\t'));
        } else if (part == Data) {
            // The first character is dropped unseen, which fits the writer's lines only: a row
            // from cgatsText, which has no leading blank, would lose the "A" of "A1".
            out.rows << QString::fromUtf8(line.mid(1)).split(QLatin1Char('\t'));
        }
    }

    CgatsHandle* document = LoadCgatsFile(nullptr, QFile::encodeName(path).constData());
    out.loaded = document != nullptr;
    // The property texts are copied into QStrings before the handle that they were asked from is
    // freed.
    if (document) {
        out.numberOfSets = int(GetCgatsPropertyNumber(document, "NUMBER_OF_SETS"));
        out.numberOfFields = int(GetCgatsPropertyNumber(document, "NUMBER_OF_FIELDS"));
        out.manufacturer = QString::fromUtf8(GetCgatsPropertyText(document, "MANUFACTURER"));
        out.originator = QString::fromUtf8(GetCgatsPropertyText(document, "ORIGINATOR"));
        out.descriptor = QString::fromUtf8(GetCgatsPropertyText(document, "DESCRIPTOR"));
        FreeCgatsHandle(document);
    }
    return out;
}

QString CgatsOutput::cell(const QString& patch, const QString& column) const
{
    const qsizetype c = columns.indexOf(column);
    const qsizetype id = columns.indexOf(QStringLiteral("SAMPLE_ID"));
    for (const QStringList& row : rows) {
        // The size check keeps row[id] and row[c] in range when a row is shorter than the format
        // line. The first row with the patch wins.
        if (c >= 0 && id >= 0 && row.size() == columns.size() && row[id] == patch)
            return row[c];
    }
    ADD_FAILURE() << "no cell " << column.toStdString() << " of " << patch.toStdString();
    return QString();
}

double CgatsOutput::number(const QString& patch, const QString& column) const
{
    return TextToNumber(cell(patch, column).toUtf8().constData());
}

std::string ListJobs::messageOf(const std::shared_ptr<TransformJobState>& job)
{
    return job->message().toStdString();
}

// The whole output folder must be empty, so an output left by an earlier job of the same test
// fails this check too.
void ListJobs::expectFailed(const QString& name, const QByteArray& source, const QString& message)
{
    auto job = convert(source, name);
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), message);
    expectOutputFolder({});
}

// previous_ is constructed before this body runs, and a default QLocale takes the default then in
// force, so it holds the old locale.
DefaultLocale::DefaultLocale(const QLocale& locale)
{
    QLocale::setDefault(locale);
}

DefaultLocale::~DefaultLocale()
{
    QLocale::setDefault(previous_);
}

void writeDeviceProfile(const QString& path, ColorSpaceCode space, uint32_t channels)
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::Output);
    SetProfileColorSpace(profile, space);
    SetProfilePcs(profile, SpaceSig::Lab);
    // A failed step skips the ones after it, but the pipeline is destroyed either way. The grid is
    // sampled once it is inserted and before the pipeline goes.
    auto store = [&](uint32_t tag, uint32_t inputs, uint32_t outputs, uint32_t points,
                     GridSampler16 sampler, void* cargo) {
        ColorPipeline* pipeline = NewPipeline(nullptr, inputs, outputs);
        PipelineStage* grid = NewClutStage16(nullptr, points, inputs, outputs, nullptr);
        const uint32_t tail = StagePosition::Tail;
        const bool ok = InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, inputs)) &&
                        InsertStage(pipeline, tail, grid) &&
                        InsertStage(pipeline, tail, NewIdentityCurveSetStage(nullptr, outputs)) &&
                        SampleClut16(grid, sampler, cargo, 0) && StoreTag(profile, tag, pipeline);
        DestroyPipeline(pipeline);
        EXPECT_TRUE(ok);
    };
    // Device to Lab: lightness from the first channel, neutral; Lab to
    // device: every channel the lightness.
    store(TagSig::AToB0, channels, 3, channels > 4 ? 3 : 9,
          [](const uint16_t in[], uint16_t out[], void*) {
              // Channels after the first have no effect. 0x8080 is zero for a* and b* in the
              // 16-bit Lab encoding of version 4 profiles.
              out[0] = in[0];
              out[1] = out[2] = 0x8080;
              return 1;
          },
          nullptr);
    // A sampler passed as a plain function pointer cannot capture, so the channel count travels as
    // cargo. The parameter outlives its use, as store samples at once.
    store(
        TagSig::BToA0, 3, channels, 9,
        [](const uint16_t in[], uint16_t out[], void* cargo) {
            const uint32_t outputs = *static_cast<const uint32_t*>(cargo);
            for (uint32_t c = 0; c < outputs; ++c)
                out[c] = in[0];
            return 1;
        },
        &channels);
    StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz());
    apptest::saveProfile(profile, path);
}

}  // namespace listtest
