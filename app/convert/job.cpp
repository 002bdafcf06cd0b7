/*
 * Keeps the state of one transform job and words its errors. A running task reports through
 * setProgress, markDone and markFailed, which change the status through advanceTo, so that a
 * cancelled job stays cancelled. After each accepted change raiseChanged sets the flag shared with
 * the job's watcher. Status and progress are read and written atomically, while the message has
 * its own mutex.
 */
#include "convert/job.h"

#include "convert/hold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace {

struct ErrorText {
    int code;
    const char* text;
    bool namesFile;  // the caller's text follows in quotes
};

// Holds the untranslated texts; the translation is looked up when a message is made, so it follows
// the translator installed at that moment.
constexpr ErrorText kErrorTexts[] = {
    {JobError::CannotAllocate, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't allocate needed resources"), true},
    {JobError::CannotSaveBuiltinProfile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't save builtin profile"), true},
    {JobError::CannotAccessProfile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't access ICC profile"), true},
    {JobError::CannotReadProfile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't read ICC profile"), true},
    {JobError::CannotEmbedProfile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't embed ICC profile"), true},
    {JobError::UnrecognizedFormat, QT_TRANSLATE_NOOP("TransformJobState", "Unrecognized file format"), false},
    {JobError::UnsupportedVariant, QT_TRANSLATE_NOOP("TransformJobState", "Unsupported format variant"), true},
    {JobError::FileCorrupted, QT_TRANSLATE_NOOP("TransformJobState", "File is corrupted"), false},
    {JobError::CannotOpenFile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't open file"), false},
    {JobError::CannotCreateFile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't create file"), true},
    {JobError::CannotReadFile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't read from file"), true},
    {JobError::CannotWriteFile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't write to file"), true},
    {JobError::CannotSeekFile, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't seek on the file"), true},
    {JobError::CannotCreateTransform, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't create color transform"), false},
    {JobError::SameSourceAndDestination, QT_TRANSLATE_NOOP("TransformJobState", "Source and destination cannot be the same"), false},
    {JobError::CannotCopySource, QT_TRANSLATE_NOOP("TransformJobState", "Couldn't copy source image to"), true},
    {JobError::PasswordRequired, QT_TRANSLATE_NOOP("TransformJobState", "Password required"), false},
    {JobError::UnsupportedOutputSpace, QT_TRANSLATE_NOOP("TransformJobState", "Format does not support output color space"), false},
};

}  // namespace

// CannotReadFile with the text a.tif gives "Couldn't read from file 'a.tif'", FileCorrupted
// ignores the text, and a code without a row gives the text alone.
QString jobErrorMessage(int code, const QString& text)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.code != code)
            continue;
        QString message = QCoreApplication::translate("TransformJobState", e.text);
        if (e.namesFile)
            message += QStringLiteral(" '%1'").arg(text);
        return message;
    }
    return QStringLiteral("%1").arg(text);
}

TransformJobState::TransformJobState() = default;

TransformJobState::TransformJobState(const QString& source, const QString& destination,
                                     bool eraseSource, TransformJobStateModel* owner,
                                     std::shared_ptr<JobChangeFlag> flag)
    : status_(static_cast<qint32>(JobStatus::Queued)),
      source_(source),
      destination_(destination),
      eraseSource_(eraseSource),
      owner_(owner),
      changeFlag_(std::move(flag))
{
}

TransformJobState::~TransformJobState() = default;

// Copied under the lock, because a task on another thread may be replacing the message.
QString TransformJobState::message() const
{
    QMutexLocker lock(&messageMutex_);
    return message_;
}

void TransformJobState::raiseChanged()
{
    // A job made without a flag has nobody to tell.
    if (!changeFlag_)
        return;
    QMutexLocker lock(&changeFlag_->mutex);
    changeFlag_->changed = true;
}

void TransformJobState::setProgress(int percent)
{
    // The wait comes before the status change, so a job cancelled while on hold is noticed on
    // waking and its progress is left alone.
    waitWhileOnHold();
    if (!advanceTo(JobStatus::Running))
        return;
    // Out of range reports are pulled in: 130 is stored as 100, and -5 as 0.
    progress_.store(std::clamp(percent, 0, 100));
    raiseChanged();
}

void TransformJobState::markDone()
{
    // Checked before anything else, so a job already cancelled keeps its message and its source
    // file.
    if (status() == JobStatus::Cancelled)
        return;
    {
        // The block ends the lock before the file is removed, so readers of the message do not
        // wait for the disk.
        QMutexLocker lock(&messageMutex_);
        message_.clear();
    }
    // A hot folder's source goes before the job shows Done: whoever sees
    // Done (the list, the next look at the folder) must not find it there
    // and take it again.
    if (eraseSource_)
        QFile::remove(QDir::fromNativeSeparators(source_));
    // A cancel that arrived since the first check still wins here, and the job does not turn to
    // Done.
    if (!advanceTo(JobStatus::Done))
        return;
    progress_.store(100);
    raiseChanged();
}

// Returns false on every path, so a converter can report an error and leave with its own failure
// result in one return statement.
bool TransformJobState::markFailed(int code, const QString& text)
{
    if (status() == JobStatus::Cancelled)
        return false;
    const QString message = jobErrorMessage(code, text);
    {
        // The message is in place before the status turns to Failed, so whoever sees Failed can
        // already read the reason.
        QMutexLocker lock(&messageMutex_);
        message_ = message;
    }
    if (!advanceTo(JobStatus::Failed))
        return false;
    progress_.store(100);
    raiseChanged();
    return false;
}

// Sets status unless the job is cancelled, and tells whether it did. A failed exchange loads the
// present value into current, so the loop tests for Cancelled again before the next try, and a
// cancel from another thread is not overwritten. Cancelled is the one status that is final here;
// the order of the others is up to the callers.
bool TransformJobState::advanceTo(JobStatus status)
{
    qint32 current = status_.load();
    const qint32 cancelled = static_cast<qint32>(JobStatus::Cancelled);
    while (current != cancelled) {
        if (status_.compare_exchange_weak(current, static_cast<qint32>(status)))
            return true;
    }
    return false;
}

void TransformJobState::markCancelled()
{
    // Does not go through advanceTo: a cancel is not turned away by the status the job has.
    progress_.store(100);
    setStatus(JobStatus::Cancelled);
    raiseChanged();
}
