// The application's view of its main window: the status window, with the
// options dialog run over it. Kept apart from both classes, so that the
// application and the window are built and tested without each other.

#include "ui/appwindow.h"
#include "ui/mainwindow.h"
#include "ui/options/optsdialog.h"

namespace {

class MainWindowHost : public AppWindow {
public:
    explicit MainWindowHost(AppHost* host)
    {
        StatusDialog::Environment environment;
        environment.runOptions = [host](QWidget* parent) {
            OptsDialog dialog(host, parent);
            return dialog.exec();
        };
        window_ = new StatusDialog(host, environment);
    }
    ~MainWindowHost() override { delete window_; }

    QWidget* widget() override { return window_; }
    void watchFolder(const QString& folder, bool submit) override { window_->watchFolder(folder, submit); }
    void folderChanged(const QString& folder) override { window_->hotFolderChanged(folder); }
    void saveSettings() override { window_->saveSettings(); }
    void stopIntake() override { window_->stopIntake(); }
    void options() override { window_->options(); }
    void setTopMostState() override { window_->setTopMostState(); }

private:
    StatusDialog* window_;
};

}  // namespace

AppWindow* createMainWindow(AppHost* host)
{
    return new MainWindowHost(host);
}
