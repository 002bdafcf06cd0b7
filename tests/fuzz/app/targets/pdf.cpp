// Fuzz target "pdf": the input is a file, converted as a job through
// processJob under settings picked by a hash of the input: the output space
// ("*swop", "*srgb", "*gray22"), JPEG for every converted image or the
// source's compression, linearised or not, unreferenced resources purged or
// not, the document information removed or not. Besides what every job must
// leave (app/conversion.h), a converted document must open again in qpdf,
// and every Separation array of a colour of the "*named" list in it must
// have been rewritten: the output's device space and a calculator (Type 4)
// function stream that qpdf reads, with /Domain [0 1] and a /Range of two
// numbers for each output channel.
#include "app/conversion.h"
#include "fuzz_support.h"

#include "color/profiles.h"
#include "formats/pdf/spot.h"

#include "engine.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QString>

#include <exception>
#include <set>
#include <string>
#include <vector>

namespace {

using cms::fuzz::Outcome;

struct Output {
    const char* profile;
    const char* deviceSpace;
    int channels;
};
constexpr Output Outputs[] = {
    {"*swop", "/DeviceCMYK", 4}, {"*srgb", "/DeviceRGB", 3}, {"*gray22", "/DeviceGray", 1}};

struct Choice {
    const Output* output;
    std::vector<appfuzz::Setting> settings;
};

Choice choose(uint64_t hash)
{
    // The press output costs several times the others (a profile of 860 KB
    // opened, linked and embedded for every document): one input in eight
    // takes it, so that a minute tries enough inputs.
    const uint64_t pick = hash % 8;
    hash /= 8;
    const Output& output = Outputs[pick == 0 ? 0 : 1 + pick % 2];
    return {&output,
            {
                {"icc/output_prf", QString::fromLatin1(output.profile)},
                {"pdf/compression", hash & 1 ? 1 : -2},
                {"pdf/linearize", bool(hash & 2)},
                {"pdf/purge", bool(hash & 4)},
                {"remove_info", bool(hash & 8)},
                // A file that fails stays failed: no copy stands in for an output.
                {"pdf/unhandled", 0},
                {"unhandled", 0},
            }};
}

// The colorants of the "*named" list, as the converter keys them.
const std::set<std::string>& namedColorants()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        cms::ProfileHandle* srgb = openProfile(QStringLiteral("*srgb"));
        cms::ProfileHandle* named = openProfile(QStringLiteral("*named"));
        {
            pdf::NamedColorMapper mapper(srgb);
            pdf::loadNamedColors(mapper, named);
            for (const auto& [name, lab] : mapper.names)
                found.insert(name);
        }
        cms::CloseProfileHandle(named);
        cms::CloseProfileHandle(srgb);
        FUZZ_CHECK(!found.empty(), "no named colours");
        return found;
    }();
    return names;
}

bool isNumbers(QPDFObjectHandle array, const std::vector<double>& expected)
{
    if (!array.isArray() || array.getArrayNItems() != int(expected.size()))
        return false;
    for (int i = 0; i < array.getArrayNItems(); ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber() || item.getNumericValue() != expected[size_t(i)])
            return false;
    }
    return true;
}

void checkSeparation(QPDFObjectHandle& array, const Output& output)
{
    const std::string name = array.getArrayItem(1).getName();
    if (!namedColorants().count(name) || name == "/All" || name == "/Black" || name == "/None")
        return;
    FUZZ_CHECK(array.getArrayItem(2).isNameAndEquals(output.deviceSpace),
               "the spot colour %s was not given %s: %s", name.c_str(), output.deviceSpace,
               array.unparse().c_str());
    QPDFObjectHandle function = array.getArrayItem(3);
    FUZZ_CHECK(function.isStream(), "the spot colour %s has no function stream", name.c_str());
    if (!function.isStream())
        return;
    QPDFObjectHandle dictionary = function.getDict();
    FUZZ_CHECK(dictionary.getKey("/FunctionType").isInteger() &&
                   dictionary.getKey("/FunctionType").getIntValue() == 4,
               "the function of %s is no calculator", name.c_str());
    FUZZ_CHECK(isNumbers(dictionary.getKey("/Domain"), {0, 1}), "the domain of %s: %s",
               name.c_str(), dictionary.getKey("/Domain").unparse().c_str());
    std::vector<double> range;
    for (int i = 0; i < output.channels; ++i)
        range.insert(range.end(), {0, 1});
    FUZZ_CHECK(isNumbers(dictionary.getKey("/Range"), range), "the range of %s: %s",
               name.c_str(), dictionary.getKey("/Range").unparse().c_str());
    std::shared_ptr<Buffer> data = function.getStreamData(qpdf_dl_all);
    const std::string program(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    FUZZ_CHECK(program.size() > 2 && program.front() == '{' && program[program.size() - 2] == '\n' &&
                   program.back() == '}',
               "the program of %s: %s", name.c_str(), program.c_str());
}

void checkOutput(const QString& path, const Output& output)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(path.toUtf8().constData());
        (void)QPDFPageDocumentHelper(document).getAllPages();
        pdf::forEachArray(document, [&](QPDFObjectHandle& array) {
            if (pdf::isSeparationArray(array))
                checkSeparation(array, output);
            return true;
        });
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, "the output does not read again: %s", e.what());
    }
}

Outcome RunPdf(const uint8_t* data, size_t size)
{
    appfuzz::startProgram();
    const Choice choice = choose(appfuzz::inputHash(data, size));
    QSettings* settings = appfuzz::settingsWith(choice.settings);

    appfuzz::ScratchJob scratch(data, size, QStringLiteral("document.pdf"));
    const TransformJobState& job = scratch.run(settings);
    if (job.status() != JobStatus::Done)
        return Outcome::Rejected;
    checkOutput(scratch.destination(), *choice.output);
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("pdf", RunPdf);
