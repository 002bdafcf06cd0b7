#pragma once

// The stored PDF password is kept out of plain sight in the settings: its
// UTF-8 bytes pass through the RC4 stream cipher under a key built into the
// program, and the result is stored as Base64 text. Anyone who has the
// program can read it back; it only keeps the password from a casual glance.

#include <QByteArray>
#include <QString>

// data XOR the RC4 key stream of key (the built-in key when key is empty).
// Key bytes are the Latin-1 codes of its characters, 0 above U+00FF.
QByteArray scramble(const QByteArray& data, const QString& key);
// RC4 is its own inverse: the same operation.
QByteArray unscramble(const QByteArray& data, const QString& key);

// The stored form of a password: Base64 of its scrambled UTF-8 bytes; an
// empty password is an empty text.
QString scrambledPasswordText(const QString& password);
// The password of a stored text. Characters outside the Base64 alphabet are
// skipped.
QString passwordFromScrambledText(const QString& stored);
