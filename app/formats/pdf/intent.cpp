/*
 * Turns an output profile into the document's output intent. The profile's bytes are opened only
 * long enough to read the description and the colour space; the same bytes then become the
 * embedded stream. Every check that can refuse the profile comes before the first object is added,
 * so a false return leaves the document as it was.
 */
#include "formats/pdf/intent.h"

#include "settings/profiles.h"

#include "engine.h"

#include <QByteArray>

#include <memory>
#include <string>

using namespace cms;

namespace pdf {

namespace {

// The International Color Consortium's registry of characterisations.
constexpr char kRegistry[] = "http://www.color.org";

struct Space {
    ColorSpaceCode space;
    int channels;
    const char* alternate;
};

// The colour space read from the profile picks the row, and the row supplies what the stream's
// dictionary must say about it: a CMYK profile gets /N 4 and /Alternate /DeviceCMYK. A space
// without a row is refused.
constexpr Space kSpaces[] = {
    {SpaceSig::Gray, 1, "/DeviceGray"},
    {SpaceSig::Rgb, 3, "/DeviceRGB"},
    {SpaceSig::Cmyk, 4, "/DeviceCMYK"},
};

// The profile's English (US) description, as UTF-8.
std::string descriptionOf(ProfileHandle* profile)
{
    // Called without a buffer, this returns the size needed in bytes, terminator included. "ABC"
    // takes 8 bytes, so text gets four units and the last one is dropped after the read.
    const uint32_t bytes =
        ReadInfoTextWide(profile, InfoText::Description, "en", "US", nullptr, 0);
    if (bytes < 2)
        return std::string();
    std::u16string text(bytes / 2, u'\0');
    ReadInfoTextWide(profile, InfoText::Description, "en", "US", text.data(), bytes);
    text.resize(text.size() - 1);
    return QString::fromStdU16String(text).toStdString();
}

}  // namespace

bool embedOutputIntent(QSettings* settings, QPDF& document, const QString& outputProfilePath)
{
    QByteArray bytes;
    if (!embeddedProfileBytes(settings, outputProfilePath, bytes) || bytes.isEmpty())
        return false;
    ProfileHandle* profile = OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size()));
    if (!profile)
        return false;
    const std::string description = descriptionOf(profile);
    const ColorSpaceCode colorSpace = GetProfileColorSpace(profile);
    CloseProfileHandle(profile);
    const Space* space = nullptr;
    for (const Space& s : kSpaces) {
        if (s.space == colorSpace)
            space = &s;
    }
    if (!space)
        return false;

    QPDFObjectHandle stream =
        document.newStream(std::string(bytes.constData(), size_t(bytes.size())));
    stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(space->channels));
    stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(space->alternate));

    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
    intent.replaceKey("/Info", QPDFObjectHandle::newUnicodeString(description));
    intent.replaceKey("/OutputConditionIdentifier",
                      QPDFObjectHandle::newUnicodeString(description));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newUnicodeString(kRegistry));
    intent.replaceKey("/DestOutputProfile", stream);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(intent);
    // Replaces the whole array, so intents the document had before are no longer listed.
    document.getRoot().replaceKey("/OutputIntents", intents);
    return true;
}

}  // namespace pdf
