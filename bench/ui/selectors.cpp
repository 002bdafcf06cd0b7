// One scan of a profile selector: the keywords the options dialog offers,
// then a folder of profile files, each opened, asked and read as an entry.
// The options dialog's construction scans seven selectors.
#include "profilefolder.h"

#include "ui/options/optsdialog.h"
#include "ui/profileselector.h"

#include <benchmark/benchmark.h>

namespace {

void ScanProfiles(benchmark::State& state)
{
    const int files = int(state.range(0));
    ProfileFolder folder(files);
    ICCProfileSelector selector(int(ProfileSelectorKind::OutputProfiles),
                                ColorSpaceBit::Gray | ColorSpaceBit::Rgb, QStringLiteral("Destination space:"),
                                OptsDialog::builtinKeywords(), true);
    selector.select(folder.path(), QStringLiteral("*srgb"));
    for (auto _ : state) {
        selector.scanProfiles();
        benchmark::DoNotOptimize(selector.listedEntries().size());
    }
    state.counters["entries"] = double(selector.listedEntries().size());
}
BENCHMARK(ScanProfiles)->ArgName("files")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
