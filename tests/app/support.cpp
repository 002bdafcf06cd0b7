#include "support.h"

#include "convert/jobmodel.h"

#include <QCoreApplication>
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

constexpr char kChildSettings[] = "PALAVEX_LIMITED_CHILD_SETTINGS";
constexpr char kChildWorkspace[] = "PALAVEX_LIMITED_CHILD_WORKSPACE";
constexpr char kChildSource[] = "PALAVEX_LIMITED_CHILD_SOURCE";
constexpr char kChildDestination[] = "PALAVEX_LIMITED_CHILD_DESTINATION";

QString fromEnvironment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

}  // namespace

QString runLimitedConversion(const LimitedConversion& conversion)
{
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildSettings), conversion.settingsFile);
    environment.insert(QLatin1String(kChildWorkspace), conversion.workspace);
    environment.insert(QLatin1String(kChildSource), conversion.source);
    environment.insert(QLatin1String(kChildDestination), conversion.destination);
    child.setProcessEnvironment(environment);
    const rlim_t limit = rlim_t(conversion.fileSizeLimit);
    child.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    EXPECT_TRUE(child.waitForFinished(120000));
    const QByteArray report = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0)
        << report.toStdString() << child.readAllStandardError().toStdString();
    return QString::fromUtf8(report);
}

bool serveLimitedConversion()
{
    const QString settingsFile = fromEnvironment(kChildSettings);
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(settingsFile, QSettings::IniFormat);
    stored.beginGroup(fromEnvironment(kChildWorkspace));
    TransformJobStateModel model;
    auto job = model.addJob(fromEnvironment(kChildSource), fromEnvironment(kChildDestination),
                            false);
    processJob(job, &stored);
    std::printf("status %d message [%s]\n", int(job->status()),
                job->message().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

}  // namespace apptest
