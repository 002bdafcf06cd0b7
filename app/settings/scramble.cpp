/*
 * Implements RC4 over byte arrays and wraps it for passwords: text becomes UTF-8, then scrambled
 * bytes, then Base64, and reading runs the same steps backwards.
 */
#include "settings/scramble.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr char kBuiltInKey[] = "Qm7#vR/k%2Xp&Lw@9t*Hs4Zb$N8e";

}  // namespace

QByteArray scramble(const QByteArray& data, const QString& key)
{
    const QString k = key.isEmpty() ? QString::fromLatin1(kBuiltInKey) : key;
    // Can't be zero, since an empty key was replaced above; the modulo in the key setup relies on
    // that.
    const qsizetype keyLength = k.size();

    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<uint8_t>(i);
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        const char16_t c = k.at(i % keyLength).unicode();
        const unsigned keyByte = c > 0xFF ? 0u : c;
        j = (j + s[i] + keyByte) & 0xFF;
        std::swap(s[i], s[j]);
    }

    QByteArray out(data.size(), Qt::Uninitialized);
    unsigned i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        // i moves before it is used, so the first byte draws on s[1], and the swap must come
        // before the stream byte is read. Changing either order would make stored passwords
        // unreadable.
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        const uint8_t streamByte = s[(s[i] + s[j]) & 0xFF];
        out[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ streamByte);
    }
    return out;
}

QByteArray unscramble(const QByteArray& data, const QString& key)
{
    return scramble(data, key);
}

QString scrambledPasswordText(const QString& password)
{
    // Scrambled bytes can take any value and need not form valid text; Base64 keeps them intact as
    // ASCII.
    return QString::fromLatin1(scramble(password.toUtf8(), QString()).toBase64());
}

QString passwordFromScrambledText(const QString& stored)
{
    return QString::fromUtf8(unscramble(QByteArray::fromBase64(stored.toLatin1()), QString()));
}
