#pragma once

// What the runner's tests share: running the built convert_file with its
// homes in a temporary folder and reading the job lines it prints, and
// files written and read whole. Each file type's converter has its runner
// tests in a file of its own (convert_file_<type>_test.cpp) in the same test
// program.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace runnertest {

// One job line: status, file type, source, destination and message,
// separated by tabs.
struct JobLine {
    QString status;
    QString format;
    QString destination;
    QString message;
};

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
    QHash<QString, JobLine> jobs;  // by source path
    int lines = 0;                 // job lines printed
};

// Runs the runner with its data and configuration homes in home, so no test
// touches the user's folders.
RunResult runConvertFile(const QStringList& arguments, const QString& home);

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

}  // namespace runnertest
