#pragma once

// One job: a file handed to the program, converted by one task on the thread
// pool and shown as one row of the job list. The record is the only channel
// between a running conversion and the rest of the program.

#include <QMetaType>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

enum class JobStatus : qint32 {
    Blank = 0,      // an inserted row with no file
    HotFolder = 1,  // a row that shows a watched folder
    Queued = 2,     // waiting, also while processing is on hold
    Running = 3,    // from the converter's first progress report
    Cancelled = 4,  // its row was removed
    Done = 5,
    Failed = 6,
};

// What detectFileType found in the first bytes of a file.
enum class FileFormat : qint32 {
    Unreadable = -1,
    Unhandled = 0,
    Jpeg = 1,
    Tiff = 2,
    Png = 3,
    OpenExr = 4,
    Pdf = 5,
    Webp = 6,
    Cgats = 7,
    Csv = 8,
    Control = 9,  // the reset marker
};

// The codes a job fails with; jobErrorMessage turns them into its message.
namespace JobError {
enum Code : int {
    Custom = 0,
    CannotAllocate = 1,
    CannotSaveBuiltinProfile = 2,
    CannotAccessProfile = 3,
    CannotReadProfile = 4,
    CannotEmbedProfile = 5,
    UnrecognizedFormat = 6,
    UnsupportedVariant = 7,
    FileCorrupted = 8,
    CannotOpenFile = 9,
    CannotCreateFile = 10,
    CannotReadFile = 11,
    CannotWriteFile = 12,
    CannotSeekFile = 13,
    CannotCreateTransform = 14,
    SameSourceAndDestination = 15,
    CannotCopySource = 16,
    PasswordRequired = 18,
    UnsupportedOutputSpace = 19,
};
// What a converter's steps return when nothing failed.
inline constexpr int kNoError = -1;
}

// The translated message (context "TransformJobState") of a code. Codes that
// name a file get " '<text>'" appended; the others do not show the text. Code
// 0 and codes without a message give the text itself.
QString jobErrorMessage(int code, const QString& text);

class TransformJobStateModel;

// The job list's "something moved since the last totals" flag. Jobs share it
// with their model, so a task that outlives its row, or the list, still has a
// flag to raise.
struct JobChangeFlag {
    QMutex mutex;
    bool changed = false;
};

// Status, progress, message and format are written by the task that runs the
// job and read by the GUI thread at any time: they are atomics or locked.
// Paths and the erase flag are set before the job is handed to a task and
// never change after. The remaining fields belong to the GUI thread.
class TransformJobState {
public:
    // A blank row: empty paths, all numbers 0, flags false, no owner.
    TransformJobState();
    // A queued job of owner, whose changed flag is flag.
    TransformJobState(const QString& source, const QString& destination, bool eraseSource,
                      TransformJobStateModel* owner, std::shared_ptr<JobChangeFlag> flag);
    virtual ~TransformJobState();
    TransformJobState(const TransformJobState&) = delete;
    TransformJobState& operator=(const TransformJobState&) = delete;

    JobStatus status() const { return static_cast<JobStatus>(status_.load()); }
    void setStatus(JobStatus status) { status_.store(static_cast<qint32>(status)); }
    QString source() const { return source_; }
    void setSource(const QString& path) { source_ = path; }
    QString destination() const { return destination_; }
    void setDestination(const QString& path) { destination_ = path; }
    int progress() const { return progress_.load(); }
    QString message() const;
    int animationPhase() const { return animationPhase_; }
    void setAnimationPhase(int phase) { animationPhase_ = phase; }
    bool archived() const { return archived_; }
    void setArchived(bool archived) { archived_ = archived; }
    int formatId() const { return formatId_.load(); }
    void setFormatId(int format) { formatId_.store(format); }
    bool eraseSource() const { return eraseSource_; }
    QString tooltipCache() const { return tooltipCache_; }
    void setTooltipCache(const QString& html) { tooltipCache_ = html; }
    // The model that created the job, for the GUI thread; tasks raise the
    // model's changed flag through the job's own share of it instead.
    TransformJobStateModel* owner() const { return owner_; }

    // The converters' only progress channel. Waits first while processing is
    // on hold, then makes the job Running with percent clamped to 0..100.
    void setProgress(int percent);
    // Done at 100 %; first deletes the source when the job's eraseSource is
    // set (a failed removal is ignored), so nobody sees Done beside it.
    void markDone();
    // Failed at 100 % with jobErrorMessage(code, text). Returns false, so a
    // converter can return its result.
    bool markFailed(int code, const QString& text);
    // The list view cancels a row just before it removes it: Cancelled at
    // 100 %. Cancelled is final: a task that had already passed its check
    // when the row went finishes its output, but its progress, end and
    // failure leave the status as it is, and the source is never erased.
    void markCancelled();

private:
    void raiseChanged();
    // Moves to status unless the job was cancelled; false when it was.
    bool advanceTo(JobStatus status);

    std::atomic<qint32> status_{static_cast<qint32>(JobStatus::Blank)};
    QString source_;
    QString destination_;
    std::atomic<int> progress_{0};
    mutable QMutex messageMutex_;
    QString message_;
    int animationPhase_ = 0;
    bool archived_ = false;
    std::atomic<int> formatId_{0};
    bool eraseSource_ = false;
    QString tooltipCache_;
    TransformJobStateModel* owner_ = nullptr;
    std::shared_ptr<JobChangeFlag> changeFlag_;
};

Q_DECLARE_METATYPE(TransformJobState*)
