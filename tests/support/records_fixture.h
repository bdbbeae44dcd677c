#pragma once

// Each test gets a settings store of its own in a temporary directory and
// Config's records as on a first start; saves under way are waited for.

#include <chrono>
#include <string>
#include <vector>

#include "config/config.h"
#include "engine/detached.h"
#include "engine/settings_store.h"
#include "records/save.h"
#include "support/store_fixture.h"

inline void resetRecords() {
    Config::gameSaveData = GameSaveData{};
    Config::levelSaveData.clear();
    Config::levelUnlocked = CryptoNum{};
    Config::playSettings = PlaySettings{};
    Config::bGameSaveDirty = false;
    Config::bLevelSaveDirty = false;
    Config::bPlaySettingsDirty = false;
    Config::checkLanguage(0);
}

class RecordsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        engine::SettingsStore::setDataDirectory(dir_.string());
        resetRecords();
    }
    void TearDown() override {
        EXPECT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));
        Save::setWorkerHook({});
        // Joins the finished workers too, so that no thread is left when a test forks.
        EXPECT_TRUE(engine::waitForDetached(std::chrono::seconds(10)));
        engine::SettingsStore::setDataDirectory("");
        StoreTest::TearDown();
    }

    // The raw value under `key`, and a way to put one there.
    static std::vector<std::uint8_t> stored(const char* key) {
        return Save::getStoreInstance()->getBinary(key);
    }
    static void store(const char* key, const std::vector<std::uint8_t>& value) {
        ASSERT_TRUE(Save::getStoreInstance()->setBinary(key, value));
    }
};

// Log lines of a test that are not the list-save timing line.
inline std::vector<std::string> problems(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("compress and save data", 0) != 0) {
            out.push_back(line);
        }
    }
    return out;
}
