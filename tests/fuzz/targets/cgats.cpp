// Fuzz target "cgats": the input is a CGATS/IT8 text. It is loaded from
// memory and from a file, every table, property, column and cell is walked
// through the access operations, the document is saved and must read back
// the same, then it is changed through the setters and saved again, and a
// new document is built from it through the public operations only.
#include "fuzz_support.h"
#include "cgats/document.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace cms::fuzz {
namespace {

// Larger texts only slow the search down; libFuzzer's own limit is lower.
constexpr size_t MaxInput = 1u << 20;
// Lookups by name cost sets x sets (every name is searched from the top),
// so they are made for the first rows and columns only.
constexpr int32_t MaxNamedSets = 200;
constexpr int32_t MaxNamedFields = 48;

struct DocumentDeleter {
    void operator()(CgatsHandle* h) const { FreeCgatsHandle(h); }
};
using Document = std::unique_ptr<CgatsHandle, DocumentDeleter>;

bool SameText(const char* a, const char* b)
{
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool SameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

const CgatsTable& Current(CgatsHandle* h)
{
    return h->Tables[h->CurrentTable];
}

// Every read operation on the current table, checked against its arrays.
void WalkTable(CgatsHandle* h)
{
    const CgatsTable& t = Current(h);
    const char* sheet = GetCgatsSheetType(h);
    FUZZ_CHECK(sheet && std::strlen(sheet) < CgatsSheetTypeSize, "sheet type unterminated");

    for (const CgatsListNode* node = t.Header; node; node = node->Next) {
        FUZZ_CHECK(node->Key != nullptr, "a header node without key");
        if (!node->Key || node->Key[0] == '#') continue;
        const CgatsListNode* first = FindCgatsKey(t.Header, node->Key);
        const char* value = GetCgatsPropertyText(h, node->Key);
        FUZZ_CHECK(first && value == first->Value, "property %s not found by name", node->Key);
        FUZZ_CHECK(SameNumber(GetCgatsPropertyNumber(h, node->Key), TextToNumber(value)),
                   "property %s reads as two numbers", node->Key);
    }
    GetCgatsPropertyText(h, "NUMBER_OF_FIELDS");
    GetCgatsPropertyNumber(h, "NUMBER_OF_SETS");
    FUZZ_CHECK(!GetCgatsPropertyText(h, "#"), "a comment matched a name");

    if (t.DataFormat) {
        for (int32_t f = 0; f < t.FieldCount; ++f) {
            const char* name = t.DataFormat[f];
            if (!name) continue;
            const int32_t column = FindCgatsColumn(h, name);
            FUZZ_CHECK(column >= 0 && column <= f && t.DataFormat[column] &&
                           CompareNoCase(t.DataFormat[column], name) == 0,
                       "column %s found at %d instead of %d", name, column, f);
        }
    }
    if (t.Data) {
        for (int32_t s = 0; s < t.SetCount; ++s) {
            for (int32_t f = 0; f < t.FieldCount; ++f) {
                const char* cell = GetCellByIndex(h, s, f);
                if (cell) TextToNumber(cell);
            }
        }
    }
    FUZZ_CHECK(!GetCellByIndex(h, -1, 0) && !GetCellByIndex(h, t.SetCount, 0) &&
                   !GetCellByIndex(h, 0, t.FieldCount) && !GetCellByIndex(h, 0, -1),
               "a cell outside the table");

    char buffer[1024];
    const int32_t namedSets = t.SetCount < MaxNamedSets ? t.SetCount : MaxNamedSets;
    const int32_t namedFields = t.FieldCount < MaxNamedFields ? t.FieldCount : MaxNamedFields;
    for (int32_t s = 0; s < namedSets; ++s) {
        const char* id = GetCgatsPatchName(h, s, nullptr);
        std::memset(buffer, 'x', sizeof buffer);
        const char* copy = GetCgatsPatchName(h, s, buffer);
        FUZZ_CHECK((id == nullptr) == (copy == nullptr), "patch %d named only sometimes", s);
        if (!id) continue;
        FUZZ_CHECK(copy == buffer && std::memchr(buffer, 0, sizeof buffer) &&
                       std::strncmp(id, buffer, sizeof buffer - 1) == 0,
                   "patch %d copied wrongly", s);
        const int32_t row = FindPatchRow(h, id);
        FUZZ_CHECK(row >= 0 && row <= s, "patch %s found at row %d, not %d", id, row, s);
        if (!t.DataFormat) continue;
        for (int32_t f = 0; f < namedFields; ++f) {
            const char* name = t.DataFormat[f];
            if (!name) continue;
            const char* cell = GetCgatsCellText(h, id, name);
            const char* direct = GetCellByIndex(h, row, FindCgatsColumn(h, name));
            FUZZ_CHECK(SameText(cell, direct && *direct ? direct : nullptr),
                       "cell %s/%s differs by name and by index", id, name);
            GetCgatsCellNumber(h, id, name);
        }
    }
    for (int32_t s : {-1, t.SetCount, INT32_MIN, INT32_MAX})
        FUZZ_CHECK(!GetCgatsPatchName(h, s, buffer), "patch %d outside the table", s);
    GetCgatsCellText(h, "", "");
    FindPatchRow(h, "");
    FindCgatsColumn(h, "");
}

void WalkDocument(CgatsHandle* h)
{
    FUZZ_CHECK(h->TableCount >= 1 && h->TableCount <= CgatsMaxTables, "%u tables",
               h->TableCount);
    FUZZ_CHECK(h->CurrentTable == 0, "a loaded document starts at table %u", h->CurrentTable);
    for (uint32_t i = 0; i < h->TableCount; ++i) {
        h->CurrentTable = i;
        WalkTable(h);
    }
    h->CurrentTable = 0;
}

// The header as it reads back: every property, pair and value in order.
// Comments are not compared: a reader skips them.
bool SameHeaders(const CgatsListNode* a, const CgatsListNode* b, std::string* why)
{
    auto skipComments = [](const CgatsListNode* n) {
        while (n && n->Key[0] == '#') n = n->Next;
        return n;
    };
    for (a = skipComments(a), b = skipComments(b); a && b;
         a = skipComments(a->Next), b = skipComments(b->Next)) {
        if (!SameText(a->Key, b->Key) || !SameText(a->Subkey, b->Subkey) ||
            !SameText(a->Value, b->Value)) {
            *why = std::string("property ") + a->Key + " became " + b->Key + " = " +
                   (b->Value ? b->Value : "(none)");
            return false;
        }
    }
    if (a || b) *why = "the number of properties changed";
    return !a && !b;
}

bool MentionsInclude(const uint8_t* data, size_t size)
{
    static const char word[] = "INCLUDE";
    for (size_t i = 0; i + 7 <= size; ++i) {
        size_t n = 0;
        while (n < 7 && (data[i + n] & 0xDF) == uint8_t(word[n])) ++n;
        if (n == 7) return true;
    }
    return false;
}

// Two documents with the same tables, properties, names and cells.
void CheckSameDocument(CgatsHandle* original, CgatsHandle* back)
{
    FUZZ_CHECK(back->TableCount == original->TableCount, "%u tables read as %u",
               original->TableCount, back->TableCount);
    const uint32_t tables =
        back->TableCount < original->TableCount ? back->TableCount : original->TableCount;
    for (uint32_t i = 0; i < tables; ++i) {
        const CgatsTable& a = original->Tables[i];
        const CgatsTable& b = back->Tables[i];
        FUZZ_CHECK(SameText(a.SheetType, b.SheetType), "table %u sheet type %s read as %s",
                   i, a.SheetType, b.SheetType);
        std::string why;
        FUZZ_CHECK(SameHeaders(a.Header, b.Header, &why), "table %u: %s", i, why.c_str());
        FUZZ_CHECK(a.FieldCount == b.FieldCount && a.SetCount == b.SetCount,
                   "table %u of %d x %d read as %d x %d", i, a.FieldCount, a.SetCount,
                   b.FieldCount, b.SetCount);
        FUZZ_CHECK(!a.DataFormat == !b.DataFormat && !a.Data == !b.Data,
                   "table %u names or cells appeared or vanished", i);
        if (a.FieldCount != b.FieldCount || a.SetCount != b.SetCount) continue;
        for (int32_t f = 0; f < a.FieldCount && a.DataFormat && b.DataFormat; ++f)
            FUZZ_CHECK(SameText(a.DataFormat[f], b.DataFormat[f]),
                       "table %u column %d named %s read as %s", i, f, a.DataFormat[f],
                       b.DataFormat[f]);
        for (int64_t c = 0; a.Data && b.Data && c < int64_t(a.FieldCount) * a.SetCount; ++c) {
            const char* x = a.Data[c] ? a.Data[c] : "";
            const char* y = b.Data[c] ? b.Data[c] : "";
            FUZZ_CHECK(SameText(x, y), "table %u cell %lld <%s> read as <%s>", i,
                       static_cast<long long>(c), x, y);
        }
    }
}

// Saves and reads the file back. The save must succeed exactly when every
// table has its names and cells. A document as it was read must read back
// the same (`mustMatch`); after the setters it need not read back at all,
// since they take texts the format cannot hold (names with blanks, both
// quote marks), but reading whatever was written must be safe.
void SaveAndReload(CountingContext& context, CgatsHandle* h, bool mustMatch)
{
    bool complete = true;
    for (uint32_t i = 0; i < h->TableCount; ++i)
        complete = complete && h->Tables[i].Data && h->Tables[i].DataFormat;
    const std::string path = ScratchPath("saved.cgats");
    const bool saved = SaveCgatsFile(h, path.c_str());
    // A document as it was read always saves when complete; after the
    // setters it may hold a text no file can give back, and then the save
    // is refused.
    FUZZ_CHECK(mustMatch ? saved == complete : !saved || complete,
               "save gave %d for a %s document", int(saved), complete ? "complete" : "incomplete");
    if (saved) {
        Document back(LoadCgatsFile(context, path.c_str()));
        FUZZ_CHECK(back != nullptr || !mustMatch, "a saved document does not load again");
        if (back) {
            if (mustMatch) CheckSameDocument(h, back.get());
            WalkDocument(back.get());
        }
    }
    std::remove(path.c_str());
    h->CurrentTable = 0;
}

// Some text of the document to feed the setters with: a property value, a
// column name or a cell, chosen by `pick`.
const char* SomeText(CgatsHandle* h, uint32_t pick)
{
    const CgatsTable& t = h->Tables[pick % h->TableCount];
    uint32_t n = pick / 7;
    for (const CgatsListNode* node = t.Header; node; node = node->Next)
        if (node->Value && *node->Value && n-- == 0) return node->Value;
    if (t.Data && t.FieldCount > 0 && t.SetCount > 0) {
        const char* cell = t.Data[(pick / 3) % (uint32_t(t.FieldCount) * uint32_t(t.SetCount))];
        if (cell) return cell;
    }
    return "text";
}

// Changes through every setter, with texts and numbers of the document.
void ChangeDocument(CgatsHandle* h, uint32_t seed)
{
    const CgatsTable& t = Current(h);
    // A property or cell may be a printf format: it must be refused unless
    // it prints one double and nothing else.
    SetCgatsNumberFormat(h, SomeText(h, seed));
    SetCgatsPropertyNumber(h, "FUZZ_NUMBER", TextToNumber(SomeText(h, seed + 1)));
    SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", 3);  // already there: refused
    SetCgatsPropertyText(h, "FUZZ_TEXT", SomeText(h, seed + 2));
    SetCgatsPropertyText(h, "ORIGINATOR", SomeText(h, seed + 3));
    SetCgatsPropertyText(h, "EMPTY", "");
    AddCgatsComment(h, SomeText(h, seed + 4));
    AddCgatsComment(h, "two\nlines\r\nof comment\r");
    SetCgatsColumnName(h, int32_t(seed % 5) - 1, SomeText(h, seed + 5));
    SetCgatsColumnName(h, t.FieldCount, "SPARE");  // refused
    const char* patch = GetCgatsPatchName(h, 0, nullptr);
    const char* column = t.DataFormat && t.FieldCount > 0 ? t.DataFormat[seed % t.FieldCount]
                                                          : nullptr;
    if (patch && column) {
        const std::string keep = patch;  // the setter may replace the cell that holds it
        SetCgatsCellText(h, keep.c_str(), column, SomeText(h, seed + 6));
        SetCgatsCellNumber(h, keep.c_str(), column, TextToNumber(SomeText(h, seed + 7)));
    }
    SetCgatsCellText(h, "NEW_PATCH", "SAMPLE_ID", "NEW_PATCH");
    SetCgatsCellText(h, "NO_SUCH_PATCH", "NO_SUCH_COLUMN", "x");
    SetCgatsNumberFormat(h, nullptr);
}

// A copy of table 0 made through the public operations only.
void Rebuild(CountingContext& context, CgatsHandle* source)
{
    source->CurrentTable = 0;
    const CgatsTable& t = Current(source);
    if (!t.DataFormat || !t.Data || t.FieldCount <= 0) return;
    Document copy(NewCgatsHandle(context));
    if (!copy) return;
    CgatsHandle* h = copy.get();
    const int32_t fields = t.FieldCount < MaxNamedFields ? t.FieldCount : MaxNamedFields;
    const int32_t sets = t.SetCount < MaxNamedSets ? t.SetCount : MaxNamedSets;
    SetCgatsPropertyNumber(h, "NUMBER_OF_FIELDS", fields);
    SetCgatsPropertyNumber(h, "NUMBER_OF_SETS", sets);
    for (const CgatsListNode* node = t.Header; node; node = node->Next) {
        if (node->Key[0] == '#')
            AddCgatsComment(h, node->Value);
        else if (!node->Subkey)
            SetCgatsPropertyText(h, node->Key, node->Value);
    }
    for (int32_t f = 0; f < fields; ++f) SetCgatsColumnName(h, f, t.DataFormat[f]);
    const int32_t idColumn = FindCgatsColumn(h, "SAMPLE_ID");
    for (int32_t s = 0; s < sets; ++s) {
        const char* id = GetCgatsPatchName(source, s, nullptr);
        if (idColumn >= 0 && id) SetCgatsCellText(h, id, "SAMPLE_ID", id);
        for (int32_t f = 0; f < fields && id; ++f) {
            const char* cell = t.Data[int64_t(s) * t.FieldCount + f];
            if (cell && f != idColumn) SetCgatsCellText(h, id, t.DataFormat[f], cell);
        }
    }
    WalkDocument(h);
    SaveAndReload(context, h, false);
}

Outcome RunCgats(const uint8_t* data, size_t size)
{
    if (size > MaxInput) return Outcome::Rejected;
    SniffCgatsText(data, uint32_t(size));
    TextToNumber(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64).c_str());

    CountingContext context;
    Document document(LoadCgatsMemory(context, data, uint32_t(size)));
    const uint64_t loadAllocations = context.Allocations();

    // The same text from a file, where includes are allowed (relative ones
    // can only reach this file itself). Without an include directive both
    // loaders must read the same document.
    {
        const std::string path = ScratchPath("input.cgats");
        if (WriteScratchFile(path, data, size)) {
            Document fromFile(LoadCgatsFile(context, path.c_str()));
            if (fromFile) WalkDocument(fromFile.get());
            if (!MentionsInclude(data, size)) {
                FUZZ_CHECK((fromFile != nullptr) == (document != nullptr),
                           "read from memory: %d, from a file: %d", document != nullptr,
                           fromFile != nullptr);
                if (fromFile && document) CheckSameDocument(document.get(), fromFile.get());
            }
        }
        std::remove(path.c_str());
    }

    // Every failure path of the load must release what it took: load again
    // with the allocations cut short at a point the input chooses.
    if (loadAllocations > 0 && size > 0) {
        context.FailAfter(data[size - 1] % loadAllocations);
        Document starved(LoadCgatsMemory(context, data, uint32_t(size)));
        context.StopFailing();
    }

    if (!document) return Outcome::Rejected;
    CgatsHandle* h = document.get();
    WalkDocument(h);
    SaveAndReload(context, h, true);
    Rebuild(context, h);
    const uint32_t seed = size >= 4 ? uint32_t(data[0]) << 8 ^ data[size / 2] ^ data[size - 2] : 0;
    for (uint32_t i = 0; i < h->TableCount; ++i) {
        h->CurrentTable = i;
        ChangeDocument(h, seed + i);
    }
    h->CurrentTable = 0;
    WalkDocument(h);
    SaveAndReload(context, h, false);
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("cgats", RunCgats);

}  // namespace cms::fuzz
