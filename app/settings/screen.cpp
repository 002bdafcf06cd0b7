#include "settings/screen.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace {

// ---------------------------------------------------------------------------
// Entries, as Qt's reader finds them: a logical line runs to a line break
// outside double quotes, or to a ';' outside quotes that does not start it
// (the rest is a comment); a backslash carries a line break into the line.
// A line that starts with ';' is a comment, one that starts with '[' a
// section header, and one without an '=' outside quotes is skipped.

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;  // the first '=' outside quotes, or -1
};

bool nextLine(const QByteArray& data, qsizetype* pos, Line* line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line->equals = -1;
    line->start = *pos;
    while (line->start < size && isSpace(data.at(line->start)))
        ++line->start;
    qsizetype i = line->start;
    while (i < size) {
        const char c = data.at(i);
        ++i;
        if (!isSpecial(c))
            continue;
        if (c == '=') {
            if (!inQuotes && line->equals == -1)
                line->equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line->start + 1) {
                ++line->start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == line->start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(data.at(i)))
                    ++i;
                line->start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    *pos = i;
    line->length = i - line->start;
    return line->length > 0;
}

// ---------------------------------------------------------------------------
// Values, unescaped as Qt does: C escapes, "\x" with any number of hex
// digits and octal escapes (both kept to sixteen bits), double quotes that
// group and are dropped, commas outside quotes that split a list, spaces
// trimmed around unquoted entries, raw bytes read as UTF-8.

struct Value {
    QStringList entries;  // one for a single value
    // A raw run ended inside a UTF-8 sequence: a decoder that carries the
    // sequence over to the next run would order the characters otherwise.
    bool ambiguous = false;
};

bool endsInsideSequence(QByteArrayView run)
{
    // The last lead byte among the last three, and whether its sequence is
    // longer than what follows it.
    for (qsizetype back = 1; back <= 3 && back <= run.size(); ++back) {
        const auto byte = static_cast<uchar>(run.at(run.size() - back));
        if (byte < 0x80)
            return false;
        if (byte >= 0xC0) {
            const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return needed > back;
        }
    }
    return false;
}

void chopTrailingSpaces(QString* text, qsizetype limit)
{
    qsizetype n = text->size();
    while (n > limit && (text->at(n - 1) == u' ' || text->at(n - 1) == u'\t'))
        --n;
    text->truncate(n);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char16_t simpleEscape(char c)
{
    switch (c) {
    case 'a': return u'\a';
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    case 'v': return u'\v';
    case '"': return u'"';
    case '?': return u'?';
    case '\'': return u'\'';
    case '\\': return u'\\';
    default: return 0;
    }
}

Value unescapeValue(QByteArrayView text)
{
    Value value;
    QString current;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype size = text.size();
    bool skipSpaces = true;
    bool done = false;
    while (!done) {
        if (skipSpaces) {
            while (i < size && (text.at(i) == ' ' || text.at(i) == '\t'))
                ++i;
            skipSpaces = false;
        }
        // Trailing spaces written by an escape are kept.
        qsizetype chopLimit = current.size();
        bool restart = false;
        while (i < size && !restart) {
            const char c = text.at(i);
            if (c == '\\') {
                ++i;
                if (i >= size) {
                    done = true;
                    break;
                }
                const char code = text.at(i++);
                if (const char16_t simple = simpleEscape(code)) {
                    current += QChar(simple);
                    restart = true;
                    break;
                }
                int radix = 0;
                char16_t number = 0;
                if (code == 'x') {
                    if (i >= size) {
                        done = true;
                        break;
                    }
                    if (hexDigit(text.at(i)) >= 0)
                        radix = 16;
                } else if (code >= '0' && code <= '7') {
                    radix = 8;
                    number = static_cast<char16_t>(code - '0');
                } else if (code == '\n' || code == '\r') {
                    if (i < size) {
                        const char next = text.at(i);
                        if ((next == '\n' || next == '\r') && next != code)
                            ++i;
                    }
                }
                if (radix != 0) {
                    for (;;) {
                        const int digit = i < size ? hexDigit(text.at(i)) : -1;
                        if (digit < 0 || digit >= radix)
                            break;
                        number = static_cast<char16_t>(number * radix + digit);
                        ++i;
                    }
                    current += QChar(number);
                    if (i >= size) {
                        done = true;
                        break;
                    }
                    restart = true;
                    break;
                }
                chopLimit = current.size();
            } else if (c == '"') {
                ++i;
                quoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes) {
                    skipSpaces = true;
                    restart = true;
                }
            } else if (c == ',' && !inQuotes) {
                if (!quoted)
                    chopTrailingSpaces(&current, chopLimit);
                isList = true;
                value.entries.append(current);
                current.clear();
                quoted = false;
                ++i;
                skipSpaces = true;
                restart = true;
            } else {
                qsizetype j = i + 1;
                while (j < size && text.at(j) != '\\' && text.at(j) != '"' && text.at(j) != ',')
                    ++j;
                const QByteArrayView run = text.sliced(i, j - i);
                if (endsInsideSequence(run))
                    value.ambiguous = true;
                current += QString::fromUtf8(run);
                i = j;
            }
        }
        if (restart || done)
            continue;
        if (!quoted)
            chopTrailingSpaces(&current, chopLimit);
        done = true;
    }
    if (isList || value.entries.isEmpty())
        value.entries.append(current);
    return value;
}

// ---------------------------------------------------------------------------
// Binary values: Qt's stream of a value in its oldest format (a type number,
// then the value), as settings files hold it. The check walks the stream as
// Qt's reader would and refuses what could make that reader reserve more
// than the bytes can hold. A stream that ends early is safe: the reader
// stops there too.

constexpr int kDeepestNesting = 16;

class StreamCheck {
public:
    explicit StreamCheck(const QByteArray& bytes)
        : next_(reinterpret_cast<const uchar*>(bytes.constData())), left_(bytes.size()) {}

    // False when the stream holds a value to refuse.
    bool value(int depth)
    {
        if (depth > kDeepestNesting)
            return false;
        quint32 type = 0;
        if (!number(&type))
            return true;
        switch (type) {
        case 0:  // no value; the old format still writes a text after it
        case 10:  // text
        case 12:  // byte array
            return sized();
        case 1:  // bool
            return skip(1);
        case 7:  // character
            return skip(2);
        case 2:  // int
        case 3:  // unsigned
            return skip(4);
        case 4:  // 64-bit integers and double
        case 5:
        case 6:
            return skip(8);
        case 8:  // map: text keys, values
            return entries(8, depth, [this](int d) { return sized() && (ended_ || value(d)); });
        case 9:  // list of values
            return entries(4, depth, [this](int d) { return value(d); });
        case 11:  // list of texts
            return entries(4, depth, [this](int) { return sized(); });
        default:
            return false;
        }
    }

private:
    bool number(quint32* out)
    {
        if (left_ < 4) {
            ended_ = true;
            return false;
        }
        *out = quint32(next_[0]) << 24 | quint32(next_[1]) << 16 | quint32(next_[2]) << 8 | next_[3];
        next_ += 4;
        left_ -= 4;
        return true;
    }

    bool skip(qsizetype bytes)
    {
        if (bytes > left_) {
            ended_ = true;
            bytes = left_;
        }
        next_ += bytes;
        left_ -= bytes;
        return true;
    }

    // A text or byte array: its length in bytes (all ones for none), then
    // the bytes. Qt reads long ones in steps, so only the bytes present count.
    bool sized()
    {
        quint32 length = 0;
        if (!number(&length))
            return true;
        return length == 0xFFFFFFFFu || skip(length);
    }

    // A count, then that many entries of at least smallest bytes each: the
    // list readers reserve room for the count before reading any.
    template <typename Entry>
    bool entries(qsizetype smallest, int depth, Entry entry)
    {
        quint32 count = 0;
        if (!number(&count))
            return true;
        if (count > left_ / smallest)
            return false;
        for (quint32 n = 0; n < count && !ended_; ++n) {
            if (!entry(depth + 1))
                return false;
        }
        return true;
    }

    const uchar* next_;
    qsizetype left_;
    bool ended_ = false;
};

// Qt hands a string to its binary reader when it starts with one of these.
bool binaryPayload(const QString& entry, QByteArray* payload, bool* dateTime)
{
    static const QString variant = QStringLiteral("@Variant(");
    static const QString date = QStringLiteral("@DateTime(");
    if (entry.startsWith(variant)) {
        *payload = entry.sliced(variant.size()).toLatin1();
        *dateTime = false;
        return true;
    }
    if (entry.startsWith(date)) {
        *dateTime = true;
        return true;
    }
    return false;
}

bool valueIsSafe(QByteArrayView raw)
{
    const Value value = unescapeValue(raw);
    for (const QString& entry : value.entries) {
        if (value.ambiguous && entry.contains(u'@'))
            return false;
        QByteArray payload;
        bool dateTime = false;
        if (!binaryPayload(entry, &payload, &dateTime))
            continue;
        // The program never writes a date, and the newer stream format
        // would need its own check.
        if (dateTime)
            return false;
        if (!StreamCheck(payload).value(0))
            return false;
    }
    return true;
}

}  // namespace

