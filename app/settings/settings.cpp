/*
 * Reads typed values from a QSettings object, and writes or lists the factory defaults held in one
 * table. A settings file may hand a number or a bool back as text, while a value set during the
 * run can still have its own type. settingBool and settingInt therefore pass strings through
 * parseScalarText and leave other types to QVariant. resetToDefaults and factoryDefaultKeys walk
 * the same rows in the same order and both finish with "settings_exist", so a row added to the
 * table reaches both.
 */
#include "settings/settings.h"

#include <climits>

#include <QVariant>
#include <QVariantMap>

namespace {

// How a factory default is written. The type matters: readers accept both a
// bool and an int, but a dialog shows what it finds, and the table below keeps
// the type each key has always been written with.
enum class Write { Text, ColorFolder, EmptyList, EmptyMap, Bool, Int, Remove };

// write decides which of the other fields counts: Bool and Int rows use number, Text rows use
// text, and the remaining kinds ignore both. A Bool row keeps its value as 0 or 1 in number.
struct FactoryDefault {
    const char* key;
    Write write;
    int number;        // Bool and Int
    const char* text;  // Text
};

// In the order the reset writes them; "settings_exist" comes last on its own.
constexpr FactoryDefault kFactoryDefaults[] = {
    {"dirs/destfolder", Write::Text, 0, ""},
    {"dirs/hotfolders", Write::EmptyList, 0, nullptr},
    {"dirs/url_hotfolders", Write::EmptyMap, 0, nullptr},
    {"dirs/lock_destfolder", Write::Bool, false, nullptr},
    {"intent", Write::Int, 0, nullptr},
    {"intent_cmyk", Write::Int, 8, nullptr},
    {"intent_cmyk/maxk", Write::Bool, false, nullptr},
    {"icc/output_dir", Write::ColorFolder, 0, nullptr},
    {"icc/output_prf", Write::Text, 0, "*srgb"},
    {"inklimit/on", Write::Int, 0, nullptr},
    {"inklimit/val", Write::Int, 350, nullptr},
    {"dont_embed", Write::Bool, false, nullptr},
    {"only_embed", Write::Bool, false, nullptr},
    {"convert_to_input", Write::Bool, false, nullptr},
    {"favor_speed", Write::Int, 0, nullptr},
    {"icc/rgb_dir", Write::ColorFolder, 0, nullptr},
    {"icc/rgb_prf", Write::Text, 0, "*srgb"},
    {"icc/cmyk_dir", Write::ColorFolder, 0, nullptr},
    {"icc/cmyk_prf", Write::Text, 0, "*swop"},
    {"icc/gray_dir", Write::ColorFolder, 0, nullptr},
    {"icc/gray_prf", Write::Text, 0, "*gray22"},
    {"icc/named_dir", Write::ColorFolder, 0, nullptr},
    {"icc/named_prf", Write::Text, 0, "*named"},
    {"icc/abstract_dir1", Write::ColorFolder, 0, nullptr},
    {"icc/abstract_dir2", Write::ColorFolder, 0, nullptr},
    {"icc/abstract_dir3", Write::ColorFolder, 0, nullptr},
    {"icc/abstract_dir4", Write::ColorFolder, 0, nullptr},
    {"icc/abstract_prf1", Write::Text, 0, "*bypass"},
    {"icc/abstract_prf2", Write::Text, 0, "*bypass"},
    {"icc/abstract_prf3", Write::Text, 0, "*bypass"},
    {"icc/abstract_prf4", Write::Text, 0, "*bypass"},
    {"remove_info", Write::Bool, false, nullptr},
    {"gui/decorated", Write::Bool, true, nullptr},
    {"gui/topmost", Write::Int, 0, nullptr},
    {"gui/startminimized", Write::Bool, false, nullptr},
    {"gui/selectedtab", Write::Int, 0, nullptr},
    {"clip_negatives", Write::Int, 0, nullptr},
    {"hold", Write::Int, 0, nullptr},
    // Each window writes its own geometry when it closes; without one it
    // opens at its built-in size.
    {"opts/splitter", Write::Remove, 0, nullptr},
    {"stat/splitter", Write::Remove, 0, nullptr},
    {"opts/window", Write::Remove, 0, nullptr},
    {"stat/window", Write::Remove, 0, nullptr},
    {"tiff/outbps", Write::Int, -2, nullptr},
    {"tiff/compression", Write::Int, -2, nullptr},
    {"tiff/unhandled", Write::Int, 0, nullptr},
    {"jpeg/quality", Write::Int, 12, nullptr},
    {"jpeg/unhandled", Write::Int, 0, nullptr},
    {"png/interlace", Write::Int, -2, nullptr},
    {"png/outbps", Write::Int, -2, nullptr},
    {"png/unhandled", Write::Int, 0, nullptr},
    {"exr/outbps", Write::Int, -2, nullptr},
    {"exr/compression", Write::Int, -2, nullptr},
    {"exr/unhandled", Write::Int, 0, nullptr},
    {"pdf/compression", Write::Int, -2, nullptr},
    {"pdf/outbps", Write::Int, -2, nullptr},
    {"pdf/unhandled", Write::Int, 0, nullptr},
    {"pdf/password", Write::Text, 0, ""},
    {"pdf/linearize", Write::Bool, false, nullptr},
    {"pdf/purge", Write::Bool, false, nullptr},
    {"webp/recompress", Write::Bool, true, nullptr},
    {"webp/quality", Write::Int, 12, nullptr},
    {"webp/unhandled", Write::Int, 0, nullptr},
    {"lists/priority", Write::Int, 0, nullptr},
    {"lists/clip_gamut", Write::Bool, false, nullptr},
    {"lists/unhandled", Write::Int, 0, nullptr},
    {"unhandled", Write::Int, 0, nullptr},
};

// A number or a bool stored as text by a settings file. Returns false when the
// text is neither.
bool parseScalarText(const QString& raw, qlonglong* value)
{
    // Spaces and letter case don't matter: " TRUE " gives 1.
    const QString text = raw.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = 1;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = 0;
        return true;
    }
    // Decimal whole numbers only. Empty text, "1.5" and anything beyond 64 bits fail, and *value
    // is then 0.
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

}  // namespace

