// Opening the options dialog: construction with the factory defaults, every
// profile folder key naming one colour folder, up to the first complete
// hints (the constructor's last step). The output selector scans the folder
// while the settings load, and each entry it makes current on the way sets
// off a reading of that profile and a refresh of the hints.
#include "profilefolder.h"

#include "color/standardspace.h"
#include "settings/settings.h"
#include "ui/apphost.h"
#include "ui/options/optsdialog.h"

#include <benchmark/benchmark.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

class BenchHost : public AppHost {
public:
    explicit BenchHost(const QString& colorFolder)
        : settings_(dir_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
    {
        settings_.beginGroup(QStringLiteral("bench"));
        resetToDefaults(&settings_, colorFolder);
    }
    QSettings* settings() const override { return &settings_; }
    bool useDarkTheme() const override { return false; }
    void restart() override {}
    void askResetDefaults() override {}
    void setTopMostState() override {}
    void userManual() override {}
    bool isSystemTrayAvailable() const override { return false; }
    void showTrayMessage(const QString&) override {}

private:
    QTemporaryDir dir_;
    mutable QSettings settings_;
};

void OpenOptionsDialog(benchmark::State& state)
{
    initStandardSpaces();
    ProfileFolder folder(int(state.range(0)));
    BenchHost host(folder.path());
    for (auto _ : state) {
        OptsDialog dialog(&host);
        benchmark::DoNotOptimize(&dialog);
    }
    shutdownStandardSpaces();
}
BENCHMARK(OpenOptionsDialog)->ArgName("files")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