QByteArray screenSettingsText(const QByteArray& text, QStringList* removedKeys)
{
    QByteArray kept;
    qsizetype copied = 0;
    qsizetype pos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    Line line;
    QString section;
    while (nextLine(text, &pos, &line)) {
        const QByteArrayView whole(text.constData() + line.start, line.length);
        if (whole.startsWith('[')) {
            const qsizetype end = whole.indexOf(']');
            section = QString::fromUtf8(whole.sliced(1, (end < 0 ? whole.size() : end) - 1)).trimmed();
            if (section == QLatin1String("General"))
                section.clear();
            continue;
        }
        if (line.equals < 0)
            continue;
        const qsizetype valueStart = line.equals + 1;
        const QByteArrayView raw(text.constData() + valueStart, line.start + line.length - valueStart);
        if (valueIsSafe(raw))
            continue;
        if (removedKeys) {
            const QString key = QString::fromUtf8(whole.first(line.equals - line.start)).trimmed();
            removedKeys->append(section.isEmpty() ? key : section + QLatin1Char('/') + key);
        }
        kept.append(text.constData() + copied, line.start - copied);
        copied = line.start + line.length;
    }
    if (copied == 0)
        return text;
    kept.append(text.constData() + copied, text.size() - copied);
    return kept;
}

bool screenSettingsFile(const QString& path, QStringList* removedKeys)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    QStringList removed;
    const QByteArray kept = screenSettingsText(text, &removed);
    if (removed.isEmpty())
        return true;
    if (removedKeys)
        removedKeys->append(removed);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(kept) != kept.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QStringList userSettingsFiles()
{
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    return {QSettings(QSettings::UserScope, organization, application).fileName(),
            QSettings(QSettings::UserScope, organization).fileName()};
}
