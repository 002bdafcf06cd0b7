#include "convert_file_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace runnertest {

// A field of a job line as the runner escapes it, read back.
QString unescapeField(const QString& field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else if (next == QLatin1Char('x') && i + 2 < field.size()) {
            text += QChar(field.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else
            text += next;
    }
    return text;
}

// The runner's temporary folders go into home/tmp.
QString temporaryFolderIn(const QString& home)
{
    return home + QStringLiteral("/tmp");
}

// What the runner left in its temporary folder.
QStringList temporaryLeftovers(const QString& home)
{
    return QDir(temporaryFolderIn(home)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System);
}

// The same, as one text for a test's message.
std::string leftoverNames(const QString& home)
{
    return temporaryLeftovers(home).join(QLatin1Char(' ')).toStdString();
}

// Starts the runner (or program, which starts it) with its data,
// configuration and temporary homes in home, so no test touches the user's
// folders, and with broken pipes ending it as they would from a shell (the
// test's own process ignores them).
void startConvertFile(QProcess* process, const QStringList& arguments, const QString& home,
                      const QString& program)
{
    QDir().mkpath(temporaryFolderIn(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("TMPDIR"), temporaryFolderIn(home));
    process->setProcessEnvironment(environment);
    process->setChildProcessModifier([] { ::signal(SIGPIPE, SIG_DFL); });
    process->start(program, arguments);
}

// Runs the runner to its end, as startConvertFile starts it, and checks that
// it left nothing in its temporary folder.
RunResult runConvertFile(const QStringList& arguments, const QString& home, int timeoutMs)
{
    QProcess process;
    startConvertFile(&process, arguments, home);
    RunResult result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "convert_file did not end normally: "
                      << process.readAllStandardError().toStdString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    for (const QString& line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 5)
            continue;
        result.jobs.insert(unescapeField(fields[2]), {fields[0], fields[1],
                                                      unescapeField(fields[3]),
                                                      unescapeField(fields[4])});
        ++result.lines;
    }
    EXPECT_EQ(leftoverNames(home), "");
    return result;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace runnertest

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
