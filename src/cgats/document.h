// What the CGATS/IT8 lexer, parser and writer share: the document record,
// its lists and tables, and the routines between the three files.
#pragma once

#include "internal.h"

namespace cms {

enum class CgatsSymbol : int32_t {
    None = 0,
    Integer = 1,
    Real = 2,
    Identifier = 3,
    String = 4,
    Comment = 5,
    EndOfLine = 6,
    EndOfInput = 7,
    SyntaxError = 8,
    BeginData = 9,
    BeginDataFormat = 10,
    EndData = 11,
    EndDataFormat = 12,
    Keyword = 13,
    DataFormatIdentifier = 14,
    Include = 15,
};

// How a header value is written.
enum class CgatsWriteMode : int32_t {
    Plain = 0,
    Quoted = 1,
    Hexadecimal = 2,
    Binary = 3,
    Pair = 4,  // one subkey/value pair of a list property
};

struct CgatsListNode {
    CgatsListNode* Next;
    char* Key;  // a key starting with '#' is a comment and never matches
    CgatsListNode* NextSubkey;  // the next node of the same key with another subkey
    char* Subkey;  // or null
    char* Value;   // or null
    CgatsWriteMode WriteMode;
};

constexpr uint32_t CgatsMaxTables = 255;
constexpr uint32_t CgatsSheetTypeSize = 1024;
constexpr int32_t CgatsMaxIncludeLevels = 20;
constexpr uint32_t CgatsFileNameSize = 256;
constexpr int32_t CgatsMaxCount = 32766;  // fields or sets of one table
constexpr uint32_t CgatsNumberFormatSize = 128;
constexpr uint32_t CgatsTextInitialCapacity = 1024;
// A token grows by ten times its capacity up to this capacity; a longer one
// is a syntax error.
constexpr uint32_t CgatsTextMaxCapacity = 1024000;

struct CgatsTable {
    char SheetType[CgatsSheetTypeSize];
    int32_t FieldCount;      // columns of DataFormat and Data
    int32_t SetCount;        // rows of Data
    int32_t SampleIdColumn;  // the SAMPLE_ID column, 0 when none
    CgatsListNode* Header;   // properties and comments in file order
    char** DataFormat;       // FieldCount + 1 names, or null
    char** Data;  // (FieldCount + 1) x (SetCount + 1) cells, cell (s, f) at s * FieldCount + f
};

struct CgatsFileLevel {
    char FileName[CgatsFileNameSize];
    FILE* Stream;  // null at level 0 of a document read from memory
    bool NameCut;  // FileName holds only the start of a longer name
};

struct CgatsHandle;
struct CgatsKeyIndexes;  // the end and key index of each keyed list

// A text that grows in the document's pool.
struct CgatsText {
    CgatsHandle* Owner;
    uint32_t Capacity;
    uint32_t Length;
    char* Buffer;
};

struct CgatsHandle {
    uint32_t TableCount;    // 1..255
    uint32_t CurrentTable;  // the table every table operation addresses
    CgatsTable Tables[CgatsMaxTables];
    BlockPool* Pool;  // every text, node, array and include entry

    // Lexer state.
    CgatsSymbol Symbol;
    int32_t Char;
    int32_t IntegerValue;
    double RealValue;
    CgatsText Identifier;
    CgatsText String;
    const uint8_t* MemoryText;  // the text being parsed by LoadCgatsMemory
    uint32_t MemoryLength;
    uint32_t MemoryPosition;
    int32_t Line;
    CgatsFileLevel* Levels[CgatsMaxIncludeLevels];
    int32_t Level;

    char NumberFormat[CgatsNumberFormatSize];
    CgatsListNode* ValidProperties;
    CgatsListNode* ValidSamples;
    CgatsKeyIndexes* KeyIndexes;
    EngineContext* Context;
};

// Zero-filled memory from the document's pool.
void* CgatsPoolAlloc(CgatsHandle* document, uint64_t size);
char* CgatsPoolStrDup(CgatsHandle* document, const char* text);

// Reports "<file>: Line <n>, <message>" as CorruptData, makes the current
// symbol a syntax error and returns false.
bool CgatsSyntaxError(CgatsHandle* document, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Keyed lists. Keys and subkeys compare without regard to case.
// FindCgatsKey walks the list; FindCgatsListKey gives the same node through
// the index of one of the document's own lists (ValidProperties,
// ValidSamples or a table's Header).
CgatsListNode* FindCgatsKey(CgatsListNode* list, const char* key);
CgatsListNode* FindCgatsListKey(CgatsHandle* document, CgatsListNode* const* list,
                                const char* key);
// Sets (or appends) the node of key and subkey. A second NUMBER_OF_FIELDS or
// NUMBER_OF_SETS is refused with "duplicate key" (*duplicate set).
CgatsListNode* AddToList(CgatsHandle* document, CgatsListNode** list, const char* key,
                         const char* subkey, const char* value, CgatsWriteMode mode,
                         bool* duplicate = nullptr);
CgatsListNode* AddValidProperty(CgatsHandle* document, const char* name, CgatsWriteMode mode);
CgatsListNode* AddValidSampleName(CgatsHandle* document, const char* name);

// C atoi without overflow: saturates, and values below -2147483646 become
// -2147483646.
int32_t CgatsTextToInteger(const char* text);
// The integer value of the first header property of that name; 0 without.
int32_t CgatsIntegerProperty(const CgatsTable* table, const char* name);

// The current table; one out of range is reported and table 0 used.
CgatsTable* CgatsTakeTable(CgatsHandle* document);
bool AllocateDataFormat(CgatsHandle* document);
bool AllocateDataSet(CgatsHandle* document);
bool SetCellByIndex(CgatsHandle* document, int32_t set, int32_t field, const char* text);
bool SetColumnNameByIndex(CgatsHandle* document, int32_t index, const char* name);
const char* GetCellByIndex(CgatsHandle* document, int32_t set, int32_t field);
bool FinishCgatsTables(CgatsHandle* document);

// Lexer and parser.
void AdvanceChar(CgatsHandle* document);
void NextSymbol(CgatsHandle* document);
bool ParseCgatsDocument(CgatsHandle* document, bool noSheetLine);
void CloseCgatsIncludes(CgatsHandle* document);
CgatsSymbol LookupCgatsKeyword(const char* text);
// Opens a regular file for reading (never a FIFO or a device); null on
// failure, with *notRegular telling why when given.
FILE* OpenCgatsRegularFile(const char* path, bool* notRegular);
// True when the text, written without quotes, reads back as one token with
// the same text (identifierOnly: as an identifier). Numbers spelt as the
// document's number format prints them count as reading back.
bool CgatsTokenReadsBack(const CgatsHandle* document, const char* text, bool identifierOnly);
// Whether a property or column name can be written bare at all: names are
// read as one token of identifier characters, never quoted.
bool CgatsNameCanBeWritten(const char* name, size_t longest);

}  // namespace cms
