/*
 * Builds small colour profiles in memory, along with a few plain texts, and writes them to a
 * folder as test input. Most builders create a profile handle and pass it to finish, which takes
 * it over, adds the texts and returns the bytes. A failure on the way shows up as an empty byte
 * array rather than an error, so builders can be chained without checks in between. The fixture
 * table is built once and pairs each file's bytes with its name, description, flags and icon.
 * Writing the table out is where an empty entry finally becomes a failure.
 */
#include "entryfixtures.h"

#include "engine.h"
#include "press_profile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

using namespace cms;

namespace entrytest {
namespace {

// Lets the early returns below close the handle by themselves. A unique_ptr does not call its
// deleter for a null pointer, so a failed build needs no special case.
struct ProfileCloser {
    void operator()(ProfileHandle* profile) const { CloseProfileHandle(profile); }
};
using ProfilePtr = std::unique_ptr<ProfileHandle, ProfileCloser>;

// Each code must have the form "en-US": two letters, one separator, two letters. After a first
// failure the remaining steps are skipped, but the list is still destroyed.
bool storeText(ProfileHandle* profile, uint32_t tag, const std::vector<std::pair<const char*, QString>>& texts)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(nullptr, uint32_t(texts.size()));
    bool ok = list != nullptr;
    for (const auto& [code, text] : texts) {
        // Takes characters 0 and 1 as the language and 3 and 4 as the country, so "de-DE" gives
        // "de" and "DE".
        const char language[3] = {code[0], code[1], 0};
        const char country[3] = {code[3], code[4], 0};
        ok = ok && SetLocalizedWide(list, language, country, reinterpret_cast<const char16_t*>(text.utf16()));
    }
    ok = ok && StoreTag(profile, tag, list);
    DestroyMultiLocalizedUnicode(list);
    return ok;
}

// The profile's bytes, empty when it cannot be saved.
QByteArray serialised(ProfileHandle* profile)
{
    // The first call passes no buffer and only asks for the size; the second fills an array of
    // exactly that size.
    uint32_t size = 0;
    if (!SerializeProfileToMemory(profile, nullptr, &size))
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!SerializeProfileToMemory(profile, bytes.data(), &size))
        return {};
    return bytes;
}

// Description and copyright in English, and the profile's bytes; empty
// when anything fails.
QByteArray finish(ProfileHandle* built, const QString& description)
{
    // Takes ownership at once, so the handle is closed on every path and the caller must not use
    // it afterwards. A null handle is accepted and gives an empty array.
    ProfilePtr profile(built);
    if (!profile || !storeText(profile.get(), TagSig::Description, {{"en-US", description}}) ||
        !storeText(profile.get(), TagSig::Copyright, {{"en-US", kCopyright}}))
        return {};
    return serialised(profile.get());
}

// Takes over the pipeline and destroys it whether or not the link could be made. A null pipeline
// gives a null link, so the result of a failed pipeline builder can be passed straight in.
ProfileHandle* linkOf(double version, ColorSpaceCode output, ColorPipeline* pipeline)
{
    ProfilePtr link(NewProfileHandle(nullptr));
    bool ok = link && pipeline;
    if (ok) {
        SetProfileVersionNumber(link.get(), version);
        SetProfileDeviceClass(link.get(), ProfileClass::Link);
        SetProfileColorSpace(link.get(), SpaceSig::Rgb);
        SetProfilePcs(link.get(), output);
        ok = StoreTag(link.get(), TagSig::AToB0, pipeline);
    }
    DestroyPipeline(pipeline);
    // On success the caller becomes the owner; otherwise the unique_ptr closes the half-made link.
    return ok ? link.release() : nullptr;
}

// Identity curves from RGB to RGB; null when it cannot be made.
ColorPipeline* identityRgbPipeline()
{
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3);
    if (pipeline && !InsertStage(pipeline, StagePosition::Tail, NewIdentityCurveSetStage(nullptr, 3))) {
        DestroyPipeline(pipeline);
        pipeline = nullptr;
    }
    return pipeline;
}

}  // namespace