void resetToDefaults(QSettings* settings, const QString& colorFolder)
{
    // Nothing clears the settings first, so a key that is not in the table keeps its value through
    // a reset.
    for (const FactoryDefault& row : kFactoryDefaults) {
        const QString key = QString::fromLatin1(row.key);
        switch (row.write) {
        case Write::Text:
            settings->setValue(key, QString::fromLatin1(row.text));
            break;
        case Write::ColorFolder:
            settings->setValue(key, colorFolder);
            break;
        case Write::EmptyList:
            settings->setValue(key, QStringList());
            break;
        case Write::EmptyMap:
            settings->setValue(key, QVariantMap());
            break;
        case Write::Bool:
            settings->setValue(key, row.number != 0);
            break;
        case Write::Int:
            settings->setValue(key, row.number);
            break;
        case Write::Remove:
            // QSettings::remove also drops all keys beneath this one, so a Remove row has to come
            // before any row that writes a key below it. Removing a key that doesn't exist does
            // nothing.
            settings->remove(key);
            break;
        }
    }
    settings->setValue(QStringLiteral("settings_exist"), true);
}

bool settingBool(const QSettings* settings, const QString& key)
{
    const QVariant v = settings->value(key);
    if (v.typeId() == QMetaType::QString) {
        qlonglong n = 0;
        // QVariant takes any text but an empty one, "0" and "false" as true, so "00" or " false "
        // would come out true without this step. Text that doesn't parse still falls through to
        // that rule: "yes" is true and an empty text is false.
        if (parseScalarText(v.toString(), &n))
            return n != 0;
    }
    // A missing key gives an invalid QVariant, which converts to false.
    return v.toBool();
}

int settingInt(const QSettings* settings, const QString& key)
{
    const QVariant v = settings->value(key);
    if (v.typeId() == QMetaType::QString) {
        qlonglong n = 0;
        // Text that is no number or doesn't fit an int gives 0 instead of a wrapped value:
        // "3000000000" reads as 0, while "true" reads as 1. Callers can't tell such a 0 from a
        // stored one.
        if (!parseScalarText(v.toString(), &n) || n < INT_MIN || n > INT_MAX)
            return 0;
        return static_cast<int>(n);
    }
    return v.toInt();
}

QString settingString(const QSettings* settings, const QString& key)
{
    return settings->value(key).toString();
}

QStringList settingStringList(const QSettings* settings, const QString& key)
{
    // The type depends on how many entries were stored: an INI file returns several as a list, but
    // a list of one comes back as a plain string.
    const QVariant v = settings->value(key);
    switch (v.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return v.toStringList();
    case QMetaType::QString: {
        const QString one = v.toString();
        // An empty text means no entries, not a list holding one empty string.
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // Reached for a missing key, and for an empty list read back from an INI file, which Qt stores
    // as an invalid value.
    default:
        return {};
    }
}

QStringList factoryDefaultKeys()
{
    QStringList keys;
    // Remove rows are listed too, although a reset leaves those keys absent.
    for (const FactoryDefault& row : kFactoryDefaults)
        keys.append(QString::fromLatin1(row.key));
    keys.append(QStringLiteral("settings_exist"));
    return keys;
}

QString translationResource(int language)
{
    // The index is the language number, so the order must stay as it is and new codes go at the
    // end. Numbers may share a code: 3 and 8 both give "pt", 11 and 12 both give "en".
    static constexpr const char* kCodes[] = {nullptr, "zh", "ja", "pt", "ca", "fr", "de",
                                             "it",    "pt", "ru", "es", "en", "en"};
    constexpr int count = int(sizeof kCodes / sizeof kCodes[0]);
    // With 13 slots, 0 to 12 are in range. Language 0 has no code and gives an empty string, as do
    // -1 and 13; 5 gives a path that ends in "_fr".
    if (language < 0 || language >= count || !kCodes[language])
        return QString();
    return QStringLiteral(":/translations/palavex_") + QLatin1String(kCodes[language]);
}
