#pragma once

// The colour side that the two measurement-list converters share: the
// output profile and format, the transform from the list's colour space
// (or from the colour names of the "*named" profile), the conversion of one
// entry, the progress over the entries and the size a list file may have.

#include "formats/cgats/columns.h"
#include "formats/cgats/named.h"
#include "settings/profiles.h"

#include "convert/job.h"

#include "engine.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

// The most values an entry has on either side (a space of 15 colorants).
inline constexpr int kMaxListChannels = 16;

// What makeListColor made for one job. The transform is freed with the
// record.
struct ListColor {
    ListColor() = default;
    ~ListColor();
    ListColor(const ListColor&) = delete;
    ListColor& operator=(const ListColor&) = delete;

    int columnSet = -1;
    bool named = false;
    // "lists/clip_gamut", read once for the job.
    bool clip = false;
    // The cached output profile, held as long as the job needs it.
    SharedProfile output;
    uint32_t outputFormat = 0;
    cms::ColorSpaceCode outputSpace = 0;
    QStringList outputColumns;
    cms::Transform* transform = nullptr;
    // The transform's colour names, for a named list whose transform has a
    // named-colour list.
    std::optional<NamedColorLookup> names;
};

inline constexpr int kListColorReady = -1;

// Makes the colour side of a list read as column set columnSet, in this
// order, each failure returning its JobError code:
//  - the output profile of the settings (CannotReadProfile);
//  - the output format, doubles of the output profile's colour space, and
//    that space's columns (Custom when it has none: no list can be written
//    in it; the converter gives its own text);
//  - the default input profile of the list's space, "*named" for colour
//    names (UnsupportedOutputSpace), except before a device link, which
//    starts from the list's values itself;
//  - the transform of the settings' policy (CannotCreateTransform).
// kListColorReady when everything was made.
int makeListColor(QSettings* settings, int columnSet, ListColor* color);

// The text of a makeListColor failure: "output" for the profile,
// customText for Custom, none for the others.
QString listColorFailureText(int code, const QString& customText);

// Converts the values of one entry, in the engine's ranges of the list's
// space, into result (the output format's channels, kMaxListChannels at
// most).
void convertListValues(const ListColor& color, const double* values, double* result);
// Converts the colour that upperName names (upper case); false when the
// transform has no colour names or none is called so.
bool convertListName(const ListColor& color, const QString& upperName, double* result);

// Reports whole percents of a list's entries, each only once.
class ListProgress {
public:
    ListProgress(TransformJobState* job, qsizetype entries) : job_(job), entries_(entries) {}
    void entryDone(qsizetype done);

private:
    TransformJobState* job_;
    qsizetype entries_;
    int reported_ = -1;
};

// Whether the file at path is small enough to be held as a list
// (ConversionLimits::kMaxListBytes).
bool listFileWithinLimits(const QString& path);
