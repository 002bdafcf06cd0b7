/*
 * Decides whether a PDF image can be converted and works out what the transform needs for it.
 * analyseImage takes a profile and a sample format from the colour space, by the device table or
 * through profileForColorSpaceArray, checks /Decode and the sizes, and fills an ImageAnalysis at
 * the end. rewriteImageDictionary then describes the converted samples in the dictionary, so it
 * must run after the analysis, which needs the source's entries. What cannot be honoured comes
 * back as null or false, and registerPageImages then leaves the image as it is.
 */
#include "formats/pdf/image.h"

#include "formats/pdf/streamdata.h"

#include <qpdf/Pl_Count.hh>
#include <qpdf/Pl_Discard.hh>
#include "formats/limits.h"
#include "color/outputformat.h"
#include "settings/profiles.h"
#include "settings/settings.h"

#include <cstdio>
// After <cstdio>: the JPEG library's header needs FILE.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace cms;

namespace pdf {

namespace {

// The bytes of one Indexed lookup: 256 entries at most, whatever the
// stream holds.
constexpr uint64_t kMaxPaletteEntries = 256;

struct DeviceSpace {
    const char* name;
    uint32_t pixelSpace;
    uint32_t channels;
};

// Read in both directions: by name to find the format of source samples, and by pixel space to
// find the name that goes into a converted image's dictionary.
constexpr DeviceSpace kDeviceSpaces[] = {
    {"/DeviceGray", PixelSpace::Gray, 1},
    {"/DeviceRGB", PixelSpace::Rgb, 3},
    {"/DeviceCMYK", PixelSpace::Cmyk, 4},
};

// Null for whatever is not a name in the table; callers then try the object as a colour space
// array. The result points into the static table, so nobody frees it.
const DeviceSpace* deviceSpace(QPDFObjectHandle name)
{
    if (!name.isName())
        return nullptr;
    const std::string text = name.getName();
    for (const DeviceSpace& space : kDeviceSpaces) {
        if (text == space.name)
            return &space;
    }
    return nullptr;
}

// 16-bit samples in PDF are big-endian.
uint32_t withByteOrder(uint32_t format)
{
    return FormatBytes(format) == 2 ? format | PixelFormat::SwapBytes : format;
}

// The /Decode that leaves components in 0..1 as they are: three channels give 0 1 0 1 0 1.
std::vector<double> unitDecode(uint32_t channels)
{
    std::vector<double> decode;
    for (uint32_t i = 0; i < channels; ++i) {
        decode.push_back(0);
        decode.push_back(1);
    }
    return decode;
}

// The numbers of an array of exactly count numbers, else nothing.
bool numbersOf(QPDFObjectHandle array, int count, std::vector<double>& out)
{
    if (!array.isArray() || array.getArrayNItems() != count)
        return false;
    // From here on a failure can leave out partly filled, so callers give up on false instead of
    // using what is in it.
    out.clear();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber())
            return false;
        const double v = item.getNumericValue();
        if (!std::isfinite(v))
            return false;
        out.push_back(v);
    }
    return true;
}

// Compares with a small tolerance, because the numbers come from decimal text in the document and
// need not match a constant to the last bit.
bool sameNumbers(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    }
    return true;
}

