/*
 * Picks a locale from the variables the caller's lookup returns, LANGUAGE's colon-separated list
 * first; empty means none was usable.
 */
#include "backends/locale_environment.h"

#include <string_view>

#include "engine/application.h"

namespace engine {

std::string localeFromEnvironment(const EnvironmentLookup& lookup) {
    auto value = [&](const char* name) {
        const char* text = lookup(name);
        return std::string_view(text != nullptr ? text : "");
    };
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && languageCodeFromLocale(entry) != static_cast<int>(LanguageType::OTHER)) {
            return std::string(entry);
        }
        // After the last entry colon is npos, and npos + 1 would wrap to 0, repeating that entry
        // forever.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // The first non-empty value wins, even one whose language maps to OTHER.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const std::string_view locale = value(name); !locale.empty()) {
            return std::string(locale);
        }
    }
    return "";
}

}  // namespace engine
