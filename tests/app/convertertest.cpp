/*
 * Runs one conversion job at a time for the tests, either in the test process or in a child
 * process. In-process, a source is written to disk, added to the model and handed to processJob
 * with the fixture's settings, and the job is returned for its status and message. For a child,
 * the settings file and both paths travel in environment variables, and the same test started
 * again picks them up and converts. The policy check repeats the in-process path and also watches
 * the global hold state.
 */
#include "convertertest.h"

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

ConverterTest::ConverterTest(const QString& extension, const QString& defaultName)
    : extension_(extension), defaultName_(defaultName)
{
}

void ConverterTest::SetUp()
{
    ensureColorEngine();
    resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
}

QString ConverterTest::sourcePath(const QString& name) const
{
    return path(QStringLiteral("in/") + name + extension_);
}

QString ConverterTest::outputPath(const QString& name) const
{
    return path(QStringLiteral("out/") + name + extension_);
}

void ConverterTest::set(const char* key, const QVariant& value)
{
    settings.get()->setValue(QLatin1String(key), value);
}

std::shared_ptr<TransformJobState> ConverterTest::convert(const QByteArray& source,
                                                          const QString& name)
{
    writeFile(sourcePath(name), source);
    auto job = model.addJob(sourcePath(name), outputPath(name), false);
    processJob(job, settings.get());
    return job;
}

QByteArray ConverterTest::embedded(const QString& name)
{
    QByteArray bytes;
    EXPECT_TRUE(embeddedProfileBytes(settings.get(), name, bytes));
    return withoutBuildTime(bytes);
}

namespace {
const QString kChildSettings = QStringLiteral("PALAVEX_CONVERTER_CHILD_SETTINGS");
const QString kChildGroup = QStringLiteral("PALAVEX_CONVERTER_CHILD_GROUP");
const QString kChildSource = QStringLiteral("PALAVEX_CONVERTER_CHILD_SOURCE");
const QString kChildOutput = QStringLiteral("PALAVEX_CONVERTER_CHILD_OUTPUT");
}  // namespace

ChildRun ConverterTest::convertInChild(const QString& name,
                                       const std::function<void()>& beforeStart)
{
    // QSettings may keep changes in memory; the child reads the file itself, so unsynced values
    // would be missing there. The source must already be written, as nothing here writes it.
    settings.get()->sync();
    return runCurrentTestInChild({{kChildSettings, settings.fileName()},
                                  {kChildGroup, settings.workspace()},
                                  {kChildSource, sourcePath(name)},
                                  {kChildOutput, outputPath(name)}},
                                 beforeStart);
}

bool ConverterTest::convertAsChild()
{
    const QString settingsFile = qEnvironmentVariable(qPrintable(kChildSettings));
    // The variable doubles as the marker of the child: unset in the parent, it reads as empty.
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(settingsFile, QSettings::IniFormat);
    stored.beginGroup(qEnvironmentVariable(qPrintable(kChildGroup)));
    auto job = model.addJob(qEnvironmentVariable(qPrintable(kChildSource)),
                            qEnvironmentVariable(qPrintable(kChildOutput)), false);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    processJob(job, &stored);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a high-water mark, so the growth is 0 when the conversion stays below an
    // earlier peak.
    std::printf("status %d message [%s]\npeak growth %ld kB\n", int(job->status()),
                job->message().toUtf8().constData(), after.ru_maxrss - before.ru_maxrss);
    std::fflush(stdout);
    return true;
}

std::function<void()> ConverterTest::fileSizeLimit(qint64 bytes)
{
    return [bytes] {
        // By default SIGXFSZ ends the process before the write can report its error.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

void ConverterTest::expectOutputFolder(const QStringList& names) const
{
    // QDir sorts by name, so names must be given in that order.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), names);
}

void ConverterTest::expectEachPolicy(const QByteArray& source, const char* policyKey,
                                     const QString& message)
{
    PauseTarget window;
    setPauseAndErrorTarget(&window);
    for (int policy : {0, 1, 2}) {
        SCOPED_TRACE(policy);
        window.calls = 0;
        // Policy 1 leaves the queue on hold, which must not leak into the next round.
        setQueueOnHold(false);
        set(policyKey, policy);
        const QString name = QStringLiteral("policy%1").arg(policy);
        auto job = convert(source, name);
        // Calls queued to window arrive only once events are processed, so this precedes the
        // count.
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
    // window lives on this stack frame and must not stay registered after it.
    setPauseAndErrorTarget(nullptr);
}

std::vector<uint8_t> noise(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The fixed seed gives the same bytes in every run, starting with 167.
    uint32_t state = 12345;
    for (uint8_t& v : bytes) {
        state = state * 1103515245u + 12345u;
        // Bits 23 to 30 are kept, since the low bits of such a generator repeat after short
        // periods.
        v = uint8_t(state >> 23);
    }
    return bytes;
}

}  // namespace apptest
