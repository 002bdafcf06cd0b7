#pragma once

// Whether the desktop asks applications for a dark look. Stands in for the
// Windows "AppsUseLightTheme" value.

#include <QPalette>

// In order: PALAVEX_DARK_THEME ("1" dark, "0" light; the tests set it),
// the desktop portal's "org.freedesktop.appearance" "color-scheme" (1 dark,
// 2 light, 0 no preference) asked with a short timeout, GTK_THEME ending in
// ":dark", and last the palette's window colour being dark. Nothing
// answering means light.
bool systemUsesDarkTheme(const QPalette& palette);

// The portal's answer alone: 1 dark, 2 light, 0 none or no portal.
int portalColorScheme(int timeoutMs);
