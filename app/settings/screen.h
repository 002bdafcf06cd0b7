#pragma once

// Qt reads a settings file safely whatever its bytes, but for one construct:
// a value written "@Variant(...)" (or "@DateTime(...)") is decoded by Qt's
// binary stream reader, which reserves room for as many list entries as the
// stream declares before it reads the first. Four bytes of a damaged or
// hand-edited file can so ask for tens of gigabytes each time the program
// starts. The screen finds those values, reading the file the way Qt's own
// reader splits it into entries and unescapes their values, and removes
// their entries before Qt sees the file.
//
// Kept: every entry that is not a binary value, and binary values of the
// types this program writes or a hand edit could mean (no value, bool,
// numbers, a character, texts, byte arrays, lists and maps of these) whose
// lists declare no more entries than their bytes can hold, nested no deeper
// than a settings value ever is. Removed: every other binary value, and any
// value whose escapes and raw bytes could be read two ways.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text without the entries that fail the screen; their keys, as written
// in the file and after their section ("3/language"), are appended to
// *removedKeys when it is not null.
QByteArray screenSettingsText(const QByteArray& text, QStringList* removedKeys);

// Screens a settings file in place. The file is rewritten (a temporary
// beside it, then renamed over it) only when an entry is removed; a missing
// file passes. False when the file cannot be read or rewritten.
bool screenSettingsFile(const QString& path, QStringList* removedKeys);

// The user's files a default settings object reads, in the order Qt reads
// them: the program's own, then its organisation's.
QStringList userSettingsFiles();
