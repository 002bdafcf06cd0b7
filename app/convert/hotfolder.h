#pragma once

// When the files of the hot folders are taken. A change that the folder
// watcher reports, or that a poll finds, makes every file with an intake
// name at the top of the folder a candidate; a candidate is looked at now
// and again on the retry schedule until it is ready (platform/readiness.h)
// and taken, or its looks run out and it is left for the folder's next
// change. Nothing here sleeps: each look is a timer on the calling thread
// (the GUI thread), so the window stays live while a writer writes.
//
// The watcher reports creations, deletions and renames in a folder, not
// later writes into a file, and nothing that other machines change on a
// network share; the poll lists each folder and runs the change routine when
// names, sizes or times differ from its last listing.

#include "platform/readiness.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class HotFolderQueue : public QObject {
    Q_OBJECT

public:
    // Constructor parameters, so that tests run the schedule fast.
    struct Intervals {
        int retryMs = 5000;   // between two looks at a candidate
        int retries = 24;     // looks after the first before it is left
        int stableMs = 2000;  // size and times unchanged at least this long
        int pollMs = 10000;   // between two listings of the folders
    };

    // What the intake did with a ready file.
    enum class Outcome {
        Taken,  // submitted, or not to be submitted (already queued)
        Wait,   // its destination is being written: look again later,
                // without counting the look
        Leave,  // nothing to do now (no destination): left for the next change
    };
    using Submit = std::function<Outcome(const QString& path)>;
    // The folders to poll: those watched now.
    using Folders = std::function<QStringList()>;

    HotFolderQueue(Submit submit, Folders folders, Intervals intervals, QObject* parent = nullptr);

    // A folder watched from now on: its listing is the poll's baseline, not a
    // change (a folder is not scanned when it is added or restored).
    void takeBaseline(const QString& folder);
    // The change routine: every intake file at the top of folder becomes a
    // candidate (a candidate already waiting gets its looks back) and is
    // looked at at once. Nothing after stop().
    void folderChanged(const QString& folder);
    // Stops the poll and drops every candidate: nothing is taken after this.
    void stop();

    int candidates() const { return static_cast<int>(candidates_.size()); }
    const Intervals& intervals() const { return intervals_; }

public slots:
    // One listing of every watched folder, compared with the last one.
    void poll();

private slots:
    void lookAtDueCandidates();

private:
    struct Candidate {
        QString folder;        // as the change routine was given it
        FileLook look;         // the last look (none before the first)
        qint64 unchangedSince = 0;
        int looksLeft = 0;
        qint64 due = 0;
    };
    // Looks at one candidate (seen: the look the listing just took); false
    // when it is done with (taken, gone or left).
    bool lookAt(const QString& path, Candidate& candidate, const FileLook& seen);
    void scheduleNextLook();

    Submit submit_;
    Folders folders_;
    Intervals intervals_;
    QHash<QString, Candidate> candidates_;
    QHash<QString, FolderListing> listings_;
    QTimer lookTimer_;
    QTimer pollTimer_;
    QElapsedTimer clock_;
    bool stopped_ = false;
};
