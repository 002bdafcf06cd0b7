// The CGATS lexer: characters from a file, an include stack or memory, and the
// symbols built from them. The number grammar is shared with TextToNumber and
// with the writer's check of what a bare token reads back as.
#include "cgats/document.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cms {

namespace {

struct KeywordEntry {
    const char* Text;
    CgatsSymbol Symbol;
};

// Sorted as CompareNoCase sorts, for the bisection below.
constexpr KeywordEntry CgatsKeywords[] = {
    {"$INCLUDE", CgatsSymbol::Include},
    {".INCLUDE", CgatsSymbol::Include},
    {"BEGIN_DATA", CgatsSymbol::BeginData},
    {"BEGIN_DATA_FORMAT", CgatsSymbol::BeginDataFormat},
    {"DATA_FORMAT_IDENTIFIER", CgatsSymbol::DataFormatIdentifier},
    {"END_DATA", CgatsSymbol::EndData},
    {"END_DATA_FORMAT", CgatsSymbol::EndDataFormat},
    {"KEYWORD", CgatsSymbol::Keyword},
};

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(int c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsQuote(int c)
{
    return c == '"' || c == '\'';
}

// Characters that may follow the first one of an identifier.
bool IsIdentifierChar(int c)
{
    return c >= 33 && c <= 126 && !IsQuote(c) && c != '#';
}

// The plus sign and the full stop start identifiers; digits and the minus
// sign start numbers.
bool IsIdentifierStart(int c)
{
    return IsIdentifierChar(c) && !IsDigit(c) && c != '-';
}

// Ctrl-Z, a zero byte and the end of the stream end a document.
bool IsEndChar(int c)
{
    return c == 0 || c == 26 || c == -1;
}

// Characters of the document being lexed.
struct DocumentSource {
    CgatsHandle* Document;
    int Char() const { return Document->Char; }
    void Advance() { AdvanceChar(Document); }
};

// Characters of a terminated text; its end reads as 0.
struct TextSource {
    const unsigned char* Position;
    int Char() const { return *Position; }
    void Advance()
    {
        if (*Position) ++Position;
    }
};

// Digits after the leading ones, a fraction and an exponent.
template <typename Source>
double ScanNumberTail(Source& source, double value)
{
    while (IsDigit(source.Char())) {
        value = value * 10.0 + (source.Char() - '0');
        source.Advance();
    }
    if (source.Char() == '.') {
        source.Advance();
        double fraction = 0;
        int digits = 0;
        while (IsDigit(source.Char())) {
            // Digits past the 300th cannot change a double; counting them
            // would turn the quotient into inf / inf.
            if (digits < 300) {
                fraction = fraction * 10.0 + (source.Char() - '0');
                ++digits;
            }
            source.Advance();
        }
        value += fraction / std::pow(10.0, digits);
    }
    if (source.Char() == 'e' || source.Char() == 'E') {
        source.Advance();
        int sign = 1;
        if (source.Char() == '-') {
            sign = -1;
            source.Advance();
        } else if (source.Char() == '+') {
            source.Advance();
        }
        int64_t exponent = 0;
        while (IsDigit(source.Char())) {
            const int64_t next = exponent * 10 + (source.Char() - '0');
            if (next < 2147483647) exponent = next;
            source.Advance();
        }
        // 0 x inf and inf x 0 would be NaN.
        if (value != 0 && std::isfinite(value)) value *= std::pow(10.0, double(sign * exponent));
    }
    return value;
}

enum class NumberKind { Integer, RadixInteger, Real, BadHexadecimal, BadBinary };

struct NumberToken {
    NumberKind Kind;
    int32_t Integer;
    double Real;
};

// A number starting at a digit or a minus sign. An integer may still become
// an identifier when identifier characters follow (the caller decides).
template <typename Source>
NumberToken ScanNumber(Source& source)
{
    NumberToken token{NumberKind::Integer, 0, 0.0};
    int sign = 1;
    if (source.Char() == '-') {
        sign = -1;
        source.Advance();
    }
    int64_t value = 0;
    if (source.Char() == '0') {
        source.Advance();
        const int c = source.Char();
        if (c == 'x' || c == 'X' || c == 'b' || c == 'B') {
            const bool hex = c == 'x' || c == 'X';
            source.Advance();
            while (hex ? IsHexDigit(source.Char()) : (source.Char() == '0' || source.Char() == '1')) {
                value = value * (hex ? 16 : 2) + HexValue(source.Char());
                if (value > 2147483647) {
                    token.Kind = hex ? NumberKind::BadHexadecimal : NumberKind::BadBinary;
                    return token;
                }
                source.Advance();
            }
            token.Kind = NumberKind::RadixInteger;
            token.Integer = int32_t(value);
            return token;
        }
    }
    while (IsDigit(source.Char())) {
        const int64_t next = value * 10 + (source.Char() - '0');
        if (next > 2147483647) {
            token.Kind = NumberKind::Real;
            token.Real = sign * ScanNumberTail(source, double(value));
            return token;
        }
        value = next;
        source.Advance();
    }
    if (source.Char() == '.') {
        token.Kind = NumberKind::Real;
        token.Real = sign * ScanNumberTail(source, double(value));
        return token;
    }
    token.Integer = int32_t(value) * sign;
    return token;
}

void ClearText(CgatsText* text)
{
    text->Length = 0;
    text->Buffer[0] = 0;
}

// Appends one character; a token that outgrows the largest capacity, or a
// pool that cannot give the larger buffer, is a syntax error.
bool AppendText(CgatsText* text, int c)
{
    if (text->Length + 1 >= text->Capacity) {
        const uint64_t grown = uint64_t(text->Capacity) * 10;
        if (grown > CgatsTextMaxCapacity)
            return CgatsSyntaxError(text->Owner, "Token too long (more than %u characters)",
                                    unsigned(CgatsTextMaxCapacity - 2));
        auto* fresh = static_cast<char*>(CgatsPoolAlloc(text->Owner, grown));
        if (!fresh) return CgatsSyntaxError(text->Owner, "Out of memory");
        std::memcpy(fresh, text->Buffer, text->Length);
        text->Buffer = fresh;
        text->Capacity = uint32_t(grown);
    }
    text->Buffer[text->Length++] = char(c);
    text->Buffer[text->Length] = 0;
    return true;
}

void SkipBlanks(CgatsHandle* h)
{
    while (h->Char == ' ' || h->Char == '\t') AdvanceChar(h);
}

// Stops the input after a reported lexical error.
void EndInput(CgatsHandle* h)
{
    h->Symbol = CgatsSymbol::EndOfInput;
}

enum class QuoteResult { String, NotString, Failed };

QuoteResult ReadQuotedString(CgatsHandle* h)
{
    SkipBlanks(h);
    const int quote = h->Char;
    if (!IsQuote(quote)) {
        CgatsSyntaxError(h, "String expected");
        return QuoteResult::NotString;
    }
    ClearText(&h->String);
    AdvanceChar(h);
    while (h->Char != quote && h->Char != '\r' && h->Char != '\n' && !IsEndChar(h->Char)) {
        if (!AppendText(&h->String, h->Char)) return QuoteResult::Failed;
        AdvanceChar(h);
    }
    if (h->Char == quote) AdvanceChar(h);
    h->Symbol = CgatsSymbol::String;
    return QuoteResult::String;
}

// One symbol, comments skipped. False after a fatal error (the symbol is then
// the syntax error).
bool ScanSymbol(CgatsHandle* h)
{
    do {
        SkipBlanks(h);
        const int c = h->Char;
        if (IsIdentifierStart(c)) {
            ClearText(&h->Identifier);
            while (IsIdentifierChar(h->Char)) {
                if (!AppendText(&h->Identifier, h->Char)) return false;
                AdvanceChar(h);
            }
            h->Symbol = LookupCgatsKeyword(h->Identifier.Buffer);
        } else if (IsDigit(c) || c == '-') {
            DocumentSource source{h};
            const NumberToken token = ScanNumber(source);
            switch (token.Kind) {
            case NumberKind::BadHexadecimal:
                CgatsSyntaxError(h, "Invalid hexadecimal number");
                EndInput(h);
                return true;
            case NumberKind::BadBinary:
                CgatsSyntaxError(h, "Invalid binary number");
                EndInput(h);
                return true;
            case NumberKind::RadixInteger:
                h->IntegerValue = token.Integer;
                h->Symbol = CgatsSymbol::Integer;
                break;
            case NumberKind::Real:
                h->RealValue = token.Real;
                h->Symbol = CgatsSymbol::Real;
                break;
            case NumberKind::Integer:
                if (IsIdentifierChar(h->Char)) {
                    // 12AB: the digits as printed, then the rest of the word.
                    char digits[16];
                    FormatText(digits, sizeof digits, "%d", token.Integer);
                    ClearText(&h->Identifier);
                    for (const char* p = digits; *p; ++p)
                        if (!AppendText(&h->Identifier, *p)) return false;
                    while (IsIdentifierChar(h->Char)) {
                        if (!AppendText(&h->Identifier, h->Char)) return false;
                        AdvanceChar(h);
                    }
                    h->Symbol = CgatsSymbol::Identifier;
                } else {
                    h->IntegerValue = token.Integer;
                    h->Symbol = CgatsSymbol::Integer;
                }
                break;
            }
        } else if (IsEndChar(c)) {
            h->Symbol = CgatsSymbol::EndOfInput;
        } else if (c == '\n' || c == '\r') {
            AdvanceChar(h);
            if (c == '\r' && h->Char == '\n') AdvanceChar(h);
            h->Symbol = CgatsSymbol::EndOfLine;
            if (h->Line < INT32_MAX) ++h->Line;
        } else if (c == '#') {
            while (!IsEndChar(h->Char) && h->Char != '\r' && h->Char != '\n') AdvanceChar(h);
            h->Symbol = CgatsSymbol::Comment;
        } else if (IsQuote(c)) {
            if (ReadQuotedString(h) == QuoteResult::Failed) return false;
        } else {
            CgatsSyntaxError(h, "Unrecognized character: 0x%x", unsigned(c));
            EndInput(h);
            return true;
        }
    } while (h->Symbol == CgatsSymbol::Comment);
    return true;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Handles an include directive: false when the input ends instead (the
// reason is reported).
bool OpenInclude(CgatsHandle* h)
{
    // Text from memory (a profile's embedded target) is untrusted: it never
    // opens files.
    if (h->MemoryText) {
        CgatsSyntaxError(h, "Include directives are not allowed in a document read from memory");
        EndInput(h);
        return false;
    }
    if (h->Level >= CgatsMaxIncludeLevels - 1) {
        CgatsSyntaxError(h, "Too many recursion levels");
        EndInput(h);
        return false;
    }
    const QuoteResult quoted = ReadQuotedString(h);
    if (quoted == QuoteResult::Failed) return false;
    if (quoted != QuoteResult::String) {
        CgatsSyntaxError(h, "Filename expected");
        EndInput(h);
        return false;
    }
    CgatsFileLevel*& next = h->Levels[h->Level + 1];
    if (!next) {
        next = static_cast<CgatsFileLevel*>(CgatsPoolAlloc(h, sizeof(CgatsFileLevel)));
        if (!next) {
            CgatsSyntaxError(h, "Out of memory");
            EndInput(h);
            return false;
        }
    }

    // An absolute name is used as it is; a relative one is taken from the
    // directory of the including file. Names are never cut short.
    const char* name = h->String.Buffer;
    const size_t nameLength = std::strlen(name);
    const bool absolute =
        IsSeparator(name[0]) || (IsAsciiLetter(name[0]) && name[1] == ':');
    const CgatsFileLevel* current = h->Levels[h->Level];
    size_t directoryLength = 0;
    if (!absolute) {
        for (size_t i = 0; current->FileName[i]; ++i)
            if (IsSeparator(current->FileName[i])) directoryLength = i + 1;
    }
    const uint64_t total = uint64_t(directoryLength) + nameLength;
    if ((!absolute && current->NameCut) || total > CgatsFileNameSize - 2) {
        CgatsSyntaxError(h, "File path too long");
        EndInput(h);
        return false;
    }
    std::memcpy(next->FileName, current->FileName, directoryLength);
    std::memcpy(next->FileName + directoryLength, name, nameLength);
    next->FileName[total] = 0;
    next->NameCut = false;

    bool notRegular = false;
    next->Stream = OpenCgatsRegularFile(next->FileName, &notRegular);
    if (!next->Stream) {
        if (notRegular)
            CgatsSyntaxError(h, "File %s is not a regular file", next->FileName);
        else
            CgatsSyntaxError(h, "File %s not found", next->FileName);
        EndInput(h);
        return false;
    }
    ++h->Level;
    h->Char = ' ';
    return true;
}

}  // namespace

FILE* OpenCgatsRegularFile(const char* path, bool* notRegular)
{
    if (notRegular) *notRegular = false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        if (notRegular) *notRegular = true;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* stream = fdopen(fd, "r");
    if (!stream) close(fd);
    return stream;
}

CgatsSymbol LookupCgatsKeyword(const char* text)
{
    int low = 0;
    int high = int(sizeof CgatsKeywords / sizeof CgatsKeywords[0]) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = CompareNoCase(text, CgatsKeywords[middle].Text);
        if (order == 0) return CgatsKeywords[middle].Symbol;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return CgatsSymbol::Identifier;
}

void AdvanceChar(CgatsHandle* h)
{
    // An included file that has ended is left only when the next character
    // is wanted. An include directive that ends its file then still nests
    // inside it: left at once, the new file would take the ended one's level
    // and a file including itself at its end would never reach the limit.
    while (h->Level > 0 && !(h->Levels[h->Level] && h->Levels[h->Level]->Stream)) --h->Level;
    CgatsFileLevel* level = h->Levels[h->Level];
    if (level && level->Stream) {
        const int c = std::getc(level->Stream);
        if (c != EOF) {
            h->Char = c;
        } else if (h->Level > 0) {
            // The included file is done; its end reads as a blank.
            std::fclose(level->Stream);
            level->Stream = nullptr;
            h->Char = ' ';
        } else {
            h->Char = 0;
        }
        return;
    }
    if (h->MemoryText && h->MemoryPosition < h->MemoryLength &&
        h->MemoryText[h->MemoryPosition] != 0) {
        h->Char = h->MemoryText[h->MemoryPosition++];
    } else {
        h->Char = 0;
    }
}

void NextSymbol(CgatsHandle* h)
{
    for (;;) {
        if (!ScanSymbol(h)) return;
        if (h->Symbol != CgatsSymbol::Include) return;
        if (!OpenInclude(h)) return;
    }
}

void CloseCgatsIncludes(CgatsHandle* h)
{
    for (int32_t i = 1; i < CgatsMaxIncludeLevels; ++i) {
        CgatsFileLevel* level = h->Levels[i];
        if (level && level->Stream) {
            std::fclose(level->Stream);
            level->Stream = nullptr;
        }
    }
    h->Level = 0;
}

int SniffCgatsText(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length < 10) return 0;
    const uint32_t limit = length < 132 ? length : 132;
    int words = 1;
    bool pendingBlank = false;
    bool inQuote = false;
    // The first byte is not examined.
    for (uint32_t i = 1; i < limit; ++i) {
        const uint8_t c = bytes[i];
        if (c == '\r' || c == '\n') return (inQuote || words > 2) ? 0 : words;
        if (c == ' ' || c == '\t') {
            if (!inQuote) pendingBlank = true;
        } else if (c == '"') {
            inQuote = !inQuote;
        } else if (c >= 33 && c <= 127) {
            words += pendingBlank ? 1 : 0;
            pendingBlank = false;
        } else {
            return 0;
        }
    }
    return 0;
}

double TextToNumber(const char* text)
{
    if (!text) return 0;
    TextSource source{reinterpret_cast<const unsigned char*>(text)};
    double sign = 1;
    if (source.Char() == '-') {
        sign = -1;
        source.Advance();
    } else if (source.Char() == '+') {
        source.Advance();
    }
    return sign * ScanNumberTail(source, 0.0);
}

bool CgatsNameCanBeWritten(const char* name, size_t longest)
{
    if (!name || !*name || std::strlen(name) > longest) return false;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (!IsIdentifierChar(*p)) return false;
    return true;
}

bool CgatsTokenReadsBack(const CgatsHandle* h, const char* text, bool identifierOnly)
{
    if (!text || !*text) return false;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!IsIdentifierChar(*p)) return false;
    const auto first = static_cast<unsigned char>(text[0]);
    if (IsIdentifierStart(first)) return LookupCgatsKeyword(text) == CgatsSymbol::Identifier;
    if (identifierOnly) return false;

    // A number is read back and printed again: what a new document would
    // store must be the same text, or the same number as this document
    // prints it.
    TextSource source{reinterpret_cast<const unsigned char*>(text)};
    const NumberToken token = ScanNumber(source);
    char printed[512];
    switch (token.Kind) {
    case NumberKind::BadHexadecimal:
    case NumberKind::BadBinary:
    case NumberKind::RadixInteger:
        return false;
    case NumberKind::Integer: {
        const int n = FormatText(printed, sizeof printed, "%d", token.Integer);
        if (source.Char() != 0) {
            // Read back as the identifier of the printed digits and the rest.
            const size_t rest = std::strlen(reinterpret_cast<const char*>(source.Position));
            const size_t digits = size_t(reinterpret_cast<const char*>(source.Position) - text);
            return size_t(n) == digits && std::strncmp(printed, text, digits) == 0 && rest > 0;
        }
        // The lexer stores an integer as "%d" prints it, whatever the
        // document's number format: "-0" or "007" would come back changed.
        return std::strcmp(printed, text) == 0;
    }
    case NumberKind::Real:
        if (source.Char() != 0) return false;  // more than one token
        FormatText(printed, sizeof printed, "%.10g", token.Real);
        if (std::strcmp(printed, text) == 0) return true;
        break;
    }
    FormatText(printed, sizeof printed, h->NumberFormat, TextToNumber(text));
    return std::strcmp(printed, text) == 0;
}

}  // namespace cms
