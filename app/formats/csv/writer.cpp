/*
 * Streams the rows as text into a handle that stays the caller's.
 */
#include "formats/csv/writer.h"

#include <QFile>
#include <QTextStream>

bool writeCsvRows(FILE* stream, const CsvRows& rows)
{
    QFile file;
    if (!file.open(stream, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::DontCloseHandle))
        return false;
    QTextStream out(&file);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const QString& cell : rows[r]) {
            if (r == 0)
                out << '"' << cell << '"';
            else
                out << cell;
            // The comma after the last cell reads back as one more empty cell.
            out << ',';
        }
        out << '\n';
    }
    // Buffered text may fail only when flushed, so the status is read afterwards.
    out.flush();
    bool ok = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}
