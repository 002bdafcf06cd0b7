// CGATS documents: the record and its pool, the keyed lists, the table
// arrays, the parser and the two loaders.
#include "cgats/document.h"

#include <algorithm>
#include <cstring>

namespace cms {

namespace {

// Turns CGATS text from a file or a memory block into a CgatsHandle whose texts, nodes and arrays
// live in one pool. A loader sniffs the first bytes, creates a handle preloaded with the standard
// names and runs ParseCgatsDocument, which pulls symbols from the lexer and passes header lines to
// AddToList, column names to SetColumnNameByIndex and cells to SetCellByIndex. These work on the
// table that CurrentTable selects. The header counts must come before the names and cells, because
// the arrays are sized from them. CgatsSyntaxError turns the current symbol into SyntaxError,
// which the parsing loops check. FinishLoad closes the includes, expands reference cells and makes
// table 0 current.
struct PropertyEntry {
    const char* Name;
    CgatsWriteMode Mode;
};

// While parsing, the mode listed here matters just for telling Pair from the rest: a Pair property
// must have a quoted value and goes through ParsePairs. For other properties the header node is
// marked Quoted or Plain by how the value stood in the text.
constexpr PropertyEntry CgatsStandardProperties[] = {
    {"NUMBER_OF_FIELDS", CgatsWriteMode::Plain},
    {"NUMBER_OF_SETS", CgatsWriteMode::Plain},
    {"ORIGINATOR", CgatsWriteMode::Quoted},
    {"FILE_DESCRIPTOR", CgatsWriteMode::Quoted},
    {"CREATED", CgatsWriteMode::Quoted},
    {"DESCRIPTOR", CgatsWriteMode::Quoted},
    {"DIFFUSE_GEOMETRY", CgatsWriteMode::Quoted},
    {"MANUFACTURER", CgatsWriteMode::Quoted},
    {"MANUFACTURE", CgatsWriteMode::Quoted},
    {"PROD_DATE", CgatsWriteMode::Quoted},
    {"SERIAL", CgatsWriteMode::Quoted},
    {"MATERIAL", CgatsWriteMode::Quoted},
    {"INSTRUMENTATION", CgatsWriteMode::Quoted},
    {"MEASUREMENT_SOURCE", CgatsWriteMode::Quoted},
    {"PRINT_CONDITIONS", CgatsWriteMode::Quoted},
    {"SAMPLE_BACKING", CgatsWriteMode::Quoted},
    {"CHISQ_DOF", CgatsWriteMode::Quoted},
    {"MEASUREMENT_GEOMETRY", CgatsWriteMode::Quoted},
    {"FILTER", CgatsWriteMode::Quoted},
    {"POLARIZATION", CgatsWriteMode::Quoted},
    {"WEIGHTING_FUNCTION", CgatsWriteMode::Pair},
    {"COMPUTATIONAL_PARAMETER", CgatsWriteMode::Pair},
    {"TARGET_TYPE", CgatsWriteMode::Quoted},
    {"COLORANT", CgatsWriteMode::Quoted},
    {"TABLE_DESCRIPTOR", CgatsWriteMode::Quoted},
    {"TABLE_NAME", CgatsWriteMode::Quoted},
};

// These names are preloaded into ValidSamples. ParseDataFormatSection does not compare columns
// with this list, so any identifier is accepted as a column name.
constexpr const char* CgatsStandardSamples[] = {
    "SAMPLE_ID",  "STRING",      "CMYK_C",       "CMYK_M",       "CMYK_Y",      "CMYK_K",
    "D_RED",      "D_GREEN",     "D_BLUE",       "D_VIS",        "D_MAJOR_FILTER",
    "RGB_R",      "RGB_G",       "RGB_B",        "SPECTRAL_NM",  "SPECTRAL_PCT",
    "SPECTRAL_DEC", "XYZ_X",     "XYZ_Y",        "XYZ_Z",        "XYY_X",       "XYY_Y",
    "XYY_CAPY",   "LAB_L",       "LAB_A",        "LAB_B",        "LAB_C",       "LAB_H",
    "LAB_DE",     "LAB_DE_94",   "LAB_DE_CMC",   "LAB_DE_2000",  "MEAN_DE",     "STDEV_X",
    "STDEV_Y",    "STDEV_Z",     "STDEV_L",      "STDEV_A",      "STDEV_B",     "STDEV_DE",
    "CHI_SQD_PAR",
};

// The two counts decide the size of the table arrays, so AddToList refuses to overwrite them once
// they are set.
bool IsCountKey(const char* key)
{
    return CompareNoCase(key, "NUMBER_OF_FIELDS") == 0 ||
           CompareNoCase(key, "NUMBER_OF_SETS") == 0;
}

// Copies at most size - 1 characters and terminates.
void CopyCut(char* target, size_t size, const char* text)
{
    size_t n = 0;
    while (n + 1 < size && text[n]) {
        target[n] = text[n];
        ++n;
    }
    target[n] = 0;
}

// The pool memory is zero-filled, so the new buffer already reads as an empty terminated text.
bool InitText(CgatsHandle* h, CgatsText* text)
{
    text->Owner = h;
    text->Capacity = CgatsTextInitialCapacity;
    text->Length = 0;
    text->Buffer = static_cast<char*>(CgatsPoolAlloc(h, CgatsTextInitialCapacity));
    return text->Buffer != nullptr;
}

// NextSymbol drops comments itself, so this passes over blank lines and lines that hold just a
// comment.
void SkipEndsOfLine(CgatsHandle* h)
{
    while (h->Symbol == CgatsSymbol::EndOfLine) NextSymbol(h);
}

// The current symbol as text. A syntax error left by the lexer has been
// reported already.
bool SymbolToText(CgatsHandle* h, char* buffer, size_t capacity, const char* message)
{
    switch (h->Symbol) {
    // The spelling of an integer is not kept: 007 becomes "7" and 0x1F becomes "31".
    case CgatsSymbol::Integer:
        FormatText(buffer, capacity, "%d", h->IntegerValue);
        return true;
    // A real is printed in the document's number format; with the initial "%.10g", 0.50 becomes
    // "0.5".
    case CgatsSymbol::Real:
        FormatText(buffer, capacity, h->NumberFormat, h->RealValue);
        return true;
    case CgatsSymbol::Identifier:
        CopyCut(buffer, capacity, h->Identifier.Buffer);
        return true;
    case CgatsSymbol::String:
        CopyCut(buffer, capacity, h->String.Buffer);
        return true;
    // A property name with nothing after it on its line gets an empty text as its value, not an
    // error.
    case CgatsSymbol::EndOfLine:
        buffer[0] = 0;
        return true;
    case CgatsSymbol::SyntaxError:
        return false;
    default:
        return CgatsSyntaxError(h, "%s", message);
    }
}

// Demands at least one end of line and then swallows the ones that follow. An error already
// reported by the lexer is passed on without a second message.
bool ExpectLineEnd(CgatsHandle* h)
{
    if (h->Symbol != CgatsSymbol::EndOfLine) {
        if (h->Symbol != CgatsSymbol::SyntaxError) CgatsSyntaxError(h, "Expected separator");
        return false;
    }
    SkipEndsOfLine(h);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ';
}

// "A, 1; B, 2": one pair node per piece, each split at its last comma.
bool ParsePairs(CgatsHandle* h, const char* name, const char* value)
{
    // The pieces are cut in place by writing zero bytes, so the work is done on a copy, which
    // holds at most 1023 characters of the value.
    char text[CgatsSheetTypeSize];
    CopyCut(text, sizeof text, value);
    char* piece = text;
    for (;;) {
        // Ending the piece at its semicolon first keeps the comma search below from running into
        // the next pair.
        char* end = std::strchr(piece, ';');
        if (end) *end = 0;
        // Taking the last comma lets a subkey contain commas: "A, B, 3" gives the subkey "A, B"
        // and the value "3".
        char* comma = std::strrchr(piece, ',');
        // A semicolon at the very end of the value leaves an empty last piece, which has no comma
        // and is refused here.
        if (!comma) return CgatsSyntaxError(h, "Invalid value for property '%s'.", name);
        *comma = 0;
        char* subkey = piece;
        char* pairValue = comma + 1;
        while (IsBlank(*subkey)) ++subkey;
        while (IsBlank(*pairValue)) ++pairValue;
        // Walks back from the comma and clears trailing blanks. The test against subkey stops it
        // at the start of the text, so a subkey made up of blanks ends up empty and is refused
        // below.
        for (char* p = comma; p > subkey && IsBlank(p[-1]); --p) p[-1] = 0;
        for (size_t n = std::strlen(pairValue); n > 0 && IsBlank(pairValue[n - 1]); --n)
            pairValue[n - 1] = 0;
        if (!*subkey || !*pairValue)
            return CgatsSyntaxError(h, "Invalid value for property '%s'.", name);
        CgatsTable* t = CgatsTakeTable(h);
        if (!AddToList(h, &t->Header, name, subkey, pairValue, CgatsWriteMode::Pair)) return false;
        if (!end) return true;
        piece = end + 1;
    }
}

// Reads properties and declarations until a data section, the end of input or a syntax error. It
// returns true for a syntax error left by the lexer too; ParseCgatsDocument then sees the symbol
// and fails.
bool ParseHeaderSection(CgatsHandle* h)
{
    for (;;) {
        // Kept in a local because NextSymbol replaces h->Symbol, and the KEYWORD and
        // DATA_FORMAT_IDENTIFIER branch still has to know which of the two it started with.
        const CgatsSymbol symbol = h->Symbol;
        if (symbol == CgatsSymbol::EndOfInput || symbol == CgatsSymbol::SyntaxError ||
            symbol == CgatsSymbol::BeginDataFormat || symbol == CgatsSymbol::BeginData)
            break;
        char value[CgatsSheetTypeSize];
        switch (symbol) {
        case CgatsSymbol::Keyword:
        case CgatsSymbol::DataFormatIdentifier:
            NextSymbol(h);
            if (!SymbolToText(h, value, sizeof value, "Keyword expected")) return false;
            if (symbol == CgatsSymbol::Keyword ? !AddValidProperty(h, value, CgatsWriteMode::Plain)
                                               : !AddValidSampleName(h, value))
                return false;
            NextSymbol(h);
            break;
        case CgatsSymbol::Identifier: {
            char name[128];
            // The name must be copied before the next symbol is read: a value that is itself an
            // identifier is built in the same lexer buffer. Names are cut to 127 characters.
            CopyCut(name, sizeof name, h->Identifier.Buffer);
            // Any property name is accepted and becomes known.
            CgatsListNode* known = FindCgatsListKey(h, &h->ValidProperties, name);
            // Adding just the unknown names matters. Adding a known one again would reset its
            // write mode to Plain, so WEIGHTING_FUNCTION would lose its Pair handling, and the two
            // count names would be refused as duplicates.
            if (!known) known = AddValidProperty(h, name, CgatsWriteMode::Plain);
            if (!known) return false;
            NextSymbol(h);
            const bool quoted = h->Symbol == CgatsSymbol::String;
            if (!SymbolToText(h, value, sizeof value, "Property data expected")) return false;
            CgatsTable* t = CgatsTakeTable(h);
            if (known->WriteMode != CgatsWriteMode::Pair) {
                // A second NUMBER_OF_FIELDS or NUMBER_OF_SETS is reported and
                // ignored; the next symbol replaces the error.
                bool duplicate = false;
                if (!AddToList(h, &t->Header, name, nullptr, value,
                               quoted ? CgatsWriteMode::Quoted : CgatsWriteMode::Plain,
                               &duplicate) &&
                    !duplicate)
                    return false;
            } else {
                if (!quoted)
                    return CgatsSyntaxError(h, "Invalid value '%s' for property '%s'.", value,
                                            name);
                if (!ParsePairs(h, name, value)) return false;
            }
            // No end of line is demanded after a value, so another property may follow on the same
            // line. When the value was missing, the end of line itself served as the empty value
            // and is consumed here.
            NextSymbol(h);
            break;
        }
        case CgatsSymbol::EndOfLine:
            NextSymbol(h);
            break;
        // Numbers and strings where a name should stand end up here, as do stray END_DATA and
        // END_DATA_FORMAT symbols.
        default:
            return CgatsSyntaxError(h, "expected keyword or identifier");
        }
    }
    SkipEndsOfLine(h);
    return true;
}

// Reads column names, which may be spread over several lines, up to END_DATA_FORMAT.
// NUMBER_OF_FIELDS must already be in the header unless cells were read first, because the first
// name makes SetColumnNameByIndex allocate the array from it.
bool ParseDataFormatSection(CgatsHandle* h)
{
    NextSymbol(h);
    if (!ExpectLineEnd(h)) return false;
    int32_t index = 0;
    while (h->Symbol != CgatsSymbol::EndDataFormat && h->Symbol != CgatsSymbol::EndOfLine &&
           h->Symbol != CgatsSymbol::EndOfInput && h->Symbol != CgatsSymbol::SyntaxError) {
        // A quoted name is refused. A word such as 12AB passes, because the lexer turns digits
        // followed by identifier characters into an identifier.
        if (h->Symbol != CgatsSymbol::Identifier)
            return CgatsSyntaxError(h, "Sample type expected");
        if (!SetColumnNameByIndex(h, index, h->Identifier.Buffer)) return false;
        ++index;
        NextSymbol(h);
        SkipEndsOfLine(h);
    }
    if (h->Symbol == CgatsSymbol::SyntaxError) return false;
    SkipEndsOfLine(h);
    if (h->Symbol == CgatsSymbol::EndDataFormat) NextSymbol(h);
    SkipEndsOfLine(h);
    const CgatsTable* t = CgatsTakeTable(h);
    // A name too many has already failed in SetColumnNameByIndex, so a mismatch here means too
    // few: NUMBER_OF_FIELDS 4 followed by three names reports 4 and 3.
    if (index != t->FieldCount)
        return CgatsSyntaxError(h, "Count mismatch. NUMBER_OF_FIELDS was %d, found %d\n",
                                t->FieldCount, index);
    return true;
}

// Checks the declared counts of the current table and takes them as its
// width and height; the cells come from ReserveDataRows.
bool DeclareDataSet(CgatsHandle* h)
{
    CgatsTable* t = CgatsTakeTable(h);
    // A missing property, or one whose text does not start with a number, counts as 0.
    const int32_t fields = CgatsIntegerProperty(t, "NUMBER_OF_FIELDS");
    const int32_t sets = CgatsIntegerProperty(t, "NUMBER_OF_SETS");
    if (fields < 0 || fields > CgatsMaxCount || sets < 0 || sets > CgatsMaxCount)
        return CgatsSyntaxError(h, "AllocateDataSet: too much data");
    // Names allocated for another width would no longer match the cells.
    if (t->DataFormat && fields != t->FieldCount)
        return CgatsSyntaxError(h, "AllocateDataSet: Unable to allocate data array");
    // Both counts are stored after the checks have passed, so a refused declaration leaves the
    // table as it was.
    t->FieldCount = fields;
    t->SetCount = sets;
    return true;
}

// Gives the current table cells for its first `rows` sets (SetCount + 1 is
// the whole array with its spare set), keeping the cells already set.
// `*reserved` is the number of sets the array holds.
bool ReserveDataRows(CgatsHandle* h, int32_t rows, int32_t* reserved)
{
    CgatsTable* t = CgatsTakeTable(h);
    if (t->Data && rows <= *reserved) return true;
    // The stride between sets is FieldCount, not this width; the extra cell per set just adds
    // slack at the end of the array. As the stride does not depend on the number of rows, a plain
    // copy into a larger array keeps each cell at its index.
    const uint64_t width = uint64_t(t->FieldCount) + 1;
    // The new array is zero-filled, so a cell that has not been set reads as null.
    auto* cells = static_cast<char**>(CgatsPoolAlloc(h, width * uint64_t(rows) * sizeof(char*)));
    if (!cells) return CgatsSyntaxError(h, "AllocateDataSet: Unable to allocate data array");
    // The smaller array stays in the pool until the document is freed. Since ParseDataSection
    // doubles the rows, the arrays left behind add up to less than twice the size of the final
    // one.
    if (t->Data) std::memcpy(cells, t->Data, size_t(width * uint64_t(*reserved) * sizeof(char*)));
    t->Data = cells;
    *reserved = rows;
    return true;
}

// Cells are taken as the sets arrive, in arrays that double: a table that
// declares far more sets than the text holds costs no more memory or time
// than the text itself, and a complete one ends with the whole array.
constexpr uint64_t CgatsFirstCellReserve = 4096;

// Fills the cells row by row from the symbol stream; line ends carry no meaning, so a set may span
// lines. The counts are checked at the end, against the number of sets that arrived.
bool ParseDataSection(CgatsHandle* h)
{
    NextSymbol(h);
    if (!ExpectLineEnd(h)) return false;
    CgatsTable* t = CgatsTakeTable(h);
    int32_t reserved = 0;
    if (t->Data) {
        // An array that exists before the section is taken to be full size, with its spare set, as
        // AllocateDataSet makes it.
        reserved = t->SetCount + 1;
    } else {
        if (!DeclareDataSet(h)) return false;
        // A table whose whole array could never be had is refused at once.
        const uint64_t width = uint64_t(t->FieldCount) + 1;
        const uint64_t whole = uint64_t(t->SetCount) + 1;
        if (width * whole * sizeof(char*) > MaxAllocationBytes)
            return CgatsSyntaxError(h, "AllocateDataSet: Unable to allocate data array");
        // With 9 fields the width is 10 and the first array gets 4096 / 10 = 409 sets. For 5000
        // declared sets it grows through 818, 1636 and 3272 to 5001; for 100 declared sets it
        // starts at the whole 101. A width above 4096 gives 0, raised to one set.
        const uint64_t first = std::clamp<uint64_t>(CgatsFirstCellReserve / width, 1, whole);
        if (!ReserveDataRows(h, int32_t(first), &reserved)) return false;
    }
    int32_t field = 0;
    int32_t set = 0;
    bool anyCell = false;
    // A syntax error is not tested here: it falls through to SymbolToText, which returns false for
    // it and ends the parse.
    while (h->Symbol != CgatsSymbol::EndData && h->Symbol != CgatsSymbol::EndOfInput) {
        // The row is advanced just before a cell is stored, not after the last one. With 2 fields
        // and 3 sets the sixth cell therefore leaves field at 2 and set at 2, and the checks after
        // the loop rely on that state.
        if (field == t->FieldCount) {
            field = 0;
            ++set;
        }
        // A set past the spare one is refused by SetCellByIndex below.
        if (set >= reserved && set <= t->SetCount) {
            const int64_t rows = std::min<int64_t>(int64_t(reserved) * 2, t->SetCount + 1);
            if (!ReserveDataRows(h, int32_t(rows), &reserved)) return false;
        }
        // This buffer serves numbers. Identifiers and strings are passed straight from the lexer's
        // buffers, as going through SymbolToText would cut them at 255 characters.
        char number[256];
        const char* text = number;
        if (h->Symbol == CgatsSymbol::Identifier)
            text = h->Identifier.Buffer;
        else if (h->Symbol == CgatsSymbol::String)
            text = h->String.Buffer;
        else if (!SymbolToText(h, number, sizeof number, "Sample data expected"))
            return false;
        // The text is copied into the pool, so the lexer may reuse its buffer for the next symbol.
        // The spare set takes one set too many, which the count check below then reports; a second
        // extra set is refused here as out of range.
        if (!SetCellByIndex(h, set, field, text)) return false;
        ++field;
        anyCell = true;
        NextSymbol(h);
        SkipEndsOfLine(h);
    }
    SkipEndsOfLine(h);
    // The end of the input is accepted in place of END_DATA; the two count checks decide whether
    // the table is complete.
    if (h->Symbol == CgatsSymbol::EndData) NextSymbol(h);
    SkipEndsOfLine(h);
    // A last set cut short would read its missing cells as empty.
    if (anyCell && field < t->FieldCount)
        return CgatsSyntaxError(h, "Count mismatch. NUMBER_OF_SETS was %d, found %d\n",
                                t->SetCount, set);
    if (set + 1 != t->SetCount)
        return CgatsSyntaxError(h, "Count mismatch. NUMBER_OF_SETS was %d, found %d\n",
                                t->SetCount, set + 1);
    // SetCellByIndex and GetCellByIndex check indexes against SetCount and not against the array,
    // so the section must not end successfully with fewer than SetCount + 1 rows reserved.
    return ReserveDataRows(h, t->SetCount + 1, &reserved);
}

// After END_DATA, more input starts a table whose first line may name it.
bool StartNextTable(CgatsHandle* h, bool noSheetLine)
{
    if (h->TableCount >= CgatsMaxTables)
        return CgatsSyntaxError(h, "Too many tables (at most %u)", unsigned(CgatsMaxTables));
    // The new index is the old count: with one table, CurrentTable becomes 1 and TableCount
    // becomes 2. CgatsTakeTable depends on the index staying below the count.
    h->CurrentTable = h->TableCount++;
    CgatsTable* t = &h->Tables[h->CurrentTable];
    std::memset(t, 0, sizeof *t);
    if (noSheetLine) return true;
    // An identifier alone on its line is the sheet type; one followed by a value is the first
    // property and is left for the header parser. h->Char is the character right after the
    // identifier, so it can be examined without reading another symbol.
    if (h->Symbol == CgatsSymbol::Identifier) {
        while (h->Char == ' ' || h->Char == '\t') AdvanceChar(h);
        if (h->Char == '\r' || h->Char == '\n') {
            CopyCut(t->SheetType, sizeof t->SheetType, h->Identifier.Buffer);
            NextSymbol(h);
        }
    } else if (h->Symbol == CgatsSymbol::String) {
        // No check of the rest of the line is needed for a string, because a property name cannot
        // be quoted.
        CopyCut(t->SheetType, sizeof t->SheetType, h->String.Buffer);
        NextSymbol(h);
    }
    return true;
}

bool FinishTables(CgatsHandle* h, bool* outOfMemory);

// The loaders' common end: the document, or null after freeing it.
CgatsHandle* FinishLoad(CgatsHandle* h, bool parsed)
{
    // This leaves the level 0 stream open: LoadCgatsFile closes it on success, and FreeCgatsHandle
    // does so on failure.
    CloseCgatsIncludes(h);
    // The bytes belong to the caller, so the finished document must not keep pointing at them.
    h->MemoryText = nullptr;
    if (!parsed) {
        FreeCgatsHandle(h);
        return nullptr;
    }
    // A table without data format still loads; a reference cell that could
    // not be expanded does not.
    bool outOfMemory = false;
    FinishTables(h, &outOfMemory);
    if (outOfMemory) {
        FreeCgatsHandle(h);
        return nullptr;
    }
    // Parsing leaves the last table current, while a loaded document starts at its first.
    h->CurrentTable = 0;
    return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pool

void* CgatsPoolAlloc(CgatsHandle* h, uint64_t size)
{
    // The size is compared as a 64-bit number before the cast below narrows it.
    if (!h || !h->Pool || size > MaxAllocationBytes) return nullptr;
    void* block = PoolAlloc(h->Pool, uint32_t(size));
    // Much of the code counts on this fill: new nodes have null links, new arrays have null cells,
    // and CgatsPoolStrDup gets its terminator from it.
    if (block && size) std::memset(block, 0, size_t(size));
    return block;
}

char* CgatsPoolStrDup(CgatsHandle* h, const char* text)
{
    if (!text) return nullptr;
    const uint64_t length = std::strlen(text);
    auto* copy = static_cast<char*>(CgatsPoolAlloc(h, length + 1));
    if (copy) std::memcpy(copy, text, size_t(length));
    return copy;
}

bool CgatsSyntaxError(CgatsHandle* h, const char* format, ...)
{
    char message[256];
    va_list args;
    va_start(args, format);
    if (FormatTextV(message, sizeof message, format, args) < 0) message[0] = 0;
    va_end(args);
    const CgatsFileLevel* level = h->Levels[h->Level];
    char text[1024];
    FormatText(text, sizeof text, "%s: Line %d, %s", level ? level->FileName : "", h->Line,
               message);
    // Setting the symbol is what stops the parser, and the constant false result lets callers
    // report and fail in one return statement.
    h->Symbol = CgatsSymbol::SyntaxError;
    // The text is passed as an argument and not as the format, since it can contain percent signs
    // taken from the document.
    ReportError(h->Context, ErrorCode::CorruptData, "%s", text);
    return false;
}

// ---------------------------------------------------------------------------
// Keyed lists
//
// A document from an untrusted source may name hundreds of thousands of
// properties, and every header line looks its name up in two lists. Each of
// the document's lists therefore keeps its end, for appending, and an
// open-addressing hash index on the case-folded key, while the nodes stay
// in file order for the writer. The key index holds the first node of each
// key (what a lookup finds) and the end of its subkey chain; the pair index
// holds every node with a subkey, keyed on key and subkey.
// Lists change only through AddToList; one emptied or replaced behind its
// index's back is indexed again when next used.

struct CgatsKeySlot {
    CgatsListNode* First;  // null: a free slot
    // Last node of the NextSubkey chain, so that another subkey is linked without walking the
    // chain.
    CgatsListNode* ChainEnd;
    // Kept so that probing can skip most text comparisons and a larger array can be filled without
    // hashing the keys again.
    uint32_t Hash;
};

struct CgatsPairSlot {
    CgatsListNode* Node;  // null: a free slot
    uint32_t Hash;
};

// All zero is a valid state: not built, no slots, nothing counted. ListIndex builds the index on
// first use.
struct CgatsListIndex {
    bool Valid;           // built for the list whose first node is Head
    // Compared with the list's present first node; a difference shows that the list was replaced
    // or emptied without AddToList.
    CgatsListNode* Head;
    CgatsListNode* End;
    CgatsKeySlot* Keys;   // KeyCapacity slots, a power of two, or null
    uint32_t KeyCapacity;
    uint32_t KeyCount;
    CgatsPairSlot* Pairs;
    uint32_t PairCapacity;
    uint32_t PairCount;
};

struct CgatsKeyIndexes {
    CgatsListIndex Lists[2 + CgatsMaxTables];  // ValidProperties, ValidSamples, the headers
};

namespace {

// Must be a power of two, because slots are chosen with a mask of capacity - 1 and growth doubles
// the capacity. 64 slots take 32 entries before the first doubling.
constexpr uint32_t CgatsFirstIndexCapacity = 64;

// Folds the letters a to z to upper case, so that keys differing in case alone start probing at
// the same slot. It has to agree with CompareNoCase, or an existing key would be missed and added
// twice.
uint32_t FoldedHash(uint32_t hash, const char* text)
{
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = (*p >= 'a' && *p <= 'z') ? *p - ('a' - 'A') : *p;
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

uint32_t KeyHash(const char* key)
{
    return FoldedHash(2166136261u, key);
}

uint32_t PairHash(uint32_t keyHash, const char* subkey)
{
    // One round for the terminator between the two keeps "AB", "C" apart
    // from "A", "BC".
    return FoldedHash(keyHash * 16777619u, subkey);
}

// Probes slot after slot and wraps at the end. A free slot proves the key absent, because entries
// are not removed one by one. The loop ends because the index stays at most half full, so a free
// slot exists.
CgatsKeySlot* FindKeySlot(const CgatsListIndex* index, const char* key, uint32_t hash)
{
    if (!index->Keys) return nullptr;
    const uint32_t mask = index->KeyCapacity - 1;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        CgatsKeySlot* slot = &index->Keys[i];
        if (!slot->First) return nullptr;
        if (slot->Hash == hash && CompareNoCase(slot->First->Key, key) == 0) return slot;
    }
}

CgatsListNode* FindPair(const CgatsListIndex* index, const char* key, const char* subkey,
                        uint32_t hash)
{
    if (!index->Pairs) return nullptr;
    const uint32_t mask = index->PairCapacity - 1;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        CgatsListNode* node = index->Pairs[i].Node;
        if (!node) return nullptr;
        if (index->Pairs[i].Hash == hash && CompareNoCase(node->Subkey, subkey) == 0 &&
            CompareNoCase(node->Key, key) == 0)
            return node;
    }
}

// Both indexes stay at most half full; they double before they would not.
bool Occupied(const CgatsKeySlot& slot)
{
    return slot.First != nullptr;
}

bool Occupied(const CgatsPairSlot& slot)
{
    return slot.Node != nullptr;
}

template <typename Slot>
bool ReserveSlots(EngineContext* context, Slot** slots, uint32_t* capacity, uint32_t count)
{
    // With 64 slots and 31 entries, 32 * 2 = 64 still fits; with 32 entries, 66 does not, and the
    // array doubles to 128. A capacity of 0 fails the test too and leads to the first allocation.
    if (uint64_t(count + 1) * 2 <= *capacity) return true;
    const uint64_t grown = *capacity ? uint64_t(*capacity) * 2 : CgatsFirstIndexCapacity;
    if (grown > UINT32_MAX) return false;
    // Slot arrays come from the context and not from the pool, so an outgrown one can be freed at
    // once. If this allocation fails, the old array is still in place and usable.
    auto* fresh = static_cast<Slot*>(ContextAllocZeroed(context, size_t(grown * sizeof(Slot))));
    if (!fresh) return false;
    const uint32_t mask = uint32_t(grown) - 1;
    // The entries are known to be distinct, so each goes into the first free slot from its stored
    // hash with no comparison. Slot pointers taken before this call are stale once the array has
    // been replaced.
    for (uint32_t i = 0; i < *capacity; ++i) {
        const Slot& old = (*slots)[i];
        if (!Occupied(old)) continue;
        uint32_t j = old.Hash & mask;
        while (Occupied(fresh[j])) j = (j + 1) & mask;
        fresh[j] = old;
    }
    ContextFree(context, *slots);
    *slots = fresh;
    *capacity = uint32_t(grown);
    return true;
}

// The caller must have reserved room and made sure the key is absent. The node becomes both the
// first of its key and the end of its subkey chain.
void InsertKey(CgatsListIndex* index, CgatsListNode* node, uint32_t hash)
{
    const uint32_t mask = index->KeyCapacity - 1;
    uint32_t i = hash & mask;
    while (index->Keys[i].First) i = (i + 1) & mask;
    index->Keys[i] = CgatsKeySlot{node, node, hash};
    ++index->KeyCount;
}

void InsertPair(CgatsListIndex* index, CgatsListNode* node, uint32_t hash)
{
    const uint32_t mask = index->PairCapacity - 1;
    uint32_t i = hash & mask;
    while (index->Pairs[i].Node) i = (i + 1) & mask;
    index->Pairs[i] = CgatsPairSlot{node, hash};
    ++index->PairCount;
}

// Room for one more key and/or pair entry, taken before the node is made so
// that a failure leaves the list and its index in step.
bool ReserveIndex(CgatsHandle* h, CgatsListIndex* index, bool key, bool pair)
{
    return (!key ||
            ReserveSlots(h->Context, &index->Keys, &index->KeyCapacity, index->KeyCount)) &&
           (!pair ||
            ReserveSlots(h->Context, &index->Pairs, &index->PairCapacity, index->PairCount));
}

// The index of one of the document's lists, or null for any other list.
CgatsListIndex* IndexOf(const CgatsHandle* h, CgatsListNode* const* list)
{
    if (!h || !h->KeyIndexes || !list) return nullptr;
    // A list is recognised by the address of its head pointer, not by its contents, so callers
    // must pass the document's own field and not a copy of it.
    if (list == &h->ValidProperties) return &h->KeyIndexes->Lists[0];
    if (list == &h->ValidSamples) return &h->KeyIndexes->Lists[1];
    // The addresses are compared as integers because ordering pointers into unrelated objects has
    // no defined result.
    const auto address = reinterpret_cast<uintptr_t>(list);
    const auto tables = reinterpret_cast<uintptr_t>(&h->Tables[0]);
    if (address < tables || address >= tables + sizeof h->Tables) return nullptr;
    const size_t k = (address - tables) / sizeof(CgatsTable);
    // An address inside the table array may still be some other place in a table; just the Header
    // field itself has an index.
    if (&h->Tables[k].Header != list) return nullptr;
    return &h->KeyIndexes->Lists[2 + k];
}

// Indexes a list from scratch, as AddToList would have built it.
bool RebuildIndex(CgatsHandle* h, CgatsListIndex* index, CgatsListNode* head)
{
    // Cleared first, so that running out of memory halfway leaves the index marked as not built
    // and the next use starts again.
    index->Valid = false;
    if (index->Keys)
        std::memset(index->Keys, 0, size_t(index->KeyCapacity) * sizeof(CgatsKeySlot));
    if (index->Pairs)
        std::memset(index->Pairs, 0, size_t(index->PairCapacity) * sizeof(CgatsPairSlot));
    index->KeyCount = 0;
    index->PairCount = 0;
    index->End = nullptr;
    for (CgatsListNode* node = head; node; node = node->Next) {
        index->End = node;
        // Comment nodes count towards the end of the list but are not indexed, since no lookup may
        // find them.
        if (node->Key[0] == '#') continue;
        const uint32_t hash = KeyHash(node->Key);
        CgatsKeySlot* slot = FindKeySlot(index, node->Key, hash);
        if (!slot) {
            if (!ReserveIndex(h, index, true, false)) return false;
            InsertKey(index, node, hash);
            // The slot is looked up again after the insertion to get its address. Its chain end is
            // then moved along the links the nodes already have; later nodes of the same key find
            // the slot ready.
            slot = FindKeySlot(index, node->Key, hash);
            while (slot->ChainEnd->NextSubkey) slot->ChainEnd = slot->ChainEnd->NextSubkey;
        }
        if (!node->Subkey) continue;
        const uint32_t pairHash = PairHash(hash, node->Subkey);
        // When a pair occurs twice in the list, the first node stays the one that is found.
        if (!FindPair(index, node->Key, node->Subkey, pairHash)) {
            if (!ReserveIndex(h, index, false, true)) return false;
            InsertPair(index, node, pairHash);
        }
    }
    index->Head = head;
    index->Valid = true;
    return true;
}

// The index of the list, brought up to date when the list was replaced or
// emptied behind its back; null when the list has none (it is then walked).
CgatsListIndex* ListIndex(CgatsHandle* h, CgatsListNode* const* list)
{
    CgatsListIndex* index = IndexOf(h, list);
    if (!index) return nullptr;
    // An empty list matches as well once it has been indexed, with both heads null.
    if (index->Valid && index->Head == *list) return index;
    // Null here makes the callers walk the list, so lack of memory for an index slows a lookup
    // down without changing its result.
    return RebuildIndex(h, index, *list) ? index : nullptr;
}

// The hash is a parameter so that FinishTables can hash a label once and look it up in every
// table.
CgatsListNode* FindIndexed(CgatsHandle* h, CgatsListNode* const* list, const char* key,
                           uint32_t hash)
{
    if (!key) return nullptr;
    CgatsListIndex* index = ListIndex(h, list);
    if (!index) return FindCgatsKey(*list, key);
    if (key[0] == '#') return nullptr;  // comments never match
    const CgatsKeySlot* slot = FindKeySlot(index, key, hash);
    return slot ? slot->First : nullptr;
}

// The slot arrays do not belong to the pool, so destroying the pool would not release them.
void FreeKeyIndexes(CgatsHandle* h)
{
    if (!h->KeyIndexes) return;
    for (CgatsListIndex& index : h->KeyIndexes->Lists) {
        ContextFree(h->Context, index.Keys);
        ContextFree(h->Context, index.Pairs);
    }
    ContextFree(h->Context, h->KeyIndexes);
    h->KeyIndexes = nullptr;
}

}  // namespace

CgatsListNode* FindCgatsKey(CgatsListNode* list, const char* key)
{
    if (!key) return nullptr;
    for (CgatsListNode* node = list; node; node = node->Next)
        if (node->Key[0] != '#' && CompareNoCase(node->Key, key) == 0) return node;
    return nullptr;
}

CgatsListNode* FindCgatsListKey(CgatsHandle* h, CgatsListNode* const* list, const char* key)
{
    if (!list || !key) return nullptr;
    return FindIndexed(h, list, key, KeyHash(key));
}

// Does one of three things: overwrites the node of the same key and subkey, links a new subkey
// behind the nodes of its key, or appends a node for a new key. Without a subkey, the first node
// of the key is the one overwritten. Comment keys match nothing, so each one is appended. Both the
// indexed path and the plain walk must give the same list.
CgatsListNode* AddToList(CgatsHandle* h, CgatsListNode** list, const char* key,
                         const char* subkey, const char* value, CgatsWriteMode mode,
                         bool* duplicate)
{
    if (duplicate) *duplicate = false;
    CgatsListIndex* index = ListIndex(h, list);
    const bool indexed = index && key && key[0] != '#';
    const uint32_t keyHash = indexed ? KeyHash(key) : 0;
    const uint32_t pairHash = indexed && subkey ? PairHash(keyHash, subkey) : 0;
    CgatsKeySlot* slot = indexed ? FindKeySlot(index, key, keyHash) : nullptr;
    CgatsListNode* first = index ? (slot ? slot->First : nullptr) : FindCgatsKey(*list, key);
    CgatsListNode* node = nullptr;
    CgatsListNode* chainEnd = first;
    if (first && subkey) {
        if (index) {
            node = FindPair(index, key, subkey, pairHash);
            chainEnd = slot->ChainEnd;
        } else {
            // When the subkey is not found, the loop has run to the end and chainEnd is the last
            // node of the chain, ready for linking.
            for (CgatsListNode* n = first; n; n = n->NextSubkey) {
                chainEnd = n;
                if (n->Subkey && CompareNoCase(n->Subkey, subkey) == 0) {
                    node = n;
                    break;
                }
            }
        }
    } else {
        node = first;
    }

    if (node) {
        if (IsCountKey(key)) {
            if (duplicate) *duplicate = true;
            CgatsSyntaxError(h, "duplicate key <%s>", key);
            return nullptr;
        }
    } else {
        // A key entry is needed just when the key is new, and then slot is null. When slot is set,
        // only the pair array can move, so the pointer is still good for the ChainEnd update
        // below.
        if (indexed && !ReserveIndex(h, index, !first, subkey != nullptr)) {
            CgatsSyntaxError(h, "AddToList: out of memory");
            return nullptr;
        }
        node = static_cast<CgatsListNode*>(CgatsPoolAlloc(h, sizeof(CgatsListNode)));
        if (node) node->Key = CgatsPoolStrDup(h, key);
        if (node && subkey) node->Subkey = CgatsPoolStrDup(h, subkey);
        // The node is linked once its texts exist; after a failure it stays unreferenced in the
        // pool and the list is unchanged.
        if (!node || !node->Key || (subkey && !node->Subkey)) {
            CgatsSyntaxError(h, "AddToList: out of memory");
            return nullptr;
        }
        // A node sits on two links. For "A, 1; B, 2" the node of B follows A through NextSubkey as
        // a further subkey of the same property, and it is also appended through Next in file
        // order.
        if (subkey && first) {
            node->NextSubkey = chainEnd->NextSubkey;
            chainEnd->NextSubkey = node;
            if (indexed) slot->ChainEnd = node;
        }
        if (index) {
            if (index->End)
                index->End->Next = node;
            else
                *list = node;
            index->End = node;
            // Appending to an empty list changes its first node. Without this update ListIndex
            // would take the list for a replaced one and rebuild the index.
            index->Head = *list;
            if (indexed && !first) InsertKey(index, node, keyHash);
            if (indexed && subkey) InsertPair(index, node, pairHash);
        } else {
            CgatsListNode** tail = list;
            while (*tail) tail = &(*tail)->Next;
            *tail = node;
        }
    }
    node->WriteMode = mode;
    // Cleared before the copy, so a failed copy leaves the node without a value instead of with
    // the old one. The old text stays in the pool.
    node->Value = nullptr;
    if (value) {
        node->Value = CgatsPoolStrDup(h, value);
        if (!node->Value) {
            CgatsSyntaxError(h, "AddToList: out of memory");
            return nullptr;
        }
    }
    return node;
}

CgatsListNode* AddValidProperty(CgatsHandle* h, const char* name, CgatsWriteMode mode)
{
    return AddToList(h, &h->ValidProperties, name, nullptr, nullptr, mode);
}

CgatsListNode* AddValidSampleName(CgatsHandle* h, const char* name)
{
    return AddToList(h, &h->ValidSamples, name, nullptr, nullptr, CgatsWriteMode::Plain);
}

int32_t CgatsTextToInteger(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    int64_t sign = 1;
    if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits stop counting once the value exceeds 2147483648, which keeps it far inside 64
        // bits while still large enough to be clamped: "99999999999" stops at 9999999999 and gives
        // 2147483647.
        if (value <= 2147483648) value = value * 10 + (*p - '0');
        ++p;
    }
    value *= sign;
    if (value > 2147483647) value = 2147483647;
    if (value < -2147483646) value = -2147483646;
    return int32_t(value);
}

// Walks the header, since a table alone gives no access to the document's index. Text after the
// number is ignored: "12 sets" gives 12.
int32_t CgatsIntegerProperty(const CgatsTable* t, const char* name)
{
    const CgatsListNode* node = FindCgatsKey(t->Header, name);
    return node && node->Value ? CgatsTextToInteger(node->Value) : 0;
}

// ---------------------------------------------------------------------------
// Table arrays

CgatsTable* CgatsTakeTable(CgatsHandle* h)
{
    // The result is not null even after the error, so callers use it unchecked.
    if (h->CurrentTable >= h->TableCount) {
        CgatsSyntaxError(h, "Table %d out of sequence", int(h->CurrentTable));
        return &h->Tables[0];
    }
    return &h->Tables[h->CurrentTable];
}

bool AllocateDataFormat(CgatsHandle* h)
{
    CgatsTable* t = CgatsTakeTable(h);
    // SetColumnNameByIndex calls this for each name, so an existing array must be left alone.
    if (t->DataFormat) return true;
    // Cells read before the names fix the width; the names must fit it.
    const int32_t fields = t->Data ? t->FieldCount : CgatsIntegerProperty(t, "NUMBER_OF_FIELDS");
    if (fields <= 0) return CgatsSyntaxError(h, "AllocateDataFormat: Unknown NUMBER_OF_FIELDS");
    char** names = nullptr;
    if (fields <= CgatsMaxCount)
        names = static_cast<char**>(CgatsPoolAlloc(h, (uint64_t(fields) + 1) * sizeof(char*)));
    if (!names) return CgatsSyntaxError(h, "AllocateDataFormat: Unable to allocate dataFormat array");
    // FieldCount changes together with the array, after the allocation has succeeded, so the two
    // agree.
    t->FieldCount = fields;
    t->DataFormat = names;
    return true;
}

bool AllocateDataSet(CgatsHandle* h)
{
    CgatsTable* t = CgatsTakeTable(h);
    if (t->Data) return true;
    // DeclareDataSet may store new counts before the allocation fails. The old ones are put back
    // so that the table does not claim cells it lacks.
    const int32_t fields = t->FieldCount;
    const int32_t sets = t->SetCount;
    int32_t reserved = 0;
    if (DeclareDataSet(h) && ReserveDataRows(h, t->SetCount + 1, &reserved)) return true;
    t->FieldCount = fields;
    t->SetCount = sets;
    return false;
}

// Allocates the cells on first use, so a caller can fill a table once its header holds the counts.
bool SetCellByIndex(CgatsHandle* h, int32_t set, int32_t field, const char* text)
{
    if (!AllocateDataSet(h)) return false;
    CgatsTable* t = CgatsTakeTable(h);
    // Set number SetCount is allowed: it is the spare set, which can be written but which
    // GetCellByIndex does not return.
    if (set < 0 || set > t->SetCount)
        return CgatsSyntaxError(h, "Patch %d out of range, there are %d patches", set,
                                t->SetCount);
    // Column FieldCount would be the first cell of the next set.
    if (field < 0 || field >= t->FieldCount)
        return CgatsSyntaxError(h, "Sample %d out of range, there are %d samples", field,
                                t->FieldCount);
    char* copy = CgatsPoolStrDup(h, text);
    if (!copy) return CgatsSyntaxError(h, "SetCellByIndex: out of memory");
    // With 3 fields, set 2 and field 1 land at 2 * 3 + 1 = 7. A text already in the cell is
    // replaced but stays in the pool.
    t->Data[int64_t(set) * t->FieldCount + field] = copy;
    return true;
}

bool SetColumnNameByIndex(CgatsHandle* h, int32_t index, const char* name)
{
    if (!AllocateDataFormat(h)) return false;
    CgatsTable* t = CgatsTakeTable(h);
    // The array has one slot more than there are fields, and this test keeps that last slot null.
    if (index < 0 || index >= t->FieldCount)
        return CgatsSyntaxError(h, "More than NUMBER_OF_FIELDS fields.");
    char* copy = CgatsPoolStrDup(h, name);
    if (!copy) return false;
    t->DataFormat[index] = copy;
    return true;
}

// Null stands for a cell that was not set as well as for an index out of range or a table without
// cells.
const char* GetCellByIndex(CgatsHandle* h, int32_t set, int32_t field)
{
    const CgatsTable* t = CgatsTakeTable(h);
    if (!t->Data || set < 0 || set >= t->SetCount || field < 0 || field >= t->FieldCount)
        return nullptr;
    return t->Data[int64_t(set) * t->FieldCount + field];
}

namespace {

// FinishCgatsTables, telling apart a cell that could not be expanded for
// want of memory (which fails a load) from a table without data format
// (which does not).
bool FinishTables(CgatsHandle* h, bool* outOfMemory)
{
    *outOfMemory = false;
    // GetCellByIndex and SetCellByIndex work on the current table, so the loop has to switch it.
    const uint32_t saved = h->CurrentTable;
    bool ok = true;
    for (uint32_t j = 0; j < h->TableCount && ok; ++j) {
        h->CurrentTable = j;
        CgatsTable* t = &h->Tables[j];
        t->SampleIdColumn = 0;
        for (int32_t field = 0; field < t->FieldCount && ok; ++field) {
            // Tested inside the field loop, so that a table without fields passes without a data
            // format.
            if (!t->DataFormat) {
                ok = CgatsSyntaxError(h, "Undefined DATA_FORMAT");
                break;
            }
            const char* name = t->DataFormat[field];
            if (!name) continue;
            if (CompareNoCase(name, "SAMPLE_ID") == 0) t->SampleIdColumn = field;
            // Reference columns are the ones named LABEL, in any case, and those whose name starts
            // with a dollar sign.
            if (CompareNoCase(name, "LABEL") != 0 && name[0] != '$') continue;
            // A reference column: a cell naming a property of some table gets
            // that table's number and value appended. When several tables
            // have the property the last one wins, so the tables are searched
            // from the last and the cell is written once.
            for (int32_t set = 0; set < t->SetCount; ++set) {
                const char* label = GetCellByIndex(h, set, field);
                if (!label || !*label) continue;
                const uint32_t hash = KeyHash(label);
                for (uint32_t k = h->TableCount; k-- > 0;) {
                    const CgatsListNode* property =
                        FindIndexed(h, &h->Tables[k].Header, label, hash);
                    if (!property) continue;
                    char buffer[256];
                    // If tables 0 and 2 both have a property Patches and the one in table 2 is
                    // "12", the cell "Patches" becomes "Patches 2 12". Table numbers start at 0.
                    FormatText(buffer, sizeof buffer, "%s %d %s", label, int(k),
                               property->Value ? property->Value : "");
                    // The indexes are in range and the array exists, as the label was just read
                    // from it, so a failure here means the copy could not be allocated.
                    if (!SetCellByIndex(h, set, field, buffer)) {
                        *outOfMemory = true;
                        ok = false;
                    }
                    break;
                }
                if (!ok) break;
            }
        }
    }
    // Restored even after a failure, so that the caller keeps its table.
    h->CurrentTable = saved;
    return ok;
}

}  // namespace

bool FinishCgatsTables(CgatsHandle* h)
{
    bool outOfMemory = false;
    return FinishTables(h, &outOfMemory);
}

// ---------------------------------------------------------------------------
// Documents

CgatsHandle* NewCgatsHandle(EngineContext* context)
{
    auto* h = static_cast<CgatsHandle*>(ContextAllocZeroed(context, sizeof(CgatsHandle)));
    if (!h) return nullptr;
    h->Context = context;
    h->Pool = NewBlockPool(context, DefaultPoolBlockSize);
    if (!h->Pool) {
        ContextFree(context, h);
        return nullptr;
    }
    h->KeyIndexes =
        static_cast<CgatsKeyIndexes*>(ContextAllocZeroed(context, sizeof(CgatsKeyIndexes)));
    // Up to this point a failure is undone by hand; from here on the handle is complete enough for
    // FreeCgatsHandle.
    if (!h->KeyIndexes) {
        DestroyBlockPool(h->Pool);
        ContextFree(context, h);
        return nullptr;
    }
    h->TableCount = 1;
    h->CurrentTable = 0;
    // A blank makes the lexer fetch the first real character by itself when it skips blanks.
    h->Char = ' ';
    h->Line = 1;
    h->Level = 0;
    // Level 0 exists for memory documents as well; its empty name and null stream send AdvanceChar
    // to the memory text.
    h->Levels[0] = static_cast<CgatsFileLevel*>(CgatsPoolAlloc(h, sizeof(CgatsFileLevel)));
    bool ok = h->Levels[0] && InitText(h, &h->Identifier) && InitText(h, &h->String);
    CopyCut(h->NumberFormat, sizeof h->NumberFormat, "%.10g");
    // Stays in place for a text without a sheet line; otherwise ParseCgatsDocument overwrites it.
    CopyCut(h->Tables[0].SheetType, sizeof h->Tables[0].SheetType, "CGATS.17");
    for (const PropertyEntry& p : CgatsStandardProperties)
        ok = ok && AddValidProperty(h, p.Name, p.Mode);
    for (const char* name : CgatsStandardSamples) ok = ok && AddValidSampleName(h, name);
    if (!ok) {
        FreeCgatsHandle(h);
        return nullptr;
    }
    return h;
}

void FreeCgatsHandle(CgatsHandle* h)
{
    if (!h) return;
    // The level records lie in the pool, so their streams must be closed before the pool is
    // destroyed.
    for (CgatsFileLevel* level : h->Levels)
        if (level && level->Stream) std::fclose(level->Stream);
    EngineContext* context = h->Context;
    FreeKeyIndexes(h);
    DestroyBlockPool(h->Pool);
    ContextFree(context, h);
}

bool ParseCgatsDocument(CgatsHandle* h, bool noSheetLine)
{
    if (!noSheetLine) {
        // The first line is the sheet type, taken raw.
        while (h->Char == ' ' || h->Char == '\t') AdvanceChar(h);
        char* sheet = h->Tables[0].SheetType;
        size_t n = 0;
        while (h->Char != '\r' && h->Char != '\n' && h->Char != '\t' && h->Char != 0 &&
               h->Char != 26 && h->Char != -1) {
            // A longer line is cut to 1023 characters, but the rest is still read, so that it is
            // not parsed as symbols.
            if (n + 1 < CgatsSheetTypeSize) sheet[n++] = char(h->Char);
            AdvanceChar(h);
        }
        sheet[n] = 0;
    }
    NextSymbol(h);
    SkipEndsOfLine(h);
    while (h->Symbol != CgatsSymbol::EndOfInput && h->Symbol != CgatsSymbol::SyntaxError) {
        switch (h->Symbol) {
        case CgatsSymbol::BeginDataFormat:
            if (!ParseDataFormatSection(h)) return false;
            break;
        case CgatsSymbol::BeginData:
            if (!ParseDataSection(h)) return false;
            // ParseDataSection has already skipped trailing blank lines, so a new table is started
            // when a further symbol follows and not for empty lines at the end.
            if (h->Symbol != CgatsSymbol::EndOfInput && h->Symbol != CgatsSymbol::SyntaxError &&
                !StartNextTable(h, noSheetLine))
                return false;
            break;
        case CgatsSymbol::EndOfLine:
            NextSymbol(h);
            break;
        default:
            if (!ParseHeaderSection(h)) return false;
            break;
        }
    }
    return h->Symbol != CgatsSymbol::SyntaxError;
}

CgatsHandle* LoadCgatsFile(EngineContext* context, const char* fileName)
{
    if (!fileName) return nullptr;
    FILE* stream = OpenCgatsRegularFile(fileName, nullptr);
    if (!stream) {
        ReportError(nullptr, ErrorCode::FileError, "File '%s' not found", fileName);
        return nullptr;
    }
    uint8_t head[132];
    const size_t got = std::fread(head, 1, sizeof head, stream);
    if (std::fclose(stream) != 0) return nullptr;
    // 0 means the text is not taken for CGATS. 1 means the first line is one word, the sheet type.
    // 2 means it holds two words, so it is already a property and there is no sheet line to read.
    const int kind = SniffCgatsText(head, uint32_t(got));
    if (kind == 0) return nullptr;

    CgatsHandle* h = NewCgatsHandle(context);
    if (!h) return nullptr;
    CgatsFileLevel* level = h->Levels[0];
    // Opened a second time so that parsing starts at the first byte, after the sniffing read used
    // up the first stream.
    level->Stream = OpenCgatsRegularFile(fileName, nullptr);
    if (!level->Stream) {
        FreeCgatsHandle(h);
        return nullptr;
    }
    CopyCut(level->FileName, sizeof level->FileName, fileName);
    // Set when the name has 256 characters or more. Its directory can then no longer be relied on,
    // so OpenInclude refuses relative names.
    level->NameCut = std::strlen(fileName) >= sizeof level->FileName;

    const bool parsed = ParseCgatsDocument(h, kind == 2);
    h = FinishLoad(h, parsed);
    if (!h) return nullptr;
    const bool closed = std::fclose(level->Stream) == 0;
    // Cleared before the handle can be freed, or FreeCgatsHandle would close the same stream
    // twice.
    level->Stream = nullptr;
    if (!closed) {
        FreeCgatsHandle(h);
        return nullptr;
    }
    return h;
}

CgatsHandle* LoadCgatsMemory(EngineContext* context, const void* text, uint32_t length)
{
    if (!text || length == 0) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(text);
    const int kind = SniffCgatsText(bytes, length);
    if (kind == 0) return nullptr;
    CgatsHandle* h = NewCgatsHandle(context);
    if (!h) return nullptr;
    // The caller's text is read in place; like a copy, it ends at its length
    // or at its first zero byte.
    h->MemoryText = bytes;
    // Reading stops at this length, so the text needs no terminator. It must stay unchanged until
    // this function returns, because the parser copies out what it keeps.
    h->MemoryLength = length;
    h->MemoryPosition = 0;
    const bool parsed = ParseCgatsDocument(h, kind == 2);
    return FinishLoad(h, parsed);
}

}  // namespace cms
