/*
 * Decides when a file in a watched folder is handed to submit_. A repeating timer compares folder
 * listings and calls folderChanged on a difference; a single-shot timer, set again after each
 * round for the earliest due candidate, runs lookAtDueCandidates. Both ways end in lookAt, and
 * when it answers false the caller removes the candidate. The tables are used from one thread and
 * have no lock.
 */
#include "convert/hotfolder.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <utility>

HotFolderQueue::HotFolderQueue(Submit submit, Folders folders, Intervals intervals, QObject* parent)
    : QObject(parent), submit_(std::move(submit)), folders_(std::move(folders)), intervals_(intervals)
{
    // Every due and unchangedSince value is a reading of this clock, so it starts before any timer
    // can fire.
    clock_.start();
    lookTimer_.setSingleShot(true);
    connect(&lookTimer_, &QTimer::timeout, this, &HotFolderQueue::lookAtDueCandidates);
    connect(&pollTimer_, &QTimer::timeout, this, &HotFolderQueue::poll);
    pollTimer_.start(intervals_.pollMs);
}

void HotFolderQueue::takeBaseline(const QString& folder)
{
    listings_.insert(folder, listHotFolder(folder));
}

void HotFolderQueue::folderChanged(const QString& folder)
{
    if (stopped_)
        return;
    const FolderListing listing = listHotFolder(folder);
    // Stored before the looks, so the next poll compares against this listing and does not report
    // the same change again.
    listings_.insert(folder, listing);
    const QDir dir(folder);
    for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
        const QString path = dir.absoluteFilePath(it.key());
        // Creates the candidate or finds the one waiting; a waiting one keeps its last look and
        // unchangedSince, so a change elsewhere in the folder does not restart its stable time.
        Candidate& candidate = candidates_[path];
        candidate.folder = folder;
        // The count starts again at every change, as for a new file.
        candidate.looksLeft = intervals_.retries;
        if (!lookAt(path, candidate, it.value()))
            candidates_.remove(path);
    }
    scheduleNextLook();
}

void HotFolderQueue::stop()
{
    stopped_ = true;
    pollTimer_.stop();
    lookTimer_.stop();
    candidates_.clear();
}

void HotFolderQueue::poll()
{
    const QStringList folders = folders_();
    // Forgetting the listing of a folder no longer watched means that it gets a fresh baseline if
    // it returns, and its files do not count as changes.
    for (auto it = listings_.begin(); it != listings_.end();) {
        if (folders.contains(it.key()))
            ++it;
        else
            it = listings_.erase(it);
    }
    for (const QString& folder : folders) {
        auto known = listings_.constFind(folder);
        if (known == listings_.cend()) {
            takeBaseline(folder);
            continue;
        }
        if (listHotFolder(folder) != known.value())
            folderChanged(folder);
    }
}

void HotFolderQueue::lookAtDueCandidates()
{
    const qint64 now = clock_.elapsed();
    // A folder no longer watched (its row removed) gives nothing more.
    const QStringList folders = folders_();
    for (auto it = candidates_.begin(); it != candidates_.end();) {
        if (folders.contains(it.value().folder))
            ++it;
        else
            it = candidates_.erase(it);
    }
    // The paths are copied out first because the looks below remove entries, which must not happen
    // while the table is being iterated.
    QStringList due;
    for (auto it = candidates_.cbegin(); it != candidates_.cend(); ++it)
        if (it.value().due <= now)
            due.append(it.key());
    for (const QString& path : due) {
        auto it = candidates_.find(path);
        if (it != candidates_.end() && !lookAt(path, it.value(), lookAtFile(path)))
            candidates_.remove(path);
    }
    scheduleNextLook();
}

bool HotFolderQueue::lookAt(const QString& path, Candidate& candidate, const FileLook& seen)
{
    const qint64 now = clock_.elapsed();
    if (!seen.regular)
        return false;  // gone, or replaced by something that is no file

    bool ready = false;
    // A different look restarts the stable time. With the default intervals, a file that changed
    // at 0 ms and looks the same at 5000 ms passes, since 5000 >= 2000; the write lease is tried
    // only after that.
    if (seen != candidate.look) {
        candidate.look = seen;
        candidate.unchangedSince = now;
    } else {
        ready = now - candidate.unchangedSince >= intervals_.stableMs &&
                tryWriteLease(path) != LeaseAnswer::Busy;
    }

    if (ready) {
        switch (submit_(path)) {
        case Outcome::Taken:
        case Outcome::Leave:
            return false;
        case Outcome::Wait:
            // The job that writes its destination ends in its own time; the
            // wait is not the file's fault and costs no look.
            candidate.due = now + intervals_.retryMs;
            return true;
        }
    }
    // With the defaults, a file that never gets ready has its first look and 24 more, 5 s apart,
    // and is dropped after about 120 s.
    if (candidate.looksLeft <= 0)
        return false;  // left for the folder's next change
    --candidate.looksLeft;
    candidate.due = now + intervals_.retryMs;
    return true;
}

void HotFolderQueue::scheduleNextLook()
{
    if (candidates_.isEmpty()) {
        lookTimer_.stop();
        return;
    }
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Candidate& candidate : std::as_const(candidates_))
        next = std::min(next, candidate.due);
    // A due time already past gives 0, which fires as soon as the event loop runs; the upper bound
    // keeps the cast to int from overflowing.
    const qint64 wait = std::max<qint64>(0, next - clock_.elapsed());
    lookTimer_.start(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}
