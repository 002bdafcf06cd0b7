#include "convert/jobmodel.h"

#include "color/transformcache.h"

#include <QDir>

#include <cstdlib>

TransformJobStateModel::TransformJobStateModel(QObject* parent)
    : QAbstractListModel(parent), changeFlag_(std::make_shared<JobChangeFlag>())
{
    // The display role holds the job record; generic views and Qt's model
    // checks expect text there, which is the job's source.
    static const bool registered = QMetaType::registerConverter<TransformJobState*, QString>(
        [](TransformJobState* job) { return job ? job->source() : QString(); });
    Q_UNUSED(registered);
}

// A list that goes with its batch under way closes the batch: the kept
// transforms of a batch live no longer than it.
TransformJobStateModel::~TransformJobStateModel()
{
    if (!idle_)
        endTransformBatch();
}

int TransformJobStateModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(jobs_.size());
}

QVariant TransformJobStateModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= jobs_.size())
        return {};
    return QVariant::fromValue(jobs_.at(index.row()).get());
}

bool TransformJobStateModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || row > jobs_.size() || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        jobs_.insert(row, std::make_shared<TransformJobState>());
    endInsertRows();
    return true;
}

bool TransformJobStateModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count <= 0 || row + count > jobs_.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    jobs_.remove(row, count);
    endRemoveRows();
    return true;
}

std::shared_ptr<TransformJobState> TransformJobStateModel::addJob(const QString& source,
                                                                  const QString& destination,
                                                                  bool eraseSource)
{
    auto job = std::make_shared<TransformJobState>(source, destination, eraseSource, this, changeFlag_);
    job->setAnimationPhase(std::rand() % 8);
    const int row = static_cast<int>(jobs_.size());
    beginInsertRows(QModelIndex(), row, row);
    jobs_.append(job);
    endInsertRows();
    if (idle_) {
        // The jobs of a batch share their transforms (transformcache.h).
        beginTransformBatch();
        emit start();
        idle_ = false;
    }
    return job;
}

namespace {

// The first Queued or Running job whose path, as pathOf reads it in '/' form,
// is exactly path.
template <typename PathOf>
TransformJobState* findActive(const QList<std::shared_ptr<TransformJobState>>& jobs, const QString& path,
                              PathOf pathOf)
{
    for (const auto& job : jobs) {
        const JobStatus s = job->status();
        if ((s == JobStatus::Queued || s == JobStatus::Running) &&
            QDir::fromNativeSeparators(pathOf(*job)) == path)
            return job.get();
    }
    return nullptr;
}

}  // namespace

TransformJobState* TransformJobStateModel::findActiveJob(const QString& path) const
{
    return findActive(jobs_, path, [](const TransformJobState& job) { return job.source(); });
}

TransformJobState* TransformJobStateModel::findActiveJobWriting(const QString& path) const
{
    return findActive(jobs_, path, [](const TransformJobState& job) { return job.destination(); });
}

void TransformJobStateModel::replaceHotFolderRows(const QStringList& folders)
{
    // From the end, one run of neighbouring rows at a time: the rows before
    // a run keep their numbers while it goes.
    int end = static_cast<int>(jobs_.size());
    while (end > 0) {
        if (jobs_.at(end - 1)->status() != JobStatus::HotFolder) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && jobs_.at(first - 1)->status() == JobStatus::HotFolder)
            --first;
        beginRemoveRows(QModelIndex(), first, end - 1);
        jobs_.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
    if (folders.isEmpty())
        return;
    const int count = static_cast<int>(folders.size());
    beginInsertRows(QModelIndex(), 0, count - 1);
    for (const QString& folder : folders) {
        auto row = std::make_shared<TransformJobState>();
        row->setStatus(JobStatus::HotFolder);
        row->setSource(folder);
        jobs_.prepend(std::move(row));
    }
    endInsertRows();
}

void TransformJobStateModel::computeProgress()
{
    {
        QMutexLocker lock(&changeFlag_->mutex);
        if (!changeFlag_->changed)
            return;
        changeFlag_->changed = false;
    }
    qint64 total = 0;
    qint64 remaining = 0;
    // A converter reports 100 % at its last unit of work and only then
    // finishes and closes its output: the job still runs until markDone.
    bool running = false;
    for (const auto& job : jobs_) {
        if (job->archived())
            continue;
        switch (job->status()) {
        case JobStatus::Queued:
            total += 100;
            remaining += 100;
            break;
        case JobStatus::Running:
            total += 100;
            remaining += 100 - job->progress();
            running = true;
            break;
        case JobStatus::Done:
            total += 100;
            break;
        default:
            break;
        }
    }
    if (total > 0 && (remaining > 0 || running)) {
        emit progress(static_cast<int>(total - remaining), static_cast<int>(total));
        return;
    }
    if (!idle_)
        endTransformBatch();
    idle_ = true;
    if (total > 0) {
        for (const auto& job : jobs_)
            job->setArchived(true);
    }
    emit done();
}