// A Lab colour space: the engine's Lab identity profile on the space's
// white, and how a and b are read.
OwnedProfile labProfile(QPDFObjectHandle array, int bytes, ColorSpaceReading& out)
{
    QPDFObjectHandle dictionary = array.getArrayItem(1);
    if (!dictionary.isDictionary())
        return nullptr;
    std::vector<double> white;
    if (!numbersOf(dictionary.getKey("/WhitePoint"), 3, white) || white[0] <= 0 ||
        white[1] <= 0 || white[2] <= 0)
        return nullptr;
    // The range that PDF prescribes when /Range is absent. It differs from -128..127, so such a
    // space is marked as mapped below.
    std::vector<double> range{-100, 100, -100, 100};
    QPDFObjectHandle rangeEntry = dictionary.getKey("/Range");
    if (!rangeEntry.isNull() && !numbersOf(rangeEntry, 4, range))
        return nullptr;
    if (!(range[0] < range[1]) || !(range[2] < range[3]))
        return nullptr;

    const XyzColor whiteXyz{white[0], white[1], white[2]};
    XyYColor whiteXyY;
    XyzToXyY(&whiteXyY, &whiteXyz);
    OwnedProfile profile(BuildLabV4Profile(&whiteXyY));
    if (!profile)
        return nullptr;
    // -128..127 is how the engine reads 8- and 16-bit Lab itself.
    out.lab.mapped = !sameNumbers(range, {-128, 127, -128, 127});
    out.lab.aMin = range[0];
    out.lab.aMax = range[1];
    out.lab.bMin = range[2];
    out.lab.bMax = range[3];
    // The default /Decode of a Lab space follows its own range, so an image that spells out
    // exactly these numbers is still accepted. An inverted one is not, since 1 0 pairs have no
    // meaning for L, a and b.
    out.defaultDecode = {0, 100, range[0], range[1], range[2], range[3]};
    out.invertible = false;
    out.inputFormat = withByteOrder(PixelFormatForProfile(profile.get(), uint32_t(bytes), 0));
    return profile;
}

OwnedProfile iccProfile(QPDFObjectHandle array, int bytes, ColorSpaceReading& out)
{
    QPDFObjectHandle stream = array.getArrayItem(1);
    std::string data;
    // An empty profile is refused, and so is one whose decoded size reaches the limit, not just
    // one beyond it.
    if (!stream.isStream() ||
        !readDecoded(stream, ConversionLimits::kMaxEmbeddedBytes, data) || data.empty() ||
        data.size() >= ConversionLimits::kMaxEmbeddedBytes)
        return nullptr;
    OwnedProfile profile(OpenProfileFromMemory(data.data(), uint32_t(data.size())));
    if (!profile)
        return nullptr;
    const ColorSpaceCode space = GetProfileColorSpace(profile.get());
    const uint32_t format = PixelFormatForProfile(profile.get(), uint32_t(bytes), 0);
    if (format == 0)
        return nullptr;
    // /N must agree with the profile: samples of another count would be
    // read with the wrong stride.
    QPDFObjectHandle n = stream.getDict().getKey("/N");
    if (!n.isNull() && (!n.isInteger() || n.getIntValue() != int64_t(FormatChannels(format))))
        return nullptr;
    // A Lab profile gets the fixed -128..127 range for a and b. out.lab is left alone, so these
    // samples go to the engine without the mapping that a /Lab space may need.
    if (space == SpaceSig::Lab) {
        out.defaultDecode = {0, 100, -128, 127, -128, 127};
        out.invertible = false;
    } else {
        out.defaultDecode = unitDecode(FormatChannels(format));
        out.invertible = true;
    }
    out.inputFormat = withByteOrder(format);
    return profile;
}

// An Indexed space is read as its base space: the profile and the input format describe palette
// entries, while the image itself stores one index byte per pixel. A base that is Indexed again is
// refused, which also keeps the recursion through profileForColorSpaceArray one level deep.
OwnedProfile indexedProfile(QSettings* settings, QPDFObjectHandle array, ColorSpaceReading& out)
{
    if (array.getArrayNItems() != 4)
        return nullptr;
    QPDFObjectHandle base = array.getArrayItem(1);
    OwnedProfile profile;
    ColorSpaceReading entry;
    if (const DeviceSpace* device = deviceSpace(base)) {
        profile.reset(defaultInputProfile(settings, int(device->pixelSpace)));
        if (profile)
            entry.inputFormat = PixelFormatForProfile(profile.get(), 1, 0);
    } else if (base.isArray() && base.getArrayNItems() >= 1 &&
               !base.getArrayItem(0).isNameAndEquals("/Indexed")) {
        // Palette entries have one byte per component, whatever the image's own depth, hence the
        // 1.
        profile = profileForColorSpaceArray(settings, base, 1, entry);
    }
    if (!profile || entry.inputFormat == 0)
        return nullptr;

    // With an RGB base an entry takes 3 bytes and the limit is 256 x 3 = 768; a longer lookup
    // string is cut to that.
    const uint64_t entryBytes = FormatChannels(entry.inputFormat);
    const uint64_t limit = kMaxPaletteEntries * entryBytes;
    QPDFObjectHandle lookup = array.getArrayItem(3);
    std::string palette;
    if (lookup.isString()) {
        palette = lookup.getStringValue();
        if (palette.size() > limit)
            palette.resize(size_t(limit));
    } else if (lookup.isStream()) {
        if (!readDecoded(lookup, limit, palette))
            return nullptr;
    } else {
        return nullptr;
    }
    // Drops an incomplete last entry: 10 bytes of RGB leave 9, three entries. A lookup shorter
    // than one entry becomes empty and is refused.
    palette.resize(size_t(palette.size() / entryBytes * entryBytes));
    if (palette.empty())
        return nullptr;

    out.inputFormat = entry.inputFormat;
    out.indexed = true;
    out.palette = std::move(palette);
    // The base may be a Lab space with its own range, and its palette entries then need the same
    // mapping as direct samples.
    out.lab = entry.lab;
    // The stored samples are indices, so the default maps them to 0..255 and not to 0..1.
    // Inverting would pick other entries instead of inverting colours, so it is not offered.
    out.defaultDecode = {0, 255};
    out.invertible = false;
    return profile;
}

}  // namespace