QByteArray abstractorSheet()
{
    // The declared counts must follow the rows: four fields for the number and three Lab values,
    // two sets for the two lines of data.
    return QByteArrayLiteral(
        "ABSTRACTOR\n"
        "ORIGINATOR \"palavex tests\"\n"
        "NUMBER_OF_FIELDS 4\n"
        "BEGIN_DATA_FORMAT\n"
        "SAMPLE_ID LAB_L LAB_A LAB_B\n"
        "END_DATA_FORMAT\n"
        "NUMBER_OF_SETS 2\n"
        "BEGIN_DATA\n"
        "1 0 0 0\n"
        "2 100 0 0\n"
        "END_DATA\n");
}

QByteArray referenceName()
{
    // A plain sentence with no sheet structure, the counterpart to abstractorSheet:
    // abstractProfile stores either one in the same tag.
    return QByteArrayLiteral("ISO 12640-1 reference: soft proof of coated paper");
}

QByteArray rgbProfile(double version, const QString& description)
{
    ProfileHandle* profile = BuildSrgbProfile();
    // The version has to be set before finish, which serialises the profile and closes the handle.
    if (profile)
        SetProfileVersionNumber(profile, version);
    return finish(profile, description);
}

QByteArray grayProfile(const QString& description)
{
    ToneCurve* gamma = BuildGammaCurve(nullptr, 2.2);
    ProfileHandle* profile = gamma ? BuildGrayProfile(D50WhitePointXyY(), gamma) : nullptr;
    // The curve is released only after the profile has been built from it. Without a curve the
    // profile is null and finish returns an empty array.
    DestroyToneCurve(gamma);
    return finish(profile, description);
}

QByteArray cmykProfile(const QString& description)
{
    // A coarse separation grid: the selectors read only the header and texts.
    const std::vector<uint8_t> press =
        press::BuildPressProfileBytes(nullptr, {press::BlackGeneration::Light, 300.0, 5});
    return finish(press::OpenPressProfile(press), description);
}

QByteArray rgbLink(double version, const QString& description)
{
    return finish(linkOf(version, SpaceSig::Rgb, identityRgbPipeline()), description);
}

QByteArray rgbToCmykLink(const QString& description)
{
    // The complements as C, M and Y, no black, on a grid of two points.
    uint16_t table[8 * 4];
    // The bits of node pick the corner of the RGB cube, with blue changing fastest. Node 5 is
    // binary 101, so red and blue are 65535 and green is 0; entries 20 to 23 become 0, 65535, 0,
    // 0.
    for (int node = 0; node < 8; ++node) {
        const uint16_t rgb[3] = {uint16_t(node & 4 ? 65535 : 0), uint16_t(node & 2 ? 65535 : 0),
                                 uint16_t(node & 1 ? 65535 : 0)};
        for (int c = 0; c < 3; ++c)
            table[node * 4 + c] = uint16_t(65535 - rgb[c]);
        table[node * 4 + 3] = 0;
    }
    // Two points for each of three inputs make 8 nodes, and four outputs per node make the 32
    // entries of the table. Changing the grid means resizing the table too.
    ColorPipeline* pipeline = NewPipeline(nullptr, 3, 4);
    if (pipeline &&
        !InsertStage(pipeline, StagePosition::Tail, NewClutStage16(nullptr, 2, 3, 4, table))) {
        DestroyPipeline(pipeline);
        pipeline = nullptr;
    }
    return finish(linkOf(2.1, SpaceSig::Cmyk, pipeline), description);
}

QByteArray abstractProfile(double version, const QString& description, const QByteArray& target)
{
    // The version only chooses between the two builders; the number itself is not written to the
    // profile.
    ProfilePtr profile(version >= 4.0 ? BuildLabV4Profile(nullptr)
                                      : BuildLabV2ProfileInContext(nullptr, nullptr));
    if (!profile)
        return {};
    MultiLocalizedUnicode* text = NewMultiLocalizedUnicode(nullptr, 1);
    const bool ok = text && SetLocalizedAscii(text, "en", "US", target.constData()) &&
                    StoreTag(profile.get(), TagSig::CharTarget, text);
    DestroyMultiLocalizedUnicode(text);
    // Ownership must be released to finish, since it closes the handle itself; keeping it here as
    // well would close the profile twice.
    return ok ? finish(profile.release(), description) : QByteArray();
}

