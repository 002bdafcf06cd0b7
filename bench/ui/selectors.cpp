// One scan of a profile selector: the keywords the options dialog offers,
// then a folder of profile files, each opened, asked and read as an entry.
// The options dialog's construction scans seven selectors.
#include "color/entryfixtures.h"
#include "ui/profileselector.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The keywords of the options dialog's output and default-input selectors.
const QStringList kDialogKeywords{
    QStringLiteral("*srgb"),     QStringLiteral("*argb"),     QStringLiteral("*colormatchrgb"),
    QStringLiteral("*applergb"), QStringLiteral("*srgblin"),  QStringLiteral("*argblin"),
    QStringLiteral("*prophoto"), QStringLiteral("*prophotolin"), QStringLiteral("*bt2020"),
    QStringLiteral("*ecirgb"),   QStringLiteral("*oprgb"),    QStringLiteral("*dcip3"),
    QStringLiteral("*gray10"),   QStringLiteral("*gray18"),   QStringLiteral("*gray22"),
    QStringLiteral("*gray30")};

// A folder of count profiles: the fixtures' profiles (RGB, Gray, CMYK,
// links, abstract ones, one of several languages) in turn.
class ProfileFolder {
public:
    explicit ProfileFolder(int count)
    {
        int written = 0;
        for (int i = 0; written < count; ++i) {
            const entrytest::Fixture& fixture = entrytest::fixtures()[size_t(i) % entrytest::fixtures().size()];
            if (fixture.description.isEmpty() || fixture.fileName.endsWith(QLatin1String(".txt")))
                continue;
            QFile file(dir_.filePath(QStringLiteral("profile%1_%2").arg(written, 3, 10, QLatin1Char('0')).arg(fixture.fileName)));
            if (!file.open(QIODevice::WriteOnly) || file.write(fixture.bytes) != fixture.bytes.size())
                std::fprintf(stderr, "ui_bench: cannot write %s\n", qPrintable(file.fileName()));
            ++written;
        }
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

void ScanProfiles(benchmark::State& state)
{
    const int files = int(state.range(0));
    ProfileFolder folder(files);
    ICCProfileSelector selector(int(ProfileSelectorKind::OutputProfiles),
                                ColorSpaceBit::Gray | ColorSpaceBit::Rgb, QStringLiteral("Destination space:"),
                                kDialogKeywords, true);
    selector.select(folder.path(), QStringLiteral("*srgb"));
    for (auto _ : state) {
        selector.scanProfiles();
        benchmark::DoNotOptimize(selector.listedEntries().size());
    }
    state.counters["entries"] = double(selector.listedEntries().size());
}
BENCHMARK(ScanProfiles)->ArgName("files")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
