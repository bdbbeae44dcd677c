#pragma once

#include <cstdint>

// How a game ended; passed from the sheet to the zone, the game screen and
// the result dialog.
enum GameResult : int32_t {
    WIN = 0,           // every mine-free cell is open
    FAIL_MINE = 1,     // a mine was opened
    FAIL_TIMEOUT = 2,  // a challenge level's count-down ran out
};

// What a tap on a closed cell does; chosen by the game screen's mode buttons.
enum ClickMode : int32_t {
    DIG = 0,       // opens
    FLAG = 1,      // flags or unflags
    QUESTION = 2,  // sets or clears a question mark
};
