// CGATS documents: the access operations on the current table, the number
// format and the writer.
#include "cgats/document.h"

#include <cstdarg>
#include <cstring>

namespace cms {

namespace {

bool IsFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One floating-point conversion (flags, at most three digits of width and of
// precision, at most the length modifier 'l', which changes nothing for a
// double), any number of "%%" and literal text. Anything else would print
// past a double or read arguments that are not there.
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
        if (*p == 'l') ++p;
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

// The longest cell and the longest header value that read back whole: a
// token stops growing below the largest text capacity, and a header value
// is cut to the size of a sheet type.
constexpr size_t CgatsLongestCell = CgatsTextMaxCapacity - 2;
constexpr size_t CgatsLongestValue = CgatsSheetTypeSize - 1;
// A property name is cut to this length when it is read.
constexpr size_t CgatsLongestName = 127;

// Ends the save when a text cannot be written so that it reads back as it
// is; the first such text is reported.
void RefuseText(CgatsWriteSink* sink, CgatsHandle* h, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

void RefuseText(CgatsWriteSink* sink, CgatsHandle* h, const char* format, ...)
{
    if (sink->Failed) return;
    sink->Failed = true;
    char where[512];
    va_list args;
    va_start(args, format);
    if (FormatTextV(where, sizeof where, format, args) < 0) where[0] = 0;
    va_end(args);
    ReportError(h->Context, ErrorCode::WriteFailed,
                "Cannot save table %u, %s: the text would not read back as it is (both quote "
                "marks, a line break, Ctrl-Z, too long, or a name that is not one word)",
                unsigned(h->CurrentTable), where);
}

bool HasLineBreakOrEnd(const char* text)
{
    return std::strpbrk(text, "\r\n\x1a") != nullptr;
}

// The lexer has no escapes: a quoted text runs to its own quote mark, a line
// break or Ctrl-Z. A text holding both quote marks or either of the others
// cannot be quoted.
bool CanQuote(const char* text, size_t longest)
{
    if (std::strlen(text) > longest || HasLineBreakOrEnd(text)) return false;
    return !(std::strchr(text, '"') && std::strchr(text, '\''));
}

// Single quotes for a text that holds a double quote mark.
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

// A cell or plain value bare when it reads back as itself, else quoted;
// false (nothing written) when neither form reads back.
bool WriteToken(CgatsWriteSink* sink, const CgatsHandle* h, const char* text, size_t longest)
{
    if (!text) text = "";
    if (std::strlen(text) <= longest && CgatsTokenReadsBack(h, text, false)) {
        SinkPuts(sink, text);
        return true;
    }
    if (!CanQuote(text, longest)) return false;
    WriteQuoted(sink, text);
    return true;
}

bool IsPairBlank(char c)
{
    return c == ' ';
}

// A pair is read back from one quoted value split at ';' and at its last
// ',', with blanks trimmed and neither side empty.
bool PairReadsBack(const char* subkey, const char* value)
{
    const size_t s = std::strlen(subkey);
    const size_t v = std::strlen(value);
    if (s == 0 || v == 0 || s + 1 + v > CgatsLongestValue) return false;
    if (HasLineBreakOrEnd(subkey) || HasLineBreakOrEnd(value)) return false;
    if ((std::strchr(subkey, '"') || std::strchr(value, '"')) &&
        (std::strchr(subkey, '\'') || std::strchr(value, '\'')))
        return false;
    if (std::strchr(subkey, ';') || std::strchr(value, ';') || std::strchr(value, ','))
        return false;
    return !IsPairBlank(subkey[0]) && !IsPairBlank(subkey[s - 1]) && !IsPairBlank(value[0]) &&
           !IsPairBlank(value[v - 1]);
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
    // string. The reader skips blanks and tabs before the first line and
    // stops it at a tab or a line break, so a sheet type that no first line
    // gives back fails the save.
    if (tableIndex == 0) {
        const char* sheet = t->SheetType;
        const bool plain = SniffsAsSheetLine("", sheet);
        if (sheet[0] == ' ' || sheet[0] == '\t' || std::strpbrk(sheet, "\t\r\n\x1a") ||
            (!plain && !SniffsAsSheetLine(" ", sheet))) {
            RefuseText(sink, h, "sheet type");
            return;
        }
        if (!plain) SinkPuts(sink, " ");
        SinkPuts(sink, sheet);
    } else if (CgatsTokenReadsBack(h, t->SheetType, true)) {
        SinkPuts(sink, t->SheetType);
    } else if (CanQuote(t->SheetType, CgatsLongestValue)) {
        WriteQuoted(sink, t->SheetType);
    } else {
        RefuseText(sink, h, "sheet type");
        return;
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
        if (!CgatsNameCanBeWritten(node->Key, CgatsLongestName)) {
            RefuseText(sink, h, "property name '%s'", node->Key);
            return;
        }
        if (!FindCgatsListKey(h, &h->ValidProperties, node->Key))
            AddValidProperty(h, node->Key, CgatsWriteMode::Plain);
        WriteName(sink, node->Key);
        if (node->Value) {
            SinkPuts(sink, "\t");
            switch (node->WriteMode) {
            case CgatsWriteMode::Plain:
                // An empty plain value is nothing after the tab.
                if (*node->Value && !WriteToken(sink, h, node->Value, CgatsLongestValue)) {
                    RefuseText(sink, h, "property '%s'", node->Key);
                    return;
                }
                break;
            case CgatsWriteMode::Quoted:
                if (!CanQuote(node->Value, CgatsLongestValue)) {
                    RefuseText(sink, h, "property '%s'", node->Key);
                    return;
                }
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
                if (!PairReadsBack(subkey, node->Value)) {
                    RefuseText(sink, h, "property '%s', pair '%s'", node->Key, subkey);
                    return;
                }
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
            // (A column never named is written as a blank, as it always was.)
            if (t->DataFormat[i] && !CgatsNameCanBeWritten(t->DataFormat[i], CgatsLongestCell)) {
                RefuseText(sink, h, "field %d '%s'", int(i), t->DataFormat[i]);
                return;
            }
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
                if (!cell || !*cell) {
                    SinkPuts(sink, "\"\"");
                } else if (!WriteToken(sink, h, cell, CgatsLongestCell)) {
                    const char* name = t->DataFormat ? t->DataFormat[field] : nullptr;
                    RefuseText(sink, h, "set %d, field %d '%s'", int(set), int(field),
                               name ? name : "");
                    return;
                }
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
    const CgatsListNode* node = FindCgatsListKey(h, &CgatsTakeTable(h)->Header, name);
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
