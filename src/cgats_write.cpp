// CGATS documents: the access operations on the current table, the number
// format and the writer.
#include "internal.h"

#include <cstring>

namespace cms {

namespace {

bool IsFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One floating-point conversion (flags, at most three digits of width and of
// precision, no length modifier), any number of "%%" and literal text.
// Anything else would print past a double or read arguments that are not
// there.
bool IsNumberFormat(const char* format)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        for (int digits = 0; IsFormatDigit(*p); ++p)
            if (++digits > 3) return false;
        if (*p == '.') {
            ++p;
            for (int digits = 0; IsFormatDigit(*p); ++p)
                if (++digits > 3) return false;
        }
        if (!*p || !std::strchr("aAeEfFgG", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

// The sink of one save: the first failed write is reported and ends the
// writing, and the save then fails.
struct CgatsWriteSink {
    FILE* Stream;
    uint64_t Written;
    bool Failed;
};

void SinkWrite(CgatsWriteSink* sink, const char* text, size_t length)
{
    if (sink->Failed || length == 0) return;
    if (std::fwrite(text, 1, length, sink->Stream) != length) {
        sink->Failed = true;
        ReportError(nullptr, ErrorCode::WriteFailed, "Write to file error in CGATS parser");
        return;
    }
    sink->Written += length;
}

// A missing text is written as a single blank.
void SinkPuts(CgatsWriteSink* sink, const char* text)
{
    if (!text) text = " ";
    SinkWrite(sink, text, std::strlen(text));
}

void SinkChar(CgatsWriteSink* sink, char c)
{
    SinkWrite(sink, &c, 1);
}

// Single quotes for a text that holds a double quote mark; the lexer has no
// escapes, so a text holding both kinds cannot be written faithfully.
char QuoteFor(const char* text)
{
    return std::strchr(text, '"') ? '\'' : '"';
}

void WriteQuoted(CgatsWriteSink* sink, const char* text)
{
    const char quote = QuoteFor(text);
    SinkChar(sink, quote);
    SinkPuts(sink, text);
    SinkChar(sink, quote);
}

// A cell or plain value bare when it reads back as itself, else quoted.
void WriteToken(CgatsWriteSink* sink, const CgatsHandle* h, const char* text)
{
    if (CgatsTokenReadsBack(h, text, false))
        SinkPuts(sink, text);
    else
        WriteQuoted(sink, text ? text : "");
}

// A property or column name. The lexer turns a minus sign followed by
// letters into "0" and those letters ("-XYZ" becomes the name "0XYZ"); such a
// name written as it is would read back as a hexadecimal or binary number,
// so it gets one more leading zero, which reads back as the same name.
void WriteName(CgatsWriteSink* sink, const char* name)
{
    if (name && name[0] == '0' && name[1] && std::strchr("xXbB", name[1])) SinkPuts(sink, "0");
    SinkPuts(sink, name);
}

void WriteComment(CgatsWriteSink* sink, const char* text)
{
    SinkPuts(sink, "#\n# ");
    // Every line of the comment starts with "# "; a lone CR ends a line too.
    for (const char* p = text ? text : ""; *p; ++p) {
        SinkChar(sink, *p);
        if (*p == '\n' || (*p == '\r' && p[1] != '\n')) SinkPuts(sink, "# ");
    }
    SinkPuts(sink, "\n#\n");
}

void WriteBinary(CgatsWriteSink* sink, uint32_t value)
{
    char digits[33];
    int n = 0;
    int top = 31;
    while (top > 0 && !(value >> top & 1u)) --top;
    for (int bit = top; bit >= 0; --bit) digits[n++] = char('0' + (value >> bit & 1u));
    digits[n] = 0;
    SinkPuts(sink, digits);
}

// True when a text whose first line is `prefix` and `sheet` sniffs as one
// that starts with its sheet type.
bool SniffsAsSheetLine(const char* prefix, const char* sheet)
{
    char text[CgatsSheetTypeSize + 16];
    const int n = FormatText(text, sizeof text, "%s%s\nXXXXXXXXXX", prefix, sheet);
    return n > 0 && SniffCgatsText(reinterpret_cast<const uint8_t*>(text),
                                   uint32_t(std::strlen(text))) == 1;
}

void WriteHeader(CgatsHandle* h, CgatsWriteSink* sink, uint32_t tableIndex)
{
    CgatsTable* t = CgatsTakeTable(h);
    // The first line is read back raw, when sniffing finds it a sheet type:
    // sniffing skips the first byte of a text, so an empty sheet type or one
    // that opens a quote gets a leading blank, which the reader skips. Later
    // sheet types must read back as an identifier on its own line or as a
    // string.
    if (tableIndex == 0) {
        if (!SniffsAsSheetLine("", t->SheetType) && SniffsAsSheetLine(" ", t->SheetType))
            SinkPuts(sink, " ");
        SinkPuts(sink, t->SheetType);
    } else if (CgatsTokenReadsBack(h, t->SheetType, true)) {
        SinkPuts(sink, t->SheetType);
    } else {
        WriteQuoted(sink, t->SheetType);
    }
    SinkPuts(sink, "\n");

    for (const CgatsListNode* node = t->Header; node; node = node->Next) {
        if (node->Key[0] == '#') {
            WriteComment(sink, node->Value);
            continue;
        }
        const int32_t mode = int32_t(node->WriteMode);
        if (mode < 0 || mode > int32_t(CgatsWriteMode::Pair)) {
            CgatsSyntaxError(h, "Unknown write mode %d", int(mode));
            return;
        }
        if (!FindCgatsKey(h->ValidProperties, node->Key))
            AddValidProperty(h, node->Key, CgatsWriteMode::Plain);
        WriteName(sink, node->Key);
        if (node->Value) {
            SinkPuts(sink, "\t");
            switch (node->WriteMode) {
            case CgatsWriteMode::Plain:
                // An empty plain value is nothing after the tab.
                if (*node->Value) WriteToken(sink, h, node->Value);
                break;
            case CgatsWriteMode::Quoted:
                WriteQuoted(sink, node->Value);
                break;
            case CgatsWriteMode::Hexadecimal: {
                char hex[16];
                FormatText(hex, sizeof hex, "0x%X",
                           static_cast<unsigned>(CgatsTextToInteger(node->Value)));
                SinkPuts(sink, hex);
                break;
            }
            case CgatsWriteMode::Binary:
                SinkPuts(sink, "0b");
                WriteBinary(sink, static_cast<uint32_t>(CgatsTextToInteger(node->Value)));
                break;
            case CgatsWriteMode::Pair: {
                const char* subkey = node->Subkey ? node->Subkey : "";
                const char quote =
                    std::strchr(subkey, '"') || std::strchr(node->Value, '"') ? '\'' : '"';
                SinkChar(sink, quote);
                SinkPuts(sink, subkey);
                SinkPuts(sink, ",");
                SinkPuts(sink, node->Value);
                SinkChar(sink, quote);
                break;
            }
            }
        }
        SinkPuts(sink, "\n");
    }
}

// Names and cells are written only as far as the header counts agree with
// the arrays.
void WriteDataFormat(CgatsHandle* h, CgatsWriteSink* sink)
{
    const CgatsTable* t = CgatsTakeTable(h);
    if (!t->DataFormat) return;
    SinkPuts(sink, "BEGIN_DATA_FORMAT\n");
    SinkPuts(sink, " ");
    const int32_t n = CgatsIntegerProperty(t, "NUMBER_OF_FIELDS");
    if (n <= t->FieldCount) {
        for (int32_t i = 0; i < n; ++i) {
            WriteName(sink, t->DataFormat[i]);
            SinkPuts(sink, i == n - 1 ? "\n" : "\t");
        }
    }
    SinkPuts(sink, "END_DATA_FORMAT\n");
}

void WriteData(CgatsHandle* h, CgatsWriteSink* sink)
{
    const CgatsTable* t = CgatsTakeTable(h);
    if (!t->Data) return;
    SinkPuts(sink, "BEGIN_DATA\n");
    const int32_t n = CgatsIntegerProperty(t, "NUMBER_OF_SETS");
    if (n <= t->SetCount) {
        for (int32_t set = 0; set < n; ++set) {
            SinkPuts(sink, " ");
            for (int32_t field = 0; field < t->FieldCount; ++field) {
                const char* cell = t->Data[int64_t(set) * t->FieldCount + field];
                if (!cell || !*cell)
                    SinkPuts(sink, "\"\"");
                else
                    WriteToken(sink, h, cell);
                SinkPuts(sink, field == t->FieldCount - 1 ? "\n" : "\t");
            }
        }
    }
    SinkPuts(sink, "END_DATA\n");
}

bool IsSampleId(const char* name)
{
    return CompareNoCase(name, "SAMPLE_ID") == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Access to the current table

const char* GetCgatsSheetType(CgatsHandle* h)
{
    if (!h) return nullptr;
    return CgatsTakeTable(h)->SheetType;
}

const char* GetCgatsPropertyText(CgatsHandle* h, const char* name)
{
    if (!h || !name) return nullptr;
    const CgatsListNode* node = FindCgatsKey(CgatsTakeTable(h)->Header, name);
    return node ? node->Value : nullptr;
}

double GetCgatsPropertyNumber(CgatsHandle* h, const char* name)
{
    return TextToNumber(GetCgatsPropertyText(h, name));
}

bool SetCgatsPropertyText(CgatsHandle* h, const char* name, const char* text)
{
    if (!h || !name || !text || !*text) return false;
    CgatsTable* t = CgatsTakeTable(h);
    return AddToList(h, &t->Header, name, nullptr, text, CgatsWriteMode::Quoted) != nullptr;
}

bool SetCgatsPropertyNumber(CgatsHandle* h, const char* name, double value)
{
    if (!h || !name) return false;
    char text[1024];
    FormatText(text, sizeof text, h->NumberFormat, value);
    CgatsTable* t = CgatsTakeTable(h);
    return AddToList(h, &t->Header, name, nullptr, text, CgatsWriteMode::Plain) != nullptr;
}

bool AddCgatsComment(CgatsHandle* h, const char* text)
{
    if (!h || !text || !*text) return false;
    CgatsTable* t = CgatsTakeTable(h);
    // Comment keys never match, so every comment is a node of its own.
    return AddToList(h, &t->Header, "# ", nullptr, text, CgatsWriteMode::Plain) != nullptr;
}

bool SetCgatsColumnName(CgatsHandle* h, int32_t index, const char* name)
{
    if (!h || !name) return false;
    return SetColumnNameByIndex(h, index, name);
}

int32_t FindCgatsColumn(CgatsHandle* h, const char* name)
{
    if (!h || !name) return -1;
    const CgatsTable* t = CgatsTakeTable(h);
    if (!t->DataFormat) return -1;
    for (int32_t i = 0; i < t->FieldCount; ++i)
        if (t->DataFormat[i] && CompareNoCase(t->DataFormat[i], name) == 0) return i;
    return -1;
}

int32_t FindPatchRow(CgatsHandle* h, const char* patch)
{
    if (!h || !patch) return -1;
    const CgatsTable* t = CgatsTakeTable(h);
    for (int32_t set = 0; set < t->SetCount; ++set) {
        const char* id = GetCellByIndex(h, set, t->SampleIdColumn);
        if (id && CompareNoCase(id, patch) == 0) return set;
    }
    return -1;
}

const char* GetCgatsCellText(CgatsHandle* h, const char* patch, const char* column)
{
    const int32_t field = FindCgatsColumn(h, column);
    if (field < 0) return nullptr;
    const int32_t set = FindPatchRow(h, patch);
    if (set < 0) return nullptr;
    const char* cell = GetCellByIndex(h, set, field);
    return cell && *cell ? cell : nullptr;
}

double GetCgatsCellNumber(CgatsHandle* h, const char* patch, const char* column)
{
    return TextToNumber(GetCgatsCellText(h, patch, column));
}

bool SetCgatsCellText(CgatsHandle* h, const char* patch, const char* column, const char* text)
{
    if (!h || !text) return false;
    const int32_t field = FindCgatsColumn(h, column);
    if (field < 0) return false;
    CgatsTable* t = CgatsTakeTable(h);
    if (t->SetCount == 0) {
        if (!AllocateDataFormat(h) || !AllocateDataSet(h)) return false;
        FinishCgatsTables(h);
    }
    if (IsSampleId(column)) {
        // Naming patches fills the sets one after the other.
        for (int32_t set = 0; set < t->SetCount; ++set) {
            const char* id = GetCellByIndex(h, set, t->SampleIdColumn);
            if (!id || !*id) return SetCellByIndex(h, set, t->SampleIdColumn, text);
        }
        return CgatsSyntaxError(h, "Couldn't add more patches '%s'\n", patch ? patch : "");
    }
    const int32_t set = FindPatchRow(h, patch);
    if (set < 0) return false;
    return SetCellByIndex(h, set, field, text);
}

bool SetCgatsCellNumber(CgatsHandle* h, const char* patch, const char* column, double value)
{
    if (!h) return false;
    char text[256];
    FormatText(text, sizeof text, h->NumberFormat, value);
    return SetCgatsCellText(h, patch, column, text);
}

const char* GetCgatsPatchName(CgatsHandle* h, int32_t set, char* buffer)
{
    if (!h) return nullptr;
    const CgatsTable* t = CgatsTakeTable(h);
    const char* id = GetCellByIndex(h, set, t->SampleIdColumn);
    if (!id || !*id) return nullptr;
    if (!buffer) return id;
    size_t n = 0;
    while (n < 1023 && id[n]) {
        buffer[n] = id[n];
        ++n;
    }
    buffer[n] = 0;
    return buffer;
}

bool SetCgatsNumberFormat(CgatsHandle* h, const char* format)
{
    if (!h) return false;
    char candidate[CgatsNumberFormatSize];
    std::strncpy(candidate, format ? format : "%.10g", sizeof candidate - 1);
    candidate[sizeof candidate - 1] = 0;
    if (!IsNumberFormat(candidate)) {
        ReportError(h->Context, ErrorCode::OutOfRange,
                    "Number format '%s' is not a single floating-point conversion", candidate);
        return false;
    }
    std::memcpy(h->NumberFormat, candidate, sizeof candidate);
    return true;
}

// ---------------------------------------------------------------------------
// Writer

bool SaveCgatsFile(CgatsHandle* h, const char* fileName)
{
    if (!h || !fileName) return false;
    FILE* stream = std::fopen(fileName, "w");
    if (!stream) return false;
    CgatsWriteSink sink{stream, 0, false};
    for (uint32_t i = 0; i < h->TableCount; ++i) {
        h->CurrentTable = i;
        const CgatsTable* t = CgatsTakeTable(h);
        if (!t->Data || !t->DataFormat) {
            std::fclose(stream);
            return false;
        }
        WriteHeader(h, &sink, i);
        WriteDataFormat(h, &sink);
        WriteData(h, &sink);
    }
    // Buffered bytes reach the file only here: a failed close is a failed
    // write too.
    const bool closed = std::fclose(stream) == 0;
    if (!closed && !sink.Failed)
        ReportError(nullptr, ErrorCode::WriteFailed, "Write to file error in CGATS parser");
    return closed && !sink.Failed;
}

}  // namespace cms
