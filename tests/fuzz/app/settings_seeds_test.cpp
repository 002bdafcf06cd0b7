// The seeds of the "settings" fuzz target (tests/fuzz/corpus/settings/):
// the factory defaults as the program writes them, and the hostile files a
// hand edit or another version leaves: values of the wrong type, numbers out
// of every range, broken sections, escapes and byte junk. The regression
// test replays each through the target, whose checks form the test table.
//
// Run with PALAVEX_WRITE_FUZZ_SEEDS=1 to write them into the source tree:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='SettingsFuzzSeeds.*'
#include "support.h"

#include "settings/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kLargestSeed = 16384;

QByteArray defaultsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.conf"));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("3"));
        resetToDefaults(&settings, QStringLiteral("/usr/share/color/icc"));
        settings.setValue(QStringLiteral("dirs/hotfolders"), QStringList{QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")});
        settings.setValue(QStringLiteral("language"), 6);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

apptest::FuzzSeeds settingsSeeds()
{
    apptest::FuzzSeeds seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) { seeds.emplace_back(name, bytes); };
    add("defaults.conf", defaultsFile());
    add("wrong_types.conf", "[3]\nsettings_exist=maybe\nlanguage=@Variant(\\0\\0\\0\\x87?\\xf0\\0\\0\\0\\0\\0\\0)\n"
                            "intent=true\ngui\\decorated=2\ndirs\\hotfolders=@Invalid()\n"
                            "icc\\output_prf=@ByteArray(\\xff\\xfe)\ninklimit\\val=3.5e9\n");
    add("out_of_range.conf", "[3]\nsettings_exist=1\nlanguage=-1\ntiff\\outbps=99999999999999999999\n"
                             "jpeg\\quality=-2147483649\nwebp\\quality=2147483648\nfavor_speed=-0\n"
                             "[General]\nlanguage=13\n");
    add("languages.conf", "[General]\nlanguage=12\n[3]\nlanguage= 3 \nsettings_exist=true\n");
    add("broken_sections.conf", "[3\nlanguage=8\n[]\n=\n[[3]]\nsettings_exist\n\\\\=1\n[3]\n[3]\nlanguage=99\n");
    add("list_forms.conf", "[3]\ndirs\\hotfolders=\"/a,b\", /c, @Invalid()\n"
                           "dirs\\url_hotfolders=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x61\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n");
    // Binary values that would make Qt reserve gigabytes: the start-up's
    // screen removes them (a count spelled by text, an escaped at sign, an
    // entry of a list, a map's value).
    add("binary_values.conf", "[3]\nsettings_exist=true\nlanguage=@Variant(\\0\\0\\0\\tByteArray(x))\n"
                              "dirs\\hotfolders=/a, \\x40Variant(\\0\\0\\0\\v\\xff\\xff\\xff\\xf0)\n"
                              "dirs\\url_hotfolders=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x61"
                              "\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\nintent=2\n");
    static const char junk[] = "\0\xff\xfe[3]\r\nlanguage=\x80\x81\r\n\t=\n";
    add("junk.conf", QByteArray(junk, sizeof junk - 1));
    return seeds;
}

TEST(SettingsFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/settings"), settingsSeeds(), kLargestSeed);
}

}  // namespace
