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

namespace {

constexpr char kChildSettings[] = "PALAVEX_LIMITED_CHILD_SETTINGS";
constexpr char kChildGroup[] = "PALAVEX_LIMITED_CHILD_GROUP";
constexpr char kChildSource[] = "PALAVEX_LIMITED_CHILD_SOURCE";
constexpr char kChildOutput[] = "PALAVEX_LIMITED_CHILD_OUTPUT";

}  // namespace

QString convertInLimitedChild(const TempSettings& settings, const QString& source,
                              const QString& destination, qint64 fileSizeLimit)
{
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildSettings), settings.fileName());
    environment.insert(QLatin1String(kChildGroup), settings.workspace());
    environment.insert(QLatin1String(kChildSource), source);
    environment.insert(QLatin1String(kChildOutput), destination);
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([fileSizeLimit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    if (!child.waitForFinished(120000))
        return QStringLiteral("the child did not finish");
    const QString report = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("the child failed: ") + report +
               QString::fromUtf8(child.readAllStandardError());
    return report;
}

bool convertsAsLimitedChild()
{
    const QByteArray settingsFile = qgetenv(kChildSettings);
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(QString::fromLocal8Bit(settingsFile), QSettings::IniFormat);
    stored.beginGroup(QString::fromLocal8Bit(qgetenv(kChildGroup)));
    TransformJobStateModel model;
    auto job = model.addJob(QString::fromLocal8Bit(qgetenv(kChildSource)),
                            QString::fromLocal8Bit(qgetenv(kChildOutput)), false);
    processJob(job, &stored);
    std::printf("status %d message [%s]\n", int(job->status()),
                job->message().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

}  // namespace apptest
