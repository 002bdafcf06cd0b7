// Whole files through the program's conversion road, one file type per
// source file of this folder. The conversion support starts once, as the
// program starts it.
#include "convert/startup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!startConversionSupport()) {
        std::fprintf(stderr, "convert_bench: the colour set-up failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopConversionSupport();
    return 0;
}
