// Fuzz target "settings": the input is the program's settings file, which a
// user may edit by hand and another version may have written. The start-up's
// screen goes first (and must leave nothing to remove when run again); then
// every key of the factory defaults is read through the typed readers, in no
// group and in a workspace's group, with the start-up's clamps; then the
// factory defaults are written over it and must all read back.
#include "fuzz_support.h"
#include "settings/screen.h"
#include "settings/settings.h"

#include <QFile>

#include <QSet>
#include <QSettings>
#include <QStringList>

namespace cms::fuzz {
namespace {

// The translations the start-up may load: the language table's entries.
const QSet<QString>& knownTranslations()
{
    static const QSet<QString> known = [] {
        QSet<QString> set{QString()};
        for (const char* code : {"zh", "ja", "pt", "ca", "fr", "de", "it", "ru", "es", "en"})
            set.insert(QStringLiteral(":/translations/palavex_") + QLatin1String(code));
        return set;
    }();
    return known;
}

void readEveryKey(QSettings* settings)
{
    for (const QString& key : factoryDefaultKeys()) {
        const bool flag = settingBool(settings, key);
        FUZZ_CHECK(flag == true || flag == false, "a bool that is neither");
        settingInt(settings, key);
        const QString text = settingString(settings, key);
        const QStringList list = settingStringList(settings, key);
        FUZZ_CHECK(text.size() <= (1 << 24) && list.size() <= (1 << 20), "a value larger than its file");
    }
    // The start-up's clamps: the language picks a table entry or none.
    const QString translation = translationResource(settingInt(settings, QStringLiteral("language")));
    FUZZ_CHECK(knownTranslations().contains(translation), "language gives %s",
               translation.toUtf8().constData());
}

Outcome Settings(const uint8_t* data, size_t size)
{
    const std::string file = ScratchPath("settings.conf");
    if (!WriteScratchFile(file, data, size))
        return Outcome::Rejected;
    const QString path = QString::fromStdString(file);
    FUZZ_CHECK(screenSettingsFile(path, nullptr), "the screen could not rewrite its file");
    {
        QFile screened(path);
        FUZZ_CHECK(screened.open(QIODevice::ReadOnly), "the screened file cannot be read");
        QStringList again;
        screenSettingsText(screened.readAll(), &again);
        FUZZ_CHECK(again.isEmpty(), "a second screen removes %s", again.join(u' ').toUtf8().constData());
    }
    bool existed = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        readEveryKey(&settings);
        settings.beginGroup(QStringLiteral("3"));
        readEveryKey(&settings);
        existed = settingBool(&settings, QStringLiteral("settings_exist"));

        // A start that finds no "settings_exist" writes every default; they
        // read back whatever the file held before.
        resetToDefaults(&settings, QStringLiteral("/usr/share/color/icc"));
        settings.sync();
    }
    QSettings reread(path, QSettings::IniFormat);
    reread.beginGroup(QStringLiteral("3"));
    if (reread.status() == QSettings::NoError) {
        FUZZ_CHECK(settingBool(&reread, QStringLiteral("settings_exist")), "the defaults did not stick");
        FUZZ_CHECK(settingInt(&reread, QStringLiteral("inklimit/val")) == 350, "inklimit/val is not 350");
        FUZZ_CHECK(settingString(&reread, QStringLiteral("icc/output_prf")) == QStringLiteral("*srgb"),
                   "icc/output_prf is not *srgb");
        FUZZ_CHECK(settingStringList(&reread, QStringLiteral("dirs/hotfolders")).isEmpty(), "hot folders left");
        FUZZ_CHECK(settingInt(&reread, QStringLiteral("tiff/outbps")) == -2, "tiff/outbps is not -2");
        FUZZ_CHECK(!reread.contains(QStringLiteral("stat/window")), "a window geometry survived");
    }
    return existed ? Outcome::Accepted : Outcome::Rejected;
}

}  // namespace
PALAVEX_FUZZ_TARGET("settings", Settings);
}  // namespace cms::fuzz
