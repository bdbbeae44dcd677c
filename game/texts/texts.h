#pragma once

// The localised texts: one table per language, and the current one. Static
// data and functions; main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Texts {
public:
    using TextTable = std::map<std::string, std::string>;
    // Every text table by language code (0 English, 1 Chinese, 8 Korean,
    // 9 Japanese), built before main.
    static std::map<int32_t, TextTable> _rc;
    // The current language's table inside _rc.
    static TextTable* rc;

    // Makes the table of the first of the user's preferred languages that has
    // one current (English when none has, or when no application is running).
    static void checkLanguage();
    static void checkLanguage(const std::vector<int>& preferredCodes);
    static void checkLanguage(int languageCode);
    // The code of the language checkLanguage(preferredCodes) shows.
    static int shownLanguage(const std::vector<int>& preferredCodes);
    // The current language's text for `key`; a key the table lacks reads as
    // the empty text and is added to the table as such. The reference stays
    // valid for the whole run.
    static const std::string& getText(const std::string& key);
};
