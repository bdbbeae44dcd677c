#pragma once

#include <cstdint>

// Which dialog the host hooks are told about; dialogs know it as MsgBox::Type.
enum class MsgBoxType : int32_t {
    PLAIN = 0,
    SETTING = 1,
    EXIT = 2,        // the exit question of a screen that quits the application
    RETURN = 3,      // the exit question of a screen that goes back
    RESULT = 4,      // the result dialog
    RESTART = 5,     // the game screen's restart question
    DIFFICULTY = 6,  // the main menu's difficulty chooser
};
