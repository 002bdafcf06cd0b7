#pragma once

// What the program's fuzz targets share: the program started once per
// process, settings files made from a short list of values, and one job run
// on the input's bytes in a scratch folder, with the rules every conversion
// keeps checked whatever the file type.
//
// The targets run in the fuzzer programs (fuzz_<name>, no Qt application of
// their own) and in app_tests (which has one and may have started the
// colour set-up already); both go through startProgram.

#include "convert/fileinfo.h"
#include "convert/job.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace appfuzz {

// Called at the start of every run: a Qt application object when there is
// none yet (with the data and configuration homes moved into the scratch
// folder, so that a run never touches the user's), then the conversions'
// start-up (startConversionSupport) unless the colour set-up runs already.
// A failure is a broken invariant.
void startProgram();

// FNV-1a of the bytes: what a target picks its settings by.
uint64_t inputHash(const uint8_t* data, size_t size);

struct Setting {
    const char* key;
    QVariant value;
};

// A settings file with the factory defaults and then the given values, in a
// workspace group as the program keeps them. Each distinct list is written
// once and kept for the rest of the process: a run only reads it.
QSettings* settingsWith(const std::vector<Setting>& values);

// One job on the input: the bytes as a file of the given name in a fresh
// source folder of the scratch directory, its destination of the same name
// in a fresh destination folder that does not exist yet (the job makes it).
class ScratchJob {
public:
    ScratchJob(const uint8_t* data, size_t size, const QString& fileName);
    ScratchJob(const ScratchJob&) = delete;
    ScratchJob& operator=(const ScratchJob&) = delete;

    QString source() const { return source_; }
    QString destination() const { return destination_; }

    // Runs the job through processJob on the calling thread, as the runner's
    // --calling-thread does, and checks what every conversion must leave:
    //  - the job ended Done or Failed, a failed job with a message;
    //  - the source holds the input's bytes and is alone in its folder;
    //  - a failed job left its destination folder empty or absent (no
    //    output, no temporary file), a done one left the destination there
    //    and nothing else.
    // The target checks the output itself.
    const TransformJobState& run(QSettings* settings);

private:
    const uint8_t* data_;
    size_t size_;
    QString source_;
    QString destination_;
    std::shared_ptr<TransformJobState> job_;
};

// The job list's look at a file through a converter's probe (probeJpeg,
// probePng, ...): whether it takes the file, and what it reports.
using ProbeFunction = ::ProbeFunction;
struct Probe {
    bool taken = false;
    uint pixelFormat = 0;
    quint64 width = 0;
    quint64 height = 0;
};
// Probes the job's source; a file the probe takes must have a size and a
// pixel format.
Probe probeSource(const ScratchJob& job, ProbeFunction probe);

}  // namespace appfuzz
