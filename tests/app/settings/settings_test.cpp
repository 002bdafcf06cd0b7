#include "settings/settings.h"
#include "support.h"

#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using apptest::TempSettings;

const QString kColorFolder = QStringLiteral("/home/someone/.local/share/icc");

QString key(const char* k)
{
    return QString::fromLatin1(k);
}

// A fresh workspace reads its factory defaults alike in the process that
// wrote them and in another process, where the settings file gives back every
// scalar as text.
TEST(FactoryDefaults, FreshWorkspaceReadsTheDefaultsInThisAndAnotherProcess)
{
    TempSettings s(QStringLiteral("2"));
    resetToDefaults(s.get(), kColorFolder);
    std::unique_ptr<QSettings> stored = s.asStored();

    for (const QSettings* settings : {static_cast<const QSettings*>(s.get()),
                                      static_cast<const QSettings*>(stored.get())}) {
        SCOPED_TRACE(settings == s.get() ? "as written" : "as stored");
        EXPECT_EQ(settingInt(settings, key("tiff/compression")), -2);
        EXPECT_EQ(settingInt(settings, key("jpeg/quality")), 12);
        EXPECT_TRUE(settingBool(settings, key("webp/recompress")));
        EXPECT_TRUE(settingBool(settings, key("gui/decorated")));

        EXPECT_EQ(settingInt(settings, key("intent")), 0);
        EXPECT_EQ(settingInt(settings, key("intent_cmyk")), 8);
        EXPECT_EQ(settingInt(settings, key("inklimit/val")), 350);
        EXPECT_FALSE(settingBool(settings, key("inklimit/on")));
        EXPECT_EQ(settingInt(settings, key("png/interlace")), -2);
        EXPECT_EQ(settingInt(settings, key("webp/quality")), 12);
        EXPECT_EQ(settingInt(settings, key("pdf/unhandled")), 0);
        EXPECT_FALSE(settingBool(settings, key("unhandled")));
        EXPECT_FALSE(settingBool(settings, key("hold")));
        EXPECT_EQ(settingInt(settings, key("remove_info")), 0);  // a bool read as a radio-button id
        EXPECT_TRUE(settingBool(settings, key("settings_exist")));

        EXPECT_EQ(settingString(settings, key("icc/output_prf")), "*srgb");
        EXPECT_EQ(settingString(settings, key("icc/cmyk_prf")), "*swop");
        EXPECT_EQ(settingString(settings, key("icc/gray_prf")), "*gray22");
        EXPECT_EQ(settingString(settings, key("icc/abstract_prf4")), "*bypass");
        EXPECT_EQ(settingString(settings, key("pdf/password")), "");
        EXPECT_EQ(settingString(settings, key("dirs/destfolder")), "");
        for (const char* folderKey : {"icc/output_dir", "icc/rgb_dir", "icc/cmyk_dir", "icc/gray_dir",
                                      "icc/named_dir", "icc/abstract_dir1", "icc/abstract_dir4"})
            EXPECT_EQ(settingString(settings, key(folderKey)), kColorFolder) << folderKey;
        EXPECT_TRUE(settingStringList(settings, key("dirs/hotfolders")).isEmpty());
    }
}

// Readers accept either type, but a dialog shows what it finds: each default
// keeps the type it has always been written with.
TEST(FactoryDefaults, EachKeyIsWrittenInItsOwnType)
{
    TempSettings s;
    resetToDefaults(s.get(), kColorFolder);
    const struct {
        const char* key;
        QMetaType::Type type;
    } cases[] = {
        {"dirs/destfolder", QMetaType::QString},
        {"dirs/hotfolders", QMetaType::QStringList},
        {"dirs/url_hotfolders", QMetaType::QVariantMap},
        {"dirs/lock_destfolder", QMetaType::Bool},
        {"intent", QMetaType::Int},
        {"inklimit/on", QMetaType::Int},
        {"icc/output_dir", QMetaType::QString},
        {"remove_info", QMetaType::Bool},
        {"gui/decorated", QMetaType::Bool},
        {"gui/topmost", QMetaType::Int},
        {"clip_negatives", QMetaType::Int},
        {"hold", QMetaType::Int},
        {"pdf/linearize", QMetaType::Bool},
        {"webp/recompress", QMetaType::Bool},
        {"lists/clip_gamut", QMetaType::Bool},
        {"unhandled", QMetaType::Int},
        {"settings_exist", QMetaType::Bool},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.get()->value(key(c.key)).typeId(), c.type) << c.key;
}

