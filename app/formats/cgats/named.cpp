/*
 * Builds a hash from each upper-cased spelling of a list's colours to the colour's index, and
 * answers look-ups from it. The constructor does all the work, and findNamedColor repeats it for
 * every call.
 */
#include "formats/cgats/named.h"

using namespace cms;

NamedColorLookup::NamedColorLookup(const NamedColorList* list)
{
    const uint32_t count = CountNamedColors(list);
    first_.reserve(qsizetype(count) * 4);
    char name[NamedColorNameSize];
    char prefix[NamedColorAffixSize];
    char suffix[NamedColorAffixSize];
    for (uint32_t i = 0; i < count; ++i) {
        // A colour the engine does not give is skipped, yet i still counts it, so stored values
        // remain list indices.
        if (!GetNamedColor(list, i, name, prefix, suffix, nullptr, nullptr))
            continue;
        const QString n = QString::fromUtf8(name).toUpper();
        const QString p = QString::fromUtf8(prefix).trimmed().toUpper();
        const QString s = QString::fromUtf8(suffix).trimmed().toUpper();
        const QString blank = QStringLiteral(" ");
        // A form an earlier colour has already gives that colour.
        for (const QString& form : {n, p + blank + n, n + blank + s, p + blank + n + blank + s}) {
            if (!first_.contains(form))
                first_.insert(form, int(i));
        }
    }
}

int NamedColorLookup::find(const QString& text) const
{
    return first_.value(text, -1);
}

int findNamedColor(const NamedColorList* list, const QString& text)
{
    return NamedColorLookup(list).find(text);
}
