#pragma once

// Profile files as a profile selector meets them in a folder, made with the
// engine and the synthetic press generator: RGB of versions 2 and 4, Gray,
// CMYK, device links (RGB to RGB of both versions, RGB to CMYK), abstract
// Lab profiles whose 'targ' text is a CGATS sheet or a reference name, a
// profile described in several languages, and a file that is no profile.
// The profile-entry tests, the selector tests, the fuzz seeds and the
// benchmark use them.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <utility>
#include <vector>

namespace cms {
struct ProfileHandle;
}

namespace entrytest {

// What the selector's icons tell apart.
enum class Icon { None, BuiltIn, Version2, Version4, Link2, Link4, AbstractSheet };

struct Fixture {
    QString fileName;     // in the fixture folder
    QString description;  // its 'desc' text in English ("" for no profile)
    QByteArray bytes;
    bool outputRgbGray;   // listed by an output selector of Gray and RGB (kind 2, mask 3)
    bool abstract;        // listed by an abstract selector (kind 3, mask 8)
    Icon icon;            // when listed
};

// The copyright text of every fixture profile.
inline const QString kCopyright = QStringLiteral("Test fixture, no rights reserved.");

// A 'targ' text that is a CGATS sheet of type "ABSTRACTOR", and one that is
// a reference name (no CGATS data).
QByteArray abstractorSheet();
QByteArray referenceName();

// Single profiles, serialised. version is 2.1 or 4.4 where it is asked.
QByteArray rgbProfile(double version, const QString& description);
QByteArray grayProfile(const QString& description);
QByteArray cmykProfile(const QString& description);
QByteArray rgbLink(double version, const QString& description);
QByteArray rgbToCmykLink(const QString& description);
QByteArray abstractProfile(double version, const QString& description, const QByteArray& target);
// Descriptions in German (the first entry), English (US) and French.
QByteArray multiLanguageProfile();
inline const QString kGermanDescription = QStringLiteral("Mehrsprachiges RGB");
inline const QString kEnglishDescription = QStringLiteral("Multilingual RGB");
inline const QString kFrenchDescription = QStringLiteral("RGB multilingue");

// The profile of bytes with its description replaced by one text per
// language and country ("en-US", "pt-BR", ...; the first entry first);
// empty when it cannot be made.
QByteArray redescribed(const QByteArray& bytes, const std::vector<std::pair<const char*, QString>>& texts);

// Output profiles as the options dialog reads them. An RGB profile that is
// neither standard space (D65 white, wide primaries, gammas 1.8, 1.9 and
// 2.0), sampled into curves of that many 16-bit entries when entries is not
// 0 (20000 make a profile above 100 KB; tables of 32768 entries or more are
// written resampled); a Lab profile; an RGB-to-RGB link whose one table is
// 'A2B0' or, when inB1, 'A2B1', with the header intent given.
QByteArray plainRgbProfile(const QString& description, uint32_t entries = 0);
QByteArray labProfile(const QString& description);
QByteArray rgbLinkWithIntent(const QString& description, uint32_t headerIntent, bool inB1);

// The bytes of a profile built elsewhere (closed here); empty when it is
// null or cannot be serialised.
QByteArray bytesOfBuilt(cms::ProfileHandle* profile);

// The fixture set, each file once; built once per process.
const std::vector<Fixture>& fixtures();

// Writes every fixture into folder (made when missing); false on a failed
// write.
bool writeFixtures(const QString& folder);

}  // namespace entrytest
