#include "formats/csv/reader.h"

#include "convert/worker.h"
#include "formats/limits.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// What the table is stepped by.
enum Input { Comma = 0, Quote = 1, LineFeed = 2, Other = 3, End = 4 };

constexpr int kStates[5][5] = {
    // comma quote LF other end
    {1, 2, -1, 0, -1},  // 0 in an unquoted cell
    {1, 2, -1, 0, -1},  // 1 after a comma
    {3, 4, 3, 3, -2},   // 2 after an opening quote
    {3, 4, 3, 3, -2},   // 3 inside quotes
    {1, 3, -1, 0, -1},  // 4 after a quote inside quotes
};

Input classify(QChar c)
{
    if (c == u',')
        return Comma;
    if (c == u'"')
        return Quote;
    if (c == u'\n')
        return LineFeed;
    return Other;
}

// The characters of a text stream, read in chunks, CR LF given as LF.
class Characters {
public:
    explicit Characters(QTextStream* in) : in_(in) {}

    bool next(QChar* c)
    {
        if (!fill())
            return false;
        *c = chunk_[at_++];
        if (*c == u'\r' && fill() && chunk_[at_] == u'\n') {
            *c = u'\n';
            ++at_;
        }
        return true;
    }
    bool atEnd() { return !fill(); }
    // More characters came than the file may have bytes: it grows while it
    // is read.
    bool tooLong() const { return tooLong_; }

private:
    bool fill()
    {
        if (at_ < chunk_.size())
            return true;
        if (tooLong_ || in_->atEnd())
            return false;
        chunk_ = in_->read(kChunk);
        at_ = 0;
        read_ += uint64_t(chunk_.size());
        if (read_ > ConversionLimits::kMaxListBytes)
            tooLong_ = true;
        return !tooLong_ && !chunk_.isEmpty();
    }

    static constexpr qint64 kChunk = 1 << 16;
    QTextStream* in_;
    QString chunk_;
    qsizetype at_ = 0;
    uint64_t read_ = 0;
    bool tooLong_ = false;
};

CsvReadResult readRows(QFile* file, CsvRows* rows)
{
    if (uint64_t(file->size()) > ConversionLimits::kMaxListBytes)
        return CsvReadResult::TooLarge;
    QTextStream in(file);
    Characters characters(&in);
    uint64_t cells = 0;
    while (!characters.atEnd()) {
        QStringList row;
        QString cell;
        int state = 0;
        do {
            QChar c;
            const Input input = characters.next(&c) ? classify(c) : End;
            state = kStates[state][input];
            if (state == 0 || state == 3) {
                cell += c;
            } else if (state == 1 || state == -1) {
                if (++cells > ConversionLimits::kMaxCsvCells)
                    return CsvReadResult::TooLarge;
                row << cell.trimmed();
                cell.clear();
            }
        } while (state >= 0);
        if (characters.tooLong())
            return CsvReadResult::TooLarge;
        if (state == -2)
            return CsvReadResult::UnclosedQuote;
        rows->append(row);
    }
    if (characters.tooLong())
        return CsvReadResult::TooLarge;
    return file->error() == QFileDevice::NoError ? CsvReadResult::Read
                                                 : CsvReadResult::CannotOpen;
}

}  // namespace

CsvReadResult readCsvFile(const QString& path, CsvRows* rows)
{
    rows->clear();
    // Only a regular file: a pipe would block the job.
    FILE* stream = openFile(path, false);
    if (!stream)
        return CsvReadResult::CannotOpen;
    QFile file;
    if (!file.open(stream, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        std::fclose(stream);
        return CsvReadResult::CannotOpen;
    }
    const CsvReadResult result = readRows(&file, rows);
    if (result != CsvReadResult::Read)
        rows->clear();
    return result;
}

bool readCsv(const QString& path, CsvRows* rows)
{
    return readCsvFile(path, rows) == CsvReadResult::Read;
}
