/*
 * Turns files appearing in watched folders into conversion jobs. A change signal from the watcher
 * leads to folderChanged, which rescans the whole folder, adds a job to the model for each file
 * that qualifies and hands it to the global thread pool. stopIntake ends this by cutting the
 * signal before it cancels what is still queued.
 */
#include "ui/standinwindow.h"

#include "convert/detect.h"
#include "convert/jobmodel.h"
#include "convert/queue.h"
#include "settings/settings.h"
#include "ui/apphost.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QThreadPool>
#include <QVBoxLayout>

AppWindow* createMainWindow(AppHost* host)
{
    return new StandInWindow(host);
}

StandInWindow::StandInWindow(AppHost* host)
    : host_(host), model_(new TransformJobStateModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Drop-free window: files handed over are converted."), this));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& folder) { folderChanged(folder); });
}

StandInWindow::~StandInWindow() = default;

void StandInWindow::watchFolder(const QString& folder, bool)
{
    watcher_.addPath(folder);
}

void StandInWindow::folderChanged(const QString& folder)
{
    QSettings* settings = host_->settings();
    const QString destination = settingString(settings, QStringLiteral("dirs/destfolder"));
    // Regular files only, hidden ones (a hand-off still being written) left.
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString source = file.absoluteFilePath();
        // The signal names only the folder, so each scan meets files already in work again; this
        // keeps them from being queued twice.
        if (model_->findActiveJob(source))
            continue;
        // With destination "/out", "/in/a.jpg" goes to "/out/a.jpg". With none set, only control
        // files are queued.
        QString target;
        if (!destination.isEmpty())
            target = destination + QLatin1Char('/') + file.fileName();
        else if (detectFileType(source) == FileFormat::Control)
            target = QDir::tempPath() + QLatin1Char('/') + file.fileName();  // never written
        else
            continue;
        queueJob(QThreadPool::globalInstance(), model_->addJob(source, target, true), settings);
    }
}

void StandInWindow::stopIntake()
{
    // Disconnected first, so that no further scan can add jobs behind the loop below.
    watcher_.disconnect(this);
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    for (int row = 0; row < model_->rowCount(); ++row) {
        auto* job = model_->data(model_->index(row)).value<TransformJobState*>();
        // Jobs past the queued state are left alone.
        if (job && job->status() == JobStatus::Queued)
            job->markCancelled();
    }
}
