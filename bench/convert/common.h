#pragma once

// What the whole-file rows of convert_bench share: one temporary folder and
// settings file with the program's factory defaults, the sample chart's
// pixels at 24 megapixels, a clock, the phase counters, and one job through
// processJob on the calling thread as a task of the pool runs it. Each file
// type's rows live in a file of their own (jpeg.cpp, png.cpp, ...) and name
// their benchmarks after the type (JpegFile, PngFile, ...).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace convertbench {

// The sample chart at 24 megapixels, the size of a current camera's photo.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

// The chart's 8-bit RGB pixels at kWidth x kHeight, made once.
const std::vector<uint8_t>& chartPixels();

// A path inside the benchmark's temporary folder (made once, removed at
// exit); its folder exists.
QString benchPath(const QString& relative);
// Writes bytes to benchPath(relative) and returns the path; ends the
// program when it cannot.
QString writeBenchFile(const QString& relative, const QByteArray& bytes);
// The destination of a source: "out/" and its file name.
QString destinationOf(const QString& source);

// The settings every job reads: the factory defaults, then the given keys.
// Keys set by one row stay for the next: each row sets what it measures.
QSettings* configure(std::initializer_list<std::pair<const char*, QVariant>> values);

// One job of source through processJob per iteration; megapixels (of the
// source) per second of the whole job in the "MP/s" counter. Skips with the
// job's message when it does not end Done.
void runFileJobs(benchmark::State& state, const QString& source, double megapixels = kMegapixels);

using Clock = std::chrono::steady_clock;
inline double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Time spent in each phase of a conversion, summed over the iterations.
struct PhaseTimes {
    double link = 0;  // making the transform
    double decode = 0;
    double transform = 0;
    double encode = 0;
};

// The per-iteration milliseconds of each phase, each phase's share of the
// whole and the megapixels per second.
void reportPhases(benchmark::State& state, const PhaseTimes& total, double megapixels = kMegapixels);

}  // namespace convertbench
