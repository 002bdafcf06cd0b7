/*
 * Finds the Separation arrays of a document and gives those with a known colorant a new alternate
 * space and tint function. A cheap search runs first, so that the transform and the named-colour
 * profile are made only when there is something to look up. The mapper then carries the transform,
 * the colour table and the output space through the rewrite. Each known Lab value is converted
 * once per array, turned into factors between 0 and 1 and printed into a small calculator program.
 * The arrays are changed in place through their handles, which share the document's objects.
 */
#include "formats/pdf/spot.h"

#include "formats/pdf/exception.h"
#include "formats/pdf/image.h"
#include "convert/job.h"
#include "settings/profiles.h"

#include <QString>

#include <algorithm>
#include <functional>

using namespace cms;

namespace pdf {

namespace {

// The engine's floating-point samples of one pixel, whatever the output's
// channel count.
constexpr int kMaxChannels = 15;

const char kUnsupportedSpace[] = "Spot color cannot be specified in current device space";

struct OutputSpace {
    ColorSpaceCode space;
    const char* deviceSpace;
    int channels;
    bool subtractive;  // CMYK: the engine gives percent, zero is no ink
    const char* program;
};

// The programs take the tint t on the stack and leave the components.
constexpr OutputSpace kOutputSpaces[] = {
    {SpaceSig::Gray, "/DeviceGray", 1, false, "{  %f mul 1 exch sub\n}"},
    {SpaceSig::Rgb, "/DeviceRGB", 3, false,
     "{  dup %f mul 1 exch sub\nexch dup %f mul 1 exch sub exch %f mul 1 exch sub\n}"},
    {SpaceSig::Cmyk, "/DeviceCMYK", 4, true,
     "{  dup %f mul\nexch dup %f mul exch dup %f mul exch %f mul\n}"},
};

// Also serves as the check of the output space: callers ask for the row before they change
// anything, so the exception leaves the document alone. The reference points into the constant
// table and stays valid.
const OutputSpace& outputSpaceOf(ColorSpaceCode space)
{
    for (const OutputSpace& o : kOutputSpaces) {
        if (o.space == space)
            return o;
    }
    throw Exception(QString::fromLatin1(kUnsupportedSpace), JobError::UnsupportedVariant);
}

// The factor of one component, held to the function's range 0..1 (a named
// colour out of the output's gamut may convert beyond it).
double factorOf(const OutputSpace& o, double value)
{
    // The programs multiply the tint by this factor, and those for gray and RGB then subtract the
    // product from 1. A CMYK value of 40 gives 0.4. An RGB value of 0.8 gives 0.2, so full tint
    // yields 0.8 again and half tint 0.9. An RGB value of 1.2 is held to 1 and gives 0, which is
    // white at every tint.
    double v = o.subtractive ? value / 100.0 : value;
    if (!(v >= 0))  // NaN too
        v = 0;
    v = std::min(v, 1.0);
    return o.subtractive ? v : 1.0 - v;
}

// The colorant of a Separation array that a spot colour can stand for.
bool isSpotColorant(const std::string& name)
{
    return name != "/All" && name != "/Black" && name != "/None";
}

}  // namespace

// Walks with an explicit stack instead of recursion, so deep nesting costs heap and not call
// stack. An array is visited before its children are read, so children put in by visit are walked
// too.
void forEachArray(QPDF& document, const std::function<bool(QPDFObjectHandle&)>& visit)
{
    std::vector<QPDFObjectHandle> pending;
    for (QPDFObjectHandle& object : document.getAllObjects()) {
        pending.push_back(object);
        while (!pending.empty()) {
            QPDFObjectHandle item = pending.back();
            pending.pop_back();
            auto enqueue = [&](QPDFObjectHandle child) {
                // Indirect children are skipped because getAllObjects lists them on their own.
                // This keeps an array from being visited once per reference, and it ends the walk
                // where objects refer to each other in a circle.
                if (!child.isIndirect() && (child.isArray() || child.isDictionary()))
                    pending.push_back(child);
            };
            if (item.isArray()) {
                if (!visit(item))
                    return;
                for (QPDFObjectHandle& child : item.getArrayAsVector())
                    enqueue(child);
            } else if (item.isDictionary()) {
                for (auto& [key, child] : item.getDictAsMap())
                    enqueue(child);
            } else if (item.isStream()) {
                enqueue(item.getDict());
            }
        }
    }
}

bool isSeparationArray(QPDFObjectHandle array)
{
    if (!array.isArray() || array.getArrayNItems() != 4 ||
        !array.getArrayItem(0).isNameAndEquals("/Separation") ||
        !array.getArrayItem(1).isName())
        return false;
    QPDFObjectHandle alternate = array.getArrayItem(2);
    QPDFObjectHandle function = array.getArrayItem(3);
    // A tint function may be a stream or a plain dictionary, and both keep /FunctionType in a
    // dictionary.
    QPDFObjectHandle functionDictionary = function.isStream() ? function.getDict() : function;
    return (alternate.isName() || alternate.isArray()) && functionDictionary.isDictionary() &&
           functionDictionary.getKey("/FunctionType").isInteger();
}

// Builds a temporary Lab profile as the source of the transform. An output profile that is null,
// has no usable pixel format or has more than kMaxChannels channels leaves transform null and ends
// in the exception. The channel limit matters because rewriteSeparation converts into a fixed
// buffer of that many doubles.
NamedColorMapper::NamedColorMapper(ProfileHandle* output)
{
    ProfileHandle* lab = BuildLabV4Profile(nullptr);
    const uint32_t labFormat =
        PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) | PixelFormat::Float;
    const uint32_t outputFormat = output ? PixelFormatForProfile(output, 8, 1) : 0;
    if (lab && outputFormat && FormatChannels(outputFormat) <= kMaxChannels)
        transform = NewTwoProfileTransform(lab, labFormat, output, outputFormat,
                                           RenderingIntent::AbsoluteColorimetric,
                                           TransformFlag::NoOptimization);
    // Closed before the check, so the Lab profile is released on the throwing path as well; the
    // transform does not need it once made.
    CloseProfileHandle(lab);
    if (!transform)
        throw Exception(QStringLiteral("Unsupported color transform"),
                        JobError::CannotCreateTransform);
    outputSpace = GetProfileColorSpace(output);
}

