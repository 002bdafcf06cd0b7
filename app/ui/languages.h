#pragma once

// The languages the program can be shown in, by the index stored under
// "language": the preferences page's combo lists them in this order (the
// names are not translated: each is written so its own readers find it), and
// the profile selectors describe profiles in the language and country codes
// of the same row. Which interface translation an index loads is
// translationResource's table (settings/settings.h).

struct LanguageRow {
    const char* name;      // the combo's text
    const char* flag;      // the combo's icon, a resource
    const char* language;  // two letters, in capitals
    const char* country;   // two letters, in small letters
};

// 3 and 8 are both Portuguese, of Brazil and of Portugal; 0 and 11 English,
// of the US and of the UK.
inline constexpr LanguageRow kLanguages[] = {
    {"English/US", ":/translations/us.png", "EN", "us"},
    {"Chinese", ":/translations/china.png", "ZH", "cn"},
    {"Japanese", ":/translations/japan.png", "JA", "jp"},
    {"Brazilian", ":/translations/brazil.png", "PT", "br"},
    {"Catalan", ":/translations/estelada.png", "CA", "es"},
    {"French", ":/translations/france.png", "FR", "fr"},
    {"German", ":/translations/germany.png", "DE", "de"},
    {"Italian", ":/translations/italy.png", "IT", "it"},
    {"Portuguese", ":/translations/portugal.png", "PT", "pt"},
    {"Russian", ":/translations/russia.png", "RU", "ru"},
    {"Spanish", ":/translations/spain.png", "ES", "es"},
    {"English/UK", ":/translations/uk.png", "EN", "gb"},
};

inline constexpr int kLanguageCount = int(sizeof(kLanguages) / sizeof(kLanguages[0]));

// Whether a stored index names a row; any other value (a hand-edited one,
// 12, which the interface translations read as English, or a negative one)
// is shown and described as row 0, English/US.
inline constexpr bool isLanguageIndex(int index)
{
    return index >= 0 && index < kLanguageCount;
}
