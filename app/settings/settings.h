#pragma once

// The settings store: factory defaults and the typed readers every key is read
// through.
//
// Keys are read without a default value, so the factory defaults are the only
// defaults and are written as a whole. A key may hold a bool written by the
// reset and an int written back by a dialog (or the other way round), and a
// settings file read by another process returns every scalar as a string
// ("true", "-2"); the readers below make all these forms read alike.

#include <QSettings>
#include <QString>
#include <QStringList>

// Writes the factory default of every key into the settings object's current
// group (the workspace), in the order a restart relies on: "settings_exist" is
// written last, so a reset cut short is done again at the next start. The
// window and splitter geometries are removed; "language", "jpeg/recompress",
// "intent_cmyk/on" and "dirs/url_destfolder" are left as they are. Every
// profile folder key receives colorFolder, the system colour folder the caller
// read once.
void resetToDefaults(QSettings* settings, const QString& colorFolder);

// A missing key reads as false, 0, an empty text or an empty list.
// Bool: true, "true" and any non-zero number (stored or as text) read true.
bool settingBool(const QSettings* settings, const QString& key);
// Int: a bool reads as 0 or 1, a number stored as text as its value.
int settingInt(const QSettings* settings, const QString& key);
QString settingString(const QSettings* settings, const QString& key);
// A list of one entry comes back from a settings file as a plain text, and an
// empty list as no value at all; both read as lists here.
QStringList settingStringList(const QSettings* settings, const QString& key);

// Every key the factory defaults write or remove, in their order, with
// "settings_exist" last.
QStringList factoryDefaultKeys();

// The resource of the interface translation that "language" names:
// ":/translations/palavex_" and a code. Indices 3 and 8 both name the
// Portuguese one; 11 and 12 name an English one the catalogue does not hold
// (English is the source language), 0 and any value outside 0..12 name none
// (empty), so a hand-edited value never indexes past the table.
QString translationResource(int language);
