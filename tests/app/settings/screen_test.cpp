// The screen of a settings file: what Qt writes passes untouched, and every
// way a binary value can be spelled that would make Qt's reader reserve far
// more than the file holds is found and removed with its entry alone. Each
// screened file is then read whole by Qt, which the sanitizer build turns
// into a check that nothing left asks for an impossible reservation.

#include "settings/screen.h"
#include "support.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using apptest::readFile;
using apptest::writeFile;

// Every key Qt finds in the file, read back: parses every section.
QVariantMap readAll(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

TEST(SettingsScreen, WhatQtWritesPassesUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.conf"));
    QVariantMap map;
    {
        // The block ends the life of this QSettings, whose destructor writes the file, before the
        // bytes are read below.
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("3"));
        settings.setValue(QStringLiteral("dirs/url_hotfolders"), QVariantMap());
        // The key has a non-ASCII letter, a comma and quotes, which need escaping. The length of
        // 12 is given because the value begins with a zero byte, where a C string would end.
        map.insert(QStringLiteral("/home/élodie/hot, \"1\""), QByteArray("\0\x01\xff bookmark", 12));
        map.insert(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b, c")});
        map.insert(QStringLiteral("nested"), QVariantList{1, 2.5, QVariantMap{{QStringLiteral("k"), true}}});
        map.insert(QStringLiteral("letter"), QChar(u'é'));
        map.insert(QStringLiteral("big"), qlonglong(1) << 40);
        settings.setValue(QStringLiteral("map"), map);
        settings.setValue(QStringLiteral("values"), QVariantList{1, QStringLiteral("@x"), QVariantMap()});
        settings.setValue(QStringLiteral("dirs/hotfolders"), QStringList{QStringLiteral("/a"), QStringLiteral("/b,c")});
        settings.setValue(QStringLiteral("stat/window"), QByteArray("\x01\xd9\xd0\xcb\0\x03", 6));
        // Plain text that only looks like a binary value. Qt doubles its at sign when writing, and
        // the screen has to recognise that form as text.
        settings.setValue(QStringLiteral("at"), QStringLiteral("@Variant(not binary)"));
        settings.setValue(QStringLiteral("text"), QStringLiteral("  spaced; \"quoted\" \\ tab\t"));
        settings.endGroup();
        settings.setValue(QStringLiteral("language"), 6);
    }
    const QByteArray written = readFile(path);
    ASSERT_FALSE(written.isEmpty());
    // Without a binary value in the file, the comparison below would prove nothing.
    ASSERT_TRUE(written.contains("@Variant(")) << written.constData();

    QStringList removed;
    EXPECT_EQ(screenSettingsText(written, &removed), written);
    EXPECT_TRUE(removed.isEmpty()) << removed.join(u' ').toStdString();
    const QVariantMap values = readAll(path);
    // Seven keys in group 3 and the language outside it; the entries inside the map don't count as
    // keys.
    EXPECT_EQ(values.size(), 8);
    EXPECT_EQ(values.value(QStringLiteral("3/map")), map);
}

struct Hostile {
    const char* name;
    QByteArray line;  // the entry "k", spelled as the case says
};

// A list of values declaring 0xFFFFFFF0 entries: Qt would reserve 128 GiB.
const QByteArray kHugeList = R"(\0\0\0\t\xff\xff\xff\xf0)";

TEST(SettingsScreen, RemovesEveryHostileBinaryValueAndNothingElse)
{
    // The cases vary either the content or the spelling. In the spliced one, "Byte" read as a
    // number is 0x42797465, more than a billion entries. The escape \x10040 is cut to sixteen bits
    // and so becomes 0x40, the at sign. Quoted pieces, line breaks in quotes and continued lines
    // are joined by the reader before it looks for a prefix, so the screen has to see through them
    // as well.
    const Hostile cases[] = {
        {"list of values", "k=@Variant(" + kHugeList + ")"},
        {"list of texts", R"(k=@Variant(\0\0\0\v\x7f\xff\xff\xff))"},
        {"list inside a map", R"(k=@Variant(\0\0\0\b\0\0\0\x1\0\0\0\x2\0\x61\0\0\0\t\xff\xff\xff\xff))"},
        // What a fuzzer spliced: the count is the text "Byte".
        {"count made of text", "k=@Variant(\\0\\0\\0\\tByteArray(x))"},
        {"type named by text", R"(k=@Variant(\0\0\0\x7f\0\0\0\x13QList<QStringList>\0\0\0\0))"},
        {"type the program never writes", R"(k=@Variant(\0\0\0\x1c\0\0\0\x1))"},
        {"date", R"(k=@DateTime(\0\0\0\x10\0%\x7f\x80))"},
        {"nested too deep",
         "k=@Variant(" + QByteArray(R"(\0\0\0\t\0\0\0\x1)").repeated(20) + R"(\0\0\0\x1\x1))"},
        {"at sign as hex escape", R"(k=\x40Variant()" + kHugeList + ")"},
        {"at sign as sixteen-bit hex escape", R"(k=\x10040Variant()" + kHugeList + ")"},
        {"at sign as octal escape", R"(k=\100Variant()" + kHugeList + ")"},
        {"second entry of a list", "k=a, @Variant(" + kHugeList + ")"},
        {"quoted in two parts", R"(k="@Var"   "iant()" + kHugeList + R"x()")x"},
        {"line break inside quotes", "k=\"@Variant(\\0\\0\\0\\t\n\\xff\\xff\\xff)\""},
        {"continued line", "k=@Variant(\\0\\0\\0\\t\\\n\\xff\\xff\\xff\\xff)"},
        {"raw byte of a cut sequence before the at sign", "k=\xc3\\x40Variant(" + kHugeList + ")"},
        {"without closing parenthesis", "k=@Variant(" + kHugeList},
    };
    QTemporaryDir dir;
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        // The neighbours show that only the one entry goes, and the second k in section 4 that the
        // section counts and not just the key.
        const QByteArray text = "[3]\nbefore=1\n" + c.line + "\nafter=2\n[4]\nk=3\n";
        QStringList removed;
        const QByteArray kept = screenSettingsText(text, &removed);
        EXPECT_EQ(removed, QStringList{QStringLiteral("3/k")});
        // The entry is cut out but its final line end stays, which leaves an empty line. This also
        // holds for the entries that span two lines.
        EXPECT_EQ(kept, "[3]\nbefore=1\n\nafter=2\n[4]\nk=3\n");

        const QString path = dir.filePath(QStringLiteral("hostile.conf"));
        writeFile(path, kept);
        const QVariantMap values = readAll(path);
        EXPECT_EQ(values.value(QStringLiteral("3/after")).toString(), QStringLiteral("2"));
        EXPECT_EQ(values.value(QStringLiteral("4/k")).toString(), QStringLiteral("3"));
        EXPECT_FALSE(values.contains(QStringLiteral("3/k")));
    }
}

