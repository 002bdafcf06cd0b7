/*
 * Reads a profile's class, version and descriptive texts into an entry, and decides whether a
 * profile belongs in a given selector. acceptsProfile works on a bit mask of colour spaces that
 * colorSpaceMask derives from the header. readProfileEntry gathers its texts through
 * profileInfoText and, for abstract profiles, parses the embedded 'targ' text to learn whether it
 * is an abstractor sheet. Profile handles stay open and remain the caller's throughout.
 */
#include "profileentry.h"

#include <QByteArray>

#include <cstring>

using namespace cms;

namespace {

// A hexadecimal digit 2..F: the channel count of the n-colour spaces.
bool isChannelDigit(char c)
{
    return (c >= '2' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A two-letter code for the engine, in the given case; shorter codes are
// padded with zeros, which the engine reads as "no code".
struct TwoLetters {
    char text[3] = {0, 0, 0};
    TwoLetters(const QString& code, bool capitals)
    {
        const QByteArray utf8 = (capitals ? code.toUpper() : code.toLower()).toUtf8();
        // Longer codes are cut: "eng" gives "en". The third byte stays zero and ends the string.
        for (qsizetype i = 0; i < 2 && i < utf8.size(); ++i)
            text[i] = utf8[i];
    }
};

// The 'targ' text as 8-bit characters: its length first, then the text, so
// the buffer is exactly as long as the tag's text.
QByteArray targetText(ProfileHandle* profile, const TwoLetters& language, const TwoLetters& country)
{
    const auto* text = static_cast<const MultiLocalizedUnicode*>(LoadTag(profile, TagSig::CharTarget));
    if (!text)
        return {};
    // A null buffer asks for the size, which counts the terminator; below 2 there is no text at
    // all. A text of 10 characters gives 11 here, and truncating to 11 - 1 restores 10.
    const uint32_t size = GetLocalizedAscii(text, language.text, country.text, nullptr, 0);
    if (size < 2)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const uint32_t copied = GetLocalizedAscii(text, language.text, country.text, bytes.data(), size);
    if (copied < 1)
        return {};
    bytes.truncate(qsizetype(copied - 1));
    return bytes;
}

}  // namespace

ColorSpaceMask colorSpaceMask(ColorSpaceCode space)
{
    switch (space) {
    case SpaceSig::Gray:
        return ColorSpaceBit::Gray;
    case SpaceSig::Rgb:
        return ColorSpaceBit::Rgb;
    case SpaceSig::Cmyk:
        return ColorSpaceBit::Cmyk;
    case SpaceSig::Lab:
        return ColorSpaceBit::Lab;
    default:
        break;
    }
    // The code holds four characters, the first in the top byte. Thus '6CLR' and 'MCH6' both count
    // as multi-colour, while '1CLR' gives 0, which matches no mask.
    const char letters[4] = {char(space >> 24), char(space >> 16), char(space >> 8), char(space)};
    const bool colors = isChannelDigit(letters[0]) && std::memcmp(letters + 1, "CLR", 3) == 0;
    const bool channels = std::memcmp(letters, "MCH", 3) == 0 && isChannelDigit(letters[3]);
    return colors || channels ? ColorSpaceBit::MultiColor : 0;
}

bool acceptsProfile(ProfileHandle* profile, ProfileSelectorKind kind, ColorSpaceMask space,
                    const QString& name)
{
    if (!profile)
        return false;
    const ProfileClass deviceClass = GetProfileDeviceClass(profile);
    // Named-colour and abstract selectors go by class alone; the space mask is not consulted for
    // them.
    switch (kind) {
    case ProfileSelectorKind::NamedColorProfiles:
        return deviceClass == ProfileClass::NamedColor;
    case ProfileSelectorKind::AbstractProfiles:
        return deviceClass == ProfileClass::Abstract;
    case ProfileSelectorKind::DeviceProfiles:
    case ProfileSelectorKind::OutputProfiles:
        break;
    default:
        return false;
    }

    // Holds for links too, as a test of their input side. An RGB to CMYK link therefore needs both
    // bits in the mask: RGB to pass here and CMYK at the link case.
    if ((colorSpaceMask(GetProfileColorSpace(profile)) & space) == 0)
        return false;
    switch (deviceClass) {
    case ProfileClass::Input:
    case ProfileClass::Output:
    case ProfileClass::ColorSpace:
        return true;
    case ProfileClass::Display:
        return (space & (ColorSpaceBit::Gray | ColorSpaceBit::Rgb)) != 0;
    case ProfileClass::Link: {
        if (kind != ProfileSelectorKind::OutputProfiles)
            return false;
        // A link's connection-space field is its output side.
        constexpr ColorSpaceMask outputs = ColorSpaceBit::Gray | ColorSpaceBit::Rgb |
                                           ColorSpaceBit::Cmyk | ColorSpaceBit::MultiColor;
        // Lab is left out of the outputs, so a link ending in Lab is refused even when the mask
        // contains Lab.
        return (colorSpaceMask(GetProfilePcs(profile)) & space & outputs) != 0;
    }
    case ProfileClass::Abstract:
        return kind == ProfileSelectorKind::OutputProfiles && name == QLatin1String("*lab");
    default:
        return false;
    }
}

QString profileInfoText(ProfileHandle* profile, uint32_t info, const QString& language,
                        const QString& country)
{
    if (!profile)
        return QString();
    const TwoLetters languageCode(language, false), countryCode(country, true);
    char16_t buffer[4096];
    // Both the buffer size and the result are in bytes: a result of 12 means 5 UTF-16 units and a
    // terminator, (12 - 2) / 2 = 5.
    const uint32_t bytes = ReadInfoTextWide(profile, info, languageCode.text, countryCode.text,
                                            buffer, sizeof buffer);
    if (bytes < 2)
        return QString();
    // The result counts the terminator; a text may also hold zero units of
    // its own, where it ends for us.
    qsizetype units = qsizetype((bytes - 2) / 2);
    for (qsizetype i = 0; i < units; ++i) {
        if (buffer[i] == 0) {
            units = i;
            break;
        }
    }
    return QString::fromUtf16(buffer, units).trimmed();
}

bool isAbstractorSheet(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    CgatsHandle* document = LoadCgatsMemory(nullptr, text.constData(), uint32_t(text.size()));
    if (!document)
        return false;
    const char* sheetType = GetCgatsSheetType(document);
    // Compared before the document is freed, since the sheet type is a pointer obtained from it.
    const bool abstractor = sheetType && std::strcmp(sheetType, "ABSTRACTOR") == 0;
    FreeCgatsHandle(document);
    return abstractor;
}

ProfileEntry readProfileEntry(ProfileHandle* profile, const QString& name, const QString& language,
                              const QString& country)
{
    ProfileEntry entry;
    entry.path = name;
    // The path and this mark come from the name alone, so an entry for a profile that did not open
    // still carries them.
    entry.builtIn = name.startsWith(QLatin1Char('*'));
    if (!profile)
        return entry;
    entry.version4 = GetProfileVersionNumber(profile) >= 4.0;
    const ProfileClass deviceClass = GetProfileDeviceClass(profile);
    entry.deviceLink = deviceClass == ProfileClass::Link;
    entry.manufacturer = profileInfoText(profile, InfoText::Manufacturer, language, country);
    entry.model = profileInfoText(profile, InfoText::Model, language, country);
    entry.description = profileInfoText(profile, InfoText::Description, language, country);
    entry.copyright = profileInfoText(profile, InfoText::Copyright, language, country);
    // Other classes skip the parse and keep the entry's initial value.
    if (deviceClass == ProfileClass::Abstract) {
        const TwoLetters languageCode(language, false), countryCode(country, true);
        entry.abstractFromSheet = isAbstractorSheet(targetText(profile, languageCode, countryCode));
    }
    return entry;
}
