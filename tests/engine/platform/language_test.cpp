/*
 * Checks the steps from the user's surroundings to a language number. localeFromEnvironment picks
 * a locale name out of the variables, languageCodeFromLocale turns a name into a LanguageType
 * number, and parseLanguageOption reads a number or a name but answers nullopt for what it does
 * not know.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backends/locale_environment.h"
#include "engine/application.h"

namespace engine {
namespace {

TEST(LanguageCode, FromSystemLocale) {
    struct Case {
        const char* locale;
        LanguageType expected;
    };
    // Only the part before the first separator counts, in either case, and it must match whole:
    // "ZH_tw" is Chinese, but "jav" is not taken for "ja".
    const Case cases[] = {
        {"en_US.UTF-8", LanguageType::ENGLISH}, {"", LanguageType::ENGLISH},
        {"C", LanguageType::ENGLISH},           {"POSIX", LanguageType::ENGLISH},
        {"zh_CN.UTF-8", LanguageType::CHINESE}, {"zh-Hant-TW", LanguageType::CHINESE},
        {"ZH_tw", LanguageType::CHINESE},       {"ja_JP.eucJP", LanguageType::JAPANESE},
        {"ja", LanguageType::JAPANESE},         {"ko-KR", LanguageType::KOREAN},
        {"ko_KR@euro", LanguageType::KOREAN},   {"fr_FR", LanguageType::FRENCH},
        {"de", LanguageType::GERMAN},           {"sv_SE", LanguageType::OTHER},
        {"jav", LanguageType::OTHER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(languageCodeFromLocale(c.locale), static_cast<int>(c.expected)) << c.locale;
    }
    // The numbers themselves are fixed here, since the option accepts them as typed.
    EXPECT_EQ(static_cast<int>(LanguageType::CHINESE), 1);
    EXPECT_EQ(static_cast<int>(LanguageType::KOREAN), 8);
    EXPECT_EQ(static_cast<int>(LanguageType::JAPANESE), 9);
}

// Codes run from 0 to 11. An unknown name is refused here, whereas a system locale such as "sv_SE"
// becomes OTHER.
TEST(LanguageCode, LangOptionTakesACodeOrALocale) {
    EXPECT_EQ(parseLanguageOption("9"), 9);
    EXPECT_EQ(parseLanguageOption("0"), 0);
    EXPECT_EQ(parseLanguageOption("ko"), 8);
    EXPECT_EQ(parseLanguageOption("zh_CN.UTF-8"), 1);
    EXPECT_EQ(parseLanguageOption("11"), 11);
    EXPECT_EQ(parseLanguageOption("C"), 0);
    // Out of range, or a name of no language the program knows: a typing error.
    for (const char* bad : {"", "-1", "12", "9x!", "a b", "99999999999", "xx", "xx_YY.UTF-8", ".UTF-8"}) {
        EXPECT_EQ(parseLanguageOption(bad), std::nullopt) << bad;
    }
}

// LANGUAGE comes first, then LC_ALL, LC_MESSAGES and LANG; a list with no known language falls
// through to the rest.
TEST(LocaleEnvironment, LanguageListThenLcAllLcMessagesLang) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "ko_KR.UTF-8"}}, "ko_KR.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}, {"LANGUAGE", "ko:ja"}}, "ko"},
        // The list is read in order, past empty entries and names of no known language.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":xx_YY:ja_JP:ko"}}, "ja_JP"},
        {{{"LANG", "ko_KR.UTF-8"}, {"LANGUAGE", "xx:yy"}}, "ko_KR.UTF-8"},
        // Set but empty is the same as not set.
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}}, "ja_JP.UTF-8"},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with null for a variable that is not set; the pointers stay valid
        // because the cases outlive the call.
        const std::string found = localeFromEnvironment([&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it != c.environment.end() ? it->second.c_str() : nullptr;
        });
        EXPECT_EQ(found, c.expected) << "expected " << c.expected;
    }
}

}  // namespace
}  // namespace engine
