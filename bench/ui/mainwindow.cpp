// The main window's intake on the GUI thread: one drop of a folder tree of
// small files (the walk, each file's type read from its first bytes, a row
// and a task for each), and one look at a hot folder of many files (the
// listing and a look at each file, as the change routine and each retry
// make it), with the poll's listing beside it.
#include "convert/hotfolder.h"
#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "ui/apphost.h"
#include "ui/destfolderselector.h"
#include "ui/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <memory>

namespace {

class BenchHost : public AppHost {
public:
    BenchHost() : settings_(dir_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat) {}
    QSettings* settings() const override { return &settings_; }
    bool useDarkTheme() const override { return false; }
    bool isSystemTrayAvailable() const override { return false; }
    void showTrayMessage(const QString&) override {}
    void restart() override {}
    void askResetDefaults() override {}
    void setTopMostState() override {}
    void userManual() override {}

private:
    QTemporaryDir dir_;
    mutable QSettings settings_;
};

// count files of a few bytes with JPEG's magic, 100 to a folder.
void writeTree(const QString& root, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/d%1").arg(i / 100);
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/f%1.jpg").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("\xFF\xD8\xFF\xE0 small", 10) != 10)
            std::fprintf(stderr, "ui_bench: cannot write %s\n", qPrintable(file.fileName()));
    }
}

void DropTree(benchmark::State& state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QString dest = dir.filePath(QStringLiteral("dest"));
    QDir().mkpath(dest);
    writeTree(tree, files);
    BenchHost host;
    QThreadPool pool;
    StatusDialog::Environment environment;
    environment.pool = &pool;
    environment.taskbar = [](WId) { return std::unique_ptr<TaskbarButton>(); };
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<StatusDialog>(&host, environment);
        window->destinationSelector()->setFolder(dest);
        // Paused: the tasks wait at the gate and are cancelled after.
        window->setPaused(true);
        state.ResumeTiming();
        window->addToQueue(tree, false);
        state.PauseTiming();
        state.counters["jobs"] = double(window->jobModel()->rowCount());
        window->stopIntake();
        pool.waitForDone();
        window.reset();
        state.ResumeTiming();
    }
    setQueueOnHold(false);
}
BENCHMARK(DropTree)->ArgName("files")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A queue whose files never become ready, so every change looks at all of
// them again, as the retries do.
void LookAtHotFolder(benchmark::State& state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hot"));
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/f%1.jpg").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1)
            std::fprintf(stderr, "ui_bench: cannot write %s\n", qPrintable(file.fileName()));
    }
    HotFolderQueue queue([](const QString&) { return HotFolderQueue::Outcome::Taken; },
                         [folder] { return QStringList{folder}; }, {5000, 24, 1 << 30, 1 << 30});
    queue.folderChanged(folder);
    for (auto _ : state)
        queue.folderChanged(folder);
    state.counters["candidates"] = double(queue.candidates());
}
BENCHMARK(LookAtHotFolder)->ArgName("files")->Arg(5000)->Unit(benchmark::kMillisecond);

void ListHotFolder(benchmark::State& state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    for (int i = 0; i < files; ++i) {
        QFile file(dir.filePath(QStringLiteral("f%1.jpg").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1)
            std::fprintf(stderr, "ui_bench: cannot write %s\n", qPrintable(file.fileName()));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(listHotFolder(dir.path()).size());
}
BENCHMARK(ListHotFolder)->ArgName("files")->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
