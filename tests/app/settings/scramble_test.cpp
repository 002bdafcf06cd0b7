/*
 * Pins down the byte format in which passwords are stored. The lower layer is plain RC4, where
 * scrambling and unscrambling use the same key stream; the upper layer turns a password into
 * UTF-8, scrambles it under the empty key and writes it as Base64. Text that is already stored
 * depends on each of these steps, so a change to one of them makes it unreadable.
 */
#include "settings/scramble.h"

#include <gtest/gtest.h>


namespace {

// Holds every byte value once, the zero included, so code that stops at a zero or mishandles bytes
// above 127 shows up.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b;
}

// The published RC4 test vectors: plain RC4, nothing dropped from the key
// stream.
TEST(Scramble, IsPlainRc4)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        const QByteArray cipher = scramble(QByteArray(c.plain), QString::fromLatin1(c.key));
        EXPECT_EQ(cipher.toHex(), QByteArray(c.cipherHex)) << c.key;
        EXPECT_EQ(unscramble(cipher, QString::fromLatin1(c.key)), QByteArray(c.plain)) << c.key;
    }
}

TEST(Scramble, RoundTripsEveryDataUnderEveryKey)
{
    // The keys include one with letters above U+00FF and one of 300 characters, longer than the
    // 256 steps of the RC4 key schedule.
    const QString keys[] = {QString(), QStringLiteral("k"), QStringLiteral("Secret"),
                            QStringLiteral("cl\u00e9 \u043a\u043b\u044e\u0447"), QString(300, QChar('z'))};
    const QByteArray data[] = {QByteArray(), QByteArray("a"), allBytes(), QByteArray(5000, '\0')};
    for (const QString& key : keys) {
        for (const QByteArray& d : data) {
            const QByteArray s = scramble(d, key);
            EXPECT_EQ(s.size(), d.size());
            EXPECT_EQ(unscramble(s, key), d) << key.toStdString() << " " << d.size();
            // No salt and no state kept between calls.
            EXPECT_EQ(scramble(d, key), s);
            // Empty data has nothing to change, so it equals its scrambled form and is left out
            // here.
            if (!d.isEmpty()) {
                EXPECT_NE(s, d);
            }
        }
    }
}

TEST(Scramble, KeyBytesRepeatOverTheSchedule)
{
    // The schedule takes key byte i modulo the key length for i from 0 to 255, so repeating a
    // one-character key up to 256 characters changes nothing.
    const QByteArray d = allBytes();
    // One character is that character 256 times.
    EXPECT_EQ(scramble(d, QStringLiteral("x")), scramble(d, QString(256, QChar('x'))));
    // A character above U+00FF is the byte 0.
    EXPECT_EQ(scramble(d, QStringLiteral("\u0416")), scramble(d, QString(1, QChar(0))));
    // The key is read as Latin-1: é is the single byte E9, not its two UTF-8 bytes.
    EXPECT_EQ(scramble(d, QStringLiteral("\u00e9")), scramble(d, QString::fromLatin1("\xE9")));
    EXPECT_NE(scramble(d, QStringLiteral("\u00e9")), scramble(d, QString(1, QChar(0))));
}

// Stored passwords must stay readable by every version of the program: the
// empty key is always this one.
TEST(Scramble, EmptyKeyIsTheBuiltInKey)
{
    const QByteArray d = allBytes();
    EXPECT_EQ(scramble(d, QString()), scramble(d, QStringLiteral("Qm7#vR/k%2Xp&Lw@9t*Hs4Zb$N8e")));
}

TEST(StoredPassword, ComesBackUnchangedInBase64OfTheScrambledBytes)
{
    const QString passwords[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("ab"),
        QStringLiteral("abc"),
        QStringLiteral("correct horse battery staple"),
        QStringLiteral("p\u00e4ssw\u00f6rd \u00df\u20ac"),
        QStringLiteral("\u5bc6\u7801\U0001F511"),
    };
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = scrambledPasswordText(password);
        // Base64 writes 4 characters for each started group of 3 bytes, counted in UTF-8. The
        // password with the euro sign has 11 characters but 16 bytes, so its text is 4 * (18 / 3)
        // = 24 long.
        const qsizetype n = password.toUtf8().size();
        EXPECT_EQ(stored.size(), 4 * ((n + 2) / 3));
        for (QChar c : stored)
            EXPECT_TRUE(c.isLetterOrNumber() || c == '+' || c == '/' || c == '=') << int(c.unicode());
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()), scramble(password.toUtf8(), QString()));
        EXPECT_EQ(passwordFromScrambledText(stored), password);
    }
    EXPECT_EQ(scrambledPasswordText(QString()), QString());
}

TEST(StoredPassword, CharactersOutsideBase64AreSkipped)
{
    const QString stored = scrambledPasswordText(QStringLiteral("correct horse battery staple"));
    QString spaced;
    // Puts a line break and a space after the characters at 0, 5, 10 and so on, as a wrapped or
    // hand-edited file might.
    for (int i = 0; i < stored.size(); ++i)
        spaced += stored.at(i) + QString(i % 5 == 0 ? QStringLiteral("\n ") : QString());
    EXPECT_EQ(passwordFromScrambledText(spaced), QStringLiteral("correct horse battery staple"));
}

}  // namespace
