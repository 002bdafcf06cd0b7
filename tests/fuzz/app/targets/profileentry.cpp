// Fuzz target "profileentry": the input is a profile file as a profile
// selector finds it in a folder. It is opened from memory and read as the
// selector lists it (class, colour space, connection space, version, the
// four info texts in a language and country picked by a hash of the input,
// and an abstract profile's 'targ' text parsed as CGATS with its sheet
// type), and every selector kind, in and beyond 0..3, is asked whether it
// accepts it under the masks 1, 2, 3, 8 and -1. A hostile profile is
// refused or listed with what could be read: the texts come out trimmed and
// bounded, the flags agree with the header, and the answers agree with the
// table of kinds. The options dialog's reading of it as an output profile
// (class, colour space, connection space, header intent, the three 'A2Bx'
// tables, size, standard space) runs too and agrees with the header.
#include "fuzz_support.h"

#include "app/conversion.h"
#include "color/outputfacts.h"
#include "color/profileentry.h"

#include <QString>

namespace {

using cms::fuzz::Outcome;
using namespace cms;

struct Locale {
    const char* language;
    const char* country;
};
// The selectors' own codes, a language profiles often carry, one they
// rarely do, and none.
constexpr Locale Locales[] = {{"EN", "us"}, {"DE", "de"}, {"JA", "jp"}, {"", ""}};

bool isTrimmedAndBounded(const QString& text)
{
    return text == text.trimmed() && text.size() <= 4095;
}

Outcome ProfileEntryBody(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return Outcome::Rejected;
    ProfileHandle* profile = OpenProfileFromMemory(data, uint32_t(size));
    if (!profile)
        return Outcome::Rejected;

    const Locale& locale = Locales[appfuzz::inputHash(data, size) % std::size(Locales)];
    const QString path = QStringLiteral("/profiles/input.icc");
    const ProfileEntry entry = readProfileEntry(profile, path, QString::fromLatin1(locale.language),
                                                QString::fromLatin1(locale.country));
    const ProfileClass deviceClass = GetProfileDeviceClass(profile);
    FUZZ_CHECK(entry.path == path && !entry.builtIn, "the entry lost its path");
    FUZZ_CHECK(entry.deviceLink == (deviceClass == ProfileClass::Link), "link flag against the header");
    FUZZ_CHECK(!entry.abstractFromSheet || deviceClass == ProfileClass::Abstract,
               "a sheet flag on a profile of class %08x", unsigned(deviceClass));
    FUZZ_CHECK(entry.version4 == (GetProfileVersionNumber(profile) >= 4.0), "version flag against the header");
    for (const QString* text : {&entry.manufacturer, &entry.model, &entry.description, &entry.copyright})
        FUZZ_CHECK(isTrimmedAndBounded(*text), "an info text of %lld units, or untrimmed",
                   static_cast<long long>(text->size()));

    const ColorSpaceMask spaceBit = colorSpaceMask(GetProfileColorSpace(profile));
    for (int kind = -1; kind <= 4; ++kind) {
        for (const ColorSpaceMask mask : {1, 2, 3, 8, -1}) {
            const bool file = acceptsProfile(profile, ProfileSelectorKind(kind), mask, QString());
            const bool lab = acceptsProfile(profile, ProfileSelectorKind(kind), mask, QStringLiteral("*lab"));
            switch (kind) {
            case 1:
                FUZZ_CHECK(file == (deviceClass == ProfileClass::NamedColor) && lab == file,
                           "named-colour kind against class %08x", unsigned(deviceClass));
                break;
            case 3:
                FUZZ_CHECK(file == (deviceClass == ProfileClass::Abstract) && lab == file,
                           "abstract kind against class %08x", unsigned(deviceClass));
                break;
            case 0:
            case 2:
                FUZZ_CHECK(!(file || lab) || (spaceBit & mask) != 0,
                           "kind %d mask %d accepts a space without its bit", kind, int(mask));
                FUZZ_CHECK(lab == file || (kind == 2 && deviceClass == ProfileClass::Abstract && lab && !file),
                           "the name decides more than the abstract *lab case");
                FUZZ_CHECK(!(kind == 0 && file && (deviceClass == ProfileClass::Link ||
                                                   deviceClass == ProfileClass::Abstract ||
                                                   deviceClass == ProfileClass::NamedColor)),
                           "a device selector accepts class %08x", unsigned(deviceClass));
                break;
            default:
                FUZZ_CHECK(!file && !lab, "kind %d accepts a profile", kind);
            }
        }
    }

    const OutputProfileFacts facts = outputProfileFacts(profile, qint64(size));
    FUZZ_CHECK(facts.readable && facts.byteSize == qint64(size), "an open profile read as unreadable");
    FUZZ_CHECK(facts.deviceClass == deviceClass && facts.isDeviceLink() == entry.deviceLink,
               "output facts' class against the header");
    FUZZ_CHECK(facts.colorSpace == GetProfileColorSpace(profile) && facts.pcs == GetProfilePcs(profile) &&
                   facts.headerIntent == GetProfileIntent(profile),
               "output facts against the header");
    FUZZ_CHECK(facts.hasAToB0 == HasTag(profile, TagSig::AToB0) &&
                   facts.hasAToB1 == HasTag(profile, TagSig::AToB1) &&
                   facts.hasAToB2 == HasTag(profile, TagSig::AToB2),
               "output facts' tables against the directory");
    FUZZ_CHECK(facts.standard == StandardSpace::Other || facts.colorSpace == SpaceSig::Rgb,
               "a standard space of colour space %08x", unsigned(facts.colorSpace));

    CloseProfileHandle(profile);
    return Outcome::Accepted;
}

}  // namespace
PALAVEX_FUZZ_TARGET("profileentry", ProfileEntryBody);
