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
#include <set>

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
const char kLimitedSettings[] = "PALAVEX_LIMITED_JOB_SETTINGS";
const char kLimitedGroup[] = "PALAVEX_LIMITED_JOB_GROUP";
const char kLimitedSource[] = "PALAVEX_LIMITED_JOB_SOURCE";
const char kLimitedOutput[] = "PALAVEX_LIMITED_JOB_OUTPUT";
}  // namespace

bool runLimitedJobIfChild()
{
    const QByteArray settingsFile = qgetenv(kLimitedSettings);
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(QString::fromLocal8Bit(settingsFile), QSettings::IniFormat);
    stored.beginGroup(QString::fromLocal8Bit(qgetenv(kLimitedGroup)));
    TransformJobStateModel model;
    auto job = model.addJob(QString::fromLocal8Bit(qgetenv(kLimitedSource)),
                            QString::fromLocal8Bit(qgetenv(kLimitedOutput)), false);
    processJob(job, &stored);
    std::printf("status %d message [%s]\n", int(job->status()),
                job->message().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

QString runJobUnderFileSizeLimit(TempSettings& settings, const QString& source,
                                 const QString& destination, qint64 limitBytes)
{
    settings.get()->sync();
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kLimitedSettings), settings.fileName());
    environment.insert(QLatin1String(kLimitedGroup), settings.workspace());
    environment.insert(QLatin1String(kLimitedSource), source);
    environment.insert(QLatin1String(kLimitedOutput), destination);
    child.setProcessEnvironment(environment);
    const rlim_t bytes = rlim_t(limitBytes);
    child.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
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

void checkFuzzSeeds(const QString& folder, const FuzzSeeds& seeds, qsizetype largest)
{
    const bool write = qEnvironmentVariableIsSet("PALAVEX_WRITE_FUZZ_SEEDS");
    if (write) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    std::set<std::string> names;
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two seeds of one name";
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_LE(bytes.size(), largest);
        QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
        }
        EXPECT_TRUE(file.exists()) << "not committed: run the generator (see the test's head)";
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(names.count(name.toStdString())) << name.toStdString() << " is no generated seed";
}

}  // namespace apptest