// Reads an integer or a real as a whole number, dropping the fraction. Any other object, a missing
// entry included, counts as 0, which analyseImage refuses for sizes and depths.
int64_t numberValue(QPDFObjectHandle value)
{
    if (value.isInteger())
        return value.getIntValue();
    if (value.isReal()) {
        const double v = value.getNumericValue();
        // Held to the range before the conversion: a NaN or an enormous
        // real counts as nothing, or as the largest number.
        if (!(v == v))
            return 0;
        // Half the largest value leaves room for rounding: the maximum itself rounds up to 2^63 as
        // a double, which no longer fits an int64_t.
        const double limit = double(std::numeric_limits<int64_t>::max() / 2);
        return int64_t(std::clamp(v, -limit, limit));
    }
    return 0;
}

// Gives the first filter only, or an empty string if there is none. For [/FlateDecode /DCTDecode]
// the answer is /FlateDecode, so such an image does not count as JPEG when the source's
// compression is to be kept.
std::string flattenFilter(QPDFObjectHandle dictionary)
{
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() > 0)
        filter = filter.getArrayItem(0);
    return filter.isName() ? filter.getName() : std::string();
}

// Compares the size that a JPEG image claims with the number of bytes stored for it. Images
// without a /DCTDecode filter, or without a positive width and height, are not judged here and
// pass.
bool jpegDataPlausible(QPDFObjectHandle image)
{
    QPDFObjectHandle dictionary = image.getDict();
    QPDFObjectHandle filters = dictionary.getKey("/Filter");
    bool jpeg = filters.isNameAndEquals("/DCTDecode");
    if (filters.isArray()) {
        for (int i = 0; i < filters.getArrayNItems(); ++i)
            jpeg = jpeg || filters.getArrayItem(i).isNameAndEquals("/DCTDecode");
    }
    const int64_t width = numberValue(dictionary.getKey("/Width"));
    const int64_t height = numberValue(dictionary.getKey("/Height"));
    if (!jpeg || width <= 0 || height <= 0)
        return true;
    // The stored bytes counted, not kept: /Length may lie.
    Pl_Discard discard;
    Pl_Count count("stored JPEG data", &discard);
    image.pipeStreamData(&count, 0, qpdf_dl_none, true, false);
    const uint64_t bytes = uint64_t(std::max<qpdf_offset_t>(count.getCount(), 0));
    const uint64_t perByte = ConversionLimits::kMaxJpegPixelsPerByte;
    const uint64_t most = std::numeric_limits<uint64_t>::max();
    // Saturates instead of wrapping, so a huge stream cannot end up with a small budget.
    const uint64_t budget = bytes > most / perByte ? most : bytes * perByte;
    // Dividing avoids the product width x height, which could overflow. With a budget of 10500 and
    // a width of 1000, heights up to 10 pass. No stored bytes mean a budget of 0, which every
    // positive width exceeds.
    return uint64_t(width) <= budget && uint64_t(height) <= budget / uint64_t(width);
}

