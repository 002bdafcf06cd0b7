/*
 * Runs an input through the real conversion code inside a scratch folder and turns a broken rule
 * into a FUZZ_CHECK failure. startProgram has to come first, since it sets up the application
 * object and the speed context. A ScratchJob then puts the bytes on disk, and run() converts them
 * with settings from settingsWith, or probeSource only looks at them. Jobs share one scratch
 * folder, while settings files stay cached for the life of the process.
 */
#include "app/conversion.h"

#include "fuzz_support.h"

#include "color/setup.h"
#include "convert/startup.h"
#include "convert/worker.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <map>

namespace appfuzz {

namespace {

QString scratchFolder(const char* name)
{
    return QFile::decodeName(cms::fuzz::ScratchPath(name).c_str());
}

// The names in a folder, hidden ones included; empty when it does not exist.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A file that cannot be opened gives the same empty result as an empty file, so callers need
// another check to tell the two apart.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}  // namespace

void startProgram()
{
    if (!QCoreApplication::instance()) {
        // The homes are redirected only when no application exists yet, and before it is created,
        // so paths looked up later land in the scratch folder.
        const QString home = scratchFolder("home");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
        // QCoreApplication keeps references to argc and argv, so both must live as long as it
        // does; hence the statics.
        static int argc = 1;
        static char name[] = "palavex_fuzz";
        static char* argv[] = {name, nullptr};
        // Kept for the whole process, as a program's application object is.
        static QCoreApplication* const application = new QCoreApplication(argc, argv);
        (void)application;
    }
    // app_tests may have started the set-up already, with its own plug-ins
    // registered: starting it again would drop them. Its shut-down ends the
    // speed context, so a set-up shut down by an earlier test starts again.
    if (!speedEngineContext())
        FUZZ_CHECK(startConversionSupport(), "the colour set-up failed");
}

uint64_t inputHash(const uint8_t* data, size_t size)
{
    // With no bytes the loop is skipped and this starting value is the result. The multiplication
    // wraps modulo 2^64, which is well defined for unsigned types.
    uint64_t hash = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3u;
    }
    return hash;
}

QSettings* settingsWith(const std::vector<Setting>& values)
{
    static std::map<QString, std::unique_ptr<QSettings>> made;
    // The key joins the pairs in the order given, such as "a=1\nb=2\n", so the same values in
    // another order get a file of their own.
    QString key;
    for (const Setting& s : values)
        key += QLatin1String(s.key) + QLatin1Char('=') + s.value.toString() + QLatin1Char('\n');
    // The lookup inserts an empty pointer for a new key, so made.size() below already counts it:
    // the first file is 1.ini, the second 2.ini. The map keeps ownership of the object returned.
    std::unique_ptr<QSettings>& settings = made[key];
    if (!settings) {
        const QString folder = scratchFolder("settings");
        FUZZ_CHECK(QDir().mkpath(folder), "cannot make %s", qPrintable(folder));
        const QString file = folder + QStringLiteral("/%1.ini").arg(made.size());
        settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        // The group stays open on the returned object, so its keys resolve under "fuzz/".
        settings->beginGroup(QStringLiteral("fuzz"));
        // Defaults go in first so that the given values override them.
        resetToDefaults(settings.get(), scratchFolder("icc"));
        for (const Setting& s : values)
            settings->setValue(QLatin1String(s.key), s.value);
        // processJob reads the settings through an object of its own.
        settings->sync();
        FUZZ_CHECK(settings->status() == QSettings::NoError, "cannot write %s",
                   qPrintable(file));
    }
    return settings.get();
}

ScratchJob::ScratchJob(const uint8_t* data, size_t size, const QString& fileName)
    : data_(data), size_(size)
{
    // The folder is the same for each job, so constructing a second one deletes the first one's
    // files. The input is kept as a bare pointer and must stay valid until run() has compared it.
    const QString folder = scratchFolder("job");
    QDir(folder).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder + QStringLiteral("/in")), "cannot make %s/in",
               qPrintable(folder));
    source_ = folder + QStringLiteral("/in/") + fileName;
    destination_ = folder + QStringLiteral("/out/") + fileName;
    FUZZ_CHECK(cms::fuzz::WriteScratchFile(QFile::encodeName(source_).toStdString(), data, size),
               "cannot write %s", qPrintable(source_));
}

const TransformJobState& ScratchJob::run(QSettings* settings)
{
    job_ = std::make_shared<TransformJobState>(source_, destination_, false, nullptr,
                                               std::make_shared<JobChangeFlag>());
    processJob(job_, settings);

    const JobStatus status = job_->status();
    const QByteArray message = job_->message().toLocal8Bit();
    FUZZ_CHECK(status == JobStatus::Done || status == JobStatus::Failed,
               "the job ended with status %d", int(status));
    FUZZ_CHECK(status != JobStatus::Failed || !message.isEmpty(),
               "a failed job without a message");

    // The size is compared before memcmp, which keeps the read within both buffers; an empty input
    // skips memcmp altogether.
    const QByteArray source = contentsOf(source_);
    FUZZ_CHECK(size_t(source.size()) == size_ &&
                   (size_ == 0 || std::memcmp(source.constData(), data_, size_) == 0),
               "the source changed (%lld bytes, %zu before)", qlonglong(source.size()), size_);
    // This also catches a deleted source when the input was empty, which the comparison above
    // would take for unchanged.
    const QStringList sourceFolder = entriesOf(QFileInfo(source_).path());
    FUZZ_CHECK(sourceFolder == QStringList{QFileInfo(source_).fileName()},
               "the source folder holds %s", qPrintable(sourceFolder.join(QLatin1Char(' '))));

    // A missing folder lists as empty, which suits a failed job but fails the check for a done
    // one.
    const QStringList left = entriesOf(QFileInfo(destination_).path());
    if (status == JobStatus::Failed) {
        FUZZ_CHECK(left.isEmpty(), "a failed job (%s) left %s in its destination folder",
                   message.constData(), qPrintable(left.join(QLatin1Char(' '))));
    } else {
        FUZZ_CHECK(left == QStringList{QFileInfo(destination_).fileName()},
                   "a done job left %s in its destination folder",
                   qPrintable(left.join(QLatin1Char(' '))));
    }
    // The reference holds until the next run() replaces job_ or this object is destroyed.
    return *job_;
}

Probe probeSource(const ScratchJob& job, ProbeFunction probe)
{
    Probe p;
    QString description, details, formatName;
    // The probe needs somewhere to write these, but only the format and dimensions are passed on.
    int profileKind = 0;
    p.taken = probe(job.source(), &p.pixelFormat, &p.width, &p.height, &description,
                    &profileKind, &details, &formatName);
    FUZZ_CHECK(!p.taken || (p.width > 0 && p.height > 0 && p.pixelFormat != 0),
               "the probe took a file of %llux%llu pixels, format %u", p.width, p.height,
               p.pixelFormat);
    return p;
}

}  // namespace appfuzz