QByteArray bytesOfBuilt(ProfileHandle* built)
{
    // Takes ownership like finish, but leaves the profile's texts as they were built.
    ProfilePtr profile(built);
    return profile ? serialised(profile.get()) : QByteArray();
}

// With entries at 0 the curves are given by their gamma alone; otherwise each is a table of that
// many samples. A table needs at least two entries, because positions are divided by entries - 1.
QByteArray plainRgbProfile(const QString& description, uint32_t entries)
{
    const XyYColor d65{0.3127, 0.3290, 1.0};
    const Primaries wide{{0.70, 0.29, 1.0}, {0.17, 0.78, 1.0}, {0.13, 0.05, 1.0}};
    // Three curves of their own: one shared curve would be stored once.
    ToneCurve* curves[3] = {};
    for (int c = 0; c < 3; ++c) {
        // The three gammas are 1.8, 1.9 and 2.0, which keeps the curves different from each other.
        const double gamma = 1.8 + 0.1 * c;
        if (entries == 0) {
            curves[c] = BuildGammaCurve(nullptr, gamma);
            continue;
        }
        std::vector<uint16_t> table(entries);
        // For three entries and gamma 2.0 the middle position is 0.5, its power 0.25, and 16383.75
        // rounds to 16384. The ends are exactly 0 and 65535.
        for (uint32_t i = 0; i < entries; ++i)
            table[i] = uint16_t(std::lround(std::pow(double(i) / (entries - 1), gamma) * 65535.0));
        curves[c] = BuildCurveFromTable16(nullptr, entries, table.data());
    }
    const ToneCurve* const built[3] = {curves[0], curves[1], curves[2]};
    // The profile is built only when all three curves exist; the loop after it releases the curves
    // in either case.
    ProfileHandle* profile =
        curves[0] && curves[1] && curves[2] ? BuildRgbProfile(&d65, &wide, built) : nullptr;
    for (ToneCurve* curve : curves)
        DestroyToneCurve(curve);
    return finish(profile, description);
}

QByteArray labProfile(const QString& description)
{
    return finish(BuildLabV4Profile(nullptr), description);
}

// The header's intent and the tag holding the table are set independently, so a link can be made
// in which the two disagree.
QByteArray rgbLinkWithIntent(const QString& description, uint32_t headerIntent, bool inB1)
{
    ProfilePtr link(linkOf(4.4, SpaceSig::Rgb, identityRgbPipeline()));
    if (!link)
        return {};
    SetProfileIntent(link.get(), headerIntent);
    if (inB1) {
        // The table is read from AToB0, so it has to be stored under AToB1 before AToB0 is given
        // null.
        const void* table = LoadTag(link.get(), TagSig::AToB0);
        if (!table || !StoreTag(link.get(), TagSig::AToB1, table) ||
            !StoreTag(link.get(), TagSig::AToB0, nullptr))
            return {};
    }
    return finish(link.release(), description);
}

QByteArray multiLanguageProfile()
{
    // Does not go through finish, which would store a description in English only over the three
    // languages.
    ProfilePtr profile(BuildSrgbProfile());
    if (!profile ||
        !storeText(profile.get(), TagSig::Description,
                   {{"de-DE", kGermanDescription}, {"en-US", kEnglishDescription}, {"fr-FR", kFrenchDescription}}) ||
        !storeText(profile.get(), TagSig::Manufacturer, {{"en-US", QStringLiteral("  Varnelo Test Lab \n")}}) ||
        !storeText(profile.get(), TagSig::Model, {{"en-US", QStringLiteral("Model 7")}}) ||
        !storeText(profile.get(), TagSig::Copyright, {{"en-US", kCopyright}}))
        return {};
    return serialised(profile.get());
}