NamedColorMapper::~NamedColorMapper()
{
    FreeTransform(transform);
}

void rewriteSpotColors(QSettings* settings, QPDF& document, ProfileHandle* output)
{
    if (!hasSpotColors(document))
        return;
    NamedColorMapper mapper(output);
    // The profile is needed only while the names are loaded, since the mapper keeps Lab values of
    // its own.
    const OwnedProfile named(defaultInputProfile(settings, 2));
    loadNamedColors(mapper, named.get());
    mapSpotColors(mapper, document);
}

bool hasSpotColors(QPDF& document)
{
    bool found = false;
    forEachArray(document, [&](QPDFObjectHandle& array) {
        found = isSeparationArray(array) && isSpotColorant(array.getArrayItem(1).getName());
        // Returning false ends the walk at the first match, so found keeps its true value and is
        // not overwritten by a later array.
        return !found;
    });
    return found;
}

void loadNamedColors(NamedColorMapper& mapper, ProfileHandle* namedProfile)
{
    mapper.names.clear();
    // The list belongs to the profile and is not freed here, so the profile has to stay open
    // throughout the loop.
    const auto* list =
        namedProfile ? static_cast<const NamedColorList*>(LoadTag(namedProfile, TagSig::NamedColor2))
                     : nullptr;
    const uint32_t count = CountNamedColors(list);
    for (uint32_t i = 0; i < count; ++i) {
        char name[NamedColorNameSize];
        char prefix[NamedColorAffixSize];
        char suffix[NamedColorAffixSize];
        uint16_t pcs[3];
        if (!GetNamedColor(list, i, name, prefix, suffix, pcs, nullptr))
            continue;
        // Builds the key in the form getName returns, with the leading slash. Prefix "X", name
        // "185" and suffix "C" give "/X 185 C"; without prefix and suffix the key is "/185". The
        // match is exact, case and blanks included.
        std::string key = "/";
        if (prefix[0])
            key += std::string(prefix) + " ";
        key += name;
        if (suffix[0])
            key += " " + std::string(suffix);
        LabColor lab;
        EncodedV2ToLab(&lab, pcs);
        mapper.names[key] = lab;
    }
}

