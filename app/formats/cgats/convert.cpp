#include "formats/cgats/convert.h"

#include "formats/cgats/columns.h"
#include "formats/cgats/listcolor.h"
#include "formats/cgats/rows.h"
#include "formats/limits.h"
#include "convert/outputfile.h"
#include "convert/worker.h"

#include "engine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>

#include <array>
#include <memory>
#include <vector>

using namespace cms;

namespace {

struct DocumentFreer {
    void operator()(CgatsHandle* document) const { FreeCgatsHandle(document); }
};
using Document = std::unique_ptr<CgatsHandle, DocumentFreer>;

// One converted set, held until the output is made.
struct ConvertedSet {
    QByteArray patch;
    QByteArray name;  // upper case; empty for a list of values
    std::array<double, kMaxListChannels> values;
};

// The sets to go through: NUMBER_OF_SETS as the header says it, which the
// parser has checked against the sets it read, bounded by the most a table
// holds (a value the parser reads differently, such as 1e300, cannot make
// the loop run on past them).
int setCount(CgatsHandle* document)
{
    const double declared = GetCgatsPropertyNumber(document, "NUMBER_OF_SETS");
    if (!(declared >= 1))
        return 0;
    if (declared >= ConversionLimits::kMaxCgatsSets)
        return ConversionLimits::kMaxCgatsSets;
    return int(declared);
}

// The engine compares patch names byte by byte with ASCII letters folded.
QByteArray foldedPatchName(QByteArray name)
{
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return name;
}

// Whether two sets share a patch name: a look-up by name would find the
// first of them for both.
bool hasRepeatedPatchName(CgatsHandle* document, int sets)
{
    QSet<QByteArray> seen;
    QByteArray name;
    for (int i = 0; i < sets; ++i) {
        if (!cgatsPatchName(document, i, &name))
            continue;
        const QByteArray folded = foldedPatchName(name);
        if (seen.contains(folded))
            return true;
        seen.insert(folded);
    }
    return false;
}

}  // namespace

bool convertCgats(QSettings* settings, TransformJobState* job)
{
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());
    const QString policyKey = QStringLiteral("lists/unhandled");

    Document input;
    Document output;
    ListColor color;
    OutputFile written(destination);
    auto fail = [&](int code, const QString& text) {
        input.reset();
        output.reset();
        FreeTransform(color.transform);
        color.transform = nullptr;
        color.output.reset();
        written.discard();
        return handleUnhandledFile(job, code, text, settings, policyKey, source, destination);
    };

    if (!listFileWithinLimits(source))
        return fail(JobError::UnsupportedVariant, source);
    input.reset(LoadCgatsFile(nullptr, QFile::encodeName(source).constData()));
    if (!input)
        return fail(JobError::UnrecognizedFormat, source);
    CgatsHandle* document = input.get();
    const int columnSet = pickMeasurementColumnSet(
        listPriority(settings),
        [document](const char* column) { return FindCgatsColumn(document, column) >= 0; });
    if (columnSet < 0)
        return fail(JobError::UnrecognizedFormat, source);
    const int sets = setCount(document);
    if (hasRepeatedPatchName(document, sets))
        return fail(JobError::UnsupportedVariant, source);

    const QString noColumns = QStringLiteral("Couldnt't create output CGATS");
    if (const int code = makeListColor(settings, columnSet, &color); code != kListColorReady)
        return fail(code, listColorFailureText(code, noColumns));

    const ColorSpaceCode inputSpace = kMeasurementColumnSets[size_t(columnSet)].space;
    std::vector<ConvertedSet> converted;
    ListProgress progress(job, sets);
    for (int i = 0; i < sets; ++i) {
        ConvertedSet set;
        if (!color.named) {
            double values[kMaxListChannels] = {};
            if (readCgatsRow(document, i, inputSpace, values, &set.patch)) {
                convertListValues(color, values, set.values.data());
                converted.push_back(set);
            }
        } else if (cgatsPatchName(document, i, &set.patch)) {
            const QString name = QString::fromUtf8(
                GetCgatsCellText(document, set.patch.constData(), "NAME")).toUpper();
            if (!name.isEmpty() && convertListName(color, name, set.values.data())) {
                set.name = name.toUtf8();
                converted.push_back(set);
            }
        }
        progress.entryDone(i + 1);
    }
    FreeTransform(color.transform);
    color.transform = nullptr;
    input.reset();
    // No document of no sets reads back.
    if (converted.empty())
        return fail(JobError::UnsupportedVariant, source);

    CgatsHandle* made = nullptr;
    const bool ok = newOutputCgats(&made, color.outputSpace, int(converted.size()),
                                   color.output.get(), color.named);
    output.reset(made);
    color.output.reset();
    if (!ok)
        return fail(JobError::Custom, noColumns);
    for (const ConvertedSet& set : converted) {
        if (!writeCgatsRow(made, color.outputSpace, set.values.data(), set.patch, set.name,
                           color.clip))
            return fail(JobError::Custom, noColumns);
    }

    if (!written.create())
        return fail(JobError::CannotCreateFile, destination);
    // The engine writes the file by name; the save fails when any write or
    // the close did.
    if (!written.closeStream() ||
        !SaveCgatsFile(made, QFile::encodeName(written.temporaryPath()).constData()) ||
        !written.commit())
        return fail(JobError::CannotWriteFile, destination);
    return true;
}
