/*
 * Moves measurement rows between the engine's CGATS documents and plain arrays of channel values.
 * Reading finds a set's patch name first and then fetches each cell by that name and a column
 * name. Writing needs a document from newOutputCgats, which lays out the header and columns, and
 * then one writeCgatsRow for each set. Both directions take their column order from columnNames,
 * so index i of a values array means the same channel throughout.
 */
#include "formats/cgats/rows.h"

#include "formats/cgats/columns.h"

#include <QList>

#include <cstring>

using namespace cms;

namespace {

// The size counts the terminating zero, so the longest name accepted is 1023 bytes.
constexpr int kPatchBufferSize = 1024;

QList<QByteArray> columnNames(ColorSpaceCode space)
{
    QList<QByteArray> names;
    for (const QString& column : measurementColumns(space))
        names << column.toLatin1();
    return names;
}

// A profile description as a header value that reads back: the document's
// values end at a line break or Ctrl-Z and cannot hold both quote marks, so
// control characters become blanks and, when both marks occur, double
// quotes become single ones.
QByteArray descriptorText(const char* description)
{
    QByteArray text(description);
    for (char& c : text) {
        // Without the cast, where char is signed, every byte of a multi-byte UTF-8 character would
        // be negative and so be turned into a blank.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    if (text.contains('"') && text.contains('\''))
        text.replace('"', '\'');
    return text.trimmed();
}

}  // namespace

bool cgatsPatchName(CgatsHandle* document, int set, QByteArray* name)
{
    const char* stored = GetCgatsPatchName(document, set, nullptr);
    if (!stored || std::strlen(stored) >= size_t(kPatchBufferSize))
        return false;
    *name = QByteArray(stored);
    return true;
}

bool readCgatsRow(CgatsHandle* document, int set, ColorSpaceCode space, double* values,
                  QByteArray* patch)
{
    if (!cgatsPatchName(document, set, patch))
        return false;
    const QList<QByteArray> columns = columnNames(space);
    // The caller's array must have room for one value per column of the space.
    for (qsizetype i = 0; i < columns.size(); ++i)
        values[i] = listValueToEngine(
            space, GetCgatsCellNumber(document, patch->constData(), columns[i].constData()));
    return true;
}

bool newOutputCgats(CgatsHandle** document, ColorSpaceCode space, int setCount,
                    ProfileHandle* outputProfile, bool named)
{
    *document = nullptr;
    const QList<QByteArray> columns = columnNames(space);
    // Tested before the handle is made, so this return has nothing to free.
    if (columns.isEmpty())
        return false;
    CgatsHandle* made = NewCgatsHandle(nullptr);
    if (!made)
        return false;

    // The NAME column shifts the value columns by one: a named list with three value columns has 1
    // + 1 + 3 = 5 fields, its values in columns 2 to 4.
    const int k = named ? 1 : 0;
    bool ok = SetCgatsNumberFormat(made, "%.4g") &&
              SetCgatsPropertyText(made, "MANUFACTURER", "Varnelo") &&
              SetCgatsPropertyText(made, "ORIGINATOR", "Color Palavex");
    char description[1024] = {};
    const char none[3] = {};
    // An output profile that yields no description is no failure: ok stays true and the DESCRIPTOR
    // is left out.
    if (ok && ReadInfoTextAscii(outputProfile, InfoText::Description, none, none, description,
                                sizeof description) != 0) {
        const QByteArray descriptor = descriptorText(description);
        ok = descriptor.isEmpty() ||
             SetCgatsPropertyText(made, "DESCRIPTOR", descriptor.constData());
    }
    // The counts are printed whole: "%.4g" would make 10000 sets "1e+04",
    // which the document and its readers take for 1.
    ok = ok && AddCgatsComment(made, "Data follows") && SetCgatsNumberFormat(made, nullptr) &&
         SetCgatsPropertyNumber(made, "NUMBER_OF_SETS", setCount) &&
         SetCgatsPropertyNumber(made, "NUMBER_OF_FIELDS", double(1 + k + columns.size())) &&
         SetCgatsNumberFormat(made, "%.4g") && SetCgatsColumnName(made, 0, "SAMPLE_ID") &&
         (!named || SetCgatsColumnName(made, 1, "NAME"));
    for (qsizetype i = 0; ok && i < columns.size(); ++i)
        ok = SetCgatsColumnName(made, int32_t(1 + k + i), columns[i].constData());
    // Every failed step above ends here, as ok stops the later ones; the handle is freed and
    // *document is still null.
    if (!ok) {
        FreeCgatsHandle(made);
        return false;
    }
    *document = made;
    return true;
}

bool writeCgatsRow(CgatsHandle* document, ColorSpaceCode space, const double* values,
                   const QByteArray& patch, const QByteArray& name, bool clip)
{
    const QList<QByteArray> columns = columnNames(space);
    if (columns.isEmpty() || patch.isEmpty() || patch.size() >= kPatchBufferSize)
        return false;
    const char* key = patch.constData();
    // The SAMPLE_ID goes in first, because the cells written after it are found by this patch
    // name.
    if (!SetCgatsCellText(document, key, "SAMPLE_ID", key))
        return false;
    if (!name.isEmpty() && !SetCgatsCellText(document, key, "NAME", name.constData()))
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A refusal here leaves the cells already written in the document.
        if (!SetCgatsCellNumber(document, key, columns[i].constData(),
                                engineToListValue(space, values[i], clip)))
            return false;
    }
    return true;
}
