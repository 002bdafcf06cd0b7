/*
 * Runs the conversions the TIFF tests check: a source lands in in/<name>.tif, becomes a job in the
 * fixture's model, goes through processJob under the fixture's settings, and is read back from
 * out/<name>.tif. SetUp has to come first, as it readies the engine context and resets the
 * settings. convertInLimitedChild and convertAsChild split one such conversion over two processes,
 * with environment variables carrying the settings file, its group and both paths. The free
 * functions at the end copy between byte buffers and typed samples.
 */
#include "formats/tiff/harness.h"

#include "color/setup.h"
#include "formats/tiff/setup.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "convert/worker.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace tifftest {

void ensureTiffSupport()
{
    apptest::ensureColorEngine();
    // Outlives the single test, so the set-up runs once per context: a new context from the colour
    // engine no longer equals this pointer and is registered in turn.
    static cms::EngineContext* registered = nullptr;
    if (registered != normalEngineContext()) {
        // A failure returns here, before the pointer is updated, so the next test tries again.
        ASSERT_TRUE(initTiffSupport());
        registered = normalEngineContext();
    }
}

void TiffConvertTest::SetUp()
{
    ensureTiffSupport();
    resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
}

QString TiffConvertTest::sourcePath(const QString& name) const
{
    return path(QStringLiteral("in/") + name + QStringLiteral(".tif"));
}

QString TiffConvertTest::outputPath(const QString& name) const
{
    return path(QStringLiteral("out/") + name + QStringLiteral(".tif"));
}

void TiffConvertTest::set(const char* key, const QVariant& value)
{
    settings.get()->setValue(QLatin1String(key), value);
}

std::shared_ptr<TransformJobState> TiffConvertTest::convert(const std::vector<TiffPage>& pages,
                                                            const QString& name, bool bigTiff)
{
    apptest::writeFile(sourcePath(name), QByteArray());
    std::string error;
    // EXPECT, since ASSERT can only return from a void function; the job runs even after a failed
    // write.
    EXPECT_TRUE(writeTiff(sourcePath(name), pages, bigTiff, &error)) << error;
    auto job = model.addJob(sourcePath(name), outputPath(name), false);
    processJob(job, settings.get());
    return job;
}

std::shared_ptr<TransformJobState> TiffConvertTest::convertBytes(const QByteArray& bytes,
                                                                 const QString& name)
{
    // The bytes bypass the TIFF writer, so directories it would not produce can reach the
    // converter.
    apptest::writeFile(sourcePath(name), bytes);
    auto job = model.addJob(sourcePath(name), outputPath(name), false);
    processJob(job, settings.get());
    return job;
}

std::vector<TiffImage> TiffConvertTest::output(const QString& name)
{
    std::vector<TiffImage> pages;
    std::string error;
    EXPECT_TRUE(readTiff(outputPath(name), &pages, &error)) << error;
    return pages;
}

QByteArray TiffConvertTest::embedded()
{
    QByteArray bytes;
    EXPECT_TRUE(embeddedProfileBytes(settings.get(), outputProfilePath(settings.get()), bytes));
    return apptest::withoutBuildTime(bytes);
}

apptest::ChildRun TiffConvertTest::convertInLimitedChild(const QString& name,
                                                        qint64 fileSizeLimit)
{
    // QSettings holds changes in memory, and the child reads the file, so they must be on disk
    // before it starts.
    settings.get()->sync();
    return apptest::runCurrentTestInChild(
        {{QStringLiteral("PALAVEX_TIFF_CHILD_SETTINGS"), settings.fileName()},
         {QStringLiteral("PALAVEX_TIFF_CHILD_GROUP"), settings.workspace()},
         {QStringLiteral("PALAVEX_TIFF_CHILD_SOURCE"), sourcePath(name)},
         {QStringLiteral("PALAVEX_TIFF_CHILD_OUTPUT"), outputPath(name)}},
        [fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are equal, so the child cannot simply raise its own limit again.
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
}

bool TiffConvertTest::convertAsChild()
{
    const QByteArray settingsFile = qgetenv("PALAVEX_TIFF_CHILD_SETTINGS");
    // The variable is set only for the child; in the parent the test body goes on.
    if (settingsFile.isEmpty())
        return false;
    QSettings stored(QString::fromLocal8Bit(settingsFile), QSettings::IniFormat);
    // The parent's keys live under its workspace group; without it the lookups would miss them.
    stored.beginGroup(QString::fromLocal8Bit(qgetenv("PALAVEX_TIFF_CHILD_GROUP")));
    auto job = model.addJob(QString::fromLocal8Bit(qgetenv("PALAVEX_TIFF_CHILD_SOURCE")),
                            QString::fromLocal8Bit(qgetenv("PALAVEX_TIFF_CHILD_OUTPUT")), false);
    processJob(job, &stored);
    std::printf("status %d message [%s]\n", int(job->status()),
                job->message().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

std::string messageOf(const TransformJobState& job)
{
    return job.message().toStdString();
}

std::vector<int> samplesOf(const std::vector<uint8_t>& bytes, int bits)
{
    std::vector<int> values;
    if (bits == 8) {
        values.assign(bytes.begin(), bytes.end());
        return values;
    }
    // Each pair of bytes gives one value and an odd last byte is dropped: 5 bytes give 2 values.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        values.push_back(v);
    }
    return values;
}

std::vector<float> floatsOf(const std::vector<uint8_t>& bytes)
{
    // The division rounds down, so the copy stays within both buffers: 10 bytes give 2 floats and
    // 8 bytes copied.
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

std::vector<uint8_t> bytesOf(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> bytesOf(const std::vector<float>& floats)
{
    std::vector<uint8_t> bytes(floats.size() * 4);
    std::memcpy(bytes.data(), floats.data(), bytes.size());
    return bytes;
}

}  // namespace tifftest