QByteArray redescribed(const QByteArray& bytes, const std::vector<std::pair<const char*, QString>>& texts)
{
    // Empty input is never opened and comes back empty. Only the description is stored anew; the
    // other texts are left alone.
    ProfilePtr profile(bytes.isEmpty() ? nullptr : OpenProfileFromMemory(bytes.constData(), uint32_t(bytes.size())));
    if (!profile || !storeText(profile.get(), TagSig::Description, texts))
        return {};
    return serialised(profile.get());
}

const std::vector<Fixture>& fixtures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A profile that failed to build remains as an entry with empty bytes and is not tried
    // again.
    static const std::vector<Fixture> all = [] {
        std::vector<Fixture> list;
        // The description is given twice per profile, once for the table and once for the profile
        // itself, so the two must be changed together.
        auto add = [&list](const char* fileName, const char* description, const QByteArray& bytes,
                           bool output, bool abstract, Icon icon) {
            list.push_back({QString::fromLatin1(fileName), QString::fromLatin1(description), bytes,
                            output, abstract, icon});
        };
        add("rgb_v2.icc", "RGB version 2", rgbProfile(2.1, QStringLiteral("RGB version 2")), true,
            false, Icon::Version2);
        add("rgb_v4.icc", "RGB version 4", rgbProfile(4.4, QStringLiteral("RGB version 4")), true,
            false, Icon::Version4);
        add("gray.pf", "Gray gamma 2.2", grayProfile(QStringLiteral("Gray gamma 2.2")), true, false,
            Icon::Version4);
        add("press.icc", "Synthetic press", cmykProfile(QStringLiteral("Synthetic press")), false,
            false, Icon::Version2);
        add("link_rgb_v2.icc", "RGB link version 2", rgbLink(2.1, QStringLiteral("RGB link version 2")),
            true, false, Icon::Link2);
        add("link_rgb_v4.icm", "RGB link version 4", rgbLink(4.4, QStringLiteral("RGB link version 4")),
            true, false, Icon::Link4);
        // Ends in CMYK and so carries a false output flag, like the press profile and unlike the
        // RGB links above.
        add("link_rgb_cmyk.icc", "RGB to CMYK link", rgbToCmykLink(QStringLiteral("RGB to CMYK link")),
            false, false, Icon::Link2);
        add("abstract_sheet.icc", "Abstract from a sheet",
            abstractProfile(4.4, QStringLiteral("Abstract from a sheet"), abstractorSheet()), false,
            true, Icon::AbstractSheet);
        add("abstract_reference.icc", "Abstract with a reference",
            abstractProfile(2.1, QStringLiteral("Abstract with a reference"), referenceName()), false,
            true, Icon::Version2);
        // The extension in capitals: listed all the same.
        add("languages.ICC", "Multilingual RGB", multiLanguageProfile(), true, false, Icon::Version4);
        // The bytes are not empty, so writeFixtures accepts this entry; only its content is no
        // profile.
        add("not_a_profile.icc", "", QByteArrayLiteral("These are notes, not a colour profile.\n"),
            false, false, Icon::None);
        // A profile under another extension is not looked at.
        add("rgb_profile.txt", "RGB as text", rgbProfile(4.4, QStringLiteral("RGB as text")), false,
            false, Icon::None);
        return list;
    }();
    return all;
}

bool writeFixtures(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // Stops at the first failure and leaves the files already written in place. Opening for
    // writing replaces a file of the same name, so the folder can be reused.
    for (const Fixture& fixture : fixtures()) {
        QFile file(folder + QLatin1Char('/') + fixture.fileName);
        // An empty entry means its builder failed, so it is reported instead of leaving an empty
        // file. Comparing the written count also catches a short write.
        if (fixture.bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(fixture.bytes) != fixture.bytes.size())
            return false;
    }
    return true;
}

}  // namespace entrytest
