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

#include <string>

class QProcess;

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

// A field of a job line as the runner escapes it (\\, \t, \n, \r, \xHH),
// read back.
QString unescapeField(const QString& field);

// The runner's temporary folders go into home/tmp.
QString temporaryFolderIn(const QString& home);
// What the runner left in its temporary folder.
QStringList temporaryLeftovers(const QString& home);
// The same, as one text for a test's message.
std::string leftoverNames(const QString& home);

// Starts the runner (or program, which starts it) with its data,
// configuration and temporary homes in home, so no test touches the user's
// folders, and with broken pipes ending it as they would from a shell (the
// test's own process ignores them).
void startConvertFile(QProcess* process, const QStringList& arguments, const QString& home,
                      const QString& program = QStringLiteral(CONVERT_FILE_PATH));

// Runs the runner to its end, as startConvertFile starts it, reads its job
// lines and checks that it left nothing in its temporary folder.
RunResult runConvertFile(const QStringList& arguments, const QString& home,
                         int timeoutMs = 240000);

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

}  // namespace runnertest