// Picks the reader by the family name in item 0. At least two items are required because the
// readers fetch item 1 without checking. The reading in out counts only when a profile is
// returned; other families give null.
OwnedProfile profileForColorSpaceArray(QSettings* settings, QPDFObjectHandle array, int bytes,
                                       ColorSpaceReading& out)
{
    if (!array.isArray() || array.getArrayNItems() < 2 || !array.getArrayItem(0).isName())
        return nullptr;
    const std::string family = array.getArrayItem(0).getName();
    if (family == "/Lab")
        return labProfile(array, bytes, out);
    if (family == "/ICCBased")
        return iccProfile(array, bytes, out);
    if (family == "/Indexed")
        return indexedProfile(settings, array, out);
    return nullptr;
}

// Runs every check on local values and fills out only when all have passed, so false leaves out
// untouched. The dictionary is only read.
bool analyseImage(QPDFObjectHandle dictionary, QSettings* settings, ProfileHandle* output,
                  ImageAnalysis& out)
{
    if (!dictionary.isDictionary() || numberValue(dictionary.getKey("/Length")) == 0 ||
        !dictionary.getKey("/Subtype").isNameAndEquals("/Image"))
        return false;
    const int64_t bits = numberValue(dictionary.getKey("/BitsPerComponent"));
    const std::string filter = flattenFilter(dictionary);

    int useDct = 0;
    switch (settingInt(settings, QStringLiteral("pdf/compression"))) {
    case 0:
        useDct = 0;
        break;
    case 1:
        useDct = 1;
        break;
    default:  // -2: the source's compression
        useDct = filter == "/DCTDecode" ? 1 : 0;
        break;
    }
    int outputBits = settingInt(settings, QStringLiteral("pdf/outbps"));
    // Only 8 and 16 bits can be written; anything else keeps the source's.
    if (outputBits != 8 && outputBits != 16)
        outputBits = -2;
    // A request for 16 bits outranks one for JPEG, which is written with 8-bit samples.
    if (outputBits == 16)
        useDct = 0;

    const int64_t width = numberValue(dictionary.getKey("/Width"));
    const int64_t height = numberValue(dictionary.getKey("/Height"));
    // Sides that fit 32 bits make the later casts lossless and keep width x height within 64 bits.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<uint32_t>::max() ||
        height > std::numeric_limits<uint32_t>::max())
        return false;

    // A colour-key mask and the matte colour of a soft mask are given in the
    // source's components: they would no longer match the converted ones.
    if (dictionary.getKey("/Mask").isArray())
        return false;
    QPDFObjectHandle softMask = dictionary.getKey("/SMask");
    if (softMask.isStream() && softMask.getDict().hasKey("/Matte"))
        return false;

    if (bits != 8 && bits != 16)
        return false;
    const int bytes = int(bits / 8);
    QPDFObjectHandle colorSpace = dictionary.getKey("/ColorSpace");
    OwnedProfile profile;
    ColorSpaceReading reading;
    if (const DeviceSpace* device = deviceSpace(colorSpace)) {
        profile.reset(defaultInputProfile(settings, int(device->pixelSpace)));
        // For device spaces the format follows from the table and the image's depth, so 8-bit
        // /DeviceRGB gives three one-byte channels and 16-bit samples get the swap flag.
        reading.inputFormat =
            withByteOrder(PixelFormat::ColorSpace(device->pixelSpace) |
                          PixelFormat::Channels(device->channels) | PixelFormat::Bytes(bytes));
        reading.defaultDecode = unitDecode(device->channels);
        reading.invertible = true;
    } else if (colorSpace.isArray()) {
        const bool indexed = colorSpace.getArrayNItems() > 0 &&
                             colorSpace.getArrayItem(0).isNameAndEquals("/Indexed");
        // Palette indices are handled as single bytes, so a 16-bit Indexed image stays as it is.
        if (indexed && bytes != 1)
            return false;
        profile = profileForColorSpaceArray(settings, colorSpace, bytes, reading);
    }
    if (!profile || reading.inputFormat == 0)
        return false;

    // /Decode: the default reads as it is, [1 0] for every channel inverts,
    // anything else would need a mapping of its own.
    uint32_t storedFormat = reading.inputFormat;
    QPDFObjectHandle decodeEntry = dictionary.getKey("/Decode");
    if (!decodeEntry.isNull()) {
        std::vector<double> decode;
        // The list must have a pair for each channel: two numbers for gray or Indexed, six for RGB
        // or Lab, eight for CMYK.
        if (!numbersOf(decodeEntry, int(reading.defaultDecode.size()), decode))
            return false;
        if (!sameNumbers(decode, reading.defaultDecode)) {
            std::vector<double> inverted;
            for (size_t i = 0; i < decode.size(); i += 2) {
                inverted.push_back(1);
                inverted.push_back(0);
            }
            if (!reading.invertible || !sameNumbers(decode, inverted))
                return false;
            // For RGB this is reached with 1 0 1 0 1 0. The flag carries over into inputFormat,
            // since a mapped Lab space is not invertible and was turned away just above.
            storedFormat |= PixelFormat::Inverted;
        }
    }

    // A Lab space with its own range cannot be handed over as stored: its samples are to reach the
    // transform as floating-point Lab. Otherwise the transform's input has the stored format.
    const uint32_t inputFormat =
        reading.lab.mapped ? PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) |
                                 PixelFormat::Float
                           : storedFormat;
    uint32_t outputFormat = outputPixelFormat(output, storedFormat, outputBits);
    if (outputFormat == 0)
        return false;
    // Byte order follows the output's own depth: a swap flag that came along from a 16-bit source
    // is cleared first, so 8-bit output does not keep it.
    outputFormat = withByteOrder(outputFormat & ~PixelFormat::SwapBytes);
    // The output can also have 16 bits because the source's depth was kept, which the test of the
    // setting further up does not catch.
    if (FormatBytes(outputFormat) == 2)
        useDct = 0;
    // The JPEG library's largest side.
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        useDct = 0;

    // Every buffer of the image (the stored samples, the expanded ones the
    // transform reads, the converted ones) must be within the limits.
    auto pixelBytes = [](uint32_t format) {
        return uint64_t(FormatChannels(format)) * FormatSampleSize(format);
    };
    // An index takes one byte although storedFormat describes a palette entry. An 8-bit RGB
    // palette image going to 8-bit CMYK needs 1, 3 and 4 bytes per pixel, so 4 is what gets
    // checked.
    const uint64_t storedBytes = reading.indexed ? 1 : pixelBytes(storedFormat);
    const uint64_t largest =
        std::max({storedBytes, pixelBytes(inputFormat), pixelBytes(outputFormat)});
    if (!ConversionLimits::imageWithinLimits(uint64_t(width), uint64_t(height), largest) ||
        !ConversionLimits::bufferWithinLimits(uint64_t(width) * uint64_t(height), largest))
        return false;

    out.storedFormat = storedFormat;
    out.inputFormat = inputFormat;
    out.outputFormat = outputFormat;
    // The profile changes owner here; registerPageImages moves it on into the list that stays
    // alive until the document is written.
    out.inputProfile = std::move(profile);
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    out.useDct = useDct;
    out.palette = std::move(reading.palette);
    out.lab = reading.lab;
    return true;
}

// Makes the dictionary describe the converted samples. The space name is looked up first, so an
// output that is not gray, RGB or CMYK returns false with nothing changed.
bool rewriteImageDictionary(QPDFObjectHandle image, QPDFObjectHandle dictionary,
                            uint32_t outputFormat, uint32_t width, uint32_t height)
{
    const char* space = nullptr;
    for (const DeviceSpace& device : kDeviceSpaces) {
        if (device.pixelSpace == FormatColorSpace(outputFormat))
            space = device.name;
    }
    if (!space)
        return false;
    // The size stays the same but is written as integers, also where the source gave reals.
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    // One byte per sample gives 8, two give 16.
    dictionary.replaceKey("/BitsPerComponent",
                          QPDFObjectHandle::newInteger(8 * FormatSampleSize(outputFormat)));
    dictionary.removeKey("/Metadata");
    // A /Decode was meant for the source's samples; left in place, an inverting one would be
    // applied to the converted colours too.
    dictionary.removeKey("/Decode");
    dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
    image.replaceDict(dictionary);
    return true;
}

}  // namespace pdf
