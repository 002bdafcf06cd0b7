#pragma once

// What the program's tests share: a measurement list the program converts
// quickly, the start of what it writes for it, and another program run to
// its end.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace programtest {

inline const QByteArray kList = "SAMPLE_ID,RGB_R,RGB_G,RGB_B\nA1,255,127.5,0\n";
inline const QByteArray kConvertedHeader = "\"SAMPLE_ID\",\"RGB_R\",\"RGB_G\",\"RGB_B\",";

struct ToolRun {
    int code = -1;  // -1 when it did not end by itself within two minutes
    QString output;  // standard output and error, merged
};

inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun result;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        result.code = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

}  // namespace programtest
