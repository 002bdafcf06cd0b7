#pragma once

// Colour names of a measurement list matched against a named-colour list
// (the built-in "*named" profile's spot colours), as both list converters
// look them up.

#include "engine.h"

#include <QHash>
#include <QString>

// The colours of a list by every form a list may name them in, each form
// upper-cased (Unicode upper case): the name; the prefix, a blank and the
// name; the name, a blank and the suffix; the prefix, the name and the
// suffix separated by blanks. Prefix and suffix are taken without the
// blanks at their ends, which a list often keeps in them ("PANTONE "), so
// that "PANTONE 185 C" names colour 185 of prefix "PANTONE " and suffix
// " C" with one blank between the parts, as people write it. Made once per
// job: a lookup is one hash probe.
class NamedColorLookup {
public:
    explicit NamedColorLookup(const cms::NamedColorList* list);
    // The first colour, in list order, that text (already upper case)
    // names exactly in one of the forms; -1 when none does.
    int find(const QString& text) const;

private:
    QHash<QString, int> first_;
};

// NamedColorLookup(list).find(text), for a single look-up.
int findNamedColor(const cms::NamedColorList* list, const QString& text);
