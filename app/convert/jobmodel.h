#pragma once

// The job list: one row per job, shown by the job list view. The list is read
// and changed on the GUI thread only; tasks reach it through their job's
// changed flag.

#include "convert/job.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

#include <memory>

class TransformJobStateModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TransformJobStateModel(QObject* parent = nullptr);
    ~TransformJobStateModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The row's TransformJobState* for the display role; nothing otherwise.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Inserts Blank rows with no owner.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Takes rows out of the list. A task that holds a removed job keeps it
    // readable; the record is freed once neither holds it.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Appends a Queued job. The first job added while no batch is under way
    // starts one (emits start). The caller hands the job to the thread pool.
    std::shared_ptr<TransformJobState> addJob(const QString& source, const QString& destination,
                                              bool eraseSource);
    // The first Queued or Running job whose source, in '/' form, is exactly
    // path; null when there is none.
    TransformJobState* findActiveJob(const QString& path) const;
    // The first Queued or Running job whose destination, in '/' form, is
    // exactly path: a second job writing there would race it.
    TransformJobState* findActiveJobWriting(const QString& path) const;

    // Replaces every HotFolder row by one new HotFolder row per folder (its
    // source the folder, no owner), the last folder on top, the other rows
    // kept in their order. Rows go and come through the row signals, so
    // views, selections and persistent indexes follow the jobs they showed.
    void replaceHotFolderRows(const QStringList& folders);

public slots:
    // The batch totals, when some job moved since the last call: progress
    // while work remains, else done (archiving the batch's jobs).
    void computeProgress();

signals:
    void progress(int n, int amax);
    void start();
    void done();

private:
    QList<std::shared_ptr<TransformJobState>> jobs_;
    std::shared_ptr<JobChangeFlag> changeFlag_;
    bool idle_ = true;
};
