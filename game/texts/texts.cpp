// The tables by language and the choice of the current one.

#include "texts/texts.h"

#include <algorithm>

#include "engine/label.h"
#include "texts/texts_table.h"

namespace {

constexpr int32_t kEnglish = 0;

// English first, then Chinese, Japanese and Korean, each under its code.
std::map<int32_t, Texts::TextTable> buildTables() {
    std::map<int32_t, Texts::TextTable> tables;
    for (const auto& [code, column] : {std::pair{0, &TextRow::english}, std::pair{1, &TextRow::chinese},
                                       std::pair{9, &TextRow::japanese}, std::pair{8, &TextRow::korean}}) {
        Texts::TextTable& table = tables[code];
        for (const TextRow& row : textRows()) {
            table.emplace(row.key, row.*column);
        }
    }
    return tables;
}

}  // namespace

// Defined together so that rc is set only after _rc has been built.
std::map<int32_t, Texts::TextTable> Texts::_rc = buildTables();
Texts::TextTable* Texts::rc = &Texts::_rc.at(kEnglish);

int Texts::shownLanguage(const std::vector<int>& preferredCodes) {
    const auto shown = std::find_if(preferredCodes.begin(), preferredCodes.end(),
                                    [](int code) { return _rc.contains(code); });
    return shown != preferredCodes.end() ? *shown : kEnglish;
}

void Texts::checkLanguage(const std::vector<int>& preferredCodes) {
    checkLanguage(shownLanguage(preferredCodes));
}

void Texts::checkLanguage(int languageCode) {
    auto found = _rc.find(languageCode);
    rc = found != _rc.end() ? &found->second : &_rc.at(kEnglish);
    // Labels break lines, and pick the font's character forms, by the language shown.
    const int32_t shown = found != _rc.end() ? languageCode : kEnglish;
    engine::Label::setLanguage(shown == 1 ? "zh" : shown == 9 ? "ja" : shown == 8 ? "ko" : "en");
}

const std::string& Texts::getText(const std::string& key) {
    return (*rc)[key];
}
