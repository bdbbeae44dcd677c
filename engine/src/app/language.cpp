#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/application.h"

namespace engine {
namespace {

struct LanguageName {
    std::string_view tag;  // ISO 639-1 code, lower case
    LanguageType type;
};

constexpr std::array<LanguageName, 11> kLanguages{{
    {"en", LanguageType::ENGLISH},
    {"zh", LanguageType::CHINESE},
    {"fr", LanguageType::FRENCH},
    {"de", LanguageType::GERMAN},
    {"es", LanguageType::SPANISH},
    {"pt", LanguageType::PORTUGUESE},
    {"ru", LanguageType::RUSSIAN},
    {"it", LanguageType::ITALIAN},
    {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},
    {"ar", LanguageType::ARABIC},
}};

}  // namespace

int languageCodeFromLocale(std::string_view locale) {
    // The language is the part before the first '_', '-', '.' or '@':
    // "zh_CN.UTF-8", "ja-JP", "ko", "en_US@euro".
    const size_t end = locale.find_first_of("_-.@");
    std::string tag(locale.substr(0, end));
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tag.empty() || tag == "c" || tag == "posix") {
        return static_cast<int>(LanguageType::ENGLISH);
    }
    for (const LanguageName& name : kLanguages) {
        if (name.tag == tag) {
            return static_cast<int>(name.type);
        }
    }
    return static_cast<int>(LanguageType::OTHER);
}

std::optional<int> parseLanguageOption(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    int code = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), code);
    if (end == value.data() + value.size()) {
        // All of it a number (also one too large for an int): a code or nothing.
        if (error != std::errc() || code < 0 || code > static_cast<int>(LanguageType::OTHER)) {
            return std::nullopt;
        }
        return code;
    }
    if (!std::isalpha(static_cast<unsigned char>(value.front()))) {
        return std::nullopt;
    }
    for (char c : value) {
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '@' &&
            !std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    // A name of no language listed here is a typing error, not "any other".
    const int fromName = languageCodeFromLocale(value);
    if (fromName == static_cast<int>(LanguageType::OTHER)) {
        return std::nullopt;
    }
    return fromName;
}

}  // namespace engine