void mapSpotColors(NamedColorMapper& mapper, QPDF& document)
{
    // Collected first: the rewrite adds objects to the document.
    std::vector<QPDFObjectHandle> separations;
    forEachArray(document, [&](QPDFObjectHandle& array) {
        if (isSeparationArray(array))
            separations.push_back(array);
        return true;
    });
    for (QPDFObjectHandle& array : separations) {
        const std::string name = array.getArrayItem(1).getName();
        auto found = mapper.names.find(name);
        // The colorant is tested here as well, so a list that has an entry called Black still
        // leaves /Black separations alone.
        if (found != mapper.names.end() && isSpotColorant(name))
            rewriteSeparation(document, array, name, mapper.outputSpace, mapper.transform,
                              found->second);
    }
}

void rewriteSeparation(QPDF& document, QPDFObjectHandle array, const std::string& name,
                       ColorSpaceCode outputSpace, Transform* transform, const LabColor& lab)
{
    const OutputSpace& o = outputSpaceOf(outputSpace);
    const double in[3] = {lab.L, lab.a, lab.b};
    double out[kMaxChannels] = {};
    ApplyTransform(transform, in, out, 1);
    // The function is complete before the first setArrayItem, so an exception from any earlier
    // step leaves the array with its old alternate and function.
    QPDFObjectHandle function = makeTintFunction(document, outputSpace, out);
    array.setArrayItem(1, QPDFObjectHandle::newName(name));
    array.setArrayItem(2, QPDFObjectHandle::newName(o.deviceSpace));
    array.setArrayItem(3, function);
}

std::string tintProgram(ColorSpaceCode outputSpace, const double values[])
{
    const OutputSpace& o = outputSpaceOf(outputSpace);
    std::string text;
    int next = 0;
    // Each %f in the template takes the next value in channel order, so a template must hold as
    // many of them as its row has channels. All other characters are copied as they are.
    for (const char* p = o.program; *p; ++p) {
        if (p[0] == '%' && p[1] == 'f') {
            // Adding 0.0 turns a negative zero into a plain one, which would otherwise print as
            // "-0.000000".
            text += QString::number(factorOf(o, values[next++]) + 0.0, 'f', 6).toStdString();
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

QPDFObjectHandle makeTintFunction(QPDF& document, ColorSpaceCode outputSpace,
                                  const double values[])
{
    const OutputSpace& o = outputSpaceOf(outputSpace);
    const std::string program = tintProgram(outputSpace, values);
    QPDFObjectHandle function = document.newStream(program);
    QPDFObjectHandle dictionary = function.getDict();
    dictionary.replaceKey("/Domain", makeNumberArray({0, 1}));
    dictionary.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
    // One 0 1 pair for each output component: a CMYK function gets eight numbers. A calculator
    // function must have a /Range, and its length tells the reader how many results to expect.
    std::vector<double> range;
    for (int i = 0; i < o.channels; ++i) {
        range.push_back(0);
        range.push_back(1);
    }
    dictionary.replaceKey("/Range", makeNumberArray(range));
    dictionary.replaceKey("/Length", QPDFObjectHandle::newInteger(int64_t(program.size())));
    return function;
}

QPDFObjectHandle makeNumberArray(const std::vector<double>& values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    // Six decimals at most, with trailing zeros trimmed, so 1 is written without a fraction.
    for (double v : values)
        array.appendItem(QPDFObjectHandle::newReal(v, 6, true));
    return array;
}

}  // namespace pdf
