/*
 * Copies the current game mode and level when gtest builds the fixture for a test, and writes them
 * back in TearDown, even after a failed assertion.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "config/config.h"

// Restores the current-game globals that a test changes.
class CurrentGameTest : public ::testing::Test {
protected:
    void TearDown() override {
        Config::gameMode = _savedMode;
        gLevel = _savedLevel;
    }

    static void playChallenge(int32_t level) {
        Config::gameMode = 1;
        gLevel = level;
    }
    static void playEndless() { Config::gameMode = 0; }

private:
    int32_t _savedMode = Config::gameMode;
    int32_t _savedLevel = gLevel;
};
