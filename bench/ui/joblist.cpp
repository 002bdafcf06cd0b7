// The job list's two timers: one repaint of a visible page of 40 rows in
// every status, the running rows animating (the 90 ms ticker), and the
// batch totals over a list of 10,000 jobs (the 600 ms progress timer).
#include "convert/jobmodel.h"
#include "ui/joblistview.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileSystemWatcher>
#include <QImage>
#include <QTimer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Row i of a page: hot folders, queued, running (several, at other
// progress), done, archived done, failed, cancelled and blank rows in turn.
void fillPage(ContextedListView& view, QFileSystemWatcher& watcher, const QTemporaryDir& root, int rows)
{
    TransformJobStateModel* model = view.jobModel();
    for (int i = 0; i < 3; ++i) {
        const QString folder = root.filePath(QStringLiteral("hot%1").arg(i));
        QDir().mkpath(folder);
        watcher.addPath(folder);
    }
    view.refreshHotFolderRows();
    // A finished batch first, archived by the totals.
    for (int i = 0; i < 6; ++i) {
        auto job = model->addJob(QStringLiteral("/photos/archive/finished_%1.jpg").arg(i),
                                 QStringLiteral("/out/finished_%1.jpg").arg(i), false);
        job->markDone();
    }
    model->computeProgress();
    for (int i = 0; model->rowCount() < rows; ++i) {
        const QString name = QStringLiteral("/photos/2026/batch/picture_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        auto job = model->addJob(name, QStringLiteral("/out/picture_%1.jpg").arg(i), false);
        switch (i % 6) {
        case 0:
            break;  // queued
        case 1:
        case 2:
            job->setProgress((i * 13) % 100);
            break;
        case 3:
            job->markDone();
            break;
        case 4:
            job->markFailed(JobError::FileCorrupted, QString());
            break;
        case 5:
            if (model->insertRows(model->rowCount(), 1))
                job->markCancelled();
            break;
        }
    }
}

void RepaintPage(benchmark::State& state)
{
    QTemporaryDir root;
    QFileSystemWatcher watcher;
    ContextedListView view(nullptr, &watcher, nullptr);
    view.tickerTimer()->stop();
    view.progressTimer()->stop();
    fillPage(view, watcher, root, 40);
    view.resize(900, 40 * view.sizeHintForRow(0) + 2 * view.frameWidth() + 40 * 2 * view.spacing());
    view.doItemsLayout();
    // The viewport painted into an image as the backing store would be:
    // the ticker's whole-list repaint.
    QImage page(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.ticker();
        view.viewport()->render(&page);
    }
    const QModelIndex last = view.indexAt(QPoint(10, view.viewport()->height() - 3));
    state.counters["visible"] = double(last.isValid() ? last.row() + 1 : view.jobModel()->rowCount());
}
BENCHMARK(RepaintPage)->Unit(benchmark::kMillisecond);

void ComputeProgress(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    TransformJobStateModel model;
    std::vector<std::shared_ptr<TransformJobState>> running;
    for (int i = 0; i < jobs; ++i) {
        auto job = model.addJob(QStringLiteral("/photos/p%1.jpg").arg(i), QStringLiteral("/out/p%1.jpg").arg(i),
                                false);
        if (i % 4 == 1)
            job->setProgress(i % 100);
        else if (i % 4 == 2)
            job->markDone();
        if (i % 4 == 1)
            running.push_back(std::move(job));
    }
    size_t next = 0;
    for (auto _ : state) {
        // A report of one running job marks the list changed, as the
        // workers do between two ticks.
        running[next]->setProgress(int(next % 100));
        next = (next + 1) % running.size();
        model.computeProgress();
    }
}
BENCHMARK(ComputeProgress)->ArgName("jobs")->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
