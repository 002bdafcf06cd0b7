#include "support.h"

#include "convert/jobmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

namespace apptest {

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    ASSERT_TRUE(file.flush());
    file.close();
    ASSERT_EQ(file.error(), QFileDevice::NoError);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

TempSettings::TempSettings(const QString& workspace)
    : fileName_(dir_.filePath(QStringLiteral("settings.ini"))), workspace_(workspace)
{
    settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    if (!workspace.isEmpty())
        settings_->beginGroup(workspace);
}

std::unique_ptr<QSettings> TempSettings::asStored()
{
    settings_->sync();
    EXPECT_EQ(settings_->status(), QSettings::NoError);
    const QString copy = dir_.filePath(QStringLiteral("stored-%1.ini").arg(++copies_));
    EXPECT_TRUE(QFile::copy(fileName_, copy));
    auto stored = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    if (!workspace_.isEmpty())
        stored->beginGroup(workspace_);
    return stored;
}

void PauseTarget::setPauseAndError()
{
    setQueueOnHold(true);
    if (afterHold)
        afterHold();
    ++calls;
}

ScopedConverter::ScopedConverter(FileFormat format, ConverterFunction converter)
    : format_(format), previous_(registerConverter(format, converter))
{
}

ScopedConverter::~ScopedConverter()
{
    registerConverter(format_, previous_);
}

WorkerStateGuard::~WorkerStateGuard()
{
    setQueueOnHold(false);
    QThreadPool::globalInstance()->waitForDone();
    setPauseAndErrorTarget(nullptr);
}

}  // namespace apptest

namespace apptest {

namespace {

constexpr char kLimitedWriteSettings[] = "PALAVEX_LIMITED_WRITE_SETTINGS";
constexpr char kLimitedWriteGroup[] = "PALAVEX_LIMITED_WRITE_GROUP";
constexpr char kLimitedWriteSource[] = "PALAVEX_LIMITED_WRITE_SOURCE";
constexpr char kLimitedWriteOutput[] = "PALAVEX_LIMITED_WRITE_OUTPUT";
constexpr char kOutcome[] = "limited write outcome: ";

QString environmentText(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

}  // namespace

LimitedWriteResult runJobWithFileSizeLimit(TempSettings& settings, const QString& source,
                                           const QString& destination, qint64 limitBytes)
{
    settings.get()->sync();
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kLimitedWriteSettings), settings.fileName());
    environment.insert(QLatin1String(kLimitedWriteGroup), settings.workspace());
    environment.insert(QLatin1String(kLimitedWriteSource), source);
    environment.insert(QLatin1String(kLimitedWriteOutput), destination);
    child.setProcessEnvironment(environment);
    const rlim_t limit = rlim_t(limitBytes);
    child.setChildProcessModifier([limit] {
        // Between fork and exec: async-signal-safe calls only.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limits{limit, limit};
        setrlimit(RLIMIT_FSIZE, &limits);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    LimitedWriteResult result;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
    }
    result.log = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return result;
    for (const QString& line : result.log.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String(kOutcome)))
            continue;
        const QString rest = line.mid(qsizetype(sizeof kOutcome - 1));
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        result.status = rest.left(space).toInt();
        result.message = rest.mid(space + 1);
        result.reported = true;
    }
    return result;
}

bool runLimitedWriteChild()
{
    const QString settingsFile = environmentText(kLimitedWriteSettings);
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(settingsFile, QSettings::IniFormat);
    const QString group = environmentText(kLimitedWriteGroup);
    if (!group.isEmpty())
        stored.beginGroup(group);
    TransformJobStateModel model;
    auto job = model.addJob(environmentText(kLimitedWriteSource),
                            environmentText(kLimitedWriteOutput), false);
    processJob(job, &stored);
    std::printf("%s%d %s\n", kOutcome, int(job->status()), job->message().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

}  // namespace apptest