TEST(FactoryDefaults, ResetRemovesWindowStateAndLeavesTheUnwrittenKeys)
{
    TempSettings s;
    QSettings* settings = s.get();
    for (const char* k : {"opts/splitter", "stat/splitter", "opts/window", "stat/window"})
        settings->setValue(key(k), QByteArray("\x01\x02\x03", 3));
    settings->setValue(key("language"), 3);
    settings->setValue(key("jpeg/recompress"), true);
    settings->setValue(key("intent_cmyk/on"), true);
    settings->setValue(key("dirs/url_destfolder"), QStringLiteral("bookmark"));

    resetToDefaults(settings, kColorFolder);
    std::unique_ptr<QSettings> stored = s.asStored();

    for (const char* k : {"opts/splitter", "stat/splitter", "opts/window", "stat/window"})
        EXPECT_FALSE(stored->contains(key(k))) << k;
    // A language chosen before survives a reset to factory defaults.
    EXPECT_EQ(settingInt(stored.get(), key("language")), 3);
    EXPECT_TRUE(settingBool(stored.get(), key("jpeg/recompress")));
    EXPECT_TRUE(settingBool(stored.get(), key("intent_cmyk/on")));
    EXPECT_EQ(settingString(stored.get(), key("dirs/url_destfolder")), "bookmark");

    // In a workspace that never had them they read as nothing.
    TempSettings fresh;
    resetToDefaults(fresh.get(), kColorFolder);
    for (const char* k : {"language", "jpeg/recompress", "intent_cmyk/on", "dirs/url_destfolder"})
        EXPECT_FALSE(fresh.get()->contains(key(k))) << k;
    EXPECT_EQ(settingInt(fresh.get(), key("language")), 0);
    EXPECT_FALSE(settingBool(fresh.get(), key("jpeg/recompress")));
    EXPECT_FALSE(settingBool(fresh.get(), key("intent_cmyk/on")));
}

// "settings_exist" false only marks the workspace: the defaults, and with
// them an empty hot-folder list, come with the next start.
TEST(FactoryDefaults, WorkspaceMarkedForResetKeepsItsFoldersUntilTheNextStart)
{
    TempSettings s;
    QSettings* settings = s.get();
    resetToDefaults(settings, kColorFolder);
    settings->setValue(key("dirs/hotfolders"), QStringList{"/srv/in", "/srv/in2"});
    settings->setValue(key("dirs/destfolder"), QStringLiteral("/srv/out"));
    settings->setValue(key("settings_exist"), false);

    std::unique_ptr<QSettings> stored = s.asStored();
    EXPECT_EQ(settingStringList(stored.get(), key("dirs/hotfolders")), (QStringList{"/srv/in", "/srv/in2"}));
    EXPECT_EQ(settingString(stored.get(), key("dirs/destfolder")), "/srv/out");

    // The next start's check.
    if (!settingBool(stored.get(), key("settings_exist")))
        resetToDefaults(stored.get(), kColorFolder);
    EXPECT_TRUE(settingStringList(stored.get(), key("dirs/hotfolders")).isEmpty());
    EXPECT_EQ(settingString(stored.get(), key("dirs/destfolder")), "");
    EXPECT_TRUE(settingBool(stored.get(), key("settings_exist")));
}

// A bool written by the reset and an int written by a dialog read alike, in
// the writing process and from the file another process reads.
TEST(SettingReaders, BoolsAndIntsReadAlikeWrittenOrStored)
{
    const struct {
        QVariant written;
        bool asBool;
        int asInt;
    } cases[] = {
        {true, true, 1},  {false, false, 0}, {0, false, 0},    {1, true, 1},
        {2, true, 2},     {-2, true, -2},    {350, true, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toString().toStdString());
        TempSettings s;
        s.get()->setValue(key("k"), c.written);
        std::unique_ptr<QSettings> stored = s.asStored();
        EXPECT_EQ(stored->value(key("k")).typeId(), QMetaType::QString);  // what another process sees
        for (const QSettings* settings : {static_cast<const QSettings*>(s.get()),
                                          static_cast<const QSettings*>(stored.get())}) {
            EXPECT_EQ(settingBool(settings, key("k")), c.asBool);
            EXPECT_EQ(settingInt(settings, key("k")), c.asInt);
        }
    }
}

// Texts a person or another version may have left in the file.
TEST(SettingReaders, StoredTextsAndMissingKeys)
{
    const struct {
        const char* line;  // empty: the key is missing
        bool asBool;
        int asInt;
    } cases[] = {
        {"", false, 0},
        {"k=", false, 0},
        {"k=true", true, 1},
        {"k=TRUE", true, 1},
        {"k=false", false, 0},
        {"k=0", false, 0},
        {"k=7", true, 7},
        {"k=-2", true, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("written-elsewhere.ini"));
        apptest::writeFile(path, QByteArray("[ws]\n") + c.line + "\n");
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("ws"));
        EXPECT_EQ(settingBool(&settings, key("k")), c.asBool);
        EXPECT_EQ(settingInt(&settings, key("k")), c.asInt);
        EXPECT_EQ(settingString(&settings, key("missing")), QString());
        EXPECT_TRUE(settingStringList(&settings, key("missing")).isEmpty());
    }
}

// A settings file gives an empty list back as no value and a list of one as a
// plain text.
TEST(SettingReaders, ListsOfEveryLengthReadBack)
{
    const QStringList cases[] = {
        {},
        {"/srv/hot"},
        {"/srv/hot", "/srv/with, comma"},
        {"/a", "/b", "/c"},
    };
    for (const QStringList& list : cases) {
        SCOPED_TRACE(list.join('|').toStdString());
        TempSettings s;
        s.get()->setValue(key("dirs/hotfolders"), list);
        std::unique_ptr<QSettings> stored = s.asStored();
        EXPECT_EQ(settingStringList(s.get(), key("dirs/hotfolders")), list);
        EXPECT_EQ(settingStringList(stored.get(), key("dirs/hotfolders")), list);
    }
}

}  // namespace
