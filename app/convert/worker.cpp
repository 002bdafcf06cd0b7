#include "convert/worker.h"

#include "convert/detect.h"
#include "convert/outputfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

QMutex pauseTargetMutex;
QPointer<QObject> pauseTarget;


// True when writing destination would overwrite source: the same path, or,
// when the destination exists, the same file reached another way (a
// destination folder that links to the source folder, a hard link, a bind
// mount: opening the destination for writing would empty the source).
bool sameFile(const QString& source, const QString& destination)
{
    if (source == destination)
        return true;
    // Same device and inode: covers linked folders as well as hard links.
    // A destination that does not exist yet is an error here, not a match.
    std::error_code error;
    const bool equivalent =
        std::filesystem::equivalent(QFile::encodeName(source).toStdString(),
                                    QFile::encodeName(destination).toStdString(), error);
    return !error && equivalent;
}

bool liesInFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo file(path);
    if (file.absolutePath() == QDir::cleanPath(QDir(folder).absolutePath()))
        return true;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && file.canonicalPath() == canonical;
}

void makeParentFolder(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
}

// One settings object per task: a settings object is not safe to share with
// the GUI thread that writes it, but objects on the same store are.
std::unique_ptr<QSettings> taskSettings(const QSettings* shared)
{
    auto own = std::make_unique<QSettings>(shared->fileName(), shared->format());
    const QString group = shared->group();
    if (!group.isEmpty())
        own->beginGroup(group);
    return own;
}

}  // namespace

bool handleUnhandledFile(TransformJobState* job, int code, const QString& text, QSettings* settings,
                         const QString& policyKey, const QString& source, const QString& destination)
{
    // The copy removes the destination first: never when it is the source.
    if (sameFile(source, destination))
        return job->markFailed(JobError::SameSourceAndDestination, QString());

    if (!settingBool(settings, QStringLiteral("unhandled"))) {
        switch (settingInt(settings, policyKey)) {
        case UnhandledPolicy::PauseAll:
            // Paused before the failure shows, so the batch is not seen to end.
            schedulePauseAndError();
            return job->markFailed(code, text);
        case UnhandledPolicy::CopyOriginal:
            break;
        default:
            return job->markFailed(code, text);
        }
    }

    makeParentFolder(destination);
    if (!copyThroughOutputFile(source, destination))
        return job->markFailed(JobError::CannotCopySource, destination);
    return true;
}

void schedulePauseAndError()
{
    QMutexLocker lock(&pauseTargetMutex);
    if (QObject* target = pauseTarget.data())
        QTimer::singleShot(0, target, SLOT(setPauseAndError()));
}

void setPauseAndErrorTarget(QObject* target)
{
    QMutexLocker lock(&pauseTargetMutex);
    pauseTarget = target;
}

void processJob(std::shared_ptr<TransformJobState> job, QSettings* settings)
{
    if (job->status() != JobStatus::Queued)
        return;
    const QString source = QDir::fromNativeSeparators(job->source());
    const QString destination = QDir::fromNativeSeparators(job->destination());

    FileFormat type = detectFileType(source);
    // Anywhere but in the submit folder, a file that looks like the reset
    // marker is an ordinary unrecognised file: a dropped copy must not reset
    // the user's settings and end the program.
    if (type == FileFormat::Control && !liesInFolder(source, submitFolderPath(settings->group())))
        type = FileFormat::Unhandled;
    job->setFormatId(static_cast<int>(type));

    if (type == FileFormat::Unreadable) {
        job->markFailed(JobError::CannotOpenFile, QString());
        return;
    }
    // Before any policy: copying an unhandled file removes the destination
    // first.
    if (sameFile(source, destination)) {
        job->markFailed(JobError::SameSourceAndDestination, QString());
        return;
    }

    const std::unique_ptr<QSettings> own = taskSettings(settings);
    const ConverterFunction convert = converterFor(type);
    if (!convert) {
        // No recognised type, or no converter for it in this build.
        if (handleUnhandledFile(job.get(), JobError::UnrecognizedFormat, source, own.get(),
                                QStringLiteral("unhandled"), source, destination))
            job->markDone();
        return;
    }

    waitWhileOnHold();
    if (job->status() == JobStatus::Cancelled)
        return;
    makeParentFolder(destination);

    try {
        if (convert(own.get(), job.get()))
            job->markDone();
    } catch (const std::exception& e) {
        job->markFailed(JobError::Custom, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        job->markFailed(JobError::Custom, QCoreApplication::translate("TransformJobState", "Unknown error"));
    }
}

void applyResetMarker(QSettings* settings, TransformJobState* job)
{
    QFile::remove(QDir::fromNativeSeparators(job->source()));
    settings->setValue(QStringLiteral("settings_exist"), false);
    // The settings store caches writes; ending the process skips every
    // destructor that would flush them.
    settings->sync();
    std::_Exit(0);
}

FILE* openFile(const QString& path, bool write)
{
#ifdef _WIN32
    return _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), write ? L"wb" : L"rb");
#else
    if (write)
        return std::fopen(QFile::encodeName(path).constData(), "wb");
    const int fd = openRegularFileForReading(path);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
#endif
}

QString submitFolderPath(const QString& workspace)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/color_palavex") + workspace;
}
