// The text tables of the four languages and the lookup in the current one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"

namespace {

TEST(TextsTest, TablesAndLookup) {
    ASSERT_EQ(Config::_rc.size(), 4u);
    const auto& english = Config::_rc.at(0);
    EXPECT_EQ(english.size(), 36u);
    for (const auto& [code, table] : Config::_rc) {
        SCOPED_TRACE(code);
        ASSERT_EQ(table.size(), english.size());
        for (const auto& [key, text] : english) {
            EXPECT_EQ(table.count(key), 1u) << key;
        }
    }
    struct Row {
        int language;
        const char* key;
        const char* text;
    } rows[] = {
        {2, "STR_YES", "Yes"},  // French has no table: English
        {11, "STR_QUERY_EXIT", "Are you sure to quit the game?"},
        {0, "LBL_BGM", "Background\nMusic"},
        {9, "STR_YES", "はい"},
        {9, "STR_YES_NO", "よろしいですか\xEF\xBC\x9F"},  // full-width question mark
        {9, "STR_QUERY_EXIT", "ゲームを終了しますか？"},
        {8, "STR_YES", "예"},
        {8, "STR_NO", "아니요"},
        {8, "LBL_WIN_TIME", "시간 :"},
        {8, "STR_ARE_YOU_OK", "확실합니까?"},
        {8, "LBL_BGM", "배경 음악"},
        {1, "STR_YES_NO", "是不是？"},
        {1, "LBL_WIN_TIME", "本次时间:"},
        {1, "STR_CHOOSE", "请选择:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.language) + " " + row.key);
        Config::checkLanguage(row.language);
        EXPECT_EQ(Config::getText(row.key), row.text);
    }
    // A misspelled key reads empty and joins the current table as such.
    Config::checkLanguage(8);
    EXPECT_EQ(Config::_rc.at(8).count("STR_YESS"), 0u);
    EXPECT_EQ(Config::getText("STR_YESS"), "");
    EXPECT_EQ(Config::_rc.at(8).count("STR_YESS"), 1u);
    Config::_rc.at(8).erase("STR_YESS");
    Config::checkLanguage(0);
}

// The user's languages are taken in order: the first with a table wins
// (Traditional Chinese readers get the Chinese table), English when none has.
TEST(TextsTest, FirstPreferredLanguageWithATable) {
    const struct {
        std::vector<int> preferred;
        int shown;
    } cases[] = {
        {{2, 9}, 9},      // French, Japanese
        {{1, 9}, 1},      // zh-TW comes as Chinese
        {{3, 11, 8}, 8},  // German, another, Korean
        {{2, 3}, 0},      // none with a table: English
        {{}, 0},
    };
    for (const auto& c : cases) {
        Config::checkLanguage(c.preferred);
        EXPECT_EQ(Config::getText("STR_YES"), Config::_rc.at(c.shown).at("STR_YES"))
            << ::testing::PrintToString(c.preferred);
    }
    EXPECT_NE(Config::_rc.at(9).at("STR_YES"), Config::_rc.at(0).at("STR_YES"));
    Config::checkLanguage(0);
}

}  // namespace
