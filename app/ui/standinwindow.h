#pragma once

// A plain window that takes the files of its watched folders to the job
// list model and the pool, without the job list view, the buttons or the
// options: the main window of the program until the real one is connected
// behind createMainWindow.

#include "ui/appwindow.h"

#include <QFileSystemWatcher>
#include <QWidget>

class TransformJobStateModel;

class StandInWindow : public QWidget, public AppWindow {
    Q_OBJECT

public:
    explicit StandInWindow(AppHost* host);
    ~StandInWindow() override;

    QWidget* widget() override { return this; }
    void watchFolder(const QString& folder, bool submit) override;
    void folderChanged(const QString& folder) override;
    void saveSettings() override {}
    void stopIntake() override;
    void options() override {}
    void setTopMostState() override {}

    TransformJobStateModel* model() const { return model_; }

private:
    AppHost* host_;
    TransformJobStateModel* model_;
    QFileSystemWatcher watcher_;
};
