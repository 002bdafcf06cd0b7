/*
 * Runs one conversion per call, either in the test's own process or in a child that repeats the
 * test under limits set before it starts. Paths and settings come from the fixture's temporary
 * folder, and the job is finished when convert returns, so tests look at its status and output
 * directly. For a child, the parent passes the settings file, group and both paths through
 * environment variables, and reads the result from what the child prints. The remaining helpers
 * make outputs comparable or hard to compress.
 */
#include "formats/conversion.h"

#include "colorsupport.h"

#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

namespace apptest {

ConversionTest::ConversionTest(const QString& extension, const QString& defaultName)
    : extension_(extension), defaultName_(defaultName)
{
}

// Runs before each test body, so what a test changes with set() lies on top of the defaults.
void ConversionTest::SetUp()
{
    ensureColorEngine();
    resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
}

QString ConversionTest::sourcePath(const QString& name) const
{
    return path(QStringLiteral("in/") + name + extension_);
}

QString ConversionTest::outputPath(const QString& name) const
{
    return path(QStringLiteral("out/") + name + extension_);
}

void ConversionTest::set(const char* key, const QVariant& value)
{
    settings.get()->setValue(QLatin1String(key), value);
}

std::shared_ptr<TransformJobState> ConversionTest::convert(const QByteArray& source,
                                                           const QString& name)
{
    writeFile(sourcePath(name), source);
    auto job = model.addJob(sourcePath(name), outputPath(name), false);
    processJob(job, settings.get());
    return job;
}

// Bytes taken from an output must go through withoutBuildTime as well before they are compared
// with these.
QByteArray ConversionTest::embedded(const QString& name)
{
    QByteArray bytes;
    EXPECT_TRUE(embeddedProfileBytes(settings.get(), name, bytes));
    return withoutBuildTime(bytes);
}

void ConversionTest::expectOutputFolder(const QStringList& names) const
{
    // Hidden files count, folders do not. The entries come sorted by name, so names must be in
    // that order; a folder that does not exist equals an empty list.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), names);
}

namespace {

constexpr char kChildSettings[] = "PALAVEX_CONVERSION_CHILD_SETTINGS";
constexpr char kChildGroup[] = "PALAVEX_CONVERSION_CHILD_GROUP";
constexpr char kChildSource[] = "PALAVEX_CONVERSION_CHILD_SOURCE";
constexpr char kChildOutput[] = "PALAVEX_CONVERSION_CHILD_OUTPUT";

QString environmentText(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

}  // namespace

ChildRun ConversionTest::convertInChild(const QString& name,
                                        const std::function<void()>& beforeStart)
{
    // The child reads the settings from the file, so changes still held in memory must be written
    // first. The source must be in place too, as it is not written here.
    settings.get()->sync();
    return runCurrentTestInChild({{QLatin1String(kChildSettings), settings.fileName()},
                                  {QLatin1String(kChildGroup), settings.workspace()},
                                  {QLatin1String(kChildSource), sourcePath(name)},
                                  {QLatin1String(kChildOutput), outputPath(name)}},
                                 beforeStart);
}

bool ConversionTest::convertAsChild()
{
    const QString settingsFile = environmentText(kChildSettings);
    // An unset variable reads as empty text, which marks the parent.
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(settingsFile, QSettings::IniFormat);
    stored.beginGroup(environmentText(kChildGroup));
    // The child's fixture has a temporary folder of its own, so sourcePath() would name the wrong
    // place here; the parent's paths are used instead.
    auto job = model.addJob(environmentText(kChildSource), environmentText(kChildOutput), false);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    processJob(job, &stored);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a high-water mark: a conversion that stays below an earlier peak shows a growth
    // of 0.
    std::printf("status %d message [%s]\npeak growth %ld kB\n", int(job->status()),
                job->message().toUtf8().constData(), after.ru_maxrss - before.ru_maxrss);
    std::fflush(stdout);
    return true;
}

std::function<void()> fileSizeLimit(qint64 bytes)
{
    const rlim_t limit = rlim_t(bytes);
    // Runs between fork and exec: async-signal-safe calls only.
    return [limit] {
        // By default this signal ends the process; ignored, it lets the write return an error.
        // Both the ignored signal and the limit survive exec, and the limit holds for each file,
        // not for their sum.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limits{limit, limit};
        setrlimit(RLIMIT_FSIZE, &limits);
    };
}

void ConversionTest::expectEachPolicy(const QByteArray& source, const char* policyKey,
                                      const QString& message)
{
    PauseTarget window;
    setPauseAndErrorTarget(&window);
    for (int policy : {0, 1, 2}) {
        SCOPED_TRACE(policy);
        // Policy 1 leaves the queue on hold and a call counted, so both are reset before each
        // round.
        window.calls = 0;
        setQueueOnHold(false);
        set(policyKey, policy);
        const QString name = QStringLiteral("policy%1").arg(policy);
        auto job = convert(source, name);
        // Delivers calls queued for the window, which must happen before they are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.calls.load(), policy == 1 ? 1 : 0);
        EXPECT_EQ(queueOnHold.load(), policy == 1);
        if (policy == 2) {
            EXPECT_EQ(job->status(), JobStatus::Done);
            EXPECT_EQ(readFile(outputPath(name)), source);
        } else {
            EXPECT_EQ(job->status(), JobStatus::Failed);
            EXPECT_EQ(job->message(), message);
            EXPECT_FALSE(QFileInfo::exists(outputPath(name)));
        }
    }
    setQueueOnHold(false);
    // The window is a local, so it must be unset before it goes. The checks above are EXPECTs,
    // which do not return early and skip this.
    setPauseAndErrorTarget(nullptr);
}

std::vector<uint8_t> noise(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The fixed seed gives the same bytes on every run, the first being 167. Bits 23 to 30 are
    // taken because the low bits of such a generator repeat after short periods.
    uint32_t state = 12345;
    for (uint8_t& v : bytes) {
        state = state * 1103515245u + 12345u;
        v = uint8_t(state >> 23);
    }
    return bytes;
}

QByteArray withoutBuildTime(QByteArray profile)
{
    // Anything shorter than the 128-byte ICC header comes back unchanged. The replacements have
    // the length of what they replace, so later offsets stay put.
    if (profile.size() >= 128) {
        profile.replace(24, 12, QByteArray(12, '\0'));  // creation date
        profile.replace(84, 16, QByteArray(16, '\0'));  // profile ID
    }
    return profile;
}

}  // namespace apptest
