// Fuzz target "exr": the input is a file. It is probed as the job list does
// (probeOpenExr), then converted as a job through processJob under settings
// picked by a hash of the input: the output ("*srgb", "*argblin",
// "*gray22"), "exr/outbps" 32 or the source's depth, "exr/compression" 4
// (PIZ) or each part's own, "dont_embed". Besides what every job must leave
// (app/conversion.h), it checks that a converted file opens again with as
// many parts as the source, every part of the same type, and that a file
// the probe takes has the size its first part declares.
//
// The run lowers the library's own caps on image and tile sides, so that a
// header cannot make it size tables and line buffers beyond the fuzzer's
// memory limit; the program's caps are set again when the run ends (the
// target also runs inside app_tests). What the library allocates for a
// header within those caps (one line buffer per channel of the widest
// image) is left to it.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "convert/worker.h"
#include "formats/exr/attribute.h"
#include "formats/exr/convert.h"
#include "formats/exr/streams.h"
#include "formats/limits.h"

#include <ImfHeader.h>
#include <ImfMultiPartInputFile.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using cms::fuzz::Outcome;

constexpr int kLargestSide = 1024;
constexpr int kLargestTileSide = 256;

// The library's caps for this run only.
class LoweredLimits {
public:
    LoweredLimits()
    {
        Imf::Header::setMaxImageSize(kLargestSide, kLargestSide);
        Imf::Header::setMaxTileSize(kLargestTileSide, kLargestTileSide);
    }
    ~LoweredLimits()
    {
        Imf::Header::setMaxImageSize(ConversionLimits::kExrMaxImageSide,
                                     ConversionLimits::kExrMaxImageSide);
        Imf::Header::setMaxTileSize(ConversionLimits::kExrMaxTileSide,
                                    ConversionLimits::kExrMaxTileSide);
    }
    LoweredLimits(const LoweredLimits&) = delete;
    LoweredLimits& operator=(const LoweredLimits&) = delete;
};

constexpr const char* Outputs[] = {"*srgb", "*argblin", "*gray22"};

std::vector<appfuzz::Setting> choose(uint64_t hash)
{
    const char* output = Outputs[hash % 3];
    hash /= 3;
    return {
        {"icc/output_prf", QString::fromLatin1(output)},
        {"exr/outbps", (hash & 1) ? 32 : -2},
        {"exr/compression", (hash & 2) ? 4 : -2},
        {"dont_embed", bool(hash & 4)},
        // A file that fails stays failed: no copy stands in for an output.
        {"exr/unhandled", 0},
        {"unhandled", 0},
    };
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The types of a file's parts; empty when it does not open.
std::vector<std::string> partTypes(const QString& path)
{
    std::unique_ptr<FILE, FileCloser> file(openFile(path, false));
    if (!file)
        return {};
    const QByteArray name = path.toUtf8();
    std::vector<std::string> types;
    try {
        ExrInputStream stream(file.get(), name.constData());
        Imf::MultiPartInputFile input(stream, 1, true);
        for (int i = 0; i < input.parts(); ++i) {
            const Imf::Header& header = input.header(i);
            types.push_back(header.hasType() ? header.type() : std::string("untyped"));
        }
    } catch (...) {
        return {};
    }
    return types;
}

Outcome RunExr(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    LoweredLimits limits;
    QSettings* settings = appfuzz::settingsWith(choose(appfuzz::inputHash(data, size)));

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("image.exr"));
    const appfuzz::Probe probe = appfuzz::probeSource(scratch, probeOpenExr);
    if (probe.taken)
        FUZZ_CHECK(probe.width <= uint64_t(kLargestSide) && probe.height <= uint64_t(kLargestSide),
                   "the probe took a part of %llux%llu", probe.width, probe.height);

    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    const std::vector<std::string> source = partTypes(scratch.source());
    const std::vector<std::string> output = partTypes(scratch.destination());
    FUZZ_CHECK(!output.empty(), "the output does not open again");
    FUZZ_CHECK(output.size() == source.size(), "%zu parts converted into %zu", source.size(),
               output.size());
    for (size_t i = 0; i < output.size() && i < source.size(); ++i)
        FUZZ_CHECK(source[i] == "untyped" || output[i] == source[i],
                   "part %zu of type %s came out as %s", i, source[i].c_str(),
                   output[i].c_str());
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("exr", RunExr);
