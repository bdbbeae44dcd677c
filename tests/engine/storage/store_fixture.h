/*
 * SetUp makes the directory and then diverts the engine's log into logLines_. TearDown puts the
 * previous sink back first, because the diverting one points into the fixture.
 */
#pragma once

// A temporary directory per test, and the log lines written meanwhile.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so `pattern` then holds the real name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previousSink_ = engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(logMutex_);
            logLines_.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::setLogSink(std::move(previousSink_));
        std::error_code ignored;
        // A directory without owner rights could not be emptied.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // Returns a copy, because other threads may log while the caller reads.
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }

    std::filesystem::path dir_;

private:
    engine::LogSink previousSink_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

inline std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}
