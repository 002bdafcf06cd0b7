/*
 * Prepares one transform per list job, runs it entry by entry and reports how far the list has
 * got. makeListColor must return kListColorReady before any entry is converted. Lists of values
 * then go straight through the transform, while colour names are first looked up and passed on as
 * an index. A failed set-up may leave the record partly filled, and its destructor still frees
 * what it holds.
 */
#include "formats/cgats/listcolor.h"

#include "color/outputformat.h"
#include "color/policy.h"
#include "formats/limits.h"
#include "settings/settings.h"

#include <QFileInfo>

using namespace cms;

ListColor::~ListColor()
{
    // Whoever frees the transform earlier must also set the pointer to null, as convertCgats does,
    // or it would be freed twice here.
    FreeTransform(transform);
}

int makeListColor(QSettings* settings, int columnSet, ListColor* color)
{
    // The index is not checked, so the caller has to turn away the -1 of pickMeasurementColumnSet
    // first.
    const MeasurementColumnSet& set = kMeasurementColumnSets[size_t(columnSet)];
    color->columnSet = columnSet;
    color->named = columnSet == kNamedColumnSet;
    color->clip = settingBool(settings, QStringLiteral("lists/clip_gamut"));

    color->output = openOutputProfileCached(outputProfilePath(settings));
    if (!color->output)
        return JobError::CannotReadProfile;
    // Doubles of the output's colour space: no value is cut to a sample size.
    color->outputFormat = outputPixelFormat(color->output.get(), set.inputFormat, 0);
    color->outputSpace = PixelTypeToColorSpace(FormatColorSpace(color->outputFormat));
    // An output format of 0 gives no columns and so ends in the same Custom failure as a space
    // that has none.
    color->outputColumns = color->outputFormat ? measurementColumns(color->outputSpace)
                                               : QStringList();
    if (color->outputColumns.isEmpty())
        return JobError::Custom;

    ProfileHandle* input = nullptr;
    const bool link = GetProfileDeviceClass(color->output.get()) == ProfileClass::Link;
    if (!link) {
        const int pixelSpace = color->named ? 2 : int(FormatColorSpace(set.inputFormat));
        input = defaultInputProfile(settings, pixelSpace);
        if (!input)
            return JobError::UnsupportedOutputSpace;
    } else if (color->named) {
        // A device link maps device values; colour names are no input of it.
        return JobError::CannotCreateTransform;
    }
    // For a device link, input is still null here.
    color->transform = createTransform(settings, input, set.inputFormat, color->output.get(),
                                       color->outputFormat);
    if (!color->transform)
        return JobError::CannotCreateTransform;
    if (color->named) {
        // Without a list, names stays empty and convertListName returns false for every name.
        if (const NamedColorList* list = GetTransformNamedColorList(color->transform))
            color->names.emplace(list);
    }
    return kListColorReady;
}

QString listColorFailureText(int code, const QString& customText)
{
    if (code == JobError::CannotReadProfile)
        return QStringLiteral("output");
    if (code == JobError::Custom)
        return customText;
    return QString();
}

void convertListValues(const ListColor& color, const double* values, double* result)
{
    ApplyTransform(color.transform, values, result, 1);
}

bool convertListName(const ListColor& color, const QString& upperName, double* result)
{
    if (!color.names)
        return false;
    const int index = color.names->find(upperName);
    if (index < 0)
        return false;
    // Narrowed to 16 bits because the transform reads its input as kNamedColorIndexFormat.
    const uint16_t entry = uint16_t(index);
    ApplyTransform(color.transform, &entry, result, 1);
    return true;
}

void ListProgress::entryDone(qsizetype done)
{
    // Three entries report 33, 66 and 100; the product is 64-bit so that large counts do not
    // overflow.
    const int percent = entries_ > 0 ? int(qint64(done) * 100 / qint64(entries_)) : 100;
    if (percent != reported_) {
        job_->setProgress(percent);
        reported_ = percent;
    }
}

bool listFileWithinLimits(const QString& path)
{
    // A missing file has size 0 and passes, so it is the later load that fails.
    return uint64_t(QFileInfo(path).size()) <= ConversionLimits::kMaxListBytes;
}