// Text Qt never hands to its binary reader is left as it stands, however it
// looks.
TEST(SettingsScreen, LeavesCommentsHeadersAndPlainTexts)
{
    // Each line keeps its binary look away from the reader in another way: in a comment, behind a
    // section header, after a semicolon that ends the value, with a doubled at sign, or after a
    // leading x. The last two lines do begin with an at sign, but d is a well-formed int and e
    // stops short of a full prefix.
    const QByteArray text = "; k=@Variant(" + kHugeList + ")\n"
                            "[3]k=@Variant(" + kHugeList + ")\n"
                            "a=x ;k=@Variant(" + kHugeList + ")\n"
                            "b=@@Variant(" + kHugeList + ")\n"
                            "c=\"x@Variant(" + kHugeList + ")\"\n"
                            "d=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                            "e=\\x40Vari\n";
    QStringList removed;
    EXPECT_EQ(screenSettingsText(text, &removed), text);
    EXPECT_TRUE(removed.isEmpty()) << removed.join(u' ').toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.conf"));
    writeFile(path, text);
    const QVariantMap values = readAll(path);
    EXPECT_EQ(values.value(QStringLiteral("3/a")).toString(), QStringLiteral("x"));
    // The type number 2 is an int and the four bytes after it are its value, so harmless binary
    // values survive.
    EXPECT_EQ(values.value(QStringLiteral("3/d")).toInt(), 5);
    EXPECT_EQ(values.value(QStringLiteral("3/e")).toString(), QStringLiteral("@Vari"));
}

TEST(SettingsScreen, RewritesTheFileOnlyWhenAnEntryGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palavex.conf"));
    QStringList removed;
    EXPECT_TRUE(screenSettingsFile(path, &removed)) << "a missing file passes";
    // The screen must not create the file it was asked to look at.
    EXPECT_FALSE(QFile::exists(path));

    // The byte order mark and the CRLF line ends must come through unchanged, although both stand
    // right beside what the screen has to parse.
    const QByteArray hostile = "\xef\xbb\xbf[3]\r\nintent=2\r\nk=@Variant(" + kHugeList + ")\r\n";
    writeFile(path, hostile);
    EXPECT_TRUE(screenSettingsFile(path, &removed));
    EXPECT_EQ(removed, QStringList{QStringLiteral("3/k")});
    EXPECT_EQ(readFile(path), "\xef\xbb\xbf[3]\r\nintent=2\r\n\r\n");

    // Cleared so that the list shows the second run alone. That run finds nothing, so screening a
    // screened file is a no-op.
    removed.clear();
    EXPECT_TRUE(screenSettingsFile(path, &removed));
    EXPECT_TRUE(removed.isEmpty());
    QSettings settings(path, QSettings::IniFormat);
    // The section is still found behind the byte order mark, and the entry ahead of the removed
    // one keeps its value.
    EXPECT_EQ(settings.value(QStringLiteral("3/intent")).toInt(), 2);
}

}  // namespace
